/*
 * Paints text and two-tone frames directly onto a canvas and packs text measurements into one
 * 32-bit value. The control box and the bevel both clamp their y coordinates, pick two colours and
 * hand the edges to one shared frame routine, which uses whatever pen width and style the caller
 * has set.
 */
#include "HTMLUn2/DrawHelpers.h"

#include <algorithm>

#include "HTMLUn2/Helpers.h"

namespace HTMLUn2 {

using namespace platform;

uint32_t TextExtentOf(const Canvas& canvas, const char16_t* chars, int count) {
  const int width = count > 0 ? canvas.TextWidth(chars, count) : 0;
  // Both parts are clamped to 16 bits before packing, so a large width can't spill into the
  // height: 70,000 becomes 65,535. Width 100 and height 16 give 16 * 65,536 + 100 = 1,048,676.
  const auto w = static_cast<uint32_t>(std::clamp(width, 0, 0xFFFF));
  const auto h = static_cast<uint32_t>(std::clamp(canvas.TextHeight(), 0, 0xFFFF));
  return w | (h << 16);
}

void DrawWrappedText(Canvas& canvas, int x1, int y1, int x2, int y2, const TText& text) {
  const Rect box{x1, y1, x2, y2};
  const int boxWidth = x2 - x1;
  const int lineHeight = canvas.TextHeight();
  canvas.SetTextAlign(TextAlign::Top);
  TText rest = text;
  TText line;
  int y = y1;
  while (!rest.empty() && y + lineHeight <= y2) {
    // Blanks (controls and spaces) off both ends.
    std::size_t b = 0, e = rest.size();
    while (b < e && rest[b] <= ' ') ++b;
    while (e > b && rest[e - 1] <= ' ') --e;
    rest = rest.substr(b, e - b);
    const std::size_t space = rest.find(u' ');
    const TText word = rest.substr(0, space);
    rest.erase(0, space == TText::npos ? rest.size() : space + 1);
    // A non-empty line already ends in a space, so the separator is part of the measured width.
    // With an empty line nothing is drawn, and an overlong word simply becomes the pending line.
    if (canvas.TextWidth(line + word) > boxWidth) {
      if (!line.empty()) {
        canvas.TextOutClipped(box, x1, y, line.data(), static_cast<int>(line.size()));
        y += lineHeight;
      }
      line = word;
    } else {
      line += word;
    }
    line += ' ';
  }
  // The loop draws a line only when the next word overflows it, so the last one is still pending
  // here. The height is tested again because y may have moved since the loop's check.
  if (!line.empty() && y + lineHeight <= y2)
    canvas.TextOutClipped(box, x1, y, line.data(), static_cast<int>(line.size()));
}

int32_t ClampToGdi(int32_t y) { return std::clamp<int32_t>(y, -30000, 30000); }

namespace {

// Left and top sides in the first colour, then right and bottom in the second.
void TwoToneFrame(Canvas& canvas, int x1, int y1, int x2, int y2, TColor first, TColor second) {
  // One continuous path from the bottom left corner, up, right, down and back; the colour changes
  // at the top right without a new MoveTo, so the order of the calls matters.
  canvas.pen.Color = first;
  canvas.MoveTo(x1, y2);
  canvas.LineTo(x1, y1);
  canvas.LineTo(x2, y1);
  canvas.pen.Color = second;
  canvas.LineTo(x2, y2);
  canvas.LineTo(x1, y2);
}

}  // namespace

void DrawControlBox(Canvas& canvas, int x1, int32_t y1, int x2, int32_t y2, bool raised) {
  y1 = ClampToGdi(y1);
  y2 = ClampToGdi(y2);
  const bool mono = canvas.IsMonochrome();
  // The frame is drawn through x2 and y2 themselves, so both move in by one to stay within the
  // caller's box.
  --x2;
  --y2;
  const Pen savedPen = canvas.pen;
  const Brush savedBrush = canvas.brush;
  canvas.brush = {clWhite, BrushStyle::Solid};
  canvas.FillRect({x1, y1, x2, y2});
  canvas.brush = savedBrush;
  canvas.pen.Style = PenStyle::InsideFrame;
  TColor first = clBlack;
  TColor second = clBlack;
  if (mono) {
    canvas.pen.Width = 1;
  } else {
    canvas.pen.Width = 2;
    first = raised ? clSilver : clBtnShadow;
    second = raised ? clBtnShadow : clSilver;
  }
  TwoToneFrame(canvas, x1, y1, x2, y2, first, second);
  canvas.pen.Style = savedPen.Style;
  canvas.pen.Width = savedPen.Width;
}

void DrawBevel(Canvas& canvas, bool printing, TColor background, int x1, int32_t y1, int x2, int32_t y2,
               bool raised) {
  y1 = ClampToGdi(y1);
  y2 = ClampToGdi(y2);
  const bool light = printing || (background & 0xFFFFFF) == 0xFFFFFF ||
                     (background == clWindow && ColorToRGB(clWindow) == 0xFFFFFF);
  // Black sides need printing as well as a monochrome canvas, unlike the control box, which tests
  // the canvas alone.
  const bool mono = printing && canvas.IsMonochrome();
  const TColor lightSide = light ? clSilver : clBtnHighlight;
  TColor first = clBlack;
  TColor second = clBlack;
  if (!mono) {
    first = raised ? lightSide : clBtnShadow;
    second = raised ? clBtnShadow : lightSide;
  }
  TwoToneFrame(canvas, x1, y1, x2, y2, first, second);
}

}  // namespace HTMLUn2
