// The indentation manager with plain rectangles: bands, floats, list levels
// and the clearing queries.
#include <gtest/gtest.h>

#include "HTMLUn2/IndentManager.h"

using HTMLUn2::fkLeft;
using HTMLUn2::fkRight;
using HTMLUn2::IndentManager;

namespace {

void Start(IndentManager& m, int left, int right) {
  m.Init(left, right);
  m.LayoutWidth = static_cast<int16_t>(right - left);
}

}  // namespace

TEST(IndentManager, EmptyAnswersTheEdges) {
  IndentManager m;
  Start(m, 10, 510);
  EXPECT_EQ(m.LeftAt(0), 10);
  EXPECT_EQ(m.RightAt(12345), 510);
  EXPECT_EQ(m.LowestBottom(), 0);
  int32_t l = -1, r = -1;
  m.ClearLines(l, r);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(m.LevelFloatBottom(), 1);
}

TEST(IndentManager, FloatCoversItsTopButNotItsBottom) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(100, 60, 50, fkLeft);
  struct Case {
    int32_t y;
    int left;
  } cases[] = {{99, 0}, {100, 60}, {149, 60}, {150, 0}};
  for (const Case& c : cases) EXPECT_EQ(m.LeftAt(c.y), c.left) << "y=" << c.y;
  EXPECT_EQ(m.RightAt(120), 500);
  EXPECT_EQ(m.LowestBottom(), 150);
}

TEST(IndentManager, FloatsStackBesideEarlierOnes) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(0, 100, 200, fkLeft);
  m.AddFloat(50, 40, 20, fkLeft);  // beside the first: ends at 140
  m.AddFloat(0, 110, 100, fkRight);
  m.AddFloat(10, 10, 10, fkRight);  // beside it: starts at 380
  m.AddFloat(0, 10, 10, 2);         // a centred table registers nothing
  EXPECT_EQ(m.LeftAt(60), 140);
  EXPECT_EQ(m.LeftAt(80), 100);
  EXPECT_EQ(m.RightAt(15), 380);
  EXPECT_EQ(m.RightAt(50), 390);
  EXPECT_EQ(m.LeftBands.Count(), 2);
  EXPECT_EQ(m.RightBands.Count(), 2);
  int32_t l, r;
  m.ClearLines(l, r);
  EXPECT_EQ(l, 201);
  EXPECT_EQ(r, 101);
}

TEST(IndentManager, BandsFollowTheEdgesWhenPainting) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(0, 100, 50, fkLeft);
  m.AddFloat(0, 80, 50, fkRight);
  m.ChangeLevel(60, 1);
  // Painting moves the edges; the offsets stay relative to them.
  m.Init(300, 800);
  EXPECT_EQ(m.LeftAt(10), 400);
  EXPECT_EQ(m.RightAt(10), 720);
  EXPECT_EQ(m.LeftAt(70), 335);
}

TEST(IndentManager, OpeningTwoLevelsAtOnceAddsTwoBands) {
  IndentManager m;
  Start(m, 0, 500);
  m.ChangeLevel(10, 2);
  ASSERT_EQ(m.LeftBands.Count(), 2);
  EXPECT_EQ(m.LeftBands[0]->Edge, 35);
  EXPECT_EQ(m.LeftBands[1]->Edge, 70);
  EXPECT_EQ(m.LeftBands[1]->Level, 2);
  EXPECT_EQ(m.LeftBands[1]->Bottom, IndentManager::kOpenBottom);
  EXPECT_EQ(m.LeftAt(10), 70);
  EXPECT_EQ(m.LeftAt(9), 0);
  EXPECT_EQ(m.CurrentLevel, 2);
  // Open levels are not floats: nothing to clear below.
  EXPECT_EQ(m.LowestBottom(), 0);
}

TEST(IndentManager, ALevelIndentsBeyondAFloat) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(0, 100, 200, fkLeft);
  m.ChangeLevel(20, 1);
  EXPECT_EQ(m.LeftAt(20), 135);
  // Below the float the band keeps its offset.
  EXPECT_EQ(m.LeftAt(300), 135);
}

TEST(IndentManager, ClosingALevelKeepsItsBandAboveTheClose) {
  IndentManager m;
  Start(m, 0, 500);
  m.ChangeLevel(0, 1);
  m.ChangeLevel(100, 2);
  m.ChangeLevel(200, 1);
  EXPECT_EQ(m.LeftAt(150), 70);
  EXPECT_EQ(m.LeftAt(198), 70);
  EXPECT_EQ(m.LeftAt(199), 35);  // the closed band ends at 200 - 1
  EXPECT_EQ(m.LeftBands[1]->Level, 0);
  EXPECT_EQ(m.LowestBottom(), 199);  // a closed level counts as a float
  m.ChangeLevel(300, 0);
  EXPECT_EQ(m.LeftAt(300), 0);
  EXPECT_EQ(m.LeftAt(250), 35);
  // Equal levels change nothing.
  const int bands = m.LeftBands.Count();
  m.ChangeLevel(400, 0);
  EXPECT_EQ(m.LeftBands.Count(), bands);
}

TEST(IndentManager, LevelFloatBottomSeesFloatsPastTheIndent) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(0, 20, 300, fkLeft);  // inside the level's indent
  m.AddFloat(0, 120, 80, fkLeft);  // reaches past it (edge 140 > 55)
  m.ChangeLevel(10, 1);            // edge 140 + 35 = 175
  // The level's own band has edge 175: no band reaches past it.
  EXPECT_EQ(m.LevelFloatBottom(), 1);
  IndentManager n;
  Start(n, 0, 500);
  n.ChangeLevel(0, 1);              // edge 35
  n.AddFloat(10, 100, 80, fkLeft);  // edge 135, bottom 90
  n.AddFloat(10, 5, 300, fkRight);  // right floats do not count
  EXPECT_EQ(n.LevelFloatBottom(), 91);
}

TEST(IndentManager, ClearForgetsBandsAndInitKeepsThem) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(0, 100, 50, fkLeft);
  m.ChangeLevel(0, 3);
  m.Init(0, 500);
  EXPECT_EQ(m.CurrentLevel, 0);
  EXPECT_EQ(m.LeftAt(10), 205);
  m.Clear();
  EXPECT_EQ(m.LeftAt(10), 0);
  EXPECT_TRUE(m.LeftBands.Empty());
}

TEST(IndentManager, HugeFloatsDoNotWrapAround) {
  IndentManager m;
  Start(m, 0, 500);
  m.AddFloat(0, 40000, 10, fkLeft);
  m.AddFloat(0, 40000, 10, fkRight);
  EXPECT_GT(m.LeftAt(5), 30000);
  EXPECT_LT(m.RightAt(5), -30000);
}
