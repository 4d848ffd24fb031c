#include "HTMLUn2/Helpers.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "HTMLUn2/Lists.h"
#include "platform/Errors.h"

namespace HTMLUn2 {

namespace {
void* MallocBlock(std::size_t size) { return std::malloc(size); }
}  // namespace

AllocRec::TGlobalAllocator AllocRec::GlobalAllocator = &MallocBlock;

AllocRec::AllocRec(int32_t size) : Size(size) {
  // A negative size cannot be allocated at all; treat it like a failed large
  // allocation rather than handing the heap a huge unsigned request.
  if (size < 0) throw platform::EAbort();
  if (size < kLargeBlockSize) {
    Memory = new char[static_cast<std::size_t>(size)];
    return;
  }
  Handle = GlobalAllocator(static_cast<std::size_t>(size));
  if (!Handle) throw platform::EAbort();
  Memory = Handle;
}

AllocRec::~AllocRec() {
  if (Handle)
    std::free(Handle);
  else
    delete[] static_cast<char*>(Memory);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void ReplaceChar(std::string& s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
}

}  // namespace

std::string DecodeHexEscapes(std::string s) {
  // Positions below are 0-based: "after the first character" is p >= 1, and
  // "two characters after it" is p + 2 < size.
  std::size_t p = s.find('%');
  while (p != std::string::npos && p >= 1 && p + 2 < s.size()) {
    int hi = HexDigit(s[p + 1]), lo = HexDigit(s[p + 2]);
    if (hi < 0 || lo < 0) break;  // a bad escape is swallowed: stop here
    s[p] = static_cast<char>(hi * 16 + lo);
    s.erase(p + 1, 2);
    // The search starts again from the beginning, so a decoded "%" can start
    // a new escape ("a%2541" gives "aA").
    p = s.find('%');
  }
  return s;
}

std::string UrlToDosPath(const std::string& name) {
  std::string s = ShortString(name);
  // 1. Only the first lower-case ".html" is shortened.
  std::size_t p = s.find(".html");
  if (p != std::string::npos) s.erase(p + 4, 1);
  // 2.
  s = DecodeHexEscapes(std::move(s));
  // 3. A name without "/" is already a DOS path and keeps its case.
  if (s.find('/') != std::string::npos) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((p = s.find("file://")) != std::string::npos) {
      // "file://" and the host, when it is this machine's; the slash after
      // them goes only before a drive ("file:///c|/dir"): without one the
      // name starts at the root.
      std::size_t end = p + 7;
      if (s.compare(end, 9, "localhost") == 0 && (end + 9 == s.size() || s[end + 9] == '/')) end += 9;
      if (end < s.size() && s[end] == '/' && end + 2 < s.size() && (s[end + 2] == '|' || s[end + 2] == ':') &&
          std::isalpha(static_cast<unsigned char>(s[end + 1])))
        ++end;
      s.erase(p, end - p);
    }
    ReplaceChar(s, '|', ':');
    ReplaceChar(s, '/', '\\');
  }
  return s;
}

bool IsFileUrl(const std::string& name) {
  const std::string s = TrimBlanks(name);
  if (s.size() < 5) return false;
  std::string scheme = s.substr(0, 5);
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme == "file:";
}

std::string ServerUrlToDosPath(const std::string& name, const std::string& root) {
  // A file URL names its file whole, never below the server root.
  if (IsFileUrl(name)) return UrlToDosPath(TrimBlanks(name));
  std::string s = UrlToDosPath(name);
  if (!s.empty() && s[0] == '\\') s = ShortString(root + s);
  return s;
}

std::string TrimBlanks(const std::string& text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t e = text.size();
  while (e > 0 && blank(text[e - 1])) --e;
  std::size_t b = 0;
  while (b < e && blank(text[b])) ++b;
  return text.substr(b, e - b);
}

platform::TText TrimBlanks(const platform::TText& text) {
  std::size_t e = text.size();
  while (e > 0 && text[e - 1] <= 32) --e;
  std::size_t b = 0;
  while (b < e && text[b] <= 32) ++b;
  return text.substr(b, e - b);
}

}  // namespace HTMLUn2
