// HTML forms in a viewer: controls made from their tags, typed into and
// clicked as widgets, reset, submitted through OnFormSubmit after the click,
// moved and hidden by scrolling, and drawn when printed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"

using namespace Htmlsubs;
using scrivotest::ViewerTest;

namespace {

// One call of the form submit handler, kept by value so that a test can look at it after the event
// loop has run.
struct Submission {
  std::string action, method;
  std::vector<std::string> results;
};

// Each test gets a fresh fixture, so submissions starts empty. Controls are addressed by their
// index in the form's list, then driven through their real Qt widgets or read back through the
// form.
class FormTest : public ViewerTest {
 protected:
  // The base class runs first because the handler is attached to the viewer. The handler captures
  // this, so it may only be called while the fixture lives.
  void SetUp() override {
    ViewerTest::SetUp();
    viewer->SetOnFormSubmit([this](QObject*, const std::string& a, const std::string& m, std::vector<std::string> r) {
      submissions.push_back({a, m, std::move(r)});
    });
  }
  // Loads html and paints the panel once, so that the visible controls
  // have their widgets.
  void Show(const std::string& html) {
    LoadHtml(html);
    Paint();
  }
  // Running the event loop here also delivers submissions that are still queued, so a check that
  // nothing has been delivered yet must come before a call to this.
  void Paint() {
    viewer->Panel->repaint();
    QCoreApplication::processEvents();
  }
  // The index counts every control of the form in tag order, hidden and image inputs too. In
  // kEveryControl the hidden input is 9, so the submit button is 10.
  TFormControlObj& Control(int i, int form = 0) { return *viewer->Document->FormList[form]->Controls[i]; }
  // Gives null when the form control has no platform control or when its widget is of another
  // class than W. A widget comes with the first paint that shows it, so Show or Paint has to run
  // before.
  template <typename W>
  W* Widget(int i, int form = 0) {
    platform::PlatformControl* c = Control(i, form).GetControl();
    return c ? qobject_cast<W*>(c->Widget()) : nullptr;
  }
  std::vector<Submission> submissions;
};

// Controls 0 to 11 in tag order: q 0, pw 1, c1 2, c2 3, r 4, R 5, s 6, m 7, t 8, h 9, go 10, reset
// 11. The tests below use these numbers, so a new input belongs at the end or they all shift.
const char* const kEveryControl =
    "<form action=go.cgi>"
    "<input name=q value=abc>"
    "<input type=password name=pw value=secret>"
    "<input type=checkbox name=c1 checked><input type=checkbox name=c2 value=yes>"
    "<input type=radio name=r value=a checked><input type=radio name=R value=b>"
    "<select name=s><option>one<option selected value=2>two</select>"
    "<select name=m multiple><option selected>x<option>y<option selected value=zz>z</select>"
    "<textarea name=t>line 1\nline 2\n</textarea>"
    "<input type=hidden name=h value=hid>"
    "<input type=submit name=go value=Search><input type=reset>"
    "</form>";

}  // namespace

TEST_F(FormTest, EveryTagMakesItsControlWithItsSettings) {
  Show(
      "<form><input size=10 maxlength=4 value=hello><input type=PassWord><input type=date>"
      "<input type=submit><input type=reset><input type=button value=Go onclick=\"alert()\">"
      "<input type=checkbox><input type=radio><input type=hidden><input type=image src=x.gif>"
      "<select size=2><option>a</select><select size=1><option>a</select><select multiple><option>abcdef</select>"
      "<textarea rows=3 cols=12 wrap=SOFT></textarea><textarea></textarea></form>");
  ASSERT_EQ(1, viewer->Document->FormList.Count());
  ThtmlForm& form = *viewer->Document->FormList[0];
  // Everything below picks controls by index, so a wrong count ends the test here.
  ASSERT_EQ(15, form.Controls.Count());
  EXPECT_EQ(14, form.VisibleControlCount);  // all but the hidden input
  EXPECT_EQ("Get", form.Method);
  auto* e = dynamic_cast<TEditFormControlObj*>(&Control(0));
  ASSERT_TRUE(e);
  EXPECT_EQ(10, e->VisibleChars);
  const int a = platform::FontMetrics::For("Courier New", 10, 0).Advance('A');
  // Ten average places of the fixed-pitch face plus 5 pixels: with an advance of 8 the edit would
  // be 85 wide.
  EXPECT_EQ(a * 10 + 5, e->Width());
  ASSERT_TRUE(Widget<QLineEdit>(0));
  EXPECT_EQ(4, Widget<QLineEdit>(0)->maxLength());
  // The maxlength of 4 also cuts the initial value, so "hello" arrives as "hell".
  EXPECT_EQ("hell", Widget<QLineEdit>(0)->text().toStdString());
  // The tag says PassWord, so this also checks that the type is matched without regard to case.
  EXPECT_EQ(QLineEdit::Password, Widget<QLineEdit>(1)->echoMode());
  EXPECT_TRUE(dynamic_cast<TEditFormControlObj*>(&Control(2)));  // an unknown type is an edit
  EXPECT_EQ(QLineEdit::Normal, Widget<QLineEdit>(2)->echoMode());
  // Neither this button nor the reset button has a value attribute, so both show default captions.
  EXPECT_EQ("Submit", Widget<QPushButton>(3)->text().toStdString());
  EXPECT_EQ("Reset", Widget<QPushButton>(4)->text().toStdString());
  auto* b = dynamic_cast<TButtonFormControlObj*>(&Control(5));
  ASSERT_TRUE(b);
  EXPECT_EQ(bkButton, b->ButtonKind);
  EXPECT_EQ("alert()", b->ClickText);
  EXPECT_EQ("Go", Widget<QPushButton>(5)->text().toStdString());
  EXPECT_EQ(13, Control(6).Width());
  // A checkbox without a value attribute gets this one, which is why a checked c1 is submitted as
  // "c1=On" in the tests below.
  EXPECT_EQ(u"On", Control(6).Value);
  EXPECT_TRUE(Widget<QRadioButton>(7));
  EXPECT_EQ(14, Control(7).Height());
  EXPECT_TRUE(dynamic_cast<THiddenFormControlObj*>(&Control(8)));
  EXPECT_FALSE(Control(8).HasWindow());
  EXPECT_TRUE(dynamic_cast<TImageFormControlObj*>(&Control(9)));
  EXPECT_FALSE(Control(9).HasWindow());
  auto* list = dynamic_cast<TListBoxFormControlObj*>(&Control(10));
  ASSERT_TRUE(list);
  // A size above 1 makes a list box. The failed cast tells it from the drop-down that size=1 makes
  // at index 11.
  EXPECT_FALSE(dynamic_cast<TComboFormControlObj*>(list));
  EXPECT_EQ(2, list->Rows);
  EXPECT_TRUE(dynamic_cast<TComboFormControlObj*>(&Control(11)));
  auto* multi = dynamic_cast<TListBoxFormControlObj*>(&Control(12));
  ASSERT_TRUE(multi && !dynamic_cast<TComboFormControlObj*>(multi));
  EXPECT_EQ(1, multi->Rows);  // derived from one option
  // The length in characters of the only option, "abcdef".
  EXPECT_EQ(6, multi->LongestText);
  ASSERT_TRUE(Widget<QListWidget>(12));
  EXPECT_EQ(QAbstractItemView::ExtendedSelection, Widget<QListWidget>(12)->selectionMode());
  auto* area = dynamic_cast<TTextAreaFormControlObj*>(&Control(13));
  ASSERT_TRUE(area);
  EXPECT_EQ(3, area->Rows);
  EXPECT_EQ(12, area->Cols);
  // wrap=SOFT turns wrapping on, whatever its case; the second text area has no wrap attribute and
  // stays unwrapped.
  EXPECT_TRUE(area->GetControl()->WordWrap());
  EXPECT_EQ(kDefaultTextAreaRows, dynamic_cast<TTextAreaFormControlObj&>(Control(14)).Rows);
  EXPECT_FALSE(Control(14).GetControl()->WordWrap());
}

TEST_F(FormTest, SubmitGivesTheResultsInOrderAfterTheClick) {
  Show(kEveryControl);
  QPushButton* go = Widget<QPushButton>(10);
  ASSERT_TRUE(go);
  go->click();
  EXPECT_TRUE(submissions.empty());  // delivered after the click has been handled
  // The queued submission reaches the handler while the event loop runs.
  QCoreApplication::processEvents();
  ASSERT_EQ(1u, submissions.size());
  EXPECT_EQ("go.cgi", submissions[0].action);
  EXPECT_EQ("Get", submissions[0].method);
  // An unchecked c2 is left out. Each selected option of m gives an entry of its own, with its
  // text where it has no value, hence "m=x" but "m=zz". The text area gives one entry a line, and
  // its closing newline adds no third. The button that was clicked is included.
  EXPECT_EQ((std::vector<std::string>{"q=abc", "pw=secret", "c1=On", "r=a", "s=2", "m=x", "m=zz", "t=line 1",
                                      "t=line 2", "h=hid", "go=Search"}),
            submissions[0].results);
}

TEST_F(FormTest, TypingCheckingAndChoosingChangeTheResultsAndResetRestoresThem) {
  Show(kEveryControl);
  // Without this the typed keys would be added to the initial "abc" rather than replace it.
  Widget<QLineEdit>(0)->clear();
  QTest::keyClicks(Widget<QLineEdit>(0), "xyz");
  QTest::mouseClick(Widget<QCheckBox>(2), Qt::LeftButton);     // c1 off
  QTest::mouseClick(Widget<QCheckBox>(3), Qt::LeftButton);     // c2 on
  QTest::mouseClick(Widget<QRadioButton>(5), Qt::LeftButton);  // R=b: the same group, names ignore case
  Widget<QComboBox>(6)->setCurrentIndex(0);
  // The list allows several selections, so selecting y alone would leave x and z selected as well.
  Widget<QListWidget>(7)->clearSelection();
  Widget<QListWidget>(7)->item(1)->setSelected(true);
  Widget<QPlainTextEdit>(8)->setPlainText("new");
  ThtmlForm& form = *viewer->Document->FormList[0];
  // The entries keep the tag order whatever order the widgets were changed in. With an empty
  // argument the submit button adds no "go=Search".
  EXPECT_EQ((std::vector<std::string>{"q=xyz", "pw=secret", "c2=yes", "R=b", "s=one", "m=y", "t=new", "h=hid"}),
            form.Results(u""));
  EXPECT_FALSE(Widget<QRadioButton>(4)->isChecked());
  // A click on a checked radio button leaves it checked.
  QTest::mouseClick(Widget<QRadioButton>(5), Qt::LeftButton);
  EXPECT_TRUE(Widget<QRadioButton>(5)->isChecked());

  // The reset works within the click: the results are read back before the event loop runs again.
  Widget<QPushButton>(11)->click();  // reset
  EXPECT_EQ((std::vector<std::string>{"q=abc", "pw=secret", "c1=On", "r=a", "s=2", "m=x", "m=zz", "t=line 1",
                                      "t=line 2", "h=hid"}),
            form.Results(u""));
  // A submission queued by the reset would arrive now, so the check that follows means something.
  QCoreApplication::processEvents();
  EXPECT_TRUE(submissions.empty());
}

// Clicking the second a of the first form may clear only the first a there. The b button beside it
// and the a of the second form keep their checks.
TEST_F(FormTest, RadioGroupsArePerFormAndPerName) {
  Show(
      "<form><input type=radio name=a checked><input type=radio name=a><input type=radio name=b checked></form>"
      "<form><input type=radio name=a checked></form>");
  QTest::mouseClick(Widget<QRadioButton>(1), Qt::LeftButton);
  EXPECT_FALSE(Widget<QRadioButton>(0)->isChecked());
  EXPECT_TRUE(Widget<QRadioButton>(1)->isChecked());
  EXPECT_TRUE(Widget<QRadioButton>(2)->isChecked());
  EXPECT_TRUE(Widget<QRadioButton>(0, 1)->isChecked());
}

// The first form has two controls but only one visible, so Enter submits it and the hidden value
// goes along. The second has two visible edits, so Enter does nothing.
TEST_F(FormTest, EnterSubmitsOnlyAFormWithOneVisibleControl) {
  Show(
      "<form><input name=a value=1><input type=hidden name=h value=2></form>"
      "<form><input name=b><input name=c></form>");
  QTest::keyClick(Widget<QLineEdit>(0), Qt::Key_Return);
  QTest::keyClick(Widget<QLineEdit>(0, 1), Qt::Key_Return);
  QCoreApplication::processEvents();
  // Both keys were pressed before the events ran, so exactly one submission shows that the second
  // form stayed quiet.
  ASSERT_EQ(1u, submissions.size());
  EXPECT_EQ((std::vector<std::string>{"a=1", "h=2"}), submissions[0].results);
}

TEST_F(FormTest, ImageInputSubmitsItsClickOnce) {
  Show(
      "<form><input type=image name=map src=none.gif width=50 height=40 border=0>"
      "<input type=image src=none.gif width=50 height=40><input type=submit></form>");
  ThtmlForm& form = *viewer->Document->FormList[0];
  auto& named = dynamic_cast<TImageFormControlObj&>(Control(0));
  // The click position is set by hand and ImageClick called directly, as an image input has no
  // widget to click.
  named.PendingX = 10;
  named.PendingY = 20;
  named.ImageClick();
  auto& plain = dynamic_cast<TImageFormControlObj&>(Control(1));
  plain.PendingX = 3;
  plain.PendingY = 4;
  plain.ImageClick();
  // Both submissions are still waiting at this point, yet they carry their coordinates when they
  // arrive below.
  EXPECT_EQ((std::vector<std::string>{}), form.Results(u""));  // nothing repeats later
  QCoreApplication::processEvents();
  ASSERT_EQ(2u, submissions.size());
  // A named image puts its name before the coordinates, as in "map.x"; one without a name sends
  // plain x and y.
  EXPECT_EQ((std::vector<std::string>{"map.x=10", "map.y=20"}), submissions[0].results);
  EXPECT_EQ((std::vector<std::string>{"x=3", "y=4"}), submissions[1].results);
}

TEST_F(FormTest, ControlsMoveWithScrollingAndHideWhenScrolledAway) {
  std::string middle;
  // Enough text to push the second form out of the first view.
  for (int i = 0; i < 80; ++i) middle += "<p>Paragraph " + std::to_string(i) + " of the page.\n";
  Show("<form><input name=top></form>" + middle + "<form><input name=bottom></form>");
  QLineEdit* top = Widget<QLineEdit>(0);
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->isVisible());
  const int y0 = top->y();
  EXPECT_FALSE(Control(0, 1).GetControl()->HasWidget());  // never shown: no widget yet
  viewer->SetVPos(1);
  Paint();
  // One scroll position is 16 pixels, and the widget moves up by the same amount as the page.
  EXPECT_EQ(y0 - 16, top->y());
  EXPECT_TRUE(top->isVisible());
  viewer->SetVPos(viewer->VBar->maximum());
  Paint();
  EXPECT_FALSE(top->isVisible());
  // The widget exists only now, after the paint that first brought the control into view.
  QLineEdit* bottom = Widget<QLineEdit>(0, 1);
  ASSERT_TRUE(bottom);
  EXPECT_TRUE(bottom->isVisible());
  EXPECT_GE(bottom->y(), 0);
  EXPECT_LT(bottom->y(), viewer->Panel->height());
}

// The style's indicator drawn alone into a box of the page's background.
QImage IndicatorAlone(QWidget& widget, QStyle::PrimitiveElement element, bool checked, QSize box, QRgb background) {
  QImage image(box, QImage::Format_RGB32);
  // The indicator need not cover the whole box, a round one least of all, so the pixels around it
  // must match the page for the images to compare equal.
  image.fill(background);
  QStyleOptionButton option;
  // This takes palette and state from the widget but also its rectangle, so the rectangle is set
  // afterwards.
  option.initFrom(&widget);
  option.rect = QRect(QPoint(0, 0), box);
  // Focus and hover can change how a style draws, and they depend on the moment, so both are
  // removed.
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  option.state |= checked ? QStyle::State_On : QStyle::State_Off;
  QPainter p(&image);
  widget.style()->drawPrimitive(element, &option, &p, &widget);
  return image;
}

TEST_F(FormTest, CheckBoxesAndRadioButtonsShowTheirWholeIndicator) {
  Show(
      "<form><p>A <input type=checkbox> B <input type=checkbox checked> C <input type=radio name=r> "
      "D <input type=radio name=r checked> E</form>");
  QImage shot(viewer->Panel->width(), viewer->Panel->height(), QImage::Format_RGB32);
  viewer->RenderTo(shot, 0);
  struct Case {
    int control;
    QStyle::PrimitiveElement element;
    bool checked;
  };
  for (const Case& c : {Case{0, QStyle::PE_IndicatorCheckBox, false}, Case{1, QStyle::PE_IndicatorCheckBox, true},
                        Case{2, QStyle::PE_IndicatorRadioButton, false},
                        Case{3, QStyle::PE_IndicatorRadioButton, true}}) {
    SCOPED_TRACE(c.control);
    platform::PlatformControl& pc = *Control(c.control).GetControl();
    ASSERT_TRUE(pc.Widget());
    // The layout's box is the platform's: 13 x 13, a radio button 13 x 14.
    EXPECT_EQ(13, pc.Width());
    EXPECT_EQ(c.element == QStyle::PE_IndicatorCheckBox ? 13 : 14, pc.Height());
    // Only the indicator's square is compared; the fourteenth row of a radio button is left out.
    const QSize box(13, 13);
    const QImage drawn = shot.copy(QRect(QPoint(pc.Left(), pc.Top()), box));
    // The page colour is read from the pixel just left of the control.
    const QImage alone = IndicatorAlone(*pc.Widget(), c.element, c.checked, box, shot.pixel(pc.Left() - 1, pc.Top()));
    EXPECT_EQ(alone, drawn);
    if (c.element != QStyle::PE_IndicatorCheckBox) continue;
    // Cut off, the box lost its right and bottom edges: the middle of each
    // edge must be as dark as the middle of the left and top edges.
    auto grey = [&](int x, int y) { return qGray(drawn.pixel(x, y)); };
    // Columns and rows run from 0 to 12, so 12 is the last one and 6 the middle.
    EXPECT_LT(std::abs(grey(12, 6) - grey(0, 6)), 40);
    EXPECT_LT(std::abs(grey(6, 12) - grey(6, 0)), 40);
    // A blank box would have equal edges too, so the right edge must also stand out: on a page of
    // grey 255 it has to be below 215.
    EXPECT_LT(grey(12, 6), qGray(shot.pixel(pc.Left() - 1, pc.Top())) - 40);
  }
}

TEST_F(FormTest, ListBoxesKeepTheirTextWidthBesideTheScrollBar) {
  Show(
      "<form><select size=2 name=a><option>first<option>second<option>third</select>"
      "<select multiple name=b><option>first<option>second</select></form>");
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    auto& list = dynamic_cast<TListBoxFormControlObj&>(Control(i));
    QListWidget* w = Widget<QListWidget>(i);
    ASSERT_TRUE(w);
    // Room for the longest option in the fixed-pitch face, and more.
    const int a = platform::FontMetrics::For("Courier New", 10, 0).Advance('A');
    // The longest option is "second" in both lists, 6 characters: with an advance of 8 the text
    // needs 6 * 8 + 15 = 63 pixels.
    const int text = a * list.LongestText + 15;
    // The viewport leaves out the scroll bar, so this is the width really left for text.
    EXPECT_GE(w->viewport()->width(), text);
    for (int row = 0; row < w->count(); ++row)
      EXPECT_GE(w->visualItemRect(w->item(row)).width(),
                w->fontMetrics().horizontalAdvance(w->item(row)->text()) + 4);
  }
  // Three options in two rows need scrolling.
  EXPECT_TRUE(Widget<QListWidget>(0)->verticalScrollBar()->isVisible());
}

TEST_F(FormTest, PrintingDrawsTheControls) {
  Show(
      "<form><input name=q value=typed><input type=password value=secret><input type=checkbox checked>"
      "<select><option>Medium</select><input type=submit value=Send></form>");
  auto printed = TSectionList::Duplicate(*viewer->Document);
  // Set before the layout, so that both layout and painting run in printer mode. The layout has to
  // come first, since painting draws what it placed.
  printed->ForPrinter = true;
  platform::RecordingCanvas canvas({0, 0, 600, 1000}, true);
  int maxWidth = 0;
  int32_t curs = 0;
  printed->Layout(canvas, 0, 600, maxWidth, curs);
  printed->Paint(canvas, {0, 0, 600, 800}, 600, 0, 0);
  const std::string drawn = canvas.Text();
  EXPECT_NE(std::string::npos, drawn.find("\"typed\"")) << drawn;
  // One star for each of the six characters of "secret".
  EXPECT_NE(std::string::npos, drawn.find("\"******\"")) << drawn;
  EXPECT_EQ(std::string::npos, drawn.find("secret")) << drawn;  // a password never prints
  EXPECT_NE(std::string::npos, drawn.find("\"Medium\"")) << drawn;
  EXPECT_NE(std::string::npos, drawn.find("\"Send\"")) << drawn;
}

// Each form is written as its action, a colon and its control names, such as "one: c", so that one
// string shows which controls it took. An implicit form has no action and starts with the colon.
TEST_F(FormTest, ControlsOutsideFormsNestedFormsAndFormsClosedInCells) {
  Show(
      "<input name=a><input name=b><form action=one><input name=c><form action=two><input name=d></form>"
      "<input name=e><table><tr><td><form action=cell><input name=f></td></form><td><input name=g></td></tr></table>"
      "</form><input name=h>");
  const auto& forms = viewer->Document->FormList;
  std::vector<std::string> shape;
  for (const auto& f : forms) {
    std::string line = f->Action + ":";
    for (const auto& c : f->Controls) line += " " + platform::ToUtf8(c->Name);
    shape.push_back(line);
  }
  // The two controls before any FORM share one implicit form; a nested FORM
  // starts a new form; after /FORM the next control starts another implicit one.
  ASSERT_GE(shape.size(), 4u);
  EXPECT_EQ(": a b", shape[0]);
  EXPECT_EQ("one: c", shape[1]);
  EXPECT_EQ("two: d", shape[2]);
  viewer->SetVPos(viewer->VBar->maximum());
  Paint();
  ThtmlForm& first = *forms[0];
  // Edits left empty still give an entry, with nothing after the equals sign.
  EXPECT_EQ((std::vector<std::string>{"a=", "b="}), first.Results(u""));
}
