/*
 * Draws a picture through a 1-bit mask over a known background and reads single pixels back: where
 * the mask is black the picture shows, where it is white the background stays. Picture and mask
 * are changed between draws to show that a draw uses their current pixels, and a swapped colour
 * table shows that the mask's colour decides, not its bit.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"

using namespace platform;

namespace {

QImage Mask(int w, int h, int whiteX) {
  QImage m(w, h, QImage::Format_Mono);
  m.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  m.fill(0);
  for (int y = 0; y < h; ++y) m.setPixel(whiteX, y, 1);
  return m;
}

QRgb DrawnAt(const QImage& image, const QImage& mask, int x) {
  QImage target(image.width(), image.height(), QImage::Format_RGB32);
  target.fill(qRgb(1, 2, 3));
  {
    // The block ends the painter before target is read.
    QPainter p(&target);
    QtCanvas c(p);
    c.DrawImageMasked({0, 0, image.width(), image.height()}, image, mask);
  }
  return target.pixel(x, 0);
}

}  // namespace

TEST(MaskedDraw, ARepaintAfterAChangeShowsTheNewPixels) {
  QImage image(9, 2, QImage::Format_RGB32);  // more than one mask byte per row
  image.fill(qRgb(200, 0, 0));
  // Column 8 is the ninth pixel, so its bit is in the second byte of a mask row.
  QImage mask = Mask(9, 2, 8);
  EXPECT_EQ(DrawnAt(image, mask, 0), qRgb(200, 0, 0));
  EXPECT_EQ(DrawnAt(image, mask, 8), qRgb(1, 2, 3)) << "white in the mask: the background stays";
  image.setPixel(0, 0, qRgb(0, 0, 200));
  EXPECT_EQ(DrawnAt(image, mask, 0), qRgb(0, 0, 200)) << "a changed picture is composed again";
  mask.setPixel(0, 0, 1);
  EXPECT_EQ(DrawnAt(image, mask, 0), qRgb(1, 2, 3)) << "so is a changed mask";
  EXPECT_EQ(DrawnAt(image, mask, 8), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(8, 0), qRgb(200, 0, 0)) << "the picture itself is never changed";
}

TEST(MaskedDraw, AMaskWithWhiteAtIndexZeroWorksToo) {
  QImage image(3, 1, QImage::Format_RGB32);
  image.fill(qRgb(0, 150, 0));
  QImage mask(3, 1, QImage::Format_Mono);
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mask.fill(1);          // black: drawn
  mask.setPixel(1, 0, 0);  // white: transparent
  EXPECT_EQ(DrawnAt(image, mask, 0), qRgb(0, 150, 0));
  EXPECT_EQ(DrawnAt(image, mask, 1), qRgb(1, 2, 3));
}
