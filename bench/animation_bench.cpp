// Cost of the document's animation timer with ten animated GIFs on a page:
// the tick when no frame is due (what keeps the viewer responsive between
// frames), the tick when every image moves to its next frame, and a paint of
// the page with the ten images.
//
//   animation_bench [ticks]
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HTMLGif/GifImage.h"
#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/Dump.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
// The tests' GIF writer, compiled into the benchmark.
#include "../tests/HTMLGif/GifEncoder.cpp"

namespace {

// Eight frames of 120 x 90, the later ones small and transparent over the
// first (the usual shape of an animated banner).
std::string Banner(int seed) {
  giftest::Gif g;
  g.width = 120;
  g.height = 90;
  g.loop = 0;
  for (int i = 0; i < 16; ++i)
    g.globalTable.insert(g.globalTable.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(seed * 20),
                                               static_cast<uint8_t>(255 - i * 16)});
  for (int n = 0; n < 8; ++n) {
    giftest::Frame f;
    f.width = n == 0 ? 120 : 40;
    f.height = n == 0 ? 90 : 30;
    f.left = n == 0 ? 0 : (n * 10) % 80;
    f.top = n == 0 ? 0 : (n * 7) % 60;
    f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
    for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = static_cast<uint8_t>((i / 7 + n + seed) % 16);
    f.control = true;
    f.delay = 10;
    f.disposal = n == 0 ? 1 : 3;
    f.transparent = n > 0;
    f.transIndex = 0;
    g.frames.push_back(f);
  }
  return g.Encode();
}

uint32_t g_now = 0;

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
  HTMLGif::TGIFImage::SetClock([] { return g_now; });

  std::vector<std::string> gifs;
  for (int i = 0; i < 10; ++i) gifs.push_back(Banner(i));
  Htmlsubs::TSectionList doc(nullptr, nullptr);
  doc.OnImageRequest = [&](QObject*, const std::string& src, QIODevice*& stream) {
    static std::vector<std::unique_ptr<QBuffer>> buffers;
    static std::vector<std::unique_ptr<QByteArray>> data;
    const auto i = static_cast<std::size_t>(std::atoi(src.c_str() + 3));
    data.push_back(std::make_unique<QByteArray>(gifs[i].data(), static_cast<qsizetype>(gifs[i].size())));
    buffers.push_back(std::make_unique<QBuffer>(data.back().get()));
    buffers.back()->open(QIODevice::ReadOnly);
    stream = buffers.back().get();
  };
  Htmlsubs::TMyFont font;
  auto s = std::make_unique<Htmlsubs::TSection>(0, font, nullptr, Htmlsubs::alLeft);
  for (int i = 0; i < 10; ++i) {
    HTMLUn2::TAttributeList attrs;
    attrs.Add(std::make_unique<HTMLUn2::TAttribute>(HTMLUn2::sySrc, 0, "gif" + std::to_string(i) + ".gif"));
    s->InsertImage(attrs, nullptr);
    s->AppendText(u" word ");
  }
  doc.Add(std::move(s));
  doc.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  QImage surface(800, 600, QImage::Format_RGB32);
  QPainter painter(&surface);
  platform::QtCanvas canvas(painter);
  Htmlsubs::LayoutDocument(doc, canvas, 8, 780);
  doc.Paint(canvas, {0, 0, 800, 600}, 2000, 8, 8);
  std::printf("animated images: %zu\n", doc.AnimatedImages.size());

  using Clock = std::chrono::steady_clock;
  // Ticks with no frame due: the clock stands still.
  g_now += 200;  // past the skipped first tick
  doc.AnimationTick();
  auto t0 = Clock::now();
  for (int i = 0; i < ticks; ++i) doc.AnimationTick();
  const double idle = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / ticks;
  std::printf("tick, no frame due:   %.3f us\n", idle);

  // Ticks where every image composes its next frame.
  const int due = std::max(100, ticks / 1000);
  t0 = Clock::now();
  for (int i = 0; i < due; ++i) {
    g_now += 100;
    doc.AnimationTick();
  }
  const double busy = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / due;
  std::printf("tick, 10 frames due:  %.1f us\n", busy);

  // A paint of the page with the ten images.
  const int paints = 200;
  t0 = Clock::now();
  for (int i = 0; i < paints; ++i) doc.Paint(canvas, {0, 0, 800, 600}, 2000, 8, 8);
  const double paint = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / paints;
  std::printf("paint of the page:    %.1f us\n", paint);
  painter.end();
  HTMLGif::TGIFImage::SetClock({});
  doc.Clear();
  HTMLUn2::ImageCache().Clear();
  return 0;
}
