#pragma once
// TPaintPanel: the child window a TScrivo paints its document on, and
// TFrameBox, the area under it that shows the viewer's one-pixel border.
//
// Every paint renders only the damaged rectangle into an off-screen image of
// that size (background first, then the document) and copies it in one
// block, so that neither the background nor the text flickers.
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Colors.h"

class QPixmap;

namespace Scrivo {

class TScrivo;

class TPaintPanel : public QWidget {
  Q_OBJECT

 public:
  TPaintPanel(QWidget* owner, TScrivo* viewer);
  ~TPaintPanel() override;

  // Raised from the paint with the off-screen canvas (the viewer's PaintDocument).
  std::function<void(platform::Canvas& canvas)> OnPaint;
  TScrivo* Viewer;                         // not owned
  platform::Canvas* MemCanvas = nullptr;   // only while a paint is in progress
  // Set when the viewer's width changed. Qt never erases the panel on its
  // own (every paint covers its whole rectangle), so the next paint only
  // clears it.
  bool EraseOnce = false;
  // The panel's colour: the viewer's DefBackground, then the document's
  // background colour (the palette-relative flag draws like the plain colour).
  platform::TColor Color = platform::clBtnFace;

  // Draws the panel rectangle r (panel coordinates) into image, which is
  // r's size: the background, then the document.
  void RenderRect(QImage& image, const QRect& r);
  // The same for a rectangle of device pixels (what the screen has at a
  // device pixel ratio dpr): image is its size in device pixels and has the
  // ratio set. The panel's paint draws through this, so that text, rules and
  // bevels are drawn at the screen's resolution.
  void RenderDeviceRect(QImage& image, const QRect& deviceRect);
  // The device pixels that cover a panel rectangle at a device pixel ratio.
  static QRect DeviceRect(const QRect& r, qreal dpr);

  // Fills clip with the panel's colour, or tiles the document's background
  // image over it anchored to the document (the tiles scroll with the text).
  // x0, y0: the document position at the panel's top left corner.
  void DrawBackground(platform::Canvas& canvas, const platform::Rect& clip, int x0, int32_t y0);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Draws into image the panel as seen from origin (the panel point at the
  // image's top left corner, which may fall between panel pixels).
  void RenderAt(QImage& image, const QPointF& origin);
  // The background image as a pixmap, converted once per image.
  std::unique_ptr<QPixmap> tile_;
  qint64 tileKey_ = 0;
};

class TFrameBox : public QWidget {
  Q_OBJECT

 public:
  TFrameBox(QWidget* owner, TScrivo* viewer);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TScrivo* viewer_;  // not owned
};

}  // namespace Scrivo
