#pragma once
// Fixed-size block pools for the small objects a document holds by the
// hundred thousand (font runs, their fonts, laid-out lines).
//
// A 10 MB page makes well over a million of them. Through the general heap
// each costs a malloc while building and a free when the document goes, and
// the frees are the expensive half: small freed chunks pile up in the heap's
// fast lists, and every larger free next to them makes the heap merge them
// all again. Freeing 40,000 sections took a quarter of a second that way.
// A pool hands blocks out of 64 KB slabs and takes them back onto a free
// list: both are a few instructions, and the next document reuses the blocks.
//
// Slabs are kept for the life of the thread (memory once used by a large
// document stays with the process, as it mostly would with the heap too).
// Under AddressSanitizer the pools step aside and every object goes through
// the general heap, so that use-after-free and overruns are still caught.
#include <cstddef>
#include <new>

namespace Htmlsubs {

#if defined(__SANITIZE_ADDRESS__)
#define ORLANTA_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLANTA_POOLS_OFF 1
#endif
#endif

namespace detail {

// One pool per block size and alignment.
template <std::size_t BlockSize, std::size_t BlockAlign>
class TBlockPool {
 public:
  static void* Allocate() {
    State& s = state();
    if (s.free) {
      Node* n = s.free;
      s.free = n->next;
      return n;
    }
    if (s.next == s.end) Grow(s);
    void* p = s.next;
    s.next += kStep;
    return p;
  }
  static void Release(void* p) noexcept {
    State& s = state();
    Node* n = static_cast<Node*>(p);
    n->next = s.free;
    s.free = n;
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t kAlign = BlockAlign < alignof(Node) ? alignof(Node) : BlockAlign;
  static_assert(kAlign <= alignof(std::max_align_t), "slabs come from the general heap");
  static constexpr std::size_t kSize = BlockSize < sizeof(Node) ? sizeof(Node) : BlockSize;
  static constexpr std::size_t kStep = (kSize + kAlign - 1) / kAlign * kAlign;
  static constexpr std::size_t kSlabBytes = 64 * 1024;
  static constexpr std::size_t kPerSlab = kSlabBytes / kStep > 0 ? kSlabBytes / kStep : 1;
  struct State {
    Node* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
  };
  static State& state() {
    thread_local State s;
    return s;
  }
  static void Grow(State& s) {
    // Never given back: blocks of it may be on the free list or in use.
    s.next = static_cast<char*>(::operator new(kPerSlab * kStep));
    s.end = s.next + kPerSlab * kStep;
  }
};

}  // namespace detail

// Derive T from TPooled<T> to allocate T from the pool of its size. A class
// derived from T that is larger goes to the general heap.
template <typename T>
class TPooled {
 public:
  static void* operator new(std::size_t n) {
#ifndef ORLANTA_POOLS_OFF
    if (n == sizeof(T)) return detail::TBlockPool<sizeof(T), alignof(T)>::Allocate();
#endif
    return ::operator new(n);
  }
  static void operator delete(void* p, [[maybe_unused]] std::size_t n) noexcept {
    if (!p) return;
#ifndef ORLANTA_POOLS_OFF
    if (n == sizeof(T)) {
      detail::TBlockPool<sizeof(T), alignof(T)>::Release(p);
      return;
    }
#endif
    ::operator delete(p);
  }
};

}  // namespace Htmlsubs
