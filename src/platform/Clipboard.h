#pragma once
// The system clipboard, for the engine's 8-bit text.
#include <string>

namespace platform {

// Replaces the clipboard's contents with the Windows-1252 text given.
void SetClipboardText(const char* bytes, int count);

// The clipboard's plain text as Windows-1252 bytes (for tests and paste).
std::string ClipboardText();

}  // namespace platform
