// How long TextExtentOf takes over a 100-character run of the document's
// text: one advance-table lookup per byte from the cached font metrics, no
// allocation. Prints nanoseconds per call for a few fonts.
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include "HTMLUn2/DrawHelpers.h"
#include "platform/Canvas.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  // Latin-1 letters take the font's table, the quotes (beyond U+00FF) its
  // lazily filled cache.
  std::u16string run;
  const std::u16string words = u"The quick brown fox jumps over the lazy dog, caf\u00E9 \u201Cquoted\u201D text. ";
  while (run.size() < 100) run += words;
  run.resize(100);

  const struct {
    const char* face;
    int size;
    uint8_t style;
  } fonts[] = {{"Times New Roman", 12, 0}, {"Arial", 10, platform::fsBold}, {"Courier New", 10, 0}};

  constexpr int kCalls = 5'000'000;
  for (const auto& f : fonts) {
    platform::RecordingCanvas canvas;
    platform::FontSpec fontSpec;
    fontSpec.Name = f.face;
    fontSpec.Size = f.size;
    fontSpec.Style = f.style;
    canvas.SetFont(fontSpec);
    uint64_t sink = HTMLUn2::TextExtentOf(canvas, run.data(), 100);  // the metrics are built here
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      // Vary the start so the compiler cannot hoist the loop body.
      sink += HTMLUn2::TextExtentOf(canvas, run.data() + (i & 1), 99);
    }
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("TextExtentOf, 99-100 chars, %-15s %2dpt style %d: %6.1f ns per call (checksum %llu)\n", f.face,
                f.size, f.style, ns / kCalls, static_cast<unsigned long long>(sink % 1000));
  }
  return 0;
}
