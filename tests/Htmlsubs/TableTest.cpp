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
      {{{syBorder, "1"}}, 1, 4, 5, 1, false, true},  // a border adds 2 to the spacing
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
      {"300", 300, false}, {"50%", 500, true}, {"100%", 1000, true}, {"0%", 0, true},
      {"150%", 0, true},   {"0", 0, false},    {"-20", 0, false},    {"99999999", kMaxTableWidth, false},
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
  ASSERT_EQ(d.list.Count(), 1);      // the outer table stays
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
      {"table-edge-cases",
       [](Doc& d) {
         // A row span past the last row, a short row, an empty cell, a cell
         // with a pixel width and WIDTH=0% (no width at all).
         TableMaker m(d, Attrs({{syWidth, "0%"}, {syBorder, "1"}}));
         m.Cell("Spans past the end", Attrs({{syRowSpan, "9"}}), vaBottom);
         m.Cell("", Attrs({{syWidth, "80"}}));
         m.Cell("third");
         m.Row();
         m.Cell("short row");
         m.Add();
       }},
  };
  for (const Shape& s : shapes) {
    Doc d;
    s.build(d);
    ExpectDump(s.name, DumpAtWidths(d, 150, 600));
  }
}

// ------------------------------------------------------------- bad input

namespace {

// Lays out at three widths and paints (screen and printer); the table must
// either stand in the document with sane figures or be dropped with the
// too-many-columns message.
void ExpectSane(Doc& d, const char* what) {
  for (int width : {1, 150, 700}) {
    d.Layout(width);
    d.list.Paint(d.canvas, {0, 0, 700, 2000}, 2000, 0, 0);
    for (const auto& s : d.list) {
      EXPECT_GE(s->FlowHeight, 0) << what;
      EXPECT_LE(s->PaintHeight, kMaxTableHeight) << what;
      if (auto* t = dynamic_cast<ThtmlTable*>(s.get())) {
        EXPECT_GE(t->GridWidth, 0) << what;
        EXPECT_LE(t->TotalWidth, kMaxTableWidth) << what;
        EXPECT_LE(t->ColumnCount, kMaxTableColumns) << what;
        int sum = t->CellSpacing;
        for (int c = 0; c < t->ColumnCount; ++c) {
          EXPECT_GE(t->ColWidths[static_cast<std::size_t>(c)], 0) << what;
          sum += t->ColWidths[static_cast<std::size_t>(c)];
        }
        EXPECT_EQ(sum, t->GridWidth) << what;
      }
    }
  }
  auto copy = TSectionList::Duplicate(d.list);
  copy->ForPrinter = true;
  platform::RecordingCanvas printer({0, 0, 700, 1000}, true);
  int mw;
  int32_t curs = 0;
  copy->Layout(printer, 0, 600, mw, curs);
  for (int32_t top = 0, page = 0; page < 50; ++page) {
    copy->ScrollTo(top);
    copy->Paint(printer, {0, 0, 600, 800}, 600, 0, 0);
    if (copy->PageLimit <= top) break;
    top = copy->PageLimit;
  }
}

}  // namespace

TEST(TableBadInput, HostileSpans) {
  // 2^31 does not fit the attribute's 32-bit value: it arrives wrapped or as 0.
  const char* spans[] = {"0", "-1", "65535", "2147483647", "2147483648", "-2147483648", "abc", "31", "30"};
  for (const char* span : spans)
    for (THtmlSymbol which : {syColSpan, syRowSpan}) {
      Doc d;
      TableMaker m(d, Attrs({{syBorder, "1"}}));
      m.Cell("a");
      m.Cell("spanning", Attrs({{which, span}}));
      m.Cell("c");
      m.Row();
      m.Cell("d");
      m.Cell("e");
      m.Add();
      testsupport::TakeReports();
      ExpectSane(d, span);
      const std::string reports = testsupport::TakeReports();
      // Only a column span past the limit is an error; a row span is cut to the rows below.
      const bool tooWide =
          which == syColSpan && std::atoll(span) > kMaxTableColumns - 2 && std::atoll(span) <= INT32_MAX;
      EXPECT_EQ(d.list.Count(), tooWide ? 0 : 1) << span;
      EXPECT_EQ(reports.empty(), !tooWide) << span;
      if (tooWide) {
        EXPECT_EQ(reports, "Table has too many Columns");
      }
    }
}

TEST(TableBadInput, HostileWidthsAndHeights) {
  const std::vector<std::pair<THtmlSymbol, std::string>> cases[] = {
      {{syWidth, "99999999"}},
      {{syWidth, "0%"}},
      {{syWidth, "1%"}},
      {{syWidth, "-5%"}},
      {{syWidth, "2147483647"}},
      {{syCellPadding, "2147483647"}, {syCellSpacing, "2147483647"}, {syBorder, "2147483647"}},
  };
  for (const auto& tableAttrs : cases) {
    Doc d;
    HTMLUn2::TAttributeList list;
    for (const auto& [sy, text] : tableAttrs) list.Add(Attrs({{sy, text}}).Extract(0));
    TableMaker m(d, list);
    m.Cell("wide", Attrs({{syWidth, "99999999"}}));
    m.Cell("tall", Attrs({{syHeight, "99999999"}}));
    m.Cell("percent", Attrs({{syWidth, "100%"}}));
    m.Cell("", Attrs({{syWidth, "0%"}, {syHeight, "-7"}}));  // a cell with no content
    m.Row();
    for (int c = 0; c < 30; ++c) m.Cell("x", Attrs({{syWidth, "30000"}}));  // a row longer than the first
    m.Add();
    ExpectSane(d, tableAttrs.front().second.c_str());
    ASSERT_EQ(d.list.Count(), 1);
  }
  // A percentage of 0 is no width: the table takes its natural width.
  for (const char* w : {"0%", "150%"}) {
    Doc a, b;
    TableMaker with(a, Attrs({{syWidth, w}}));
    with.Cell("Some words in a cell");
    ThtmlTable& t1 = with.Add();
    TableMaker without(b, {});
    without.Cell("Some words in a cell");
    ThtmlTable& t2 = without.Add();
    a.Layout(600);
    b.Layout(600);
    EXPECT_EQ(t1.GridWidth, t2.GridWidth) << w;
  }
}

TEST(TableBadInput, TenThousandRows) {
  Doc d;
  TableMaker m(d, Attrs({{syBorder, "1"}}));
  for (int r = 0; r < 10000; ++r) {
    m.Row();
    // A column that row 0 spans to the end, and short spans every ten rows.
    m.Cell("row " + std::to_string(r), r % 10 == 5 ? Attrs({{syRowSpan, "2"}}) : HTMLUn2::TAttributeList());
    m.Cell("x", r == 0 ? Attrs({{syRowSpan, "65535"}}) : HTMLUn2::TAttributeList());
  }
  ThtmlTable& t = m.Add();
  d.Layout(400);
  ASSERT_EQ(d.list.Count(), 1);
  EXPECT_EQ(t.ColumnCount, 4);
  EXPECT_EQ((*t.Rows[0])[1]->RowSpan, 10000);
  int64_t sum = t.CellSpacing;
  for (const auto& row : t.Rows) sum += row->HeightOfRow;
  EXPECT_EQ(t.FlowHeight, sum);
  d.list.ScrollTo(t.FlowHeight / 2);
  d.list.Paint(d.canvas, {0, 0, 400, 600}, 2000, 0, 0);
  EXPECT_FALSE(d.canvas.Lines().empty());
}

TEST(TableBadInput, NestedFiftyDeep) {
  Doc d;
  TCell* cell = &d.list;
  std::vector<std::unique_ptr<ThtmlTable>> chain;
  std::vector<ThtmlTable*> tables;
  for (int level = 0; level < 50; ++level) {
    auto t = std::make_unique<ThtmlTable>(d.list, Attrs({{syBorder, "1"}}), alLeft, cell, 0);
    auto row = std::make_unique<TCellList>();
    auto c = std::make_unique<TCellObj>(d.list, vaTop, HTMLUn2::TAttributeList());
    auto s = std::make_unique<TSection>(0, d.font, nullptr, alLeft);
    s->AppendText(u"level " + platform::Widen(std::to_string(level)));
    c->Cell->Add(std::move(s));
    TCell* inner = c->Cell.get();
    row->Add(std::move(c));
    t->Rows.Add(std::move(row));
    tables.push_back(t.get());
    cell->Add(std::move(t));
    cell = inner;
  }
  ExpectSane(d, "nested");
  d.Layout(800);
  // Each level adds its padding and spacing around the next.
  for (std::size_t i = 1; i < tables.size(); ++i)
    EXPECT_EQ(tables[i - 1]->GridWidth, std::min<int>(800, tables[i]->GridWidth + 2 * 1 + 2 * 4)) << i;
}

namespace {

// Walks the sections of cell in reading order and checks what the layout
// left in them: every table cell's content was laid out where the table
// places it (so the layout that only measured it was followed by the real
// one), its height is what its sections take, and the text positions run
// on without a gap. curs is the position the walk expects next.
void ExpectPlaced(const TCell& cell, int32_t& curs, const std::string& where) {
  EXPECT_EQ(cell.FirstIndex, curs) << where;
  for (const auto& s : cell) {
    auto* t = dynamic_cast<const ThtmlTable*>(s.get());
    if (!t) {
      EXPECT_EQ(s->FirstIndex, curs) << where;
      curs += s->IndexCount;
      continue;
    }
    EXPECT_EQ(t->FirstIndex, curs) << where;
    const int32_t gridTop = t->TopY + (t->CaptionAbove ? t->CaptionBand : 0);
    if (t->CaptionAbove) {
      EXPECT_EQ(t->Caption->Cell->StartY, t->TopY) << where;
      ExpectPlaced(*t->Caption->Cell, curs, where + " caption");
    }
    int32_t rowTop = 0;
    for (int r = 0; r < t->Rows.Count(); ++r) {
      for (const auto& c : *t->Rows[r]) {
        if (c->IsPlaceholder()) continue;
        const std::string at = where + " row " + std::to_string(r);
        EXPECT_EQ(c->Cell->StartY, gridTop + rowTop + t->CellSpacing + t->CellPadding + c->ContentOffset) << at;
        // The content's height as measured is the height it takes where it
        // stands: its sections one below the other, or the lowest float.
        int32_t flow = 0, lowest = 0;
        for (const auto& inner : *c->Cell) {
          flow += inner->FlowHeight;
          lowest = std::max(lowest, inner->TopY + inner->PaintHeight - c->Cell->StartY);
        }
        EXPECT_EQ(c->ContentHeight, std::max(flow, lowest)) << at;
        ExpectPlaced(*c->Cell, curs, at);
      }
      rowTop += t->Rows[r]->HeightOfRow;
    }
    if (!t->CaptionAbove) {
      EXPECT_EQ(t->Caption->Cell->StartY, gridTop + t->GridHeight) << where;
      ExpectPlaced(*t->Caption->Cell, curs, where + " caption");
    }
    EXPECT_EQ(t->IndexCount, curs - t->FirstIndex) << where;
  }
  EXPECT_EQ(cell.IndexCount, curs - cell.FirstIndex) << where;
}

void AddText(TCell& cell, const TMyFont& font, const std::string& text) {
  auto s = std::make_unique<TSection>(0, font, nullptr, alLeft);
  s->AppendText(platform::Widen(text));
  cell.Add(std::move(s));
}

}  // namespace

TEST(TableLayout, NestedTablesArePlacedWhereTheyStandAtEveryWidth) {
  // Four levels with captions above and below, row and column spans,
  // vertical alignment, a floating table with text beside it and floating
  // images; text before, between and after the tables.
  Doc d;
  d.Text("Before the tables");
  TableMaker a(d, Attrs({{syBorder, "1"}}));
  a.Caption("The outer caption");
  a.Cell("left of the nested table", {}, vaBottom);
  TCellObj& aHolder = a.Cell("holds B", {}, vaMiddle);
  a.Row();
  a.Cell("a wide cell under both", Attrs({{syColSpan, "2"}}));

  TableMaker b(d, Attrs({{syCellPadding, "4"}}), alLeft, aHolder.Cell.get());
  b.Caption("B's caption below", false);
  b.Cell("over two rows", Attrs({{syRowSpan, "2"}}), vaMiddle);
  TCellObj& bHolder = b.Cell("holds C", {}, vaTop);
  b.Row();
  b.Cell("under C", {}, vaBottom);

  TableMaker c(d, Attrs({{syAlign, "left"}, {syBorder, "1"}}), alLeft, bHolder.Cell.get());
  TCellObj& cHolder = c.Cell("", {}, vaTop);
  c.Cell("beside D in C");

  TableMaker dt(d, Attrs({{syWidth, "50%"}}), alLeft, cHolder.Cell.get());
  dt.Cell("the deepest cell");
  TCellObj& imageCell = dt.Cell("with an image");
  Doc::Image(static_cast<TSection&>(*(*imageCell.Cell)[0]), 30, 40, 3);

  dt.AddTo(*cHolder.Cell);
  c.AddTo(*bHolder.Cell);
  AddText(*bHolder.Cell, d.font, "text that flows beside the floating table C and below it");
  b.AddTo(*aHolder.Cell);
  AddText(*aHolder.Cell, d.font, "after B");
  a.Add();
  d.Text("After the tables");

  std::string first;
  for (int width : {1, 150, 700, 150}) {
    d.Layout(width);
    int32_t curs = 0;
    ExpectPlaced(d.list, curs, "width " + std::to_string(width));
    // Laid out again at a width it had before, the document comes out the same.
    if (width == 150 && first.empty()) {
      first = d.Dump();
    } else if (width == 150) {
      EXPECT_EQ(d.Dump(), first);
    }
  }
}

// ------------------------------------------------------- width distribution

TEST(TableWidth, PixelCellWidthsAreMinimumsWhenTheTableHasNoWidth) {
  Doc d;
  TableMaker m(d, {});
  m.Cell("narrow", Attrs({{syWidth, "200"}}));
  m.Cell("other");
  ThtmlTable& t = m.Add();
  d.Layout(600);
  EXPECT_EQ(t.ColWidths[0], 200 + 4);  // WIDTH plus padding and spacing
  EXPECT_EQ(t.ColWidths[1], CellMax("other"));
  int mn, mx;
  t.WidthRange(d.canvas, mn, mx);
  EXPECT_EQ(mn, 2 + 204 + CellMax("other"));
  EXPECT_EQ(mx, mn);
  // Squeezed, the columns keep their minimums.
  d.Layout(100);
  EXPECT_EQ(t.ColWidths[0], 204);
}

TEST(TableWidth, ATableWidthIsDistributedToTheColumns) {
  struct Case {
    const char* width;
    const char* left;  // the first cell's WIDTH ("" for none)
    const char* right;
    int available;
    int col0, col1;  // expected, -1: only the sum is checked
  } cases[] = {
      {"400", "", "", 600, -1, -1},
      // Of T = 400 - 2: 99.5 and 298.5 round up to one pixel too many, which
      // the larger share gives back.
      {"400", "25%", "75%", 600, 100, 298},
      {"50%", "25%", "75%", 800, 100, 298},
      {"400", "100", "", 600, -1, -1},     // a pixel width is a share of the table
      {"400", "90%", "90%", 600, -1, -1},  // shares over 100% are cut back
  };
  for (const Case& c : cases) {
    Doc d;
    TableMaker m(d, Attrs({{syWidth, c.width}}));
    m.Cell("Some text", *c.left ? Attrs({{syWidth, c.left}}) : HTMLUn2::TAttributeList());
    m.Cell("More text here", *c.right ? Attrs({{syWidth, c.right}}) : HTMLUn2::TAttributeList());
    ThtmlTable& t = m.Add();
    d.Layout(c.available);
    const int target = (std::string(c.width).back() == '%' ? c.available / 2 : 400) - 2;
    EXPECT_EQ(t.ColWidths[0] + t.ColWidths[1], target) << c.width << " " << c.left << " " << c.right;
    EXPECT_EQ(t.GridWidth, target + 2);
    if (c.col0 >= 0) {
      EXPECT_EQ(t.ColWidths[0], c.col0) << c.left;
      EXPECT_EQ(t.ColWidths[1], c.col1) << c.right;
    }
    EXPECT_GE(t.ColWidths[0], TextWidth("Some") + 4);
  }
}

TEST(TableWidth, PercentColumnsWithoutATableWidth) {
  // A 20% column beside one of free text: the table is as narrow as lets the
  // free column have its maximum in the remaining 80%.
  Doc d;
  TableMaker m(d, {});
  m.Cell("x", Attrs({{syWidth, "20%"}}));
  m.Cell("The free column's words");
  ThtmlTable& t = m.Add();
  d.Layout(800);
  const int free = CellMax("The free column's words");
  const int v = MulDiv(free, 1000, 800);
  EXPECT_EQ(t.ColWidths[0], MulDiv(v, 200, 1000));
  EXPECT_EQ(t.ColWidths[1], MulDiv(free, MulDiv(v, 800, 1000), free));
  // When that does not fit, the shares shrink and the table takes the width.
  d.Layout(120);
  EXPECT_EQ(t.GridWidth, 120);
  EXPECT_GE(t.ColWidths[0], CellMax("x"));
}

TEST(TableLayout, OverlappingRowSpansShareTheirExcessInSpanOrder) {
  // Without padding and spacing a cell needs its HEIGHT. A (rows 0-2) and
  // B (rows 1-2) overlap: the rows take their single-row cells (10 each),
  // then B's excess (60 - 20, half to each of its rows), then A's (90 - 70,
  // 6 to each, the last row 2 more). Row 3 stands alone; E (rows 4-5)
  // spreads its excess evenly. The same heights come out whether the table
  // is laid out in the document or measured first as the content of a cell.
  const std::vector<int32_t> heights = {16, 36, 38, 25, 25, 25};
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "nested" : "in the document");
    Doc d;
    const auto none = Attrs({{syCellPadding, "0"}, {syCellSpacing, "0"}});
    TableMaker outer(d, none);
    TCellObj& holder = outer.Cell("");
    TableMaker m(d, none, alLeft, nested ? holder.Cell.get() : nullptr);
    auto h = [](const char* px) { return Attrs({{syHeight, px}}); };
    TCellObj& a = m.Cell("", Attrs({{syRowSpan, "3"}, {syHeight, "90"}}));
    m.Cell("", h("10"));
    m.Cell("", h("10"));
    m.Row();
    TCellObj& b = m.Cell("", Attrs({{syRowSpan, "2"}, {syHeight, "60"}}));
    m.Cell("", h("10"));
    m.Row();
    m.Cell("", h("10"));
    m.Row();
    m.Cell("", h("25"));
    m.Row();
    TCellObj& e = m.Cell("", Attrs({{syRowSpan, "2"}, {syHeight, "50"}}));
    m.Cell("", h("10"));
    m.Row();
    m.Cell("", h("10"));
    ThtmlTable& t = nested ? m.AddTo(*holder.Cell) : m.Add();
    if (nested) outer.Add();
    d.Layout(400);
    ASSERT_EQ(t.Rows.Count(), 6);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(t.Rows[r]->HeightOfRow, heights[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(a.SpanHeight, 90);
    EXPECT_EQ(b.SpanHeight, 36 + 38);
    EXPECT_EQ(e.SpanHeight, 50);
    EXPECT_EQ(t.FlowHeight, 16 + 36 + 38 + 25 + 25 + 25);
  }
}

TEST(TableLayout, FloatsVerticalAlignmentAndRowHeights) {
  Doc d;
  TableMaker m(d, Attrs({{syAlign, "right"}, {syHSpace, "12"}}));
  m.Cell("top", {}, vaTop);
  m.Cell("middle", {}, vaMiddle);
  m.Cell("bottom", {}, vaBottom);
  m.Cell("tall", Attrs({{syHeight, "60"}}));
  ThtmlTable& t = m.Add();
  d.Text("beside");
  d.Layout(500);
  // HEIGHT 60 less the padding, plus padding and spacing.
  EXPECT_EQ(t.Rows[0]->HeightOfRow, 60 - 2 + 2 + 2);
  const int gap = 62 - 18 - (2 + 2 - 1);
  EXPECT_EQ((*t.Rows[0])[0]->ContentOffset, 0);
  EXPECT_EQ((*t.Rows[0])[1]->ContentOffset, gap / 2);
  EXPECT_EQ((*t.Rows[0])[2]->ContentOffset, gap);
  // Floating right: no height in the flow, a band one plus the gap wider than the table.
  EXPECT_EQ(t.FlowHeight, 0);
  EXPECT_EQ(t.PaintHeight, 62 + 2);
  EXPECT_EQ(t.LeftOffset, 500 - t.TotalWidth);
  EXPECT_EQ(d.list.Indents->RightAt(10), 500 - (t.TotalWidth + 12 + 1));
  EXPECT_EQ(d.list.Indents->RightAt(64), 500);
}

TEST(TableBadInput, TablesWithoutCells) {
  {
    Doc d;  // a caption and nothing else
    TableMaker m(d, Attrs({{syBorder, "1"}}));
    m.Caption("Only a caption");
    ThtmlTable& t = m.Add();
    ExpectSane(d, "caption only");
    EXPECT_EQ(t.ColumnCount, 0);
    EXPECT_EQ(t.GridWidth, t.CellSpacing);
    EXPECT_EQ(t.TotalWidth, t.CaptionNarrowest);
    EXPECT_EQ(t.IndexCount, 14);
  }
  {
    Doc d;  // rows without cells, and no rows at all
    TableMaker m(d, Attrs({{syBorderColor, "red"}}));
    m.Row();
    m.Row();
    m.Add();
    TableMaker none(d, {});
    none.Add();
    ExpectSane(d, "no cells");
    EXPECT_EQ(d.list.Count(), 2);
  }
}

TEST(TableBadInput, RandomTablesKeepTheirInvariants) {
  // Seeded random grids: spans, widths, heights and paddings drawn from
  // ordinary and hostile values; every table either lays out with widths
  // that add up or is dropped with the too-many-columns message.
  const char* values[] = {"0", "1", "2", "3", "7", "-1", "50%", "0%", "100%", "150%", "99999999", "40", "300"};
  const THtmlSymbol cellAttrs[] = {syColSpan, syRowSpan, syWidth, syHeight, syBgColor};
  const THtmlSymbol tableAttrs[] = {syWidth, syCellPadding, syCellSpacing, syBorder, syAlign, syHSpace};
  unsigned seed = 20261222;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int dropped = 0;
  for (int table = 0; table < 400; ++table) {
    Doc d;
    HTMLUn2::TAttributeList ta;
    for (int k = static_cast<int>(next(3)); k > 0; --k) {
      const THtmlSymbol sy = tableAttrs[next(6)];
      const std::string v = sy == syAlign ? (next(2) ? "left" : "right") : values[next(13)];
      ta.Add(Attrs({{sy, v}}).Extract(0));
    }
    TableMaker m(d, ta);
    const int rows = 1 + static_cast<int>(next(6));
    for (int r = 0; r < rows; ++r) {
      m.Row();
      for (int c = static_cast<int>(next(6)); c >= 0; --c) {
        HTMLUn2::TAttributeList ca;
        for (int k = static_cast<int>(next(3)); k > 0; --k) {
          const THtmlSymbol sy = cellAttrs[next(5)];
          static const char* const spans[] = {"1", "2", "3", "0", "-1", "2", "4", "65535"};
          const bool span = sy == syColSpan || sy == syRowSpan;
          ca.Add(Attrs({{sy, sy == syBgColor ? "teal" : span ? spans[next(8)] : values[next(13)]}}).Extract(0));
        }
        m.Cell(next(4) ? "cell " + std::to_string(r) + std::string(next(3), ' ') + "words" : "", ca,
               static_cast<int>(next(3)));
      }
    }
    m.Add();
    d.Text("after the table");
    testsupport::TakeReports();
    ExpectSane(d, ("random table " + std::to_string(table)).c_str());
    const std::string reports = testsupport::TakeReports();
    EXPECT_TRUE(reports.empty() || reports.find("Table has too many Columns") == 0) << reports;
    EXPECT_EQ(d.list.Count(), reports.empty() ? 2 : 1) << table;
    dropped += !reports.empty();
  }
  // Both outcomes occur (the draw is fixed by the seed).
  EXPECT_GT(dropped, 0);
  EXPECT_LT(dropped, 200);
}
