// The small attribute syntaxes on arbitrary text: colours, the COORDS list of
// an image-map area and the regions built from it, and the name, path and
// blank helpers the reader applies to attribute values. (SIZE and WIDTH are
// numbers the lexer converts, with their "%": fuzz_lexer and fuzz_document
// drive those.)
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TextDecoding.h"
#include "FuzzSupport.h"
#include "HTMLUn2/Helpers.h"
#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Symbols.h"

using namespace HTMLUn2;

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void Colors(const std::string& text) {
  int32_t a = -1;
  bool foundA = ParseHtmlColor(text, a);
  fuzz::Check(!foundA || (static_cast<uint32_t>(a) & 0xFF000000u) == 0, "a parsed colour carries no flag bits");
  fuzz::Check(foundA || a == -1, "a colour that is not found leaves the result alone");

  // The attribute form must agree with the text form and keep only the "#"
  // it strips.
  // One unit per byte, so that the attribute holds the same characters.
  TAttribute attr(syColor, 0, platform::Widen(text));
  const platform::TText before = attr.Text;
  int32_t b = -1;
  bool foundB = ParseHtmlColor(attr, b);
  if (before.size() == text.size()) {
    fuzz::Check(foundA == foundB && a == b, "attribute and text forms of ParseHtmlColor agree");
  }
  fuzz::Check(attr.Text == before || (attr.Text.size() + 1 == before.size() && before.find(u'#') != platform::TText::npos),
              "ParseHtmlColor changes an attribute's text by one '#' at most");
}

void Coords(const std::string& text) {
  const std::vector<int16_t> numbers = ParseAreaCoords(text);
  fuzz::Check(static_cast<int>(numbers.size()) <= kMaxAreaCoords, "COORDS keeps to its count");
  fuzz::Check(numbers.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1,
              "COORDS gives a number per piece at most");
  // The numbers written out again read back the same.
  std::string written;
  for (int16_t n : numbers) written += (written.empty() ? "" : ",") + std::to_string(n);
  fuzz::Check(ParseAreaCoords(written) == numbers, "COORDS written out reads back the same");

  for (TAreaShape shape : {asRect, asCircle, asPoly}) {
    TAreaRegion region;
    const std::size_t needed = shape == asRect ? 4 : shape == asCircle ? 3 : 6;
    fuzz::Check(region.Build(shape, numbers) == (numbers.size() >= needed), "a region needs its numbers");
    if (numbers.size() < needed) continue;
    // The corners of a rectangle given top left first, and the centre of a
    // circle, lie inside. (Given the other way round, a rectangle is the
    // half-open box between x2 + 1 and x1, as the region of a box is.)
    if (shape == asRect && numbers[0] <= numbers[2] && numbers[1] <= numbers[3])
      fuzz::Check(region.Contains(numbers[0], numbers[1]) && region.Contains(numbers[2], numbers[3]),
                  "a rectangle holds its corners");
    if (shape == asCircle && numbers[2] >= 0)
      fuzz::Check(region.Contains(numbers[0], numbers[1]), "a circle holds its centre");
    for (std::size_t i = 0; i + 1 < numbers.size() && i < 8; i += 2)
      (void)region.Contains(numbers[i] + numbers[numbers.size() - 1 - i] / 2, numbers[i + 1]);
  }
}

void Helpers(const std::string& text) {
  std::string t = TrimBlanks(text);
  fuzz::Check(t.empty() || (!IsBlank(t.front()) && !IsBlank(t.back())), "TrimBlanks leaves no blank at the ends");
  fuzz::Check(text.find(t) != std::string::npos, "TrimBlanks returns a part of its input");

  std::string d = DecodeHexEscapes(text);
  fuzz::Check(d.size() <= text.size(), "decoding escapes never makes a text longer");

  std::string p = UrlToDosPath(text);
  fuzz::Check(p.size() <= 255, "UrlToDosPath gives a short string");
  (void)ServerUrlToDosPath(text, "c:\\root");
}

void Lookups(const std::string& text) {
  // Names as the lexer would hand them over: tag names up to 150 letters,
  // attribute names up to 255, entity names up to 32 characters.
  std::string up;
  for (char c : text)
    if (c >= 'A' && c <= 'Z') up += c;
  THtmlSymbol s = LookupTag(up.substr(0, 150), false);
  THtmlSymbol e = LookupTag(up.substr(0, 150), true);
  fuzz::Check(s != syEof && e != syEof, "no tag reads as the end of input");
  fuzz::Check(s <= kLastSymbol && e <= kLastSymbol, "tag symbols are in range");
  THtmlSymbol a = LookupAttribute(up.substr(0, 255));
  fuzz::Check(a <= kLastSymbol, "attribute symbols are in range");
  const platform::TText name = platform::Widen(text.substr(0, kMaxEntityName + 1));
  if (const TEntityEntry* entity = LookupEntity(name))
    fuzz::Check(platform::Widen(entity->Name) == name && entity->First != 0, "an entity is found by its own name");
  (void)SymbolName(static_cast<THtmlSymbol>(text.empty() ? 0 : static_cast<unsigned char>(text[0])));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Colors(text);
  Coords(text);
  Helpers(text);
  Lookups(text);
  return 0;
}
