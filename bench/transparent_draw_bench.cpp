// How long drawing a picture through its transparency mask takes, as a page
// repaint does it for every visible transparent picture: at natural size and
// stretched, against drawing the same picture without a mask.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>

#include "HTMLUn2/Transparency.h"
#include "platform/Canvas.h"

namespace {

// The result is a mean over all rounds, so a slow first call counts too. The clock is read only
// before and after the loop, which keeps its cost out of the single draws. rounds is the divisor
// and must be above zero.
template <typename Draw>
double MicrosPerDraw(int rounds, Draw draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) draw();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so this has to come
  // first; a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QImage picture(600, 400, QImage::Format_RGB32);
  // Squares of 20 pixels turn magenta where column plus row divides by 3: x=60, y=0 gives 3, x=20,
  // y=0 gives 1. The others have blue 90, so none equals the mask colour.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, ((x / 20 + y / 20) % 3 == 0) ? qRgb(255, 0, 255) : qRgb(x % 256, y % 256, 90));
  const auto mask = HTMLUn2::MakeImageMask(picture, true, 0xFF00FF);

  QImage page(800, 600, QImage::Format_RGB32);
  page.fill(Qt::white);
  // Declared after page, so the painter is destroyed before the image it draws on.
  QPainter p(&page);
  platform::QtCanvas canvas(p);
  constexpr int kRounds = 200;
  const double plain = MicrosPerDraw(kRounds, [&] { canvas.DrawImage({10, 10, 610, 410}, picture); });
  const double masked = MicrosPerDraw(
      kRounds, [&] { HTMLUn2::DrawTransparentImage(canvas, picture, mask->Image, 10, 10, 600, 400); });
  const double shrunk = MicrosPerDraw(
      kRounds, [&] { HTMLUn2::DrawTransparentImage(canvas, picture, mask->Image, 10, 10, 300, 200); });
  const double maskMake = MicrosPerDraw(20, [&] { (void)HTMLUn2::MakeImageMask(picture, true, 0xFF00FF); });
  std::printf("600 x 400 picture: plain draw %.0f us, through its mask %.0f us, shrunk to half %.0f us\n", plain,
              masked, shrunk);
  std::printf("making its mask: %.0f us (once, when the picture is read)\n", maskMake);
  return 0;
}
