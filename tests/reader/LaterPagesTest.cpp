// What the builder makes of markup that pages written after the 1990s use:
// tabs in preformatted text and plain text files, and the elements whose
// content is literal text (STYLE, XMP, LISTING, PLAINTEXT).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "reader/BuildState.h"
#include "reader/Builder.h"
#include "reader/SectionDump.h"
#include "support/TestSupport.h"

using namespace HtmlReader;
using Htmlsubs::TSectionList;

namespace {

// The sections dump without the three reader results.
std::string Sections(TSectionList& doc, const TAnchorList& anchors) {
  std::string dump = DumpSections(doc, anchors, false);
  return dump.substr(dump.find("0 TSection"));
}

std::string BuildBuffer(const std::string& html) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  return Sections(doc, anchors);
}

// What selecting everything and copying gives.
std::string CopyOf(const std::string& html) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  LayoutForDump(doc, 640);
  return CopyAllText(doc);
}

// Tabs expanded by hand: to the next multiple of 8 columns of the line.
std::string Expanded(const std::string& text) {
  std::string out;
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\n') {
      out += c;
      column = 0;
    } else if (c == '\t') {
      do out += ' ', ++column;
      while (column % 8 != 0);
    } else {
      out += c;
      ++column;
    }
  }
  return out;
}

TEST(Tabs, SpacesToTheNextStop) {
  const int cases[][2] = {{0, 8}, {1, 7}, {6, 2}, {7, 1}, {8, 8}, {9, 7}, {15, 1}, {16, 8}, {1000001, 7}};
  for (const auto& c : cases) EXPECT_EQ(c[1], SpacesToNextTabStop(static_cast<std::size_t>(c[0]))) << c[0];
}

TEST(Tabs, PreformattedColumnsLineUp) {
  struct Case {
    const char* name;
    const char* html;
    const char* text;  // the preformatted sections' texts, one per line
  } cases[] = {
      {"Columns", "<pre>name\tsize\nlongername\t12\n</pre>", "name    size|longername      12| "},
      {"FromTheLineStart", "<pre>\tx\n12345678\ty\n1234567\tz</pre>", "        x|12345678        y|1234567 z"},
      // Characters before the tab in other runs, entities and tags count as
      // what they show; the tab just after a tag is one too.
      {"AfterTagsAndEntities", "<pre>a<b>bc</b>\td&amp;\te<a href=x>\tf</a></pre>", "abc     d&      e       f"},
      // A tab inside a comment or a tag is no text.
      {"CommentsAndTags", "<pre>ab<!--\t-->\tc<font\tsize=2>d\te</font></pre>", "ab      cd      e"},
      {"Consecutive", "<pre>\t\tx\t \ty</pre>", "                x       ^       y"},
  };
  for (const Case& c : cases) {
    const std::string dump = BuildBuffer(c.html);
    std::string texts, expected = c.text;
    for (char& ch : expected)
      if (ch == '^') ch = ' ';
    for (std::size_t at = dump.find("TPreFormated"); at != std::string::npos; at = dump.find("TPreFormated", at + 1)) {
      const std::size_t open = dump.find('"', at), close = dump.find('"', open + 1);
      if (!texts.empty()) texts += '|';
      texts += dump.substr(open + 1, close - open - 1);
    }
    EXPECT_EQ(expected, texts) << c.name << "\n" << dump;
  }
  // Outside preformatted text a tab is a blank like any other.
  EXPECT_EQ("0 TSection level=0 align=left \"a b\"\n", BuildBuffer("a\t\tb"));
}

TEST(Tabs, CopyingGivesTheSpacesATabTook) {
  EXPECT_EQ("a       b\r\n12345678        c\r\n", CopyOf("<pre>a\tb\n12345678\tc</pre>"));
}

// Lines of tabs, spaces and letters, long enough to cross the chunks every
// source reads in (file 2,000 bytes, stream 250, one line per string), with
// tabs at every offset of a chunk.
std::string TabbyLines() {
  std::string text;
  uint32_t seed = 7;
  for (int line = 0; line < 120; ++line) {
    const int n = 1 + line % 37;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int pick = static_cast<int>(seed >> 16) % 5;
      text += pick == 0 ? '\t' : pick == 1 ? ' ' : static_cast<char>('a' + pick);
    }
    text += '\n';
  }
  return text;
}

TEST(Tabs, EverySourceExpandsTheSame) {
  const std::string text = TabbyLines();
  const std::string html = "<pre>" + text + "</pre>";
  const std::string fromBuffer = BuildBuffer(html);
  // The texts of the buffer read are the lines expanded by hand.
  std::string lines;
  for (std::size_t at = fromBuffer.find("TPreFormated"); at != std::string::npos;
       at = fromBuffer.find("TPreFormated", at + 1)) {
    const std::size_t open = fromBuffer.find('"', at), close = fromBuffer.rfind('"', fromBuffer.find('\n', at));
    lines += fromBuffer.substr(open + 1, close - open - 1) + "\n";
  }
  EXPECT_EQ(Expanded(text) + " \n", lines);  // the empty line before </pre> keeps one space

  testsupport::TempDir dir;
  {
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    ReadHtmlFile(dir.Write("tabs.htm", html), doc, anchors);
    EXPECT_EQ(fromBuffer, Sections(doc, anchors)) << "file";
  }
  {
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    std::istringstream stream(html);
    ReadHtmlStream(stream, doc, anchors);
    EXPECT_EQ(fromBuffer, Sections(doc, anchors)) << "stream";
  }
  {
    TStringList strings;
    std::istringstream in(html);
    for (std::string l; std::getline(in, l);) strings.push_back(l);
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    ReadHtmlStrings(strings, doc, anchors);
    // The line end after the last line adds an empty section below the text.
    const std::string dump = Sections(doc, anchors);
    EXPECT_EQ(fromBuffer, dump.substr(0, dump.rfind("122 TSection"))) << "strings";
  }
  // A plain text file expands its tabs the same way.
  {
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    ReadTextFile(dir.Write("tabs.txt", text), doc, anchors);
    LayoutForDump(doc, 640);
    std::string copied = CopyAllText(doc);
    for (std::size_t at; (at = copied.find('\r')) != std::string::npos;) copied.erase(at, 1);
    EXPECT_EQ(Expanded(text) + " \n", copied);
  }
}

// ------------------------------------------------------------ literal text

struct TPage {
  const char* Name;
  const char* Html;
  const char* Expected;  // the sections, without the first (empty) one where there is one
};

TEST(LiteralText, ElementsReadAsTheirKindAsks) {
  const TPage pages[] = {
      // STYLE is never shown, wherever it stands.
      {"StyleInHead", "<html><head><style>body { color: red }</style></head><body>text",
       "0 TSection level=0 align=left \"text\"\n"},
      {"StyleInText", "a<style>p{x:1} <b>q</b> &amp;</style>b", "0 TSection level=0 align=left \"ab\"\n"},
      {"StyleWithAComment", "a<style>\n<!-- p > b { } --></style>b", "0 TSection level=0 align=left \"ab\"\n"},
      {"StyleEndsOnlyAtItsOwnEndTag", "a<style>x</stylex>y</STYLE >b", "0 TSection level=0 align=left \"ab\"\n"},
      {"StyleWithoutEnd", "a<style>rest <p>of it", "0 TSection level=0 align=left \"a\"\n"},
      {"StyleInPre", "<pre>a<style>q</style>b</pre>",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"ab\"\n"},
      {"StyleInAList", "<ul><li>a<style>q</style>b</ul>",
       "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left \"ab\"\n"},
      {"StyleBetweenRows", "<table><style>q</style><tr><td>c</table>",
       "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=1\n  row 0\n"
       "    cell 0 colspan=1 rowspan=1 valign=1\n      2 TSection level=0 align=left \"c\"\n"},
      {"StyleInACell", "<table><tr><td>a<style>q</style>b</table>",
       "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=1\n  row 0\n"
       "    cell 0 colspan=1 rowspan=1 valign=1\n      2 TSection level=0 align=left \"ab\"\n"},
      // XMP and LISTING are PRE whose content is literal up to their end tag.
      {"XmpKeepsMarkupAsText", "<xmp><b>bold</b> &amp; <!-- c --> <p></xmp>after",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"<b>bold</b> &amp; <!-- c --> <p>\"\n"
       "2 TSection level=0 align=left \"after\"\n"},
      {"XmpStartsWithADeclarationAndAComment", "<xmp><!DOCTYPE html>\n<!-- c --></xmp>",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"<!DOCTYPE html>\"\n"
       "2 TPreFormated level=0 align=left \"<!-- c -->\"\n"},
      {"StyleStartsWithAnUnclosedComment", "a<style><!-- p { }</style>b", "0 TSection level=0 align=left \"ab\"\n"},
      {"PlainTextStartsWithAComment", "<plaintext><!-- open",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"<!-- open\"\n"},
      {"XmpLinesAndTabs", "<xmp>a\tb\n  c</XMP >",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"a       b\"\n"
       "2 TPreFormated level=0 align=left \"  c\"\n"},
      {"XmpEndNeedsItsWholeName", "<xmp>a</xmpb>c</xm>d</xmp>e",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"a</xmpb>c</xm>d\"\n"
       "2 TSection level=0 align=left \"e\"\n"},
      {"AfterTheEndMarkupCountsAgain", "<xmp>a</xmp><!-- gone --><b>b</b>",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"a\"\n"
       "2 TSection level=0 align=left \"b\"\n"},
      {"ListingIsNotEndedByOtherTags", "<listing>x</pre></td>y</listing>z",
       "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"x</pre></td>y\"\n"
       "2 TSection level=0 align=left \"z\"\n"},
      {"XmpWithoutEnd", "<xmp>open <b>", "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"open <b>\"\n"},
      {"XmpInAList", "<ol><li>a<xmp><li></xmp><li>b</ol>",
       "0 TSection level=0 align=left \"\"\n1 TOListItem level=1 align=left number=1 type=1 marker=\"1.\" \"a\"\n"
       "2 TPreFormated level=1 align=left \"<li>\"\n"
       "3 TOListItem level=1 align=left number=2 type=1 marker=\"2.\" \"b\"\n"},
      // PLAINTEXT: the rest of the file, its end tag included.
      {"PlainText", "a<plaintext><b>x</b>\n</plaintext>y",
       "0 TSection level=0 align=left \"a\"\n1 TPreFormated level=0 align=left \"<b>x</b>\"\n"
       "2 TPreFormated level=0 align=left \"</plaintext>y\"\n"},
      // NOSCRIPT content is shown: there is no script engine.
      {"NoScriptIsShown", "<script>x</script><noscript>shown</noscript>", "0 TSection level=0 align=left \"shown\"\n"},
  };
  for (const TPage& p : pages) EXPECT_EQ(p.Expected, BuildBuffer(p.Html)) << p.Name;
}

TEST(LiteralText, EndTagsAcrossTheStreamsChunks) {
  // A stream is read 250 bytes at a time: the end tag may straddle two reads.
  for (int k = 235; k <= 255; ++k) {
    const std::string html = "<xmp>" + std::string(static_cast<std::size_t>(k), 'x') + "</xmp>y<style>" +
                             std::string(static_cast<std::size_t>(k), 's') + "</style>z";
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    std::istringstream stream(html);
    ReadHtmlStream(stream, doc, anchors);
    EXPECT_EQ(BuildBuffer(html), Sections(doc, anchors)) << k;
    EXPECT_NE(std::string::npos, Sections(doc, anchors).find("\"yz\"")) << k;
  }
}

}  // namespace
