// orlanta-dump frames: the tree, the steps and the histories as the tool prints them.
#include "PanoraFixture.h"

#include <sstream>

using namespace panoratest;

namespace {

// Each test writes its pages into `dir`, hands a command line to `Run` and compares the exit code
// and the two text streams with literal text. Steps act in the order of the arguments, so a later
// step sees what the earlier ones did.
class FramesDump : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("a1.htm", Page("a1"));
    dir.Write("a2.htm", Page("a2"));
    dir.Write("a3.htm", Page("a3"));
    dir.Write("b2.htm", Page("b2"));
    dir.Write("b1.htm", Page("b1"));
    dir.Write("two.htm", "<title>Two</title><frameset cols=\"*,*\"><frame src=a1.htm name=A><frame src=b1.htm name=B>"
                         "</frameset>");
    dir.Write("rows.htm", "<frameset rows=\"100,*\"><frame src=a1.htm><frame src=b1.htm noresize></frameset>");
  }
  // Takes `args` by value because it rewrites them: a bare page name such as "two.htm" gets the
  // directory in front, while a name that already holds a slash stays as given. Both streams are
  // emptied first, so checks after a call see that run alone.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    for (std::string& a : args)
      if (a.size() > 4 && a.ends_with(".htm") && a.find('/') == std::string::npos) a = dir.Path() + "/" + a;
    const int rc = Panora::RunFramesDump(args, out, err);
    QCoreApplication::processEvents();
    return rc;
  }
  testsupport::TempDir dir;
  std::ostringstream out, err;
};

TEST_F(FramesDump, StepsInTwoFramesAndBack) {
  ASSERT_EQ(Run({"two.htm", "--width", "400", "--height", "300", "--link", "1", "a2.htm", "--link", "1", "a3.htm",
                 "--link", "2", "b2.htm", "--back", "--back"}),
            0);
  EXPECT_EQ(err.str(), "");
  // Entries run from newest to oldest. The first `--back` undoes the latest step, b2.htm in frame
  // 2, and the second undoes a3.htm in frame 1, so both frames end at index 1. a1.htm is still
  // behind, hence back=yes.
  EXPECT_EQ(out.str(),
            "TFrameSet 0 0 400 300 cols 2 border=2 outer=0 fixed=- title=\"Two\" file=\"two.htm\" named=A:1,B:2\n"
            "  TFrame 0 0 200 300 name=\"A\" src=\"a2.htm\" show=html border=2 scrollbars=both margin=10,5 noresize=no\n"
            "  TFrame 200 0 200 300 name=\"B\" src=\"b1.htm\" show=html border=2 scrollbars=both margin=10,5 noresize=no\n"
            "history current=0 back=yes forward=yes\n"
            "  top 0 file=\"two.htm\" title=\"Two\"\n"
            "  frame 1 index=1 entries=\"a3.htm\",\"a2.htm\",\"a1.htm\"\n"
            "  frame 2 index=1 entries=\"b2.htm\",\"b1.htm\"\n");
}

TEST_F(FramesDump, TargetsTopDocumentsAndTheLimit) {
  ASSERT_EQ(Run({"two.htm", "--max", "2", "--link", "1", "a2.htm", "_top", "--link", "1", "a3.htm", "--history", "1"}), 0);
  EXPECT_EQ(err.str(), "");
  const std::string s = out.str();
  EXPECT_NE(s.find("title=\"a2\" file=\"a2.htm\""), std::string::npos) << s;
  // Three top documents were opened: two.htm, a2.htm through `_top`, then a3.htm. `--max 2` drops
  // two.htm, so going to entry 1 leaves nothing further back.
  EXPECT_NE(s.find("history current=1 back=no forward=yes\n"
                   "  top 0 file=\"a3.htm\" title=\"a3\"\n"
                   "  top 1 file=\"a2.htm\" title=\"a2\"\n"),
            std::string::npos)
      << s;
}

TEST_F(FramesDump, CursorsAndADrag) {
  dir.Write("free.htm", "<frameset rows=\"100,*\"><frame src=a1.htm><frame src=b1.htm></frameset>");
  ASSERT_EQ(Run({"free.htm", "--width", "300", "--height", "400", "--cursor", "150", "99", "--cursor", "150", "103",
                 "--drag", "150", "99", "150", "200", "--cursor", "150", "199"}),
            0);
  // The boundary starts at 100. With 2-pixel bevels, row 99 is on the first frame's bevel, but row
  // 103 is past the second's, which covers 100 and 101. After the drag to 200, row 199 is the
  // bevel.
  EXPECT_NE(out.str().find("cursor 150 99 vsplit\n"
                           "cursor 150 103 other\n"
                           "cursor 150 199 vsplit\n"
                           "TFrameSet 0 0 300 400 rows 2 border=2 outer=0 fixed=- title=\"\" file=\"free.htm\" named=-\n"
                           "  TFrame 0 0 300 200 name=\"\" src=\"a1.htm\""),
            std::string::npos)
      << out.str();
  // Beside a NORESIZE frame the boundary stays.
  ASSERT_EQ(Run({"rows.htm", "--width", "300", "--height", "400", "--cursor", "150", "99", "--cursor", "150", "103",
                 "--drag", "150", "99", "150", "200", "--cursor", "150", "199"}),
            0);
  // Boundaries count from 0 at the top edge, so fixed=1,2 names both edges of the second frame.
  // The drag changes nothing: the frames keep heights 100 and 300.
  EXPECT_EQ(out.str(),
            "cursor 150 99 other\n"
            "cursor 150 103 other\n"
            "cursor 150 199 other\n"
            "TFrameSet 0 0 300 400 rows 2 border=2 outer=0 fixed=1,2 title=\"\" file=\"rows.htm\" named=-\n"
            "  TFrame 0 0 300 100 name=\"\" src=\"a1.htm\" show=html border=2 scrollbars=both margin=10,5 noresize=no\n"
            "  TFrame 0 100 300 300 name=\"\" src=\"b1.htm\" show=html border=2 scrollbars=both margin=10,5 noresize=yes\n"
            "history current=0 back=no forward=no\n"
            "  top 0 file=\"rows.htm\" title=\"\"\n"
            "  frame 1 index=0 entries=\"a1.htm\"\n"
            "  frame 2 index=0 entries=\"b1.htm\"\n");
}

TEST_F(FramesDump, FailuresAndBadArguments) {
  // Exit code 1 means the first document could not be opened; failed steps still give 0, and
  // unusable arguments give 2.
  EXPECT_EQ(Run({"none.htm"}), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Can't locate file: " + dir.Path() + "/none.htm\n");
  // A step that raises is reported and the run goes on.
  EXPECT_EQ(Run({"two.htm", "--link", "7", "a2.htm", "--link", "1", dir.Path() + "/gone.htm", "--link", "2", "a2.htm"}),
            0);
  // Steps are numbered from 1, failed ones included; the third still loads a2.htm into B.
  EXPECT_EQ(err.str(), "step 1: no frame 7\nstep 2: Can't load: " + dir.Path() + "/gone.htm\n");
  EXPECT_NE(out.str().find("name=\"B\" src=\"a2.htm\""), std::string::npos) << out.str();
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {}, {"two.htm", "--width", "0"}, {"two.htm", "--height", "x"}, {"two.htm", "--drag", "1", "2"},
           {"two.htm", "--frobnicate"}}) {
    EXPECT_EQ(Run(bad), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str(), "");
  }
}

}  // namespace
