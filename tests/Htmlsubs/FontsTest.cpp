// Fonts: size factors against the document's base size, run lookup, colours
// from the defaults, re-measuring when a run's font changes, and fonts and
// links shared between runs.
#include <gtest/gtest.h>

#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/SectionList.h"

using namespace Htmlsubs;

namespace {

TFontList Runs(std::initializer_list<int> starts) {
  TFontList list;
  for (int s : starts) list.Add(TFontObj(TMyFont(), s));
  return list;
}

}  // namespace

TEST(Fonts, SizeFollowsTheBaseSize) {
  TSectionList doc(nullptr, nullptr);
  struct Case {
    int base, factor, points;
  } cases[] = {{10, 24, 20}, {12, 7, 7}, {12, 36, 36}, {16, 10, 13}, {9, 8, 6}};
  for (const Case& c : cases) {
    doc.BaseSize = static_cast<int16_t>(c.base);
    TMyFont f;
    f.SetSizeFactor(doc, c.factor);
    EXPECT_EQ(f.Size(), c.points) << c.base << " " << c.factor;
    EXPECT_EQ(f.SizeFactor, c.factor);
  }
}

TEST(Fonts, MulDivRoundsLikeTheLayoutRulesExpect) {
  EXPECT_EQ(MulDiv(10, 15, 12), 13);  // 12.5 rounds up
  EXPECT_EQ(MulDiv(-10, 15, 12), -13);
  EXPECT_EQ(MulDiv(12, 3, 4), 9);
  EXPECT_EQ(MulDiv(5, 1, 0), 0);
  EXPECT_EQ(MulDiv(2000000000, 3, 2), INT32_MAX);  // cut, not wrapped
}

TEST(Fonts, ApplyDefaultsTakesFaceSizeAndPaletteColour) {
  TSectionList doc(nullptr, nullptr);
  doc.FaceName = "Arial";
  doc.FixedFaceName = "Courier New";
  doc.BaseSize = 16;
  TMyFont f;
  f.SizeFactor = 24;
  f.ApplyDefaults(doc, 0x123456);
  EXPECT_EQ(f.Name(), "Arial");
  EXPECT_EQ(f.Size(), 32);
  EXPECT_EQ(f.Color(), 0x02123456);
  f.FixedPitch = true;
  f.ApplyDefaults(doc, platform::clBtnText);
  EXPECT_EQ(f.Name(), "Courier New");
  EXPECT_EQ(f.Color(), platform::clBtnText);  // a system colour stays one
}

TEST(Fonts, AssignCopiesFactorAndPitch) {
  TMyFont a;
  a.SizeFactor = 18;
  a.FixedPitch = true;
  a.SetName("Courier New");
  a.SetStyle(platform::fsBold);
  TMyFont b;
  b.Assign(a);
  EXPECT_EQ(b.SizeFactor, 18);
  EXPECT_TRUE(b.FixedPitch);
  EXPECT_EQ(b.Name(), "Courier New");
  EXPECT_EQ(b.Style(), platform::fsBold);
}

TEST(Fonts, RunMeasuresAgainWhenItsFontChanges) {
  TFontObj run(TMyFont(), 0);
  const platform::FontMetrics& m12 = platform::FontMetrics::For("Times New Roman", 12, 0);
  EXPECT_EQ(run.LineHeight(), m12.Height + m12.ExternalLeading);
  EXPECT_EQ(run.TextHeight(), m12.Height);
  EXPECT_EQ(run.Descent(), m12.Descent);
  TMyFont bigger;
  bigger.SetSize(24);
  run.SetFont(bigger);
  const platform::FontMetrics& m24 = platform::FontMetrics::For("Times New Roman", 24, 0);
  EXPECT_EQ(run.TextHeight(), m24.Height);
  EXPECT_GT(run.TextHeight(), m12.Height);
  int descent = 0;
  EXPECT_EQ(run.GetHeight(descent), m24.Height + m24.ExternalLeading);
  EXPECT_EQ(descent, m24.Descent);
}

TEST(Fonts, DuplicateIsIndependent) {
  TFontObj run(TMyFont(), 7);
  run.SetLink(HTMLUn2::TUrlTarget{"a.htm", "main"});
  run.ScriptShift = TFontObj::ssSuperscript;
  auto copy = std::make_unique<TFontObj>(run);
  TMyFont bigger;
  bigger.SetSize(30);
  run.SetFont(bigger);
  run.SetLink(HTMLUn2::TUrlTarget{"b.htm", ""});
  EXPECT_EQ(copy->StartIndex, 7);
  EXPECT_EQ(copy->Font->Size(), 12);
  EXPECT_EQ(copy->TextHeight(), platform::FontMetrics::For("Times New Roman", 12, 0).Height);
  EXPECT_EQ(copy->Link().Url, "a.htm");
  EXPECT_EQ(copy->Link().Target, "main");
  EXPECT_EQ(copy->ScriptShift, TFontObj::ssSuperscript);
}

TEST(Fonts, RunsThatLookAlikeShareOneFontAndLink) {
  const std::size_t fonts = TFontRef::LiveCount(), links = TLinkRef::LiveCount();
  {
    TMyFont bold;
    bold.SetStyle(platform::fsBold);
    TMyFont red = bold;
    red.SetColor(platform::clRed);
    TFontList list;
    for (int i = 0; i < 100; ++i) {
      TFontObj* run = list.Add(TFontObj(i % 2 ? bold : red, i));
      run->SetLink(HTMLUn2::TUrlTarget{i < 50 ? "a.htm" : "b.htm", "main"});
    }
    // Fonts differ in any field (here only the colour); links in URL or target.
    EXPECT_EQ(TFontRef::LiveCount(), fonts + 2);
    EXPECT_EQ(TLinkRef::LiveCount(), links + 2);
    EXPECT_EQ(list[1]->Font, list[99]->Font);
    EXPECT_FALSE(list[0]->Font == list[1]->Font);
    EXPECT_EQ(&list[0]->Link(), &list[49]->Link());
    EXPECT_EQ(list[0]->Font->Color(), platform::clRed);
    // A run's own change leaves the others as they were.
    list[1]->SetFont(TMyFont());
    list[1]->ClearLink();
    EXPECT_EQ(list[3]->Font->Style(), platform::fsBold);
    EXPECT_EQ(list[3]->Link().Url, "a.htm");
    EXPECT_FALSE(list[1]->IsLink());
    EXPECT_EQ(list[1]->Font->Style(), 0);
    // An empty link takes nothing.
    list[2]->SetLink(HTMLUn2::TUrlTarget{});
    EXPECT_EQ(TLinkRef::LiveCount(), links + 2);
  }
  // The last run to go takes its font and link with it.
  EXPECT_EQ(TFontRef::LiveCount(), fonts);
  EXPECT_EQ(TLinkRef::LiveCount(), links);
}

TEST(Fonts, RunLookup) {
  TFontList list = Runs({0, 5, 9});
  struct Case {
    int pos, run, length;
  } cases[] = {
      {0, 0, 5},  {3, 0, 2},   // inside the first run
      {5, 1, 4},               // at a run start: that run, not the one before
      {8, 1, 1},  {9, 2, 11},  // the last run reaches the end of the text (20)
      {15, 2, 5},
  };
  for (const Case& c : cases) {
    int index = -1;
    TFontObj* run = list.RunAt(c.pos, index);
    EXPECT_EQ(index, c.run) << c.pos;
    EXPECT_EQ(run, list[c.run]);
    int overhang = -1;
    EXPECT_EQ(list.FontAt(c.pos, overhang), list[c.run]->Font.get());
    EXPECT_EQ(overhang, 0);
    EXPECT_EQ(list.RunLengthAt(c.pos, 20), c.length) << c.pos;
  }
}

TEST(Fonts, RefreshColoursLinksAndTextAlike) {
  TSectionList doc(nullptr, nullptr);
  doc.TextColor = 0x000011;
  doc.LinkColor = 0x220000;
  TFontList list = Runs({0, 4});
  TMyFont green;
  green.SetColor(0x00FF00);
  list[0]->SetFont(green);  // FONT COLOR is replaced by the defaults
  list[1]->SetLink(HTMLUn2::TUrlTarget{"x.htm", ""});
  list.RefreshAll(doc);
  EXPECT_EQ(list[0]->Font->Color(), 0x02000011);
  EXPECT_EQ(list[1]->Font->Color(), 0x02220000);
  // A name-only anchor is no link.
  list[1]->SetLink(HTMLUn2::TUrlTarget{"", "n"});
  list.RefreshAll(doc);
  EXPECT_EQ(list[1]->Font->Color(), 0x02000011);
}

TEST(Fonts, SizeTables) {
  EXPECT_EQ(kFontSizes[3], 12);
  EXPECT_EQ(kFontSizes[7], 36);
  EXPECT_EQ(kFixedFontSizes[1], 7);
  EXPECT_EQ(kFixedFontSizes[7], 30);
  EXPECT_EQ(kHeadingSizes[1], 24);
  EXPECT_EQ(kHeadingSizes[6], 8);
}
