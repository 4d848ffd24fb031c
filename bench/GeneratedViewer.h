// A viewer off screen holding the generated page, as the benchmarks of the
// viewer's features (find, zoom, screen readers) measure it.
#pragma once

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GeneratedDocument.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/Scrivo.h"

namespace bench {

// The value of "--runs N" among the arguments, at least 1; 5 without it.
inline int RunsArgument(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  return runs;
}

// Shows the viewer off screen at width x height and loads the 10 MB
// generated page into it; prints the document's size.
inline void LoadGeneratedPage(Scrivo::TScrivo& viewer, int width, int height) {
  const std::string html = GenerateDocument(10u << 20);
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.resize(width, height);
  viewer.show();
  QCoreApplication::processEvents();
  viewer.LoadFromChars(html.data(), static_cast<int32_t>(html.size()));
  std::printf("document: %zu bytes, %d sections, height %d\n", html.size(), viewer.Document->Count(),
              viewer.MaxVertical);
}

}  // namespace bench
