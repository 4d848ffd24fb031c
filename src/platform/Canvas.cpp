#include "platform/Canvas.h"

#include "platform/Text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- Canvas

void Canvas::Save() {
  FollowBrush();
  saved_.push_back({pen, brush, font_, align_, backMode_, backColor_, brushSeen_});
  SaveDevice();
}

void Canvas::Restore() {
  if (saved_.empty()) return;
  const State s = saved_.back();
  saved_.pop_back();
  pen = s.pen;
  brush = s.brush;
  SetFont(s.font);
  align_ = s.align;
  backMode_ = s.backMode;
  backColor_ = s.backColor;
  brushSeen_ = s.brushSeen;
  RestoreDevice();
}

// -------------------------------------------------------------- QtCanvas

QtCanvas::QtCanvas(QPainter& painter, Device device, int bitsPerPixel)
    : p_(painter), device_(device), bits_(bitsPerPixel) {}

void QtCanvas::ApplyPen() {
  if (pen.Style == PenStyle::Clear || pen.Width <= 0) {
    p_.setPen(Qt::NoPen);
    return;
  }
  QPen qp(ToQColor(pen.Color));
  qp.setWidth(pen.Width);
  qp.setCapStyle(Qt::FlatCap);
  qp.setJoinStyle(Qt::MiterJoin);
  if (pen.Style == PenStyle::Dash) qp.setStyle(Qt::DashLine);
  if (pen.Style == PenStyle::Dot) qp.setStyle(Qt::DotLine);
  p_.setPen(qp);
}

void QtCanvas::ApplyBrush() {
  if (brush.Style == BrushStyle::Clear)
    p_.setBrush(Qt::NoBrush);
  else
    p_.setBrush(ToQColor(brush.Color));
}

void QtCanvas::TextOut(int x, int y, const TChar* s, int count) {
  if (count <= 0) return;
  const FontMetrics& m = Metrics();
  const int top = GetTextAlign() == TextAlign::Top ? y : y - m.Ascent;
  if (GetBackMode() == BackMode::Opaque)
    p_.fillRect(QRect(x, top, m.TextWidth(s, count), m.Height), ToQColor(BackColor()));
  const QColor color = ToQColor(Font().Color);
  if (!m.RawFont().isValid()) {
    QFont plain = m.Font();
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    p_.setFont(plain);
    p_.setPen(color);
    p_.drawText(x, top + m.Ascent, ToQString(s, count));
    DrawDecorations(x, top + m.Ascent, m.TextWidth(s, count), color);
    return;
  }
  p_.setPen(color);
  // One glyph run per stretch of characters in the same face (the font's
  // own, or a fallback face for characters it lacks).
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(count);
  positions.reserve(count);
  int face = -1;
  int runX = x;
  int penX = x;
  auto flush = [&]() {
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(m.FaceAt(face));
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    if (m.IsColourFace(face))
      DrawColourGlyphs(run, runX, top + m.Ascent, penX - runX);
    else
      p_.drawGlyphRun(QPointF(runX, top + m.Ascent), run);
    glyphs.clear();
    positions.clear();
  };
  for (int i = 0; i < count; ++i) {
    char32_t cp = s[i];
    int advance;
    FontMetrics::GlyphRef g;
    if (cp < 256) {
      // Latin: one unit, in the font's own face whatever follows it.
      advance = m.Advance(cp);
      g = m.Glyph(cp);
    } else {
      if (IsHighSurrogate(cp) && i + 1 < count && IsLowSurrogate(s[i + 1])) {
        cp = PairCodePoint(cp, s[i + 1]);
      } else if (IsSurrogate(cp)) {
        cp = kReplacementChar;
      }
      advance = m.UnitAdvance(s, i, count);
      if (cp > 0xFFFF) ++i;
      // A selector after the character may choose its emoji or text form.
      g = m.Glyph(cp, i + 1 < count ? s[i + 1] : 0);
    }
    if (g.Face != face) {
      flush();
      face = g.Face;
      runX = penX;
    }
    glyphs.push_back(g.Index);
    positions.push_back(QPointF(penX - runX, 0));
    penX += advance;
  }
  flush();
  DrawDecorations(x, top + m.Ascent, penX - x, color);
}

void QtCanvas::DrawColourGlyphs(const QGlyphRun& run, int x, int baseline, int width) {
  // Each glyph goes as a picture of the device's resolution, made once, and
  // only where it can be seen: Qt decodes a colour glyph's bitmap again for
  // every glyph it draws (seen or not), and a vector device (a PDF file, a
  // printer, the print preview) draws none of them. A PDF file holds one copy
  // of a picture used again.
  const QTransform t = p_.deviceTransform();
  const double scale = std::clamp(std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())), 1.0, 16.0);
  QRectF visible;
  if (p_.hasClipping())
    visible = p_.clipBoundingRect();
  else if (p_.device())
    visible = t.inverted().mapRect(QRectF(0, 0, p_.device()->width(), p_.device()->height()));
  QRawFont face = run.rawFont();
  const double ascent = face.ascent(), height = ascent + face.descent();
  const int pixelSize = static_cast<int>(std::lround(face.pixelSize() * scale));
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  // Pictures of glyphs by pixel size and index (one colour face is used).
  static std::map<std::pair<int, quint32>, QImage> pictures;
  bool scaled = false;
  for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
    // The glyph's cell: to the next glyph, the last to the run's end (asking
    // the face for advances would decode every glyph's bitmap).
    const double next = i + 1 < positions.size() ? positions[i + 1].x() : width;
    const double cell = std::max(1.0, next - positions[i].x());
    const QRectF box(x + positions[i].x(), baseline - ascent, cell, height);
    if (!visible.isNull() && !visible.intersects(box)) continue;
    if (pictures.size() >= 512 && !pictures.count({pixelSize, glyphs[i]})) pictures.clear();
    QImage& picture = pictures[{pixelSize, glyphs[i]}];
    if (picture.isNull()) {
      if (!scaled) {
        face.setPixelSize(pixelSize);
        scaled = true;
      }
      const QSize size(std::max(1, static_cast<int>(std::ceil(cell * scale))),
                       std::max(1, static_cast<int>(std::ceil(height * scale))));
      if (size.width() > 4096 || size.height() > 4096) continue;
      picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::transparent);
      QPainter ip(&picture);
      QGlyphRun one;
      one.setRawFont(face);
      one.setGlyphIndexes({glyphs[i]});
      one.setPositions({QPointF(0, 0)});
      ip.drawGlyphRun(QPointF(0, ascent * scale), one);
    }
    p_.drawImage(QRectF(box.topLeft(), QSizeF(picture.width() / scale, picture.height() / scale)), picture);
  }
}

void QtCanvas::DrawDecorations(int x, int baseline, int width, const QColor& color) {
  // The lines are drawn here rather than by the glyph runs: Qt placed a glyph
  // run's decorations with the painter's translation and scale applied a
  // second time, so they went missing in partial repaints (drawn into a
  // translated off-screen picture) and landed at twice their place on a
  // scaled screen. One bar also spans the runs of every face a text uses.
  const uint8_t style = Font().Style;
  if (!(style & (fsUnderline | fsStrikeOut)) || width <= 0) return;
  const QFontMetricsF fm(Metrics().Font());
  const int thickness = std::max(1, qRound(fm.lineWidth()));
  if (style & fsUnderline)
    p_.fillRect(QRect(x, baseline + std::max(1, qRound(fm.underlinePos())), width, thickness), color);
  if (style & fsStrikeOut)
    p_.fillRect(QRect(x, baseline - std::max(1, qRound(fm.strikeOutPos())), width, thickness), color);
}

void QtCanvas::TextOutClipped(const Rect& clip, int x, int y, const TChar* s, int count) {
  p_.save();
  p_.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()), Qt::IntersectClip);
  TextOut(x, y, s, count);
  p_.restore();
}

void QtCanvas::FillRect(const Rect& r) {
  if (r.IsEmpty() || brush.Style == BrushStyle::Clear) return;
  p_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(brush.Color));
}

void QtCanvas::FrameRect(const Rect& r) {
  if (r.IsEmpty()) return;
  const QColor c = ToQColor(brush.Color);
  p_.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
  p_.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  p_.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
  p_.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void QtCanvas::Rectangle(const Rect& r) {
  if (r.IsEmpty()) return;
  const bool outline = pen.Style != PenStyle::Clear && pen.Width > 0;
  if (brush.Style != BrushStyle::Clear) {
    QRect inner(r.Left, r.Top, r.Width(), r.Height());
    p_.fillRect(inner, ToQColor(brush.Color));
  }
  if (!outline) return;
  // The outline lies inside the rectangle, pen.Width pixels thick.
  const QColor c = ToQColor(pen.Color);
  const int w = std::min({pen.Width, r.Width(), r.Height()});
  p_.fillRect(QRect(r.Left, r.Top, r.Width(), w), c);
  p_.fillRect(QRect(r.Left, r.Bottom - w, r.Width(), w), c);
  p_.fillRect(QRect(r.Left, r.Top, w, r.Height()), c);
  p_.fillRect(QRect(r.Right - w, r.Top, w, r.Height()), c);
}

void QtCanvas::Ellipse(const Rect& r) {
  if (r.IsEmpty()) return;
  p_.save();
  p_.setRenderHint(QPainter::Antialiasing, false);
  ApplyPen();
  ApplyBrush();
  p_.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  p_.restore();
}

void QtCanvas::Polygon(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  QPolygon poly;
  for (const Point& pt : points) poly << QPoint(pt.X, pt.Y);
  p_.save();
  ApplyPen();
  ApplyBrush();
  p_.drawPolygon(poly);
  p_.restore();
}

void QtCanvas::LineTo(int x, int y) {
  const Point from = PenPos();
  MoveTo(x, y);
  if (pen.Style == PenStyle::Clear || pen.Width <= 0) return;
  const QColor c = ToQColor(pen.Color);
  const int w = pen.Width;
  // Horizontal and vertical lines are the common case (rules, bevels, frames):
  // draw them as filled runs so they are exact, the end point left out.
  if (from.Y == y) {
    const int left = from.X <= x ? from.X : x + 1;
    const int right = from.X <= x ? x : from.X + 1;
    if (right > left) p_.fillRect(QRect(left, y - (w - 1) / 2, right - left, w), c);
    return;
  }
  if (from.X == x) {
    const int top = from.Y <= y ? from.Y : y + 1;
    const int bottom = from.Y <= y ? y : from.Y + 1;
    if (bottom > top) p_.fillRect(QRect(x - (w - 1) / 2, top, w, bottom - top), c);
    return;
  }
  p_.save();
  ApplyPen();
  p_.drawLine(from.X, from.Y, x, y);
  p_.restore();
}

void QtCanvas::DrawImage(const Rect& dst, const QImage& image) {
  if (dst.IsEmpty() || image.isNull()) return;
  p_.drawImage(QRect(dst.Left, dst.Top, dst.Width(), dst.Height()), image);
}

namespace {

// The picture with its masked pixels cleared, ready to draw. Repaints draw
// the same cached pictures again and again, so the last few composites are
// kept, keyed by the two images' cache keys (a key changes whenever an image
// is modified, so a kept composite never shows stale pixels). The total is
// bounded by kCompositeCacheBytes.
constexpr qsizetype kCompositeCacheBytes = 32 * 1024 * 1024;

struct Composite {
  qint64 imageKey;
  qint64 maskKey;
  QImage image;
};

QImage Compose(const QImage& image, const QImage& mask) {
  QImage composed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage m = mask.convertToFormat(QImage::Format_Mono);
  const uint8_t white = qGray(m.color(1)) > 127 ? 1 : 0;
  for (int y = 0; y < composed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(composed.scanLine(y));
    const uchar* bits = m.constScanLine(y);
    for (int x = 0; x < composed.width(); ++x)
      if (((bits[x >> 3] >> (7 - (x & 7))) & 1) == white) line[x] = 0;
  }
  return composed;
}

const QImage& CachedComposite(const QImage& image, const QImage& mask) {
  static std::vector<Composite> cache;  // most recently used last
  const qint64 ik = image.cacheKey();
  const qint64 mk = mask.cacheKey();
  for (std::size_t i = 0; i < cache.size(); ++i)
    if (cache[i].imageKey == ik && cache[i].maskKey == mk) {
      std::rotate(cache.begin() + static_cast<std::ptrdiff_t>(i), cache.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  cache.end());
      return cache.back().image;
    }
  QImage composed = Compose(image, mask);
  qsizetype total = composed.sizeInBytes();
  for (const Composite& c : cache) total += c.image.sizeInBytes();
  while (!cache.empty() && total > kCompositeCacheBytes) {
    total -= cache.front().image.sizeInBytes();
    cache.erase(cache.begin());
  }
  cache.push_back({ik, mk, std::move(composed)});
  return cache.back().image;
}

}  // namespace

void QtCanvas::DrawImageMasked(const Rect& dst, const QImage& image, const QImage& mask) {
  if (dst.IsEmpty() || image.isNull()) return;
  if (mask.isNull() || mask.size() != image.size()) {
    DrawImage(dst, image);
    return;
  }
  const QRect target(dst.Left, dst.Top, dst.Width(), dst.Height());
  if (image.sizeInBytes() > kCompositeCacheBytes / 2) {
    p_.drawImage(target, Compose(image, mask));
    return;
  }
  p_.drawImage(target, CachedComposite(image, mask));
}

Rect QtCanvas::ClipRect() const {
  QRect r;
  if (p_.hasClipping())
    r = p_.clipBoundingRect().toAlignedRect();
  else if (QPaintDevice* d = p_.device()) {
    // The device's size in the painter's pixels: an image or pixmap of
    // several device pixels per pixel counts device pixels in width().
    QSizeF size(d->width(), d->height());
    if (d->devType() == QInternal::Image) size = static_cast<QImage*>(d)->deviceIndependentSize();
    if (d->devType() == QInternal::Pixmap) size = static_cast<QPixmap*>(d)->deviceIndependentSize();
    r = p_.transform().inverted().mapRect(QRectF(QPointF(0, 0), size)).toAlignedRect();
  }
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtCanvas::IntersectClip(const Rect& r) {
  p_.setClipRect(QRect(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())),
                 p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtCanvas::RemoveClip() { p_.setClipping(false); }

void QtCanvas::SaveDevice() { p_.save(); }
void QtCanvas::RestoreDevice() { p_.restore(); }

// -------------------------------------------------------- RecordingCanvas

RecordingCanvas::RecordingCanvas(Rect surface, bool printer) : surface_(surface), clip_(surface), printer_(printer) {}

std::string RecordingCanvas::ColorName(TColor c) {
  char buf[24];
  if (c < 0)
    std::snprintf(buf, sizeof buf, "sys%d", c);
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

std::string RecordingCanvas::Quote(const TChar* s, int count) { return QuoteForDump(TTextView(s, count < 0 ? 0 : count)); }

namespace {
std::string Box(const Rect& r) {
  return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
         std::to_string(r.Bottom);
}
}  // namespace

void RecordingCanvas::TextOut(int x, int y, const TChar* s, int count) {
  if (count <= 0) return;
  std::string line = "TEXT " + std::to_string(x) + " " + std::to_string(y) + " " + Quote(s, count) + " " +
                     ColorName(Font().Color);
  if (GetBackMode() == BackMode::Opaque) line += " opaque " + ColorName(BackColor());
  if (GetTextAlign() == TextAlign::Baseline) line += " baseline";
  const FontMetrics& m = Metrics();
  const int top = GetTextAlign() == TextAlign::Top ? y : y - m.Ascent;
  Rect cell{x, top, x + m.TextWidth(s, count), top + m.Height};
  if (!cell.Intersects(clip_)) line += " clipped";
  lines_.push_back(line);
}

void RecordingCanvas::TextOutClipped(const Rect& clip, int x, int y, const TChar* s, int count) {
  lines_.push_back("CLIP " + Box(clip));
  TextOut(x, y, s, count);
}

void RecordingCanvas::FillRect(const Rect& r) {
  if (brush.Style == BrushStyle::Clear) return;
  lines_.push_back("FILL " + Box(r) + " " + ColorName(brush.Color));
}

void RecordingCanvas::FrameRect(const Rect& r) { lines_.push_back("FRAME " + Box(r) + " " + ColorName(brush.Color)); }

void RecordingCanvas::Rectangle(const Rect& r) {
  lines_.push_back("RECT " + Box(r) + " pen " +
                   (pen.Style == PenStyle::Clear ? std::string("clear") : ColorName(pen.Color)) + " brush " +
                   (brush.Style == BrushStyle::Clear ? std::string("clear") : ColorName(brush.Color)));
}

void RecordingCanvas::Ellipse(const Rect& r) {
  lines_.push_back("ELLIPSE " + Box(r) + " pen " + ColorName(pen.Color) + " brush " +
                   (brush.Style == BrushStyle::Clear ? std::string("clear") : ColorName(brush.Color)));
}

void RecordingCanvas::Polygon(const std::vector<Point>& points) {
  std::string line = "POLY " + std::to_string(points.size());
  for (const Point& p : points) line += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
  lines_.push_back(line);
}

void RecordingCanvas::LineTo(int x, int y) {
  const Point from = PenPos();
  MoveTo(x, y);
  if (pen.Style == PenStyle::Clear) return;
  lines_.push_back("LINE " + std::to_string(from.X) + " " + std::to_string(from.Y) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " " + ColorName(pen.Color) + " " + std::to_string(pen.Width));
}

void RecordingCanvas::DrawImage(const Rect& dst, const QImage& image) {
  lines_.push_back("IMAGE " + Box(dst) + " " + std::to_string(image.width()) + "x" + std::to_string(image.height()));
}

void RecordingCanvas::DrawImageMasked(const Rect& dst, const QImage& image, const QImage&) {
  lines_.push_back("IMAGE " + Box(dst) + " " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                   " masked");
}

void RecordingCanvas::IntersectClip(const Rect& r) {
  clip_ = {std::max(clip_.Left, r.Left), std::max(clip_.Top, r.Top), std::min(clip_.Right, r.Right),
           std::min(clip_.Bottom, r.Bottom)};
  lines_.push_back("CLIP " + Box(clip_));
}

void RecordingCanvas::RestoreDevice() {
  if (clips_.empty()) return;
  clip_ = clips_.back();
  clips_.pop_back();
}

std::string RecordingCanvas::Text() const {
  std::string all;
  for (const auto& l : lines_) {
    all += l;
    all += '\n';
  }
  return all;
}

}  // namespace platform
