// The document builder, checked through the sections dump: small HTML
// inputs and the sections (and font runs) they must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "platform/Errors.h"
#include "reader/BuildState.h"
#include "reader/Builder.h"
#include "reader/ModelFactory.h"
#include "reader/SectionDump.h"
#include "reader/ReaderHooks.h"
#include "support/TestSupport.h"

using namespace HtmlReader;
using Htmlsubs::TSectionList;

namespace {

// Reads the HTML into the caller's document, or into a local one that ends with the call, and
// returns the section dump. The anchor list is local as well, but its entries are dumped before it
// goes away. Callers that check the document's own state afterwards, such as its forms or maps,
// pass one in through the last parameter and may ignore the returned text.
std::string Build(const std::string& html, bool withRuns, TSectionList* into = nullptr) {
  TSectionList local(nullptr, nullptr);
  TSectionList& doc = into ? *into : local;
  TAnchorList anchors;
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  // The dump opens with three lines of read results, then come the sections and the anchors. Each
  // pass of the loop removes one line with its line feed, so the returned text starts at section
  // 0. If a line feed were missing, find would give npos, npos + 1 wraps to 0, and that pass would
  // erase nothing.
  std::string dump = DumpSections(doc, anchors, withRuns);
  // The three result lines are checked on their own.
  for (int i = 0; i < 3; ++i) dump.erase(0, dump.find('\n') + 1);
  return dump;
}

// The runs of every text section in a compact form, one section per line:
// each run's text with its style, size factor and link.
//   "a"B12 "b"-12 "c"U12>x.htm
void CellRuns(const Htmlsubs::TCell& cell, std::string& out) {
  // Walks the sections in document order and appends one line per text section to the caller's
  // string. A table adds no line of its own: its cells are walked row by row through the same
  // function, so nested tables come out in reading order.
  for (const auto& s : cell) {
    TTableView table;
    // ViewTable answers whether the section is a table and, if so, fills the view with its rows.
    // This has to come before the cast below, because a table's text is reached through its cells.
    if (ViewTable(*s, table)) {
      for (const auto& row : table.Rows)
        for (const auto& c : row) CellRuns(*c.Cell, out);
      continue;
    }
    const auto* t = dynamic_cast<const Htmlsubs::TSection*>(s.get());
    // Spacings, rules and other sections that are not text are passed over, and so are text
    // sections without characters. That is why the expected run strings have no line for the empty
    // section 0 that stands before a leading heading or table in the dumps.
    if (!t || t->IndexCount == 0) continue;
    std::string line;
    for (int r = 0; r < t->Runs.Count(); ++r) {
      const Htmlsubs::TFontObj& run = *t->Runs[r];
      // A run stores only where it starts. It ends where the next run starts, or at the section's
      // character count for the last one: runs starting at 0 and 1 in a section of 3 characters
      // cover [0,1) and [1,3).
      const int end = r + 1 < t->Runs.Count() ? t->Runs[r + 1]->StartIndex : t->IndexCount;
      // Two font changes at the same position leave a run without characters. Such runs are left
      // out, so the expected strings list only runs that show text.
      if (end <= run.StartIndex) continue;
      std::string style;
      // The style is a set of bits, so several letters can follow one another. They come in the
      // fixed order B, I, U, S whatever the order of the tags: EM around STRONG gives "BI".
      const uint8_t st = run.Font->Style();
      if (st & platform::fsBold) style += 'B';
      if (st & platform::fsItalic) style += 'I';
      if (st & platform::fsUnderline) style += 'U';
      if (st & platform::fsStrikeOut) style += 'S';
      // The dash keeps a plain run readable, so that text a in the base font becomes "a"-12.
      if (style.empty()) style = "-";
      if (!line.empty()) line += ' ';
      // The piece is cut out of the UTF-16 text first and converted afterwards, because the run
      // positions count UTF-16 units and not UTF-8 bytes.
      line += '"' + platform::ToUtf8(t->Text().substr(run.StartIndex, end - run.StartIndex)) + '"' + style +
              std::to_string(run.Font->SizeFactor);
      // The suffixes have a fixed order: F for fixed pitch, then sub or sup, then the link after
      // ">". A link to x in preformatted text thus reads "b"U10F>x. A shift of 1 is subscript, any
      // other nonzero shift is superscript.
      if (run.Font->FixedPitch) line += "F";
      if (run.ScriptShift) line += run.ScriptShift == 1 ? "sub" : "sup";
      if (run.IsLink()) line += ">" + run.Link().Url;
    }
    out += line + "\n";
  }
}

// Does its own read instead of calling Build, because CellRuns needs the section objects and Build
// returns only their dump. The document is passed as the outermost cell.
std::string Runs(const std::string& html) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  std::string out;
  CellRuns(doc, out);
  return out;
}

// One row of a parameter table, used by both suites below. The pointers refer to string literals,
// so copies of a row stay valid. Name becomes part of the test's name, so within a table it must
// be unique and made of letters, digits or underscores, as gtest demands.
struct TCase {
  const char* Name;
  const char* Html;
  const char* Expected;
};

// gtest finds this function through the namespace of TCase, so it has to stay in the same one.
// Without it a failing case would be reported as the raw bytes of three pointers.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

// ---------------------------------------------------------------- structure

class Sections : public testing::TestWithParam<TCase> {};

// Expected is a char pointer and Build returns a std::string, so the two are compared by content.
// The false leaves the font runs out of the dump.
TEST_P(Sections, Dump) { EXPECT_EQ(GetParam().Expected, Build(GetParam().Html, false)); }

// Several cases share one rule: when a block opens before any text, the empty section 0 stays in
// front of it. In ItemValueRenumbersAndTypeRestyles, value=20 gives XX and the next item counts on
// to 21; type=a then makes 22 the letter v and holds for later items. The value " 30th" reads as
// 30, while 99999 is held at 32767 and is written in digits although the type is i. Below 1,
// letters stay at A, as for -2 and -1. The \\x02 in an expectation is the dump's escaped form of
// the character that stands for a form control.
const TCase kSectionCases[] = {
    {"PlainText", "Hello  world", "0 TSection level=0 align=left \"Hello world\"\n"},
    {"ParagraphRunGivesOneSpaceLastAlignmentWins", "a<p><p align=right>b",
     "0 TSection level=0 align=left \"a\"\n1 TParagraphSpace\n2 TSection level=0 align=right \"b\"\n"},
    {"EndParagraphGivesCurAlign", "<p align=center>a</p>b",
     "0 TSection level=0 align=left \"\"\n1 TParagraphSpace\n2 TSection level=0 align=center \"a\"\n"
     "3 TParagraphSpace\n4 TSection level=0 align=left \"b\"\n"},
    {"HeadingClosedByAnotherLevel", "<h1>A</h2>b",
     "0 TSection level=0 align=left \"\"\n1 THeadingSpace heading=1\n2 TSection level=0 align=left \"A\"\n"
     "3 THeadingSpace heading=2\n4 TSection level=0 align=left \"b\"\n"},
    {"HeadingAlignment", "<h3 align=CENTER>A</h3>",
     "0 TSection level=0 align=left \"\"\n1 THeadingSpace heading=3\n2 TSection level=0 align=center \"A\"\n"
     "3 THeadingSpace heading=3\n"},
    {"BreakKeepsAnEmptyLineAndClears", "a<br><br clear=left>b",
     "0 TSection level=0 align=left \"a\"\n1 TSection level=0 align=left \" \"\n"
     "2 TSection level=0 align=left clear=1 \"b\"\n"},
    {"RuleAndPage", "a<hr>b<page>c",
     "0 TSection level=0 align=left \"a\"\n1 THorzLine\n2 TSection level=0 align=left \"b\"\n3 TPage\n"
     "4 TSection level=0 align=left \"c\"\n"},
    {"CenterAndDivRestoreAlignment", "<center>a<div align=right>b</center>c</div>d",
     "0 TSection level=0 align=left \"\"\n1 TSection level=0 align=center \"a\"\n"
     "2 TSection level=0 align=right \"b\"\n3 TSection level=0 align=center \"c\"\n"
     "4 TSection level=0 align=left \"d\"\n"},
    {"DivWithoutAlignKeepsAlignment", "<center><div align=middle>a</div></center>",
     "0 TSection level=0 align=left \"\"\n1 TSection level=0 align=center \"\"\n"
     "2 TSection level=0 align=center \"a\"\n3 TSection level=0 align=center \"\"\n"
     "4 TSection level=0 align=left \"\"\n"},
    {"AddressIsItalicSection", "a<address>b</address>c",
     "0 TSection level=0 align=left \"a\"\n1 TSection level=0 align=left \"b\"\n"
     "2 TSection level=0 align=left \"c\"\n"},
    {"TextBeforeBodyIsDropped", "junk<body bgcolor=red>a", "0 TSection level=0 align=left \"a\"\n"},
    {"BodyAfterContentChangesNothing", "a<p>b<body>c",
     "0 TSection level=0 align=left \"a\"\n1 TParagraphSpace\n2 TSection level=0 align=left \"bc\"\n"},
    {"GreaterThanInTextIsDropped", "a>b &gt; c", "0 TSection level=0 align=left \"ab > c\"\n"},
    {"NoFramesContentIsShownInOrdinaryDocuments",
     "<html><head><frameset><frame src=a></frameset></head><noframes>shown</noframes></html>",
     "0 TSection level=0 align=left \"shown\"\n"},
    {"MapWithoutEndIsDiscardedWithItsContent", "a<map name=m><area href=x>b", "0 TSection level=0 align=left \"a\"\n"},
    {"ScriptWithoutHandlerIsDropped", "a<script>x < y; </b></script>b", "0 TSection level=0 align=left \"ab\"\n"},
    {"ScriptWithoutEndReadsToTheEnd", "a<script>x<p>y", "0 TSection level=0 align=left \"a\"\n"},
    {"SelectContentIsReadPast", "a<select><option>one<option selected value=2>two</select>b",
     "0 TSection level=0 align=left \"a\\x02b\"\n"},
    {"TextAreaContentIsReadPast", "a<textarea>x <b>y</b>\nz</textarea >b",
     "0 TSection level=0 align=left \"a\\x02b\"\n"},
    // Lists.
    {"OrderedListStartAndType", "<ol start=5 type=a><li>x<li>y</ol><ol start=0><li>z</ol><ol start=-3><li>w</ol>",
     "0 TSection level=0 align=left \"\"\n1 TOListItem level=1 align=left number=5 type=a marker=\"e.\" \"x\"\n"
     "2 TOListItem level=1 align=left number=6 type=a marker=\"f.\" \"y\"\n"
     "3 TOListItem level=1 align=left number=0 type=1 marker=\"0.\" \"z\"\n"
     "4 TOListItem level=1 align=left number=1 type=1 marker=\"1.\" \"w\"\n"},
    {"ItemValueRenumbersAndTypeRestyles",
     "<ol type=I><li>a<li value=20>b<li>c<li type=a>d<li value=\"-2\" type=A>e<li value=x type=disc>f"
     "<li value=\" 30th\" type=i>g<li value=99999>h</ol><ul><li value=7>u</ul><ol><li value=3>i</ol>",
     "0 TSection level=0 align=left \"\"\n"
     "1 TOListItem level=1 align=left number=1 type=I marker=\"I.\" \"a\"\n"
     "2 TOListItem level=1 align=left number=20 type=I marker=\"XX.\" \"b\"\n"
     "3 TOListItem level=1 align=left number=21 type=I marker=\"XXI.\" \"c\"\n"
     "4 TOListItem level=1 align=left number=22 type=a marker=\"v.\" \"d\"\n"
     "5 TOListItem level=1 align=left number=-2 type=A marker=\"A.\" \"e\"\n"
     "6 TOListItem level=1 align=left number=-1 type=A marker=\"A.\" \"f\"\n"
     "7 TOListItem level=1 align=left number=30 type=i marker=\"xxx.\" \"g\"\n"
     "8 TOListItem level=1 align=left number=32767 type=i marker=\"32767.\" \"h\"\n"
     "9 TUListItem level=1 align=left \"u\"\n"
     "10 TOListItem level=1 align=left number=3 type=1 marker=\"3.\" \"i\"\n"},
    {"ItemOutsideListIsIgnored", "<li>q", "0 TSection level=0 align=left \"q\"\n"},
    {"DefinitionListLevels", "<dl><dt>t<dd>d<li>l<dl><dt>t2</dl></dl>",
     "0 TSection level=0 align=left \"\"\n1 TDListItem level=0 align=left \"t\"\n"
     "2 TDListItem level=1 align=left \"d\"\n3 TUListItem level=1 align=left \"l\"\n"
     "4 TDListItem level=1 align=left \"t2\"\n"},
    {"BlockquoteItemsAreBulleted", "<blockquote>q<li>x</blockquote>",
     "0 TSection level=0 align=left \"\"\n1 TSection level=1 align=left \"q\"\n"
     "2 TUListItem level=1 align=left \"x\"\n"},
    {"NestedListsAndPlain", "<ul plain><li>a<ol><li>b</ol><li>c</ul>",
     "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left plain \"a\"\n"
     "2 TOListItem level=2 align=left number=1 type=1 marker=\"1.\" \"b\"\n3 TUListItem level=1 align=left plain \"c\"\n"},
    {"WrongEndTagClosesList", "<ul><li>a</ol>b",
     "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left \"a\"\n"
     "2 TSection level=0 align=left \"b\"\n"},
    {"EmptyListAddsNothing", "a<ol></ol>b",
     "0 TSection level=0 align=left \"a\"\n1 TSection level=0 align=left \"b\"\n"},
    {"ParagraphAfterItemMakesNoSpace", "<ul><li><p>a<p>b</ul>",
     "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left \"a\"\n2 TParagraphSpace\n"
     "3 TSection level=1 align=left \"b\"\n"},
    {"CenterInListTakesTheRestOfIt", "<ul><li><center>c</center><li>d</ul>e",
     "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left \"\"\n"
     "2 TSection level=1 align=center \"c\"\n3 TSection level=1 align=left \"d\"\n"
     "4 TSection level=0 align=left \"e\"\n"},
    // Preformatted text.
    {"PreKeepsBlanksOneSectionPerLine", "<pre>  a  b\n\nc</pre>d",
     "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"  a  b\"\n"
     "2 TPreFormated level=0 align=left \" \"\n3 TPreFormated level=0 align=left \"c\"\n"
     "4 TSection level=0 align=left \"d\"\n"},
    {"PreBreakAtLineEndIsNotDoubled", "<pre>a<br>\nb<p>c</pre>",
     "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"a\"\n"
     "2 TPreFormated level=0 align=left \"b\"\n3 TPreFormated level=0 align=left \"c\"\n"},
    {"PreEntitiesAndLoneLessThan", "<pre>&lt;x&gt; a < b</pre>",
     "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"<x> a < b\"\n"},
    {"PreIgnoresOtherTags", "<pre>a<sub>b</sub><table>c<h1>d</pre>",
     "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"abcd\"\n"},
    {"PreMapKeepsTheTextAfterIt", "<pre>a<map name=m></map>b</pre>",
     "0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"ab\"\n"},
    {"PreInListKeepsLevel", "<ul><li>x<pre>y</pre></ul>",
     "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left \"x\"\n"
     "2 TPreFormated level=1 align=left \"y\"\n"},
    // Tables.
    {"ImplicitRows", "<table><td>a<td>b</tr><td>c</table>",
     "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=2\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      2 TSection level=0 align=left \"a\"\n"
     "    cell 1 colspan=1 rowspan=1 valign=1\n      3 TSection level=0 align=left \"b\"\n  row 1\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      4 TSection level=0 align=left \"c\"\n"},
    {"HeaderCellsAndAlignments",
     "<table><tr align=right valign=top><th>h<td>d<tr><th align=left>e<td valign=bottom colspan=2>f</table>",
     "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=2\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=0\n      2 TSection level=0 align=right \"h\"\n"
     "    cell 1 colspan=1 rowspan=1 valign=0\n      3 TSection level=0 align=right \"d\"\n  row 1\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      4 TSection level=0 align=left \"e\"\n"
     "    cell 1 colspan=2 rowspan=1 valign=2\n      5 TSection level=0 align=left \"f\"\n"},
    {"TextBetweenCellsLandsBeforeTheTable", "x<table><tr><td>a</td>between<td>b</table>y",
     "0 TSection level=0 align=left \"x\"\n1 TSection level=0 align=left \"between\"\n"
     "2 ThtmlTable level=0 rows=1\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      3 TSection level=0 align=left \"a\"\n"
     "    cell 1 colspan=1 rowspan=1 valign=1\n      4 TSection level=0 align=left \"b\"\n"
     "5 TSection level=0 align=left \"y\"\n"},
    {"CaptionBottomCentred", "<table><caption align=BOTTOM>c</caption><td>a</table>",
     "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=1\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      2 TSection level=0 align=left \"a\"\n"
     "  caption bottom\n    3 TSection level=0 align=center \"c\"\n"},
    {"UnclosedNestedTables", "<table><td>x<table><td>y",
     "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=1\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      2 TSection level=0 align=left \"x\"\n"
     "      3 ThtmlTable level=0 rows=1\n        row 0\n"
     "          cell 0 colspan=1 rowspan=1 valign=1\n            4 TSection level=0 align=left \"y\"\n"},
    {"PreEndedByCellEnd", "<table><td><pre>a</td><td>b</table>",
     "0 TSection level=0 align=left \"\"\n1 ThtmlTable level=0 rows=1\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      2 TPreFormated level=0 align=left \"a\"\n"
     "    cell 1 colspan=1 rowspan=1 valign=1\n      3 TSection level=0 align=left \"b\"\n"},
    {"TableInListTakesTheLineLevel", "<ul><li>a<table><td>b</table></ul>",
     "0 TSection level=0 align=left \"\"\n1 TUListItem level=1 align=left \"a\"\n"
     "2 ThtmlTable level=1 rows=1\n  row 0\n"
     "    cell 0 colspan=1 rowspan=1 valign=1\n      3 TSection level=0 align=left \"b\"\n"},
};

// The function at the end turns Name into the last part of the test's name, so a single case can
// be run with a filter such as Builder/Sections.Dump/PlainText.
INSTANTIATE_TEST_SUITE_P(Builder, Sections, testing::ValuesIn(kSectionCases),
                         [](const testing::TestParamInfo<TCase>& i) { return std::string(i.param.Name); });

// ---------------------------------------------------------------- fonts

class FontRuns : public testing::TestWithParam<TCase> {};

// Uses Runs and not Build, so the expectations hold fonts and text only; alignment and levels
// belong to the suite above.
TEST_P(FontRuns, Runs) { EXPECT_EQ(GetParam().Expected, Runs(GetParam().Html)); }

// The number after the style is the run's size factor. Sizes 1 to 7 give 8, 10, 12, 14, 18, 24 and
// 36, and 3 is the base: +1 gives 14, 9 is held at 36, 0 and -9 at 8. In BigAtTopSizeAndItsEndTag,
// BIG cannot go above 7 and adds no font, yet its end tag still pops one; that pops the FONT, so
// "c" is back at 12 and the last end tag finds only the base font. Style tags do not nest: the
// first /B ends bold although two B tags were open.
const TCase kRunCases[] = {
    {"StyleTagsSetAndClear", "<b>a<b>b</b>c</b>d", "\"a\"B12 \"b\"B12 \"c\"-12 \"d\"-12\n"},
    {"StyleKinds", "<i>a</i><u>b</u><s>c</s><strike>d</strike><em><strong>e</strong></em><cite>f</cite>",
     "\"a\"I12 \"b\"U12 \"c\"S12 \"d\"S12 \"e\"BI12 \"f\"I12\n"},
    {"FontEndNeverPopsTheBaseFont", "<tt>x</font>y</font>z", "\"x\"-10F \"y\"-12 \"z\"-12\n"},
    {"BigAtTopSizeAndItsEndTag", "<font size=7>a<big>b</big>c</font>d", "\"ab\"-36 \"c\"-12 \"d\"-12\n"},
    {"SmallAtBottomSize", "<font size=1>a<small>b</small>c", "\"ab\"-8 \"c\"-12\n"},
    {"BigAndSmallStep", "<big>a<big>b</big></big><small>c</small>", "\"a\"-14 \"b\"-18 \"c\"-10\n"},
    {"RelativeAndClampedSizes", "<font size=+1>a</font><font size=9>b</font><font size=0>c</font><font size=-9>d",
     "\"a\"-14 \"b\"-36 \"c\"-8 \"d\"-8\n"},
    {"BaseFontAfterContentChangesOnlyTheLevel", "x<p>y<basefont size=5>z<font size=+1>w",
     "\"x\"-12\n\"yz\"-12 \"w\"-24\n"},
    {"BaseFontBeforeContent", "<basefont size=6>a", "\"a\"-24\n"},
    {"FixedPitchTags", "<code>a</code><kbd>b</kbd><samp>c</samp>", "\"a\"-10F \"b\"-10F \"c\"-10F\n"},
    {"SubAndSup", "a<sub>b</sub>c<sup>d</sup>", "\"a\"-12 \"b\"-9sub \"c\"-12 \"d\"-9sup\n"},
    {"Headings", "<h1>a</h1><h6>b</h6><h>c</h>", "\"a\"B24\n\"b\"B8\n\"c\"-12\n"},
    {"LinkAcrossANewSection", "<a href=x.htm>a<p>b</a>c", "\"a\"U12>x.htm\n\"b\"U12>x.htm \"c\"-12\n"},
    {"SecondHrefEndsTheFirstLink", "<a href=1>a<a href=2>b</a>c", "\"a\"U12>1 \"b\"U12>2 \"c\"-12\n"},
    {"LinkInPre", "<pre>a<a href=x>b</a>c</pre>", "\"a\"-10F \"b\"U10F>x \"c\"-10F\n"},
    {"StyleInPre", "<pre>a<b>b</b>c<font size=7>d</font>e</pre>",
     "\"a\"-10F \"b\"B10F \"c\"-10F \"d\"-30F \"e\"-10F\n"},
    {"HeaderCellBoldEndsWithTheCell", "<table><th>a<td>b</table>c", "\"a\"B12\n\"b\"-12\n\"c\"-12\n"},
    {"FontsAndLinksClosedAtCellStart", "<table><td><font size=7><a href=x><i>a<td>b</table>c",
     "\"a\"IU36>x\n\"b\"-12\n\"c\"-12\n"},
};

INSTANTIATE_TEST_SUITE_P(Builder, FontRuns, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<TCase>& i) { return std::string(i.param.Name); });

TEST(Builder, FontStackHoldsTwentyFiveFonts) {
  // 24 fonts fill the stack above the base font; a 25th FONT and a heading
  // are then ignored, and /H1 still pops one font.
  std::string html;
  // Each of these tags pushes a font even though the size is the same every time, so the count of
  // fonts is what fills the stack and not the number of different sizes.
  for (int i = 0; i < 24; ++i) html += "<font size=7>";
  // With the stack full, size=1 has no effect and H1 opens no section, so "a" and "b" stay
  // together in one run at 36. The /H1 does end the section, which puts "c" on a line of its own.
  html += "<font size=1>a<h1>b</h1>";
  // Thirty end tags are more than the fonts left on the stack. The surplus ones must leave the
  // base font in place, so "c" comes out at size 12.
  for (int i = 0; i < 30; ++i) html += "</font>";
  html += "c";
  EXPECT_EQ("\"ab\"-36\n\"c\"-12\n", Runs(html));
}

// A FACE list is cut at the first comma and the blanks around the name are removed, so " Arial ,
// Helvetica" gives "Arial".
TEST(Builder, FaceTakesTheFirstNameOfAList) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  const std::string html = "<font face=\" Arial , Helvetica\" color=#FF0000>a";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  const auto* t = dynamic_cast<const Htmlsubs::TSection*>(doc[0]);
  ASSERT_TRUE(t);
  EXPECT_EQ("Arial", t->Runs[0]->Font->Name());
  // Colours are held with red in the lowest byte, so #FF0000 becomes 0x0000FF. The 2 in the top
  // byte is a flag added to a colour that was read from an attribute.
  EXPECT_EQ(0x020000FF, t->Runs[0]->Font->Color());
}

// ---------------------------------------------------------------- results and events

TEST(Builder, TitleBaseAndBodyColours) {
  // The title, base and target are fetched through free functions and not from the document. They
  // hold the results of the last read, so they have to be checked before the next one starts.
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  const std::string html =
      "<title>The  <b>title</b> here</title><base href=\"http://x/\" target=main>"
      "<body bgcolor=#102030 text=red link=\"#00FF00\" background=bg.gif marginwidth=4>a";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  EXPECT_EQ("The ", DocumentTitle());  // the title ends at the first symbol that is no text
  EXPECT_EQ("http://x/", DocumentBase());
  EXPECT_EQ("main", DocumentBaseTarget());
  // The bytes 10, 20 and 30 of #102030 appear in reverse as 30, 20 and 10, below the flag byte 02.
  EXPECT_EQ(0x02302010, doc.BackgroundColor);
  EXPECT_EQ(0x020000FF, doc.TextColor);
  EXPECT_EQ(0x0200FF00, doc.LinkColor);
  // The name may be absent, so the test has to stop here before the next line dereferences it.
  ASSERT_TRUE(doc.BackgroundImageName);
  EXPECT_EQ("bg.gif", *doc.BackgroundImageName);
  // A new read empties the results.
  const std::string plain = "x";
  // The second read goes into the same document but has no title and no base. Values left over
  // from the first read would show up in the three checks that follow.
  ReadHtmlBuffer(plain.data(), 1, doc, anchors);
  EXPECT_EQ("", DocumentTitle());
  EXPECT_EQ("", DocumentBase());
  EXPECT_EQ("", DocumentBaseTarget());
}

TEST(Builder, ColourAttributesReadAsBrowsersReadThem) {
  // The expected colours are written with blue in the highest of the three bytes and without the
  // flag byte: orange is #FFA500 and stands here as 0x00A5FF. "#FFF" and "#123" double their
  // digits, so "#123" is 0x332211. Without the "#" digits are not doubled: f00 splits into f, 0
  // and 0 and gives 0x00000F. In chucknorris the letters that are no hex digits count as 0, which
  // leaves c00c, 0000 and 0000; the first two digits of each part give C0, 00 and 00.
  struct Case {
    const char* html;
    int32_t background, text, link, font, rule;  // -1: the attribute left no colour
  } cases[] = {
      // "#RGB", names beyond the sixteen old ones, digits without "#".
      {"<body bgcolor=\"#FFF\" text=orange link=RebeccaPurple><font color=f00>a</font><hr color=#0f0>", 0xFFFFFF,
       0x00A5FF, 0x993366, 0x00000F, 0x00FF00},
      {"<body bgcolor=lightblue text=\"#123\" link=chucknorris><font color=\"  navy \">a</font><hr color=grey>",
       0xE6D8AD, 0x332211, 0x0000C0, 0x800000, 0x808080},
      // Rejected values leave the defaults.
      {"<body bgcolor=transparent text=\"\" link=TRANSPARENT><font color=transparent>a</font><hr color=\"\">", -1, -1,
       -1, -1, -1},
  };
  for (const Case& c : cases) {
    TSectionList doc(nullptr, nullptr);
    // The three defaults differ from one another and from the colours in the cases, so a value
    // that ends up in the wrong field, or a default that gets overwritten, is noticed.
    doc.SetDefaults("Times New Roman", "Courier New", 12, 0x111111, 0x222222, 0x333333);
    TAnchorList anchors;
    const std::string html = c.html;
    ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
    // Turns a table entry into the value to expect. A negative entry means that the attribute gave
    // no colour, so the default comes back unchanged; otherwise the flag is added to the colour.
    // Colours are not negative, which leaves -1 free as the mark.
    auto given = [](int32_t expected, int32_t fallback) {
      return expected < 0 ? fallback : expected | platform::kPaletteRelative;
    };
    EXPECT_EQ(given(c.background, 0x333333), doc.BackgroundColor) << c.html;
    EXPECT_EQ(given(c.text, 0x111111), doc.TextColor) << c.html;
    EXPECT_EQ(given(c.link, 0x222222), doc.LinkColor) << c.html;
    const auto* t = dynamic_cast<const Htmlsubs::TSection*>(doc[0]);
    ASSERT_TRUE(t) << c.html;
    // A FONT without a usable colour takes the text colour, hence the inner call. The flag is
    // added to that fallback because a font's colour carries it even when it comes from the
    // default: in the last case TextColor stays 0x111111, but the font has 0x111111 with the flag.
    EXPECT_EQ(given(c.font, given(c.text, 0x111111) | platform::kPaletteRelative), t->Runs[0]->Font->Color()) << c.html;
    // The text "a" is section 0, so the rule that follows it is section 1.
    const auto* rule = dynamic_cast<const Htmlsubs::THorzLine*>(doc[1]);
    ASSERT_TRUE(rule) << c.html;
    // A rejected colour is told apart by HasColor. RuleColor is compared only when there is a
    // colour, and without the flag, unlike the document's and the font's colours.
    EXPECT_EQ(c.rule >= 0, rule->HasColor) << c.html;
    if (c.rule >= 0) {
      EXPECT_EQ(c.rule, rule->RuleColor) << c.html;
    }
  }
}

TEST(Builder, AnchorsAreUpperCasedAndPointAtTheirSections) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  const std::string html = "<a name=top href=x>t</a><p><a name=Two>u<pre><a name=p>v</pre>";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  // The number after an anchor's name is the index of its section. TWO gives 2 because the
  // paragraph space takes index 1. The substr drops the result lines in front of section 0, which
  // Build would otherwise do.
  EXPECT_EQ(
      "0 TSection level=0 align=left \"t\"\n1 TParagraphSpace\n2 TSection level=0 align=left \"u\"\n"
      "3 TPreFormated level=0 align=left \"v\"\n"
      "anchor \"TOP\" 0\nanchor \"TWO\" 2\nanchor \"P\" 3\n",
      DumpSections(doc, anchors, false).substr(DumpSections(doc, anchors, false).find("0 TSection")));
}

// BODY discards the section that was started before it. An anchor already set on that section has
// to move to the one that takes its place, or it would point at an object that is gone.
TEST(Builder, AnchorBeforeBodyFollowsTheReplacedSection) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  const std::string html = "<a name=x></a><body>text";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  ASSERT_EQ(1u, anchors.size());
  ASSERT_EQ(1, doc.Count());
  // Compares the addresses, since an equal text would not show that the anchor refers to the
  // section now in the document.
  EXPECT_EQ(doc[0], static_cast<Htmlsubs::TSectionBase*>(anchors[0].Section));
}

TEST(Builder, ScriptsReachTheDocumentsHandler) {
  TSectionList doc(nullptr, nullptr);
  std::vector<std::pair<std::string, std::string>> scripts;
  // The handler copies both strings, so the checks can run after the read has ended.
  doc.OnScript = [&](QObject*, const std::string& language, const std::string& text) {
    scripts.emplace_back(language, text);
  };
  TAnchorList anchors;
  // Comments stay inside the script; the end tag is found in any case.
  const std::string html = "a<script language=JavaScript>if (a<b) x();\n<!-- c -->\n</SCRIPT>b<script>tail<p>";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  ASSERT_EQ(2u, scripts.size());
  EXPECT_EQ("JavaScript", scripts[0].first);
  // Line ends reach the handler as CR LF although the source has single line feeds. The "<" in the
  // condition and the comment are passed on as plain text.
  EXPECT_EQ("if (a<b) x();\r\n<!-- c -->\r\n", scripts[0].second);
  EXPECT_EQ("", scripts[1].first);
  // Without an end tag the script takes the rest of the input, so the P is script text and starts
  // no paragraph.
  EXPECT_EQ("tail<p>", scripts[1].second);
  // The same source without a handler gives the same sections: a script leaves no trace in the
  // text, and "a" and "b" join in one section.
  EXPECT_EQ("0 TSection level=0 align=left \"ab\"\n", Build(html, false, nullptr));
}

TEST(Builder, ScriptTextStopsBelowItsBufferSize) {
  TSectionList doc(nullptr, nullptr);
  std::string got;
  doc.OnScript = [&](QObject*, const std::string&, const std::string& text) { got = text; };
  TAnchorList anchors;
  // Lines of 99 characters plus CR LF: pieces that no longer fit are dropped,
  // one byte stays for the terminating NUL.
  std::string body;
  // With CR LF a line takes 101 characters, so 400 lines would need 40400. 321 lines make 32421,
  // and one more would reach 32522, above the limit of 32499.
  for (int i = 0; i < 400; ++i) body += std::string(99, 'x') + "\n";
  const std::string html = "<script>" + body + "</script>after";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  EXPECT_LE(got.size(), 32499u);
  // The lower bound allows for a last line that no longer fits, yet fails if much more than that
  // is lost.
  EXPECT_GE(got.size(), 32499u - 100);
  // The end tag must still be found after the text was cut, so the dropped part does not spill
  // into the document and "after" is read as usual.
  EXPECT_EQ("0 TSection level=0 align=left \"after\"\n", Build(html, false));
}

TEST(Builder, SoundOnlyThroughTheFileReader) {
  testsupport::TempDir dir;
  const std::string name = dir.Write("s.htm", "<bgsound src=a.wav loop=3><bgsound src=b.wav><bgsound loop=2>x");
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  std::vector<std::string> calls;
  // The fourth argument is left empty; the sound callback is the fifth. Its calls are recorded as
  // source and loop count, with "!" added when terminate is set.
  ReadHtmlFile(name, doc, anchors, {}, [&](QObject*, const std::string& src, int16_t loop, bool terminate) {
    calls.push_back(src + ":" + std::to_string(loop) + (terminate ? "!" : ""));
  });
  // A missing LOOP counts as 1, and a BGSOUND without SRC makes no call. No entry has a "!", so
  // terminate was not set in either call.
  EXPECT_EQ((std::vector<std::string>{"a.wav:3", "b.wav:1"}), calls);
}

TEST(Builder, FormTagBetweenTableAndRowIsIgnored) {
  TSectionList doc(nullptr, nullptr);
  // The FORM stands inside TABLE but before the first row, where it is skipped. The cell's content
  // is of no interest here, only the empty form list.
  Build("<table><form action=a><tr><td>x</table>", false, &doc);
  EXPECT_EQ(0, doc.FormList.Count());
  TSectionList doc2(nullptr, nullptr);
  Build("<form method=POSTED action=go.cgi>x</form>", false, &doc2);
  ASSERT_EQ(1, doc2.FormList.Count());
  // The value POSTED is stored as POST, so the method is not kept as it was written.
  EXPECT_EQ("POST", doc2.FormList[0]->Method);
  EXPECT_EQ("go.cgi", doc2.FormList[0]->Action);
}

TEST(Builder, CompleteMapsReachTheirHook) {
  // The hooks are shared by the whole program. They are copied here and put back before the
  // checks, so that tests run later do not meet this lambda.
  TReaderHooks saved = ReaderHooks();
  std::vector<std::string> maps;
  // The hook takes ownership of the map, which is destroyed when the lambda returns. That is why
  // the name and the links are copied into a string.
  ReaderHooks().AddImageMap = [&](TSectionList&, std::unique_ptr<HTMLUn2::TMapItem> map) {
    std::string line = map->Name + ":";
    for (const auto& r : map->Regions) line += " " + r.Link;
    maps.push_back(line);
  };
  Build(
      "<map name=nav><area href=a.htm coords=0,0,10,10><p>ignored<area shape=circle coords=5,5,5 href=b.htm>"
      "</map><map><area href=c coords=1,2,3,4></map><map name=lost><area href=d coords=1,2,3,4>",
      false);
  ReaderHooks() = saved;
  // Names are upper-cased, and a map without a name is still delivered, with an empty one. The
  // paragraph inside the first map adds no region, and the map without an end tag does not reach
  // the hook.
  EXPECT_EQ((std::vector<std::string>{"NAV: a.htm b.htm", ": c"}), maps);
  // Without a hook the complete maps join the document.
  TSectionList doc(nullptr, nullptr);
  Build("<map name=Nav><area href=a.htm coords=0,0,10,10></map><map name=lost><area href=d coords=1,2,3,4>", false,
        &doc);
  ASSERT_EQ(1, doc.ImageMaps.Count());
  ASSERT_NE(nullptr, doc.FindMap("NAV"));
  // The point 5,5 lies inside the rectangle 0,0,10,10, so the lookup must give the area's link.
  auto link = doc.FindMap("NAV")->UrlAt(5, 5);
  ASSERT_TRUE(link);
  EXPECT_EQ("a.htm", link->Url);
}

// Reads a SELECT or TEXTAREA's content for a stand-in control and returns
// what the hooks received and the symbol and character left in hand.
std::string ReadFormContent(const std::string& html) {
  // Both hooks write to the same string, each call in its own brackets. An option shows its text,
  // its value and a mark when selected; a line of a text area shows only its text.
  TReaderHooks saved = ReaderHooks();
  std::string got;
  ReaderHooks().AddOption = [&](Htmlsubs::TFormControlObj&, const std::u16string& text, const std::u16string& value,
                                bool selected) {
    got += "[" + platform::ToUtf8(text) + "|" + platform::ToUtf8(value) + (selected ? "|sel]" : "]");
  };
  ReaderHooks().AddTextAreaLine = [&](Htmlsubs::TFormControlObj&, const std::u16string& line) {
    got += "[" + platform::ToUtf8(line) + "]";
  };
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  // The builder works on the lexer, the document and the anchors passed to it, so they are
  // declared before it and outlive it.
  TLexer lx;
  TBuilder b(lx, doc, anchors);
  lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
  // The two read methods expect their start tag as the current symbol, so one symbol has to be
  // read before either is called.
  lx.NextSymbol();
  Htmlsubs::TFormControlObj control(&doc, 0);
  // Input that does not start with SELECT is read as a text area, so callers must begin with one
  // of the two tags.
  if (lx.CurSymbol == HTMLUn2::sySelect)
    b.ReadSelectContent(&control);
  else
    b.ReadTextAreaContent(&control);
  ReaderHooks() = saved;
  // The symbol shows where the method stopped, and the character shows that input behind the end
  // tag is still unread: for "</select>x" it is the x.
  return got + " " + HTMLUn2::SymbolName(lx.CurSymbol) + " '" + std::string(1, lx.CurChar) + "'";
}

// Text counts only inside an option: "junk" and "between" are dropped. The blanks around "one" are
// removed, and the B tags within the second option vanish while its text joins to "two". The last
// option has blanks only and is not added.
TEST(Builder, SelectAndTextAreaContent) {
  EXPECT_EQ("[one|][two|2|sel][three|] sySelectEnd 'x'",
            ReadFormContent("<select> junk <option> one <option selected value=2>t<b>w</b>o</option>"
                            "between<option>three<option>  </select>x"));
  // Tags other than the end tag stay as literal text; lines are kept as written.
  EXPECT_EQ("[a <b>b</b>][  c] syTextAreaEnd 'x'", ReadFormContent("<textarea>a <b>b</b>\n  c</textarea >x"));
  // Without an end tag the line read so far is still delivered, and the reader stops at the
  // end-of-input symbol with character 0x1A in hand.
  EXPECT_EQ("[a] syEof '\x1a'", ReadFormContent("<textarea>a"));
}

// ---------------------------------------------------------------- entry points

TEST(Builder, UnclosedCommentFailureRules) {
  const std::string html = "a<p>b<!-- never closed";
  {
    // The buffer, string and stream readers pass the error on and keep what was built.
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    EXPECT_THROW(ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors), platform::EParseError);
    // "a" and the paragraph space; the text run "b" was still being read.
    EXPECT_EQ(2, doc.Count());
    TSectionList doc2(nullptr, nullptr);
    // The comment opens in the second string, so the strings are read as one continuous input and
    // the error is found at its end.
    EXPECT_THROW(ReadHtmlStrings({"a", "<!-- x"}, doc2, anchors), platform::EParseError);
    TSectionList doc3(nullptr, nullptr);
    std::istringstream in(html);
    EXPECT_THROW(ReadHtmlStream(in, doc3, anchors), platform::EParseError);
    EXPECT_EQ(2, doc3.Count());
  }
  {
    // The file reader ends quietly.
    testsupport::TempDir dir;
    // The file holds the same text as the buffer above. The same two sections must be left, and
    // only the exception is missing.
    const std::string name = dir.Write("c.htm", html);
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    EXPECT_NO_THROW(ReadHtmlFile(name, doc, anchors));
    EXPECT_EQ(2, doc.Count());
  }
}

TEST(Builder, UnclosedCommentInATableCellKeepsTheTablesReadSoFar) {
  // The comment ends the input inside a cell of a table nested in a cell:
  // both tables stay in the document with the text of their cells, and
  // nothing is added through a cell of a table already gone.
  const std::string html =
      "<P>before<TABLE><TR><TD>outer <B>cell</B><TD><TABLE><TR><TD>inner <B>text<!-- never closed";
  // Unlike the case without tables, more is kept here than the finished sections of the top level:
  // the cells that were open at the time must survive together with their tables.
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  EXPECT_THROW(ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors), platform::EParseError);
  // CellRuns goes down into nested cells, so finding "inner " proves that the inner table hangs in
  // a cell of the outer one. The blank belongs to the expected text because B starts a new run
  // after it.
  std::string runs;
  CellRuns(doc, runs);
  EXPECT_NE(runs.find("\"before\""), std::string::npos) << runs;
  EXPECT_NE(runs.find("\"outer \""), std::string::npos) << runs;
  EXPECT_NE(runs.find("\"inner \""), std::string::npos) << runs;
  // The file reader ends quietly with the same document.
  testsupport::TempDir dir;
  TSectionList fromFile(nullptr, nullptr);
  EXPECT_NO_THROW(ReadHtmlFile(dir.Write("t.htm", html), fromFile, anchors));
  // The dumps include the font runs, so text, structure and fonts have to agree between the reader
  // that throws and the one that ends quietly.
  EXPECT_EQ(DumpSections(doc, anchors, true), DumpSections(fromFile, anchors, true));
}

TEST(Builder, UnclosedCommentInACaptionBetweenCellsOrAListKeepsTheTable) {
  // The error leaves the table's loop while a cell of it is the current
  // cell: the table must still reach the document, with what was read.
  struct Case {
    const char* html;
    std::vector<const char*> kept;  // texts the dump must show
  } cases[] = {
      // (The text run being read when the error comes is lost, as outside tables.)
      {"<table><tr><td>cell<b><!-- open", {"ThtmlTable", "\"cell\""}},
      {"<table><caption>cap<b><!-- open", {"ThtmlTable", "\"cap\""}},
      {"<table><tr><td>a</td> between<b><!-- open", {"ThtmlTable", "\"a\"", "\"between\""}},
      {"<ul><li><table><tr><td>in list<b><!-- open", {"ThtmlTable", "\"in list\""}},
  };
  for (const auto& c : cases) {
    const std::string html = c.html;
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    EXPECT_THROW(ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors), platform::EParseError)
        << html;
    const std::string dump = DumpSections(doc, anchors, false);
    // These are plain substring searches in the dump. The quotes around a text make sure that it
    // forms a whole section and not just part of one.
    for (const char* text : c.kept) EXPECT_NE(dump.find(text), std::string::npos) << html << "\n" << dump;
    // Lays out what was kept. There is no result to compare; the step would fail through an
    // exception or a crash if a table had been left half linked.
    LayoutForDump(doc, 300);
  }
}

TEST(Builder, MissingFileRaisesAfterCleanup) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  // The file reader swallows an unclosed comment, but a file that cannot be opened still raises an
  // error, in the HTML reader as well as in the plain-text one.
  EXPECT_THROW(ReadHtmlFile("/nonexistent/dir/x.htm", doc, anchors), platform::EInOutError);
  EXPECT_THROW(ReadTextFile("/nonexistent/dir/x.txt", doc, anchors), platform::EInOutError);
  // The reader is usable afterwards.
  EXPECT_EQ("0 TSection level=0 align=left \"ok\"\n", Build("ok", false));
}

TEST(Builder, IncludeCommentsAreAnswered) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  const std::string html = "a<!--#echo var=x -->c";
  // The handler passes back only a pointer, and the reader goes on to read from it after the
  // handler has returned. The text is static so that it outlives the call.
  static const char kText[] = "<b>b</b>";
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors,
                 [](QObject*, const std::string&, std::unique_ptr<TStringList>, const char*& buffer, int32_t& size) {
                   buffer = kText;
                   // Counts the characters of the tag, the b and the end tag, 3 + 1 + 4, without
                   // the terminating NUL.
                   size = 8;
                 });
  ASSERT_EQ(1, doc.Count());
  // The answer is parsed as HTML in the place of the comment: its tags do not show up as text, and
  // reading goes on with "c" in the same section.
  EXPECT_EQ(u"abc", static_cast<const Htmlsubs::TSection*>(doc[0])->Text());
}

// The lines of a plain-text document, in order, as its blocks hold them.
std::vector<std::string> PlainLines(const TSectionList& doc) {
  // Gathers the lines of the blocks in document order; sections of other kinds are skipped. The
  // line starts are positions in the block's text but are applied to its UTF-8 form, which agrees
  // only while the text is ASCII, as it is in the tests that call this.
  std::vector<std::string> lines;
  for (int i = 0; i < doc.Count(); ++i)
    if (auto* block = dynamic_cast<const Htmlsubs::TPlainTextBlock*>(doc[i])) {
      const std::string text = platform::ToUtf8(block->Text());
      const auto& starts = block->LineStarts;
      for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t a = static_cast<std::size_t>(starts[k]);
        // A line runs up to the start of the next one, and the last line of a block up to the end
        // of the text. With starts 0 and 4 and a text of 6 characters the lines are [0,4) and
        // [4,6).
        const std::size_t e = k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : text.size();
        lines.push_back(text.substr(a, e - a));
      }
    }
  return lines;
}

TEST(Builder, PlainTextLinesGoIntoBlocks) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadTextStrings({"a  <b>x</b> &amp;", "", std::string(450, 'y')}, doc, anchors);
  // An empty line keeps one space; a string-list line is cut to 255
  // characters and then has no line end.
  EXPECT_EQ(PlainLines(doc), (std::vector<std::string>{"a  <b>x</b> &amp;", " ", std::string(255, 'y')}));
  const std::string dump = DumpSections(doc, anchors, false);
  // The block stores its lines without a separator. The blank between "&amp;" and "y" is the one
  // space of the empty line.
  EXPECT_NE(dump.find("1 TPlainTextBlock level=0 align=left \"a  <b>x</b> &amp; y"), std::string::npos) << dump;
  // Looks for a section with index 2. This works because the input has no 2 followed by a space.
  EXPECT_EQ(dump.find("2 "), std::string::npos) << "one block: " << dump;
}

TEST(Builder, PlainTextKeepsCommentMarks) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  EXPECT_NO_THROW(ReadTextStrings({"a <!-- b", "<!DOCTYPE x>"}, doc, anchors));
  // Comment and DOCTYPE marks are ordinary text here, so an unclosed one raises no error. The last
  // string has its line end, which opens one more line, and that line holds the single space.
  EXPECT_EQ(PlainLines(doc), (std::vector<std::string>{"a <!-- b", "<!DOCTYPE x>", " "}));
}

// A text file's first characters follow the rule of the rest: "<!" is text,
// also where the file starts with it (an unclosed one emptied the file).
TEST(Builder, PlainTextKeepsCommentMarksFromTheFirstCharacter) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"<!-- not closed\nsecond line", {"<!-- not closed", "second line"}},
      {"<!-- closed -->after", {"<!-- closed -->after"}},
      {"<!DOCTYPE x>\n<p>", {"<!DOCTYPE x>", "<p>"}},
      {"<", {"<"}},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    const std::string file = dir.Write("t.txt", c.text);
    TSectionList fromFile(nullptr, nullptr), fromLines(nullptr, nullptr);
    TAnchorList anchors;
    EXPECT_NO_THROW(ReadTextFile(file, fromFile, anchors)) << c.text;
    std::vector<std::string> strings;
    std::stringstream in(c.text);
    // getline removes the line feeds, so each string is a bare line, as the string reader expects.
    for (std::string line; std::getline(in, line);) strings.push_back(line);
    EXPECT_NO_THROW(ReadTextStrings(strings, fromLines, anchors)) << c.text;
    EXPECT_EQ(PlainLines(fromFile), c.lines) << c.text << " (file)";
    // The string list ends every line, so its last line is empty.
    std::vector<std::string> lines = PlainLines(fromLines);
    // The file texts end without a line feed while the string list adds one after the last string.
    // The additional line is removed so that both can be compared with the same expectation.
    if (!lines.empty() && lines.back() == " ") lines.pop_back();
    EXPECT_EQ(lines, c.lines) << c.text << " (lines)";
  }
}

// A block holds at most kMaxLines lines and about a section's characters;
// the text goes on in the next block, a line too long for one block as a
// line of the next. Nothing is lost.
TEST(Builder, PlainTextFillsBlocksOfManyLines) {
  // An empty list of lines marks the case that is checked by joining the pieces, because the
  // places where the long line is divided are not fixed here.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  std::vector<std::string> many;
  std::string manyText;
  for (int i = 0; i < 1200; ++i) {
    many.push_back("line " + std::to_string(i));
    manyText += many.back() + "\n";
  }
  many.push_back(" ");  // after the last line end
  // The 7 additional characters put the length above three times the section limit, so the line
  // has to continue over several blocks.
  const std::string longLine(3 * Htmlsubs::kMaxSectionChars + 7, 'L');
  const Case cases[] = {
      {"1,200 lines", manyText, many},
      {"a line of 60,007 characters", "a\n" + longLine + "\nb", {}},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    ReadTextFile(dir.Write("t.txt", c.text), doc, anchors);
    int blocks = 0;
    for (int i = 0; i < doc.Count(); ++i)
      if (auto* block = dynamic_cast<const Htmlsubs::TPlainTextBlock*>(doc[i])) {
        ++blocks;
        EXPECT_LE(static_cast<int>(block->LineStarts.size()), Htmlsubs::TPlainTextBlock::kMaxLines) << c.what;
        // A block may go somewhat beyond the limit before the next one is started; 256 is the
        // slack allowed for that.
        EXPECT_LE(block->IndexCount, Htmlsubs::kMaxSectionChars + 256) << c.what;
      }
    // With a limit of 20000, a block holds at most 20256 characters here. Two such blocks hold
    // 40512, so 60007 characters need at least three.
    EXPECT_GE(blocks, 3) << c.what;
    const std::vector<std::string> lines = PlainLines(doc);
    if (!c.lines.empty()) {
      EXPECT_EQ(lines.size(), c.lines.size()) << c.what;
      // Stops at the shorter of the two lists, so a wrong count does not lead to a read past the
      // end. Only the first difference is reported, since a lost line would shift the ones behind
      // it.
      for (std::size_t i = 0; i < std::min(lines.size(), c.lines.size()); ++i)
        if (lines[i] != c.lines[i]) {
          ADD_FAILURE() << c.what << ": line " << i << " is \"" << lines[i] << "\", not \"" << c.lines[i] << "\"";
          break;
        }
    } else {
      // The long line is all there, in pieces on lines of their own.
      std::string joined;
      // Joins what lies between the first and the last line. The test i + 1 < size avoids size() -
      // 1, which would wrap around for an empty list.
      for (std::size_t i = 1; i + 1 < lines.size(); ++i) joined += lines[i];
      EXPECT_EQ(lines.front(), "a");
      EXPECT_EQ(lines.back(), "b");
      EXPECT_EQ(joined, longLine);
    }
  }
}

// Text beyond a section's capacity goes on in the sections that follow, as
// the rest of the same paragraph: nothing is lost, no word is cut, and what
// follows the text (an image, a link, the next paragraph) is kept too.
TEST(Builder, ALongParagraphGoesOnInTheSectionsAfterIt) {
  // The words are numbered, so a piece that is lost, repeated or out of order changes the joined
  // text and can be found by its number.
  std::string words;
  for (int i = 0; words.size() < 3 * static_cast<std::size_t>(Htmlsubs::kMaxSectionChars); ++i)
    words += "word" + std::to_string(i) + " ";
  struct Case {
    std::string html;
    std::string expected;  // every text section's text, joined
    const char* kind;      // of the sections holding the paragraph
  };
  // The character \x04 stands for the image in the text. It is a literal of its own because a hex
  // escape takes in the hex digits that follow it, and "\x04end" would swallow the e. In the list
  // case the words end with a blank, which merges with the one before "after".
  const Case cases[] = {
      {"<p align=center>" + words + "<img src=x.gif>end<p>next", words + "\x04" + "end" + "next", "TSection"},
      {"<ul><li><a href=a.htm>" + words + "</a> after</ul>", words + "after", "TSection"},
      {"<pre>" + words + "</pre>", words, "TPreFormated"},
  };
  for (const Case& c : cases) {
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    ReadHtmlBuffer(c.html.data(), static_cast<int32_t>(c.html.size()), doc, anchors, {});
    std::string text;
    int pieces = 0;
    for (int i = 0; i < doc.Count(); ++i) {
      auto* s = dynamic_cast<const Htmlsubs::TSection*>(doc[i]);
      if (!s || s->Text().empty()) continue;
      EXPECT_LE(s->IndexCount, Htmlsubs::kMaxSectionChars + 255) << c.kind;
      std::string t = platform::ToUtf8(s->Text());
      // A section with one space stands for an empty line and is not part of the expected text.
      if (t == " ") continue;
      // Separates the big pieces of the long paragraph from short sections such as "next", which
      // have an alignment and a level of their own.
      if (s->IndexCount > 1000) {
        // The pieces after the first are of the paragraph's kind (a list
        // item goes on as plain text at its level), alignment and level.
        if (pieces++ > 0) {
          // The first piece is exempt from these checks because in the list it is still the list
          // item. The pieces after it must not be, or the bullet would be repeated.
          EXPECT_STREQ(s->ClassName(), c.kind);
          // rfind with position 0 tests whether the HTML begins with this text, which picks out
          // the case whose alignment or level is to be checked.
          if (c.html.rfind("<p align=center>", 0) == 0) {
            EXPECT_EQ(s->Alignment, Htmlsubs::alCenter);
          }
          if (c.html.rfind("<ul>", 0) == 0) {
            EXPECT_EQ(s->ListLevel, 1);
            EXPECT_EQ(s->Runs[0]->Link().Url, "a.htm");
          }
        }
        // A piece below 20000 characters was ended early, and then the cut must lie behind a
        // word's blank. Preformatted text is left out, as its pieces need not end there.
        if (std::string(c.kind) == "TSection" && s->IndexCount < 20000) {
          EXPECT_EQ(t.back(), ' ') << "cut at a space";
        }
      }
      text += t;
    }
    EXPECT_GE(pieces, 3) << c.kind;
    // The form with four iterators stops at the end of the shorter text, so it is usable when the
    // lengths differ.
    const auto at = std::mismatch(text.begin(), text.end(), c.expected.begin(), c.expected.end());
    // Compares inside EXPECT_TRUE so that a failure prints about 40 characters from the first
    // difference and not two texts of 60000 characters.
    EXPECT_TRUE(text == c.expected) << c.kind << ": differs at " << (at.first - text.begin()) << ": \""
                                    << text.substr(at.first - text.begin(), 40) << "\" for \""
                                    << c.expected.substr(at.second - c.expected.begin(), 40) << "\"";
  }
}

// The line is far below the section limit, so however many pieces it is read in, they must end up
// in one preformatted section without a break or an added blank.
TEST(Builder, LongPreLineIsAppendedInPieces) {
  const std::string line(1000, 'z');
  EXPECT_EQ("0 TSection level=0 align=left \"\"\n1 TPreFormated level=0 align=left \"" + line + "\"\n",
            Build("<pre>" + line + "</pre>", false));
}

}  // namespace
