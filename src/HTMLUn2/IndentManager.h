#pragma once
// Where a line may start and where it must end at a given Y, around list
// indents and the objects that float at the left or right margin.
//
// Every cell owns one manager. During layout the cell's edges are 0 and its
// width, and sections register floats and list levels in Y order; during
// painting only the edges move (to the cell's drawing position), so bands are
// stored as offsets from the edges and stay valid.
//
//   left edge                                          right edge
//   |<- Edge ->|                                   |<- -Edge ->|
//   |  left    |   text may run here at Y          |   right   |
//   |  band    |                                   |   band    |
//
// The manager only answers questions and records bands; it knows nothing of
// HTML, fonts or sections.
#include <cstdint>
#include <vector>

#include "HTMLUn2/Lists.h"

namespace HTMLUn2 {

// One vertical band, covering Top <= Y < Bottom.
struct IndentRec {
  int16_t Edge = 0;  // left list: right end from the left edge; right list: left end from the right edge (<= 0)
  int32_t Top = 0;
  int32_t Bottom = 0;
  int16_t Level = 0;  // 0 for a float (or a closed list level); n > 0 for list level n
};

// Float kinds, as the table ALIGN values number them.
enum TFloatKind : int { fkLeft = 1, fkRight = 3 };

class IndentManagerBasic {
 public:
  // A list level's indent in pixels.
  static constexpr int kLevelIndent = 35;
  // Bottom of a band that lasts until its list level is closed.
  static constexpr int32_t kOpenBottom = 9999999;

  IndentManagerBasic() = default;
  virtual ~IndentManagerBasic() = default;

  int16_t LayoutWidth = 0;     // the width the cell is laid out for
  int16_t PaintClipWidth = 0;  // preformatted text is clipped to this width when painting
  TFreeList<IndentRec> LeftBands;
  TFreeList<IndentRec> RightBands;
  int16_t CurrentLevel = 0;  // list level currently open
  int16_t LeftLimit = 0;     // X of the cell's left edge
  int16_t RightLimit = 0;    // X of the cell's right edge

  // Frees every band of both lists.
  void Clear();
  // Moves the edges and closes the list level; the bands stay.
  void Init(int left, int right);

  // The X where a line at y may start (at least the left edge).
  int LeftAt(int32_t y) const;
  // The X where a line at y must end (at most the right edge).
  int RightAt(int32_t y) const;
  // Registers a float of w x h at y on the side that kind names
  // (fkLeft or fkRight); other kinds register nothing.
  void AddFloat(int32_t y, int w, int h, int kind);
  // Opens or closes list levels at y so that level becomes the current one.
  void ChangeLevel(int32_t y, int level);
  // The largest bottom of all floats (and closed levels), at least 0.
  int32_t LowestBottom() const;
  // One below the lowest float bottom on each side (0 for a side without floats).
  void ClearLines(int32_t& left, int32_t& right) const;
  // One below the lowest left band that reaches past the current level's indent.
  int32_t LevelFloatBottom() const;

 private:
  // Long documents open and close thousands of list levels, and closed levels
  // keep their bands, so a plain scan of the band lists per line would make
  // layout quadratic. The lists are summarised in blocks of kBlock bands
  // (lowest top, highest bottom, widest edge); a query skips every block that
  // cannot hold a band it is looking for. The blocks are summarised again in
  // groups of kGroup blocks, so that a query over a hundred thousand bands
  // (a list that alternates two levels closes a band at every item) passes
  // over a few hundred summaries, not thousands. The summaries are brought up
  // to date lazily, so bands added or changed through the public lists are
  // seen too after Clear, ChangeLevel or a change of Count.
  static constexpr int kBlock = 32;
  static constexpr int kGroup = 32;
  struct BlockSummary {
    int32_t MinTop;
    int32_t MaxBottom;
    int16_t MaxEdge;
    int16_t MinEdge;
    int32_t MaxFloatBottom;  // highest bottom of the block's level-0 bands; INT32_MIN when none
  };
  struct Summary {
    std::vector<BlockSummary> Blocks;
    std::vector<BlockSummary> Groups;  // group g summarises blocks [g * kGroup, (g + 1) * kGroup)
    int Counted = 0;                   // bands summarised so far
  };
  const Summary& Summarised(const TFreeList<IndentRec>& list, Summary& s) const;
  // Summarises the block again, and its group.
  static void Resummarise(const TFreeList<IndentRec>& list, Summary& s, int block);
  static void ResummariseGroup(Summary& s, int group);
  // Visits the bands of every block that skip does not rule out, newest
  // group and block first; skip sees group and block summaries alike and
  // may depend on what visit has found so far.
  template <typename Skip, typename Visit>
  static void VisitBands(const TFreeList<IndentRec>& list, const Summary& s, Skip skip, Visit visit);
  // The highest bottom of the level-0 bands of a list; false when it has none.
  bool HighestFloatBottom(const TFreeList<IndentRec>& list, Summary& s, int32_t& bottom) const;
  mutable Summary left_;
  mutable Summary right_;
  // Indices of the left bands of open list levels, innermost last.
  std::vector<int> open_;
};

// The class cells create; it adds nothing to the basic manager.
class IndentManager : public IndentManagerBasic {};

}  // namespace HTMLUn2
