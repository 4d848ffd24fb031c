// orlanta-qa: every file named runs through one viewer the way a user would
// use it, so that a sanitizer build shows what real and damaged documents do
// to the whole program.
//
//   orlanta-qa [--seconds N] [--quick] FILE... | @LIST
//
// For each file: LoadFile (by kind, as a link would load it), layout at 1,
// 200, 640 and 1,000 pixels, paints at the top, middle and end, the font
// size, pictures and margins changed and restored, select all
// and copy, find (words of the document and a word it lacks, both cases),
// a drag selection over the middle with the automatic scrolling below the
// panel, a double-click, hover and click over a grid of points (links are
// reported, never followed), keys, two printed pages into a PDF in a
// temporary folder, a scroll position round trip; then the next file goes
// into the same viewer, and every fourth file the history is walked back.
//
// Each file's start is written to stderr ("qa: FILE") before any work, so a
// sanitizer report or a hang is tied to the file that caused it; the line
// "qa: ok FILE 0.12 s" ends it. Checks that fail print "qa: FAULT ..." and
// make the exit status 1. A file taking longer than --seconds (default 120)
// ends the program with "qa: TIMEOUT FILE" and status 3.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Scrivo/PaintPanel.h"
#include "Scrivo/Render.h"
#include "Scrivo/Scrivo.h"
#include "platform/Clipboard.h"
#include "platform/Reporter.h"

namespace {

int faults = 0;

void Fault(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "qa: FAULT %s: %s\n", file.c_str(), what.c_str());
  std::fflush(stderr);
  ++faults;
}

// Ends the program when one file takes too long; a hang is a finding too.
class Watchdog {
 public:
  explicit Watchdog(int seconds) : seconds_(seconds), thread_([this] { Run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Start(const std::string& file) {
    std::lock_guard<std::mutex> lock(m_);
    file_ = file;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    armed_ = true;
    cv_.notify_all();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(m_);
    armed_ = false;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
      if (!armed_) {
        cv_.wait(lock);
        continue;
      }
      if (cv_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
          std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "qa: TIMEOUT %s (%d s)\n", file_.c_str(), seconds_);
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }
  int seconds_;
  std::mutex m_;
  std::condition_variable cv_;
  std::string file_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false, stop_ = false;
  std::thread thread_;
};

long PeakKB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Runs one step; the errors a damaged document may raise are expected (the
// viewer shows what was read), anything reaching here is printed.
template <typename F>
void Step(const std::string& file, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qa: note %s: %s raised: %s\n", file.c_str(), what, e.what());
  }
}

// Words of plain ASCII letters from a copied text, at most n of them, spread
// over the text.
std::vector<std::string> WordsOf(const std::string& text, std::size_t n) {
  std::vector<std::string> all;
  std::string w;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      w += c;
    } else {
      if (w.size() >= 4 && w.size() <= 20) all.push_back(w);
      w.clear();
    }
  }
  if (w.size() >= 4 && w.size() <= 20) all.push_back(w);
  std::vector<std::string> out;
  if (all.empty()) return out;
  for (std::size_t i = 0; i < n && i < all.size(); ++i) out.push_back(all[i * all.size() / std::min(n, all.size())]);
  return out;
}

class Driver {
 public:
  Driver(bool quick, const QString& tempDir) : quick_(quick), pdf_(tempDir + "/qa.pdf") {
    viewer_.setAttribute(Qt::WA_DontShowOnScreen);
    viewer_.SetViewImages(true);
    viewer_.SetHistoryMaxCount(6);
    viewer_.resize(640, 400);
    viewer_.show();
    QApplication::setActiveWindow(&viewer_);
    viewer_.setFocus();
    // Links and submissions are seen, never followed.
    viewer_.OnHotSpotClick = [](QObject*, const std::string&, bool& handled) { handled = true; };
    viewer_.OnHotSpotCovered = [this](QObject*, const std::string&) { ++covered_; };
    viewer_.SetOnFormSubmit([](QObject*, const std::string&, const std::string&, std::vector<std::string>) {});
    viewer_.OnImageOver = [](QObject*, Htmlsubs::TImageObj*, Scrivo::TShiftState, int, int) {};
    QCoreApplication::processEvents();
  }

  void Run(const std::string& file, int index) {
    file_ = file;
    covered_ = 0;
    copied_ = 0;
    pages_ = 0;
    Step(file, "load", [&] { Scrivo::LoadAnyFile(viewer_, file); });
    Settle();
    for (int width : {1, 200, 640, 1000}) {
      Step(file, "layout", [&] { viewer_.resize(width, 400); });
      Settle();
      PaintThree();
      RoundTrip("width " + std::to_string(width));
    }
    viewer_.resize(640, 400);
    Settle();
    Step(file, "settings", [&] { Settings(); });
    Step(file, "select all", [&] { SelectAllAndFind(); });
    Step(file, "mouse", [&] { Mouse(); });
    Step(file, "keys", [&] { Keys(); });
    if (!quick_) Step(file, "print", [&] { Print(); });
    summary_ = Summary();
    if (index % 4 == 3) Step(file, "history", [&] { Back(); });
  }
  // What the file gave before the walk back through the history, for the "ok" line.
  const std::string& LastSummary() const { return summary_; }

 private:
  std::string Summary() const {
    return "sections=" + std::to_string(viewer_.Document->Count()) + " height=" +
           std::to_string(viewer_.MaxVertical) + " copied=" + std::to_string(copied_) +
           " hovered-links=" + std::to_string(covered_) + " pages=" + std::to_string(pages_);
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  QWidget* Panel() { return viewer_.Panel; }

  // Paints through the panel's own paint handler at the top, the middle and
  // the end, then once through RenderTo.
  void PaintThree() {
    const int32_t max = viewer_.MaxVertical;
    for (int32_t y : {int32_t{0}, max / 2, max}) {
      viewer_.ScrollToY(y);
      (void)Panel()->grab();
    }
    QImage image(std::max(1, Panel()->width()), std::max(1, Panel()->height()), QImage::Format_RGB32);
    viewer_.RenderTo(image, std::max<int32_t>(0, max / 2));
  }

  // The same text on top after a layout for another width and back.
  void RoundTrip(const std::string& where) {
    viewer_.ScrollToY(viewer_.MaxVertical / 3);
    // The position is read at the scroll bar's step, so it is written back there.
    viewer_.ScrollToY(viewer_.VPos() * Scrivo::kVScrollStep);
    const int32_t y = viewer_.Document->YOffset;
    const int32_t pos = viewer_.ScrollPosition();
    viewer_.ScrollToY(0);
    viewer_.SetScrollPosition(pos);
    // Positions the encoding cannot hold (a section beyond index 32767, an
    // offset held at 65,535) come back elsewhere by design.
    if (pos >= 0 && (pos & 0xFFFF) != 0xFFFF && viewer_.Document->YOffset != y)
      Fault(file_, "SetScrollPosition(" + std::to_string(pos) + ") went to y " +
                       std::to_string(viewer_.Document->YOffset) + ", not " + std::to_string(y) + " at " + where);
    if (viewer_.ScrollPosition() != pos && pos >= 0)
      Fault(file_, "ScrollPosition " + std::to_string(pos) + " read back as " +
                       std::to_string(viewer_.ScrollPosition()) + " at " + where);
  }

  // What a user changes in the options: the font size (a new layout that
  // keeps the position), pictures off and on, the margins.
  void Settings() {
    viewer_.ScrollToY(viewer_.MaxVertical / 2);
    viewer_.SetDefFontSize(20);
    (void)Panel()->grab();
    viewer_.SetViewImages(false);
    viewer_.SetMarginWidth(50);
    (void)Panel()->grab();
    viewer_.SetDefFontSize(12);
    viewer_.SetViewImages(true);
    viewer_.SetMarginWidth(10);
    (void)Panel()->grab();
    RoundTrip("settings");
  }

  void SelectAllAndFind() {
    platform::SetClipboardText(u"", 0);
    viewer_.SelectAllText();
    const int32_t length = viewer_.SelLength();
    viewer_.CopySelection();
    const std::u16string copiedUnits = platform::ClipboardText();
    copied_ = copiedUnits.size();
    if (copiedUnits.size() > 32499) Fault(file_, "copied " + std::to_string(copiedUnits.size()) + " characters");
    const std::string copied = platform::ToUtf8(copiedUnits);
    if (length < 0) Fault(file_, "SelLength " + std::to_string(length));
    viewer_.SetSelLength(0);
    if (viewer_.SelLength() != 0) Fault(file_, "SetSelLength(0) left a selection");
    viewer_.CaretPos = 0;
    // A word of the copied text is in the document, so the search finds it
    // (the copy is the document's start when the document is long). An
    // image or a control inside a word stands in the text as a character
    // the copy leaves out, so a word the search misses is tried again by
    // ever shorter beginnings (from four letters down to one): the piece
    // before the first such character is in the text as it stands.
    for (const std::string& whole : WordsOf(copied, 3)) {
      viewer_.CaretPos = 0;
      std::string w = whole;
      bool found = viewer_.FindText(w, true);
      for (std::size_t n = std::min<std::size_t>(4, whole.size() - 1); !found && n >= 1; --n) {
        w = whole.substr(0, n);
        viewer_.CaretPos = 0;
        found = viewer_.FindText(w, true);
      }
      if (!found) Fault(file_, "FindText(\"" + whole + "\", true) found nothing, nor its first letter");
      viewer_.CaretPos = 0;
      if (!viewer_.FindText(w, false)) Fault(file_, "FindText(\"" + w + "\", false) found nothing");
      // Find again until the end (bounded: a real find dialog would too).
      for (int i = 0; i < 20 && viewer_.FindText(w, false); ++i) {
      }
      Settle();
    }
    for (bool matchCase : {true, false}) {
      viewer_.CaretPos = 0;
      if (viewer_.FindText("Qzxjvkq", matchCase)) Fault(file_, "FindText found a word the document lacks");
    }
    viewer_.SelectAllText();
    viewer_.CopySelection();
  }

  void Press(QPoint p) { QTest::mousePress(Panel(), Qt::LeftButton, {}, p); }
  void MoveTo(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, Panel()->mapToGlobal(p), Qt::NoButton,
                     viewer_.LeftDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Panel(), &move);
  }

  void Mouse() {
    viewer_.ScrollToY(viewer_.MaxVertical / 2);
    Settle();
    const int w = Panel()->width(), h = Panel()->height();
    // A drag across the middle of the window.
    Press({w / 4, h / 3});
    MoveTo({w / 2, h / 2});
    MoveTo({3 * w / 4, 2 * h / 3});
    QTest::mouseRelease(Panel(), Qt::LeftButton, {}, {3 * w / 4, 2 * h / 3});
    (void)viewer_.SelLength();
    viewer_.CopySelection();
    // A drag below the panel scrolls on its timer; the scrolling loop runs
    // until the release, which therefore comes from a timer inside it.
    Press({w / 2, h / 2});
    QTimer::singleShot(quick_ ? 150 : 350, Panel(), [this, w] { MoveTo({w / 3, -30}); });
    QTimer::singleShot(quick_ ? 300 : 500, Panel(),
                       [this, w] { QTest::mouseRelease(Panel(), Qt::LeftButton, {}, {w / 3, -30}); });
    MoveTo({w / 2, h + 40});
    QElapsedTimer t;
    t.start();
    while (viewer_.AutoScrolling || t.elapsed() < (quick_ ? 320 : 520))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    viewer_.CopySelection();
    QTest::mouseDClick(Panel(), Qt::LeftButton, {}, {w / 2, h / 2});
    QTest::mouseRelease(Panel(), Qt::LeftButton, {}, {w / 2, h / 2});
    // Hover and click over a grid (links are handled without following).
    const int steps = quick_ ? 6 : 12;
    for (int32_t top : {int32_t{0}, viewer_.MaxVertical / 2}) {
      viewer_.ScrollToY(top);
      (void)Panel()->grab();
      for (int gy = 0; gy < steps; ++gy)
        for (int gx = 0; gx < steps; ++gx) {
          const QPoint p(gx * w / steps + 3, gy * h / steps + 3);
          MoveTo(p);
          if ((gx + gy) % 3 == 0) {
            QTest::mouseClick(Panel(), Qt::LeftButton, {}, p);
            viewer_.LinkJustClicked = false;
          }
        }
      // A point outside the panel and a right click.
      MoveTo({-5, -5});
      QTest::mouseClick(Panel(), Qt::RightButton, {}, {w / 2, h / 2});
    }
    Settle();
  }

  void Keys() {
    QTest::keyClick(&viewer_, Qt::Key_End);
    if (viewer_.VPos() != viewer_.VBar->maximum())
      Fault(file_, "End went to step " + std::to_string(viewer_.VPos()) + " of " +
                       std::to_string(viewer_.VBar->maximum()));
    QTest::keyClick(&viewer_, Qt::Key_Home);
    if (viewer_.VPos() != 0) Fault(file_, "Home went to step " + std::to_string(viewer_.VPos()));
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right, Qt::Key_Up, Qt::Key_PageUp,
                      Qt::Key_Left, Qt::Key_Home, Qt::Key_Tab, Qt::Key_Tab})
      QTest::keyClick(&viewer_, k);
    Settle();
  }

  void Print() {
    QPrinter& printer = Scrivo::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_);
    printer.setPageSize(QPageSize(QPageSize::A4));
    viewer_.OnPrintHeader = [](QObject*, platform::Canvas& c, int page, int, int, bool&) {
      c.TextOut(10, 10, "Page " + std::to_string(page));
    };
    viewer_.PrintPages(1, 2);
    pages_ = viewer_.PrintedPageTops.size();
    if (viewer_.PrintedPageTops.empty() && viewer_.Document->Count() > 0)
      Fault(file_, "PrintPages(1, 2) printed no page of a document with sections");
    for (std::size_t i = 1; i < viewer_.PrintedPageTops.size(); ++i)
      if (viewer_.PrintedPageTops[i] <= viewer_.PrintedPageTops[i - 1])
        Fault(file_, "page tops do not increase at page " + std::to_string(i + 1));
  }

  // Steps back through the history the way the window does, then forward
  // again to the newest entry.
  void Back() {
    const std::vector<std::string> files = viewer_.HistoryFiles;
    std::vector<int32_t> positions;
    std::vector<uint8_t> kinds;
    for (const auto& p : viewer_.HistoryPositions) {
      positions.push_back(p->Pos);
      kinds.push_back(p->FileKind);
    }
    for (std::size_t i = 1; i < files.size() && i < 4; ++i) {
      if (kinds[i] == Scrivo::fkText)
        viewer_.LoadPlainText(files[i]);
      else if (kinds[i] == Scrivo::fkImage)
        viewer_.LoadPicture(files[i]);
      else
        viewer_.LoadFile(files[i]);
      viewer_.SetScrollPosition(positions[i]);
      Settle();
      (void)Panel()->grab();
    }
  }

  bool quick_;
  QString pdf_;
  std::string file_;
  int covered_ = 0;
  std::size_t copied_ = 0, pages_ = 0;
  std::string summary_;
  Scrivo::TScrivo viewer_;
};

std::vector<std::string> Files(int argc, char** argv, int first) {
  std::vector<std::string> files;
  for (int i = first; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.size() > 1 && a[0] == '@') {
      std::ifstream in(a.substr(1));
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) files.push_back(line);
    } else {
      files.push_back(a);
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::SetReporter(std::make_unique<platform::RecordingReporter>());
  int seconds = 120, first = 1;
  bool quick = false;
  while (first < argc && argv[first][0] == '-' && argv[first][1] == '-') {
    const std::string a = argv[first];
    if (a == "--seconds" && first + 1 < argc) {
      seconds = std::max(1, std::atoi(argv[first + 1]));
      first += 2;
    } else if (a == "--quick") {
      quick = true;
      ++first;
    } else {
      std::fprintf(stderr, "usage: orlanta-qa [--seconds N] [--quick] FILE... | @LIST\n");
      return 2;
    }
  }
  const std::vector<std::string> files = Files(argc, argv, first);
  if (files.empty()) {
    std::fprintf(stderr, "usage: orlanta-qa [--seconds N] [--quick] FILE... | @LIST\n");
    return 2;
  }
  QTemporaryDir temp;
  if (!temp.isValid()) {
    std::fprintf(stderr, "orlanta-qa: no temporary folder\n");
    return 1;
  }
  Watchdog watchdog(seconds);
  {
    Driver driver(quick, temp.path());
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::fprintf(stderr, "qa: %s\n", files[i].c_str());
      std::fflush(stderr);
      watchdog.Start(files[i]);
      const long before = PeakKB();
      QElapsedTimer t;
      t.start();
      driver.Run(files[i], static_cast<int>(i));
      watchdog.Stop();
      std::fprintf(stderr, "qa: ok %s %.2f s peak +%ld MB %s\n", files[i].c_str(), t.elapsed() / 1000.0,
                   (PeakKB() - before) / 1024, driver.LastSummary().c_str());
      std::fflush(stderr);
    }
  }
  return faults ? 1 : 0;
}
