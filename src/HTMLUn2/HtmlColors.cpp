// Colour attributes (BGCOLOR, TEXT, LINK, COLOR, BORDERCOLOR): the named
// colours and the forgiving hexadecimal reading that pages rely on.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "HTMLUn2/Symbols.h"

namespace HTMLUn2 {

namespace {

// 0xRRGGBB as written in colour tables, in the Windows layout (red low).
constexpr int32_t Rgb(uint32_t rgb) {
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

}  // namespace

// Sorted by name, so that a lookup is a binary search.
constexpr TColorEntry kColorTable[kColorCount] = {
    {"aliceblue", Rgb(0xF0F8FF)},      {"antiquewhite", Rgb(0xFAEBD7)},  {"aqua", Rgb(0x00FFFF)},
    {"aquamarine", Rgb(0x7FFFD4)},     {"azure", Rgb(0xF0FFFF)},         {"beige", Rgb(0xF5F5DC)},
    {"bisque", Rgb(0xFFE4C4)},         {"black", Rgb(0x000000)},         {"blanchedalmond", Rgb(0xFFEBCD)},
    {"blue", Rgb(0x0000FF)},           {"blueviolet", Rgb(0x8A2BE2)},    {"brown", Rgb(0xA52A2A)},
    {"burlywood", Rgb(0xDEB887)},      {"cadetblue", Rgb(0x5F9EA0)},     {"chartreuse", Rgb(0x7FFF00)},
    {"chocolate", Rgb(0xD2691E)},      {"coral", Rgb(0xFF7F50)},         {"cornflowerblue", Rgb(0x6495ED)},
    {"cornsilk", Rgb(0xFFF8DC)},       {"crimson", Rgb(0xDC143C)},       {"cyan", Rgb(0x00FFFF)},
    {"darkblue", Rgb(0x00008B)},       {"darkcyan", Rgb(0x008B8B)},      {"darkgoldenrod", Rgb(0xB8860B)},
    {"darkgray", Rgb(0xA9A9A9)},       {"darkgreen", Rgb(0x006400)},     {"darkgrey", Rgb(0xA9A9A9)},
    {"darkkhaki", Rgb(0xBDB76B)},      {"darkmagenta", Rgb(0x8B008B)},   {"darkolivegreen", Rgb(0x556B2F)},
    {"darkorange", Rgb(0xFF8C00)},     {"darkorchid", Rgb(0x9932CC)},    {"darkred", Rgb(0x8B0000)},
    {"darksalmon", Rgb(0xE9967A)},     {"darkseagreen", Rgb(0x8FBC8F)},  {"darkslateblue", Rgb(0x483D8B)},
    {"darkslategray", Rgb(0x2F4F4F)},  {"darkslategrey", Rgb(0x2F4F4F)}, {"darkturquoise", Rgb(0x00CED1)},
    {"darkviolet", Rgb(0x9400D3)},     {"deeppink", Rgb(0xFF1493)},      {"deepskyblue", Rgb(0x00BFFF)},
    {"dimgray", Rgb(0x696969)},        {"dimgrey", Rgb(0x696969)},       {"dodgerblue", Rgb(0x1E90FF)},
    {"firebrick", Rgb(0xB22222)},      {"floralwhite", Rgb(0xFFFAF0)},   {"forestgreen", Rgb(0x228B22)},
    {"fuchsia", Rgb(0xFF00FF)},        {"gainsboro", Rgb(0xDCDCDC)},     {"ghostwhite", Rgb(0xF8F8FF)},
    {"gold", Rgb(0xFFD700)},           {"goldenrod", Rgb(0xDAA520)},     {"gray", Rgb(0x808080)},
    {"green", Rgb(0x008000)},          {"greenyellow", Rgb(0xADFF2F)},   {"grey", Rgb(0x808080)},
    {"honeydew", Rgb(0xF0FFF0)},       {"hotpink", Rgb(0xFF69B4)},       {"indianred", Rgb(0xCD5C5C)},
    {"indigo", Rgb(0x4B0082)},         {"ivory", Rgb(0xFFFFF0)},         {"khaki", Rgb(0xF0E68C)},
    {"lavender", Rgb(0xE6E6FA)},       {"lavenderblush", Rgb(0xFFF0F5)}, {"lawngreen", Rgb(0x7CFC00)},
    {"lemonchiffon", Rgb(0xFFFACD)},   {"lightblue", Rgb(0xADD8E6)},     {"lightcoral", Rgb(0xF08080)},
    {"lightcyan", Rgb(0xE0FFFF)},      {"lightgoldenrodyellow", Rgb(0xFAFAD2)},
    {"lightgray", Rgb(0xD3D3D3)},      {"lightgreen", Rgb(0x90EE90)},    {"lightgrey", Rgb(0xD3D3D3)},
    {"lightpink", Rgb(0xFFB6C1)},      {"lightsalmon", Rgb(0xFFA07A)},   {"lightseagreen", Rgb(0x20B2AA)},
    {"lightskyblue", Rgb(0x87CEFA)},   {"lightslategray", Rgb(0x778899)}, {"lightslategrey", Rgb(0x778899)},
    {"lightsteelblue", Rgb(0xB0C4DE)}, {"lightyellow", Rgb(0xFFFFE0)},   {"lime", Rgb(0x00FF00)},
    {"limegreen", Rgb(0x32CD32)},      {"linen", Rgb(0xFAF0E6)},         {"magenta", Rgb(0xFF00FF)},
    {"maroon", Rgb(0x800000)},         {"mediumaquamarine", Rgb(0x66CDAA)}, {"mediumblue", Rgb(0x0000CD)},
    {"mediumorchid", Rgb(0xBA55D3)},   {"mediumpurple", Rgb(0x9370DB)},  {"mediumseagreen", Rgb(0x3CB371)},
    {"mediumslateblue", Rgb(0x7B68EE)}, {"mediumspringgreen", Rgb(0x00FA9A)},
    {"mediumturquoise", Rgb(0x48D1CC)}, {"mediumvioletred", Rgb(0xC71585)}, {"midnightblue", Rgb(0x191970)},
    {"mintcream", Rgb(0xF5FFFA)},      {"mistyrose", Rgb(0xFFE4E1)},     {"moccasin", Rgb(0xFFE4B5)},
    {"navajowhite", Rgb(0xFFDEAD)},    {"navy", Rgb(0x000080)},          {"oldlace", Rgb(0xFDF5E6)},
    {"olive", Rgb(0x808000)},          {"olivedrab", Rgb(0x6B8E23)},     {"orange", Rgb(0xFFA500)},
    {"orangered", Rgb(0xFF4500)},      {"orchid", Rgb(0xDA70D6)},        {"palegoldenrod", Rgb(0xEEE8AA)},
    {"palegreen", Rgb(0x98FB98)},      {"paleturquoise", Rgb(0xAFEEEE)}, {"palevioletred", Rgb(0xDB7093)},
    {"papayawhip", Rgb(0xFFEFD5)},     {"peachpuff", Rgb(0xFFDAB9)},     {"peru", Rgb(0xCD853F)},
    {"pink", Rgb(0xFFC0CB)},           {"plum", Rgb(0xDDA0DD)},          {"powderblue", Rgb(0xB0E0E6)},
    {"purple", Rgb(0x800080)},         {"rebeccapurple", Rgb(0x663399)}, {"red", Rgb(0xFF0000)},
    {"rosybrown", Rgb(0xBC8F8F)},      {"royalblue", Rgb(0x4169E1)},     {"saddlebrown", Rgb(0x8B4513)},
    {"salmon", Rgb(0xFA8072)},         {"sandybrown", Rgb(0xF4A460)},    {"seagreen", Rgb(0x2E8B57)},
    {"seashell", Rgb(0xFFF5EE)},       {"sienna", Rgb(0xA0522D)},        {"silver", Rgb(0xC0C0C0)},
    {"skyblue", Rgb(0x87CEEB)},        {"slateblue", Rgb(0x6A5ACD)},     {"slategray", Rgb(0x708090)},
    {"slategrey", Rgb(0x708090)},      {"snow", Rgb(0xFFFAFA)},          {"springgreen", Rgb(0x00FF7F)},
    {"steelblue", Rgb(0x4682B4)},      {"tan", Rgb(0xD2B48C)},           {"teal", Rgb(0x008080)},
    {"thistle", Rgb(0xD8BFD8)},        {"tomato", Rgb(0xFF6347)},        {"turquoise", Rgb(0x40E0D0)},
    {"violet", Rgb(0xEE82EE)},         {"wheat", Rgb(0xF5DEB3)},         {"white", Rgb(0xFFFFFF)},
    {"whitesmoke", Rgb(0xF5F5F5)},     {"yellow", Rgb(0xFFFF00)},        {"yellowgreen", Rgb(0x9ACD32)},
};

namespace {

constexpr bool ColorTableSorted() {
  for (int i = 1; i < kColorCount; ++i) {
    const char* a = kColorTable[i - 1].Name;
    const char* b = kColorTable[i].Name;
    while (*a && *a == *b) ++a, ++b;
    if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) return false;
  }
  return true;
}
static_assert(ColorTableSorted(), "colour names must stand in strictly ascending order");

// The longest name ("lightgoldenrodyellow").
constexpr std::size_t kMaxColorName = 20;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return LowerAscii(c) - 'a' + 10;
}
bool IsAsciiWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view TrimAsciiWhitespace(std::string_view s) {
  while (!s.empty() && IsAsciiWhitespace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAsciiWhitespace(s.back())) s.remove_suffix(1);
  return s;
}

// The table entry of a name in any case of its ASCII letters, or null.
const TColorEntry* FindColorName(std::string_view s) {
  if (s.empty() || s.size() > kMaxColorName) return nullptr;
  char lower[kMaxColorName + 1] = {};
  for (std::size_t i = 0; i < s.size(); ++i) lower[i] = LowerAscii(s[i]);
  const TColorEntry* end = kColorTable + kColorCount;
  const TColorEntry* e =
      std::lower_bound(kColorTable, end, lower, [](const TColorEntry& x, const char* n) { return std::strcmp(x.Name, n) < 0; });
  return e != end && std::strcmp(e->Name, lower) == 0 ? e : nullptr;
}

// The hexadecimal steps for a text that is neither a name nor "#RGB".
int32_t ColorFromDigits(std::string_view s) {
  // 1. At most 128 characters count.
  s = s.substr(0, 128);
  // 2. A leading "#" is dropped.
  if (!s.empty() && s.front() == '#') s.remove_prefix(1);
  // 3. Every character that is no hexadecimal digit counts as "0"
  //    (bytes above 127 included: no character of them is a digit).
  std::string digits;
  digits.reserve(s.size() + 2);
  for (char c : s) digits += IsHexDigit(c) ? c : '0';
  // 4. Padded with "0" to a non-zero multiple of three and cut into thirds.
  while (digits.empty() || digits.size() % 3 != 0) digits += '0';
  std::size_t length = digits.size() / 3;
  std::size_t start = 0;  // where each third's remaining digits begin
  // 5. Of a third longer than 8 only its last 8 digits count.
  if (length > 8) {
    start = length - 8;
    length = 8;
  }
  // 6. Leading zeros shared by all three thirds go, down to two digits.
  auto digitAt = [&](int third, std::size_t i) { return digits[static_cast<std::size_t>(third) * (digits.size() / 3) + start + i]; };
  while (length > 2 && digitAt(0, 0) == '0' && digitAt(1, 0) == '0' && digitAt(2, 0) == '0') {
    ++start;
    --length;
  }
  // 7. The first two digits of each third (or its one digit) are its value.
  auto value = [&](int third) {
    int v = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(length, 2); ++i) v = v * 16 + HexValue(digitAt(third, i));
    return static_cast<uint32_t>(v);
  };
  return Rgb((value(0) << 16) | (value(1) << 8) | value(2));
}

}  // namespace

bool ParseHtmlColor(const std::string& text, int32_t& color) {
  // An empty text is no colour (checked before blanks are stripped, as a
  // text of blanks is read as digits and gives black).
  if (text.empty()) return false;
  const std::string_view s = TrimAsciiWhitespace(text);
  if (s.size() == 11) {
    std::string lower(s);
    for (char& c : lower) c = LowerAscii(c);
    if (lower == "transparent") return false;
  }
  if (const TColorEntry* e = FindColorName(s)) {
    color = e->Value;
    return true;
  }
  // "#RGB": each digit stands for itself twice.
  if (s.size() == 4 && s[0] == '#' && IsHexDigit(s[1]) && IsHexDigit(s[2]) && IsHexDigit(s[3])) {
    const auto twice = [&](std::size_t i) { return static_cast<uint32_t>(HexValue(s[i]) * 0x11); };
    color = Rgb(twice(1) << 16 | twice(2) << 8 | twice(3));
    return true;
  }
  color = ColorFromDigits(s);
  return true;
}

namespace {

// The text with one byte per character: ASCII as it is, every other
// character as "?" (which is no digit and in no name), so that the rules
// count characters, not UTF-8 bytes.
std::string OneBytePerCharacter(std::u16string_view text) {
  std::string out(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x80) out[i] = static_cast<char>(text[i]);
  return out;
}

}  // namespace

bool ParseHtmlColor(std::u16string_view text, int32_t& color) { return ParseHtmlColor(OneBytePerCharacter(text), color); }

bool ParseHtmlColor(TAttribute& attr, int32_t& color) {
  const std::string text = OneBytePerCharacter(attr.Text);
  const bool found = ParseHtmlColor(text, color);
  if (!text.empty() && FindColorName(TrimAsciiWhitespace(text)) == nullptr) {
    const std::size_t p = attr.Text.find(u'#');
    if (p != platform::TText::npos) attr.Text.erase(p, 1);
  }
  return found;
}

}  // namespace HTMLUn2
