// Marking every match of a search on the 10 MB generated page (the one
// viewer_bench loads): the time to find and mark a text with over 100,000
// matches, and the paint of an 800 x 600 viewport at the top, the middle and
// the end with and without the marks.
//
//   find_bench [--runs N] [WORD]
#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GeneratedViewer.h"
#include "BenchTiming.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/Scrivo.h"

namespace {

constexpr int kWidth = 800;
constexpr int kViewportHeight = 600;


}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = bench::RunsArgument(argc, argv);
  std::string word = "ine";  // in "engine" and "line": about 137,000 matches
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0)
      ++i;
    else
      word = argv[i];
  }
  Scrivo::TScrivo viewer;
  bench::LoadGeneratedPage(viewer, kWidth, kViewportHeight);

  int count = 0;
  for (const bool matchCase : {true, false}) {
    const double s = bench::BestSeconds(runs, [&] { count = viewer.HighlightAll(word, matchCase); });
    std::printf("highlight \"%s\" (%s): %d matches in %.1f ms\n", word.c_str(),
                matchCase ? "match case" : "any case", count, s * 1e3);
  }

  QImage image(kWidth, kViewportHeight, QImage::Format_RGB32);
  const int32_t end = std::max(0, viewer.MaxVertical - kViewportHeight);
  const std::pair<const char*, int32_t> at[] = {{"top", 0}, {"middle", end / 2}, {"end", end}};
  for (const bool marks : {false, true}) {
    if (marks)
      viewer.HighlightAll(word, false);
    else
      viewer.ClearHighlights();
    for (const auto& [name, y] : at) {
      viewer.RenderTo(image, y);  // warm the font caches
      constexpr int kRounds = 20;
      const double s = bench::BestSeconds(runs, [&] {
        for (int i = 0; i < kRounds; ++i) viewer.RenderTo(image, y);
      });
      std::printf("paint %-6s %s marks: %.3f ms\n", name, marks ? "with   " : "without", s * 1e3 / kRounds);
    }
  }
  return 0;
}
