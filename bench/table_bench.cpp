// Layout cost of long tables: tables of 1,000, 2,000, 4,000 and 8,000 rows
// of five columns (text cells, a few row and column spans, one nested
// table every hundred rows) are laid out several times; the best run is
// reported with its growth over the previous size. Column widths and row
// heights cost O(rows x columns) per layout, so doubling the rows should at
// most double the time.
//
//   table_bench [runs [rows]]
//
// With rows given, only that size is laid out (runs times): for instruction
// counts under callgrind, where one size at a time is what is compared.
#include "BenchTiming.h"
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/Table.h"
#include "Htmlsubs/TextSection.h"

using namespace Htmlsubs;

namespace {

HTMLUn2::TAttributeList Attr(HTMLUn2::THtmlSymbol which, int value) {
  HTMLUn2::TAttributeList list;
  list.Add(std::make_unique<HTMLUn2::TAttribute>(which, value, std::to_string(value)));
  return list;
}

// The row number in five digits, so that every size of table has rows of
// the same text and the growth measures the rows, not longer numbers.
std::string Padded(int r) {
  std::string n = std::to_string(r);
  return std::string(n.size() < 5 ? 5 - n.size() : 0, '0') + n;
}

void AddText(TCell& cell, const TMyFont& font, const std::string& text) {
  auto s = std::make_unique<TSection>(0, font, nullptr, alLeft);
  s->AppendText(platform::Widen(text));
  cell.Add(std::move(s));
}

std::unique_ptr<ThtmlTable> MakeTable(TSectionList& doc, TCell& outer, const TMyFont& font, int rows) {
  auto table = std::make_unique<ThtmlTable>(doc, Attr(HTMLUn2::syBorder, 1), alLeft, &outer, 0);
  for (int r = 0; r < rows; ++r) {
    auto row = std::make_unique<TCellList>();
    for (int c = 0; c < 5; ++c) {
      // Every 7th row starts a cell spanning two columns (in place of two
      // cells); every 11th row one spanning three rows in the last column.
      if (r % 7 == 0 && c == 1) continue;
      const bool colSpan = r % 7 == 0 && c == 0;
      const bool rowSpan = r % 11 == 0 && c == 4;
      auto cell = std::make_unique<TCellObj>(doc, vaMiddle,
                                             colSpan   ? Attr(HTMLUn2::syColSpan, 2)
                                             : rowSpan ? Attr(HTMLUn2::syRowSpan, 3)
                                                       : HTMLUn2::TAttributeList());
      AddText(*cell->Cell, font, "Row " + Padded(r) + " column " + std::to_string(c) + " with a few words");
      if (r % 100 == 50 && c == 2) cell->Cell->Add(MakeTable(doc, *cell->Cell, font, 3));
      row->Add(std::move(cell));
    }
    table->Rows.Add(std::move(row));
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<int> sizes = {1000, 2000, 4000, 8000};
  if (argc > 2) sizes = {std::max(1, std::atoi(argv[2]))};
  platform::RecordingCanvas canvas;
  std::printf("%8s %12s %10s %10s\n", "rows", "layout ms", "growth", "height");
  double previous = 0;
  for (int rows : sizes) {
    TSectionList doc(nullptr, nullptr);
    TMyFont font;
    doc.Add(MakeTable(doc, doc, font, rows));
    doc.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
    int32_t height = 0;
    const double s = bench::BestSeconds(runs, [&] {
      int maxWidth = 0;
      int32_t curs = 0;
      height = doc.Layout(canvas, 0, 800, maxWidth, curs);
    });
    std::printf("%8d %12.2f %10s %10d\n", rows, s * 1000,
                previous > 0 ? (std::to_string(s / previous).substr(0, 4) + "x").c_str() : "-", height);
    previous = s;
  }
  if (argc > 2) return 0;
  // Nesting: a chain of one-cell tables, each inside the cell of the one
  // around it. Each level is measured once per layout of the outermost
  // table, so the time grows with the square of the depth at most.
  std::printf("\n%8s %12s\n", "depth", "layout ms");
  for (int depth : {10, 20, 40, 80}) {
    TSectionList doc(nullptr, nullptr);
    TMyFont font;
    TCell* cell = &doc;
    for (int level = 0; level < depth; ++level) {
      auto table = std::make_unique<ThtmlTable>(doc, Attr(HTMLUn2::syBorder, 1), alLeft, cell, 0);
      auto row = std::make_unique<TCellList>();
      auto c = std::make_unique<TCellObj>(doc, vaTop, HTMLUn2::TAttributeList());
      AddText(*c->Cell, font, "level " + std::to_string(level));
      TCell* inner = c->Cell.get();
      row->Add(std::move(c));
      table->Rows.Add(std::move(row));
      cell->Add(std::move(table));
      cell = inner;
    }
    doc.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
    const double s = bench::BestSeconds(runs, [&] {
      int maxWidth = 0;
      int32_t curs = 0;
      doc.Layout(canvas, 0, 2000, maxWidth, curs);
    });
    std::printf("%8d %12.2f\n", depth, s * 1000);
  }
  return 0;
}
