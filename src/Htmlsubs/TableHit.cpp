// Table hit tests: a point is routed to the caption or to the cell whose box
// holds it, with the point made relative to that cell's content.
#include <algorithm>

#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/Table.h"

namespace Htmlsubs {

// Turns a point relative to the table's top into one relative to a cell's content, then lets that
// content answer. The three public tests try the caption band first and use CellAt for the grid.
// All depend on the row tops of the last layout and on PaintX from the last paint, so they answer
// for the table as last placed and painted.
bool ThtmlTable::CellAt(int x, int32_t gy, TCellBox& box) const {
  if (rowTops_.size() != static_cast<std::size_t>(Rows.Count()) + 1 || gy < 0) return false;
  // The last row starting at or above gy; a cell holding the point starts
  // there or in one of the rows above that its longest span reaches from.
  const auto it = std::upper_bound(rowTops_.begin(), rowTops_.end() - 1, gy);
  // With tops {0, 20, 50} and gy 20 the search over {0, 20} ends at index 2, so last is 1. The
  // total height is left out of the search, so a gy below the grid still yields the last row and
  // fails the box test instead.
  const int last = static_cast<int>(it - rowTops_.begin()) - 1;
  if (last < 0) return false;
  // With a largest span of 2 and last 3, rows 3 and 2 are tried.
  for (int r = last; r >= 0 && r > last - maxRowSpan_; --r) {
    const TCellList& row = *Rows[r];
    const int32_t top = rowTops_[static_cast<std::size_t>(r)];
    int cx = PaintX;
    for (int p = 0; p < row.Count(); ++p) {
      TCellObj* c = row[p];
      if (!c->IsPlaceholder() && x >= cx && x < cx + c->SpanWidth && gy >= top && gy < top + c->SpanHeight) {
        box = {cx, top, c};
        return true;
      }
      // Placeholders advance cx too, which keeps later cells at their column's X.
      cx += ColWidths[static_cast<std::size_t>(p)];
    }
  }
  return false;
}

bool ThtmlTable::LinkAt(platform::Canvas& canvas, int x, int32_t y, HTMLUn2::TUrlTarget& link,
                        TFormControlObj*& formControl) {
  if (y > PaintHeight) return false;
  const int32_t captionTop = CaptionTop();
  // Without a caption band this range is empty. Inside it the caption's answer is final and the
  // grid is not tried.
  if (y >= captionTop && y < captionTop + CaptionBand)
    return x >= CaptionLeft() && x <= CaptionLeft() + TotalWidth &&
           Caption->Cell->LinkAt(canvas, x, y - captionTop, link, formControl);
  if (x < PaintX || x > PaintX + GridWidth) return false;
  TCellBox box;
  const int32_t gy = y - GridTop();
  if (!CellAt(x, gy, box)) return false;
  // With gy 60, row top 40, spacing 2, padding 1 and content offset 5, the content is asked at 12.
  return box.Cell->Cell->LinkAt(canvas, x, gy - box.Top - CellSpacing - CellPadding - box.Cell->ContentOffset, link,
                                formControl);
}

bool ThtmlTable::ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) {
  if (y > PaintHeight) return false;
  const int32_t captionTop = CaptionTop();
  if (y >= captionTop && y < captionTop + CaptionBand)
    return x >= CaptionLeft() && x <= CaptionLeft() + TotalWidth &&
           Caption->Cell->ObjectAt(x, y - captionTop, obj, ix, iy);
  if (x < PaintX || x > PaintX + GridWidth) return false;
  TCellBox box;
  const int32_t gy = y - GridTop();
  if (!CellAt(x, gy, box)) return false;
  return box.Cell->Cell->ObjectAt(x, gy - box.Top - CellSpacing - CellPadding - box.Cell->ContentOffset, obj, ix, iy);
}

int32_t ThtmlTable::PointToIndex(platform::Canvas& canvas, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight,
                                 TCell*& scell) {
  if (y > FlowHeight) return -1;
  const int32_t captionTop = CaptionTop();
  if (y >= captionTop && y < captionTop + CaptionBand) {
    if (x < CaptionLeft() || x > CaptionLeft() + TotalWidth) return -1;
    const int32_t i = Caption->Cell->PointToIndex(canvas, x, y - captionTop, xr, yr, caretHeight, scell);
    if (i >= 0) yr += captionTop;
    return i;
  }
  if (x < PaintX || x > PaintX + GridWidth) return -1;
  TCellBox box;
  const int32_t gy = y - GridTop();
  if (!CellAt(x, gy, box)) return -1;
  const int32_t offset = box.Top + CellSpacing + CellPadding + box.Cell->ContentOffset;
  const int32_t i = box.Cell->Cell->PointToIndex(canvas, x, gy - offset, xr, yr, caretHeight, scell);
  // The content gave yr relative to itself; both shifts are added back so that the caller gets it
  // from the table's top.
  if (i >= 0) yr += offset + GridTop();
  return i;
}

}  // namespace Htmlsubs
