// Links in frames reach the frame their target names.
#include "PanoraFixture.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"

using namespace panoratest;

namespace {

class LinkTargets : public PanoraTest {
 protected:
  void SetUp() override {
    PanoraTest::SetUp();
    panora->SetHistoryMaxCount(6);
    Write("a.htm", Page("A", 60));
    Write("b.htm", Page("B", 60));
    Write("c.htm", Page("C"));
    Write("inner.htm", "<title>Inner</title><frameset rows=\"*,*\"><frame src=a.htm name=up><frame src=b.htm></frameset>");
    // Frames 1 left, 2 right (a nested set: 3 up, 4), 5 plain.
    Write("top.htm",
          "<title>Top</title><frameset cols=\"*,*,*\"><frame src=a.htm name=left>"
          "<frame src=inner.htm name=right><frame src=c.htm></frameset>");
    Open("top.htm");
  }
  std::string Title(int k) {
    Panora::TFrame* f = Frames().at(static_cast<std::size_t>(k - 1));
    return f->DocViewer ? f->DocViewer->DocTitle() : f->NestedSet ? "<set>" : "<empty>";
  }
  std::vector<std::string> blankRequests;
};

TEST_F(LinkTargets, TargetsOfTheTree) {
  struct Case {
    int frame;
    const char* url;
    const char* target;
    int changed;            // frame that shows the new page, 0: a new top document
    const char* title;
  };
  const Case cases[] = {
      {1, "c.htm", "", 1, "C"},          // none: the frame itself
      {1, "c.htm", "_SELF", 1, "C"},
      {5, "b.htm", "left", 1, "B"},      // a registered name, any case
      {5, "b.htm", "LEFT", 1, "B"},
      {3, "c.htm", "_parent", 2, "C"},   // inside a frame's set: that frame
      {1, "c.htm", "_parent", 0, "C"},   // from the top set's frame: the whole tree
      {4, "c.htm", "_TOP", 0, "C"},
  };
  for (const Case& c : cases) {
    SetUp();
    Click(c.frame, c.url, c.target);
    if (c.changed == 0) {
      EXPECT_EQ(panora->TopTitle(), c.title) << c.url << " " << c.target;
      EXPECT_EQ(panora->TopSet->FrameList.size(), 1u);
    } else {
      EXPECT_EQ(panora->TopTitle(), "Top");
      EXPECT_EQ(Title(c.changed), c.title) << c.frame << " " << c.target;
    }
  }
}

TEST_F(LinkTargets, UnknownTargetsGoToTheWindowRequest) {
  std::vector<std::string> requests;
  panora->OnBlankWindowRequest = [&](QObject*, const std::string& target, const std::string& url) {
    requests.push_back(target + " " + url);
  };
  Click(1, "c.htm", "_blank");
  Click(1, "c.htm#p1", "elsewhere");
  EXPECT_EQ(requests, (std::vector<std::string>{"_blank c.htm", "elsewhere c.htm#p1"}));
  EXPECT_EQ(Title(1), "A");
  // Without a handler the click is taken and nothing loads.
  panora->OnBlankWindowRequest = nullptr;
  bool handled = false;
  panora->CurrentViewer()->HotTarget = "nowhere";
  panora->ViewerLinkClick(Frames()[0]->DocViewer, "c.htm", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Title(1), "A");
}

TEST_F(LinkTargets, TheApplicationMayTakeAClickFirst) {
  std::string seen;
  panora->OnHotSpotTargetClick = [&](QObject*, const std::string& target, const std::string& url, bool& handled) {
    seen = target + " " + url;
    handled = url == "c.htm";
  };
  Click(5, "c.htm", "left");
  EXPECT_EQ(seen, "left c.htm");
  EXPECT_EQ(Title(1), "A");
  Click(5, "b.htm", "left");
  EXPECT_EQ(Title(1), "B");
}

TEST_F(LinkTargets, TheTargetIsTheClickedViewersEvenWhenAnotherHadTheFocus) {
  panora->TopSet->NoteFocus(Frames()[4]->DocViewer);
  Scrivo::TScrivo* v = Frames()[0]->DocViewer;
  v->HotUrl = "c.htm";
  v->HotTarget = "_self";
  // The press of a real click focuses its viewer first.
  v->PanelMouseDown(Scrivo::mbLeft, 0, 5, 5);
  EXPECT_EQ(panora->CurrentViewer(), v);
  v->FollowHotSpot();
  QCoreApplication::processEvents();
  EXPECT_EQ(Title(1), "C");
  EXPECT_EQ(Title(5), "C");
}

TEST_F(LinkTargets, AnAnchorIntoANamedFrameScrollsThere) {
  Click(5, "b.htm#p30", "left");
  Scrivo::TScrivo* left = Frames()[0]->DocViewer;
  EXPECT_EQ(left->DocTitle(), "B");
  const int atAnchor = left->VPos();
  EXPECT_GT(atAnchor, 0);
  // An anchor alone scrolls the clicked frame; nothing is loaded.
  Click(1, "#p50");
  EXPECT_EQ(Frames()[0]->DocViewer, left);
  EXPECT_GT(left->VPos(), atAnchor);
}

TEST_F(LinkTargets, ALinkInATreeOfOneViewerOpensANewTopDocument) {
  Open("a.htm");
  Frames()[0]->DocViewer->SetVPos(5);
  Click(1, "b.htm");
  EXPECT_EQ(panora->TopTitle(), "B");
  std::vector<std::string> names;
  for (const std::string& n : panora->HistoryNames()) names.push_back(Panora::BaseNameOf(n));
  EXPECT_EQ(names, (std::vector<std::string>{"b.htm", "a.htm", "top.htm"}));
}

TEST_F(LinkTargets, AFileUrlOpensTheLocalFile) {
  // A link may name a local page by its file URL: escapes decoded, an
  // anchor scrolled to, in a document of its own and in a frame.
  const std::string far = Write("far away/far.htm", Page("Far", 60));
  std::string escaped = "file://" + dir.Path() + "/far%20away/far.htm";
  struct Case {
    std::string url;
    bool anchored;
  };
  const Case cases[] = {
      {"file://" + dir.Path() + "/far away/far.htm", false},
      {escaped, false},
      {escaped + "#p40", true},
      {"FILE://localhost" + dir.Path() + "/far%20away/far.htm#p40", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Open("a.htm");
    Click(1, c.url);
    EXPECT_EQ(panora->TopTitle(), "Far");
    EXPECT_EQ(panora->TopFileName(), platform::ExpandFileName(far));
    EXPECT_EQ(Frames()[0]->DocViewer->VPos() > 0, c.anchored);
    EXPECT_EQ(platform::ExpandFileName(panora->ResolveFileName(c.url.substr(0, c.url.find('#')))),
              platform::ExpandFileName(far));
    // In a frame of a set.
    Open("top.htm");
    Click(1, c.url);
    EXPECT_EQ(Title(1), "Far");
    EXPECT_EQ(panora->TopTitle(), "Top");
  }
  // The server root is for names rooted at "/", not for file URLs.
  panora->SetServerRoot(dir.Path() + "/nowhere");
  EXPECT_EQ(platform::ExpandFileName(panora->ResolveFileName(escaped)), platform::ExpandFileName(far));
  EXPECT_EQ(testsupport::TakeReports(), "");
}

TEST_F(LinkTargets, AFailedLoadIntoAFrameRestoresWhatItShowed) {
  std::string reported;
  // A nested set replaced by a missing file: the set, its names and the
  // source stay.
  Panora::TFrame* right = Frames()[1];
  Panora::TSubFrameSet* set = right->NestedSet;
  ASSERT_NE(set, nullptr);
  EXPECT_THROW(right->OpenInFrame(dir.Path() + "/none.htm", "", true), platform::EInOutError);
  QCoreApplication::processEvents();
  EXPECT_EQ(right->NestedSet, set);
  EXPECT_TRUE(set->isVisible());
  EXPECT_EQ(right->SourceName, dir.Path() + "/inner.htm");
  EXPECT_EQ(panora->TopSet->NamedFrames.count("UP"), 1u);
  // A viewer's document replaced by a missing file stays too.
  Panora::TFrame* left = Frames()[0];
  try {
    left->OpenInFrame(dir.Path() + "/none.htm", "", true);
    FAIL();
  } catch (const platform::EInOutError& e) {
    reported = e.what();
  }
  EXPECT_EQ(reported, "Can't load: " + dir.Path() + "/none.htm");
  EXPECT_EQ(left->DocViewer->DocTitle(), "A");
  EXPECT_EQ(left->SourceName, dir.Path() + "/a.htm");
}

TEST_F(LinkTargets, HoverReportsTheViewersTarget) {
  std::string seen;
  panora->OnHotSpotTargetCovered = [&](QObject* sender, const std::string& target, const std::string& url) {
    seen = target + " " + url + (sender == Frames()[0]->DocViewer ? " left" : "");
  };
  Frames()[0]->DocViewer->HotTarget = "right";
  panora->ViewerLinkHover(Frames()[0]->DocViewer, "b.htm");
  EXPECT_EQ(seen, "right b.htm left");
}

}  // namespace

namespace {

TEST_F(LinkTargets, TheClickedViewerOutlivesTheEventEvenWhenAHandlerRunsTheEventLoop) {
  // The link replaces the clicked frame's viewer by a set; a handler that
  // runs the event loop (a dialog would) must not see the viewer freed
  // while the click that replaces it is still being handled.
  QPointer<Scrivo::TScrivo> clicked = Frames()[0]->DocViewer;
  bool aliveInHandler = true;
  int calls = 0;
  panora->OnProcessing = [&](QObject*, bool on) {
    if (on) return;
    ++calls;  // the navigation is over: the viewer is out of the tree, not yet freed
    QCoreApplication::processEvents();
    aliveInHandler = aliveInHandler && !clicked.isNull();
  };
  Panora::ClickLinkInFrame(*panora, 1, "inner.htm", "");
  EXPECT_GT(calls, 0);
  EXPECT_TRUE(aliveInHandler);
  EXPECT_NE(Frames()[0]->NestedSet, nullptr);
  EXPECT_FALSE(clicked.isNull());
  // Back in the event loop it goes.
  Settle();
  EXPECT_TRUE(clicked.isNull());
}

}  // namespace
