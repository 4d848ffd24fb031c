#include "HTMLUn2/Symbols.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include <set>
#include <string>

using namespace HTMLUn2;

namespace {

TEST(Symbols, FixedCodesOfTheSpecialTokens) {
  EXPECT_EQ(59, syUnknownAttr);
  EXPECT_EQ(67, syOtherChar);
  EXPECT_EQ(69, syUnknownTag);
  EXPECT_EQ(70, syText);
  EXPECT_EQ(71, syEof);
  EXPECT_EQ(168, syEol);
  static_assert(sizeof(THtmlSymbol) == 1);
}

TEST(Symbols, NamesFollowTheCodes) {
  EXPECT_STREQ("syHtml", SymbolName(syHtml));
  EXPECT_STREQ("syP", SymbolName(syP));
  EXPECT_STREQ("syText", SymbolName(syText));
  EXPECT_STREQ("syHeadingEnd", SymbolName(syHeadingEnd));
  EXPECT_STREQ("syEol", SymbolName(syEol));
  EXPECT_STREQ("", SymbolName(static_cast<THtmlSymbol>(68)));
  EXPECT_STREQ("", SymbolName(static_cast<THtmlSymbol>(200)));
  // Every code but 68 has a distinct name.
  std::set<std::string> seen;
  for (int i = 0; i <= kLastSymbol; ++i) {
    std::string n = SymbolName(static_cast<THtmlSymbol>(i));
    if (i == 68) continue;
    EXPECT_EQ(0u, n.rfind("sy", 0)) << i;
    EXPECT_TRUE(seen.insert(n).second) << n;
  }
}

struct TagCase {
  const char* name;
  bool end;
  THtmlSymbol expected;
};

TEST(Symbols, TagLookup) {
  const TagCase cases[] = {
      {"HTML", false, syHtml},         {"HTML", true, syHtmlEnd},
      {"H", false, syHeading},         {"H", true, syHeadingEnd},
      {"P", false, syP},               {"P", true, syPEnd},
      {"TR", true, syTrEnd},           {"STRIKE", true, syStrikeEnd},
      {"BLOCKQUOTE", false, syBlockQuote},
      {"SELECTED", false, sySelected}, {"WRAP", false, syWrap},
      // The tags without end symbol: their end tags are unknown.
      {"LI", true, syUnknownTag},      {"BR", true, syUnknownTag},
      {"HR", true, syUnknownTag},      {"DD", true, syUnknownTag},
      {"DT", true, syUnknownTag},      {"IMG", true, syUnknownTag},
      {"BASE", true, syUnknownTag},    {"BUTTON", true, syUnknownTag},
      {"INPUT", true, syUnknownTag},   {"SELECTED", true, syUnknownTag},
      {"BASEFONT", true, syUnknownTag}, {"AREA", true, syUnknownTag},
      {"FRAME", true, syUnknownTag},   {"PAGE", true, syUnknownTag},
      {"BGSOUND", true, syUnknownTag}, {"WRAP", true, syUnknownTag},
      {"LI", false, syLi},             {"IMG", false, syImg},
      // Exact comparison only.
      {"H1", false, syUnknownTag},     {"html", false, syUnknownTag},
      {"HTM", false, syUnknownTag},    {"HTMLX", false, syUnknownTag},
      {"", false, syUnknownTag},       {"XMPX", false, syUnknownTag},
      // The elements of literal text; PLAINTEXT has no end.
      {"STYLE", false, syStyle},       {"STYLE", true, syStyleEnd},
      {"XMP", false, syXmp},           {"XMP", true, syXmpEnd},
      {"LISTING", true, syListingEnd}, {"PLAINTEXT", false, syPlainText},
      {"PLAINTEXT", true, syUnknownTag}, {"NOSCRIPT", false, syUnknownTag},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, LookupTag(c.name, c.end)) << c.name << (c.end ? " end" : "");
}

TEST(Symbols, EveryTableEntryIsFoundByItsName) {
  for (const auto& e : kTagTable) {
    EXPECT_EQ(e.Start, LookupTag(e.Name, false)) << e.Name;
    EXPECT_EQ(e.End, LookupTag(e.Name, true)) << e.Name;
  }
  for (const auto& e : kAttributeTable) EXPECT_EQ(e.Symbol, LookupAttribute(e.Name)) << e.Name;
  for (const auto& e : kEntityTable) EXPECT_EQ(&e, LookupEntity(platform::Widen(e.Name))) << e.Name;
}

TEST(Symbols, AttributeLookup) {
  EXPECT_EQ(syHref, LookupAttribute("HREF"));
  EXPECT_EQ(syText, LookupAttribute("TEXT"));
  EXPECT_EQ(syValue, LookupAttribute("VALUE"));
  EXPECT_EQ(sySelected, LookupAttribute("SELECTED"));
  EXPECT_EQ(syWrap, LookupAttribute("WRAP"));
  EXPECT_EQ(syMarginHeight, LookupAttribute("MARGINHEIGHT"));
  EXPECT_EQ(syUnknownAttr, LookupAttribute("DATA"));
  EXPECT_EQ(syUnknownAttr, LookupAttribute("href"));
  EXPECT_EQ(syUnknownAttr, LookupAttribute(""));
}

TEST(Symbols, EntityLookupIsCaseSensitive) {
  // Every HTML name: HTML 4's Latin-1, symbol and Greek sets, the HTML5
  // additions (some of two characters), the first and the last entry.
  struct {
    const char* name;
    char32_t first, second;  // 0: not found
  } cases[] = {
      {"amp", '&', 0},        {"lt", '<', 0},          {"gt", '>', 0},
      {"quot", '"', 0},       {"nbsp", 160, 0},        {"yuml", 255, 0},
      {"Agrave", 192, 0},     {"agrave", 224, 0},      {"copy", 169, 0},
      {"AMP", '&', 0},        {"apos", '\'', 0},       {"alpha", 0x3B1, 0},
      {"Alpha", 0x391, 0},    {"mdash", 0x2014, 0},    {"rsquo", 0x2019, 0},
      {"hellip", 0x2026, 0},  {"euro", 0x20AC, 0},     {"thetasym", 0x3D1, 0},
      {"NotEqualTilde", 0x2242, 0x338},                {"AElig", 0xC6, 0},
      {"CounterClockwiseContourIntegral", 0x2233, 0},  {"zwnj", 0x200C, 0},
      {"Amp", 0, 0},          {"", 0, 0},              {"nbspx", 0, 0},
      {"mdash;", 0, 0},       {"zzzz", 0, 0},          {"Aacute ", 0, 0},
  };
  for (const auto& c : cases) {
    const TEntityEntry* e = LookupEntity(platform::Widen(c.name));
    EXPECT_EQ(c.first != 0, e != nullptr) << c.name;
    if (!e || !c.first) continue;
    EXPECT_EQ(c.first, e->First) << c.name;
    EXPECT_EQ(c.second, e->Second) << c.name;
  }
  EXPECT_EQ(nullptr, LookupEntity(u"\u00E9t\u00E9"));
}

TEST(Symbols, LookupsCompareTheWholeName) {
  // A table name followed by a NUL and more characters is a different name
  // (found by fuzzing: the comparison used to stop at the NUL and then read
  // past the shorter table entry).
  using namespace std::string_literals;
  EXPECT_EQ(nullptr, LookupEntity(u"iacute\0AAAA"s));
  EXPECT_EQ(nullptr, LookupEntity(u"lt\0"s));
  EXPECT_EQ(syUnknownTag, LookupTag("TABLE\0X"s, false));
  EXPECT_EQ(syUnknownAttr, LookupAttribute("HREF\0"s));
  EXPECT_EQ(syTable, LookupTag("TABLE", false));
}

TEST(Symbols, ParseHtmlColor) {
  struct {
    const char* text;
    bool found;
    int32_t color;  // Windows layout: 0xBBGGRR
  } cases[] = {
      // Names, in any case; every CSS name (chartreuse is not one of the
      // sixteen old ones).
      {"Red", true, 0x0000FF},        {"red", true, 0x0000FF},
      {"RED", true, 0x0000FF},        {"navy", true, 0x800000},
      {"Fuchsia", true, 0xFF00FF},    {"chartreuse", true, 0x00FF7F},
      {"orange", true, 0x00A5FF},     {"LightGoldenrodYellow", true, 0xD2FAFA},
      {"grey", true, 0x808080},       {" red", true, 0x0000FF},
      // Six digits, with or without "#".
      {"#FF0000", true, 0x0000FF},    {"FF0000", true, 0x0000FF},
      {"#00FF00", true, 0x00FF00},    {"#0000ff", true, 0xFF0000},
      {"#123456", true, 0x563412},
      // "#RGB" doubles each digit; without "#" the three digits are thirds
      // of one digit each.
      {"#FFF", true, 0xFFFFFF},       {"#f00", true, 0x0000FF},
      {"#08c", true, 0xCC8800},       {"FFF", true, 0x0F0F0F},
      {"f00", true, 0x00000F},
      // Odd lengths are padded with "0" to a multiple of three; each third
      // keeps its first two digits.
      {"FFFFFFFF", true, 0xFFFFFF},   {"1FFFFFFFF", true, 0xFFFF1F},
      {"FF#00", true, 0x0000FF},      {"#FFFF", true, 0x00FFFF},
      // Shared leading zeros go first; thirds longer than 8 keep their last 8.
      {"00ab00cd00ef", true, 0xEFCDAB},
      {"000000000111111111222222222", true, 0x221100},
      // What is no digit counts as "0".
      {"chucknorris", true, 0x0000C0}, {"WHITEXXXXXXX", true, 0x00E000},
      {"-FF", true, 0x0F0F00},        {"##FF", true, 0x0F0F00},
      {"#\xE9" "FF", true, 0x0F0F00},  {"#", true, 0x000000},
      // Nothing, and transparency, are no colour.
      {"", false, 0},                 {"transparent", false, 0},
      {"TransParent", false, 0},
  };
  for (const auto& c : cases) {
    int32_t color = -1;
    EXPECT_EQ(c.found, ParseHtmlColor(std::string(c.text), color)) << c.text;
    EXPECT_EQ(c.found ? c.color : -1, color) << c.text;
  }
}

TEST(Symbols, ColorNamesAreTheOnesQtKnowsWithTheSameValues) {
  // Qt reads the same named colours; a typing slip in the table shows here.
  int checked = 0;
  for (const auto& e : kColorTable) {
    const QColor q(QLatin1String(e.Name));
    if (!q.isValid()) {
      EXPECT_STREQ("rebeccapurple", e.Name);  // newer than Qt's list
      continue;
    }
    const int32_t windows = q.red() | q.green() << 8 | q.blue() << 16;
    EXPECT_EQ(windows, e.Value) << e.Name;
    int32_t parsed = -1;
    EXPECT_TRUE(ParseHtmlColor(std::string(e.Name), parsed));
    EXPECT_EQ(e.Value, parsed) << e.Name;
    ++checked;
  }
  EXPECT_GE(checked, kColorCount - 1);
  for (const QString& name : QColor::colorNames()) {
    if (name == "transparent") continue;
    int32_t parsed = -1;
    EXPECT_TRUE(ParseHtmlColor(name.toUpper().toStdString(), parsed)) << name.toStdString();
  }
}

TEST(Symbols, ParseHtmlColorKeepsTheStrippedHashInTheAttribute) {
  TAttribute a(syBgColor, 0, u"#C0C0C0");
  int32_t color = 0;
  EXPECT_TRUE(ParseHtmlColor(a, color));
  EXPECT_EQ(0xC0C0C0, color);
  EXPECT_EQ(u"C0C0C0", a.Text);
  // What is no digit reads as "0", and the text still loses its "#".
  TAttribute b(syColor, 0, u"#zz");
  EXPECT_TRUE(ParseHtmlColor(b, color));
  EXPECT_EQ(0x000000, color);
  EXPECT_EQ(u"zz", b.Text);
  // A name keeps its text; a read that fails leaves the colour alone.
  TAttribute n(syColor, 0, "Red");
  EXPECT_TRUE(ParseHtmlColor(n, color));
  EXPECT_EQ(u"Red", n.Text);
  TAttribute t(syColor, 0, "transparent");
  color = 7;
  EXPECT_FALSE(ParseHtmlColor(t, color));
  EXPECT_EQ(7, color);
}

}  // namespace
