// Text sections with the objects in their flow (inline and floating images,
// form controls), preformatted clipping, list items beside floats and the
// printed page limit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DocFixture.h"

using namespace Htmlsubs;
using testdoc::Doc;

namespace {

// A control with a window of fixed size that records where paints put it.
class FakeControl : public TFormControlObj {
 public:
  FakeControl(int w, int h, bool baseline) : TFormControlObj(nullptr, 0), w_(w), h_(h), baseline_(baseline) {}
  bool HasWindow() const override { return true; }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  bool OnBaseline() const override { return baseline_; }
  void ShowAt(int x, int y) override {
    shownX = x;
    shownY = y;
    visible = true;
  }
  void Hide() override { visible = false; }
  void MoveAway() override { shownX = -4000; }
  void Draw(platform::Canvas&, int x, int y) override {
    printedX = x;
    printedY = y;
  }
  int shownX = 0, shownY = 0, printedX = 0, printedY = 0;
  bool visible = false;

 private:
  int w_, h_;
  bool baseline_;
};

class Preformatted : public TSection {
 public:
  using TSection::TSection;
  bool IsPreformatted() const override { return true; }
};

}  // namespace

TEST(TextSectionObjects, InlineImagesRaiseTheirLine) {
  struct Case {
    uint8_t align;
    bool above, below;
  } cases[] = {{iaTop, false, true}, {iaMiddle, true, true}, {iaBottom, true, false}};
  for (const Case& c : cases) {
    Doc d;
    TSection& s = d.Text("x ");
    Doc::Image(s, 20, 60, c.align);
    s.AppendText(u" y");
    d.Layout(400);
    const LineRec& line = *s.LineList[0];
    const int t = line.BandHeight;
    const int desc = line.BandDescent;
    if (c.align == iaTop) {
      EXPECT_EQ(line.PadBelow, 60 - t);
    }
    if (c.align == iaMiddle) {
      EXPECT_EQ(line.PadBelow, (60 - t) / 2);
      EXPECT_EQ(line.PadAbove, 60 - t - (60 - t) / 2);
    }
    if (c.align == iaBottom) {
      EXPECT_EQ(line.PadAbove, 60 - (t - desc));
    }
    EXPECT_EQ(line.PadAbove > 0, c.above);
    EXPECT_EQ(line.PadBelow > 0, c.below);
    EXPECT_EQ(s.FlowHeight, line.Height());
  }
}

TEST(TextSectionObjects, EachLineMeasuresOnlyTheObjectsOnIt) {
  // Images of growing height, each a line of its own, then the same with
  // controls: a line takes the height and width of its own object, never
  // of the one before or after it.
  Doc d;
  TSection& s = d.Text("");
  std::vector<int> heights;
  for (int i = 0; i < 40; ++i) {
    heights.push_back(20 + 3 * i);
    Doc::Image(s, 80, heights.back(), iaBottom);
  }
  std::vector<std::unique_ptr<FakeControl>> controls;
  for (int i = 0; i < 40; ++i) {
    controls.push_back(std::make_unique<FakeControl>(70 + i, 30 + 2 * i, true));
    s.InsertControl(controls.back().get());
  }
  d.Layout(100);
  ASSERT_EQ(s.LineList.Count(), 80);
  for (int i = 0; i < 80; ++i) {
    const LineRec& line = *s.LineList[i];
    ASSERT_EQ(line.FirstChar, i);
    ASSERT_EQ(line.CharsOnLine, 1);
    const int h = i < 40 ? heights[static_cast<std::size_t>(i)] : controls[static_cast<std::size_t>(i - 40)]->Height();
    EXPECT_EQ(line.BandHeight + line.PadAbove + line.PadBelow, h) << "line " << i;
    const int w = i < 40 ? 80 : controls[static_cast<std::size_t>(i - 40)]->Width();
    EXPECT_EQ(s.TextWidth(i, 1, false), w) << "line " << i;
  }
  EXPECT_EQ(s.TextWidth(38, 4, false), 80 + 80 + 70 + 71);
  // The lookups by position: on an object, between and past them.
  EXPECT_EQ(s.Pictures.PictureAt(0), s.Pictures[0]);
  EXPECT_EQ(s.Pictures.PictureAt(39), s.Pictures[39]);
  EXPECT_EQ(s.Pictures.PictureAt(40), nullptr);
  EXPECT_EQ(s.Pictures.DistanceToNext(39), 0);
  EXPECT_EQ(s.Pictures.DistanceToNext(40), 9999);
  EXPECT_EQ(s.Controls.FindControl(40), controls[0].get());
  EXPECT_EQ(s.Controls.FindControl(39), nullptr);
  EXPECT_EQ(s.Controls.DistanceToNext(0), 40);
  EXPECT_EQ(s.Controls.DistanceToNext(80), 9999);
}

TEST(TextSectionObjects, ImageWiderThanTheLineEndsTheLineBeforeIt) {
  Doc d;
  TSection& s = d.Text("words ");
  Doc::Image(s, 150, 20, iaBottom);
  s.AppendText(u" after");
  d.Layout(100);
  // The image takes a line of its own; the break comes right after it.
  EXPECT_EQ(Doc::Lines(s), "\"words \"\n\"\\x04\"\n\" after\"\n");
  int mn, mx;
  s.WidthRange(d.canvas, mn, mx);
  EXPECT_EQ(mn, 150);
}

TEST(TextSectionObjects, RightFloatNarrowsLinesAndIsDrawnAtTheRightSide) {
  Doc d;
  TSection& s = d.Text("");
  TImageObj& img = Doc::Image(s, 100, 60, iaRight, 10);
  s.AppendText(u"text beside a right float that wraps");
  d.Layout(500);
  EXPECT_EQ(img.FloatX, 400);
  EXPECT_EQ(d.list.Indents->RightAt(10), 390);
  d.list.Paint(d.canvas, {0, 0, 500, 300}, 2000, 0, 0);
  EXPECT_EQ(img.PaintX, 400);
  EXPECT_NE(d.canvas.Text().find("IMAGE 400 0 500 60"), std::string::npos) << d.canvas.Text();
}

TEST(TextSectionObjects, ControlsTakeTheirWidthAndArePlacedByThePaint) {
  Doc d;
  auto* form = d.list.FormList.Add(std::make_unique<ThtmlForm>(&d.list));
  form->AddControl(std::make_unique<FakeControl>(80, 30, true));
  FakeControl& wide = static_cast<FakeControl&>(*form->Controls[0]);
  d.list.FormControls->push_back(&wide);
  TSection& s = d.Text("name ");
  s.InsertControl(&wide);
  s.AppendText(u" end");
  d.Layout(400);
  const LineRec& line = *s.LineList[0];
  EXPECT_EQ(line.PadAbove, 30 - (line.BandHeight - line.BandDescent));
  EXPECT_EQ(wide.TextIndex, 5);
  EXPECT_EQ(s.Text(), u"name \x02 end");
  d.list.Paint(d.canvas, {0, 0, 400, 300}, 2000, 10, 0);
  EXPECT_TRUE(wide.Placed);
  EXPECT_TRUE(wide.visible);
  EXPECT_EQ(wide.shownX, 10 + Doc::Width("name "));
  EXPECT_EQ(wide.shownY, line.Height() - 30 - line.BandDescent);
  // The text after the control starts behind it.
  EXPECT_NE(d.canvas.Text().find("TEXT " + std::to_string(10 + Doc::Width("name ") + 80) + " "), std::string::npos)
      << d.canvas.Text();
  // Scrolled away: the paint does not place it, so it is hidden.
  d.list.ScrollTo(500);
  EXPECT_FALSE(wide.Placed);
  d.list.Paint(d.canvas, {0, 0, 400, 300}, 2000, 10, 0);
  EXPECT_FALSE(wide.visible);
  // Printing draws the control instead of showing it.
  d.list.ScrollTo(0);
  platform::RecordingCanvas printer({0, 0, 400, 300}, true);
  d.list.Paint(printer, {0, 0, 400, 300}, 2000, 10, 0);
  EXPECT_EQ(wide.printedX, 10 + Doc::Width("name "));
  // Copying leaves the control's place out.
  d.list.SelBegin = 0;
  d.list.SelEnd = s.IndexCount;
  EXPECT_EQ(d.list.SelectionLength(), s.IndexCount - 1 + 2);
}

TEST(TextSectionObjects, PreformattedLinesNeverWrapAndAreClipped) {
  Doc d;
  auto pre = std::make_unique<Preformatted>(0, d.font, nullptr, alLeft);
  pre->AppendText(u"a long preformatted line   with   spaces kept");
  Preformatted& ref = *pre;
  d.list.Add(std::move(pre));
  d.Layout(60);
  EXPECT_EQ(ref.LineList.Count(), 1);
  d.list.Paint(d.canvas, {0, 0, 400, 300}, 150, 10, 0);
  const int h = ref.LineList[0]->BandHeight;
  EXPECT_NE(d.canvas.Text().find("CLIP 10 0 160 " + std::to_string(h)), std::string::npos) << d.canvas.Text();
}

TEST(TextSectionObjects, ListItemClearsFloatsReachingPastItsIndent) {
  Doc d;
  TSection& item = d.Text("", alLeft, 1);
  Doc::Image(item, 100, 120, iaLeft, 0);
  item.AppendText(u"item beside its picture");
  TSection& next = d.Text("next item", alLeft, 1);
  d.Layout(400, 10);
  EXPECT_EQ(item.LineList[0]->StartX, 135);
  // The float reaches past the level's indent: the item ends below it.
  EXPECT_EQ(item.TopY + item.FlowHeight, 10 + 120 + 1);
  EXPECT_EQ(next.LineList[0]->StartX, 35);
  // A level opened beside a float indents beyond it and need not clear it.
  Doc e;
  TSection& f = e.Text("");
  Doc::Image(f, 100, 120, iaLeft, 0);
  f.AppendText(u"x");
  TSection& beside = e.Text("beside", alLeft, 1);
  e.Layout(400);
  EXPECT_EQ(beside.LineList[0]->StartX, 135);
  EXPECT_EQ(beside.FlowHeight, beside.LineList[0]->Height());
}

TEST(TextSectionObjects, PrintingStopsAtThePageLimitAndMovesItUp) {
  Doc d;
  TSection& s = d.Text("one two three four five six seven eight nine ten eleven twelve");
  d.Layout(80);
  ASSERT_GE(s.LineList.Count(), 4);
  const int h = s.LineList[0]->Height();
  platform::RecordingCanvas printer({0, 0, 400, 1000}, true);
  // A page ending in the middle of the third line.
  d.list.ScrollTo(0);
  const platform::Rect clip{0, 0, 400, 2 * h + h / 2};
  d.list.Paint(printer, clip, 2000, 0, 0);
  EXPECT_EQ(d.list.PageLimit, 2 * h);
  int texts = 0;
  for (const std::string& line : printer.Lines()) texts += line.rfind("TEXT", 0) == 0;
  EXPECT_EQ(texts, 2);
}
