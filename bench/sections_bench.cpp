// Line breaking and painting of text sections.
//
//   layout: nanoseconds per character of laying out a document of plain
//           paragraphs (should not grow with the paragraph length);
//   paint:  one 800 x 600 viewport in the middle of a 100-section and of a
//           100,000-section document (the second may cost at most twice the first);
//   one paragraph: a page that is one paragraph of 250,000 to 1,000,000
//           words, read and laid out (the time should grow with the words,
//           not faster).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Htmlsubs/Dump.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "reader/Builder.h"

using namespace Htmlsubs;
using Clock = std::chrono::steady_clock;

namespace {

std::string Paragraph(int words, int seed) {
  static const char* const kWords[] = {"lorem",       "ipsum",      "dolor",      "sit", "amet",
                                       "consectetur", "adipiscing", "elit",       "sed", "do",
                                       "eiusmod",     "tempor",     "incididunt", "ut",  "labore"};
  std::string s;
  for (int i = 0; i < words; ++i) {
    s += kWords[(i * 7 + seed) % 15];
    s += ' ';
  }
  return s;
}

// runsPerWord: every word gets a font run of its own (bold and plain in turn).
std::unique_ptr<TSectionList> Build(int sections, int words, bool runPerWord = false) {
  auto doc = std::make_unique<TSectionList>(nullptr, nullptr);
  TMyFont font, bold;
  bold.SetStyle(platform::fsBold);
  for (int i = 0; i < sections; ++i) {
    auto s = std::make_unique<TSection>(0, font, nullptr, alLeft);
    const std::string text = Paragraph(words, i);
    if (runPerWord) {
      std::size_t at = 0;
      for (int w = 0; at < text.size(); ++w) {
        const std::size_t end = text.find(' ', at) + 1;
        s->SwitchFont(*doc, w % 2 ? bold : font);
        s->AppendText(platform::Widen(text.substr(at, end - at)));
        at = end;
      }
    } else {
      for (std::size_t at = 0; at < text.size(); at += 200) s->AppendText(platform::Widen(text.substr(at, 200)));
    }
    doc->Add(std::move(s));
  }
  doc->SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  return doc;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double LayoutNsPerChar(int sections, int words, bool runPerWord = false) {
  auto doc = Build(sections, words, runPerWord);
  platform::RecordingCanvas canvas;
  LayoutDocument(*doc, canvas, 8, 780);  // warm the metrics
  const auto t0 = Clock::now();
  const int rounds = 5;
  for (int i = 0; i < rounds; ++i) LayoutDocument(*doc, canvas, 8, 780);
  const auto t1 = Clock::now();
  return Seconds(t0, t1) * 1e9 / rounds / doc->IndexCount;
}

// walk: every paint walks all sections (the paint origin changes each time,
// so the first visible section cannot be looked up).
double PaintMicroseconds(int sections, bool walk = false) {
  auto doc = Build(sections, 40);
  platform::RecordingCanvas measure;
  const int32_t height = LayoutDocument(*doc, measure, 8, 780);
  QImage image(800, 600, QImage::Format_RGB32);
  const int rounds = 200;
  doc->ScrollTo(height / 2);
  QPainter painter(&image);
  platform::QtCanvas canvas(painter);
  doc->Paint(canvas, {0, 0, 800, 600}, 2000, 10, 8);  // first paint
  const auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    image.fill(Qt::white);
    doc->Paint(canvas, {0, 0, 800, 600}, 2000, 10, walk ? 8 + (i & 1) : 8);
  }
  const auto t1 = Clock::now();
  return Seconds(t0, t1) * 1e6 / rounds;
}

// Seconds to read a page of one paragraph of words words and lay it out.
double OneParagraphSeconds(int words, int& sections) {
  std::string html = "<html><body><p>" + Paragraph(words, 3) + "</body></html>";
  double best = 1e30;
  for (int r = 0; r < 3; ++r) {
    TSectionList doc(nullptr, nullptr);
    doc.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
    HtmlReader::TAnchorList anchors;
    platform::RecordingCanvas canvas;
    const auto t0 = Clock::now();
    HtmlReader::ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors, {});
    LayoutDocument(doc, canvas, 8, 780);
    const auto t1 = Clock::now();
    best = std::min(best, Seconds(t0, t1));
    sections = doc.Count();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::printf("layout, ns per character:\n");
  for (int words : {10, 100, 1000, 3000})
    std::printf("  %5d-word paragraphs x 200: %6.1f ns   (a font run per word: %6.1f ns)\n", words,
                LayoutNsPerChar(200, words), LayoutNsPerChar(200, words, true));
  const double small = PaintMicroseconds(100);
  const double large = PaintMicroseconds(100000);
  std::printf("paint one 800x600 viewport:\n");
  std::printf("  100 sections:     %8.1f us\n", small);
  std::printf("  100,000 sections: %8.1f us  (ratio %.2f)\n", large, large / small);
  std::printf("  100,000 sections, walking every section: %8.1f us\n", PaintMicroseconds(100000, true));
  std::printf("one paragraph, read and laid out:\n");
  double first = 0;
  for (int words : {250000, 500000, 1000000}) {
    int sections = 0;
    const double t = OneParagraphSeconds(words, sections);
    if (first == 0) first = t;
    std::printf("  %7d words: %7.1f ms in %5d sections  (%.2f x the first)\n", words, t * 1e3, sections, t / first);
  }
  return 0;
}
