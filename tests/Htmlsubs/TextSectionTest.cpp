// Text sections built and laid out directly: the space rules of appending,
// line breaking, CLEAR, alignment, list markers, selection drawing and
// copying, and searching.
#include <gtest/gtest.h>

#include "DocFixture.h"
#include "HTMLUn2/Symbols.h"
#include "platform/Clipboard.h"

using namespace Htmlsubs;
using testdoc::Doc;

namespace {

// An ordered list item as the block items make them: a numbered marker in a style.
class NumberedItem : public TSection {
 public:
  // The item sits at list level 1, so its text is indented by 35 pixels. ListNumber holds 16 bits,
  // and the cast cuts a larger number here instead of leaving it to an implicit conversion.
  NumberedItem(const TMyFont& font, int number, char type) : TSection(1, font, nullptr, alLeft), type_(type) {
    MarkerKind = mkNumbered;
    ListNumber = static_cast<int16_t>(number);
  }
  // The character returned here selects the numerals that NumberText writes: 'i' and 'I' give
  // Roman numerals, 'a' and 'A' letters, '1' decimal digits.
  char NumberType() const override { return type_; }

 private:
  char type_;
};

// The search resumes one character after the start of a hit, so overlapping hits count separately:
// "aa" is found twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// A space at the start of an append is dropped when the section is still empty or already ends in
// a space. For "a", " ", " ", " b" the text grows to "a" and "a ", the second space is dropped,
// and " b" loses its space, which gives "a b".
TEST(TextSection, SpacesCollapseAcrossAppends) {
  Doc d;
  struct Case {
    std::vector<std::string> appends;
    std::string text;
  } cases[] = {
      {{"a ", " b"}, "a b"}, {{" leading"}, "leading"}, {{"a", " ", " ", " b"}, "a b"},
      {{"a  b"}, "a  b"},  // inside one append the reader has already collapsed spaces
      {{"", " x"}, "x"},
  };
  for (const Case& c : cases) {
    // The section is built outside the document's list, because appending needs no layout. A new
    // one for each case keeps the last character of one case from deciding about the first space
    // of the next.
    TSection s(0, d.font, nullptr, alLeft);
    for (const std::string& a : c.appends) s.AppendText(testsupport::W(a));
    EXPECT_EQ(s.Text(), testsupport::W(c.text));
  }
}

// An image takes one character, \x04, in the text. Floating images do not count as content before
// a space, so the space after them is still a leading one. An inline image stands in the line like
// a word, and the space after it is kept.
TEST(TextSection, LeadingSpaceAfterOnlyFloatingImagesIsDropped) {
  Doc d;
  TSection floating(0, d.font, nullptr, alLeft);
  Doc::Image(floating, 10, 10, iaLeft);
  Doc::Image(floating, 10, 10, iaRight);
  floating.AppendText(u" x");
  EXPECT_EQ(floating.Text(), u"\x04\x04x");
  TSection inlineImage(0, d.font, nullptr, alLeft);
  Doc::Image(inlineImage, 10, 10, iaBottom);
  inlineImage.AppendText(u" x");
  EXPECT_EQ(inlineImage.Text(), u"\x04 x");
}

// The limit is tested before an append and not within it, so the last accepted chunk may run past
// kMaxSectionChars. With chunks of 250 characters the overshoot is at most 250, which lies within
// the 255 allowed below. An append that finds the count above the limit adds nothing.
TEST(TextSection, TextBeyondTheLimitIsDropped) {
  Doc d;
  TSection s(0, d.font, nullptr, alLeft);
  const std::u16string chunk(250, u'w');
  while (s.IndexCount <= kMaxSectionChars) s.AppendText(chunk);
  const int32_t full = s.IndexCount;
  s.AppendText(chunk);
  EXPECT_EQ(s.IndexCount, full);
  EXPECT_LE(full, kMaxSectionChars + 255);
  // The buffer has room for at least one character more than the section counts.
  EXPECT_GE(s.CharsSize, full + 1);
}

// KeepEmptyLine puts a single space into a section without text, which gives the layout something
// to make a line of. It returns the alignment of the section.
TEST(TextSection, KeepEmptyLineGivesOneLineOfNormalHeight) {
  Doc d;
  TSection& s = d.Text("");
  EXPECT_EQ(s.KeepEmptyLine(), alLeft);
  EXPECT_EQ(s.Text(), u" ");
  d.Layout(300);
  ASSERT_EQ(s.LineList.Count(), 1);
  EXPECT_EQ(s.FlowHeight, s.Runs[0]->LineHeight());
}

TEST(TextSection, AWordWiderThanTheLineKeepsALineOfItsOwn) {
  Doc d;
  TSection& s = d.Text("tiny extraordinarily end");
  // The width is that of the first 12 letters of a 15-letter word, so the word cannot fit on any
  // line. It is neither split nor joined with its neighbours, and the space after it stays on its
  // line.
  d.Layout(Doc::Width("extraordinar"));
  EXPECT_EQ(Doc::Lines(s), "\"tiny \"\n\"extraordinarily \"\n\"end\"\n");
  // A line exactly as wide as its text still holds it.
  Doc e;
  TSection& t = e.Text("one two");
  e.Layout(Doc::Width("one two"));
  EXPECT_EQ(t.LineList.Count(), 1);
  // One pixel less is enough to force the break, which fixes the comparison as "not wider than"
  // rather than "narrower than".
  e.Layout(Doc::Width("one two") - 1);
  EXPECT_EQ(Doc::Lines(t), "\"one \"\n\"two\"\n");
}

TEST(TextSection, LinesBreakAfterSpacesAndTakeTheSpacesAlong) {
  Doc d;
  // The space between "bbb" and "ccc" arrives in an append of its own, so the break position must
  // be found across the borders of appends.
  TSection& s = d.Text("aaa bbb");
  s.AppendText(u" ");
  s.AppendText(u"ccc");
  d.Layout(Doc::Width("aaa bbb "));
  EXPECT_EQ(Doc::Lines(s), "\"aaa bbb \"\n\"ccc\"\n");
  EXPECT_EQ(s.FlowHeight, 2 * s.Runs[0]->LineHeight());
  // The break goes back to the last space that fits: a word that fits only
  // without its following space moves to the next line.
  d.Layout(Doc::Width("aaa bbb"));
  // "bbb" would fit on the first line but its space would not, so the last usable break is the one
  // after "aaa". "bbb ccc" ends the section and needs no room for a following space.
  EXPECT_EQ(Doc::Lines(s), "\"aaa \"\n\"bbb ccc\"\n");
}

// The float is 100 pixels high and starts at 0. The text beside it moves the flow down by one line
// height h, the empty section with CLEAR then takes 100 - h, and the next section starts at 100,
// clear of the float at the left margin.
TEST(TextSection, ClearAllBelowAFloatTakesExactlyItsRemainingHeight) {
  Doc d;
  TSection& first = d.Text("");
  Doc::Image(first, 60, 100, iaLeft);
  first.AppendText(u"beside");
  TSection& empty = d.Text("");
  empty.SetClear(u"ALL");
  TSection& after = d.Text("below");
  d.Layout(400);
  EXPECT_EQ(first.FlowHeight, first.Runs[0]->LineHeight());
  EXPECT_EQ(first.LineList[0]->StartX, 65);  // beside the float and its gap
  // Extent reaches to the bottom of the float, while FlowHeight counts just the text line. The
  // difference between the two is what the clearing section has to fill.
  EXPECT_EQ(first.LineList[0]->Extent, 100);
  EXPECT_EQ(empty.FlowHeight, 100 - first.FlowHeight);
  EXPECT_EQ(after.TopY, 100);
  EXPECT_EQ(after.LineList[0]->StartX, 0);
}

// The left float ends at 80 and the right one at 50, so the result shows which side was cleared:
// 80 for left, 50 for right, and the larger of both for all. The value is read without regard to
// case, and an unknown word counts as all.
TEST(TextSection, ClearKinds) {
  struct Case {
    std::string value;
    int kind;
    int32_t below;  // where the text after the clearing section starts
  } cases[] = {{"left", ckLeft, 80}, {"Right", ckRight, 50}, {"all", ckAll, 80}, {"bogus", ckAll, 80}};
  for (const Case& c : cases) {
    Doc d;
    TSection& floats = d.Text("");
    Doc::Image(floats, 40, 80, iaLeft);
    Doc::Image(floats, 40, 50, iaRight);
    floats.AppendText(u"x");
    TSection& text = d.Text("cleared");
    text.SetClear(testsupport::W(c.value));
    EXPECT_EQ(text.ClearKind, c.kind) << c.value;
    d.Layout(400);
    // The clearing section starts with a line of the clear space.
    ASSERT_GE(text.LineList.Count(), 2);
    // The clear space is a line without characters in front of the text. Its height is the
    // distance from the top of the section to the end of the float, so the text starts exactly at
    // that end.
    EXPECT_EQ(text.LineList[0]->CharsOnLine, 0);
    EXPECT_EQ(text.TopY + text.LineList[0]->Height(), c.below) << c.value;
  }
  // Without CLEAR among the attributes nothing changes.
  Doc d;
  TSection& s = d.Text("x");
  HTMLUn2::TAttributeList attrs;
  // This overload looks for a CLEAR attribute in the list and leaves ClearKind alone when there is
  // none.
  s.SetClear(attrs);
  EXPECT_EQ(s.ClearKind, ckNone);
  attrs.Add(std::make_unique<HTMLUn2::TAttribute>(HTMLUn2::syClear, 0, "right"));
  s.SetClear(attrs);
  EXPECT_EQ(s.ClearKind, ckRight);
}

TEST(TextSection, CentreAndRightAlignmentNearTheIndents) {
  const std::string word = "centred";
  const int w = Doc::Width(word);
  Doc d;
  TSection& floats = d.Text("");
  // The float is 200 pixels high so that the sections after it still lie beside it, and it has no
  // gap, so the left indent is exactly 100.
  Doc::Image(floats, 100, 200, iaLeft, 0);
  TSection& centre = d.Text(word, alCenter);
  TSection& right = d.Text(word, alRight);
  const std::string wide = "a line much wider than the space beside the float";
  TSection& wideCentre = d.Text(wide.substr(0, 20), alCenter);
  d.Layout(100 + w + 10);
  // Centred in the space right of the float.
  EXPECT_EQ(centre.LineList[0]->StartX, (100 + w + 10 + 100 - w) / 2);
  // With the right edge at 110 + w, the line starts at 109: right alignment leaves one pixel free
  // at the edge. The centred line above starts at (110 + w + 100 - w) / 2 = 105.
  EXPECT_EQ(right.LineList[0]->StartX, 100 + w + 10 - w - 1);
  // Centring never places a line left of the indent...
  EXPECT_GE(wideCentre.LineList[0]->StartX, 100);
  // ...but right alignment may, for a word wider than the space.
  Doc e;
  TSection& f = e.Text("");
  Doc::Image(f, 100, 200, iaLeft, 0);
  TSection& tooWide = e.Text("unbreakableword", alRight);
  // Just 20 pixels remain beside the float. The right edge of the word is kept, so its start moves
  // left over the indent.
  e.Layout(120);
  EXPECT_LT(tooWide.LineList[0]->StartX, 100);
  EXPECT_EQ(tooWide.LineList[0]->StartX, 120 - Doc::Width("unbreakableword") - 1);
}

TEST(TextSection, TrailingSpacesDoNotCountForAlignment) {
  Doc d;
  TSection& s = d.Text("right ", alRight);
  d.Layout(300);
  // The section holds "right " with its space, but the position is computed from "right" alone.
  // Otherwise the visible text would end a space width short of the edge.
  EXPECT_EQ(s.LineList[0]->StartX, 300 - Doc::Width("right") - 1);
}

// Letters run a to z and then go on with two: 30 is 26 + 4, hence "ad". Zero has no Roman form and
// leaves just the full stop, while decimal numerals keep a minus sign.
TEST(TextSection, ListNumerals) {
  Doc d;
  struct Case {
    int number;
    char type;
    std::string text;
  } cases[] = {{30, 'i', "xxx."}, {30, 'a', "ad."}, {30, 'A', "AD."},   {4, 'I', "IV."},  {1, 'a', "a."},
               {12, '1', "12."}, {0, 'i', "."},   {19, 'i', "xix."}, {-3, '1', "-3."}, {1234567, '1', "-10617."}};
  for (const Case& c : cases) {
    // A 16-bit ListNumber: 1234567 is cut to -10617 and the text to 7 characters.
    NumberedItem item(d.font, static_cast<int16_t>(c.number), c.type);
    EXPECT_EQ(item.NumberText(), c.text) << c.number << c.type;
  }
}

TEST(TextSection, NumberIsDrawnRightAlignedLeftOfTheItem) {
  // A marker wider than the 35-pixel indent still ends 5 pixels left of the
  // item's text: it reaches out to the left of the margin.
  struct Case {
    int number;
    char type;
    std::string text;
  } cases[] = {{30, 'i', "xxx."}, {3888, 'I', "MMMDCCCLXXXVIII."}, {18279, 'a', "aaaa."}};
  for (const Case& c : cases) {
    Doc d;
    auto item = std::make_unique<NumberedItem>(d.font, static_cast<int16_t>(c.number), c.type);
    item->AppendText(u"item");
    NumberedItem& ref = *item;
    d.list.Add(std::move(item));
    d.Layout(300);
    d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 10, 0);
    // The paint starts at 10 and the item's text at 10 + 35 = 45. The marker ends at 40, and its
    // start is found by subtracting its width, so a wide marker may get a negative x.
    const int x = 10 + 35 - 5 - Doc::Width(c.text);
    const int baseline = ref.LineList[0]->BandHeight - ref.LineList[0]->BandDescent;
    const std::string expected = "TEXT " + std::to_string(x) + " " + std::to_string(baseline) + " \"" + c.text + "\"";
    EXPECT_NE(d.canvas.Text().find(expected), std::string::npos) << d.canvas.Text();
  }
}

TEST(TextSection, BulletTakesTheColourOfItsLevel) {
  Doc d;
  auto item = std::make_unique<TSection>(2, d.font, nullptr, alLeft);
  item->MarkerKind = mkBulleted;
  item->AppendText(u"dot");
  TSection& ref = *item;
  d.list.Add(std::move(item));
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  // The text of level 2 starts at 70, and the bullet is centred 8 pixels to its left, at 62. The
  // ellipse therefore runs from 60 to 65.
  const int c = 70 - 8;
  // Subtracting the halved height rounds the middle down the page when the height is odd: 15 gives
  // 8, where 15 / 2 would give 7.
  const int m = ref.LineList[0]->BandHeight - ref.LineList[0]->BandHeight / 2;
  const std::string ellipse = "ELLIPSE " + std::to_string(c - 2) + " " + std::to_string(m - 2) + " " +
                              std::to_string(c + 3) + " " + std::to_string(m + 3);
  const std::string text = d.canvas.Text();
  ASSERT_NE(text.find(ellipse), std::string::npos) << text;
  EXPECT_NE(text.find(ellipse + " pen #800000 brush #800000"), std::string::npos) << text;
  // On a dark background the bullet is an outline in the text colour.
  d.list.SetBackgroundColor(0x202020);
  // Without this the lines of the first paint would stay in the record and could be searched along
  // with those of the second.
  d.canvas.ClearLines();
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  EXPECT_NE(d.canvas.Text().find(ellipse + " pen #000000 brush clear"), std::string::npos) << d.canvas.Text();
}

TEST(TextSection, SelectionOverTwoFontRunsIsDrawnAsTwoOpaquePieces) {
  Doc d;
  TSection& s = d.Text("plain ");
  TMyFont bold = d.font;
  bold.SetStyle(platform::fsBold);
  s.SwitchFont(d.list, bold);
  s.AppendText(u"bold text");
  d.Layout(400);
  // SelEnd is exclusive. The bold run starts at index 6, so the range 2 to 8 is cut there into 2
  // to 6 and 6 to 8, and the unselected rests "pl" and "ld text" are drawn as pieces of their own.
  d.list.SelBegin = 2;  // "ain " and "bo"
  d.list.SelEnd = 8;
  d.list.Paint(d.canvas, {0, 0, 400, 100}, 2000, 0, 0);
  const std::string text = d.canvas.Text();
  EXPECT_EQ(CountOf(text, "opaque"), 2) << text;
  EXPECT_NE(text.find("\"ain \" #FFFFFF opaque #000000"), std::string::npos) << text;
  EXPECT_NE(text.find("\"bo\" #FFFFFF opaque #000000"), std::string::npos) << text;
  EXPECT_NE(text.find("\"pl\" #000000 baseline"), std::string::npos) << text;
  EXPECT_NE(text.find("\"ld text\" #000000 baseline"), std::string::npos) << text;
  // Printing never shows the selection.
  platform::RecordingCanvas printer({0, 0, 400, 100}, true);
  d.list.Paint(printer, {0, 0, 400, 100}, 2000, 0, 0);
  EXPECT_EQ(CountOf(printer.Text(), "opaque"), 0) << printer.Text();
}

TEST(TextSection, SubAndSuperscriptShiftTheBaseline) {
  Doc d;
  TSection& s = d.Text("H");
  // SwitchFont takes the script state from this shared builder state, so it has to be set before
  // the call. The font passed is the same each time; the state alone makes the new runs. It is set
  // back to 0 below so that it does not carry over to text built later.
  BuilderFontState().ScriptState = TFontObj::ssSubscript;
  s.SwitchFont(d.list, d.font);
  s.AppendText(u"2");
  BuilderFontState().ScriptState = TFontObj::ssSuperscript;
  s.SwitchFont(d.list, d.font);
  s.AppendText(u"n");
  BuilderFontState().ScriptState = 0;
  ASSERT_EQ(s.Runs.Count(), 3);
  EXPECT_EQ(s.Runs[1]->Font->SizeFactor, 9);
  d.Layout(400);
  d.list.Paint(d.canvas, {0, 0, 400, 100}, 2000, 0, 0);
  const LineRec& line = *s.LineList[0];
  const int base = line.BandHeight - line.BandDescent;
  const std::string text = d.canvas.Text();
  // Coordinates grow downwards: the subscript is lowered by half its own descent plus one pixel,
  // the superscript raised by a third of its own line height.
  const std::string sub = " " + std::to_string(base + s.Runs[1]->Descent() / 2 + 1) + " \"2\"";
  const std::string sup = " " + std::to_string(base - s.Runs[2]->LineHeight() / 3) + " \"n\"";
  EXPECT_NE(text.find(sub), std::string::npos) << text;
  EXPECT_NE(text.find(sup), std::string::npos) << text;
}

// A selected piece that starts at the beginning of a line gets three spaces for the indent of
// level 1, and one that reaches the end of a line gets a line break. The range 6 to 13 starts
// inside the first line, so "beta " has no indent, but "ga" on the next line has one.
TEST(TextSection, CopyAcrossLinesAddsLineBreaksAndIndentSpaces) {
  Doc d;
  TSection& s = d.Text("alpha beta gamma", alLeft, 1);
  // The indent of 35 pixels is part of the layout width, so it is added to the text width; the 3
  // spare pixels are too few for another word.
  d.Layout(35 + Doc::Width("alpha beta ") + 3);
  ASSERT_EQ(Doc::Lines(s), "\"alpha beta \"\n\"gamma\"\n");
  struct Case {
    int32_t begin, end;
    std::string copied;
  } cases[] = {
      {0, 16, "   alpha beta \r\n   gamma\r\n"},
      {6, 13, "beta \r\n   ga"},
      {1, 3, "lp"},
      {11, 16, "   gamma\r\n"},
  };
  for (const Case& c : cases) {
    d.list.SelBegin = c.begin;
    d.list.SelEnd = c.end;
    d.list.CopySelectionToClipboard();
    EXPECT_EQ(platform::ClipboardText(), platform::Widen(c.copied)) << c.begin << ".." << c.end;
    // The length has to include the added characters, not just the selected ones: the range 11 to
    // 16 has 5 characters, 3 spaces and 2 for the line break, 10 in all.
    EXPECT_EQ(d.list.SelectionLength(), static_cast<int32_t>(c.copied.size()));
    EXPECT_EQ(d.list.SelectionBuffer, nullptr);
  }
}

// Only the sections measured last keep their advance sums; the others make
// them again when a hit test or a paint needs them, with the same result.
TEST(TextSection, SectionsMeasuredLongAgoStillPlaceTheirCharacters) {
  Doc d;
  TMyFont bold = d.font;
  bold.SetStyle(platform::fsBold);
  std::vector<TSection*> sections;
  for (int i = 0; i < 600; ++i) {
    TSection& s = d.Text("line " + std::to_string(i) + " of ");
    s.SwitchFont(d.list, bold);
    // The run of w is 1 to 40 characters long, so neighbouring sections differ in their widths and
    // using the sums of another section would show as a wrong position.
    s.AppendText(testsupport::W(std::string(static_cast<std::size_t>(i % 40 + 1), 'w') + " text"));
    sections.push_back(&s);
  }
  // The width is large so that the sections stay on one line; the checks below use the first line
  // and the top of the section.
  d.Layout(2000);
  for (TSection* s : sections) {
    const int plain = s->Runs[1]->StartIndex;
    const std::string text = platform::ToUtf8(s->Text());
    // The positions lie inside the plain run, at the start of the bold run and inside the bold
    // run. At the border the expected x is the plain width alone; beyond it the bold part is
    // measured separately and added.
    for (int k : {3, plain, s->IndexCount - 2}) {
      int x = 0;
      int32_t y = 0;
      // IndexToPoint takes an index into the whole document, hence the added FirstIndex.
      ASSERT_TRUE(s->IndexToPoint(d.canvas, s->FirstIndex + k, x, y));
      const int expected = k <= plain ? Doc::Width(text.substr(0, static_cast<std::size_t>(k)))
                                      : Doc::Width(text.substr(0, static_cast<std::size_t>(plain))) +
                                            Doc::Width(text.substr(static_cast<std::size_t>(plain),
                                                                   static_cast<std::size_t>(k - plain)),
                                                       12, platform::fsBold);
      EXPECT_EQ(x, s->LineList[0]->StartX + expected) << text << " at " << k;
      EXPECT_EQ(y, s->TopY);
    }
  }
  // A layout again measures every section afresh: the same document.
  const std::string first = d.Dump();
  d.Layout(2000);
  EXPECT_EQ(d.Dump(), first);
}

TEST(TextSection, SearchWithAndWithoutCase) {
  Doc d;
  d.Text("first section");
  TSection& s = d.Text("Hello World, hello caf\xE9");
  d.Layout(400);
  // The first section has 13 characters, and the next one continues the count without a gap.
  // Results are document positions: the second "hello" is 13 characters into its section and is
  // found at 26.
  ASSERT_EQ(s.FirstIndex, 13);
  struct Case {
    int32_t from;
    std::string text;
    bool matchCase;
    int32_t found;
  } cases[] = {
      {0, "hello", true, 13 + 13},     {0, "hello", false, 13},
      {14, "HELLO", false, 13 + 13},   {0, "CAF\xC9", false, 13 + 19},
      {0, "CAF\xC9", true, -1},        {0, "world", false, 13 + 6},
      {0, "section Hello", false, -1},  // matches never span two sections
      {40, "hello", false, -1},        {0, "", false, -1},
      {0, "caf\xE9!", false, -1},  // longer than what is left
  };
  for (const Case& c : cases)
    EXPECT_EQ(d.list.SearchText(c.from, testsupport::W(c.text), c.matchCase), c.found) << c.text << " from " << c.from;
}

// Positions count UTF-16 units. The Cyrillic word starts at 6, the second Chinese character is at
// 14, and the first emoji takes 16 and 17, which puts the second at 19.
TEST(TextSection, SearchFoldsTheCaseOfEveryScript) {
  Doc d;
  TSection& s = d.Text("");
  // Greek, Cyrillic, Chinese and two emoji (surrogate pairs).
  s.AppendText(u"\u0391\u03B8\u03AE\u03BD\u03B1 \u041C\u043E\u0441\u043A\u0432\u0430 \u4E2D\u6587 \U0001F600 \U0001F680");
  d.Layout(400);
  struct Case {
    std::u16string text;
    bool matchCase;
    int32_t found;
  } cases[] = {
      {u"\u03B1\u0398\u0389", false, 0},   {u"\u03B1\u0398\u0389", true, -1},
      {u"\u043C\u041E\u0421\u041A", false, 6}, {u"\u6587", true, 14},
      {u"\U0001F680", true, 19},             {u"\xDE80", true, -1},  // half a pair is never a match
  };
  for (const Case& c : cases) EXPECT_EQ(d.list.SearchText(0, c.text, c.matchCase), c.found) << c.found;
}

TEST(TextSection, DuplicateIsLaidOutLikeTheOriginal) {
  Doc d;
  TSection& s = d.Text("some words to wrap around here");
  s.ListNumber = 4;
  s.ClearKind = ckLeft;
  d.Layout(80);
  auto copy = TSectionList::Duplicate(d.list);
  int maxWidth;
  int32_t curs = 0;
  // The copy is laid out at the same width as the document, because the dumps can agree only if
  // the lines break at the same places.
  copy->Layout(d.canvas, 0, 80, maxWidth, curs);
  EXPECT_EQ(DumpLayout(*copy), d.Dump());
  auto* t = dynamic_cast<TSection*>((*copy)[0]);
  // A null pointer here would be used by the checks that follow, so the test stops at this point.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ListNumber, 4);
  // The copy reads the document's characters; a write makes them its own.
  EXPECT_TRUE(t->Chars.Shares(s.Chars));
  t->AppendText(u" more");
  EXPECT_FALSE(t->Chars.Shares(s.Chars));
  EXPECT_EQ(s.Text(), u"some words to wrap around here");
  EXPECT_EQ(t->Text(), u"some words to wrap around here more");
}

TEST(TextSection, WidthRange) {
  Doc d;
  TSection& s = d.Text("aa bbbb c", alLeft, 1);
  Doc::Image(s, 30, 10, iaLeft, 5);
  s.AppendText(u"dd");
  Doc::Image(s, 70, 10, iaBottom);
  d.Layout(400);
  int mn, mx;
  s.WidthRange(d.canvas, mn, mx);
  // The widest case puts everything side by side: 35 for the indent, 30 + 5 for the float with its
  // gap, both pieces of text and 70 for the inline image.
  EXPECT_EQ(mx, 35 + 35 + Doc::Width("aa bbbb c") + Doc::Width("dd") + 70);
  // The narrowest case needs the widest piece that cannot be broken, with the indent and the float
  // still beside it: 70 + 35 + 35 = 140.
  EXPECT_EQ(mn, 70 + 35 + 35);  // the inline image is wider than every word
  TSection& empty = d.Text("");
  empty.WidthRange(d.canvas, mn, mx);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 0);
}

TEST(TextSection, LinkRunsAreColouredByTheDefaults) {
  Doc d;
  HTMLUn2::TUrlTarget link{"next.htm", "main"};
  TSection& s = d.Text("go ");
  TMyFont underlined = d.font;
  underlined.AddStyle(platform::fsUnderline);
  s.SetLink(HTMLUn2::syHref, d.list, link, underlined);
  s.AppendText(u"there");
  // The end tag gets the same target as the start, yet the run it opens has an empty Url: the
  // symbol decides whether a link is set or ended.
  s.SetLink(HTMLUn2::syAEnd, d.list, link, d.font);
  s.AppendText(u" now");
  d.Layout(400);
  ASSERT_EQ(s.Runs.Count(), 3);
  EXPECT_EQ(s.Runs[1]->Link().Url, "next.htm");
  EXPECT_EQ(s.Runs[1]->Font->Color(), platform::clBlue | platform::kPaletteRelative);
  EXPECT_TRUE(s.Runs[2]->Link().Url.empty());
  // Ordinary text has colour value 0, black, so just the palette flag remains.
  EXPECT_EQ(s.Runs[2]->Font->Color(), platform::kPaletteRelative);
}
