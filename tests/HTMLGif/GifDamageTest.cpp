// Damaged and hostile GIFs: each must decode to what the decoder's rules say
// (the frames before the damage), never crash, hang or allocate without bound.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GifEncoder.h"
#include "HTMLGif/GifImage.h"
#include "platform/Limits.h"

using namespace HTMLGif;
using giftest::Le16;

namespace {

// Collects palette indices, not colours, one byte per pixel. A null bitmap has height 0 and gives
// an empty vector.
std::vector<uint8_t> Indices(const TFrame& f) {
  std::vector<uint8_t> out;
  for (int y = 0; y < f.FrameBitmap.height(); ++y) {
    const uint8_t* row = f.FrameBitmap.constScanLine(y);
    out.insert(out.end(), row, row + f.FrameBitmap.width());
  }
  return out;
}

const giftest::Table kTable = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};  // 2 bits

// A fixed sequence that starts 0, 2, 0, 3, 1, 3 and stays below 4, so each index has an entry in
// kTable. For i = 5 the sum is 35 / 3 = 11, and 11 % 4 = 3.
std::vector<uint8_t> GoodPixels(int w, int h) {
  std::vector<uint8_t> p(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 / 3) % 4);
  return p;
}

// The bytes of one well-formed frame (descriptor to terminator).
std::string GoodFrame(int w = 6, int h = 4, int left = 0, int top = 0) {
  giftest::Gif g;
  g.width = w;
  g.height = h;
  g.globalTable = kTable;
  giftest::Frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.pixels = GoodPixels(w, h);
  g.frames = {f};
  // Encode has to run before descriptorAt and endAt are read, as it records the offsets while
  // writing. The header in front of the descriptor is cut off, so callers can put the frame behind
  // any Head.
  const std::string all = g.Encode();
  return all.substr(g.descriptorAt[0], g.endAt[0] - g.descriptorAt[0]);
}

// A descriptor without a local table, then the code size byte and the data.
std::string RawFrame(int w, int h, int minCodeSize, const std::string& data, int left = 0, int top = 0) {
  // Width, height, code size and data are written as given, with nothing checked against anything
  // else; that is what lets a case combine values that contradict each other. The zero byte after
  // the height is the packed field: not interlaced, no local table.
  return "," + Le16(left) + Le16(top) + Le16(w) + Le16(h) + std::string(1, '\0') +
         std::string(1, static_cast<char>(minCodeSize)) + data;
}

std::string Head(int w = 10, int h = 10) { return giftest::Header(w, h, kTable); }

std::string Control(int packed, int delay, int transIndex) {
  // The packed byte holds the transparency flag in bit 0 and the disposal in bits 2 to 4. The
  // trailing zero is the terminator of the extension's sub-blocks.
  return std::string("\x21\xF9\x04", 3) + std::string(1, static_cast<char>(packed)) + Le16(delay) +
         std::string(1, static_cast<char>(transIndex)) + std::string(1, '\0');
}

// Hand-made LZW data of code size 2 (clear 4, end 5, first free 6).
std::string Codes(const std::vector<std::pair<int, int>>& codes) {
  // Each pair is a code and its width in bits. The caller has to widen the codes by hand at the
  // point where the decoder's table outgrows the current width.
  return giftest::SubBlocks(giftest::PackCodes(codes));
}

// A file is built by a function, so the large ones (the endless comment is about 5 MB) exist only
// while their own test runs. The check is called just for cases whose load should succeed, and may
// ask for frames 1 up to the expected count.
struct DamageCase {
  const char* name;
  std::function<std::string()> bytes;
  bool ok;     // the load succeeds
  int frames;  // frames kept
  std::function<void(const TGIFImage&)> check = nullptr;
};

void ExpectGoodFrame(const TFrame& f, int w = 6, int h = 4) {
  EXPECT_FALSE(f.Damaged);
  EXPECT_EQ(Indices(f), GoodPixels(w, h));
}

// The bitmap must hold the decoded prefix and index 0 from there to the end: for {1, 2} in a 6 x 4
// frame that is 1, 2 and 22 zeros. The prefix must not be longer than the frame.
void ExpectBrokenFrame(const TFrame& f, const std::vector<uint8_t>& prefix) {
  EXPECT_TRUE(f.Damaged);
  std::vector<uint8_t> expected(static_cast<std::size_t>(f.FrameWidth) * f.FrameHeight, 0);
  std::copy(prefix.begin(), prefix.end(), expected.begin());
  EXPECT_EQ(Indices(f), expected);
}

const DamageCase kCases[] = {
    {"no_signature", [] { return "GIX89a" + Head().substr(6) + GoodFrame() + ";"; }, false, 0},
    {"signature_only", [] { return std::string("GIF"); }, false, 0},
    {"screen_descriptor_cut", [] { return Head().substr(0, 11); }, false, 0},
    {"global_table_cut",
     [] { return "GIF89a" + Le16(4) + Le16(4) + std::string("\x87\0\0", 3) + std::string(40, 'x'); }, false, 0},
    {"header_without_blocks", [] { return Head(); }, true, 0},
    {"lzw_code_size_0",
     [] {
       // The good frame behind the broken one shows that the broken frame's sub-blocks are passed
       // over up to their terminator; otherwise the next descriptor would not be found. Several
       // cases below are built this way.
       return Head() + RawFrame(6, 4, 0, Codes({{1, 1}, {0, 1}})) + GoodFrame() + ";";
     },
     true, 2,
     [](const TGIFImage& g) {
       ExpectBrokenFrame(*g.Frame(1), {});
       ExpectGoodFrame(*g.Frame(2));
     }},
    {"lzw_code_size_9",
     [] {
       // 512 is the clear code that size 9 would have, and 10 bits its first width. The data is
       // thus consistent, and if the size were accepted the 3 would turn up as the first pixel.
       return Head() + RawFrame(6, 4, 9, Codes({{512, 10}, {3, 10}})) + GoodFrame() + ";";
     },
     true, 2,
     [](const TGIFImage& g) {
       ExpectBrokenFrame(*g.Frame(1), {});
       ExpectGoodFrame(*g.Frame(2));
     }},
    {"lzw_code_size_12",
     [] {
       return Head() + RawFrame(6, 4, 12, Codes({{4096, 13}})) + GoodFrame() + ";";
     },
     true, 2, [](const TGIFImage& g) { ExpectBrokenFrame(*g.Frame(1), {}); }},
    {"lzw_code_size_255",
     [] {
       // Clear and end codes derive from 1 << size, and a shift by 255 is undefined in C++, so the
       // size has to be checked before anything is computed from it.
       return Head() + RawFrame(6, 4, 255, Codes({{1, 8}})) + GoodFrame() + ";";
     },
     true, 2, [](const TGIFImage& g) { ExpectGoodFrame(*g.Frame(2)); }},
    {"first_code_is_no_pixel",
     [] {
       // After the second clear the table holds no strings, so the next code has to be a plain
       // pixel below 4. The 7 is not, and decoding stops with the single pixel from before.
       return Head() + RawFrame(6, 4, 2, Codes({{4, 3}, {1, 3}, {4, 3}, {7, 3}})) + GoodFrame() + ";";
     },
     true, 2,
     [](const TGIFImage& g) {
       ExpectBrokenFrame(*g.Frame(1), {1});
       ExpectGoodFrame(*g.Frame(2));
     }},
    // A code beyond the free code is read as the free code: the previous
    // string and its first character.
    {"code_beyond_the_free_code",
     [] {
       // Pixel 1, then 7 while 6 is the free code. Read as 6 it gives 1, 1, which fills the 3 x 1
       // frame exactly, so the frame does not count as damaged.
       return Head() + RawFrame(3, 1, 2, Codes({{4, 3}, {1, 3}, {7, 3}, {5, 3}})) + ";";
     },
     true, 1,
     [](const TGIFImage& g) {
       EXPECT_EQ(Indices(*g.Frame(1)), (std::vector<uint8_t>{1, 1, 1}));
       EXPECT_FALSE(g.Frame(1)->Damaged);
     }},
    // 7 is taken as the free code 6, then 7 is the free code with the
    // undefined 7 as its prefix, then 7 refers to itself.
    {"self_referential_chain",
     [] {
       // The last two codes are 4 bits wide because entry 7 used up the 3-bit range. A prefix
       // chain that leads back to itself has no end, so the decoder has to give up there: six
       // pixels are expected, then 14 zeros.
       return Head() + RawFrame(20, 1, 2, Codes({{4, 3}, {1, 3}, {7, 3}, {7, 3}, {7, 4}, {5, 4}})) + GoodFrame() + ";";
     },
     true, 2,
     [](const TGIFImage& g) {
       ExpectBrokenFrame(*g.Frame(1), {1, 1, 1, 0, 0, 1});
       ExpectGoodFrame(*g.Frame(2));
     }},
    {"pixel_data_ends_early",
     [] {
       return Head() + RawFrame(6, 4, 2, Codes({{4, 3}, {1, 3}, {2, 3}})) + GoodFrame() + ";";
     },
     true, 2,
     [](const TGIFImage& g) {
       ExpectBrokenFrame(*g.Frame(1), {1, 2});
       ExpectGoodFrame(*g.Frame(2));
     }},
    {"no_data_at_all", [] { return Head() + RawFrame(6, 4, 2, std::string(1, '\0')) + GoodFrame() + ";"; }, true, 2,
     [](const TGIFImage& g) { ExpectBrokenFrame(*g.Frame(1), {}); }},
    {"frame_outside_the_screen", [] { return Head(10, 10) + GoodFrame(6, 4, 100, 200) + ";"; }, true, 1,
     [](const TGIFImage& g) {
       // The screen grows to the frame's right and bottom edges: 100 + 6 and 200 + 4.
       EXPECT_EQ(g.ImageWidth, 106);
       EXPECT_EQ(g.ImageHeight, 204);
       ExpectGoodFrame(*g.Frame(1));
     }},
    // A frame that would grow the screen past its limits ends the reading.
    {"frame_far_outside_the_screen",
     [] { return Head(10, 10) + GoodFrame() + GoodFrame(6, 4, 65535, 65535) + GoodFrame() + ";"; }, true, 1,
     [](const TGIFImage& g) { EXPECT_EQ(g.ImageWidth, 10); }},
    {"frame_beyond_16_bits_wide", [] { return Head(10, 1) + GoodFrame(6, 1, 65535, 0) + ";"; }, true, 0},
    {"frames_growing_the_screen_past_its_area", [] { return Head(4096, 4096) + GoodFrame(6, 4, 4094, 0) + ";"; }, true,
     0, [](const TGIFImage& g) { EXPECT_EQ(g.ImageWidth, 4096); }},
    {"screen_at_the_side_limit", [] { return Head(16384, 1) + GoodFrame(6, 1, 16378, 0) + ";"; }, true, 1,
     [](const TGIFImage& g) { EXPECT_EQ(g.ImageWidth, 16384); }},
    {"screen_beyond_the_side_limit", [] { return Head(16384, 1) + GoodFrame(6, 1, 16379, 0) + ";"; }, true, 0},
    {"header_beyond_the_side_limit", [] { return Head(16385, 1) + GoodFrame() + ";"; }, false, 0},
    {"screen_0x0", [] { return Head(0, 0) + GoodFrame() + ";"; }, true, 1,
     [](const TGIFImage& g) {
       EXPECT_EQ(g.ImageWidth, 6);
       EXPECT_EQ(g.ImageHeight, 4);
     }},
    {"screen_0x0_without_frames", [] { return Head(0, 0) + ";"; }, true, 0},
    {"screen_65535x65535", [] { return Head(65535, 65535) + GoodFrame() + GoodFrame() + ";"; }, false, 0},
    {"frame_65535x65535",
     [] {
       // The size has to be refused before the screen is enlarged: the width stays 10, the frame
       // before is kept, and the good frame behind is not reached.
       return Head() + GoodFrame() + RawFrame(65535, 65535, 2, Codes({{4, 3}, {1, 3}})) + GoodFrame() + ";";
     },
     true, 1, [](const TGIFImage& g) { EXPECT_EQ(g.ImageWidth, 10); }},
    {"zero_width_frame",
     [] {
       return Head() + RawFrame(0, 5, 2, Codes({{4, 3}, {1, 3}, {5, 3}})) + GoodFrame() + ";";
     },
     true, 2,
     [](const TGIFImage& g) {
       // A frame without pixels still counts and is not damaged, but its bitmap is null, so code
       // that walks the frames cannot rely on having one.
       EXPECT_TRUE(g.Frame(1)->FrameBitmap.isNull());
       EXPECT_FALSE(g.Frame(1)->Damaged);
       ExpectGoodFrame(*g.Frame(2));
     }},
    {"local_table_cut",
     [] { return Head() + GoodFrame() + "," + Le16(0) + Le16(0) + Le16(2) + Le16(2) + "\x87" + std::string(100, 'x'); },
     true, 1},
    {"code_size_byte_missing", [] { return Head() + GoodFrame() + GoodFrame().substr(0, 10); }, true, 1},
    {"oversized_table_flags_in_a_short_file",
     [] { return "GIF89a" + Le16(1) + Le16(1) + std::string("\xF7\0\0", 3) + std::string(767, '\0'); }, false, 0},
    {"endless_comment_sub_blocks",
     [] {
       // 20,000 full sub-blocks and no terminator: the comment runs to the end of the input, and
       // the frame read before it must survive.
       std::string s = Head() + GoodFrame() + "\x21\xFE";
       for (int i = 0; i < 20000; ++i) s += "\xFF" + std::string(255, 'c');
       return s;
     },
     true, 1},
    {"many_sub_blocks_then_a_frame",
     [] {
       std::string s = Head() + "\x21\xFE";
       // The literal is split after \x03 because a, b and c are hex digits and would be taken into
       // the escape. The 15,000 characters of comment are cut to 255, yet the remaining blocks
       // must still be consumed to reach the frame.
       for (int i = 0; i < 5000; ++i)
         s += "\x03"
              "abc";
       return s + std::string(1, '\0') + GoodFrame() + ";";
     },
     true, 1, [](const TGIFImage& g) { EXPECT_EQ(g.Frame(1)->CommentText.size(), 255u); }},
    {"endless_application_sub_blocks",
     [] {
       std::string s = Head() + "\x21\xFF\x0BXMP DataXMP";
       for (int i = 0; i < 1000; ++i) s += "\x10" + std::string(16, 'x');
       return s;
     },
     true, 0},
    {"plain_text_extension_is_skipped",
     [] {
       return Head() + "\x21\x01\x0C" + std::string(12, 'p') + "\x02hi" + std::string(1, '\0') + GoodFrame() + ";";
     },
     true, 1},
    {"unknown_extension_label_ends_the_reading",
     [] { return Head() + GoodFrame() + "\x21\x33\x01x" + std::string(1, '\0') + GoodFrame() + ";"; }, true, 1},
    {"unknown_block_byte_ends_the_reading", [] { return Head() + GoodFrame() + "X" + GoodFrame() + ";"; }, true, 1},
    {"graphic_control_cut", [] { return Head() + GoodFrame() + "\x21\xF9\x04\x01"; }, true, 1},
    {"short_graphic_control", [] { return Head() + "\x21\xF9\x01\x09" + std::string(1, '\0') + GoodFrame() + ";"; },
     true, 1,
     [](const TGIFImage& g) {
       // The block has a single data byte, 9, binary 1001: bit 0 sets transparency and bits 2 to 4
       // give disposal 2. The transparent index is absent and reads as 0.
       EXPECT_EQ(g.Frame(1)->DisposalMode, 2);
       EXPECT_TRUE(g.Frame(1)->TransparentFlag);
       EXPECT_EQ(g.Frame(1)->TransIndex, 0);
     }},
    {"loop_extension_cut", [] { return Head() + GoodFrame() + "\x21\xFF\x0BNETSCAPE2.0\x03\x01"; }, true, 1},
    {"loop_extension_without_data",
     [] { return Head() + "\x21\xFF\x0BNETSCAPE2.0" + std::string(1, '\0') + GoodFrame() + ";"; }, true, 1,
     [](const TGIFImage& g) { EXPECT_EQ(g.LoopLimit, 1); }},
    {"transparent_index_beyond_the_table", [] { return Head() + Control(1, 0, 200) + GoodFrame() + ";"; }, true, 1,
     [](const TGIFImage& g) {
       // The flag still produces a mask, but the frame's indices are all below 4, so none equals
       // 200 and every mask bit stays 0. The colour of an entry outside the table is black.
       const TFrame& f = *g.Frame(1);
       EXPECT_EQ(f.TransRGB, (std::array<uint8_t, 3>{0, 0, 0}));
       ExpectGoodFrame(f);
       EXPECT_EQ(f.FrameBitmap.pixel(1, 0), qRgb(0, 255, 0));  // index 2 keeps its colour
       for (int y = 0; y < 4; ++y)
         for (int x = 0; x < 6; ++x) EXPECT_EQ(f.FrameMask.pixelIndex(x, y), 0);
     }},
    {"ten_thousand_one_pixel_frames",
     [] {
       std::string s = Head();
       const std::string f = GoodFrame(1, 1);
       for (int i = 0; i < 10000; ++i) s += f;
       return s + ";";
     },
     true, kMaxFrames},
};

// GoogleTest finds this overload by the argument's type and shows the case name in failures in
// place of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class GifDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(GifDamage, DecodesTheFramesBeforeTheDamage) {
  const DamageCase& c = GetParam();
  const std::string bytes = c.bytes();
  TGIFImage img;
  EXPECT_EQ(img.LoadFromStream(bytes), c.ok);
  EXPECT_EQ(img.FrameCount, c.frames);
  EXPECT_EQ(img.Unloaded, !c.ok);
  EXPECT_TRUE(img.Source.empty());
  if (c.ok && c.check) c.check(img);

  // The scan reads the same structure.
  TGIFImage scan;
  // The scan decodes no pixels, so frames with broken LZW data must count here too; both readers
  // have to agree on where the structure ends.
  EXPECT_EQ(scan.ScanStream(bytes), c.ok);
  EXPECT_EQ(scan.FrameCount, c.frames);
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GifDamage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file cut at every byte: frames whose pixel data had started are kept,
// and their pixels are what the file held up to the cut.
TEST(GifTruncation, EveryCutKeepsTheFramesThatStarted) {
  giftest::Gif g;
  g.width = 12;
  g.height = 9;
  g.globalTable = kTable;
  g.loop = 0;
  // Frames of 12 x 9, 11 x 7 and 10 x 5: a plain one, an interlaced one and a transparent one with
  // a local table. Sub-blocks of 5 bytes spread length bytes through the pixel data, so cuts fall
  // on block borders as well as inside blocks.
  for (int i = 0; i < 3; ++i) {
    giftest::Frame f;
    f.width = 12 - i;
    f.height = 9 - 2 * i;
    f.pixels = GoodPixels(f.width, f.height);
    f.interlaced = i == 1;
    f.control = true;
    f.transparent = i == 2;
    f.transIndex = 3;
    f.delay = 10;
    f.comment = i == 0 ? "first" : "";
    f.subBlockSize = 5;
    if (i == 2) f.localTable = kTable;
    g.frames.push_back(f);
  }
  const std::string full = g.Encode();
  for (std::size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string bytes = full.substr(0, cut);
    TGIFImage img;
    const bool ok = img.LoadFromStream(bytes);
    // Signature and screen descriptor take 13 bytes and the table 12, so a cut at 25 loads with no
    // frames while a cut at 24 fails.
    EXPECT_EQ(ok, cut >= 13 + kTable.size());
    int expected = 0;
    // A frame counts as soon as the bytes before its data offset are complete, even if no byte of
    // data follows.
    for (std::size_t dataAt : g.dataAt) expected += cut >= dataAt ? 1 : 0;
    ASSERT_EQ(img.FrameCount, ok ? expected : 0);
    for (int n = 1; n <= img.FrameCount; ++n) {
      const TFrame& f = *img.Frame(n);
      const std::vector<uint8_t> got = Indices(f);
      const std::vector<uint8_t>& want = g.frames[static_cast<std::size_t>(n - 1)].pixels;
      ASSERT_EQ(got.size(), want.size());
      // At or past endAt the frame is whole and must match exactly. A cut interlaced frame is left
      // out of the pixel check, since its rows arrive out of order and what was decoded is no
      // prefix of the picture.
      if (cut >= g.endAt[static_cast<std::size_t>(n - 1)]) {
        EXPECT_FALSE(f.Damaged);
        EXPECT_EQ(got, want);
      } else if (!g.frames[static_cast<std::size_t>(n - 1)].interlaced) {
        // Decoded pixels, then zeros.
        std::size_t i = 0;
        while (i < got.size() && got[i] == want[i]) ++i;
        for (; i < got.size(); ++i) EXPECT_EQ(got[i], 0) << "pixel " << i;
      }
    }
    TGIFImage scan;
    EXPECT_EQ(scan.ScanStream(bytes), ok);
    EXPECT_EQ(scan.FrameCount, img.FrameCount);
  }
}

// The pixel cap: frames that would take the file past it are not read. The
// scan applies the same count without allocating, so it shows the rule cheaply.
TEST(GifLimits, PixelsPerFileAreCapped) {
  const int side = 4096;  // one frame of 2^24 pixels, the largest screen
  std::string s = Head(side, side);
  const std::string frame = RawFrame(side, side, 2, Codes({{4, 3}, {1, 3}, {5, 3}}));
  for (int i = 0; i < 10; ++i) s += frame;
  TGIFImage scan;
  ASSERT_TRUE(scan.ScanStream(s + ";"));
  EXPECT_EQ(scan.FrameCount, platform::kMaxGifPixels / (int64_t{side} * side));
  // Equality works because the cap is a whole multiple of 2^24 pixels. With any other cap the
  // count above would round down and this total would be lower than the cap.
  EXPECT_EQ(scan.DecodedPixels(), platform::kMaxGifPixels);
}

TEST(GifLimits, ScreenAtTheCapDecodes) {
  TGIFImage img;
  EXPECT_TRUE(img.ScanStream(Head(4096, 4096) + GoodFrame() + ";"));
  EXPECT_EQ(img.FrameCount, 1);
  // 4097 x 4096 is 4,096 pixels more than 2^24, while both sides are far below the side limit of
  // 16,384, so it is the area that refuses this header.
  EXPECT_FALSE(img.ScanStream(Head(4097, 4096) + GoodFrame() + ";"));
}

}  // namespace
