/*
 * Tests the image cache, a sorted list from names to pictures in which an entry carries a user
 * count and an age. An entry is born with one user in AddObject, gains users through TakeImage or
 * AddUse and loses them through ReleaseUse. AgeAndEvict stands for one document load: it ages the
 * entries and drops unused ones whose age is above the limit, so the order of releases and loads
 * decides what survives. The two helpers build small items and leave them in the cache without
 * users.
 */
#include <gtest/gtest.h>

#include "HTMLUn2/ImageCache.h"

using namespace HTMLUn2;

namespace {

// Users is 0 in a new item and becomes 1 when the cache takes it over, so an item the cache
// refused can be told by its count.
std::unique_ptr<TBitmapItem> Item(int w = 2, int h = 2) {
  return std::make_unique<TBitmapItem>(std::make_unique<TBitmap>(QImage(w, h, QImage::Format_RGB32)), nullptr,
                                       trNone);
}

// Adds an entry and lets go of the first user, as a document that showed
// the picture once and was then closed.
void AddUnused(TStringBitmapList& cache, const std::string& name) {
  auto item = Item();
  // On failure ASSERT_GE returns from this helper alone, so the calling test goes on. It also
  // requires the helper to return void.
  ASSERT_GE(cache.AddObject(name, item), 0);
  cache.ReleaseUse(name);
}

}  // namespace

TEST(ImageCache, EntriesAreBornWithOneUserAndKeptSorted) {
  TStringBitmapList cache;
  // The names go in as C, A, B, so finding A, B, C at indexes 0, 1, 2 can come only from sorting.
  for (const char* name : {"C.GIF", "A.GIF", "B.PNG"}) {
    auto item = Item();
    EXPECT_GE(cache.AddObject(name, item), 0);
    EXPECT_EQ(item, nullptr) << "the cache owns the item";
  }
  ASSERT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.Strings(0), "A.GIF");
  EXPECT_EQ(cache.Strings(1), "B.PNG");
  EXPECT_EQ(cache.Strings(2), "C.GIF");
  EXPECT_EQ(cache.Objects(cache.IndexOf("B.PNG"))->Users, 1);
  EXPECT_EQ(cache.IndexOf("b.png"), -1) << "names are the exact strings added";
}

TEST(ImageCache, ASecondPictureUnderOneNameStaysWithTheCaller) {
  TStringBitmapList cache;
  auto first = Item();
  // Taken before AddObject empties the pointer. It stays valid because the cache keeps this very
  // picture and no copy.
  TPicture* cached = first->Image.get();
  cache.AddObject("A.GIF", first);
  auto second = Item();
  EXPECT_EQ(cache.AddObject("A.GIF", second), -1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Users, 0);
  EXPECT_EQ(cache.TakeImage(cache.IndexOf("A.GIF")), cached);
}

TEST(ImageCache, TakeImageMakesTheEntryYoungAndCountsAUser) {
  TStringBitmapList cache;
  AddUnused(cache, "A.GIF");
  cache.AgeAndEvict();
  cache.AgeAndEvict();
  TBitmapItem* item = cache.Objects(0);
  EXPECT_EQ(item->Age, 2);
  EXPECT_EQ(cache.TakeImage(0), item->Image.get());
  EXPECT_EQ(item->Age, 0);
  EXPECT_EQ(item->Users, 1);
  cache.AddUse("A.GIF");
  EXPECT_EQ(item->Users, 2);
  cache.ReleaseUse("NOT-THERE.GIF");
  cache.AddUse("NOT-THERE.GIF");
  EXPECT_EQ(cache.Count(), 1);
}

struct AgeingCase {
  const char* what;
  int16_t limit;
  int users;        // users left on the entry
  int loads;        // AgeAndEvict calls
  bool kept;
  friend void PrintTo(const AgeingCase& c, std::ostream* os) { *os << c.what; }
};

class CacheAgeing : public ::testing::TestWithParam<AgeingCase> {};

TEST_P(CacheAgeing, UnusedEntriesLiveLimitLoads) {
  const AgeingCase& c = GetParam();
  TStringBitmapList cache;
  cache.SetCacheLimit(c.limit);
  auto item = Item();
  cache.AddObject("PIC.GIF", item);
  // AddObject has already given one user, so the loop starts at 1: users 2 makes one AddUse call,
  // users 1 makes none.
  for (int i = 1; i < c.users; ++i) cache.AddUse("PIC.GIF");
  if (c.users == 0) cache.ReleaseUse("PIC.GIF");
  if (c.users < 0) {
    cache.ReleaseUse("PIC.GIF");
    cache.ReleaseUse("PIC.GIF");
  }
  for (int i = 0; i < c.loads; ++i) cache.AgeAndEvict();
  EXPECT_EQ(cache.IndexOf("PIC.GIF") >= 0, c.kept) << c.what;
}

// With limit 5 the age is 5 after five loads, which is not above the limit, and 6 after the sixth,
// which is. With limit 0 the first load gives age 1 and evicts. Tests are named by index because
// the texts hold spaces and colons, which test names may not contain.
INSTANTIATE_TEST_SUITE_P(
    Rules, CacheAgeing,
    ::testing::Values(AgeingCase{"limit 5: kept through 5 loads", 5, 0, 5, true},
                      AgeingCase{"limit 5: evicted on the 6th", 5, 0, 6, false},
                      AgeingCase{"limit 4: evicted on the 5th", 4, 0, 5, false},
                      AgeingCase{"limit 0: evicted at the first load", 0, 0, 1, false},
                      AgeingCase{"in use: never evicted", 0, 1, 40000, true},
                      AgeingCase{"two users: never evicted", 5, 2, 100, true},
                      AgeingCase{"released twice (users below 0) counts as unused", 5, -1, 6, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ImageCache, AgeSaturatesInsteadOfWrapping) {
  TStringBitmapList cache;
  auto item = Item();
  cache.AddObject("KEPT.GIF", item);
  // 40000 loads go past 32767, the largest 16-bit value. A wrapped age would be negative, and the
  // entry would outlive the limit after its release.
  for (int i = 0; i < 40000; ++i) cache.AgeAndEvict();
  EXPECT_EQ(cache.Objects(0)->Age, 32767);
  cache.ReleaseUse("KEPT.GIF");
  cache.AgeAndEvict();
  EXPECT_EQ(cache.Count(), 0) << "an entry used for very long is old, not young, when released";
}

TEST(ImageCache, SetCacheLimitEvictsOlderUnusedEntriesThenApplies) {
  TStringBitmapList cache;
  AddUnused(cache, "OLD.GIF");
  cache.AgeAndEvict();  // OLD is 1 load old
  AddUnused(cache, "NEW.GIF");  // NEW is 0 loads old
  auto used = Item();
  cache.AddObject("USED.GIF", used);
  cache.AgeAndEvict();
  cache.AgeAndEvict();  // OLD 3, NEW 2, USED 2 (in use)
  cache.SetCacheLimit(2);
  EXPECT_EQ(cache.IndexOf("OLD.GIF"), -1);
  EXPECT_GE(cache.IndexOf("NEW.GIF"), 0) << "age 2 is not above the limit 2";
  EXPECT_GE(cache.IndexOf("USED.GIF"), 0);
  EXPECT_EQ(cache.CacheLimit(), 2);
  AddUnused(cache, "FRESH.GIF");
  // FRESH came in after the last load, so its age 0 is not above 0, while NEW at age 2 is.
  cache.SetCacheLimit(0);
  EXPECT_EQ(cache.IndexOf("NEW.GIF"), -1) << "limit 0 evicts what went through a load";
  EXPECT_GE(cache.IndexOf("FRESH.GIF"), 0) << "not yet through a load since its fetch";
  EXPECT_GE(cache.IndexOf("USED.GIF"), 0);
}

TEST(ImageCache, EvictUnusedAndClear) {
  TStringBitmapList cache;
  AddUnused(cache, "A.GIF");
  AddUnused(cache, "B.GIF");
  auto used = Item();
  cache.AddObject("C.GIF", used);
  // Age plays no part here: A and B have been through no load and still go.
  cache.EvictUnused();
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Strings(0), "C.GIF");
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0) << "Clear takes entries in use too";
}
