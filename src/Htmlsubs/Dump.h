#pragma once
// Text dumps of a document, for tests and for the dump tool: integers only,
// one line per section and per laid-out line, so that a layout can be
// compared with an expected file and a change reads as a diff.
//
//   TSection top=8 flow=38 paint=38 first=0 count=24
//     line x=0 above=0 band=19 below=0 extent=19 descent=4 "Hello world, "
#include <string>

#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

// Bytes as a quoted string: \" and \\ escaped, bytes below 32 or above 126 as \xHH.
std::string DumpQuote(const char16_t* text, int count);

// Every section of a cell and, for text sections, every line; depth gives
// the indentation (two spaces per step) for cells inside tables.
void DumpCell(const TCell& cell, int depth, std::string& out);

// The laid-out document: its height line, then DumpCell.
std::string DumpLayout(const TSectionList& document);

// The text of every text section, one quoted line per section.
std::string DumpText(const TSectionList& document);

// Lays a document out the way a viewer does (top y, width) and returns its height.
int32_t LayoutDocument(TSectionList& document, platform::Canvas& canvas, int32_t y, int width);

}  // namespace Htmlsubs
