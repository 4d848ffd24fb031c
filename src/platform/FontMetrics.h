#pragma once
// Screen metrics of one font (face, size in points, style) at 96 pixels per
// inch, built once and kept for the life of the program. Text extents are sums
// of character advances, and text is drawn glyph by glyph at those same
// advances (no kerning), so what is measured is exactly what is drawn.
//
// The advances of U+0000 to U+00FF stand in a table (the fast path: most
// pages are mostly Latin), each filled the first time its character is
// measured, so that a font costs only the characters the documents use:
// measuring all 256 when a font was made (with a fallback search for each
// one the face lacks) was most of a first load's time. Other characters are
// measured the first time they occur and kept in pages of 256 filled on
// demand. A character the face lacks is measured and drawn in the face Qt's
// font fallback picks for it, as QFont would show it; except emoji, which are
// drawn in the colour emoji face (Noto Color Emoji) at the font's pixel size:
// those shown as pictures by default when the face lacks them, and any
// character followed by U+FE0F (the emoji form asked for). U+FE0E (the text
// form) keeps a character out of the colour face.
#include <QFont>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Text.h"

namespace platform {

enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Logical pixels per inch of the screen the engine lays out for.
constexpr int kScreenPixelsPerInch = 96;

class FontMetrics {
 public:
  // The shared metrics of a font; the reference stays valid until exit.
  // A size below 1 point is measured as 1 point. Names of faces that are not
  // installed and come out in the same family (all unknown names come out in
  // the fallback face) get the same metrics at a size and style (made for
  // the first of them, whose name Name() then gives).
  static const FontMetrics& For(const std::string& name, int sizePoints, uint8_t style);

  int Height = 0;           // ascent + descent
  int Ascent = 0;
  int Descent = 0;
  int ExternalLeading = 0;  // extra space between lines the face asks for
  int Overhang = 0;         // always 0: bold and italic faces are real faces
  int AveCharWidth = 0;  // the advance of "x"
  // The widest advance of U+0020 to U+00FF (measures them all).
  int MaxCharWidth() const;

  // Width of one character; 0 for every control character (below 32), so
  // text with marker units in it can be measured without testing for them.
  int Advance(char32_t cp) const { return cp < 256 ? LatinAdvance(cp) : WideAdvance(cp); }

  // The advance that a text's unit i adds: a surrogate pair's whole advance
  // at its first unit, 0 at its second. count bounds the look-ahead.
  int UnitAdvance(const TChar* s, int i, int count) const {
    const TChar u = s[i];
    if (u < 256) return LatinAdvance(u);
    return UnitAdvanceSlow(s, i, count);
  }

  // Width of count code units: one table lookup per unit on the fast path,
  // no allocation.
  int TextWidth(const TChar* s, int count) const {
    int w = 0;
    for (int i = 0; i < count; ++i) {
      const TChar u = s[i];
      w += u < 256 ? LatinAdvance(u) : UnitAdvanceSlow(s, i, count);
    }
    return w;
  }

  // The glyph that draws a code point, and the face it is in (0: RawFont(),
  // higher: a fallback face, see FaceAt).
  struct GlyphRef {
    uint32_t Index = 0;
    uint16_t Face = 0;
  };
  GlyphRef Glyph(char32_t cp) const {
    if (cp < 256) {
      LatinAdvance(cp);  // measures the character (and finds its glyph) once
      return {glyph_[cp], 0};
    }
    return WideGlyph(cp);
  }
  // The glyph of cp when the unit after it is next: U+FE0F or U+FE0E there
  // may choose the other form (the one UnitAdvance measured).
  GlyphRef Glyph(char32_t cp, TChar next) const {
    if (cp < 256 || !IsPresentationSelector(next)) return Glyph(cp);
    const Wide& w = LookupForm(cp, next);
    return {w.Glyph, w.Face};
  }
  const QRawFont& FaceAt(int face) const { return face <= 0 ? raw_ : faces_[static_cast<std::size_t>(face - 1)]; }
  // Whether a face is the colour emoji face (its glyphs are pictures).
  bool IsColourFace(int face) const { return face > 0 && face == emojiFace_; }

  const QFont& Font() const { return font_; }
  const QRawFont& RawFont() const { return raw_; }
  const std::string& Name() const { return name_; }
  int SizePoints() const { return size_; }
  uint8_t Style() const { return style_; }

  // family: the face to make the font of, when not the name's own (the
  // family the font system shows the name in).
  FontMetrics(const std::string& name, int sizePoints, uint8_t style, const QString& family = QString());

  // The font of a family at a size and style, as metrics are made of.
  static QFont MakeFont(const QString& family, int sizePoints, uint8_t style);

 private:
  std::string name_;
  int size_ = 0;
  uint8_t style_ = 0;
  QFont font_;
  QRawFont raw_;
  // A character beyond U+00FF as it was measured.
  struct Wide {
    int16_t Advance = -1;  // -1: not measured yet
    uint16_t Face = 0;
    uint32_t Glyph = 0;
  };
  struct Page {
    std::array<Wide, 256> Chars;
  };
  int WideAdvance(char32_t cp) const { return Lookup(cp).Advance; }
  GlyphRef WideGlyph(char32_t cp) const {
    const Wide& w = Lookup(cp);
    return {w.Glyph, w.Face};
  }
  int LatinAdvance(char32_t c) const {
    const int a = advance_[c];
    return a >= 0 ? a : MeasureLatin(c);
  }
  static bool IsPresentationSelector(TChar u) { return u == 0xFE0E || u == 0xFE0F; }
  int MeasureLatin(char32_t c) const;
  int UnitAdvanceSlow(const TChar* s, int i, int count) const;
  const Wide& Lookup(char32_t cp) const;
  // cp in the form a selector after it asks for (see the top of this file).
  const Wide& LookupForm(char32_t cp, TChar selector) const;
  enum class Form : uint8_t { Default, Emoji, Text };
  void Measure(char32_t cp, Wide& w, Form form = Form::Default) const;
  bool MeasureEmoji(char32_t cp, Wide& w) const;

  // -1: not measured yet.
  mutable std::array<int16_t, 256> advance_{};
  mutable std::array<uint32_t, 256> glyph_{};
  mutable std::array<std::unique_ptr<Page>, 256> pages_;  // U+0100 to U+FFFF by their high byte
  mutable std::unordered_map<char32_t, Wide> astral_;      // beyond U+FFFF
  mutable std::vector<QRawFont> faces_;                   // the fallback faces used so far
  mutable std::unordered_map<char32_t, Wide> otherForm_;  // characters in the form other than their own
  mutable int emojiFace_ = -1;                            // in FaceAt; 0: none; -1: not looked for yet
};

}  // namespace platform
