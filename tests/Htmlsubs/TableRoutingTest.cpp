// Tables at work: printing across a page end, hit tests and text operations
// routed into the cells and the caption, copies for printing, and painting
// (backgrounds, bevels and the border colour in the spacing).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <sstream>

#include "TableFixture.h"

using namespace Htmlsubs;
using namespace HTMLUn2;
using testdoc::Attrs;
using testdoc::Doc;
using testdoc::TableMaker;

namespace {

// A section of a fixed height with no text.
class Filler : public TSectionBase {
 public:
  explicit Filler(int32_t height) { FlowHeight = height; }
};

// Rows of exactly 42 pixels: HEIGHT 40 less the padding, plus padding and spacing.
void AddRows(TableMaker& m, int rows, const std::string& text = "cell") {
  for (int r = 0; r < rows; ++r) {
    m.Row();
    m.Cell(text + " " + std::to_string(r), Attrs({{syHeight, "40"}}));
  }
}

// Lays the document out on a printer and prints its first page (a body of
// 300 pixels from document y 0); returns where the page ends.
int32_t FirstPageEnd(Doc& d, std::string* printed = nullptr) {
  d.list.ForPrinter = true;
  platform::RecordingCanvas printer({0, 0, 600, 1000}, true);
  d.list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  int mw;
  int32_t curs = 0;
  d.list.Layout(printer, 0, 600, mw, curs);
  d.list.ScrollTo(0);
  d.list.Paint(printer, {0, 0, 600, 300}, 600, 0, 0);
  if (printed) *printed = printer.Text();
  return d.list.PageLimit;
}

bool Has(const std::string& printed, const std::string& text) {
  return printed.find("\"" + text + "\"") != std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------- printing

TEST(TablePrinting, WhereThePageEnds) {
  struct Case {
    const char* what;
    int32_t filler;
    int rows;
    int32_t pageEnd;
  } cases[] = {
      // 200 + 3 x 42 + 2 crosses 300; the table starts in the lower half and moves whole.
      {"short table low on the page", 200, 3, 200},
      // 60 + 6 x 42 + 2 crosses too, but starts in the upper half: the page
      // ends at the row that crosses (row 5 at 270), in the spacing above it.
      {"short table high on the page", 60, 6, 270 + 1},
      // Taller than a page: never moved whole; row 2 (284 to 326) moves.
      {"long table", 200, 10, 284 + 1},
      // Fits above the page end: nothing moves.
      {"table that fits", 100, 4, 300},
  };
  for (const Case& c : cases) {
    Doc d;
    d.list.Add(std::make_unique<Filler>(c.filler));
    TableMaker m(d, {});
    AddRows(m, c.rows);
    m.Add();
    EXPECT_EQ(FirstPageEnd(d), c.pageEnd) << c.what;
  }
}

TEST(TablePrinting, EveryRowOfALongTablePrintsOnPageAfterPage) {
  // Pages of 300 pixels down a table of 400 rows: each row's text is printed
  // on exactly one page, and the pages follow each other without a gap.
  Doc d;
  TableMaker m(d, {});
  AddRows(m, 400);
  m.Add();
  d.list.ForPrinter = true;
  platform::RecordingCanvas printer({0, 0, 600, 1000}, true);
  d.list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  int mw;
  int32_t curs = 0;
  const int32_t height = d.list.Layout(printer, 0, 600, mw, curs);
  std::vector<int> printedOn(400, 0);
  int32_t top = 0;
  int pages = 0;
  while (top < height && pages < 100) {
    printer.ClearLines();
    d.list.ScrollTo(top);
    d.list.Paint(printer, {0, 0, 600, 300}, 600, 0, 0);
    const std::string printed = printer.Text();
    for (int r = 0; r < 400; ++r) printedOn[static_cast<std::size_t>(r)] += Has(printed, "cell " + std::to_string(r));
    ASSERT_GT(d.list.PageLimit, top);
    top = d.list.PageLimit;
    ++pages;
  }
  EXPECT_EQ(pages, (400 + 6) / 7) << "pages end between rows: 7 rows of 42 pixels fit a page of 300";
  for (int r = 0; r < 400; ++r) EXPECT_EQ(printedOn[static_cast<std::size_t>(r)], 1) << "row " << r;
}

TEST(TablePrinting, TheFirstRowEndsThePageAtTheTableTop) {
  Doc d;
  d.list.Add(std::make_unique<Filler>(200));
  TableMaker m(d, {});
  m.Cell("first", Attrs({{syHeight, "150"}}));  // 200 to 354: crosses 300
  AddRows(m, 6);                                // the table is taller than the page
  m.Add();
  std::string printed;
  EXPECT_EQ(FirstPageEnd(d, &printed), 200);  // no half spacing above the first row
  EXPECT_FALSE(Has(printed, "first"));
}

TEST(TablePrinting, ATallRowHighOnThePageBreaksBetweenItsLines) {
  Doc d;
  d.list.Add(std::make_unique<Filler>(60));
  TableMaker m(d, {});
  TCellObj& tall = m.Cell("line 0", {}, vaTop);  // fifteen lines: 60 to 336
  for (int i = 1; i < 15; ++i) {
    auto s = std::make_unique<TSection>(0, d.font, nullptr, alLeft);
    s->AppendText(u"line " + platform::Widen(std::to_string(i)));
    tall.Cell->Add(std::move(s));
  }
  m.Cell("neighbour", {}, vaTop);
  ThtmlTable& t = m.Add();
  // The row starts in the upper half and stays on the page; the page ends
  // above the first line that would be cut.
  std::string printed;
  const int32_t end = FirstPageEnd(d, &printed);
  ASSERT_GT(int64_t{60} + t.FlowHeight, 300);
  // Lines start at 60 + 2 + 1 and are 18 high: line 13 (297 to 315) is the first cut.
  EXPECT_EQ(end, 63 + 13 * 18);
  EXPECT_TRUE(Has(printed, "neighbour"));
  EXPECT_TRUE(Has(printed, "line 12"));
  EXPECT_FALSE(Has(printed, "line 13"));
}

// ------------------------------------------------------------- hit routing

namespace {

// A 2 x 2 table with a caption, cell (1, 1) linking to "target.htm".
struct LinkedTable {
  Doc d;
  ThtmlTable* table;
  explicit LinkedTable(bool captionAbove) {
    d.Text("Before");
    TableMaker m(d, Attrs({{syBorder, "1"}, {syCellPadding, "4"}}));
    m.Caption("Caption words", captionAbove);
    m.Cell("alpha");
    m.Cell("beta");
    m.Row();
    m.Cell("gamma");
    TCellObj& linked = m.Cell("");
    HTMLUn2::TUrlTarget link{"target.htm", ""};
    auto s = std::make_unique<TSection>(0, d.font, &link, alLeft);
    s->AppendText(u"delta");
    linked.Cell->Add(std::move(s));
    table = &m.Add();
    d.Text("After");
    d.Layout(500);
    d.list.Paint(d.canvas, {0, 0, 500, 800}, 2000, 10, 0);
  }
  // The cell's content box in paint X and table-relative Y.
  void ContentPoint(int row, int col, int& x, int32_t& y) const {
    const ThtmlTable& t = *table;
    x = t.PaintX;
    for (int c = 0; c < col; ++c) x += t.ColWidths[static_cast<std::size_t>(c)];
    x += t.CellSpacing + t.CellPadding + 3;
    y = (t.CaptionAbove ? t.CaptionBand : 0);
    for (int r = 0; r < row; ++r) y += t.Rows[r]->HeightOfRow;
    y += t.CellSpacing + t.CellPadding + (*t.Rows[row])[col]->ContentOffset + 5;
  }
};

}  // namespace

TEST(TableRouting, LinksAndPositionsComeFromTheCellUnderThePoint) {
  for (bool above : {true, false}) {
    LinkedTable lt(above);
    const ThtmlTable& t = *lt.table;
    const int32_t tableTop = lt.d.list[0]->FlowHeight;
    int x;
    int32_t y;
    lt.ContentPoint(1, 1, x, y);
    HTMLUn2::TUrlTarget link;
    TFormControlObj* control = nullptr;
    EXPECT_TRUE(lt.d.list.LinkAt(lt.d.canvas, x, tableTop + y, link, control));
    EXPECT_EQ(link.Url, "target.htm");
    lt.ContentPoint(0, 1, x, y);
    EXPECT_FALSE(lt.d.list.LinkAt(lt.d.canvas, x, tableTop + y, link, control));

    // The position under the point is in "beta", and its caret top is that line's top.
    int xr = 0, caret = 0;
    int32_t yr = 0;
    TCell* scell = nullptr;
    const int32_t index = lt.d.list.PointToIndex(lt.d.canvas, x, tableTop + y, xr, yr, caret, scell);
    TSectionBase* beta = (*t.Rows[0])[1]->Cell->Items(0);
    EXPECT_GE(index, beta->FirstIndex);
    EXPECT_LE(index, beta->FirstIndex + beta->IndexCount);
    EXPECT_EQ(scell, (*t.Rows[0])[1]->Cell.get());
    EXPECT_EQ(yr, beta->TopY);
    int px;
    int32_t py;
    ASSERT_TRUE(lt.d.list.IndexToPoint(lt.d.canvas, beta->FirstIndex, px, py));
    EXPECT_EQ(py, beta->TopY);

    // The caption answers in its band.
    TSectionBase* caption = t.Caption->Cell->Items(0);
    const int32_t captionY = tableTop + (above ? 2 : t.GridHeight + 2);
    const int32_t ci = lt.d.list.PointToIndex(lt.d.canvas, t.PaintX - t.GridIndent + t.LeftOffset + 60, captionY, xr,
                                              yr, caret, scell = nullptr);
    EXPECT_GE(ci, caption->FirstIndex) << above;
    EXPECT_LE(ci, caption->FirstIndex + caption->IndexCount) << above;

    // Between the cells, and right of the grid, nothing is found.
    EXPECT_FALSE(lt.d.list.LinkAt(lt.d.canvas, t.PaintX + t.GridWidth + 5, tableTop + y, link, control));
  }
}

TEST(TableRouting, TextOperationsVisitTheCaptionAndCellsInTextOrder) {
  for (bool above : {true, false}) {
    LinkedTable lt(above);
    const ThtmlTable& t = *lt.table;
    const std::string order = above ? "Caption words|alpha|beta|gamma|delta" : "alpha|beta|gamma|delta|Caption words";
    // Cursor indices run through the table in that order.
    std::string seen;
    int32_t expectFirst = 6;  // after "Before"
    auto visit = [&](const TCell& cell) {
      const auto* s = static_cast<const TSection*>(cell.Items(0));
      EXPECT_EQ(s->FirstIndex, expectFirst) << platform::ToUtf8(s->Text());
      expectFirst += s->IndexCount;
      seen += (seen.empty() ? "" : "|") + platform::ToUtf8(s->Text());
    };
    if (above) visit(*t.Caption->Cell);
    for (const auto& row : t.Rows)
      for (const auto& c : *row) visit(*c->Cell);
    if (!above) visit(*t.Caption->Cell);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(t.IndexCount, expectFirst - 6);

    // Searching finds the first match in that order; "a" is in every cell.
    const int32_t first = lt.d.list.SearchText(0, u"a", false);
    EXPECT_EQ(first, above ? 6 + 1 : 6);  // "Caption" or "alpha"
    EXPECT_EQ(lt.d.list.SearchText(0, u"delta", true), t.FirstIndex + (above ? 13 : 0) + 5 + 4 + 5);

    // The character at a position.
    char16_t ch = 0;
    TSectionBase* obj = nullptr;
    ASSERT_TRUE(lt.d.list.CharAt(t.FirstIndex, ch, obj));
    EXPECT_EQ(ch, above ? 'C' : 'a');
    EXPECT_FALSE(t.IndexCount == 0);

    // Copying the whole table keeps the same order.
    lt.d.list.SelBegin = t.FirstIndex;
    lt.d.list.SelEnd = t.FirstIndex + t.IndexCount;
    EXPECT_EQ(lt.d.list.SelectionLength(), t.IndexCount + 5 * 2);  // each cell's line ends with a break
  }
}

TEST(TableRouting, AnEmptyTableAnswersNothing) {
  Doc d;
  TableMaker m(d, {});
  m.Cell("");
  ThtmlTable& t = m.Add();
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 300}, 2000, 0, 0);
  char16_t ch;
  TSectionBase* obj;
  int x;
  int32_t y;
  EXPECT_EQ(t.IndexCount, 0);
  EXPECT_FALSE(t.CharAt(0, ch, obj));
  EXPECT_FALSE(t.IndexToPoint(d.canvas, 0, x, y));
  EXPECT_EQ(t.SearchText(0, u"x", false), -1);
  EXPECT_EQ(t.FlowHeight, 2 + 2 + 2);  // padding and spacing around nothing, and the bottom spacing
}

// ---------------------------------------------------------------- copies

TEST(TableCopy, CopiesHaveNoColoursButTheSameGrid) {
  Doc d;
  d.list.SetBackgroundColor(platform::clWhite);
  TableMaker m(d, Attrs({{syBgColor, "yellow"}, {syBorderColor, "red"}, {syBorder, "2"}, {syCellSpacing, "6"}}));
  m.Row(Attrs({{syBgColor, "#0000FF"}}));
  m.Cell("one", Attrs({{syBgColor, "green"}, {syColSpan, "2"}}));
  m.Row();
  m.Cell("two");
  m.Cell("three");
  ThtmlTable& t = m.Add();
  d.Layout(400);
  EXPECT_TRUE((*t.Rows[1])[0]->Cell->HasBackground);  // the table's colour went down to it
  auto copy = TSectionList::Duplicate(d.list);
  auto& c = static_cast<ThtmlTable&>(*copy->Items(0));
  EXPECT_FALSE(c.HasBgColor);
  EXPECT_FALSE(c.HasBorderColor);
  EXPECT_TRUE(c.GridReady);
  EXPECT_EQ(c.ColumnCount, 2);
  EXPECT_EQ(c.CellSpacing, t.CellSpacing);
  EXPECT_EQ(c.ColWidths, t.ColWidths);
  ASSERT_EQ(c.Rows.Count(), 2);
  EXPECT_TRUE((*c.Rows[0])[1]->IsPlaceholder());
  for (const auto& row : c.Rows)
    for (const auto& cell : *row)
      if (cell->Cell) {
        EXPECT_FALSE(cell->Cell->HasBackground);
      }
  // Laid out on its own it takes the same shape.
  platform::RecordingCanvas printer({0, 0, 600, 1000}, true);
  copy->ForPrinter = true;
  int mw;
  int32_t curs = 0;
  copy->Layout(printer, 0, 400, mw, curs);
  EXPECT_EQ(c.FlowHeight, t.FlowHeight);
  EXPECT_EQ(curs, d.list.IndexCount);
}

TEST(TableCopy, OnScreenATableTakesTheColourOfItsCell) {
  Doc d;
  TableMaker outer(d, {});
  TCellObj& cell = outer.Cell("", Attrs({{syBgColor, "silver"}}));
  TableMaker inner(d, {}, alLeft, cell.Cell.get());
  inner.Cell("inside");
  ThtmlTable& t = inner.AddTo(*cell.Cell);
  outer.Add();
  d.Layout(400);
  EXPECT_TRUE(t.HasBgColor);
  EXPECT_EQ(t.BgColor, 0xC0C0C0);
  EXPECT_TRUE((*t.Rows[0])[0]->Cell->HasBackground);
}

// --------------------------------------------------------------- painting

namespace {

struct Fill {
  platform::Rect r;
  std::string color;
};

std::vector<Fill> Fills(const platform::RecordingCanvas& c) {
  std::vector<Fill> out;
  for (const std::string& line : c.Lines()) {
    platform::Rect r;
    char color[32] = {0};
    if (std::sscanf(line.c_str(), "FILL %d %d %d %d %31s", &r.Left, &r.Top, &r.Right, &r.Bottom, color) == 5)
      out.push_back({r, color});
  }
  return out;
}

int64_t Area(const platform::Rect& r) { return int64_t{r.Width()} * r.Height(); }

}  // namespace

TEST(TablePaint, BackgroundsBevelsAndTheBorderColourInTheSpacing) {
  Doc d;
  TableMaker m(d, Attrs({{syBorder, "1"}, {syBorderColor, "red"}, {syCellSpacing, "3"}, {syCellPadding, "2"}}));
  m.Cell("wide", Attrs({{syColSpan, "2"}, {syBgColor, "yellow"}}));
  m.Cell("tall", Attrs({{syRowSpan, "2"}}));
  m.Row();
  m.Cell("a", Attrs({{syBgColor, "#00FF00"}}));
  m.Cell("b");
  m.Row();
  m.Cell("short row");  // a row with fewer cells than the grid
  ThtmlTable& t = m.Add();
  d.Layout(400);
  d.list.Paint(d.canvas, {0, 0, 400, 400}, 2000, 0, 0);
  const int cs = t.CellSpacing;  // 3 + 2 for the border
  ASSERT_EQ(cs, 5);
  const auto fills = Fills(d.canvas);
  // The two cell backgrounds, each inside its spacing.
  const TCellObj& wide = *(*t.Rows[0])[0];
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[0].color, "#FFFF00");
  EXPECT_EQ(fills[0].r, (platform::Rect{t.PaintX + cs, cs, t.PaintX + wide.SpanWidth, wide.SpanHeight}));
  EXPECT_EQ(fills[1].color, "#00FF00");
  // The border colour fills exactly the grid less every real cell (one pixel
  // larger for its bevel): the areas add up and nothing overlaps a cell.
  int64_t border = 0;
  std::vector<platform::Rect> cells;
  int32_t top = 0;
  for (const auto& row : t.Rows) {
    int x = t.PaintX;
    for (int p = 0; p < row->Count(); ++p) {
      const TCellObj& c = *(*row)[p];
      if (!c.IsPlaceholder()) cells.push_back({x + cs - 1, top + cs - 1, x + c.SpanWidth + 1, top + c.SpanHeight + 1});
      x += t.ColWidths[static_cast<std::size_t>(p)];
    }
    top += row->HeightOfRow;
  }
  for (const Fill& f : fills) {
    if (f.color != "#FF0000") continue;
    border += Area(f.r);
    for (const platform::Rect& c : cells) EXPECT_FALSE(f.r.Intersects(c));
  }
  int64_t covered = 0;
  const platform::Rect grid{t.PaintX, 0, t.PaintX + t.GridWidth, t.GridHeight};
  for (const platform::Rect& c : cells) {
    const platform::Rect in{std::max(c.Left, grid.Left), std::max(c.Top, grid.Top), std::min(c.Right, grid.Right),
                            std::min(c.Bottom, grid.Bottom)};
    covered += Area(in);
  }
  EXPECT_EQ(border + covered, Area(grid));
  // Every real cell has a sunken bevel and the grid a raised one: five cells
  // of four lines, and the frame's four.
  int lines = 0;
  for (const std::string& line : d.canvas.Lines()) lines += line.rfind("LINE", 0) == 0;
  EXPECT_EQ(lines, 5 * 4 + 4);
}

TEST(TablePaint, APaintFarDownALongTableDrawsWhatReachesIntoIt) {
  // 300 rows of 42 pixels; a yellow cell in row 10 spans 150 rows (to the
  // bottom of row 159), an aqua one in row 200 spans two.
  Doc d;
  TableMaker m(d, {});
  for (int r = 0; r < 300; ++r) {
    m.Row();
    if (r == 10) m.Cell("tall", Attrs({{syRowSpan, "150"}, {syBgColor, "yellow"}}));
    if (r == 200) m.Cell("short", Attrs({{syRowSpan, "2"}, {syBgColor, "aqua"}}));
    m.Cell("row " + std::to_string(r), Attrs({{syHeight, "40"}}));
  }
  ThtmlTable& t = m.Add();
  d.Layout(400);
  ASSERT_EQ(t.Rows[5]->HeightOfRow, 42);
  struct Case {
    int32_t top;  // document y at the top of the 300-pixel window
    bool yellow, aqua;
    int shown, hidden;  // a row whose text is drawn, one whose text is not
  } cases[] = {
      {0, false, false, 3, 20},
      {100 * 42, true, false, 100, 95},
      {159 * 42 + 20, true, false, 160, 150},
      {170 * 42, false, false, 170, 165},
      {201 * 42 + 10, false, true, 202, 199},
      {290 * 42, false, false, 295, 280},
  };
  for (const Case& c : cases) {
    d.canvas.ClearLines();
    d.list.ScrollTo(c.top);
    d.list.Paint(d.canvas, {0, 0, 400, 300}, 2000, 0, 0);
    bool yellow = false, aqua = false;
    for (const auto& f : Fills(d.canvas)) {
      yellow |= f.color == "#FFFF00";
      aqua |= f.color == "#00FFFF";
    }
    const std::string painted = d.canvas.Text();
    EXPECT_EQ(yellow, c.yellow) << c.top;
    EXPECT_EQ(aqua, c.aqua) << c.top;
    EXPECT_TRUE(Has(painted, "row " + std::to_string(c.shown))) << c.top;
    EXPECT_FALSE(Has(painted, "row " + std::to_string(c.hidden))) << c.top;
  }
}

TEST(TablePaint, RendersABorderedTableWithSpansAndColours) {
  Doc d;
  d.list.SetBackgroundColor(platform::clWhite);
  d.Text("A table with spans, backgrounds and a border colour:");
  TableMaker m(d, Attrs({{syBorder, "1"}, {syCellPadding, "4"}, {syBorderColor, "navy"}, {syBgColor, "#FFFFE0"}}));
  m.Caption("Caption above the grid");
  m.Row(Attrs({{syBgColor, "#C0E0FF"}}));
  m.Cell("Heading over two columns", Attrs({{syColSpan, "2"}}));
  m.Cell("Tall cell over two rows", Attrs({{syRowSpan, "2"}, {syBgColor, "#FFC0C0"}}), vaBottom);
  m.Row();
  m.Cell("plain");
  m.Cell("green", Attrs({{syBgColor, "#C0FFC0"}}));
  m.Row();
  m.Cell("Short last row");
  m.Add();
  d.Layout(380);
  QImage image(400, 260, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    platform::QtCanvas canvas(painter);
    d.list.Paint(canvas, {0, 0, 400, 260}, 2000, 10, 10);
  }
  const auto& t = static_cast<const ThtmlTable&>(*d.list.Items(1));
  // Pixels where the pieces must be: the tall cell's background, the border
  // colour between two cells, the page where the short row leaves a gap.
  const int gridTop = 10 + d.list.Items(0)->FlowHeight + t.CaptionBand;
  const int tallX = t.PaintX + t.ColWidths[0] + t.ColWidths[1] + t.CellSpacing + 3;
  EXPECT_EQ(image.pixel(tallX, gridTop + t.CellSpacing + 3), qRgb(0xFF, 0xC0, 0xC0));
  EXPECT_EQ(image.pixel(t.PaintX + 1, gridTop + t.Rows[0]->HeightOfRow + 1), qRgb(0, 0, 0x80));  // navy
  if (const char* dir = std::getenv("ORLANTA_PNG_DIR")) {
    image.save(QString(dir) + "/table.png");
    image.copy(0, 40, 200, 100).scaled(800, 400).save(QString(dir) + "/table-zoom.png");
  }
}

TEST(TablePaint, FloatingAndNestedTablesDrawBesideAndInsideTheText) {
  Doc d;
  d.list.SetBackgroundColor(platform::clWhite);
  TableMaker floating(d, Attrs({{syAlign, "left"}, {syBorder, "1"}, {syBgColor, "#E0E0FF"}}));
  floating.Cell("Floating");
  floating.Row();
  floating.Cell("table");
  floating.Add();
  d.Text(
      "This paragraph flows beside the floating table on its left and goes on below it once it is long "
      "enough to pass the table's bottom edge.");
  TableMaker outer(d, Attrs({{syBorder, "1"}, {syAlign, "center"}}));
  TCellObj& cell = outer.Cell("Outer cell", Attrs({{syBgColor, "#FFFFC0"}}), vaTop);
  TableMaker inner(d, Attrs({{syBorder, "1"}, {syCellSpacing, "4"}}), alLeft, cell.Cell.get());
  inner.Cell("inner 1");
  inner.Cell("inner 2", Attrs({{syBgColor, "#C0FFC0"}}));
  ThtmlTable& in = inner.AddTo(*cell.Cell);
  outer.Cell("Second outer cell");
  ThtmlTable& out = outer.Add();
  d.Layout(300);
  QImage image(320, 260, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    platform::QtCanvas canvas(painter);
    d.list.Paint(canvas, {0, 0, 320, 260}, 2000, 10, 10);
  }
  // The inner table took its outer cell's colour; its second cell kept its own.
  EXPECT_TRUE(in.HasBgColor);
  EXPECT_EQ(image.pixel(in.PaintX + in.ColWidths[0] + in.CellSpacing + 2,
                        10 + out.TopY - 10 + (*out.Rows[0])[0]->ContentOffset + 30),
            qRgb(0xC0, 0xFF, 0xC0));
  if (const char* dir = std::getenv("ORLANTA_PNG_DIR")) image.save(QString(dir) + "/table-float-nested.png");
}
