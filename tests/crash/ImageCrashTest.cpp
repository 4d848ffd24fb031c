// Damaged and lying images through every image reader of the engine: the
// readers give a picture within the limits or none, and the transparency
// finders answer without reading outside the bytes.
#include <gtest/gtest.h>

#include "HTMLGif/GifImage.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Transparency.h"
#include "crash/CaseGuard.h"
#include "crash/Hostile.h"
#include "platform/Limits.h"
#include "platform/Streams.h"
#include "support/TestSupport.h"

using namespace HTMLUn2;

namespace {

bool WithinLimits(const TBitmap* b) {
  return !b || (b->Width() >= 1 && b->Height() >= 1 && b->Width() <= platform::kMaxImageSide &&
                b->Height() <= platform::kMaxImageSide);
}

// One file through the stream and file readers.
void ReadEveryWay(const std::string& bytes, const std::string& path) {
  platform::TMemoryStream stream(bytes);
  platform::TColor color = 0;
  (void)GifTransparentColor(stream, color);
  (void)PngTransparentColor(stream, color);
  EXPECT_EQ(0, stream.Position());

  for (bool convert : {false, true}) {
    std::unique_ptr<TBitmap> b = ReadImageStream(&stream, convert);
    EXPECT_TRUE(WithinLimits(b.get()));
  }
  for (TTransparency asked : {trNone, trLowerLeft}) {
    TTransparency t = asked;
    std::unique_ptr<TBitmap> mask;
    std::unique_ptr<TBitmap> b = LoadImageStream(&stream, t, mask);
    EXPECT_TRUE(WithinLimits(b.get()));
    if (b && mask) {
      EXPECT_EQ(b->Image.size(), mask->Image.size());
    }
  }
  // The GIF decoder on anything (it must refuse what is no GIF).
  {
    HTMLGif::TGIFImage scan;
    if (scan.ScanStream(bytes)) {
      EXPECT_LE(scan.FrameCount, HTMLGif::kMaxFrames);
    }
    HTMLGif::TGIFImage full;
    if (full.LoadFromStream(bytes)) {
      EXPECT_LE(full.ImageWidth, platform::kMaxImageSide);
      EXPECT_LE(full.ImageHeight, platform::kMaxImageSide);
      EXPECT_LE(full.DecodedPixels(), platform::kMaxGifPixels);
      (void)full.StillImage();
    }
    bool single = false;
    (void)HTMLGif::CreateAnimatedGifFromStream(bytes, single);
  }
  if (path.empty()) return;
  {
    bool single = false;
    (void)HTMLGif::CreateAnimatedGifFromFile(path, single);
  }
  EXPECT_TRUE(WithinLimits(ReadImageFile(path, true).get()));
  // Put off until drawn: the picture a read at once gives, or none once decoded.
  {
    std::unique_ptr<TBitmap> now = ReadImageFile(path, true);
    std::unique_ptr<TBitmap> later = ReadImageFileLater(path);
    EXPECT_TRUE(WithinLimits(later.get()));
    if (now) {
      ASSERT_NE(later, nullptr);
      EXPECT_EQ(later->Pixels(), now->Image);
    } else if (later) {
      EXPECT_TRUE(later->Pixels().isNull());
    }
  }
  TTransparency t = trLowerLeft;
  std::unique_ptr<TBitmap> mask;
  std::unique_ptr<TBitmap> b = LoadImageFile(path, t, mask);
  EXPECT_TRUE(WithinLimits(b.get()));
  (void)GifFileTransparentColor(path, color);
  (void)PngFileTransparentColor(path, color);
}

class ImageCrash : public ::testing::TestWithParam<crash::HostileCase> {};

TEST_P(ImageCrash, ReadsWithinTheLimitsOrRefuses) {
  const crash::HostileCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string bytes = c.Make();
  const std::string path = dir.Write(c.Name + c.Extension, bytes);
  // A heavy case decodes up to a cap; once, one way, is what it is there for.
  const bool oneWay = c.Heavy;
  for (int screen : {24, 8}) {
    if (oneWay && screen == 8) break;
    StartImageUnit(screen);
    crash::CaseGuard guard(c.Name + (screen == 8 ? " (256 colours)" : ""), c.Seconds, c.Megabytes);
    if (c.EveryPrefix) {
      // Streams for every length; files only for a few, as each costs a write.
      for (std::size_t n = 0; n <= bytes.size(); ++n) ReadEveryWay(bytes.substr(0, n), n % 16 == 0 ? dir.Write("p" + c.Extension, bytes.substr(0, n)) : "");
    } else if (oneWay) {
      HTMLGif::TGIFImage full;
      (void)full.LoadFromStream(bytes);
      EXPECT_LE(full.DecodedPixels(), platform::kMaxGifPixels);
    } else {
      ReadEveryWay(bytes, path);
    }
    const crash::Measured m = guard.Finish();
    EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << c.Name;
  }
  FinishImageUnit();
}

TEST(ImageCrash, LyingHeadersAreRefusedBeforeTheirPixels) {
  for (const char* name : {"png-100000x100000", "bmp-100000x100000", "gif-65535x65535"}) {
    for (const auto& c : crash::ImageCases())
      if (c.Name == name) {
        platform::TMemoryStream s(c.Make());
        EXPECT_EQ(nullptr, ReadImageStream(&s, false)) << name;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ImageCrash, ::testing::ValuesIn(crash::ImageCases()),
                         [](const auto& info) { return crash::ParamName(info.param.Name); });

}  // namespace
