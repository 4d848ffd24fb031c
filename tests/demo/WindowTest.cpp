// The main window: start-up state, opening, history captions, enabling
// rules, status line, find, links the program handles itself, second
// windows, form results and settings.
#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "Htmlsubs/FormControls.h"
#include "WindowFixture.h"
#include "Panora/Render.h"
#include "demo/FindDialog.h"
#include "demo/Submit.h"
#include "platform/Colors.h"
#include "support/DarkPalette.h"

namespace demotest {
namespace {

// SetUp has built and shown the window but opened no document, so the test reads the state that
// construction alone leaves behind: captions, buttons, menus and the component's defaults.
TEST_F(WindowTest, StartsEmptyWithTheComponentSetUp) {
  EXPECT_EQ(window->windowTitle(), "Orlanta");
  for (QPushButton* b : {window->ReloadButton, window->FwdButton, window->BackButton}) EXPECT_FALSE(b->isEnabled());
  // A menu in the menu bar is hidden through its menuAction. Its six entries exist from the start,
  // as many as HistoryMaxCount allows, and opening documents only changes their visibility and
  // text.
  EXPECT_FALSE(window->HistoryMenuItem->menuAction()->isVisible());
  EXPECT_EQ(window->HistoryMenuItem->actions().size(), 6);
  EXPECT_TRUE(window->Showimages->isChecked());
  EXPECT_EQ(P().HistoryMaxCount(), 6);
  EXPECT_EQ(P().ImageCacheCount(), 6);
  EXPECT_EQ(P().DefBackground(), platform::clWindow);
  EXPECT_EQ(P().DefFontName(), "Times New Roman");
  EXPECT_DOUBLE_EQ(P().PrintMarginTop(), 3.0);
  EXPECT_DOUBLE_EQ(P().PrintMarginLeft(), 2.0);
  // The File menu's Print needs a viewer; the Edit menu's items a document.
  window->File1Click();
  // The expected value is taken from the component instead of being fixed, so the check holds
  // whether or not a viewer exists before the first document.
  EXPECT_EQ(window->Print1->isEnabled(), P().CurrentViewer() != nullptr);
  window->Edit1Click();
  EXPECT_FALSE(window->Copy1->isEnabled());
  EXPECT_FALSE(window->Find1->isEnabled());
  EXPECT_FALSE(window->SelectAll1->isEnabled());
  // F3 opens, as does the desktop's own key.
  EXPECT_TRUE(window->Open1->shortcuts().contains(QKeySequence(Qt::Key_F3)));
  EXPECT_TRUE(window->Open1->shortcuts().contains(QKeySequence(QKeySequence::Open)));
}

TEST_F(WindowTest, TheWindowShowsAPageAsARenderOfItShowsIt) {
  // A dark desktop theme, where a default of the window's own and the
  // render's would part: the same page at the same size, pixel for pixel.
  testsupport::DarkPalette theme;
  // SetUp made its window before the dark palette was in place. Building it again lets the window
  // and its component pick up their colours from the dark theme.
  Make();
  // The page mixes parts that rely on default colours and fonts (text, link, missing picture with
  // its alt text, fixed text) with one cell that sets its own background, so a default that
  // differs in either path shows up as differing pixels.
  Write("page.htm", Page("Colours", "<p>Some text and <a href=x.htm>a link</a>, a picture <img src=none.gif "
                                    "alt=gone width=40 height=30> and <pre>fixed text</pre>"
                                    "<table border=1><tr><td bgcolor=lightyellow>A cell</table>"));
  ASSERT_TRUE(Open("page.htm"));
  // Both images must have the same pixel format, as the loop compares raw pixel values.
  const QImage shown = P().grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The size comes from the component and not from the window, because grab covers only the
  // component. Another width would break the lines elsewhere.
  const QImage rendered = Panora::RenderFile(Real("page.htm"), P().width(), P().height());
  // This has to stop the test on failure, since the loop reads the rendered image at coordinates
  // taken from the shown one.
  ASSERT_EQ(shown.size(), rendered.size());
  // Differing pixels are summed up, so a mismatch gives one failure with a count instead of one
  // per pixel.
  int differ = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != rendered.pixel(x, y);
  EXPECT_EQ(differ, 0);
  // Two equal images could still both have the wrong background. This point, centred and 20 rows
  // above the bottom, lies below the short content and must have the palette's own back colour.
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 20).name(), testsupport::DarkPalette::Back.name());
}

// Follows one window through two titled pages, back, forward and an untitled page. Commands are
// run by calling their handlers, with processEvents afterwards so that queued work is done before
// the caption is read.
TEST_F(WindowTest, OpeningSetsTheCaptionButtonsAndMenus) {
  Write("a.htm", Page("First"));
  Write("b.htm", Page("Second"));
  ASSERT_TRUE(Open("a.htm"));
  EXPECT_EQ(window->windowTitle(), "First - Orlanta");
  EXPECT_TRUE(window->ReloadButton->isEnabled());
  EXPECT_FALSE(window->BackButton->isEnabled());
  window->Edit1Click();
  EXPECT_TRUE(window->Find1->isEnabled());
  EXPECT_TRUE(window->SelectAll1->isEnabled());
  // Copy depends on a selection and not just on a document: it is still off here and comes on
  // after SelectAll1Click, once Edit1Click has run again.
  EXPECT_FALSE(window->Copy1->isEnabled());
  window->SelectAll1Click();
  window->Edit1Click();
  EXPECT_TRUE(window->Copy1->isEnabled());

  ASSERT_TRUE(Open("b.htm"));
  EXPECT_TRUE(window->BackButton->isEnabled());
  EXPECT_FALSE(window->FwdButton->isEnabled());
  window->BackButtonClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), "First - Orlanta");
  EXPECT_TRUE(window->FwdButton->isEnabled());
  window->FwdButtonClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), "Second - Orlanta");
  // A page without a title.
  Write("c.htm", "<p>untitled");
  ASSERT_TRUE(Open("c.htm"));
  // Without a title the caption is the bare program name, with no leading dash and nothing left
  // over from "Second".
  EXPECT_EQ(window->windowTitle(), "Orlanta");
}

// The file is rewritten under the same name between opening and reloading, so the new title can
// only come from reading it again. Both the caption and the history entry have to follow.
TEST_F(WindowTest, ReloadShowsTheTitleTheFileHasNow) {
  Write("a.htm", Page("First"));
  ASSERT_TRUE(Open("a.htm"));
  Write("a.htm", Page("Renamed"));
  window->ReloadClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), "Renamed - Orlanta");
  EXPECT_TRUE(window->HistoryMenuItem->actions().at(0)->text().contains("Renamed"));
}

// Two pages are opened so that Back is available and Forward is not. That makes the state after
// the busy time telling: the buttons must be worked out again from the history, not simply all
// switched on.
TEST_F(WindowTest, WhileBusyTheCommandsThatLoadAreOff) {
  Write("a.htm", Page("First"));
  Write("b.htm", Page("Second"));
  Open("a.htm");
  Open("b.htm");
  // The handler is called directly with true and then false, which holds the window in its busy
  // state for as long as the checks need it.
  window->ProcessingHandler(&P(), true);
  for (QPushButton* b : {window->ReloadButton, window->FwdButton, window->BackButton}) EXPECT_FALSE(b->isEnabled());
  for (QAction* a : {window->Print1, window->Find1, window->SelectAll1, window->Open1}) EXPECT_FALSE(a->isEnabled());
  window->ProcessingHandler(&P(), false);
  EXPECT_TRUE(window->ReloadButton->isEnabled());
  EXPECT_TRUE(window->BackButton->isEnabled());
  EXPECT_FALSE(window->FwdButton->isEnabled());
  for (QAction* a : {window->Print1, window->Find1, window->SelectAll1, window->Open1}) EXPECT_TRUE(a->isEnabled());
}

TEST_F(WindowTest, HistoryCaptionsAreNameAndTitleCutAtEighty) {
  const std::string longTitle(100, 't');
  // Pages 0 to 5 are titled "Page 0" to "Page 5", page 6 has an empty title and page 7 a title of
  // 100 letters, which alone exceeds the caption limit.
  for (int i = 0; i < 8; ++i)
    Write("p" + std::to_string(i) + ".htm", Page(i == 7 ? longTitle : i == 6 ? "" : "Page " + std::to_string(i)));
  for (int i = 0; i < 3; ++i) Open("p" + std::to_string(i) + ".htm");
  EXPECT_TRUE(window->HistoryMenuItem->menuAction()->isVisible());
  const auto names = P().HistoryNames();
  ASSERT_EQ(names.size(), 3u);
  for (int i = 0; i < 6; ++i) {
    QAction* item = window->HistoryItems[static_cast<std::size_t>(i)];
    EXPECT_EQ(item->isVisible(), i < 3) << i;
    if (i >= 3) continue;
    // The name is cut to 80 first, then "--" and the title are added and the whole is cut to 80
    // again. A name of 30 characters leaves 48 for the title; one of 80 or more leaves none.
    const std::string want =
        (names[static_cast<std::size_t>(i)].substr(0, 80) + "--" + P().HistoryTitles()[static_cast<std::size_t>(i)])
            .substr(0, 80);
    EXPECT_EQ(item->text().toStdString(), want) << i;
    EXPECT_EQ(item->isChecked(), i == P().HistoryCurrent()) << i;
  }
  // This brings the total to eight opened pages for a history of six, so two entries must drop out
  // while the untitled and the long-titled page, opened last, are kept.
  for (int i = 3; i < 8; ++i) Open("p" + std::to_string(i) + ".htm");
  // Never more than six; a title longer than the room is cut; no title: the name alone.
  ASSERT_EQ(P().HistoryNames().size(), 6u);
  for (QAction* item : window->HistoryItems) {
    EXPECT_TRUE(item->isVisible());
    EXPECT_LE(item->text().size(), 80);
  }
  const int current = P().HistoryCurrent();
  const auto& t = P().HistoryTitles();
  const auto& n = P().HistoryNames();
  for (std::size_t i = 0; i < n.size(); ++i) {
    const std::string caption = window->HistoryItems[i]->text().toStdString();
    if (t[i].empty()) {
      // An untitled entry must not end in the "--" that otherwise joins name and title.
      EXPECT_EQ(caption, n[i].substr(0, 80));
    } else if (t[i] == longTitle) {
      // The length is exactly 80 whatever the folder's path is, because the two dashes and 100
      // letters overflow the limit even after a very short name.
      EXPECT_EQ(caption.size(), 80u);
    }
  }
  // Choosing an entry moves the check mark there.
  const int other = current == 0 ? 2 : 0;
  // The entry chosen is number 2 when the current one is 0, and 0 otherwise. It therefore differs
  // from the current entry and is within the six, so the check mark really has to move.
  window->HistoryClick(other);
  QCoreApplication::processEvents();
  EXPECT_EQ(P().HistoryCurrent(), other);
  EXPECT_TRUE(window->HistoryItems[static_cast<std::size_t>(other)]->isChecked());
  EXPECT_FALSE(window->HistoryItems[static_cast<std::size_t>(current)]->isChecked());
}

TEST_F(WindowTest, TheStatusLineShowsTheLinkAndItsTarget) {
  struct Case {
    const char* target;
    const char* url;
    const char* shown;
  } cases[] = {
      {"", "next.htm", "URL: next.htm"},
      {"main", "next.htm", "Target: main  URL: next.htm"},
      {"main", "", ""},
  };
  for (const auto& c : cases) {
    // A target appears only in front of a URL: with an empty URL the line is empty even though a
    // target is given, which is the case when the pointer leaves a link.
    window->HotSpotTargetChange(&P(), c.target, c.url);
    EXPECT_EQ(window->Panel2->text().toStdString(), c.shown) << c.url;
  }
  // The last case left the line empty, so some text is put there first; otherwise the check after
  // the navigation would pass without anything being cleared.
  window->HotSpotTargetChange(&P(), "", "x.htm");
  Write("a.htm", Page("A"));
  Open("a.htm");
  EXPECT_EQ(window->Panel2->text(), "") << "navigation clears the status line";
}

TEST_F(WindowTest, FindReportsWhenThereIsNoFurtherMatch) {
  Write("a.htm", Page("A", "<p>alpha beta alpha"));
  Open("a.htm");
  window->Find1Click();
  EXPECT_TRUE(window->FindDialog1->isVisible());
  // The page holds "alpha" twice. Enter finds the first, the first click on the button the second,
  // and only the next click has nothing left and reports it.
  window->FindDialog1->SetFindText("alpha");
  QTest::keyClick(window->FindDialog1->Text, Qt::Key_Return);  // Enter finds the next
  EXPECT_EQ(testsupport::TakeReports(), "");
  EXPECT_GT(P().SelLength(), 0);
  QTest::mouseClick(window->FindDialog1->FindNext, Qt::LeftButton);
  EXPECT_EQ(testsupport::TakeReports(), "");
  QTest::mouseClick(window->FindDialog1->FindNext, Qt::LeftButton);
  EXPECT_EQ(testsupport::TakeReports(), "No further occurances of \"alpha\"");
  // Match case.
  window->FindDialog1->SetFindText("ALPHA");
  window->FindDialog1->MatchCaseBox->setChecked(true);
  // The page has the word in small letters only, so with match case on the capitals find nothing.
  // The handler is called directly here instead of through the button.
  window->FindDialogFind();
  EXPECT_EQ(testsupport::TakeReports(), "No further occurances of \"ALPHA\"");
}

// The page has "alpha", "Alpha" and an "alpha" inside a table cell: three matches when case is
// ignored, two when it counts. The count text in the dialog and the marks in the viewer are
// checked against these.
TEST_F(WindowTest, TheFindDialogHighlightsAllMatchesUntilItClosesOrTheDocumentChanges) {
  Write("a.htm", Page("A", "<p>alpha beta Alpha<table><tr><td>alpha</table>"));
  Write("b.htm", Page("B", "<p>alpha"));
  Open("a.htm");
  window->Find1Click();
  demo::FindDialog& d = *window->FindDialog1;
  d.SetFindText("alpha");
  QTest::mouseClick(d.FindNext, Qt::LeftButton);
  Scrivo::TScrivo* v = P().CurrentViewer();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->HighlightPositions().empty()) << "only when asked";
  EXPECT_EQ(d.MatchCount->text(), "");
  // Ticking the box is enough to mark and count the matches of the text already searched for; no
  // further search is started. The same goes for match case below.
  d.HighlightAllBox->setChecked(true);
  EXPECT_EQ(v->HighlightPositions().size(), 3u);
  EXPECT_EQ(d.MatchCount->text(), "3 matches");
  EXPECT_GT(P().SelLength(), 0) << "the found match stays selected";
  d.MatchCaseBox->setChecked(true);
  EXPECT_EQ(d.MatchCount->text(), "2 matches");
  d.SetFindText("beta");
  QTest::mouseClick(d.FindNext, Qt::LeftButton);
  EXPECT_EQ(d.MatchCount->text(), "1 match");
  d.SetFindText("gamma");
  QTest::mouseClick(d.FindNext, Qt::LeftButton);
  // The search for "gamma" reports that there is no further match. That message is expected here
  // and is taken away so that it isn't left for a later check.
  testsupport::TakeReports();
  EXPECT_EQ(d.MatchCount->text(), "0 matches");
  d.HighlightAllBox->setChecked(false);
  EXPECT_EQ(d.MatchCount->text(), "");
  // Closing the dialog takes the marks away.
  d.SetFindText("alpha");
  d.HighlightAllBox->setChecked(true);
  ASSERT_FALSE(v->HighlightPositions().empty());
  d.close();
  EXPECT_TRUE(v->HighlightPositions().empty());
  // So does another document.
  window->Find1Click();
  // The box for highlighting is still ticked after the dialog was closed and shown again, so a
  // search brings the marks back.
  QTest::mouseClick(d.FindNext, Qt::LeftButton);
  ASSERT_FALSE(P().CurrentViewer()->HighlightPositions().empty());
  Open("b.htm");
  // The viewer is asked for again instead of using v, which was fetched before the other document
  // was opened and need not be the current one any more.
  EXPECT_TRUE(P().CurrentViewer()->HighlightPositions().empty());
  EXPECT_EQ(d.MatchCount->text(), "");
}

// Runs HotSpotTargetClick over a table of links and checks who gets them: the sound player, the
// program starter, the desktop or, when handled comes back false, the viewer. The files are nearly
// empty because only their names and presence count; missing.pdf shows that a local file that
// isn't there is left alone.
TEST_F(WindowTest, LinksTheProgramHandlesItself) {
  Write("page.htm", Page("P"));
  Write("sound.wav", "RIFF");
  Write("tool.exe", "");
  Write("movie.avi", "");
  Write("song.mid", "");
  Write("paper.pdf", "%PDF");
  Open("page.htm");
  struct Case {
    std::string url;
    bool handled;
    std::string player, starter;  // what the stand-ins received
  } cases[] = {
      {"sound.wav", true, "once " + Real("sound.wav"), ""},
      {"tool.exe -a  b", true, "", "start " + Real("tool.exe") + " | -a | b"},
      {"tool.exe?x=1", true, "", "start " + Real("tool.exe") + " | x=1"},
      {"movie.avi", true, "", "desktop file://" + Real("movie.avi")},
      {"song.mid", true, "", "desktop file://" + Real("song.mid")},
      {"paper.pdf", true, "", "desktop file://" + Real("paper.pdf")},
      {"http://example.org/x.htm", true, "", "desktop http://example.org/x.htm"},
      {"mailto:someone@example.org", true, "", "desktop mailto:someone@example.org"},
      {"file://" + Real("sound.wav"), true, "once " + Real("sound.wav"), ""},
      {"page.htm", false, "", ""},
      {"missing.pdf", false, "", ""},  // left to the viewer, which reports it
      {"#p1", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    player.Calls.clear();
    starter.Calls.clear();
    // The flag starts as the opposite of what is expected, so the handler has to set it in both
    // directions; a flag left untouched would fail.
    bool handled = !c.handled;
    window->HotSpotTargetClick(&P(), "", c.url, handled);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(window->Edit2->text().toStdString(), c.url);
    EXPECT_EQ(player.Calls.empty() ? "" : player.Calls.front(), c.player);
    EXPECT_EQ(starter.Calls.empty() ? "" : starter.Calls.front(), c.starter);
  }
}

TEST_F(WindowTest, WhatTheDesktopCannotOpenIsSaid) {
  Write("page.htm", Page("P"));
  Write("paper.pdf", "%PDF");
  Write("tool.exe", "");
  Open("page.htm");
  // From here on the starter still records but answers false, as on a desktop with no matching
  // program.
  starter.Works = false;
  struct Case {
    const char* url;
    std::string said;
  } cases[] = {
      {"https://example.org/", "No application could open https://example.org/"},
      {"paper.pdf", "No application could open " + Real("paper.pdf")},
      {"tool.exe x", "Can't start " + Real("tool.exe")},
      {"javascript:void(0)", ""},  // taken, and nothing to open
  };
  for (const auto& c : cases) {
    bool handled = false;
    window->HotSpotTargetClick(&P(), "", c.url, handled);
    // A link counts as handled even when nothing could open it. Otherwise the viewer would go on
    // to load it after the message.
    EXPECT_TRUE(handled) << c.url;
    EXPECT_EQ(testsupport::TakeReports(), c.said) << c.url;
  }
}

TEST_F(WindowTest, ASoundLinkClickedPlaysAndLoadsNothing) {
  Write("page.htm", Page("P", "<a href=\"sound.wav\">hear</a>"));
  Write("sound.wav", "RIFF");
  Open("page.htm");
  // Unlike the table of links above, this goes through the component's own click, so it also shows
  // that the handled flag keeps the component from loading the link.
  Click("sound.wav");
  EXPECT_EQ(player.Calls, std::vector<std::string>{"once " + Real("sound.wav")});
  EXPECT_EQ(P().TopTitle(), "P");
  EXPECT_EQ(window->Edit2->text(), "sound.wav");
}

TEST_F(WindowTest, ALinkToAFrameThatDoesNotExistOpensASecondProgram) {
  Write("page.htm", Page("P"));
  Write("other.htm", Page("O"));
  Open("page.htm");
  // The page has no frame called "nowhere". The link is then given to a second copy of this
  // program, with the resolved path and "#p2" joined into one argument, while the first window
  // keeps its page.
  Click("other.htm#p2", "nowhere");
  ASSERT_EQ(starter.Calls.size(), 1u);
  EXPECT_EQ(starter.Calls[0],
            "start " + QCoreApplication::applicationFilePath().toStdString() + " | " + Real("other.htm") + "#p2");
  EXPECT_EQ(P().TopTitle(), "P");
  // A missing file: nothing.
  starter.Calls.clear();
  Click("gone.htm", "nowhere");
  EXPECT_TRUE(starter.Calls.empty());
}

// The player's notices drive the sequence: the notice for the open starts the first play, and each
// later one starts the next play or closes the player. The test delivers these notices by hand, so
// nothing waits for real sound.
TEST_F(WindowTest, BackgroundSoundsPlayTheirLoopCount) {
  Write("s.wav", "RIFF");
  Write("t.wav", "RIFF");
  Write("page.htm", Page("P"));
  Open("page.htm");
  QObject* viewer = P().CurrentViewer();
  ASSERT_NE(viewer, nullptr);
  struct Case {
    int16_t loop;
    int plays;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop);
    player.Calls.clear();
    window->SoundRequest(viewer, "s.wav", c.loop, false);
    QCoreApplication::processEvents();  // the name is resolved once the page is read
    ASSERT_EQ(player.Calls, std::vector<std::string>{"open " + Real("s.wav")});
    // One notice more than there are plays is needed. With a loop of 3, the first three notices
    // each start a play and the fourth closes the player; a loop of 0 still gives one play.
    for (int i = 0; i <= c.plays; ++i) player.Notify();  // the open's notice, then one per play
    std::vector<std::string> want{"open " + Real("s.wav")};
    for (int i = 0; i < c.plays; ++i) want.push_back("play");
    want.push_back("close");
    EXPECT_EQ(player.Calls, want);
    // The sender must be released at the end, as a sound requested while another is running is
    // ignored and the next case couldn't start.
    EXPECT_TRUE(window->SoundSender.isNull());
  }
  // LOOP=-1 plays 9,999 times; a second sound meanwhile is ignored; only
  // the page that started it stops it; a failed notice does nothing.
  player.Calls.clear();
  window->SoundRequest(viewer, "s.wav", -1, false);
  EXPECT_EQ(window->PlaysLeft, 9999);
  window->SoundRequest(viewer, "t.wav", 1, false);
  QCoreApplication::processEvents();
  // The single call is the open of s.wav; the request for t.wav has added nothing.
  EXPECT_EQ(player.Calls.size(), 1u);
  player.Notify(false);
  EXPECT_EQ(window->PlaysLeft, 9999);
  player.Notify();
  // The open's notice has started one play, so 9,999 goes down to 9,998. The failed notice before
  // it left the count alone.
  EXPECT_EQ(window->PlaysLeft, 9998);
  // The stop request names the component and not the viewer that asked for the sound, so the sound
  // goes on. The same request from the viewer ends it.
  window->SoundRequest(&P(), "", 0, true);
  EXPECT_FALSE(window->SoundSender.isNull());
  window->SoundRequest(viewer, "", 0, true);
  EXPECT_TRUE(window->SoundSender.isNull());
  EXPECT_EQ(player.Calls.back(), "close");
}

TEST_F(WindowTest, APagesBackgroundSoundStopsWhenThePageIsLeft) {
  Write("s.wav", "RIFF");
  Write("page.htm", Page("P", "<bgsound src=\"s.wav\" loop=2><p>music"));
  Write("quiet.htm", Page("Q"));
  Open("page.htm");
  ASSERT_FALSE(player.Calls.empty());
  EXPECT_EQ(player.Calls.front(), "open " + Real("s.wav"));
  // No notice has been delivered yet, so both plays are still to come.
  EXPECT_EQ(window->PlaysLeft, 2);
  player.Calls.clear();
  Click("quiet.htm");
  EXPECT_EQ(P().TopTitle(), "Q");
  EXPECT_TRUE(window->SoundSender.isNull());
  // Leaving the page gives one close and no further play, although the loop count was not used up.
  EXPECT_EQ(player.Calls, std::vector<std::string>{"close"});
}

TEST_F(WindowTest, IncludeCommentsGetTheDateTheTimeAndFiles) {
  Write("inc.txt", "<b>Included words</b>");
  Write("page.htm", Page("P", "<p><!--#include FILE=\"inc.txt\" --> and <!--#date -->"));
  // Calls the include handler as the component would, handing over ownership of the parameter
  // list. The answer comes back through buffer and size; size starts at -1, so a handler that sets
  // nothing counts as an empty answer. The bytes are copied into a string at once.
  auto ask = [&](const std::string& command, std::vector<std::string> params) {
    const char* buffer = nullptr;
    int32_t size = -1;
    window->PanoraInclude(&P(), command, std::make_unique<HtmlReader::TStringList>(std::move(params)), buffer, size);
    return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
  };
  EXPECT_EQ(ask("date", {}), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
  // The time moves on between two readings, so only its presence is checked. The capitals also
  // show that the command's case doesn't matter.
  EXPECT_FALSE(ask("TIME", {}).empty());
  EXPECT_EQ(ask("Include", {"FILE=\"" + Real("inc.txt") + "\""}), "<b>Included words</b>");
  EXPECT_EQ(ask("Include", {"FILE=\"" + Real("missing.txt") + "\""}), "");
  EXPECT_EQ(ask("Include", {"FILE=" + Real("inc.txt")}), "");  // no quotation mark
  EXPECT_EQ(ask("Include", {}), "");
  EXPECT_EQ(ask("echo", {"var=\"x\""}), "");
  // In a page, a name relative to the page.
  Open("page.htm");
  // The words stand only in inc.txt, so finding them proves that the comment in the page was
  // replaced by the file's content.
  EXPECT_TRUE(P().FindText("Included words", true));
}

TEST_F(WindowTest, ObjectClicksShowTheirMessages) {
  Write("form.htm", Page("F",
                         "<form><input type=checkbox name=agree onclick=\"display\" checked>"
                         "<input type=radio name=pick onclick=\"display\"><input type=text name=t onclick=\"display\">"
                         "</form>"));
  Open("form.htm");
  Scrivo::TScrivo* v = P().CurrentViewer();
  ASSERT_NE(v, nullptr);
  std::vector<Htmlsubs::TFormControlObj*> controls;
  ASSERT_NE(v->Document->FormControls, nullptr);
  // The controls are collected in the order of the page: checkbox, radio button, text field. The
  // indexes below rely on it.
  for (Htmlsubs::TFormControlObj* c : *v->Document->FormControls) controls.push_back(c);
  ASSERT_GE(controls.size(), 3u);
  window->PanoraObjectClick(v, controls[0], "display");
  EXPECT_EQ(testsupport::TakeReports(), "agree is checked");
  // The state is changed in the control itself, so the second message shows that it is read at the
  // time of the click and not from the page's checked attribute.
  controls[0]->GetControl()->SetChecked(false);
  window->PanoraObjectClick(v, controls[0], "display");
  EXPECT_EQ(testsupport::TakeReports(), "agree is unchecked");
  window->PanoraObjectClick(v, controls[1], "display");
  EXPECT_EQ(testsupport::TakeReports(), "pick is checked");
  window->PanoraObjectClick(v, controls[2], "display");
  // "display" says nothing for a text field, which has no checked state, whereas other text, as in
  // the next call, is shown word for word.
  EXPECT_EQ(testsupport::TakeReports(), "");
  window->PanoraObjectClick(v, controls[2], "alert('hi')");
  EXPECT_EQ(testsupport::TakeReports(), "alert('hi')");
  window->PanoraObjectClick(v, controls[2], "");
  EXPECT_EQ(testsupport::TakeReports(), "");
}

TEST_F(WindowTest, ASubmissionShowsTheResultsWindow) {
  window->SubmitEvent(&P(), "find.cgi", "GET", {"q=tables", "lang=en"});
  // The window is still visible after the call has returned, so it doesn't hold up the page that
  // was submitted.
  EXPECT_TRUE(window->SubmitForm->isVisible());
  EXPECT_EQ(window->SubmitForm->ActionText->text(), "find.cgi");
  EXPECT_EQ(window->SubmitForm->MethodText->text(), "GET");
  EXPECT_EQ(window->SubmitForm->ResultBox->count(), 2);
}

TEST_F(WindowTest, ErrorsAreShownAndTheWindowStaysUsable) {
  Write("a.htm", Page("A"));
  EXPECT_FALSE(window->OpenDocument(Real("missing.htm")));
  EXPECT_EQ(testsupport::TakeReports(), "Can't locate file: " + Real("missing.htm"));
  EXPECT_FALSE(window->OpenDocument(dir.Path()));
  EXPECT_EQ(testsupport::TakeReports(), "Can't open a folder: " + dir.Path());
  EXPECT_TRUE(Open("a.htm"));
  EXPECT_EQ(window->windowTitle(), "A - Orlanta");
}

TEST_F(WindowTest, TheOpenDialogStartsInTheFolderOfTheDocument) {
  Write("sub/a.htm", Page("A"));
  dialogs.FileToOpen = QString::fromStdString(Real("sub/a.htm"));
  window->Open1Click();
  EXPECT_EQ(dialogs.OpenFilter, "html files (*.htm *.html);;all files (*)");
  EXPECT_EQ(window->windowTitle(), "A - Orlanta");
  window->Open1Click();
  // The first call opened sub/a.htm; the second must offer that document's folder as the place to
  // start.
  EXPECT_EQ(dialogs.OpenDirectory.toStdString(), Real("sub"));
  // An empty name is what the dialog runner returns when the user cancels.
  dialogs.FileToOpen.clear();
  window->Open1Click();  // cancelled: nothing changes
  EXPECT_EQ(P().TopTitle(), "A");
}

TEST_F(WindowTest, ANameTypedIntoTheLineOpens) {
  Write("sub/a.htm", Page("A"));
  Write("sub/b.htm", Page("B", "<p><a name=\"end\">end</a>"));
  // Types a line as a user would: the text is set and Return is pressed in the field, so the
  // field's own key handling is part of the test.
  auto type = [&](const std::string& text) {
    window->Edit2->setText(QString::fromStdString(text));
    QTest::keyClick(window->Edit2, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  type(Real("sub/a.htm"));
  EXPECT_EQ(P().TopTitle(), "A");
  type("b.htm#end");  // relative to the document shown
  EXPECT_EQ(P().TopTitle(), "B");
  type("file://" + Real("sub/a.htm"));
  EXPECT_EQ(P().TopTitle(), "A");
  type("https://example.org/");
  // The whole list is compared, so this also shows that the local names typed before it started no
  // outside program.
  EXPECT_EQ(starter.Calls, std::vector<std::string>{"desktop https://example.org/"});
  type("gone.htm");
  // The name is resolved against sub, the folder of the page still shown; the web address handed
  // to the desktop has not changed that base.
  EXPECT_EQ(testsupport::TakeReports(), "Can't locate file: " + Real("sub/gone.htm"));
  EXPECT_EQ(P().TopTitle(), "A");
}

TEST_F(WindowTest, RecentFilesAreRememberedNewestFirstAndMissingOnesDropped) {
  Write("a.htm", Page("A"));
  Write("b.htm", Page("B"));
  Open("a.htm");
  Open("b.htm");
  Open("a.htm");
  // Opening a, b and a again gives a, b: a file opened once more moves to the front instead of
  // being listed twice.
  EXPECT_EQ(settings->RecentFiles(),
            QStringList({QString::fromStdString(Real("a.htm")), QString::fromStdString(Real("b.htm"))}));
  QFile::remove(QString::fromStdString(Real("b.htm")));
  // Updating the menu also removes the missing file from the stored list, not just from the menu,
  // which leaves a.htm alone.
  window->UpdateRecentMenu();
  EXPECT_EQ(settings->RecentFiles().size(), 1);
  QAction* first = window->RecentMenu->actions().first();
  EXPECT_TRUE(first->text().contains("a.htm"));
  for (int i = 0; i < 12; ++i)
    settings->AddRecentFile(QString::fromStdString(Write(QString("r%1.htm").arg(i).toStdString(), "x")));
  // Twelve names are added to the one remaining, but the list stops at ten. The newest, r11.htm,
  // is first and the oldest have dropped out.
  EXPECT_EQ(settings->RecentFiles().size(), 10);
  EXPECT_TRUE(settings->RecentFiles().first().endsWith("r11.htm"));
}

TEST_F(WindowTest, AFileDroppedOnTheWindowOpens) {
  Write("d.htm", Page("Dropped"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Real("d.htm")))});
  QMimeData web;
  web.setUrls({QUrl("https://example.org/")});
  // The check is a static function on the dragged data, so it needs no drag events: a local file
  // is accepted, a web address is not.
  EXPECT_TRUE(demo::TForm1::AcceptsDrop(&data));
  EXPECT_FALSE(demo::TForm1::AcceptsDrop(&web));
  window->OpenDropped(&data);
  QCoreApplication::processEvents();
  EXPECT_EQ(testsupport::TakeReports(), "");
  EXPECT_EQ(window->windowTitle(), "Dropped - Orlanta");
}

TEST_F(WindowTest, ShowImagesTogglesTheComponentAndItsCheckMark) {
  // Images start switched on, so the first call turns them off and the second on again. The
  // component and the check mark must agree after both.
  window->ShowimagesClick();
  EXPECT_FALSE(P().ViewImages());
  EXPECT_FALSE(window->Showimages->isChecked());
  window->ShowimagesClick();
  EXPECT_TRUE(P().ViewImages());
  EXPECT_TRUE(window->Showimages->isChecked());
}

}  // namespace
}  // namespace demotest

namespace demotest {
namespace {

// Every page of the sample site opens in the window without an error, and
// the pages it plays sounds for name files that are there.
TEST_F(WindowTest, EverySamplePageOpens) {
  const QDir samples(QString::fromStdString(testsupport::SourcePath("samples")));
  const QStringList pages = samples.entryList({"*.htm"}, QDir::Files);
  // Without a lower limit, a wrong folder would give an empty list and the loop would pass without
  // testing a page.
  ASSERT_GE(pages.size(), 10);
  for (const QString& page : pages) {
    SCOPED_TRACE(page.toStdString());
    player.Calls.clear();
    EXPECT_TRUE(window->OpenDocument(samples.absoluteFilePath(page).toStdString()));
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::TakeReports(), "");
    for (const auto& call : player.Calls) {
      // Only calls that begin with "open " carry the name of a background sound; others, such as
      // the close for the previous page's sound, are passed over. The five characters of the
      // prefix are cut off to get the path.
      if (call.rfind("open ", 0) == 0) {
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(call.substr(5)))) << call;
      }
    }
  }
}

}  // namespace
}  // namespace demotest
