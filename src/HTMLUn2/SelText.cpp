/*
 * Filters marker units out of selected text, then counts it, copies it or puts it on the
 * clipboard. AppendLine reaches the derived buffers through the virtual AppendChars. Finish comes
 * last, since it may shorten the text before terminating it.
 */
#include "HTMLUn2/SelText.h"

#include "platform/Clipboard.h"

namespace HTMLUn2 {

namespace {
bool Counted(char16_t c) { return c != kControlMarker && c != kImageMarker; }
}  // namespace

void SelTextCount::AppendChars(const char16_t* chars, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (Counted(chars[i])) ++Length;
}

// Unlike the copying buffers' results, this leaves out the terminating null.
int32_t SelTextCount::Finish() { return Length; }

void SelTextCount::AppendLine(const char16_t* chars, int32_t count) {
  AppendChars(chars, count);
  AppendChars(u"\r\n", 2);
}

void SelTextBuf::AppendChars(const char16_t* chars, int32_t count) {
  // With BufferSize 4, "abcde" stores "abc" and Length stays 3.
  for (int32_t i = 0; i < count; ++i)
    if (Counted(chars[i]) && Length < BufferSize - 1) Buffer[Length++] = chars[i];
}

int32_t SelTextBuf::Finish() {
  // A buffer that filled up in the middle of a surrogate pair drops its
  // first half.
  if (Length > 0 && Length >= BufferSize - 1 && platform::IsHighSurrogate(Buffer[Length - 1])) --Length;
  if (BufferSize > 0) Buffer[Length] = 0;
  return Length + 1;
}

// The base is constructed before storage_, so it gets null first and the body sets Buffer.
ClipBuffer::ClipBuffer() : SelTextBuf(nullptr, kClipBufferSize), storage_(new char16_t[kClipBufferSize]) {
  Buffer = storage_.get();
}

ClipBuffer::~ClipBuffer() = default;

int32_t ClipBuffer::Finish() {
  if (Length > 0 && Length >= BufferSize - 1 && platform::IsHighSurrogate(Buffer[Length - 1])) --Length;
  Buffer[Length] = 0;
  platform::SetClipboardText(Buffer, Length);
  return Length + 1;
}

}  // namespace HTMLUn2
