// Frame-set pages as trees: sizes, borders, names and what each frame shows.
#include "PanoraFixture.h"

using namespace panoratest;

namespace {

// Tests here write a frame-set page, open it and compare the resulting tree with expected pixels,
// borders, names or viewers. SetPage supplies the markup of uniform sets, and Boundaries reads
// back how the top set divided its space, so both serve the currently open control.
class FrameTree : public PanoraTest {
 protected:
  // A set of the given attributes with n frames of empty pages.
  std::string SetPage(const std::string& attributes, int frames) {
    // Only the frames' page is written here. The set's own markup is returned, and the caller must
    // write it before Open.
    Write("e.htm", Page("E"));
    std::string html = "<frameset " + attributes + ">";
    for (int i = 0; i < frames; ++i) html += "<frame src=\"e.htm\">";
    return html + "</frameset>";
  }
  // A set of DimCount rows or columns has DimCount + 1 edges, the first at 0. The copy stops
  // there, so anything further in BoundaryPos stays out of the comparison.
  std::vector<int> Boundaries() {
    const Panora::TFrameSet& s = *panora->TopSet;
    return std::vector<int>(s.BoundaryPos.begin(), s.BoundaryPos.begin() + s.DimCount + 1);
  }
};

TEST_F(FrameTree, ColumnsAndRowsAreSizedFromTheirValues) {
  struct Case {
    const char* attributes;
    int frames, width, height;
    std::vector<int> boundaries;
    int dimTotal;
  };
  // Fixed values are taken first and stars share the rest: 100 of 400 leaves 300, so the edges are
  // 100, 250 and 400. Values that overrun are scaled down, 80% twice becoming 50 and 50. For "2,3"
  // the total stays 5 and the edges are scaled from it: 2/5 of 100 is 40.
  const Case cases[] = {
      {"rows=\"*\"", 1, 400, 300, {0, 300}, 300},
      {"cols=\"100,*,*\"", 3, 400, 300, {0, 100, 250, 400}, 400},
      {"cols=\"*,*,*\"", 3, 301, 300, {0, 100, 200, 300}, 300},  // the last column of pixels stays uncovered
      {"rows=\"25%,*\"", 2, 300, 200, {0, 50, 200}, 200},
      {"rows=\"80%,80%\"", 2, 300, 100, {0, 50, 100}, 100},
      {"cols=\"200,200\"", 2, 300, 100, {0, 150, 300}, 300},
      {"rows=\"2,3\" cols=\"*,*\"", 2, 300, 100, {0, 40, 100}, 5},  // ROWS of two values wins...
      {"rows=\"*\" cols=\"*,*\"", 2, 300, 100, {0, 150, 300}, 300},  // ...one value does not
      {"", 2, 300, 100, {0, 150, 300}, 300},                          // neither: equal columns
      {"rows=\"*\"", 3, 300, 90, {0, 30, 60, 90}, 90},               // extra frames get a share each
      {"cols=\"*,*,*\"", 3, 2, 90, {0, 0, 0, 0}, 0},                 // shares of nothing: no division by 0
  };
  for (const Case& c : cases) {
    // The size is set before the page is opened, since the expected edges hold only for this
    // case's width and height.
    Make(c.width, c.height);
    Write("set.htm", SetPage(c.attributes, c.frames));
    Open("set.htm");
    EXPECT_EQ(Boundaries(), c.boundaries) << c.attributes;
    EXPECT_EQ(panora->TopSet->DimTotal, c.dimTotal) << c.attributes;
  }
}

// One frame is given for three rows, so two are made up without a source or viewer. They still
// take full shares: 300 / 3 puts them at 100 and 200.
TEST_F(FrameTree, MissingFramesAreAddedEmpty) {
  Write("set.htm", SetPage("rows=\"*,*,*\"", 1));
  Open("set.htm");
  EXPECT_EQ(Tree(),
            "TFrameSet 0 0 400 300 rows 3 border=2 outer=0 fixed=- title=\"\" file=\"set.htm\" named=-\n"
            "  TFrame 0 0 400 100 name=\"\" src=\"e.htm\" show=html border=2 scrollbars=both margin=10,5 noresize=no\n"
            "  TFrame 0 100 400 100 name=\"\" src=\"\" show=empty border=2 scrollbars=- margin=- noresize=no\n"
            "  TFrame 0 200 400 100 name=\"\" src=\"\" show=empty border=2 scrollbars=- margin=- noresize=no\n");
}

TEST_F(FrameTree, BordersOfTheTopSet) {
  struct Case {
    const char* attributes;
    int frameBevel, outer;
  };
  // The outer border fills up what the frames' bevel lacks of 2 pixels: bevel 0 gives 2, bevel 1
  // gives 1, and 2 or more gives 0.
  const Case cases[] = {
      {"frameborder=0", 0, 2}, {"border=1", 1, 1}, {"border=5", 5, 0},
      {"", 2, 0},              {"border=-3", 0, 2},  // a negative width is none
      {"border=4 frameborder=0", 4, 0},              // BORDER before FRAMEBORDER
  };
  // The geometry check below relies on a 400 x 300 host. With an outer border of 1, 398 pixels are
  // halved to 199 for each column, and the height is 298.
  for (const Case& c : cases) {
    Write("set.htm", SetPage(std::string("cols=\"*,*\" ") + c.attributes, 2));
    Open("set.htm");
    const Panora::TFrameSet& top = *panora->TopSet;
    EXPECT_EQ(top.BorderSize, c.frameBevel) << c.attributes;
    EXPECT_EQ(top.OuterBorder, c.outer) << c.attributes;
    EXPECT_EQ(top.Bevel(), c.outer) << c.attributes;
    for (Panora::TFrame* f : Frames()) EXPECT_EQ(f->Bevel(), c.frameBevel) << c.attributes;
    // The frames lie inside the outer bevel.
    EXPECT_EQ(Frames()[0]->geometry(), QRect(c.outer, c.outer, 200 - c.outer, 300 - 2 * c.outer)) << c.attributes;
    // The viewer has no border of its own when the frames have no bevel.
    EXPECT_EQ(Frames()[0]->DocViewer->BorderStyle(), c.frameBevel == 0 ? Scrivo::htNone : Scrivo::htFocused);
  }
}

// The outer border must be worked out afresh on each load. A leftover 2 would push the first frame
// to 2,2 and shrink it to 198 x 296.
TEST_F(FrameTree, ReloadingTheSameFileDropsTheOuterBorderOfItsLastLoad) {
  Write("set.htm", SetPage("cols=\"*,*\" frameborder=0", 2));
  Open("set.htm");
  ASSERT_EQ(panora->TopSet->OuterBorder, 2);
  Write("set.htm", SetPage("cols=\"*,*\"", 2));
  Open("set.htm");
  EXPECT_EQ(panora->TopSet->OuterBorder, 0);
  EXPECT_EQ(panora->TopSet->Bevel(), 0);
  EXPECT_EQ(Frames()[0]->geometry(), QRect(0, 0, 200, 300));
}

TEST_F(FrameTree, AttributesOfFrames) {
  Write("a.htm", Page("A", 80));
  Write("set.htm",
        "<frameset cols=\"*,*,*\">"
        "<frame src=\" a.htm#p40 \" name=Main scrolling=NO marginwidth=3 marginheight=50 noresize>"
        "<frame src=\"A.HTM\" name=main marginwidth=51>"  // a repeated name keeps its first frame
        "<frame></frameset>");
  Open("set.htm");
  const std::vector<Panora::TFrame*> f = Frames();
  ASSERT_EQ(f.size(), 3u);
  // Blanks around the source are dropped and the name is split at the "#", which stays with the
  // anchor. The rest is completed to a full path.
  EXPECT_EQ(f[0]->Anchor, "#p40");
  EXPECT_EQ(f[0]->SourceName, dir.Path() + "/a.htm");
  EXPECT_TRUE(f[0]->NoScrollBars);
  EXPECT_EQ(f[0]->DocViewer->ScrollBars(), Scrivo::ssNone);
  // Both margins are accepted as given; 50 is the largest value that still counts.
  EXPECT_EQ(f[0]->DocViewer->MarginWidth(), 3);
  EXPECT_EQ(f[0]->DocViewer->MarginHeight(), 50);
  EXPECT_TRUE(f[0]->FixedSize);
  EXPECT_EQ(f[1]->DocViewer->MarginWidth(), 10);  // beyond 50 the viewer keeps its own
  // Names are keyed in upper case, so "Main" and "main" collide and the second frame adds no
  // entry.
  EXPECT_EQ(panora->TopSet->NamedFrames.size(), 1u);
  EXPECT_EQ(panora->TopSet->NamedFrames.at("MAIN"), f[0]);
  EXPECT_FALSE(f[2]->HasSource);
  EXPECT_EQ(f[2]->DocViewer, nullptr);
  // The anchored frame opened at its anchor.
  EXPECT_GT(f[0]->DocViewer->VPos(), 0);
}

TEST_F(FrameTree, SourceNamesAreCompletedAgainstTheBase) {
  testsupport::TempDir other;
  other.Write("b.htm", Page("B"));
  Write("sub/c.htm", Page("C"));
  // b.htm exists only in the other directory, so its title proves that the base was used. A full
  // path is left alone by the base.
  Write("set.htm", "<head><base href=\"" + other.Path() + "/index.htm\"></head>"
                   "<frameset cols=\"*,*\"><frame src=\"b.htm\"><frame src=\"" + dir.Path() + "/sub/c.htm\"></frameset>");
  // Without a base, names are completed against the page's own directory. "sub/C.htm" must find
  // c.htm despite its case.
  Write("plain.htm", "<frameset cols=\"*,*\"><frame src=\"sub/C.htm\"><frame src=\"sub/nothing.htm\"></frameset>");
  Open("set.htm");
  EXPECT_EQ(Frames()[0]->DocViewer->DocTitle(), "B");
  EXPECT_EQ(Frames()[1]->DocViewer->DocTitle(), "C");
  Open("plain.htm");
  EXPECT_EQ(Frames()[0]->DocViewer->DocTitle(), "C");
  EXPECT_TRUE(Frames()[1]->ShowsError);
}

TEST_F(FrameTree, ResizingRestoresTheSizesOfRowsAndColumns) {
  Write("set.htm", SetPage("cols=\"100,*\"", 2));
  Open("set.htm");
  // The fixed column keeps its 100 pixels and the star column grows to 500. The viewer follows its
  // frame, less the bevel of 2 on each side: 496 x 196.
  panora->resize(600, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(Boundaries(), (std::vector<int>{0, 100, 600}));
  EXPECT_EQ(Frames()[1]->geometry(), QRect(100, 0, 500, 200));
  EXPECT_EQ(Frames()[1]->DocViewer->geometry(), QRect(2, 2, 496, 196));
}

}  // namespace

namespace {

TEST_F(FrameTree, ASetShowingOneDocumentGivesItTheWholeSet) {
  Write("e.htm", Page("E"));
  Write("f.htm", Page("F", 60));
  Write("set.htm", "<frameset cols=\"100,*\"><frame src=e.htm><frameset rows=\"30%,*,*\" name=inner>"
                   "<frame src=e.htm name=x><frame src=e.htm><frame src=e.htm></frameset></frameset>");
  Open("set.htm");
  auto* inner = qobject_cast<Panora::TSubFrameSet*>(panora->TopSet->Children.at(1));
  ASSERT_NE(inner, nullptr);
  // The old division of 30%,*,* must go along with the three frames. If it stayed, the new frame
  // would cover only part of the height.
  inner->ShowSingleDocument(dir.Path() + "/f.htm", "#p30");
  QCoreApplication::processEvents();
  ASSERT_EQ(inner->Children.size(), 1u);
  auto* frame = qobject_cast<Panora::TFrame*>(inner->Children[0]);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->geometry(), inner->rect());
  ASSERT_NE(frame->DocViewer, nullptr);
  EXPECT_EQ(frame->DocViewer->DocTitle(), "F");
  EXPECT_GT(frame->DocViewer->VPos(), 0);
  // The frames it showed are gone from the names and the lists.
  EXPECT_EQ(panora->TopSet->NamedFrames.count("X"), 0u);
  // Four viewers become two: the left column's e.htm and the new f.htm.
  EXPECT_EQ(panora->TopSet->ViewerList.size(), 2u);
  EXPECT_EQ(panora->TopSet->FrameList.size(), 2u);
}

}  // namespace
