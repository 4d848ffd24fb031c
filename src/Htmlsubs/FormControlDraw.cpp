// How each control looks on paper: printing draws the controls instead of
// showing their windows. Every Draw leaves the canvas as it found it.
#include <algorithm>

#include "HTMLUn2/DrawHelpers.h"
#include "Htmlsubs/FormControls.h"

namespace Htmlsubs {

using platform::Canvas;
using platform::CanvasStateGuard;

namespace {

// Only the face and point size come from the control; style 0 and black are fixed for print.
platform::FontSpec FontOf(const platform::PlatformControl& control) {
  platform::FontSpec f;
  f.Name = control.FontFace();
  f.Size = control.FontPoints();
  f.Style = 0;
  f.Color = platform::clBlack;
  return f;
}

// Text drawn transparent from its top, clipped to the inside of a box.
void BoxText(Canvas& canvas, const platform::Rect& inside, int x, int y, const platform::TText& text) {
  if (text.empty()) return;
  canvas.TextOutClipped(inside, x, y, text.data(), static_cast<int>(text.size()));
}

// Sets up the canvas for a control's text and draws its box.
platform::Rect Box(Canvas& canvas, const platform::PlatformControl& control, int x, int y, bool raised) {
  // Callers take a CanvasStateGuard first, because this changes the font, alignment and background
  // mode. They measure text only afterwards, so that TextHeight and TextWidth use the control's
  // font. The returned inside lies two units in on each side: a 120 by 20 control at (10, 10)
  // gives (12, 12) to (128, 28).
  const int w = control.Width(), h = control.Height();
  HTMLUn2::DrawControlBox(canvas, x, y, x + w, y + h, raised);
  canvas.SetFont(FontOf(control));
  canvas.SetTextAlign(platform::TextAlign::Top);
  canvas.SetBackMode(platform::BackMode::Transparent);
  return {x + 2, y + 2, x + w - 2, y + h - 2};
}

}  // namespace

void TEditFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const platform::Rect inside = Box(canvas, *Control, x, y, false);
  // A password prints as what the screen shows: one "*" per character.
  platform::TText text = Control->Text();
  if (Control->Password()) {
    std::size_t n = 0;
    // Text is held in 16-bit units. An index that InsidePair reports is not counted, so a
    // character stored as two units adds one star, not two.
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!platform::InsidePair(text.data(), static_cast<int>(text.size()), static_cast<int>(i))) ++n;
    text.assign(n, u'*');
  }
  // In a 20 high control, 14 high text starts 3 down. Taller text gives a negative offset and is
  // cut by the clip to inside.
  BoxText(canvas, inside, x + 4, y + (Control->Height() - canvas.TextHeight()) / 2, text);
}

void TButtonFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const platform::Rect inside = Box(canvas, *Control, x, y, true);
  const platform::TText caption = Control->Text();
  const int tw = canvas.TextWidth(caption);
  // A caption wider than the button loses both ends: width 60 and text 80 start it at x - 10.
  BoxText(canvas, inside, x + (Control->Width() - tw) / 2, y + (Control->Height() - canvas.TextHeight()) / 2, caption);
}

void TCheckBoxFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const int h = Control->Height();
  HTMLUn2::DrawControlBox(canvas, x, y, x + Control->Width(), y + h, false);
  if (!Control->Checked()) return;
  canvas.pen = {platform::clBlack, 1, platform::PenStyle::Solid};
  // At the height of 13 set by the constructor, h / 2 is 6, so the tick runs from (3, 6) down to
  // (5, 8) and up to (9, 4).
  canvas.MoveTo(x + 3, y + h / 2);
  canvas.LineTo(x + 5, y + h / 2 + 2);
  canvas.LineTo(x + 9, y + h / 2 - 2);
}

void TRadioButtonFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const bool mono = canvas.IsMonochrome();
  canvas.brush = {platform::clWhite, platform::BrushStyle::Solid};
  canvas.pen = {mono ? platform::clBlack : platform::clBtnShadow, 1, platform::PenStyle::Solid};
  canvas.Ellipse({x, y, x + 14, y + 14});
  // The inner ring of the two-tone edge.
  canvas.brush.Style = platform::BrushStyle::Clear;
  canvas.pen.Color = mono ? platform::clWhite : platform::clSilver;
  canvas.Ellipse({x + 1, y + 1, x + 13, y + 13});
  if (!Control->Checked()) return;
  // The ring left the brush clear; without a solid one the dot would print hollow.
  canvas.brush = {platform::clBlack, platform::BrushStyle::Solid};
  canvas.pen.Color = platform::clBlack;
  canvas.Ellipse({x + 5, y + 5, x + 9, y + 9});
}

void TListBoxFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const platform::Rect inside = Box(canvas, *Control, x, y, false);
  const int lineHeight = std::max(1, canvas.TextHeight());
  const int count = Control->ItemCount();
  // Rows can still be -1 if Measure has not run, so at least one row is drawn.
  const int rows = std::max<int>(Rows, 1);
  // Printing starts at the item scrolled to the top: with TopIndex 3, four rows and five items,
  // items 3 and 4 fill the first two rows.
  for (int i = 0, item = Control->TopIndex(); i < rows && item < count; ++i, ++item)
    BoxText(canvas, inside, x + 4, y + 2 + i * lineHeight, Control->Item(item));
}

void TComboFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const platform::Rect inside = Box(canvas, *Control, x, y, false);
  const int current = Control->CurrentIndex();
  if (current >= 0 && current < Control->ItemCount())
    BoxText(canvas, inside, x + 4, y + (Control->Height() - canvas.TextHeight()) / 2, Control->Item(current));
}

void TTextAreaFormControlObj::Draw(Canvas& canvas, int x, int y) {
  CanvasStateGuard guard(canvas);
  const platform::Rect inside = Box(canvas, *Control, x, y, false);
  // These are the control's present lines, not the initial ones that AddLine keeps.
  const std::vector<platform::TText> lines = Control->Lines();
  const int lineHeight = std::max(1, canvas.TextHeight());
  for (int i = 0; i < Rows && static_cast<std::size_t>(i) < lines.size(); ++i)
    BoxText(canvas, inside, x + 4, y + 2 + i * lineHeight, lines[static_cast<std::size_t>(i)]);
}

}  // namespace Htmlsubs
