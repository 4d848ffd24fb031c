#pragma once
// ThtmlTable: the section that holds an HTML table. Its rows (TCellList) hold
// cells (TCellObj), each wrapping a TCell that can hold any document content,
// nested tables included, plus an optional caption cell.
//
// Layout runs as named stages over a grid that is built once:
//   NormaliseGrid     spans placed: placeholders stand in every position a
//                     spanning cell covers, so every cell keeps its column;
//   MeasureColumns    column minimum and maximum widths from the cells, in
//                     passes of increasing column span;
//   DistributeWidth   the final column widths for the width available;
//   MeasureRows       row heights from the cells' content, in passes of
//                     increasing row span;
//   PlaceRows         every cell laid out at its place, with its vertical
//                     alignment.
// Painting, hit testing and the text operations walk the same grid
// (TableLayout.cpp, TablePaint.cpp, TableHit.cpp).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "Htmlsubs/Sections.h"
#include "platform/Limits.h"

namespace Htmlsubs {

// The most columns a table can have; one more raises kTooManyColumns.
constexpr int kMaxTableColumns = 30;
constexpr const char* kTooManyColumns = "Table has too many Columns";
// Attribute limits.
constexpr int kMaxCellPadding = 50;
constexpr int kMaxCellSpacing = 40;
constexpr int kMaxSideGap = 20;
// No table, column or cell is wider, and no row, cell or table taller, than
// these caps.
using platform::kMaxTableHeight;
using platform::kMaxTableWidth;
// Column shares are in tenths of a percent.
constexpr int kFullShare = 1000;

enum TVAlign : uint8_t { vaTop = 0, vaMiddle = 1, vaBottom = 2 };

// One grid position: a real cell, or a placeholder (ColSpan 0) standing in a
// position that another cell covers.
class TCellObj {
 public:
  // A real cell from a TD or TH tag: BGCOLOR, COLSPAN, ROWSPAN, WIDTH, HEIGHT.
  TCellObj(TSectionList& list, int vAlign, const HTMLUn2::TAttributeList& attributes);
  // A copy for list, without its background (printing is done from copies).
  TCellObj(TSectionList& list, const TCellObj& source);
  // A placeholder carrying the row span of the cell it stands for (or 0).
  static std::unique_ptr<TCellObj> Placeholder(int rowSpan);
  TCellObj(const TCellObj&) = delete;
  TCellObj& operator=(const TCellObj&) = delete;

  int16_t ColSpan = 1;        // 0 for a placeholder
  int16_t RowSpan = 1;        // placeholders: the spanning cell's value or 0
  int16_t SpanWidth = 0;      // width of the covered columns
  int32_t SpanHeight = 0;     // height of the covered rows
  int32_t ContentHeight = 0;  // height of the content when the rows were measured
  int16_t HeightAttr = 0;     // HEIGHT in pixels, 0 when absent
  // Offset of the content from the top of the cell (from VAlign). Kept in
  // 32 bits: a middle cell beside a very tall one sits further down than a
  // 16-bit offset reaches.
  int32_t ContentOffset = 0;
  uint8_t VAlign = vaTop;
  int16_t WidthAttr = 0;  // pixels, or tenths of a percent when WdIsPercent
  bool WdIsPercent = false;
  std::unique_ptr<TCell> Cell;  // the content; null for a placeholder

  bool IsPlaceholder() const { return ColSpan == 0; }
  bool HasPixelWidth() const { return WidthAttr > 0 && !WdIsPercent; }

 private:
  TCellObj() = default;
};

// One row of the grid.
class TCellList : public HTMLUn2::TFreeList<TCellObj> {
 public:
  TCellList() = default;
  // BGCOLOR of a TR tag: given to the row's cells that have none.
  void SetRowColor(const HTMLUn2::TAttributeList& attributes);

  int32_t HeightOfRow = 0;
  int32_t TallestSpan = 0;  // the tallest SpanHeight of the cells starting in the row
  bool HasBgColor = false;
  platform::TColor BgColor = 0;
};

class ThtmlTable : public TSectionBase {
 public:
  // alignment: the builder's current alignment (1 left, 2 centre, 3 right),
  // overridden by ALIGN; outerCell: the cell the table stands in (not owned).
  ThtmlTable(TSectionList& list, const HTMLUn2::TAttributeList& attributes, int alignment, TCell* outerCell,
             int listLevel);
  ThtmlTable(TSectionList& list, const ThtmlTable& source);
  ~ThtmlTable() override;

  HTMLUn2::TFreeList<TCellList> Rows;
  std::unique_ptr<TCellObj> Caption;  // empty when the table has no CAPTION
  bool GridReady = false;
  bool Framed = false;  // BORDER > 0
  bool CaptionAbove = true;
  int16_t GridIndent = 0;  // X of the grid from the cell's left edge
  int16_t LeftOffset = 0;  // X of the table (and caption) from the cell's left edge
  uint8_t Alignment = 1;   // 1 left, 2 centre, 3 right
  bool Floating = false;   // ALIGN=LEFT or RIGHT: text flows beside the table
  int16_t ColumnCount = 0;
  int16_t GridWidth = 0;        // CellSpacing + the sum of ColWidths
  int16_t TotalWidth = 0;       // max(GridWidth, CaptionNarrowest)
  int16_t TableWidthAttr = 0;   // WIDTH: pixels, or tenths of a percent
  bool WidthIsPercent = false;  // WIDTH had a "%" (in range or not)
  bool HasPixelCellWidth = false;
  int32_t CaptionBand = 0;
  int32_t GridHeight = 0;
  int16_t CellPadding = 1;
  int16_t CellSpacing = 2;
  int16_t CaptionNarrowest = 0;
  std::array<int16_t, kMaxTableColumns + 1> ColWidths{};
  std::array<int16_t, kMaxTableColumns + 1> ColShares{};  // tenths of a percent, 0 = none
  int16_t SideGap = 5;
  int16_t ListLevel = 0;
  int16_t PaintX = 0;  // X of the grid at the last paint
  bool HasBgColor = false;
  bool HasBorderColor = false;
  platform::TColor BgColor = 0;
  platform::TColor BorderColor = 0;
  TCell* OuterCell;  // not owned; null in copies

  // A usable WIDTH: pixels, or 1 to 100 percent. A "%" with a value out of
  // that range leaves the table without a width.
  bool HasWidth() const { return TableWidthAttr > 0; }
  bool HasPixelWidth() const { return HasWidth() && !WidthIsPercent; }

  // Places the spans (once; GridReady afterwards). Throws EProcessError
  // kTooManyColumns for a grid wider than kMaxTableColumns.
  void NormaliseGrid(bool printing);

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  void CopySelection() override;
  int32_t Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                 int32_t& curs) override;
  int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                int32_t y) override;
  bool LinkAt(platform::Canvas& canvas, int x, int32_t y, HTMLUn2::TUrlTarget& link,
              TFormControlObj*& formControl) override;
  bool ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) override;
  int32_t PointToIndex(platform::Canvas& canvas, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight,
                       TCell*& scell) override;
  int32_t SearchText(int32_t from, const platform::TText& text, bool matchCase) override;
  void SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found) override;
  void CollectFocusStops(std::vector<TFocusStop>& stops) override;
  bool IndexToPoint(platform::Canvas& canvas, int32_t cursor, int& x, int32_t& y) override;
  bool CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj) override;
  void RefreshFonts() override;
  void WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) override;
  const char* ClassName() const override { return "ThtmlTable"; }
  // The grid: widths, then every row and its cells with their content.
  void DumpChildren(std::string& out, int depth) const override;

  // Where a cell lies in the grid (see CellBox).
  struct TCellBox {
    int X = 0;        // left of the cell's column, paint X
    int32_t Top = 0;  // top of the cell's row, relative to the grid top
    TCellObj* Cell = nullptr;
  };

 private:
  // Column widths in int while they are worked out (sums never overflow).
  struct Columns {
    std::array<int, kMaxTableColumns + 1> Min{};
    std::array<int, kMaxTableColumns + 1> Max{};
    std::array<int, kMaxTableColumns + 1> Share{};  // tenths of a percent (percent variant)
    std::array<int, kMaxTableColumns + 1> Width{};  // the result of the distribution
  };
  enum class Variant { Percent, Pixel };

  bool Printing(const platform::Canvas& canvas) const;
  // The cells' content width ranges plus padding, in passes of increasing
  // span. pixelBase: the width pixel WIDTHs are shares of (percent variant).
  void MeasureColumns(platform::Canvas& canvas, Variant variant, int pixelBase, Columns& cols);
  void DistributeWidth(Variant variant, Columns& cols, int target) const;
  void DistributePercentages(Columns& cols, int target) const;
  void PlainDistribution(Columns& cols, int target) const;
  // Stores the widths (kept within kMaxTableWidth), the grid and total
  // widths and every cell's SpanWidth.
  void SetGridWidth(platform::Canvas& canvas, const Columns& cols);
  // Where and from which text index the rows are placed.
  struct TPlaceRows {
    int32_t Y = 0;  // the grid's top
    int32_t* Curs = nullptr;
  };
  // What a real cell needs of its rows, its content laid out to measure it.
  struct RowItem {
    int Span;
    int Row;
    int32_t Height;
  };
  // The height a cell needs of its rows (its ContentHeight measured too).
  int32_t MeasureCell(platform::Canvas& canvas, TCellObj& cell) const;
  // The row heights of one band of rows from what its cells need; empties items.
  void ResolveBand(std::vector<RowItem>& items);
  // The row heights; with place, every band is placed as soon as measured.
  void MeasureRows(platform::Canvas& canvas, const TPlaceRows* place);
  // Placing: the rows' tops, then the bands in order, then the paint index.
  void StartPlacing(int rows);
  void PlaceBand(platform::Canvas& canvas, const TPlaceRows& place, int first, int last);
  void FinishPlacing();
  // Places every row with the heights measured; returns the rows' height.
  int32_t PlaceRows(platform::Canvas& canvas, int32_t y, int32_t& curs);
  // What PlaceRows returns, without placing anything.
  int32_t RowsHeight() const;
  // The content width of a cell whose columns are spanWidth wide.
  int ContentWidth(int spanWidth) const;
  // The cell's content width range; a nested section that cannot be
  // measured (a table with too many columns) is reported and dropped.
  static void CellWidthRange(platform::Canvas& canvas, TCell& cell, int& minWidth, int& maxWidth);

  // Grid hit test: the cell whose box holds (x, gy), gy relative to the grid top.
  bool CellAt(int x, int32_t gy, TCellBox& box) const;
  int32_t GridTop() const { return CaptionAbove ? CaptionBand : 0; }
  int CaptionLeft() const { return PaintX - GridIndent + LeftOffset; }
  // The caption's top relative to the table's top.
  int32_t CaptionTop() const { return CaptionAbove ? 0 : GridHeight; }
  // The caption first when it is on top, then every cell row by row, the
  // caption last otherwise; stops at the first cell for which f is true.
  template <typename F>
  bool ForEachCellInOrder(F f) const;

  // Row heights as measured (kept for a layout of the same width that only
  // moves the table, see Layout).
  std::vector<int32_t> rowHeights_;
  // Row tops relative to the grid top as of the last layout (one more entry
  // than rows: the last is the rows' total height), and the largest row span.
  std::vector<int32_t> rowTops_;
  int maxRowSpan_ = 1;
  int64_t placedTop_ = 0;  // the top of the next band while the rows are placed
  // For painting, as of the last layout: each row's top from the grid top
  // as the paint adds up the row heights, and the lowest any cell of that row
  // or a row above it reaches. A paint starts at the first row that reaches
  // the clip, so that a page far down a long table does not walk every row
  // above it.
  std::vector<int64_t> rowStarts_;
  std::vector<int64_t> rowReach_;
  // What the measured widths and heights were worked out for.
  struct MeasureKey {
    uint64_t Pass = 0;
    int Available = -1;
    const platform::Canvas* Canvas = nullptr;
    bool operator==(const MeasureKey&) const = default;
  };
  MeasureKey measured_;
  // The last width range and what it was worked out for (Available unused).
  MeasureKey widthRangeKey_;
  std::array<int, 2> widthRange_{};
};

}  // namespace Htmlsubs
