/*
 * Turns a document into stable text in three ways: its section structure, its layout, and the text
 * a full copy would give. DumpSections drives TSectionsWalk, which goes through the cells
 * recursively, appends to one string and remembers the number of each section so that anchors can
 * be resolved at the end. CopyAllText instead selects everything and lets the document's own copy
 * code write into a buffer without a size limit.
 */
#include "reader/SectionDump.h"

#include <cstdio>
#include <map>

#include "HTMLUn2/SelText.h"
#include "Htmlsubs/Dump.h"
#include "Htmlsubs/TextSection.h"
#include "platform/Canvas.h"
#include "reader/ModelFactory.h"

namespace HtmlReader {

using Htmlsubs::TCell;
using Htmlsubs::TSection;
using Htmlsubs::TSectionBase;
using Htmlsubs::TSectionList;

std::string DumpQuoted(const std::string& utf8) { return platform::QuoteForDump(platform::FromUtf8(utf8)); }
std::string DumpQuoted(const platform::TText& text) { return platform::QuoteForDump(text); }

namespace {

std::string Indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

const char* AlignName(int a) {
  switch (a) {
    case Htmlsubs::alLeft:
      return "left";
    case Htmlsubs::alCenter:
      return "center";
    case Htmlsubs::alRight:
      return "right";
    default:
      return "?";
  }
}

// Negative values print as signed decimals after "sys". For others the bytes are swapped into
// reading order: 0x0000FF has 255 in its low byte and prints as #FF0000.
std::string ColourText(platform::TColor c) {
  char buf[24];
  if (c < 0) {
    std::snprintf(buf, sizeof buf, "sys%d", static_cast<int>(c));
  } else {
    // The Windows layout keeps red in the low byte; shown as #RRGGBB.
    const unsigned v = static_cast<unsigned>(c);
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  }
  return buf;
}

// Letters are added in a fixed order, so bold with italic gives "BI"; no style gives "-", which
// keeps the field from being blank.
std::string StyleText(uint8_t style) {
  std::string s;
  if (style & platform::fsBold) s += 'B';
  if (style & platform::fsItalic) s += 'I';
  if (style & platform::fsUnderline) s += 'U';
  if (style & platform::fsStrikeOut) s += 'S';
  return s.empty() ? "-" : s;
}

// Walks depth first with one counter for the whole document, cells and captions included.
struct TSectionsWalk {
  bool WithRuns;
  std::string Out;
  int Next = 0;
  std::map<const TSectionBase*, int> Numbers;

  void Cell(const TCell& cell, int depth) {
    for (const auto& s : cell) Section(*s, depth);
  }

  void Section(const TSectionBase& s, int depth) {
    // The number is taken before any nested section is visited: a table numbered 2 has 3 as the
    // first section inside it.
    const int n = Next++;
    Numbers[&s] = n;
    Out += Indent(depth) + std::to_string(n) + " " + s.ClassName();
    TTableView table;
    // Text sections are tested first; the order matters because only what fails this test is tried
    // as a table, then as a heading space. Anything else prints just its number and class name.
    if (const auto* t = dynamic_cast<const TSection*>(&s)) {
      Out += " level=" + std::to_string(t->ListLevel) + " align=" + AlignName(t->Alignment);
      if (t->MarkerKind == Htmlsubs::mkNumbered)
        Out += " number=" + std::to_string(t->ListNumber) + " type=" + std::string(1, t->NumberType()) +
               " marker=" + DumpQuoted(t->NumberText());
      if (t->MarkerKind == Htmlsubs::mkBulleted && t->PlainBullet()) Out += " plain";
      if (t->ClearKind != Htmlsubs::ckNone) Out += " clear=" + std::to_string(t->ClearKind);
      Out += " " + DumpQuoted(t->Text()) + "\n";
      if (WithRuns) Runs(*t, depth + 2);
    } else if (ViewTable(s, table)) {
      Out += " level=" + std::to_string(SectionLevel(s)) + " rows=" + std::to_string(table.Rows.size()) + "\n";
      // An upper caption is walked before the rows and a lower one after them, so its place also
      // decides the section numbers.
      if (table.Caption && table.CaptionAbove) Caption(*table.Caption, depth + 1, "top");
      for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        Out += Indent(depth + 1) + "row " + std::to_string(r) + "\n";
        for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
          const TTableCellView& cell = table.Rows[r][c];
          Out += Indent(depth + 2) + "cell " + std::to_string(c) + " colspan=" + std::to_string(cell.ColSpan) +
                 " rowspan=" + std::to_string(cell.RowSpan) + " valign=" + std::to_string(cell.VAlign) + "\n";
          if (cell.Cell) Cell(*cell.Cell, depth + 3);
        }
      }
      if (table.Caption && !table.CaptionAbove) Caption(*table.Caption, depth + 1, "bottom");
    } else if (HeadingLevelOf(s) >= 0) {
      Out += " heading=" + std::to_string(HeadingLevelOf(s)) + "\n";
    } else {
      Out += "\n";
    }
  }

  void Caption(const TCell& cell, int depth, const char* where) {
    Out += Indent(depth) + "caption " + where + "\n";
    Cell(cell, depth + 1);
  }

  void Runs(const TSection& t, int depth) {
    for (const auto& run : t.Runs) {
      const Htmlsubs::TMyFont& f = *run->Font;
      Out += Indent(depth) + "run " + std::to_string(run->StartIndex) + " factor=" + std::to_string(f.SizeFactor) +
             " style=" + StyleText(f.Style()) + " color=" + ColourText(f.Color()) + " " + DumpQuoted(f.Name());
      // Only shifts 1 and 2 print a word; ordinary text adds nothing to the line.
      if (run->ScriptShift == 1) Out += " sub";
      if (run->ScriptShift == 2) Out += " sup";
      if (run->IsLink()) Out += " link=" + DumpQuoted(run->Link().Url) + " target=" + DumpQuoted(run->Link().Target);
      Out += "\n";
    }
    for (const auto& img : t.Pictures)
      Out += Indent(depth) + "image " + std::to_string(img->CharIndex) + " src=" + DumpQuoted(img->SrcName) + "\n";
    for (const Htmlsubs::TFormControlObj* c : t.Controls.Items)
      Out += Indent(depth) + "control " + std::to_string(c->TextIndex) + " name=" + DumpQuoted(c->Name) + "\n";
  }
};

// Collects the selected text without a size limit.
class TStringBuffer : public HTMLUn2::SelTextCount {
 public:
  explicit TStringBuffer(platform::TText& out) : out_(out) {}
  void AppendChars(const char16_t* chars, int32_t count) override {
    // Control and image markers stand for objects, not characters, and are dropped from the
    // output. Length still grows by the whole count, markers included.
    for (int32_t i = 0; i < count; ++i)
      if (chars[i] != HTMLUn2::kControlMarker && chars[i] != HTMLUn2::kImageMarker) out_ += chars[i];
    Length += count;
  }

 private:
  platform::TText& out_;
};

}  // namespace

std::string DumpSections(const TSectionList& document, const TAnchorList& anchors, bool withRuns) {
  TSectionsWalk walk{withRuns, {}, 0, {}};
  // These three calls take no document: they report the reader's current results, so dump before
  // another read replaces them.
  walk.Out = "DocumentTitle " + DumpQuoted(DocumentTitle()) + "\nDocumentBase " + DumpQuoted(DocumentBase()) +
             "\nDocumentBaseTarget " + DumpQuoted(DocumentBaseTarget()) + "\n";
  walk.Cell(document, 0);
  // Runs after the walk because Numbers must be full by then. An anchor whose section was not met
  // in the walk prints "?" in place of a number.
  for (const TAnchor& a : anchors) {
    auto it = walk.Numbers.find(a.Section);
    walk.Out +=
        "anchor " + DumpQuoted(a.Name) + " " + (it == walk.Numbers.end() ? "?" : std::to_string(it->second)) + "\n";
  }
  return walk.Out;
}

int32_t LayoutForDump(TSectionList& document, int clientWidth) {
  platform::RecordingCanvas canvas;
  int maxWidth = 0;
  int32_t curs = 0;
  // The side margin is taken off twice: a client width of 500 leaves 480 for the text. The maximum
  // width and the cursor are required by the call but dropped here.
  return document.Layout(canvas, kDumpMarginHeight, clientWidth - 2 * kDumpMarginWidth, maxWidth, curs);
}

std::string DumpLayout(const TSectionList& document) { return Htmlsubs::DumpLayout(document); }

std::string CopyAllText(TSectionList& document) {
  platform::TText text;
  const TSectionBase* last = document.Last();
  if (!last) return {};
  document.SelBegin = 0;
  // The end is one past the last section's final position: FirstIndex 40 with IndexCount 12 gives
  // 52. An empty document or an end of 0 returns an empty string. SelBegin and SelEnd keep their
  // new values after the call.
  document.SelEnd = last->FirstIndex + last->IndexCount;
  if (document.SelEnd <= 0) return {};
  // The buffer writes into the local text, so it must leave the document before text dies, even
  // when copying throws. Being declared after text, release is destroyed first.
  struct Release {
    TSectionList& list;
    ~Release() { list.SelectionBuffer.reset(); }
  } release{document};
  document.SelectionBuffer = std::make_unique<TStringBuffer>(text);
  document.CopySelection();
  document.SelectionBuffer->Finish();
  return platform::ToUtf8(text);
}

void ReadForDump(const std::string& fileName, TSectionList& document, TAnchorList& anchors) {
  // Compares without regard to case, provided ext is given in lower case. For "NOTES.TXT" the
  // comparison starts at index 5; the size check keeps that subtraction from wrapping on shorter
  // names. The cast is needed because tolower is undefined for negative char values.
  auto endsWith = [&](const char* ext) {
    const std::string e = ext;
    if (fileName.size() < e.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(fileName[fileName.size() - e.size() + i])) != e[i]) return false;
    return true;
  };
  if (endsWith(".txt"))
    ReadTextFile(fileName, document, anchors);
  else
    ReadHtmlFile(fileName, document, anchors);
}

}  // namespace HtmlReader
