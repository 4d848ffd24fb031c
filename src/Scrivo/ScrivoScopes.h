#pragma once
// Small scope guards the viewer's files share.
#include <QImage>
#include <QPainter>

#include "platform/Canvas.h"

namespace Scrivo::detail {

// A canvas for measuring (layout and hit tests), which draw nothing.
struct MeasureCanvas {
  QImage image{1, 1, QImage::Format_RGB32};
  QPainter painter{&image};
  platform::QtCanvas canvas{painter};
};

// Sets a flag for the lifetime of the scope and puts the old value back.
struct FlagScope {
  bool& flag;
  bool old;
  explicit FlagScope(bool& f) : flag(f), old(f) { flag = true; }
  ~FlagScope() { flag = old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
};

}  // namespace Scrivo::detail
