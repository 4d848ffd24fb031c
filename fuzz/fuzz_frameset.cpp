// Bytes as a frame-set document through the frame-set reader: the quick test
// IsFrameSetDocument, then ReadFrameSet into a set that records what it is
// told, from a memory buffer and from a stream, which must tell the same.
//
// Every nested set is finished exactly once, after the sets inside it and
// before anything else reaches it; the top set is finished once for every
// FRAMESET element read into it; nesting keeps to the depth limit; the
// result says whether a FRAMESET was read; scripts reach the host only from
// the top set of a viewer.
//
// With bit 2 of the options the bytes go instead to the frames: the start
// of the document is a ROWS or COLS list, whose entries must keep to their
// encoding and whose sizes must never be negative nor, when pixels leave
// room, sum past the area; the rest is split at 0x01 bytes into the pages of
// an in-memory site that a framed viewer opens, through its buffer request
// event (no file is touched). The tree it builds must keep the depth and
// breadth limits, lay every frame inside its set, and answer every name with
// a frame it shows, after a resize, a link and a step back as well.
//
// Input: one byte of options, then the document.
//   bit 0: a host that takes scripts, sounds and include comments (answered
//          with the start of the document)
//   bit 1: the set read into is a frame's own nested set, not a viewer's top set
//   bit 2: the frames instead of the reader (two more bytes: the width, and
//          the frame and page of a link)
#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HTMLUn2/Symbols.h"
#include "Panora/FrameDump.h"
#include "Panora/Panora.h"
#include "platform/Limits.h"
#include "reader/FrameSetReader.h"

using namespace HtmlReader;

namespace {

// One line per call, as the sets saw them, for comparing the sources.
struct Log {
  std::string Text;
  int Sets = 0;
  int Scripts = 0;
};

class RecordingSet : public TFrameSetTarget {
 public:
  RecordingSet(Log& log, bool top, int depth, TFrameSetHost host, QObject* sender)
      : log_(log), id_(++log.Sets), top_(top), depth_(depth), host_(std::move(host)), sender_(sender) {}

  void ApplyFrameSetAttributes(const HTMLUn2::TAttributeList& attributes) override {
    fuzz::Check(!open_, "a FRAMESET inside another gets a set of its own");
    if (depth_ > 0) fuzz::Check(elements_ == 0, "a nested set reads one FRAMESET");
    ++elements_;
    open_ = true;
    log_.Text += "set " + std::to_string(id_);
    for (const auto& a : attributes) log_.Text += " " + std::to_string(a->Which) + "=" + a->Utf8();
    log_.Text += '\n';
  }
  void AppendFrame(const HTMLUn2::TAttributeList& attributes, const std::string& fileName) override {
    fuzz::Check(open_, "a frame comes inside a FRAMESET");
    fuzz::Check(fileName == kFileName, "a frame gets the document's file name");
    const HTMLUn2::TAttribute* src = attributes.Find(HTMLUn2::sySrc);
    log_.Text += "frame " + std::to_string(id_) + " " + (src ? src->Utf8() : "-") + '\n';
  }
  TFrameSetTarget& AddSubFrameSet() override {
    fuzz::Check(open_, "a nested set comes inside a FRAMESET");
    fuzz::Check(depth_ < platform::kMaxNestingDepth, "nested sets keep to the depth limit");
    children_.push_back(std::make_unique<RecordingSet>(log_, false, depth_ + 1, host_, sender_));
    log_.Text += "sub " + std::to_string(id_) + " -> " + std::to_string(children_.back()->id_) + '\n';
    return *children_.back();
  }
  void FinishSet() override {
    fuzz::Check(open_, "a set is finished only after its FRAMESET began");
    for (const auto& child : children_) fuzz::Check(child->finished_ == 1, "the sets inside are finished first");
    open_ = false;
    ++finished_;
    log_.Text += "finish " + std::to_string(id_) + '\n';
  }
  bool IsTopSet() const override { return top_; }
  QObject* ScriptSender() override { return sender_; }
  TFrameSetHost Host() const override { return host_; }

  // After the read: what every set was told adds up.
  void CheckFinished(bool result) const {
    if (top_) {
      fuzz::Check(finished_ == elements_, "the top set is finished once for every FRAMESET read into it");
      fuzz::Check(result == (elements_ > 0), "the result says whether a FRAMESET was read");
    } else if (depth_ > 0) {
      fuzz::Check(elements_ == 1 && finished_ == 1, "a nested set is read and finished exactly once");
    } else {
      fuzz::Check(finished_ == elements_ && result == (elements_ > 0), "a frame's own set is finished per FRAMESET");
    }
    for (const auto& child : children_) child->CheckFinished(result);
  }

  static constexpr const char* kFileName = "c:\\docs\\frames.htm";

 private:
  Log& log_;
  int id_;
  bool top_;
  int depth_;
  TFrameSetHost host_;
  QObject* sender_;
  int elements_ = 0;
  int finished_ = 0;
  bool open_ = false;
  std::vector<std::unique_ptr<RecordingSet>> children_;
};

struct Result {
  Log log;
  bool read = false;
};

Result Read(const TFrameSetSource& source, bool withHost, bool top, const std::string& answer) {
  static QObject viewer;
  Result r;
  TFrameSetHost host;
  host.Viewer = &viewer;
  Log* log = &r.log;
  if (withHost) {
    host.OnScript = [log](QObject* sender, const std::string&, const std::string&) {
      fuzz::Check(sender == &viewer, "a script comes from the viewer's top set");
      ++log->Scripts;
    };
    host.OnSoundRequest = [](QObject*, const std::string&, int16_t, bool) {};
    host.OnInclude = [&answer](QObject*, const std::string&, std::unique_ptr<TStringList>, const char*& buffer,
                               int32_t& size) {
      buffer = answer.data();
      size = static_cast<int32_t>(answer.size());
    };
  }
  RecordingSet set(r.log, top, 0, host, &viewer);
  r.read = ReadFrameSet(set, source);
  set.CheckFinished(r.read);
  if (!top) fuzz::Check(r.log.Scripts == 0, "a frame's own set passes no script on");
  r.log.Text += "title " + DocumentTitle() + "\nbase " + DocumentBase() + " " + DocumentBaseTarget() + '\n';
  return r;
}

void CheckDimensions(const std::string& list, int total) {
  std::array<int16_t, Panora::kMaxDims + 1> spec{};
  const int n = Panora::ParseDimensionList(list, spec);
  fuzz::Check(n >= 1 && n <= Panora::kMaxDims, "a list has 1 to 20 entries");
  int pixels = 0;
  for (int i = 1; i <= n; ++i) {
    const int v = spec[static_cast<std::size_t>(i)];
    fuzz::Check((v >= 1 && v <= 5000) || (v <= -1 && v >= -99) || (v <= -101 && v >= -1000),
                "an entry is pixels, a share or a percentage");
    if (v > 0) pixels += v;
  }
  std::array<int, Panora::kMaxDims + 1> sizes{};
  Panora::ComputeSizes(spec, n, total, sizes);
  int sum = 0;
  for (int i = 1; i <= n; ++i) {
    fuzz::Check(sizes[static_cast<std::size_t>(i)] >= 0, "no size is negative");
    sum += sizes[static_cast<std::size_t>(i)];
  }
  // Each percentage is rounded on its own: together they may pass their
  // part by half a pixel each.
  if (pixels < total) fuzz::Check(sum <= total + n / 2, "sizes that leave room stay inside the area");
}

// Every set below the top keeps its limits and lays its children inside it.
void CheckSet(const Panora::TSubFrameSet& set) {
  fuzz::Check(set.Children.size() <= static_cast<std::size_t>(Panora::kMaxDims), "at most 20 children");
  fuzz::Check(set.DimCount == static_cast<int>(set.Children.size()), "one size per child");
  for (const Panora::TFrameBase* child : set.Children) {
    fuzz::Check(child->width() >= 0 && child->height() >= 0, "no negative size");
    // Each extent is rounded on its own: with 20 children the last may start
    // up to 10 pixels past the set's end.
    fuzz::Check(child->x() >= 0 && child->y() >= 0 && child->x() <= set.width() + Panora::kMaxDims / 2 &&
                    child->y() <= set.height() + Panora::kMaxDims / 2,
                "a child starts inside its set, give or take its rounding");
    if (auto* sub = qobject_cast<const Panora::TSubFrameSet*>(child)) CheckSet(*sub);
    if (auto* frame = qobject_cast<const Panora::TFrame*>(child)) {
      fuzz::Check(frame->Depth() <= Panora::kMaxFrameDepth, "frames nest at most four documents deep");
      fuzz::Check(!(frame->DocViewer && frame->NestedSet), "a frame shows a viewer or a set");
      if (frame->NestedSet) CheckSet(*frame->NestedSet);
    }
  }
}

void CheckTree(Panora::TPanora& p) {
  const Panora::TFrameSet& top = *p.TopSet;
  if (!top.Children.empty()) CheckSet(top);
  fuzz::Check(top.LiveFrames <= Panora::kMaxFramesPerTree + 64 * Panora::kMaxDims, "the tree stays bounded");
  std::vector<Panora::TFrame*> frames;
  Panora::CollectFrames(top, frames);
  for (const auto& [name, frame] : top.NamedFrames)
    fuzz::Check(std::find(frames.begin(), frames.end(), frame) != frames.end(), "a name is a frame shown");
  for (const Scrivo::TScrivo* v : top.ViewerList) fuzz::Check(v != nullptr, "viewers are real");
  (void)Panora::DumpFrameTree(p);
}

void RunFrames(fuzz::Input& in) {
  const int width = 1 + in.Byte() * 4;
  const uint8_t link = in.Byte();
  const std::string doc(in.Rest());
  const std::size_t cut = std::min<std::size_t>(doc.find('\x01'), 64);
  CheckDimensions(doc.substr(0, cut), width);
  std::vector<std::string> pages;
  std::size_t start = 0;
  while (pages.size() < 4) {
    const std::size_t end = doc.find('\x01', start);
    pages.push_back(doc.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  static const std::string kBlank = " ";
  Panora::TPanora p;
  p.setAttribute(Qt::WA_DontShowOnScreen);
  p.SetHistoryMaxCount(3);
  p.resize(width, 300);
  p.show();
  // Pages p0 to p3 from the input; every other name is a blank page.
  p.OnBufferRequest = [&pages](QObject*, const std::string& src, const char*& buffer, int32_t& size) {
    const std::string* page = &kBlank;
    if (src.size() == 2 && src[0] == 'p' && src[1] >= '0' && src[1] < '0' + static_cast<int>(pages.size()) &&
        !pages[static_cast<std::size_t>(src[1] - '0')].empty())
      page = &pages[static_cast<std::size_t>(src[1] - '0')];
    buffer = page->data();
    size = static_cast<int32_t>(page->size());
  };
  p.OpenDocument("p0");
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckTree(p);
  p.resize(width / 2 + 1, 301);
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckTree(p);
  static const char* const kTargets[] = {"", "_self", "_parent", "_top", "a", "b", "_blank", "main"};
  try {
    Panora::ClickLinkInFrame(p, 1 + (link & 7), "p" + std::to_string((link >> 3) & 3), kTargets[(link >> 5) & 7]);
  } catch (const std::exception&) {
  }
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckTree(p);
  p.StepBack();
  p.ReloadAll();
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CheckTree(p);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQtWidgets(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const bool withHost = options & 1;
  const bool top = !(options & 2);
  if (options & 4) {
    RunFrames(in);
    return 0;
  }
  const std::string doc(in.Rest());
  const std::string answer = doc.substr(0, 40);

  TFrameSetSource buffer;
  buffer.Kind = skBuffer;
  buffer.FileName = RecordingSet::kFileName;
  buffer.Buffer = doc.data();
  buffer.BufferLength = static_cast<int32_t>(doc.size());
  TFrameSetHost quick;
  (void)IsFrameSetDocument(buffer, quick);
  fuzz::Check(DocumentTitle().empty() && DocumentBase().empty() && DocumentBaseTarget().empty(),
              "the quick test leaves no title or base behind");

  const Result fromBuffer = Read(buffer, withHost, top, answer);

  std::istringstream stream(doc);
  TFrameSetSource streamed = buffer;
  streamed.Kind = skStream;
  streamed.Buffer = nullptr;
  streamed.BufferLength = 0;
  streamed.Stream = &stream;
  const Result fromStream = Read(streamed, withHost, top, answer);
  fuzz::Check(fromBuffer.read == fromStream.read && fromBuffer.log.Text == fromStream.log.Text &&
                  fromBuffer.log.Scripts == fromStream.log.Scripts,
              "a stream source reads like a buffer source");
  return 0;
}
