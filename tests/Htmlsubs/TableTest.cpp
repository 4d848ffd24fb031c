// Tables built by hand: attributes, the grid with its spans, column widths,
// row heights, floating, captions, nesting, routing of hit tests and text
// operations, printing, and hostile input.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "platform/Errors.h"

using namespace Htmlsubs;
using namespace HTMLUn2;
using testdoc::Attrs;
using testdoc::Doc;
using testdoc::DumpAtWidths;
using testdoc::ExpectDump;
using testdoc::TableMaker;

namespace {

int TextWidth(const std::string& s) { return Doc::Width(s); }

// The widest a cell with this text asks for: its text plus the default
// padding (1 on each side) and spacing (2).
int CellMax(const std::string& s) { return TextWidth(s) + 2 * 1 + 2; }

}  // namespace

// ---------------------------------------------------------------- attributes

TEST(Table, AttributesAreReadAndLimited) {
  Doc d;
  struct Case {
    std::vector<std::pair<THtmlSymbol, std::string>> attrs;
    int padding, spacing, sideGap, alignment;
    bool floating, framed;
  } cases[] = {
      {{}, 1, 2, 5, 1, false, false},
      {{{syBorder, "1"}}, 1, 4, 5, 1, false, true},          // a border adds 2 to the spacing
      {{{syBorder, "0"}}, 1, 2, 5, 1, false, false},
      {{{syBorder, "1"}, {syCellSpacing, "0"}}, 1, 2, 5, 1, false, true},
      {{{syCellSpacing, "100"}, {syCellPadding, "100"}}, 50, 40, 5, 1, false, false},
      {{{syCellSpacing, "-3"}, {syCellPadding, "-3"}}, 1, 2, 5, 1, false, false},
      {{{syHSpace, "-30"}}, 1, 2, 20, 1, false, false},
      {{{syHSpace, "-2147483648"}}, 1, 2, 20, 1, false, false},
      {{{syAlign, "Center"}}, 1, 2, 5, 2, false, false},
      {{{syAlign, "LEFT"}}, 1, 2, 5, 1, true, false},
      {{{syAlign, "right"}}, 1, 2, 5, 3, true, false},
      {{{syAlign, "middle"}}, 1, 2, 5, 1, false, false},
  };
  for (const Case& c : cases) {
    HTMLUn2::TAttributeList list;
    for (const auto& [sy, text] : c.attrs) {
      auto one = Attrs({{sy, text}});
      list.Add(one.Extract(0));
    }
    ThtmlTable t(d.list, list, alLeft, &d.list, 0);
    EXPECT_EQ(t.CellPadding, c.padding);
    EXPECT_EQ(t.CellSpacing, c.spacing);
    EXPECT_EQ(t.SideGap, c.sideGap);
    EXPECT_EQ(t.Alignment, c.alignment);
    EXPECT_EQ(t.Floating, c.floating);
    EXPECT_EQ(t.Framed, c.framed);
  }
}

TEST(Table, WidthAttributes) {
  Doc d;
  struct Case {
    std::string text;
    int width;
    bool percent;
  } cases[] = {
      {"300", 300, false}, {"50%", 500, true},   {"100%", 1000, true}, {"0%", 0, true},
      {"150%", 0, true},   {"0", 0, false},      {"-20", 0, false},    {"99999999", kMaxTableWidth, false},
      {"abc", 0, false},
  };
  for (const Case& c : cases) {
    ThtmlTable t(d.list, Attrs({{syWidth, c.text}}), alLeft, &d.list, 0);
    EXPECT_EQ(t.TableWidthAttr, c.width) << c.text;
    EXPECT_EQ(t.WidthIsPercent, c.percent) << c.text;
    TCellObj cell(d.list, vaTop, Attrs({{syWidth, c.text}}));
    EXPECT_EQ(cell.WidthAttr, c.width) << c.text;
    EXPECT_EQ(cell.WdIsPercent, c.percent) << c.text;
  }
}

// -------------------------------------------------------------------- grid

TEST(TableGrid, ColumnSpansGetPlaceholdersSoLaterCellsKeepTheirColumn) {
  Doc d;
  TableMaker m(d, {});
  m.Row();
  m.Cell("a", Attrs({{syColSpan, "2"}}));
  m.Cell("b");
  m.Row();
  m.Cell("c");
  m.Cell("d");
  m.Cell("e");
  ThtmlTable& t = m.Add();
  t.NormaliseGrid(false);
  EXPECT_EQ(t.ColumnCount, 3);
  ASSERT_EQ(t.Rows[0]->Count(), 3);
  EXPECT_TRUE((*t.Rows[0])[1]->IsPlaceholder());
  EXPECT_EQ((*t.Rows[0])[2]->Cell->Count(), 1);  // "b" stands in column 2
}

TEST(TableGrid, RowSpansAreCutToTheRowsBelowAndPadShortRows) {
  Doc d;
  TableMaker m(d, {});
  m.Row();
  m.Cell("a");
  m.Cell("b");
  m.Cell("tall", Attrs({{syRowSpan, "5"}}));
  m.Row();
  m.Cell("c");  // a short row: padded with placeholders up to the span's column
  ThtmlTable& t = m.Add();
  t.NormaliseGrid(false);
  EXPECT_EQ((*t.Rows[0])[2]->RowSpan, 2);
  ASSERT_EQ(t.Rows[1]->Count(), 3);
  EXPECT_FALSE((*t.Rows[1])[0]->IsPlaceholder());
  EXPECT_TRUE((*t.Rows[1])[1]->IsPlaceholder());
  EXPECT_TRUE((*t.Rows[1])[2]->IsPlaceholder());
}

TEST(TableGrid, ThirtyColumnsLayOutAndThirtyOneAreAnError) {
  for (int columns : {30, 31}) {
    Doc d;
    d.Text("before");
    TableMaker m(d, {});
    for (int c = 0; c < columns; ++c) m.Cell("x");
    m.Add();
    d.Text("after");
    testsupport::TakeReports();
    d.Layout(600);
    if (columns == 30) {
      EXPECT_EQ(d.list.Count(), 3);
      EXPECT_EQ(testsupport::TakeReports(), "");
    } else {
      EXPECT_EQ(d.list.Count(), 2);  // the table is dropped, the rest stays
      EXPECT_EQ(testsupport::TakeReports(), "Table has too many Columns");
    }
  }
  // A span that carries a row past the limit is the same error.
  Doc d;
  ThtmlTable t(d.list, {}, alLeft, &d.list, 0);
  auto row = std::make_unique<TCellList>();
  row->Add(std::make_unique<TCellObj>(d.list, vaTop, Attrs({{syColSpan, "29"}})));
  row->Add(std::make_unique<TCellObj>(d.list, vaTop, Attrs({{syColSpan, "2"}})));
  t.Rows.Add(std::move(row));
  EXPECT_THROW(t.NormaliseGrid(false), platform::EProcessError);
}

TEST(TableGrid, ANestedTableWithTooManyColumnsGoesAloneWhenMeasured) {
  Doc d;
  TableMaker outer(d, {});
  TCellObj& cell = outer.Cell("outer text");
  TableMaker inner(d, {}, alLeft, cell.Cell.get());
  for (int c = 0; c < 31; ++c) inner.Cell("x");
  inner.AddTo(*cell.Cell);
  outer.Add();
  testsupport::TakeReports();
  d.Layout(600);
  ASSERT_EQ(d.list.Count(), 1);  // the outer table stays
  EXPECT_EQ(cell.Cell->Count(), 1);  // its cell keeps the text, not the table
  EXPECT_EQ(testsupport::TakeReports(), "Table has too many Columns");
}

// ------------------------------------------------------------------ widths

TEST(TableWidth, ColumnsThatFitTakeTheirMaximumsNotTheAvailableWidth) {
  Doc d;
  TableMaker m(d, {});
  m.Cell("Short");
  m.Cell("A little longer");
  ThtmlTable& t = m.Add();
  d.Layout(600);
  EXPECT_EQ(t.ColWidths[0], CellMax("Short"));
  EXPECT_EQ(t.ColWidths[1], CellMax("A little longer"));
  EXPECT_EQ(t.GridWidth, 2 + CellMax("Short") + CellMax("A little longer"));
  EXPECT_EQ(t.TotalWidth, t.GridWidth);
}

TEST(TableWidth, DumpsOfTheMainShapes) {
  struct Shape {
    const char* name;
    void (*build)(Doc&);
  } shapes[] = {
      {"table-fits-at-maxima",
       [](Doc& d) {
         TableMaker m(d, Attrs({{syBorder, "1"}}));
         m.Cell("One");
         m.Cell("Two words");
         m.Row();
         m.Cell("Three");
         m.Cell("Four and more words here");
         m.Add();
       }},
      {"table-percent-width",
       [](Doc& d) {
         TableMaker m(d, Attrs({{syWidth, "50%"}, {syAlign, "center"}}));
         m.Cell("Left cell", Attrs({{syWidth, "30%"}}));
         m.Cell("Right cell with a little more text in it");
         m.Add();
       }},
      {"table-spans",
       [](Doc& d) {
         TableMaker m(d, Attrs({{syBorder, "1"}, {syCellPadding, "3"}}));
         m.Cell("Wide heading over two columns", Attrs({{syColSpan, "2"}}));
         m.Cell("Tall cell over three rows with its own words", Attrs({{syRowSpan, "3"}}), vaTop);
         m.Row();
         m.Cell("a");
         m.Cell("b", {}, vaBottom);
         m.Row();
         m.Cell("Both columns again", Attrs({{syColSpan, "2"}, {syRowSpan, "1"}}));
         m.Add();
       }},
      {"table-captions",
       [](Doc& d) {
         TableMaker top(d, Attrs({{syBorder, "1"}}));
         top.Caption("A caption above the table that is wider than the grid");
         top.Cell("x");
         top.Add();
         TableMaker bottom(d, Attrs({{syAlign, "right"}}));
         bottom.Caption("Below", false);
         bottom.Cell("first");
         bottom.Cell("second");
         bottom.Add();
       }},
      {"table-floating",
       [](Doc& d) {
         TableMaker m(d, Attrs({{syAlign, "left"}, {syBorder, "1"}, {syHSpace, "8"}}));
         m.Cell("Float");
         m.Row();
         m.Cell("Table");
         m.Add();
         d.Text("Text that flows beside the floating table and then continues below it when it is long enough.");
       }},
      {"table-nested",
       [](Doc& d) {
         TableMaker outer(d, Attrs({{syBorder, "1"}}));
         TCellObj& cell = outer.Cell("Outer text");
         TableMaker inner(d, Attrs({{syBorder, "1"}}), alLeft, cell.Cell.get());
         inner.Cell("Inner one");
         inner.Cell("Inner two");
         inner.AddTo(*cell.Cell);
         outer.Cell("Second outer cell");
         outer.Add();
       }},
  };
  for (const Shape& s : shapes) {
    Doc d;
    s.build(d);
    ExpectDump(s.name, DumpAtWidths(d, 150, 600));
  }
}
