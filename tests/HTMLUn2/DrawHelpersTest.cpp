/*
 * Checks the drawing helpers mostly through RecordingCanvas, whose log of fills, lines, clips and
 * texts is compared as strings; the last test paints on a real image through QtCanvas. Expected
 * text positions are computed from the canvas's own measures, not from fixed font sizes. The box
 * and bevel tests walk tables of cases, each on a fresh monochrome or colour canvas, and pin the
 * order, coordinates and colours of the lines.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "HTMLUn2/DrawHelpers.h"

using namespace HTMLUn2;
using namespace platform;

namespace {

// Reports one bit per pixel, which the helpers treat as monochrome; it records just as its base
// does.
class MonoCanvas : public RecordingCanvas {
 public:
  using RecordingCanvas::RecordingCanvas;
  int BitsPerPixel() const override { return 1; }
};

FontSpec Arial8() {
  FontSpec f;
  f.Name = "Arial";
  f.Size = 8;
  return f;
}

}  // namespace

TEST(TextExtentOf, WidthLowHeightHigh) {
  RecordingCanvas c;
  c.SetFont(Arial8());
  const uint32_t e = TextExtentOf(c, u"Hello world", 11);
  EXPECT_EQ(ExtentWidth(e), c.TextWidth("Hello world"));
  EXPECT_EQ(ExtentHeight(e), c.TextHeight());
  EXPECT_EQ(ExtentWidth(TextExtentOf(c, u"x", 0)), 0);
  EXPECT_EQ(ExtentWidth(TextExtentOf(c, u"x", -3)), 0);
  // 20,000 wide letters are far wider than 16 bits: the width saturates and
  // does not wrap round to a small number (nor spill into the height).
  const std::u16string wide(20000, u'W');
  const uint32_t big = TextExtentOf(c, wide.data(), static_cast<int>(wide.size()));
  EXPECT_EQ(ExtentWidth(big), 0xFFFF);
  EXPECT_EQ(ExtentHeight(big), c.TextHeight());
}

TEST(ClampToGdi, KeepsTheDrawingRange) {
  // Covers both limits, the first value beyond each and values far outside: 30000 stays, 30001
  // becomes 30000.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},          {30000, 30000},   {30001, 30000},
                                               {-30000, -30000}, {-30001, -30000}, {2000000000, 30000},
                                               {-2000000000, -30000}};
  for (auto [in, out] : cases) EXPECT_EQ(ClampToGdi(in), out) << in;
}

// One box and the lines expected in it. The test turns the font-based sizes into pixels. Each
// expected line ends in a blank, because the helper keeps one after every word.
struct WrapCase {
  const char* what;
  const char* text;
  int boxWidthInM;   // box width in widths of "M"
  int linesHigh;     // box height in text lines (+ extra pixels below)
  int extraPixels;
  std::vector<std::string> drawn;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.what; }
};

class WrappedText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrappedText, DrawsTheLinesThatFit) {
  const WrapCase& c = GetParam();
  RecordingCanvas canvas;
  canvas.SetFont(Arial8());
  // Differs from the alignment expected at the end, so the checks prove that the helper switches
  // to top alignment itself and leaves it set.
  canvas.SetTextAlign(TextAlign::Baseline);
  const int lh = canvas.TextHeight();
  const int x1 = 10, y1 = 20;
  const int x2 = x1 + c.boxWidthInM * canvas.TextWidth("M");
  // The extra pixels test partial lines: a box of 2 lines and 3 pixels shows two lines, one of 0
  // lines and 5 pixels shows none.
  const int y2 = y1 + c.linesHigh * lh + c.extraPixels;
  DrawWrappedText(canvas, x1, y1, x2, y2, platform::Widen(c.text));
  std::vector<std::string> texts;
  for (const std::string& l : canvas.Lines()) {
    // Other records are skipped, so texts.size() - 1 is the row of the current line: the first
    // belongs at y1, the second at y1 + lh.
    if (l.rfind("TEXT", 0) != 0) continue;
    const auto q1 = l.find('"');
    const auto q2 = l.find('"', q1 + 1);
    texts.push_back(l.substr(q1 + 1, q2 - q1 - 1));
    const int y = y1 + static_cast<int>(texts.size() - 1) * lh;
    EXPECT_EQ(l.rfind("TEXT " + std::to_string(x1) + " " + std::to_string(y) + " ", 0), 0u) << l;
    EXPECT_EQ(l.find("baseline"), std::string::npos) << "drawn top-aligned";
  }
  EXPECT_EQ(texts, c.drawn) << c.what << "\n" << canvas.Text();
  EXPECT_EQ(canvas.GetTextAlign(), TextAlign::Top);
}

// Box widths are in "M"s: Arial's "M" is wider than any lower-case letter
// pair used here, so "ab cd" (5 narrow letters) fits in 4 M's, and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedText,
    ::testing::Values(
        WrapCase{"fits on one line", "ab cd", 4, 1, 0, {"ab cd "}},
        WrapCase{"box lower than one line draws nothing", "ab cd", 4, 0, 5, {}},
        WrapCase{"wraps at spaces", "aaaa bbbb cccc", 3, 3, 0, {"aaaa ", "bbbb ", "cccc "}},
        WrapCase{"lines below the box are dropped", "aaaa bbbb cccc", 3, 2, 3, {"aaaa ", "bbbb "}},
        WrapCase{"runs of blanks count as one", "  ab     cd  ", 4, 1, 0, {"ab cd "}},
        WrapCase{"a word wider than the box stands alone", "a MMMMMMMM b", 3, 3, 0, {"a ", "MMMMMMMM ", "b "}},
        WrapCase{"only spaces separate words", "ab\tcd", 1, 2, 0, {"ab\\x09cd "}},
        WrapCase{"empty text", "", 4, 2, 0, {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(WrappedText, LinesAreClippedToTheBox) {
  RecordingCanvas canvas;
  canvas.SetFont(Arial8());
  // The box is exactly one line high and too narrow for the word, so the log must hold the clip
  // and just one more record.
  DrawWrappedText(canvas, 5, 6, 40, 6 + canvas.TextHeight(), u"WWWWWWWWWWWW");
  ASSERT_EQ(canvas.Lines().size(), 2u);
  EXPECT_EQ(canvas.Lines()[0], "CLIP 5 6 40 " + std::to_string(6 + canvas.TextHeight()));
}

TEST(ControlBox, WhiteBoxWithTwoToneFrame) {
  struct Case {
    bool raised;
    bool mono;
    std::string expected;
  };
  // The right and bottom arguments are exclusive: 50 and 30 give edges at 49 and 29. Sides are
  // drawn left, top, right, bottom. Sunken swaps the two colours, and monochrome uses black lines
  // of width 1 for all four.
  const Case cases[] = {
      {true, false,
       "FILL 10 20 49 29 #FFFFFF\n"
       "LINE 10 29 10 20 #C0C0C0 2\nLINE 10 20 49 20 #C0C0C0 2\n"
       "LINE 49 20 49 29 sys-17 2\nLINE 49 29 10 29 sys-17 2\n"},
      {false, false,
       "FILL 10 20 49 29 #FFFFFF\n"
       "LINE 10 29 10 20 sys-17 2\nLINE 10 20 49 20 sys-17 2\n"
       "LINE 49 20 49 29 #C0C0C0 2\nLINE 49 29 10 29 #C0C0C0 2\n"},
      {true, true,
       "FILL 10 20 49 29 #FFFFFF\n"
       "LINE 10 29 10 20 #000000 1\nLINE 10 20 49 20 #000000 1\n"
       "LINE 49 20 49 29 #000000 1\nLINE 49 29 10 29 #000000 1\n"},
  };
  for (const Case& c : cases) {
    MonoCanvas mono;
    RecordingCanvas colour;
    // A reference keeps the BitsPerPixel override working; a copy into the base type would lose
    // it.
    RecordingCanvas& canvas = c.mono ? mono : colour;
    canvas.pen = {clRed, 3, PenStyle::Dash};
    canvas.brush = {clBlue, BrushStyle::Solid};
    DrawControlBox(canvas, 10, 20, 50, 30, c.raised);
    EXPECT_EQ(canvas.Text(), c.expected);
    EXPECT_EQ(canvas.pen.Width, 3) << "pen width restored";
    EXPECT_EQ(canvas.pen.Style, PenStyle::Dash) << "pen style restored";
    EXPECT_EQ(canvas.brush.Color, clBlue) << "brush restored";
  }
}

TEST(ControlBox, FarCoordinatesAreClamped) {
  RecordingCanvas canvas;
  DrawControlBox(canvas, 0, -100000, 20, 100000, true);
  // Clamping comes before the step back by one: 100000 becomes 30000, then 29999. The other order
  // would give 30000.
  EXPECT_EQ(canvas.Lines()[0], "FILL 0 -30000 19 29999 #FFFFFF");
}

TEST(Bevel, ColoursFollowTheBackgroundAndThePrinter) {
  struct Case {
    const char* what;
    bool printing;
    bool monoDevice;
    TColor background;
    bool raised;
    TColor first, second;
  };
  // first colours the left and top sides, second the right and bottom. Light pages pair silver
  // with the shadow colour, dark ones highlight with shadow, and raised puts the lighter one
  // first. Printing counts as light whatever the background; black needs both printing and a
  // monochrome device.
  const Case cases[] = {
      {"white page, raised", false, false, clWhite, true, clSilver, clBtnShadow},
      {"white page, sunken", false, false, clWhite, false, clBtnShadow, clSilver},
      {"palette-relative white", false, false, 0x02FFFFFF, true, clSilver, clBtnShadow},
      {"window colour (white)", false, false, clWindow, true, clSilver, clBtnShadow},
      {"dark page, raised", false, false, 0x000080, true, clBtnHighlight, clBtnShadow},
      {"dark page, sunken", false, false, 0x000080, false, clBtnShadow, clBtnHighlight},
      {"printing counts as light", true, false, 0x000080, false, clBtnShadow, clSilver},
      {"monochrome printer", true, true, clWhite, true, clBlack, clBlack},
      {"monochrome screen is not", false, true, 0x000080, true, clBtnHighlight, clBtnShadow},
  };
  for (const Case& c : cases) {
    MonoCanvas mono({0, 0, 2000, 30000}, c.printing);
    RecordingCanvas colour({0, 0, 2000, 30000}, c.printing);
    RecordingCanvas& canvas = c.monoDevice ? mono : colour;
    // The expected lines all carry this width, so the bevel must draw with the caller's pen width.
    canvas.pen.Width = 3;
    DrawBevel(canvas, c.printing, c.background, 1, 2, 30, 40, c.raised);
    const std::string a = RecordingCanvas::ColorName(c.first) + " 3";
    const std::string b = RecordingCanvas::ColorName(c.second) + " 3";
    EXPECT_EQ(canvas.Text(), "LINE 1 40 1 2 " + a + "\nLINE 1 2 30 2 " + a + "\nLINE 30 2 30 40 " + b +
                                 "\nLINE 30 40 1 40 " + b + "\n")
        << c.what;
  }
}

TEST(Bevel, DrawnPixels) {
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The painter must be gone before img is read, as its destructor ends the painting; hence the
    // inner scope.
    QPainter p(&img);
    QtCanvas c(p);
    DrawBevel(c, false, clWhite, 2, 2, 12, 12, true);
  }
  // The samples avoid the corners, where light and dark sides meet. The dark sides lie at 12
  // itself: unlike the control box, a bevel includes its right and bottom coordinates.
  EXPECT_EQ(img.pixelColor(2, 5), QColor(192, 192, 192)) << "left side light";
  EXPECT_EQ(img.pixelColor(5, 2), QColor(192, 192, 192)) << "top side light";
  EXPECT_EQ(img.pixel(12, 5), ToQColor(clBtnShadow).rgb()) << "right side dark";
  EXPECT_EQ(img.pixel(5, 12), ToQColor(clBtnShadow).rgb()) << "bottom side dark";
  EXPECT_EQ(img.pixelColor(6, 6), QColor(255, 255, 255)) << "inside untouched";
}
