// Table layout: column widths from the cells' width ranges, the width
// distribution, row heights and the placing of every cell.
//
// One grid position, as every stage sees it (CS = CellSpacing, CP =
// CellPadding; x is the running sum of ColWidths, top the running sum of
// row heights):
//
//   x                                     x + SpanWidth
//   +--------------------------------------+  top
//   |   CS (the spacing left and above)    |
//   |    +---------------------------------+  top + CS
//   |    | CP                              |
//   |    |    content: SpanWidth - CS      |
//   |    |    - 2 CP + 1 wide, from        |
//   |    |    top + CS + CP + ContentOffset|
//   |    |                              CP |
//   +----+---------------------------------+  top + SpanHeight
//
// So every cell asks for its content width plus pad = 2 CP + CS, and the
// grid's right and bottom edges get one more CS (GridWidth = CS + the
// column widths).
#include <algorithm>
#include <numeric>

#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/Table.h"
#include "platform/Errors.h"
#include "platform/Reporter.h"

namespace Htmlsubs {

namespace {

// Layouts of nested tables come in pairs: a cell is laid out once to measure
// its height and once more at its place, at the same width. Everything a
// table measures depends only on its content and that width, so a table
// laid out again at the same width in the same pass of the outermost table
// skips its measuring. Without that, every level of nesting would double the
// work (a table nested 50 deep would never finish).
//
// Two more things keep deep nesting linear in the size of the document:
// - a table's width range is worked out once per pass: each table around it
//   asks for it again while measuring its own columns;
// - the layout that only measures a cell's height (MeasureRows) does not
//   place the rows of the tables in it: their height is the sum of the row
//   heights they measured, and the rows are placed by the layout that puts
//   the cell at its place. Placing them at every level would lay out the
//   innermost table once for every table around it.
uint64_t g_layoutPass = 0;
int g_tableDepth = 0;
bool g_measuringOnly = false;

class PassScope {
 public:
  PassScope() {
    if (g_tableDepth++ == 0) ++g_layoutPass;
  }
  ~PassScope() { --g_tableDepth; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;
};

// Marks the layouts made inside it as measuring only (see above).
class MeasuringScope {
 public:
  MeasuringScope() : saved_(g_measuringOnly) { g_measuringOnly = true; }
  ~MeasuringScope() { g_measuringOnly = saved_; }
  MeasuringScope(const MeasuringScope&) = delete;
  MeasuringScope& operator=(const MeasuringScope&) = delete;

 private:
  bool saved_;
};

int ClampWidth(int w) { return std::clamp(w, 0, kMaxTableWidth); }
int32_t ClampHeight(int64_t h) { return static_cast<int32_t>(std::clamp<int64_t>(h, 0, kMaxTableHeight)); }

}  // namespace

int ThtmlTable::ContentWidth(int spanWidth) const { return std::max(1, spanWidth - 2 * CellPadding - CellSpacing + 1); }

void ThtmlTable::CellWidthRange(platform::Canvas& canvas, TCell& cell, int& minWidth, int& maxWidth) {
  minWidth = 0;
  maxWidth = 0;
  for (int i = 0; i < cell.Count();) {
    int mn = 0, mx = 0;
    try {
      cell[i]->WidthRange(canvas, mn, mx);
    } catch (const platform::EProcessError& e) {
      // A nested table that cannot be laid out goes, as it would when its
      // own cell laid it out; the table around it stays.
      platform::ReportError(e.what());
      cell.Delete(i);
      continue;
    }
    minWidth = std::max(minWidth, mn);
    maxWidth = std::max(maxWidth, mx);
    ++i;
  }
}

// ------------------------------------------------------------ column widths

void ThtmlTable::MeasureColumns(platform::Canvas& canvas, Variant variant, int pixelBase, Columns& cols) {
  cols = Columns{};
  const int pad = 2 * CellPadding + CellSpacing;
  struct Item {
    const TCellObj* Cell;
    int Col;
    int Min;
    int Max;
  };
  // The cells by column span; each cell's content is measured once.
  std::array<std::vector<Item>, kMaxTableColumns + 1> bySpan;
  for (const auto& row : Rows)
    for (int p = 0; p < row->Count(); ++p) {
      const TCellObj* c = (*row)[p];
      if (c->IsPlaceholder()) continue;
      int mn, mx;
      CellWidthRange(canvas, *c->Cell, mn, mx);
      const int span = std::clamp<int>(c->ColSpan, 1, ColumnCount - p);
      bySpan[static_cast<std::size_t>(span)].push_back({c, p, ClampWidth(mn) + pad, ClampWidth(mx) + pad});
    }

  // A cell's share of the table in tenths of a percent.
  auto shareOf = [pixelBase](const TCellObj& c) {
    if (c.WdIsPercent) return static_cast<int>(c.WidthAttr);
    if (c.HasPixelWidth()) return pixelBase < 1 ? 0 : std::min(MulDiv(c.WidthAttr, kFullShare, pixelBase), kFullShare);
    return 0;
  };

  for (const Item& it : bySpan[1]) {
    int mn = it.Min, mx = it.Max;
    if (variant == Variant::Pixel && it.Cell->HasPixelWidth()) mx = mn = std::max(mn, it.Cell->WidthAttr + pad);
    cols.Min[it.Col] = std::max(cols.Min[it.Col], mn);
    cols.Max[it.Col] = std::max(cols.Max[it.Col], mx);
    if (variant == Variant::Percent) cols.Share[it.Col] = std::max(cols.Share[it.Col], shareOf(*it.Cell));
  }

  for (int n = 2; n <= kMaxTableColumns; ++n)
    for (const Item& it : bySpan[static_cast<std::size_t>(n)]) {
      const int first = it.Col, last = it.Col + n;  // the columns [first, last)
      int sMin = 0, sMax = 0;
      for (int c = first; c < last; ++c) {
        sMin += cols.Min[c];
        sMax += cols.Max[c];
      }
      if (variant == Variant::Pixel) {
        // The shortfall is spread in proportion to what the columns have.
        auto grow = [&](std::array<int, kMaxTableColumns + 1>& w, int need, int have) {
          if (need <= have) return;
          for (int c = first; c < last; ++c) w[c] += have > 0 ? MulDiv(w[c], need - have, have) : (need - have) / n;
        };
        grow(cols.Min, it.Min, sMin);
        grow(cols.Max, it.Max, sMax);
        continue;
      }
      const int s = shareOf(*it.Cell);
      int z = 0, p = 0;  // columns without a share, and the sum of the shares
      for (int c = first; c < last; ++c) {
        if (cols.Share[c] == 0) ++z;
        p += cols.Share[c];
      }
      if (s > 0 || p > 0) {
        // 1. The cell's share beyond the columns' goes evenly to the
        //    columns without one; with none left, the shares are scaled up.
        const int o = z > 0 ? std::max(0, (s - p) / z) : 0;
        if (z == 0 && p < s) {
          for (int c = first; c < last; ++c) cols.Share[c] = MulDiv(cols.Share[c], s, p);
        } else if (o > 0) {
          for (int c = first; c < last; ++c)
            if (cols.Share[c] == 0) cols.Share[c] = o;
        }
        // 2. Width the columns lack goes by share, or evenly to the columns
        //    still without a share.
        const int d = std::max(p, s);
        auto grow = [&](std::array<int, kMaxTableColumns + 1>& w, int need, int have) {
          if (need <= have) return;
          for (int c = first; c < last; ++c) {
            if (z == 0)
              w[c] = std::max(w[c], MulDiv(need, cols.Share[c], d));
            else if (cols.Share[c] == 0)
              w[c] += (need - have) / z;
          }
        };
        grow(cols.Min, it.Min, sMin);
        grow(cols.Max, it.Max, sMax);
      } else {
        // No shares at all: the columns grow in proportion to their widths.
        auto grow = [&](std::array<int, kMaxTableColumns + 1>& w, int need, int have) {
          if (need <= have) return;
          for (int c = first; c < last; ++c) w[c] = have > 0 ? MulDiv(need, w[c], have) : need / n;
        };
        grow(cols.Min, it.Min, sMin);
        grow(cols.Max, it.Max, sMax);
      }
    }
  // A column never wants less than it needs.
  for (int c = 0; c < ColumnCount; ++c) cols.Max[c] = std::max(cols.Max[c], cols.Min[c]);
}

void ThtmlTable::WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) {
  PassScope pass;
  NormaliseGrid(Printing(canvas));
  const MeasureKey key{g_layoutPass, 0, &canvas};
  if (widthRangeKey_ == key) {
    minWidth = widthRange_[0];
    maxWidth = widthRange_[1];
    return;
  }
  Columns cols;
  if (HasPixelCellWidth && !HasWidth())
    MeasureColumns(canvas, Variant::Pixel, 0, cols);
  else
    MeasureColumns(canvas, Variant::Percent, HasPixelWidth() ? TableWidthAttr : 0, cols);
  int sMin = CellSpacing, sMax = CellSpacing;
  for (int c = 0; c < ColumnCount; ++c) {
    sMin += cols.Min[c];
    sMax += cols.Max[c];
  }
  if (HasPixelWidth()) {
    sMin = std::max<int>(sMin, TableWidthAttr);
    sMax = std::max<int>(sMax, TableWidthAttr);
  }
  int captionMin, captionMax;
  CellWidthRange(canvas, *Caption->Cell, captionMin, captionMax);
  minWidth = ClampWidth(std::max(sMin, captionMin));
  maxWidth = ClampWidth(std::max(sMax, captionMin));
  widthRange_ = {minWidth, maxWidth};
  widthRangeKey_ = key;
}

// ----------------------------------------------------------- distribution

void ThtmlTable::PlainDistribution(Columns& cols, int target) const {
  int sMin = 0, sMax = 0;
  for (int c = 0; c < ColumnCount; ++c) {
    sMin += cols.Min[c];
    sMax += cols.Max[c];
  }
  for (int c = 0; c < ColumnCount; ++c)
    cols.Width[c] = sMax <= target || sMax == sMin
                        ? cols.Max[c]
                        : std::max(0, cols.Min[c] + MulDiv(cols.Max[c] - cols.Min[c], target - sMin, sMax - sMin));
}

void ThtmlTable::DistributePercentages(Columns& cols, int target) const {
  const int n = ColumnCount;
  std::array<bool, kMaxTableColumns + 1> fixed{};
  int withoutShare = 0;
  for (int c = 0; c < n; ++c) {
    if (cols.Share[c] == 0) {
      cols.Width[c] = cols.Min[c];
      ++withoutShare;
    } else {
      const int w = MulDiv(target, cols.Share[c], kFullShare);
      fixed[c] = w < cols.Min[c];
      cols.Width[c] = std::max(w, cols.Min[c]);
    }
  }
  auto sum = [&] { return std::accumulate(cols.Width.begin(), cols.Width.begin() + n, 0); };
  int d = sum() - target;
  if (d < 0 && withoutShare > 0) {
    // Short: the columns without a share take the rest, as far as they would
    // grow, or evenly when none would.
    int spread = 0;
    for (int c = 0; c < n; ++c)
      if (cols.Share[c] == 0) spread += cols.Max[c] - cols.Min[c];
    for (int c = 0; c < n; ++c)
      if (cols.Share[c] == 0)
        cols.Width[c] += spread > 0 ? MulDiv(-d, cols.Max[c] - cols.Min[c], spread) : -d / withoutShare;
  } else if (d < 0) {
    int p = 0;
    for (int c = 0; c < n; ++c)
      if (!fixed[c]) p += cols.Share[c];
    if (p > 0)
      for (int c = 0; c < n; ++c)
        if (!fixed[c]) cols.Width[c] += MulDiv(-d, cols.Share[c], p);
  } else if (d > 0) {
    // Over: the shared columns give back in proportion to their shares; one
    // that would fall below its minimum stays there and gives no more.
    for (int round = 0; round < 4 && d > 0; ++round) {
      int p = 0;
      for (int c = 0; c < n; ++c)
        if (cols.Share[c] > 0 && !fixed[c]) p += cols.Share[c];
      if (p <= 0) break;
      for (int c = 0; c < n; ++c) {
        if (cols.Share[c] == 0 || fixed[c]) continue;
        if (cols.Width[c] - MulDiv(d, cols.Share[c], p) < cols.Min[c]) {
          d -= cols.Width[c] - cols.Min[c];
          p -= cols.Share[c];
          cols.Width[c] = cols.Min[c];
          fixed[c] = true;
        }
      }
      if (p > 0 && d > 0)
        for (int c = 0; c < n; ++c)
          if (cols.Share[c] > 0 && !fixed[c]) cols.Width[c] -= MulDiv(d, cols.Share[c], p);
      d = sum() - target;
    }
  }
  // What rounding left over: the first column takes a shortfall, the first
  // column free to shrink gives up an excess.
  d = sum() - target;
  if (d < 0 && n > 0) {
    cols.Width[0] -= d;
  } else if (d > 0) {
    for (int c = 0; c < n; ++c)
      if (!fixed[c]) {
        cols.Width[c] = std::max(0, cols.Width[c] - d);
        break;
      }
  }
}

void ThtmlTable::DistributeWidth(Variant variant, Columns& cols, int target) const {
  const int n = ColumnCount;
  int sMin = 0, sMax = 0;
  for (int c = 0; c < n; ++c) {
    sMin += cols.Min[c];
    sMax += cols.Max[c];
  }
  if (sMin >= target) {
    cols.Width = cols.Min;
    return;
  }
  if (variant == Variant::Pixel) {
    // Pixel widths are minimums: the columns grow towards their maximums
    // in proportion to the room they would take.
    for (int c = 0; c < n; ++c) {
      if (sMax <= target)
        cols.Width[c] = cols.Max[c];
      else if (sMax == sMin)
        cols.Width[c] = cols.Min[c] + MulDiv(cols.Min[c], target - sMin, sMin);
      else
        cols.Width[c] = cols.Min[c] + MulDiv(cols.Max[c] - cols.Min[c], target - sMin, sMax - sMin);
    }
    return;
  }
  if (HasWidth()) {
    DistributePercentages(cols, target);
    return;
  }
  int q = 0;
  for (int c = 0; c < n; ++c) q += cols.Share[c];
  if (q <= 0 || q > kFullShare) {
    PlainDistribution(cols, target);
    return;
  }
  // Some columns have shares: find the narrowest table V in which every
  // shared column gets its maximum at its share and the others theirs in
  // what is left.
  int r = 0, n1 = 0;
  for (int c = 0; c < n; ++c) {
    if (cols.Share[c] == 0)
      r += cols.Max[c];
    else
      n1 = std::max(n1, MulDiv(cols.Max[c], kFullShare, cols.Share[c]));
  }
  const int n2 = q < kFullShare ? MulDiv(r, kFullShare, kFullShare - q) : (r > 0 ? kMaxTableWidth : 0);
  const int v = std::max(n1, n2);
  if (v <= target) {
    const int rest = MulDiv(v, kFullShare - q, kFullShare);
    for (int c = 0; c < n; ++c)
      cols.Width[c] =
          cols.Share[c] > 0 ? MulDiv(v, cols.Share[c], kFullShare) : (r > 0 ? MulDiv(cols.Max[c], rest, r) : 0);
    return;
  }
  // The table is narrower than V: the shares are cut until the shared
  // columns fit beside the minimums of the others. Each round drops a
  // share or scales them all down, so this ends; the bound is only a guard.
  for (int round = 0; round < 4 * kFullShare; ++round) {
    int o = 0, s = 0;
    bool any = false;
    for (int c = 0; c < n; ++c) {
      if (cols.Share[c] > 0 && MulDiv(target, cols.Share[c], kFullShare) - 1 < cols.Min[c]) cols.Share[c] = 0;
      if (cols.Share[c] == 0) {
        o += cols.Min[c];
      } else {
        s += MulDiv(target, cols.Share[c], kFullShare) - 1;
        any = true;
      }
    }
    if (!any) break;
    if (s + o <= target) {
      for (int c = 0; c < n; ++c)
        if (cols.Share[c] > 0) cols.Min[c] = cols.Max[c] = MulDiv(target, cols.Share[c], kFullShare);
      break;
    }
    for (int c = 0; c < n; ++c)
      if (cols.Share[c] > 0) cols.Share[c] = static_cast<int>(int64_t{cols.Share[c]} * (target - o) / std::max(1, s));
  }
  PlainDistribution(cols, target);
}

void ThtmlTable::SetGridWidth(platform::Canvas& canvas, const Columns& cols) {
  std::array<int, kMaxTableColumns + 1> w{};
  int64_t sum = 0;
  for (int c = 0; c < ColumnCount; ++c) {
    w[c] = ClampWidth(cols.Width[c]);
    sum += w[c];
  }
  // A table never grows past the widest drawing: the columns give back in
  // proportion.
  const int room = kMaxTableWidth - CellSpacing;
  if (sum > room) {
    int64_t scaled = 0;
    for (int c = 0; c < ColumnCount; ++c) {
      w[c] = static_cast<int>(int64_t{w[c]} * room / sum);
      scaled += w[c];
    }
    sum = scaled;
  }
  ColWidths.fill(0);
  ColShares.fill(0);
  for (int c = 0; c < ColumnCount; ++c) {
    ColWidths[c] = static_cast<int16_t>(w[c]);
    ColShares[c] = static_cast<int16_t>(std::clamp(cols.Share[c], 0, kFullShare));
  }
  GridWidth = static_cast<int16_t>(CellSpacing + sum);
  int captionMin, captionMax;
  CellWidthRange(canvas, *Caption->Cell, captionMin, captionMax);
  CaptionNarrowest = static_cast<int16_t>(ClampWidth(captionMin));
  TotalWidth = std::max(GridWidth, CaptionNarrowest);
  for (const auto& row : Rows)
    for (int p = 0; p < row->Count(); ++p) {
      TCellObj& c = *(*row)[p];
      if (c.IsPlaceholder()) continue;
      int span = 0;
      for (int k = p; k < std::min<int>(p + c.ColSpan, ColumnCount); ++k) span += ColWidths[k];
      c.SpanWidth = static_cast<int16_t>(span);
    }
}

// ------------------------------------------------------------ row heights
//
// The rows are measured band by band. A band is a run of rows that no cell
// spans out of, so the passes of increasing span give its rows the same
// heights whether they run over the band or over the whole table. When the
// layout also places the rows, each band is placed as soon as it is
// measured, while its cells' content is still in the processor's cache: a
// long table is then walked once where it was walked twice, which keeps its
// layout time in proportion to its rows.

int32_t ThtmlTable::MeasureCell(platform::Canvas& canvas, TCellObj& c) const {
  int ignored = 0;
  int32_t curs = 0;
  MeasuringScope measuring;
  // The content is laid out at the top of the document: its height does not
  // depend on where it stands.
  c.ContentHeight = c.Cell->Layout(canvas, 0, ContentWidth(c.SpanWidth), ignored, curs);
  const int pad2 = 2 * CellPadding;
  const int64_t h = std::max<int64_t>(c.ContentHeight, c.HeightAttr - pad2) + pad2 + CellSpacing;
  return ClampHeight(h);
}

void ThtmlTable::ResolveBand(std::vector<RowItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const RowItem& a, const RowItem& b) {
    return a.Span != b.Span ? a.Span < b.Span : a.Row < b.Row;
  });
  // Passes of increasing span: a row takes its tallest single-row cell; a
  // cell over k rows that is taller than them spreads the excess evenly,
  // the last row taking what the division leaves.
  for (std::size_t i = 0; i < items.size();) {
    const int k = items[i].Span, r = items[i].Row;
    int32_t h = 0;
    for (; i < items.size() && items[i].Span == k && items[i].Row == r; ++i) h = std::max(h, items[i].Height);
    if (k == 1) {
      rowHeights_[static_cast<std::size_t>(r)] = std::max(rowHeights_[static_cast<std::size_t>(r)], h);
      continue;
    }
    int64_t sum = 0;
    for (int j = r; j < r + k; ++j) sum += rowHeights_[static_cast<std::size_t>(j)];
    if (h <= sum) continue;
    const int64_t excess = h - sum;
    for (int j = r; j < r + k; ++j) rowHeights_[static_cast<std::size_t>(j)] += static_cast<int32_t>(excess / k);
    rowHeights_[static_cast<std::size_t>(r + k - 1)] += static_cast<int32_t>(excess % k);
  }
  items.clear();
}

void ThtmlTable::MeasureRows(platform::Canvas& canvas, const TPlaceRows* place) {
  const int rows = Rows.Count();
  rowHeights_.assign(static_cast<std::size_t>(rows), 0);
  if (place) StartPlacing(rows);
  maxRowSpan_ = 1;
  std::vector<RowItem> items;
  int bandStart = 0;
  int bandEnd = 0;  // the band reaches this row at least (one past its last)
  for (int r = 0; r < rows; ++r) {
    for (const auto& cPtr : *Rows[r]) {
      TCellObj& c = *cPtr;
      if (c.IsPlaceholder()) continue;
      const int span = std::clamp<int>(c.RowSpan, 1, rows - r);
      maxRowSpan_ = std::max(maxRowSpan_, span);
      bandEnd = std::max(bandEnd, r + span);
      items.push_back({span, r, MeasureCell(canvas, c)});
    }
    if (bandEnd > r + 1) continue;  // a cell reaches into the next row
    ResolveBand(items);
    if (place) PlaceBand(canvas, *place, bandStart, r + 1);
    bandStart = r + 1;
  }
  if (place) FinishPlacing();
}

int32_t ThtmlTable::RowsHeight() const {
  int64_t sum = 0;
  for (const int32_t h : rowHeights_) sum += h;
  return ClampHeight(sum);
}

void ThtmlTable::StartPlacing(int rows) {
  rowTops_.assign(static_cast<std::size_t>(rows) + 1, 0);
  placedTop_ = 0;
}

void ThtmlTable::PlaceBand(platform::Canvas& canvas, const TPlaceRows& place, int first, int last) {
  // The tops of the band's rows and of the row after it.
  for (int r = first; r < last; ++r) {
    rowTops_[static_cast<std::size_t>(r)] = ClampHeight(placedTop_);
    placedTop_ += rowHeights_[static_cast<std::size_t>(r)];
  }
  rowTops_[static_cast<std::size_t>(last)] = ClampHeight(placedTop_);
  const int rows = Rows.Count();
  const int inset = CellSpacing + 2 * CellPadding - 1;  // what a cell's box has beyond its content
  for (int r = first; r < last; ++r) {
    TCellList& row = *Rows[r];
    const int32_t rowTop = rowTops_[static_cast<std::size_t>(r)];
    row.HeightOfRow = rowHeights_[static_cast<std::size_t>(r)];
    row.TallestSpan = 0;
    for (const auto& cPtr : row) {
      TCellObj& c = *cPtr;
      if (c.IsPlaceholder()) continue;
      const int end = std::min(r + std::max<int>(c.RowSpan, 1), rows);
      c.SpanHeight = rowTops_[static_cast<std::size_t>(end)] - rowTop;
      row.TallestSpan = std::max(row.TallestSpan, c.SpanHeight);
      c.ContentOffset = 0;
      if (c.Cell->Count() > 0) {
        const int32_t g = std::max<int32_t>(0, c.SpanHeight - c.ContentHeight - inset);
        c.ContentOffset = c.VAlign == vaMiddle ? g / 2 : c.VAlign == vaBottom ? g : 0;
      }
      int ignored = 0;
      c.Cell->Layout(canvas, ClampHeight(int64_t{place.Y} + rowTop + CellPadding + CellSpacing + c.ContentOffset),
                     ContentWidth(c.SpanWidth), ignored, *place.Curs);
    }
  }
}

void ThtmlTable::FinishPlacing() {
  const int rows = Rows.Count();
  rowStarts_.assign(static_cast<std::size_t>(rows), 0);
  rowReach_.assign(static_cast<std::size_t>(rows), 0);
  int64_t start = 0, reach = INT64_MIN;
  for (int r = 0; r < rows; ++r) {
    rowStarts_[static_cast<std::size_t>(r)] = start;
    reach = std::max(reach, start + Rows[r]->TallestSpan);
    rowReach_[static_cast<std::size_t>(r)] = reach;
    start += Rows[r]->HeightOfRow;
  }
}

int32_t ThtmlTable::PlaceRows(platform::Canvas& canvas, int32_t y, int32_t& curs) {
  const int rows = Rows.Count();
  StartPlacing(rows);
  PlaceBand(canvas, {y, &curs}, 0, rows);
  FinishPlacing();
  return rowTops_[static_cast<std::size_t>(rows)];
}

// ------------------------------------------------------------------ layout

int32_t ThtmlTable::Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                           int32_t& curs) {
  PassScope pass;
  TopY = y;
  FirstIndex = curs;
  indents.ChangeLevel(y, ListLevel);
  const int left = indents.LeftAt(y);
  const int available = indents.RightAt(y) - left;
  NormaliseGrid(Printing(canvas));

  const MeasureKey key{g_layoutPass, available, &canvas};
  if (!(measured_ == key)) {
    int target = HasPixelWidth() ? TableWidthAttr
                 : HasWidth()    ? MulDiv(available, TableWidthAttr, kFullShare)
                                 : available;
    target = std::max(target - CellSpacing, 20);
    Columns cols;
    const Variant variant = HasPixelCellWidth && !HasWidth() ? Variant::Pixel : Variant::Percent;
    MeasureColumns(canvas, variant, target, cols);
    DistributeWidth(variant, cols, target);
    SetGridWidth(canvas, cols);
  }

  int ignored = 0;
  int64_t flow = 0;
  int64_t gridTop = y;
  if (CaptionAbove) {
    CaptionBand = Caption->Cell->Layout(canvas, y, TotalWidth, ignored, curs);
    flow = CaptionBand;
    gridTop += CaptionBand;
  }
  // The rows are measured once per pass and width; a layout that places
  // them too does both in one walk (see MeasureRows).
  const TPlaceRows place{ClampHeight(gridTop), &curs};
  if (!(measured_ == key)) {
    MeasureRows(canvas, g_measuringOnly ? nullptr : &place);
    measured_ = key;
    flow += g_measuringOnly ? RowsHeight() : rowTops_[static_cast<std::size_t>(Rows.Count())];
  } else {
    flow += g_measuringOnly ? RowsHeight() : PlaceRows(canvas, place.Y, curs);
  }
  flow += CellSpacing;
  GridHeight = ClampHeight(flow - (CaptionAbove ? CaptionBand : 0));
  if (!CaptionAbove) {
    CaptionBand = Caption->Cell->Layout(canvas, ClampHeight(int64_t{y} + flow), TotalWidth, ignored, curs);
    flow += CaptionBand;
  }
  FlowHeight = ClampHeight(flow);

  int offset = 0;
  if (TotalWidth < available) {
    if (Alignment == 2)
      offset = (available - TotalWidth) / 2;
    else if (Alignment == 3)
      offset = available - TotalWidth;
  }
  LeftOffset = static_cast<int16_t>(offset + left - indents.LeftLimit);
  GridIndent = static_cast<int16_t>(LeftOffset + (TotalWidth - GridWidth) / 2);

  IndexCount = curs - FirstIndex;
  maxWidth = TotalWidth;
  PaintHeight = FlowHeight;
  if (Floating) {
    // Text flows beside a floating table: it takes a band of the margin
    // (with its gap) instead of room in the flow.
    indents.AddFloat(TopY, TotalWidth + SideGap + 1, FlowHeight, Alignment);
    FlowHeight = 0;
  }
  return FlowHeight;
}

}  // namespace Htmlsubs
