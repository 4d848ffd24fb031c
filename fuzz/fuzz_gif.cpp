// GIF bytes through the decoder: a scan of the structure, a full decode, the
// still picture of the first frame, the animated-GIF reader, and the image
// reading's GIF path with this decoder installed. An animated file then
// plays a few ticks, drawn into a small image after each, and a duplicate
// played with the same ticks must compose the same pictures.
//
// Input: one byte of options, then the file.
//   bits 0-2: ticks (0 to 7)
//   bits 3-5: the time step of a tick, in steps of 40 ms (0 to 280)
//   bit 6:    drawn stretched to 40 x 24 instead of the screen's size
//   bit 7:    drawn over a tiled background picture instead of a colour
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/Images.h"
#include "platform/Canvas.h"
#include "platform/Limits.h"

using namespace HTMLGif;

namespace {

constexpr int64_t kLargeFile = 1 << 20;  // pixels of the screen and the frames

// What every decoded or scanned image must satisfy.
void CheckImage(const TGIFImage& img, bool scanned) {
  fuzz::Check(img.FrameCount >= 0 && img.FrameCount <= kMaxFrames, "at most the frame limit");
  fuzz::Check(static_cast<std::size_t>(img.FrameCount) == img.FrameList.size(), "FrameCount counts the frames");
  fuzz::Check(img.ImageWidth >= 0 && img.ImageHeight >= 0 && img.ImageWidth <= platform::kMaxImageSide &&
                  img.ImageHeight <= platform::kMaxImageSide,
              "the logical screen is within the side limit");
  fuzz::Check(img.DecodedPixels() <= platform::kMaxGifPixels, "the decoded pixels stay under the cap");
  fuzz::Check(img.Source.empty(), "the file's bytes are let go after the decode");
  for (int n = 1; n <= img.FrameCount; ++n) {
    const TFrame* f = img.Frame(n);
    fuzz::Check(f->OwnerImage == &img, "a frame knows its image");
    fuzz::Check(f->FrameLeft + f->FrameWidth <= img.ImageWidth && f->FrameTop + f->FrameHeight <= img.ImageHeight,
                "the screen covers every frame");
    fuzz::Check(f->DisposalMode <= 3, "disposal is 0 to 3");
    fuzz::Check(f->DelayMs >= 0 && f->DelayMs <= 655350, "the delay is the file's, times 10");
    if (scanned) {
      fuzz::Check(f->FrameBitmap.isNull(), "a scan decodes no pixels");
      continue;
    }
    if (!f->FrameBitmap.isNull()) {
      fuzz::Check(f->FrameBitmap.width() == f->FrameWidth && f->FrameBitmap.height() == f->FrameHeight,
                  "a frame's bitmap has the frame's size");
      fuzz::Check(f->FrameBitmap.depth() == 8, "a frame's bitmap is 8 bits deep");
    }
    if (!f->FrameMask.isNull()) {
      fuzz::Check(f->TransparentFlag, "only a transparent frame has a mask");
      fuzz::Check(f->FrameMask.size() == f->FrameBitmap.size() && f->FrameMask.depth() == 1,
                  "a mask has its frame's size and one bit");
    }
  }
}

// The animation's own invariants after every tick.
void CheckAnimation(const TGIFImage& gif) {
  fuzz::Check(gif.FrameIndex >= 1 && gif.FrameIndex <= gif.FrameCount, "the frame shown is one of the frames");
  fuzz::Check(gif.CurrentLoop >= 1, "loops count from 1");
  if (gif.LoopLimit > 0 && gif.Running)
    fuzz::Check(gif.CurrentLoop <= static_cast<int>(gif.LoopLimit), "a limited animation runs its loops only");
  if (!gif.ComposeSurface.isNull())
    fuzz::Check(gif.ComposeSurface.width() == gif.ImageWidth && gif.ComposeSurface.height() == gif.ImageHeight,
                "the composition covers the logical screen");
}

// Plays the animation and a duplicate of it tick by tick, drawing both.
void Play(TGIFImage& gif, uint8_t options) {
  const int ticks = options & 7;
  const uint32_t step = ((options >> 3) & 7) * 40u;
  const bool stretched = options & 64;
  const int w = stretched ? 40 : std::min(gif.ImageWidth, 256);
  const int h = stretched ? 24 : std::min(gif.ImageHeight, 256);
  static QImage tile = [] {
    QImage t(7, 5, QImage::Format_RGB32);
    t.fill(QColor(200, 180, 20));
    t.setPixel(0, 0, qRgb(0, 0, 255));
    return t;
  }();
  TGIFImage::TBackground background;
  background.Color = 0x336699;
  if (options & 128) {
    background.Image = &tile;
    background.YOffset = 13;
  }
  std::unique_ptr<TGIFImage> copy = gif.Duplicate();
  fuzz::Check(copy->FrameIndex == 1 && copy->FrameCount == gif.FrameCount, "a duplicate starts at frame 1");
  // A decode skips its first due tick; a duplicate does not inherit that.
  copy->SkipTick = gif.SkipTick;
  gif.StartComposition();
  uint32_t now = 1000;
  gif.SetRunning(true, now);
  copy->SetRunning(true, now);
  QImage a(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  QImage b(a.size(), QImage::Format_RGB32);
  for (int i = 0; i <= ticks; ++i) {
    if (i > 0) {
      now += step;
      const bool advanced = gif.Tick(now);
      fuzz::Check(copy->Tick(now) == advanced, "a duplicate advances with its original");
    }
    CheckAnimation(gif);
    fuzz::Check(copy->FrameIndex == gif.FrameIndex, "a duplicate shows its original's frame");
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
      QPainter pa(&a);
      platform::QtCanvas ca(pa);
      gif.Draw(ca, background, 3, 2, w, h);
      QPainter pb(&b);
      platform::QtCanvas cb(pb);
      copy->Draw(cb, background, 3, 2, w, h);
    }
    fuzz::Check(gif.ComposeSurface == copy->ComposeSurface, "a duplicate composes what its original does");
    fuzz::Check(a == b, "a duplicate draws what its original does");
  }
  (void)gif.CurrentOnWhite();
  gif.SetFrameIndex(gif.FrameCount);
  gif.SetFrameIndex(gif.FrameCount + 1);
  CheckAnimation(gif);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  // A true-colour screen throughout: starting the image unit again for
  // another depth takes a fifth of a second, which would make the search
  // crawl. The crash suite reads its images on both kinds of screen.
  HTMLUn2::StartImageUnit(24);
  InstallGifStillReader();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const std::string_view bytes = in.Rest();

  TGIFImage scan;
  const bool scanned = scan.ScanStream(bytes);
  if (scanned) CheckImage(scan, true);

  // Files the scan shows to be large are left to the crash suite's huge
  // cases: a few such inputs would slow the search down a hundredfold.
  if (scanned) {
    int64_t pixels = int64_t{scan.ImageWidth} * scan.ImageHeight;
    for (const auto& f : scan.FrameList) pixels += f->PixelCount();
    if (pixels > kLargeFile) return 0;
  }

  TGIFImage img;
  const bool decoded = img.LoadFromStream(bytes);
  if (decoded) {
    CheckImage(img, false);
    fuzz::Check(img.MultiFrame == (img.FrameCount > 1), "MultiFrame means more than one frame");
    const QImage still = img.StillImage();
    // A first frame without pixels (a side of 0) gives no still picture either.
    const bool pixels = img.FrameCount > 0 && !img.Frame(1)->FrameBitmap.isNull();
    fuzz::Check(still.isNull() != pixels, "a still picture exactly when the first frame has pixels");
    if (!still.isNull())
      fuzz::Check(still.width() == img.ImageWidth && still.height() == img.ImageHeight,
                  "the still picture has the screen's size");
  }

  bool single = false;
  std::unique_ptr<TGIFImage> animated = CreateAnimatedGifFromStream(bytes, single);
  if (animated) {
    fuzz::Check(!single && animated->FrameCount >= 2, "the animated reader keeps only images of several frames");
    CheckImage(*animated, false);
    Play(*animated, options);
  }

  platform::TMemoryStream stream{std::string(bytes)};
  std::unique_ptr<HTMLUn2::TBitmap> bitmap = HTMLUn2::ReadImageStream(&stream, true);
  if (bitmap)
    fuzz::Check(bitmap->Width() <= platform::kMaxImageSide && bitmap->Height() <= platform::kMaxImageSide,
                "a still GIF is within the side limit");
  return 0;
}
