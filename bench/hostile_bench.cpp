// The viewer on hostile documents that used to be slow: tables nested
// 256 deep whose innermost table gets every remaining row, and thousands of
// floating images. For each document it times what the viewer does with
// it: load (read, build, layout at 1,000 pixels), then at widths 1, 200 and
// 1,000 a layout, two paints, the scroll round trip, counting and copying
// the selection; then it prints the document to a PDF file in a temporary
// folder. Nested tables are also timed by depth and by rows of the
// innermost table.
//
//   hostile_bench [FILE...]   (without files: the generated documents)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Htmlsubs/SectionList.h"
#include "Scrivo/Scrivo.h"

namespace {

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string Page(const std::string& body) { return "<html><body>" + body + "</body></html>"; }

struct Doc {
  std::string Name;
  std::string Text;
};

double Ms(QElapsedTimer& t) {
  const double ms = t.nsecsElapsed() / 1e6;
  t.restart();
  return ms;
}

void Run(const Doc& d) {
  QElapsedTimer t;
  t.start();
  Scrivo::TScrivo viewer;
  viewer.resize(1000, 400);
  viewer.LoadFromChars(d.Text.data(), static_cast<int32_t>(d.Text.size()));
  const double load = Ms(t);
  double layout = 0, paint = 0, scroll = 0, select = 0;
  for (int width : {1, 200, 1000}) {
    viewer.resize(width, 300);
    viewer.DoLayout();
    layout += Ms(t);
    QImage image(std::max(width, 1), 300, QImage::Format_RGB32);
    viewer.RenderTo(image, 0);
    viewer.RenderTo(image, std::max<int32_t>(0, viewer.MaxVertical / 2));
    paint += Ms(t);
    viewer.SetScrollPosition(viewer.ScrollPosition());
    scroll += Ms(t);
    (void)viewer.Document->SelectionLength();
    viewer.Document->CopySelectionToClipboard();
    select += Ms(t);
  }
  QTemporaryDir dir;
  QPrinter& printer = Scrivo::CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("out.pdf"));
  viewer.resize(1000, 300);
  viewer.DoLayout();
  t.restart();
  viewer.PrintPages(1, 9999);
  const double print = Ms(t);
  printer.setOutputFileName(QString());
  std::printf("%-28s load %8.1f  layout %8.1f  paint %7.1f  scroll %5.1f  select %5.1f  print %8.1f ms  pages %zu\n",
              d.Name.c_str(), load, layout, paint, scroll, select, print, viewer.PrintedPageTops.size());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<Doc> docs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream f(argv[i], std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    docs.push_back({argv[i], s.str()});
  }
  if (docs.empty()) {
    // Tables nest at most 256 deep: past that every further table tag only
    // adds rows to the innermost table.
    for (int depth : {1000, 10000, 100000})
      docs.push_back({"nested tables " + std::to_string(depth), Page(Repeat("<table><tr><td>", depth) + "x")});
    for (int depth : {16, 64, 256})
      for (int rows : {1000, 10000})
        docs.push_back({"depth " + std::to_string(depth) + " rows " + std::to_string(rows),
                        Page(Repeat("<table><tr><td>", depth) + "<table>" + Repeat("<tr><td>x<td>y", rows))});
    for (int rows : {10000, 100000})
      docs.push_back({"rows " + std::to_string(rows), Page("<table>" + Repeat("<tr><td>x", rows) + "</table>")});
    for (int n : {1000, 10000})
      docs.push_back({"floating images " + std::to_string(n),
                      Page(Repeat("<img src=missing.gif alt=\"no picture\" width=20 height=20 align=left>", n))});
  }
  for (const Doc& d : docs) Run(d);
  return 0;
}
