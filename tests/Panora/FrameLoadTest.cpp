// What each frame shows: documents, text, pictures, nested frame sets to
// their depth, the error document, and documents the application supplies.
#include "PanoraFixture.h"

#include <QMouseEvent>

#include <sstream>

using namespace panoratest;

namespace {

// A 1 x 1 GIF.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                       "\x02\x02\x44\x01\x00;",
                       34);

int MaxDepth(const std::vector<Panora::TFrame*>& frames) {
  int d = 0;
  for (const Panora::TFrame* f : frames) d = std::max(d, f->Depth());
  return d;
}

class FrameLoad : public PanoraTest {};

TEST_F(FrameLoad, FileKindsComeFromTheExtension) {
  Write("pic.JPG", kGif);     // the picture's own bytes decide how it decodes
  Write("pic.JPEGX", kGif);
  Write("notes.TXT", "<b>not bold</b>");
  Write("notes.TXTX", "<title>T</title>");
  Write("set.htm", "<frameset cols=\"*,*,*,*\"><frame src=pic.JPG><frame src=pic.JPEGX><frame src=notes.TXT>"
                   "<frame src=notes.TXTX></frameset>");
  Open("set.htm");
  const std::string tree = Tree();
  EXPECT_NE(tree.find("src=\"pic.JPG\" show=image"), std::string::npos) << tree;
  EXPECT_NE(tree.find("src=\"pic.JPEGX\" show=image"), std::string::npos) << tree;
  EXPECT_NE(tree.find("src=\"notes.TXT\" show=text"), std::string::npos) << tree;
  EXPECT_NE(tree.find("src=\"notes.TXTX\" show=html"), std::string::npos) << tree;
}

TEST_F(FrameLoad, AMissingFileShowsTheErrorDocument) {
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=none.htm><frame src=sub></frameset>");
  Write("sub/x.htm", "x");
  Open("set.htm");
  const std::vector<Panora::TFrame*> f = Frames();
  ASSERT_EQ(f.size(), 2u);
  for (Panora::TFrame* frame : f) {
    ASSERT_NE(frame->DocViewer, nullptr);
    EXPECT_TRUE(frame->ShowsError);
  }
  // The error picture stands in front of the text with the resolved name.
  EXPECT_TRUE(f[0]->DocViewer->FindText("Can't load " + dir.Path() + "/none.htm", true));
  EXPECT_EQ(f[0]->DocViewer->Document->Count() > 0, true);
}

TEST_F(FrameLoad, AFrameWithoutSourceIsAnEmptyPanelThatReportsTheMouseLikeTheHost) {
  Write("set.htm", "<frameset cols=\"*,*\"><frame><frame></frameset>");
  Open("set.htm");
  std::vector<std::string> seen;
  panora->OnMouseDown = [&](QObject* sender, Scrivo::TMouseButton, Scrivo::TShiftState, int x, int y) {
    seen.push_back((sender == Frames()[1] ? "frame " : "other ") + std::to_string(x) + "," + std::to_string(y));
  };
  Panora::TFrame* frame = Frames()[1];
  EXPECT_EQ(frame->DocViewer, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 40), frame->mapToGlobal(QPointF(30, 40)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame, &press);
  EXPECT_EQ(seen, (std::vector<std::string>{"frame 30,40"}));
}

TEST_F(FrameLoad, NestedFrameSetDocumentsStopAtTheFifthLevel) {
  // Each level's page holds the next level and a page of its own.
  for (int level = 1; level <= 6; ++level)
    Write("l" + std::to_string(level) + ".htm",
          "<frameset rows=\"*,*\"><frame src=l" + std::to_string(level + 1) + ".htm><frame src=p.htm></frameset>");
  Write("p.htm", Page("P"));
  Open("l1.htm");
  const std::vector<Panora::TFrame*> f = Frames();
  EXPECT_EQ(MaxDepth(f), 4);
  int empty = 0;
  for (const Panora::TFrame* frame : f)
    if (!frame->DocViewer && !frame->NestedSet) {
      ++empty;
      EXPECT_EQ(frame->Depth(), 4);
    }
  EXPECT_EQ(empty, 2);  // both frames of the fifth level
  EXPECT_EQ(panora->TopSet->ViewerList.size(), 4u);
}

TEST_F(FrameLoad, LinksLoadAtTheDepthOfTheirFrame) {
  // A link that loads the page itself into a frame four levels down nests
  // no further than a first load would.
  Write("self.htm", "<frameset rows=\"*,*\"><frame src=self.htm><frame src=p.htm></frameset>");
  Write("p.htm", Page("P"));
  Open("self.htm");
  std::vector<Panora::TFrame*> f = Frames();
  // The deepest viewer: the p.htm of the fourth level.
  int deepest = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k]->DocViewer && f[k]->Depth() == 3) deepest = static_cast<int>(k + 1);
  ASSERT_GT(deepest, 0);
  const std::size_t before = f.size();
  Click(deepest, "self.htm");
  f = Frames();
  EXPECT_EQ(MaxDepth(f), 4);
  EXPECT_EQ(f.size(), before + 2);  // the frame now shows a set of two empty frames
}

TEST_F(FrameLoad, DocumentsFromTheRequestEvents) {
  // The application answers from memory; only the first assigned event is asked.
  const std::map<std::string, std::vector<std::string>> site = {
      {"top", {"<title>Mem</title><frameset cols=\"*,*\"><frame src=\"one\" name=a><frame src=\"two\"></frameset>"}},
      {"one", {"<title>One</title>", "<p>first"}},
      {"two", {"<title>Two</title><a name=x>x</a>"}},
  };
  std::vector<std::string> asked;
  panora->OnStringsRequest = [&](QObject*, const std::string& src, const HtmlReader::TStringList*& lines) {
    asked.push_back(src);
    const auto it = site.find(src);
    lines = it == site.end() ? nullptr : &it->second;
  };
  bool streamAsked = false;
  panora->OnStreamRequest = [&](QObject*, const std::string&, std::istream*&) { streamAsked = true; };
  panora->OpenDocument("top");
  QCoreApplication::processEvents();
  EXPECT_EQ(panora->TopTitle(), "Mem");
  EXPECT_EQ(panora->TopFileName(), "top");
  ASSERT_EQ(Frames().size(), 2u);
  EXPECT_EQ(Frames()[0]->DocViewer->DocTitle(), "One");
  EXPECT_EQ(Frames()[1]->DocViewer->DocTitle(), "Two");
  EXPECT_EQ(Frames()[0]->SourceName, "one");  // names are not completed as files
  EXPECT_FALSE(streamAsked);
  // A link into a frame asks again; an unknown name falls back to the file.
  Click(2, "one", "a");
  EXPECT_EQ(Frames()[0]->DocViewer->DocTitle(), "One");
  asked.clear();
  const std::string file = Write("real.htm", Page("Real"));
  Click(2, file, "a");
  EXPECT_EQ(asked, (std::vector<std::string>{file}));
  EXPECT_EQ(Frames()[0]->DocViewer->DocTitle(), "Real");
}

TEST_F(FrameLoad, AFileRequestMayRenameTheDocument) {
  Write("a.htm", Page("A"));
  Write("b.htm", Page("B"));
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=a.htm><frame src=b.htm></frameset>");
  panora->OnFileRequest = [&](QObject*, const std::string& src, std::string& newName) {
    // An empty answer: the name is resolved and loaded as usual.
    if (src.find("a.htm") != std::string::npos) newName = dir.Path() + "/b.htm";
  };
  panora->OpenDocument(dir.Path() + "/set.htm");
  QCoreApplication::processEvents();
  ASSERT_EQ(Frames().size(), 2u);
  EXPECT_EQ(Frames()[0]->DocViewer->DocTitle(), "B");
  EXPECT_EQ(Frames()[1]->DocViewer->DocTitle(), "B");
}

TEST_F(FrameLoad, AnAnchorOfTheDocumentShownMakesAnEntryOnlyWhenItScrolls) {
  Write("long.htm", Page("Long", 80));
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=long.htm><frame src=long.htm></frameset>");
  Open("set.htm");
  Panora::TFrame* f = Frames()[0];
  Click(1, "long.htm#p50");
  EXPECT_EQ(f->LocalNames.size(), 2u);
  EXPECT_GT(f->DocViewer->VPos(), 0);
  Click(1, "long.htm#p50");  // already there: no entry
  EXPECT_EQ(f->LocalNames.size(), 2u);
}

TEST_F(FrameLoad, AViewerFreedWhileBusyLeavesTheBusySet) {
  Write("a.htm", Page("A"));
  Write("inner.htm", "<frameset rows=\"*,*\"><frame src=a.htm><frame src=a.htm></frameset>");
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=a.htm><frame src=a.htm></frameset>");
  Open("set.htm");
  std::vector<bool> states;
  panora->OnProcessing = [&](QObject*, bool on) { states.push_back(on); };
  Panora::TFrame* frame = Frames()[0];
  Scrivo::TScrivo* viewer = frame->DocViewer;
  panora->TopSet->NoteFocus(viewer);
  viewer->SetProcessing(true);
  ASSERT_TRUE(panora->IsBusy());
  // The frame changes to a nested set: its viewer goes.
  frame->OpenInFrame(dir.Path() + "/inner.htm", "", true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(panora->IsBusy());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(panora->TopSet->FocusedViewer.data(), nullptr);
  EXPECT_NE(panora->CurrentViewer(), nullptr);
}

TEST_F(FrameLoad, ReloadAllKeepsEveryPosition) {
  Write("long.htm", Page("Long", 80));
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=long.htm><frame src=long.htm#p40></frameset>");
  Open("set.htm");
  const int pos = Frames()[1]->DocViewer->VPos();
  ASSERT_GT(pos, 0);
  std::string changed = Page("Long", 80);
  changed.replace(changed.find("<title>Long"), 11, "<title>Changed");
  Write("long.htm", changed);
  panora->ReloadAll();
  EXPECT_EQ(Frames()[1]->DocViewer->DocTitle(), "Changed");
  EXPECT_EQ(Frames()[1]->DocViewer->VPos(), pos);
  EXPECT_EQ(Frames()[0]->DocViewer->VPos(), 0);
}

}  // namespace

namespace {

TEST_F(FrameLoad, ALoadThatFailsAfterTheFirstEntryLeavesNoEntryOfTheFreedSet) {
  Write("p.htm", Page("P"));
  Write("inner.htm", "<frameset rows=\"*,*\"><frame src=p.htm><frame src=p.htm></frameset>");
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=inner.htm><frame src=p.htm></frameset>");
  // The application's handler fails at the first entry: that of the frame
  // that shows inner.htm, made once its set was read.
  bool failed = false;
  panora->OnHistoryChange = [&](QObject*) {
    if (!failed) {
      failed = true;
      throw std::runtime_error("handler failed");
    }
  };
  Open("set.htm");
  Panora::TFrame* frame = Frames()[0];
  EXPECT_TRUE(failed);
  EXPECT_EQ(frame->NestedSet, nullptr);
  ASSERT_NE(frame->DocViewer, nullptr);
  EXPECT_TRUE(frame->ShowsError);
  EXPECT_EQ(frame->Bevel(), 2);
  for (const Panora::TLocalEntry& e : frame->LocalNames) EXPECT_EQ(e.Set, nullptr);
  // Going back and forth over it touches nothing freed.
  Click(2, "inner.htm");
  panora->StepBack();
  panora->StepBack();
  QCoreApplication::processEvents();
}

}  // namespace
