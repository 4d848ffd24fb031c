// The keyboard on links and form controls: Tab and Shift+Tab in document
// order through paragraphs, cells and controls, Enter follows, Escape
// clears, and the focused link's frame on the panel.
#include <QApplication>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"

namespace {

// Loads a page, sends Tab keys and names the focus as a string, so that a test can compare a whole
// walk with a list of expected stops.
class KeyboardLinksTest : public scrivotest::FocusedViewerTest {
 protected:
  void Load(const std::string& body) {
    LoadHtml("<HTML><BODY>" + body + "</BODY></HTML>");
    // The image itself is thrown away. Drawing is what creates the control windows, and Focus()
    // skips a control that has none.
    QImage image(viewer->Panel->size(), QImage::Format_RGB32);
    viewer->RenderTo(image, viewer->Document->YOffset);  // the controls get their windows
    QCoreApplication::processEvents();
  }
  // What has the focus: "link URL", "control NAME" or "none".
  std::string Focus() {
    HTMLUn2::TUrlTarget link;
    // A focused link is state of the viewer and not a Qt widget, so it is asked for first; looking
    // only at widgets would report "none" for it.
    if (viewer->FocusedLink(link)) return "link " + link.Url;
    QWidget* w = QApplication::focusWidget();
    for (Htmlsubs::TFormControlObj* c : *viewer->Document->FormControls)
      if (c->Control && c->Control->HasWidget() && c->Control->Focused())
        return "control " + QString::fromStdU16String(c->Name).toLower().toStdString();
    // "elsewhere" covers any other widget, and also no focus widget at all, so a lost focus fails
    // the comparison instead of passing as "none".
    return w == viewer.get() ? "none" : "elsewhere";
  }
  // A tab key where the focus is now.
  void Tab(bool backwards = false) {
    // The key goes to the widget that holds the focus, as real typing would, so leaving a form
    // control is tested too.
    QWidget* w = QApplication::focusWidget();
    if (!w) w = viewer.get();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    QTest::keyClick(w, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
  }
};

// Seven stops in all. The link broken up by bold text counts once, while the hidden input and the
// anchor without HREF are not stops.
const char* const kLinksAndControls =
    "<P><A HREF=\"a.htm\">first <B>bold</B> link</A> text <INPUT NAME=x> "
    "<INPUT TYPE=hidden NAME=h VALUE=1><A HREF=\"b.htm\" TARGET=right>second</A>"
    "<TABLE><TR><TD><A HREF=\"c.htm\">in a cell</A><TD><SELECT NAME=s><OPTION>one</SELECT></TABLE>"
    "<P><A NAME=\"anchor\">no link</A><INPUT NAME=y><INPUT NAME=z>";

TEST_F(KeyboardLinksTest, TabWalksLinksAndControlsInDocumentOrder) {
  Load(kLinksAndControls);
  const std::vector<std::string> order = {"link a.htm", "control x", "link b.htm", "link c.htm",
                                          "control s",  "control y", "control z"};
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < order.size(); ++i) {
    Tab();
    seen.push_back(Focus());
  }
  EXPECT_EQ(seen, order);
  // Back again.
  std::vector<std::string> back;
  // The walk starts on the last stop, so six steps back reach the first one. The expected list is
  // the order reversed without its last entry: "control y" down to "link a.htm".
  for (std::size_t i = 1; i < order.size(); ++i) {
    Tab(true);
    back.push_back(Focus());
  }
  EXPECT_EQ(back, std::vector<std::string>(order.rbegin() + 1, order.rend()));
}

TEST_F(KeyboardLinksTest, ControlsWithoutLinksKeepTheirTabOrder) {
  Load("<P><INPUT NAME=a><TABLE><TR><TD><INPUT NAME=b></TABLE><TEXTAREA NAME=c></TEXTAREA>");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    Tab();
    seen.push_back(Focus());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"control a", "control b", "control c"}));
}

TEST_F(KeyboardLinksTest, EnterFollowsTheFocusedLinkAndEscapeClearsIt) {
  Load(kLinksAndControls);
  std::vector<std::string> clicked;
  // Setting handled keeps the viewer from loading b.htm, so the later keys still act on this page.
  viewer->OnHotSpotClick = [&](QObject*, const std::string& url, bool& handled) {
    clicked.push_back(url + " " + viewer->LinkTarget());
    handled = true;
  };
  QTest::keyClick(viewer.get(), Qt::Key_Return);
  EXPECT_TRUE(clicked.empty()) << "no link focused";
  Tab();
  Tab();
  Tab();  // the second link, with a target
  ASSERT_EQ(Focus(), "link b.htm");
  QTest::keyClick(viewer.get(), Qt::Key_Return);
  EXPECT_EQ(clicked, std::vector<std::string>{"b.htm right"});
  QTest::keyClick(viewer.get(), Qt::Key_Escape);
  EXPECT_EQ(Focus(), "none");
  QTest::keyClick(viewer.get(), Qt::Key_Return);
  EXPECT_EQ(clicked.size(), 1u);
  // A new document has no focused link.
  Tab();
  LoadHtml("<P><A HREF=\"d.htm\">d</A>");
  EXPECT_EQ(Focus(), "none");
}

TEST_F(KeyboardLinksTest, TheFocusedLinkIsFramedAndScrolledIntoView) {
  std::string body = "<P><A HREF=\"top.htm\">top</A>";
  // The filler pushes the last link below the window, so focusing it has to scroll.
  for (int i = 0; i < 80; ++i) body += "<P>Filler paragraph " + std::to_string(i);
  body += "<P><A HREF=\"far.htm\">far below</A>";
  Load(body);
  QImage plain(viewer->Panel->size(), QImage::Format_RGB32);
  // Each picture is drawn at offset 0 wherever the view is scrolled, so the three can differ only
  // by the frame around the top link.
  viewer->RenderTo(plain, 0);
  Tab();
  QImage framed(viewer->Panel->size(), QImage::Format_RGB32);
  viewer->RenderTo(framed, 0);
  EXPECT_NE(plain, framed);
  EXPECT_EQ(viewer->VPos(), 0);
  Tab();
  EXPECT_EQ(Focus(), "link far.htm");
  EXPECT_GT(viewer->VPos(), 0);
  viewer->ClearLinkFocus();
  QImage cleared(viewer->Panel->size(), QImage::Format_RGB32);
  viewer->RenderTo(cleared, 0);
  EXPECT_EQ(plain, cleared);
}

}  // namespace
