#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>

#include "platform/Canvas.h"
#include "platform/Text.h"

using namespace platform;

TEST(FontMetrics, LiberationFacesGiveStableMetrics) {
  const FontMetrics& m = FontMetrics::For("Times New Roman", 12, 0);
  EXPECT_GT(m.Height, 14);
  EXPECT_EQ(m.Height, m.Ascent + m.Descent);
  EXPECT_EQ(m.Overhang, 0);
  EXPECT_EQ(&m, &FontMetrics::For("Times New Roman", 12, 0)) << "metrics are cached per font";
  const FontMetrics& mono = FontMetrics::For("Courier New", 10, 0);
  EXPECT_EQ(mono.Advance('i'), mono.Advance('W')) << "the fixed-pitch face resolves to a monospace font";
  EXPECT_EQ(m.TextWidth(u"abc", 3), m.Advance('a') + m.Advance('b') + m.Advance('c'));
  EXPECT_GT(FontMetrics::For("Arial", 12, fsBold).TextWidth(u"Hello", 5),
            FontMetrics::For("Arial", 12, 0).TextWidth(u"Hello", 5) - 1);
}

TEST(FontMetrics, MadeUpFaceNamesShareTheFallbackFacesMetrics) {
  // Every kept font holds a font engine that Qt's cache then scans for each
  // new one: a page naming 20,000 made-up faces took minutes to lay out.
  const FontMetrics& first = FontMetrics::For("orlanta-made-up-face-1", 12, 0);
  for (int i = 2; i < 200; ++i)
    EXPECT_EQ(&FontMetrics::For("orlanta-made-up-face-" + std::to_string(i), 12, 0), &first) << i;
  // At another size or style they share another set.
  const FontMetrics& bold = FontMetrics::For("orlanta-made-up-face-2", 12, fsBold);
  EXPECT_NE(&bold, &first);
  EXPECT_EQ(&FontMetrics::For("orlanta-made-up-face-3", 12, fsBold), &bold);
  EXPECT_NE(&FontMetrics::For("orlanta-made-up-face-3", 14, 0), &first);
  // Installed faces and the names the font system maps onto them keep their own.
  for (const char* face : {"Times New Roman", "Arial", "Courier New", "Liberation Serif"})
    EXPECT_NE(&FontMetrics::For(face, 12, 0), &first) << face;
  // Sharing changes no measure: a name measured on its own gives the same.
  const FontMetrics alone("orlanta-made-up-face-77", 12, 0);
  EXPECT_EQ(alone.Height, first.Height);
  for (int c = 32; c < 256; ++c)
    EXPECT_EQ(alone.Advance(static_cast<uint8_t>(c)), first.Advance(static_cast<uint8_t>(c))) << c;
}

TEST(FontMetrics, ANameTheFontSystemSubstitutesMeasuresAsItsOwnFontAtEverySizeAndStyle) {
  // After its first font, a face that is not installed (an alias, or an
  // unknown name) is made of the family it came out in: every measure must
  // be what a font of the name itself gives.
  for (const char* face : {"Times New Roman", "Courier New", "orlanta-made-up-face-5"}) {
    FontMetrics::For(face, 12, 0);  // the first: made of the name
    for (uint8_t style : {uint8_t(0), uint8_t(fsItalic), uint8_t(fsBold | fsItalic), uint8_t(fsBold | fsUnderline)})
      for (int size : {9, 13, 20}) {
        SCOPED_TRACE(std::string(face) + " " + std::to_string(size) + " style " + std::to_string(style));
        const FontMetrics& shown = FontMetrics::For(face, size, style);
        const FontMetrics own(face, size, style);
        EXPECT_EQ(shown.Height, own.Height);
        EXPECT_EQ(shown.Ascent, own.Ascent);
        EXPECT_EQ(shown.Descent, own.Descent);
        EXPECT_EQ(shown.ExternalLeading, own.ExternalLeading);
        EXPECT_EQ(shown.RawFont().familyName(), own.RawFont().familyName());
        EXPECT_EQ(shown.RawFont().styleName(), own.RawFont().styleName());
        for (char32_t c = 0; c < 256; ++c) {
          EXPECT_EQ(shown.Advance(c), own.Advance(c)) << static_cast<int>(c);
          EXPECT_EQ(shown.Glyph(c).Index, own.Glyph(c).Index) << static_cast<int>(c);
        }
        const char16_t wide[] = u"\u0416\u4e2d\u2014";
        EXPECT_EQ(shown.TextWidth(wide, 3), own.TextWidth(wide, 3));
      }
  }
}

TEST(FontMetrics, LatinCharactersAreMeasuredWhenFirstUsedAsQtMeasuresThem) {
  // The table fills as characters are used, in any order, through any of
  // the lookups; what it holds is Qt's hinted advance of the character
  // (0 for controls) and the face's glyph for it, as if measured up front.
  for (const char* face : {"Times New Roman", "Courier New", "orlanta-made-up-face-9"}) {
    SCOPED_TRACE(face);
    const FontMetrics m(face, 13, fsItalic);
    const QFontMetricsF qt(m.Font());
    const char16_t text[] = u"zA\u00e9 \u00ff";
    EXPECT_EQ(m.TextWidth(text, 5), m.Advance('z') + m.Advance('A') + m.Advance(0xE9) + m.Advance(' ') +
                                        m.Advance(0xFF));
    int widest = 0;
    for (int c = 255; c >= 0; --c) {
      const char16_t unit = static_cast<char16_t>(c);
      const int expected = c < 32 ? 0 : qRound(qt.horizontalAdvance(QChar(unit)));
      EXPECT_EQ(c % 2 ? m.Advance(static_cast<char32_t>(c)) : m.UnitAdvance(&unit, 0, 1), expected) << c;
      if (c >= 32) widest = std::max(widest, expected);
      if (m.RawFont().isValid()) {
        const QList<quint32> g = m.RawFont().glyphIndexesForString(QString(QChar(unit)));
        EXPECT_EQ(m.Glyph(static_cast<char32_t>(c)).Index, g.isEmpty() ? 0u : g.front()) << c;
      }
    }
    EXPECT_EQ(m.MaxCharWidth(), widest);
    EXPECT_EQ(m.AveCharWidth, m.Advance('x'));
  }
}

TEST(Colors, WindowsLayout) {
  EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(0x02FF0000), QColor(0, 0, 255)) << "palette-relative flag is ignored";
  EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF) << "the window colour is white on the default palette";
}

TEST(Canvas, DrawnTextHasTheMeasuredWidth) {
  QImage img(200, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    QtCanvas c(p);
    FontSpec f;
    f.Name = "Courier New";
    f.Size = 12;
    c.SetFont(f);
    c.SetBackMode(BackMode::Opaque);
    c.SetBackColor(clRed);
    c.TextOut(10, 5, u"MMMM", 4);
  }
  const int w = FontMetrics::For("Courier New", 12, 0).TextWidth(u"MMMM", 4);
  // The opaque cell is exactly the measured extent.
  EXPECT_EQ(img.pixelColor(10, 6), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(10 + w - 1, 6), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(10 + w, 6), QColor(255, 255, 255));
}

TEST(Canvas, RectanglesAndLinesFollowTheHalfOpenRule) {
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    QtCanvas c(p);
    c.brush.Color = clBlack;
    c.FillRect({2, 2, 5, 5});
    c.pen.Color = clRed;
    c.MoveTo(10, 10);
    c.LineTo(15, 10);
  }
  EXPECT_EQ(img.pixelColor(4, 4), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(5, 4), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(14, 10), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(15, 10), QColor(255, 255, 255)) << "the end point is not drawn";
}

TEST(Canvas, RecordingCanvasWritesOneLinePerCall) {
  RecordingCanvas c({0, 0, 100, 100});
  c.brush.Color = clSilver;
  c.FillRect({1, 2, 3, 4});
  c.SetBackMode(BackMode::Transparent);
  c.TextOut(5, 200, u"a\"b", 3);
  c.Save();
  c.IntersectClip({0, 0, 10, 10});
  c.Restore();
  EXPECT_EQ(c.Text(), "FILL 1 2 3 4 #C0C0C0\nTEXT 5 200 \"a\\\"b\" #000000 clipped\nCLIP 0 0 10 10\n");
  EXPECT_EQ(c.ClipRect(), (Rect{0, 0, 100, 100}));
}

// The text background follows the brush, as on a device context that
// selects the brush before drawing; a mode set afterwards holds until the
// brush changes again.
TEST(Canvas, TextBackgroundFollowsTheBrushAndTheLastSetting) {
  struct Case {
    const char* name;
    void (*steps)(Canvas&);
    const char* expected;  // what the TEXT line records after the text
  };
  const Case cases[] = {
      {"a new canvas", [](Canvas&) {}, " #000000 opaque #FFFFFF"},
      {"clear brush", [](Canvas& c) { c.brush.Style = BrushStyle::Clear; }, " #000000"},
      {"solid brush", [](Canvas& c) { c.brush = {clSilver, BrushStyle::Solid}; }, " #000000 opaque #C0C0C0"},
      {"clear brush, then opaque",
       [](Canvas& c) {
         c.brush.Style = BrushStyle::Clear;
         c.SetBackMode(BackMode::Opaque);
         c.SetBackColor(clRed);
       },
       " #000000 opaque #FF0000"},
      {"transparent, then a solid brush",
       [](Canvas& c) {
         c.SetBackMode(BackMode::Transparent);
         c.brush = {clSilver, BrushStyle::Solid};
       },
       " #000000 opaque #C0C0C0"},
      {"transparent, a fill with the same brush",
       [](Canvas& c) {
         c.SetBackMode(BackMode::Transparent);
         c.FillRect({0, 0, 1, 1});
       },
       " #000000"},
      {"restored after a clear brush",
       [](Canvas& c) {
         c.SetBackMode(BackMode::Transparent);
         c.Save();
         c.brush = {clSilver, BrushStyle::Solid};
         c.Restore();
       },
       " #000000"},
  };
  for (const Case& k : cases) {
    RecordingCanvas c({0, 0, 100, 100});
    k.steps(c);
    c.ClearLines();
    c.TextOut(1, 2, u"x", 1);
    EXPECT_EQ(c.Text(), std::string("TEXT 1 2 \"x\"") + k.expected + "\n") << k.name;
  }
}
