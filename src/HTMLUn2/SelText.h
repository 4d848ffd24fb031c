#pragma once
// Buffers that the sections of a document append their selected characters
// to: one that only counts, one that copies into the caller's memory and one
// that copies into its own memory and puts the text on the clipboard.
//
// Characters 2 (a form control's place in a text section) and 4 (an inline
// image's place) are never counted or copied.
#include <cstdint>
#include <memory>

#include "platform/Text.h"

namespace HTMLUn2 {

// Marker units in a text section's characters (never in the text itself:
// input decoding turns these units into U+FFFD).
constexpr char16_t kControlMarker = 2;
constexpr char16_t kImageMarker = 4;

// Size of the clipboard buffer in code units, the terminating null included.
constexpr int32_t kClipBufferSize = 32500;

class SelTextCount {
 public:
  SelTextCount() = default;
  virtual ~SelTextCount() = default;
  SelTextCount(const SelTextCount&) = delete;
  SelTextCount& operator=(const SelTextCount&) = delete;

  int32_t Length = 0;  // characters appended so far

  virtual void AppendChars(const char16_t* chars, int32_t count);
  virtual int32_t Finish();
  // The characters, then carriage return and line feed.
  void AppendLine(const char16_t* chars, int32_t count);
};

// Copies into memory it does not own; text beyond BufferSize - 1 characters
// is dropped so that the terminating null always fits.
class SelTextBuf : public SelTextCount {
 public:
  SelTextBuf(char16_t* buffer, int32_t bufferSize) : Buffer(buffer), BufferSize(bufferSize) {}

  char16_t* Buffer;
  int32_t BufferSize;  // code units, including room for the terminating null

  void AppendChars(const char16_t* chars, int32_t count) override;
  // Writes the null; returns Length + 1.
  int32_t Finish() override;
};

// Owns a 32,500-unit buffer; Finish puts the text on the clipboard, so at
// most 32,499 code units get there (never half a surrogate pair).
class ClipBuffer : public SelTextBuf {
 public:
  ClipBuffer();
  ~ClipBuffer() override;
  int32_t Finish() override;

 private:
  std::unique_ptr<char16_t[]> storage_;
};

}  // namespace HTMLUn2
