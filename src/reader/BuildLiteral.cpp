// Elements whose content is literal text, read up to their end tag with
// tags, entities and comments taken as the characters they are: STYLE (never
// shown), XMP and LISTING (shown as PRE) and PLAINTEXT (the rest of the
// file, shown as PRE).
#include <string>
#include <string_view>

#include "HTMLUn2/Symbols.h"
#include "reader/BuildState.h"

namespace HtmlReader {

using namespace HTMLUn2;

namespace {

// "<!" is no comment while the content is read.
struct TRawScope {
  TLexer& Lx;
  const bool Saved;
  explicit TRawScope(TLexer& lx) : Lx(lx), Saved(lx.RawScript) { Lx.RawScript = true; }
  ~TRawScope() { Lx.RawScript = Saved; }
  TRawScope(const TRawScope&) = delete;
  TRawScope& operator=(const TRawScope&) = delete;
};

bool IsUpperLetter(TChar c) { return c >= 'A' && c <= 'Z'; }

// Reads from CurChar up to the end tag "</" endName (any case, then no
// letter) or to the end of input; an empty endName reads to the end of
// input. Every character goes to take(c, isTab), line ends as kEolChar.
// Afterwards CurChar is the character after the end tag's ">", read as
// markup again.
template <typename Take>
void ReadLiteralContent(TLexer& lx, std::string_view endName, Take take) {
  TRawScope raw(lx);
  while (lx.CurChar != kEofChar) {
    if (lx.CurChar != '<' || endName.empty()) {
      take(lx.CurChar, lx.CurCharIsTab());
      lx.NextChar();
      continue;
    }
    // "<", then "/" and at most endName's length of letters: either the end
    // tag or text (the character after them is read on as content).
    TText word(1, u'<');
    std::string name;
    lx.NextChar();
    if (lx.CurChar == '/') {
      word += '/';
      lx.NextChar();
      while (IsUpperLetter(lx.CurUpper) && name.size() < endName.size()) {
        word += lx.CurChar;
        name += static_cast<char>(lx.CurUpper);
        lx.NextChar();
      }
      if (name == endName && !IsUpperLetter(lx.CurUpper)) {
        while (lx.CurChar != '>' && lx.CurChar != kEofChar) lx.NextChar();
        lx.RawScript = raw.Saved;
        if (lx.CurChar == '>') lx.NextChar();
        return;
      }
    }
    for (TChar c : word) take(c, false);
  }
}

}  // namespace

void TBuilder::SkipStyle() {
  ReadLiteralContent(Lx, "STYLE", [](TChar, bool) {});
}

void TBuilder::BuildLiteral(int level) {
  const THtmlSymbol sy = Lx.CurSymbol;
  const std::string_view endName = sy == syXmp ? "XMP" : sy == syListing ? "LISTING" : "";
  // 1. As PRE: the fixed-pitch font, one preformatted section per line.
  FlushSection();
  PushFont();
  TopFont().FixedPitch = true;
  TopFont().SetName(Document.FixedFaceName);
  TopFont().SetSizeFactor(Document, Htmlsubs::kFixedSizeFactor);
  StartPreSection(level);
  // 2. The content, character by character.
  TText line;
  ReadLiteralContent(Lx, endName, [&](TChar c, bool isTab) {
    if (c == kEolChar) {
      PreNewLine(level, line);
      return;
    }
    AppendPreChar(CurSection.get(), line, c, isTab);
    if (line.size() > kPrePieceLength) PreAppendLine(line);
  });
  // 3.
  PreAppendLine(line);
  FlushSection();
  PopFont();
  Lx.NextSymbol();
}

}  // namespace HtmlReader
