#pragma once
// The fonts of the document model: TMyFont (a font whose size follows the
// document's default size), TFontObj (one font run of a text section) and
// TFontList (the runs of one section).
//
// A font never keeps an absolute size on its own: SizeFactor is the size it
// would have at a default size of 12 points, and the real size is always
// MulDiv(BaseSize, SizeFactor, 12). Changing the document defaults therefore
// re-sizes and re-colours the whole document without rebuilding it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HTMLUn2/Lists.h"
#include "Htmlsubs/Pool.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

namespace Htmlsubs {

class TSectionList;

// Rounded a * b / c as the layout rules use it (0 when c is 0).
int MulDiv(int a, int b, int c);

// Size factors of FONT SIZE 1 to 7 (index 0 unused).
constexpr std::array<int16_t, 8> kFontSizes = {0, 8, 10, 12, 14, 18, 24, 36};
// The same for the fixed-pitch face (FONT SIZE inside preformatted text).
constexpr std::array<int16_t, 8> kFixedFontSizes = {0, 7, 8, 10, 12, 15, 20, 30};
// Size factors of the headings H1 to H6 (index 0: a heading without a digit).
constexpr std::array<int16_t, 7> kHeadingSizes = {12, 24, 18, 15, 12, 10, 8};
// The default size factor, and the one of preformatted and teletype text.
constexpr int16_t kDefaultSizeFactor = 12;
constexpr int16_t kFixedSizeFactor = 10;

// A font: name, size in points, style bits (platform::FontStyle) and colour,
// plus its size factor and whether it is the fixed-pitch face. Every change of
// name, size or style is announced through OnChange, so the run that owns the
// font measures again before the next layout.
class TMyFont : public TPooled<TMyFont> {
 public:
  TMyFont() = default;
  explicit TMyFont(const platform::FontSpec& font) : spec_(font) {}
  TMyFont(const TMyFont& o) : SizeFactor(o.SizeFactor), FixedPitch(o.FixedPitch), spec_(o.spec_) {}
  TMyFont& operator=(const TMyFont& o) {
    Assign(o);
    return *this;
  }

  int16_t SizeFactor = kDefaultSizeFactor;
  bool FixedPitch = false;

  // Told after every change of name, size or style (not of the colour alone).
  std::function<void()> OnChange;

  const std::string& Name() const { return spec_.Name; }
  int Size() const { return spec_.Size; }
  uint8_t Style() const { return spec_.Style; }
  platform::TColor Color() const { return spec_.Color; }
  const platform::FontSpec& Spec() const { return spec_; }
  const platform::FontMetrics& Metrics() const { return spec_.Metrics(); }

  void SetName(const std::string& name);
  void SetSize(int points);
  void SetStyle(uint8_t style);
  void AddStyle(uint8_t bits) { SetStyle(spec_.Style | bits); }
  void SetColor(platform::TColor color) { spec_.Color = color; }

  // Copies SizeFactor, FixedPitch, name, size, style and colour (not OnChange).
  void Assign(const TMyFont& source);
  // Copies a plain font's name, size, style and colour.
  void Assign(const platform::FontSpec& source);
  // SizeFactor := factor; the size follows the document's BaseSize.
  void SetSizeFactor(const TSectionList& list, int factor);
  // The document's face (fixed or proportional) and size, and colour with
  // the palette-relative flag (a system colour stays a system colour).
  void ApplyDefaults(const TSectionList& list, platform::TColor colour);

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  platform::FontSpec spec_;
};

// The palette-relative form of a colour; negative system colours stay as they are.
platform::TColor PaletteRelative(platform::TColor colour);

// One font run of a text section.
class TFontObj : public TPooled<TFontObj> {
 public:
  enum TScriptShift : uint8_t { ssNormal = 0, ssSubscript = 1, ssSuperscript = 2 };

  // Takes the font, measures, and measures again on every change of it.
  TFontObj(std::unique_ptr<TMyFont> font, int startIndex);
  ~TFontObj();
  TFontObj(const TFontObj&) = delete;
  TFontObj& operator=(const TFontObj&) = delete;

  // A copy with its own font and link, measured once (the copy does not
  // follow later changes of its font).
  static std::unique_ptr<TFontObj> Duplicate(const TFontObj& source);

  int16_t StartIndex = 0;
  std::unique_ptr<TMyFont> Font;
  int16_t LineHeight = 0;  // text height plus external leading
  int16_t TextHeight = 0;
  int16_t Overhang = 0;
  int16_t Descent = 0;
  uint8_t ScriptShift = ssNormal;
  HTMLUn2::TUrlTarget Link;  // empty URL: the run is not a link

  // Screen metrics of the font as of the last Measure.
  const platform::FontMetrics* Metrics = nullptr;

  // Reads the font's screen metrics (screen metrics also while printing).
  void Measure();
  // Re-applies the document defaults: link text in LinkColor, other text in TextColor.
  void Refresh(const TSectionList& list);
  int GetOverhang() const { return Overhang; }
  int GetHeight(int& descent) const {
    descent = Descent;
    return LineHeight;
  }
  bool IsLink() const { return !Link.Url.empty(); }
};

// The runs of one section, in order of StartIndex (the first starts at 0).
class TFontList : public HTMLUn2::TFreeList<TFontObj> {
 public:
  static std::unique_ptr<TFontList> Duplicate(const TFontList& source);
  void DuplicateFrom(const TFontList& source);
  void RefreshAll(const TSectionList& list);
  // The font of the run covering pos, and that run's overhang.
  TMyFont* FontAt(int pos, int& overhang) const;
  // The run covering pos and its index in the list.
  TFontObj* RunAt(int pos, int& index) const;
  // Characters from pos to the start of the next run (textLength - pos in the last run).
  int RunLengthAt(int pos, int textLength) const;
};

}  // namespace Htmlsubs
