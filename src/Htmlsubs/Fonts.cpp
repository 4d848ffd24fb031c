/*
 * Keeps one counted copy of each distinct font and link, and lets the runs of a text section refer
 * to them. Constructing a TFontRef or TLinkRef goes through Acquire, which tries the entry used
 * last, then a hash table, and only then makes a new entry. When the last reference goes, Release
 * takes the entry out of both places before deleting it. A change of the document defaults never
 * edits a shared font: each run acquires the one that matches its new look.
 */
#include "Htmlsubs/Fonts.h"

#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  // Rounded to the nearest, halves away from zero, in 64 bits so that the
  // product never overflows.
  const int64_t p = static_cast<int64_t>(a) * b;
  // Adding half the divisor before dividing does the rounding: 15 * 10 / 12 is (150 + 6) / 12 =
  // 13, where plain division would give 12. Working on absolute values makes -12.5 go to -13 in
  // the same way.
  const int64_t q = (std::llabs(p) + std::llabs(static_cast<int64_t>(c)) / 2) / std::llabs(static_cast<int64_t>(c));
  const bool negative = (p < 0) != (c < 0);
  const int64_t r = negative ? -q : q;
  // The 64-bit quotient may still not fit an int, for example with a divisor of 1, so it is
  // clamped.
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int>(r);
}

platform::TColor PaletteRelative(platform::TColor colour) {
  return colour < 0 ? colour : (colour | platform::kPaletteRelative);
}

// ---------------------------------------------------------------- TMyFont

void TMyFont::SetSizeFactor(const TSectionList& list, int factor) {
  SizeFactor = static_cast<int16_t>(factor);
  SetSize(MulDiv(list.BaseSize, factor, 12));
}

// The size is worked out again from SizeFactor, which replaces any size set directly; the style
// bits stay. With a BaseSize of 10, factor 18 gives (180 + 6) / 12 = 15 points.
void TMyFont::ApplyDefaults(const TSectionList& list, platform::TColor colour) {
  spec_.Name = FixedPitch ? list.FixedFaceName : list.FaceName;
  spec_.Size = MulDiv(list.BaseSize, SizeFactor, 12);
  spec_.Color = PaletteRelative(colour);
}

// ------------------------------------------------------ shared fonts, links

namespace {

std::size_t Mix(std::size_t h, std::size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

// Fonts that compare equal must hash equal, because Acquire compares only entries with the same
// hash; otherwise a second copy would be made. The casts to unsigned keep a negative factor or
// colour from spreading its sign into the higher bits.
std::size_t HashOf(const TMyFont& f) {
  std::size_t h = std::hash<std::string>()(f.Name());
  h = Mix(h, static_cast<std::size_t>(f.Size()));
  h = Mix(h, static_cast<std::size_t>(f.Style()) | static_cast<std::size_t>(f.FixedPitch) << 8 |
                 static_cast<std::size_t>(static_cast<uint16_t>(f.SizeFactor)) << 16);
  return Mix(h, static_cast<std::size_t>(static_cast<uint32_t>(f.Color())));
}

std::size_t HashOf(const HTMLUn2::TUrlTarget& l) {
  return Mix(std::hash<std::string>()(l.Url), std::hash<std::string>()(l.Target));
}

// The shared values of one kind, by the hash of their value. Made once and
// never destroyed, so that a document destroyed late in the program's exit
// still finds it.
template <typename Entry>
std::unordered_multimap<std::size_t, Entry*>& Table() {
  static auto* table = new std::unordered_multimap<std::size_t, Entry*>();
  return *table;
}

// The entry found or made last: runs mostly take the font or link the run
// before them took, and comparing once is cheaper than hashing.
template <typename Entry>
Entry*& LastFound() {
  static Entry* last = nullptr;
  return last;
}

// The entry of value in table, made by make when there is none.
template <typename Entry, typename Value, typename Same, typename Make>
Entry* Acquire(const Value& value, Same same, Make make) {
  // This is a reference to the static pointer, so the assignments below update the shortcut for
  // the next call.
  Entry*& last = LastFound<Entry>();
  if (last && same(*last)) return last;
  auto& table = Table<Entry>();
  const std::size_t h = HashOf(value);
  // Different values can share a hash, so each candidate is still compared by value.
  for (auto [it, end] = table.equal_range(h); it != end; ++it)
    if (same(*it->second)) return last = it->second;
  // A new entry starts with a count of zero; the caller must add its reference.
  Entry* e = make();
  table.emplace(h, e);
  return last = e;
}

// Has to run while the entry is still alive, since value lies inside it and is hashed again to
// find its place. Clearing the last-found pointer keeps the next Acquire from reading a deleted
// entry. The match is by pointer because other entries may have the same hash.
template <typename Entry, typename Value>
void Forget(Entry* e, const Value& value) {
  if (LastFound<Entry>() == e) LastFound<Entry>() = nullptr;
  auto& table = Table<Entry>();
  for (auto [it, end] = table.equal_range(HashOf(value)); it != end; ++it)
    if (it->second == e) {
      table.erase(it);
      break;
    }
}

}  // namespace

TSharedFont::TSharedFont(const TMyFont& font) : Font(font), Metrics(&font.Metrics()) {
  LineHeight = static_cast<int16_t>(Metrics->Height + Metrics->ExternalLeading);
  TextHeight = static_cast<int16_t>(Metrics->Height);
  Descent = static_cast<int16_t>(Metrics->Descent);
  Overhang = static_cast<int16_t>(Metrics->Overhang);
}

TFontRef::TFontRef(const TMyFont& font)
    : p_(Acquire<TSharedFont>(
          font, [&](const TSharedFont& e) { return e.Font == font; }, [&] { return new TSharedFont(font); })) {
  ++p_->refs_;
}

void TFontRef::Release() noexcept {
  if (--p_->refs_ > 0) return;
  Forget(p_, p_->Font);
  delete p_;
  p_ = nullptr;
}

std::size_t TFontRef::LiveCount() { return Table<TSharedFont>().size(); }

namespace {

// The links by number; 0 stands for no link. Numbers of links gone are used again.
struct TLinkNumbers {
  // The null entry takes slot 0, so real links are numbered from 1.
  std::vector<TLinkRef::Entry*> Entries{nullptr};
  std::vector<uint32_t> Free;
};

TLinkNumbers& LinkNumbers() {
  static auto* numbers = new TLinkNumbers();
  return *numbers;
}

}  // namespace

TLinkRef::TLinkRef(const HTMLUn2::TUrlTarget& link) {
  // Only a link with both parts empty gets no entry; a target without a URL is still stored,
  // though IsLink says no for it.
  if (link.Url.empty() && link.Target.empty()) return;
  Entry* e = Acquire<Entry>(
      link, [&](const Entry& x) { return x.Link.Url == link.Url && x.Link.Target == link.Target; },
      [&] {
        TLinkNumbers& n = LinkNumbers();
        auto* made = new Entry{link, 0, 0};
        // The number freed last is used first: with links 1 and 2 alive, releasing 1 gives the
        // next new link number 1 again, not 3.
        if (!n.Free.empty()) {
          made->Id = n.Free.back();
          n.Free.pop_back();
          n.Entries[made->Id] = made;
        } else {
          made->Id = static_cast<uint32_t>(n.Entries.size());
          n.Entries.push_back(made);
        }
        return made;
      });
  ++e->Refs;
  id_ = e->Id;
}

const HTMLUn2::TUrlTarget& TLinkRef::Get() const {
  static const HTMLUn2::TUrlTarget none;
  return id_ ? LinkNumbers().Entries[id_]->Link : none;
}

// Needs a nonzero id_, as slot 0 holds a null pointer; the copy constructor checks this first.
void TLinkRef::AddRef() const noexcept { ++LinkNumbers().Entries[id_]->Refs; }

void TLinkRef::Release() noexcept {
  TLinkNumbers& n = LinkNumbers();
  Entry* e = n.Entries[id_];
  id_ = 0;
  if (--e->Refs > 0) return;
  Forget(e, e->Link);
  // The slot is emptied rather than erased, because the other references find their links by
  // position.
  n.Entries[e->Id] = nullptr;
  n.Free.push_back(e->Id);
  delete e;
}

std::size_t TLinkRef::LiveCount() { return Table<Entry>().size(); }

// --------------------------------------------------------------- TFontObj

TFontObj::TFontObj(TFontRef font, int startIndex) : StartIndex(static_cast<int16_t>(startIndex)) {
  // An empty reference is replaced by the default font, since the run's metric accessors
  // dereference Font unchecked.
  SetFont(font ? std::move(font) : TFontRef(TMyFont()));
}

void TFontObj::SetFont(TFontRef font) { Font = std::move(font); }

void TFontObj::Refresh(const TSectionList& list) {
  // Works on a private copy, as the shared font is const and may serve other runs.
  TMyFont f = *Font;
  f.ApplyDefaults(list, IsLink() ? list.LinkColor : list.TextColor);
  SetFont(f);
}

// -------------------------------------------------------------- TFontList

std::unique_ptr<TFontList> TFontList::Duplicate(const TFontList& source) {
  auto list = std::make_unique<TFontList>();
  list->DuplicateFrom(source);
  return list;
}

void TFontList::DuplicateFrom(const TFontList& source) {
  // Start positions are copied unshifted, so when appending to a list that has runs, the caller
  // must see to their order.
  items_.insert(items_.end(), source.items_.begin(), source.items_.end());
}

void TFontList::RefreshAll(const TSectionList& list) {
  for (const auto& run : *this) run->Refresh(list);
}

// Relies on the runs being in order of StartIndex. With starts 0, 5 and 9, position 5 gives run 1
// exactly, 7 stops at run 2 and steps back to run 1, and 20 falls through to the last run. An
// empty list gives null and index -1.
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

const TMyFont* TFontList::FontAt(int pos, int& overhang) const {
  int index;
  TFontObj* run = RunAt(pos, index);
  overhang = run ? run->Overhang() : 0;
  return run ? run->Font.get() : nullptr;
}

// With starts 0, 5 and 9 in a text of 12, position 5 gives 4, position 7 gives 2, and position 10,
// past the last start, gives 2.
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
