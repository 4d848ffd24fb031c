#pragma once
// Screen metrics of one font (face, size in points, style) at 96 pixels per
// inch, built once and kept for the life of the program. Text extents are sums
// over a 256-entry advance table of the document's 8-bit characters, and text
// is drawn glyph by glyph at those same advances (no kerning), so what is
// measured is exactly what is drawn.
#include <QFont>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <string>

namespace platform {

enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Logical pixels per inch of the screen the engine lays out for.
constexpr int kScreenPixelsPerInch = 96;

class FontMetrics {
 public:
  // The shared metrics of a font; the reference stays valid until exit.
  // A size below 1 point is measured as 1 point. All names of faces that are
  // not installed get the same metrics at a size and style (made for the
  // first of them, whose name Name() then gives).
  static const FontMetrics& For(const std::string& name, int sizePoints, uint8_t style);

  int Height = 0;           // ascent + descent
  int Ascent = 0;
  int Descent = 0;
  int ExternalLeading = 0;  // extra space between lines the face asks for
  int Overhang = 0;         // always 0: bold and italic faces are real faces
  int AveCharWidth = 0;
  int MaxCharWidth = 0;

  // Width of one character; 0 for every control character (below 32), so
  // text with marker bytes in it can be measured without testing for them.
  int Advance(uint8_t ch) const { return advance_[ch]; }

  // Width of count characters: one table lookup per byte, no allocation.
  int TextWidth(const char* s, int count) const {
    int w = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    for (int i = 0; i < count; ++i) w += advance_[p[i]];
    return w;
  }

  const QFont& Font() const { return font_; }
  const QRawFont& RawFont() const { return raw_; }
  uint32_t Glyph(uint8_t ch) const { return glyph_[ch]; }
  const std::string& Name() const { return name_; }
  int SizePoints() const { return size_; }
  uint8_t Style() const { return style_; }

  FontMetrics(const std::string& name, int sizePoints, uint8_t style);

 private:
  std::string name_;
  int size_ = 0;
  uint8_t style_ = 0;
  QFont font_;
  QRawFont raw_;
  std::array<int16_t, 256> advance_{};
  std::array<uint32_t, 256> glyph_{};
};

}  // namespace platform
