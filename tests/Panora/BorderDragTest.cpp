// Moving the boundaries between frames with the mouse.
#include "PanoraFixture.h"

#include <QMouseEvent>

using namespace panoratest;

namespace {

class BorderDrag : public PanoraTest {
 protected:
  void SetUp() override {
    Make(400, 400);
    Write("p.htm", Page("P"));
    Write("empty.htm", "");
  }
  void OpenSet(const std::string& html) {
    Write("set.htm", html);
    Open("set.htm");
  }
  std::string CursorAt(int x, int y) { return Panora::CursorAt(*panora, QPoint(x, y)); }
  void Drag(int x1, int y1, int x2, int y2) {
    Panora::DragMouse(*panora, QPoint(x1, y1), QPoint(x2, y2));
    QCoreApplication::processEvents();
  }
  std::vector<int> Boundaries(const Panora::TSubFrameSet& s) {
    return std::vector<int>(s.BoundaryPos.begin(), s.BoundaryPos.begin() + s.DimCount + 1);
  }
  // A press, move and release with another button, on the widget under the point.
  void DragWith(Qt::MouseButton button, QPoint from, QPoint to) {
    QWidget* w = panora->childAt(from);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
      const QPointF local = w->mapFrom(panora.get(), at);
      QMouseEvent e(type, local, w->mapToGlobal(local), b, held, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, button, button);
    send(QEvent::MouseMove, to, Qt::NoButton, button);
    send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
  }
};

TEST_F(BorderDrag, TheSplitCursorShowsWithinFourPixels) {
  OpenSet("<frameset cols=\"100,*\" border=5><frame src=p.htm><frame src=p.htm></frameset>");
  EXPECT_EQ(CursorAt(96, 200), "hsplit");   // 4 pixels before the boundary, on the first frame's bevel
  EXPECT_EQ(CursorAt(95, 200), "other");    // 5 pixels
  EXPECT_EQ(CursorAt(104, 200), "hsplit");  // 4 after, on the second frame's bevel
  OpenSet("<frameset rows=\"100,*\" border=5><frame src=p.htm><frame src=p.htm></frameset>");
  EXPECT_EQ(CursorAt(200, 99), "vsplit");
}

TEST_F(BorderDrag, OfTwoBoundariesAsNearTheEarlierWinsUnlessTheMouseIsBeyondBoth) {
  OpenSet("<frameset cols=\"100,10,*\" border=5><frame src=p.htm><frame src=p.htm><frame src=p.htm></frameset>");
  ASSERT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 100, 110, 400}));
  (void)CursorAt(105, 200);
  EXPECT_EQ(panora->TopSet->BoundaryIndex, 1);
  // A child of no width: both boundaries at 100.
  OpenSet("<frameset cols=\"100,1*,300\" border=5><frame src=p.htm><frame src=p.htm><frame src=p.htm></frameset>");
  ASSERT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 100, 100, 400}));
  EXPECT_EQ(CursorAt(102, 200), "hsplit");
  EXPECT_EQ(panora->TopSet->BoundaryIndex, 2);
}

TEST_F(BorderDrag, DraggingGivesNewSizesOnTheSameScale) {
  OpenSet("<frameset rows=\"100,*\"><frame src=p.htm><frame src=p.htm></frameset>");
  Drag(200, 99, 200, 200);
  const Panora::TFrameSet& top = *panora->TopSet;
  EXPECT_EQ(Boundaries(top), (std::vector<int>{0, 200, 400}));
  EXPECT_EQ(top.DimTotal, 400);
  EXPECT_EQ(Frames()[0]->geometry(), QRect(0, 0, 400, 200));
  EXPECT_EQ(Frames()[1]->geometry(), QRect(0, 200, 400, 200));
  EXPECT_EQ(Frames()[0]->DocViewer->height(), 196);
  // The boundary stays between its neighbours: no child loses its last pixel.
  Drag(200, 201, 200, 900);
  EXPECT_EQ(Boundaries(top), (std::vector<int>{0, 399, 400}));
  // So near the set's edge it can no longer be grabbed there.
  Drag(200, 398, 200, 100);
  EXPECT_EQ(Boundaries(top), (std::vector<int>{0, 399, 400}));
  // A resize gives back the sizes of ROWS.
  panora->resize(400, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(Boundaries(top), (std::vector<int>{0, 100, 300}));
}

TEST_F(BorderDrag, NoResizeFixesTheBoundariesBesideTheFrameAndItsSet) {
  // The second child is a nested FRAMESET holding a NORESIZE frame.
  OpenSet("<frameset cols=\"100,100,*\"><frame src=p.htm><frameset rows=\"*,*\"><frame src=p.htm noresize>"
          "<frame src=p.htm></frameset><frame src=p.htm noresize></frameset>");
  const Panora::TFrameSet& top = *panora->TopSet;
  EXPECT_EQ(std::vector<bool>(top.BoundaryFixed.begin(), top.BoundaryFixed.begin() + 4),
            (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(CursorAt(99, 200), "other");
  Drag(99, 200, 150, 200);
  EXPECT_EQ(Boundaries(top), (std::vector<int>{0, 100, 200, 400}));
  // The bevel of the NORESIZE frame never changes the cursor.
  EXPECT_EQ(CursorAt(399, 200), "other");
  EXPECT_EQ(CursorAt(201, 200), "other");
}

TEST_F(BorderDrag, OnlyTheLeftButtonDrags) {
  OpenSet("<frameset rows=\"100,*\"><frame src=p.htm><frame src=p.htm></frameset>");
  DragWith(Qt::RightButton, QPoint(200, 99), QPoint(200, 200));
  DragWith(Qt::MiddleButton, QPoint(200, 99), QPoint(200, 200));
  EXPECT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 100, 400}));
  EXPECT_EQ(panora->TopSet->DragSet.data(), nullptr);
  // A right release does not end a left drag.
  QWidget* w = panora->childAt(QPoint(200, 99));
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
    const QPointF local = w->mapFrom(panora.get(), at);
    QMouseEvent e(type, local, w->mapToGlobal(local), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseMove, QPoint(200, 99), Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, QPoint(200, 99), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPoint(200, 150), Qt::RightButton, Qt::LeftButton);
  EXPECT_NE(panora->TopSet->DragSet.data(), nullptr);
  send(QEvent::MouseButtonRelease, QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 150, 400}));
}

TEST_F(BorderDrag, AnEmptyFrameGivesItsMouseToTheHost) {
  OpenSet("<frameset cols=\"100,*\"><frame><frame src=p.htm></frameset>");
  int downs = 0;
  panora->OnMouseDown = [&](QObject*, Scrivo::TMouseButton, Scrivo::TShiftState, int, int) { ++downs; };
  EXPECT_EQ(CursorAt(98, 200), "other");
  Drag(98, 200, 200, 200);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 100, 400}));
  // From the other side the boundary moves.
  Drag(101, 200, 200, 200);
  EXPECT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 200, 400}));
}

TEST_F(BorderDrag, NearANestedSetsEdgeTheSetAroundItTakesTheMouse) {
  Write("inner.htm", "<frameset rows=\"*,*\"><frame src=p.htm><frame src=p.htm></frameset>");
  OpenSet("<frameset cols=\"200,*\"><frame src=inner.htm><frame src=p.htm></frameset>");
  EXPECT_EQ(CursorAt(198, 100), "hsplit");  // the nested frames' bevel, 2 pixels inside the nested set
  Drag(198, 100, 250, 100);
  EXPECT_EQ(Boundaries(*panora->TopSet), (std::vector<int>{0, 250, 400}));
  // The nested set's own boundary, away from its edges.
  EXPECT_EQ(CursorAt(100, 199), "vsplit");
  Drag(100, 199, 100, 300);
  const Panora::TSubFrameSet& inner = *Frames()[0]->NestedSet;
  EXPECT_EQ(Boundaries(inner), (std::vector<int>{0, 300, 400}));
  // The top set ignores presses near its own edges.
  OpenSet("<frameset rows=\"2,*\" border=4><frame src=p.htm><frame src=p.htm></frameset>");
  const std::vector<int> before = Boundaries(*panora->TopSet);
  Drag(200, 1, 200, 100);
  EXPECT_EQ(Boundaries(*panora->TopSet), before);
}

TEST_F(BorderDrag, ADocumentWithoutFramesHasNothingToDrag) {
  Open("p.htm");
  EXPECT_EQ(CursorAt(0, 200), "other");
  EXPECT_EQ(CursorAt(399, 200), "other");
}

TEST_F(BorderDrag, TheOuterBevelIsNotPartOfTheBoundaries) {
  // BORDER=1: a 1-pixel outer bevel; boundaries count from inside it.
  OpenSet("<frameset rows=\"100,*\" border=1><frame src=p.htm><frame src=p.htm></frameset>");
  const Panora::TFrameSet& top = *panora->TopSet;
  ASSERT_EQ(top.OuterBorder, 1);
  ASSERT_EQ(Boundaries(top), (std::vector<int>{0, 100, 398}));
  EXPECT_EQ(CursorAt(200, 100), "vsplit");  // the first frame's last row of pixels
  Drag(200, 100, 200, 201);
  EXPECT_EQ(Boundaries(top), (std::vector<int>{0, 200, 398}));
  EXPECT_EQ(Frames()[0]->geometry(), QRect(1, 1, 398, 200));
}

}  // namespace
