// The layout dump of a table: the grid's figures, the column widths, then
// every row with its cells (placeholders shown as "-") and their content.
#include "Htmlsubs/Dump.h"
#include "Htmlsubs/Table.h"

namespace Htmlsubs {

// Writes the grid as the last layout left it: it reads stored fields and measures nothing, so a
// table not yet laid out shows its initial figures. Text is appended to out, indented two spaces
// per depth. The caption is written before or after the rows according to CaptionAbove, and not at
// all when its cell is empty.
void ThtmlTable::DumpChildren(std::string& out, int depth) const {
  const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
  auto n = [](auto v) { return std::to_string(v); };
  out += pad + "grid cols=" + n(ColumnCount) + " rows=" + n(Rows.Count()) + " width=" + n(GridWidth) +
         " total=" + n(TotalWidth) + " height=" + n(GridHeight) + " left=" + n(LeftOffset) + " gridx=" + n(GridIndent) +
         " spacing=" + n(CellSpacing) + " padding=" + n(CellPadding) + "\n";
  out += pad + "widths";
  for (int c = 0; c < ColumnCount; ++c) out += " " + n(ColWidths[static_cast<std::size_t>(c)]);
  out += "\n";
  auto cell = [&](const TCellObj& c, const std::string& name) {
    out += pad + "  " + name + " span=" + n(c.ColSpan) + "x" + n(c.RowSpan) + " width=" + n(c.SpanWidth) +
           " height=" + n(c.SpanHeight) + " content=" + n(c.ContentHeight) + " offset=" + n(c.ContentOffset) + "\n";
    // One level deeper than the cell's own line, which already stands one level inside its row.
    DumpCell(*c.Cell, depth + 2, out);
  };
  if (Caption->Cell->Count() > 0 && CaptionAbove) {
    out += pad + "caption above band=" + n(CaptionBand) + "\n";
    DumpCell(*Caption->Cell, depth + 1, out);
  }
  for (int r = 0; r < Rows.Count(); ++r) {
    const TCellList& row = *Rows[r];
    out += pad + "row " + n(r) + " height=" + n(row.HeightOfRow) + " tallest=" + n(row.TallestSpan) + "\n";
    for (int p = 0; p < row.Count(); ++p) {
      // Placeholders hold no content cell, so they must not reach the lambda, which dereferences
      // it. A cell spanning two columns from column 0 gives a full "cell 0" entry, then "cell 1
      // -".
      if (row[p]->IsPlaceholder())
        out += pad + "  cell " + n(p) + " -\n";
      else
        cell(*row[p], "cell " + n(p));
    }
  }
  if (Caption->Cell->Count() > 0 && !CaptionAbove) {
    out += pad + "caption below band=" + n(CaptionBand) + "\n";
    DumpCell(*Caption->Cell, depth + 1, out);
  }
}

}  // namespace Htmlsubs
