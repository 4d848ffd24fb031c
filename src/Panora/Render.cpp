#include "Panora/Render.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

#include "Panora/Panora.h"
#include "Scrivo/Render.h"

namespace Panora {

QImage RenderFile(const std::string& file, int width, int height) {
  if (width < 50 || width > 30000) throw std::invalid_argument("The width must be from 50 to 30000 pixels");
  if (height < 0 || height > Scrivo::kMaxRenderHeight)
    throw std::invalid_argument("The height must be from 0 to " + std::to_string(Scrivo::kMaxRenderHeight) +
                                " pixels");
  constexpr int kFramesHeight = 600;
  TPanora panora;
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
    const int chrome = panora.height() - viewer.height();
    panora.resize(width, std::clamp(viewer.MaxVertical + chrome, 1, Scrivo::kMaxRenderHeight));
    QCoreApplication::processEvents();
  }
  QImage image(panora.size(), QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("Out of Resources");
  image.fill(Qt::white);
  panora.render(&image);
  return image;
}

}  // namespace Panora
