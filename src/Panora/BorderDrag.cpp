// Moving the boundaries between the children of a set with the mouse.
//
// Every frame and set gets the mouse events of the parts of its panel that
// no child covers (a frame's bevel, the pixels of a set between children).
// Near a movable boundary the cursor becomes a split cursor; a left press
// there starts a drag, during which a line on the component follows the
// mouse; the release gives the set new child sizes on the scale of its
// DimTotal. Events on a frame, and near a nested set's own edges, go up to
// the set around it, so a boundary can be grabbed from either side.
#include <QRubberBand>

#include <algorithm>

#include "Panora/Panora.h"

namespace Panora {

namespace {

// Within this many pixels of a boundary the split cursor shows.
constexpr int kGrabDistance = 4;

TFrameBase* ParentPanel(QWidget* w) { return qobject_cast<TFrameBase*>(w->parentWidget()); }

bool IsSplit(QObject* sender) {
  auto* w = qobject_cast<QWidget*>(sender);
  if (!w) return false;
  const Qt::CursorShape shape = w->cursor().shape();
  return shape == Qt::SplitVCursor || shape == Qt::SplitHCursor;
}

void SetCursorOf(QObject* sender, Qt::CursorShape shape) {
  if (auto* w = qobject_cast<QWidget*>(sender)) w->setCursor(shape);
}

}  // namespace

// --------------------------------------------------------------------- frames

void TFrame::BorderMouseDown(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                             int y) {
  if (TFrameBase* parent = ParentPanel(this)) parent->BorderMouseDown(sender, button, shift, x + this->x(), y + this->y());
}

void TFrame::BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) {
  // The bevel of a frame that may not be resized never changes the cursor.
  if (FixedSize) return;
  if (TFrameBase* parent = ParentPanel(this)) parent->BorderMouseMove(sender, shift, x + this->x(), y + this->y());
}

void TFrame::BorderMouseUp(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x, int y) {
  if (TFrameBase* parent = ParentPanel(this)) parent->BorderMouseUp(sender, button, shift, x + this->x(), y + this->y());
}

// ----------------------------------------------------------------------- sets

void TSubFrameSet::BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) {
  if (IsNearEdge(x, y)) {
    if (TFrameBase* parent = ParentPanel(this)) parent->BorderMouseMove(sender, shift, x + this->x(), y + this->y());
    return;
  }
  TrackBorder(sender, x, y);
}

void TFrameSet::BorderMouseMove(QObject* sender, Scrivo::TShiftState, int x, int y) {
  TrackBorder(sender, x, y);
  if (BoundaryIndex == 0 || BoundaryIndex == DimCount) {
    const Qt::CursorShape normal = CursorShapeOf(HostViewer->Cursor());
    SetCursorOf(sender, normal);
    setCursor(normal);
  }
}

QRect TSubFrameSet::DragLine(int x, int y) {
  // Held between the neighbouring boundaries, so the line shows where the
  // release will put the boundary.
  const int b = OuterBorder;
  const int k = BoundaryIndex;
  const int lo = BoundaryPos[static_cast<std::size_t>(k - 1)] + 1 + b;
  const int hi = BoundaryPos[static_cast<std::size_t>(k + 1)] - 1 + b;
  TPanora* host = MasterSet->HostViewer;
  QRect line;
  if (IsRows)
    line = QRect(0, std::clamp(y, lo, std::max(lo, hi)) - 1, width(), 2);
  else
    line = QRect(std::clamp(x, lo, std::max(lo, hi)) - 1, 0, 2, height());
  DragRect = QRect(mapTo(host, line.topLeft()), line.size());
  return DragRect;
}

void TSubFrameSet::ShowDragLine(int x, int y) {
  TPanora* host = MasterSet->HostViewer;
  QRubberBand& band = host->DragBand();
  band.setGeometry(DragLine(x, y));
  band.raise();
  band.show();
}

void TSubFrameSet::TrackBorder(QObject* sender, int x, int y) {
  TPanora* host = MasterSet->HostViewer;
  // 1. A drag in progress (perhaps of another set) moves its line.
  if (TSubFrameSet* drag = MasterSet->DragSet) {
    // Through the component, which holds both (either may lie inside the other).
    const QPoint p = drag->mapFrom(host, mapTo(host, QPoint(x, y)));
    drag->ShowDragLine(p.x(), p.y());
    return;
  }
  // 2. The nearest boundary inside the set; of two as near, the earlier
  //    unless the mouse lies at or beyond both. Boundaries are measured
  //    inside the outer bevel.
  const int position = (IsRows ? y : x) - OuterBorder;
  int best = 9999;
  for (int i = 1; i < DimCount; ++i) {
    const int d = position - BoundaryPos[static_cast<std::size_t>(i)];
    if (std::abs(d) < std::abs(best)) {
      best = d;
      BoundaryIndex = i;
    } else if (std::abs(d) == std::abs(best) && d >= 0) {
      BoundaryIndex = i;
    }
  }
  // 3. The split cursor over a boundary that may move.
  if (std::abs(best) <= kGrabDistance && !BoundaryFixed[static_cast<std::size_t>(BoundaryIndex)])
    SetCursorOf(sender, IsRows ? Qt::SplitVCursor : Qt::SplitHCursor);
  else
    SetCursorOf(sender, CursorShapeOf(host->Cursor()));
}

void TSubFrameSet::BorderMouseDown(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                                   int y) {
  if (button != Scrivo::mbLeft) return;
  if (IsNearEdge(x, y)) {
    // Near its own edge the set around it decides; the top set ignores it.
    if (TFrameBase* parent = ParentPanel(this)) parent->BorderMouseDown(sender, button, shift, x + this->x(), y + this->y());
    return;
  }
  if (!IsSplit(sender) || BoundaryIndex < 1 || BoundaryIndex >= DimCount) return;
  MasterSet->DragSet = this;
  ShowDragLine(x, y);
}

void TSubFrameSet::BorderMouseUp(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                                 int y) {
  if (button != Scrivo::mbLeft) return;
  if (MasterSet->DragSet != this) {
    // A release travels up from the panel pressed to the set that drags.
    if (TFrameBase* parent = ParentPanel(this)) parent->BorderMouseUp(sender, button, shift, x + this->x(), y + this->y());
    return;
  }
  MasterSet->DragSet = nullptr;
  MasterSet->HostViewer->DragBand().hide();
  const int k = BoundaryIndex;
  const int n = DimCount;
  if (k < 1 || k >= n) return;
  // The boundary lands inside the band between its neighbours, so every
  // child keeps at least one pixel.
  const int lo = BoundaryPos[static_cast<std::size_t>(k - 1)] + 1;
  const int hi = BoundaryPos[static_cast<std::size_t>(k + 1)] - 1;
  if (lo > hi) return;
  BoundaryPos[static_cast<std::size_t>(k)] = std::clamp((IsRows ? y : x) - OuterBorder, lo, hi);
  // New sizes on the old DimTotal scale, in the proportions of the boundaries.
  const int end = BoundaryPos[static_cast<std::size_t>(n)];
  if (end == 0) return;
  for (int i = 1; i <= n; ++i)
    DimSize[static_cast<std::size_t>(i)] =
        MulDiv(BoundaryPos[static_cast<std::size_t>(i)] - BoundaryPos[static_cast<std::size_t>(i - 1)], DimTotal, end);
  LayoutChildren();
  update();
}

}  // namespace Panora
