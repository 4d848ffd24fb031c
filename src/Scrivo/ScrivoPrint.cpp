// Printing: a copy of the document is laid out for the printable width in
// screen pixels and painted page by page, scaled to the printer's
// resolution. Page breaks follow the document's own rules for not cutting
// lines, images and table rows (PageLimit moves up above them).
#include "Scrivo/ScrivoPrint.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Scrivo/Scrivo.h"
#include "platform/Errors.h"
#include "platform/FontMetrics.h"
#include "platform/Text.h"

namespace Scrivo {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The canvas the print copy is laid out on, and painted on for the pages
// before the first: it reports itself as a printer, so that layout and page
// breaks come out exactly as on the printed pages, but draws nowhere.
struct PrinterMeasureCanvas {
  QImage image{1, 1, QImage::Format_RGB32};
  QPainter painter{&image};
  platform::QtCanvas canvas{painter, platform::QtCanvas::Device::Printer};
};

// Ends the painter's job on every way out. A job that never printed a page
// was never begun, so the printer puts nothing out for it.
struct JobScope {
  QPainter& painter;
  QPrinter& printer;
  ~JobScope() {
    if (painter.isActive()) painter.end();
    printer.setDocName(QString());
  }
};

}  // namespace

QPrinter& CurrentPrinter() {
  // One printer for the whole program, as the platform's printer object;
  // never freed, so it outlives every viewer.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const int64_t n = int64_t{a} * b;
  const int64_t q = (std::abs(n) + std::abs(int64_t{c}) / 2) / std::abs(int64_t{c});
  const int64_t r = ((n < 0) != (c < 0)) ? -q : q;
  return static_cast<int>(std::clamp<int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TPrintGeometry PrintGeometry(QPrinter& printer, double marginLeft, double marginRight, double marginTop,
                             double marginBottom) {
  TPrintGeometry g;
  g.LPX = std::max(1, printer.logicalDpiX());
  g.LPY = std::max(1, printer.logicalDpiY());
  g.PPI = platform::kScreenPixelsPerInch;
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  g.PrintableW = page.width();
  g.PrintableH = page.height();
  // The printable area inside the paper; an unknown paper gives no gaps.
  if (paper.width() > 0 && paper.height() > 0) {
    g.OffX = std::max(0, page.left() - paper.left());
    g.OffY = std::max(0, page.top() - paper.top());
    g.RightGap = std::max(0, paper.width() - g.PrintableW - g.OffX);
    g.BottomGap = std::max(0, paper.height() - g.PrintableH - g.OffY);
  }
  g.MLeftDev = Round(marginLeft / 2.54 * g.LPX) - g.OffX;
  g.MRightDev = Round(marginRight / 2.54 * g.LPX) - g.RightGap;
  g.MTopDev = Round(marginTop / 2.54 * g.LPY) - g.OffY;
  g.MBottomDev = Round(marginBottom / 2.54 * g.LPY) - g.BottomGap;
  g.WDev = g.PrintableW - g.MLeftDev - g.MRightDev;
  g.HDev = g.PrintableH - g.MTopDev - g.MBottomDev;
  g.MLeft = MulDiv(g.MLeftDev, g.PPI, g.LPX);
  g.MTop = MulDiv(g.MTopDev, g.PPI, g.LPY);
  g.W = MulDiv(g.WDev, g.PPI, g.LPX);
  g.H = MulDiv(g.HDev, g.PPI, g.LPY);
  g.PageW = MulDiv(g.PrintableW, g.PPI, g.LPX);
  g.PageH = MulDiv(g.PrintableH, g.PPI, g.LPY);
  return g;
}

void TScrivo::PrintPages(int16_t first, int16_t last) {
  PageNumber = 0;
  PrintedPageTops.clear();
  if (processing_ || Document->Count() == 0) return;

  std::unique_ptr<Htmlsubs::TSectionList> copy = Htmlsubs::TSectionList::Duplicate(*Document);
  // The copy tells nobody about its colour: the viewer's panel keeps its own.
  copy->BackgroundChanged = nullptr;
  copy->ScrollTo(0);
  copy->ForPrinter = true;
  copy->SetBackgroundColor(platform::clWhite);

  QPrinter& printer = CurrentPrinter();
  if (printer.docName().isEmpty() && !TitleText.empty()) printer.setDocName(platform::ToQString(TitleText));
  QPainter painter;
  JobScope job{painter, printer};

  const TPrintGeometry g =
      PrintGeometry(printer, PrintMarginLeft, PrintMarginRight, PrintMarginTop, PrintMarginBottom);
  if (g.W <= 0 || g.H <= 0) throw platform::EInOutError("The print margins leave no room on the page");
  PrinterMeasureCanvas measure;
  {
    int maxWidth = 0;
    int32_t curs = 0;
    copy->Layout(measure.canvas, 0, g.W, maxWidth, curs);
  }
  // Where the flow of the sections ends: a page whose top lies there or
  // below finds no line (what LineAtY would answer, without a walk over the
  // sections for every page, which made long documents quadratic to print).
  int64_t flowEnd = 0;
  for (int i = 0; i < copy->Count(); ++i) flowEnd += (*copy)[i]->FlowHeight;
  const platform::Rect body{g.MLeft, g.MTop, g.MLeft + g.W, g.MTop + g.H};
  // The clip region in device pixels keeps the body inside its margins.
  const QRect clipDev(0, g.MTopDev - 1, g.WDev + g.MLeftDev + 2, g.HDev + 3);
  const double sx = double(g.LPX) / g.PPI, sy = double(g.LPY) / g.PPI;

  int32_t topPos = 0;
  bool stop = false;
  // Counted in int: a last page of 32767 must not wrap the counter.
  int page = 1;
  PageNumber = 1;
  while (page <= last && !stop) {
    PageNumber = static_cast<int16_t>(page);
    PrintedPageTops.push_back(topPos);
    copy->ScrollTo(topPos - g.MTop);
    if (page >= first) {
      if (!painter.isActive() && !painter.begin(&printer)) {
        const std::string where = printer.outputFileName().toStdString();
        throw platform::EInOutError(where.empty() ? "Can't print" : "Can't print to " + where);
      }
      painter.resetTransform();
      painter.setClipRect(clipDev);
      painter.scale(sx, sy);
      platform::QtCanvas canvas(painter, platform::QtCanvas::Device::Printer);
      copy->Paint(canvas, body, g.W, g.MLeft, 0);
      if (OnPrintHeader || OnPrintFooter) {
        platform::CanvasStateGuard state(canvas);
        painter.save();
        painter.setClipping(false);
        // The top margin, and the body below the page break where a cut
        // object may have been drawn, are white again.
        canvas.brush = {platform::clWhite, platform::BrushStyle::Solid};
        canvas.pen = {platform::clWhite, 1, platform::PenStyle::Solid};
        canvas.FillRect({g.MLeft, 0, g.MLeft + g.W, g.MTop - 1});
        const int64_t breakY = int64_t{copy->PageLimit} - topPos + g.MTop;
        if (breakY < g.MTop + g.H)
          canvas.FillRect({g.MLeft, static_cast<int>(std::max<int64_t>(breakY, g.MTop)), g.MLeft + g.W,
                           g.MTop + g.H});
        canvas.SetTextAlign(platform::TextAlign::Top);
        if (OnPrintHeader) OnPrintHeader(this, canvas, page, g.PageW, g.MTop, stop);
        if (OnPrintFooter) {
          // y 0 is the bottom of the body.
          painter.translate(0, g.MTop + g.H);
          OnPrintFooter(this, canvas, page, g.PageW, g.PageH - (g.MTop + g.H), stop);
        }
        painter.restore();
      }
    } else {
      // Off the paper to the right, so that the page breaks come out as if
      // the page had been printed.
      copy->Paint(measure.canvas, body, g.W, 3 * g.W + g.MLeft, 0);
    }
    // A page limit that did not move down (nothing on the page fits) would
    // print the same page for ever: the page is cut at its bottom instead.
    int32_t next = copy->PageLimit;
    if (next <= topPos) next = topPos + g.H;
    topPos = next;
    if (topPos < 0 || topPos >= flowEnd) stop = true;
    if (!stop && page >= first && page < last) printer.newPage();
    if (page == std::numeric_limits<int16_t>::max()) break;
    ++page;
  }
  // PageNumber holds the last page handled.
  if (PrintedPageTops.empty()) PageNumber = 0;
}

}  // namespace Scrivo
