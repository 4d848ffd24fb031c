#pragma once
// The drawing surface the document model paints on. It keeps the device-context
// state the layout code relies on (current font, text alignment top or
// baseline, transparent or opaque text background, pen and brush) and draws
// with the coordinate rules of that model: rectangles are half-open
// ([Left, Right) x [Top, Bottom)), a line leaves out its last point, and text
// is 8-bit Windows-1252 drawn at the advances of its FontMetrics.
//
// QtCanvas draws through a QPainter (screen, off-screen image, printer);
// RecordingCanvas appends one text line per call, for tests of paint order,
// clipping and colours.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Colors.h"
#include "platform/FontMetrics.h"
#include "platform/Text.h"

class QGlyphRun;
class QPainter;

namespace platform {

struct Point {
  int X = 0;
  int Y = 0;
};

struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  bool Intersects(const Rect& o) const {
    return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
  }
  bool operator==(const Rect&) const = default;
};

struct FontSpec {
  std::string Name = "Times New Roman";
  int Size = 12;  // points
  uint8_t Style = 0;  // FontStyle bits
  TColor Color = clBlack;
  bool operator==(const FontSpec&) const = default;
  const FontMetrics& Metrics() const { return FontMetrics::For(Name, Size, Style); }
};

enum class TextAlign : uint8_t { Top, Baseline };
enum class BackMode : uint8_t { Transparent, Opaque };
enum class PenStyle : uint8_t { Solid, Dash, Dot, Clear, InsideFrame };
enum class BrushStyle : uint8_t { Solid, Clear };

struct Pen {
  TColor Color = clBlack;
  int Width = 1;
  PenStyle Style = PenStyle::Solid;
};

struct Brush {
  TColor Color = clWhite;
  BrushStyle Style = BrushStyle::Solid;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Tools, set directly as on a device context.
  Pen pen;
  Brush brush;

  void SetFont(const FontSpec& font) { font_ = font; metrics_ = &font.Metrics(); }
  const FontSpec& Font() const { return font_; }
  void SetFontColor(TColor color) { font_.Color = color; }
  const FontMetrics& Metrics() const { return metrics_ ? *metrics_ : font_.Metrics(); }

  void SetTextAlign(TextAlign a) { align_ = a; }
  TextAlign GetTextAlign() const { return align_; }
  // The text background. As on a device context whose brush is selected
  // before each drawing call, a change of the brush sets it: a solid brush
  // makes text opaque on the brush colour, a clear one transparent. Setting
  // the mode or the colour directly holds until the brush changes again.
  void SetBackMode(BackMode m) {
    FollowBrush();
    backMode_ = m;
  }
  BackMode GetBackMode() const {
    FollowBrush();
    return backMode_;
  }
  void SetBackColor(TColor c) {
    FollowBrush();
    backColor_ = c;
  }
  TColor BackColor() const {
    FollowBrush();
    return backColor_;
  }

  // Width of text in the current font.
  int TextWidth(const TChar* s, int count) const { return Metrics().TextWidth(s, count); }
  int TextWidth(TTextView s) const { return TextWidth(s.data(), static_cast<int>(s.size())); }
  // A UTF-8 text (labels and numbers the engine makes itself).
  int TextWidth(const std::string& s) const { return TextWidth(FromUtf8(s)); }
  // Height of a line of text in the current font.
  int TextHeight() const { return Metrics().Height; }

  // Text at (x, y): y is the top of the text cell or its baseline as the
  // alignment says. With an opaque background the cell (text width x font
  // height) is first filled with BackColor. Drawn in Font().Color.
  virtual void TextOut(int x, int y, const TChar* s, int count) = 0;
  void TextOut(int x, int y, TTextView s) { TextOut(x, y, s.data(), static_cast<int>(s.size())); }
  void TextOut(int x, int y, const std::string& utf8) { TextOut(x, y, TTextView(FromUtf8(utf8))); }
  // The same, cut to clip.
  virtual void TextOutClipped(const Rect& clip, int x, int y, const TChar* s, int count) = 0;

  virtual void FillRect(const Rect& r) = 0;    // brush only
  virtual void FrameRect(const Rect& r) = 0;   // one-pixel frame in the brush colour
  virtual void Rectangle(const Rect& r) = 0;   // outline with the pen, interior with the brush
  virtual void Ellipse(const Rect& r) = 0;     // outline with the pen, interior with the brush
  virtual void Polygon(const std::vector<Point>& points) = 0;
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  virtual void LineTo(int x, int y) = 0;       // from the pen position; the end point is not drawn
  Point PenPos() const { return penPos_; }

  // Draws an image stretched into dst; an alpha channel is honoured.
  virtual void DrawImage(const Rect& dst, const QImage& image) = 0;
  // Draws an image stretched into dst, leaving the destination where the
  // 1-bit mask (same size as the image) is white.
  virtual void DrawImageMasked(const Rect& dst, const QImage& image, const QImage& mask) = 0;

  // The current clip rectangle (the whole surface when none is set).
  virtual Rect ClipRect() const = 0;
  virtual void IntersectClip(const Rect& r) = 0;
  virtual void RemoveClip() = 0;

  // Saves and restores the tools, the font, the text state and the clip.
  void Save();
  void Restore();

  // Device capabilities.
  virtual bool IsPrinter() const { return false; }
  virtual int BitsPerPixel() const { return 24; }
  virtual int Planes() const { return 1; }
  bool IsMonochrome() const { return BitsPerPixel() == 1 && Planes() == 1; }

  // The painter behind the canvas, for the few drawing steps that need more
  // than the calls above (null for canvases that do not paint).
  virtual QPainter* Painter() { return nullptr; }

 protected:
  virtual void SaveDevice() {}
  virtual void RestoreDevice() {}

 private:
  struct State {
    Pen pen;
    Brush brush;
    FontSpec font;
    TextAlign align;
    BackMode backMode;
    TColor backColor;
    Brush brushSeen;
  };
  // Takes the text background from the brush when the brush changed since
  // the background was last read or set.
  void FollowBrush() const {
    if (brush.Color == brushSeen_.Color && brush.Style == brushSeen_.Style) return;
    brushSeen_ = brush;
    backMode_ = brush.Style == BrushStyle::Clear ? BackMode::Transparent : BackMode::Opaque;
    if (brush.Style != BrushStyle::Clear) backColor_ = brush.Color;
  }
  FontSpec font_;
  const FontMetrics* metrics_ = nullptr;
  TextAlign align_ = TextAlign::Top;
  // A new canvas draws text opaque on white, as its default brush says.
  mutable BackMode backMode_ = BackMode::Opaque;
  mutable TColor backColor_ = clWhite;
  mutable Brush brushSeen_;
  Point penPos_;
  std::vector<State> saved_;
};

// Saves the canvas state for the lifetime of the guard.
class CanvasStateGuard {
 public:
  explicit CanvasStateGuard(Canvas& c) : c_(c) { c_.Save(); }
  ~CanvasStateGuard() { c_.Restore(); }
  CanvasStateGuard(const CanvasStateGuard&) = delete;
  CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

 private:
  Canvas& c_;
};

// A canvas over a QPainter that the caller owns and keeps active.
class QtCanvas : public Canvas {
 public:
  enum class Device { Screen, Printer };
  explicit QtCanvas(QPainter& painter, Device device = Device::Screen, int bitsPerPixel = 24);

  void TextOut(int x, int y, const TChar* s, int count) override;
  void TextOutClipped(const Rect& clip, int x, int y, const TChar* s, int count) override;
  using Canvas::TextOut;
  void FillRect(const Rect& r) override;
  void FrameRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  void Ellipse(const Rect& r) override;
  void Polygon(const std::vector<Point>& points) override;
  void LineTo(int x, int y) override;
  void DrawImage(const Rect& dst, const QImage& image) override;
  void DrawImageMasked(const Rect& dst, const QImage& image, const QImage& mask) override;
  Rect ClipRect() const override;
  void IntersectClip(const Rect& r) override;
  void RemoveClip() override;
  bool IsPrinter() const override { return device_ == Device::Printer; }
  int BitsPerPixel() const override { return bits_; }
  QPainter* Painter() override { return &p_; }

 protected:
  void SaveDevice() override;
  void RestoreDevice() override;

 private:
  void ApplyPen();
  void ApplyBrush();
  // Underline and strike-out of text of width pixels from x, in the
  // current font's style, as the font's metrics place them.
  void DrawDecorations(int x, int baseline, int width, const QColor& color);
  // A run of colour emoji glyphs width pixels wide from x (on the
  // baseline), as pictures.
  void DrawColourGlyphs(const QGlyphRun& run, int x, int baseline, int width);
  QPainter& p_;
  Device device_;
  int bits_;
};

// Records every drawing call as one line of text:
//   TEXT x y "text" #RRGGBB [opaque #RRGGBB] [baseline]
//   FILL l t r b #RRGGBB      FRAME l t r b #RRGGBB
//   RECT l t r b pen #RRGGBB brush #RRGGBB|clear
//   ELLIPSE l t r b ...       POLY n x1,y1 ...      LINE x1 y1 x2 y2 #RRGGBB w
//   IMAGE l t r b WxH [masked] CLIP l t r b
// System colours print as sys-N. Text drawn outside the clip is still
// recorded, with " clipped" appended, so tests can see what was cut.
class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(Rect surface = {0, 0, 2000, 30000}, bool printer = false);

  void TextOut(int x, int y, const TChar* s, int count) override;
  void TextOutClipped(const Rect& clip, int x, int y, const TChar* s, int count) override;
  using Canvas::TextOut;
  void FillRect(const Rect& r) override;
  void FrameRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  void Ellipse(const Rect& r) override;
  void Polygon(const std::vector<Point>& points) override;
  void LineTo(int x, int y) override;
  void DrawImage(const Rect& dst, const QImage& image) override;
  void DrawImageMasked(const Rect& dst, const QImage& image, const QImage& mask) override;
  Rect ClipRect() const override { return clip_; }
  void IntersectClip(const Rect& r) override;
  void RemoveClip() override { clip_ = surface_; }
  bool IsPrinter() const override { return printer_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  std::string Text() const;  // all lines joined with "\n"
  void ClearLines() { lines_.clear(); }

  static std::string ColorName(TColor c);
  static std::string Quote(const TChar* s, int count);

 protected:
  void SaveDevice() override { clips_.push_back(clip_); }
  void RestoreDevice() override;

 private:
  Rect surface_;
  Rect clip_;
  bool printer_;
  std::vector<Rect> clips_;
  std::vector<std::string> lines_;
};

}  // namespace platform
