// Table painting: caption, cell backgrounds and content, bevels, the border
// colour in the spacing, and where a printed page ends in a table.
#include <algorithm>
#include <vector>

#include "HTMLUn2/DrawHelpers.h"
#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/Table.h"

namespace Htmlsubs {

namespace {

// Whether a table or a row that the page bottom would cut (and that fits on
// a page) ends the page at its top, so that it prints whole on the next one.
//
// It does when its top lies in the lower half of the page body, measured in
// the page's own (window) coordinates. A table or row that starts in the
// upper half stays: moving it would leave more than half a page empty, and
// the page then ends inside it at a row boundary (a table) or at a line of
// its cells (a row), so nothing is cut through the middle of a line either
// way. A short row near the bottom always starts in the lower half, so in
// practice only rows taller than half a page are split.
bool MovesToNextPage(int32_t topOnPage, const platform::Rect& clip) {
  return topOnPage >= (clip.Top + clip.Bottom) / 2;
}

int ToWindow(int64_t documentY, int32_t yOffset) {
  return HTMLUn2::ClampToGdi(static_cast<int32_t>(std::clamp<int64_t>(documentY - yOffset, INT32_MIN, INT32_MAX)));
}

// The part of a rectangle that the cells leave uncovered: the spacing
// between them, which a BORDERCOLOR fills. Cells are taken away in row
// order, so pieces that end above the current row are already final and are
// set aside, keeping the working list short.
class SpacingRegion {
 public:
  explicit SpacingRegion(const platform::Rect& r) {
    if (!r.IsEmpty()) open_.push_back(r);
  }
  // Pieces that end at or above y can no longer meet a cell.
  void Settle(int y) {
    auto done =
        std::stable_partition(open_.begin(), open_.end(), [y](const platform::Rect& r) { return r.Bottom > y; });
    done_.insert(done_.end(), done, open_.end());
    open_.erase(done, open_.end());
  }
  void Subtract(const platform::Rect& s) {
    std::vector<platform::Rect> out;
    out.reserve(open_.size() + 4);
    for (const platform::Rect& r : open_) {
      if (!r.Intersects(s)) {
        out.push_back(r);
        continue;
      }
      // At most four pieces: above, below, then left and right of s.
      if (s.Top > r.Top) out.push_back({r.Left, r.Top, r.Right, s.Top});
      if (s.Bottom < r.Bottom) out.push_back({r.Left, s.Bottom, r.Right, r.Bottom});
      const int t = std::max(r.Top, s.Top), b = std::min(r.Bottom, s.Bottom);
      if (s.Left > r.Left) out.push_back({r.Left, t, s.Left, b});
      if (s.Right < r.Right) out.push_back({s.Right, t, r.Right, b});
    }
    open_.swap(out);
  }
  void Fill(platform::Canvas& canvas) const {
    for (const platform::Rect& r : done_) canvas.FillRect(r);
    for (const platform::Rect& r : open_) canvas.FillRect(r);
  }

 private:
  std::vector<platform::Rect> open_;
  std::vector<platform::Rect> done_;
};

}  // namespace

int32_t ThtmlTable::Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                          int32_t y) {
  const int32_t result = TSectionBase::Paint(canvas, clip, indents, x, y);
  if (!Parent) return result;
  TSectionList& doc = *Parent;
  const bool printing = Printing(canvas);
  const int32_t o = doc.YOffset;

  // 1. A printed table that the page would cut and that fits on a page.
  if (printing && y < doc.PageLimit && int64_t{y} + PaintHeight > doc.PageLimit && PaintHeight < clip.Height() &&
      MovesToNextPage(y - o, clip)) {
    doc.PageLimit = y;
    return result;
  }
  // 2.
  if (!(int64_t{y} - o + PaintHeight >= clip.Top && int64_t{y} - o < clip.Bottom && (!printing || y < doc.PageLimit)))
    return result;
  PaintX = static_cast<int16_t>(x + GridIndent);
  platform::CanvasStateGuard guard(canvas);

  // 3.
  if (CaptionAbove) Caption->Cell->Paint(canvas, clip, TotalWidth, x + LeftOffset, y);

  const int64_t gridTop = int64_t{y} + GridTop();
  const int cs = CellSpacing, cp = CellPadding;
  const platform::TColor background = doc.BackgroundColor;
  canvas.pen.Width = 1;
  canvas.pen.Style = platform::PenStyle::Solid;
  canvas.brush.Style = platform::BrushStyle::Solid;

  // 4. The border colour goes where the cells are not, within the clip
  //    (and above the page end when printing).
  int regionBottom = std::min(clip.Bottom, ToWindow(gridTop + GridHeight, o));
  if (printing) regionBottom = std::min(regionBottom, ToWindow(doc.PageLimit, o));
  SpacingRegion region({PaintX, std::max(clip.Top - 1, ToWindow(gridTop, o)), PaintX + GridWidth, regionBottom});

  // 5. The rows. Those above the first that reaches the clip would all be
  //    passed over.
  int first = 0;
  if (rowReach_.size() == static_cast<std::size_t>(Rows.Count()) && rowStarts_.size() == rowReach_.size()) {
    const int64_t clipTop = int64_t{clip.Top} + o - gridTop;
    first = static_cast<int>(std::lower_bound(rowReach_.begin(), rowReach_.end(), clipTop) - rowReach_.begin());
  }
  int64_t rowTop = gridTop + (first < Rows.Count() ? rowStarts_[static_cast<std::size_t>(first)] : 0);
  for (int r = first; r < Rows.Count(); ++r) {
    const TCellList& row = *Rows[r];
    const int64_t top = rowTop;
    rowTop += row.HeightOfRow;
    if (top - o >= clip.Bottom) break;
    if (top + row.TallestSpan - o < clip.Top) continue;
    if (printing) {
      if (top >= doc.PageLimit) break;
      if (top + row.TallestSpan > doc.PageLimit && row.TallestSpan < clip.Height() &&
          MovesToNextPage(static_cast<int32_t>(top - o), clip)) {
        // The page ends between this row and the one above, in the middle
        // of the spacing between them.
        const int64_t limit = top + (r > 0 ? cs / 2 : 0);
        if (limit < doc.PageLimit) doc.PageLimit = static_cast<int32_t>(limit);
        break;
      }
    }
    const int wTop = ToWindow(top, o);
    region.Settle(wTop - 1);
    int cx = PaintX;
    for (int p = 0; p < row.Count(); ++p) {
      TCellObj& c = *row[p];
      const int colWidth = ColWidths[static_cast<std::size_t>(std::min(p, kMaxTableColumns))];
      if (c.IsPlaceholder()) {
        cx += colWidth;
        continue;
      }
      const int wBottom = ToWindow(top + c.SpanHeight, o);
      if (c.Cell->HasBackground) {
        canvas.brush.Color = c.Cell->BackgroundColor | platform::kPaletteRelative;
        canvas.FillRect({cx + cs, ToWindow(top + cs, o), cx + c.SpanWidth, wBottom});
      }
      c.Cell->Paint(canvas, clip, c.SpanWidth - cs - 2 * cp, cx + cs + cp,
                    static_cast<int32_t>(std::clamp<int64_t>(top + cs + cp + c.ContentOffset, INT32_MIN, INT32_MAX)));
      if (Framed) {
        HTMLUn2::DrawBevel(canvas, printing, background, cx + cs - 1, ToWindow(top + cs - 1, o), cx + c.SpanWidth,
                           wBottom, false);
        region.Subtract({cx + cs - 1, ToWindow(top + cs - 1, o), cx + c.SpanWidth + 1, wBottom + 1});
      } else {
        region.Subtract({cx + cs, ToWindow(top + cs, o), cx + c.SpanWidth, wBottom});
      }
      cx += colWidth;
    }
  }

  // 6.
  if (HasBorderColor) {
    canvas.brush.Color = BorderColor | platform::kPaletteRelative;
    canvas.brush.Style = platform::BrushStyle::Solid;
    region.Fill(canvas);
  }
  // 7. The raised frame around the grid.
  const int64_t rowsBottom = gridTop + (rowTops_.empty() ? 0 : rowTops_.back());
  if (Framed)
    HTMLUn2::DrawBevel(canvas, printing, background, PaintX, ToWindow(gridTop, o), PaintX + GridWidth - 1,
                       ToWindow(rowsBottom + cs - 1, o), true);
  // 8.
  if (!CaptionAbove)
    Caption->Cell->Paint(canvas, clip, TotalWidth, x + LeftOffset,
                         static_cast<int32_t>(std::clamp<int64_t>(gridTop + GridHeight, INT32_MIN, INT32_MAX)));
  return result;
}

}  // namespace Htmlsubs
