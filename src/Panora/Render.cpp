/*
 * Checks the arguments, lays the page out in a widget that is shown but never appears on screen,
 * then paints that widget into an image.
 */
#include "Panora/Render.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Panora/Panora.h"
#include "Scrivo/Render.h"

namespace Panora {

QImage RenderFile(const std::string& file, int width, int height, double zoom) {
  if (width < 50 || width > 30000) throw std::invalid_argument("The width must be from 50 to 30000 pixels");
  if (height < 0 || height > Scrivo::kMaxRenderHeight)
    throw std::invalid_argument("The height must be from 0 to " + std::to_string(Scrivo::kMaxRenderHeight) +
                                " pixels");
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(zoom >= Scrivo::kMinZoom && zoom <= Scrivo::kMaxZoom))
    throw std::invalid_argument("The zoom must be from 30% to 300%");
  constexpr int kFramesHeight = 600;
  TPanora panora;
  panora.SetZoom(zoom);
  panora.setAttribute(Qt::WA_DontShowOnScreen);
  Scrivo::UseWindowDefaults(panora);
  panora.resize(width, height > 0 ? height : kFramesHeight);
  panora.show();
  QCoreApplication::processEvents();
  panora.OpenFile(file);
  QCoreApplication::processEvents();
  if (height == 0 && panora.TopSet->ViewerList.size() == 1) {
    // One document: the component grows to show all of it.
    Scrivo::TScrivo& viewer = *panora.TopSet->ViewerList[0];
    // Everything around the viewer keeps its height: if 600 leaves the viewer 580, chrome is 20,
    // and a MaxVertical of 1000 at zoom 1.5 gives 1500 + 20 = 1520.
    const int chrome = panora.height() - viewer.height();
    const int shown = static_cast<int>(std::ceil(viewer.MaxVertical * viewer.Zoom()));
    panora.resize(width, std::clamp(shown + chrome, 1, Scrivo::kMaxRenderHeight));
    QCoreApplication::processEvents();
  }
  const qreal dpr = panora.devicePixelRatioF();
  QImage image(panora.size() * dpr, QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("Out of Resources");
  // With the ratio set, painting stays in logical coordinates: an 800 wide widget at ratio 2 fills
  // 1600 pixels.
  image.setDevicePixelRatio(dpr);
  // A new QImage holds uninitialised pixels.
  image.fill(Qt::white);
  panora.render(&image);
  return image;
}

}  // namespace Panora
