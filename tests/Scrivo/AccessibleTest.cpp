// What a screen reader sees of a viewer: the accessible tree (roles, names,
// children), the document's text with its lines, selection and caret, the
// links' press action and the events sent on loads, selections and Tab.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/Accessible.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"

namespace {

// The events the accessibility layer was sent, as "Type role name" lines.
std::vector<std::string>* g_events = nullptr;

// Turns an event into one line and appends it to the vector g_events points to. Types without a
// case are dropped, so a test that looks at the last line is not disturbed by them.
void RecordEvent(QAccessibleEvent* event) {
  if (!g_events) return;
  QAccessibleInterface* iface = event->accessibleInterface();
  std::string line = std::to_string(static_cast<int>(event->type()));
  switch (event->type()) {
    case QAccessible::Focus: line = "Focus"; break;
    case QAccessible::NameChanged: line = "NameChanged"; break;
    case QAccessible::TextUpdated: line = "TextUpdated"; break;
    case QAccessible::ObjectReorder: line = "ObjectReorder"; break;
    case QAccessible::TextSelectionChanged: {
      // The type decides which subclass the event is, so this cast holds only inside this case;
      // the one for the caret below is bound to its case in the same way.
      auto* s = static_cast<QAccessibleTextSelectionEvent*>(event);
      line = "Selection " + std::to_string(s->selectionStart()) + "-" + std::to_string(s->selectionEnd());
      break;
    }
    case QAccessible::TextCaretMoved:
      line = "Caret " + std::to_string(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
      break;
    default: return;  // the widgets' own events
  }
  // The role is written as its number, so a line reads "Focus 15 Small page". An event without an
  // interface keeps the bare type.
  if (iface) line += " " + std::to_string(static_cast<int>(iface->role())) + " " + iface->text(QAccessible::Name).toStdString();
  g_events->push_back(line);
}

// Loads pages into a focused viewer, reads them through the accessibility interfaces and, when
// asked, records the events sent. The event sink and g_events are global, so a test that records
// must give them back before the fixture goes.
class AccessibleTest : public scrivotest::FocusedViewerTest {
 protected:
  void TearDown() override {
    // Recording ends before the viewer is torn down, so events sent during its destruction do not
    // reach the recorder.
    StopRecording();
    ViewerTest::TearDown();
  }
  // Loads a page and also draws it once into an image of the panel's size. Tests that need
  // controls with windows and real places use this; LoadHtml alone leaves the controls without
  // windows.
  void Load(const std::string& html) {
    LoadHtml(html);
    QImage image(viewer->Panel->size(), QImage::Format_RGB32);
    viewer->RenderTo(image, viewer->Document->YOffset);
    // Runs the queued work, so announcements posted by the load are already in the list when the
    // caller looks.
    QCoreApplication::processEvents();
  }
  // Asks anew at each call instead of keeping a pointer. The interface belongs to the panel, so it
  // stays the same across loads while its children change with the document.
  QAccessibleInterface* Document() { return QAccessible::queryAccessibleInterface(viewer->Panel); }
  QAccessibleTextInterface* Text() { return Document()->textInterface(); }
  QString AllText() { return Text()->text(0, Text()->characterCount()); }
  // Starts with an empty list, so what was sent before the call does not count. A test calls this
  // itself; SetUp does not.
  void Record() {
    events.clear();
    g_events = &events;
    Scrivo::SetAccessibleEventSink(RecordEvent);
  }
  void StopRecording() {
    // TearDown calls this after every test, also after those that never recorded, and then there
    // is no sink to take away.
    if (!g_events) return;
    Scrivo::SetAccessibleEventSink({});
    g_events = nullptr;
  }
  // True if some recorded line starts with the prefix, wherever it is in the list. "TextUpdated"
  // alone therefore matches whatever role and name follow; tests that care about the order look at
  // the last line instead.
  bool Seen(const std::string& prefix) const {
    for (const auto& e : events)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // g_events points here while recording, so the vector must not go before StopRecording has run.
  std::vector<std::string> events;
};

// Several tests count on offsets in this page's text: "the" starts at 5, "first" at 9, "link" at
// 15, "second" at 24, the first bullet is at 32 and the second at 38, and the whole text has 60
// characters. Changing the markup moves them.
const char* const kPage =
    "<HTML><HEAD><TITLE>Small page</TITLE></HEAD><BODY>"
    "<P>Read <A HREF=\"a.htm\">the <B>first</B> link</A> and <A HREF=\"b.htm\" TARGET=right>second</A>."
    "<UL><LI>one<LI>two</UL>"
    "<TABLE><TR><TD>cell <A HREF=\"c.htm\">three</A><TD><INPUT NAME=who VALUE=me></TABLE>"
    "<P><INPUT TYPE=checkbox NAME=agree CHECKED> <A HREF=\"#end\"><IMG ALT=\"picture link\"></A>"
    "</BODY></HTML>";

TEST_F(AccessibleTest, TheTreeOfASmallPage) {
  Load(kPage);
  QAccessibleInterface* v = QAccessible::queryAccessibleInterface(viewer.get());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->role(), QAccessible::Client);
  // Only the first child is fixed: the panel, which stands for the document. Other children of the
  // viewer are allowed.
  ASSERT_GE(v->childCount(), 1);
  QAccessibleInterface* doc = v->child(0);
  // The same interface must come from the tree and from a direct query for the panel, or a screen
  // reader would see two documents.
  ASSERT_EQ(doc, Document());
  EXPECT_EQ(doc->parent(), v);
  EXPECT_EQ(doc->role(), QAccessible::Document);
  EXPECT_EQ(doc->text(QAccessible::Name), "Small page");
  EXPECT_TRUE(doc->state().focusable);
  EXPECT_TRUE(doc->state().readOnly);

  // Links and controls in document order: role, name.
  struct Expected {
    QAccessible::Role role;
    QString name;
  };
  // Names come from different places: a link's from its text, with the bold part joined in, a
  // control's from its NAME, and a link that holds just an image from the ALT text.
  const std::vector<Expected> expected = {{QAccessible::Link, "the first link"}, {QAccessible::Link, "second"},
                                          {QAccessible::Link, "three"},          {QAccessible::EditableText, "who"},
                                          {QAccessible::CheckBox, "agree"},      {QAccessible::Link, "picture link"}};
  // Asserted, not expected, because the loop indexes the expected list with the child's number.
  ASSERT_EQ(doc->childCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < doc->childCount(); ++i) {
    QAccessibleInterface* c = doc->child(i);
    ASSERT_TRUE(c) << i;
    // A radio button's or check box's window may hold the control itself.
    QAccessibleInterface* inner = c->childCount() == 1 && c->role() == QAccessible::Client ? c->child(0) : c;
    EXPECT_EQ(inner->role(), expected[i].role) << i;
    EXPECT_EQ(inner->text(QAccessible::Name), expected[i].name) << i;
    // Index and parent are asked of the outer child, not of the inner control: the outer one is
    // what the document lists.
    EXPECT_EQ(doc->indexOfChild(c), i);
    EXPECT_EQ(c->parent(), doc) << i;
    EXPECT_TRUE(c->state().focusable) << i;
  }
  EXPECT_EQ(doc->child(1)->text(QAccessible::Value), "b.htm");
  EXPECT_TRUE(doc->child(0)->state().linked);
  ASSERT_TRUE(doc->child(0)->actionInterface());
  EXPECT_TRUE(doc->child(0)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // The field's own accessible holds its value.
  EXPECT_EQ(doc->child(3)->text(QAccessible::Value), "me");
  // A link's rectangle lies on the panel, where its text is.
  const QRect panel(viewer->Panel->mapToGlobal(QPoint(0, 0)), viewer->Panel->size());
  // Accessible rectangles are in screen coordinates, which is why the panel's own rectangle is
  // mapped to the screen before the two are compared.
  const QRect link = doc->child(0)->rect();
  EXPECT_TRUE(panel.contains(link)) << link.x() << "," << link.y() << " " << link.width() << "x" << link.height();
  EXPECT_GT(link.width(), 20);
  EXPECT_EQ(doc->childAt(link.center().x(), link.center().y()), doc->child(0));
  const QRect field = doc->child(3)->rect();
  EXPECT_EQ(doc->childAt(field.center().x(), field.center().y()), doc->child(3));
  const QRect read = Text()->characterRect(1);  // "Read": no link
  // Plain text belongs to no child, so a point on it finds none. A screen reader reaches it
  // through the text interface.
  EXPECT_EQ(doc->childAt(read.center().x(), read.center().y()), nullptr);
}

TEST_F(AccessibleTest, ChildrenOfAnOldDocumentAreInvalid) {
  // A control with no window yet answers through a stand-in, which must
  // not touch the control once the document is gone.
  LoadHtml("<P><A HREF=\"a.htm\">a</A><P><INPUT NAME=field VALUE=v>");
  // The page came through LoadHtml and was not drawn, so the field has no window here.
  QAccessibleInterface* field = Document()->child(1);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->role(), QAccessible::EditableText);
  EXPECT_EQ(field->text(QAccessible::Name), "field");
  EXPECT_EQ(field->text(QAccessible::Value), "v");
  EXPECT_TRUE(field->state().offscreen);
  QAccessibleInterface* link = Document()->child(0);
  // The id is taken while the link still lives. After the deletion below the pointer must not be
  // used, and the id is the one way left to ask whether the interface is gone.
  const QAccessible::Id linkId = QAccessible::uniqueId(link);
  LoadHtml("<P>other");
  // The old interfaces are invalid at once but deleted later, so a client that still holds a
  // pointer gets empty answers. These checks must come before the events are processed.
  EXPECT_FALSE(field->isValid());
  EXPECT_EQ(field->text(QAccessible::Name), "");
  EXPECT_FALSE(link->isValid());
  EXPECT_EQ(Document()->childCount(), 0);
  QCoreApplication::processEvents();  // now they go
  EXPECT_EQ(QAccessible::accessibleInterface(linkId), nullptr);
}

TEST_F(AccessibleTest, ImagesOutsideLinksAreGraphicsNamedByTheirText) {
  Load("<HTML><BODY><P>Before <IMG SRC=\"none.gif\" ALT=\"A red  circle\" WIDTH=30 HEIGHT=20> after "
       "<A HREF=\"b.htm\"><IMG SRC=\"none.gif\" ALT=\"Next\" WIDTH=20 HEIGHT=20></A> "
       "<IMG SRC=\"none.gif\" ALT=\"\" WIDTH=10 HEIGHT=10> "
       "<IMG SRC=\"none.gif\" ALT=\"Float\" ALIGN=left WIDTH=40 HEIGHT=40>end</BODY></HTML>");
  QAccessibleInterface* doc = Document();
  // The Tab walk's link first (named by its image), then the graphics in
  // text order; the image without a text is decoration.
  ASSERT_EQ(doc->childCount(), 3);
  EXPECT_EQ(doc->child(0)->role(), QAccessible::Link);
  // The link comes first although an image stands before it in the text: graphics are listed after
  // the links and controls.
  EXPECT_EQ(doc->child(0)->text(QAccessible::Name), "Next");
  const QRect panel(viewer->Panel->mapToGlobal(QPoint(0, 0)), viewer->Panel->size());
  // The run of two blanks in the ALT text has become one in the name.
  const char* const names[] = {"A red circle", "Float"};
  const int widths[] = {30, 40};
  for (int i = 1; i <= 2; ++i) {
    QAccessibleInterface* g = doc->child(i);
    ASSERT_TRUE(g) << i;
    EXPECT_EQ(g->role(), QAccessible::Graphic) << i;
    EXPECT_EQ(g->text(QAccessible::Name), names[i - 1]) << i;
    EXPECT_EQ(g->parent(), doc) << i;
    EXPECT_EQ(doc->indexOfChild(g), i);
    // Graphics are no stops for Tab, so they do not claim to be focusable.
    EXPECT_FALSE(g->state().focusable) << i;
    const QRect r = g->rect();
    EXPECT_TRUE(panel.contains(r)) << i << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GE(r.width(), widths[i - 1]) << i;
    EXPECT_EQ(doc->childAt(r.center().x(), r.center().y()), g) << i;
  }
  // The inline image stands where its U+FFFC is in the text.
  const int at = AllText().indexOf(QChar(0xFFFC));
  // Seven characters precede the first object character, so it is the inline image's and not the
  // floating one's. The comparison of rectangles below rests on this.
  ASSERT_EQ(AllText().left(at), "Before ");
  EXPECT_EQ(doc->child(1)->rect(), Text()->characterRect(at));

  // Gone with the document.
  QAccessibleInterface* g = doc->child(1);
  LoadHtml("<P>other");
  EXPECT_FALSE(g->isValid());
  EXPECT_EQ(g->text(QAccessible::Name), "");
  EXPECT_EQ(Document()->childCount(), 0);
}

TEST_F(AccessibleTest, TheDocumentsTextWithMarkersCellsAndObjects) {
  Load(kPage);
  const QString obj(QChar(0xFFFC));
  // Each cell forms a paragraph of its own, a bullet and a blank start a list item, and the field,
  // the check box and the image link take one object character each. No line feed follows the last
  // paragraph.
  EXPECT_EQ(AllText(), "Read the first link and second.\n" + QString(QChar(0x2022)) + " one\n" + QChar(0x2022) +
                           " two\ncell three\n" + obj + "\n" + obj + " " + obj);
  // Paragraphs end after their line feed.
  int a = 0, b = 0;
  // Offset 40 is the "t" of "two", in the paragraph from 38 to 43. The one after it is the first
  // cell.
  EXPECT_EQ(Text()->textAtOffset(40, QAccessible::ParagraphBoundary, &a, &b), QString(QChar(0x2022)) + " two\n");
  EXPECT_EQ(Text()->textAfterOffset(40, QAccessible::ParagraphBoundary, &a, &b), "cell three\n");
  EXPECT_EQ(Text()->textBeforeOffset(0, QAccessible::ParagraphBoundary, &a, &b), "");
  // Where there is no such piece of text, the offsets are -1 and the text is empty.
  EXPECT_EQ(a, -1);
  // The font of a run, and the run's range.
  const int bold = AllText().indexOf("first");
  // Asked at offset 11, inside the bold word, the run still comes back whole: 9 to 14, with the
  // end one past the last character.
  const QString attributes = Text()->attributes(bold + 2, &a, &b);
  EXPECT_TRUE(attributes.contains("font-weight:bold;")) << attributes.toStdString();
  EXPECT_TRUE(attributes.contains("font-size:12pt;")) << attributes.toStdString();
  EXPECT_EQ(a, bold);
  EXPECT_EQ(b, bold + 5);
  EXPECT_FALSE(Text()->attributes(0, &a, &b).contains("bold"));
  // A line feed is put in between paragraphs and has no font, so its attributes are empty.
  EXPECT_EQ(Text()->attributes(AllText().indexOf('\n'), &a, &b), "");
  // Words, sentences and characters by the usual rules, within a paragraph.
  struct Item {
    QAccessible::TextBoundaryType type;
    int offset;
    const char* at;
    const char* before;
    const char* after;
  };
  // Each row gives the piece at an offset and its neighbours. A blank between words is a piece of
  // its own, as at offset 4, and the full stop takes the line feed with it. An empty text means
  // that there is none before.
  const Item items[] = {
      {QAccessible::WordBoundary, 6, "the", " ", " "},
      {QAccessible::WordBoundary, 0, "Read", "", " "},
      {QAccessible::WordBoundary, 4, " ", "Read", "the"},
      {QAccessible::WordBoundary, 27, "second", " ", ".\n"},
      {QAccessible::CharBoundary, 5, "t", " ", "h"},
      {QAccessible::SentenceBoundary, 3, "Read the first link and second.\n", "", "\u2022 one\n"},
  };
  for (const Item& it : items) {
    EXPECT_EQ(Text()->textAtOffset(it.offset, it.type, &a, &b), QString::fromUtf8(it.at)) << it.offset;
    // The range must give the same text again. This has to come before the next two calls, which
    // overwrite a and b.
    EXPECT_EQ(Text()->text(a, b), QString::fromUtf8(it.at));
    EXPECT_EQ(Text()->textBeforeOffset(it.offset, it.type, &a, &b), QString::fromUtf8(it.before)) << it.offset;
    EXPECT_EQ(Text()->textAfterOffset(it.offset, it.type, &a, &b), QString::fromUtf8(it.after)) << it.offset;
  }

  // A text file: every line a paragraph.
  const std::string file = Write("plain.txt", "first line\n\nthird\n");
  viewer->LoadPlainText(file);
  // An empty line is held as one blank, and so is the line after the final line feed, so the text
  // ends in a blank.
  EXPECT_EQ(AllText(), "first line\n \nthird\n ");
  // A text file has no title, so the document is named by its file name without the folder.
  EXPECT_EQ(Document()->text(QAccessible::Name), "plain.txt");
  // An empty document has no text.
  viewer->ClearDocument();
  // The text interface still answers when the document is empty: no characters and no children,
  // rather than a null interface.
  EXPECT_EQ(Text()->characterCount(), 0);
  EXPECT_EQ(Document()->childCount(), 0);
}

TEST_F(AccessibleTest, LinesFollowTheLayout) {
  // The viewer is made narrow so that each paragraph wraps into several lines.
  viewer->resize(200, 300);
  Load(scrivotest::Paragraphs(2));
  const QString all = AllText();
  // Every line at this width, as the text interface gives them, joins to
  // the whole text and each is one laid-out line of the paragraph.
  std::vector<QString> lines;
  for (int o = 0; o < all.size();) {
    int a = 0, b = 0;
    lines.push_back(Text()->textAtOffset(o, QAccessible::LineBoundary, &a, &b));
    ASSERT_EQ(a, o);
    // A line that did not advance would keep this loop running for ever, so the test stops here
    // instead.
    ASSERT_GT(b, a);
    o = b;
  }
  QString joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, all);
  Htmlsubs::TSection* first = nullptr;
  // Looks for the first section with text. The cast gives null for other kinds of section, and a
  // text section without characters is set back to null so that the search goes on.
  for (int i = 0; i < viewer->Document->Count() && !first; ++i) {
    first = dynamic_cast<Htmlsubs::TSection*>((*viewer->Document)[i]);
    if (first && first->IndexCount == 0) first = nullptr;
  }
  ASSERT_TRUE(first);
  int laidOut = 0;
  for (const auto& l : first->LineList)
    if (l->CharsOnLine > 0) ++laidOut;
  EXPECT_GT(laidOut, 2);
  // The two paragraphs wrap alike, so the interface must give twice the lines counted in the first
  // one. Lines without characters were left out of that count.
  EXPECT_EQ(lines.size(), 2u * laidOut);
  // The line before the second starts at 0, the one after the last is none.
  int a = 0, b = 0;
  // The first line's length is also the offset of the second line's first character, so the line
  // before it is the first.
  Text()->textBeforeOffset(lines[0].size(), QAccessible::LineBoundary, &a, &b);
  EXPECT_EQ(a, 0);
  Text()->textAfterOffset(all.size() - 1, QAccessible::LineBoundary, &a, &b);
  EXPECT_EQ(a, -1);

  // Characters are where the hit test finds them.
  for (int o : {0, 5, 12, static_cast<int>(lines[0].size()) + 3}) {
    const QRect r = Text()->characterRect(o);
    ASSERT_FALSE(r.isEmpty()) << o;
    // The point lies a quarter of the width left of the centre. A hit test that rounds to the
    // nearest gap between characters would give the next offset for a point in the right half.
    EXPECT_EQ(Text()->offsetAtPoint(r.center() - QPoint(r.width() / 4, 0)), o) << o;
  }
  // The two offsets are neighbours on either side of a wrap, so the second must lie lower.
  EXPECT_TRUE(Text()->characterRect(lines[0].size() - 1).y() < Text()->characterRect(lines[0].size()).y());
}

TEST_F(AccessibleTest, CharacterBoxesFollowTheZoom) {
  Load(kPage);
  const QRect plain = Text()->characterRect(6);
  viewer->SetZoom(2.0);
  QCoreApplication::processEvents();
  const QRect zoomed = Text()->characterRect(6);
  const QPoint origin = viewer->Panel->mapToGlobal(QPoint(0, 0));
  // A pixel of difference is allowed, since the scaled sizes are rounded to whole pixels.
  EXPECT_NEAR(zoomed.width(), 2 * plain.width(), 1);
  EXPECT_NEAR(zoomed.height(), 2 * plain.height(), 1);
  // Only the distance from the panel's corner doubles. The rectangles are in screen coordinates,
  // so the corner is taken off both before they are compared.
  EXPECT_NEAR(zoomed.x() - origin.x(), 2 * (plain.x() - origin.x()), 1);
  for (int o : {0, 6, 12, 20}) {
    const QRect r = Text()->characterRect(o);
    EXPECT_EQ(Text()->offsetAtPoint(r.center() - QPoint(r.width() / 4, 0)), o) << o;
  }
  const QRect link = Document()->child(0)->rect();
  // The child lookup must take the zoom into account as the rectangle does, or the link's centre
  // would hit something else.
  EXPECT_EQ(Document()->childAt(link.center().x(), link.center().y()), Document()->child(0));
}

TEST_F(AccessibleTest, SelectionAndCaretAreReportedAndSet) {
  Load(kPage);
  EXPECT_EQ(Text()->selectionCount(), 0);
  // A successful search selects what it found, which is how this test gets a selection without the
  // interface.
  ASSERT_TRUE(viewer->FindText("second", true));
  int a = 0, b = 0;
  ASSERT_EQ(Text()->selectionCount(), 1);
  Text()->selection(0, &a, &b);
  EXPECT_EQ(Text()->text(a, b), "second");
  // The caret stands at the end of the selection, one past its last character.
  EXPECT_EQ(Text()->cursorPosition(), b);
  // In a cell.
  ASSERT_TRUE(viewer->FindText("three", true));
  Text()->selection(0, &a, &b);
  EXPECT_EQ(Text()->text(a, b), "three");
  viewer->SelectAllText();
  Text()->selection(0, &a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, Text()->characterCount());
  // Set through the interface: the viewer's selection, across a paragraph.
  const int from = AllText().indexOf("link and"), to = AllText().indexOf("one") + 3;
  // From 15 to 37 are 22 characters, from "link" to the end of "one". The interface's offsets have
  // to be turned into positions of the document, which are counted differently.
  Text()->setSelection(0, from, to);
  // "link and second." and "one": the line feed and the bullet are no characters of the document.
  EXPECT_EQ(viewer->Document->SelEnd - viewer->Document->SelBegin, 19);
  Text()->selection(0, &a, &b);
  // Turned back into offsets of the text, the selection has the same ends as those that were set,
  // although the document counts 3 fewer.
  EXPECT_EQ(a, from);
  EXPECT_EQ(b, to);
  Text()->removeSelection(0);
  EXPECT_EQ(Text()->selectionCount(), 0);
}

TEST_F(AccessibleTest, PressFollowsTheLinkWithItsTarget) {
  const std::string b = Write("b.htm", "<TITLE>B</TITLE><P>page b");
  const std::string a = Write("a.htm", "<TITLE>A</TITLE><P><A HREF=\"b.htm\">to b</A> <A HREF=\"b.htm\" TARGET=side>side</A>");
  viewer->LoadFile(a);
  std::vector<std::string> clicked;
  viewer->OnHotSpotClick = [&](QObject*, const std::string& url, bool& handled) {
    clicked.push_back(url + " " + viewer->LinkTarget());
    // The handler takes the click for the link with a target, so the viewer stays where it is. The
    // other link is left to the viewer, which loads the page itself.
    handled = viewer->LinkTarget() == "side";
  };
  // The second link is pressed first because it leaves the page in place. Pressing the first
  // replaces the document, and with it the children.
  Document()->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(clicked, std::vector<std::string>{"b.htm side"});
  EXPECT_EQ(viewer->DocTitle(), "A");
  Document()->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(viewer->DocTitle(), "B");
  EXPECT_EQ(Document()->text(QAccessible::Name), "B");
  // The new page has no links, so a child left here would be one of the old page.
  EXPECT_EQ(Document()->childCount(), 0);
  EXPECT_EQ(AllText(), "page b");
  // The set-focus action focuses the link as Tab would.
  viewer->LoadFile(a);
  Document()->child(1)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  HTMLUn2::TUrlTarget focused;
  ASSERT_TRUE(viewer->FocusedLink(focused));
  EXPECT_EQ(focused.Target, "side");
  // One of the two reports the focus: while a link has it, the document does not, although the
  // viewer is the focused widget.
  EXPECT_TRUE(Document()->child(1)->state().focused);
  EXPECT_FALSE(Document()->state().focused);
}

TEST_F(AccessibleTest, LoadsSelectionsAndTabAreAnnounced) {
  Document();  // the interface exists before the events
  // Recording starts before the load, so the events of the load itself are caught.
  Record();
  Load(kPage);
  EXPECT_TRUE(Seen("NameChanged 15 Small page"));  // 15: Document
  EXPECT_TRUE(Seen("TextUpdated"));
  EXPECT_TRUE(Seen("ObjectReorder"));
  // The focus comes last, after the name and the text have changed, so a screen reader that asks
  // on this event reads the new page.
  EXPECT_EQ(events.back(), "Focus 15 Small page");  // the focused viewer's new page

  events.clear();
  ASSERT_TRUE(viewer->FindText("second", true));
  QCoreApplication::processEvents();
  const int at = AllText().indexOf("second");
  // "second" starts at 24, so the lines looked for are "Selection 24-30" and "Caret 30". Other
  // events may lie between them.
  EXPECT_TRUE(Seen("Selection " + std::to_string(at) + "-" + std::to_string(at + 6)));
  EXPECT_TRUE(Seen("Caret " + std::to_string(at + 6)));

  // Tab to a link: the focus goes to the link's child.
  events.clear();
  // The walk starts at the page's first link, although the search has just selected the second
  // one.
  QTest::keyClick(viewer.get(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Seen("Focus 30 the first link")) << (events.empty() ? "" : events.back());  // 30: Link
  QTest::keyClick(viewer.get(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  // The last line is checked, so nothing that was recorded may follow the move to the second link.
  EXPECT_EQ(events.back(), "Focus 30 second");
  EXPECT_EQ(Document()->focusChild(), Document()->child(1));
  // Escape leaves the link but not the viewer: the focus is announced for the document again.
  QTest::keyClick(viewer.get(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(events.back(), "Focus 15 Small page");
}

}  // namespace
