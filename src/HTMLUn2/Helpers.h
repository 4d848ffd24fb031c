#pragma once
// Large memory blocks and the text and path helpers the reader and the
// viewers share.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Text.h"

namespace HTMLUn2 {

// A memory block whose size may exceed 64 KB. Blocks below kLargeBlockSize
// come from the ordinary heap; larger ones are "global" blocks with a handle.
// A global block that cannot be had ends the current operation with the
// silent abort (platform::EAbort), which is never shown to the user.
class AllocRec {
 public:
  // Sizes from this one up are global blocks (hexadecimal FF00).
  static constexpr int32_t kLargeBlockSize = 65280;

  explicit AllocRec(int32_t size);
  ~AllocRec();
  AllocRec(const AllocRec&) = delete;
  AllocRec& operator=(const AllocRec&) = delete;

  void* Memory = nullptr;
  int32_t Size = 0;    // the requested size in bytes
  void* Handle = nullptr;  // the global block; null for a heap block

  bool IsGlobal() const { return Handle != nullptr; }

  // The allocator behind global blocks (std::malloc unless a test replaces it
  // to make an allocation fail). Returns null when it has no memory.
  using TGlobalAllocator = void* (*)(std::size_t);
  static TGlobalAllocator GlobalAllocator;
};

// Turns a URL or a file URL into a DOS path:
//  1. The first ".html" (case-sensitive) loses its last letter.
//  2. Hexadecimal escapes are decoded (see DecodeHexEscapes).
//  3. Only when the text contains a "/": it is lower-cased, the first
//     "file://" is deleted with a host "localhost" after it, and with the
//     next "/" when a drive follows ("file:///c|/dir" gives "c:\dir", while
//     "file:///tmp/p.htm" keeps its root: "\tmp\p.htm"); every "|" becomes
//     ":" and every "/" a backslash.
// The name is taken as a string of at most 255 characters.
std::string UrlToDosPath(const std::string& name);

// True when name (blanks around it aside) starts with "file:", in any case.
bool IsFileUrl(const std::string& name);

// UrlToDosPath of the name, with root put in front (unchanged, no separator
// added) when the result begins with a backslash. A file URL (blanks around
// it dropped) never gets the root.
std::string ServerUrlToDosPath(const std::string& name, const std::string& root);

// Replaces "%XY" escapes from the left, restarting at the first "%" after each
// one, while that "%" stands after the first character and has two characters
// after it. A "%" not followed by two hexadecimal digits ends the decoding and
// leaves the rest of the text unchanged.
std::string DecodeHexEscapes(std::string s);

// Removes trailing, then leading characters with codes 0 to 32.
std::string TrimBlanks(const std::string& text);
platform::TText TrimBlanks(const platform::TText& text);

}  // namespace HTMLUn2
