// Hostile documents through every stage that exists: the lexer from each
// kind of source, as the builder drives it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "crash/CaseGuard.h"
#include "crash/Hostile.h"
#include "platform/Errors.h"
#include "reader/Lexer.h"
#include "support/TestSupport.h"

using namespace HTMLUn2;
using namespace HtmlReader;

namespace {

struct LexCount {
  long Symbols = 0;
  long TextBytes = 0;
  bool ParseError = false;
};

// Reads to the end of input, switching to the TEXTAREA and SCRIPT readers
// inside those elements and keeping spaces inside PRE, as the builder does.
// Every symbol must take at least one character: the count is bounded by the
// size of the input.
// start sets up the source; it reads the first character, which may already
// open a comment that never ends.
LexCount LexToTheEnd(TLexer& lx, const std::function<void()>& start, std::size_t inputSize, bool keepSpaces) {
  LexCount n;
  const long bound = 16 + 2 * static_cast<long>(inputSize);
  lx.KeepSpaces = keepSpaces;
  auto step = [&] {
    ++n.Symbols;
    n.TextBytes += static_cast<long>(lx.TokenText.size());
    EXPECT_LE(lx.TokenText.size(), kMaxTokenText);
    if (n.Symbols > bound) throw std::runtime_error("more symbols than characters: the read does not advance");
  };
  try {
    start();
    lx.NextSymbol();
    while (lx.CurSymbol != syEof) {
      step();
      if (lx.CurSymbol == syTextArea) {
        do {
          lx.NextTextAreaSymbol();
          step();
        } while (lx.CurSymbol != syEof && lx.CurSymbol != syTextAreaEnd);
      } else if (lx.CurSymbol == syScript) {
        lx.RawScript = true;
        do {
          lx.NextScriptSymbol();
          step();
        } while (lx.CurSymbol != syEof && lx.CurSymbol != syScriptEnd);
        lx.RawScript = false;
      } else if (lx.CurSymbol == syPre) {
        lx.KeepSpaces = true;
      } else if (lx.CurSymbol == syPreEnd) {
        lx.KeepSpaces = keepSpaces;
      }
      if (lx.CurSymbol != syEof) lx.NextSymbol();
    }
  } catch (const platform::EParseError&) {
    n.ParseError = true;
  }
  lx.EndRead();
  return n;
}

class HtmlCrash : public ::testing::TestWithParam<crash::HostileCase> {};

TEST_P(HtmlCrash, LexesToTheEndFromEverySource) {
  const crash::HostileCase& c = GetParam();
  const std::string doc = c.Make();
  testsupport::TempDir dir;
  const std::string path = dir.Write(c.Name + c.Extension, doc);
  crash::CaseGuard guard(c.Name + " (lexer)", c.Seconds, c.Megabytes);

  TLexer lx;
  auto fromMemory = [&] { lx.StartBuffer(doc.data(), static_cast<int32_t>(doc.size())); };
  const LexCount fromBuffer = LexToTheEnd(lx, fromMemory, doc.size(), false);

  // An answer for every include comment, so the included-text path runs too.
  const std::string answer = "<b>included</b><!--#include file=x-->";
  lx.IncludeHandler = [&](QObject*, const std::string&, std::unique_ptr<TStringList>, const char*& buffer,
                          int32_t& size) {
    buffer = answer.data();
    size = static_cast<int32_t>(answer.size());
  };
  const LexCount fromFile = LexToTheEnd(lx, [&] { lx.StartFile(path); }, doc.size() + 64, true);
  lx.IncludeHandler = nullptr;

  std::istringstream stream(doc);
  const LexCount fromStream = LexToTheEnd(lx, [&] { lx.StartStream(stream); }, doc.size(), false);
  EXPECT_EQ(fromBuffer.Symbols, fromStream.Symbols) << "a stream reads like a buffer";
  EXPECT_EQ(fromBuffer.ParseError, fromStream.ParseError);

  TStringList lines;
  std::istringstream split(doc);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  (void)LexToTheEnd(lx, [&] { lx.StartStrings(lines); }, doc.size() + lines.size(), true);
  (void)fromFile;

  const crash::Measured m = guard.Finish();
  EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << c.Name;
}

TEST(HtmlCrash, UnterminatedCommentsEndTheReadWithTheParseError) {
  for (const char* name : {"comment-unterminated", "comment-declaration-unterminated", "comment-include-unterminated"})
    for (const auto& c : crash::HtmlCases())
      if (c.Name == name) {
        const std::string doc = c.Make();
        TLexer lx;
        auto start = [&] { lx.StartBuffer(doc.data(), static_cast<int32_t>(doc.size())); };
        EXPECT_TRUE(LexToTheEnd(lx, start, doc.size(), false).ParseError) << name;
      }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HtmlCrash, ::testing::ValuesIn(crash::HtmlCases()),
                         [](const auto& info) { return crash::ParamName(info.param.Name); });

}  // namespace
