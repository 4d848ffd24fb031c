#pragma once
// Buffers that the sections of a document append their selected characters
// to: one that only counts, one that copies into the caller's memory and one
// that copies into its own memory and puts the text on the clipboard.
//
// Characters 2 (a form control's place in a text section) and 4 (an inline
// image's place) are never counted or copied.
#include <cstdint>
#include <memory>

namespace HTMLUn2 {

// Marker bytes in a text section's characters.
constexpr char kControlMarker = 2;
constexpr char kImageMarker = 4;

// Size of the clipboard buffer in bytes, the terminating null included.
constexpr int32_t kClipBufferSize = 32500;

class SelTextCount {
 public:
  SelTextCount() = default;
  virtual ~SelTextCount() = default;
  SelTextCount(const SelTextCount&) = delete;
  SelTextCount& operator=(const SelTextCount&) = delete;

  int32_t Length = 0;  // characters appended so far

  virtual void AppendChars(const char* chars, int32_t count);
  virtual int32_t Finish();
  // The characters, then carriage return and line feed.
  void AppendLine(const char* chars, int32_t count);
};

// Copies into memory it does not own; text beyond BufferSize - 1 characters
// is dropped so that the terminating null always fits.
class SelTextBuf : public SelTextCount {
 public:
  SelTextBuf(char* buffer, int32_t bufferSize) : Buffer(buffer), BufferSize(bufferSize) {}

  char* Buffer;
  int32_t BufferSize;  // bytes, including room for the terminating null

  void AppendChars(const char* chars, int32_t count) override;
  // Writes the null; returns Length + 1.
  int32_t Finish() override;
};

// Owns a 32,500-byte buffer; Finish puts the text on the clipboard, so at
// most 32,499 characters get there.
class ClipBuffer : public SelTextBuf {
 public:
  ClipBuffer();
  ~ClipBuffer() override;
  int32_t Finish() override;

 private:
  std::unique_ptr<char[]> storage_;
};

}  // namespace HTMLUn2
