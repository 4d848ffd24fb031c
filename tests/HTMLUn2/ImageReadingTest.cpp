/*
 * Tests the way from image bytes to a bitmap: the kind is taken from the first bytes, the data is
 * decoded from a file or a stream, and incomplete or lying data gives null. Further tests cover
 * the palettes for low-colour screens, the built-in pictures and the use of the cache by
 * documents. Most inputs are built in memory, byte by byte or by encoding a QImage. The GIF
 * reader, the screen depth and the image cache are shared by the whole process, so tests that
 * change them set them back or clear them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "HTMLUn2/ImageBytes.h"
#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Transparency.h"
#include "support/TestSupport.h"

using namespace HTMLUn2;
using namespace imagebytes;

namespace {

// The one red pixel at the top left shows whether decoded pixels are right and in place. It is
// compared only after lossless coding; JPEG alters colours, so the JPEG checks look at the size.
QImage Sample(int w = 5, int h = 3) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(10, 120, 200));
  img.setPixel(0, 0, qRgb(255, 0, 0));
  return img;
}

}  // namespace

TEST(ImageKind, FromTheFirstBytes) {
  struct Case {
    std::string bytes;
    TImageKind kind;
  };
  // "GIF8" is enough for a GIF, and without a full "GIF89a" the answer is ikGif87. Two bytes are
  // enough for a BMP. A lone "B" or 0xFF is unknown, so the size must be respected and no byte
  // read past it.
  const Case cases[] = {
      {"GIF89a", ikGif89},        {"GIF87a", ikGif87},   {"GIF8x", ikGif87},
      {"GIF8", ikGif87},          {"GIF9a", ikUnknown},  {"BM\x36\x00", ikBmp},
      {"BMx", ikBmp},             {"\x89PNG\r\n", ikPng}, {std::string("\xFF\xD8\xFF", 3), ikJpeg},
      {"\x89PNx", ikUnknown},     {"", ikUnknown},        {"B", ikUnknown},
      {std::string("\xFF", 1), ikUnknown}, {"<html>", ikUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageKindOf(c.bytes.data(), c.bytes.size()), c.kind) << c.bytes;
  EXPECT_EQ(ImageKindOf(nullptr, 0), ikUnknown);
}

// A missing file gives ikUnknown, the same answer as data of no known kind, so callers cannot tell
// the two apart from the kind.
TEST(ImageKind, OfFilesComesFromTheDataNotTheName) {
  testsupport::TempDir dir;
  const std::string png = dir.Write("picture.bmp", Encoded(Sample(), "png"));
  const std::string jpg = dir.Write("photo.gif", Encoded(Sample(), "jpg"));
  EXPECT_EQ(FileImageKind(png), ikPng);
  EXPECT_EQ(FileImageKind(jpg), ikJpeg);
  EXPECT_EQ(FileImageKind(dir.Path() + "/missing.png"), ikUnknown);
  auto bmp = ReadImageFile(png, true);
  ASSERT_NE(bmp, nullptr) << "a PNG named .bmp is read as PNG";
  EXPECT_EQ(bmp->Image.size(), QSize(5, 3));
  EXPECT_EQ(bmp->Image.pixel(0, 0), qRgb(255, 0, 0));
  auto photo = ReadImageFile(jpg, true);
  ASSERT_NE(photo, nullptr) << "a JPEG named .gif is read as JPEG";
  EXPECT_EQ(photo->Image.size(), QSize(5, 3));
}

TEST(ImageReading, EveryFormatFromFileAndStream) {
  testsupport::TempDir dir;
  Gif gif;
  PalettePng png;
  // -1 leaves out the tRNS chunk, which makes this a palette PNG without transparency.
  png.alpha0 = -1;
  const std::pair<const char*, std::string> files[] = {
      {"a.png", Encoded(Sample(), "png")},
      {"a.bmp", Encoded(Sample(), "bmp")},
      {"a.jpg", Encoded(Sample(), "jpg")},
      {"a.gif", GifBytes(gif)},
      {"p.png", PngBytes(png)},
  };
  for (const auto& [name, bytes] : files) {
    auto fromFile = ReadImageFile(dir.Write(name, bytes), true);
    ASSERT_NE(fromFile, nullptr) << name;
    platform::TMemoryStream stream(bytes);
    auto fromStream = ReadImageStream(&stream, true);
    ASSERT_NE(fromStream, nullptr) << name;
    EXPECT_EQ(fromFile->Image.size(), fromStream->Image.size()) << name;
  }
  auto g = ReadImageFile(dir.Path() + "/a.gif", false);
  EXPECT_EQ(g->Image.size(), QSize(4, 2));
  // Pixel (2,0) holds index 2, and entry 2 of the default colour table is 0, 128, 0, hence
  // 0x008000. The mask removes the alpha byte from the comparison.
  EXPECT_EQ(g->Image.pixel(2, 0) & 0xFFFFFF, 0x008000u) << "palette colours come through";
}

TEST(ImageReading, TheGifReaderCanBeReplaced) {
  int calls = 0;
  // The replacement returns 7 x 7 while the file itself is 4 x 2, so the size of the result tells
  // which reader ran.
  SetGifStillReader([&](const char* data, std::size_t size) {
    ++calls;
    EXPECT_EQ(ImageKindOf(data, size), ikGif89);
    QImage img(7, 7, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    return img;
  });
  platform::TMemoryStream stream(GifBytes(Gif{}));
  auto b = ReadImageStream(&stream, true);
  // An empty function brings the built-in reader back. This comes before the assertions because a
  // failing ASSERT leaves the test, and the lambda would then stay installed with a reference to
  // the dead variable calls.
  SetGifStillReader({});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(b->Image.size(), QSize(7, 7));
  // The same stream is read a second time, so a read has to find the data from its start wherever
  // the last one ended.
  auto back = ReadImageStream(&stream, true);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Image.size(), QSize(4, 2)) << "Qt's reader again";
}

// Each of these must give "none" promptly, without a crash and without
// allocating the pixels a header claims.
TEST(ImageReading, BadInputGivesNone) {
  const std::string png = Encoded(Sample(40, 40), "png");
  const std::string jpg = Encoded(Sample(40, 40), "jpg");
  {
    platform::TMemoryStream extra(jpg + "trailing bytes after the end marker");
    EXPECT_NE(ReadImageStream(&extra, true), nullptr) << "data after the end of a JPEG is ignored";
  }
  const std::string bmp = Encoded(Sample(40, 40), "bmp");
  const std::string gif = GifBytes(Gif{});
  // Signature, header and checksums are correct here and only the size is a lie: 100000 x 100000
  // pixels of 3 bytes would take 30 billion bytes, against 100 bytes of scanline data.
  std::string hugePng = PngSignature() + Ihdr(100000, 100000, 8, 2) + Idat(std::string(100, '\0')) + Chunk("IEND", "");
  std::string wideGif = gif;
  // The width follows the six-byte signature with its low byte first, so bytes 6 and 7 set to 0xFF
  // make it 65535.
  wideGif[6] = '\xFF';
  wideGif[7] = '\xFF';
  std::string longChunk = PngSignature() + Ihdr(2, 2, 8, 2);
  // The length field claims 4294967295 bytes and 40 follow. Added to an offset in 32 bits, such a
  // length would wrap round to an earlier position and could pass a range check.
  Put32BE(longChunk, 0xFFFFFFFFu);
  longChunk += "IDAT" + std::string(40, 'z');
  // The cuts are chosen by format. An IEND chunk is 12 bytes, 4 each for length, type and
  // checksum, so removing 12 leaves complete PNG pixel data without its end. Removing 2 bytes from
  // the JPEG takes just the end marker. In the overflow case the width 0x7FFFFFFF times 65535 bits
  // is far beyond 32 bits, and the negative height is the BMP form for rows stored from the top.
  const std::pair<const char*, std::string> cases[] = {
      {"zero-length", ""},
      {"one byte", "G"},
      {"wrong signature", "\x89PNx" + png.substr(4)},
      {"text", "<html><body>not a picture</body></html>"},
      {"PNG signature only", PngSignature()},
      {"truncated PNG", png.substr(0, png.size() / 2)},
      {"PNG without its end", png.substr(0, png.size() - 12)},
      {"PNG claiming 100000 x 100000", hugePng},
      {"PNG chunk length 0xFFFFFFFF", longChunk},
      {"JPEG cut at a third", jpg.substr(0, jpg.size() / 3)},
      {"JPEG cut just before its end", jpg.substr(0, jpg.size() - 2)},
      {"JPEG start only", std::string("\xFF\xD8\xFF", 3)},
      {"BMP with negative width", BmpHeader(-40, 40) + std::string(4800, '\x7F')},
      {"BMP claiming 100000 x 100000", BmpHeader(100000, 100000) + std::string(100, '\x7F')},
      {"BMP with no pixels", BmpHeader(40, 40)},
      {"BMP whose row arithmetic would overflow", BmpHeader(0x7FFFFFFF, -0x7FFFFFFF, 0xFFFF)},
      {"truncated BMP", bmp.substr(0, bmp.size() / 2)},
      {"truncated GIF", gif.substr(0, 20)},
      {"GIF claiming 65535 x 65535", wideGif},
  };
  testsupport::TempDir dir;
  for (const auto& [what, bytes] : cases) {
    platform::TMemoryStream stream(bytes);
    EXPECT_EQ(ReadImageStream(&stream, true), nullptr) << what;
    // Each case overwrites the same file, whose extension names no picture format, so a result can
    // come only from the data.
    const std::string file = dir.Write("bad.img", bytes);
    EXPECT_EQ(ReadImageFile(file, true), nullptr) << what;
    TTransparency t = trLowerLeft;
    std::unique_ptr<TBitmap> mask;
    EXPECT_EQ(LoadImageFile(file, t, mask), nullptr) << what;
    EXPECT_EQ(LoadImageStream(&stream, t, mask), nullptr) << what;
  }
  EXPECT_EQ(ReadImageStream(static_cast<const platform::TMemoryStream*>(nullptr), true), nullptr);
  EXPECT_EQ(ReadImageFile(dir.Path() + "/missing.png", true), nullptr);
}

TEST(Palette, ColorClassOfTheScreen) {
  // The values sit on both sides of the class borders: up to 4 bits gives 4, from 5 to 15 gives 8,
  // and from 16 on gives 24.
  const std::pair<int, int> cases[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {15, 8}, {16, 24}, {24, 24}, {32, 24}};
  for (auto [bits, cls] : cases) EXPECT_EQ(ColorClassOf(bits), cls) << bits;
  EXPECT_EQ(ScreenColorDepth(), 24) << "the offscreen screen is true-colour";
  EXPECT_EQ(SharedPalette(), nullptr);
}

TEST(Palette, SharedPaletteHasTheCubeAndTheGreys) {
  auto p = BuildSharedPalette();
  ASSERT_EQ(p->Entries.size(), 256u);
  EXPECT_EQ(p->Version, 0x300);
  const TPalette sys = SystemPalette();
  // Samples the borders of the two runs of system colours, 0 to 9 and 249 to 255, that enclose the
  // cube and the greys.
  for (int i : {0, 1, 9, 249, 255}) EXPECT_EQ(p->Entries[i], sys.Entries[i]) << i;
  EXPECT_EQ(p->Entries[255], (TPaletteEntry{255, 255, 255, 0}));
  // Red varies fastest, blue slowest.
  EXPECT_EQ(p->Entries[10], (TPaletteEntry{55, 55, 55, 0}));
  // The index is 10 + red + 6 * green + 36 * blue, each level running from 0 to 5. Entry 224 is 10
  // + 4 + 30 + 180, red level 4 with green and blue at 5. The next step would be white, which
  // entry 255 already holds, so the cube takes 215 entries and the greys start at 225.
  EXPECT_EQ(p->Entries[11], (TPaletteEntry{115, 55, 55, 0}));
  EXPECT_EQ(p->Entries[16], (TPaletteEntry{55, 115, 55, 0}));
  EXPECT_EQ(p->Entries[46], (TPaletteEntry{55, 55, 115, 0}));
  EXPECT_EQ(p->Entries[224], (TPaletteEntry{235, 255, 255, 0})) << "white is left out of the cube";
  EXPECT_EQ(p->Entries[225], (TPaletteEntry{135, 135, 135, 0}));
  EXPECT_EQ(p->Entries[248], (TPaletteEntry{250, 250, 250, 0}));
}

TEST(Palette, CopyAndConversionOnAPaletteScreen) {
  EXPECT_EQ(CopyPalette(nullptr), nullptr);
  TPalette empty;
  EXPECT_EQ(CopyPalette(&empty), nullptr);
  TPalette big;
  // 300 entries are more than an 8-bit pixel can address, so the copy stops at 256. A null or
  // empty palette yields null instead of an empty copy.
  big.Entries.resize(300, {1, 2, 3, 0});
  EXPECT_EQ(CopyPalette(&big)->Entries.size(), 256u);

  auto same = std::make_unique<TBitmap>(Sample());
  // ConvertToSharedPalette takes ownership, so the address is noted first. Getting it back shows
  // that the bitmap passed through without being copied.
  const TBitmap* before = same.get();
  EXPECT_EQ(ConvertToSharedPalette(std::move(same)).get(), before) << "nothing to do on a true-colour screen";

  // Switches the whole process to a palette screen. The depth asked for is reduced to its class,
  // so 15 below reads back as 8, and 16 reads back as 24 and has no shared palette.
  StartImageUnit(8);
  EXPECT_EQ(ScreenColorDepth(), 8);
  ASSERT_NE(SharedPalette(), nullptr);
  EXPECT_EQ(LibraryPalette(), SharedPalette());
  auto converted = ConvertToSharedPalette(std::make_unique<TBitmap>(Sample()));
  EXPECT_EQ(converted->Image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(converted->Image.colorTable(), SharedPalette()->ColorTable());
  EXPECT_EQ(converted->Image.pixel(0, 0), qRgb(255, 0, 0)) << "pure red is a fixed colour";
  StartImageUnit(15);
  EXPECT_EQ(ScreenColorDepth(), 8);
  StartImageUnit(16);
  EXPECT_EQ(ScreenColorDepth(), 24);
  EXPECT_EQ(SharedPalette(), nullptr);
  // Ends the test in the true-colour class, which tests running later in the same process expect.
  StartImageUnit(24);
}

TEST(StartUpPictures, SmallPicturesAndCursors) {
  for (TBitmap* b : {&DefaultImage(), &ErrorImage(), &ErrorImageMask()}) EXPECT_EQ(b->Image.size(), QSize(16, 16));
  const QImage& mask = ErrorImageMask().Image;
  EXPECT_EQ(mask.depth(), 1);
  // White in a mask means that the background shows through, black that the picture is drawn.
  EXPECT_TRUE(MaskIsWhite(mask, 0, 0)) << "the corner round the sheet is transparent";
  EXPECT_FALSE(MaskIsWhite(mask, 7, 9)) << "the sheet is drawn";
  EXPECT_NE(ErrorImage().Image.pixel(7, 9), DefaultImage().Image.pixel(7, 9));
  EXPECT_EQ(CursorShapeOf(crHandPoint), Qt::PointingHandCursor);
  EXPECT_EQ(CursorShapeOf(crTextBeam), Qt::IBeamCursor);
  EXPECT_EQ(&WaitStream(), &WaitStream()) << "one object the fetch can recognise";
}

// A small stand-in for the document's fetch: the cache first, else the file,
// then into the cache; a closed document releases its uses.
namespace {
struct Document {
  std::vector<std::string> shown;
  TPicture* Show(const std::string& name, const std::string& file) {
    TStringBitmapList& cache = ImageCache();
    // Noted before the lookup, so a picture shown twice is listed twice and released twice,
    // matching the users counted by AddObject and TakeImage. A failed load is listed too, which
    // does no harm because ReleaseUse ignores unknown names.
    shown.push_back(name);
    const int i = cache.IndexOf(name);
    if (i >= 0) return cache.TakeImage(i);
    TTransparency t = trNone;
    std::unique_ptr<TBitmap> mask;
    auto bmp = LoadImageFile(file, t, mask);
    if (!bmp) return nullptr;
    // The address has to be taken before bmp moves into the item. It stays usable afterwards
    // because the cache owns the picture, and AddObject accepts the item since the lookup found no
    // entry of that name.
    TPicture* pic = bmp.get();
    auto item = std::make_unique<TBitmapItem>(std::move(bmp), std::move(mask), t);
    cache.AddObject(name, item);
    return pic;
  }
  // Releasing does not destroy the pictures. They stay in the cache without users until they are
  // evicted or cleared, and so the next document can find them.
  ~Document() {
    for (const auto& n : shown) ImageCache().ReleaseUse(n);
  }
};
}  // namespace

TEST(ImageCache, ASecondDocumentDoesNotDecodeAgain) {
  testsupport::TempDir dir;
  const std::string png = dir.Write("logo.png", Encoded(Sample(), "png"));
  const std::string gif = dir.Write("dot.gif", GifBytes(Gif{}));  // transparent: read with a mask
  // Cache and decode counter outlast single tests, so the test starts with an empty cache and
  // compares the counter with its value here.
  ImageCache().Clear();
  const int64_t before = ImageDecodeCount();
  TPicture* first = nullptr;
  {
    ImageCache().AgeAndEvict();
    Document one;
    first = one.Show("LOGO.PNG", png);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(one.Show("DOT.GIF", gif), nullptr);
    EXPECT_EQ(one.Show("LOGO.PNG", png), first) << "twice in one document";
  }
  EXPECT_EQ(ImageDecodeCount() - before, 2) << "one decode per picture, the transparent one included";
  {
    // The first document is gone by now. LOGO had two users and lost both, so this load ages it to
    // 1 as an unused entry, and it must survive that for the next Show to find it.
    ImageCache().AgeAndEvict();
    Document two;
    EXPECT_EQ(two.Show("LOGO.PNG", png), first);
    two.Show("DOT.GIF", gif);
  }
  EXPECT_EQ(ImageDecodeCount() - before, 2) << "the second document decodes nothing";
  ImageCache().Clear();
}

// Completeness of a JPEG is judged by walking its segments: a thumbnail with
// its own end marker inside an APP1 segment must not make a cut-off picture
// look complete, and a progressive picture (many scans) is complete.
TEST(ImageReading, JpegCompletenessFollowsTheSegments) {
  const std::string main = Encoded(Sample(64, 48), "jpg");
  const std::string thumb = Encoded(Sample(8, 6), "jpg");
  std::string app1 = "\xFF\xE1";
  // The length field of a JPEG segment counts its own 2 bytes, then the 6 bytes of the Exif header
  // and the thumbnail. It is stored high byte first and has 16 bits, so the thumbnail must stay
  // small.
  const int len = static_cast<int>(thumb.size()) + 2 + 6;
  app1 += static_cast<char>(len >> 8);
  app1 += static_cast<char>(len & 0xFF);
  app1 += std::string("Exif\0\0", 6) + thumb;
  // The segment goes in directly behind the two-byte start marker, ahead of the other segments of
  // the picture.
  const std::string withThumb = main.substr(0, 2) + app1 + main.substr(2);
  platform::TMemoryStream whole(withThumb);
  EXPECT_NE(ReadImageStream(&whole, true), nullptr);
  // Cutting a third of the main picture's length off the end removes its end marker but leaves the
  // thumbnail whole. A plain search for an end marker would find the inner one and accept the
  // file.
  platform::TMemoryStream cut(withThumb.substr(0, withThumb.size() - main.size() / 3));
  EXPECT_EQ(ReadImageStream(&cut, true), nullptr) << "the thumbnail's end marker is not the picture's";

  QByteArray progressive;
  QBuffer buffer(&progressive);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(Sample(64, 48)));
  // The bytes 0xFF 0xDA open a scan. Counting more than one shows that the writer really made a
  // progressive file; with a single scan the check below would prove nothing new.
  ASSERT_GT(progressive.count(QByteArray("\xFF\xDA", 2)), 1) << "several scans";
  platform::TMemoryStream scans(progressive.toStdString());
  auto bmp = ReadImageStream(&scans, true);
  ASSERT_NE(bmp, nullptr) << "a progressive JPEG is complete";
  EXPECT_EQ(bmp->Image.size(), QSize(64, 48));
}
