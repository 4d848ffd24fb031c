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
  left_ = {};
  right_ = {};
  open_.clear();
}

void IndentManagerBasic::Resummarise(const TFreeList<IndentRec>& list, Summary& s, int block) {
  const int first = block * kBlock;
  const int last = std::min(list.Count(), first + kBlock);
  BlockSummary b{INT32_MAX, INT32_MIN, INT16_MIN, INT16_MAX, INT32_MIN};
  for (int i = first; i < last; ++i) {
    const IndentRec& r = *list[i];
    b.MinTop = std::min(b.MinTop, r.Top);
    b.MaxBottom = std::max(b.MaxBottom, r.Bottom);
    b.MaxEdge = std::max(b.MaxEdge, r.Edge);
    b.MinEdge = std::min(b.MinEdge, r.Edge);
    if (r.Level == 0) b.MaxFloatBottom = std::max(b.MaxFloatBottom, r.Bottom);
  }
  s.Blocks[static_cast<size_t>(block)] = b;
  if (static_cast<std::size_t>(block / kGroup) < s.Groups.size()) ResummariseGroup(s, block / kGroup);
}

void IndentManagerBasic::ResummariseGroup(Summary& s, int group) {
  BlockSummary g{INT32_MAX, INT32_MIN, INT16_MIN, INT16_MAX, INT32_MIN};
  const int last = std::min(static_cast<int>(s.Blocks.size()), (group + 1) * kGroup);
  for (int i = group * kGroup; i < last; ++i) {
    const BlockSummary& b = s.Blocks[static_cast<size_t>(i)];
    g.MinTop = std::min(g.MinTop, b.MinTop);
    g.MaxBottom = std::max(g.MaxBottom, b.MaxBottom);
    g.MaxEdge = std::max(g.MaxEdge, b.MaxEdge);
    g.MinEdge = std::min(g.MinEdge, b.MinEdge);
    g.MaxFloatBottom = std::max(g.MaxFloatBottom, b.MaxFloatBottom);
  }
  s.Groups[static_cast<size_t>(group)] = g;
}

const IndentManagerBasic::Summary& IndentManagerBasic::Summarised(const TFreeList<IndentRec>& list,
                                                                  Summary& s) const {
  const int count = list.Count();
  if (count < s.Counted) s = {};  // bands were removed behind our back: start again
  if (count == s.Counted) return s;
  const int firstBlock = s.Counted / kBlock;
  s.Blocks.resize(static_cast<size_t>((count + kBlock - 1) / kBlock));
  const int groups = (static_cast<int>(s.Blocks.size()) + kGroup - 1) / kGroup;
  s.Groups.resize(static_cast<size_t>(groups));
  for (int b = firstBlock; b < static_cast<int>(s.Blocks.size()); ++b) Resummarise(list, s, b);
  s.Counted = count;
  return s;
}

template <typename Skip, typename Visit>
void IndentManagerBasic::VisitBands(const TFreeList<IndentRec>& list, const Summary& s, Skip skip, Visit visit) {
  const int count = list.Count();
  for (int g = static_cast<int>(s.Groups.size()) - 1; g >= 0; --g) {
    if (skip(s.Groups[static_cast<size_t>(g)])) continue;
    const int lastBlock = std::min(static_cast<int>(s.Blocks.size()), (g + 1) * kGroup) - 1;
    for (int b = lastBlock; b >= g * kGroup; --b) {
      if (skip(s.Blocks[static_cast<size_t>(b)])) continue;
      for (int i = b * kBlock, end = std::min(count, i + kBlock); i < end; ++i) visit(*list[i]);
    }
  }
}

void IndentManagerBasic::Init(int left, int right) {
  LeftLimit = static_cast<int16_t>(left);
  RightLimit = static_cast<int16_t>(right);
  CurrentLevel = 0;
}

// LeftAt and RightAt visit the blocks from the newest: a float takes its
// place beyond those already at its Y, so the newest bands there reach
// furthest, and the older blocks are then skipped by their widest edge
// (thousands of floats side by side would otherwise each scan all).
int IndentManagerBasic::LeftAt(int32_t y) const {
  int edge = 0;
  VisitBands(
      LeftBands, Summarised(LeftBands, left_),
      [&](const BlockSummary& sum) { return y < sum.MinTop || y >= sum.MaxBottom || sum.MaxEdge <= edge; },
      [&](const IndentRec& r) {
        if (Covers(r, y)) edge = std::max(edge, static_cast<int>(r.Edge));
      });
  return edge + LeftLimit;
}

int IndentManagerBasic::RightAt(int32_t y) const {
  int edge = 0;
  VisitBands(
      RightBands, Summarised(RightBands, right_),
      [&](const BlockSummary& sum) { return y < sum.MinTop || y >= sum.MaxBottom || sum.MinEdge >= edge; },
      [&](const IndentRec& r) {
        if (Covers(r, y)) edge = std::min(edge, static_cast<int>(r.Edge));
      });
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
      open_.push_back(LeftBands.Count() - 1);
    }
  } else if (level < CurrentLevel && CurrentLevel >= 1) {
    // A closed level keeps its band, so queries above y still see it. Only
    // the bands of open levels can have a level above the new one; they are
    // the innermost entries of open_ (checked, in case the lists were edited).
    Summarised(LeftBands, left_);
    while (!open_.empty()) {
      const int i = open_.back();
      if (i >= LeftBands.Count() || LeftBands[i]->Level <= level) break;
      open_.pop_back();
      LeftBands[i]->Level = 0;
      LeftBands[i]->Bottom = y - 1;
      Resummarise(LeftBands, left_, i / kBlock);
    }
  }
  CurrentLevel = static_cast<int16_t>(level);
}

bool IndentManagerBasic::HighestFloatBottom(const TFreeList<IndentRec>& list, Summary& s, int32_t& bottom) const {
  bool found = false;
  for (const BlockSummary& b : Summarised(list, s).Groups)
    if (b.MaxFloatBottom != INT32_MIN && (!found || b.MaxFloatBottom > bottom)) {
      bottom = b.MaxFloatBottom;
      found = true;
    }
  return found;
}

int32_t IndentManagerBasic::LowestBottom() const {
  int32_t lowest = 0, b = 0;
  if (HighestFloatBottom(LeftBands, left_, b)) lowest = std::max(lowest, b);
  if (HighestFloatBottom(RightBands, right_, b)) lowest = std::max(lowest, b);
  return lowest;
}

void IndentManagerBasic::ClearLines(int32_t& left, int32_t& right) const {
  int32_t b = 0;
  left = HighestFloatBottom(LeftBands, left_, b) ? b + 1 : 0;
  right = HighestFloatBottom(RightBands, right_, b) ? b + 1 : 0;
}

int32_t IndentManagerBasic::LevelFloatBottom() const {
  // The indent of the current level: the edge of the last band of that level.
  // Open levels are found through open_; otherwise look from the end.
  int a = 0;
  bool known = false;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (*it < LeftBands.Count() && LeftBands[*it]->Level == CurrentLevel) {
      // A later band of the same level would have to be an open one too.
      a = LeftBands[*it]->Edge;
      known = CurrentLevel > 0;
      break;
    }
  if (!known)
    for (int i = LeftBands.Count() - 1; i >= 0; --i)
      if (LeftBands[i]->Level == CurrentLevel) {
        a = LeftBands[i]->Edge;
        break;
      }
  // The lowest band that reaches past that indent. Bands come in Y order,
  // so the lowest ones are near the end: walking the blocks from there, the
  // first match leaves every earlier block but a few to be skipped on its
  // summary (walking from the front rescanned each block whose bottom was
  // lower, which made lists that alternate two levels quadratic to lay out).
  bool found = false;
  int32_t bottom = 0;
  VisitBands(
      LeftBands, Summarised(LeftBands, left_),
      [&](const BlockSummary& sum) { return sum.MaxEdge <= a || (found && sum.MaxBottom <= bottom); },
      [&](const IndentRec& r) {
        if (r.Edge > a && (!found || r.Bottom > bottom)) {
          bottom = r.Bottom;
          found = true;
        }
      });
  return bottom + 1;
}

}  // namespace HTMLUn2
