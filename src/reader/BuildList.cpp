// Lists: OL, UL, DIR, MENU, DL and BLOCKQUOTE, read by a loop of their own.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "HTMLUn2/Symbols.h"
#include "reader/BuildState.h"
#include "reader/ModelFactory.h"

namespace HtmlReader {

using namespace HTMLUn2;

bool ReadItemValue(const std::string& text, int& number) {
  // 1. Blanks, an optional sign, then decimal digits; what follows them
  //    ("10th") is ignored. No digit: no value.
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  // 2. Held at the 16-bit range item numbers have, never wrapped.
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (text[i] - '0'), 1 << 20);
  number = static_cast<int>(std::clamp<int64_t>(negative ? -v : v, INT16_MIN, INT16_MAX));
  return true;
}

bool ReadItemType(const std::string& text, char& type) {
  if (text.size() != 1 || std::string_view("1aAiI").find(text[0]) == std::string_view::npos) return false;
  type = text[0];
  return true;
}

// Called with the list's start tag in hand; returns with its end tag (or a
// terminator, or the end of input) in hand. Any list end closes the
// innermost list, whatever its kind.
void TBuilder::BuildList(int level, THtmlSymbol listSymbol, const TSymbolSet& terminators) {
  // Beyond the nesting cap the start tag is ignored (the caller reads past it).
  if (!CanNest()) return;
  TNestGuard nest(Depth);

  // 1. The start tag's attributes.
  int itemNumber = 1;
  char numberType = '1';
  bool plain = false;
  if (listSymbol == syOl) {
    if (const TAttribute* a = Lx.TagAttributes.Find(syStart); a && a->Value >= 0)
      itemNumber = static_cast<int16_t>(a->Value & 0xFFFF);
    if (const TAttribute* a = Lx.TagAttributes.Find(syType); a && !a->Text.empty()) numberType = a->Text[0];
  } else if (listSymbol == syUl) {
    plain = Lx.TagAttributes.Find(syPlain) != nullptr;
  }
  int lineLevel = level;

  // 2. An empty list adds nothing.
  FlushSection();
  Lx.NextSymbol();
  if (kListEnds.Has(Lx.CurSymbol)) return;

  // 3. The items.
  while (!kListEnds.Has(Lx.CurSymbol) && Lx.CurSymbol != syEof) {
    switch (Lx.CurSymbol) {
      case syLi:
        FlushSection();
        if (listSymbol == syOl) {
          // VALUE renumbers this item and the ones after it; TYPE restyles them.
          if (const TAttribute* a = Lx.TagAttributes.Find(syValue)) ReadItemValue(a->Utf8(), itemNumber);
          if (const TAttribute* a = Lx.TagAttributes.Find(syType)) ReadItemType(a->Utf8(), numberType);
          CurSection = NewOListItem(level, itemNumber, numberType, TopFont(), CurLink());
          // Numbers stop at the largest 16-bit value rather than wrap.
          if (itemNumber < INT16_MAX) ++itemNumber;
        } else {
          CurSection = NewUListItem(level, TopFont(), CurLink(), plain);
        }
        lineLevel = level;
        Lx.SkipBlanks();
        Lx.NextSymbol();
        if (Lx.CurSymbol == syP) Lx.NextSymbol();  // a P right after LI makes no paragraph
        break;
      case syDd:
      case syDt:
        FlushSection();
        lineLevel = Lx.CurSymbol == syDd ? level : level - 1;
        CurSection = NewDListItem(lineLevel, TopFont(), CurLink());
        Lx.NextSymbol();
        break;
      case syOl:
      case syUl:
      case syDir:
      case syMenu:
      case syDl:
        BuildList(level + 1, Lx.CurSymbol, terminators);
        Lx.NextSymbol();
        break;
      case syBlockQuote:
        FlushSection();
        BuildList(level + 1, syBlockQuote, terminators);
        Lx.NextSymbol();
        break;
      case syCenter:
      case syDiv:
        // The main loop takes over with the CENTER or DIV in hand and reads
        // the rest of the list too, up to a list end.
        BuildBody(lineLevel,
                  terminators.Plus({syOlEnd, syUlEnd, syDirEnd, syMenuEnd, syDlEnd, syBlockQuoteEnd, syEof}));
        break;
      case syHr:
        FlushSection();
        CurCell->Add(NewHorzLine(Lx.TagAttributes));
        Lx.NextSymbol();
        break;
      case syTable:
        if (CurSection) CurSection->KeepEmptyLine();
        BuildTable(lineLevel);
        break;
      default:
        if (BuildCommon(lineLevel)) break;
        if (terminators.Has(Lx.CurSymbol)) return;
        Lx.NextSymbol();
        break;
    }
  }
  // 4.
  FlushSection();
}

}  // namespace HtmlReader
