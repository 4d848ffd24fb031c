#include "HTMLUn2/SelText.h"

#include "platform/Clipboard.h"

namespace HTMLUn2 {

namespace {
bool Counted(char c) { return c != kControlMarker && c != kImageMarker; }
}  // namespace

void SelTextCount::AppendChars(const char* chars, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (Counted(chars[i])) ++Length;
}

int32_t SelTextCount::Finish() { return Length; }

void SelTextCount::AppendLine(const char* chars, int32_t count) {
  AppendChars(chars, count);
  AppendChars("\r\n", 2);
}

void SelTextBuf::AppendChars(const char* chars, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (Counted(chars[i]) && Length < BufferSize - 1) Buffer[Length++] = chars[i];
}

int32_t SelTextBuf::Finish() {
  if (BufferSize > 0) Buffer[Length] = 0;
  return Length + 1;
}

ClipBuffer::ClipBuffer() : SelTextBuf(nullptr, kClipBufferSize), storage_(new char[kClipBufferSize]) {
  Buffer = storage_.get();
}

ClipBuffer::~ClipBuffer() = default;

int32_t ClipBuffer::Finish() {
  Buffer[Length] = 0;
  platform::SetClipboardText(Buffer, Length);
  return Length + 1;
}

}  // namespace HTMLUn2
