// Hostile input, generated here: the lexer must end, stay within its limits
// and fail only with the comment error.
#include <gtest/gtest.h>

#include <random>

#include "platform/Errors.h"
#include "reader/Lexer.h"
#include "support/TestSupport.h"

using namespace HtmlReader;
using namespace HTMLUn2;

namespace {

struct Stats {
  long symbols = 0;
  long text = 0;
  std::size_t maxToken = 0;
  std::size_t maxAttrText = 0;
  int maxAttrs = 0;
  bool parseError = false;
};

// Lexes to the end, checking every symbol against the cut-off limits.
Stats LexAll(TLexer& lx, const std::function<void()>& start) {
  Stats s;
  try {
    start();
    do {
      lx.NextSymbol();
      ++s.symbols;
      if (lx.CurSymbol == syText) ++s.text;
      s.maxToken = std::max(s.maxToken, lx.TokenText.size());
      s.maxAttrs = std::max(s.maxAttrs, lx.TagAttributes.Count());
      for (const auto& a : lx.TagAttributes) s.maxAttrText = std::max(s.maxAttrText, a->Text.size());
    } while (lx.CurSymbol != syEof);
  } catch (const platform::EParseError& e) {
    EXPECT_STREQ("Open Comment at End of HTML File", e.what());
    s.parseError = true;
  }
  EXPECT_LE(s.maxToken, kMaxTokenText);
  EXPECT_LE(s.maxAttrText, kMaxAttrValue);
  EXPECT_LE(s.maxAttrs, kMaxTagAttributes);
  return s;
}

Stats LexBuffer(const std::string& html) {
  TLexer lx;
  return LexAll(lx, [&] { lx.StartBuffer(html.data(), static_cast<int32_t>(html.size())); });
}

TEST(BadInput, LargeFileWithoutATag) {
  // 16 MB of words and line ends: delivered in runs of at most 100.
  std::string html;
  html.reserve(16u << 20);
  while (html.size() < (16u << 20)) html += "lorem ipsum dolor sit amet\r\n";
  testsupport::TempDir dir;
  std::string name = dir.Write("big.htm", html);
  TLexer lx;
  Stats s = LexAll(lx, [&] { lx.StartFile(name); });
  EXPECT_FALSE(s.parseError);
  // Each line of 28 bytes gives 27 characters (its line end becomes one space).
  EXPECT_EQ(static_cast<long>((html.size() / 28 * 27 + 99) / 100), s.text);
  EXPECT_EQ(s.symbols, s.text + 1);
}

TEST(BadInput, HugeAttributeValues) {
  std::string mb(1u << 20, 'v');
  for (const std::string& html : {"<IMG ALT=\"" + mb + "\">", "<IMG ALT='" + mb, "<IMG ALT=" + mb + ">",
                                  "<IMG WIDTH=1" + mb + ">", "<IMG " + mb + "=1>", "<" + mb + " x=1>"}) {
    TLexer lx;
    Stats s = LexAll(lx, [&] { lx.StartBuffer(html.data(), static_cast<int32_t>(html.size())); });
    EXPECT_FALSE(s.parseError);
    EXPECT_LE(s.symbols, 3);
  }
  // The value is cut, not dropped.
  std::string html = "<IMG ALT=\"" + mb + "\">";
  TLexer lx;
  lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
  lx.NextSymbol();
  ASSERT_EQ(1, lx.TagAttributes.Count());
  EXPECT_EQ(std::u16string(255, u'v'), lx.TagAttributes[0]->Text);
  // Entities cannot push a value past its limit either.
  std::string amps = "<IMG ALT=\"";
  for (int i = 0; i < 100000; ++i) amps += "&amp;";
  amps += "\">";
  lx.StartBuffer(amps.data(), static_cast<int32_t>(amps.size()));
  lx.NextSymbol();
  EXPECT_EQ(std::u16string(255, u'&'), lx.TagAttributes[0]->Text);
}

TEST(BadInput, ManyAttributesOnOneTag) {
  std::string attrs;
  for (int i = 0; i < 100000; ++i) attrs += " A=" + std::to_string(i);
  {
    std::string html = "<TD" + attrs + ">x";
    TLexer lx;
    lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
    lx.NextSymbol();
    EXPECT_EQ(syTd, lx.CurSymbol);
    ASSERT_EQ(kMaxTagAttributes, lx.TagAttributes.Count());
    EXPECT_EQ(0, lx.TagAttributes[0]->Value);
    EXPECT_EQ(kMaxTagAttributes - 1, lx.TagAttributes[kMaxTagAttributes - 1]->Value);
    lx.NextSymbol();
    EXPECT_EQ(u"x", lx.TokenText);  // the rest of the tag was read, not lost
  }
  {
    std::string html = "<B" + attrs + ">x";  // not collected at all
    Stats s = LexBuffer(html);
    EXPECT_EQ(3, s.symbols);
    EXPECT_EQ(0, s.maxAttrs);
  }
}

TEST(BadInput, Unterminated) {
  std::string mb(1u << 20, 'x');
  struct {
    std::string html;
    bool parseError;
  } cases[] = {
      {"<!-- " + mb, true},
      {"<!DOCTYPE " + mb, true},
      {"<!--" + std::string(1u << 20, '-'), true},
      {"<A HREF=\"" + mb, false},
      {"<TABLE " + mb, false},
      {"<TABLE x" + std::string(1u << 20, ' '), false},
      {"&" + mb, false},
      {"&#" + std::string(1u << 20, '1'), false},
      {"</" + mb, false},
  };
  for (const auto& c : cases) {
    Stats s = LexBuffer(c.html);
    EXPECT_EQ(c.parseError, s.parseError) << c.html.substr(0, 12);
  }
}

TEST(BadInput, NestedIncludeCommentsDoNotRecurse) {
  std::string html;
  for (int i = 0; i < 200000; ++i) html += "<!--#a b=";
  // The first nested comment ends at the first "-->"; the include's value is
  // then "q" and its own end follows.
  html += " -->\"q\" -->x";
  int calls = 0;
  TLexer lx;
  lx.IncludeHandler = [&calls](QObject*, const std::string&, std::unique_ptr<TStringList> params,
                               const char*&, int32_t&) {
    ++calls;
    EXPECT_EQ((TStringList{"B=\"q\""}), *params);
  };
  Stats s = LexAll(lx, [&] { lx.StartBuffer(html.data(), static_cast<int32_t>(html.size())); });
  EXPECT_FALSE(s.parseError);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(2, s.symbols);  // "x" and the end
}

TEST(BadInput, BinaryAndControlBytes) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 8; ++round) {
    std::string html(1u << 18, '\0');
    for (char& c : html) c = static_cast<char>(rng());
    if (round % 2) {  // fewer Ctrl-Z bytes, more markup, so the reader goes deeper
      for (char& c : html) {
        if (c == 26) c = '<';
        if ((rng() & 7) == 0) c = "<>&#;!-=\"' \r\nABPa1"[rng() % 19];
      }
    }
    Stats s = LexBuffer(html);
    EXPECT_GE(s.symbols, 1);
  }
  // Every byte value once in text, tags, attribute values and entities.
  std::string all;
  for (int i = 0; i < 256; ++i)
    if (i != 26) all += static_cast<char>(i);
  LexBuffer(all + "<A HREF=\"" + all + "\">&" + all);
  LexBuffer("<A HREF=" + all + ">");
}

}  // namespace
