// Hostile frame-set pages through the framed viewer: pages that load
// themselves or each other, huge and odd ROWS and COLS, deep nesting, and
// frames whose source is a folder, missing, empty, a picture or damaged.
// Each is opened, checked against the tree it must give, laid out at other
// sizes, reloaded, clicked through, stepped back and forward and painted,
// under a time limit and a memory budget.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Panora/FrameDump.h"
#include "Panora/Panora.h"
#include "crash/CaseGuard.h"
#include "support/TestSupport.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One site and the tree it must give. The pages come from a function, so their text is built when
// the case runs and not for the whole list at once; the nesting case alone makes about 2 MB of
// markup.
struct FrameCase {
  std::string Name;
  // Must return at least one file, because the test takes front() of the list. A name may include
  // a folder, as in sub/p.htm.
  std::function<Files()> Make;  // the site; its first file is opened
  // Checks the tree (the frames in the order of the dump's lines).
  std::function<void(Panora::TPanora&, const std::vector<Panora::TFrame*>&)> Check;
  // A case that leaves out the last two values gets 10 seconds and 256 MB. The page that loads
  // itself twenty times sets 1 and 100, so that runaway growth shows early.
  double Seconds = 10;
  long Megabytes = 256;
};

// GoogleTest finds this through argument-dependent lookup. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.Name; }

// n must not be negative: the cast would turn it into a huge count and reserve would throw.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Builds a ROWS or COLS value of n equal shares: Shares(3) gives "*,*,*" and Shares(0) an empty
// string.
std::string Shares(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += i ? ",*" : "*";
  return list;
}

// The link and its anchor share one page, so Exercise can click "#x" in a viewer that shows it.
constexpr const char* kPage = "<title>P</title><p>A page <a href=\"#x\">with</a> <a name=x>an anchor</a>.";
// A 1 x 1 GIF.
std::string Gif() {
  // The length is given because the data holds zero bytes; a string made from the bare pointer
  // would end at the first one, after seven characters.
  return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                     "\x02\x02\x44\x01\x00;",
                     34);
}

// A frame is empty when it has neither a nested set nor a viewer. An unknown word in what matches
// nothing and returns 0, so a misspelt one could make a check against zero pass.
int CountShown(const std::vector<Panora::TFrame*>& frames, const char* what) {
  int n = 0;
  for (const Panora::TFrame* f : frames) {
    const bool set = f->NestedSet != nullptr, viewer = f->DocViewer != nullptr;
    if ((std::string(what) == "set" && set) || (std::string(what) == "viewer" && viewer) ||
        (std::string(what) == "empty" && !set && !viewer))
      ++n;
  }
  return n;
}

// Depth is 0 for the frames of the top set, so five levels give 4. An empty list gives 0 as well.
int MaxDepth(const std::vector<Panora::TFrame*>& frames) {
  int d = 0;
  for (const Panora::TFrame* f : frames) d = std::max(d, f->Depth());
  return d;
}

std::vector<FrameCase> Cases() {
  std::vector<FrameCase> cases;
  cases.push_back({"frame-loads-its-own-page",
                   [] { return Files{{"self.htm", "<frameset rows=\"*\"><frame src=\"self.htm\"></frameset>"}}; },
                   [](Panora::TPanora&, const std::vector<Panora::TFrame*>& f) {
                     // Four levels load, the fifth stays empty.
                     ASSERT_EQ(f.size(), 5u);
                     // There is one frame per level, at depths 0 to 4. Those at 0 to 3 hold a set
                     // and the last holds nothing, which makes 4 + 1 = 5 frames.
                     EXPECT_EQ(CountShown(f, "set"), 4);
                     EXPECT_EQ(f.back()->Depth(), 4);
                     EXPECT_EQ(CountShown(f, "empty"), 1);
                   }});
  cases.push_back({"two-pages-load-each-other",
                   [] {
                     return Files{{"one.htm", "<frameset cols=\"*,*\"><frame src=two.htm><frame src=p.htm></frameset>"},
                                  {"two.htm", "<frameset rows=\"*,*\"><frame src=one.htm><frame src=p.htm></frameset>"},
                                  {"p.htm", kPage}};
                   },
                   [](Panora::TPanora&, const std::vector<Panora::TFrame*>& f) {
                     // Each loaded level has one frame for the other page and one for p.htm, so
                     // depths 0 to 3 give one viewer each.
                     EXPECT_EQ(MaxDepth(f), 4);
                     // The fifth level's page stays empty too.
                     EXPECT_EQ(CountShown(f, "viewer"), 4);
                   }});
  cases.push_back({"twenty-frames-load-the-page-itself",
                   [] {
                     return Files{{"bomb.htm", "<frameset cols=\"" + Shares(20) + "\">" +
                                                   Repeat("<frame src=\"bomb.htm\">", 20) + "</frameset>"}};
                   },
                   [](Panora::TPanora& p, const std::vector<Panora::TFrame*>& f) {
                     // The tree stops growing at its cap instead of at 20^5 frames.
                     EXPECT_LE(p.TopSet->LiveFrames, Panora::kMaxFramesPerTree + Panora::kMaxDims);
                     // The lower bound proves that the cap ended the growth and not an earlier
                     // failure. The upper bound leaves room for one more set of kMaxDims frames.
                     EXPECT_GE(p.TopSet->LiveFrames, Panora::kMaxFramesPerTree);
                     // The counter on the top set and the frames found by walking the tree must
                     // agree, or a frame was lost or counted twice.
                     EXPECT_EQ(static_cast<int>(f.size()), p.TopSet->LiveFrames);
                   },
                   1, 100});
  cases.push_back({"twenty-frames-of-twenty-pages",
                   [] {
                     return Files{{"top.htm", "<frameset rows=\"" + Shares(20) + "\">" +
                                                  Repeat("<frame src=\"row.htm\">", 20) + "</frameset>"},
                                  {"row.htm", "<frameset cols=\"" + Shares(20) + "\">" +
                                                  Repeat("<frame src=\"p.htm\">", 20) + "</frameset>"},
                                  {"p.htm", kPage}};
                   },
                   [](Panora::TPanora& p, const std::vector<Panora::TFrame*>&) {
                     // Twenty rows of twenty pages give 400 viewers, beside the 20 frames that
                     // hold the row sets. The cap on frames must not cut a tree of this size, and
                     // loading it is why the case has a larger budget.
                     EXPECT_EQ(p.TopSet->ViewerList.size(), 400u);
                   },
                   20, 512});
  cases.push_back({"frames-1000-in-one-set",
                   [] {
                     return Files{{"many.htm", "<frameset cols=\"" + Shares(1000) + "\">" +
                                                   Repeat("<frame src=p.htm>", 1000) +
                                                   "<frameset><frame name=late src=p.htm></frameset></frameset>"},
                                  {"p.htm", kPage}};
                   },
                   [](Panora::TPanora& p, const std::vector<Panora::TFrame*>& f) {
                     // Both the 1000 shares and the 1000 FRAME tags are cut to the first twenty.
                     EXPECT_EQ(f.size(), 20u);
                     EXPECT_EQ(p.TopSet->DimCount, 20);
                     // The nested set past the twentieth child is read and dropped, name and all.
                     EXPECT_EQ(p.TopSet->NamedFrames.count("LATE"), 0u);
                   }});
  cases.push_back({"rows-1000-entries",
                   [] {
                     return Files{{"rows.htm", "<frameset rows=\"" + Repeat("3,", 1000) + "\"><frame src=p.htm></frameset>"},
                                  {"p.htm", kPage}};
                   },
                   [](Panora::TPanora& p, const std::vector<Panora::TFrame*>& f) {
                     EXPECT_EQ(p.TopSet->DimCount, 20);
                     // The page has a single FRAME tag, yet twenty frames are expected: rows
                     // without a tag of their own get a frame too.
                     EXPECT_EQ(f.size(), 20u);
                   }});
  cases.push_back({"frameset-nesting-100000",
                   [] { return Files{{"deep.htm", Repeat("<frameset rows=\"*,*\">", 100000) + "<frame src=p.htm>"},
                                     {"p.htm", kPage}}; },
                   [](Panora::TPanora& p, const std::vector<Panora::TFrame*>& f) {
                     // None of the sets is closed and the one page sits in the innermost. How many
                     // levels survive is left open; what counts is that parsing ends, heights stay
                     // at zero or more, and the page still gets its one viewer.
                     EXPECT_GE(f.size(), 1u);
                     for (const Panora::TFrame* frame : f) EXPECT_GE(frame->height(), 0);
                     EXPECT_EQ(p.TopSet->ViewerList.size(), 1u);
                   }});
  const std::pair<const char*, const char*> odd[] = {
      {"rows-zeros", "rows=\"0,0,0\""},           {"rows-negative-percent", "rows=\"-5%,*\""},
      {"cols-huge-share", "cols=\"99999999*,*\""}, {"border-negative", "cols=\"*,*\" border=-3"},
      {"border-huge", "cols=\"*,*\" border=99999"}, {"cols-tiny-shares", "cols=\"1*,99*,1*\""},
  };
  for (const auto& [name, attributes] : odd) {
    // The lambda below runs long after this loop, so it takes its own copy. C++17 also does not
    // let a lambda capture a structured binding.
    const std::string a = attributes;
    cases.push_back({name,
                     [a] {
                       return Files{{"odd.htm", "<frameset " + a + "><frame src=p.htm><frame src=p.htm><frame src=p.htm></frameset>"},
                                    {"p.htm", kPage}};
                     },
                     [](Panora::TPanora& p, const std::vector<Panora::TFrame*>& f) {
                       // The lists have two or three entries against three FRAME tags, so two
                       // frames is the least that holds for the whole group.
                       EXPECT_GE(f.size(), 2u);
                       EXPECT_GE(p.TopSet->BorderSize, 0);
                       for (const Panora::TFrame* frame : f) {
                         EXPECT_GE(frame->width(), 0);
                         EXPECT_GE(frame->height(), 0);
                         // x() is relative to the parent widget. These sets are not nested, so it
                         // can be compared with the viewer's width, with 2 pixels of tolerance.
                         EXPECT_LE(frame->x() + frame->width(), p.width() + 2);
                       }
                     }});
  }
  cases.push_back({"frame-sources-that-fail",
                   [] {
                     return Files{{"bad.htm", "<frameset cols=\"*,*,*,*,*,*,*\"><frame src=\"sub\"><frame src=none.htm>"
                                              "<frame src=empty.htm><frame src=pic.gif><frame src=notes.txt>"
                                              "<frame src=damaged.htm><frame src=\"\"></frameset>"},
                                  {"sub/p.htm", kPage},
                                  {"empty.htm", ""},
                                  {"pic.gif", Gif()},
                                  {"notes.txt", "plain <b>text</b>"},
                                  {"damaged.htm", "<frameset rows=\"*,\"><frame src=p.htm><frameset cols=50%><!-- open"}};
                   },
                   [](Panora::TPanora& p, const std::vector<Panora::TFrame*>& f) {
                     // The dump tells for each source what is shown, so the outcomes are matched
                     // as text: a folder and a missing file are errors, a file of no bytes is
                     // still an HTML page, and an empty SRC leaves an empty frame.
                     const std::string tree = Panora::DumpFrameTree(p);
                     EXPECT_NE(tree.find("src=\"sub\" show=error"), std::string::npos) << tree;
                     EXPECT_NE(tree.find("src=\"none.htm\" show=error"), std::string::npos) << tree;
                     EXPECT_NE(tree.find("src=\"empty.htm\" show=html"), std::string::npos) << tree;
                     EXPECT_NE(tree.find("src=\"pic.gif\" show=image"), std::string::npos) << tree;
                     EXPECT_NE(tree.find("src=\"notes.txt\" show=text"), std::string::npos) << tree;
                     EXPECT_NE(tree.find("src=\"damaged.htm\" show=set"), std::string::npos) << tree;
                     EXPECT_NE(tree.find("src=\"\" show=empty"), std::string::npos) << tree;
                     // There are seven frames at the top, and the damaged page may add some of its
                     // own.
                     EXPECT_GE(f.size(), 7u);
                   }});
  return cases;
}

// Everything a user may do to the tree, in the order it might happen.
void Exercise(Panora::TPanora& p, testsupport::TempDir& dir, const std::string& first) {
  // The 1 x 1 size leaves almost nothing to share out among rows, columns and borders.
  for (const QSize size : {QSize(1, 1), QSize(333, 77), QSize(1200, 900)}) {
    p.resize(size);
    QCoreApplication::processEvents();
    // processEvents alone does not deliver deferred deletions when no event loop is running. They
    // are sent by hand, here and after later steps, so that objects released with deleteLater
    // really go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::vector<Panora::TFrame*> frames;
  Panora::CollectFrames(*p.TopSet, frames);
  // A link in the first few viewers: an anchor, then the page itself.
  int clicked = 0;
  for (std::size_t k = 0; k < frames.size() && clicked < 5; ++k) {
    if (!frames[k]->DocViewer) continue;
    // An exception from a click is an accepted outcome; a crash or a hang is not. If the anchor
    // click throws, the page click is skipped, but the frame still counts towards the five.
    try {
      Panora::ClickLinkInFrame(p, static_cast<int>(k + 1), "#x", "");
      // Loading the first page into one of its own frames can turn that frame into a nested set.
      Panora::ClickLinkInFrame(p, static_cast<int>(k + 1), dir.Path() + "/" + first, "");
    } catch (const std::exception&) {
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ++clicked;
    // The click may have replaced frames, so the old pointers must not be used again. The index
    // goes on in the new list, which may be longer or shorter.
    frames.clear();
    Panora::CollectFrames(*p.TopSet, frames);
  }
  // Pages without a viewer get here with no link clicked, so these steps must also cope with
  // having nowhere to go.
  p.StepBack();
  p.StepBack();
  p.StepForward();
  p.ReloadAll();
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Stepping back right after a reload makes the two work on the same tree.
  for (int i = 0; i < 3; ++i) p.StepBack();
  QImage image(p.size(), QImage::Format_RGB32);
  p.render(&image);
  (void)Panora::DumpFrameTree(p);
  // Drops what the history holds while the viewer is still alive; the deletions this causes are
  // then delivered.
  p.EmptyHistory();
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FrameCrash : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameCrash, OpensAndGoesThroughEveryOperation) {
  const FrameCase& c = GetParam();
  // Declared outside the inner block so that the files outlive the viewer that reads them.
  testsupport::TempDir dir;
  const Files files = c.Make();
  for (const auto& [name, bytes] : files) (void)dir.Write(name, bytes);
  // Created after the pages are built and written, so that work does not count against the limits.
  crash::CaseGuard guard(c.Name + " (frames)", c.Seconds, c.Megabytes);
  {
    Panora::TPanora p;
    p.setAttribute(Qt::WA_DontShowOnScreen);
    // A short history, so the up to ten clicks in Exercise can run into its limit.
    p.SetHistoryMaxCount(6);
    p.resize(800, 600);
    p.show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p.OpenFile(dir.Path() + "/" + files.front().first);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<Panora::TFrame*> frames;
    Panora::CollectFrames(*p.TopSet, frames);
    // A failed ASSERT in the check returns from the check alone, so Exercise still runs on the
    // unexpected tree.
    c.Check(p, frames);
    Exercise(p, dir, files.front().first);
  }
  // The viewer is destroyed by now. Its remaining deletions run before Finish, so teardown is
  // measured too.
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const crash::Measured m = guard.Finish();
  EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << c.Name;
  testsupport::TakeReports();
}

INSTANTIATE_TEST_SUITE_P(Hostile, FrameCrash, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name;
  // GoogleTest allows only letters, digits and underscores in these names, so "rows-zeros" becomes
  // "rows_zeros". Case names must stay distinct after this change. The cast keeps isalnum defined
  // for negative char values.
  for (char ch : info.param.Name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
