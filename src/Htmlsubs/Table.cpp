// Tables: reading the attributes, building the grid once, copying, and the
// operations that visit every cell in text order.
#include "Htmlsubs/Table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/SectionList.h"
#include "platform/Errors.h"

namespace Htmlsubs {

using HTMLUn2::TAttribute;
using HTMLUn2::TAttributeList;

namespace {

std::string Lower(const platform::TText& s) { return platform::LowerAscii(s); }

bool IsPercent(const TAttribute& a) { return a.Text.find(u'%') != platform::TText::npos; }

// A WIDTH attribute as tables and cells read it:
//  1. With a "%" it is a percentage (the flag is set whatever the value);
//     only 1 to 100 percent gives a width, stored in tenths of a percent.
//  2. Otherwise a positive value is a width in pixels, at most kMaxTableWidth.
//  3. Anything else leaves no width (0).
void ReadWidth(const TAttribute& a, int16_t& width, bool& isPercent) {
  if (IsPercent(a)) {
    isPercent = true;
    if (a.Value >= 1 && a.Value <= 100) width = static_cast<int16_t>(a.Value * 10);
  } else if (a.Value > 0) {
    width = static_cast<int16_t>(std::min(a.Value, kMaxTableWidth));
  }
}

// A span more than the column limit can only end in the too-many-columns
// error, however large it is; holding it at one more than the limit gives
// that error without first making thousands of placeholders.
constexpr int kMaxColSpan = kMaxTableColumns + 1;
using platform::kMaxRowSpan;

}  // namespace

// ------------------------------------------------------------------ TCellObj

TCellObj::TCellObj(TSectionList& list, int vAlign, const TAttributeList& attributes)
    : VAlign(static_cast<uint8_t>(std::clamp(vAlign, 0, 2))), Cell(std::make_unique<TCell>(&list)) {
  for (const auto& a : attributes) {
    switch (a->Which) {
      case HTMLUn2::syBgColor: {
        int32_t color = 0;
        if (HTMLUn2::ParseHtmlColor(a->Text, color)) {
          Cell->HasBackground = true;
          Cell->BackgroundColor = color;
        }
        break;
      }
      case HTMLUn2::syColSpan:
        if (a->Value > 1) ColSpan = static_cast<int16_t>(std::min(a->Value, kMaxColSpan));
        break;
      case HTMLUn2::syRowSpan:
        if (a->Value > 1) RowSpan = static_cast<int16_t>(std::min(a->Value, kMaxRowSpan));
        break;
      case HTMLUn2::syWidth:
        ReadWidth(*a, WidthAttr, WdIsPercent);
        break;
      case HTMLUn2::syHeight:
        HeightAttr = static_cast<int16_t>(std::clamp<int32_t>(a->Value, 0, INT16_MAX));
        break;
      default:
        break;
    }
  }
}

TCellObj::TCellObj(TSectionList& list, const TCellObj& source)
    : ColSpan(source.ColSpan),
      RowSpan(source.RowSpan),
      SpanWidth(source.SpanWidth),
      SpanHeight(source.SpanHeight),
      ContentHeight(source.ContentHeight),
      HeightAttr(source.HeightAttr),
      ContentOffset(source.ContentOffset),
      VAlign(source.VAlign),
      WidthAttr(source.WidthAttr),
      WdIsPercent(source.WdIsPercent) {
  // The copied content has no background of its own (TCell's copy leaves it).
  if (source.Cell) Cell = std::make_unique<TCell>(list, *source.Cell);
}

std::unique_ptr<TCellObj> TCellObj::Placeholder(int rowSpan) {
  std::unique_ptr<TCellObj> p(new TCellObj());
  p->ColSpan = 0;
  p->RowSpan = static_cast<int16_t>(rowSpan);
  return p;
}

// ----------------------------------------------------------------- TCellList

void TCellList::SetRowColor(const TAttributeList& attributes) {
  if (const TAttribute* a = attributes.Find(HTMLUn2::syBgColor)) {
    int32_t color = 0;
    if (HTMLUn2::ParseHtmlColor(a->Text, color)) {
      HasBgColor = true;
      BgColor = color;
    }
  }
}

// ---------------------------------------------------------------- ThtmlTable

ThtmlTable::ThtmlTable(TSectionList& list, const TAttributeList& attributes, int alignment, TCell* outerCell,
                       int listLevel)
    : Caption(std::make_unique<TCellObj>(list, vaTop, TAttributeList())),
      Alignment(static_cast<uint8_t>(alignment >= 1 && alignment <= 3 ? alignment : 1)),
      ListLevel(static_cast<int16_t>(listLevel)),
      OuterCell(outerCell) {
  for (const auto& a : attributes) {
    switch (a->Which) {
      case HTMLUn2::syAlign: {
        const std::string v = Lower(a->Text);
        if (v == "center") {
          Alignment = 2;
        } else if (v == "left") {
          Alignment = 1;
          Floating = true;
        } else if (v == "right") {
          Alignment = 3;
          Floating = true;
        }
        break;
      }
      case HTMLUn2::syBgColor: {
        int32_t color = 0;
        if (HTMLUn2::ParseHtmlColor(a->Text, color)) {
          HasBgColor = true;
          BgColor = color;
        }
        break;
      }
      case HTMLUn2::syBorderColor: {
        int32_t color = 0;
        if (HTMLUn2::ParseHtmlColor(a->Text, color)) {
          HasBorderColor = true;
          BorderColor = color;
        }
        break;
      }
      case HTMLUn2::syBorder:
        Framed = a->Value > 0;
        break;
      case HTMLUn2::syCellPadding:
        if (a->Value >= 0) CellPadding = static_cast<int16_t>(std::min(a->Value, kMaxCellPadding));
        break;
      case HTMLUn2::syCellSpacing:
        if (a->Value >= 0) CellSpacing = static_cast<int16_t>(std::min(a->Value, kMaxCellSpacing));
        break;
      case HTMLUn2::syWidth:
        ReadWidth(*a, TableWidthAttr, WidthIsPercent);
        break;
      case HTMLUn2::syHSpace:
        SideGap = static_cast<int16_t>(std::min<int64_t>(std::llabs(int64_t{a->Value}), kMaxSideGap));
        break;
      default:
        break;
    }
  }
  // The bevels are drawn in the spacing: a border needs room for them.
  if (Framed) CellSpacing = static_cast<int16_t>(std::max(1, CellSpacing + 2));
}

ThtmlTable::ThtmlTable(TSectionList& list, const ThtmlTable& source)
    : TSectionBase(list, source),
      Caption(std::make_unique<TCellObj>(list, *source.Caption)),
      GridReady(source.GridReady),
      Framed(source.Framed),
      CaptionAbove(source.CaptionAbove),
      GridIndent(source.GridIndent),
      LeftOffset(source.LeftOffset),
      Alignment(source.Alignment),
      Floating(source.Floating),
      ColumnCount(source.ColumnCount),
      GridWidth(source.GridWidth),
      TotalWidth(source.TotalWidth),
      TableWidthAttr(source.TableWidthAttr),
      WidthIsPercent(source.WidthIsPercent),
      HasPixelCellWidth(source.HasPixelCellWidth),
      CaptionBand(source.CaptionBand),
      GridHeight(source.GridHeight),
      CellPadding(source.CellPadding),
      CellSpacing(source.CellSpacing),
      CaptionNarrowest(source.CaptionNarrowest),
      ColWidths(source.ColWidths),
      ColShares(source.ColShares),
      SideGap(source.SideGap),
      ListLevel(source.ListLevel),
      OuterCell(nullptr) {
  // Printing is done from copies: no table, border or cell colours on paper.
  for (const auto& row : source.Rows) {
    TCellList* copy = Rows.Add(std::make_unique<TCellList>());
    copy->HeightOfRow = row->HeightOfRow;
    copy->TallestSpan = row->TallestSpan;
    for (const auto& cell : *row) copy->Add(std::make_unique<TCellObj>(list, *cell));
  }
}

ThtmlTable::~ThtmlTable() = default;

std::unique_ptr<TSectionBase> ThtmlTable::Duplicate(TSectionList& list) const {
  return std::make_unique<ThtmlTable>(list, *this);
}

bool ThtmlTable::Printing(const platform::Canvas& canvas) const {
  return canvas.IsPrinter() || (Parent && Parent->ForPrinter);
}

void ThtmlTable::NormaliseGrid(bool printing) {
  if (GridReady) return;
  // 1. On screen a table without a colour of its own shows the colour of
  //    the cell it stands in.
  if (!printing && !HasBgColor && OuterCell && OuterCell->HasBackground) {
    HasBgColor = true;
    BgColor = OuterCell->BackgroundColor;
  }
  auto tooMany = [] { throw platform::EProcessError(kTooManyColumns); };
  // 2. Colours go down from row and table to the cells without one, and
  //    every column span gets its placeholders right after the cell, so
  //    every later cell of the row keeps its column.
  int longest = 0;
  for (const auto& rowPtr : Rows) {
    TCellList& row = *rowPtr;
    if (row.HasBgColor)
      for (const auto& c : row)
        if (c->Cell && !c->Cell->HasBackground) {
          c->Cell->HasBackground = true;
          c->Cell->BackgroundColor = row.BgColor;
        }
    for (int i = row.Count() - 1; i >= 0; --i) {
      TCellObj& c = *row[i];
      if (c.IsPlaceholder()) continue;
      if (c.HasPixelWidth()) HasPixelCellWidth = true;
      if (HasBgColor && !c.Cell->HasBackground) {
        c.Cell->HasBackground = true;
        c.Cell->BackgroundColor = BgColor;
      }
      for (int k = 1; k < c.ColSpan; ++k) row.Insert(i + 1, TCellObj::Placeholder(c.RowSpan));
    }
    longest = std::max(longest, row.Count());
  }
  // Row spans only ever lengthen rows, so a grid already too wide stays so.
  if (longest > kMaxTableColumns) tooMany();
  // 3. Row spans, column by column: a span is cut to the rows below it, and
  //    every row it reaches gets a placeholder at its column (padded with
  //    placeholders when the row is shorter).
  const int rows = Rows.Count();
  for (int p = 0; p < longest; ++p) {
    for (int r = 0; r < rows; ++r) {
      TCellList& row = *Rows[r];
      if (row.Count() <= p) continue;
      TCellObj& c = *row[p];
      if (c.RowSpan > rows - r) c.RowSpan = static_cast<int16_t>(rows - r);
      for (int k = 1; k < c.RowSpan; ++k) {
        TCellList& below = *Rows[r + k];
        while (below.Count() < p) below.Add(TCellObj::Placeholder(0));
        below.Insert(p, TCellObj::Placeholder(0));
        longest = std::max(longest, below.Count());
      }
      if (longest > kMaxTableColumns) tooMany();
    }
  }
  // 4.
  ColumnCount = static_cast<int16_t>(longest);
  GridReady = true;
}

template <typename F>
bool ThtmlTable::ForEachCellInOrder(F f) const {
  if (CaptionAbove && f(*Caption->Cell)) return true;
  for (const auto& row : Rows)
    for (const auto& c : *row)
      if (c->Cell && f(*c->Cell)) return true;
  return !CaptionAbove && f(*Caption->Cell);
}

void ThtmlTable::CopySelection() {
  ForEachCellInOrder([](TCell& cell) {
    cell.CopySelection();
    return false;
  });
}

int32_t ThtmlTable::SearchText(int32_t from, const platform::TText& text, bool matchCase) {
  int32_t found = -1;
  ForEachCellInOrder([&](TCell& cell) { return (found = cell.SearchText(from, text, matchCase)) >= 0; });
  return found;
}

void ThtmlTable::SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found) {
  ForEachCellInOrder([&](TCell& cell) {
    cell.SearchAll(text, matchCase, found);
    return false;
  });
}

void ThtmlTable::CollectFocusStops(std::vector<TFocusStop>& stops) {
  ForEachCellInOrder([&](TCell& cell) {
    cell.CollectFocusStops(stops);
    return false;
  });
}

bool ThtmlTable::IndexToPoint(platform::Canvas& canvas, int32_t cursor, int& x, int32_t& y) {
  if (IndexCount == 0 || cursor < FirstIndex || cursor > FirstIndex + IndexCount) return false;
  return ForEachCellInOrder([&](TCell& cell) { return cell.IndexToPoint(canvas, cursor, x, y); });
}

bool ThtmlTable::CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj) {
  if (IndexCount == 0 || cursor < FirstIndex || cursor > FirstIndex + IndexCount) return false;
  // The caption is asked first wherever it stands.
  if (Caption->Cell->CharAt(cursor, ch, obj)) return true;
  for (const auto& row : Rows)
    for (const auto& c : *row)
      if (c->Cell && c->Cell->CharAt(cursor, ch, obj)) return true;
  return false;
}

void ThtmlTable::RefreshFonts() {
  Caption->Cell->RefreshFonts();
  for (const auto& row : Rows)
    for (const auto& c : *row)
      if (c->Cell) c->Cell->RefreshFonts();
  measured_ = {};
  widthRangeKey_ = {};
  DefaultsChanged();
}

}  // namespace Htmlsubs
