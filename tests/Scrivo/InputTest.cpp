// Links under the mouse, clicks, keys, focus and failures while reading.
#include <QScrollBar>
#include <QTest>

#include <sstream>

#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

using namespace Scrivo;
using scrivotest::Paragraphs;
using scrivotest::ViewerTest;

namespace {

// The first panel point (scanning down at x) that lies on a link.
QPoint FindLink(TScrivo& v, int x) {
  // Only the column at x is probed, so x has to fall inside the link's text. A miss gives {-1,
  // -1}, which is why callers assert that y is not negative before they click.
  for (int y = 0; y < v.Panel->height(); ++y) {
    HTMLUn2::TUrlTarget link;
    Htmlsubs::TFormControlObj* control = nullptr;
    if (v.LinkAtPanel(x, y, link, control)) return {x, y};
  }
  return {-1, -1};
}

}  // namespace

TEST_F(ViewerTest, ClickOnALinkFollowsIt) {
  const std::string a = Write("a.htm", "<TITLE>A</TITLE><P><A HREF=\"b.htm\">go to the second page</A><P>plain text");
  Write("b.htm", "<TITLE>B</TITLE><P>second");
  viewer->LoadFile(a);
  // Twenty pixels past the left margin is well inside the link's words, which start the line.
  const QPoint at = FindLink(*viewer, viewer->MarginWidth() + 20);
  ASSERT_GE(at.y(), 0);

  std::vector<std::string> covered;
  // The event marks a change of link, so the three moves below leave two entries: "b.htm" on
  // entering and an empty string on leaving.
  viewer->OnHotSpotCovered = [&](QObject*, const std::string& src) { covered.push_back(src); };
  viewer->PanelMouseMove(0, at.x(), at.y());
  EXPECT_EQ(viewer->LinkUrl(), "b.htm");
  EXPECT_EQ(viewer->Panel->cursor().shape(), Qt::PointingHandCursor);
  viewer->PanelMouseMove(0, at.x() + 1, at.y());  // still the same link: no event
  // Five pixels above the panel's bottom edge is below both short paragraphs, so the pointer
  // leaves the link.
  viewer->PanelMouseMove(0, at.x(), viewer->Panel->height() - 5);
  EXPECT_EQ(viewer->Panel->cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(covered, (std::vector<std::string>{"b.htm", ""}));

  // A press that only focuses the viewer still lets the release follow the link.
  std::string clicked;
  // This handler leaves its bool argument alone, so the viewer goes on to load b.htm and the title
  // becomes B.
  viewer->OnHotSpotClick = [&](QObject*, const std::string& src, bool&) { clicked = src; };
  QTest::mouseClick(viewer->Panel, Qt::LeftButton, {}, at);
  EXPECT_EQ(clicked, "b.htm");
  EXPECT_EQ(viewer->DocTitle(), "B");
  EXPECT_TRUE(viewer->LinkJustClicked);
}

TEST_F(ViewerTest, RightClickFollowsNoLink) {
  const std::string a = Write("a.htm", "<TITLE>A</TITLE><P><A HREF=\"b.htm\">go to the second page</A>");
  // The target exists, so a followed link would show as title B instead of a load error.
  Write("b.htm", "<TITLE>B</TITLE><P>second");
  viewer->LoadFile(a);
  const QPoint at = FindLink(*viewer, viewer->MarginWidth() + 20);
  ASSERT_GE(at.y(), 0);
  QTest::mouseClick(viewer->Panel, Qt::RightButton, {}, at);
  EXPECT_EQ(viewer->DocTitle(), "A");
}

TEST_F(ViewerTest, ClickOnALinkToAMissingFileReportsIt) {
  const std::string a = Write("a.htm", "<TITLE>A</TITLE><P><A HREF=\"gone.htm\">a link to nowhere at all</A>");
  viewer->LoadFile(a);
  const QPoint at = FindLink(*viewer, viewer->MarginWidth() + 20);
  ASSERT_GE(at.y(), 0);
  QTest::mouseClick(viewer->Panel, Qt::LeftButton, {}, at);
  // The failed load arrives here as a report, not as an exception out of the click, and the page
  // with the link stays shown.
  EXPECT_EQ(testsupport::TakeReports(), "Can't locate file: " + platform::ExpandFileName(dir.Path() + "/gone.htm"));
  EXPECT_EQ(viewer->DocTitle(), "A");
}

TEST_F(ViewerTest, KeysScrollByStepsAndPages) {
  LoadHtml(Paragraphs(100));
  const int max = viewer->VBar->maximum();
  struct Step {
    Qt::Key key;
    int expected;
  };
  const int page = viewer->VBar->pageStep();
  // The steps form a chain: each expected value starts from where the key before it left the view.
  // Down, Down, Up gives 1, 2, 1, and Page Down then adds a whole page. Up at 0 and Down at max
  // show the clamping at both ends. The document must be long enough that 1 + page does not pass
  // max.
  const Step steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1},       {Qt::Key_PageDown, 1 + page},
                        {Qt::Key_Home, 0}, {Qt::Key_Up, 0},   {Qt::Key_End, max},     {Qt::Key_Down, max},
                        {Qt::Key_PageUp, max - page}};
  for (const Step& s : steps) {
    QTest::keyClick(viewer.get(), s.key);
    EXPECT_EQ(viewer->VPos(), s.expected) << s.key;
    // YOffset counts pixels and VPos counts steps of 16, so position 2 is offset 32.
    EXPECT_EQ(viewer->Document->YOffset, s.expected * 16) << s.key;
  }
  // A handler that clears the key stops the scrolling.
  viewer->OnKeyDown = [](QObject*, int& key, TShiftState) { key = 0; };
  // Home would otherwise go to 0; the view stays where the last Page Up left it.
  QTest::keyClick(viewer.get(), Qt::Key_Home);
  EXPECT_EQ(viewer->VPos(), max - page);
}

TEST_F(ViewerTest, FocusBorderShowsOnlyWithTheFocus) {
  TScrivo v;
  v.resize(200, 100);
  v.show();
  v.activateWindow();
  // Qt gives a widget the keyboard focus only in the active window, so hasFocus() would fail
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
  v.setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(v.hasFocus());
  const QImage focused = v.grab().toImage();
  // The corner pixel of the viewer itself belongs to the border, which takes the button text
  // colour with the focus and the panel's own colour without it.
  EXPECT_EQ(focused.pixelColor(0, 0), platform::ToQColor(platform::clBtnText));
  v.clearFocus();
  QCoreApplication::processEvents();
  const QImage unfocused = v.grab().toImage();
  EXPECT_EQ(unfocused.pixelColor(0, 0), platform::ToQColor(v.Panel->Color));
}

TEST_F(ViewerTest, FailedReadsShowWhatWasReadAndClearTheBusyFlag) {
  try {
    LoadHtml("<TITLE>Cut</TITLE><P>before the comment<!-- never closed");
    FAIL() << "no error";
  } catch (const platform::EParseError& e) {
    EXPECT_STREQ(e.what(), "Open Comment at End of HTML File");
  }
  EXPECT_FALSE(viewer->Processing());
  // A height beyond the two margins means that the text before the comment got its layout although
  // the load threw.
  EXPECT_GT(viewer->MaxVertical, 2 * viewer->MarginHeight());  // laid out

  // A file that stops in a comment is shown as far as it goes, quietly.
  const std::string file = Write("cut.htm", "<TITLE>Cut</TITLE><P>before<!-- never closed");
  viewer->LoadFile(file);
  EXPECT_EQ(viewer->DocTitle(), "Cut");
  EXPECT_EQ(viewer->DocFileName(), platform::ExpandFileName(file));
}

TEST_F(ViewerTest, MemoryDocumentsResolveAgainstTheirBaseNotTheLastFile) {
  const std::string file = Write("sub/page.htm", "<P>x");
  viewer->LoadFile(file);
  LoadHtml("<P>y");
  // The name expands against the current directory. If the earlier file still counted, the result
  // would lie in its "sub" directory.
  EXPECT_EQ(viewer->ResolveFileName("pic.gif"), platform::ExpandFileName("pic.gif"));
}
