/*
 * These tests cover pictures with transparency, from raw bytes to pixels on a page. GIF and PNG
 * bytes are built in memory from small descriptions, then sniffed for a transparent colour, loaded
 * from a file, stream or device, and drawn through a canvas. Loading yields a bitmap, a
 * transparency kind and, where one applies, a one-bit mask whose white pixels let the background
 * through. The kind is both request and result, so a test that reuses the variable must set it
 * again before the next load. Pictures with an alpha channel take another path: they get no mask
 * and are drawn directly.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "HTMLUn2/ImageBytes.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Transparency.h"
#include "support/TestSupport.h"

using namespace HTMLUn2;
using namespace imagebytes;
using platform::TColor;

namespace {

// Both colours read the same with red first or blue first, so the expectations built on them hold
// for either byte order but cannot reveal a swap of the two.
constexpr TColor kMagenta = 0xFF00FF;  // entry 1 of the test GIF's table
constexpr TColor kGreen = 0x00FF00;    // entry 0 of the test PNG's palette

// The colour is compared only when found is true; the 0 in the other cases is a filler.
struct SniffCase {
  const char* what;
  std::string bytes;
  bool gif;  // which sniffer
  bool found;
  TColor color;
  // GoogleTest finds this by argument-dependent lookup and prints the description instead of the
  // raw picture bytes.
  friend void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.what; }
};

// Starts from the default transparent GIF so that a case differs from it only in what the callback
// changes. The parameter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
Gif GifWith(void (*change)(Gif&)) {
  Gif g;
  change(g);
  return g;
}

PalettePng PngWith(void (*change)(PalettePng&)) {
  PalettePng p;
  change(p);
  return p;
}

std::vector<SniffCase> SniffCases() {
  // This PNG announces a chunk of 4,294,967,295 bytes but only 30 follow its type. Read as a
  // signed 32-bit number the length would be -1, so the case guards against stepping backwards as
  // well as running past the end.
  std::string longChunk = PngSignature() + Ihdr(2, 2, 8, 3);
  Put32BE(longChunk, 0xFFFFFFFFu);
  longChunk += "teXt" + std::string(30, 'a');
  // The alpha cases pin the limit: 126 still counts as transparent, 127 does not. The 70,000-byte
  // chunk exceeds what 16 bits can hold; a length cut to 16 bits would become 4,464 and the walk
  // would land inside the chunk.
  return {
      {"GIF89a with a transparent control block", GifBytes(Gif{}), true, true, kMagenta},
      {"GIF89a naming index 3", GifBytes(GifWith([](Gif& g) { g.transparentIndex = 3; })), true, true, 0xFFFFFF},
      {"GIF87a never", GifBytes(GifWith([](Gif& g) { g.version = "87a"; })), true, false, 0},
      {"GIF89a, control block without the flag",
       GifBytes(GifWith([](Gif& g) { g.transparentFlag = false; })), true, false, 0},
      {"GIF89a without a control block", GifBytes(GifWith([](Gif& g) { g.control = false; })), true, false, 0},
      {"GIF89a, a comment before the control block", GifBytes(GifWith([](Gif& g) { g.commentFirst = true; })), true,
       false, 0},
      {"GIF89a without a global colour table", GifBytes(GifWith([](Gif& g) { g.globalTable = false; })), true,
       false, 0},
      {"GIF header only", "GIF89a", true, false, 0},
      {"a PNG is no GIF", PngBytes(PalettePng{}), true, false, 0},
      {"palette PNG, entry 0 alpha 0", PngBytes(PalettePng{}), false, true, kGreen},
      {"palette PNG, alpha 126", PngBytes(PngWith([](PalettePng& p) { p.alpha0 = 126; })), false, true, kGreen},
      {"palette PNG, alpha 127", PngBytes(PngWith([](PalettePng& p) { p.alpha0 = 127; })), false, false, 0},
      {"palette PNG without tRNS", PngBytes(PngWith([](PalettePng& p) { p.alpha0 = -1; })), false, false, 0},
      {"tRNS before PLTE", PngBytes(PngWith([](PalettePng& p) { p.trnsBeforePlte = true; })), false, false, 0},
      {"a 70,000-byte chunk before PLTE is skipped",
       PngBytes(PngWith([](PalettePng& p) { p.longChunkBytes = 70000; })), false, true, kGreen},
      {"true-colour PNG with tRNS", TrueColorPngWithTrns(), false, false, 0},
      {"chunk length 0xFFFFFFFF", longChunk, false, false, 0},
      {"PNG signature only", PngSignature(), false, false, 0},
      {"a GIF is no PNG", GifBytes(Gif{}), false, false, 0},
  };
}

class Sniffers : public ::testing::TestWithParam<SniffCase> {};

}  // namespace

TEST_P(Sniffers, FindTheTransparentColour) {
  const SniffCase& c = GetParam();
  platform::TMemoryStream stream(c.bytes);
  // Starting away from 0 shows that the sniffer looks at the head of the stream wherever the
  // caller left it, and puts the position back afterwards.
  stream.Seek(5);
  // No case expects this colour, so a sniffer that reports success without storing a colour fails
  // the comparison.
  TColor color = 0x123456;
  const bool found = c.gif ? GifTransparentColor(stream, color) : PngTransparentColor(stream, color);
  EXPECT_EQ(found, c.found) << c.what;
  if (c.found) {
    EXPECT_EQ(color, c.color) << c.what;
  }
  // The shortest input is the six-byte GIF header, so the minimum is 5 for the present cases; it
  // matters only if a shorter one is added.
  EXPECT_EQ(stream.Position(), std::min<int64_t>(5, stream.Size())) << "position restored";
  // The file forms agree.
  testsupport::TempDir dir;
  const std::string file = dir.Write(c.gif ? "t.gif" : "t.png", c.bytes);
  TColor fileColor = 0;
  EXPECT_EQ(c.gif ? GifFileTransparentColor(file, fileColor) : PngFileTransparentColor(file, fileColor), c.found);
}

// Tests are named by index because GoogleTest accepts only letters, digits and underscores in
// names, while the descriptions contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(Cases, Sniffers, ::testing::ValuesIn(SniffCases()),
                         [](const auto& info) { return std::to_string(info.index); });

// This can share the suite name with the parameterised tests because those are registered with
// their prefix, as Cases/Sniffers.
TEST(Sniffers, MissingFilesHaveNoColour) {
  TColor c = 0;
  EXPECT_FALSE(GifFileTransparentColor("/no/such/file.gif", c));
  EXPECT_FALSE(PngFileTransparentColor("/no/such/file.png", c));
}

TEST(ImageMask, WhiteWhereTheColourIs) {
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 255));
  img.setPixel(0, 2, qRgb(255, 0, 0));  // bottom-left: red
  img.setPixel(3, 0, qRgb(255, 0, 0));
  img.setPixel(1, 1, qRgb(0, 255, 0));
  // With false the mask colour comes from the bottom-left pixel, here red, and the colour argument
  // is ignored. The mask must then be white at (0, 2) and (3, 0) only.
  auto lowerLeft = MakeImageMask(img, false, 0);
  ASSERT_NE(lowerLeft, nullptr);
  EXPECT_EQ(lowerLeft->Image.depth(), 1);
  EXPECT_EQ(lowerLeft->Image.size(), img.size());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(MaskIsWhite(lowerLeft->Image, x, y), img.pixel(x, y) == qRgb(255, 0, 0)) << x << "," << y;
  auto green = MakeImageMask(img, true, 0x02000000 | kGreen);  // palette-relative counts as the colour
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(MaskIsWhite(green->Image, x, y), x == 1 && y == 1);
  // A null picture yields no mask at all, so callers have to check the result before using it.
  EXPECT_EQ(MakeImageMask(QImage(), false, 0), nullptr);
}

// Both pixels have the same red, green and blue, and the requested white matches neither, so alpha
// alone decides the mask. ARGB32 is needed because it keeps the colour of a pixel even at alpha 0.
TEST(ImageMask, FullyTransparentPixelsAreTransparent) {
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(10, 20, 30, 0));
  img.setPixel(1, 0, qRgba(10, 20, 30, 255));
  auto mask = MakeImageMask(img, true, 0xFFFFFF);
  EXPECT_TRUE(MaskIsWhite(mask->Image, 0, 0));
  EXPECT_FALSE(MaskIsWhite(mask->Image, 1, 0));
}

TEST(LoadImage, TransparencyFromTheFileOrTheRequest) {
  testsupport::TempDir dir;
  const std::string gifBytes = GifBytes(Gif{});
  const std::string pngBytes = PngBytes(PalettePng{});
  QImage opaque(3, 2, QImage::Format_RGB32);
  opaque.fill(qRgb(0, 0, 255));
  // Row 1 is the bottom row, so this is the pixel a lower-left request reads. Pixel (0, 0) stays
  // blue and must therefore be black in that mask.
  opaque.setPixel(0, 1, qRgb(255, 0, 0));
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    TTransparency in, out;
    bool maskAt00;  // mask white at (0, 0)
  };
  // A file's sniffer follows its name: the GIF bytes called a.png still decode, but their
  // transparent colour is not found.
  const Case cases[] = {
      {"transparent GIF", "a.gif", gifBytes, trNone, trGifColor, false},
      {"transparent GIF named .png is not sniffed as GIF", "a.png", gifBytes, trNone, trNone, false},
      {"transparent palette PNG", "b.png", pngBytes, trNone, trPngColor, true},
      {"the file's colour wins over the request", "c.png", pngBytes, trLowerLeft, trPngColor, true},
      {"opaque PNG, no request", "d.png", Encoded(opaque, "png"), trNone, trNone, false},
      {"opaque PNG with TRANSP", "e.png", Encoded(opaque, "png"), trLowerLeft, trLowerLeft, false},
  };
  for (const Case& c : cases) {
    TTransparency t = c.in;
    // The mask starts out non-null so that the opaque cases prove the loader clears an old mask
    // rather than merely leaving it unset.
    std::unique_ptr<TBitmap> mask = std::make_unique<TBitmap>();
    auto bmp = LoadImageFile(dir.Write(c.name, c.bytes), t, mask);
    ASSERT_NE(bmp, nullptr) << c.what;
    EXPECT_EQ(t, c.out) << c.what;
    EXPECT_EQ(mask != nullptr, c.out != trNone) << c.what;
    if (!mask) continue;
    EXPECT_EQ(mask->Image.size(), bmp->Image.size());
    EXPECT_EQ(MaskIsWhite(mask->Image, 0, 0), c.maskAt00) << c.what;
  }
  // The GIF's index 1 (magenta) is transparent: pixels (1,0), (0,1), (1,1).
  TTransparency t = trNone;
  std::unique_ptr<TBitmap> mask;
  // The loop above wrote this file, and e.png below, into the same temporary directory, so both
  // names must stay in the case table.
  auto gif = LoadImageFile(dir.Path() + "/a.gif", t, mask);
  const int expected[2][4] = {{0, 1, 0, 0}, {1, 1, 0, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(MaskIsWhite(mask->Image, x, y), expected[y][x] == 1) << x << "," << y;
  // With TRANSP the bottom-left (red) pixel's colour is transparent.
  t = trLowerLeft;
  auto e = LoadImageFile(dir.Path() + "/e.png", t, mask);
  EXPECT_TRUE(MaskIsWhite(mask->Image, 0, 1));
  EXPECT_FALSE(MaskIsWhite(mask->Image, 1, 1));
  // A missing file leaves the mask alone.
  auto keep = std::make_unique<TBitmap>();
  // Comparing addresses shows that the very same bitmap is still held, not an equal replacement.
  TBitmap* kept = keep.get();
  EXPECT_EQ(LoadImageFile(dir.Path() + "/missing.gif", t, keep), nullptr);
  EXPECT_EQ(keep.get(), kept);
}

TEST(LoadImage, StreamsAreSniffedByContent) {
  platform::TMemoryStream gif(GifBytes(Gif{}));
  TTransparency t = trNone;
  std::unique_ptr<TBitmap> mask;
  // The loader has to rewind by itself. Unlike the sniffers it does not restore the old position:
  // it leaves the stream at 0.
  gif.Seek(7);
  ASSERT_NE(LoadImageStream(&gif, t, mask), nullptr);
  EXPECT_EQ(t, trGifColor);
  EXPECT_NE(mask, nullptr);
  EXPECT_EQ(gif.Position(), 0);

  platform::TMemoryStream png(PngBytes(PalettePng{}));
  t = trNone;
  ASSERT_NE(LoadImageStream(&png, t, mask), nullptr);
  EXPECT_EQ(t, trPngColor);

  // Nineteen bytes are not read at all, even when they start like a picture.
  const std::string bytes = GifBytes(Gif{});
  platform::TMemoryStream shortStream(bytes.substr(0, 19));
  t = trNone;
  EXPECT_EQ(LoadImageStream(&shortStream, t, mask), nullptr);
  // A bare nullptr would fit both the memory stream and the QIODevice form, so the cast selects
  // the one under test.
  EXPECT_EQ(LoadImageStream(static_cast<platform::TMemoryStream*>(nullptr), t, mask), nullptr);
  platform::TMemoryStream empty;
  EXPECT_EQ(LoadImageStream(&empty, t, mask), nullptr);
}

// Alpha in the picture itself is not reported as a transparency kind and makes no mask. The value
// 128 has to survive loading, since a one-bit mask could not express it.
TEST(LoadImage, AlphaChannelIsKept) {
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(qRgba(0, 0, 0, 0));
  img.setPixel(1, 1, qRgba(255, 0, 0, 255));
  img.setPixel(2, 2, qRgba(0, 0, 255, 128));
  testsupport::TempDir dir;
  TTransparency t = trNone;
  std::unique_ptr<TBitmap> mask;
  auto bmp = LoadImageFile(dir.Write("alpha.png", Encoded(img, "png")), t, mask);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(t, trNone);
  EXPECT_EQ(mask, nullptr);
  EXPECT_TRUE(bmp->Image.hasAlphaChannel());
  EXPECT_EQ(qAlpha(bmp->Image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(bmp->Image.pixel(2, 2)), 128);
}

namespace {

// Reports a depth of one bit while still recording calls, so a skipped draw shows up as empty
// text.
class MonoCanvas : public platform::RecordingCanvas {
 public:
  int BitsPerPixel() const override { return 1; }
};

QImage Background(int w, int h) {
  QImage bg(w, h, QImage::Format_RGB32);
  bg.fill(qRgb(255, 200, 0));
  return bg;
}

}  // namespace

TEST(DrawTransparent, TheBackgroundShowsWhereTheMaskIsWhite) {
  QImage img(4, 2, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 255));
  img.setPixel(1, 0, qRgb(255, 0, 255));
  auto mask = MakeImageMask(img, true, kMagenta);
  // copy() duplicates the pixels, where plain assignment would share them with the picture being
  // checked.
  const QImage before = img.copy();
  QImage target = Background(20, 10);
  {
    QPainter p(&target);
    platform::QtCanvas c(p);
    DrawTransparentImage(c, img, mask->Image, 2, 2, 8, 4);  // twice the size
    DrawTransparentImage(c, img, mask->Image, 12, 2, 2, 1);  // half the size
  }
  // Doubling maps source pixel (1, 0) to x 4 to 5 and y 2 to 3, so (4, 2) and (5, 3) are opposite
  // corners of the transparent block. The last pixel drawn is (9, 5), from 2 + 8 - 1 and 2 + 4 -
  // 1.
  EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(4, 2), qRgb(255, 200, 0)) << "the magenta pixel is transparent";
  EXPECT_EQ(target.pixel(5, 3), qRgb(255, 200, 0));
  EXPECT_EQ(target.pixel(9, 5), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(1, 2), qRgb(255, 200, 0)) << "nothing outside the rectangle";
  EXPECT_EQ(img, before) << "the cached picture is unchanged after a scaled draw";
  EXPECT_EQ(img.format(), QImage::Format_RGB32);
}

TEST(DrawTransparent, NothingOnAMonochromeDevice) {
  QImage img(2, 2, QImage::Format_RGB32);
  auto mask = MakeImageMask(img, false, 0);
  MonoCanvas mono;
  DrawTransparentImage(mono, img, mask->Image, 0, 0, 2, 2);
  EXPECT_EQ(mono.Text(), "");
  // The same call on an ordinary recorder is the control: it shows that the silence above comes
  // from the depth and not from the arguments.
  platform::RecordingCanvas colour;
  DrawTransparentImage(colour, img, mask->Image, 0, 0, 2, 2);
  EXPECT_EQ(colour.Text(), "IMAGE 0 0 2 2 2x2 masked\n");
}

TEST(DrawTransparent, AlphaPngOverAColouredBackground) {
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(0, 0, 0, 0));
  img.setPixel(1, 0, qRgba(0, 0, 255, 255));
  testsupport::TempDir dir;
  TTransparency t = trNone;
  std::unique_ptr<TBitmap> mask;
  auto bmp = LoadImageFile(dir.Write("alpha.png", Encoded(img, "png")), t, mask);
  QImage target = Background(4, 2);
  {
    QPainter p(&target);
    platform::QtCanvas c(p);
    // No mask is passed, so only the bitmap's own alpha can let the background through. The pixels
    // checked below lie at outer corners, away from the seam where scaling might blend the two
    // halves.
    c.DrawImage({0, 0, 4, 2}, bmp->Image);
  }
  EXPECT_EQ(target.pixel(0, 0), qRgb(255, 200, 0)) << "neither black nor white";
  EXPECT_EQ(target.pixel(3, 1), qRgb(0, 0, 255));
}

// Draws the kinds of transparent pictures over a striped page, as a document
// would, and checks the page shows through. With ORLANTA_RENDER_DIR set the
// result is also saved there as transparency.png for a person to look at.
TEST(DrawTransparent, RenderedPageShowsThePageThrough) {
  testsupport::TempDir dir;
  // A GIF diamond on a magenta (transparent) ground.
  Gif diamond;
  diamond.width = diamond.height = 12;
  diamond.colors = {{0, 0, 160}, {255, 0, 255}, {0, 200, 0}, {255, 255, 255}};
  diamond.pixels.clear();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Twice the distance from the centre at 5.5, summed over both axes, which keeps it in whole
      // numbers. A corner gives 11 + 11 = 22 and index 1, transparent; (1, 5) gives 9 + 1 = 10 and
      // index 0; (5, 5) gives 1 + 1 = 2 and index 3, white.
      const int d = std::abs(2 * x - 11) + std::abs(2 * y - 11);
      diamond.pixels.push_back(d > 11 ? 1 : d > 7 ? 0 : d > 3 ? 2 : 3);
    }
  // A PNG with a soft-edged alpha disc.
  QImage disc(32, 32, QImage::Format_ARGB32);
  // A new QImage has undefined pixels and the disc is blended onto them, so they must be cleared
  // first.
  disc.fill(Qt::transparent);
  {
    QPainter p(&disc);
    QRadialGradient g(16, 16, 16);
    g.setColorAt(0, QColor(200, 0, 0, 255));
    // The disc stays opaque to 0.7 of the radius, about 11 pixels, then only alpha falls while the
    // colour remains the same.
    g.setColorAt(0.7, QColor(200, 0, 0, 255));
    g.setColorAt(1, QColor(200, 0, 0, 0));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(g);
    // The default pen would add a black outline on the soft rim.
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 32, 32);
  }
  PalettePng palette;  // green entry 0 is transparent
  palette.width = 6;
  palette.height = 6;
  palette.pixels.clear();
  // Row plus column modulo 3 gives diagonal stripes, with the transparent entry 0 at the top-left
  // pixel that is checked later.
  for (int i = 0; i < 36; ++i) palette.pixels.push_back((i / 6 + i % 6) % 3);

  QImage page(320, 120, QImage::Format_RGB32);
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      page.setPixel(x, y, ((x + y) / 8) % 2 ? qRgb(255, 210, 60) : qRgb(70, 160, 230));
  {
    QPainter p(&page);
    platform::QtCanvas canvas(p);
    TTransparency t = trNone;
    std::unique_ptr<TBitmap> mask;
    auto gif = LoadImageFile(dir.Write("diamond.gif", GifBytes(diamond)), t, mask);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(t, trGifColor);
    DrawTransparentImage(canvas, gif->Image, mask->Image, 10, 10, 96, 96);  // 8 times the size
    // The previous load left trGifColor here, which would otherwise go into the next load as its
    // request.
    t = trNone;
    auto png = LoadImageFile(dir.Write("palette.png", PngBytes(palette)), t, mask);
    ASSERT_EQ(t, trPngColor);
    DrawTransparentImage(canvas, png->Image, mask->Image, 120, 10, 48, 48);
    t = trNone;
    auto alpha = LoadImageFile(dir.Write("disc.png", Encoded(disc, "png")), t, mask);
    ASSERT_EQ(t, trNone);
    // The disc has no mask to pass on, so it is drawn directly. The rectangle is given by its
    // edges: 180 to 244 is 64 pixels, twice the disc's size.
    canvas.DrawImage({180, 10, 244, 74}, alpha->Image);
    DrawTransparentImage(canvas, ErrorImage().Image, ErrorImageMask().Image, 260, 10, 16, 16);
    canvas.DrawImage({290, 10, 306, 26}, DefaultImage().Image);
    DrawTransparentImage(canvas, ErrorImage().Image, ErrorImageMask().Image, 260, 40, 48, 48);
  }
  // Rebuilds the bare stripes after the drawing. The copy supplies only size and format, as every
  // pixel is overwritten, and the formula must stay identical to the one that filled the page.
  const QImage unpainted = [&] {
    QImage bg = page.copy();
    for (int y = 0; y < bg.height(); ++y)
      for (int x = 0; x < bg.width(); ++x)
        bg.setPixel(x, y, ((x + y) / 8) % 2 ? qRgb(255, 210, 60) : qRgb(70, 160, 230));
    return bg;
  }();
  EXPECT_EQ(page.pixel(12, 12), unpainted.pixel(12, 12)) << "the diamond's corner shows the page";
  // (58, 58) lies 48 pixels into the diamond, and 48 / 8 is source pixel 6, inside the white
  // centre. (12, 12) lies 2 pixels in and falls on source pixel 0, a transparent corner.
  EXPECT_EQ(page.pixel(58, 58), qRgb(255, 255, 255)) << "the diamond's centre is drawn";
  EXPECT_EQ(page.pixel(124, 14), unpainted.pixel(124, 14)) << "the PNG's green entry shows the page";
  EXPECT_EQ(page.pixel(182, 12), unpainted.pixel(182, 12)) << "the disc's clear corner shows the page";
  EXPECT_EQ(page.pixel(212, 42), qRgb(200, 0, 0));
  EXPECT_EQ(page.pixel(260, 10), unpainted.pixel(260, 10)) << "round the error picture's sheet";
  // An unset or empty variable skips the save, and the result of saving does not affect the test.
  if (const QByteArray out = qgetenv("ORLANTA_RENDER_DIR"); !out.isEmpty())
    page.save(QString::fromLocal8Bit(out) + "/transparency.png");
}

TEST(LoadImage, FromADevice) {
  QByteArray bytes = QByteArray::fromStdString(GifBytes(Gif{}));
  // QBuffer works on the caller's array without copying it, so bytes must outlive the buffer.
  QBuffer buffer(&bytes);  // not opened: the loader opens it
  TTransparency t = trNone;
  std::unique_ptr<TBitmap> mask;
  auto bmp = LoadImageStream(&buffer, t, mask);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(t, trGifColor);
  EXPECT_EQ(buffer.pos(), 0);
  // A second read of the same buffer succeeds because the first load left it at the start.
  EXPECT_NE(ReadImageStream(&buffer, true), nullptr);
  QByteArray little = bytes.left(19);
  QBuffer shortBuffer(&little);
  EXPECT_EQ(LoadImageStream(&shortBuffer, t, mask), nullptr);
  EXPECT_EQ(LoadImageStream(static_cast<QIODevice*>(nullptr), t, mask), nullptr);
}
