#pragma once
// Text dumps of a document as the builder made it, for tests and for
// `orlanta-dump sections`, `layout` and `text`. The output is stable: one
// line per section (tables indent their rows and cells below them), integers
// and quoted texts only, so a change reads as a diff.
//
//   DocumentTitle "Hello"
//   DocumentBase ""
//   DocumentBaseTarget ""
//   0 TSection level=0 align=left "Some "
//       run 0 factor=12 style=- color=000000 "Times New Roman"
//       run 5 factor=12 style=B color=000000 "Times New Roman"
//   1 TParagraphSpace
//   2 ThtmlTable level=0 rows=1
//     row 0
//       cell 0 colspan=1 rowspan=1 valign=1
//         3 TSection level=0 align=left "x"
//   anchor "TOP" 0
#include <string>

#include "Htmlsubs/SectionList.h"
#include "reader/Builder.h"

namespace HtmlReader {

// A text in double quotes: \" and \\ escaped, controls as \xHH, the rest
// in UTF-8 (platform::QuoteForDump). The std::string form takes UTF-8.
std::string DumpQuoted(const std::string& utf8);
std::string DumpQuoted(const platform::TText& text);

// The document after a read: the three reader results, every section
// (numbered in document order, cells included), and the anchors with the
// number of their section. withRuns adds each text section's font runs,
// images and controls.
std::string DumpSections(const Htmlsubs::TSectionList& document, const TAnchorList& anchors, bool withRuns = true);

// The margins a viewer lays its document out with by default.
constexpr int kDumpMarginWidth = 10;
constexpr int kDumpMarginHeight = 5;

// Lays the document out the way a viewer of client width clientWidth does
// (margins as above) on a recording canvas; returns the document height.
int32_t LayoutForDump(Htmlsubs::TSectionList& document, int clientWidth);

// The laid-out document: its height, then every section with TopY and
// FlowHeight and every line of a text section with StartX, its height parts
// and its characters. Call LayoutForDump first.
std::string DumpLayout(const Htmlsubs::TSectionList& document);

// The text that selecting the whole laid-out document and copying it gives,
// without the clipboard's size limit, in UTF-8. Call LayoutForDump first.
std::string CopyAllText(Htmlsubs::TSectionList& document);

// Reads a file for the dumps: a name ending in ".txt" as plain text, every
// other as HTML.
void ReadForDump(const std::string& fileName, Htmlsubs::TSectionList& document, TAnchorList& anchors);

}  // namespace HtmlReader
