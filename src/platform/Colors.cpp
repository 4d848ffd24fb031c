/*
 * Converts between 32-bit colour values and Qt colours. Negative values go through RoleOf to the
 * application's palette, others are split into bytes; the RGB and darkness helpers build on that
 * conversion.
 */
#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {

QPalette::ColorRole RoleOf(TColor system) {
  switch (system) {
    case clWindow: return QPalette::Base;
    case clWindowText: return QPalette::Text;
    case clBtnFace: return QPalette::Button;
    case clBtnShadow: return QPalette::Dark;
    case clBtnText: return QPalette::ButtonText;
    case clBtnHighlight: return QPalette::Light;
    case clHighlight: return QPalette::Highlight;
    case clHighlightText: return QPalette::HighlightedText;
    case clHotLight: return QPalette::Link;
    case clMenu: return QPalette::Window;
    case clMenuText: return QPalette::WindowText;
    case clGrayText: return QPalette::PlaceholderText;
    case clWindowFrame: return QPalette::Shadow;
    case clAppWorkSpace: return QPalette::Mid;
    case clScrollBar: return QPalette::Mid;
    case clActiveBorder:
    case clInactiveBorder: return QPalette::Button;
    case clActiveCaption:
    case clInactiveCaption: return QPalette::Highlight;
    case clCaptionText:
    case clInactiveCaptionText: return QPalette::HighlightedText;
    // Negative values without a case, clBackground among them, take the window role.
    default: return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor color) {
  if (color < 0) {
    // Without an application object, every system colour is plain gray.
    if (!qGuiApp) return QColor(Qt::gray);
    return QGuiApplication::palette().color(QPalette::Active, RoleOf(color));
  }
  // The top byte is ignored, so 0x02800000 gives the same blue of 128 as 0x00800000.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

TColor ColorToRGB(TColor color) {
  if (color < 0) return FromQColor(ToQColor(color));
  return color & 0xFFFFFF;
}

// qGray weights the channels 11:16:5 over 32, so pure blue gives 39 and counts as dark.
bool IsDarkColor(TColor color) { return qGray(ToQColor(color).rgb()) < 128; }

}  // namespace platform
