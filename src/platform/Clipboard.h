#pragma once
// The system clipboard, for the engine's UTF-16 text.
#include "platform/Text.h"

namespace platform {

// Replaces the clipboard's contents with the text given.
void SetClipboardText(const TChar* text, int count);

// The clipboard's plain text (for tests and paste).
TText ClipboardText();

}  // namespace platform
