// Printing to PDF files: page counts, ranges, page breaks that cut no line,
// the header and footer events and stopping.
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "Htmlsubs/TextSection.h"
#include "Scrivo/ScrivoPrint.h"
#include "Scrivo/ScrivoScopes.h"
#include "ViewerFixture.h"

using namespace Scrivo;
using scrivotest::Paragraphs;

namespace {

struct PageEvent {
  bool header;
  int page, w, h;
  bool operator==(const PageEvent&) const = default;
};

class PrintTest : public scrivotest::ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    pdf = dir.Path() + "/out.pdf";
    QPrinter& p = CurrentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setFullPage(false);
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }
  void TearDown() override {
    CurrentPrinter().setOutputFileName(QString());
    ViewerTest::TearDown();
  }
  // Pages in the PDF file, or -1 when there is none.
  int PdfPages() {
    QFile f(QString::fromStdString(pdf));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
  }
  void RecordEvents() {
    auto record = [this](bool header) {
      return [this, header](QObject*, platform::Canvas& canvas, int page, int w, int h, bool& stop) {
        events.push_back({header, page, w, h});
        canvas.SetFont({"Arial", 8, 0, platform::clBlack});
        canvas.TextOut(50, 10, header ? "head" : "foot");
        if (header && page == stopAt) stop = true;
      };
    };
    viewer->OnPrintHeader = record(true);
    viewer->OnPrintFooter = record(false);
  }
  TPrintGeometry Geometry() {
    return PrintGeometry(CurrentPrinter(), viewer->PrintMarginLeft, viewer->PrintMarginRight,
                         viewer->PrintMarginTop, viewer->PrintMarginBottom);
  }
  std::vector<int> HeaderPages() {
    std::vector<int> pages;
    for (const PageEvent& e : events)
      if (e.header) pages.push_back(e.page);
    return pages;
  }

  std::string pdf;
  std::vector<PageEvent> events;
  int stopAt = -1;
};

}  // namespace

TEST_F(PrintTest, GeometryFollowsTheMarginsAndTheResolution) {
  const TPrintGeometry g = Geometry();
  EXPECT_EQ(g.PPI, 96);
  EXPECT_EQ(g.LPX, CurrentPrinter().logicalDpiX());
  // 2 cm at 96 pixels per inch.
  EXPECT_EQ(g.MLeft, 76);
  EXPECT_EQ(g.MTop, 76);
  // A4 is 21 cm wide: 17 cm of body.
  EXPECT_NEAR(g.W, 17 / 2.54 * 96, 1.5);
  EXPECT_NEAR(g.PageW, 21 / 2.54 * 96, 1.5);
  EXPECT_EQ(g.OffX, 0);
  EXPECT_EQ(MulDiv(5, 3, 2), 8);
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  EXPECT_EQ(MulDiv(1, 1, 0), 0);
  // An unprintable strip wider than the margin gives a negative device margin.
  CurrentPrinter().setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Millimeter);
  const TPrintGeometry narrow = Geometry();
  EXPECT_LT(narrow.MLeftDev, 0);
  EXPECT_GT(narrow.OffX, 0);
  EXPECT_EQ(narrow.OffX + narrow.PrintableW + narrow.RightGap,
            CurrentPrinter().paperRect(QPrinter::DevicePixel).toRect().width());
}

TEST_F(PrintTest, ALongDocumentPrintsEveryPageWithHeaderAndFooter) {
  LoadHtml(Paragraphs(300));
  RecordEvents();
  viewer->PrintPages(1, 9999);
  const int pages = viewer->PageNumber;
  ASSERT_GT(pages, 3);
  EXPECT_EQ(PdfPages(), pages);
  EXPECT_EQ(static_cast<int>(viewer->PrintedPageTops.size()), pages);
  const TPrintGeometry g = Geometry();
  std::vector<PageEvent> expected;
  for (int p = 1; p <= pages; ++p) {
    expected.push_back({true, p, g.PageW, g.MTop});
    expected.push_back({false, p, g.PageW, g.PageH - (g.MTop + g.H)});
  }
  EXPECT_EQ(events, expected);
  // The screen document is untouched.
  EXPECT_EQ(viewer->Document->YOffset, 0);
  EXPECT_FALSE(viewer->Document->ForPrinter);
}

TEST_F(PrintTest, PageBreaksFallBetweenLines) {
  // Lines of several heights, so that a page bottom falls inside some line.
  std::string html = "<BODY>";
  for (int i = 0; i < 120; ++i)
    html += std::string(i % 3 == 0 ? "<H2>" : "<P>") + "Line " + std::to_string(i) + " with words" +
            (i % 3 == 0 ? "</H2>" : "");
  LoadHtml(html + "</BODY>");
  viewer->PrintPages(1, 9999);
  ASSERT_GT(viewer->PrintedPageTops.size(), 2u);
  // The print copy's layout, made again the same way.
  auto copy = Htmlsubs::TSectionList::Duplicate(*viewer->Document);
  copy->ForPrinter = true;
  const TPrintGeometry g = Geometry();
  detail::MeasureCanvas m;
  int maxWidth = 0;
  int32_t curs = 0;
  copy->Layout(m.canvas, 0, g.W, maxWidth, curs);
  // Every line's top, from the sections' line records.
  std::vector<std::pair<int32_t, int32_t>> lines;  // top, bottom
  int32_t top = 0;
  for (int i = 0; i < copy->Count(); ++i) {
    const auto* s = dynamic_cast<const Htmlsubs::TSection*>((*copy)[i]);
    int32_t y = top;
    if (s)
      for (const auto& line : s->LineList) {
        lines.push_back({y, y + line->Extent});
        y += line->Height();
      }
    top += (*copy)[i]->FlowHeight;
  }
  const std::vector<int32_t>& tops = viewer->PrintedPageTops;
  for (std::size_t p = 0; p < tops.size(); ++p) {
    const int32_t pageTop = tops[p];
    const int32_t pageBottom = pageTop + g.H;
    if (p + 1 < tops.size()) {
      EXPECT_LE(tops[p + 1], pageBottom) << p;
      EXPECT_GT(tops[p + 1], pageTop) << p;
    }
    const int32_t limit = p + 1 < tops.size() ? tops[p + 1] : pageBottom;
    for (const auto& [lt, lb] : lines) {
      // A line that starts on this page ends on it.
      if (lt >= pageTop && lt < limit) {
        EXPECT_LE(lb, limit) << "page " << p + 1 << " line at " << lt;
      }
    }
  }
}

TEST_F(PrintTest, ARangePrintsOnlyItsPages) {
  LoadHtml(Paragraphs(300));
  RecordEvents();
  viewer->PrintPages(2, 3);
  EXPECT_EQ(HeaderPages(), (std::vector<int>{2, 3}));
  EXPECT_EQ(PdfPages(), 2);
  EXPECT_EQ(viewer->PageNumber, 3);
  // The first page was laid out, so page 2 starts where a full print puts it.
  const std::vector<int32_t> ranged = viewer->PrintedPageTops;
  viewer->PrintPages(1, 3);
  EXPECT_EQ(viewer->PrintedPageTops, ranged);
}

TEST_F(PrintTest, StopPrintingEndsTheJobAfterThePage) {
  LoadHtml(Paragraphs(300));
  RecordEvents();
  stopAt = 2;
  viewer->PrintPages(1, 9999);
  EXPECT_EQ(HeaderPages(), (std::vector<int>{1, 2}));
  // The footer of the stopped page is still drawn.
  EXPECT_EQ(events.back(), (PageEvent{false, 2, Geometry().PageW, Geometry().PageH - Geometry().MTop - Geometry().H}));
  EXPECT_EQ(PdfPages(), 2);
  EXPECT_EQ(viewer->PageNumber, 2);
}

TEST_F(PrintTest, ShortDocumentsAndPagesBeyondTheEnd) {
  LoadHtml("<BODY><P>One short paragraph.</BODY>");
  RecordEvents();
  viewer->PrintPages(1, 10);
  EXPECT_EQ(PdfPages(), 1);
  EXPECT_EQ(HeaderPages(), std::vector<int>{1});
  EXPECT_EQ(viewer->PageNumber, 1);

  // A first page after the last: nothing is put out.
  QFile::remove(QString::fromStdString(pdf));
  events.clear();
  viewer->PrintPages(3, 4);
  EXPECT_EQ(PdfPages(), -1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(viewer->PageNumber, 1);

  // An empty viewer and a busy viewer print nothing.
  viewer->ClearDocument();
  viewer->PrintPages(1, 1);
  EXPECT_EQ(PdfPages(), -1);
  EXPECT_EQ(viewer->PageNumber, 0);
}

TEST_F(PrintTest, AnExceptionFromAHandlerEndsTheJob) {
  LoadHtml(Paragraphs(300));
  viewer->OnPrintHeader = [](QObject*, platform::Canvas&, int page, int, int, bool&) {
    if (page == 2) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(viewer->PrintPages(1, 9999), std::runtime_error);
  EXPECT_TRUE(CurrentPrinter().docName().isEmpty());
  // The printer can print again.
  viewer->OnPrintHeader = nullptr;
  viewer->PrintPages(1, 1);
  EXPECT_EQ(PdfPages(), 1);
}
