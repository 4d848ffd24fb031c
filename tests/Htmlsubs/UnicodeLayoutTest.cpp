// Text of every script through layout: Greek and Cyrillic break at spaces,
// Chinese between any two characters, and a surrogate pair is measured,
// broken, hit and copied as one character.
#include <gtest/gtest.h>

#include "DocFixture.h"
#include "ExpectFile.h"
#include "platform/Clipboard.h"

using namespace Htmlsubs;
using testdoc::Doc;

namespace {

// A document of three paragraphs laid out at 200 pixels.
struct UnicodePage {
  Doc d;
  TSection* greek = nullptr;
  TSection* chinese = nullptr;
  TSection* astral = nullptr;
  UnicodePage() {
    auto add = [&](const std::u16string& text) {
      auto s = std::make_unique<TSection>(0, d.font, nullptr, alLeft);
      s->AppendText(text);
      TSection* p = s.get();
      d.list.Add(std::move(s));
      return p;
    };
    greek = add(u"\u0397 \u03B3\u03C1\u03AE\u03B3\u03BF\u03C1\u03B7 \u03BA\u03B1\u03C6\u03AD \u03B1\u03BB\u03B5\u03C0\u03BF\u03CD "
                u"\u03C0\u03B7\u03B4\u03AC\u03B5\u03B9. \u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 "
                u"\u044D\u0442\u0438\u0445 \u043C\u044F\u0433\u043A\u0438\u0445 \u0431\u0443\u043B\u043E\u043A.");
    chinese = add(u"\u6211\u80FD\u541E\u4E0B\u73BB\u7483\u800C\u4E0D\u4F24\u8EAB\u4F53\u3002\u8FD9\u662F\u4E00\u4E2A"
                  u"\u5F88\u957F\u7684\u53E5\u5B50\uFF0C\u7528\u6765\u6D4B\u8BD5\u6362\u884C\u3002");
    // Twenty letters beyond U+FFFF with no space: one word longer than the line.
    std::u16string letters;
    for (int i = 0; i < 20; ++i) letters += u"\U0001D400";
    astral = add(u"\U0001F600 " + letters + u" end");
    d.Layout(200);
  }
};

TEST(UnicodeLayout, LinesOfEveryScript) {
  UnicodePage p;
  testdoc::ExpectMatchesFile(p.d.Dump(), "unicode-200.txt");
  // Chinese without spaces still wraps, into lines that fill the width.
  ASSERT_GT(p.chinese->LineList.Count(), 1);
  for (const TSection* s : {p.greek, p.chinese, p.astral})
    for (const auto& line : s->LineList)
      EXPECT_FALSE(platform::InsidePair(s->Chars.data(), s->IndexCount, line->FirstChar))
          << "a line starts inside a surrogate pair";
}

TEST(UnicodeLayout, APairIsOneCharacter) {
  UnicodePage p;
  const platform::FontMetrics& m = p.d.font.Metrics();
  // Measured once, at its first unit.
  EXPECT_EQ(m.TextWidth(u"\U0001F600", 2), m.Advance(0x1F600));
  EXPECT_GT(m.Advance(0x1F600), 0);
  EXPECT_EQ(m.UnitAdvance(u"\U0001F600", 1, 2), 0);
  // Hit tests never give an index between the halves: every point across
  // the paragraph's first line lands on a character's edge.
  const TSection& s = *p.astral;
  for (int x = 0; x < 200; ++x) {
    int xr = 0, caret = 0;
    int32_t yr = 0;
    TCell* cell = nullptr;
    const int32_t index = p.d.list.PointToIndex(p.d.canvas, x, s.TopY + 2, xr, yr, caret, cell);
    ASSERT_GE(index, s.FirstIndex) << x;
    EXPECT_FALSE(platform::InsidePair(s.Chars.data(), s.IndexCount, index - s.FirstIndex)) << x;
  }
  // Copied whole, also when a program sets a selection edge between the
  // halves (the first line ends after the space).
  p.d.list.SelBegin = s.FirstIndex + 1;
  p.d.list.SelEnd = s.FirstIndex + 4;
  p.d.list.CopySelectionToClipboard();
  EXPECT_EQ(platform::ClipboardText(), u"\U0001F600 \r\n\U0001D400");
}

}  // namespace
