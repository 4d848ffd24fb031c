// Input nested far deeper than any page: the builder follows nesting up to
// kMaxNestingDepth and ignores start tags beyond it, so the read ends without
// exhausting the stack and keeps the text.
#include <gtest/gtest.h>

#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "platform/Limits.h"
#include "reader/Builder.h"
#include "reader/ModelFactory.h"
#include "reader/SectionDump.h"

using namespace HtmlReader;
using Htmlsubs::TSectionList;

namespace {

// Each parameterized case repeats its opening tags this often, builds a section list from the
// buffer and gathers the text back through nested cells. The cap tests further down use far
// smaller counts and measure table depth or list level in the result.
constexpr int kDeep = 100000;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// How deep tables are nested in a cell (1 for a table in the document).
int TableDepth(const Htmlsubs::TCell& cell) {
  // Stays 0 when the cell holds no table, so 1 + TableDepth gives 1 for a table whose cells
  // contain only text and 2 for a table with another inside it.
  int best = 0;
  for (const auto& s : cell) {
    TTableView view;
    if (!ViewTable(*s, view)) continue;
    for (const auto& row : view.Rows)
      for (const auto& c : row) best = std::max(best, 1 + TableDepth(*c.Cell));
    // A table without cells never reaches the inner loop above, yet it still counts as one level.
    best = std::max(best, 1);
  }
  return best;
}

// Walks the sections in order and descends into table cells, so text is found at whatever depth it
// ended up. The recursion goes as deep as the built tables, not as deep as the markup.
std::string AllText(const Htmlsubs::TCell& cell) {
  std::string out;
  for (const auto& s : cell) {
    TTableView view;
    if (ViewTable(*s, view)) {
      for (const auto& row : view.Rows)
        for (const auto& c : row) out += AllText(*c.Cell);
    } else if (const auto* t = dynamic_cast<const Htmlsubs::TSection*>(s.get())) {
      out += platform::ToUtf8(t->Text());
    }
  }
  return out;
}

// An empty Close leaves the elements open at the end of the input and puts "deep" and "after" side
// by side.
struct TNestCase {
  const char* Name;
  const char* Open;
  const char* Close;
};

class DeepNesting : public testing::TestWithParam<TNestCase> {};

TEST_P(DeepNesting, EndsAndKeepsTheText) {
  const TNestCase& c = GetParam();
  const std::string html = Repeat(c.Open, kDeep) + "deep" + Repeat(c.Close, kDeep) + "after";
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  // The length is passed as int32_t. The Tables case takes 100000 * (15 + 18) + 9 = 3,300,009
  // bytes, well inside that range.
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  const std::string text = AllText(doc);
  EXPECT_NE(std::string::npos, text.find("deep"));
  EXPECT_NE(std::string::npos, text.find("after"));
}

const TNestCase kNestCases[] = {
    {"Tables", "<table><tr><td>", "</td></tr></table>"},
    {"UnclosedTables", "<table><td>", ""},
    {"Lists", "<ul><li>", "</ul>"},
    {"Blockquotes", "<blockquote>", "</blockquote>"},
    {"Centers", "<center>", "</center>"},
    {"Divs", "<div align=right>", "</div>"},
    {"ListsAndCenters", "<ol><li><center>", "</center></ol>"},
    {"Mixed", "<table><td><ul><li><div>", ""},
};

INSTANTIATE_TEST_SUITE_P(Builder, DeepNesting, testing::ValuesIn(kNestCases),
                         [](const testing::TestParamInfo<TNestCase>& i) { return std::string(i.param.Name); });

TEST(DeepNestingCap, TablesAreFollowedUpToTheCap) {
  auto depthFor = [](int n) {
    const std::string html = Repeat("<table><td>", n) + "x";
    TSectionList doc(nullptr, nullptr);
    TAnchorList anchors;
    ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
    return TableDepth(doc);
  };
  // Keeps 10 below the cap, so the first expectation measures nesting that is followed in full.
  static_assert(platform::kMaxNestingDepth >= 200);
  EXPECT_EQ(10, depthFor(10));
  EXPECT_EQ(platform::kMaxNestingDepth, depthFor(platform::kMaxNestingDepth));
  // Beyond the cap the TABLE tags are ignored.
  EXPECT_EQ(platform::kMaxNestingDepth, depthFor(platform::kMaxNestingDepth + 5));
}

TEST(DeepNestingCap, ListLevelsStopAtTheCap) {
  const std::string html = Repeat("<ul><li>", platform::kMaxNestingDepth + 50) + "x";
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  int deepest = 0;
  // List items stay in the document's own section list and carry their depth in ListLevel, so one
  // flat pass finds the deepest.
  for (const auto& s : doc)
    if (const auto* t = dynamic_cast<const Htmlsubs::TSection*>(s.get()))
      deepest = std::max<int>(deepest, t->ListLevel);
  EXPECT_EQ(platform::kMaxNestingDepth, deepest);
}

TEST(DeepNestingCap, DeepDocumentLaysOut) {
  const std::string html = Repeat("<ul><li><center>", 400) + "deep";
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadHtmlBuffer(html.data(), static_cast<int32_t>(html.size()), doc, anchors);
  LayoutForDump(doc, 640);
  EXPECT_NE(std::string::npos, CopyAllText(doc).find("deep"));
}

}  // namespace
