// The zoom: the factor, its steps, and the conversions between the panel's
// pixels and the document pixels the layout, the paint and the hit tests
// work in.
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "Htmlsubs/FormControls.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "platform/Controls.h"

namespace Scrivo {

namespace {

// The factors Ctrl+plus and Ctrl+minus step through.
constexpr double kZoomSteps[] = {0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Factors closer than this count as the same step (a factor read back from
// a settings file may differ in its last digits).
constexpr double kZoomSlack = 0.001;

}  // namespace

double TScrivo::ZoomStep(double from, int direction) {
  if (direction == 0 || !std::isfinite(from)) return 1.0;
  if (direction > 0) {
    for (double s : kZoomSteps)
      if (s > from + kZoomSlack) return s;
    return kMaxZoom;
  }
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < from - kZoomSlack) return *it;
  return kMinZoom;
}

void TScrivo::SetZoom(double factor) {
  if (!std::isfinite(factor)) return;
  factor = std::clamp(factor, kMinZoom, kMaxZoom);
  if (factor == zoom_ || processing_) return;
  zoom_ = factor;
  // The form controls' windows take the factor for their geometry and font.
  platform::SetPanelZoom(Panel, factor);
  if (Document->FormControls)
    for (Htmlsubs::TFormControlObj* c : *Document->FormControls)
      if (platform::PlatformControl* control = c->GetControl()) control->ApplyZoom();
  BusyScope busy(*this);
  Panel->EraseOnce = true;
  // The exact document y, not the bar's step: taken from the bar, every
  // zoom step would move the text up by what lies above the step.
  const int32_t pos = PositionOfY(Document->YOffset);
  DoLayout();
  SetScrollPosition(pos);
  {
    QSignalBlocker block(HBar);
    HBar->setValue(std::min(HBar->value(), HBar->maximum()));
  }
  Invalidate();
}

void TScrivo::RequestZoom(double factor) {
  if (!std::isfinite(factor)) return;
  factor = std::clamp(factor, kMinZoom, kMaxZoom);
  if (OnZoomRequest)
    OnZoomRequest(this, factor);
  else
    SetZoom(factor);
}

int TScrivo::ViewWidth() const { return static_cast<int>(std::ceil(Panel->width() / zoom_)); }

int TScrivo::ViewHeight() const { return static_cast<int>(std::ceil(Panel->height() / zoom_)); }

QRect TScrivo::PanelRectOf(const platform::Rect& r) const {
  if (zoom_ == 1.0) return QRect(r.Left, r.Top, r.Width(), r.Height());
  return QRectF(r.Left * zoom_, r.Top * zoom_, r.Width() * zoom_, r.Height() * zoom_).toAlignedRect();
}

int TScrivo::DocX(int x) const { return static_cast<int>(std::floor(x / zoom_)); }

int TScrivo::DocumentWidth(int panelPixels) const { return static_cast<int>(std::floor(panelPixels / zoom_)); }

}  // namespace Scrivo
