// Inline images and the image cache, animated GIFs in the document (the
// timer, only images drawn by the last paint advancing), printing copies,
// client-side maps, layout of aligned and floating images.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>

// The GIF decoder tests' writer, compiled into this test program.
#include "../HTMLGif/GifEncoder.cpp"
#include "DocFixture.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Symbols.h"
#include "support/TestSupport.h"

using namespace Htmlsubs;
using namespace HTMLUn2;
using testdoc::Doc;

namespace {

TAttributeList Attrs(std::initializer_list<std::tuple<THtmlSymbol, int, std::string>> list) {
  TAttributeList attrs;
  for (const auto& [which, value, text] : list) attrs.Add(std::make_unique<TAttribute>(which, value, text));
  return attrs;
}

// A two-frame 8 x 8 GIF (red, then green) with delays in hundredths.
std::string TwoFrames(int delay1, int delay2) { return giftest::ColourFrames(8, 8, {delay1, delay2}); }

// A fake clock for the document's timer.
struct FakeClock {
  uint32_t now = 0;
  FakeClock() {
    HTMLGif::TGIFImage::SetClock([this] { return now; });
  }
  ~FakeClock() { HTMLGif::TGIFImage::SetClock({}); }
};

// An empty cache for the test; emptied again after the documents are gone
// (declared before them, so destroyed after them).
struct CacheCleared {
  CacheCleared() { ImageCache().Clear(); }
  ~CacheCleared() { ImageCache().Clear(); }
};

}  // namespace

TEST(ImageObjFetch, ASecondDocumentTakesThePictureFromTheCache) {
  testsupport::TempDir dir;
  QImage pic(20, 10, QImage::Format_RGB32);
  pic.fill(Qt::red);
  const std::string path = dir.Path() + "/red.png";
  ASSERT_TRUE(pic.save(QString::fromStdString(path)));
  ImageCache().Clear();
  const int64_t before = ImageDecodeCount();
  {
    Doc a;
    TSection& s = a.Text("x ");
    TImageObj* one = s.InsertImage(Attrs({{sySrc, 0, path}}), nullptr);
    TImageObj* two = s.InsertImage(Attrs({{sySrc, 0, " " + path + " "}}), nullptr);  // the same name, trimmed
    a.Layout(300);
    EXPECT_EQ(one->Picture, two->Picture);
    EXPECT_EQ(one->PicWidth, 20);
    EXPECT_EQ(ImageDecodeCount() - before, 0) << "sized from its header, decoded once drawn";
    a.list.Paint(a.canvas, {0, 0, 300, 200}, 2000, 0, 0);
    const int i = ImageCache().IndexOf(UpperSource(path));
    ASSERT_GE(i, 0);
    EXPECT_EQ(ImageCache().Objects(i)->Users, 2);
    {
      Doc b;
      TSection& t = b.Text("y ");
      TImageObj* three = t.InsertImage(Attrs({{sySrc, 0, path}}), nullptr);
      b.Layout(300);
      b.list.Paint(b.canvas, {0, 0, 300, 200}, 2000, 0, 0);
      EXPECT_EQ(three->Picture, one->Picture);
      // A copy for printing counts as a user too.
      auto copy = TSectionList::Duplicate(b.list);
      EXPECT_EQ(ImageCache().Objects(i)->Users, 4);
    }
    EXPECT_EQ(ImageCache().Objects(i)->Users, 2) << "destroyed objects release their use";
  }
  EXPECT_EQ(ImageDecodeCount() - before, 1) << "one decode for three objects in two documents";
  const int i = ImageCache().IndexOf(UpperSource(path));
  ASSERT_GE(i, 0);
  EXPECT_EQ(ImageCache().Objects(i)->Users, 0);
  ImageCache().Clear();
}

// The bytes of a 20 x 10 picture in a format Qt writes.
std::string Encoded(const char* format) {
  QImage pic(20, 10, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(pic.save(&buffer, format));
  return bytes.toStdString();
}

TEST(ImageObjFetch, PicturesAreSizedFromTheirHeaderAndDecodedWhenFirstDrawn) {
  // From a file and from the application's stream: the layout knows the
  // size without a decode; the first paint decodes (once) and draws it.
  for (const char* format : {"PNG", "JPEG", "BMP"})
    for (const bool fromStream : {false, true}) {
      SCOPED_TRACE(std::string(format) + (fromStream ? " stream" : " file"));
      CacheCleared cleared;
      testsupport::TempDir dir;
      const std::string bytes = Encoded(format);
      const std::string path = dir.Write("pic.img", bytes);
      QByteArray data = QByteArray::fromStdString(bytes);
      QBuffer buffer(&data);
      Doc d;
      std::vector<std::string> requests;
      if (fromStream)
        d.list.OnImageRequest = [&](QObject*, const std::string& src, QIODevice*& stream) {
          requests.push_back(src);
          stream = &buffer;
        };
      TSection& s = d.Text("x ");
      TImageObj* img = s.InsertImage(Attrs({{sySrc, 0, path}}), nullptr);
      const int64_t before = ImageDecodeCount();
      d.Layout(300);
      EXPECT_EQ(requests.size(), fromStream ? 1u : 0u);
      EXPECT_EQ(img->PicWidth, 20);
      EXPECT_EQ(img->PicHeight, 10);
      auto* bitmap = dynamic_cast<TBitmap*>(img->Picture);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_TRUE(bitmap->Pending());
      EXPECT_EQ(ImageDecodeCount(), before);
      for (int paint = 0; paint < 2; ++paint) d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
      EXPECT_EQ(ImageDecodeCount(), before + 1);
      EXPECT_FALSE(bitmap->Pending());
      EXPECT_EQ(bitmap->Image.size(), QSize(20, 10));
      EXPECT_NE(d.canvas.Text().find(" 20x10"), std::string::npos) << d.canvas.Text();
      EXPECT_EQ(img->GetBitmap().size(), QSize(20, 10));
    }
}

TEST(ImageObjFetch, APictureCutShortIsRefusedAtOnceAndBadDataWhenDrawn) {
  CacheCleared cleared;
  testsupport::TempDir dir;
  std::string whole = Encoded("PNG");
  // Cut inside its data: refused while the page is laid out, as before.
  const std::string cut = dir.Write("cut.png", whole.substr(0, whole.size() / 2));
  // Whole, with every chunk in place, but the compressed pixels spoiled:
  // only the decode can tell, so the picture keeps the box its header gave
  // and shows the error picture in it.
  const std::size_t idat = whole.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  for (std::size_t i = idat + 4; i < idat + 12 && i < whole.size(); ++i) whole[i] = static_cast<char>(~whole[i]);
  const std::string spoiled = dir.Write("spoiled.png", whole);

  Doc d;
  TSection& s = d.Text("x ");
  TImageObj* a = s.InsertImage(Attrs({{sySrc, 0, cut}}), nullptr);
  TImageObj* b = s.InsertImage(Attrs({{sySrc, 0, spoiled}}), nullptr);
  d.Layout(300);
  EXPECT_EQ(a->Picture, &ErrorImage());
  EXPECT_FALSE(b->IsPlaceholder());
  EXPECT_EQ(b->PicWidth, 20);
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  EXPECT_EQ(b->Picture, &ErrorImage());
  EXPECT_EQ(b->PicWidth, 20);
  EXPECT_EQ(b->PicHeight, 10);
  EXPECT_TRUE(b->GetBitmap().isNull());
  // Painted again, it stays the error picture.
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  EXPECT_EQ(b->Picture, &ErrorImage());
}

TEST(ImageObjFetch, TheApplicationsBitmapWithAColourGetsAMask) {
  CacheCleared cleared;
  Doc d;
  int asked = 0;
  d.list.OnBitmapRequest = [&](QObject*, const std::string& src, QImage& bitmap, platform::TColor& color) {
    ++asked;
    EXPECT_EQ(src, "logo");
    bitmap = QImage(4, 4, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    bitmap.setPixel(0, 0, qRgb(255, 0, 0));
    color = 0x0000FF;  // red in the Windows layout
  };
  TSection& s = d.Text("x ");
  TImageObj* img = s.InsertImage(Attrs({{sySrc, 0, "logo"}}), nullptr);
  d.Layout(300);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(img->TranspKind, trGifColor);
  ASSERT_FALSE(img->PictureMask.isNull());
  EXPECT_TRUE(MaskIsWhite(img->PictureMask, 0, 0));
  EXPECT_FALSE(MaskIsWhite(img->PictureMask, 1, 1));
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  EXPECT_NE(d.canvas.Text().find("masked"), std::string::npos) << d.canvas.Text();
}

namespace {

// A device that remembers the largest read asked of it.
class RecordingBuffer : public QBuffer {
 public:
  qint64 largestRead = 0;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    largestRead = std::max(largestRead, maxSize);
    return QBuffer::readData(data, maxSize);
  }
};

}  // namespace

TEST(ImageObjFetch, AStreamFromTheApplicationIsReadForItsOwnSize) {
  // Asking the device for the whole image size limit at once allocated and
  // cleared 64 MB for every picture, however small.
  CacheCleared cleared;
  const std::string bytes = TwoFrames(10, 10);
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  RecordingBuffer buffer;
  buffer.setBuffer(&data);
  buffer.open(QIODevice::ReadOnly);
  Doc d;
  d.list.OnImageRequest = [&](QObject*, const std::string&, QIODevice*& stream) { stream = &buffer; };
  TImageObj* img = d.Text("x ").InsertImage(Attrs({{sySrc, 0, "anim.gif"}}), nullptr);
  d.Layout(300);
  ASSERT_NE(img->Gif(), nullptr);
  EXPECT_EQ(img->Gif()->FrameCount, 2);
  EXPECT_LE(buffer.largestRead, 1 << 20);
}

TEST(ImageObjFetch, AnAnimatedGifAdvancesOnlyWhileThePaintDrawsIt) {
  FakeClock clock;
  CacheCleared cleared;
  const std::string bytes = TwoFrames(10, 100);
  Doc d;
  d.list.OnImageRequest = [&](QObject*, const std::string&, QIODevice*& stream) {
    static QByteArray data;
    static QBuffer buffer;
    data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer.close();
    buffer.setBuffer(&data);
    buffer.open(QIODevice::ReadOnly);
    stream = &buffer;
  };
  std::vector<platform::Rect> invalidated;
  d.list.InvalidateRect = [&](const platform::Rect& r) { invalidated.push_back(r); };
  TSection& s = d.Text("x ");
  TImageObj* img = s.InsertImage(Attrs({{sySrc, 0, "anim.gif"}, {syWidth, 16, "16"}}), nullptr);
  d.Layout(300);
  HTMLGif::TGIFImage* gif = img->Gif();
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(d.list.AnimatedImages.size(), 1u);
  EXPECT_TRUE(gif->Running);
  EXPECT_EQ(img->PicWidth, 16);
  EXPECT_EQ(img->PicHeight, 16);
  // Not drawn yet: the ticks pass it by.
  for (int i = 0; i < 10; ++i) {
    clock.now += 50;
    d.list.AnimationTick();
  }
  EXPECT_EQ(gif->FrameIndex, 1);
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  EXPECT_TRUE(gif->DrawnInPaint);
  for (int i = 0; i < 6; ++i) {
    clock.now += 50;
    d.list.AnimationTick();
  }
  EXPECT_EQ(gif->FrameIndex, 2);
  ASSERT_FALSE(invalidated.empty());
  EXPECT_EQ(invalidated.back().Width(), 16) << "only the image's rectangle is repainted";
  // A copy for printing has its own animation, on the current frame, and
  // no timer.
  auto copy = TSectionList::Duplicate(d.list);
  auto* printed = static_cast<TSection*>((*copy)[0])->Pictures[0];
  ASSERT_NE(printed->Gif(), nullptr);
  EXPECT_NE(printed->Gif(), gif);
  EXPECT_EQ(printed->Gif()->FrameIndex, 2);
  EXPECT_TRUE(copy->AnimatedImages.empty());
  // A second document showing the cached GIF gets its own copy.
  Doc e;
  e.list.OnImageRequest = d.list.OnImageRequest;
  TImageObj* other = e.Text("y ").InsertImage(Attrs({{sySrc, 0, "anim.gif"}}), nullptr);
  e.Layout(300);
  ASSERT_NE(other->Gif(), nullptr);
  EXPECT_NE(other->Gif(), gif);
  EXPECT_EQ(other->Gif()->FrameIndex, 1);
  copy.reset();
}

TEST(ImageObjFetch, AClientMapAnswersForTheImagesPixels) {
  Doc d;
  auto map = std::make_unique<TMapItem>();
  map->Name = "SQUARES";
  map->AddAreaTag(Attrs({{syShape, 0, "rect"}, {syCoords, 0, "0,0,9,9"}, {syHref, 0, "left.htm"}}));
  d.list.ImageMaps.Add(std::move(map));
  TSection& s = d.Text("x ");
  TImageObj& img = Doc::Image(s, 40, 20, iaBottom);
  img.ClientMap = true;
  img.ClientMapName = "SQUARES";
  d.Layout(300);
  d.list.Paint(d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  TUrlTarget link;
  TFormControlObj* control = nullptr;
  ASSERT_TRUE(d.list.LinkAt(d.canvas, img.PaintX + 9, img.PaintY + 9, link, control));
  EXPECT_EQ(link.Url, "left.htm");
  EXPECT_FALSE(d.list.LinkAt(d.canvas, img.PaintX + 10, img.PaintY + 9, link, control)) << "outside every area";
}

TEST(ImageObjFetch, AlignmentAndFloatsInTheLayout) {
  // An image's alignment decides the room above and below the text band.
  struct Case {
    uint8_t align;
    bool above, below;
  } cases[] = {{iaTop, false, true}, {iaMiddle, true, true}, {iaBottom, true, false}};
  for (const Case& c : cases) {
    Doc d;
    TSection& s = d.Text("text ");
    Doc::Image(s, 30, 60, c.align);
    s.AppendText(u" more");
    d.Layout(400);
    const LineRec& line = *s.LineList[0];
    EXPECT_EQ(line.PadAbove > 0, c.above) << int(c.align);
    EXPECT_EQ(line.PadBelow > 0, c.below) << int(c.align);
    // A bottom-aligned image stands on the baseline, the others span the line.
    const int descent = c.align == iaBottom ? line.BandDescent : 0;
    EXPECT_EQ(line.PadAbove + line.BandHeight + line.PadBelow - descent, 60) << int(c.align);
  }
  // A left float with text around it: lines beside it start after it and
  // its gap; once it ends, they start at the margin again.
  Doc f;
  TSection& s = f.Text("");
  Doc::Image(s, 100, 40, iaLeft, 6);
  s.AppendText(u"words words words words words words words words words words words words words");
  f.Layout(250);
  EXPECT_EQ(s.LineList[0]->StartX, 106);
  EXPECT_EQ(s.LineList.Last()->StartX, 0);
  EXPECT_GE(s.PaintHeight, 40);
}
