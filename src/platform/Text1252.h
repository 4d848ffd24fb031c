#pragma once
// The document's characters are Windows-1252 bytes. They become Unicode only
// when they are drawn or handed to a widget or the clipboard, through one table.
#include <QString>

#include <cstdint>
#include <string>

namespace platform {

// The Unicode code point of a Windows-1252 byte (undefined bytes map to
// themselves, as the C1 controls).
char16_t UnicodeOf(uint8_t byte);

QString ToQString(const char* bytes, int count);
inline QString ToQString(const std::string& s) { return ToQString(s.data(), static_cast<int>(s.size())); }

// The Windows-1252 bytes of a text; characters outside the set become '?'.
std::string FromQString(const QString& text);

}  // namespace platform
