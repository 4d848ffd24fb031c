// GIF bytes through the decoder: a scan of the structure, a full decode, the
// still picture of the first frame, the animated-GIF reader, and the image
// reading's GIF path with this decoder installed.
//
// Input: one byte of options, then the file.
//   (reserved for later use)
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/Images.h"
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
  (void)in.Byte();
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
  }

  platform::TMemoryStream stream{std::string(bytes)};
  std::unique_ptr<HTMLUn2::TBitmap> bitmap = HTMLUn2::ReadImageStream(&stream, true);
  if (bitmap)
    fuzz::Check(bitmap->Width() <= platform::kMaxImageSide && bitmap->Height() <= platform::kMaxImageSide,
                "a still GIF is within the side limit");
  return 0;
}
