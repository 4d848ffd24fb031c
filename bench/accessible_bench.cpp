// What a screen reader costs on the 10 MB generated page (the one
// viewer_bench loads): building the document's accessible text, the first
// count of its children (every link and control gets its interface), and
// the queries a reader repeats: a line, a word, a character's box, a link's
// name.
//
//   accessible_bench [--runs N]
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchTiming.h"
#include "GeneratedViewer.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/Accessible.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = bench::RunsArgument(argc, argv);
  Scrivo::TScrivo viewer;
  bench::LoadGeneratedPage(viewer, 800, 600);

  Scrivo::TDocumentText text;
  const double build = bench::BestSeconds(runs, [&] { text.Build(*viewer.Document); });
  std::printf("text: %lld characters in %zu pieces, built in %.1f ms\n", static_cast<long long>(text.Text.size()),
              text.Pieces.size(), build * 1e3);

  // The interface as a reader meets it: the first calls build what they need.
  QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(viewer.Panel);
  QAccessibleTextInterface* t = doc->textInterface();
  int count = 0, children = 0;
  const double first = bench::BestSeconds(1, [&] { count = t->characterCount(); });
  const double kids = bench::BestSeconds(1, [&] { children = doc->childCount(); });
  std::printf("first characterCount (%d): %.1f ms; first childCount (%d): %.1f ms\n", count, first * 1e3, children,
              kids * 1e3);

  constexpr int kRounds = 1000;
  int a = 0, b = 0;
  const int middle = count / 2;
  const double line = bench::BestSeconds(runs, [&] {
    for (int i = 0; i < kRounds; ++i) t->textAtOffset(middle + i, QAccessible::LineBoundary, &a, &b);
  });
  const double word = bench::BestSeconds(runs, [&] {
    for (int i = 0; i < kRounds; ++i) t->textAtOffset(middle + i, QAccessible::WordBoundary, &a, &b);
  });
  const int top = t->offsetAtPoint(viewer.Panel->mapToGlobal(QPoint(20, 20)));
  const double box = bench::BestSeconds(runs, [&] {
    for (int i = 0; i < kRounds; ++i) t->characterRect(std::max(0, top) + i % 100);
  });
  const double name = bench::BestSeconds(runs, [&] {
    for (int i = 0; i < kRounds; ++i) doc->child((children / 2 + i) % std::max(1, children))->text(QAccessible::Name);
  });
  std::printf("per call: line %.2f us, word %.2f us, character box %.2f us, link name %.2f us\n",
              line * 1e6 / kRounds, word * 1e6 / kRounds, box * 1e6 / kRounds, name * 1e6 / kRounds);
  return 0;
}
