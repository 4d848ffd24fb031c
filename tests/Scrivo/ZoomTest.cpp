// The zoom: a zoomed viewer lays the document out for its width divided by
// the factor and paints it scaled, while hit tests, selection, scrolling and
// printing keep to document pixels.
#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Htmlsubs/Dump.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/ScrivoScopes.h"
#include "ViewerFixture.h"
#include "platform/Clipboard.h"
#include "platform/Controls.h"

using namespace Scrivo;
using scrivotest::Paragraphs;

namespace {

// Text, a link, a table with a nested table, a rule, a sized picture and a
// preformatted line: every kind of section the layout places.
const char* const kMixed =
    "<h2>A heading</h2><p>Some words and <a href=\"far.htm\">a link to follow</a> then more words that wrap "
    "at narrow widths.<hr width=60%><table border=1 width=80%><tr><td>One cell<td>Another cell with more text"
    "<tr><td colspan=2><table border=1><tr><td>nested<td>cells</table></table>"
    "<p><img src=none.gif width=120 height=40 alt=picture> beside text<pre>fixed   text</pre>";

class ZoomTest : public scrivotest::FocusedViewerTest {
 protected:
  // A viewer whose layout width is docWidth document pixels at a zoom.
  std::unique_ptr<TScrivo> Sized(double zoom, int docWidth, int height = 300) {
    auto v = std::make_unique<TScrivo>();
    v->setAttribute(Qt::WA_DontShowOnScreen);
    v->SetZoom(zoom);
    v->resize(static_cast<int>(std::lround(docWidth * zoom)) + v->ScrollWidth, height);
    v->show();
    QCoreApplication::processEvents();
    return v;
  }
  static void Load(TScrivo& v, const std::string& html) {
    v.LoadFromChars(html.data(), static_cast<int32_t>(html.size()));
    Paint(v);
  }
  // Hit tests find text where the last paint put it.
  static void Paint(TScrivo& v) {
    QImage image(v.Panel->size(), QImage::Format_RGB32);
    v.RenderTo(image, v.Document->YOffset);
  }
  // A panel pixel just inside the character at a cursor index, so that it
  // names the index before the character.
  QPoint PanelPointOf(int32_t index) {
    detail::MeasureCanvas m;
    int x = 0;
    int32_t y = 0;
    EXPECT_TRUE(viewer->CharPoint(index, x, y)) << index;
    const double z = viewer->Zoom();
    const int docX = viewer->MarginWidth() - viewer->HBar->value() + x + 1;
    const int32_t docY = y - viewer->Document->YOffset + 8;
    return {static_cast<int>(docX * z), static_cast<int>(docY * z)};
  }
  int32_t IndexOf(const std::string& text) { return viewer->Document->SearchText(0, testsupport::W(text), true); }
  void Hover(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, viewer->Panel->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewer->Panel, &move);
  }
  void Wheel(int notches, Qt::KeyboardModifiers keys) {
    const QPoint at(50, 50);
    QWheelEvent wheel(at, viewer->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer.get(), &wheel);
  }
};

}  // namespace

TEST_F(ZoomTest, ZoomedLayoutIsTheLayoutAtTheWidthDividedByTheFactor) {
  constexpr int kDocWidth = 300;
  auto plain = Sized(1.0, kDocWidth);
  Load(*plain, kMixed);
  const std::string expected = Htmlsubs::DumpLayout(*plain->Document);
  ASSERT_NE(expected.find("TSection"), std::string::npos);
  for (double zoom : {0.5, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(zoom);
    auto zoomed = Sized(zoom, kDocWidth);
    Load(*zoomed, kMixed);
    EXPECT_EQ(Htmlsubs::DumpLayout(*zoomed->Document), expected);
    EXPECT_EQ(zoomed->MaxVertical, plain->MaxVertical);
    EXPECT_EQ(zoomed->MaxHorz, plain->MaxHorz);
  }
  // The same viewer zoomed after loading lays out again for its new width.
  auto later = Sized(1.0, 2 * kDocWidth);
  Load(*later, kMixed);
  EXPECT_NE(Htmlsubs::DumpLayout(*later->Document), expected);
  later->SetZoom(2.0);
  EXPECT_EQ(Htmlsubs::DumpLayout(*later->Document), expected);
}

TEST_F(ZoomTest, FactorIsClampedAndSteps) {
  struct Case {
    double asked, got;
  };
  const Case cases[] = {{2.0, 2.0}, {0.1, kMinZoom}, {0.3, 0.3}, {5.0, kMaxZoom}, {-1.0, kMinZoom}, {1.25, 1.25}};
  for (const Case& c : cases) {
    viewer->SetZoom(c.asked);
    EXPECT_DOUBLE_EQ(viewer->Zoom(), c.got) << c.asked;
  }
  viewer->SetZoom(1.5);
  viewer->SetZoom(std::numeric_limits<double>::quiet_NaN());
  viewer->SetZoom(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(viewer->Zoom(), 1.5) << "a factor that is no number changes nothing";

  struct Step {
    double from;
    int direction;
    double to;
  };
  const Step steps[] = {{1.0, 1, 1.1},  {1.0, -1, 0.9},  {3.0, 1, 3.0},   {0.3, -1, 0.3}, {1.05, 1, 1.1},
                        {1.05, -1, 1.0}, {2.9, 1, 3.0},  {0.35, -1, 0.3}, {1.7, 0, 1.0},  {0.9001, 1, 1.0}};
  for (const Step& s : steps)
    EXPECT_DOUBLE_EQ(TScrivo::ZoomStep(s.from, s.direction), s.to) << s.from << " " << s.direction;
  // Up from the smallest reaches the largest through every step and back.
  double z = kMinZoom;
  int n = 0;
  while (z < kMaxZoom && n < 50) z = TScrivo::ZoomStep(z, 1), ++n;
  EXPECT_DOUBLE_EQ(z, kMaxZoom);
  while (z > kMinZoom && n > 0) z = TScrivo::ZoomStep(z, -1), --n;
  EXPECT_EQ(n, 0);
}

TEST_F(ZoomTest, KeysAndTheWheelWithCtrlZoom) {
  LoadHtml(Paragraphs(80));
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    double expected;
  };
  const Key keys[] = {{Qt::Key_Equal, Qt::ControlModifier, 1.1},
                      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.25},
                      {Qt::Key_Minus, Qt::ControlModifier, 1.1},
                      {Qt::Key_0, Qt::ControlModifier, 1.0},
                      {Qt::Key_Minus, Qt::ControlModifier, 0.9}};
  for (const Key& k : keys) {
    QTest::keyClick(viewer.get(), k.key, k.mods);
    EXPECT_DOUBLE_EQ(viewer->Zoom(), k.expected) << k.key;
  }
  // The wheel: with Ctrl it zooms and leaves the position, without it scrolls.
  viewer->SetZoom(1.0);
  Wheel(1, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(viewer->Zoom(), 1.1);
  Wheel(-2, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(viewer->Zoom(), 1.0);
  EXPECT_EQ(viewer->VPos(), 0);
  Wheel(-1, Qt::NoModifier);
  EXPECT_EQ(viewer->VPos(), 3);
  EXPECT_DOUBLE_EQ(viewer->Zoom(), 1.0);

  // With a handler the viewer asks instead of zooming itself.
  std::vector<double> asked;
  viewer->OnZoomRequest = [&](QObject* sender, double f) {
    EXPECT_EQ(sender, viewer.get());
    asked.push_back(f);
  };
  QTest::keyClick(viewer.get(), Qt::Key_Equal, Qt::ControlModifier);
  Wheel(-1, Qt::ControlModifier);
  EXPECT_EQ(asked, (std::vector<double>{1.1, 0.9}));
  EXPECT_DOUBLE_EQ(viewer->Zoom(), 1.0);
}

TEST_F(ZoomTest, HitTestsSelectionAndLinksAt200PercentLandOnTheSameWords) {
  viewer->SetZoom(2.0);
  Load(*viewer, "<p>Alpha beta <a href=\"far.htm\">gamma link</a> delta." + Paragraphs(40).substr(40));
  std::vector<std::string> clicked;
  viewer->OnHotSpotClick = [&](QObject*, const std::string& src, bool& handled) {
    clicked.push_back(src);
    handled = true;
  };
  int32_t lineY = 0;
  for (const char* word : {"Alpha", "beta", "delta", "Paragraph 1 "}) {
    const int32_t at = IndexOf(word);
    ASSERT_GE(at, 0) << word;
    EXPECT_EQ(viewer->IndexAtPanel(PanelPointOf(at).x(), PanelPointOf(at).y(), lineY), at) << word;
  }
  // The link: the hand over it, its URL, and a click that follows it.
  const QPoint onLink = PanelPointOf(IndexOf("gamma") + 1);
  Hover(onLink);
  EXPECT_EQ(viewer->Panel->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(viewer->LinkUrl(), "far.htm");
  Hover(PanelPointOf(IndexOf("delta")));
  EXPECT_EQ(viewer->Panel->cursor().shape(), Qt::IBeamCursor);
  QTest::mouseClick(viewer->Panel, Qt::LeftButton, {}, onLink);
  EXPECT_EQ(clicked, std::vector<std::string>{"far.htm"});
  // A drag selects from the word pressed on to the word released on.
  QWidget* panel = viewer->Panel;
  const QPoint from = PanelPointOf(IndexOf("Alpha"));
  const QPoint to = PanelPointOf(IndexOf("delta") + 5);
  QTest::mousePress(panel, Qt::LeftButton, {}, from);
  QTest::mouseMove(panel, to);
  QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
  EXPECT_EQ(viewer->Document->SelBegin, IndexOf("Alpha"));
  EXPECT_EQ(viewer->Document->SelEnd, IndexOf("delta") + 5);
  // Scrolled, the points still name document positions.
  viewer->ScrollToAnchor("p20");
  Paint(*viewer);
  const int32_t p21 = IndexOf("Paragraph 21 ");
  EXPECT_EQ(viewer->IndexAtPanel(PanelPointOf(p21).x(), PanelPointOf(p21).y(), lineY), p21);
}

TEST_F(ZoomTest, ScrollingCountsDocumentPixelsAndZoomKeepsTheTextAtTheTop) {
  LoadHtml(Paragraphs(80));
  ASSERT_TRUE(viewer->ScrollToAnchor("p30"));
  const int plainMax = viewer->VBar->maximum();
  viewer->SetZoom(2.0);
  // The same paragraph at the top; the bar counts 16 document pixels a
  // step over a panel that shows half as many of them.
  const auto anchor = std::find_if(viewer->AnchorNames.begin(), viewer->AnchorNames.end(),
                                   [](const HtmlReader::TAnchor& a) { return a.Name == "P30"; });
  ASSERT_NE(anchor, viewer->AnchorNames.end());
  EXPECT_EQ(anchor->Section->TopY, viewer->Document->YOffset);
  // Stepping through every factor and back does not creep up the page.
  for (int i = 0; i < 12; ++i) viewer->SetZoom(TScrivo::ZoomStep(viewer->Zoom(), 1));
  for (int i = 0; i < 14; ++i) viewer->SetZoom(TScrivo::ZoomStep(viewer->Zoom(), -1));
  viewer->SetZoom(2.0);
  EXPECT_EQ(anchor->Section->TopY, viewer->Document->YOffset);
  EXPECT_EQ(viewer->ViewHeight(), (viewer->Panel->height() + 1) / 2);
  EXPECT_EQ(viewer->VBar->maximum(), (viewer->MaxVertical - viewer->ViewHeight()) / kVScrollStep + 2);
  EXPECT_GT(viewer->VBar->maximum(), plainMax);
  // End shows the document's last line at the bottom of the panel.
  QTest::keyClick(viewer.get(), Qt::Key_End);
  EXPECT_EQ(viewer->VPos(), viewer->VBar->maximum());
  viewer->SetZoom(1.0);
  EXPECT_EQ(viewer->VBar->maximum(), plainMax);
}

TEST_F(ZoomTest, ZoomedPaintDrawsTheDocumentAtTheScale) {
  // A page of one colour block: at 200% its rectangle covers twice the
  // panel pixels in each direction, measured from the panel's corner.
  LoadHtml("<body bgcolor=white><table border=0 cellpadding=0 cellspacing=0><tr>"
           "<td bgcolor=#FF0000 width=50 height=30>&nbsp;</table>");
  auto redBox = [](const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(255, 0, 0)) box |= QRect(x, y, 1, 1);
    return box;
  };
  QImage one(viewer->Panel->size(), QImage::Format_RGB32);
  viewer->RenderTo(one, 0);
  viewer->SetZoom(2.0);
  QImage two(viewer->Panel->size(), QImage::Format_RGB32);
  viewer->RenderTo(two, 0);
  const QRect a = redBox(one), b = redBox(two);
  ASSERT_FALSE(a.isEmpty());
  EXPECT_EQ(b, QRect(2 * a.x(), 2 * a.y(), 2 * a.width(), 2 * a.height()));
  // The panel's own paint (a partial one too) draws what the render draws.
  const QRect strip(0, 20, viewer->Panel->width(), 57);
  QImage part(strip.size(), QImage::Format_RGB32);
  viewer->Panel->RenderRect(part, strip);
  EXPECT_TRUE(part == two.copy(strip));
}

TEST_F(ZoomTest, FormControlsTakeTheZoomedPlaceSizeAndFont) {
  Load(*viewer, "<form><p>Name <input name=a size=10> and <input type=checkbox name=b></form>");
  ASSERT_TRUE(viewer->Document->FormControls && viewer->Document->FormControls->size() == 2u);
  platform::PlatformControl* edit = (*viewer->Document->FormControls)[0]->GetControl();
  platform::PlatformControl* box = (*viewer->Document->FormControls)[1]->GetControl();
  ASSERT_TRUE(edit && edit->Window() && box && box->Window());
  const QRect plain = edit->Window()->geometry();
  const int plainFont = edit->Widget()->font().pixelSize();
  const int boxLeft = box->Window()->x();
  viewer->SetZoom(2.0);
  Paint(*viewer);
  const QRect zoomed = edit->Window()->geometry();
  EXPECT_EQ(zoomed.width(), 2 * plain.width());
  EXPECT_EQ(zoomed.height(), 2 * plain.height());
  EXPECT_NEAR(zoomed.x(), 2 * plain.x(), 1);
  EXPECT_NEAR(zoomed.y(), 2 * plain.y(), 1);
  EXPECT_EQ(edit->Widget()->font().pixelSize(), 2 * plainFont);
  EXPECT_NEAR(box->Window()->x(), 2 * boxLeft, 1);
  EXPECT_EQ(box->Window()->width(), 2 * box->Width());
  // The layout's own sizes stay in document pixels.
  EXPECT_EQ(edit->Width(), plain.width());
  viewer->SetZoom(1.0);
  Paint(*viewer);
  EXPECT_EQ(edit->Window()->geometry(), plain);
  EXPECT_EQ(edit->Widget()->font().pixelSize(), plainFont);
}

TEST_F(ZoomTest, PrintingIsNotZoomed) {
  LoadHtml(Paragraphs(120));
  QPrinter& printer = CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.Path() + "/plain.pdf"));
  viewer->PrintPages(1, 9999);
  const std::vector<int32_t> plain = viewer->PrintedPageTops;
  ASSERT_GT(plain.size(), 1u);
  viewer->SetZoom(2.5);
  printer.setOutputFileName(QString::fromStdString(dir.Path() + "/zoomed.pdf"));
  viewer->PrintPages(1, 9999);
  printer.setOutputFileName(QString());
  EXPECT_EQ(viewer->PrintedPageTops, plain);
  EXPECT_DOUBLE_EQ(viewer->Zoom(), 2.5);
}

TEST_F(ZoomTest, HorizontalScrollingAndRepaintRectanglesAtAZoom) {
  viewer->SetZoom(2.0);
  std::string wide = "<pre>";
  for (int i = 0; i < 40; ++i) wide += "col" + std::to_string(i) + " ";
  Load(*viewer, wide + "</pre>");
  // The horizontal bar counts document pixels: its range is the line's
  // width less the panel's width in document pixels.
  ASSERT_TRUE(viewer->HBar->isVisible());
  const int window = viewer->width() - (viewer->VBar->isVisible() ? viewer->ScrollWidth : 0);
  EXPECT_EQ(viewer->HBar->maximum(), 2 * viewer->MarginWidth() + viewer->MaxHorz - window / 2);
  int x = 0;
  int32_t y = 0;
  ASSERT_TRUE(viewer->CharPoint(IndexOf("col20"), x, y));
  {
    QSignalBlocker block(viewer->HBar);
    viewer->HBar->setValue(x - 10);
  }
  ASSERT_EQ(viewer->HBar->value(), x - 10);
  Paint(*viewer);
  int32_t lineY = 0;
  for (const char* word : {"col20", "col21"}) {
    const int32_t at = IndexOf(word);
    const QPoint p = PanelPointOf(at);
    ASSERT_TRUE(viewer->Panel->rect().contains(p)) << word;
    EXPECT_EQ(viewer->IndexAtPanel(p.x(), p.y(), lineY), at) << word;
  }
  // A rectangle of document pixels (an animation frame's) repaints every
  // panel pixel it covers, at any factor.
  struct Case {
    double zoom;
    platform::Rect r;
  };
  const Case cases[] = {{2.0, {10, 10, 30, 25}}, {1.5, {1, 1, 3, 2}}, {0.3, {7, 11, 20, 13}}, {1.1, {0, 0, 1, 1}}};
  for (const Case& c : cases) {
    viewer->SetZoom(c.zoom);
    const QRectF exact(c.r.Left * c.zoom, c.r.Top * c.zoom, c.r.Width() * c.zoom, c.r.Height() * c.zoom);
    const QRect covered = viewer->PanelRectOf(c.r);
    EXPECT_TRUE(QRectF(covered).contains(exact)) << c.zoom;
    EXPECT_LE(covered.width(), exact.width() + 2) << c.zoom;
  }
}
