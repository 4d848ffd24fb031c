// The mouse and the keyboard on a viewer (through QTest): hot spots and
// cursors, link clicks, selecting by dragging and double-clicking, automatic
// scrolling, keyboard scrolling, find, select all, copy and SelLength.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "Scrivo/PaintPanel.h"
#include "Scrivo/ScrivoScopes.h"
#include "ViewerFixture.h"
#include "platform/Clipboard.h"

using namespace Scrivo;
using scrivotest::Paragraphs;

namespace {

// Drives a focused viewer the way a user would and reads back its selection, scroll bars, link
// state and clipboard. A test loads a page with Load(), which also paints it, turns a piece of
// text into a cursor index with IndexOf() and into a panel point with PointOf(), and then sends
// mouse events to that point. Points depend on the scroll position at the time of the call, so
// they have to be taken again after the view has scrolled. Selected() and Clipboard() read the
// selection back through a real copy.
class MouseTest : public scrivotest::FocusedViewerTest {
 protected:
  void SetUp() override {
    FocusedViewerTest::SetUp();
    // The clipboard outlives a single test, so it is emptied to keep text copied by an earlier
    // test from passing for this one's result.
    platform::SetClipboardText(u"", 0);
  }

  // Loads and paints: hit tests find text where the last paint put it.
  void Load(const std::string& html) {
    LoadHtml(html);
    Paint();
  }
  // Renders the panel's area at the current scroll offset into an image that is then thrown away.
  // What counts is the text positions the rendering leaves behind for the hit tests.
  void Paint() {
    QImage image(viewer->Panel->size(), QImage::Format_RGB32);
    viewer->RenderTo(image, viewer->Document->YOffset);
  }
  // The panel point in the middle of the character at a cursor index.
  QPoint PointOf(int32_t index) {
    // CharPoint() answers in document coordinates. The result is shifted by the left margin and by
    // both scroll offsets to become a panel point, then moved half a character right and 8 pixels
    // down so that it lands inside the glyph instead of on its edge.
    detail::MeasureCanvas m;
    int x = 0;
    int32_t y = 0;
    EXPECT_TRUE(viewer->CharPoint(index, x, y)) << index;
    // Both units start as plain letters, so there is something defined to measure even when index
    // + 1 lies past the last character.
    char16_t ch[2] = {'x', 'x'};
    Htmlsubs::TSectionBase* obj = nullptr;
    viewer->Document->CharAt(index, ch[0], obj);
    viewer->Document->CharAt(index + 1, ch[1], obj);
    // A character beyond U+FFFF takes two UTF-16 units. Both are measured together then, as half a
    // surrogate pair has no meaningful width of its own.
    const int w = m.canvas.Metrics().TextWidth(ch, platform::InsidePair(ch, 2, 1) ? 2 : 1);
    return {viewer->MarginWidth() - viewer->HBar->value() + x + std::max(1, w / 2),
            static_cast<int>(y - viewer->Document->YOffset + 8)};
  }
  // Where a text first occurs (searched case-sensitively from the start).
  int32_t IndexOf(const std::string& text) { return viewer->Document->SearchText(0, testsupport::W(text), true); }
  QWidget* Panel() { return viewer->Panel; }
  // A move without a button: the offscreen platform delivers no hover
  // moves through QTest, so the event goes to the panel directly.
  void Hover(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, Panel()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Panel(), &move);
  }
  std::string Clipboard() {
    viewer->CopySelection();
    return platform::ToUtf8(platform::ClipboardText());
  }
  // Empties the clipboard before copying, so that an empty selection reads as "" and not as the
  // text of an earlier copy. Clipboard() alone does not give that guarantee.
  std::string Selected() {
    platform::SetClipboardText(u"", 0);
    return Clipboard();
  }
};

}  // namespace

TEST_F(MouseTest, HoverAndClickOnALink) {
  Load("<BODY><P><A HREF=\"other.htm#x\" TARGET=\"right\">Link</A> and plain text after it.</BODY>");
  std::vector<std::string> covered, clicked;
  viewer->OnHotSpotCovered = [&](QObject*, const std::string& src) { covered.push_back(src); };
  viewer->OnHotSpotClick = [&](QObject*, const std::string& src, bool& handled) {
    clicked.push_back(src);
    // Claiming the click keeps the viewer from following the link itself, so other.htm does not
    // have to exist.
    handled = true;
  };
  // Aims at the second letter of "Link", so that the later move of 2 pixels stays on the link.
  const QPoint onLink = PointOf(IndexOf("ink"));
  const QPoint onText = PointOf(IndexOf("plain"));

  Hover(onLink);
  EXPECT_EQ(covered, std::vector<std::string>{"other.htm#x"});
  EXPECT_EQ(viewer->LinkUrl(), "other.htm#x");
  EXPECT_EQ(viewer->LinkTarget(), "right");
  EXPECT_EQ(Panel()->cursor().shape(), Qt::PointingHandCursor);
  // Moving on the same link raises nothing more.
  Hover(onLink + QPoint(2, 0));
  EXPECT_EQ(covered.size(), 1u);

  Hover(onText);
  // Leaving a link is reported too, with an empty address, so a handler can clear whatever it
  // showed for the link.
  EXPECT_EQ(covered, (std::vector<std::string>{"other.htm#x", ""}));
  EXPECT_EQ(Panel()->cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(viewer->LinkUrl(), "");

  // The press alone follows nothing; the release on the link does.
  QTest::mousePress(Panel(), Qt::LeftButton, {}, onLink);
  // Nothing may be reported yet, because at the press it is still open whether a click or a drag
  // follows.
  EXPECT_TRUE(clicked.empty());
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, onLink);
  EXPECT_EQ(clicked, std::vector<std::string>{"other.htm#x"});
  EXPECT_TRUE(viewer->LinkJustClicked);

  // A drag from the link that selects text follows nothing.
  clicked.clear();
  QTest::mousePress(Panel(), Qt::LeftButton, {}, onLink);
  QTest::mouseMove(Panel(), onText);
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, onText);
  EXPECT_TRUE(clicked.empty());
  // Shows that the drag really selected something. Without this check, a drag that was never
  // noticed would also leave the click list empty.
  EXPECT_GT(viewer->SelLength(), 0);

  // A right click on the link follows nothing either.
  viewer->SetSelLength(0);
  QTest::mouseClick(Panel(), Qt::RightButton, {}, onLink);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(MouseTest, ClickingALinkInTheDocumentScrollsToItsAnchor) {
  // The first 40 characters of the generated page give way to this opening, and the rest supplies
  // the anchor p30 that the link points to.
  Load("<BODY><P><A HREF=\"#p30\">Down</A>" + Paragraphs(60).substr(40));
  viewer->SetHistoryMaxCount(0);
  // No OnHotSpotClick handler is set here, so the viewer has to follow the link on its own.
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("own")));
  EXPECT_GT(viewer->VPos(), 0);
}

TEST_F(MouseTest, AClickThatOnlyFocusesSelectsNothing) {
  Load("<BODY><P>Some words to select here.</BODY>");
  // The fixture hands over a focused viewer. Focus is taken away so that the press has to bring it
  // back, and the whole drag after that press must then select nothing.
  viewer->clearFocus();
  ASSERT_FALSE(viewer->hasFocus());
  QTest::mousePress(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("Some")));
  QTest::mouseMove(Panel(), PointOf(IndexOf("here")));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("here")));
  EXPECT_EQ(viewer->SelLength(), 0);
  EXPECT_TRUE(viewer->hasFocus());
}

// The end of the first paragraph, line breaks (the space between the
// paragraphs may add one), the start of the second.
void ExpectAcrossParagraphs(const std::string& copied) {
  const std::string head = "paragraph here.\r\n", tail = "\r\nSecond para";
  // The CR LF that ends the head may be the very one that starts the tail, hence the 2 taken off:
  // 17 + 13 - 2 = 28 characters at least. The check also keeps the unsigned subtractions below
  // from wrapping. A failure leaves only this function, and the calling test goes on.
  ASSERT_GE(copied.size(), head.size() + tail.size() - 2) << copied;
  EXPECT_EQ(copied.substr(0, head.size()), head);
  EXPECT_EQ(copied.substr(copied.size() - tail.size()), tail);
  // Takes the stretch from the head's line break to the tail's, both included. With 28 characters
  // copied it is 2 long, a single CR LF; with 30 it is 4 long, two of them.
  const std::string between = copied.substr(head.size() - 2, copied.size() - head.size() - tail.size() + 4);
  EXPECT_EQ(between.find_first_not_of("\r\n"), std::string::npos) << copied;
  // A single stray CR or LF would make the count odd.
  EXPECT_EQ(between.size() % 2, 0u) << copied;
}

TEST_F(MouseTest, DragSelectsAcrossTwoParagraphsAndCopiesWithLineBreaks) {
  Load("<BODY><P>First paragraph here.<P>Second paragraph there.</BODY>");
  const QPoint from = PointOf(IndexOf("paragraph here"));
  const QPoint to = PointOf(IndexOf("graph there"));
  // PointOf() gives the middle of a character. Two pixels to the left fall in its left half, so
  // the selection starts before the "p". The same shift at the other end leaves out the "g" and
  // makes the copy stop at "Second para".
  QTest::mousePress(Panel(), Qt::LeftButton, {}, from - QPoint(2, 0));
  QTest::mouseMove(Panel(), to - QPoint(2, 0));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, to - QPoint(2, 0));
  const std::string copied = Clipboard();
  ExpectAcrossParagraphs(copied);
  // The selection length counts the line breaks as they are copied. Comparing it with a count of
  // UTF-8 bytes works only because this text is plain ASCII.
  EXPECT_EQ(viewer->SelLength(), static_cast<int32_t>(copied.size()));
  EXPECT_EQ(viewer->CaretPos, viewer->Document->SelEnd);

  // Dragging back past the anchor selects the other way.
  QTest::mousePress(Panel(), Qt::LeftButton, {}, to - QPoint(2, 0));
  QTest::mouseMove(Panel(), from - QPoint(2, 0));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, from - QPoint(2, 0));
  // Selected() and not Clipboard() is needed here, since the clipboard still holds the same text
  // from the first drag.
  EXPECT_EQ(Selected(), copied);
  EXPECT_EQ(viewer->CaretPos, viewer->Document->SelBegin);
}

TEST_F(MouseTest, SelectingRepaintsOnlyTheLinesThatChanged) {
  Load(Paragraphs(20));
  struct PaintSpy : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
      // Adds up the regions of all paint events, as one change may be painted in several pieces.
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } spy;
  QTest::mousePress(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("Paragraph 2")));
  QTest::mouseMove(Panel(), PointOf(IndexOf("Paragraph 2") + 3));
  // Lets the repaints of the press and the first move run before the spy is installed, so that
  // they are not counted.
  QCoreApplication::processEvents();
  Panel()->installEventFilter(&spy);
  // One more character on the same line.
  QTest::mouseMove(Panel(), PointOf(IndexOf("Paragraph 2") + 5));
  QCoreApplication::processEvents();
  // Comes off before the release, so a repaint caused by the release is not counted either.
  Panel()->removeEventFilter(&spy);
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("Paragraph 2") + 5));
  ASSERT_FALSE(spy.region.isEmpty());
  const QRect painted = spy.region.boundingRect();
  const QPoint line = PointOf(IndexOf("Paragraph 2"));
  // The height limit alone would also accept a small repaint in the wrong place, so the painted
  // area must contain the selected line as well.
  EXPECT_TRUE(painted.contains(line)) << painted.y() << " " << painted.height();
  EXPECT_LT(painted.height(), 40);
}

TEST_F(MouseTest, DoubleClickSelectsWordsOfEveryScript) {
  Load("<BODY><P>\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82, \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 "
       "x\xE2\x80\x94y \xF0\x9D\x90\x80\xF0\x9D\x90\x81\xF0\x9F\x98\x80z more</BODY>");
  struct Case {
    const char* what;
    std::u16string at;
    std::string selected;
  } cases[] = {
      {"a Greek word with an accent", u"\u03CC\u03B3", "\u03BB\u03CC\u03B3\u03BF\u03C2"},
      {"a Cyrillic word", u"\u0441\u043A", "\u041C\u043E\u0441\u043A\u0432\u0430"},
      {"the dash splits", u"y ", "y"},
      {"letters beyond U+FFFF, up to an emoji", u"\U0001D401", "\U0001D400\U0001D401"},
      {"the emoji itself", u"\U0001F600", ""},
  };
  for (const Case& c : cases) {
    // Without this, a case that expects no selection could pick up the word left over from the
    // case before it.
    viewer->SetSelLength(0);
    const int32_t index = viewer->Document->SearchText(0, c.at, true);
    // A text that is not found would give a negative index, and PointOf() would then aim at
    // nothing useful.
    ASSERT_GE(index, 0) << c.what;
    QTest::mouseDClick(Panel(), Qt::LeftButton, {}, PointOf(index));
    EXPECT_EQ(Selected(), c.selected) << c.what;
  }
}

TEST_F(MouseTest, DoubleClickSelectsAWord) {
  // The accented letters are single bytes in the page, while the expected texts are UTF-8, because
  // that is what Clipboard() returns.
  Load("<BODY><P>ab-cd \xE9t\xE9 and ex\xD7yz more</BODY>");
  struct Case {
    const char* what;
    std::string at;  // the character double-clicked, found by this text
    int offset;
    std::string selected;
  } cases[] = {
      {"b of ab-cd", "ab-", 1, "ab"},
      {"the hyphen", "-cd", 0, ""},
      {"c of ab-cd", "cd", 0, "cd"},
      {"an accented word is one word", "t\xE9 ", 0, "\u00E9t\u00E9"},
      {"the multiplication sign splits", "yz", 1, "yz"},
      {"the sign itself", "\xD7", 0, ""},
  };
  for (const Case& c : cases) {
    viewer->SetSelLength(0);
    // The offset moves from the start of the found text to the character to click: "ab-" with
    // offset 1 hits the "b", and "yz" with offset 1 hits the "z".
    const int32_t index = IndexOf(c.at) + c.offset;
    QTest::mouseDClick(Panel(), Qt::LeftButton, {}, PointOf(index));
    EXPECT_EQ(Selected(), c.selected) << c.what;
  }
  // Right of the text's end is not on text.
  viewer->SetSelLength(0);
  // The height is that of the first line, so only the horizontal position, 5 pixels from the right
  // edge, takes the click off the text.
  QTest::mouseDClick(Panel(), Qt::LeftButton, {}, QPoint(Panel()->width() - 5, PointOf(0).y()));
  EXPECT_EQ(Selected(), "");
}

TEST_F(MouseTest, NoSelectStopsSelectingButNotLinks) {
  Load("<BODY><P><A HREF=\"x.htm\">Link</A> and words, more words</BODY>");
  // Each way to select is tried in turn: dragging, double-clicking and SelectAllText(). The link
  // is clicked last, with the setting still on.
  viewer->SetNoSelect(true);
  std::vector<std::string> clicked;
  viewer->OnHotSpotClick = [&](QObject*, const std::string& src, bool& handled) {
    clicked.push_back(src);
    handled = true;
  };
  QTest::mousePress(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("and")));
  QTest::mouseMove(Panel(), PointOf(IndexOf("more")));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("more")));
  EXPECT_EQ(viewer->SelLength(), 0);
  QTest::mouseDClick(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("words")));
  EXPECT_EQ(viewer->SelLength(), 0);
  viewer->SelectAllText();
  EXPECT_EQ(viewer->SelLength(), 0);
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, PointOf(IndexOf("ink")));
  EXPECT_EQ(clicked, std::vector<std::string>{"x.htm"});
}

TEST_F(MouseTest, DraggingBelowThePanelScrollsAndExtends) {
  Load(Paragraphs(100));
  struct Case {
    const char* what;
    int below;   // pixels below the viewer's bottom
    int factor;  // bar steps per scroll step
  } cases[] = {{"just below", 5, 1}, {"far below", 40, 8}};
  for (const Case& c : cases) {
    // Starting from 0 makes the factor visible: steps of 8 can only reach positions such as 8, 16
    // or 24, which the remainder check below relies on.
    viewer->SetVPos(0);
    viewer->SetSelLength(0);
    const QPoint start = PointOf(IndexOf("Paragraph 1 "));
    QTest::mousePress(Panel(), Qt::LeftButton, {}, start);
    const QPoint outside(start.x(), viewer->height() + c.below);
    // The release comes while the loop runs and ends it.
    QTimer::singleShot(250, Panel(), [&] { QTest::mouseRelease(Panel(), Qt::LeftButton, {}, outside); });
    QTest::mouseMove(Panel(), outside);
    // The wait of 300 ms outlasts the timer's 250 ms, so the release has come even if the move
    // returned at once. The timer's function refers to the local point, which must still exist at
    // that moment.
    QElapsedTimer t;
    t.start();
    while (viewer->AutoScrolling || t.elapsed() < 300) QTest::qWait(20);
    EXPECT_FALSE(viewer->AutoScrolling) << c.what;
    EXPECT_GT(viewer->VPos(), 0) << c.what;
    EXPECT_EQ(viewer->VPos() % c.factor, 0) << c.what;
    EXPECT_GT(viewer->Document->SelEnd, IndexOf("Paragraph 1 ")) << c.what;
    // One step of the vertical bar stands for 16 pixels of the document.
    EXPECT_EQ(viewer->Document->YOffset, viewer->VPos() * 16) << c.what;
  }
}

TEST_F(MouseTest, KeysScrollTheDocument) {
  // The image of 1200 pixels makes the page wider than the panel, which gives the horizontal bar
  // its range.
  Load("<BODY><P><IMG WIDTH=1200 HEIGHT=10>" + Paragraphs(100).substr(40));
  QScrollBar* v = viewer->VBar;
  ASSERT_GT(v->maximum(), 40);
  ASSERT_GT(viewer->HBar->maximum(), 15);
  struct Case {
    Qt::Key key;
    int expected;
  };
  // The keys build on each other: each expected value starts from where the key before it left the
  // bar. Down, Down, Up gives 1, 2, 1, and a page down and up returns to 1. The next page up stops
  // at 0, where Up changes nothing.
  const Case cases[] = {
      {Qt::Key_Down, 1},
      {Qt::Key_Down, 2},
      {Qt::Key_Up, 1},
      {Qt::Key_PageDown, 1 + v->pageStep()},
      {Qt::Key_PageUp, 1},
      {Qt::Key_PageUp, 0},
      {Qt::Key_Up, 0},
      {Qt::Key_End, std::min(v->maximum(), viewer->MaxVertical / 16)},
      {Qt::Key_Down, std::min(v->maximum(), viewer->MaxVertical / 16 + 1)},
      {Qt::Key_Home, 0},
  };
  for (const Case& c : cases) {
    QTest::keyClick(viewer.get(), c.key);
    EXPECT_EQ(v->value(), c.expected) << QTest::toString(c.key);
    EXPECT_EQ(viewer->Document->YOffset, c.expected * 16) << QTest::toString(c.key);
  }
  QTest::keyClick(viewer.get(), Qt::Key_Right);
  EXPECT_EQ(viewer->HBar->value(), 15);
  QTest::keyClick(viewer.get(), Qt::Key_Left);
  // The first Left goes from 15 back to 0, and the second must stay there.
  QTest::keyClick(viewer.get(), Qt::Key_Left);
  EXPECT_EQ(viewer->HBar->value(), 0);
  // A handler that takes the key stops the scrolling.
  viewer->OnKeyDown = [](QObject*, int& key, TShiftState) { key = 0; };
  QTest::keyClick(viewer.get(), Qt::Key_Down);
  EXPECT_EQ(v->value(), 0);
}

TEST_F(MouseTest, FindTextWithAndWithoutCase) {
  Load("<BODY><P>alpha Beta gamma beta delta BETA</BODY>");
  EXPECT_FALSE(viewer->FindText("", false));
  // Matching case skips "Beta" at 6 and finds "beta" at 17, which puts the caret behind the match
  // at 21.
  EXPECT_TRUE(viewer->FindText("beta", true));
  EXPECT_EQ(Selected(), "beta");
  EXPECT_EQ(viewer->Document->SelBegin, IndexOf("beta"));
  EXPECT_EQ(viewer->CaretPos, IndexOf("beta") + 4);
  // Nothing after the last match: false, and the selection stays.
  EXPECT_FALSE(viewer->FindText("beta", true));
  EXPECT_EQ(viewer->Document->SelBegin, IndexOf("beta"));

  // A search starts at the caret, so this begins again from the top. Each match moves the caret
  // past itself, which lets the loop below advance through 6, 17 and 28 and then end.
  viewer->CaretPos = 0;
  std::vector<int32_t> found;
  while (viewer->FindText("bEtA", false)) found.push_back(viewer->Document->SelBegin);
  EXPECT_EQ(found, (std::vector<int32_t>{IndexOf("Beta"), IndexOf("beta"), IndexOf("BETA")}));
  EXPECT_FALSE(viewer->FindText("epsilon", false));
  EXPECT_EQ(viewer->Document->SelBegin, IndexOf("BETA"));
}

TEST_F(MouseTest, FindTextScrollsAMatchOutOfViewToTheMiddle) {
  Load(Paragraphs(100));
  // Visible: no scrolling.
  ASSERT_TRUE(viewer->FindText("Paragraph 2 ", true));
  EXPECT_EQ(viewer->VPos(), 0);
  ASSERT_TRUE(viewer->FindText("Paragraph 80 ", true));
  detail::MeasureCanvas m;
  int x = 0;
  int32_t y = 0;
  ASSERT_TRUE(viewer->CharPoint(viewer->Document->SelBegin, x, y));
  // The match goes to the middle, rounded down to a whole bar step. With y = 2000 and a panel 400
  // high, (2000 - 200) / 16 gives 112, an offset of 1792, so the match sits at 208 and not exactly
  // at 200.
  EXPECT_EQ(viewer->VPos(), (y - viewer->Panel->height() / 2) / 16);
  const int32_t onPanel = y - viewer->Document->YOffset;
  EXPECT_GT(onPanel, viewer->Panel->height() / 3);
  EXPECT_LT(onPanel, 2 * viewer->Panel->height() / 3);
}

TEST_F(MouseTest, SelectAllThenCopyStopsAtTheClipboardLimit) {
  // 400 paragraphs of 100 characters: 40,000 characters.
  std::string html = "<BODY>";
  for (int i = 0; i < 400; ++i) html += "<P>" + std::string(99, static_cast<char>('a' + i % 26)) + ".";
  Load(html + "</BODY>");
  viewer->SelectAllText();
  EXPECT_EQ(viewer->Document->SelBegin, 0);
  // Each line ends with CR LF.
  EXPECT_GE(viewer->SelLength(), 400 * 102);
  const std::string copied = Clipboard();
  // Only the copy is cut short; the selection itself still covers the whole text, as the length
  // above shows.
  EXPECT_EQ(copied.size(), 32499u);
  EXPECT_EQ(copied.substr(0, 102), std::string(99, 'a') + ".\r\n");
}

TEST_F(MouseTest, SelLengthAcceptsOnlyZero) {
  Load("<BODY><P>Some words</BODY>");
  viewer->SelectAllText();
  const int32_t all = viewer->SelLength();
  // With an empty selection the next check would hold whatever SetSelLength(5) did.
  ASSERT_GT(all, 0);
  viewer->SetSelLength(5);
  EXPECT_EQ(viewer->SelLength(), all);
  viewer->SetSelLength(0);
  EXPECT_EQ(viewer->SelLength(), 0);
  EXPECT_EQ(Selected(), "");
}
