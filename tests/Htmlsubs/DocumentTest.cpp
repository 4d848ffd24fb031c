// A document built by hand from several sections with two fonts, a link and
// a float: its layout at two widths (compared with expected dumps), its
// picture, and its answers to hit tests, search and copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "DocFixture.h"
#include "ExpectFile.h"
#include "HTMLUn2/Symbols.h"
#include "platform/Clipboard.h"

using namespace Htmlsubs;
using testdoc::Doc;

namespace {

constexpr int kMarginWidth = 10;
constexpr int kMarginHeight = 8;

struct Page {
  Doc d;
  TSection* title = nullptr;
  TSection* body = nullptr;
  TSection* item = nullptr;
  TSection* last = nullptr;

  Page() {
    TMyFont heading;
    heading.SetName("Arial");
    heading.SizeFactor = 18;
    heading.SetStyle(platform::fsBold);
    auto t = std::make_unique<TSection>(0, heading, nullptr, alCenter);
    t->AppendText(u"Orlanta test page");
    title = t.get();
    d.list.Add(std::move(t));

    body = &d.Text("");
    Doc::Image(*body, 60, 80, iaLeft);
    body->AppendText(u" This paragraph flows beside a floating picture and carries ");
    TMyFont link = d.font;
    link.AddStyle(platform::fsUnderline);
    body->SetLink(HTMLUn2::syHref, d.list, HTMLUn2::TUrlTarget{"next.htm", ""}, link);
    body->AppendText(u"a link to the next page");
    body->SetLink(HTMLUn2::syAEnd, d.list, HTMLUn2::TUrlTarget{}, d.font);
    body->AppendText(u" before it ends with a few more words.");

    item = &d.Text("A bulleted item in the list", alLeft, 1);
    item->MarkerKind = mkBulleted;
    last = &d.Text("The last line is set on the right.", alRight);
  }
  int32_t Layout(int width) { return d.Layout(width - 2 * kMarginWidth, kMarginHeight); }
  void Paint(platform::Canvas& canvas, int height) {
    d.list.ScrollTo(0);
    d.list.Paint(canvas, {0, 0, 2000, height}, 2000, kMarginWidth, kMarginHeight);
  }
  // The document Y of a line's text band, relative to the document cell (as hit tests take it).
  static int32_t LineY(const TSection& s, int line) { return s.LineList[line]->PaintY - kMarginHeight + 2; }
};

}  // namespace

TEST(Document, LaysOutAtTwoWidths) {
  for (int width : {300, 520}) {
    Page p;
    p.Layout(width);
    testdoc::ExpectMatchesFile(p.d.Dump(), "document-" + std::to_string(width) + ".txt");
  }
}

TEST(Document, NarrowerIsTallerAndKeepsEveryCharacter) {
  Page wide, narrow;
  const int32_t hw = wide.Layout(520);
  const int32_t hn = narrow.Layout(300);
  EXPECT_GT(hn, hw);
  EXPECT_EQ(narrow.d.list.IndexCount, wide.d.list.IndexCount);
  // The float's band: lines beside it start right of the picture and its gap.
  EXPECT_EQ(narrow.body->LineList[0]->StartX, 65);
  EXPECT_EQ(narrow.body->LineList[1]->StartX, 65);
  // Below the float the right-aligned line ends one pixel inside the right side.
  EXPECT_GE(narrow.last->TopY, narrow.body->TopY + 80);
  EXPECT_EQ(narrow.last->LineList[0]->StartX, 280 - Doc::Width("The last line is set on the right.") - 1);
}

TEST(Document, PaintsIntoAnImage) {
  for (int width : {300, 520}) {
    Page p;
    const int32_t height = p.Layout(width) + 2 * kMarginHeight;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    p.d.list.SelBegin = p.body->FirstIndex + 6;
    p.d.list.SelEnd = p.body->FirstIndex + 20;
    {
      QPainter painter(&image);
      platform::QtCanvas canvas(painter);
      p.Paint(canvas, height);
    }
    // The selection (on the paragraph's first line) is drawn on the text
    // colour with the text in the background colour: inside its band the
    // pixels are mostly black, with white glyphs.
    int x0 = 0, x1 = 0;
    int32_t y0 = 0;
    ASSERT_TRUE(p.d.list.IndexToPoint(p.d.canvas, p.d.list.SelBegin, x0, y0));
    ASSERT_TRUE(p.d.list.IndexToPoint(p.d.canvas, p.d.list.SelEnd, x1, y0));
    const LineRec& line = *p.body->LineList[0];
    const int mid = line.PaintY + line.BandHeight / 2;
    int dark = 0, white = 0;
    for (int px = kMarginWidth + x0 + 1; px < kMarginWidth + x1 - 1; ++px) {
      const QRgb c = image.pixel(px, mid);
      dark += qGray(c) < 60;
      white += qGray(c) > 200;
    }
    const int span = x1 - x0 - 2;
    EXPECT_GT(dark, span / 2) << width;
    EXPECT_GT(white, 0) << width;
    const QString path = QDir::tempPath() + QString("/orlanta-document-%1.png").arg(width);
    EXPECT_TRUE(image.save(path));
    // Something was drawn in the text colour and in the link colour.
    bool black = false, blue = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40) black = true;
        if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60) blue = true;
      }
    EXPECT_TRUE(black);
    EXPECT_TRUE(blue);
  }
}

TEST(Document, AnswersHitTestsSearchAndCopy) {
  Page p;
  p.Layout(300);
  p.Paint(p.d.canvas, 1000);
  const TSection& body = *p.body;
  const int32_t linkStart = body.FirstIndex + static_cast<int32_t>(body.Text().find(u"a link"));

  // The link: find its first character on screen, then ask just right of it.
  int x = 0;
  int32_t y = 0;
  ASSERT_TRUE(p.d.list.IndexToPoint(p.d.canvas, linkStart, x, y));
  int line = 0;
  while (line + 1 < body.LineList.Count() && body.LineList[line + 1]->FirstChar <= linkStart - body.FirstIndex) ++line;
  HTMLUn2::TUrlTarget link;
  TFormControlObj* control = nullptr;
  EXPECT_TRUE(p.d.list.LinkAt(p.d.canvas, kMarginWidth + x + 2, Page::LineY(body, line), link, control));
  EXPECT_EQ(link.Url, "next.htm");
  EXPECT_EQ(control, nullptr);
  // Plain text on the same line is no link; nor is the margin left of the title.
  EXPECT_FALSE(p.d.list.LinkAt(p.d.canvas, kMarginWidth + x - 3, Page::LineY(body, line), link, control));
  EXPECT_FALSE(p.d.list.LinkAt(p.d.canvas, 0, Page::LineY(*p.title, 0), link, control));

  // PointToIndex: on the left half of a character the caret goes before it,
  // on the right half behind it.
  const int w = Doc::Width("a", 12, platform::fsUnderline);
  int xr = 0, caret = 0;
  int32_t yr = 0;
  TCell* cell = nullptr;
  const int left = kMarginWidth + x;
  EXPECT_EQ(p.d.list.PointToIndex(p.d.canvas, left + 1, Page::LineY(body, line), xr, yr, caret, cell), linkStart);
  EXPECT_EQ(xr, left);
  EXPECT_EQ(cell, &p.d.list);
  EXPECT_EQ(caret, body.LineList[line]->BandHeight);
  EXPECT_EQ(yr, body.LineList[line]->PaintY - kMarginHeight);
  EXPECT_EQ(p.d.list.PointToIndex(p.d.canvas, left + w - 1, Page::LineY(body, line), xr, yr, caret, cell),
            linkStart + 1);
  EXPECT_EQ(xr, left + w);
  // Left of a line's text: its first index. Below the document: none.
  EXPECT_EQ(p.d.list.PointToIndex(p.d.canvas, 0, Page::LineY(*p.last, 0), xr, yr, caret, cell), p.last->FirstIndex);
  EXPECT_EQ(p.d.list.PointToIndex(p.d.canvas, 50, 100000, xr, yr, caret, cell), -1);

  // Search.
  EXPECT_EQ(p.d.list.SearchText(0, u"NEXT page", false), linkStart + 14);
  EXPECT_EQ(p.d.list.SearchText(0, u"NEXT page", true), -1);
  EXPECT_EQ(p.d.list.SearchText(linkStart + 14, u"next", false), linkStart + 14);
  EXPECT_EQ(p.d.list.SearchText(linkStart + 15, u"next", false), -1);
  EXPECT_EQ(p.d.list.SearchText(0, u"bulleted", true), p.item->FirstIndex + 2);

  // Copy from the link to the middle of the list item: the image is left
  // out, the item's indent becomes three spaces.
  p.d.list.SelBegin = linkStart;
  p.d.list.SelEnd = p.item->FirstIndex + 10;
  p.d.list.CopySelectionToClipboard();
  // Every line whose last character is selected ends with a line break, and
  // every line whose first character is selected starts with three spaces per
  // 35 pixels of indent (the float's 65 give one step, the item's 100 two).
  const std::string expected =
      "a link \r\n"
      "   to the next page before it ends \r\n"
      "   with a few more words.\r\n"
      "      A bulleted";
  EXPECT_EQ(platform::ClipboardText(), platform::Widen(expected));
  EXPECT_EQ(p.d.list.SelectionLength(), static_cast<int32_t>(expected.size()));
}
