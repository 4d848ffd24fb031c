#pragma once
// TValueList: the small records a section has many of (font runs, laid-out
// lines), kept by value in one array rather than each on its own in the heap.
// It reads like an owning list of pointers: list[i]->, Last(), and a range-for
// that gives a pointer to each item. A pointer to an item holds until the
// next Add.
#include <utility>
#include <vector>

namespace Htmlsubs {

template <typename T>
class TValueList {
 public:
  TValueList() = default;
  TValueList(const TValueList&) = delete;
  TValueList& operator=(const TValueList&) = delete;
  TValueList(TValueList&&) noexcept = default;
  TValueList& operator=(TValueList&&) noexcept = default;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* operator[](int i) const { return const_cast<T*>(items_.data() + i); }
  T* Last() const { return items_.empty() ? nullptr : (*this)[Count() - 1]; }
  T* Add(T item) {
    items_.push_back(std::move(item));
    return Last();
  }
  // Empties the list; its room stays for the next filling.
  void Clear() { items_.clear(); }
  // Gives back the room of the list's growth when it is more than a quarter.
  void Trim() {
    if (items_.capacity() > items_.size() + items_.size() / 4) items_.shrink_to_fit();
  }

  class Iterator {
   public:
    explicit Iterator(const T* p) : p_(p) {}
    T* operator*() const { return const_cast<T*>(p_); }
    Iterator& operator++() {
      ++p_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return p_ == o.p_; }

   private:
    const T* p_;
  };
  Iterator begin() const { return Iterator(items_.data()); }
  Iterator end() const { return Iterator(items_.data() + items_.size()); }

 protected:
  std::vector<T> items_;
};

}  // namespace Htmlsubs
