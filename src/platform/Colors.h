#pragma once
// Colours are 32-bit values in the Windows layout: red in the low byte, then
// green, then blue. Negative values name system colours; a top byte of 2 marks
// a palette-relative colour, which draws like the plain one here.
#include <QColor>

#include <cstdint>

namespace platform {

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;

// System colours, numbered as the system's colour indices plus one, negated.
constexpr TColor clScrollBar = -1;
constexpr TColor clBackground = -2;
constexpr TColor clActiveCaption = -3;
constexpr TColor clInactiveCaption = -4;
constexpr TColor clMenu = -5;
constexpr TColor clWindow = -6;
constexpr TColor clWindowFrame = -7;
constexpr TColor clMenuText = -8;
constexpr TColor clWindowText = -9;
constexpr TColor clCaptionText = -10;
constexpr TColor clActiveBorder = -11;
constexpr TColor clInactiveBorder = -12;
constexpr TColor clAppWorkSpace = -13;
constexpr TColor clHighlight = -14;
constexpr TColor clHighlightText = -15;
constexpr TColor clBtnFace = -16;
constexpr TColor clBtnShadow = -17;
constexpr TColor clGrayText = -18;
constexpr TColor clBtnText = -19;
constexpr TColor clInactiveCaptionText = -20;
constexpr TColor clBtnHighlight = -21;
constexpr TColor clHotLight = -27;  // links

constexpr TColor kPaletteRelative = 0x02000000;

constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// The colour a value draws in; system colours come from the application's palette.
QColor ToQColor(TColor color);

// The Windows-layout value of a plain colour.
TColor FromQColor(const QColor& color);

// True for colours on which dark text is hard to read (system colours as
// the palette gives them).
bool IsDarkColor(TColor color);

// The value of a system colour as a plain RGB value (for comparisons such as
// "is the window colour white"); plain colours lose their top byte.
TColor ColorToRGB(TColor color);

}  // namespace platform
