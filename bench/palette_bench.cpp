// Conversion of pictures to the shared palette of 256-colour screens: a
// picture of 256 colours (as a GIF has) and a photograph-like one of
// millions of colours, each 2,000 x 1,500, are converted several times; the
// best run is reported in megapixels per second, beside the framework's own
// palette conversion of the same picture (which tries every entry for
// every colour not seen before).
//
//   palette_bench [runs]
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchTiming.h"
#include "HTMLUn2/Images.h"

namespace {

QImage Picture(int width, int height, bool photo) {
  QImage image(width, height, photo ? QImage::Format_RGB32 : QImage::Format_Indexed8);
  unsigned seed = 4711;
  if (!photo) {
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, (i * 5) & 0xFF, 255 - i));
    image.setColorTable(table);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) % 24);
      // The photograph's colours: smooth gradients under noise in every
      // component, so that nearly every pixel has a colour of its own.
      if (photo)
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
            qRgb((x * 255 / width + noise) & 0xFF, (y * 255 / height + (seed >> 8) % 64) & 0xFF,
                 ((x + y) / 13 + (seed >> 2) % 64) & 0xFF);
      else
        image.scanLine(y)[x] = static_cast<uchar>((x / 7 + y / 5 + noise) & 0xFF);
    }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  HTMLUn2::StartImageUnit(8);
  const QList<QRgb> table = HTMLUn2::SharedPalette()->ColorTable();
  const int width = 2000, height = 1500;
  const double megapixels = width * height / 1e6;
  std::printf("%-22s %12s %10s %14s\n", "picture", "convert ms", "Mpixel/s", "framework ms");
  for (bool photo : {false, true}) {
    const QImage picture = Picture(width, height, photo);
    const double ours = bench::BestSeconds(runs, [&] {
      auto out = HTMLUn2::ConvertToSharedPalette(std::make_unique<HTMLUn2::TBitmap>(picture));
      if (out->Image.format() != QImage::Format_Indexed8) std::printf("not converted\n");
    });
    const double qt = bench::BestSeconds(1, [&] { (void)picture.convertToFormat(QImage::Format_Indexed8, table); });
    std::printf("%-22s %12.1f %10.1f %14.1f\n", photo ? "photograph" : "256 colours", ours * 1000, megapixels / ours,
                qt * 1000);
  }
  HTMLUn2::StartImageUnit(24);
  return 0;
}
