// Hostile documents through the viewer offscreen, as a reader would use it:
// loaded, laid out at the widths 1, 200 and 1,000, painted at the top and
// further down, hovered and clicked, the scroll position taken and restored,
// everything selected and copied, a word searched for, form controls focused
// and tabbed through, read as a screen reader reads it, and the first pages
// and one in the middle printed to PDF. The same documents also as plain text files, and the damaged images
// opened on their own as pictures.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "HTMLUn2/SelText.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/ImageObj.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "Scrivo/ScrivoPrint.h"
#include "crash/CaseGuard.h"
#include "crash/Hostile.h"
#include "platform/Clipboard.h"
#include "support/TestSupport.h"

namespace {

// Cases that still fail in the viewer, with the reason; each is reported as
// skipped, never left out silently.
const std::vector<std::pair<std::string, std::string>> kKnownViewerFailures = {};

// The same for the bytes opened as a .txt file.
const std::vector<std::pair<std::string, std::string>> kKnownPlainTextFailures = {};

bool KnownFailure(const std::vector<std::pair<std::string, std::string>>& list, const std::string& name,
                  std::string& reason) {
  for (const auto& [n, r] : list)
    if (n == name) {
      reason = r;
      return true;
    }
  return false;
}

// The first word of at least three letters in text, or "".
std::string FirstWord(const std::string& text) {
  std::string word;
  for (char ch : text) {
    if (std::isalpha(static_cast<unsigned char>(ch))) {
      word += ch;
      continue;
    }
    if (word.size() >= 3) return word;
    word.clear();
  }
  return word.size() >= 3 ? word : "";
}

// Points over the panel: a coarse grid everywhere and, at the top of the
// document, a fine one in the top-left corner, where the small images and
// image maps of the cases stand.
std::vector<std::pair<int, int>> HitPoints(int width, int height, bool fine) {
  std::vector<std::pair<int, int>> points;
  for (int x : {0, width / 4, width / 2, width - 1})
    for (int y : {0, height / 3, height - 1}) points.push_back({std::max(x, 0), y});
  if (!fine) return points;
  for (int x = 0; x < std::min(width, 80); x += 11)
    for (int y = 0; y < std::min(height, 80); y += 11) points.push_back({x, y});
  return points;
}

class ViewerRun {
 public:
  explicit ViewerRun(const std::string& name) : name_(name) {
    viewer.resize(1000, 400);
    // Links are followed nowhere: a click on one must not load a file.
    viewer.OnHotSpotClick = [this](QObject*, const std::string& url, bool& handled) {
      handled = true;
      ++clickedLinks;
      (void)url;
    };
    viewer.OnHotSpotCovered = [this](QObject*, const std::string& url) {
      if (!url.empty()) ++coveredLinks;
    };
  }

  // Everything the reader can do with the document shown.
  void Exercise(bool print) {
    for (int width : {1, 200, 1000}) {
      viewer.resize(width, 300);
      viewer.DoLayout();
      Paint(width);
      HoverAndClick();
      ScrollRoundTrip();
    }
    // A few steps of whatever animates (the timer does not run here).
    for (int i = 0; i < 3; ++i) viewer.Document->AnimationTick();
    SelectCopyAndFind();
    TabThroughControls();
    ReadAloud();
    if (print) Print();
    (void)testsupport::TakeReports();
  }

  Scrivo::TScrivo viewer;
  int clickedLinks = 0;
  int coveredLinks = 0;
  int tabbed = 0;  // tab keys that moved the focus to another control

 private:
  void Paint(int width) {
    QImage image(std::max(width, 1), 300, QImage::Format_RGB32);
    viewer.RenderTo(image, 0);
    viewer.RenderTo(image, std::max<int32_t>(0, viewer.MaxVertical / 2));
  }

  void HoverAndClick() {
    const int w = viewer.Panel->width(), h = viewer.Panel->height();
    for (int32_t top : {0, viewer.MaxVertical / 2}) {
      viewer.ScrollToY(top);
      for (const auto& [x, y] : HitPoints(std::max(w, 1), std::max(h, 1), top == 0)) {
        viewer.PanelMouseMove(0, x, y);
        HTMLUn2::TUrlTarget link;
        Htmlsubs::TFormControlObj* control = nullptr;
        (void)viewer.LinkAtPanel(x, y, link, control);
        Htmlsubs::TImageObj* image = nullptr;
        int ix = 0, iy = 0;
        (void)viewer.ImageAtPanel(x, y, image, ix, iy);
        int32_t lineY = 0;
        (void)viewer.IndexAtPanel(x, y, lineY);
      }
      // A click (press and release at one point) on a few of them; the
      // press also starts a selection, which the release ends.
      for (const auto& [x, y] : HitPoints(std::max(w, 1), std::max(h, 1), top == 0)) {
        if ((x + y) % 3 != 0) continue;
        viewer.PanelMouseDown(Scrivo::mbLeft, Scrivo::ssLeft, x, y);
        viewer.PanelMouseUp(Scrivo::mbLeft, 0, x, y);
      }
    }
    viewer.PanelDoubleClick(w / 2, h / 2);
    viewer.ScrollToY(0);
  }

  void ScrollRoundTrip() {
    viewer.SetVPos(viewer.VBar->maximum() / 2);
    const int32_t pos = viewer.ScrollPosition();
    const int vpos = viewer.VPos();
    viewer.SetVPos(0);
    viewer.SetScrollPosition(pos);
    // Positions past the encoding (a section beyond 32,767, or an offset
    // beyond 65,535 pixels into one) are not written back; the others are
    // exact, as they are whole scroll steps.
    int32_t top = 0;
    int index = 0;
    const bool encodable = viewer.Document->SectionAtY(vpos * Scrivo::kVScrollStep, top, index) &&
                           index <= 32767 && vpos * Scrivo::kVScrollStep - top < 65536;
    if (pos >= 0 && encodable) {
      EXPECT_EQ(vpos, viewer.VPos()) << name_ << ": the scroll position did not come back at width "
                                     << viewer.width();
    }
    (void)viewer.SetScrollPosition(-1);
    viewer.SetScrollPosition(0x7FFFFFFF);
  }

  void SelectCopyAndFind() {
    viewer.SelectAllText();
    const int32_t length = viewer.SelLength();
    EXPECT_GE(length, 0);
    platform::SetClipboardText(u"", 0);
    viewer.CopySelection();
    const std::u16string copied = platform::ClipboardText();
    // What the clipboard gets is the selection, cut at the copy buffer.
    EXPECT_EQ(static_cast<std::size_t>(std::min(length, HTMLUn2::kClipBufferSize - 1)), copied.size()) << name_;

    // A word as a text section holds it (what is copied skips the places of
    // images and controls, so a word there may run across them).
    std::string word;
    for (int i = 0; i < viewer.Document->Count() && word.empty(); ++i)
      if (auto* text = dynamic_cast<Htmlsubs::TSection*>((*viewer.Document)[i]))
        word = FirstWord(platform::ToUtf8(
            std::u16string_view(text->Chars.data(), static_cast<std::size_t>(std::max(text->IndexCount, 0)))));
    for (bool matchCase : {true, false}) {
      viewer.SetSelLength(0);
      viewer.CaretPos = 0;
      if (!word.empty()) {
        EXPECT_TRUE(viewer.FindText(word, matchCase)) << name_ << ": \"" << word << "\" is in the text but was not found";
        EXPECT_EQ(static_cast<int32_t>(word.size()), viewer.Document->SelEnd - viewer.Document->SelBegin);
        // Again, from the match on, to the next one or to the end.
        (void)viewer.FindText(word, matchCase);
      }
      const int32_t caret = viewer.CaretPos;
      EXPECT_FALSE(viewer.FindText("zqxwvj nowhere in the file", matchCase)) << name_;
      EXPECT_EQ(caret, viewer.CaretPos) << "a failed search moves nothing";
    }
    viewer.SetSelLength(0);
  }

  // The focus to the first controls and the last ones, and the tab key (and
  // shift+tab) from each: every step makes the next control's window.
  void TabThroughControls() {
    if (!viewer.Document->FormControls) return;
    const std::vector<Htmlsubs::TFormControlObj*> all = *viewer.Document->FormControls;
    const std::size_t n = all.size();
    std::vector<std::size_t> picked;
    for (std::size_t i = 0; i < n && i < 150; ++i) picked.push_back(i);
    for (std::size_t i = n > 150 ? std::max<std::size_t>(150, n - 30) : n; i < n; ++i) picked.push_back(i);
    int tab = 0;
    for (std::size_t i : picked) {
      Htmlsubs::TFormControlObj* c = all[i];
      if (!c->Control) continue;
      c->Control->SetFocus();
      if (QWidget* w = c->Control->Widget()) {
        const bool back = ++tab % 4 == 0;
        QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        if (QCoreApplication::sendEvent(w, &key)) ++tabbed;
      }
    }
    if (tab > 0) {
      QImage image(std::max(viewer.width(), 1), 300, QImage::Format_RGB32);
      viewer.RenderTo(image, 0);
    }
  }

  // What a screen reader asks: the text in lines, words and runs around a
  // few offsets, character boxes and the offsets at them, the selection,
  // and the children (links and controls) with their names, boxes and
  // states.
  void ReadAloud() {
    QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(viewer.Panel);
    ASSERT_TRUE(doc && doc->textInterface()) << name_;
    QAccessibleTextInterface* t = doc->textInterface();
    const int count = t->characterCount();
    EXPECT_EQ(t->text(0, count).size(), count) << name_;
    int a = 0, b = 0;
    for (int o : {0, count / 3, count / 2, count - 1, count}) {
      for (auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary,
                        QAccessible::ParagraphBoundary}) {
        const QString at = t->textAtOffset(o, type, &a, &b);
        if (type == QAccessible::LineBoundary && 0 <= o && o < count) {
          EXPECT_TRUE(a <= o && o < b) << name_ << ": the line at " << o << " is " << a << ".." << b;
          EXPECT_EQ(at, t->text(a, b));
        }
        (void)t->textBeforeOffset(o, type, &a, &b);
        (void)t->textAfterOffset(o, type, &a, &b);
      }
      (void)t->attributes(o, &a, &b);
      const QRect r = t->characterRect(o);
      if (!r.isEmpty()) (void)t->offsetAtPoint(r.center());
    }
    viewer.SelectAllText();
    if (t->selectionCount() > 0) {
      t->selection(0, &a, &b);
      EXPECT_TRUE(0 <= a && a <= b && b <= count) << name_;
    }
    viewer.SetSelLength(0);
    const int children = doc->childCount();
    for (int i = 0; i < children; i = i < 100 ? i + 1 : std::max(i + 1, children - 20)) {
      QAccessibleInterface* c = doc->child(i);
      ASSERT_TRUE(c) << name_ << ": child " << i;
      EXPECT_EQ(doc->indexOfChild(c), i) << name_;
      (void)c->text(QAccessible::Name);
      (void)c->state();
      const QRect r = c->rect();
      if (!r.isEmpty()) (void)doc->childAt(r.center().x(), r.center().y());
    }
  }

  // The first three pages, and one page near the middle of the document
  // (the pages before it are laid out but not printed).
  void Print() {
    QPrinter& printer = Scrivo::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    int pageCalls = 0;
    viewer.OnPrintFooter = [&pageCalls](QObject*, platform::Canvas& canvas, int page, int, int, bool&) {
      ++pageCalls;
      canvas.TextOut(10, 10, "Page " + std::to_string(page));
    };
    const std::string first = dir_.Path() + "/first.pdf";
    printer.setOutputFileName(QString::fromStdString(first));
    viewer.PrintPages(1, 3);
    const int pages = static_cast<int>(viewer.PrintedPageTops.size());
    if (viewer.Document->Count() > 0) {
      EXPECT_GE(pages, 1) << name_;
      EXPECT_EQ(std::min(pages, 3), pageCalls) << name_;
      EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(first))) << name_ << ": no PDF";
    }
    // The page height of the print layout, and the document's height at the
    // printable width, estimate the number of pages.
    const Scrivo::TPrintGeometry g = Scrivo::PrintGeometry(printer, viewer.PrintMarginLeft, viewer.PrintMarginRight,
                                                           viewer.PrintMarginTop, viewer.PrintMarginBottom);
    if (pages >= 3 && g.H > 0 && g.W > 0) {
      viewer.resize(g.W + 2 * viewer.MarginWidth(), 300);
      viewer.DoLayout();
      const int64_t estimate = int64_t{viewer.MaxVertical} / g.H;
      const int middle = static_cast<int>(std::clamp<int64_t>(estimate / 2, 4, 32767));
      printer.setOutputFileName(QString::fromStdString(dir_.Path() + "/middle.pdf"));
      pageCalls = 0;
      viewer.PrintPages(static_cast<int16_t>(middle), static_cast<int16_t>(middle));
      EXPECT_LE(pageCalls, 1);
      EXPECT_EQ(viewer.PageNumber, static_cast<int>(viewer.PrintedPageTops.size())) << name_;
    }
    viewer.OnPrintFooter = nullptr;
  }

  std::string name_;
  testsupport::TempDir dir_;
};

void RunGuarded(const crash::HostileCase& c, const std::string& how, const std::function<void(ViewerRun&)>& load,
                bool print = true, const std::function<void(ViewerRun&)>& check = nullptr) {
  crash::CaseGuard guard(c.Name + " (" + how + ")", c.Seconds * 3, c.Megabytes * 2);
  {
    ViewerRun run(c.Name);
    try {
      load(run);
    } catch (const std::exception&) {
      // An unclosed comment ends the read; what was read is shown.
    }
    run.Exercise(print);
    if (check) check(run);
  }
  const crash::Measured m = guard.Finish();
  EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << c.Name;
}

class ViewerCrash : public ::testing::TestWithParam<crash::HostileCase> {};

TEST_P(ViewerCrash, EveryViewerOperation) {
  const crash::HostileCase& c = GetParam();
  std::string reason;
  if (KnownFailure(kKnownViewerFailures, c.Name, reason)) GTEST_SKIP() << "known failure: " << reason;
  const std::string doc = c.Make();
  RunGuarded(
      c, "viewer", [&](ViewerRun& run) { run.viewer.LoadFromChars(doc.data(), static_cast<int32_t>(doc.size())); },
      true, [&](ViewerRun& run) {
        // The image maps stand at the top left, where the fine grid of
        // points hovers and clicks: their areas must answer.
        if (c.Name == "form-controls-10000" || c.Name == "attributes-10000-every-tag") {
          EXPECT_GT(run.tabbed, 0) << c.Name << ": the tab key moved the focus nowhere";
        }
        if (c.Name.rfind("map-", 0) == 0) {
          EXPECT_GT(run.coveredLinks, 0) << c.Name << ": no area of the map was found under the mouse";
          EXPECT_GT(run.clickedLinks, 0) << c.Name << ": no area of the map was clicked";
        }
      });
}

// The same bytes as a .txt file: one preformatted text of whatever they are.
TEST_P(ViewerCrash, AsPlainText) {
  const crash::HostileCase& c = GetParam();
  std::string reason;
  if (KnownFailure(kKnownPlainTextFailures, c.Name, reason)) GTEST_SKIP() << "known failure: " << reason;
  testsupport::TempDir dir;
  const std::string path = dir.Write(c.Name + ".txt", c.Make());
  RunGuarded(c, "plain text", [&](ViewerRun& run) { run.viewer.LoadPlainText(path); });
}

INSTANTIATE_TEST_SUITE_P(Hostile, ViewerCrash, ::testing::ValuesIn(crash::HtmlCases()),
                         [](const auto& info) { return crash::ParamName(info.param.Name); });

// A damaged image opened on its own: the viewer shows a picture of it or the
// place of a missing one, and every operation goes on.
class PictureCrash : public ::testing::TestWithParam<crash::HostileCase> {};

TEST_P(PictureCrash, OpenedAsTheDocument) {
  const crash::HostileCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string bytes = c.Make();
  if (c.EveryPrefix) {
    // Every eighth of the file (not every byte: each is a whole viewer run).
    crash::CaseGuard guard(c.Name + " (picture, prefixes)", c.Seconds * 3, c.Megabytes * 2);
    for (int part = 0; part <= 8; ++part) {
      const std::string path = dir.Write(std::to_string(part) + c.Extension, bytes.substr(0, bytes.size() * part / 8));
      ViewerRun run(c.Name);
      run.viewer.LoadPicture(path);
      run.Exercise(part == 4);
    }
    const crash::Measured m = guard.Finish();
    EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << c.Name;
    return;
  }
  const std::string path = dir.Write(c.Name + c.Extension, bytes);
  RunGuarded(c, "picture", [&](ViewerRun& run) { run.viewer.LoadPicture(path); }, !c.Heavy);
}

// Every damaged image at once in one page, with images shown: as images of
// their own size and of a given one, as a table cell's and the page's
// background, and behind an image map.
TEST(PictureCrash, DamagedImagesInsideADocument) {
  testsupport::TempDir dir;
  std::string page = "<html><body background=\"image-empty.gif\"><map name=m><area shape=rect coords=0,0,9,9 href=a></map>";
  for (const auto& c : crash::ImageCases()) {
    const std::string file = c.Name + c.Extension;
    (void)dir.Write(file, c.Make());
    page += "<p>" + c.Name + ": <img src=\"" + file + "\" alt=\"" + c.Name + "\"> <img src=\"" + file +
            "\" width=20 height=10 usemap=#m align=left><table><tr><td background=\"" + file + "\">cell</table>";
  }
  const std::string path = dir.Write("damaged.htm", page + "</body></html>");
  crash::HostileCase all{"damaged-images-in-a-page", nullptr, 120, 1024};
  RunGuarded(all, "viewer", [&](ViewerRun& run) {
    run.viewer.SetViewImages(true);
    run.viewer.LoadFile(path);
  });
}

// Animations stretched to the largest box an image may take (32,000 pixels
// a side): what is drawn is at most the window, and so is what is kept.
TEST(PictureCrash, HugeStretchedAnimations) {
  testsupport::TempDir dir;
  (void)dir.Write("opaque.gif", crash::AnimatedGif(false));
  (void)dir.Write("clear.gif", crash::AnimatedGif(true));
  const std::string huge = " width=99999999 height=99999999";
  std::string floats;
  for (int i = 0; i < 5; ++i)
    floats += "<img src=" + std::string(i % 2 ? "opaque" : "clear") + ".gif" + huge + " align=left>Some text beside. ";
  const std::pair<std::string, std::string> pages[] = {
      {"gif-stretched-huge", "<p>before <img src=clear.gif" + huge + "> <img src=opaque.gif" + huge + "> after"},
      {"gif-stretched-huge-floats", "<p>" + floats + "<p>after"},
  };
  for (const auto& [name, body] : pages) {
    const std::string path = dir.Write(name + ".htm", "<html><body>" + body + "</body></html>");
    {
      // Shown as a user opens it: loaded, painted, animated and painted again.
      crash::CaseGuard guard(name + " (shown)", 1, 200);
      Scrivo::TScrivo viewer;
      viewer.resize(800, 600);
      viewer.SetViewImages(true);
      viewer.LoadFile(path);
      QImage image(800, 600, QImage::Format_RGB32);
      viewer.RenderTo(image, 0);
      for (int i = 0; i < 4; ++i) {
        viewer.Document->AnimationTick();
        viewer.RenderTo(image, 0);
      }
      viewer.RenderTo(image, viewer.MaxVertical / 2);
      EXPECT_EQ(viewer.Document->AnimatedImages.size(), name == "gif-stretched-huge" ? 2u : 5u);
      const crash::Measured m = guard.Finish();
      EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << name;
    }
    crash::HostileCase c{name, nullptr, 20, 512};
    RunGuarded(c, "viewer", [&](ViewerRun& run) {
      run.viewer.SetViewImages(true);
      run.viewer.LoadFile(path);
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, PictureCrash, ::testing::ValuesIn(crash::ImageCases()),
                         [](const auto& info) { return crash::ParamName(info.param.Name); });

}  // namespace
