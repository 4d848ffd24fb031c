#include "Htmlsubs/ListNumbers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Htmlsubs;

namespace {

TEST(ListNumbers, MarkerTexts) {
  struct Case {
    int number;
    char type;
    const char* text;
  } cases[] = {
      // Roman numerals by the subtractive rules, past the old table's XX.
      {1, 'I', "I."},         {4, 'I', "IV."},       {9, 'i', "ix."},       {14, 'I', "XIV."},
      {19, 'I', "XIX."},      {20, 'I', "XX."},      {21, 'I', "XXI."},     {25, 'I', "XXV."},
      {40, 'I', "XL."},       {49, 'I', "XLIX."},    {90, 'I', "XC."},      {99, 'i', "xcix."},
      {400, 'I', "CD."},      {444, 'I', "CDXLIV."}, {900, 'I', "CM."},     {1994, 'I', "MCMXCIV."},
      {3888, 'I', "MMMDCCCLXXXVIII."},                {3999, 'i', "mmmcmxcix."},
      // Beyond 3,999 decimals; below 1 only the full stop.
      {4000, 'I', "4000."},   {32767, 'i', "32767."}, {0, 'I', "."},        {-5, 'i', "."},
      // Letters go on as spreadsheet columns do, past z.
      {1, 'a', "a."},         {26, 'a', "z."},       {27, 'a', "aa."},      {28, 'a', "ab."},
      {52, 'A', "AZ."},       {53, 'A', "BA."},      {702, 'a', "zz."},     {703, 'a', "aaa."},
      {18278, 'A', "ZZZ."},   {18279, 'a', "aaaa."}, {32767, 'a', "avlg."}, {0, 'a', "a."},
      {-3, 'A', "A."},
      // Decimals, also for types that are no style.
      {7, '1', "7."},         {0, '1', "0."},        {-32768, '1', "-32768."}, {5, 'q', "5."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, ListMarkerText(c.number, c.type)) << c.number << ' ' << c.type;
}

// Reads a roman numeral back (values added, a smaller one before a larger
// one subtracted): an independent check of every numeral written.
int RomanValue(const std::string& s) {
  auto v = [](char c) {
    switch (c) {
      case 'I': return 1;
      case 'V': return 5;
      case 'X': return 10;
      case 'L': return 50;
      case 'C': return 100;
      case 'D': return 500;
      case 'M': return 1000;
      default: return -100000;
    }
  };
  int total = 0;
  for (std::size_t i = 0; i < s.size(); ++i) total += i + 1 < s.size() && v(s[i]) < v(s[i + 1]) ? -v(s[i]) : v(s[i]);
  return total;
}

TEST(ListNumbers, EveryRomanNumeralReadsBackAndIsWrittenTheUsualWay) {
  std::set<std::string> seen;
  for (int n = 1; n <= kMaxRomanNumber; ++n) {
    const std::string s = RomanNumeral(n);
    ASSERT_EQ(n, RomanValue(s)) << s;
    ASSERT_TRUE(seen.insert(s).second) << s;
    // No digit four times in a row, and V, L and D never twice.
    for (const char* bad : {"IIII", "XXXX", "CCCC", "MMMM", "VV", "LL", "DD"})
      ASSERT_EQ(std::string::npos, s.find(bad)) << n << ' ' << s;
  }
}

TEST(ListNumbers, LettersCountWithoutAZeroDigit) {
  // Reading the letters back as base 26 with digits 1 to 26 gives the number;
  // one letter more starts exactly after the last of the shorter ones.
  for (int n = 1; n <= 20000; ++n) {
    const std::string s = AlphabeticNumeral(n, 'a');
    int value = 0;
    for (char c : s) {
      ASSERT_TRUE(c >= 'a' && c <= 'z') << s;
      value = value * 26 + (c - 'a' + 1);
    }
    ASSERT_EQ(n, value) << s;
  }
  EXPECT_EQ("ZZ", AlphabeticNumeral(702, 'A'));
  EXPECT_EQ("", AlphabeticNumeral(0, 'a'));
}

}  // namespace
