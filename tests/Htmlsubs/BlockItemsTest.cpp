// Block items built by hand: the vertical spaces and their dependence on the
// default font size, rules, page breaks when printing, preformatted lines
// and the list items.
#include <gtest/gtest.h>

#include "TableFixture.h"

using namespace Htmlsubs;
using namespace HTMLUn2;
using testdoc::Attrs;
using testdoc::Doc;
using testdoc::DumpAtWidths;
using testdoc::ExpectDump;

namespace {

void SetBaseSize(Doc& d, int size) {
  d.list.SetDefaults("Times New Roman", "Courier New", size, platform::clBlack, platform::clBlue, platform::clWhite);
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// ------------------------------------------------------------------ spaces

TEST(BlockItems, SpacesFollowTheDefaultFontSize) {
  Doc d;
  d.list.Add(std::make_unique<TParagraphSpace>());
  auto* para = static_cast<TParagraphSpace*>(d.list.Last());
  std::vector<THeadingSpace*> headings;
  for (int level : {1, 2, 3, 4, 5, 6, 0, 7}) {
    d.list.Add(std::make_unique<THeadingSpace>(level));
    headings.push_back(static_cast<THeadingSpace*>(d.list.Last()));
  }
  d.list.Add(std::make_unique<THorzLine>(HTMLUn2::TAttributeList()));
  auto* rule = static_cast<THorzLine*>(d.list.Last());
  d.list.Add(std::make_unique<THorzLine>(Attrs({{sySize, "6"}})));
  auto* thick = static_cast<THorzLine*>(d.list.Last());

  SetBaseSize(d, 12);
  EXPECT_EQ(para->FlowHeight, 14);
  const int at12[] = {16, 12, 10, 8, 6, 4, 8, 8};
  for (std::size_t i = 0; i < headings.size(); ++i) EXPECT_EQ(headings[i]->FlowHeight, at12[i]) << i;
  EXPECT_EQ(rule->FlowHeight, 20);
  EXPECT_EQ(thick->FlowHeight, 24);

  // A change of the defaults re-sizes them all (MulDiv rounds).
  SetBaseSize(d, 18);
  EXPECT_EQ(para->FlowHeight, 21);
  const int at18[] = {24, 18, 15, 12, 9, 6, 12, 12};
  for (std::size_t i = 0; i < headings.size(); ++i) EXPECT_EQ(headings[i]->FlowHeight, at18[i]) << i;
  EXPECT_EQ(rule->FlowHeight, 30);

  // They take no text positions and copy as one line break each.
  d.Text("text");
  d.Layout(400);
  EXPECT_EQ(d.list.IndexCount, 4);
  d.list.SelBegin = 0;
  d.list.SelEnd = 4;
  EXPECT_EQ(d.list.SelectionLength(), 4 + 2);  // only the text's sections are inside the selection
}

TEST(BlockItems, SpacesInsideTheSelectionCopyAsLineBreaks) {
  Doc d;
  d.Text("one");
  d.list.Add(std::make_unique<TParagraphSpace>());
  d.list.Add(std::make_unique<THorzLine>(HTMLUn2::TAttributeList()));
  d.list.Add(std::make_unique<THeadingSpace>(2));
  d.Text("two");
  d.Layout(400);
  d.list.SelBegin = 0;
  d.list.SelEnd = 6;
  EXPECT_EQ(d.list.SelectionLength(), 3 + 2 + 3 * 2 + 3 + 2);
}

// ------------------------------------------------------------------- rules

TEST(HorzLine, AttributesAsTheRuleReadsThem) {
  struct Case {
    std::vector<std::pair<THtmlSymbol, std::string>> attrs;
    int size, width;
    bool percent, hasColor;
  } cases[] = {
      {{}, 2, -1, false, false},
      {{{sySize, "0"}}, 2, -1, false, false},
      {{{sySize, "25"}}, 2, -1, false, false},
      {{{sySize, "1"}}, 1, -1, false, false},
      {{{sySize, "20"}}, 20, -1, false, false},
      {{{syWidth, "300"}}, 2, 300, false, false},
      {{{syWidth, "50%"}}, 2, 50, true, false},
      {{{syWidth, "150%"}}, 2, -1, true, false},  // a percentage rule with the default width
      {{{syWidth, "0"}}, 2, -1, false, false},
      {{{syWidth, "-40"}}, 2, -1, false, false},
      {{{syWidth, "99999999"}}, 2, 30000, false, false},
      {{{syColor, "red"}}, 2, -1, false, true},
      {{{syColor, "#00FF00"}}, 2, -1, false, true},
      {{{syColor, "lightblue"}}, 2, -1, false, true},
      {{{syColor, "nosuchcolour"}}, 2, -1, false, true},  // read as digits, as browsers do
      {{{syColor, "transparent"}}, 2, -1, false, false},
  };
  for (const Case& c : cases) {
    HTMLUn2::TAttributeList list;
    for (const auto& [sy, text] : c.attrs) list.Add(Attrs({{sy, text}}).Extract(0));
    THorzLine rule(list);
    EXPECT_EQ(rule.RuleSize, c.size);
    EXPECT_EQ(rule.RuleWidth, c.width);
    EXPECT_EQ(rule.WidthIsPercent, c.percent);
    EXPECT_EQ(rule.HasColor, c.hasColor);
  }
}

TEST(HorzLine, ExtentIsCentredBetweenTheIndents) {
  struct Case {
    std::string width;
    int x1, x2;
  } cases[] = {
      {"", 110, 490},     // 10 pixels in from both sides
      {"200", 200, 400},  // centred
      {"50%", 200, 400}, {"150%", 110, 490},
      {"600", 0, 600},  // wider than the space: it still centres, beyond the left indent
  };
  for (const Case& c : cases) {
    THorzLine rule(c.width.empty() ? HTMLUn2::TAttributeList() : Attrs({{syWidth, c.width}}));
    int x1, x2;
    rule.Extent(100, 500, x1, x2);
    EXPECT_EQ(x1, c.x1) << c.width;
    EXPECT_EQ(x2, c.x2) << c.width;
  }
}

TEST(HorzLine, AlignPlacesARuleNarrowerThanTheLine) {
  struct Case {
    std::string align, width;
    int x1, x2;
  } cases[] = {
      {"left", "200", 100, 300},   {"LEFT", "50%", 100, 300},  {"right", "200", 300, 500},
      {"Right", "25%", 400, 500},  {"center", "200", 200, 400}, {"middle", "200", 200, 400},
      {"left", "", 110, 490},      // the default width keeps 10 pixels from both sides
      {"right", "600", -100, 500}, // wider than the line: it ends at the right indent
  };
  for (const Case& c : cases) {
    HTMLUn2::TAttributeList list;
    list.Add(Attrs({{syAlign, c.align}}).Extract(0));
    if (!c.width.empty()) list.Add(Attrs({{syWidth, c.width}}).Extract(0));
    THorzLine rule(list);
    int x1, x2;
    rule.Extent(100, 500, x1, x2);
    EXPECT_EQ(x1, c.x1) << c.align << ' ' << c.width;
    EXPECT_EQ(x2, c.x2) << c.align << ' ' << c.width;
  }
}

TEST(HorzLine, NoShadeDrawsASolidBarInTheRulesColour) {
  Doc d;
  auto rule = [](std::initializer_list<std::pair<THtmlSymbol, std::string>> attrs) {
    HTMLUn2::TAttributeList list;
    for (const auto& [sy, text] : attrs) list.Add(Attrs({{sy, text}}).Extract(0));
    return std::make_unique<THorzLine>(list);
  };
  d.list.Add(rule({{syNoShade, ""}, {sySize, "4"}}));
  d.list.Add(rule({{syNoShade, ""}, {syColor, "orange"}, {syWidth, "100"}, {syAlign, "left"}}));
  d.list.Add(rule({{syNoShade, ""}, {syWidth, "50%"}, {syAlign, "right"}}));
  d.Layout(300);
  EXPECT_TRUE(static_cast<THorzLine*>(d.list[0])->NoShade);
  // A copy (printing) keeps what the rule read.
  auto copy = d.list[2]->Duplicate(d.list);
  EXPECT_TRUE(static_cast<THorzLine&>(*copy).NoShade);
  EXPECT_EQ(static_cast<THorzLine&>(*copy).RuleAlign, alRight);
  d.list.Paint(d.canvas, {0, 0, 300, 400}, 2000, 8, 0);
  // The cell runs from 8 to 308; rules 22, 20 and 20 high.
  const std::string expected =
      "FILL 18 9 298 13 #808080\n"
      "FILL 8 31 108 33 #FFA500\n"
      "FILL 158 51 308 53 #808080\n";
  EXPECT_EQ(d.canvas.Text(), expected);
}

TEST(HorzLine, PaintsAGrooveOrASolidBar) {
  Doc d;
  d.list.Add(std::make_unique<THorzLine>(Attrs({{sySize, "4"}})));
  d.list.Add(std::make_unique<THorzLine>(Attrs({{syColor, "red"}, {syWidth, "100"}})));
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 400}, 2000, 8, 0);
  // Groove: height 22, thickness 4, top 9; from 18 to 298 (the cell runs
  // from 8 to 308). The bar: 100 wide, centred.
  const std::string expected =
      "LINE 18 13 18 9 sys-17 1\n"
      "LINE 18 9 298 9 sys-17 1\n"
      "LINE 298 9 298 13 #C0C0C0 1\n"  // silver on a white page
      "LINE 298 13 18 13 #C0C0C0 1\n"
      "FILL 108 31 208 33 #FF0000\n";
  EXPECT_EQ(d.canvas.Text(), expected);
  // On a coloured page the light side is the button highlight.
  d.list.SetBackgroundColor(0x808000);
  d.canvas.ClearLines();
  d.list.Paint(d.canvas, {0, 0, 300, 400}, 2000, 8, 0);
  EXPECT_EQ(CountOf(d.canvas.Text(), "sys-21"), 2);
}

TEST(HorzLine, NotDrawnOutsideTheClipOrBelowThePageEnd) {
  Doc d;
  d.Text("line");
  d.list.Add(std::make_unique<THorzLine>(HTMLUn2::TAttributeList()));
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 10}, 2000, 0, 0);  // the rule starts at 18
  EXPECT_EQ(CountOf(d.canvas.Text(), "LINE"), 0);
}

// ------------------------------------------------------------- page breaks

TEST(PageBreak, EndsThePrintedPageUnlessAtItsVeryTop) {
  struct Case {
    int32_t yOffset;  // where the page starts in the document
    bool breaks;
  } cases[] = {{0, true}, {18 - 5, false}, {18 - 6, true}, {18 - 0, false}};
  for (const Case& c : cases) {
    Doc d;
    d.Text("first line");  // 18 high: the break stands at y 18
    d.list.Add(std::make_unique<TPage>());
    d.Text("second page");
    d.list.ForPrinter = true;
    platform::RecordingCanvas printer({0, 0, 600, 1000}, true);
    d.list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
    int mw;
    int32_t curs = 0;
    d.list.Layout(printer, 0, 600, mw, curs);
    d.list.ScrollTo(c.yOffset);
    d.list.Paint(printer, {0, 0, 600, 500}, 600, 0, 0);
    EXPECT_EQ(d.list.PageLimit, c.breaks ? 18 : c.yOffset + 500) << c.yOffset;
  }
  // On screen it draws and limits nothing.
  Doc d;
  d.Text("first");
  d.list.Add(std::make_unique<TPage>());
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 500}, 2000, 0, 0);
  EXPECT_EQ(d.list.PageLimit, 500);
}

// Printing paints every page from the document's first section unless the
// walk can start at the page; both must break the pages at the same places.
// A paint from another origin (y 1) makes the next paint walk from the top.
TEST(PageBreak, PagesBreakAsAWalkFromTheTopWould) {
  Doc d;
  for (int i = 0; i < 120; ++i) {
    TSection& s = d.Text("paragraph " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 9) * 12, 'w') +
                         " and more words to wrap at the printed width");
    if (i % 11 == 0) Doc::Image(s, 40, 20 + i, i % 2 ? iaLeft : iaRight);
    if (i % 17 == 0) d.list.Add(std::make_unique<TPage>());
  }
  d.list.ForPrinter = true;
  d.list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  platform::RecordingCanvas printer({0, 0, 300, 1000}, true);
  int mw;
  int32_t curs = 0;
  d.list.Layout(printer, 0, 300, mw, curs);
  auto pageTops = [&](bool fromTheTop) {
    std::vector<int32_t> tops;
    for (int32_t top = 0; tops.size() < 200;) {
      tops.push_back(top);
      if (fromTheTop) d.list.Paint(printer, {0, 0, 300, 1}, 300, 0, 1);
      d.list.ScrollTo(top);
      d.list.Paint(printer, {0, 0, 300, 250}, 300, 0, 0);
      if (d.list.PageLimit <= top) break;
      top = d.list.PageLimit;
    }
    return tops;
  };
  const std::vector<int32_t> walked = pageTops(true);
  EXPECT_GT(walked.size(), 5u);
  EXPECT_EQ(walked, pageTops(false));
}

// ------------------------------------------------------------ preformatted

TEST(PreFormated, KeepsSpacesAndNeverWraps) {
  Doc d;
  TMyFont fixed;
  fixed.SetName("Courier New");
  fixed.FixedPitch = true;
  auto pre = std::make_unique<TPreFormated>(0, fixed, nullptr, alLeft);
  pre->AppendText(u"a   b");
  pre->AppendText(u"  ");
  pre->AppendText(std::u16string(150, u'x') + u" " + std::u16string(150, u'y'));
  TPreFormated& p = *pre;
  d.list.Add(std::move(pre));
  d.Layout(100);
  EXPECT_EQ(p.Text().substr(0, 7), u"a   b  ");
  EXPECT_EQ(p.LineList.Count(), 1);
  int mn, mx;
  p.WidthRange(d.canvas, mn, mx);
  EXPECT_GT(mx, 2000);
  EXPECT_EQ(mn, TPreFormated::kMaxMinWidth);
  // The cell's width is back after the line's layout.
  EXPECT_EQ(d.list.Indents->LayoutWidth, 100);
}

TEST(PreFormated, AnEmptyLineKeepsOneSpace) {
  Doc d;
  TMyFont fixed;
  auto empty = std::make_unique<TPreFormated>(0, fixed, nullptr, alLeft);
  TPreFormated& e = *empty;
  d.list.Add(std::move(empty));
  d.Layout(300);
  EXPECT_EQ(e.Text(), u" ");
  EXPECT_EQ(e.LineList.Count(), 1);
  EXPECT_GT(e.FlowHeight, 0);
  int mn, mx;
  e.WidthRange(d.canvas, mn, mx);
  EXPECT_EQ(mn, mx);  // a short line asks for its own width
}

// -------------------------------------------------------------- list items

TEST(ListItems, MarkersAndNumbers) {
  Doc d;
  auto bullet = std::make_unique<TUListItem>(1, d.font, nullptr);
  EXPECT_EQ(bullet->MarkerKind, mkBulleted);
  auto plain = std::make_unique<TUListItem>(1, d.font, nullptr);
  plain->Plain = true;
  auto def = std::make_unique<TDListItem>(2, d.font, nullptr);
  EXPECT_EQ(def->MarkerKind, mkDefinition);
  struct Case {
    int number;
    char type;
    const char* text;
  } cases[] = {
      {1, '1', "1."},  {12, '1', "12."}, {1, 'a', "a."}, {30, 'a', "ad."}, {3, 'A', "C."},
      {4, 'i', "iv."}, {30, 'i', "xxx."}, {0, 'i', "."},  {9, 'I', "IX."}, {-3, 'i', "."},
      {-3, 'a', "a."}, {-3, '1', "-3."}, {5, 'q', "5."},
  };
  for (const Case& c : cases) {
    TOListItem item(1, c.number, c.type, d.font, nullptr);
    EXPECT_EQ(item.MarkerKind, mkNumbered);
    EXPECT_EQ(item.NumberText(), c.text) << c.number << c.type;
  }
  // Copies keep what makes them what they are.
  d.list.Add(std::move(plain));
  auto copy = d.list.Last()->Duplicate(d.list);
  EXPECT_TRUE(static_cast<TUListItem&>(*copy).Plain);
  TOListItem roman(1, 4, 'I', d.font, nullptr);
  auto romanCopy = roman.Duplicate(d.list);
  EXPECT_EQ(static_cast<TSection&>(*romanCopy).NumberText(), "IV.");
}

TEST(ListItems, ListDumpsAtTwoWidths) {
  Doc d;
  d.Text("A list:");
  for (int i = 1; i <= 2; ++i) {
    auto item = std::make_unique<TOListItem>(1, i, 'i', d.font, nullptr);
    item->AppendText(u"Numbered item " + platform::Widen(std::to_string(i)) + u" with enough words to wrap at the narrow width");
    d.list.Add(std::move(item));
  }
  auto nested = std::make_unique<TUListItem>(2, d.font, nullptr);
  nested->AppendText(u"A bullet one level deeper");
  d.list.Add(std::move(nested));
  auto term = std::make_unique<TDListItem>(1, d.font, nullptr);
  term->AppendText(u"Definition");
  d.list.Add(std::move(term));
  d.list.Add(std::make_unique<THorzLine>(Attrs({{syWidth, "50%"}})));
  d.Text("After the list");
  ExpectDump("block-lists", DumpAtWidths(d, 160, 500));
}

TEST(ListItems, BulletsAndNumbersAreDrawnBesideTheFirstLine) {
  Doc d;
  auto item = std::make_unique<TOListItem>(1, 3, 'A', d.font, nullptr);
  item->AppendText(u"third");
  d.list.Add(std::move(item));
  auto bullet = std::make_unique<TUListItem>(1, d.font, nullptr);
  bullet->AppendText(u"dot");
  d.list.Add(std::move(bullet));
  auto plain = std::make_unique<TUListItem>(1, d.font, nullptr);
  plain->AppendText(u"plain");
  plain->Plain = true;
  d.list.Add(std::move(plain));
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 400}, 2000, 0, 0);
  const std::string out = d.canvas.Text();
  EXPECT_EQ(CountOf(out, "\"C.\""), 1) << out;
  EXPECT_EQ(CountOf(out, "ELLIPSE"), 1) << out;  // none for the plain item
}

// A table cell keeps the floats of its layout for its paint, so a rule beside
// a float starts at the float's edge; a cell whose layout left no floats
// keeps no indents of its own and paints with a spare set.
TEST(HorzLine, InACellARuleBesideAFloatStartsAtTheFloat) {
  Doc d;
  d.list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  std::vector<int> starts;
  for (bool withFloat : {true, false, true}) {
    TCell cell(&d.list);
    auto s = std::make_unique<TSection>(0, d.font, nullptr, alLeft);
    if (withFloat) Doc::Image(*s, 50, 60, iaLeft, 5);
    s->AppendText(u"x");
    cell.Add(std::move(s));
    cell.Add(std::make_unique<THorzLine>(Attrs({{syColor, "red"}})));
    int maxWidth = 0;
    int32_t curs = 0;
    cell.Layout(d.canvas, 0, 300, maxWidth, curs);
    EXPECT_EQ(cell.Indents != nullptr, withFloat);
    d.canvas.ClearLines();
    cell.Paint(d.canvas, {0, 0, 400, 400}, 2000, 8, 0);
    const std::string out = d.canvas.Text();
    const auto fill = out.find("FILL ");
    ASSERT_NE(fill, std::string::npos) << out;
    starts.push_back(std::stoi(out.substr(fill + 5)));
  }
  EXPECT_EQ(starts[1], 8 + 10);
  EXPECT_EQ(starts[0], starts[1] + 50 + 5);
  EXPECT_EQ(starts[2], starts[0]);
}
