/*
 * Reads the primary screen's depth through Qt, which needs an application object to exist first.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

int ScreenBitsPerPixel() {
  if (!qGuiApp) return 24;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || screen->depth() <= 0) return 24;
  return screen->depth();
}

}  // namespace platform
