// What pages written after the 1990s look like when drawn: colours of the
// legacy colour rules, and rules placed by ALIGN and drawn solid by NOSHADE.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

#include "Scrivo/Render.h"
#include "support/TestSupport.h"

namespace {

QImage Render(const std::string& html, int width = 400, int height = 200) {
  testsupport::TempDir dir;
  return Scrivo::RenderFile(dir.Write("page.htm", html), width, height);
}

// The columns [first, last] where row y has the colour c; {-1, -1} when none.
std::pair<int, int> ColumnsOf(const QImage& image, QRgb c) {
  std::pair<int, int> span{-1, -1};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) {
        if (span.first < 0 || x < span.first) span.first = x;
        span.second = std::max(span.second, x);
      }
  return span;
}

TEST(LaterPages, BackgroundColoursOfTheLegacyRules) {
  const QRgb plain = Render("<body>x").pixel(390, 150);
  struct Case {
    const char* html;
    QRgb expected;  // 0: the page without a colour
  } cases[] = {
      {"<body bgcolor=\"#FFF\">x", qRgb(255, 255, 255)},
      {"<body bgcolor=\"#08c\">x", qRgb(0, 0x88, 0xCC)},
      {"<body bgcolor=lightblue>x", qRgb(0xAD, 0xD8, 0xE6)},
      {"<body bgcolor=ff8000>x", qRgb(0xFF, 0x80, 0x00)},
      {"<body bgcolor=transparent>x", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QColor(c.expected ? c.expected : plain), QColor(Render(c.html).pixel(390, 150))) << c.html;
}

TEST(LaterPages, FontColourByName) {
  const QImage image = Render("<body bgcolor=white><font color=orange size=7><b>MMM</b></font>");
  EXPECT_GE(ColumnsOf(image, qRgb(0xFF, 0xA5, 0x00)).first, 0);
}

TEST(LaterPages, RulesPlacedByAlignAndDrawnSolid) {
  const QRgb grey = qRgb(0x80, 0x80, 0x80);
  auto span = [&](const std::string& hr) { return ColumnsOf(Render("<body bgcolor=white>" + hr), grey); };
  // The default rule keeps 10 pixels from either side of the line.
  const auto full = span("<hr noshade>");
  ASSERT_GE(full.first, 0);
  const int left = full.first - 10, right = full.second + 1 + 10;
  struct Case {
    const char* hr;
    int first, last;
  } cases[] = {
      {"<hr noshade align=left width=100>", left, left + 99},
      {"<hr noshade align=right width=100>", right - 100, right - 1},
      {"<hr noshade width=100>", (right - left - 100) / 2 + left, (right - left - 100) / 2 + left + 99},
      {"<hr noshade align=LEFT width=50%>", left, left + (right - left) / 2 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(std::make_pair(c.first, c.last), span(c.hr)) << c.hr;
  // Without NOSHADE a rule is the sunken outline: its inside is the page.
  auto count = [&](const std::string& hr) {
    const QImage image = Render("<body bgcolor=white>" + hr);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (grey & 0xFFFFFF);
    return n;
  };
  EXPECT_EQ(100 * 8, count("<hr size=8 width=100 noshade>"));
  EXPECT_LT(count("<hr size=8 width=100>"), 2 * 100 + 2 * 8 + 4);
  const auto colored = ColumnsOf(Render("<body bgcolor=white><hr noshade color=red align=right width=40>"),
                                 qRgb(255, 0, 0));
  EXPECT_EQ(std::make_pair(right - 40, right - 1), colored);
}

}  // namespace
