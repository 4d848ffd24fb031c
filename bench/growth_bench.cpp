// How the warm load grows with the document: pages of 1,000 to 8,000
// paragraphs and tables of 1,000 to 8,000 rows are loaded by a viewer
// (TScrivo::LoadFile at 800 pixels: read, build, layout) after one load that
// warms the fonts; the best of the runs counts. Each size is reported with
// its time over the 1x size: 8x the content should cost at most about 8x
// (8.8x is the mark). The warm load is split into freeing the previous
// document, reading (lexer and builder) and layout.
//
//   growth_bench [--runs N] [--kind paragraphs|tables] [--size N]
//
// With --size only that size is loaded (runs times): for instruction counts
// under callgrind, where one size at a time is what is compared.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Scrivo/Scrivo.h"
#include "reader/Builder.h"

namespace {

constexpr int kWidth = 800;

// A page of paragraphs as manuals are: about 60 words each, a few words bold
// or italic, a link now and then, a heading every 20 paragraphs. Every
// paragraph has the same text, so that n paragraphs are n times one.
std::string GenerateParagraphs(int paragraphs) {
  std::string s = "<HTML><HEAD><TITLE>Paragraphs</TITLE></HEAD><BODY>\n";
  for (int p = 0; p < paragraphs; ++p) {
    if (p % 20 == 0) s += "<H2>Section heading</H2>\n";
    s += "<P>The quick brown fox jumps over the lazy dog and keeps running through the fields; "
         "<B>bold words</B> stand among plain ones, <I>italic words</I> as well, and "
         "<A HREF=\"page.htm#part\">a link to another page</A> &amp; some more text after it, "
         "until the paragraph wraps over several lines of the page at the width of the window.\n";
  }
  return s + "</BODY></HTML>\n";
}

// A table of rows x 4 text cells, every row of the same text.
std::string GenerateTable(int rows) {
  std::string s = "<HTML><BODY><TABLE BORDER=1>\n";
  for (int r = 0; r < rows; ++r) {
    s += "<TR>";
    for (int c = 0; c < 4; ++c) s += "<TD>Row cell " + std::to_string(c) + " with some text</TD>";
    s += "</TR>\n";
  }
  return s + "</TABLE></BODY></HTML>\n";
}

struct Timing {
  double load = 1e30, clear = 1e30, read = 1e30, layout = 1e30;
  int height = 0;
};

Timing Measure(Scrivo::TScrivo& viewer, const std::string& file, int runs) {
  Timing best;
  viewer.LoadFile(file);  // the fonts of this page measured, the allocator warm
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    viewer.LoadFile(file);
    best.load = std::min(best.load, t.nsecsElapsed() / 1e6);
    best.height = viewer.MaxVertical;
  }
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    viewer.Document->Clear();
    best.clear = std::min(best.clear, t.nsecsElapsed() / 1e6);
    viewer.AnchorNames.clear();
    t.restart();
    HtmlReader::ReadHtmlFile(file, *viewer.Document, viewer.AnchorNames);
    best.read = std::min(best.read, t.nsecsElapsed() / 1e6);
    t.restart();
    viewer.DoLayout();
    best.layout = std::min(best.layout, t.nsecsElapsed() / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int runs = 5;
  std::string kind;
  int only = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--kind" && i + 1 < argc)
      kind = argv[++i];
    else if (a == "--size" && i + 1 < argc)
      only = std::max(1, std::atoi(argv[++i]));
  }
  const std::string dir = QDir::tempPath().toStdString() + "/orlanta-growth-bench-" + std::to_string(QCoreApplication::applicationPid());
  QDir().mkpath(QString::fromStdString(dir));

  Scrivo::TScrivo viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.resize(kWidth, 600);
  viewer.show();
  QCoreApplication::processEvents();

  struct Kind {
    const char* name;
    std::string (*generate)(int);
  };
  for (const Kind& k : {Kind{"paragraphs", GenerateParagraphs}, Kind{"tables", GenerateTable}}) {
    if (!kind.empty() && kind != k.name) continue;
    std::printf("%s (warm load, best of %d)\n", k.name, runs);
    std::printf("%8s %7s %9s %7s %9s %7s %9s %7s %9s %7s %8s\n", "size", "KB", "load ms", "growth", "clear ms",
                "growth", "read ms", "growth", "layout ms", "growth", "height");
    Timing first;
    std::vector<int> sizes = {1000, 2000, 4000, 8000};
    if (only > 0) sizes = {only};
    for (int n : sizes) {
      const std::string file = dir + "/" + k.name + "-" + std::to_string(n) + ".htm";
      const std::string html = k.generate(n);
      std::ofstream(file, std::ios::binary) << html;
      const Timing t = Measure(viewer, file, runs);
      if (n == sizes.front()) first = t;
      std::printf("%8d %7zu %9.2f %6.2fx %9.2f %6.2fx %9.2f %6.2fx %9.2f %6.2fx %8d\n", n, html.size() / 1024,
                  t.load, t.load / first.load, t.clear, t.clear / first.clear, t.read, t.read / first.read, t.layout,
                  t.layout / first.layout, t.height);
      std::remove(file.c_str());
    }
    std::printf("\n");
  }
  QDir(QString::fromStdString(dir)).removeRecursively();
  return 0;
}
