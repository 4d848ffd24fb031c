// Memory of plain text: what a text file costs beyond its own bytes, per
// line, when shown and while a copy of it is laid out for printing.
//
//   shown:    resident memory after LoadPlainText, less the file's size,
//             per line;
//   printing: the growth while the printing copy is made and laid out.
#include <QApplication>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Htmlsubs/SectionList.h"
#include "Scrivo/Scrivo.h"
#include "platform/Canvas.h"

namespace {

long ResidentKB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
  const std::string file = "/tmp/orlanta-plaintext-bench.txt";
  std::size_t bytes = 0;
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < lines; ++i) {
      const std::string line = "2026-12-24 06:00:00 line " + std::to_string(i) + " of the log, with some words\n";
      out << line;
      bytes += line.size();
    }
  }
  Scrivo::TScrivo viewer;
  viewer.resize(800, 600);
  malloc_trim(0);
  const long before = ResidentKB();
  viewer.LoadPlainText(file);
  malloc_trim(0);
  const long shown = ResidentKB();
  const double perLine = (static_cast<double>(shown - before) * 1024 - static_cast<double>(bytes)) / lines;
  std::printf("%d lines, %zu bytes of text\n", lines, bytes);
  std::printf("shown:    %.0f bytes per line beyond the text (%ld KB)\n", perLine, shown - before);
  {
    auto copy = Htmlsubs::TSectionList::Duplicate(*viewer.Document);
    copy->ForPrinter = true;
    platform::RecordingCanvas canvas;
    int maxWidth = 0;
    int32_t curs = 0;
    copy->Layout(canvas, 0, 700, maxWidth, curs);
    const long printing = ResidentKB();
    std::printf("printing: %.0f bytes per line more for the copy (%ld KB)\n",
                static_cast<double>(printing - shown) * 1024 / lines, printing - shown);
  }
  std::remove(file.c_str());
  return 0;
}
