#pragma once
// The program-wide image cache: every picture a document fetched, kept under
// its name (upper-cased and trimmed by the fetch) across document loads.
//
// An entry counts the documents that show it (Users) and the loads since it
// was last fetched (Age). Documents hold plain pointers to the cached
// pictures; the cache never destroys an entry with users, so those pointers
// stay valid until the document releases its use. Unused entries are evicted
// once they are older than CacheLimit loads.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HTMLUn2/Pictures.h"

namespace HTMLUn2 {

class TBitmapItem {
 public:
  TBitmapItem(std::unique_ptr<TPicture> image, std::unique_ptr<TBitmap> mask, TTransparency transparency)
      : Transparency(transparency), Image(std::move(image)), Mask(std::move(mask)) {}

  int16_t Age = 0;    // document loads since the entry was last fetched
  int16_t Users = 0;  // document objects now showing the picture
  TTransparency Transparency;
  std::unique_ptr<TPicture> Image;
  std::unique_ptr<TBitmap> Mask;  // null when there is none
};

class TStringBitmapList {
 public:
  // The limit a viewer's ImageCacheCount starts at, so that the cache keeps
  // what a new viewer says before any viewer sets the count.
  static constexpr int16_t kInitialCacheLimit = 5;

  TStringBitmapList() = default;
  TStringBitmapList(const TStringBitmapList&) = delete;
  TStringBitmapList& operator=(const TStringBitmapList&) = delete;
  ~TStringBitmapList() { Clear(); }

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Strings(int index) const { return entries_[Ix(index)].first; }
  TBitmapItem* Objects(int index) const { return entries_[Ix(index)].second.get(); }

  // The index of name (names are compared exactly), or -1.
  int IndexOf(const std::string& name) const;

  // Adds the item under name in sorted order and counts its first user, so an
  // entry is born in use. The cache takes the item (item becomes null) and
  // returns its index. When the name is already cached the item is not taken:
  // -1 is returned and the caller keeps it (two pictures under one name would
  // leave one of them without an owner).
  int AddObject(const std::string& name, std::unique_ptr<TBitmapItem>& item);

  // The entry's picture for one more user; the entry becomes young again.
  TPicture* TakeImage(int index);

  // One more / one fewer document object shows the picture of name (nothing
  // when the name is not cached). An entry whose users drop to 0 stays cached.
  void AddUse(const std::string& name);
  void ReleaseUse(const std::string& name);

  // Called at the start of every document load: every entry grows one load
  // older, and unused entries older than CacheLimit are destroyed.
  void AgeAndEvict();

  // Destroys the unused entries older than limit, then makes limit the cache
  // limit. Viewers pass 0 to 20.
  void SetCacheLimit(int16_t limit);
  int16_t CacheLimit() const { return cacheLimit_; }

  // Destroys every unused entry (when memory runs short).
  void EvictUnused();

  // Destroys every entry, in use or not.
  void Clear();

 private:
  static std::size_t Ix(int index) { return static_cast<std::size_t>(index); }
  void DeleteAt(int index) { entries_.erase(entries_.begin() + index); }
  std::vector<std::pair<std::string, std::unique_ptr<TBitmapItem>>> entries_;
  int16_t cacheLimit_ = kInitialCacheLimit;
};

// The one cache of the program.
TStringBitmapList& ImageCache();

}  // namespace HTMLUn2
