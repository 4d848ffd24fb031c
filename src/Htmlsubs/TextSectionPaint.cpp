// Painting of text sections: list markers, text pieces with the selection,
// inline and floating images and form controls.
#include <algorithm>

#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"

namespace Htmlsubs {

using HTMLUn2::kControlMarker;
using HTMLUn2::kImageMarker;

namespace {

// Whether bullets take the colour of their list level: on the light
// backgrounds the coloured circles were designed for.
bool LightBackground(platform::TColor bg) {
  // The named colours are compared as they are; only a value of zero or more is read as RGB.
  // clWindow counts as light only when it resolves to white.
  if (bg == platform::clBtnFace) return true;
  if (bg >= 0 && ((bg & 0xFFFFFF) == 0xFFFFFF || (bg & 0xFFFFFF) == 0xC0C0C0)) return true;
  return bg == platform::clWindow && (platform::ColorToRGB(platform::clWindow) & 0xFFFFFF) == 0xFFFFFF;
}

}  // namespace

// Here y is the bottom of the line's text band in document coordinates; subtracting o turns it
// into a canvas position.
void TSection::DrawMarker(platform::Canvas& canvas, int x, int32_t y, const LineRec& line) {
  const int32_t o = Parent ? Parent->YOffset : 0;
  if (MarkerKind == mkNumbered) {
    const std::string text = NumberText();
    platform::CanvasStateGuard guard(canvas);
    canvas.SetFont(MarkerFont->Spec());
    canvas.SetBackMode(platform::BackMode::Transparent);
    canvas.SetTextAlign(platform::TextAlign::Baseline);
    const int w = canvas.TextWidth(text);
    // The number is set from its right end, 5 pixels left of the text edge, so "9." and "10." line
    // up on the right. It shares the baseline of the line's text.
    canvas.TextOut(LeftEdge + x - 5 - w, static_cast<int>(y - line.BandDescent - o), text);
  } else if (MarkerKind == mkBulleted && !PlainBullet()) {
    const int c = LeftEdge + x - 8;
    const int m = static_cast<int>(y - line.BandHeight / 2 - o);
    const platform::TColor bg = Parent ? Parent->BackgroundColor : platform::clWhite;
    const platform::TColor text = Parent ? Parent->TextColor : platform::clBlack;
    if (LightBackground(bg)) {
      static const platform::TColor kLevelColors[6] = {0x0000FF, 0x800000, 0x000080, 0x0000FF, 0x800000, 0x000080};
      // The test keeps the index inside the six colours; a deeper level draws with the colours the
      // canvas already has.
      if (ListLevel >= 0 && ListLevel < 6) {
        canvas.pen.Color = kLevelColors[ListLevel];
        canvas.brush.Color = kLevelColors[ListLevel];
      }
      canvas.brush.Style = platform::BrushStyle::Solid;
    } else {
      // On other backgrounds the bullet is only an outline in the text colour.
      canvas.pen.Color = text;
      canvas.brush.Style = platform::BrushStyle::Clear;
    }
    canvas.pen.Style = platform::PenStyle::Solid;
    canvas.pen.Width = 1;
    canvas.Ellipse({c - 2, m - 2, c + 3, m + 3});
    // Pen and brush go back to the document's colours, so the bullet's level colour does not reach
    // what is drawn next.
    canvas.brush.Color = bg;
    canvas.brush.Style = platform::BrushStyle::Solid;
    canvas.pen.Color = text;
  }
}

// Draws the lines from top to bottom, each in pieces of uniform look, and records where they
// landed for hit testing. The result is the y below the section, the same whether or not anything
// was drawn, so the caller can go on from it.
int32_t TSection::Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                        int32_t y) {
  // Set before the early returns, so that a section outside the clip also knows its place.
  TopY = y;
  const int32_t result = y + FlowHeight;
  if (!Parent) return result;
  TSectionList& doc = *Parent;
  const int32_t o = doc.YOffset;
  // Skips a section that does not touch the clip. With y = 90, o = 100 and PaintHeight 20 the
  // section ends at 10, so a clip starting at 0 still paints it.
  if (!(y - o + PaintHeight >= clip.Top && y - o < clip.Bottom)) return result;
  const bool printing = canvas.IsPrinter();
  platform::CanvasStateGuard guard(canvas);
  canvas.SetTextAlign(platform::TextAlign::Baseline);
  const bool anySelection = !printing && doc.SelEnd > doc.SelBegin;
  const int32_t selBegin = doc.SelBegin - FirstIndex;
  const int32_t selEnd = doc.SelEnd - FirstIndex;
  auto selected = [&](int p) { return anySelection && selBegin <= p && p < selEnd; };
  // Whether the character at p lies in a marked match, and where that
  // state next changes (a binary search over the document's marks).
  const bool anyMarks = !printing && doc.MarkLength > 0 && !doc.MarkStarts.empty();
  auto marked = [&](int p, int& change) {
    const int32_t g = FirstIndex + p;
    // Finds the first mark that ends behind g, which needs MarkStarts in ascending order. With
    // length 4 and starts 10 and 30, g = 13 finds 10 and lies inside until 14; g = 14 finds 30 and
    // lies outside until there.
    const auto it = std::upper_bound(doc.MarkStarts.begin(), doc.MarkStarts.end(), g - doc.MarkLength);
    if (it == doc.MarkStarts.end()) {
      change = IndexCount;
      return false;
    }
    const bool in = *it <= g;
    change = static_cast<int>(std::min<int64_t>(int64_t{in ? *it + doc.MarkLength : *it} - FirstIndex, IndexCount));
    return in;
  };
  const int32_t* adv = Advances();
  const platform::TColor background = doc.BackgroundColor;
  // A printer with a single bit per pixel cannot show text colours, so all text is set to black
  // there.
  const bool blackText = printing && canvas.BitsPerPixel() * canvas.Planes() <= 1;

  int32_t yy = y;
  bool markerDrawn = false;
  for (const auto& linePtr : LineList) {
    LineRec& line = *linePtr;
    // A line as tall as the clip or taller is painted even if it is cut, since moving it to
    // another page would not make it fit.
    if (printing && yy + line.Extent > doc.PageLimit && line.Extent < clip.Height()) {
      // A line that the page bottom would cut starts the next page.
      if (yy < doc.PageLimit) doc.PageLimit = yy;
      break;
    }
    const int32_t lineTop = yy;
    yy += line.BandHeight + line.PadAbove;  // the bottom of the text band
    // The marker belongs to the first line that has characters, and the flag keeps later lines
    // from repeating it.
    if (MarkerKind != mkNone && !markerDrawn && line.CharsOnLine > 0) {
      DrawMarker(canvas, x, yy, line);
      markerDrawn = true;
    }
    int px = x + line.StartX;
    // LinkAt and PointToIndex measure from this value, so it has to be the x where the line's
    // drawing starts.
    line.PaintX = static_cast<int16_t>(px);
    line.PaintY = yy - line.BandHeight;
    const int end = line.FirstChar + line.CharsOnLine;
    int frameLeft = -1;  // where the focused link's frame starts on this line
    for (int p = line.FirstChar; p < end;) {
      int runEnd;
      const TFontObj& run = RunFor(p, runEnd);
      canvas.SetFont(run.Font->Spec());
      const char16_t c = Chars[static_cast<std::size_t>(p)];
      TImageObj* img = c == kImageMarker ? Pictures.PictureAt(p) : nullptr;
      TFormControlObj* control = c == kControlMarker ? Controls.FindControl(p) : nullptr;
      if (img) {
        if (img->Floating()) {
          // At the start of a line the image begins at the line's top, otherwise below the text
          // band. px stays put, as in FitWidth.
          const int32_t top = p == line.FirstChar ? lineTop : yy;
          img->Paint(canvas, indents.LeftLimit + img->FloatX, top, top, run);
        } else {
          img->Paint(canvas, px, yy - line.BandHeight, yy - line.BandDescent, run);
          px += img->BoxWidth;
        }
        ++p;
        continue;
      }
      if (control) {
        if (control->HasWindow()) {
          control->Placed = true;
          // The control's bottom stands on the band's bottom, or on the baseline if it asks for
          // that. With yy = 200, height 20, descent 4 and o = 0 its top is 180 or 176.
          int top = static_cast<int>(yy - control->Height() - o);
          if (control->OnBaseline()) top -= line.BandDescent;
          if (printing) {
            control->Draw(canvas, px, top);
          } else {
            control->SetBackground(background);
            control->ShowAt(px, top);
          }
          px += control->Width();
        }
        ++p;
        continue;
      }
      // A text piece: up to the run's end, the next object, the next change
      // of the selection state and the line's end.
      int pieceEnd = std::min(runEnd, end);
      pieceEnd = std::min(pieceEnd, p + Pictures.DistanceToNext(p));
      pieceEnd = std::min(pieceEnd, p + Controls.DistanceToNext(p));
      const bool sel = selected(p);
      for (int q = p + 1; q < pieceEnd; ++q)
        if (selected(q) != sel) {
          pieceEnd = q;
          break;
        }
      // The focused link gets a dotted frame around its part of each line.
      const int32_t focusBegin = doc.FocusBegin - FirstIndex, focusEnd = doc.FocusEnd - FirstIndex;
      const bool anyFocus = !printing && focusEnd > focusBegin && focusEnd > p && focusBegin < end;
      const bool focused = anyFocus && focusBegin <= p && p < focusEnd;
      // A piece inside the link stops at its end and one before it at its start: with focus 8 to
      // 12, a piece from 5 ends at 8. No piece is thus focused in part.
      if (anyFocus) pieceEnd = std::min(pieceEnd, focused ? static_cast<int>(focusEnd) : std::max(p + 1, static_cast<int>(focusBegin)));
      int markChange = pieceEnd;
      const bool mark = anyMarks && marked(p, markChange);
      // At least one character is taken, or the loop over p would not advance.
      pieceEnd = std::max(p + 1, std::min(pieceEnd, markChange));
      const int n = pieceEnd - p;
      // The selection wins over a mark and swaps the colours: the text's colour goes behind it and
      // the document's background becomes the text colour.
      if (sel) {
        canvas.SetBackMode(platform::BackMode::Opaque);
        canvas.SetBackColor(run.Font->Color());
        canvas.SetFontColor(background);
      } else if (mark) {
        canvas.SetBackMode(platform::BackMode::Opaque);
        canvas.SetBackColor(doc.MarkColor);
      } else {
        canvas.SetBackMode(platform::BackMode::Transparent);
      }
      if (blackText) canvas.SetFontColor(platform::clBlack);
      int baseline = static_cast<int>(yy - line.BandDescent - o);
      // With a descent of 5 a subscript drops by 3 pixels; with a line height of 15 a superscript
      // rises by 5.
      if (run.ScriptShift == TFontObj::ssSubscript)
        baseline += run.Descent() / 2 + 1;
      else if (run.ScriptShift == TFontObj::ssSuperscript)
        baseline -= run.LineHeight() / 3;
      const char16_t* text = Chars.data() + p;
      // Half of the overhang is shifted out to the left here, while px below advances by the width
      // less the whole overhang.
      const int tx = px - run.Overhang() / 2;
      // Preformatted lines do not have to fit the width, so their text is cut at PaintClipWidth.
      if (IsPreformatted()) {
        const platform::Rect r{px, static_cast<int>(lineTop - o), px + indents.PaintClipWidth,
                               static_cast<int>(yy - o)};
        canvas.TextOutClipped(r, tx, baseline, text, n);
      } else {
        canvas.TextOut(tx, baseline, text, n);
      }
      if (focused && frameLeft < 0) frameLeft = px;
      px += static_cast<int>(adv[static_cast<std::size_t>(pieceEnd)] - adv[static_cast<std::size_t>(p)]) - run.Overhang();
      // The frame waits for the last focused piece of the line, so several pieces share one frame,
      // and a link that wraps gets one on each line.
      if (focused && !(pieceEnd < focusEnd && pieceEnd < end)) {
        platform::CanvasStateGuard frame(canvas);
        canvas.pen = {run.Font->Color(), 1, platform::PenStyle::Dot};
        canvas.brush.Style = platform::BrushStyle::Clear;
        canvas.Rectangle({frameLeft - 1, static_cast<int>(lineTop - o), px + 1, static_cast<int>(yy - o)});
        frameLeft = -1;
      }
      p = pieceEnd;
    }
    // Added only now, because everything above takes yy as the bottom of the text band.
    yy += line.PadBelow;
  }
  return result;
}

}  // namespace Htmlsubs
