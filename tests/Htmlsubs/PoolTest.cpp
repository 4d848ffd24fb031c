// Block pools: objects of several sizes, alive together across many slabs and
// freed and made again in a mixed order, never share bytes and keep their
// alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Htmlsubs/Pool.h"

using namespace Htmlsubs;

namespace {

template <std::size_t N, typename Word = unsigned char>
struct Block : TPooled<Block<N, Word>> {
  Word Data[N];
  void Fill(unsigned tag) {
    for (Word& w : Data) w = static_cast<Word>(tag);
  }
  bool Holds(unsigned tag) const {
    for (Word w : Data)
      if (w != static_cast<Word>(tag)) return false;
    return true;
  }
};

// A class larger than its pooled base goes to the general heap.
struct Larger : Block<24> {
  char More[40];
};

template <typename T>
void CheckPool() {
  constexpr unsigned kCount = 20000;  // several 64 KB slabs for every size here
  std::vector<std::unique_ptr<T>> live(kCount);
  for (unsigned i = 0; i < kCount; ++i) {
    live[i] = std::make_unique<T>();
    live[i]->Fill(i);
  }
  // Free every third one, then make them again with new contents: reused
  // blocks must not overlap the ones still alive.
  for (unsigned i = 0; i < kCount; i += 3) live[i].reset();
  for (unsigned i = 0; i < kCount; i += 3) {
    live[i] = std::make_unique<T>();
    live[i]->Fill(i + 7);
  }
  std::set<const void*> seen;
  for (unsigned i = 0; i < kCount; ++i) {
    ASSERT_TRUE(live[i]->Holds(i % 3 == 0 ? i + 7 : i)) << sizeof(T) << " bytes, object " << i;
    ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(live[i].get()) % alignof(T)) << sizeof(T) << " bytes";
    ASSERT_TRUE(seen.insert(live[i].get()).second) << sizeof(T) << " bytes, object " << i;
  }
}

}  // namespace

TEST(Pool, BlocksNeverOverlapAndKeepTheirAlignment) {
  CheckPool<Block<1>>();   // smaller than a free-list link
  CheckPool<Block<24>>();  // a laid-out line's size
  CheckPool<Block<13, uint32_t>>();
  CheckPool<Block<100>>();
  CheckPool<Block<3, double>>();
  CheckPool<Larger>();
}
