#pragma once
// TTextBuffer: the characters of a text section (UTF-16 code units). Copies
// share one counted block until one of them writes, so the copy of a
// document made for printing costs no second copy of its text. A buffer
// grows by half again when it must grow, and Trim gives the slack back once
// the section is complete.
//
// Reading (data, operator[]) never copies; Writable copies a shared block
// first. Like the fonts the runs share, a buffer belongs to one thread.
#include <cstddef>
#include <cstdint>

namespace Htmlsubs {

class TTextBuffer {
 public:
  TTextBuffer() = default;
  TTextBuffer(const TTextBuffer& o) noexcept : p_(o.p_) {
    if (p_) ++p_->Refs;
  }
  TTextBuffer(TTextBuffer&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  TTextBuffer& operator=(const TTextBuffer& o) noexcept {
    TTextBuffer copy(o);
    Swap(copy);
    return *this;
  }
  TTextBuffer& operator=(TTextBuffer&& o) noexcept {
    Swap(o);
    return *this;
  }
  ~TTextBuffer() { Release(); }

  // The units (null while the buffer has none).
  const char16_t* data() const { return p_ ? Units(p_) : nullptr; }
  char16_t operator[](std::size_t i) const { return Units(p_)[i]; }
  // Units the buffer holds (all of them readable; the ones never written are 0).
  std::size_t size() const { return p_ ? p_->Size : 0; }
  // The units for writing, the block made the buffer's own first.
  char16_t* Writable();
  // n units: the first ones kept, new ones 0; the room grows by half again
  // (at least) when it must grow, so that appending stays linear.
  void resize(std::size_t n);
  // The room cut to the units held.
  void Trim();
  // Whether both buffers read the same block.
  bool Shares(const TTextBuffer& o) const { return p_ && p_ == o.p_; }

 private:
  struct Block {
    uint32_t Refs;
    uint32_t Size;      // units held
    uint32_t Capacity;  // units there is room for
  };
  static char16_t* Units(Block* b) { return reinterpret_cast<char16_t*>(b + 1); }
  static Block* Make(std::size_t capacity);
  void Swap(TTextBuffer& o) noexcept {
    Block* t = p_;
    p_ = o.p_;
    o.p_ = t;
  }
  void Release() noexcept;
  Block* p_ = nullptr;
};

}  // namespace Htmlsubs
