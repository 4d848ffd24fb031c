// Animation of a decoded GIF: composing the frames by their disposal methods,
// drawing the composition, and the clock that moves from frame to frame.
//
// The composition is one premultiplied ARGB picture of the logical screen.
// Its alpha plays the part of a separate transparency mask: 0 where the
// composition is transparent (the colour is then black, as a masked-out
// pixel is), 255 where a frame drew. Frames carry only fully transparent or
// fully opaque pixels, so drawing with alpha gives exactly what masking
// with AND, XOR and OR would.
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "HTMLGif/GifImage.h"

namespace HTMLGif {

namespace {

std::function<uint32_t()>& Clock() {
  static std::function<uint32_t()> clock;
  return clock;
}

// Floor division, so that tiles left of or above the origin still line up.
int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

QRgb ColorRefToRgb(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The frame as premultiplied ARGB: its colours where it is opaque, 0 where
// its mask says transparent.
const QImage& Composable(TFrame& f) {
  if (f.Composable.isNull() && !f.FrameBitmap.isNull()) {
    QImage out(f.FrameWidth, f.FrameHeight, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return f.Composable;
    const QList<QRgb> table = f.FrameBitmap.colorTable();
    QRgb lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = i < table.size() ? (table[i] | 0xFF000000u) : 0xFF000000u;
    for (int y = 0; y < f.FrameHeight; ++y) {
      const uint8_t* in = f.FrameBitmap.constScanLine(y);
      const uint8_t* mask = f.FrameMask.isNull() ? nullptr : f.FrameMask.constScanLine(y);
      auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < f.FrameWidth; ++x) o[x] = mask && (mask[x >> 3] & (0x80 >> (x & 7))) ? 0u : lut[in[x]];
    }
    f.Composable = std::move(out);
  }
  return f.Composable;
}

// Fills the part of dst that the canvas shows with the page background:
// the colour, or the tiles lined up with the page.
void DrawBackground(platform::Canvas& canvas, const TGIFImage::TBackground& background, const platform::Rect& dst) {
  const platform::Rect clip = canvas.ClipRect();
  const platform::Rect area{std::max(dst.Left, clip.Left), std::max(dst.Top, clip.Top),
                            std::min(dst.Right, clip.Right), std::min(dst.Bottom, clip.Bottom)};
  QPainter* p = canvas.Painter();
  if (area.IsEmpty() || !p) return;
  const QRect r(area.Left, area.Top, area.Width(), area.Height());
  if (!background.Image || background.Image->isNull()) {
    p->fillRect(r, QColor::fromRgb(ColorRefToRgb(background.Color)));
    return;
  }
  const QImage& bg = *background.Image;
  const int bw = bg.width(), bh = bg.height();
  p->save();
  p->setClipRect(r, Qt::IntersectClip);
  const int x0 = bw * FloorDiv(area.Left, bw);
  const int y0 = static_cast<int>(int64_t{FloorDiv(int64_t{background.YOffset} + area.Top, bh)} * bh -
                                  background.YOffset);
  for (int ty = y0; ty < area.Bottom; ty += bh)
    for (int tx = x0; tx < area.Right; tx += bw) p->drawImage(tx, ty, bg);
  p->restore();
}

}  // namespace

uint32_t TGIFImage::ClockMs() {
  if (Clock()) return Clock()();
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<uint32_t>(started.elapsed());
}

void TGIFImage::SetClock(std::function<uint32_t()> clock) { Clock() = std::move(clock); }

void TGIFImage::ComposeFrame() {
  if (ScanOnly || Unloaded || FrameCount == 0 || ComposeSurface.isNull()) return;
  if (FrameIndex < 1 || FrameIndex > FrameCount) return;
  TFrame& f = *Frame(FrameIndex);
  NeedBackground = Frame(1)->DisposalMode < 2 && FrameIndex == 1;
  const QRect area(f.FrameLeft, f.FrameTop, f.FrameWidth, f.FrameHeight);
  if (f.DisposalMode == 3) f.UnderImage = ComposeSurface.copy(area);
  const QImage& pixels = Composable(f);
  if (pixels.isNull()) return;
  QPainter p(&ComposeSurface);
  // Opaque pixels replace the composition; under transparent ones it stays.
  p.setCompositionMode(f.TransparentFlag ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
  p.drawImage(area.topLeft(), pixels);
}

void TGIFImage::DisposeFrame(int n) {
  if (ScanOnly || Unloaded || n < 1 || n > FrameCount || ComposeSurface.isNull()) return;
  TFrame& f = *Frame(n);
  const QRect area(f.FrameLeft, f.FrameTop, f.FrameWidth, f.FrameHeight);
  if (f.DisposalMode == 2) {
    // Back to the background: transparent where the image has transparency,
    // black otherwise.
    QPainter p(&ComposeSurface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, AnyTransparent ? QColor(0, 0, 0, 0) : QColor(0, 0, 0));
  } else if (f.DisposalMode == 3 && !f.UnderImage.isNull()) {
    QPainter p(&ComposeSurface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), f.UnderImage);
  }
}

void TGIFImage::Draw(platform::Canvas& canvas, const TBackground& background, int x, int y, int w, int h) {
  LastDrawX = x;
  LastDrawY = y;
  LastDrawWidth = w;
  LastDrawHeight = h;
  if (!DrawEnabled || Unloaded || ScanOnly || FrameCount == 0 || ComposeSurface.isNull() || w <= 0 || h <= 0) return;
  const TFrame& first = *Frame(1);
  const platform::Rect dst{x, y, x + w, y + h};
  if (!first.TransparentFlag) {
    // Source copy: a transparent part of the composition shows black.
    if (AnyTransparent)
      canvas.DrawImage(dst, ComposeSurface.convertToFormat(QImage::Format_RGB32));
    else
      canvas.DrawImage(dst, ComposeSurface);
    return;
  }
  if (first.DisposalMode >= 2) {
    // Transparent pixels leave what the canvas had.
    canvas.DrawImage(dst, ComposeSurface);
    return;
  }
  // Frames accumulate over the page background: the back surface holds the
  // background with every frame drawn over it since the return to frame 1,
  // and reaches the canvas in one copy.
  if (int64_t{w} * h > kMaxBackSurfacePixels) {
    // Stretched that far, a back surface would take gigabytes for a window's
    // worth of pixels: the background and the composition go straight to
    // the part of the canvas that shows.
    BackSurface = QImage();
    DrawBackground(canvas, background, dst);
    canvas.DrawImage(dst, ComposeSurface);
    return;
  }
  if (BackSurface.size() != QSize(w, h)) {
    BackSurface = QImage(w, h, QImage::Format_RGB32);
    NeedBackground = true;
  }
  if (BackSurface.isNull()) return;
  if (NeedBackground) {
    QPainter p(&BackSurface);
    if (!background.Image || background.Image->isNull()) {
      p.fillRect(BackSurface.rect(), QColor::fromRgb(ColorRefToRgb(background.Color)));
    } else {
      // Tiles line up with the page: they start at multiples of the tile
      // size in page coordinates.
      const QImage& bg = *background.Image;
      const int bw = bg.width(), bh = bg.height();
      const int x0 = bw * FloorDiv(x, bw) - x;
      const int y0 = FloorDiv(int64_t{background.YOffset} + y, bh) * bh - y - background.YOffset;
      for (int ty = y0; ty <= h; ty += bh)
        for (int tx = x0; tx <= w; tx += bw) p.drawImage(tx, ty, bg);
    }
    NeedBackground = false;
  }
  {
    QPainter p(&BackSurface);
    p.drawImage(QRect(0, 0, w, h), ComposeSurface);
  }
  canvas.DrawImage(dst, BackSurface);
}

bool TGIFImage::Tick(uint32_t now) {
  if (!Running || Unloaded || ScanOnly || FrameCount == 0) return false;
  // The clock wraps after 49 days; unsigned subtraction keeps the difference right.
  if (now - LastTick < static_cast<uint32_t>(std::max<int32_t>(TickInterval, 0))) return false;
  LastTick = now;
  if (LoopLimit > 0 && FrameIndex == FrameCount) {
    if (CurrentLoop >= static_cast<int>(LoopLimit)) {
      SetRunning(false, now);  // the last frame stays
      return false;
    }
    CurrentLoop = static_cast<int16_t>(std::min(CurrentLoop + 1, 32767));
  }
  bool advanced = false;
  if (SkipTick) {
    SkipTick = false;
  } else {
    DisposeFrame(FrameIndex);
    FrameIndex = static_cast<int16_t>(FrameIndex >= FrameCount ? 1 : FrameIndex + 1);
    ComposeFrame();
    advanced = true;
  }
  const int speed = SpeedPercent > 0 ? SpeedPercent : 100;
  TickInterval = std::max<int32_t>(1, static_cast<int32_t>(int64_t{Frame(FrameIndex)->DelayMs} * 100 / speed));
  return advanced;
}

void TGIFImage::SetRunning(bool on, uint32_t now) {
  if (on == Running) return;
  Running = on;
  CurrentLoop = 1;
  if (on && FrameCount > 1) {
    const int speed = SpeedPercent > 0 ? SpeedPercent : 100;
    TickInterval = std::max<int32_t>(1, static_cast<int32_t>(int64_t{Frame(FrameIndex)->DelayMs} * 100 / speed));
    LastTick = now;
  }
}

void TGIFImage::SetFrameIndex(int n) {
  if (n == FrameIndex || FrameCount == 0) return;
  DisposeFrame(FrameIndex);
  if (n > FrameCount) n = 1;
  if (n < 1) n = FrameCount;
  FrameIndex = static_cast<int16_t>(n);
  ComposeFrame();
}

std::unique_ptr<TGIFImage> TGIFImage::Duplicate() const {
  auto copy = std::make_unique<TGIFImage>();
  copy->MultiFrame = MultiFrame;
  copy->Unloaded = Unloaded;
  copy->ImageWidth = ImageWidth;
  copy->ImageHeight = ImageHeight;
  copy->FrameCount = FrameCount;
  copy->LoopLimit = LoopLimit;
  copy->SpeedPercent = SpeedPercent;
  copy->AnyTransparent = AnyTransparent;
  copy->GlobalBits = GlobalBits;
  copy->GlobalPalette = GlobalPalette;
  copy->ScanOnly = ScanOnly;
  copy->DrawEnabled = DrawEnabled;
  copy->IsDuplicate = true;
  copy->decodedPixels_ = decodedPixels_;
  for (const auto& f : FrameList) {
    auto g = std::make_unique<TFrame>(copy.get());
    g->FrameLeft = f->FrameLeft;
    g->FrameTop = f->FrameTop;
    g->FrameWidth = f->FrameWidth;
    g->FrameHeight = f->FrameHeight;
    g->LocalBits = f->LocalBits;
    g->DelayMs = f->DelayMs;
    g->DisposalMode = f->DisposalMode;
    g->HasLocalTable = f->HasLocalTable;
    g->IsInterlaced = f->IsInterlaced;
    g->TransparentFlag = f->TransparentFlag;
    g->TransIndex = f->TransIndex;
    g->TransRGB = f->TransRGB;
    if (f->LocalTable) g->LocalTable = std::make_unique<std::array<uint8_t, 768>>(*f->LocalTable);
    // Pictures are shared (QImage copies share their pixels until written).
    g->FrameBitmap = f->FrameBitmap;
    g->FrameMask = f->FrameMask;
    g->Composable = f->Composable;
    g->CommentText = f->CommentText;
    g->Damaged = f->Damaged;
    copy->FrameList.push_back(std::move(g));
  }
  copy->FrameIndex = 1;
  copy->CurrentLoop = 1;
  copy->StartComposition();
  return copy;
}

void TGIFImage::StartComposition() {
  ComposeSurface = QImage();
  BackSurface = QImage();
  if (ScanOnly || Unloaded || ImageWidth <= 0 || ImageHeight <= 0) return;
  ComposeSurface = QImage(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
  if (ComposeSurface.isNull()) return;
  ComposeSurface.fill(AnyTransparent ? QColor(0, 0, 0, 0) : QColor(0, 0, 0));
  FrameIndex = 1;
  ComposeFrame();
}

QImage TGIFImage::GetBitmap() const {
  if (Unloaded || ScanOnly || FrameCount == 0) return QImage();
  return Frame(1)->FrameBitmap;
}

QImage TGIFImage::GetMask() const {
  if (Unloaded || ScanOnly || FrameCount == 0 || !AnyTransparent) return QImage();
  return Frame(1)->FrameMask;
}

QImage TGIFImage::GetImageWithBackground() const {
  if (Unloaded || ScanOnly || FrameCount == 0) return QImage();
  const TFrame& f = *Frame(1);
  if (f.FrameBitmap.isNull()) return QImage();
  QImage out = f.FrameBitmap.convertToFormat(QImage::Format_RGB32);
  if (f.TransparentFlag && !f.FrameMask.isNull()) {
    const QRgb trans = qRgb(f.TransRGB[0], f.TransRGB[1], f.TransRGB[2]);
    for (int y = 0; y < f.FrameHeight; ++y) {
      const uint8_t* mask = f.FrameMask.constScanLine(y);
      auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < f.FrameWidth; ++x)
        if (mask[x >> 3] & (0x80 >> (x & 7))) o[x] = trans;
    }
  }
  return out;
}

QImage TGIFImage::CurrentOnWhite() const {
  if (ComposeSurface.isNull()) return QImage();
  QImage out(ComposeSurface.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, ComposeSurface);
  return out;
}

}  // namespace HTMLGif
