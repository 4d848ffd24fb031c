#pragma once
// Small drawing helpers of the document model: text extents, word-wrapped
// text in a box, the frame of a form control and the two-tone bevel of
// bordered images and tables.
#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/Colors.h"

namespace HTMLUn2 {

// The extent of count characters in the canvas's font: the width in the low
// 16 bits, the height in the high 16 bits. A width beyond 65,535 saturates
// rather than wrapping round to a small one.
uint32_t TextExtentOf(const platform::Canvas& canvas, const char16_t* chars, int count);
inline int ExtentWidth(uint32_t extent) { return static_cast<int>(extent & 0xFFFF); }
inline int ExtentHeight(uint32_t extent) { return static_cast<int>(extent >> 16); }

// Draws text word-wrapped into the box (x1, y1)-(x2, y2), one line per text
// height, each line clipped to the box. A word wider than the box stands on a
// line of its own and is cut; lines that would pass the bottom are dropped.
// Leaves the canvas's text alignment at top.
void DrawWrappedText(platform::Canvas& canvas, int x1, int y1, int x2, int y2, const platform::TText& text);

// A y coordinate kept inside the drawing range (-30000 .. 30000), so that a
// frame far above or below the window is drawn at its edge.
int32_t ClampToGdi(int32_t y);

// The white box drawn in place of a form control, with a two-pixel two-tone
// frame (one pixel black on a monochrome device).
void DrawControlBox(platform::Canvas& canvas, int x1, int32_t y1, int x2, int32_t y2, bool raised);

// The two-tone frame of a bordered image or table, drawn with the current pen
// width. printing and background are the document's: they decide whether the
// light side is light grey (light backgrounds, printing) or the button highlight.
void DrawBevel(platform::Canvas& canvas, bool printing, platform::TColor background, int x1, int32_t y1, int x2,
               int32_t y2, bool raised);

}  // namespace HTMLUn2
