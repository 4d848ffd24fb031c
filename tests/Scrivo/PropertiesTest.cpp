// Published properties: initial values, ranges, cuts and the busy guard.
#include <QScrollBar>

#include "HTMLUn2/ImageCache.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"

using namespace Scrivo;
using scrivotest::ViewerTest;

// Looks at a viewer built inside the test, not at the fixture's own, so that nothing the fixture
// sets up can hide an initial value. Where a setter ignores or limits a value, the tests further
// down compare against several of the numbers checked here, such as the margins of 10 and 5 and
// the cache count of 5.
TEST_F(ViewerTest, StartsEmptyWithTheInitialValues) {
  TScrivo fresh;
  EXPECT_EQ(fresh.width(), 150);
  EXPECT_EQ(fresh.height(), 150);
  EXPECT_FALSE(fresh.ViewImages());
  EXPECT_EQ(fresh.DefBackground(), platform::clBtnFace);
  EXPECT_EQ(fresh.BorderStyle(), htFocused);
  EXPECT_EQ(fresh.HistoryMaxCount(), 0);
  EXPECT_EQ(fresh.DefFontName(), "Times New Roman");
  EXPECT_EQ(fresh.DefPreFontName(), "Courier New");
  EXPECT_EQ(fresh.DefFontSize(), 12);
  EXPECT_EQ(fresh.DefFontColor(), platform::clBtnText);
  EXPECT_EQ(fresh.DefHotSpotColor(), 0xFF0000);
  EXPECT_EQ(fresh.ImageCacheCount(), 5);
  EXPECT_FALSE(fresh.NoSelect());
  EXPECT_EQ(fresh.ScrollBars(), ssBoth);
  EXPECT_EQ(fresh.MarginHeight(), 5);
  EXPECT_EQ(fresh.MarginWidth(), 10);
  EXPECT_EQ(fresh.ServerRoot(), "");
  EXPECT_DOUBLE_EQ(fresh.PrintMarginLeft, 2.0);
  EXPECT_DOUBLE_EQ(fresh.PrintMarginBottom, 2.0);
  EXPECT_EQ(fresh.Document->Count(), 0);
  // The viewer is never shown, so isVisible() would be false for any child. isVisibleTo() tells
  // whether the bar would appear along with its parent.
  EXPECT_FALSE(fresh.VBar->isVisibleTo(&fresh));
  EXPECT_FALSE(fresh.HBar->isVisibleTo(&fresh));
  EXPECT_EQ(fresh.VBar->singleStep(), 1);
  EXPECT_EQ(fresh.HBar->singleStep(), 15);
  EXPECT_EQ(fresh.Panel->pos(), QPoint(1, 1));
  EXPECT_FALSE(fresh.Processing());
  EXPECT_TRUE(fresh.DocFileName().empty());
  EXPECT_TRUE(fresh.DocTitle().empty());
  EXPECT_EQ(fresh.AnchorPos, -1);
}

// Pairs each setter with its getter through member pointers and checks three ways of treating a
// value out of range. The cache count is moved to the nearest limit (25 becomes 20, -1 becomes 0),
// a font size that is too small is raised to 6, and margins and the history count ignore the call
// and keep what they had.
TEST_F(ViewerTest, NumericPropertiesKeepTheirRanges) {
  struct Case {
    const char* what;
    void (TScrivo::*set)(int);
    int (TScrivo::*get)() const;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"cache count above 20", &TScrivo::SetImageCacheCount, &TScrivo::ImageCacheCount, 25, 20},
      {"cache count below 0", &TScrivo::SetImageCacheCount, &TScrivo::ImageCacheCount, -1, 0},
      {"cache count in range", &TScrivo::SetImageCacheCount, &TScrivo::ImageCacheCount, 7, 7},
      {"margin width 51 ignored", &TScrivo::SetMarginWidth, &TScrivo::MarginWidth, 51, 10},
      {"margin width 50 taken", &TScrivo::SetMarginWidth, &TScrivo::MarginWidth, 50, 50},
      {"margin width 0 taken", &TScrivo::SetMarginWidth, &TScrivo::MarginWidth, 0, 0},
      {"margin width -1 ignored", &TScrivo::SetMarginWidth, &TScrivo::MarginWidth, -1, 10},
      {"margin height 51 ignored", &TScrivo::SetMarginHeight, &TScrivo::MarginHeight, 51, 5},
      {"margin height 50 taken", &TScrivo::SetMarginHeight, &TScrivo::MarginHeight, 50, 50},
      {"font size 3 becomes 6", &TScrivo::SetDefFontSize, &TScrivo::DefFontSize, 3, 6},
      {"font size 6 stays", &TScrivo::SetDefFontSize, &TScrivo::DefFontSize, 6, 6},
      {"font size 14 stays", &TScrivo::SetDefFontSize, &TScrivo::DefFontSize, 14, 14},
      {"history -1 ignored", &TScrivo::SetHistoryMaxCount, &TScrivo::HistoryMaxCount, -1, 0},
      {"history 10 taken", &TScrivo::SetHistoryMaxCount, &TScrivo::HistoryMaxCount, 10, 10},
  };
  for (const Case& c : cases) {
    // Each case gets its own viewer, because an ignored value is recognised by the initial one
    // still being there. A margin of 50 left from the case before would spoil that.
    TScrivo v;
    (v.*c.set)(c.value);
    EXPECT_EQ((v.*c.get)(), c.expected) << c.what;
  }
}

TEST_F(ViewerTest, CacheCountReachesTheImageCache) {
  // The image cache is shared beyond this viewer, so its limit is remembered here and put back at
  // the end for the tests that follow.
  const int16_t old = HTMLUn2::ImageCache().CacheLimit();
  viewer->SetImageCacheCount(25);
  EXPECT_EQ(HTMLUn2::ImageCache().CacheLimit(), 20);
  viewer->SetImageCacheCount(-4);
  EXPECT_EQ(HTMLUn2::ImageCache().CacheLimit(), 0);
  HTMLUn2::ImageCache().SetCacheLimit(old);
}

TEST_F(ViewerTest, TheCacheKeepsWhatANewViewersCacheCountSays) {
  // Before any viewer sets ImageCacheCount, the cache keeps an unused
  // picture through as many loads as the property reads.
  HTMLUn2::TStringBitmapList fresh;
  Scrivo::TScrivo other;
  ASSERT_EQ(other.ImageCacheCount(), 5);
  EXPECT_EQ(fresh.CacheLimit(), other.ImageCacheCount());
  auto item = std::make_unique<HTMLUn2::TBitmapItem>(
      std::make_unique<HTMLUn2::TBitmap>(QImage(2, 2, QImage::Format_RGB32)), nullptr, HTMLUn2::trNone);
  fresh.AddObject("PIC.GIF", item);
  // Gives up the use that came with adding the picture. Only then does ageing count towards its
  // removal.
  fresh.ReleaseUse("PIC.GIF");
  // Five rounds, as many as the property reads, must leave the picture in place. The sixth, after
  // the loop, removes it.
  for (int i = 0; i < other.ImageCacheCount(); ++i) fresh.AgeAndEvict();
  EXPECT_GE(fresh.IndexOf("PIC.GIF"), 0);
  fresh.AgeAndEvict();
  EXPECT_LT(fresh.IndexOf("PIC.GIF"), 0);
}

TEST_F(ViewerTest, FontNamesAreCutTo31CharactersAndReachTheDocument) {
  const std::string forty(40, 'x');
  viewer->SetDefFontName(forty);
  EXPECT_EQ(viewer->DefFontName(), std::string(31, 'x'));
  // The document keeps its own copy of the name for the layout, so the cut has to show there as
  // well as in the property.
  EXPECT_EQ(viewer->Document->FaceName, std::string(31, 'x'));
  viewer->SetDefPreFontName(forty);
  EXPECT_EQ(viewer->DefPreFontName(), std::string(31, 'x'));
  EXPECT_EQ(viewer->Document->FixedFaceName, std::string(31, 'x'));
}

TEST_F(ViewerTest, FontNameEqualIgnoringCaseChangesNothing) {
  LoadHtml(scrivotest::Paragraphs(40));
  int layouts = 0;
  // Adds 1 when the busy state begins and 0 when it ends, so each layout counts once. The handler
  // is set after loading, which keeps the load itself out of the count.
  viewer->OnProcessing = [&](QObject*, bool on) { layouts += on; };
  viewer->SetDefFontName("TIMES NEW ROMAN");
  // The old spelling stays, which shows that the call was dropped and not merely stored without a
  // new layout.
  EXPECT_EQ(viewer->DefFontName(), "Times New Roman");
  EXPECT_EQ(layouts, 0);
  viewer->SetDefFontName("Arial");
  EXPECT_EQ(viewer->Document->FaceName, "Arial");
  EXPECT_EQ(layouts, 1);  // laid out again (under the busy flag)
}

TEST_F(ViewerTest, LargerFontKeepsTheSectionAtTheTop) {
  LoadHtml(scrivotest::Paragraphs(80));
  ASSERT_TRUE(viewer->ScrollToAnchor("p30"));
  // The position packs two numbers: the section at the top in the upper 16 bits and the pixels
  // scrolled into it in the lower 16. Section 30 with 5 pixels would be 30 * 65536 + 5 = 1966085.
  const int32_t before = viewer->ScrollPosition();
  const int32_t oldHeight = viewer->MaxVertical;
  viewer->SetDefFontSize(18);
  // Makes sure the layout really changed; with equal heights the next check would prove nothing.
  EXPECT_GT(viewer->MaxVertical, oldHeight);
  // The offset is worked out again from the new heights: all sections before the remembered one,
  // plus the same number of pixels into it. The pixel offset as a whole has changed, but the same
  // section is at the top.
  EXPECT_EQ(viewer->Document->YOffset, viewer->Document->HeightBefore(before >> 16) + (before & 0xFFFF));
}

TEST_F(ViewerTest, ServerRootLosesBlanksAndOneTrailingBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\WEB\\", "C:\\WEB"}, {"  C:\\WEB  ", "C:\\WEB"}, {"C:\\WEB\\\\", "C:\\WEB\\"}, {"", ""}, {"\\", ""}};
  // Exactly one backslash goes, so a root ending in two keeps one, and a root that is only a
  // backslash becomes empty.
  for (const auto& [in, out] : cases) {
    viewer->SetServerRoot(in);
    EXPECT_EQ(viewer->ServerRoot(), out) << in;
  }
}

TEST_F(ViewerTest, BusyFlagBlocksLoadsAndLayoutSettings) {
  const std::string a = Write("a.htm", "<TITLE>A</TITLE><P>first");
  const std::string b = Write("b.htm", "<TITLE>B</TITLE><P>second");
  std::vector<bool> changes;
  bool tried = false;
  viewer->OnProcessing = [&](QObject*, bool on) {
    changes.push_back(on);
    // Acts only on the first busy report. If one of the loads below were let through, it would
    // report busy again and the handler would call itself without end.
    if (!on || tried) return;
    tried = true;
    // Everything here arrives while the viewer is busy.
    viewer->LoadFile(b);
    viewer->LoadFromChars("<P>x", 4);
    viewer->ClearDocument();
    viewer->SetMarginWidth(20);
    viewer->SetMarginHeight(20);
    viewer->SetDefBackground(platform::clWhite);
    viewer->SetViewImages(true);
  };
  viewer->LoadFile(a);
  // Exactly one pair of reports, so none of the calls made inside the handler started work of its
  // own.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(viewer->DocTitle(), "A");
  EXPECT_EQ(viewer->MarginWidth(), 10);
  EXPECT_EQ(viewer->MarginHeight(), 5);
  EXPECT_EQ(viewer->DefBackground(), platform::clBtnFace);
  EXPECT_FALSE(viewer->ViewImages());
  EXPECT_FALSE(viewer->Processing());
  // The document still has its sections, so ClearDocument() was ignored as well, and the refused
  // calls did not stop the outer load from finishing.
  EXPECT_GT(viewer->Document->Count(), 0);
}

TEST_F(ViewerTest, ProcessingReportsOnlyChanges) {
  int calls = 0;
  viewer->OnProcessing = [&](QObject* sender, bool) {
    EXPECT_EQ(sender, viewer.get());
    ++calls;
  };
  // A viewer starts out not busy, so this changes nothing and must stay silent. The same goes for
  // the second true below.
  viewer->SetProcessing(false);
  EXPECT_EQ(calls, 0);
  viewer->SetProcessing(true);
  viewer->SetProcessing(true);
  EXPECT_EQ(calls, 1);
  viewer->SetProcessing(false);
  EXPECT_EQ(calls, 2);
}

TEST_F(ViewerTest, NoSelectRemovesTheSelection) {
  // The selection is written straight into the document, so no page or mouse is needed. -1 at both
  // ends means that nothing is selected, as 0 is a valid position.
  viewer->Document->SelBegin = 2;
  viewer->Document->SelEnd = 5;
  viewer->SetNoSelect(true);
  EXPECT_EQ(viewer->Document->SelBegin, -1);
  EXPECT_EQ(viewer->Document->SelEnd, -1);
}

TEST_F(ViewerTest, DefBackgroundColoursDocumentAndPanel) {
  viewer->SetDefBackground(platform::RGB(1, 2, 3));
  EXPECT_EQ(viewer->Document->BackgroundColor, platform::RGB(1, 2, 3));
  EXPECT_EQ(viewer->Panel->Color, platform::RGB(1, 2, 3));
  // A BODY colour of the document then takes over the panel.
  LoadHtml("<BODY BGCOLOR=\"#102030\"><P>x");
  // Compares only the red, green and blue bytes, leaving the top byte of the colour value out.
  EXPECT_EQ(viewer->Panel->Color & 0xFFFFFF, platform::RGB(0x10, 0x20, 0x30));
}

TEST_F(ViewerTest, EventsGivenToTheDocument) {
  EXPECT_FALSE(viewer->Document->FormSubmitHandler);
  viewer->SetOnFormSubmit([](QObject*, const std::string&, const std::string&, std::vector<std::string>) {});
  EXPECT_TRUE(viewer->Document->FormSubmitHandler);
  // Setting an empty handler must empty the document's one too, so the document can tell that
  // nobody listens.
  viewer->SetOnFormSubmit(nullptr);
  EXPECT_FALSE(viewer->Document->FormSubmitHandler);
  viewer->SetOnScript([](QObject*, const std::string&, const std::string&) {});
  EXPECT_TRUE(viewer->Document->OnScript);
  viewer->SetOnImageRequest([](QObject*, const std::string&, QIODevice*&) {});
  EXPECT_TRUE(viewer->Document->OnImageRequest);
  viewer->SetOnBitmapRequest([](QObject*, const std::string&, QImage&, platform::TColor&) {});
  EXPECT_TRUE(viewer->Document->OnBitmapRequest);
}

TEST_F(ViewerTest, FormSubmissionArrivesAfterTheClickHasBeenHandled) {
  std::vector<std::string> got;
  std::string action, method;
  viewer->SetOnFormSubmit([&](QObject* sender, const std::string& a, const std::string& m,
                              std::vector<std::string> results) {
    EXPECT_EQ(sender, viewer.get());
    action = a;
    method = m;
    got = std::move(results);
  });
  // Calls the document's handler directly, standing in for a click on a submit button. The viewer
  // only stores the data at this point, and its own event follows from the event loop.
  viewer->Document->FormSubmitHandler(viewer.get(), "/cgi/go", "POST", {"a=1", "b=2"});
  EXPECT_TRUE(got.empty()) << "delivered during the click";
  // Runs the event loop once, which delivers the stored submission.
  QCoreApplication::processEvents();
  EXPECT_EQ(action, "/cgi/go");
  EXPECT_EQ(method, "POST");
  EXPECT_EQ(got, (std::vector<std::string>{"a=1", "b=2"}));
  // The stored action is cleared on delivery, so the same form is not left waiting to be submitted
  // again.
  EXPECT_TRUE(viewer->PendingAction.empty());
}
