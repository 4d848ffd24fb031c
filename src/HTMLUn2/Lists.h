#pragma once
// Owning lists, tag attributes and link records shared by the reader, the
// document model and the viewers.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"

namespace HTMLUn2 {

// The symbol codes of the reader (tags, attributes, special tokens); the
// enumeration and its tables are in Symbols.h.
enum THtmlSymbol : uint8_t;

// Strings of the engine hold at most this many characters.
constexpr std::size_t kMaxShortString = 255;

// Cuts a text to the engine's short-string length.
inline std::string ShortString(std::string s) {
  if (s.size() > kMaxShortString) s.resize(kMaxShortString);
  return s;
}
// The same for the document's text: 255 code units, never half a surrogate
// pair.
inline platform::TText ShortString(platform::TText s) {
  if (s.size() > kMaxShortString) {
    std::size_t n = kMaxShortString;
    if (platform::IsHighSurrogate(s[n - 1])) --n;
    s.resize(n);
  }
  return s;
}
inline platform::TText ShortString(const char16_t* s) { return ShortString(platform::TText(s)); }

// An ordered list that owns its items. Clearing or destroying it destroys the
// items in index order, first to last.
template <typename T>
class TFreeList {
 public:
  TFreeList() = default;
  TFreeList(const TFreeList&) = delete;
  TFreeList& operator=(const TFreeList&) = delete;
  TFreeList(TFreeList&&) noexcept = default;
  TFreeList& operator=(TFreeList&& o) noexcept {
    if (this != &o) {
      Clear();
      items_ = std::move(o.items_);
    }
    return *this;
  }
  virtual ~TFreeList() { Clear(); }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* operator[](int i) const { return items_[static_cast<std::size_t>(i)].get(); }
  T* Items(int i) const { return (*this)[i]; }
  T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }

  T* Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  void Insert(int index, std::unique_ptr<T> item) {
    items_.insert(items_.begin() + index, std::move(item));
  }
  // Frees the item at index and removes it.
  void Delete(int index) { items_.erase(items_.begin() + index); }
  // Removes the item at index without freeing it; the caller takes it.
  std::unique_ptr<T> Extract(int index) {
    std::unique_ptr<T> out = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    return out;
  }
  int IndexOf(const T* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
  }
  // Destroys every item in index order and leaves the list empty and usable.
  void Clear() {
    for (auto& item : items_) item.reset();
    items_.clear();
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

// One attribute of one tag as the reader found it.
struct TAttribute {
  TAttribute(THtmlSymbol which, int32_t value, platform::TText text)
      : Which(which), Value(value), Text(ShortString(std::move(text))) {}
  // The same with the text given in UTF-8 (attributes a program makes).
  TAttribute(THtmlSymbol which, int32_t value, const std::string& utf8)
      : TAttribute(which, value, platform::FromUtf8(utf8)) {}
  TAttribute(THtmlSymbol which, int32_t value, const char* utf8) : TAttribute(which, value, std::string(utf8)) {}
  THtmlSymbol Which;
  int32_t Value;         // the attribute's number (0 where it is not numeric)
  platform::TText Text;  // the attribute's text, at most 255 code units
  // The text as UTF-8, for the attributes that name files and links.
  std::string Utf8() const { return platform::ToUtf8(Text); }
};

// The attributes of one tag, in the order they stood in the tag.
class TAttributeList : public TFreeList<TAttribute> {
 public:
  // The first attribute with that symbol (a repeated attribute: the first
  // wins); false and out untouched when there is none.
  bool Find(THtmlSymbol which, const TAttribute*& out) const {
    for (const auto& a : *this)
      if (a->Which == which) {
        out = a.get();
        return true;
      }
    return false;
  }
  const TAttribute* Find(THtmlSymbol which) const {
    const TAttribute* a = nullptr;
    return Find(which, a) ? a : nullptr;
  }
};

// The URL and target frame of a link. Whoever receives one owns it.
struct TUrlTarget {
  std::string Url;     // at most 255 characters
  std::string Target;  // at most 255 characters; empty when no target is named

  // Replaces the fields whose argument is given; the others stay.
  void Assign(const std::string* url, const std::string* target) {
    if (url) Url = ShortString(*url);
    if (target) Target = ShortString(*target);
  }
  void Clear() {
    Url.clear();
    Target.clear();
  }
};

}  // namespace HTMLUn2
