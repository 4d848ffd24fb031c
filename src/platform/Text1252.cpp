/*
 * Maps Windows-1252 bytes to Unicode and back, one byte per unit, with a table for 0x80 to 0x9F,
 * the only bytes whose code point can differ from their value.
 */
#include "platform/Text1252.h"

#include <array>

namespace platform {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the set is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t UnicodeOf(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

QString ToQString(const char* bytes, int count) {
  QString out;
  if (count <= 0) return out;
  out.resize(count);
  QChar* d = out.data();
  for (int i = 0; i < count; ++i) d[i] = QChar(UnicodeOf(static_cast<uint8_t>(bytes[i])));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  // Goes unit by unit, so a surrogate pair becomes two question marks.
  for (QChar ch : text) {
    char16_t u = ch.unicode();
    // U+0080 to U+009F are left to the table: U+0081 is found at index 1 and gives 0x81, while
    // U+0080 has no entry and gives '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char found = '?';
    for (int i = 0; i < 32; ++i)
      if (kHigh[static_cast<size_t>(i)] == u) found = static_cast<char>(0x80 + i);
    out += found;
  }
  return out;
}

}  // namespace platform
