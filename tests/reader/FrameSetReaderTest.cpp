// The frame-set reader against a frame set that records what it is told.
#include <gtest/gtest.h>

#include <sstream>

#include "HTMLUn2/Symbols.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "reader/FrameSetReader.h"
#include "support/TestSupport.h"

using namespace HtmlReader;

namespace {

// Every call as one line: "set 1 attrs ROWS=50%,*", "frame 1 a.htm", "sub 1 -> 2", "finish 2".
class TRecordingSet : public TFrameSetTarget {
 public:
  // The counter is raised before it is stored, so the set a test creates is 1 and its first sub
  // set is 2. After a read the counter equals the number of sets created.
  TRecordingSet(std::vector<std::string>& log, int& counter, bool top, TFrameSetHost host)
      : log_(log), counter_(counter), id_(++counter), top_(top), host_(std::move(host)) {}

  // Only attribute values are logged, in list order: ROWS="50%,*" on the first set gives "set 1
  // 50%,*", and a FRAMESET without attributes gives just "set 1".
  void ApplyFrameSetAttributes(const HTMLUn2::TAttributeList& attributes) override {
    std::string line = "set " + std::to_string(id_);
    for (const auto& a : attributes) line += " " + a->Utf8();
    log_.push_back(line);
  }
  void AppendFrame(const HTMLUn2::TAttributeList& attributes, const std::string& fileName) override {
    // A FRAME without SRC is logged with "-", so it still shows up in the expected lines.
    const HTMLUn2::TAttribute* src = attributes.Find(HTMLUn2::sySrc);
    log_.push_back("frame " + std::to_string(id_) + " " + (src ? src->Utf8() : "-") + " in " + fileName);
  }
  TFrameSetTarget& AddSubFrameSet() override {
    // The child is created before the line is logged because its number comes from its
    // constructor. It shares the log and counter, gets a copy of the host and is never a top set.
    children_.push_back(std::make_unique<TRecordingSet>(log_, counter_, false, host_));
    log_.push_back("sub " + std::to_string(id_) + " -> " + std::to_string(children_.back()->id_));
    // The reference stays valid when children_ grows, since the vector moves the unique_ptrs and
    // not the sets they own.
    return *children_.back();
  }
  void FinishSet() override { log_.push_back("finish " + std::to_string(id_)); }
  bool IsTopSet() const override { return top_; }
  QObject* ScriptSender() override { return nullptr; }
  TFrameSetHost Host() const override { return host_; }

 private:
  // One log shared by reference across the whole tree, so lines from different sets appear in the
  // order the calls were made. It must outlive the sets.
  std::vector<std::string>& log_;
  int& counter_;
  int id_;
  bool top_;
  TFrameSetHost host_;
  std::vector<std::unique_ptr<TRecordingSet>> children_;
};

// The source points into html without copying it, so the string must live until the read is over.
// Callers therefore pass a named string.
TFrameSetSource Buffer(const std::string& html) {
  TFrameSetSource s;
  s.Kind = skBuffer;
  s.FileName = "c:\\docs\\top.htm";
  s.Buffer = html.data();
  s.BufferLength = static_cast<int32_t>(html.size());
  return s;
}

// Runs a whole read against a fresh top set numbered 1 and returns the log. Pass result only where
// the return value of ReadFrameSet matters.
std::vector<std::string> Read(const std::string& html, TFrameSetHost host = {}, bool* result = nullptr) {
  std::vector<std::string> log;
  int counter = 0;
  TRecordingSet top(log, counter, true, host);
  const bool r = ReadFrameSet(top, Buffer(html));
  if (result) *result = r;
  return log;
}

struct TDetectCase {
  const char* Name;
  const char* Html;
  bool FrameSet;
};

class Detection : public testing::TestWithParam<TDetectCase> {};

TEST_P(Detection, IsFrameSetDocument) {
  const std::string html = GetParam().Html;
  EXPECT_EQ(GetParam().FrameSet, IsFrameSetDocument(Buffer(html), {}));
}

// BODY, P, IMG or FORM ahead of the FRAMESET makes the answer false, while plain text, unknown
// tags, CENTER, scripts and style sheets do not. The "<body>" inside the script's string is script
// text and does not count as a tag.
const TDetectCase kDetectCases[] = {
    {"FrameSet", "<html><head><title>t</title></head><frameset cols=*,*><frame src=a></frameset>", true},
    {"AfterTextAndUnknownTags", "Some text <blink>x</blink><center>c</center><frameset>", true},
    {"AfterBody", "<body><frameset>", false},
    {"AfterParagraph", "<p><frameset>", false},
    {"AfterImage", "<img src=x><frameset>", false},
    {"AfterForm", "<form><frameset>", false},
    {"AfterAScript", "<script>document.write('<body>')</script><frameset>", true},
    {"NoFrameSet", "just text", false},
    {"Empty", "", false},
    {"UnclosedComment", "<!-- <frameset>", false},
    {"AfterAStyleSheetInAComment", "<head><style><!-- p > b { } --></style></head><frameset>", true},
};

INSTANTIATE_TEST_SUITE_P(FrameSetReader, Detection, testing::ValuesIn(kDetectCases),
                         [](const testing::TestParamInfo<TDetectCase>& i) { return std::string(i.param.Name); });

TEST(FrameSetReader, ReadsSetsFramesAndNestedSetsInOrder) {
  bool result = false;
  // Both NOFRAMES blocks hold a FRAME that must not reach the log. The bare FRAME in the nested
  // set gives "frame 2 -", and c.htm goes to set 1 again once set 2 is finished.
  const auto log = Read(
      "<title>T</title><base href=b/ target=main><noframes><frame src=no></noframes>"
      "<frameset rows=\"50%,*\"><frame src=a.htm><noframes>x<frame src=no2></noframes>"
      "<frameset cols=1,2><frame src=b.htm><frame></frameset><frame src=c.htm></frameset>",
      {}, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ((std::vector<std::string>{"set 1 50%,*", "frame 1 a.htm in c:\\docs\\top.htm", "sub 1 -> 2", "set 2 1,2",
                                      "frame 2 b.htm in c:\\docs\\top.htm", "frame 2 - in c:\\docs\\top.htm",
                                      "finish 2", "frame 1 c.htm in c:\\docs\\top.htm", "finish 1"}),
            log);
  // These results are fetched without naming a source and reflect the latest read, so they have to
  // be checked before the next call replaces them.
  EXPECT_EQ("T", DocumentTitle());
  EXPECT_EQ("b/", DocumentBase());
  EXPECT_EQ("main", DocumentBaseTarget());
  // The quick test empties the results.
  const std::string plain = "<frameset>";
  EXPECT_TRUE(IsFrameSetDocument(Buffer(plain), {}));
  EXPECT_EQ("", DocumentTitle());
  EXPECT_EQ("", DocumentBase());
}

TEST(FrameSetReader, UnclosedNestedSetsAreFinishedInnermostFirst) {
  // No end tag is present, so the end of the input closes the sets: 3, which holds b, then 2, then
  // 1.
  const auto log = Read("<frameset><frame src=a><frameset><frameset><frame src=b>");
  EXPECT_EQ((std::vector<std::string>{"set 1", "frame 1 a in c:\\docs\\top.htm", "sub 1 -> 2", "set 2", "sub 2 -> 3",
                                      "set 3", "frame 3 b in c:\\docs\\top.htm", "finish 3", "finish 2", "finish 1"}),
            log);
}

TEST(FrameSetReader, SecondTopLevelSetGoesIntoTheSameSet) {
  // The second FRAMESET applies its attributes to set 1 and finishes it again, with no "sub" line.
  // The third comes after BODY and leaves no trace.
  const auto log = Read("<frameset><frame src=a></frameset><frameset><frame src=b></frameset><body><frameset>");
  EXPECT_EQ((std::vector<std::string>{"set 1", "frame 1 a in c:\\docs\\top.htm", "finish 1", "set 1",
                                      "frame 1 b in c:\\docs\\top.htm", "finish 1"}),
            log);
}

TEST(FrameSetReader, NoSetBeforeTheBody) {
  // Starts as true so that the false below can only come from the read.
  bool result = true;
  const auto log = Read("<title>x</title><p><frameset><frame src=a>", {}, &result);
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.empty());
}

TEST(FrameSetReader, ScriptsGoToTheHostOnlyForTheTopSet) {
  std::vector<std::string> scripts;
  TFrameSetHost host;
  // The handler captures scripts by reference, so that vector must outlive the read. A SCRIPT
  // without LANGUAGE arrives with an empty language, hence ":inner()".
  host.OnScript = [&](QObject*, const std::string& language, const std::string& text) {
    scripts.push_back(language + ":" + text);
  };
  const auto log = Read(
      "<script language=js>top()</script><frameset><script>inner()</script><frame src=a>"
      "<frameset><script>nested()</script><frame src=b></frameset></frameset>",
      host);
  // The script inside the set does not swallow the FRAME after its end tag;
  // the nested set's script is read and dropped.
  EXPECT_EQ((std::vector<std::string>{"js:top()", ":inner()"}), scripts);
  EXPECT_EQ((std::vector<std::string>{"set 1", "frame 1 a in c:\\docs\\top.htm", "sub 1 -> 2", "set 2",
                                      "frame 2 b in c:\\docs\\top.htm", "finish 2", "finish 1"}),
            log);
}

TEST(FrameSetReader, SoundsGoToTheHost) {
  std::vector<std::string> sounds;
  TFrameSetHost host;
  host.OnSoundRequest = [&](QObject*, const std::string& src, int16_t loop, bool) {
    sounds.push_back(src + ":" + std::to_string(loop));
  };
  // The sound comes before the set, and LOOP=-1 must arrive as a negative number. The log is
  // dropped because only the host's callback matters here.
  Read("<bgsound src=s.wav loop=-1><frameset></frameset>", host);
  EXPECT_EQ((std::vector<std::string>{"s.wav:-1"}), sounds);
}

TEST(FrameSetReader, FailureRulesBySource) {
  // Buffers keep what was read; an unclosed comment ends the read quietly.
  bool result = false;
  // The stray x is ignored, and set 1 still gets its "finish" although the comment swallows the
  // rest of the input.
  const auto log = Read("<frameset><frame src=a> x<!-- open", {}, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ((std::vector<std::string>{"set 1", "frame 1 a in c:\\docs\\top.htm", "finish 1"}), log);
  // A file that cannot be opened raises; one with an open comment does not.
  TFrameSetSource missing;
  missing.Kind = skFile;
  missing.FileName = "/nonexistent/f.htm";
  EXPECT_THROW(IsFrameSetDocument(missing, {}), platform::EInOutError);
  testsupport::TempDir dir;
  TFrameSetSource file;
  file.Kind = skFile;
  // The FRAMESET stands inside the open comment, so the answer is false and no exception is
  // raised.
  file.FileName = dir.Write("f.htm", "<!-- open <frameset>");
  EXPECT_FALSE(IsFrameSetDocument(file, {}));
  file.FileName = dir.Write("g.htm", "<frameset><frame src=x.htm>");
  EXPECT_TRUE(IsFrameSetDocument(file, {}));
  std::vector<std::string> fileLog;
  int counter = 0;
  TRecordingSet top(fileLog, counter, true, {});
  EXPECT_TRUE(ReadFrameSet(top, file));
  // The frame is reported with the name the source was given, here a path in the temporary
  // directory, so the expected line is built from file.FileName.
  EXPECT_EQ((std::vector<std::string>{"set 1", "frame 1 x.htm in " + file.FileName, "finish 1"}), fileLog);
}

TEST(FrameSetReader, StringAndStreamSources) {
  TFrameSetSource strings;
  strings.Kind = skStrings;
  const TStringList lines = {"<frameset>", "<frame src=a>"};
  // Strings, like Stream below, is a plain pointer, so the object it names must stay alive during
  // the call.
  strings.Strings = &lines;
  EXPECT_TRUE(IsFrameSetDocument(strings, {}));
  std::istringstream in("<p><frameset>");
  TFrameSetSource stream;
  stream.Kind = skStream;
  stream.Stream = &in;
  EXPECT_FALSE(IsFrameSetDocument(stream, {}));
}

TEST(FrameSetReader, DeepNestingIsCapped) {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<frameset>";
  std::vector<std::string> log;
  int counter = 0;
  TRecordingSet top(log, counter, true, {});
  EXPECT_TRUE(ReadFrameSet(top, Buffer(html)));
  // The counter includes the top set, so the cap allows kMaxNestingDepth - 1 sub sets below it.
  // The cap also bounds the destruction of the tree, which recurses through children_.
  EXPECT_EQ(platform::kMaxNestingDepth, counter);
}

}  // namespace
