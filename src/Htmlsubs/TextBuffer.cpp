/*
 * Keeps a text's units in one reference-counted heap block, null when there are none. Writes and
 * size changes work in place only while the block has a single owner; otherwise they build a new
 * block, then release the old one.
 */
#include "Htmlsubs/TextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Htmlsubs {

TTextBuffer::Block* TTextBuffer::Make(std::size_t capacity) {
  // Header and units share one allocation, so a single free releases both.
  void* raw = std::malloc(sizeof(Block) + capacity * sizeof(char16_t));
  if (!raw) throw std::bad_alloc();
  Block* b = static_cast<Block*>(raw);
  b->Refs = 1;
  b->Size = 0;
  b->Capacity = static_cast<uint32_t>(capacity);
  return b;
}

void TTextBuffer::Release() noexcept {
  if (p_ && --p_->Refs == 0) std::free(p_);
  p_ = nullptr;
}

char16_t* TTextBuffer::Writable() {
  if (!p_) return nullptr;
  if (p_->Refs > 1) {
    Block* own = Make(p_->Size);
    own->Size = p_->Size;
    std::memcpy(Units(own), Units(p_), p_->Size * sizeof(char16_t));
    // Other holders remain, so this only lowers their block's count.
    Release();
    p_ = own;
  }
  return Units(p_);
}

void TTextBuffer::resize(std::size_t n) {
  const std::size_t held = size();
  if (n == held) return;
  if (n == 0) {
    Release();
    return;
  }
  if (p_ && p_->Refs == 1 && n <= p_->Capacity) {
    // Units left from an earlier shrink may lie here, hence the zeroing.
    if (n > held) std::memset(Units(p_) + held, 0, (n - held) * sizeof(char16_t));
    p_->Size = static_cast<uint32_t>(n);
    return;
  }
  // From 100 units, asking for 101 makes room for 150, asking for 400 exactly 400.
  const std::size_t room = n > held ? std::max(n, held + held / 2) : n;
  Block* b = Make(room);
  const std::size_t kept = std::min(n, held);
  if (kept) std::memcpy(Units(b), Units(p_), kept * sizeof(char16_t));
  if (n > kept) std::memset(Units(b) + kept, 0, (n - kept) * sizeof(char16_t));
  b->Size = static_cast<uint32_t>(n);
  // Released last: if Make throws, the old text is still held.
  Release();
  p_ = b;
}

void TTextBuffer::Trim() {
  if (!p_ || p_->Capacity == p_->Size) return;
  if (p_->Refs > 1) return;  // a shared block is as large as it must be for the others
  // Shrinking in place: the heap keeps the block where it is.
  void* raw = std::realloc(p_, sizeof(Block) + p_->Size * sizeof(char16_t));
  if (!raw) return;  // the larger block stays, still whole
  p_ = static_cast<Block*>(raw);
  p_->Capacity = p_->Size;
}

}  // namespace Htmlsubs
