// Image bytes through the format sniffer, the two transparency finders, the
// stream readers (with and without a mask, decoded at once or when drawn)
// and transparent drawing.
//
// Input: one byte of options, then the image bytes.
//   bit 1: the document asks for bottom-left transparency
//   bit 2: convert when reading
//   bits 3-7: the size the picture is drawn at
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Transparency.h"
#include "platform/Canvas.h"
#include "platform/Limits.h"

using namespace HTMLUn2;

namespace {


bool Sane(const TBitmap* b) {
  return b && !b->Empty() && b->Width() >= 1 && b->Height() >= 1 && b->Width() <= platform::kMaxImageSide &&
         b->Height() <= platform::kMaxImageSide;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  // A true-colour screen throughout: starting the image unit again for
  // another depth takes a fifth of a second, which would make the search
  // crawl. The crash suite reads its images on both kinds of screen.
  HTMLUn2::StartImageUnit(24);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  std::string bytes(in.Rest());

  const TImageKind kind = ImageKindOf(bytes.data(), bytes.size());
  fuzz::Check(kind <= ikJpeg, "the image kind is one of the six");

  platform::TMemoryStream stream(bytes);
  stream.Seek(static_cast<int64_t>(bytes.size() / 2));
  const int64_t pos = stream.Position();
  platform::TColor color = 0x7F7F7F7F;
  if (GifTransparentColor(stream, color)) {
    fuzz::Check(kind == ikGif89, "only a GIF89a declares a transparent colour");
    fuzz::Check((color & 0xFF000000) == 0, "a transparent GIF colour is a plain RGB value");
  }
  fuzz::Check(stream.Position() == pos, "GifTransparentColor keeps the stream position");
  if (PngTransparentColor(stream, color)) {
    fuzz::Check(kind == ikPng, "only a PNG has a transparent palette entry");
    fuzz::Check((color & 0xFF000000) == 0, "a transparent PNG colour is a plain RGB value");
  }
  fuzz::Check(stream.Position() == pos, "PngTransparentColor keeps the stream position");

  std::unique_ptr<TBitmap> plain = ReadImageStream(&stream, options & 4);
  fuzz::Check(!plain || Sane(plain.get()), "a decoded picture has a size within the limits");
  if (plain) fuzz::Check(kind != ikUnknown, "only a known kind decodes");

  // Put off until drawn: the very picture a read at once gives, or nothing
  // it would not refuse too (at once, or when the decode fails).
  std::unique_ptr<TBitmap> later = ReadImageStreamLater(&stream);
  fuzz::Check(!later || Sane(later.get()), "a picture sized from its header has a size within the limits");
  if (plain) fuzz::Check(later != nullptr, "what a read at once gives is not refused when put off");
  if (later) {
    const bool pending = later->Pending();
    const QImage& pixels = later->Pixels();
    if (plain)
      fuzz::Check(pixels == plain->Image, "a picture decoded when drawn has the pixels of one read at once");
    else
      fuzz::Check(pending && pixels.isNull() && later->Failed(), "what a read at once refuses fails when drawn");
  }

  TTransparency transparency = options & 2 ? trLowerLeft : trNone;
  std::unique_ptr<TBitmap> mask;
  std::unique_ptr<TBitmap> picture = LoadImageStream(&stream, transparency, mask);
  fuzz::Check(transparency <= trPngColor, "the transparency kind is one of the four");
  if (picture) fuzz::Check((transparency == trNone) == (mask == nullptr), "a mask comes with a transparency kind");
  if (mask) fuzz::Check(mask->Image.depth() == 1, "a mask is one bit deep");
  fuzz::Check(!picture || Sane(picture.get()), "a picture read with its mask has a size within the limits");
  if (picture && mask) {
    fuzz::Check(mask->Width() == picture->Width() && mask->Height() == picture->Height(),
                "a mask has its picture's size");
    // Draw it, shrunk or stretched, into a small surface.
    QImage surface(48, 48, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const QImage before = picture->Image;
    {
      QPainter p(&surface);
      platform::QtCanvas canvas(p);
      const int side = (options >> 3) * 2;
      DrawTransparentImage(canvas, picture->Image, mask->Image, 2, 3, side, side / 2 + 1);
    }
    fuzz::Check(picture->Image == before, "drawing through a mask leaves the picture unchanged");
  }
  return 0;
}
