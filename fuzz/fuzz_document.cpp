// Bytes as a whole document through the viewer, offscreen: read
// (ReadHtmlBuffer through LoadFromChars), laid out at a width from the input,
// painted at the top and further down, the scroll position taken and written
// back, everything selected and copied (into a buffer of the clipboard's size
// and onto the clipboard), a word of the copied text searched for, animated
// images ticked, a drag, a double click and hit tests at two points, a
// second layout at another width, on one run in four two pages printed to a
// PDF in a temporary folder, and the same layouts done again on the document
// and on the copy printing makes.
//
// Images never come from files: an image request is answered from a few
// pictures made in memory, chosen by the last character of the source name
// modulo 8, so that a name ending in a digit picks a kind (see PictureKind):
// 0 none, 1 BMP, 2 PNG with alpha, 3 still GIF, 4 GIF looping for ever,
// 5 GIF playing once, 6 broken GIF, 7 an image that comes later.
//
// Input: two bytes of options, five numbers of two bytes each, then the
// document.
//   options bit 0: FindText matches case
//   options bit 1: images on, answered through OnImageRequest
//   options bit 2: images answered through OnBitmapRequest instead
//   options bit 3: include comments answered with the start of the document
//   options bit 4: no scroll bars
//   options bit 5: the viewer is shown (offscreen), so form controls are made
//                  visible and drawn into the painted image
//   options bit 6: a second layout at the second width, keeping the position
//   options bit 7: NoSelect
//   second byte:   animation ticks (low 3 bits) and the step of each tick in
//                  tens of milliseconds (high 5 bits)
//   numbers: width (0 to 3,000), paint Y and scroll Y (as fractions of the
//            document's height), where in the copied text the searched word
//            starts, the second width.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/SelText.h"
#include "Htmlsubs/Dump.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "Scrivo/ScrivoPrint.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"

namespace {

constexpr int kMaxWidth = 3000;
constexpr int kViewHeight = 240;
constexpr int kImageWidth = 320;
constexpr int kLongestWord = 24;

// ------------------------------------------------------------ pictures

// A GIF of 2-bit pixels written without compression: a clear code before
// every pixel keeps the code table from growing, so the codes stay 3 bits.
class GifWriter {
 public:
  GifWriter(int width, int height, const std::vector<uint32_t>& colours, int loops) {
    out_ = "GIF89a";
    Word(width);
    Word(height);
    out_ += static_cast<char>(0xF1);  // a global table of 4 colours
    out_ += '\0';
    out_ += '\0';
    for (int i = 0; i < 4; ++i) {
      const uint32_t c = i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : 0;
      out_ += static_cast<char>(c >> 16);
      out_ += static_cast<char>(c >> 8);
      out_ += static_cast<char>(c);
    }
    if (loops >= 0) {
      out_ += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
      Word(loops);
      out_ += '\0';
    }
  }
  // pixel(x, y) gives a colour index 0 to 3.
  template <typename Pixel>
  void Frame(int left, int top, int width, int height, int disposal, int delay, int transparent, Pixel pixel) {
    out_ += std::string("\x21\xF9\x04", 3);
    out_ += static_cast<char>((disposal << 2) | (transparent >= 0 ? 1 : 0));
    Word(delay);
    out_ += static_cast<char>(std::max(transparent, 0));
    out_ += '\0';
    out_ += ',';
    Word(left);
    Word(top);
    Word(width);
    Word(height);
    out_ += '\0';
    out_ += '\2';  // LZW minimum code size
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](uint32_t c) {
      bits |= c << count;
      count += 3;
      while (count >= 8) {
        data += static_cast<char>(bits & 0xFF);
        bits >>= 8;
        count -= 8;
      }
    };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        code(4);
        code(static_cast<uint32_t>(pixel(x, y)) & 3);
      }
    code(5);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      out_ += static_cast<char>(n);
      out_ += data.substr(at, n);
    }
    out_ += '\0';
  }
  std::string Finish() { return out_ + ';'; }

 private:
  void Word(int v) {
    out_ += static_cast<char>(v & 0xFF);
    out_ += static_cast<char>((v >> 8) & 0xFF);
  }
  std::string out_;
};

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

enum PictureKind { pkNone, pkBmp, pkPng, pkGifStill, pkGifAnimated, pkGifOnce, pkBroken, pkWait, kPictureKinds };

struct Pictures {
  QByteArray Bytes[kPictureKinds];
  QImage Images[kPictureKinds];
  // The streams handed out; the viewer reads them and never frees them.
  QBuffer Streams[kPictureKinds];
};

Pictures& ThePictures() {
  static Pictures* p = [] {
    auto* made = new Pictures;
    QImage bmp(40, 25, QImage::Format_RGB32);
    for (int y = 0; y < bmp.height(); ++y)
      for (int x = 0; x < bmp.width(); ++x) bmp.setPixel(x, y, qRgb(x * 6, y * 10, 128));
    made->Bytes[pkBmp] = Encoded(bmp, "BMP");
    QImage png(30, 20, QImage::Format_ARGB32);
    for (int y = 0; y < png.height(); ++y)
      for (int x = 0; x < png.width(); ++x) png.setPixel(x, y, qRgba(200, x * 8, y * 12, (x + y) % 3 ? 255 : 0));
    made->Bytes[pkPng] = Encoded(png, "PNG");
    const std::vector<uint32_t> colours = {0xFFFFFF, 0xFF0000, 0x00A000, 0x0000FF};
    {
      GifWriter g(8, 6, colours, -1);
      g.Frame(0, 0, 8, 6, 0, 0, 0, [](int x, int y) { return (x + y) % 4; });
      const std::string s = g.Finish();
      made->Bytes[pkGifStill] = QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    }
    // Three frames with every disposal, transparency and a frame that leaves
    // the first one's area, looping for ever or playing once.
    for (int kind : {pkGifAnimated, pkGifOnce}) {
      GifWriter g(12, 10, colours, kind == pkGifAnimated ? 0 : 1);
      g.Frame(0, 0, 12, 10, 1, 2, -1, [](int x, int y) { return (x / 3 + y / 3) % 4; });
      g.Frame(3, 2, 6, 5, 2, 3, 0, [](int x, int) { return x % 4; });
      g.Frame(5, 5, 7, 5, 3, 1, 3, [](int x, int y) { return (x * y) % 4; });
      const std::string s = g.Finish();
      made->Bytes[kind] = QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    }
    made->Bytes[pkBroken] = QByteArray("GIF89a\x10\x00\x10\x00\xF1\x00\x00\x01\x02", 15);
    for (int k = 0; k < kPictureKinds; ++k)
      if (!made->Bytes[k].isEmpty()) made->Images[k] = QImage::fromData(made->Bytes[k]);
    return made;
  }();
  return *p;
}

PictureKind PictureFor(const std::string& src) {
  std::size_t end = src.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return pkNone;
  return static_cast<PictureKind>(static_cast<unsigned char>(src[end]) % kPictureKinds);
}

void AnswerImage(const std::string& src, QIODevice*& stream) {
  const PictureKind kind = PictureFor(src);
  if (kind == pkNone) return;
  if (kind == pkWait) {
    stream = &HTMLUn2::WaitStream();
    return;
  }
  Pictures& p = ThePictures();
  QBuffer& b = p.Streams[kind];
  b.close();
  b.setBuffer(&p.Bytes[kind]);
  b.open(QIODevice::ReadOnly);
  stream = &b;
}

void AnswerBitmap(const std::string& src, QImage& bitmap, platform::TColor& color) {
  const PictureKind kind = PictureFor(src);
  if (kind == pkNone || kind == pkWait) return;
  bitmap = ThePictures().Images[kind];
  // Every other kind with a transparent colour: the mask comes from it.
  if (kind % 2) color = 0xFFFFFF;
}

// ---------------------------------------------------------------- the run

// The animation clock, moved by the run only.
uint32_t clockNow = 0;

struct Options {
  bool matchCase, imagesOn, bitmapRequest, includes, noBars, shown, relayout, noSelect;
  int ticks, tickStep;
};

void Paint(Scrivo::TScrivo& viewer, int32_t top) {
  // One image for every paint: a fresh one each time costs more than
  // the rest of a small document's run.
  static QImage image(kImageWidth, kViewHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  viewer.RenderTo(image, top);
}

// Everything the sections hand over, markers included: what the buffers
// copy is this without the markers, and a word taken from it never spans
// an image or a control.
class RawCopy : public HTMLUn2::SelTextCount {
 public:
  std::u16string Text;
  void AppendChars(const char16_t* chars, int32_t count) override {
    Text.append(chars, static_cast<std::size_t>(std::max(count, 0)));
  }
};

std::u16string WithoutMarkers(std::u16string s) {
  std::erase_if(s, [](char16_t c) { return c == HTMLUn2::kControlMarker || c == HTMLUn2::kImageMarker; });
  return s;
}

// The selection copied into a buffer of the clipboard's size; raw receives
// what the sections handed over.
std::u16string CopiedSelection(Htmlsubs::TSectionList& doc, std::u16string* raw = nullptr) {
  const int32_t counted = doc.SelectionLength();
  if (doc.SelEnd <= doc.SelBegin) return {};
  std::u16string buffer(HTMLUn2::kClipBufferSize, u'\x7F');
  doc.SelectionBuffer = std::make_unique<HTMLUn2::SelTextBuf>(buffer.data(), HTMLUn2::kClipBufferSize);
  doc.CopySelection();
  const int32_t length = doc.SelectionBuffer->Length;
  const int32_t finished = doc.SelectionBuffer->Finish();
  fuzz::Check(length == std::min(counted, HTMLUn2::kClipBufferSize - 1),
              "the buffer takes the counted characters up to its size");
  fuzz::Check(finished == length + 1 && buffer[static_cast<std::size_t>(length)] == '\0',
              "the copy ends with a null after its characters");
  buffer.resize(static_cast<std::size_t>(length));
  auto all = std::make_unique<RawCopy>();
  RawCopy* rawCopy = all.get();
  doc.SelectionBuffer = std::move(all);
  doc.CopySelection();
  fuzz::Check(WithoutMarkers(rawCopy->Text).substr(0, buffer.size()) == buffer,
              "the buffer gets the sections' characters without the markers");
  if (raw) *raw = std::move(rawCopy->Text);
  doc.SelectionBuffer.reset();
  return buffer;
}

// A word of the copied text, from a point given by the input.
// It starts and ends at characters, never inside a surrogate pair.
std::u16string WordAt(const std::u16string& text, int where) {
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  std::size_t at = static_cast<std::size_t>(where) % text.size();
  while (at < text.size() && !Scrivo::IsWordChar(text[at])) ++at;
  if (platform::InsidePair(text.data(), n, static_cast<int>(at))) ++at;
  std::size_t end = at;
  while (end < text.size() && end - at < kLongestWord && Scrivo::IsWordChar(text[end])) ++end;
  if (end > at && platform::InsidePair(text.data(), n, static_cast<int>(end))) --end;
  return text.substr(at, end - at);
}

// The layout dump without what painting sets: the tops of the sections
// inside table cells are where the last paint drew them.
std::string LaidOut(const Htmlsubs::TSectionList& document) {
  std::string dump = Htmlsubs::DumpLayout(document);
  std::string out;
  std::size_t at = 0;
  while (at < dump.size()) {
    std::size_t end = dump.find('\n', at);
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(at, end - at);
    if (line.starts_with(' ')) {
      const std::size_t top = line.find(" top=");
      if (top != std::string::npos) line.erase(top, line.find(' ', top + 1) - top);
    }
    out += line + '\n';
    at = end + 1;
  }
  return out;
}

// Pages first and first + 1 printed into a PDF in a temporary folder, with
// a header and a footer on each: the pages handled start further down the
// document one after another, and every page printed gets both.
void Print(Scrivo::TScrivo& viewer, int first) {
  // Removed with its file when the run ends normally.
  static QTemporaryDir dir;
  QPrinter& printer = Scrivo::CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A6));
  printer.setResolution(300);
  printer.setOutputFileName(dir.filePath("pages.pdf"));
  int headers = 0, footers = 0;
  viewer.OnPrintHeader = [&headers](QObject*, platform::Canvas& canvas, int page, int, int, bool&) {
    ++headers;
    canvas.TextOut(0, 0, "Page " + std::to_string(page));
  };
  viewer.OnPrintFooter = [&footers](QObject*, platform::Canvas& canvas, int, int width, int, bool&) {
    ++footers;
    canvas.TextOut(width / 2, 0, "footer");
  };
  viewer.PrintPages(static_cast<int16_t>(first), static_cast<int16_t>(first + 1));
  const std::vector<int32_t>& tops = viewer.PrintedPageTops;
  for (std::size_t i = 1; i < tops.size(); ++i)
    fuzz::Check(tops[i] > tops[i - 1], "every page starts below the one before");
  fuzz::Check(viewer.PageNumber == static_cast<int>(tops.size()), "PageNumber is the last page handled");
  const int printed = std::max(0, static_cast<int>(tops.size()) - (first - 1));
  fuzz::Check(headers == printed && footers == printed, "every page printed gets its header and its footer");
  viewer.OnPrintHeader = nullptr;
  viewer.OnPrintFooter = nullptr;
}

void Run(const Options& o, int width, int paintY, int scrollY, int wordAt, int width2, std::string_view doc) {
  Scrivo::TScrivo viewer;
  if (o.shown) {
    viewer.setAttribute(Qt::WA_DontShowOnScreen);
    viewer.show();
  }
  viewer.SetNoSelect(o.noSelect);
  if (o.noBars) viewer.SetScrollBars(Scrivo::ssNone);
  if (o.imagesOn) {
    if (o.bitmapRequest)
      viewer.SetOnBitmapRequest([](QObject*, const std::string& src, QImage& bitmap, platform::TColor& color) {
        AnswerBitmap(src, bitmap, color);
      });
    else
      viewer.SetOnImageRequest([](QObject*, const std::string& src, QIODevice*& stream) { AnswerImage(src, stream); });
    viewer.SetViewImages(true);
  }
  const std::string answer(doc.substr(0, 40));
  if (o.includes)
    viewer.OnInclude = [&answer](QObject*, const std::string&, std::unique_ptr<HtmlReader::TStringList>,
                                 const char*& buffer, int32_t& size) {
      buffer = answer.data();
      size = static_cast<int32_t>(answer.size());
    };
  viewer.SetOnScript([](QObject*, const std::string&, const std::string&) {});
  viewer.resize(width, kViewHeight);
  try {
    viewer.LoadFromChars(doc.data(), static_cast<int32_t>(doc.size()));
  } catch (const platform::EParseError&) {
    // An open comment at the end: what was read is shown.
  }
  fuzz::Check(!viewer.Processing(), "the busy flag is off after a load");
  fuzz::Check(viewer.MaxHorz >= 0 && viewer.MaxHorz <= Scrivo::kMaxHorz, "MaxHorz keeps to its range");
  fuzz::Check(viewer.MaxVertical >= 0, "the document height is not negative");

  const int64_t height = viewer.MaxVertical;
  Paint(viewer, 0);
  Paint(viewer, static_cast<int32_t>(height * paintY / 65535));

  // The position of the text at the top survives being written back.
  viewer.ScrollToY(static_cast<int32_t>(height * scrollY / 65535));
  const int vpos = viewer.VPos();
  const int32_t pos = viewer.ScrollPosition();
  viewer.SetScrollPosition(pos);
  // An offset held at 65,535 (deep inside a tall section or a float far
  // below the last one) names a place above the one read, by design.
  if (pos > 0 && (pos & 0xFFFF) != 0xFFFF)
    fuzz::Check(viewer.VPos() == vpos, "a scroll position written back lands where it was read");
  Paint(viewer, viewer.VPos() * Scrivo::kVScrollStep);

  viewer.SelectAllText();
  Htmlsubs::TSectionList& document = *viewer.Document;
  if (o.noSelect) fuzz::Check(document.SelEnd <= document.SelBegin, "NoSelect selects nothing");
  std::u16string raw;
  const std::u16string copied = CopiedSelection(document, &raw);
  viewer.CopySelection();
  if (document.SelEnd > document.SelBegin)
    fuzz::Check(platform::ClipboardText() == copied, "the clipboard gets what the buffer got");

  const std::u16string word = WordAt(raw, wordAt);
  if (!word.empty()) {
    viewer.SetSelLength(0);
    viewer.CaretPos = 0;
    fuzz::Check(viewer.FindText(word, o.matchCase), "a word of the copied text is found");
    std::u16string selected = CopiedSelection(document);
    // A match at the start of a line brings the line's list indent along (as
    // spaces), one that ends its paragraph the line break.
    if (selected.size() > word.size())
      selected.erase(0, std::min(selected.find_first_not_of(u' '), selected.size() - word.size()));
    if (selected.size() == word.size() + 2 && selected.ends_with(u"\r\n")) selected.resize(word.size());
    // A match the layout wrapped (text without spaces, such as Chinese, breaks
    // between any two characters) is copied with a line break at the wrap and
    // the next line's indent.
    for (std::size_t at = selected.find(u"\r\n"); at != std::u16string::npos; at = selected.find(u"\r\n", at)) {
      std::size_t end = at + 2;
      while (end < selected.size() && selected[end] == u' ') ++end;
      selected.erase(at, end - at);
    }
    fuzz::Check(selected.size() == word.size(), "a match selects the word's length");
    if (o.matchCase) fuzz::Check(selected == word, "a match in case selects the word");
    // And on to the next one, or to none.
    (void)viewer.FindText(word, o.matchCase);
  }
  Paint(viewer, viewer.VPos() * Scrivo::kVScrollStep);

  // The mouse: a drag from one point of the panel to another selects what
  // lies between, whose copy is as long as the selection counts; a double
  // click selects the word under a point; and what lies under each point.
  const int panelW = std::max(viewer.Panel->width(), 1), panelH = std::max(viewer.Panel->height(), 1);
  const int x1 = wordAt % panelW, y1 = paintY % panelH, x2 = scrollY % panelW, y2 = width2 % panelH;
  viewer.PanelMouseMove(0, x1, y1);
  viewer.PanelMouseDown(Scrivo::mbLeft, Scrivo::ssLeft, x1, y1);
  viewer.PanelMouseMove(Scrivo::ssLeft, x2, y2);
  viewer.PanelMouseUp(Scrivo::mbLeft, 0, x2, y2);
  if (o.noSelect) fuzz::Check(document.SelEnd <= document.SelBegin, "NoSelect selects nothing with the mouse");
  (void)CopiedSelection(document);
  viewer.PanelDoubleClick(x2, y2);
  (void)CopiedSelection(document);
  for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
    HTMLUn2::TUrlTarget link;
    Htmlsubs::TFormControlObj* control = nullptr;
    (void)viewer.LinkAtPanel(x, y, link, control);
    Htmlsubs::TImageObj* image = nullptr;
    int ix = 0, iy = 0;
    (void)viewer.ImageAtPanel(x, y, image, ix, iy);
    int32_t lineY = 0;
    const int32_t index = viewer.IndexAtPanel(x, y, lineY);
    fuzz::Check(index <= document.IndexCount, "a point's text index lies in the document");
  }
  Paint(viewer, viewer.VPos() * Scrivo::kVScrollStep);

  // The paint before marked the images it drew; only those advance.
  for (int i = 0; i < o.ticks; ++i) {
    clockNow += static_cast<uint32_t>(o.tickStep) * 10;
    document.AnimationTick();
  }
  if (o.ticks) Paint(viewer, viewer.VPos() * Scrivo::kVScrollStep);

  if (o.relayout) {
    viewer.resize(width2, kViewHeight);
    viewer.RelayoutKeepPosition();
    Paint(viewer, viewer.VPos() * Scrivo::kVScrollStep);
  }

  // One run in four prints, from page 1, 2 or 3.
  if (wordAt % 4 == 3) Print(viewer, 1 + paintY % 3);

  // A layout depends on the document and the width only: the same width
  // after another gives the same layout, and so does the copy that printing
  // lays out. (The viewer is not painted again after this.)
  QImage one(1, 1, QImage::Format_RGB32);
  QPainter painter(&one);
  platform::QtCanvas canvas(painter);
  const int32_t height1 = Htmlsubs::LayoutDocument(document, canvas, 8, width);
  const std::string layout1 = LaidOut(document);
  (void)Htmlsubs::LayoutDocument(document, canvas, 8, width2);
  fuzz::Check(Htmlsubs::LayoutDocument(document, canvas, 8, width) == height1 && LaidOut(document) == layout1,
              "a layout at a width done again after another width is the same");
  std::unique_ptr<Htmlsubs::TSectionList> copy = Htmlsubs::TSectionList::Duplicate(document);
  fuzz::Check(Htmlsubs::LayoutDocument(*copy, canvas, 8, width) == height1 && LaidOut(*copy) == layout1,
              "the document's copy lays out as the document");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQtWidgets(argc, argv);
  // A true-colour screen throughout (see fuzz_gif).
  HTMLUn2::StartImageUnit(24);
  HTMLGif::InstallGifStillReader();
  HTMLGif::TGIFImage::SetClock([] { return clockNow; });
  (void)ThePictures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t bits = in.Byte();
  const uint8_t ticks = in.Byte();
  Options o{};
  o.matchCase = bits & 1;
  o.imagesOn = bits & 2;
  o.bitmapRequest = bits & 4;
  o.includes = bits & 8;
  o.noBars = bits & 16;
  o.shown = bits & 32;
  o.relayout = bits & 64;
  o.noSelect = bits & 128;
  o.ticks = ticks & 7;
  o.tickStep = ticks >> 3;
  const int width = in.Below(kMaxWidth);
  const int paintY = in.Below(65535);
  const int scrollY = in.Below(65535);
  const int wordAt = in.Below(65535);
  const int width2 = in.Below(kMaxWidth);
  clockNow = 0;
  Run(o, width, paintY, scrollY, wordAt, width2, in.Rest());
  // Every run starts from an empty cache and no pending events, so that an
  // input does the same alone as after others.
  HTMLUn2::ImageCache().Clear();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
