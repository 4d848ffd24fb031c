// Moving the boundaries between the children of a set with the mouse.
#include "Panora/Panora.h"

namespace Panora {

void TFrame::BorderMouseDown(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                             int y) {
  if (auto* parent = qobject_cast<TFrameBase*>(parentWidget()))
    parent->BorderMouseDown(sender, button, shift, x + this->x(), y + this->y());
}

void TFrame::BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) {
  if (FixedSize) return;
  if (auto* parent = qobject_cast<TFrameBase*>(parentWidget()))
    parent->BorderMouseMove(sender, shift, x + this->x(), y + this->y());
}

void TFrame::BorderMouseUp(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                           int y) {
  if (auto* parent = qobject_cast<TFrameBase*>(parentWidget()))
    parent->BorderMouseUp(sender, button, shift, x + this->x(), y + this->y());
}

void TSubFrameSet::BorderMouseDown(QObject*, Scrivo::TMouseButton, Scrivo::TShiftState, int, int) {}

void TSubFrameSet::BorderMouseMove(QObject* sender, Scrivo::TShiftState, int x, int y) { TrackBorder(sender, x, y); }

void TSubFrameSet::BorderMouseUp(QObject*, Scrivo::TMouseButton, Scrivo::TShiftState, int, int) {}

void TSubFrameSet::TrackBorder(QObject*, int, int) {}

void TFrameSet::BorderMouseMove(QObject* sender, Scrivo::TShiftState, int x, int y) { TrackBorder(sender, x, y); }

}  // namespace Panora
