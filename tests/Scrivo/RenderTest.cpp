// Pages rendered as `orlanta --render` renders them: the same defaults as
// the program's window, and the pixels of what lies on the page background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QString>
#include <algorithm>
#include <string>

#include "Scrivo/Render.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"
#include "support/DarkPalette.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "reader/ModelFactory.h"

using scrivotest::ViewerTest;

TEST_F(ViewerTest, RenderUsesTheWindowsDefaults) {
  // The window shows a page without BGCOLOR on the window colour, with its
  // pictures: so must a render.
  const std::string file = Write("plain.htm", "<p>Some text and a picture <img src=none.gif alt=x>");
  const QImage image = Scrivo::RenderFile(file, 300, 120);
  ASSERT_FALSE(image.isNull());
  const QColor window = platform::ToQColor(platform::clWindow);
  EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), window);
  EXPECT_EQ(image.pixelColor(2, 2), window);
  Scrivo::TScrivo like;
  Scrivo::UseWindowDefaults(like);
  EXPECT_TRUE(like.ViewImages());
  EXPECT_EQ(like.DefBackground(), platform::clWindow);
}

TEST_F(ViewerTest, AltTextOfAMissingPictureLiesOnThePage) {
  // On a grey page no pixel of the placeholder's inside may be white: the
  // text is drawn on whatever lies below it.
  const std::string file =
      Write("alt.htm", "<body bgcolor=#808080><img src=none.gif alt=\"A missing picture\" width=160 height=40>");
  const QImage image = Scrivo::RenderFile(file, 300, 100);
  ASSERT_FALSE(image.isNull());
  int white = 0, dark = 0;
  // The box starts at the margins (10, 5); its text from 24 pixels in.
  for (int y = 5 + 3; y < 5 + 37; ++y)
    for (int x = 10 + 24; x < 10 + 157; ++x) {
      const QRgb p = image.pixel(x, y);
      white += p == qRgb(255, 255, 255);
      dark += qGray(p) < 60;
    }
  EXPECT_GT(dark, 20) << "the ALT text is drawn";
  EXPECT_EQ(white, 0);
}

namespace {

using testsupport::DarkPalette;

// The colours the first text section's runs draw in: the text's, then the
// link's, as #RRGGBB.
std::vector<QColor> RunColours(Scrivo::TScrivo& viewer) {
  std::vector<QColor> colours;
  for (int i = 0; i < viewer.Document->Count(); ++i)
    if (auto* s = dynamic_cast<Htmlsubs::TSection*>((*viewer.Document)[i]); s && !s->Text().empty()) {
      for (const auto& run : s->Runs) colours.push_back(platform::ToQColor(run->Font->Color()));
      break;
    }
  return colours;
}

}  // namespace

TEST_F(ViewerTest, ColoursComeInPairsOnADarkPalette) {
  DarkPalette theme;
  const QColor paletteText(0xE0, 0xE0, 0xE0), paletteBack(0x20, 0x20, 0x20), paletteLink(0x80, 0xB0, 0xFF);
  struct Case {
    const char* body;
    QColor background, text, link;
  };
  const Case cases[] = {
      // No colours at all: the palette's pair, and its link colour.
      {"<body>", paletteBack, paletteText, paletteLink},
      {"", paletteBack, paletteText, paletteLink},
      // The page's own background: text and links as on a light page.
      {"<body bgcolor=lightblue>", QColor(0xAD, 0xD8, 0xE6), Qt::black, Qt::blue},
      {"<body background=none.gif>", paletteBack, Qt::black, Qt::blue},
      // Its own text (or links) only: a light page's background under them.
      {"<body text=navy>", Qt::white, QColor(0, 0, 0x80), Qt::blue},
      {"<body link=red>", Qt::white, Qt::black, Qt::red},
      {"<body bgcolor=black text=yellow link=lime>", Qt::black, Qt::yellow, QColor(0, 0xFF, 0)},
  };
  for (const Case& c : cases) {
    LoadHtml(std::string(c.body) + "Some text <a href=x.htm>a link</a>");
    const std::vector<QColor> runs = RunColours(*viewer);
    ASSERT_GE(runs.size(), 2u) << c.body;
    EXPECT_EQ(runs[0], c.text) << c.body;
    EXPECT_EQ(runs[1], c.link) << c.body;
    if (std::string(c.body).find("background=") == std::string::npos) {
      EXPECT_EQ(platform::ToQColor(viewer->Document->BackgroundColor), c.background) << c.body;
    }
  }
  // As drawn: dark text on the light blue page.
  LoadHtml("<body bgcolor=lightblue><font size=7>MMMM</font>");
  QImage shot(300, 100, QImage::Format_RGB32);
  viewer->RenderTo(shot, 0);
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 60;
  EXPECT_GT(dark, 200);
}

namespace {

// Every run of text in the document, tables included, in reading order.
void TextRuns(const Htmlsubs::TCell& cell, std::vector<std::pair<std::string, QColor>>& out) {
  for (const auto& s : cell) {
    HtmlReader::TTableView table;
    if (HtmlReader::ViewTable(*s, table)) {
      for (const auto& row : table.Rows)
        for (const auto& c : row) TextRuns(*c.Cell, out);
      continue;
    }
    const auto* t = dynamic_cast<const Htmlsubs::TSection*>(s.get());
    if (!t) continue;
    for (int r = 0; r < t->Runs.Count(); ++r) {
      const int start = t->Runs[r]->StartIndex;
      const int end = r + 1 < t->Runs.Count() ? t->Runs[r + 1]->StartIndex : t->IndexCount;
      if (end > start)
        out.emplace_back(platform::ToUtf8(t->Text().substr(start, end - start)),
                         platform::ToQColor(t->Runs[r]->Font->Color()));
    }
  }
}

std::string Name(const QColor& colour) { return colour.name().toStdString(); }

// The colour of the first run that starts with the given words, as #rrggbb.
std::string ColourOf(Scrivo::TScrivo& viewer, const std::string& words) {
  std::vector<std::pair<std::string, QColor>> runs;
  TextRuns(*viewer.Document, runs);
  for (const auto& [text, colour] : runs)
    if (text.rfind(words, 0) == 0) return Name(colour);
  return "no run " + words;
}

}  // namespace

TEST_F(ViewerTest, TableCellsWithTheirOwnBackgroundPairTheirColours) {
  // A cell, row or table that sets its background is a light page of its
  // own: text and links the page leaves alone take a light page's colours
  // there, and the palette's again after the table.
  DarkPalette theme;
  const QColor paletteText(0xE0, 0xE0, 0xE0), paletteLink(0x80, 0xB0, 0xFF);
  struct Case {
    const char* open;
    QColor text, link;          // in the cell
    QColor pageText, pageLink;  // after the table
  };
  const Case cases[] = {
      {"<table><tr><td>", paletteText, paletteLink, paletteText, paletteLink},
      {"<table><tr><td bgcolor=lightyellow>", Qt::black, Qt::blue, paletteText, paletteLink},
      {"<table><tr><th bgcolor=white>", Qt::black, Qt::blue, paletteText, paletteLink},
      {"<table><tr bgcolor=white><td>", Qt::black, Qt::blue, paletteText, paletteLink},
      {"<table bgcolor=white><tr><td>", Qt::black, Qt::blue, paletteText, paletteLink},
      {"<table><tr><td background=paper.gif>", Qt::black, Qt::blue, paletteText, paletteLink},
      {"<table background=paper.gif><tr><td>", Qt::black, Qt::blue, paletteText, paletteLink},
      // An unreadable colour is no background: the palette's pair stays.
      {"<table><tr><td bgcolor=\"\">", paletteText, paletteLink, paletteText, paletteLink},
      // The next cell without a background of its own follows the palette.
      {"<table><tr><td bgcolor=white>x<td>", paletteText, paletteLink, paletteText, paletteLink},
      // Nested in a coloured cell (the words after the inner table are still
      // in that cell), and text between cells.
      {"<table><tr><td bgcolor=white><table><tr><td>", Qt::black, Qt::blue, Qt::black, Qt::blue},
      {"<table><tr><td bgcolor=white>x</td>Between <td>", paletteText, paletteLink, paletteText, paletteLink},
      // What the page sets stays.
      {"<font color=red><table><tr><td bgcolor=white>", Qt::red, Qt::blue, Qt::red, paletteLink},
      {"<body text=navy><table><tr><td bgcolor=white>", QColor(0, 0, 0x80), Qt::blue, QColor(0, 0, 0x80), Qt::blue},
      {"<body link=red><table><tr><td bgcolor=white>", Qt::black, Qt::red, Qt::black, Qt::red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    LoadHtml(std::string(c.open) +
             "In the cell <a href=x.htm>cell link</a></table>After the table <a href=y.htm>page link</a>");
    EXPECT_EQ(ColourOf(*viewer, "In the cell"), Name(c.text));
    EXPECT_EQ(ColourOf(*viewer, "cell link"), Name(c.link));
    EXPECT_EQ(ColourOf(*viewer, "After the table"), Name(c.pageText));
    EXPECT_EQ(ColourOf(*viewer, "page link"), Name(c.pageLink));
    if (std::string(c.open).find("Between") != std::string::npos) {
      EXPECT_EQ(ColourOf(*viewer, "Between"), Name(paletteText));
    }
  }
  // As drawn: dark text in the white cell.
  LoadHtml("<table cellpadding=0><tr><td bgcolor=white><font size=7>MMMM</font></table>");
  QImage shot(300, 100, QImage::Format_RGB32);
  viewer->RenderTo(shot, 0);
  int dark = 0, white = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      dark += qGray(shot.pixel(x, y)) < 16;  // below the palette's background
      white += shot.pixel(x, y) == qRgb(255, 255, 255);
    }
  EXPECT_GT(white, 200) << "the cell's background";
  EXPECT_GT(dark, 200) << "dark text on it";
}

namespace {

// Horizontal runs of at least minLength pixels of one colour family (blue:
// links, red: the struck text), as (row, first x, length).
struct Bar {
  int y, x, length;
};

std::vector<Bar> Bars(const QImage& image, bool (*family)(QRgb), int minLength) {
  std::vector<Bar> bars;
  for (int y = 0; y < image.height(); ++y) {
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
      const bool in = x < image.width() && family(image.pixel(x, y));
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        if (x - start >= minLength) bars.push_back({y, start, x - start});
        start = -1;
      }
    }
  }
  return bars;
}

bool Bluish(QRgb p) { return qBlue(p) > 160 && qRed(p) < 100 && qGreen(p) < 100; }
bool Reddish(QRgb p) { return qRed(p) > 160 && qBlue(p) < 100 && qGreen(p) < 100; }

const char* const kDecorated =
    "<p>Some text with <a href=a.htm>a link that is underlined</a> and more text after it.\n"
    "<p><font color=red><s>struck out words in red</s></font> and <a href=b.htm>another link</a>\n"
    "<p>A paragraph with <a href=c.htm>a third link</a> and <u><font color=blue>underlined blue</font></u>.\n";

}  // namespace

TEST_F(ViewerTest, UnderlineAndStrikeOutAreDrawnTheSameInPartialRepaints) {
  LoadHtml(kDecorated);
  const int w = viewer->Panel->width(), h = viewer->Panel->height();
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "with a selection" : "without a selection");
    if (selected) {
      // From the middle of the first link into the second paragraph.
      viewer->Document->SelBegin = 25;
      viewer->Document->SelEnd = 110;
    }
    QImage whole(w, h, QImage::Format_RGB32);
    viewer->RenderTo(whole, 0);
    ASSERT_GE(Bars(whole, Bluish, 20).size(), 3u) << "the links' underlines";
    ASSERT_GE(Bars(whole, Reddish, 20).size(), 1u) << "the strike-out";
    // The same state painted in strips, as scrolling by a step and a
    // changed selection paint it.
    for (int top = 0; top < h; top += 16) {
      const int sh = std::min(16, h - top);
      QImage strip(w, sh, QImage::Format_RGB32);
      viewer->Panel->RenderRect(strip, QRect(0, top, w, sh));
      EXPECT_TRUE(strip == whole.copy(0, top, w, sh)) << "strip at " << top;
    }
  }
}

TEST_F(ViewerTest, UnderlineAndStrikeOutScaleWithTheScreen) {
  LoadHtml(kDecorated);
  const int w = viewer->Panel->width(), h = viewer->Panel->height();
  QImage one(w, h, QImage::Format_RGB32);
  viewer->RenderTo(one, 0);
  QImage two(2 * w, 2 * h, QImage::Format_RGB32);
  two.setDevicePixelRatio(2);
  viewer->RenderTo(two, 0);
  two.setDevicePixelRatio(1);
  for (auto family : {Bluish, Reddish}) {
    const std::vector<Bar> small = Bars(one, family, 20);
    const std::vector<Bar> large = Bars(two, family, 40);
    ASSERT_FALSE(small.empty());
    // Every bar of the scaled picture is a bar of the plain one at twice its
    // place and length (within the antialiasing of a pixel or two)...
    for (const Bar& b : large) {
      bool found = false;
      for (const Bar& s : small)
        found = found || (std::abs(b.y / 2 - s.y) <= 1 && std::abs(b.x - 2 * s.x) <= 3 &&
                          std::abs(b.length - 2 * s.length) <= 6);
      EXPECT_TRUE(found) << "a stray bar at " << b.x << "," << b.y << " length " << b.length;
    }
    // ...and every bar of the plain one is there.
    for (const Bar& s : small) {
      bool found = false;
      for (const Bar& b : large)
        found = found || (std::abs(b.y / 2 - s.y) <= 1 && std::abs(b.x - 2 * s.x) <= 3);
      EXPECT_TRUE(found) << "no bar for " << s.x << "," << s.y;
    }
  }
}

namespace {

// A page with text, a link, a selection's worth of words, a bordered table
// (bevels), a rule and a stretched two-colour picture.
std::string HiDpiPage(const std::string& picture) {
  return "<body bgcolor=white><p>Words <a href=a.htm>and a link</a> then <b>bold</b> words.\n"
         "<table border=2 cellspacing=3><tr><td>one<td bgcolor=#C0C0FF>two</table><hr size=4>\n"
         "<p><img src=\"" + picture + "\" width=40 height=40> after the picture.";
}

// A 2 x 2 checker of black and white.
std::string WriteChecker(testsupport::TempDir& dir) {
  QImage checker(2, 2, QImage::Format_RGB32);
  checker.setPixel(0, 0, qRgb(0, 0, 0));
  checker.setPixel(1, 1, qRgb(0, 0, 0));
  checker.setPixel(1, 0, qRgb(255, 255, 255));
  checker.setPixel(0, 1, qRgb(255, 255, 255));
  const std::string file = dir.Path() + "/checker.png";
  checker.save(QString::fromStdString(file));
  return file;
}

}  // namespace

TEST_F(ViewerTest, PartialPaintsAtAFractionalScaleMatchTheWholePaint) {
  viewer->SetViewImages(true);
  LoadHtml(HiDpiPage(WriteChecker(dir)));
  viewer->Document->SelBegin = 3;
  viewer->Document->SelEnd = 30;
  const QRect panel = viewer->Panel->rect();
  for (qreal dpr : {1.5, 2.0, 1.25}) {
    SCOPED_TRACE(dpr);
    const QRect all = Scrivo::TPaintPanel::DeviceRect(panel, dpr);
    QImage whole(all.size(), QImage::Format_RGB32);
    whole.setDevicePixelRatio(dpr);
    viewer->Panel->RenderDeviceRect(whole, all);
    // Strips of odd heights at odd places, as scrolling and a changed
    // selection ask for them: each starts and ends between device pixels.
    for (int top = 0; top < panel.height(); top += 7) {
      const QRect strip(0, top, panel.width(), std::min(9, panel.height() - top));
      const QRect device = Scrivo::TPaintPanel::DeviceRect(strip, dpr);
      QImage part(device.size(), QImage::Format_RGB32);
      part.setDevicePixelRatio(dpr);
      viewer->Panel->RenderDeviceRect(part, device);
      part.setDevicePixelRatio(1);
      EXPECT_TRUE(part == whole.copy(device)) << "strip at " << top;
    }
  }
}

TEST_F(ViewerTest, AtTwoDevicePixelsPerPixelTextAndRulesAreDrawnAtThatResolution) {
  viewer->SetViewImages(true);
  LoadHtml(HiDpiPage(WriteChecker(dir)));
  const QRect panel = viewer->Panel->rect();
  QImage one(panel.size(), QImage::Format_RGB32);
  viewer->Panel->RenderRect(one, panel);
  const QRect device = Scrivo::TPaintPanel::DeviceRect(panel, 2);
  QImage two(device.size(), QImage::Format_RGB32);
  two.setDevicePixelRatio(2);
  viewer->Panel->RenderDeviceRect(two, device);
  two.setDevicePixelRatio(1);
  const auto doubled = [](const QRect& r) { return QRect(2 * r.x(), 2 * r.y(), 2 * r.width(), 2 * r.height()); };
  // Places on the page (its layout is fixed by the fonts): the first line
  // of text, the table's left edge beside its first cell, the rule, the picture.
  const QRect firstLine(10, 20, 220, 16), tableEdge(10, 37, 5, 30), rule(20, 72, 180, 12), picture(10, 103, 40, 40);

  // Rules and bevels are as sharp as on a plain screen: their device
  // pixels are the plain picture's pixels doubled, with no blurred edge.
  for (const QRect& r : {tableEdge, rule}) {
    int drawn = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) drawn += one.pixel(x, y) != qRgb(255, 255, 255);
    ASSERT_GT(drawn, r.width()) << "the rule or edge lies at y " << r.y();
    EXPECT_TRUE(two.copy(doubled(r)) == one.copy(r).scaled(2 * r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation))
        << "at y " << r.y();
  }
  // Text is drawn at the device's size, not enlarged: many 2 x 2 blocks of
  // its device pixels are not of one colour, which an enlarged picture's all are.
  int mixed = 0;
  for (int y = 2 * firstLine.top(); y < 2 * firstLine.bottom(); y += 2)
    for (int x = 2 * firstLine.left(); x < 2 * firstLine.right(); x += 2) {
      const QRgb p = two.pixel(x, y);
      mixed += two.pixel(x + 1, y) != p || two.pixel(x, y + 1) != p || two.pixel(x + 1, y + 1) != p;
    }
  EXPECT_GT(mixed, 300);
  // Pictures are resampled smoothly: the enlarged checker shows greys
  // between its black and white, while the plain screen, which draws it
  // at its layout size, shows the two colours only.
  auto greys = [](const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const int g = qGray(image.pixel(x, y));
        n += g > 40 && g < 215;
      }
    return n;
  };
  EXPECT_EQ(greys(one, picture), 0);
  EXPECT_GT(greys(two, doubled(picture)), 1000);
}

namespace {

// A pixel of colour, not of grey: text drawn black or in a grey face is
// never one.
bool Coloured(QRgb p) {
  const int hi = std::max({qRed(p), qGreen(p), qBlue(p)}), lo = std::min({qRed(p), qGreen(p), qBlue(p)});
  return hi - lo > 60;
}

int ColouredPixels(const QImage& image, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) n += Coloured(image.pixel(x, y));
  return n;
}

}  // namespace

TEST_F(ViewerTest, EmojiAreDrawnInColourWhereTheHitTestPutsThem) {
  // Each case a word of its own on one line: an emoji (or a character in its
  // text form) between two letters.
  struct Case {
    const char* what;
    std::u16string chars;
    bool colour;
  } cases[] = {
      {"an emoji beyond U+FFFF", u"\U0001F600", true},
      {"a rocket", u"\U0001F680", true},
      {"a star, an emoji by default", u"\u2B50", true},
      {"a heart with U+FE0F", u"\u2764\uFE0F", true},
      {"a sun with U+FE0F", u"\u2600\uFE0F", true},
      {"a heart without a selector: text", u"\u2764", false},
      {"a star with U+FE0E: text", u"\u2B50\uFE0E", false},
      {"a face with U+FE0E: text", u"\U0001F600\uFE0E", false},
  };
  std::string html = "<p>";
  for (const Case& c : cases) html += "a" + QString::fromStdU16String(c.chars).toStdString() + "b ";
  LoadHtml(html);
  viewer->resize(700, 200);
  QCoreApplication::processEvents();
  QImage image(viewer->Panel->width(), viewer->Panel->height(), QImage::Format_RGB32);
  viewer->RenderTo(image, 0);

  // The document's text, to find each word.
  std::u16string text;
  char16_t ch = 0;
  Htmlsubs::TSectionBase* obj = nullptr;
  for (int32_t i = 0; viewer->Document->CharAt(i, ch, obj); ++i) text += ch;
  platform::RecordingCanvas canvas;
  int32_t from = 0;
  int coveredRight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string word = u"a" + c.chars + u"b";
    const auto at = text.find(word, from);
    ASSERT_NE(at, std::u16string::npos);
    from = static_cast<int32_t>(at + word.size());
    const int32_t first = static_cast<int32_t>(at) + 1, end = first + static_cast<int32_t>(c.chars.size());
    int x0 = 0, x1 = 0;
    int32_t y0 = 0, y1 = 0;
    ASSERT_TRUE(viewer->Document->IndexToPoint(canvas, first, x0, y0));
    ASSERT_TRUE(viewer->Document->IndexToPoint(canvas, end, x1, y1));
    ASSERT_EQ(y0, y1) << "one line";
    // Panel pixels.
    x0 += viewer->MarginWidth();
    x1 += viewer->MarginWidth();
    const int advance = x1 - x0;
    EXPECT_GT(advance, 8);
    EXPECT_LT(advance, 30);
    EXPECT_GE(x0, coveredRight) << "the words follow each other";
    coveredRight = x1;
    // The hit test agrees: the left edge of the box is before the emoji, its
    // right edge after it. A selector takes no room: the caret before it
    // stands where the one after it does.
    int32_t lineY = 0;
    const int y = y0 + viewer->MarginHeight() + 8;
    EXPECT_EQ(viewer->IndexAtPanel(x0 + 1, y, lineY), first);
    const bool selector = c.chars.back() == u'\uFE0F' || c.chars.back() == u'\uFE0E';
    const int32_t afterBase = selector ? end - 1 : end;
    EXPECT_EQ(viewer->IndexAtPanel(x1 - 1, y, lineY), afterBase);
    int xb = 0;
    int32_t yb = 0;
    ASSERT_TRUE(viewer->Document->IndexToPoint(canvas, afterBase, xb, yb));
    EXPECT_EQ(xb + viewer->MarginWidth(), x1);
    // Colour inside the box (a line of text high) only for the emoji form,
    // and never over the letters around it.
    const int inside = ColouredPixels(image, x0, x1, y - 10, y + 12);
    if (c.colour)
      EXPECT_GT(inside, advance * 2) << "grey or missing";
    else
      EXPECT_EQ(inside, 0);
  }
  // The letters stay black and white.
  EXPECT_EQ(ColouredPixels(image, 0, 12, 0, image.height()), 0);
}
