// The GIF decoder against files written by the test encoder: pixels, colours,
// masks, frame fields and the readers for animated images.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "GifEncoder.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/Images.h"
#include "platform/Streams.h"
#include "support/TestSupport.h"

using namespace HTMLGif;
using giftest::Frame;
using giftest::Gif;

namespace {

// The pixel indices of a decoded frame, top row first.
std::vector<uint8_t> Indices(const TFrame& f) {
  std::vector<uint8_t> out;
  for (int y = 0; y < f.FrameBitmap.height(); ++y) {
    const uint8_t* row = f.FrameBitmap.constScanLine(y);
    // Rows are copied one at a time because QImage pads scan lines to four bytes: a row of 5
    // pixels occupies 8 bytes, and the padding must not enter the result.
    out.insert(out.end(), row, row + f.FrameBitmap.width());
  }
  return out;
}

// The mask as one bool per pixel (true: transparent).
std::vector<bool> MaskBits(const TFrame& f) {
  // Reading through pixelIndex leaves the bit order within the mask bytes to Qt. A frame without a
  // mask gives an empty vector.
  std::vector<bool> out;
  for (int y = 0; y < f.FrameMask.height(); ++y)
    for (int x = 0; x < f.FrameMask.width(); ++x) out.push_back(f.FrameMask.pixelIndex(x, y) == 1);
  return out;
}

// Pixels that exercise the string table: runs, repeats and noise.
std::vector<uint8_t> Pattern(int width, int height, int colours, unsigned seed = 1) {
  std::vector<uint8_t> p(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < p.size(); ++i) {
    // A linear congruential step in unsigned arithmetic, which wraps without undefined behaviour
    // and gives the same pixels on every run.
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    // When two bits of the seed are 0, about one pixel in four, the value is noise; otherwise it
    // is x / 3 + y, which gives runs of three and rows that resemble each other. At x = 7, y = 2
    // with 16 colours that is 4. The remainder keeps the index inside the table, so colours must
    // not be 0.
    p[i] = static_cast<uint8_t>(((seed >> 16) % 4 == 0 ? (seed >> 20) : (x / 3 + y)) % colours);
  }
  return p;
}

// Blue runs against red and green, so the entries are distinct but not grey: for n = 4 they are
// (0, 0, 255), (85, 85, 170), (170, 170, 85) and (255, 255, 0). A single entry is handled apart
// because n - 1 would be a division by zero.
giftest::Table Greys(int n) {
  giftest::Table t;
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
    t.insert(t.end(), {v, v, static_cast<uint8_t>(255 - v)});
  }
  return t;
}

// Sets the size and pixels and leaves the other fields at the encoder's defaults. Tests that need
// particular indices overwrite pixels afterwards and must keep the count at w * h.
Frame MakeFrame(int w, int h, int colours, unsigned seed = 1) {
  Frame f;
  f.width = w;
  f.height = h;
  f.pixels = Pattern(w, h, colours, seed);
  return f;
}

}  // namespace

// ------------------------------------------------------------ pixel layouts

struct PixelCase {
  // One way of laying out the same kind of picture. The sub-block size cannot exceed 255, as its
  // length is stored in one byte.
  const char* name;
  int width, height, colours;
  bool interlaced;
  int minCodeSize;  // 0: from the table
  int subBlockSize;
  int clearEvery;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class GifPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(GifPixels, DecodesTheEncodedIndices) {
  const PixelCase& c = GetParam();
  Gif g;
  g.width = c.width;
  g.height = c.height;
  g.globalTable = Greys(c.colours);
  // The seed comes from the size, so cases of equal size get equal pixels: subblocks_1 and
  // subblocks_7 both use 40 * 31 + 30 = 1270 and differ in nothing but how the data is cut.
  Frame f = MakeFrame(c.width, c.height, c.colours, static_cast<unsigned>(c.width * 31 + c.height));
  f.interlaced = c.interlaced;
  f.minCodeSize = c.minCodeSize;
  f.subBlockSize = c.subBlockSize;
  f.clearEvery = c.clearEvery;
  g.frames = {f};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  ASSERT_EQ(img.FrameCount, 1);
  const TFrame& d = *img.Frame(1);
  EXPECT_EQ(d.IsInterlaced, c.interlaced);
  EXPECT_FALSE(d.Damaged);
  EXPECT_EQ(Indices(d), f.pixels);
}

// The interlace passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. Heights 1 to 9
// cover each way a pass can be empty: with height 3 the second pass has no row, and rows 2 and 1
// come from the third and fourth.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GifPixels,
    ::testing::Values(
        PixelCase{"plain", 37, 23, 16, false, 0, 255, 0}, PixelCase{"interlaced", 37, 23, 16, true, 0, 255, 0},
        // Interlaced frames lower than the pass steps: later passes supply the rows.
        PixelCase{"interlaced_h1", 5, 1, 4, true, 0, 255, 0}, PixelCase{"interlaced_h2", 5, 2, 4, true, 0, 255, 0},
        PixelCase{"interlaced_h3", 5, 3, 4, true, 0, 255, 0}, PixelCase{"interlaced_h4", 5, 4, 4, true, 0, 255, 0},
        PixelCase{"interlaced_h5", 5, 5, 4, true, 0, 255, 0}, PixelCase{"interlaced_h6", 5, 6, 4, true, 0, 255, 0},
        PixelCase{"interlaced_h7", 5, 7, 4, true, 0, 255, 0}, PixelCase{"interlaced_h8", 5, 8, 4, true, 0, 255, 0},
        PixelCase{"interlaced_h9", 5, 9, 4, true, 0, 255, 0},
        // Codes spanning sub-blocks of 1 and of 7 bytes.
        PixelCase{"subblocks_1", 40, 30, 16, false, 0, 1, 0}, PixelCase{"subblocks_7", 40, 30, 16, false, 0, 7, 0},
        // Clear codes in the middle, after the code size has grown.
        PixelCase{"clear_every_50", 64, 64, 16, false, 0, 255, 50},
        PixelCase{"clear_every_3", 20, 20, 4, false, 0, 255, 3},
        // The table fills (4,096 entries) and the encoder clears.
        PixelCase{"table_full", 300, 200, 256, false, 0, 255, 0}, PixelCase{"code_size_1", 33, 17, 2, false, 1, 255, 0},
        PixelCase{"code_size_8_two_colours", 33, 17, 2, false, 8, 255, 0},
        PixelCase{"one_pixel", 1, 1, 2, false, 0, 255, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The test encoder is checked against an independent reader (Qt's), so that
// the round trips above cannot pass on a convention that the encoder and
// the decoder merely share.
TEST(GifLzw, TestEncoderAgreesWithQtsReader) {
  // The loop below does not pass minCodeSize on to the frame, so it has to stay 0 in these cases.
  // Each frame covers its whole screen, which lets the frame bitmap be compared with Qt's picture
  // directly.
  const PixelCase cases[] = {{"table_full", 300, 200, 256, false, 0, 255, 0},
                             {"interlaced", 37, 23, 16, true, 0, 7, 0},
                             {"clear_every_50", 64, 64, 16, false, 0, 1, 50}};
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Gif g;
    g.width = c.width;
    g.height = c.height;
    g.globalTable = Greys(c.colours);
    Frame f = MakeFrame(c.width, c.height, c.colours, 5);
    f.interlaced = c.interlaced;
    f.subBlockSize = c.subBlockSize;
    f.clearEvery = c.clearEvery;
    g.frames = {f};
    const std::string bytes = g.Encode();
    const QImage qt = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "GIF");
    // GIF support in Qt is a plugin that may be absent. The skip leaves the whole test, not just
    // this case.
    if (qt.isNull()) GTEST_SKIP() << "Qt has no GIF reader here";
    TGIFImage img;
    ASSERT_TRUE(img.LoadFromStream(bytes));
    const QImage ours = img.Frame(1)->FrameBitmap.convertToFormat(QImage::Format_RGB32);
    // Both sides become RGB32 first, because the two readers may store indices and colour tables
    // differently while showing the same picture.
    EXPECT_EQ(qt.convertToFormat(QImage::Format_RGB32), ours);
  }
}

TEST(GifLzw, CodeEqualToTheFreeCodeRepeatsThePreviousString) {
  // Code size 2: clear 4, end 5, first free 6. Codes: clear, 1, 6 ("1" + "1"),
  // 7 ("11" + "1"), after which the codes are 4 bits wide; end.
  const std::string codes = giftest::PackCodes({{4, 3}, {1, 3}, {6, 3}, {7, 3}, {5, 4}});
  // Put together by hand because the encoder picks its own codes. The strings hold 1, 2 and 3
  // pixels, which fill the 6 x 1 frame exactly, so the frame must not count as damaged.
  const std::string file = giftest::Header(6, 1, Greys(4)) + "," + giftest::Le16(0) + giftest::Le16(0) +
                           giftest::Le16(6) + giftest::Le16(1) + std::string(1, '\0') + "\x02" +
                           giftest::SubBlocks(codes) + ";";
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(file));
  EXPECT_EQ(Indices(*img.Frame(1)), (std::vector<uint8_t>(6, 1)));
  EXPECT_FALSE(img.Frame(1)->Damaged);
}

// ------------------------------------------------------------------ colours

TEST(GifColours, GlobalAndLocalTables) {
  Gif g;
  g.width = 4;
  g.height = 1;
  g.globalTable = {10, 20, 30, 40, 50, 60};  // 1 bit
  Frame a = MakeFrame(4, 1, 2);
  a.pixels = {0, 1, 1, 0};
  Frame b = a;
  // Larger than the global table on purpose: index 2 exists here alone, so the colour 7, 8, 9 can
  // come from nowhere else.
  b.localTable = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 4 entries, 2 bits
  b.pixels = {2, 1, 0, 2};
  g.frames = {a, b};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  ASSERT_EQ(img.FrameCount, 2);
  EXPECT_TRUE(img.MultiFrame);
  EXPECT_EQ(img.GlobalBits, 2) << "raised to the local table's bits";

  const TFrame& fa = *img.Frame(1);
  EXPECT_FALSE(fa.HasLocalTable);
  EXPECT_EQ(fa.LocalBits, 0);
  EXPECT_EQ(fa.FrameBitmap.pixel(1, 0), qRgb(40, 50, 60));
  EXPECT_EQ(fa.FrameBitmap.pixel(0, 0), qRgb(10, 20, 30));

  const TFrame& fb = *img.Frame(2);
  EXPECT_TRUE(fb.HasLocalTable);
  EXPECT_EQ(fb.LocalBits, 2);
  EXPECT_EQ(fb.FrameBitmap.pixel(0, 0), qRgb(7, 8, 9));
  EXPECT_EQ(fb.FrameBitmap.pixel(1, 0), qRgb(4, 5, 6));
  // The palette is a flat run of bytes, three per entry. Four entries end at byte 11, so byte 12
  // is the first one past them.
  EXPECT_EQ(fb.Palette()[12], 0) << "a local table is zero beyond its entries";
}

// Indices 0 to 3 have no colours to refer to here. The frame is repeated so that black is also
// checked for a frame that follows another.
TEST(GifColours, WithoutAnyTableEverythingIsBlack) {
  Gif g;
  g.width = 3;
  g.height = 2;
  Frame f = MakeFrame(3, 2, 4);
  g.frames = {f, f};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  for (int n = 1; n <= 2; ++n)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(img.Frame(n)->FrameBitmap.pixel(x, y), qRgb(0, 0, 0));
}

TEST(GifColours, OnAPaletteScreenFramesUseTheDisplayPalette) {
  HTMLUn2::StartImageUnit(8);
  Gif g;
  g.width = 3;
  g.height = 1;
  // White and a colour-cube entry are in the display palette exactly.
  g.globalTable = {255, 255, 255, 165, 55, 235, 9, 9, 9, 0, 0, 0};
  Frame f;
  f.width = 3;
  f.height = 1;
  f.pixels = {0, 1, 2};
  f.control = true;
  f.transparent = true;
  f.transIndex = 2;
  g.frames = {f, f};
  TGIFImage img;
  // The result and the palette are stored first, and the mode is switched back before the first
  // ASSERT. The image unit's mode outlives this test, and a failed ASSERT returns at once, which
  // would leave the palette mode on for the tests that follow.
  const bool ok = img.LoadFromStream(g.Encode());
  const QList<QRgb> display = HTMLUn2::SharedPalette()->ColorTable();
  HTMLUn2::StartImageUnit(24);
  ASSERT_TRUE(ok);
  const TFrame& d = *img.Frame(1);
  EXPECT_EQ(d.FrameBitmap.colorTable(), display);
  EXPECT_EQ(d.FrameBitmap.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(d.FrameBitmap.pixel(1, 0), qRgb(165, 55, 235));
  EXPECT_EQ(d.FrameBitmap.pixelIndex(2, 0), 0) << "transparent pixels take the palette's black";
  EXPECT_EQ(d.FrameBitmap.pixel(2, 0), qRgb(0, 0, 0));
  // The transparent colour is kept as the file gives it, 9, 9, 9, without being matched to the
  // display palette. The still picture uses it, whereas the frame bitmap shows black at the same
  // place.
  EXPECT_EQ(d.TransRGB, (std::array<uint8_t, 3>{9, 9, 9}));
  EXPECT_EQ(img.StillImage().pixel(2, 0), qRgb(9, 9, 9));
}

// ------------------------------------------------------------- transparency

TEST(GifTransparency, MaskBitsStartAfreshOnEveryRow) {
  // Widths around the byte and 32-bit boundaries of the mask rows.
  for (int w : {1, 7, 8, 9, 13, 31, 32, 33}) {
    // The mask has one bit per pixel, and each row starts on a fresh byte. At width 9 a row uses
    // one bit of its second byte; if the remaining bits were carried on, every later row would be
    // shifted. Widths 8 and 32 alone would not show that.
    SCOPED_TRACE(w);
    Gif g;
    g.width = w;
    g.height = 5;
    g.globalTable = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    Frame f = MakeFrame(w, 5, 4, static_cast<unsigned>(w));
    f.control = true;
    f.transparent = true;
    f.transIndex = 3;
    g.frames = {f};
    TGIFImage img;
    ASSERT_TRUE(img.LoadFromStream(g.Encode()));
    const TFrame& d = *img.Frame(1);
    EXPECT_TRUE(img.AnyTransparent);
    ASSERT_EQ(d.FrameMask.format(), QImage::Format_Mono);
    EXPECT_EQ(d.FrameMask.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    std::vector<bool> expected;
    for (uint8_t p : f.pixels) expected.push_back(p == 3);
    EXPECT_EQ(MaskBits(d), expected);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t p = f.pixels[static_cast<std::size_t>(y * w + x)];
        // Table entry p is the grey p + 1, so index 2 reads as 3, 3, 3. Transparent pixels are
        // black in the bitmap; their own colour, 4, 4, 4, survives in TransRGB.
        EXPECT_EQ(d.FrameBitmap.pixel(x, y), p == 3 ? qRgb(0, 0, 0) : qRgb(p + 1, p + 1, p + 1));
      }
    EXPECT_EQ(d.TransRGB, (std::array<uint8_t, 3>{4, 4, 4}));
  }
}

TEST(GifTransparency, OpaqueFramesHaveNoMask) {
  Gif g;
  g.width = 2;
  g.height = 2;
  g.globalTable = Greys(2);
  g.frames = {MakeFrame(2, 2, 2)};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  // An opaque frame has a null mask, not one filled with zeros, so code that uses the mask must
  // test for null first.
  EXPECT_TRUE(img.Frame(1)->FrameMask.isNull());
  EXPECT_FALSE(img.AnyTransparent);
}

// ----------------------------------------------------------- frame records

TEST(GifFrames, DelaysDisposalsLoopAndComments) {
  Gif g;
  g.width = 10;
  g.height = 8;
  g.globalTable = Greys(4);
  g.loop = 3;
  // Frame n gets disposal n - 1, so the comment written at disposal 2 belongs to frame 3. The
  // rightmost frame ends at 7 + 2 = 9, inside the 10-pixel screen, which therefore keeps its size.
  for (int disposal = 0; disposal < 8; ++disposal) {
    Frame f = MakeFrame(2, 3, 4, static_cast<unsigned>(disposal));
    f.left = disposal;
    f.top = 1;
    f.control = true;
    f.disposal = disposal;
    f.delay = 5 * disposal;
    if (disposal == 2) f.comment = "second comment";
    g.frames.push_back(f);
  }
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  ASSERT_EQ(img.FrameCount, 8);
  EXPECT_EQ(img.LoopLimit, 3);
  EXPECT_EQ(img.FrameIndex, 1);
  EXPECT_FALSE(img.Unloaded);
  EXPECT_TRUE(img.Source.empty()) << "the file is not kept after decoding";
  // The disposal field has three bits, but GIF defines meanings for 0 to 3 only. Values 4 to 7 are
  // expected to be read as 2, restoring the background.
  const int expectedDisposal[8] = {0, 1, 2, 3, 2, 2, 2, 2};
  for (int n = 1; n <= 8; ++n) {
    const TFrame& f = *img.Frame(n);
    EXPECT_EQ(f.DisposalMode, expectedDisposal[n - 1]) << n;
    // The file counts delays in hundredths of a second: frame 4 is written with 15 and must read
    // as 150 ms.
    EXPECT_EQ(f.DelayMs, 50 * (n - 1)) << n;
    EXPECT_EQ(f.FrameLeft, n - 1);
    EXPECT_EQ(f.FrameTop, 1);
    EXPECT_EQ(f.FrameWidth, 2);
    EXPECT_EQ(f.FrameHeight, 3);
    EXPECT_EQ(f.OwnerImage, &img);
    EXPECT_EQ(f.CommentText, n == 3 ? "second comment" : "");
  }
  EXPECT_EQ(img.ImageWidth, 10);
  EXPECT_EQ(img.ImageHeight, 8);
}

TEST(GifFrames, GraphicControlAppliesToTheNextFrameOnly) {
  Gif g;
  g.width = 2;
  g.height = 2;
  g.globalTable = Greys(2);
  Frame a = MakeFrame(2, 2, 2);
  a.control = true;
  a.delay = 65535;  // beyond 16 bits once in milliseconds
  a.disposal = 3;
  a.transparent = true;
  a.transIndex = 1;
  g.frames = {a, MakeFrame(2, 2, 2)};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  EXPECT_EQ(img.Frame(1)->DelayMs, 655350);
  EXPECT_TRUE(img.Frame(1)->TransparentFlag);
  // The second frame has no control block, so a delay, disposal or transparency left over from the
  // first one would show up here.
  EXPECT_EQ(img.Frame(2)->DelayMs, 0);
  EXPECT_EQ(img.Frame(2)->DisposalMode, 0);
  EXPECT_FALSE(img.Frame(2)->TransparentFlag);
}

// With -1 no loop extension is written and the limit becomes 1. A count of 0 is kept as 0 and
// stands for endless looping, so code that reads LoopLimit must not take it for no passes. 65535
// is the largest value the two-byte field can hold.
TEST(GifFrames, LoopLimitDefaultsToOnePass) {
  for (int loop : {-1, 0, 1, 65535}) {
    Gif g;
    g.width = 1;
    g.height = 1;
    g.loop = loop;
    g.frames = {MakeFrame(1, 1, 2), MakeFrame(1, 1, 2)};
    TGIFImage img;
    ASSERT_TRUE(img.LoadFromStream(g.Encode()));
    EXPECT_EQ(img.LoopLimit, loop < 0 ? 1 : loop);
  }
}

TEST(GifFrames, LongCommentsAreCutTo255Characters) {
  Gif g;
  g.width = 1;
  g.height = 1;
  Frame f = MakeFrame(1, 1, 2);
  f.comment = std::string(600, 'c');
  g.frames = {f};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  // 255 is also the greatest length of one sub-block. The damage test with 3-byte comment blocks
  // shows that the limit applies to the joined text and not to the first block.
  EXPECT_EQ(img.Frame(1)->CommentText, std::string(255, 'c'));
}

TEST(GifFrames, FramesBeyondTheScreenEnlargeIt) {
  Gif g;
  g.width = 10;
  g.height = 10;
  Frame a = MakeFrame(20, 3, 2);
  Frame b = MakeFrame(3, 4, 2);
  b.left = 5;
  b.top = 30;
  g.frames = {a, b};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  // The sides grow independently: the width comes from the first frame, as the second one ends at
  // 5 + 3 = 8, and the height from the second, 30 + 4.
  EXPECT_EQ(img.ImageWidth, 20);
  EXPECT_EQ(img.ImageHeight, 34);
}

TEST(GifFrames, ScanReadsTheStructureWithoutPixels) {
  Gif g;
  g.width = 8;
  g.height = 8;
  g.globalTable = Greys(4);
  Frame a = MakeFrame(8, 8, 4);
  a.localTable = Greys(4);
  a.control = true;
  a.delay = 7;
  a.transparent = true;
  g.frames = {a, MakeFrame(4, 4, 4)};
  const std::string bytes = g.Encode();
  TGIFImage scan;
  ASSERT_TRUE(scan.ScanStream(bytes));
  EXPECT_TRUE(scan.ScanOnly);
  ASSERT_EQ(scan.FrameCount, 2);
  EXPECT_EQ(scan.Frame(1)->DelayMs, 70);
  EXPECT_TRUE(scan.Frame(1)->HasLocalTable);
  EXPECT_TRUE(scan.Frame(1)->FrameBitmap.isNull());
  EXPECT_TRUE(scan.Frame(1)->FrameMask.isNull());
  // After a scan HasLocalTable reports what the file contains, while the table itself is not kept.
  // The flag alone is thus no reason to dereference LocalTable.
  EXPECT_EQ(scan.Frame(1)->LocalTable, nullptr);

  TGIFImage full;
  ASSERT_TRUE(full.LoadFromStream(bytes));
  EXPECT_FALSE(full.ScanOnly);
  EXPECT_FALSE(full.Frame(1)->FrameBitmap.isNull());
}

TEST(GifFrames, PaddingZerosAfterAFrameDoNotEndTheReading) {
  Gif g;
  g.width = 2;
  g.height = 2;
  g.frames = {MakeFrame(2, 2, 2), MakeFrame(2, 2, 2)};
  std::string bytes = g.Encode();
  // endAt is filled in by Encode, so the insertion has to come after it. Offset endAt[0] is just
  // behind the first frame's terminator, where the next block byte is expected; the five zeros
  // must be passed over by both readers.
  bytes.insert(g.endAt[0], std::string(5, '\0'));
  TGIFImage scan, full;
  ASSERT_TRUE(scan.ScanStream(bytes));
  ASSERT_TRUE(full.LoadFromStream(bytes));
  EXPECT_EQ(scan.FrameCount, 2);
  EXPECT_EQ(full.FrameCount, 2);
}

// -------------------------------------------------------------- the readers

TEST(GifReaders, OnlyAnimatedFilesAreKept) {
  Gif one;
  one.width = 2;
  one.height = 2;
  one.frames = {MakeFrame(2, 2, 2)};
  Gif two = one;
  two.frames.push_back(MakeFrame(2, 2, 2));

  // Before each call the flag is set to the opposite of what is expected, so the checks prove that
  // the reader writes it and does not merely leave it alone.
  bool single = false;
  EXPECT_EQ(CreateAnimatedGifFromStream(one.Encode(), single), nullptr);
  EXPECT_TRUE(single);

  single = true;
  auto img = CreateAnimatedGifFromStream(two.Encode(), single);
  ASSERT_NE(img, nullptr);
  EXPECT_FALSE(single);
  EXPECT_EQ(img->FrameCount, 2);
  EXPECT_FALSE(img->ScanOnly);
  EXPECT_FALSE(img->Frame(2)->FrameBitmap.isNull());

  single = false;
  EXPECT_EQ(CreateAnimatedGifFromStream("\x89PNG\r\n\x1a\n", single), nullptr);
  EXPECT_TRUE(single) << "not a GIF: another reader should try";
}

TEST(GifReaders, FilesByName) {
  testsupport::TempDir dir;
  Gif two;
  two.width = 3;
  two.height = 2;
  two.frames = {MakeFrame(3, 2, 2), MakeFrame(3, 2, 2)};
  const std::string path = dir.Write("anim.gif", two.Encode());

  bool single = true;
  auto img = CreateAnimatedGifFromFile(path, single);
  ASSERT_NE(img, nullptr);
  EXPECT_FALSE(single);
  EXPECT_EQ(Indices(*img->Frame(1)), two.frames[0].pixels);

  TGIFImage missing;
  EXPECT_FALSE(missing.LoadFromFile(dir.Path() + "/none.gif"));
  EXPECT_TRUE(missing.Unloaded);
  // The flag is still false from the successful load above, so true here shows that an unreadable
  // file sets it as well, together with the null result.
  EXPECT_EQ(CreateAnimatedGifFromFile(dir.Path() + "/none.gif", single), nullptr);
  EXPECT_TRUE(single);
}

TEST(GifReaders, AFailedLoadLeavesTheImageEmpty) {
  Gif two;
  two.width = 3;
  two.height = 2;
  two.frames = {MakeFrame(3, 2, 2), MakeFrame(3, 2, 2)};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(two.Encode()));
  // The image already holds two frames at this point. A failed load discards them and does not
  // keep the old picture, so a caller who wants to keep it has to load into another image.
  EXPECT_FALSE(img.LoadFromStream("GIF89a"));  // the screen descriptor is missing
  EXPECT_TRUE(img.Unloaded);
  EXPECT_EQ(img.FrameCount, 0);
  EXPECT_TRUE(img.FrameList.empty());
  EXPECT_FALSE(img.LoadFromStream("JFIF"));
  EXPECT_TRUE(img.Unloaded);
}

TEST(GifReaders, StreamsAreReadWholeAndKeepTheirPosition) {
  Gif two;
  two.width = 3;
  two.height = 2;
  two.frames = {MakeFrame(3, 2, 2), MakeFrame(3, 2, 2, 9)};
  platform::TMemoryStream stream(two.Encode());
  // Position 7 is past the signature: reading from there could not recognise a GIF. The load
  // succeeds because it starts at the beginning, and the position is put back to 7 afterwards.
  stream.Seek(7);
  bool single = true;
  auto img = CreateAnimatedGifFromStream(stream, single);
  ASSERT_NE(img, nullptr);
  EXPECT_FALSE(single);
  EXPECT_EQ(stream.Position(), 7);
  EXPECT_EQ(Indices(*img->Frame(2)), two.frames[1].pixels);
  EXPECT_EQ(img->Width(), 3);
  EXPECT_EQ(img->Height(), 2);

  // An empty stream is a failed load reported through the return value, not an exception.
  platform::TMemoryStream empty;
  TGIFImage none;
  EXPECT_FALSE(none.LoadFromStream(empty));
}

// ----------------------------------------------------------- still pictures

TEST(GifStill, FirstFrameInItsOwnColoursOnTheScreen) {
  Gif g;
  g.width = 4;
  g.height = 3;
  g.globalTable = {10, 10, 10, 200, 0, 0, 0, 200, 0, 0, 0, 200};
  Frame f;
  f.left = 1;
  f.top = 1;
  f.width = 2;
  f.height = 2;
  // Screen pixel (x, y) is frame pixel (x - 1, y - 1). Thus (2, 1) shows index 2, green, and (1,
  // 2) shows index 3, the transparent one.
  f.pixels = {1, 2, 3, 1};
  f.control = true;
  f.transparent = true;
  f.transIndex = 3;
  g.frames = {f};
  TGIFImage img;
  ASSERT_TRUE(img.LoadFromStream(g.Encode()));
  const QImage still = img.StillImage();
  ASSERT_EQ(still.size(), QSize(4, 3));
  const QRgb blue = qRgb(0, 0, 200);  // the transparent colour
  // The area around the frame takes the transparent colour, not table entry 0, which is 10, 10, 10
  // here to tell the two apart.
  EXPECT_EQ(still.pixel(0, 0), blue) << "outside the frame";
  EXPECT_EQ(still.pixel(1, 1), qRgb(200, 0, 0));
  EXPECT_EQ(still.pixel(2, 1), qRgb(0, 200, 0));
  EXPECT_EQ(still.pixel(1, 2), blue);
  EXPECT_EQ(img.Frame(1)->FrameBitmap.pixel(0, 1), qRgb(0, 0, 0)) << "while the frame draws it black";
}

TEST(GifStill, ImageReadingUsesThisDecoderForStillGifs) {
  Gif g;
  g.width = 5;
  g.height = 2;
  g.globalTable = {1, 2, 3, 40, 50, 60};
  Frame f = MakeFrame(5, 2, 2);
  // Fixed pixels replace the pattern so that the checks can name their colours: the first row is
  // 0, 1, 0, 1, 1, so x = 1 shows entry 1 and x = 2 entry 0.
  f.pixels = {0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
  g.frames = {f};
  platform::TMemoryStream stream(g.Encode());
  auto bitmap = HTMLUn2::ReadImageStream(&stream, false);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->Image.size(), QSize(5, 2));
  EXPECT_EQ(bitmap->Image.pixel(1, 0), qRgb(40, 50, 60));
  EXPECT_EQ(bitmap->Image.pixel(2, 0), qRgb(1, 2, 3));
}
