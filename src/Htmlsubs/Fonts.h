#pragma once
// The fonts of the document model: TMyFont (a font whose size follows the
// document's default size), TSharedFont / TFontRef (a font shared by the runs
// that use it), TLinkRef (a link shared the same way), TFontObj (one font run
// of a text section) and TFontList (the runs of one section).
//
// A font never keeps an absolute size on its own: SizeFactor is the size it
// would have at a default size of 12 points, and the real size is always
// MulDiv(BaseSize, SizeFactor, 12). Changing the document defaults therefore
// re-sizes and re-colours the whole document without rebuilding it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "Htmlsubs/Pool.h"
#include "Htmlsubs/ValueList.h"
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
// plus its size factor and whether it is the fixed-pitch face. The document
// builder keeps a stack of these while it reads; a font run refers to a
// shared copy (TFontRef).
class TMyFont {
 public:
  TMyFont() = default;
  explicit TMyFont(const platform::FontSpec& font) : spec_(font) {}

  int16_t SizeFactor = kDefaultSizeFactor;
  bool FixedPitch = false;

  const std::string& Name() const { return spec_.Name; }
  int Size() const { return spec_.Size; }
  uint8_t Style() const { return spec_.Style; }
  platform::TColor Color() const { return spec_.Color; }
  const platform::FontSpec& Spec() const { return spec_; }
  const platform::FontMetrics& Metrics() const { return spec_.Metrics(); }

  void SetName(const std::string& name) { spec_.Name = name; }
  void SetSize(int points) { spec_.Size = points; }
  void SetStyle(uint8_t style) { spec_.Style = style; }
  void AddStyle(uint8_t bits) { SetStyle(spec_.Style | bits); }
  void SetColor(platform::TColor color) { spec_.Color = color; }

  // Copies SizeFactor, FixedPitch, name, size, style and colour.
  void Assign(const TMyFont& source) { *this = source; }
  // Copies a plain font's name, size, style and colour.
  void Assign(const platform::FontSpec& source) { spec_ = source; }
  // SizeFactor := factor; the size follows the document's BaseSize.
  void SetSizeFactor(const TSectionList& list, int factor);
  // The document's face (fixed or proportional) and size, and colour with
  // the palette-relative flag (a system colour stays a system colour).
  void ApplyDefaults(const TSectionList& list, platform::TColor colour);

  bool operator==(const TMyFont& o) const {
    return SizeFactor == o.SizeFactor && FixedPitch == o.FixedPitch && spec_ == o.spec_;
  }

 private:
  platform::FontSpec spec_;
};

// The palette-relative form of a colour; negative system colours stay as they are.
platform::TColor PaletteRelative(platform::TColor colour);

// A font as runs and list markers hold it: made once for every run that
// looks alike and never changed, so a long document of a few dozen fonts
// keeps a few dozen of them however many runs it has. It carries the screen
// metrics the layout reads, measured when it is made.
class TSharedFont {
 public:
  const TMyFont Font;
  const platform::FontMetrics* Metrics;
  int16_t LineHeight;  // text height plus external leading
  int16_t TextHeight;
  int16_t Overhang;
  int16_t Descent;

 private:
  friend class TFontRef;
  explicit TSharedFont(const TMyFont& font);
  uint32_t refs_ = 0;
};

// A counted reference to a shared font. Fonts are found again by value in one
// table, so documents, their print copies and the lists of a document share
// them; a font goes when its last reference does. The table is not locked:
// documents live on one thread.
class TFontRef {
 public:
  TFontRef() = default;
  // The shared font equal to font (made when there is none yet).
  explicit TFontRef(const TMyFont& font);
  TFontRef(const TFontRef& o) noexcept : p_(o.p_) {
    if (p_) ++p_->refs_;
  }
  TFontRef(TFontRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  TFontRef& operator=(TFontRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~TFontRef() {
    if (p_) Release();
  }

  const TMyFont* operator->() const { return &p_->Font; }
  const TMyFont& operator*() const { return p_->Font; }
  const TMyFont* get() const { return p_ ? &p_->Font : nullptr; }
  const TSharedFont& Shared() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const TFontRef& o) const { return p_ == o.p_; }

  // Shared fonts alive now (for tests and benchmarks).
  static std::size_t LiveCount();

 private:
  void Release() noexcept;
  TSharedFont* p_ = nullptr;
};

// A link's URL and target shared by the runs of one link, found again by
// value as fonts are. An empty reference is no link.
class TLinkRef {
 public:
  TLinkRef() = default;
  // The shared copy of link; an empty URL and target give the empty reference.
  explicit TLinkRef(const HTMLUn2::TUrlTarget& link);
  TLinkRef(const TLinkRef& o) noexcept : id_(o.id_) {
    if (id_) AddRef();
  }
  TLinkRef(TLinkRef&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  TLinkRef& operator=(TLinkRef o) noexcept {
    std::swap(id_, o.id_);
    return *this;
  }
  ~TLinkRef() {
    if (id_) Release();
  }

  // The link (an empty one for the empty reference).
  const HTMLUn2::TUrlTarget& Get() const;
  bool operator==(const TLinkRef& o) const { return id_ == o.id_; }

  static std::size_t LiveCount();

  struct Entry {
    HTMLUn2::TUrlTarget Link;
    uint32_t Refs = 0;
    uint32_t Id = 0;
  };

 private:
  // Links are numbered (0: none), so that a run holds four bytes for its link.
  void AddRef() const noexcept;
  void Release() noexcept;
  uint32_t id_ = 0;
};

// One font run of a text section: where it starts, its shared font and link,
// and its script shift. Sections keep their runs by value, 16 bytes each.
class TFontObj {
 public:
  enum TScriptShift : uint8_t { ssNormal = 0, ssSubscript = 1, ssSuperscript = 2 };

  TFontObj(const TMyFont& font, int startIndex) : TFontObj(TFontRef(font), startIndex) {}
  TFontObj(TFontRef font, int startIndex);

  int16_t StartIndex = 0;
  uint8_t ScriptShift = ssNormal;

 private:
  TLinkRef link_;  // here, so that the run packs into 16 bytes

 public:
  TFontRef Font;

  // The font's screen metrics (screen metrics also while printing).
  const platform::FontMetrics* Metrics() const { return Font.Shared().Metrics; }
  int16_t LineHeight() const { return Font.Shared().LineHeight; }  // text height plus external leading
  int16_t TextHeight() const { return Font.Shared().TextHeight; }
  int16_t Overhang() const { return Font.Shared().Overhang; }
  int16_t Descent() const { return Font.Shared().Descent; }

  void SetFont(const TMyFont& font) { SetFont(TFontRef(font)); }
  void SetFont(TFontRef font);
  // The run's link (an empty URL: the run is not a link).
  const HTMLUn2::TUrlTarget& Link() const { return link_.Get(); }
  const TLinkRef& LinkRef() const { return link_; }
  void SetLink(const HTMLUn2::TUrlTarget& link) { link_ = TLinkRef(link); }
  void SetLink(TLinkRef link) { link_ = std::move(link); }
  void ClearLink() { link_ = TLinkRef(); }

  // Re-applies the document defaults: link text in LinkColor, other text in TextColor.
  void Refresh(const TSectionList& list);
  int GetOverhang() const { return Overhang(); }
  int GetHeight(int& descent) const {
    descent = Descent();
    return LineHeight();
  }
  bool IsLink() const { return !Link().Url.empty(); }
};

// The runs of one section, in order of StartIndex (the first starts at 0),
// kept by value.
class TFontList : public TValueList<TFontObj> {
 public:
  static std::unique_ptr<TFontList> Duplicate(const TFontList& source);
  // Appends copies of source's runs (sharing their fonts and links).
  void DuplicateFrom(const TFontList& source);
  void RefreshAll(const TSectionList& list);
  // The font of the run covering pos, and that run's overhang.
  const TMyFont* FontAt(int pos, int& overhang) const;
  // The run covering pos and its index in the list.
  TFontObj* RunAt(int pos, int& index) const;
  // Characters from pos to the start of the next run (textLength - pos in the last run).
  int RunLengthAt(int pos, int textLength) const;
};

}  // namespace Htmlsubs
