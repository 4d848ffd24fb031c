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
// Input: one byte of options, then the document.
//   bit 0: a host that takes scripts, sounds and include comments (answered
//          with the start of the document)
//   bit 1: the set read into is a frame's own nested set, not a viewer's top set
#include <QObject>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HTMLUn2/Symbols.h"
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
    for (const auto& a : attributes) log_.Text += " " + std::to_string(a->Which) + "=" + a->Text;
    log_.Text += '\n';
  }
  void AppendFrame(const HTMLUn2::TAttributeList& attributes, const std::string& fileName) override {
    fuzz::Check(open_, "a frame comes inside a FRAMESET");
    fuzz::Check(fileName == kFileName, "a frame gets the document's file name");
    const HTMLUn2::TAttribute* src = attributes.Find(HTMLUn2::sySrc);
    log_.Text += "frame " + std::to_string(id_) + " " + (src ? src->Text : "-") + '\n';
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const bool withHost = options & 1;
  const bool top = !(options & 2);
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
