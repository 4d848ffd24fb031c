/*
 * Renders a document file into an image through a temporary viewer that never appears on the
 * screen. RenderFile checks the size, shows the viewer, lets Qt handle pending events and loads
 * the file by its extension; the page's height is read after that.
 */
#include "Scrivo/Render.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

#include "Scrivo/Scrivo.h"
#include "platform/FileNames.h"

namespace Scrivo {

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

void LoadAnyFile(TScrivo& viewer, const std::string& file) {
  // The anchor is cut off for this test only: notes.txt#end counts as .TXT, and the loader still
  // gets the whole name.
  const std::string ext = UpperAscii(platform::ExtractFileExt(file.substr(0, file.find('#'))));
  if (ext == ".TXT")
    viewer.LoadPlainText(file);
  else if (ext == ".BMP" || ext == ".GIF" || ext == ".JPG" || ext == ".JPEG" || ext == ".PNG")
    viewer.LoadPicture(file);
  else
    viewer.LoadFile(file);
}

QImage RenderFile(const std::string& file, int width, int height) {
  if (width < 50 || width > 30000) throw std::invalid_argument("The width must be from 50 to 30000 pixels");
  if (height < 0 || height > kMaxRenderHeight)
    throw std::invalid_argument("The height must be from 0 to " + std::to_string(kMaxRenderHeight) + " pixels");
  TScrivo viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  UseWindowDefaults(viewer);
  // With height 0 the page's height is not known before loading, so 600 serves until then.
  viewer.resize(width, height > 0 ? height : 600);
  viewer.show();
  QCoreApplication::processEvents();
  LoadAnyFile(viewer, file);
  // A MaxVertical of 0 still gives one row, since an image without rows is null.
  const int h = height > 0 ? height : std::clamp(viewer.MaxVertical, 1, kMaxRenderHeight);
  // At the screen's resolution, as the window would show the page there.
  const qreal dpr = viewer.devicePixelRatioF();
  // At a ratio of 1.5, 800 by 600 becomes 1200 by 900 device pixels.
  QImage image(QSize(width, h) * dpr, QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("Out of Resources");
  image.setDevicePixelRatio(dpr);
  // A page opened at an anchor is shown from there; a whole document from its top.
  viewer.RenderTo(image, height > 0 ? viewer.Document->YOffset : 0);
  return image;
}

}  // namespace Scrivo
