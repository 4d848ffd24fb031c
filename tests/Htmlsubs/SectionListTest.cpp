// Cells and the document: layout sums, the error rule, hit routing, the
// selection walk, scrolling, duplicates, and the paint that starts at the
// first visible section.
#include <gtest/gtest.h>

#include <QImage>

#include "DocFixture.h"
#include "HTMLUn2/Images.h"
#include "Htmlsubs/BlockItems.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

using namespace Htmlsubs;
using testdoc::Doc;

namespace {

// A section of fixed height that records what it is asked.
class Block : public TSectionBase {
 public:
  explicit Block(int32_t height, int32_t count = 0) : count_(count) { FlowHeight = height; }
  int32_t Layout(platform::Canvas& c, int32_t y, HTMLUn2::IndentManager& i, int& w, int32_t& curs) override {
    TSectionBase::Layout(c, y, i, w, curs);
    IndexCount = count_;
    curs += count_;
    return FlowHeight;
  }
  bool CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj) override {
    ++charAtCalls;
    if (cursor < FirstIndex || cursor >= FirstIndex + IndexCount) return false;
    ch = 'b';
    obj = this;
    return true;
  }
  int charAtCalls = 0;

 private:
  int32_t count_;
};

// A section that cannot be laid out, as a table with too many columns.
class Broken : public TSectionBase {
 public:
  int32_t Layout(platform::Canvas&, int32_t, HTMLUn2::IndentManager&, int&, int32_t&) override {
    throw platform::EProcessError("Table has too many Columns");
  }
};

}  // namespace

TEST(Cell, EmptyCellHasNoHeightButItsFloats) {
  Doc d;
  EXPECT_EQ(d.Layout(300), 0);
  EXPECT_EQ(d.list.IndexCount, 0);
  // A cell whose only content floats is as tall as the float.
  Doc e;
  TSection& s = e.Text("");
  Doc::Image(s, 40, 90, iaRight);
  EXPECT_EQ(e.Layout(300, 10), 90);
}

TEST(Cell, ASectionThatFailsIsReportedAndDropped) {
  testsupport::TakeReports();
  Doc d;
  d.Text("before");
  d.list.Add(std::make_unique<Broken>());
  d.list.Add(std::make_unique<Broken>());
  TSection& after = d.Text("after");
  d.Layout(300);
  EXPECT_EQ(d.list.Count(), 2);
  EXPECT_EQ(testsupport::TakeReports(), "Table has too many Columns\nTable has too many Columns");
  EXPECT_EQ(after.FirstIndex, 6);
  EXPECT_GT(after.FlowHeight, 0);
}

TEST(Cell, HeightBeforeAndSectionAtY) {
  Doc d;
  d.list.Add(std::make_unique<Block>(10));
  d.list.Add(std::make_unique<Block>(20));
  d.list.Add(std::make_unique<Block>(0));
  d.list.Add(std::make_unique<Block>(40));
  d.Layout(300);
  EXPECT_EQ(d.list.HeightBefore(0), 0);
  EXPECT_EQ(d.list.HeightBefore(2), 30);
  EXPECT_EQ(d.list.HeightBefore(99), 30);  // all but the last
  struct Case {
    int32_t y;
    int index;
    int32_t top;
  } cases[] = {{0, 0, 0}, {9, 0, 0}, {10, 1, 10}, {29, 1, 10}, {30, 3, 30}, {69, 3, 30}, {70, -1, 0}, {-1, -1, 0}};
  for (const Case& c : cases) {
    int32_t top = 0;
    int index = -1;
    TSectionBase* s = d.list.SectionAtY(c.y, top, index);
    EXPECT_EQ(s ? index : -1, c.index) << c.y;
    if (s) {
      EXPECT_EQ(top, c.top) << c.y;
    }
    // The document's search over its layout answers as the cell's walk.
    int32_t cellTop = 0;
    int cellIndex = -1;
    EXPECT_EQ(d.list.TCell::SectionAtY(c.y, cellTop, cellIndex), s) << c.y;
  }
}

TEST(Cell, CharAtAsksAtTheEndButNotBeyond) {
  Doc d;
  auto* a = static_cast<Block*>(d.list.TFreeList::Add(std::make_unique<Block>(10, 3)));
  d.Layout(300);
  char16_t ch = 0;
  TSectionBase* obj = nullptr;
  EXPECT_TRUE(d.list.CharAt(2, ch, obj));
  EXPECT_EQ(obj, a);
  EXPECT_FALSE(d.list.CharAt(3, ch, obj));
  EXPECT_EQ(a->charAtCalls, 2);  // the end itself is still asked
  EXPECT_FALSE(d.list.CharAt(4, ch, obj));
  EXPECT_EQ(a->charAtCalls, 2);
}

TEST(SectionList, SelectionLengthWithoutSelectionMakesNoBuffer) {
  Doc d;
  d.Text("text");
  d.Layout(300);
  d.list.SelBegin = d.list.SelEnd = 2;
  EXPECT_EQ(d.list.SelectionLength(), 0);
  d.list.SelBegin = 3;
  EXPECT_EQ(d.list.SelectionLength(), 0);
  d.list.SelBegin = 0;
  d.list.SelEnd = 4;
  EXPECT_EQ(d.list.SelectionLength(), 6);  // "text" and its line break
}

TEST(SectionList, SelectionSkipsSectionsOutsideIt) {
  Doc d;
  d.Text("one");
  d.Text("two");
  d.Text("three");
  d.Layout(300);
  d.list.SelBegin = 4;
  d.list.SelEnd = 6;
  EXPECT_EQ(d.list.SelectionLength(), 4);  // "wo" ends its section: a line break
  d.list.SelBegin = 1;
  d.list.SelEnd = 7;
  EXPECT_EQ(d.list.SelectionLength(), 2 + 2 + 3 + 2 + 1);
}

TEST(SectionList, ScrollToTheSameOffsetMovesNothing) {
  Doc d;
  d.list.ScrollTo(0);
  EXPECT_FALSE(d.list.ControlsMoved);
  d.list.ScrollTo(40);
  EXPECT_TRUE(d.list.ControlsMoved);
  EXPECT_EQ(d.list.YOffset, 40);
}

TEST(SectionList, DefaultsRefreshEveryRun) {
  Doc d;
  TSection& s = d.Text("size");
  d.Layout(300);
  const int before = s.FlowHeight;
  bool told = false;
  d.list.BackgroundChanged = [&](QObject*) { told = true; };
  d.list.SetDefaults("Arial", "Courier New", 24, 0x111111, 0x222222, 0x333333);
  EXPECT_TRUE(told);
  EXPECT_EQ(d.list.BackgroundColor, 0x333333);
  EXPECT_EQ(s.Runs[0]->Font->Name(), "Arial");
  EXPECT_EQ(s.Runs[0]->Font->Size(), 24);
  int w;
  int32_t curs = 0;
  d.list.Layout(d.canvas, 0, 300, w, curs);
  EXPECT_GT(s.FlowHeight, before);
}

TEST(SectionList, ClearEmptiesTheDocument) {
  Doc d;
  d.Text("gone");
  d.list.SetBackgroundImage("back.gif");
  d.list.SelBegin = 1;
  d.list.SelEnd = 3;
  d.list.PendingImages.push_back({"X", nullptr});
  d.list.Clear();
  EXPECT_EQ(d.list.Count(), 0);
  EXPECT_EQ(d.list.SelEnd, 0);
  EXPECT_EQ(d.list.BackgroundImageName, nullptr);
  EXPECT_TRUE(d.list.PendingImages.empty());
}

TEST(SectionList, BackgroundImageIsFetchedOnceFromTheApplication) {
  Doc d;
  int calls = 0;
  d.list.OnBitmapRequest = [&](QObject*, const std::string& src, QImage& bitmap, platform::TColor&) {
    ++calls;
    EXPECT_EQ(src, "tile.bmp");
    bitmap = QImage(8, 8, QImage::Format_RGB32);
  };
  d.list.SetBackgroundImage("tile.bmp");
  ASSERT_NE(d.list.GetBackgroundImage(), nullptr);
  EXPECT_NE(d.list.GetBackgroundImage(), nullptr);
  EXPECT_EQ(calls, 1);
  d.list.ImagesOn = false;
  d.list.SetBackgroundImage("other.bmp");
  EXPECT_EQ(d.list.GetBackgroundImage(), nullptr);
  EXPECT_EQ(calls, 1);
}

TEST(SectionList, BackgroundImageFromAFileOrLater) {
  testsupport::TempDir dir;
  QImage tile(4, 4, QImage::Format_RGB32);
  tile.fill(Qt::red);
  const std::string path = dir.Path() + "/tile.png";
  ASSERT_TRUE(tile.save(QString::fromStdString(path)));
  Doc d;
  d.list.SetBackgroundImage(path);
  const QImage* got = d.list.GetBackgroundImage();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->width(), 4);
  EXPECT_TRUE(d.list.BackgroundImageLoaded);
  // The application says the picture comes later: nothing now, one pending entry.
  Doc e;
  e.list.OnImageRequest = [](QObject*, const std::string&, QIODevice*& stream) { stream = &HTMLUn2::WaitStream(); };
  e.list.SetBackgroundImage("later.gif");
  EXPECT_EQ(e.list.GetBackgroundImage(), nullptr);
  ASSERT_EQ(e.list.PendingImages.size(), 1u);
  EXPECT_EQ(e.list.PendingImages[0].Source, "LATER.GIF");
  EXPECT_EQ(e.list.PendingImages[0].Waiting, &e.list);
  EXPECT_EQ(e.list.GetBackgroundImage(), nullptr);
  EXPECT_EQ(e.list.PendingImages.size(), 1u);  // one attempt only
  // A missing file gives no image and is not tried again.
  Doc f;
  f.list.SetBackgroundImage(dir.Path() + "/missing.png");
  EXPECT_EQ(f.list.GetBackgroundImage(), nullptr);
  EXPECT_TRUE(f.list.BackgroundImageLoaded);
}

TEST(SectionList, DuplicateCopiesStateButNotTheTimer) {
  Doc d;
  d.Text("copy me");
  d.list.YOffset = 12;
  d.list.SelBegin = 1;
  d.list.SelEnd = 4;
  d.list.ImagesOn = false;
  d.Layout(300);
  auto copy = TSectionList::Duplicate(d.list);
  EXPECT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->YOffset, 12);
  EXPECT_EQ(copy->SelEnd, 4);
  EXPECT_FALSE(copy->ImagesOn);
  EXPECT_EQ(copy->BaseSize, 12);
  EXPECT_EQ(copy->AnimationTimer, nullptr);
  EXPECT_EQ(copy->FormControls, nullptr);
  EXPECT_NE(d.list.AnimationTimer, nullptr);
  EXPECT_EQ((*copy)[0]->Parent, copy.get());
}

TEST(SectionList, LineAtYFindsTheLineTop) {
  Doc d;
  d.Text("first");
  TSection& s = d.Text("several words that wrap onto lines");
  d.Layout(60);
  const int h = s.LineList[0]->Extent;
  int32_t top = 0;
  int index = -1;
  EXPECT_EQ(d.list.LineAtY(s.TopY + 2 * h + 3, top, index), &s);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(top, s.TopY + 2 * h);
}

// Painting one viewport must draw exactly what the walk over every section
// draws, and leave every TopY as that walk sets it.
TEST(SectionList, PaintFromTheFirstVisibleSectionMatchesTheFullWalk) {
  auto build = [](Doc& d) {
    TSection& tall = d.Text("");
    Doc::Image(tall, 50, 900, iaLeft);  // hangs far below its section, into the viewport
    tall.AppendText(u"float owner");
    for (int i = 0; i < 200; ++i) d.Text("section " + std::to_string(i) + " with some words");
  };
  Doc fast, slow;
  build(fast);
  build(slow);
  fast.Layout(300, 8);
  slow.Layout(300, 20);  // laid out elsewhere: its first paint below walks every section
  const platform::Rect clip{0, 0, 300, 200};
  for (int32_t offset : {0, 500, 850, 2900, 100000}) {
    fast.list.ScrollTo(offset);
    slow.list.ScrollTo(offset);
    fast.canvas.ClearLines();
    slow.canvas.ClearLines();
    const int32_t a = fast.list.Paint(fast.canvas, clip, 2000, 0, 8);
    // The slow document last painted elsewhere, so it walks every section.
    platform::RecordingCanvas elsewhere;
    slow.list.Paint(elsewhere, clip, 2000, 0, 9);
    const int32_t b = slow.list.Paint(slow.canvas, clip, 2000, 0, 8);
    EXPECT_EQ(a, b);
    std::string fa = fast.canvas.Text(), sb = slow.canvas.Text();
    EXPECT_EQ(fa, sb) << offset;
    for (int i = 0; i < fast.list.Count(); ++i) ASSERT_EQ(fast.list[i]->TopY, slow.list[i]->TopY) << i;
  }
  slow.list.ScrollTo(850);
  slow.canvas.ClearLines();
  slow.list.Paint(slow.canvas, clip, 2000, 0, 8);
  // The float of the first section reaches into this viewport.
  EXPECT_NE(slow.canvas.Text().find("IMAGE"), std::string::npos) << slow.canvas.Text();
}

TEST(SectionList, PrintingFromTheFirstSectionOnThePageMatchesTheFullWalk) {
  // Pages down a document of paragraphs, a page break, a rule and tall
  // floats: starting each page at its first section prints the same as
  // walking every section, and the pages end at the same places.
  auto build = [](Doc& d) {
    for (int i = 0; i < 120; ++i) {
      TSection& s = d.Text("paragraph " + std::to_string(i) + " with words enough to wrap onto a second line");
      if (i % 25 == 3) Doc::Image(s, 40, 500, iaRight);
      if (i == 60) d.list.Add(std::make_unique<TPage>());
      if (i == 80) d.list.Add(std::make_unique<THorzLine>(HTMLUn2::TAttributeList()));
    }
    d.list.ForPrinter = true;
  };
  Doc fast, slow;
  build(fast);
  build(slow);
  platform::RecordingCanvas printer({0, 0, 600, 1000}, true), elsewhere({0, 0, 600, 1000}, true);
  for (Doc* d : {&fast, &slow}) {
    d->list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
    int mw;
    int32_t curs = 0;
    d->list.Layout(printer, 0, 300, mw, curs);
  }
  const platform::Rect page{0, 0, 300, 400};
  int32_t top = 0;
  for (int n = 0; n < 60 && top < fast.list.Last()->TopY + 20; ++n) {
    fast.list.ScrollTo(top);
    slow.list.ScrollTo(top);
    printer.ClearLines();
    fast.list.Paint(printer, page, 300, 0, 0);
    const std::string a = printer.Text();
    slow.list.Paint(elsewhere, page, 300, 0, 1);  // the next paint from 0 walks every section
    slow.list.ScrollTo(top);
    printer.ClearLines();
    slow.list.Paint(printer, page, 300, 0, 0);
    ASSERT_EQ(a, printer.Text()) << "page " << n;
    ASSERT_EQ(fast.list.PageLimit, slow.list.PageLimit) << "page " << n;
    ASSERT_GT(fast.list.PageLimit, top);
    top = fast.list.PageLimit;
  }
}
