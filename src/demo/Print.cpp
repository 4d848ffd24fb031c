/*
 * Prints one document to a PDF from the command line and supplies the settings and page texts used
 * for printing. The arguments are parsed first, then an off-screen component gets the settings,
 * opens the file and draws its pages on the current printer. The header and footer are drawn by
 * handlers that the settings step installs, so that step must come before printing. Exit code 2
 * stands for bad arguments, 1 for a failed print and 0 for success.
 */
#include "Print.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "Panora/Panora.h"
#include "Scrivo/Render.h"
#include "Scrivo/Scrivo.h"
#include "Settings.h"
#include "platform/Canvas.h"
#include "platform/Text.h"

namespace demo {

namespace {

constexpr const char* kPrintUsage = "usage: orlanta --print FILE --pdf OUT.pdf [--from N] [--to M]\n";

// Without --from and --to the range is 1 to 32767, the widest that fits the int16_t page numbers
// given to PrintPages.
struct PrintArgs {
  std::string file, pdf;
  int from = 1, to = 32767;
};

// The whole text must be a number from 1 to 32767: "12" sets out to 12, while "", "12a" and "0"
// return false and leave out as it was. A number too big for long comes back from strtol as the
// largest long and fails the range test.
bool ParsePage(const char* s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < 1 || v > 32767) return false;
  out = static_cast<int>(v);
  return true;
}

int Parse(int argc, char** argv, PrintArgs& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that stands last has no value, so it drops to the unexpected-argument branch
    // instead of reading past the arguments.
    const bool hasValue = i + 1 < argc;
    if (arg == "--print" && hasValue)
      a.file = argv[++i];
    else if (arg == "--pdf" && hasValue)
      a.pdf = argv[++i];
    else if ((arg == "--from" || arg == "--to") && hasValue) {
      if (!ParsePage(argv[++i], arg == "--from" ? a.from : a.to)) {
        std::fprintf(stderr, "orlanta: bad page number: %s (1 to 32767)\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "orlanta: unexpected argument: %s\n%s", arg.c_str(), kPrintUsage);
      return 2;
    }
  }
  if (a.file.empty() || a.pdf.empty()) {
    std::fputs(kPrintUsage, stderr);
    return 2;
  }
  if (a.from > a.to) {
    std::fprintf(stderr, "orlanta: the first page %d lies after the last page %d\n", a.from, a.to);
    return 2;
  }
  return 0;
}

void PrepareCanvas(platform::Canvas& canvas) {
  canvas.SetFont({"Arial", 8, 0, platform::clBlack});
  canvas.SetBackMode(platform::BackMode::Transparent);
}

// x and y name the top left corner unless right or bottom is set; then the text moves back by its
// own size. With x 750 and a text 120 wide, drawing starts at 630. The font must be set before,
// since the measuring depends on it.
void DrawText(platform::Canvas& canvas, int x, int y, const std::string& s, bool right, bool bottom) {
  if (s.empty()) return;
  if (right) x -= canvas.TextWidth(s);
  if (bottom) y -= canvas.TextHeight();
  canvas.TextOut(x, y, s);
}

}  // namespace

void UseProgramSettings(Panora::TPanora& panora, const Settings& settings) {
  // The shared defaults come first, so that the margins and the saved font set below have the last
  // word.
  Scrivo::UseWindowDefaults(panora);
  panora.SetPrintMarginLeft(2);
  panora.SetPrintMarginRight(2);
  panora.SetPrintMarginTop(3);
  panora.SetPrintMarginBottom(2);
  if (const auto font = settings.Font()) {
    panora.SetDefFontName(font->Name);
    panora.SetDefFontColor(font->Color);
    panora.SetDefFontSize(font->Size);
    panora.SetDefHotSpotColor(font->LinkColor);
    panora.SetDefBackground(font->Background);
  }
  // The viewer printed is the current one (of a frame set: the frame last
  // clicked in, or the first).
  panora.SetOnPrintHeader([&panora](QObject*, platform::Canvas& canvas, int, int w, int, bool&) {
    // The handler holds a reference and asks for the viewer at each call, so panora must outlive
    // it.
    DrawPrintHeader(canvas, panora.CurrentViewer(), w);
  });
  panora.SetOnPrintFooter(
      [](QObject*, platform::Canvas& canvas, int page, int w, int, bool&) { DrawPrintFooter(canvas, page, w); });
}

void DrawPrintHeader(platform::Canvas& canvas, const Scrivo::TScrivo* viewer, int w) {
  PrepareCanvas(canvas);
  if (!viewer) return;
  DrawText(canvas, 50, 40, viewer->DocTitle(), false, false);
  DrawText(canvas, w - 50, 40, viewer->DocFileName(), true, false);
}

void DrawPrintFooter(platform::Canvas& canvas, int page, int w) {
  PrepareCanvas(canvas);
  const std::string date = platform::Utf8FromQString(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  DrawText(canvas, 50, 40, date, false, true);
  DrawText(canvas, w - 50, 40, "Page " + std::to_string(page), true, true);
}

bool IsPrintCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--print") == 0) return true;
  return false;
}

int PrintCommand(int argc, char** argv, const Settings& settings) {
  PrintArgs a;
  if (const int rc = Parse(argc, argv, a)) return rc;
  try {
    // The file opens as in the window, with the window's settings; the
    // current viewer (of a frame-set page: its first frame's) is printed.
    Panora::TPanora panora;
    UseProgramSettings(panora, settings);
    // Must be set before show, so that the component is shown at 800 by 600 without a window
    // appearing.
    panora.setAttribute(Qt::WA_DontShowOnScreen);
    panora.resize(800, 600);
    panora.show();
    panora.OpenFile(a.file);
    Scrivo::TScrivo* current = panora.CurrentViewer();
    if (!current || current->Document->Count() == 0) {
      std::fprintf(stderr, "orlanta: %s: nothing to print\n", a.file.c_str());
      return 1;
    }
    Scrivo::TScrivo& viewer = *current;
    QPrinter& printer = Scrivo::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(a.pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The margins are the viewer's, measured from the paper's edges.
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const std::string pdf = QFileInfo(QString::fromStdString(a.pdf)).absoluteFilePath().toStdString();
    // An old file of that name would let the existence test below succeed even when nothing was
    // written, so it is removed first.
    std::remove(pdf.c_str());
    panora.PrintPages(static_cast<int16_t>(a.from), static_cast<int16_t>(a.to));
    const int pages = static_cast<int>(viewer.PrintedPageTops.size());
    if (a.from > pages) {
      std::fprintf(stderr, "orlanta: %s has %d page%s; nothing printed from page %d\n", a.file.c_str(), pages,
                   pages == 1 ? "" : "s", a.from);
      return 1;
    }
    if (!QFileInfo::exists(QString::fromStdString(a.pdf))) {
      std::fprintf(stderr, "orlanta: cannot write %s\n", a.pdf.c_str());
      return 1;
    }
    // With --from 3 and a PageNumber of 5 after printing, the count is 5 - 3 + 1 = 3.
    std::printf("%d page%s printed to %s\n", viewer.PageNumber - a.from + 1,
                viewer.PageNumber - a.from + 1 == 1 ? "" : "s", a.pdf.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orlanta: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace demo
