/*
 * Renders a document's sections as text, and runs the layout that gives those lines their figures.
 * DumpLayout writes a heading line and passes the document on as a cell to DumpCell, which appends
 * to one shared string and descends through each section's DumpChildren. The figures are those the
 * last layout stored, so LayoutDocument has to run before a layout dump.
 */
#include "Htmlsubs/Dump.h"

#include <cstdio>

#include "Htmlsubs/TextSection.h"

namespace Htmlsubs {

// A negative count is taken as zero and gives an empty quoted string, since it could otherwise
// turn into a huge length.
std::string DumpQuote(const char16_t* text, int count) { return platform::QuoteForDump(platform::TTextView(text, count < 0 ? 0 : count)); }

void DumpCell(const TCell& cell, int depth, std::string& out) {
  const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
  for (const auto& s : cell) {
    out += pad + s->ClassName() + " top=" + std::to_string(s->TopY) + " flow=" + std::to_string(s->FlowHeight) +
           " paint=" + std::to_string(s->PaintHeight) + " first=" + std::to_string(s->FirstIndex) +
           " count=" + std::to_string(s->IndexCount) + "\n";
    if (const auto* text = dynamic_cast<const TSection*>(s.get())) {
      for (const auto& line : text->LineList)
        out += pad + "  line x=" + std::to_string(line->StartX) + " above=" + std::to_string(line->PadAbove) +
               " band=" + std::to_string(line->BandHeight) + " below=" + std::to_string(line->PadBelow) +
               " extent=" + std::to_string(line->Extent) + " descent=" + std::to_string(line->BandDescent) + " " +
               DumpQuote(text->Chars.data() + line->FirstChar, line->CharsOnLine) + "\n";
    }
    // Going one step deeper puts nested cells two spaces further in than this section's line.
    s->DumpChildren(out, depth + 1);
  }
}

std::string DumpLayout(const TSectionList& document) {
  std::string out = "document y=" + std::to_string(document.StartY) + " count=" + std::to_string(document.IndexCount) +
                    " sections=" + std::to_string(document.Count()) + "\n";
  DumpCell(document, 0, out);
  return out;
}

std::string DumpText(const TSectionList& document) {
  std::string out;
  for (const auto& s : document)
    if (const auto* text = dynamic_cast<const TSection*>(s.get()))
      out += DumpQuote(text->Chars.data(), text->IndexCount) + "\n";
  return out;
}

int32_t LayoutDocument(TSectionList& document, platform::Canvas& canvas, int32_t y, int width) {
  int maxWidth = 0;
  int32_t curs = 0;
  // maxWidth and curs are needed for the call but dropped afterwards.
  return document.Layout(canvas, y, width, maxWidth, curs);
}

}  // namespace Htmlsubs
