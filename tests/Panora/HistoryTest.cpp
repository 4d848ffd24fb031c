// Back and forward across frames and top documents.
#include "PanoraFixture.h"

#include <random>

using namespace panoratest;

namespace {

// The tests click links in a small site and check what each step back or forward brings into view.
// SetUp writes pages titled by their own names, so Shown can tell from the titles which file each
// frame holds. Back and Forward settle the control after the step, and changes counts the history
// events until a test resets it.
class FrameHistory : public PanoraTest {
 protected:
  void SetUp() override {
    PanoraTest::SetUp();
    // A limit of 6 is below the seven single pages written here, so opening them all pushes out
    // the oldest.
    panora->SetHistoryMaxCount(6);
    panora->OnHistoryChange = [this](QObject*) { ++changes; };
    for (const char* name : {"a1", "a2", "a3", "b1", "b2", "c1", "c2"}) Write(std::string(name) + ".htm", Page(name, 60));
    Write("two.htm", "<title>Two</title><frameset cols=\"*,*\"><frame src=a1.htm name=A><frame src=b1.htm name=B></frameset>");
    Write("other.htm", Page("Other", 60));
  }
  // The names the frames show, in tree order.
  std::string Shown() {
    // A frame showing a nested set adds "set", and the frames of that set follow as entries of
    // their own. A frame with neither viewer nor set adds "-".
    std::string s;
    for (Panora::TFrame* f : Frames()) {
      if (!s.empty()) s += ' ';
      s += f->DocViewer ? f->DocViewer->DocTitle() : f->NestedSet ? "set" : "-";
    }
    return s;
  }
  void Back() {
    panora->StepBack();
    Settle();
  }
  void Forward() {
    panora->StepForward();
    Settle();
  }
  int changes = 0;
};

// Steps of all frames form one sequence, undone newest first: b2, then a3, then a2. Only when no
// frame step is left does Back leave two.htm for other.htm.
TEST_F(FrameHistory, BackUndoesTheNewestFrameStepFirstThenTheTopLevel) {
  Open("other.htm");
  Open("two.htm");
  Click(1, "a2.htm");
  Click(1, "a3.htm");
  Click(2, "b2.htm");
  EXPECT_EQ(Shown(), "a3 b2");
  ASSERT_TRUE(panora->BackButtonEnabled());
  Back();
  EXPECT_EQ(Shown(), "a3 b1");
  Back();
  EXPECT_EQ(Shown(), "a2 b1");
  Back();
  EXPECT_EQ(Shown(), "a1 b1");
  Back();
  EXPECT_EQ(panora->TopTitle(), "Other");
  EXPECT_FALSE(panora->BackButtonEnabled());
  // Forward comes back to the set as it was left, then redoes the steps in
  // the order they were first made.
  Forward();
  EXPECT_EQ(Shown(), "a1 b1");
  Forward();
  EXPECT_EQ(Shown(), "a2 b1");
  // Two steps remain, a3 in the first frame and then b2 in the second, in the order of the clicks.
  Forward();
  Forward();
  EXPECT_EQ(Shown(), "a3 b2");
  EXPECT_FALSE(panora->FwdButtonEnabled());
}

TEST_F(FrameHistory, ForwardRedoesFirstWhatBackUndidLast) {
  Open("two.htm");
  Click(1, "a2.htm");
  Click(2, "b2.htm");
  Back();  // B
  Back();  // A
  EXPECT_EQ(Shown(), "a1 b1");
  // Frame A's step was made first and undone last, so it returns first. Taking the newest step
  // instead would show "a1 b2".
  Forward();
  EXPECT_EQ(Shown(), "a2 b1");
  Forward();
  EXPECT_EQ(Shown(), "a2 b2");
}

TEST_F(FrameHistory, ANewLinkAfterBackDropsTheForwardEntriesOfEveryFrame) {
  Open("two.htm");
  Click(1, "a2.htm");
  Click(2, "b2.htm");
  Back();
  Back();
  ASSERT_TRUE(panora->FwdButtonEnabled());
  // Both frames stand at their older entry here. The link replaces a2 by a3 in its own frame and
  // also drops b2 from the other, since redoing b2 would belong to a path already left.
  Click(1, "a3.htm");
  EXPECT_FALSE(panora->FwdButtonEnabled());
  EXPECT_EQ(History(),
            "history current=0 back=yes forward=no\n"
            "  top 0 file=\"two.htm\" title=\"Two\"\n"
            "  frame 1 index=0 entries=\"a3.htm\",\"a1.htm\"\n"
            "  frame 2 index=0 entries=\"b1.htm\"\n");
}

TEST_F(FrameHistory, WithoutTopLevelHistoryFramesStillRecord) {
  // A limit of 0 turns off only the list of top documents. The frames' own lists still grow, so
  // Back works within the set but cannot return to other.htm.
  panora->SetHistoryMaxCount(0);
  Open("other.htm");
  Open("two.htm");
  // Reset after the two opens, so that only the events of the click are counted.
  changes = 0;
  Click(1, "a2.htm");
  EXPECT_TRUE(panora->HistoryNames().empty());
  EXPECT_EQ(Frames()[0]->LocalNames.size(), 2u);
  EXPECT_GT(changes, 0);
  Back();
  EXPECT_EQ(Shown(), "a1 b1");
  Back();  // nothing more to go back to
  EXPECT_EQ(panora->TopTitle(), "Two");
}

TEST_F(FrameHistory, TheSameTopFileAgainSharesItsSet) {
  Open("a1.htm#p40");
  Scrivo::TScrivo* v = panora->CurrentViewer();
  const int deep = v->VPos();
  ASSERT_GT(deep, 0);
  Panora::TFrameSet* set = panora->TopSet;
  // The same file without its anchor makes a second entry but no second set. The two entries
  // differ only in what they remember, such as the scroll position.
  Open("a1.htm");
  ASSERT_EQ(panora->History().size(), 2u);
  EXPECT_EQ(panora->History()[0].Set, set);
  EXPECT_EQ(panora->History()[1].Set, set);
  EXPECT_EQ(panora->TopSet, set);
  const int top = panora->CurrentViewer()->VPos();
  // Entries run newest first, so 1 is the opening at #p40. The jump must restore its position even
  // though the set on show stays the same.
  panora->GoToHistoryEntry(1);
  EXPECT_EQ(panora->TopSet, set);
  EXPECT_EQ(panora->CurrentViewer()->VPos(), deep);
  panora->GoToHistoryEntry(0);
  EXPECT_EQ(panora->CurrentViewer()->VPos(), top);
}

TEST_F(FrameHistory, EntriesKeepScrollPositions) {
  Open("a1.htm");
  // The positions 30 and 12 are set without any link, so they can come back only if leaving a page
  // stores where it stood.
  panora->CurrentViewer()->SetVPos(30);
  Open("two.htm");
  Frames()[1]->DocViewer->SetVPos(12);
  Click(2, "b2.htm");
  Back();
  EXPECT_EQ(Frames()[1]->DocViewer->VPos(), 12);
  Back();
  EXPECT_EQ(panora->TopTitle(), "a1");
  EXPECT_EQ(panora->CurrentViewer()->VPos(), 30);
}

TEST_F(FrameHistory, LoweringTheLimitEmptiesEveryHistory) {
  Open("other.htm");
  Open("two.htm");
  Click(1, "a2.htm");
  changes = 0;
  // Two top entries would fit within 3, yet lowering the limit clears the lists instead of
  // trimming them. The frames' lists go too, and the whole change raises one event.
  panora->SetHistoryMaxCount(3);
  EXPECT_TRUE(panora->HistoryNames().empty());
  for (Panora::TFrame* f : Frames()) EXPECT_TRUE(f->LocalNames.empty());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(panora->BackButtonEnabled());
  // With nothing recorded there is nothing to raise.
  panora->SetHistoryMaxCount(2);
  EXPECT_EQ(changes, 1);
}

TEST_F(FrameHistory, JumpsWhileBusyAreIgnored) {
  Open("other.htm");
  Open("two.htm");
  // The flag is set by hand to stand for a load in progress. The same jump succeeds once it is
  // cleared, which shows that the flag alone held it back.
  panora->OwnBusy = true;
  panora->GoToHistoryEntry(1);
  panora->StepBack();
  panora->OwnBusy = false;
  EXPECT_EQ(panora->TopTitle(), "Two");
  panora->GoToHistoryEntry(1);
  EXPECT_EQ(panora->TopTitle(), "Other");
}

TEST_F(FrameHistory, TheOldestOfSevenTopDocumentsGoesWithItsSet) {
  std::vector<QPointer<Panora::TFrameSet>> sets;
  for (const char* name : {"a1", "a2", "a3", "b1", "b2", "c1", "c2"}) {
    Open(std::string(name) + ".htm");
    // A QPointer turns null when its object is destroyed, so it can tell a freed set from a kept
    // one without touching it.
    sets.emplace_back(panora->TopSet);
  }
  ASSERT_EQ(panora->HistoryNames().size(), 6u);
  // With the newest first, the last name is the oldest survivor: a1 has dropped out and a2 is now
  // at the end.
  EXPECT_EQ(Panora::BaseNameOf(panora->HistoryNames().back()), "a2.htm");
  Settle();
  EXPECT_TRUE(sets[0].isNull());
  for (std::size_t i = 1; i < sets.size(); ++i) EXPECT_FALSE(sets[i].isNull()) << i;
}

TEST_F(FrameHistory, BackAndForwardAcrossNestedFrameSets) {
  Write("inner.htm", "<frameset rows=\"*,*\"><frame src=c1.htm name=C><frame src=b1.htm></frameset>");
  Open("two.htm");
  Click(1, "inner.htm");  // frame A now shows a set: A, C, its second frame, B
  EXPECT_EQ(Shown(), "set c1 b1 b1");
  Click(2, "c2.htm");     // into the nested set's frame C
  EXPECT_EQ(Shown(), "set c2 b1 b1");
  Back();
  EXPECT_EQ(Shown(), "set c1 b1 b1");
  Back();
  EXPECT_EQ(Shown(), "a1 b1");
  // The nested set is kept for Forward, but its names are withdrawn while it is out of view.
  // Otherwise a link aimed at C could load into a hidden frame.
  EXPECT_EQ(panora->TopSet->NamedFrames.count("C"), 0u);
  Forward();
  EXPECT_EQ(Shown(), "set c1 b1 b1");
  EXPECT_EQ(panora->TopSet->NamedFrames.count("C"), 1u);
  Forward();
  EXPECT_EQ(Shown(), "set c2 b1 b1");
  // A new link in A drops the set it showed from the history; it is freed.
  Back();
  Back();
  // After two steps back, frame A stands at entry 1, a1.htm. Entry 0 is the forward entry for
  // inner.htm and holds the nested set, which the next link discards.
  QPointer<Panora::TSubFrameSet> nested = Frames()[0]->LocalNames.at(0).Set;
  ASSERT_FALSE(nested.isNull());
  Click(1, "a2.htm");
  EXPECT_TRUE(nested.isNull());
  EXPECT_EQ(Shown(), "a2 b1");
}

TEST_F(FrameHistory, EveryStepEndsTheBackgroundSound) {
  Open("two.htm");
  int stops = 0;
  panora->OnSoundRequest = [&](QObject*, const std::string& src, int16_t, bool terminate) {
    // An empty source together with terminate is the request to stop. The checks ask for at least
    // one, so repeated stops do no harm.
    if (src.empty() && terminate) ++stops;
  };
  Click(1, "a2.htm");
  stops = 0;
  Back();
  EXPECT_GE(stops, 1);
  stops = 0;
  Forward();
  EXPECT_GE(stops, 1);
}

TEST_F(FrameHistory, ManyStepsStillGoForward) {
  // Far more frame steps than a 16-bit counter with a cut-off at 9,999 allows.
  Open("two.htm");
  // Uses up 12,000 sequence numbers, so the click gets one well above 9,999. Forward must still
  // find that step by its number.
  for (int i = 0; i < 12000; ++i) (void)Panora::NextSequenceNumber();
  Click(1, "a2.htm");
  Back();
  ASSERT_TRUE(panora->FwdButtonEnabled());
  Forward();
  EXPECT_EQ(Shown(), "a2 b1");
}

// Links, Back, Forward, history jumps, drags and reloads at random over a
// small site of nested frame sets; run in the sanitizer build, any bad
// access or leak of a freed set shows there.
TEST_F(FrameHistory, ReloadingADocumentTakesItsNewTitle) {
  Open("a1.htm");
  Open("other.htm");
  changes = 0;
  std::string renamed = Page("Other", 60);
  // The 12 is the length of "<title>Other". The title must be in the page, because replace throws
  // when find comes back with npos.
  renamed.replace(renamed.find("<title>Other"), 12, "<title>Renamed");
  Write("other.htm", renamed);
  panora->ReloadAll();
  EXPECT_EQ(panora->TopTitle(), "Renamed");
  ASSERT_EQ(panora->History().size(), 2u);
  // Reloading updates the current entry in place: no third entry appears and the older title is
  // untouched.
  EXPECT_EQ(panora->History()[0].Title, "Renamed");
  EXPECT_EQ(panora->History()[1].Title, "a1");
  EXPECT_EQ(changes, 1) << "the history's titles changed";
  panora->ReloadAll();
  EXPECT_EQ(changes, 1) << "nothing changed";
  Back();
  Forward();
  EXPECT_EQ(panora->TopTitle(), "Renamed");
  // A frame set's title is its own document's, whatever its frames show.
  Open("two.htm");
  // Only a page inside a frame gets a new title here. It must show in that frame and leave the
  // title of the set alone.
  std::string a = Page("a1", 60);
  a.replace(a.find("<title>a1"), 9, "<title>A again");
  Write("a1.htm", a);
  panora->ReloadAll();
  EXPECT_EQ(Shown(), "A again b1");
  EXPECT_EQ(panora->TopTitle(), "Two");
}

TEST_F(FrameHistory, RandomWalk) {
  Write("inner.htm", "<title>Inner</title><frameset rows=\"*,*\"><frame src=c1.htm name=C><frame src=two.htm></frameset>");
  Write("top.htm", "<title>Top</title><frameset cols=\"120,*\"><frame src=inner.htm name=L><frame src=a1.htm name=R></frameset>");
  const char* const pages[] = {"a1.htm", "a2.htm", "b1.htm", "c2.htm", "inner.htm", "two.htm", "top.htm", "other.htm#p30"};
  const char* const targets[] = {"", "_self", "_parent", "_top", "A", "B", "C", "L", "R", "_blank"};
  // The fixed seed gives the same stream of numbers on each run, so a failing step can be reached
  // again.
  std::mt19937 random(1234);
  Open("top.htm");
  // What the walk went through, so that it is known to cover the cases.
  int nestedShown = 0, topChanges = 0, boundaryMoves = 0, frameSteps = 0;
  for (int step = 0; step < 600; ++step) {
    Panora::TFrameSet* topBefore = panora->TopSet;
    const std::string treeBefore = Tree();
    int localBefore = 0;
    for (Panora::TFrame* f : Frames()) localBefore += f->LocalIndex;
    // Of ten values, 0 to 3 follow a link, 4 and 5 go back, 6 goes forward, 7 jumps in the
    // history, 8 drags a boundary and 9 reloads.
    const int what = static_cast<int>(random() % 10);
    const std::vector<Panora::TFrame*> frames = Frames();
    try {
      if (what < 4 && !frames.empty()) {
        // Click counts frames from 1, the vector from 0. Frames without a viewer have no link to
        // follow, and such a step does nothing.
        const int k = 1 + static_cast<int>(random() % frames.size());
        if (frames[static_cast<std::size_t>(k - 1)]->DocViewer)
          Click(k, dir.Path() + "/" + pages[random() % std::size(pages)], targets[random() % std::size(targets)]);
      } else if (what < 6) {
        Back();
      } else if (what < 7) {
        Forward();
      } else if (what < 8) {
        // Index 6 lies beyond a full history of six entries, and smaller ones do while it is
        // shorter, so jumps out of range are tried too.
        panora->GoToHistoryEntry(static_cast<int>(random() % 7));
      } else if (what < 9) {
        // A press on the bevel just before a boundary of some set.
        std::vector<Panora::TSubFrameSet*> sets;
        // findChildren returns descendants only, hence the separate test of the top set. Sets kept
        // by the history but not on show are skipped, and needing two or more ranges keeps the
        // modulus below from being zero.
        for (Panora::TSubFrameSet* set : panora->TopSet->findChildren<Panora::TSubFrameSet*>())
          if (set->isVisibleTo(panora.get()) && set->DimCount > 1) sets.push_back(set);
        if (panora->TopSet->DimCount > 1) sets.push_back(panora->TopSet);
        if (!sets.empty()) {
          Panora::TSubFrameSet* set = sets[random() % sets.size()];
          // Picks an inner boundary, never the first or last edge: three columns give 1 or 2.
          const int k = 1 + static_cast<int>(random() % static_cast<unsigned>(set->DimCount - 1));
          // Boundaries are measured inside the outer border. A boundary at 100 with an outer
          // border of 2 is pressed at 101, one pixel before it.
          const int at = set->BoundaryPos[static_cast<std::size_t>(k)] - 1 + set->OuterBorder;
          const QPoint local = set->IsRows ? QPoint(set->width() / 2, at) : QPoint(at, set->height() / 2);
          const QPoint from = set->mapTo(panora.get(), local);
          // Gives -60 to 60, so drags go both ways and may also end where they began.
          const int shift = static_cast<int>(random() % 121) - 60;
          Panora::DragMouse(*panora, from, from + (set->IsRows ? QPoint(0, shift) : QPoint(shift, 0)));
        }
      } else {
        panora->ReloadAll();
      }
    } catch (const std::exception&) {
      // A link to a missing anchor page may fail; the walk goes on.
    }
    Settle();
    // What is shown is consistent: every name is a frame shown, every
    // viewer of the list lives, the lists agree with the tree.
    std::vector<Panora::TFrame*> now = Frames();
    for (const auto& [name, frame] : panora->TopSet->NamedFrames)
      ASSERT_NE(std::find(now.begin(), now.end(), frame), now.end()) << name << " at step " << step;
    ASSERT_EQ(panora->TopSet->FrameList.size(), now.size()) << step;
    for (const Panora::TFrame* f : now) {
      ASSERT_LE(f->Depth(), Panora::kMaxFrameDepth);
      // The maximum with 1 lets a frame without entries keep index 0; otherwise the index must
      // point at an entry.
      ASSERT_LT(f->LocalIndex, std::max<int>(1, static_cast<int>(f->LocalNames.size())));
    }
    for (const Panora::THistoryEntry& e : panora->History()) ASSERT_NE(e.Set, nullptr);
    int localAfter = 0;
    for (Panora::TFrame* f : now) {
      if (f->NestedSet) ++nestedShown;
      localAfter += f->LocalIndex;
    }
    if (panora->TopSet != topBefore) ++topChanges;
    // The tree text contains positions and sizes, so after a drag a different text means that a
    // boundary really moved.
    if (what == 8 && Tree() != treeBefore) ++boundaryMoves;
    // Back and Forward shift a frame's index in its list. A changed sum under the same top set
    // therefore marks a step within a frame, not between top documents.
    if ((what == 4 || what == 5 || what == 6) && localAfter != localBefore && panora->TopSet == topBefore) ++frameSteps;
  }
  // These floors keep the walk meaningful. A change to the seed, pages or choices that stops it
  // reaching nested sets or drags fails here instead of passing unnoticed.
  EXPECT_GT(nestedShown, 50);
  EXPECT_GT(topChanges, 10);
  EXPECT_GT(boundaryMoves, 3);
  EXPECT_GT(frameSteps, 10);
}

}  // namespace
