#include "Htmlsubs/Fonts.h"

#include <cstdlib>

#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  // Rounded to the nearest, halves away from zero, in 64 bits so that the
  // product never overflows.
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t q = (std::llabs(p) + std::llabs(static_cast<int64_t>(c)) / 2) / std::llabs(static_cast<int64_t>(c));
  const bool negative = (p < 0) != (c < 0);
  const int64_t r = negative ? -q : q;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int>(r);
}

platform::TColor PaletteRelative(platform::TColor colour) {
  return colour < 0 ? colour : (colour | platform::kPaletteRelative);
}

// ---------------------------------------------------------------- TMyFont

void TMyFont::SetName(const std::string& name) {
  if (spec_.Name == name) return;
  spec_.Name = name;
  Changed();
}

void TMyFont::SetSize(int points) {
  if (spec_.Size == points) return;
  spec_.Size = points;
  Changed();
}

void TMyFont::SetStyle(uint8_t style) {
  if (spec_.Style == style) return;
  spec_.Style = style;
  Changed();
}

void TMyFont::Assign(const TMyFont& source) {
  if (&source == this) return;
  SizeFactor = source.SizeFactor;
  FixedPitch = source.FixedPitch;
  Assign(source.spec_);
}

void TMyFont::Assign(const platform::FontSpec& source) {
  const bool changed = !(spec_.Name == source.Name && spec_.Size == source.Size && spec_.Style == source.Style);
  spec_ = source;
  if (changed) Changed();
}

void TMyFont::SetSizeFactor(const TSectionList& list, int factor) {
  SizeFactor = static_cast<int16_t>(factor);
  SetSize(MulDiv(list.BaseSize, factor, 12));
}

void TMyFont::ApplyDefaults(const TSectionList& list, platform::TColor colour) {
  platform::FontSpec s = spec_;
  s.Name = FixedPitch ? list.FixedFaceName : list.FaceName;
  s.Size = MulDiv(list.BaseSize, SizeFactor, 12);
  s.Color = PaletteRelative(colour);
  Assign(s);
}

// --------------------------------------------------------------- TFontObj

TFontObj::TFontObj(std::unique_ptr<TMyFont> font, int startIndex)
    : StartIndex(static_cast<int16_t>(startIndex)), Font(std::move(font)) {
  if (!Font) Font = std::make_unique<TMyFont>();
  Font->OnChange = [this] { Measure(); };
  Measure();
}

// The run owns its font, so the font and its handler (which calls into the
// run) go together; there is nothing to unhook first.
TFontObj::~TFontObj() = default;

std::unique_ptr<TFontObj> TFontObj::Duplicate(const TFontObj& source) {
  auto run = std::make_unique<TFontObj>(std::make_unique<TMyFont>(*source.Font), source.StartIndex);
  // The copy measures once and does not follow its font.
  run->Font->OnChange = nullptr;
  run->ScriptShift = source.ScriptShift;
  run->Link = source.Link;
  return run;
}

void TFontObj::Measure() {
  Metrics = &Font->Metrics();
  LineHeight = static_cast<int16_t>(Metrics->Height + Metrics->ExternalLeading);
  TextHeight = static_cast<int16_t>(Metrics->Height);
  Descent = static_cast<int16_t>(Metrics->Descent);
  Overhang = static_cast<int16_t>(Metrics->Overhang);
}

void TFontObj::Refresh(const TSectionList& list) {
  Font->ApplyDefaults(list, IsLink() ? list.LinkColor : list.TextColor);
  // A duplicate does not follow its font, so it measures here.
  if (!Font->OnChange) Measure();
}

// -------------------------------------------------------------- TFontList

std::unique_ptr<TFontList> TFontList::Duplicate(const TFontList& source) {
  auto list = std::make_unique<TFontList>();
  list->DuplicateFrom(source);
  return list;
}

void TFontList::DuplicateFrom(const TFontList& source) {
  for (const auto& run : source) Add(TFontObj::Duplicate(*run));
}

void TFontList::RefreshAll(const TSectionList& list) {
  for (const auto& run : *this) run->Refresh(list);
}

TFontObj* TFontList::RunAt(int pos, int& index) const {
  index = -1;
  if (Empty()) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    TFontObj* run = (*this)[i];
    if (run->StartIndex >= pos) {
      index = (run->StartIndex == pos || i == 0) ? i : i - 1;
      return (*this)[index];
    }
  }
  index = Count() - 1;
  return Last();
}

TMyFont* TFontList::FontAt(int pos, int& overhang) const {
  int index;
  TFontObj* run = RunAt(pos, index);
  overhang = run ? run->Overhang : 0;
  return run ? run->Font.get() : nullptr;
}

int TFontList::RunLengthAt(int pos, int textLength) const {
  for (int i = 0; i < Count(); ++i) {
    const TFontObj* run = (*this)[i];
    if (run->StartIndex >= pos) {
      if (run->StartIndex == pos) {
        if (i + 1 < Count()) return (*this)[i + 1]->StartIndex - pos;
        return textLength - pos;
      }
      return run->StartIndex - pos;
    }
  }
  return textLength - pos;
}

}  // namespace Htmlsubs
