// Sections built to hurt the layout: widths of nothing or less, words far
// wider than the line, thousands of floats, objects larger than a line.
// Each must lay out, paint, hit-test and copy without crashing or hanging.
#include <gtest/gtest.h>

#include "DocFixture.h"

using namespace Htmlsubs;
using testdoc::Doc;

namespace {

// The same document is laid out again at each width, so checks a test makes afterwards see the
// layout at 30000, the last one.
void Exercise(Doc& d) {
  for (int width : {-50, 0, 1, 37, 640, 30000}) {
    d.Layout(width, 8);
    d.canvas.ClearLines();
    d.list.ScrollTo(0);
    d.list.Paint(d.canvas, {0, 0, 800, 600}, 2000, 10, 8);
    HTMLUn2::TUrlTarget link;
    TFormControlObj* control = nullptr;
    d.list.LinkAt(d.canvas, 20, 20, link, control);
    int xr = 0, caret = 0;
    int32_t yr = 0;
    TCell* cell = nullptr;
    d.list.PointToIndex(d.canvas, 30, 15, xr, yr, caret, cell);
    d.list.SelBegin = 0;
    d.list.SelEnd = d.list.IndexCount;
    EXPECT_GE(d.list.SelectionLength(), 0);
    // No text in these tests contains this, so the search finds no early match to stop at.
    d.list.SearchText(0, u"zzz", false);
  }
}

}  // namespace

// The 80 pieces join without a space into one word of 20400 characters; with nowhere to break, it
// must stay on one line.
TEST(HostileSections, OneHugeWord) {
  Doc d;
  TSection& s = d.Text("");
  const std::u16string word(255, u'W');
  for (int i = 0; i < 80; ++i) s.AppendText(word);
  Exercise(d);
  EXPECT_EQ(s.LineList.Count(), 1);
}

TEST(HostileSections, ManyShortWordsAtEveryWidth) {
  Doc d;
  TSection& s = d.Text("");
  for (int i = 0; i < 4000; ++i) s.AppendText(u"a ");
  Exercise(d);
  EXPECT_GT(s.LineList.Count(), 0);
}

TEST(HostileSections, ThousandsOfFloats) {
  Doc d;
  for (int i = 0; i < 1500; ++i) {
    TSection& s = d.Text("");
    // Sizes cycle from 5 x 3 up to 54 x 19; even sections float right, odd ones left.
    Doc::Image(s, 5 + i % 50, 3 + i % 17, i % 2 ? iaLeft : iaRight);
    s.AppendText(u"text between the floats");
  }
  Exercise(d);
}

TEST(HostileSections, ObjectsLargerThanAnything) {
  Doc d;
  TSection& s = d.Text("before ");
  // 32767 is the most the int16_t attributes hold; Image gives such sizes a 1 x 1 picture, so no
  // huge bitmap is allocated.
  Doc::Image(s, 32767, 32767, iaMiddle);
  Doc::Image(s, 32767, 32767, iaLeft);
  Doc::Image(s, 32767, 32767, iaRight);
  s.AppendText(u" after");
  TSection& cleared = d.Text("cleared");
  cleared.SetClear(u"all");
  Exercise(d);
  // Clearing both sides puts this section below the floats, hence at least their height down.
  EXPECT_GE(cleared.TopY, 32767);
}

TEST(HostileSections, DeepListLevels) {
  Doc d;
  for (int level : {1, 50, 200, 900, 3, 0}) d.Text("item at a deep level", alLeft, level);
  Exercise(d);
}
