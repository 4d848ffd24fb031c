#include "Scrivo/PaintPanel.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>

#include <exception>

#include "Scrivo/Scrivo.h"
#include "platform/Errors.h"
#include "platform/Reporter.h"

namespace Scrivo {

namespace {

// The positive remainder, so that tiles anchor correctly left of and above
// the document's origin as well.
int PositiveMod(int64_t a, int b) {
  const int64_t m = a % b;
  return static_cast<int>(m < 0 ? m + b : m);
}

}  // namespace

TPaintPanel::TPaintPanel(QWidget* owner, TScrivo* viewer) : QWidget(owner), Viewer(viewer) {
  // Every paint covers its whole rectangle, so Qt need not erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

TPaintPanel::~TPaintPanel() = default;

void TPaintPanel::DrawBackground(platform::Canvas& canvas, const platform::Rect& clip, int x0, int32_t y0) {
  QPainter* p = canvas.Painter();
  if (!p || clip.IsEmpty()) return;
  const QRect c(clip.Left, clip.Top, clip.Width(), clip.Height());
  const Htmlsubs::TSectionList& doc = *Viewer->Document;
  const QImage& image = doc.BackgroundImage;
  if (doc.ImagesOn && !doc.ForPrinter && !image.isNull() && image.width() > 0 && image.height() > 0) {
    if (!tile_ || tileKey_ != image.cacheKey()) {
      tile_ = std::make_unique<QPixmap>(QPixmap::fromImage(image));
      tileKey_ = image.cacheKey();
    }
    if (!tile_->isNull()) {
      // Transparent parts of the picture show the background colour.
      if (tile_->hasAlphaChannel()) p->fillRect(c, platform::ToQColor(Color));
      // The tile grid is anchored to the document: the tile column and row
      // that cover the clip's corner follow from the document position there.
      const QPointF offset(PositiveMod(int64_t{c.left()} + x0, tile_->width()),
                           PositiveMod(int64_t{c.top()} + y0, tile_->height()));
      p->drawTiledPixmap(c, *tile_, offset);
      return;
    }
    // A picture that cannot be turned into tiles falls back to a plain fill.
  }
  p->fillRect(c, platform::ToQColor(Color));
}

void TPaintPanel::RenderRect(QImage& image, const QRect& r) { RenderAt(image, QPointF(r.topLeft())); }

QRect TPaintPanel::DeviceRect(const QRect& r, qreal dpr) {
  return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
}

void TPaintPanel::RenderDeviceRect(QImage& image, const QRect& deviceRect) {
  const qreal dpr = image.devicePixelRatio();
  RenderAt(image, QPointF(deviceRect.x() / dpr, deviceRect.y() / dpr));
}

void TPaintPanel::RenderAt(QImage& image, const QPointF& origin) {
  QPainter mem(&image);
  const double zoom = Viewer->Zoom();
  // Zoomed, or on a screen of several device pixels per pixel, pictures are
  // resampled smoothly rather than by repeating pixels.
  if (zoom != 1.0 || image.devicePixelRatio() != 1.0) mem.setRenderHint(QPainter::SmoothPixmapTransform);
  mem.translate(-origin);
  // The document paints in its own pixels; the painter scales them to the
  // panel's (and the image's device pixel ratio to the device's), so glyphs,
  // lines and pictures are drawn at the size they have on the screen.
  const QSizeF size = image.deviceIndependentSize();
  const QRect d = QRectF(origin / zoom, size / zoom).toAlignedRect();
  if (zoom != 1.0) mem.scale(zoom, zoom);
  platform::QtCanvas canvas(mem);
  MemCanvas = &canvas;
  struct Detach {
    TPaintPanel* panel;
    ~Detach() { panel->MemCanvas = nullptr; }
  } detach{this};
  DrawBackground(canvas, {d.left(), d.top(), d.left() + d.width(), d.top() + d.height()}, Viewer->HBar->value(),
                 Viewer->Document->YOffset);
  if (OnPaint) OnPaint(canvas);
}

void TPaintPanel::paintEvent(QPaintEvent* event) {
  if (Viewer->InLayout) return;
  EraseOnce = false;
  const QRect c = event->rect();
  if (c.isEmpty()) return;
  try {
    // The off-screen image covers whole device pixels: on a screen of 1.5
    // device pixels per pixel a rectangle at an odd y starts half-way into
    // one. It is drawn where those pixels are, one image pixel on one device
    // pixel, so a partial paint matches the pixels of a whole one.
    const qreal dpr = devicePixelRatioF();
    const QRect device = DeviceRect(c, dpr);
    QImage image(device.size(), QImage::Format_RGB32);
    if (image.isNull()) throw platform::EOutOfResources();
    image.setDevicePixelRatio(dpr);
    RenderDeviceRect(image, device);
    QPainter p(this);
    p.drawImage(QPointF(device.x() / dpr, device.y() / dpr), image);
  } catch (const std::exception& e) {
    // Nothing may leave a Qt event handler: the message is shown once the
    // paint is over.
    std::string message = e.what();
    QMetaObject::invokeMethod(
        this, [message] { platform::ReportError(message); }, Qt::QueuedConnection);
  }
  // The border is drawn after the panel has painted.
  QPointer<TScrivo> viewer = Viewer;
  QMetaObject::invokeMethod(
      Viewer, [viewer] {
        if (viewer) viewer->RedrawBorder();
      },
      Qt::QueuedConnection);
}

void TPaintPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Viewer->PanelMouseDown(MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
                         p.y());
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Viewer->PanelMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Viewer->PanelMouseUp(MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
                       p.y());
}

void TPaintPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    Viewer->PanelDoubleClick(p.x(), p.y());
  }
}

TFrameBox::TFrameBox(QWidget* owner, TScrivo* viewer) : QWidget(owner), viewer_(viewer) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TFrameBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Only the corner between two visible bars and the border show through.
  p.fillRect(rect(), platform::ToQColor(platform::clBtnFace));
  viewer_->DrawBorder(p);
}

}  // namespace Scrivo
