// ROWS and COLS values and the sizes they give, without widgets.
#include <gtest/gtest.h>

#include "Panora/Frames.h"

using namespace Panora;

namespace {

std::vector<int> Parse(const std::string& text) {
  std::array<int16_t, kMaxDims + 1> spec{};
  const int n = ParseDimensionList(text, spec);
  return std::vector<int>(spec.begin() + 1, spec.begin() + 1 + n);
}

struct ParseCase {
  const char* text;
  std::vector<int> values;
};

TEST(DimensionList, EntriesAreEncodedAsPixelsSharesAndPercentages) {
  const ParseCase cases[] = {
      {"100,*,50%", {100, -1, -150}},
      {"", {-1}},             // an empty value is one share
      {"*", {-1}},
      {"3*", {-3}},
      {"5*", {-5}},
      {"150*", {-99}},        // share weights stop at 99
      {"950%", {-1000}},      // percentages at 900
      {"9999", {5000}},       // pixels at 5000
      {"99999999*", {-99}},
      {"0", {1}},             // below 1 counts as 1
      {"0,0,0", {1, 1, 1}},
      {"-5%", {-105}},        // the sign is skipped like any other character
      {" 20 , x , 30px", {20, -1, 30}},
      {"1,", {1, -1}},
      {"25%,*", {-125, -1}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(Parse(c.text), c.values) << c.text;
}

TEST(DimensionList, AtMostTwentyEntriesAreRead) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(i + 1) + ",";
  const std::vector<int> values = Parse(text);
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values.front(), 1);
  EXPECT_EQ(values.back(), 20);
}

std::vector<int> Sizes(const std::string& text, int total) {
  std::array<int16_t, kMaxDims + 1> spec{};
  const int n = ParseDimensionList(text, spec);
  std::array<int, kMaxDims + 1> sizes{};
  ComputeSizes(spec, n, total, sizes);
  return std::vector<int>(sizes.begin() + 1, sizes.begin() + 1 + n);
}

struct SizeCase {
  const char* text;
  int total;
  std::vector<int> sizes;
};

TEST(DimensionSizes, PixelsThenPercentagesThenShares) {
  const SizeCase cases[] = {
      {"*", 300, {300}},
      {"100,*,*", 400, {100, 150, 150}},
      {"*,*,*", 301, {100, 100, 100}},     // the last pixel is not handed out
      {"25%,*", 200, {50, 150}},
      {"80%,80%", 100, {50, 50}},          // percentages limited to what is there
      {"200,200", 300, {150, 150}},        // pixels alone scaled down
      {"100,*", 100, {100, 0}},            // nothing left for the share
      {"3*,*", 400, {300, 100}},
      {"*,*,*", 2, {0, 0, 0}},             // shares that round to nothing
      {"10%,*", 0, {0, 0}},
      {"50,50", 0, {0, 0}},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(Sizes(c.text, c.total), c.sizes) << c.text << " in " << c.total;
}

TEST(DimensionSizes, MulDivRoundsHalvesAwayAndToleratesZero) {
  EXPECT_EQ(MulDiv(100, 301, 300), 100);
  EXPECT_EQ(MulDiv(112, 225, 224), 113);  // 112.5
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(5, 7, 0), 0);
  EXPECT_EQ(MulDiv(30000, 30000, 1), 900000000);  // no 32-bit overflow in between
}

TEST(FileKinds, ExtensionsCountByTheirFirstFiveCharacters) {
  EXPECT_TRUE(IsPictureFileName("a/B.JPG"));
  EXPECT_TRUE(IsPictureFileName("x.JPEGX"));
  EXPECT_TRUE(IsPictureFileName("x.png"));
  EXPECT_FALSE(IsPictureFileName("x.htm"));
  EXPECT_FALSE(IsPictureFileName("dir.gif/page"));
  EXPECT_TRUE(IsPlainTextFileName("notes.TXT"));
  EXPECT_FALSE(IsPlainTextFileName("notes.TXTX"));
}

TEST(FileNames, AnchorAndDirectoryParts) {
  std::string name, anchor;
  SplitAnchor("page.htm#sec2#x", name, anchor);
  EXPECT_EQ(name, "page.htm");
  EXPECT_EQ(anchor, "#sec2#x");
  SplitAnchor("#top", name, anchor);
  EXPECT_EQ(name, "");
  EXPECT_EQ(anchor, "#top");
  EXPECT_EQ(DirectoryOf("/docs/a/top.htm"), "/docs/a/");
  EXPECT_EQ(DirectoryOf("c:\\web\\x.htm"), "c:\\web\\");
  EXPECT_EQ(DirectoryOf("c:x.htm"), "c:");
  EXPECT_EQ(DirectoryOf("x.htm"), "");
  EXPECT_EQ(BaseNameOf("/docs/a\\b.htm"), "b.htm");
}

}  // namespace
