// Image bytes of any shape through the kind test, the two transparency
// sniffers, reading with a mask and drawing through it. Whatever the bytes,
// no crash, the stream positions kept, and every picture read within the
// size limits with a mask of its own size.
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Transparency.h"
#include "platform/Limits.h"

using namespace HTMLUn2;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const bool lowerLeft = in.Flag();
  const std::string_view rest = in.Rest();
  platform::TMemoryStream stream{std::string(rest)};

  (void)ImageKindOf(rest.data(), rest.size());
  platform::TColor color = 0;
  stream.Seek(3);
  (void)GifTransparentColor(stream, color);
  fuzz::Check(stream.Position() == std::min<int64_t>(3, stream.Size()), "GIF sniffer moved the stream");
  (void)PngTransparentColor(stream, color);
  fuzz::Check(stream.Position() == std::min<int64_t>(3, stream.Size()), "PNG sniffer moved the stream");

  TTransparency t = lowerLeft ? trLowerLeft : trNone;
  std::unique_ptr<TBitmap> mask;
  std::unique_ptr<TBitmap> bmp = LoadImageStream(&stream, t, mask);
  if (!bmp) return 0;
  const QSize s = bmp->Image.size();
  fuzz::Check(s.width() >= 1 && s.height() >= 1 && s.width() <= platform::kMaxImageSide &&
                  s.height() <= platform::kMaxImageSide,
              "picture beyond the size limits");
  fuzz::Check((t == trNone) == (mask == nullptr), "mask and transparency disagree");
  if (!mask) return 0;
  fuzz::Check(mask->Image.size() == s && mask->Image.depth() == 1, "mask of another size or depth");
  QImage page(24, 24, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  platform::QtCanvas canvas(p);
  DrawTransparentImage(canvas, bmp->Image, mask->Image, 1, 2, 20, 7);
  return 0;
}
