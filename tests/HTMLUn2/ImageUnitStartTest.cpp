// The image unit starts itself on first use. Pictures that entered the cache
// before that (a document read before anything asked for the shared pictures)
// must survive the start: documents point at them.
#include <gtest/gtest.h>

#include <QImage>

#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/Images.h"

using namespace HTMLUn2;

TEST(ImageUnitStart, FirstUseKeepsWhatTheCacheHolds) {
  auto picture = std::make_unique<TBitmap>();
  picture->Image = QImage(4, 4, QImage::Format_RGB32);
  auto item = std::make_unique<TBitmapItem>(std::move(picture), nullptr, trNone);
  ASSERT_GE(ImageCache().AddObject("EARLY.GIF", item), 0);
  (void)DefaultImage();  // starts the unit
  EXPECT_GE(ImageCache().IndexOf("EARLY.GIF"), 0);
}
