/*
 * Keeps pictures in a vector sorted by name, so that lookup and insertion share a binary search.
 * Use counts and ages together decide eviction: an entry goes only when nobody uses it and, except
 * when all unused ones are dropped, its age exceeds the limit. Indexes shift with each insertion
 * or deletion, so they hold only until the next change.
 */
#include "HTMLUn2/ImageCache.h"

#include <algorithm>
#include <limits>

namespace HTMLUn2 {

namespace {

// Counters saturate: an entry shown for 32,767 loads stays "old", it does not
// wrap round to a young (or negative) age.
int16_t Saturated(int value) {
  // The sum arrives as an int, so 32,767 + 1 is still 32,768 here and is clamped back to 32,767.
  return static_cast<int16_t>(
      std::clamp(value, int{std::numeric_limits<int16_t>::min()}, int{std::numeric_limits<int16_t>::max()}));
}

}  // namespace

int TStringBitmapList::IndexOf(const std::string& name) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const auto& e, const std::string& n) { return e.first < n; });
  if (it == entries_.end() || it->first != name) return -1;
  return static_cast<int>(it - entries_.begin());
}

int TStringBitmapList::AddObject(const std::string& name, std::unique_ptr<TBitmapItem>& item) {
  if (!item) return -1;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const auto& e, const std::string& n) { return e.first < n; });
  if (it != entries_.end() && it->first == name) return -1;
  item->Users = Saturated(item->Users + 1);
  it = entries_.emplace(it, name, std::move(item));
  return static_cast<int>(it - entries_.begin());
}

// The index must be a valid one: a -1 from IndexOf has to be caught by the caller. Unlike AddUse,
// this also resets the age.
TPicture* TStringBitmapList::TakeImage(int index) {
  TBitmapItem* item = Objects(index);
  item->Age = 0;
  item->Users = Saturated(item->Users + 1);
  return item->Image.get();
}

void TStringBitmapList::AddUse(const std::string& name) {
  const int i = IndexOf(name);
  if (i >= 0) Objects(i)->Users = Saturated(Objects(i)->Users + 1);
}

void TStringBitmapList::ReleaseUse(const std::string& name) {
  const int i = IndexOf(name);
  if (i >= 0) Objects(i)->Users = Saturated(Objects(i)->Users - 1);
}

void TStringBitmapList::AgeAndEvict() {
  // Runs backwards because a deletion shifts only the entries already visited. With a limit of 5,
  // an unused entry at age 0 survives five calls and goes on the sixth.
  for (int i = Count() - 1; i >= 0; --i) {
    TBitmapItem* item = Objects(i);
    item->Age = Saturated(item->Age + 1);
    if (item->Age > cacheLimit_ && item->Users <= 0) DeleteAt(i);
  }
}

void TStringBitmapList::SetCacheLimit(int16_t limit) {
  for (int i = Count() - 1; i >= 0; --i) {
    const TBitmapItem* item = Objects(i);
    if (item->Age > limit && item->Users <= 0) DeleteAt(i);
  }
  cacheLimit_ = limit;
}

void TStringBitmapList::EvictUnused() {
  for (int i = Count() - 1; i >= 0; --i)
    if (Objects(i)->Users <= 0) DeleteAt(i);
}

void TStringBitmapList::Clear() {
  for (auto& e : entries_) e.second.reset();
  entries_.clear();
}

// Built on the first call and shared by all later ones.
TStringBitmapList& ImageCache() {
  static TStringBitmapList cache;
  return cache;
}

}  // namespace HTMLUn2
