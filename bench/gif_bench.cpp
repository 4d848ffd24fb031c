// Decoding speed of the GIF decoder: a generated animation of 200 frames of
// 500 x 500 (256 colours, a moving pattern with noise, every fourth frame
// transparent, every fifth interlaced) is decoded several times; the best
// run is reported in decoded megapixels per second, with the scan alone.
//
//   gif_bench [runs]
#include "BenchTiming.h"
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HTMLGif/GifImage.h"
// The tests' GIF writer, compiled into the benchmark.
#include "../tests/HTMLGif/GifEncoder.cpp"

namespace {

std::string MakeAnimation(int frames, int width, int height) {
  giftest::Gif g;
  g.width = width;
  g.height = height;
  g.loop = 0;
  for (int i = 0; i < 256; ++i)
    g.globalTable.insert(g.globalTable.end(),
                         {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
  unsigned seed = 12345;
  for (int n = 0; n < frames; ++n) {
    giftest::Frame f;
    f.width = width;
    f.height = height;
    f.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        const bool noise = (seed >> 16) % 16 == 0;
        const int v = noise ? static_cast<int>(seed >> 24) : ((x + n * 3) / 4 + (y / 8) * 5) & 0xFF;
        f.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<uint8_t>(v);
      }
    f.control = true;
    f.delay = 5;
    f.disposal = 1;
    f.transparent = n % 4 == 0;
    f.transIndex = 17;
    f.interlaced = n % 5 == 0;
    g.frames.push_back(std::move(f));
  }
  return g.Encode();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int frames = 200, width = 500, height = 500;

  std::printf("generating %d frames of %d x %d ...\n", frames, width, height);
  const std::string file = MakeAnimation(frames, width, height);
  const double megapixels = double(frames) * width * height / 1e6;
  std::printf("file: %.1f MB, %.1f megapixels\n", file.size() / 1e6, megapixels);

  int decodedFrames = 0;
  const double decode = bench::BestSeconds(runs, [&] {
    HTMLGif::TGIFImage img;
    if (!img.LoadFromStream(file)) std::printf("decode failed\n");
    decodedFrames = img.FrameCount;
  });
  const double scan = bench::BestSeconds(runs, [&] {
    HTMLGif::TGIFImage img;
    img.ScanStream(file);
  });
  std::printf("decode: %d frames in %.3f s (best of %d): %.1f megapixels/s\n", decodedFrames, decode, runs,
              megapixels / decode);
  std::printf("scan:   %.4f s (%.0f MB/s of file)\n", scan, file.size() / 1e6 / scan);
  return decodedFrames == frames ? 0 : 1;
}
