// The indentation manager answers from block summaries of its band lists;
// these tests compare every query with a plain scan of the same bands, over
// enough bands to span many blocks, so a stale or misplaced summary shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "HTMLUn2/IndentManager.h"

using namespace HTMLUn2;

namespace {

bool Covers(const IndentRec& r, int32_t y) { return r.Top <= y && y < r.Bottom; }

int PlainLeft(const IndentManager& m, int32_t y) {
  int e = 0;
  for (const auto& r : m.LeftBands)
    if (Covers(*r, y)) e = std::max(e, static_cast<int>(r->Edge));
  return e + m.LeftLimit;
}

int PlainRight(const IndentManager& m, int32_t y) {
  int e = 0;
  for (const auto& r : m.RightBands)
    if (Covers(*r, y)) e = std::min(e, static_cast<int>(r->Edge));
  return e + m.RightLimit;
}

int32_t PlainLowest(const IndentManager& m) {
  int32_t lowest = 0;
  for (const auto* list : {&m.LeftBands, &m.RightBands})
    for (const auto& r : *list)
      if (r->Level == 0) lowest = std::max(lowest, r->Bottom);
  return lowest;
}

int32_t PlainLevelFloatBottom(const IndentManager& m) {
  int a = 0;
  for (const auto& r : m.LeftBands)
    if (r->Level == m.CurrentLevel) a = r->Edge;
  bool found = false;
  int32_t bottom = 0;
  for (const auto& r : m.LeftBands)
    if (r->Edge > a && (!found || r->Bottom > bottom)) {
      bottom = r->Bottom;
      found = true;
    }
  return bottom + 1;
}

}  // namespace

TEST(IndentManagerBlocks, QueriesMatchAPlainScanOfTheBands) {
  // Seeds 1 to 3 spread the bands down the page; seed 4 crowds them side by
  // side at nearly one Y, far past the edges, as thousands of floats on one
  // line do; seed 5 mostly steps between two deep list levels, as nested
  // definition lists at the nesting limit do, closing a band each time, so
  // that the bands fill many groups of blocks.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 rnd(seed);
    const unsigned spread = seed == 4 ? 2 : 20;
    const int steps = seed == 5 ? 12000 : 3000;
    IndentManager m;
    m.Init(0, 600);
    int32_t y = 0;
    for (int step = 0; step < steps; ++step) {
      y += static_cast<int32_t>(rnd() % spread);
      if (seed == 5 && rnd() % 8 != 0) {
        m.ChangeLevel(y, 6 + step % 2);
      } else {
        switch (rnd() % 4) {
          case 0: m.AddFloat(y, 5 + static_cast<int>(rnd() % 40), 1 + static_cast<int>(rnd() % 80), fkLeft); break;
          case 1: m.AddFloat(y, 5 + static_cast<int>(rnd() % 40), 1 + static_cast<int>(rnd() % 80), fkRight); break;
          default: m.ChangeLevel(y, static_cast<int>(rnd() % 5)); break;
        }
      }
      if (step % 7 == 0) {
        const int32_t q = std::max<int32_t>(0, y - static_cast<int32_t>(rnd() % 300));
        ASSERT_EQ(m.LeftAt(q), PlainLeft(m, q)) << "seed " << seed << " step " << step;
        ASSERT_EQ(m.RightAt(q), PlainRight(m, q)) << "seed " << seed << " step " << step;
        ASSERT_EQ(m.LowestBottom(), PlainLowest(m));
        ASSERT_EQ(m.LevelFloatBottom(), PlainLevelFloatBottom(m)) << "seed " << seed << " step " << step;
      }
    }
    // Painting moves the edges and resets the level; the bands still answer.
    m.Init(100, 700);
    for (int32_t q = 0; q < y; q += 37) {
      ASSERT_EQ(m.LeftAt(q), PlainLeft(m, q));
      ASSERT_EQ(m.RightAt(q), PlainRight(m, q));
    }
    ASSERT_EQ(m.LevelFloatBottom(), PlainLevelFloatBottom(m));
  }
}

// Definition lists alternate two levels (DT one left of DD), so every item
// closes a band whose bottom is the lowest so far; the deeper the bands lie
// in the list, the more the answer depends on the last ones.
TEST(IndentManagerBlocks, AlternatingLevelsMatchAPlainScan) {
  IndentManager m;
  m.Init(0, 600);
  m.ChangeLevel(0, 6);
  int32_t y = 0;
  for (int step = 0; step < 2000; ++step) {
    y += 3 + step % 5;
    m.ChangeLevel(y, step % 2 == 0 ? 5 : 6);
    if (step % 97 == 0) m.AddFloat(y, 30, 400, fkLeft);
    if (step % 13 == 0) {
      ASSERT_EQ(m.LevelFloatBottom(), PlainLevelFloatBottom(m)) << "step " << step;
    }
  }
  for (int level : {6, 5, 1, 0}) {
    m.ChangeLevel(y += 4, level);
    EXPECT_EQ(m.LevelFloatBottom(), PlainLevelFloatBottom(m)) << "level " << level;
  }
}
