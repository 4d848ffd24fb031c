#include "HTMLUn2/IndentManager.h"

#include <algorithm>

namespace HTMLUn2 {

namespace {

bool Covers(const IndentRec& r, int32_t y) { return r.Top <= y && y < r.Bottom; }

int16_t ToEdge(int v) {
  // Edges are 16-bit in the records; a float wider than that is cut, not wrapped.
  return static_cast<int16_t>(std::clamp(v, -32767, 32767));
}

}  // namespace

void IndentManagerBasic::Clear() {
  LeftBands.Clear();
  RightBands.Clear();
}

void IndentManagerBasic::Init(int left, int right) {
  LeftLimit = static_cast<int16_t>(left);
  RightLimit = static_cast<int16_t>(right);
  CurrentLevel = 0;
}

int IndentManagerBasic::LeftAt(int32_t y) const {
  int edge = 0;
  for (const auto& r : LeftBands)
    if (Covers(*r, y)) edge = std::max(edge, static_cast<int>(r->Edge));
  return edge + LeftLimit;
}

int IndentManagerBasic::RightAt(int32_t y) const {
  int edge = 0;
  for (const auto& r : RightBands)
    if (Covers(*r, y)) edge = std::min(edge, static_cast<int>(r->Edge));
  return edge + RightLimit;
}

void IndentManagerBasic::AddFloat(int32_t y, int w, int h, int kind) {
  if (kind != fkLeft && kind != fkRight) return;
  auto band = std::make_unique<IndentRec>();
  band->Top = y;
  band->Bottom = y + h;
  band->Level = 0;
  if (kind == fkLeft) {
    band->Edge = ToEdge(LeftAt(y) - LeftLimit + w);
    LeftBands.Add(std::move(band));
  } else {
    band->Edge = ToEdge(RightAt(y) - RightLimit - w);
    RightBands.Add(std::move(band));
  }
}

void IndentManagerBasic::ChangeLevel(int32_t y, int level) {
  if (level > CurrentLevel) {
    // Each new level indents beyond whatever is there already, floats included.
    for (int n = CurrentLevel + 1; n <= level; ++n) {
      auto band = std::make_unique<IndentRec>();
      band->Level = static_cast<int16_t>(n);
      band->Top = y;
      band->Bottom = kOpenBottom;
      band->Edge = ToEdge(LeftAt(y) - LeftLimit + kLevelIndent);
      LeftBands.Add(std::move(band));
    }
  } else if (level < CurrentLevel && CurrentLevel >= 1) {
    // A closed level keeps its band, so queries above y still see it.
    for (const auto& r : LeftBands)
      if (r->Level > level) {
        r->Level = 0;
        r->Bottom = y - 1;
      }
  }
  CurrentLevel = static_cast<int16_t>(level);
}

int32_t IndentManagerBasic::LowestBottom() const {
  int32_t lowest = 0;
  for (const auto* list : {&LeftBands, &RightBands})
    for (const auto& r : *list)
      if (r->Level == 0) lowest = std::max(lowest, r->Bottom);
  return lowest;
}

void IndentManagerBasic::ClearLines(int32_t& left, int32_t& right) const {
  auto below = [](const TFreeList<IndentRec>& list) {
    bool found = false;
    int32_t bottom = 0;
    for (const auto& r : list)
      if (r->Level == 0 && (!found || r->Bottom > bottom)) {
        bottom = r->Bottom;
        found = true;
      }
    return found ? bottom + 1 : 0;
  };
  left = below(LeftBands);
  right = below(RightBands);
}

int32_t IndentManagerBasic::LevelFloatBottom() const {
  int a = 0;
  for (const auto& r : LeftBands)
    if (r->Level == CurrentLevel) a = r->Edge;
  bool found = false;
  int32_t bottom = 0;
  for (const auto& r : LeftBands)
    if (r->Edge > a && (!found || r->Bottom > bottom)) {
      bottom = r->Bottom;
      found = true;
    }
  return bottom + 1;
}

}  // namespace HTMLUn2
