// The keyboard focus across a change of document: a page that follows a
// link from the keyboard, Back and Forward, or a frame whose document is
// replaced puts the focus on the new page's viewer when the page had it, so
// Tab goes on in the new page (and a screen reader announces it); a change
// while the focus is elsewhere in the window leaves it there.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "PanoraFixture.h"
#include "Scrivo/PaintPanel.h"

using namespace panoratest;

namespace {

class KeyboardFocus : public PanoraTest {
 protected:
  // The component below an address field in one window.
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    address = new QLineEdit(window.get());
    layout->addWidget(address);
    panora = std::make_unique<Panora::TPanora>();
    layout->addWidget(panora.get());
    panora->SetHistoryMaxCount(6);
    window->resize(400, 340);
    window->show();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    testsupport::TakeReports();
  }
  void TearDown() override {
    PanoraTest::TearDown();
    window.reset();
  }
  void Key(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QTest::keyClick(w, key);
    Settle();
  }
  // The link the focused viewer's keyboard focus is on, "" if none, "-"
  // if the focus is not on a viewer.
  std::string FocusedLink() {
    auto* v = qobject_cast<Scrivo::TScrivo*>(QApplication::focusWidget());
    if (!v) return "-";
    HTMLUn2::TUrlTarget link;
    return v->FocusedLink(link) ? link.Url : std::string();
  }
  // What a screen reader is told has the focus: the focused widget's
  // focused descendant, by its name.
  QString AnnouncedName() {
    QWidget* w = QApplication::focusWidget();
    QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    if (!a) return "(none)";
    QAccessibleInterface* child = a->focusChild();
    return (child ? child : a)->text(QAccessible::Name);
  }
  // Focuses the shown page's viewer as a click would.
  void FocusPage() {
    panora->CurrentViewer()->setFocus(Qt::MouseFocusReason);
    Settle();
  }

  std::unique_ptr<QWidget> window;
  QLineEdit* address = nullptr;
};

TEST_F(KeyboardFocus, EnterOnALinkFocusesTheNewPageAndBackAndForwardKeepIt) {
  Write("a.htm", "<title>Page A</title><p>Go <a href=\"b.htm\">to b</a> or <a href=\"c.htm\">to c</a>");
  Write("b.htm", "<title>Page B</title><p>Back <a href=\"a.htm\">to a</a>, then <a href=\"c.htm\">c</a>");
  Open("a.htm");
  FocusPage();
  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusedLink(), "b.htm");
  Scrivo::TScrivo* old = panora->CurrentViewer();
  Key(Qt::Key_Return);
  ASSERT_EQ(panora->TopTitle(), "Page B");
  // A new viewer shows the new page, and it has the focus.
  ASSERT_NE(panora->CurrentViewer(), old);
  EXPECT_EQ(QApplication::focusWidget(), panora->CurrentViewer());
  EXPECT_EQ(AnnouncedName(), "Page B");
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedLink(), "a.htm");  // the new page's first link
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedLink(), "c.htm");

  panora->StepBack();
  Settle();
  ASSERT_EQ(panora->TopTitle(), "Page A");
  EXPECT_EQ(QApplication::focusWidget(), panora->CurrentViewer());
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedLink(), "b.htm");
  panora->StepForward();
  Settle();
  ASSERT_EQ(panora->TopTitle(), "Page B");
  EXPECT_EQ(QApplication::focusWidget(), panora->CurrentViewer());
  EXPECT_EQ(AnnouncedName(), "Page B");
}

TEST_F(KeyboardFocus, AFrameWhoseDocumentIsReplacedPassesTheFocusOn) {
  // The left frame's link loads a frame-set document into it: its viewer
  // goes, the nested set's first frame takes the focus.
  Write("menu.htm", "<title>Menu</title><p><a href=\"inner.htm\">split</a>");
  Write("inner.htm",
        "<title>Inner</title><frameset rows=\"*,*\"><frame src=\"one.htm\"><frame src=\"two.htm\"></frameset>");
  Write("one.htm", "<title>One</title><p><a href=\"x.htm\">first of one</a>");
  Write("two.htm", "<title>Two</title><p><a href=\"y.htm\">first of two</a>");
  Write("right.htm", "<title>Right</title><p><a href=\"z.htm\">right link</a>");
  Write("top.htm",
        "<title>Top</title><frameset cols=\"*,*\"><frame src=\"menu.htm\" name=left>"
        "<frame src=\"right.htm\" name=right></frameset>");
  Open("top.htm");
  Frames().at(0)->DocViewer->setFocus(Qt::MouseFocusReason);
  Settle();
  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusedLink(), "inner.htm");
  Key(Qt::Key_Return);
  auto* focused = qobject_cast<Scrivo::TScrivo*>(QApplication::focusWidget());
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->DocTitle(), "One");
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedLink(), "x.htm");
  // Back: the frame shows its menu in a viewer again, which gets the focus.
  panora->StepBack();
  Settle();
  focused = qobject_cast<Scrivo::TScrivo*>(QApplication::focusWidget());
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->DocTitle(), "Menu");
}

TEST_F(KeyboardFocus, TheComponentGivesTheFocusItIsGivenToThePageShown) {
  // What a program does after a new page: focus the component as a whole.
  Write("a.htm", "<title>Page A</title><p><a href=\"b.htm\">to b</a>");
  Write("top.htm",
        "<title>Top</title><frameset cols=\"*,*\"><frame src=\"a.htm\" name=left>"
        "<frame src=\"a.htm\" name=right></frameset>");
  int enters = 0, exits = 0;
  panora->OnEnter = [&](QObject*) { ++enters; };
  panora->OnExit = [&](QObject*) { ++exits; };
  Open("a.htm");
  panora->setFocus();
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), panora->CurrentViewer());
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedLink(), "b.htm");
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);  // the focus stayed inside
  // Of frames, the one the user was in last.
  Open("top.htm");
  Scrivo::TScrivo* right = Frames().at(1)->DocViewer;
  right->setFocus(Qt::MouseFocusReason);
  address->setFocus();
  Settle();
  panora->setFocus();
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), right);
}

TEST_F(KeyboardFocus, ANewPageLeavesAFocusOutsideThePageAlone) {
  Write("a.htm", "<title>Page A</title><p><a href=\"b.htm\">to b</a>");
  Write("b.htm", "<title>Page B</title><p>page b");
  Open("a.htm");
  address->setFocus(Qt::MouseFocusReason);
  Settle();
  panora->OpenFile(dir.Path() + "/b.htm");
  Settle();
  ASSERT_EQ(panora->TopTitle(), "Page B");
  EXPECT_EQ(QApplication::focusWidget(), address);
  panora->StepBack();
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), address);
}

}  // namespace
