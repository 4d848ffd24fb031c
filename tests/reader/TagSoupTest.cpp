// Random tag soup from the tags the builder knows, with a fixed seed: every
// document must read, lay out, dump and copy without failing, and none of
// its words may be lost outside the elements whose content is not shown.
#include <gtest/gtest.h>

#include <random>

#include "Htmlsubs/SectionList.h"
#include "platform/Errors.h"
#include "reader/Builder.h"
#include "reader/SectionDump.h"

using namespace HtmlReader;
using Htmlsubs::TSectionList;

namespace {

// The tests draw from this table by index, so adding, removing or reordering an entry changes
// every document that the fixed seeds produce. The second test filters some entries by their exact
// spelling, so a tag edited here may have to be edited there too. Many tags come without their
// partner, or with a wrong one such as </h2>, which makes unbalanced nesting the normal case.
const char* const kPieces[] = {"<p>",
                               "</p>",
                               "<p align=center>",
                               "<b>",
                               "</b>",
                               "<i>",
                               "</i>",
                               "<br>",
                               "<br clear=all>",
                               "<h1>",
                               "</h1>",
                               "<h3 align=right>",
                               "</h2>",
                               "<hr>",
                               "<hr size=5 width=50%>",
                               "<tt>",
                               "</tt>",
                               "<font size=+2 color=red>",
                               "</font>",
                               "<basefont size=6>",
                               "<big>",
                               "</big>",
                               "<small>",
                               "</small>",
                               "<sub>",
                               "</sub>",
                               "<sup>",
                               "</sup>",
                               "<a href=x.htm>",
                               "<a name=n>",
                               "</a>",
                               "<ol start=3 type=i>",
                               "</ol>",
                               "<ul plain>",
                               "</ul>",
                               "<dl>",
                               "</dl>",
                               "<dt>",
                               "<dd>",
                               "<li>",
                               "<blockquote>",
                               "</blockquote>",
                               "<center>",
                               "</center>",
                               "<div align=right>",
                               "</div>",
                               "<pre>",
                               "</pre>",
                               "<table border=1 width=50%>",
                               "</table>",
                               "<tr>",
                               "</tr>",
                               "<td colspan=2>",
                               "<td rowspan=3 valign=bottom>",
                               "</td>",
                               "<th>",
                               "</th>",
                               "<caption>",
                               "</caption>",
                               "<address>",
                               "</address>",
                               "<page>",
                               "<img src=a.gif width=20 height=10>",
                               "<img src=b.gif align=left>",
                               "<body bgcolor=#ffffff>",
                               "<title>",
                               "</title>",
                               "<base href=x/>",
                               "<form>",
                               "</form>",
                               "<input name=q>",
                               "<textarea>",
                               "</textarea>",
                               "<select>",
                               "<option>",
                               "</select>",
                               "<map name=m>",
                               "<area href=a coords=1,2,3,4>",
                               "</map>",
                               "<script>",
                               "</script>",
                               "<frameset>",
                               "<noframes>",
                               "</body>",
                               "&amp;",
                               "&lt;",
                               " < ",
                               ">",
                               "\n",
                               "  ",
                               "word",
                               "longerword",
                               "x"};

// Joins randomly drawn pieces with nothing between them, so "word" followed by "x" reads as
// "wordx". The generator is taken by reference: its state moves on with each draw, and successive
// calls give different documents.
std::string Soup(std::mt19937& rng, int pieces) {
  // Both bounds of the distribution are inclusive, hence the - 1: with 93 pieces the indexes run
  // from 0 to 92.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string html;
  for (int i = 0; i < pieces; ++i) html += kPieces[pick(rng)];
  return html;
}

TEST(TagSoup, EveryDocumentReadsLaysOutAndCopies) {
  // One generator serves all 200 documents, so document 57 depends on the draws made for those
  // before it and can't be produced alone from the seed.
  std::mt19937 rng(20261222);
  for (int doc = 0; doc < 200; ++doc) {
    const std::string html = Soup(rng, 150);
    // A failure below prints the whole document, which is the practical way to get hold of the
    // input that caused it.
    SCOPED_TRACE(html);
    // A new document and anchor list for each pass, so nothing read from one soup can affect the
    // next.
    TSectionList document(nullptr, nullptr);
    TAnchorList anchors;
    // The reader takes a 32-bit length; 150 pieces of at most 34 characters stay under 5,101
    // bytes, so the cast loses nothing. A throw ends the whole test here, because the steps below
    // would work on a half-read document.
    ASSERT_NO_THROW(ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), document, anchors));
    // The dump is taken before any layout, so it has to work on sections that have no positions
    // yet.
    EXPECT_FALSE(DumpSections(document, anchors).empty());
    // The same document is laid out twice, narrow and then wide, so the second layout has to cope
    // with what the first one left behind.
    LayoutForDump(document, 120);
    LayoutForDump(document, 700);
    // The text itself is not checked here; the call only has to finish without throwing.
    CopyAllText(document);
    for (const TAnchor& a : anchors) EXPECT_NE(nullptr, a.Section);
  }
}

TEST(TagSoup, WordsOutsideHiddenContentAreKept) {
  // Without the tags whose content is not shown (TITLE, TEXTAREA, SELECT,
  // MAP, SCRIPT), without BODY (which may drop what came before it) and
  // without /BODY (which ends the document), every word reaches it.
  std::mt19937 rng(7);
  // The draw covers the whole table, and unwanted pieces are thrown away afterwards. That leaves
  // 86 of the 93 pieces, one of them "word", so about 85 other pieces stand between two numbered
  // words on average.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  for (int doc = 0; doc < 100; ++doc) {
    std::string html;
    int words = 0;
    // The loop counts words, not pieces, so the length varies. It stops right after w39 is added,
    // which means that every document ends in a word, often with elements still open around it.
    while (words < 40) {
      const std::string p = kPieces[pick(rng)];
      // Only the opening tags are dropped; a stray </title> or </script> stays in and must not
      // swallow text. BODY is matched by its beginning because its entry carries an attribute, the
      // others by the whole piece.
      if (p == "<title>" || p == "<textarea>" || p == "<select>" || p == "<map name=m>" || p == "<script>" ||
          p.rfind("<body", 0) == 0 || p == "</body>")
        continue;
      if (p == "word") {
        // Numbering makes each word traceable, and the spaces keep it apart from neighbours such
        // as "x" or "longerword".
        html += " w" + std::to_string(words++) + " ";
        continue;
      }
      html += p;
    }
    SCOPED_TRACE(html);
    TSectionList document(nullptr, nullptr);
    TAnchorList anchors;
    ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), document, anchors);
    LayoutForDump(document, 700);
    const std::string text = CopyAllText(document);
    // EXPECT rather than ASSERT, so one run lists all the words missing from a document, each with
    // its number.
    for (int w = 0; w < words; ++w) EXPECT_NE(std::string::npos, text.find("w" + std::to_string(w))) << w;
  }
}

}  // namespace
