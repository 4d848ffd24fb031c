// Layout for the viewer's width, the scroll bars, scrolling, painting and
// the border.
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "Htmlsubs/FormControls.h"
#include "platform/Controls.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "Scrivo/ScrivoScopes.h"

namespace Scrivo {

using detail::FlagScope;
using detail::MeasureCanvas;

namespace {

}  // namespace

void TScrivo::DoLayout() {
  MaxHorz = 0;
  {
    FlagScope layout(InLayout);
    MeasureCanvas m;
    int maxWidth = 0;
    int32_t curs = 0;
    // The width always leaves room for the vertical bar when one is
    // allowed, shown or not, so that showing or hiding it never changes the
    // line breaks. Zoomed, the document is laid out for the width its own
    // pixels have on the panel.
    if (AllowsVertical()) {
      const int w = DocumentWidth(width() - ScrollWidth);
      const int32_t h = Document->Layout(m.canvas, marginHeight_, w - 2 * marginWidth_, maxWidth, curs);
      MaxVertical = h + 2 * marginHeight_;
    } else {
      const int w = DocumentWidth(width());
      const int32_t h = Document->Layout(m.canvas, marginHeight_, w - 2 * marginWidth_, maxWidth, curs);
      MaxVertical = h + marginHeight_;
    }
    MaxHorz = maxWidth;
  }
  ArrangeScrollBars();
}

void TScrivo::LayoutKeepingPosition() {
  const int32_t pos = ScrollPosition();
  DoLayout();
  SetScrollPosition(pos);
}

void TScrivo::RelayoutKeepPosition() {
  if (processing_) return;
  BusyScope busy(*this);
  LayoutKeepingPosition();
}

void TScrivo::ArrangeScrollBars() {
  const int b = borderStyle_ == htNone ? 0 : 1;
  const int cw = width();
  const int ch = height();
  MaxHorz = std::min(MaxHorz, kMaxHorz);
  Panel->move(b, b);
  // The bars decide on panel pixels; their ranges and steps count document
  // pixels. MaxVertical and dw are document pixels, shown zoom_ times as large.
  const auto onPanel = [this](int32_t d) { return static_cast<int64_t>(std::ceil(d * zoom_)); };
  const int64_t dw = onPanel(2 * marginWidth_ + MaxHorz);
  const int64_t dh = onPanel(MaxVertical);

  bool v = false;
  if (AllowsVertical()) {
    if (dh >= ch - 2)
      v = true;
    else if (AllowsHorizontal())
      // A horizontal bar would be needed and push the document's bottom
      // under the lower edge.
      v = dh >= ch - 2 - ScrollWidth && dw > cw - ScrollWidth;
  }
  const bool hz = AllowsHorizontal() && (dw > cw || (v && dw > cw - ScrollWidth));

  const int w = v ? cw - ScrollWidth : cw;
  const int panelHeight = hz ? ch - 2 * b - ScrollWidth : ch - 2 * b;
  Panel->resize(std::max(0, w - 2 * b), std::max(0, panelHeight));
  // The window's width and the panel's height in document pixels.
  const int dwWindow = DocumentWidth(w);
  const int dPanelHeight = ViewHeight();
  const int range = std::max(2 * marginWidth_ + MaxHorz, DocumentWidth(w - 2 * b));

  {
    QSignalBlocker block(HBar);
    HBar->setVisible(hz);
    HBar->setPageStep(std::max(1, dwWindow - 20));
    HBar->setGeometry(b, ch - ScrollWidth - b, std::max(0, w - b), ScrollWidth);
    HBar->setRange(0, std::max(0, range - dwWindow));
  }
  {
    QSignalBlocker block(VBar);
    VBar->setGeometry(cw - ScrollWidth - b, b, ScrollWidth, std::max(0, panelHeight));
    // Qt takes no page step below 1.
    VBar->setPageStep(std::max(1, dPanelHeight / kVScrollStep - VBar->singleStep()));
    VBar->setVisible(v);
    VBar->setRange(0, std::max(0, (MaxVertical - dPanelHeight) / kVScrollStep + 2));
  }
  FrameBox->update();
}

void TScrivo::ScrollToY(int32_t y) {
  y = std::min<int32_t>(y, VBar->maximum() * kVScrollStep);
  y = std::max<int32_t>(y, 0);
  {
    QSignalBlocker block(VBar);
    VBar->setValue(y / kVScrollStep);
  }
  // The document takes the exact y, not rounded to a bar step.
  Document->ScrollTo(y);
  Invalidate();
}

int TScrivo::VPos() const { return VBar->value(); }

void TScrivo::SetVPos(int p) {
  p = std::max(p, 0);
  p = std::min(p, VBar->maximum());
  if (p != VBar->value()) ScrollToY(p * kVScrollStep);
}

void TScrivo::ScrollHandler(QScrollBar* bar, int position) {
  setFocus(Qt::OtherFocusReason);
  // A horizontal scroll needs nothing of the document: the paint reads the
  // horizontal bar's position.
  if (bar == VBar) Document->ScrollTo(position * kVScrollStep);
  Panel->update();
}

void TScrivo::PaintDocument(platform::Canvas& canvas) { PaintDocumentIn(canvas, ViewWidth(), ViewHeight()); }

void TScrivo::PaintDocumentIn(platform::Canvas& canvas, int panelWidth, int panelHeight) {
  if (InLayout) return;
  platform::Rect clip{marginWidth_, 1, panelWidth, panelHeight};
  // Only the damaged band needs its sections drawn.
  const platform::Rect damaged = canvas.ClipRect();
  clip.Top = std::max(clip.Top, damaged.Top);
  clip.Bottom = std::min(clip.Bottom, damaged.Bottom);
  if (clip.Bottom <= clip.Top) return;
  Document->Paint(canvas, clip, kMaxHorz, marginWidth_ - HBar->value(), marginHeight_);
}

void TScrivo::RenderTo(QImage& image, int32_t top) {
  if (image.isNull()) return;
  const int32_t oldOffset = Document->YOffset;
  Document->ScrollTo(top);
  struct Restore {
    TScrivo* v;
    int32_t offset;
    ~Restore() { v->Document->ScrollTo(offset); }
  } restore{this, oldOffset};
  const QSizeF size = image.deviceIndependentSize();
  QPainter painter(&image);
  if (zoom_ != 1.0 || image.devicePixelRatio() != 1.0) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The image shows what the panel would: size / zoom_ document pixels.
  const int w = static_cast<int>(std::ceil(size.width() / zoom_));
  const int h = static_cast<int>(std::ceil(size.height() / zoom_));
  painter.save();
  painter.scale(zoom_, zoom_);
  {
    platform::QtCanvas canvas(painter);
    Panel->DrawBackground(canvas, {0, 0, w, h}, HBar->value(), top);
    PaintDocumentIn(canvas, w, h);
  }
  painter.restore();
  // The paint placed the form controls' windows for this image (at their
  // zoomed places and sizes); they are windows of their own, so they are
  // drawn onto it here.
  platform::RenderControls(Panel, painter);
}

void TScrivo::DrawBorder(QPainter& painter) {
  const bool dark = (hasFocus() && borderStyle_ == htFocused) || borderStyle_ == htSingle;
  const platform::TColor color = dark ? platform::clBtnText : Panel->Color;
  painter.setPen(platform::ToQColor(color));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

void TScrivo::RedrawBorder() {
  const QRect r = rect();
  QRegion border(r);
  border -= QRegion(r.adjusted(1, 1, -1, -1));
  FrameBox->update(border);
}

void TScrivo::Invalidate() {
  update();
  Panel->update();
}

void TScrivo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FrameBox->setGeometry(rect());
  if (width() != OldWidth && !processing_) {
    Panel->EraseOnce = true;
    RelayoutKeepPosition();
    OldWidth = width();
  } else {
    // A height change needs no new layout.
    ArrangeScrollBars();
  }
  if (ViewHeight() > MaxVertical)
    SetScrollPosition(0);
  else
    ScrollToY(VBar->value() * kVScrollStep);
  QSignalBlocker block(HBar);
  HBar->setValue(std::min(HBar->value(), HBar->maximum()));
}

void TScrivo::BackgroundChangedHandler() {
  Panel->Color = Document->BackgroundColor;
  Panel->update();
}

void TScrivo::ControlEnterHandler(Htmlsubs::TFormControlObj* control) {
  if (!control) return;
  const int32_t y = control->LineTop;
  const int32_t top = VPos() * kVScrollStep;
  const int clientHeight = ViewHeight();
  // A control reached with the tab key moves to the middle of the window.
  if (y < top || y >= top + clientHeight - 20) SetVPos((y - clientHeight / 2) / kVScrollStep);
  Invalidate();
}

}  // namespace Scrivo
