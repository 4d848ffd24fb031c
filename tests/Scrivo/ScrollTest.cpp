// Scroll bar arrangement, scrolling, positions across layouts, painting.
#include <QPainter>
#include <QScrollBar>

#include "Scrivo/PaintPanel.h"
#include "Scrivo/Render.h"
#include "ViewerFixture.h"

using namespace Scrivo;
using scrivotest::Paragraphs;
using scrivotest::ViewerTest;

namespace {

// The first three values after the name are what the test sets; v and hz say whether the vertical
// and the horizontal bar must then show.
struct BarCase {
  const char* what;
  TScrollStyle bars;
  int32_t maxVertical;
  int maxHorz;
  bool v, hz;
};

}  // namespace

// The two maxima are set by hand instead of by laying out a page, so each case can sit exactly on
// a limit. With the window 300 high, a document of 298 needs the vertical bar and one of 297 does
// not; once the horizontal bar shows, both limits drop by its thickness, sw.
TEST_F(ViewerTest, ArrangesTheBarsAtTheEdges) {
  const int sw = viewer->ScrollWidth;
  const int cw = viewer->width();   // 400
  const int ch = viewer->height();  // 300
  const int mw = viewer->MarginWidth();
  const int fits = cw - 2 * mw;         // widest document without a horizontal bar
  const int fitsBeside = fits - sw;     // ... beside a vertical bar
  const BarCase cases[] = {
      {"exactly CH - 2 high needs the bar", ssBoth, ch - 2, 0, true, false},
      {"one pixel lower needs none", ssBoth, ch - 3, 0, false, false},
      {"wide and nearly high needs both", ssBoth, ch - 2 - sw, fits + 1, true, true},
      {"wide but low needs only the horizontal", ssBoth, ch - 3 - sw, fits + 1, false, true},
      {"wider than beside a bar, high", ssBoth, ch, fitsBeside + 1, true, true},
      {"exactly fits beside a bar", ssBoth, ch, fitsBeside, true, false},
      {"vertical only never shows the horizontal", ssVertical, ch - 2 - sw, fits + 500, false, false},
      {"horizontal only never shows the vertical", ssHorizontal, 5 * ch, fits + 1, false, true},
      {"none shows nothing", ssNone, 5 * ch, fits + 500, false, false},
  };
  for (const BarCase& c : cases) {
    // The style goes first: setting it can lay the page out again, which would overwrite a
    // MaxVertical set before it.
    viewer->SetScrollBars(c.bars);
    viewer->MaxVertical = c.maxVertical;
    viewer->MaxHorz = c.maxHorz;
    viewer->ArrangeScrollBars();
    // isVisibleTo asks whether the bar would show if the viewer did, so the answer does not depend
    // on the window being on screen.
    EXPECT_EQ(viewer->VBar->isVisibleTo(viewer.get()), c.v) << c.what;
    EXPECT_EQ(viewer->HBar->isVisibleTo(viewer.get()), c.hz) << c.what;
    const int w = c.v ? cw - sw : cw;
    // The border takes one pixel at the top and one at the bottom; a horizontal bar takes its
    // thickness as well.
    const int panelHeight = c.hz ? ch - 2 - sw : ch - 2;
    EXPECT_EQ(viewer->Panel->geometry(), QRect(1, 1, w - 2, panelHeight)) << c.what;
    // The vertical bar counts in steps of 16 pixels, with two steps to spare. A document of 1500
    // in a panel of 298 gives 1202 / 16 + 2 = 77. The division truncates towards zero, so a
    // document one pixel too low for the bar still gets 2, although the bar is hidden.
    EXPECT_EQ(viewer->VBar->maximum(), std::max(0, (c.maxVertical - panelHeight) / 16 + 2)) << c.what;
    EXPECT_EQ(viewer->VBar->geometry(), QRect(cw - sw - 1, 1, sw, panelHeight)) << c.what;
    EXPECT_EQ(viewer->VBar->pageStep(), std::max(1, panelHeight / 16 - 1)) << c.what;
    const int dw = 2 * mw + c.maxHorz;
    // The horizontal bar counts in pixels. Without a vertical bar, a document one pixel too wide
    // makes dw 401 against a w of 400, so the maximum is 1. Where dw is smaller than w the
    // difference is negative and is held at 0.
    EXPECT_EQ(viewer->HBar->maximum(), std::max(0, std::max(dw, w - 2) - w)) << c.what;
    EXPECT_EQ(viewer->HBar->pageStep(), w - 20) << c.what;
    EXPECT_EQ(viewer->HBar->geometry(), QRect(1, ch - sw - 1, w - 1, sw)) << c.what;
  }
}

TEST_F(ViewerTest, WidestLineIsCutAt2000) {
  viewer->MaxHorz = 5000;
  // A low document keeps the vertical bar away, so the maximum below is reckoned from the viewer's
  // whole width.
  viewer->MaxVertical = 10;
  viewer->ArrangeScrollBars();
  // The cut is written back to MaxHorz itself, not just applied to the bar.
  EXPECT_EQ(viewer->MaxHorz, 2000);
  EXPECT_EQ(viewer->HBar->maximum(), 2000 + 2 * viewer->MarginWidth() - viewer->width());
}

TEST_F(ViewerTest, BorderNoneStartsThePanelAtTheCorner) {
  viewer->SetBorderStyle(htNone);
  EXPECT_EQ(viewer->Panel->pos(), QPoint(0, 0));
  EXPECT_EQ(viewer->Panel->width(), viewer->width());
  viewer->SetBorderStyle(htSingle);
  EXPECT_EQ(viewer->Panel->pos(), QPoint(1, 1));
  // A single border is always drawn in the button-text colour.
  const QImage shot = viewer->grab().toImage();
  // With the panel starting at (1, 1), pixel (0, 0) belongs to the border alone.
  EXPECT_EQ(shot.pixelColor(0, 0), platform::ToQColor(platform::clBtnText));
  EXPECT_EQ(shot.pixelColor(viewer->width() - 1, viewer->height() / 2), platform::ToQColor(platform::clBtnText));
  // A focus border without the focus takes the panel's colour.
  viewer->SetBorderStyle(htFocused);
  viewer->clearFocus();
  const QImage unfocused = viewer->grab().toImage();
  EXPECT_EQ(unfocused.pixelColor(0, 0), platform::ToQColor(viewer->Panel->Color));
}

TEST_F(ViewerTest, LayoutWidthReservesTheVerticalBar) {
  LoadHtml("<P>short");
  EXPECT_FALSE(viewer->VBar->isVisibleTo(viewer.get()));
  // The bar's width is left out of the layout even while the bar is hidden, so the lines need not
  // be broken again when it appears.
  EXPECT_EQ(viewer->Document->Indents->LayoutWidth,
            viewer->width() - viewer->ScrollWidth - 2 * viewer->MarginWidth());
  const int32_t withBar = viewer->MaxVertical;
  viewer->SetScrollBars(ssNone);
  EXPECT_EQ(viewer->Document->Indents->LayoutWidth, viewer->width() - 2 * viewer->MarginWidth());
  // One margin only when no vertical bar is allowed.
  EXPECT_EQ(viewer->MaxVertical, withBar - viewer->MarginHeight());
  EXPECT_FALSE(viewer->HBar->isVisibleTo(viewer.get()));
}

TEST_F(ViewerTest, ScrollToYClampsAndKeepsTheExactY) {
  LoadHtml(Paragraphs(100));
  const int max = viewer->VBar->maximum();
  ASSERT_GT(max, 10);
  // The bar can only stand at whole steps: 100 / 16 gives 6, which is y 96. The document keeps the
  // remaining 4 pixels, so the two values differ on purpose.
  viewer->ScrollToY(100);
  EXPECT_EQ(viewer->VPos(), 6);
  EXPECT_EQ(viewer->Document->YOffset, 100);
  viewer->ScrollToY(-50);
  EXPECT_EQ(viewer->Document->YOffset, 0);
  // A target far below the end stops at the bar's last step, and the document's offset is then
  // exactly that step times 16.
  viewer->ScrollToY(1 << 30);
  EXPECT_EQ(viewer->Document->YOffset, max * 16);
  viewer->SetVPos(-3);
  EXPECT_EQ(viewer->VPos(), 0);
  viewer->SetVPos(max + 100);
  EXPECT_EQ(viewer->VPos(), max);
  EXPECT_EQ(viewer->Document->YOffset, max * 16);
}

TEST_F(ViewerTest, ScrollPositionNamesSectionAndOffset) {
  LoadHtml(Paragraphs(100));
  viewer->ScrollToY(0);
  EXPECT_EQ(viewer->ScrollPosition() & 0xFFFF, 0);
  viewer->SetVPos(40);
  const int32_t pos = viewer->ScrollPosition();
  int32_t top = 0;
  int index = 0;
  ASSERT_NE(viewer->Document->SectionAtY(40 * 16, top, index), nullptr);
  // The section's index is in the upper 16 bits and the distance below its top in the lower 16.
  // Section 12 with its top at 630, seen from y 640, would give 12 * 65536 + 10 = 786442.
  EXPECT_EQ(pos, index * 65536 + (40 * 16 - top));
  // Writing it back lands on the same y.
  viewer->ScrollToY(0);
  viewer->SetScrollPosition(pos);
  EXPECT_EQ(viewer->Document->YOffset, viewer->Document->HeightBefore(index) + (40 * 16 - top));
  // Positions naming no section, or negative ones, change nothing.
  const int32_t y = viewer->Document->YOffset;
  // Count() is one past the last index, the smallest index that names no section.
  viewer->SetScrollPosition(viewer->Document->Count() * 65536);
  viewer->SetScrollPosition(-1);
  EXPECT_EQ(viewer->Document->YOffset, y);
}

TEST_F(ViewerTest, ScrollPositionDeepInATallSectionStaysNearItsPlace) {
  // One table taller than 65,535 pixels is one section: an offset into it
  // beyond 16 bits is held at the largest one, never wrapped back towards
  // the table's top (a width change or a step back through the history
  // would otherwise jump there).
  std::string html = "<P>before<TABLE>";
  for (int i = 0; i < 5000; ++i) html += "<TR><TD>row " + std::to_string(i) + "</TD></TR>";
  LoadHtml(html + "</TABLE><P>after");
  int32_t top = 0;
  int index = 0;
  const int32_t deep = 70000;
  ASSERT_NE(viewer->Document->SectionAtY(deep, top, index), nullptr);
  ASSERT_GT(viewer->Document->HeightBefore(index + 1) - top, deep + 1000 - top) << "the table is tall enough";
  // The offset must not fit in 16 bits, or the limit would not be tested. Unlimited, an offset of
  // 69980 would spill into the index and leave 4444 in the lower half.
  ASSERT_GT(deep - top, 65535);
  viewer->ScrollToY(deep);
  const int32_t pos = viewer->ScrollPosition();
  EXPECT_EQ(pos >> 16, index);
  EXPECT_EQ(pos & 0xFFFF, 0xFFFF);
  viewer->ScrollToY(0);
  viewer->SetScrollPosition(pos);
  // Coming back lands at the largest offset that can be stored, at most 4465 pixels above where
  // the window stood.
  EXPECT_EQ(viewer->Document->YOffset, top + 0xFFFF);
}

TEST_F(ViewerTest, ScrollPositionBelowEverySectionNamesTheLastOne) {
  // The rest of the page stands in a right-aligned table: the float paints
  // far below the flow of every section, and a window scrolled down into it
  // must stay there when read and written back, not jump to the top.
  std::string html = "<P>before<TABLE ALIGN=RIGHT>";
  for (int i = 0; i < 200; ++i) html += "<TR><TD>row " + std::to_string(i) + "</TD></TR>";
  LoadHtml(html + "</TABLE>");
  const int32_t y = 1600;
  int32_t top = 0;
  int index = 0;
  ASSERT_EQ(viewer->Document->SectionAtY(y, top, index), nullptr) << "no section's flow reaches y";
  viewer->ScrollToY(y);
  ASSERT_EQ(viewer->Document->YOffset, y);
  const int32_t pos = viewer->ScrollPosition();
  const int last = viewer->Document->Count() - 1;
  // With no section at y, the last one is named and the offset is measured from its top, past the
  // end of its own flow.
  EXPECT_EQ(pos, last * 65536 + (y - viewer->Document->HeightBefore(last)));
  viewer->ScrollToY(0);
  viewer->SetScrollPosition(pos);
  EXPECT_EQ(viewer->Document->YOffset, y);
  // A wider window keeps the place too (the float is as tall there).
  viewer->resize(viewer->width() + 100, viewer->height());
  EXPECT_EQ(viewer->Document->YOffset, y);
}

TEST_F(ViewerTest, WidthChangeKeepsTheTextAtTheTop) {
  LoadHtml(Paragraphs(100));
  ASSERT_TRUE(viewer->ScrollToAnchor("p40"));
  const int32_t pos = viewer->ScrollPosition();
  const int index = pos >> 16;
  const int32_t oldTop = viewer->Document->HeightBefore(index);
  // One width is narrower than the starting 400 and one wider, so the section's top moves while
  // its index and the offset into it must hold.
  for (int width : {250, 600}) {
    viewer->resize(width, 300);
    EXPECT_EQ(viewer->Document->YOffset, viewer->Document->HeightBefore(index) + (pos & 0xFFFF)) << width;
    int32_t top = 0;
    int now = 0;
    viewer->Document->SectionAtY(viewer->Document->YOffset, top, now);
    EXPECT_EQ(now, index) << width;
  }
  EXPECT_NE(viewer->Document->HeightBefore(index), oldTop);  // the lines did move
}

TEST_F(ViewerTest, HeightChangeNeedsNoLayout) {
  LoadHtml(Paragraphs(100));
  viewer->SetVPos(20);
  const int32_t y = viewer->Document->YOffset;
  int layouts = 0;
  // The handler is told of both the start and the end of processing; adding the flag counts the
  // starts only, so one layout counts once.
  viewer->OnProcessing = [&](QObject*, bool on) { layouts += on; };
  viewer->resize(400, 200);
  EXPECT_EQ(layouts, 0);
  EXPECT_EQ(viewer->Document->YOffset, y);
  EXPECT_EQ(viewer->Panel->height(), 200 - 2);
  // The control: a changed width must lay out exactly once, which also shows that the counter
  // works.
  viewer->resize(500, 200);
  EXPECT_EQ(layouts, 1);
}

TEST_F(ViewerTest, TallWindowGoesBackToTheTop) {
  LoadHtml(Paragraphs(8));
  viewer->SetVPos(3);
  // The window becomes taller than the whole document, so there is nothing left to scroll and the
  // old position must not survive.
  viewer->resize(400, viewer->MaxVertical + 50);
  EXPECT_EQ(viewer->VPos(), 0);
  EXPECT_EQ(viewer->Document->YOffset, 0);
}

TEST_F(ViewerTest, BackgroundTilesWithoutGapsAndScrollsWithTheText) {
  LoadHtml(Paragraphs(100));
  viewer->SetViewImages(true);
  // Each of the 15 pixels has its own colour, so a shift by one in either direction shows. The
  // constant blue of 7 keeps them all different from the black used below.
  QImage tile(3, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) tile.setPixel(x, y, qRgb(40 * x, 50 * y, 7));
  viewer->Document->BackgroundImage = tile;
  QImage a(60, 40, QImage::Format_RGB32), b(60, 40, QImage::Format_RGB32);
  platform::Rect all{0, 0, 60, 40};
  {
    // The inner block ends the painter before the image's pixels are read.
    QPainter p(&a);
    platform::QtCanvas c(p);
    viewer->Panel->DrawBackground(c, all, 0, 0);
  }
  {
    QPainter p(&b);
    platform::QtCanvas c(p);
    // Pixel (0, 0) now shows tile pixel (2, 2), since 7 % 5 is 2.
    viewer->Panel->DrawBackground(c, all, 2, 7);  // scrolled 2 right and 7 down
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      // ASSERT stops at the first wrong pixel instead of reporting up to 2400 of them.
      ASSERT_EQ(a.pixel(x, y), tile.pixel(x % 3, y % 5)) << x << "," << y;
      ASSERT_EQ(b.pixel(x, y), tile.pixel((x + 2) % 3, (y + 7) % 5)) << x << "," << y;
    }
  // A clip that starts inside a tile still lines up with the grid.
  QImage part(60, 40, QImage::Format_RGB32);
  part.fill(Qt::black);
  {
    QPainter p(&part);
    platform::QtCanvas c(p);
    viewer->Panel->DrawBackground(c, {7, 4, 30, 33}, 0, 0);
  }
  EXPECT_EQ(part.pixel(7, 4), tile.pixel(7 % 3, 4 % 5));
  EXPECT_EQ(part.pixel(29, 32), tile.pixel(29 % 3, 32 % 5));
  // Just left of the clip the black must remain.
  EXPECT_EQ(part.pixel(6, 4), qRgb(0, 0, 0));

  QImage one(1, 1, QImage::Format_RGB32);
  one.setPixel(0, 0, qRgb(1, 2, 3));
  viewer->Document->BackgroundImage = one;
  QImage c1(50, 50, QImage::Format_RGB32);
  {
    QPainter p(&c1);
    platform::QtCanvas c(p);
    viewer->Panel->DrawBackground(c, {0, 0, 50, 50}, 13, 17);
  }
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(c1.pixel(x, y), qRgb(1, 2, 3));

  // Transparent pixels of the picture show the panel's colour, not what the
  // off-screen image held before.
  QImage holes(2, 1, QImage::Format_ARGB32);
  holes.setPixel(0, 0, qRgba(0, 0, 0, 0));
  holes.setPixel(1, 0, qRgba(200, 0, 0, 255));
  viewer->Document->BackgroundImage = holes;
  viewer->Panel->Color = platform::RGB(10, 200, 30);
  QImage c2(8, 2, QImage::Format_RGB32);
  c2.fill(Qt::black);
  {
    QPainter p(&c2);
    platform::QtCanvas c(p);
    viewer->Panel->DrawBackground(c, {0, 0, 8, 2}, 0, 0);
  }
  // The picture is one pixel high, so reading row 1 also checks that it repeats downwards.
  EXPECT_EQ(c2.pixel(0, 1), qRgb(10, 200, 30));
  EXPECT_EQ(c2.pixel(1, 1), qRgb(200, 0, 0));
}

TEST_F(ViewerTest, PaintsTheDocumentOnThePanel) {
  // The page names no background, so it is fixed to white here and does not depend on the palette.
  viewer->SetDefBackground(platform::clWhite);
  LoadHtml("<P><FONT SIZE=7>Big black text</FONT>");
  const QImage shot = viewer->Panel->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 100);
  EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::white));
}

TEST_F(ViewerTest, RendersASamplePage) {
  const QImage image = RenderFile(testsupport::SourcePath("samples/index.htm"), 640, 0);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 640);
  EXPECT_GT(image.height(), 100);
  // The page's own background colour (#FFFFF0).
  EXPECT_EQ(image.pixelColor(image.width() - 3, 2), QColor(0xFF, 0xFF, 0xF0));
  // A missing file and a width of 10 must both throw, not return a null image.
  EXPECT_THROW(RenderFile(testsupport::SourcePath("samples/none.htm"), 640, 0), std::exception);
  EXPECT_THROW(RenderFile(testsupport::SourcePath("samples/index.htm"), 10, 0), std::exception);
}
