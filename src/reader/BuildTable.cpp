// Tables: TABLE with TR, TD, TH and CAPTION, read by a loop of their own.
// Rows start on their own when a cell comes first; text between cells lands
// in the enclosing cell, before the table.
#include <exception>
#include <functional>

#include "HTMLUn2/Symbols.h"
#include "reader/BuildState.h"
#include "reader/ModelFactory.h"

namespace HtmlReader {

using namespace HTMLUn2;

namespace {

// VALIGN: "top" and "baseline" 0, "middle" 1, "bottom" 2; otherwise fallback.
int VAlignOf(const TAttributeList& attributes, int fallback) {
  const TAttribute* a = attributes.Find(syVAlign);
  if (!a) return fallback;
  const std::string v = LowerPrefix(a->Text, 10);
  if (v == "top" || v == "baseline") return 0;
  if (v == "middle") return 1;
  if (v == "bottom") return 2;
  return fallback;
}

// BGCOLOR with a colour, or BACKGROUND: the element sets its own background.
bool SetsBackground(const TAttributeList* attributes) {
  if (!attributes) return false;
  int32_t colour = 0;
  for (const auto& a : *attributes)
    if (a->Which == syBackground || (a->Which == syBgColor && ParseHtmlColor(a->Text, colour))) return true;
  return false;
}

}  // namespace

void TBuilder::BuildTable(int level) {
  if (!CanNest()) {
    Lx.NextSymbol();
    return;
  }
  TNestGuard nest(Depth);

  // 1.
  if (InLink) EndLink();
  const int fontDepth = FontStackTop();
  const int savedAlign = CurAlign;
  const uint8_t savedStyle = PendingStyle();
  const bool savedOwnBackground = OnOwnBackground;
  const bool tableBackground = SetsBackground(&Lx.TagAttributes);
  bool rowBackground = false;
  FlushSection();
  Htmlsubs::TCell* const enclosing = CurCell;
  CurCell = nullptr;

  // 2.
  TTableMaker table(Document, Lx.TagAttributes, CurAlign, enclosing, level);
  int rowAlign = 0;
  int rowVAlign = 1;
  Lx.NextSymbol();

  // Fonts and links opened inside a cell end with it.
  auto closeCellState = [&] {
    if (InLink) EndLink();
    PopFontsTo(fontDepth);
    PendingStyle() = savedStyle;
    OnOwnBackground = savedOwnBackground;
  };
  auto endOpenCell = [&] {
    if (!table.HasCell()) return;
    closeCellState();
    FlushSection();
    table.EndCell();
    CurCell = nullptr;
  };
  auto startRow = [&](const TAttributeList* attributes) {
    table.StartRow(attributes);
    rowAlign = 0;
    rowVAlign = 1;
    rowBackground = SetsBackground(attributes);
    if (attributes) {
      if (const TAttribute* a = attributes->Find(syAlign)) rowAlign = AlignFromText(a->Text, 10);
      rowVAlign = VAlignOf(*attributes, 1);
    }
  };

  // A failure inside the table (a comment left open ends the input) leaves
  // through here: the table read so far joins the enclosing cell like the
  // rest of what was read, and the current cell never points into the table
  // destroyed with this frame.
  struct Completion {
    TBuilder& b;
    Htmlsubs::TCell* enclosing;
    std::function<void()> finish;
    int exceptions = std::uncaught_exceptions();
    ~Completion() {
      if (std::uncaught_exceptions() == exceptions) return;
      try {
        finish();
      } catch (...) {
      }
      b.CurCell = enclosing;
    }
  };
  Completion completion{*this, enclosing, [&] {
                          closeCellState();
                          endOpenCell();
                          table.EndRow();
                          CurCell = enclosing;
                          CurCell->Add(table.Finish());
                          PendingStyle() = savedStyle;
                          CurAlign = savedAlign;
                        }};

  // 3.
  while (Lx.CurSymbol != syTableEnd && Lx.CurSymbol != syEof) {
    switch (Lx.CurSymbol) {
      case syTd:
      case syTh: {
        closeCellState();
        if (!table.HasRow())
          startRow(nullptr);
        else
          endOpenCell();
        if (Lx.CurSymbol == syTh) {
          CurAlign = rowAlign ? rowAlign : Htmlsubs::alCenter;
          PendingStyle() |= stBold;
        } else {
          CurAlign = rowAlign ? rowAlign : Htmlsubs::alLeft;
          PendingStyle() &= static_cast<uint8_t>(~stBold);
        }
        if (const TAttribute* a = Lx.TagAttributes.Find(syAlign))
          if (int al = AlignFromText(a->Text, 9)) CurAlign = al;
        // Colours come in pairs: a cell on a background the page set is
        // a light page of its own, so text and links the page leaves to
        // the palette take a light page's colours there.
        if (tableBackground || rowBackground || SetsBackground(&Lx.TagAttributes)) {
          OnOwnBackground = true;
          if (TopFont().Color() < 0 && PushFont()) TopFont().SetColor(Htmlsubs::PaletteRelative(platform::clBlack));
        }
        CurCell = table.StartCell(VAlignOf(Lx.TagAttributes, rowVAlign), Lx.TagAttributes);
        Lx.SkipBlanks();
        Lx.NextSymbol();
        Lx.AtParagraphStart = true;
        BuildBody(0, kCellTerminators);
        break;
      }
      case syCaption: {
        closeCellState();
        endOpenCell();
        if (const TAttribute* a = Lx.TagAttributes.Find(syAlign))
          if (LowerPrefix(a->Text, 255) == "bottom") table.SetCaptionBelow();
        CurCell = table.CaptionCell();
        CurAlign = Htmlsubs::alCenter;
        Lx.NextSymbol();
        BuildBody(0, kCellTerminators);
        FlushSection();
        CurCell = nullptr;
        if (Lx.CurSymbol == syCaptionEnd) Lx.NextSymbol();
        break;
      }
      case syTrEnd:
        if (InLink) EndLink();
        if (table.HasRow()) {
          endOpenCell();
          table.EndRow();
        }
        Lx.NextSymbol();
        break;
      case syTr:
        if (InLink) EndLink();
        if (table.HasRow()) {
          endOpenCell();
          table.EndRow();
        }
        startRow(&Lx.TagAttributes);
        Lx.NextSymbol();
        break;
      case syTdEnd:
      case syThEnd:
        endOpenCell();
        Lx.NextSymbol();
        break;
      case syText: {
        // Text outside every cell, and all up to the next cell terminator,
        // lands in the enclosing cell before the table.
        Htmlsubs::TCell* const was = CurCell;
        CurCell = enclosing;
        BuildBody(0, kCellTerminators);
        FlushSection();
        CurCell = was;
        break;
      }
      case syStyle:
        SkipStyle();  // its content never reaches the cell before the table
        Lx.NextSymbol();
        break;
      default:
        Lx.NextSymbol();  // other tags between cells are ignored
        break;
    }
  }

  // 4. A table never closed is completed at the end of the input.
  completion.finish();
  Lx.NextSymbol();
}

}  // namespace HtmlReader
