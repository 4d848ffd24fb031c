/*
 * Supplies do-nothing defaults for a section and the cell that stacks sections from top to bottom.
 * Layout passes a running Y and cursor index through the sections in order. The heights and
 * indices recorded there drive painting, hit tests, copying and index lookups, so it has to run
 * first. Hit tests subtract the flow heights already passed, so that each section sees y from its
 * own top. Cells inside a document draw their indentation managers from a shared pool, while the
 * document holds one permanently.
 */
#include "Htmlsubs/Sections.h"

#include <algorithm>

#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "platform/Errors.h"
#include "platform/Reporter.h"

namespace Htmlsubs {

// ------------------------------------------------------------ TSectionBase

TSectionBase::TSectionBase(TSectionList& /*list*/, const TSectionBase& source) : FlowHeight(source.FlowHeight) {}

std::unique_ptr<TSectionBase> TSectionBase::Duplicate(TSectionList& list) const {
  return std::make_unique<TSectionBase>(list, *this);
}

void TSectionBase::CopySelection() {}

// The cursor index is not advanced, so a plain section takes up no positions and the next one
// starts at the same index.
int32_t TSectionBase::Layout(platform::Canvas&, int32_t, HTMLUn2::IndentManager& indents, int& maxWidth,
                             int32_t& curs) {
  FirstIndex = curs;
  PaintHeight = FlowHeight;
  maxWidth = indents.LayoutWidth;
  return FlowHeight;
}

// The next section starts below FlowHeight, not PaintHeight, so drawing that overhangs the flow
// does not push it down.
int32_t TSectionBase::Paint(platform::Canvas&, const platform::Rect&, HTMLUn2::IndentManager&, int, int32_t y) {
  TopY = y;
  return y + FlowHeight;
}

bool TSectionBase::LinkAt(platform::Canvas&, int, int32_t, HTMLUn2::TUrlTarget&, TFormControlObj*&) { return false; }

bool TSectionBase::ObjectAt(int, int32_t, TImageObj*&, int&, int&) { return false; }

// -1 means no position, since 0 is a valid index; TCell::PointToIndex takes any result from 0 up
// as a hit.
int32_t TSectionBase::PointToIndex(platform::Canvas&, int, int32_t, int&, int32_t&, int&, TCell*&) { return -1; }

int32_t TSectionBase::SearchText(int32_t, const platform::TText&, bool) { return -1; }

void TSectionBase::SearchAll(const platform::TText&, bool, std::vector<int32_t>&) {}

void TSectionBase::CollectFocusStops(std::vector<TFocusStop>&) {}

bool TSectionBase::IndexToPoint(platform::Canvas&, int32_t, int&, int32_t&) { return false; }

bool TSectionBase::CharAt(int32_t, char16_t&, TSectionBase*&) { return false; }

void TSectionBase::RefreshFonts() { DefaultsChanged(); }

void TSectionBase::DefaultsChanged() {}

void TSectionBase::WidthRange(platform::Canvas&, int& minWidth, int& maxWidth) {
  minWidth = 0;
  maxWidth = 0;
}

// Parent is set first so that an override of DefaultsChanged can read the document's defaults
// through it.
void TSectionBase::SetParent(TSectionList* list) {
  Parent = list;
  DefaultsChanged();
}

// ------------------------------------------------------------------- TCell

namespace {

// Indentation managers of cells that hold none between layouts, for reuse.
std::vector<std::unique_ptr<HTMLUn2::IndentManager>>& SpareIndents() {
  // The pool is never deleted, so no static destructor takes it away from code that still runs at
  // exit.
  static auto* spares = new std::vector<std::unique_ptr<HTMLUn2::IndentManager>>();
  return *spares;
}

std::unique_ptr<HTMLUn2::IndentManager> TakeSpareIndents() {
  auto& spares = SpareIndents();
  if (spares.empty()) return std::make_unique<HTMLUn2::IndentManager>();
  std::unique_ptr<HTMLUn2::IndentManager> m = std::move(spares.back());
  spares.pop_back();
  return m;
}

void GiveBackIndents(std::unique_ptr<HTMLUn2::IndentManager> m) {
  // As many as cells are nested at most, and a few more.
  constexpr std::size_t kKept = 64;
  // A manager beyond the limit is freed when m goes out of scope. One that is kept is cleared
  // first, so its next cell does not inherit bands.
  auto& spares = SpareIndents();
  if (spares.size() < kKept) {
    m->Clear();
    spares.push_back(std::move(m));
  }
}

// A cell's indents for one paint: its own, or a spare one given back after.
class TPaintIndents {
 public:
  explicit TPaintIndents(TCell& cell) : cell_(cell) {
    if (!cell_.Indents) {
      cell_.Indents = TakeSpareIndents();
      borrowed_ = true;
    }
  }
  ~TPaintIndents() {
    // Moving the manager out leaves the cell's Indents null again, so the next layout or paint
    // borrows afresh. Being a destructor, this also runs when a section's Paint throws.
    if (borrowed_) GiveBackIndents(std::move(cell_.Indents));
  }
  TPaintIndents(const TPaintIndents&) = delete;
  TPaintIndents& operator=(const TPaintIndents&) = delete;

 private:
  TCell& cell_;
  bool borrowed_ = false;
};

}  // namespace

// A document is recognised by being passed as its own owner; with any other pointer, null
// included, Indents stays empty until a layout or paint needs it.
TCell::TCell(TSectionList* ownerList) : OwnerList(ownerList) {
  // The document keeps its indents (what is laid out at its top level reads them).
  if (static_cast<TCell*>(ownerList) == this) Indents = std::make_unique<HTMLUn2::IndentManager>();
}

// Layout results are not copied, so the copy has to be laid out before it is painted.
TCell::TCell(TSectionList& list, const TCell& source) : OwnerList(&list), BaseSize(source.BaseSize) {
  for (const auto& s : source) Add(s->Duplicate(list));
}

TCell::~TCell() = default;

void TCell::Add(std::unique_ptr<TSectionBase> section) {
  if (!section) return;
  TSectionBase* s = TFreeList::Add(std::move(section));
  // The text is finished before SetParent, which calls DefaultsChanged on the section.
  if (auto* text = dynamic_cast<TSection*>(s)) text->FinishText();
  s->SetParent(OwnerList);
}

int32_t TCell::Layout(platform::Canvas& canvas, int32_t y, int width, int& maxWidth, int32_t& curs) {
  if (!Indents) Indents = TakeSpareIndents();
  Indents->Clear();
  Indents->Init(0, width);
  Indents->LayoutWidth = static_cast<int16_t>(width);
  LayoutWidth = static_cast<int16_t>(width);
  StartY = y;
  FirstIndex = curs;
  int32_t h = 0;
  maxWidth = 0;
  int i = 0;
  while (i < Count()) {
    int w = 0;
    try {
      // With y = 100 and flow heights 20 and 30, the second section is laid out at 120 and h ends
      // at 50. A section that throws adds nothing to h.
      h += (*this)[i]->Layout(canvas, y + h, *Indents, w, curs);
    } catch (const platform::EProcessError& e) {
      // A section that cannot be laid out is reported and dropped; the rest
      // of the cell goes on from the same index.
      platform::ReportError(e.what());
      Delete(i);
      continue;
    }
    maxWidth = std::max(maxWidth, w);
    ++i;
  }
  IndexCount = curs - FirstIndex;
  // Floats may reach below the last section: with h = 50, StartY = 100 and a lowest bottom of 180,
  // the cell is 80 high.
  const int32_t height = std::max(h, Indents->LowestBottom() - StartY);
  // This comes after the last use of Indents, which is null once given back. The document is
  // excluded because its own Paint uses Indents without borrowing.
  if (static_cast<TCell*>(OwnerList) != this && Indents->LeftBands.Empty() && Indents->RightBands.Empty())
    GiveBackIndents(std::move(Indents));
  return height;
}

void TCell::WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) {
  minWidth = 0;
  maxWidth = 0;
  for (const auto& s : *this) {
    int mn = 0, mx = 0;
    s->WidthRange(canvas, mn, mx);
    // Sections are stacked, so widths are not summed: ranges 30 to 200 and 50 to 120 give 50 to
    // 200.
    minWidth = std::max(minWidth, mn);
    maxWidth = std::max(maxWidth, mx);
  }
}

int32_t TCell::Paint(platform::Canvas& canvas, const platform::Rect& clip, int clipWidth, int x, int32_t y) {
  // Must come first, as the lines below dereference Indents.
  TPaintIndents indents(*this);
  const int width = LayoutWidth;
  Indents->LayoutWidth = LayoutWidth;
  Indents->Init(x, x + width);
  Indents->PaintClipWidth = static_cast<int16_t>(clipWidth);
  return PaintFrom(0, canvas, clip, x, y);
}

int32_t TCell::PaintFrom(int from, platform::Canvas& canvas, const platform::Rect& clip, int x, int32_t y) {
  for (int i = from; i < Count(); ++i) y = (*this)[i]->Paint(canvas, clip, *Indents, x, y);
  return y;
}

bool TCell::LinkAt(platform::Canvas& canvas, int x, int32_t y, HTMLUn2::TUrlTarget& link,
                   TFormControlObj*& formControl) {
  // Tops only grow: no section from the first one below y on can reach up
  // to it, so the walk ends there instead of visiting the whole cell on
  // every mouse move.
  int32_t t = 0;
  for (const auto& s : *this) {
    if (t > y) break;
    // PaintHeight lets overhanging content be hit, so bands can overlap. If the first section
    // flows 20 but paints 60, y = 30 is tried there first, and on a miss the second section gets
    // it as 10.
    if (y < t + s->PaintHeight && s->LinkAt(canvas, x, y - t, link, formControl)) return true;
    t += s->FlowHeight;
  }
  return false;
}

bool TCell::ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) {
  int32_t t = 0;
  for (const auto& s : *this) {
    if (t > y) break;  // as in LinkAt
    if (y < t + s->PaintHeight && s->ObjectAt(x, y - t, obj, ix, iy)) return true;
    t += s->FlowHeight;
  }
  return false;
}

int32_t TCell::PointToIndex(platform::Canvas& canvas, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight,
                            TCell*& scell) {
  int32_t top;
  int index;
  // Unlike LinkAt, this asks only the section whose flow band holds y. top is set only when one is
  // found.
  TSectionBase* s = SectionAtY(y, top, index);
  if (!s) return -1;
  const int32_t result = s->PointToIndex(canvas, x, y - top, xr, yr, caretHeight, scell);
  if (result >= 0) {
    // Each nesting level adds its own offset on the way out, while the innermost cell, returning
    // first, claims scell. Callers therefore pass scell as null.
    yr += top;
    if (!scell) scell = this;
  }
  return result;
}

int32_t TCell::SearchText(int32_t from, const platform::TText& text, bool matchCase) {
  for (const auto& s : *this) {
    // Indices run through the whole document in section order, so the first hit is also the
    // lowest.
    const int32_t r = s->SearchText(from, text, matchCase);
    if (r >= 0) return r;
  }
  return -1;
}

void TCell::SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found) {
  for (const auto& s : *this) s->SearchAll(text, matchCase, found);
}

void TCell::CollectFocusStops(std::vector<TFocusStop>& stops) {
  for (const auto& s : *this) s->CollectFocusStops(stops);
}

bool TCell::IndexToPoint(platform::Canvas& canvas, int32_t cursor, int& x, int32_t& y) {
  for (const auto& s : *this)
    if (s->IndexToPoint(canvas, cursor, x, y)) return true;
  return false;
}

bool TCell::CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj) {
  // The end is inclusive: with FirstIndex 10 and IndexCount 5, cursor 15 is still offered to the
  // sections and 16 is refused.
  if (cursor < FirstIndex || cursor > FirstIndex + IndexCount) return false;
  for (const auto& s : *this)
    if (s->CharAt(cursor, ch, obj)) return true;
  return false;
}

void TCell::CopySelection() {
  const TSectionList* doc = OwnerList;
  if (!doc || doc->SelEnd <= doc->SelBegin) return;
  for (const auto& s : *this) {
    // Both ranges are half-open: a section covering 10 to 15 is skipped when the selection starts
    // at 15. Ascending indices allow the break below.
    if (s->FirstIndex + s->IndexCount <= doc->SelBegin) continue;
    if (s->FirstIndex >= doc->SelEnd) break;
    s->CopySelection();
  }
}

TSectionBase* TCell::SectionAtY(int32_t y, int32_t& top, int& index) const {
  int32_t t = 0;
  for (int i = 0; i < Count(); ++i) {
    TSectionBase* s = (*this)[i];
    // A section of no height can never match. When y is above or below all bands, top and index
    // stay untouched.
    if (t <= y && y < t + s->FlowHeight) {
      top = t;
      index = i;
      return s;
    }
    t += s->FlowHeight;
  }
  return nullptr;
}

int32_t TCell::HeightBefore(int n) const {
  int32_t h = 0;
  // The last section's height is never counted: heights 10, 20 and 30 with n = 5 give 30. An empty
  // cell gives 0.
  const int upto = std::min(n, Count() - 1);
  for (int i = 0; i < upto; ++i) h += (*this)[i]->FlowHeight;
  return h;
}

void TCell::RefreshFonts() {
  for (const auto& s : *this) s->RefreshFonts();
}

}  // namespace Htmlsubs
