#pragma once
// The document's characters: UTF-16 code units (the units of QString), from
// the lexer to the canvas. Bytes become characters once, before the lexer
// (TextDecoding.h); after that every text of the document is a TText.
//
// Names of things outside the document (file names, URLs handed to the host,
// face names, messages) stay std::string in UTF-8.
//
// A surrogate pair is two code units but one character: indices and the
// limits that count characters count code units, and the code that measures,
// draws, breaks or selects text steps over a pair as a whole.
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using TChar = char16_t;
using TText = std::u16string;
using TTextView = std::u16string_view;

constexpr TChar kReplacementChar = 0xFFFD;

inline bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline bool IsSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
// The code point a high and a low surrogate make together.
inline char32_t PairCodePoint(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

// Whether position i of s is the second half of a surrogate pair (so that a
// line break, a cursor stop or a selection edge may not stand before it).
inline bool InsidePair(const TChar* s, int count, int i) {
  return i > 0 && i < count && IsLowSurrogate(s[i]) && IsHighSurrogate(s[i - 1]);
}

// Appends the code point as one or two code units (surrogates and values
// beyond U+10FFFF as U+FFFD).
void AppendCodePoint(TText& out, char32_t cp);

QString ToQString(TTextView text);
inline QString ToQString(const TChar* s, int count) { return ToQString(TTextView(s, count < 0 ? 0 : count)); }
TText FromQString(const QString& text);

// UTF-8 to and from the engine's text. Malformed UTF-8 becomes U+FFFD, and a
// lone surrogate becomes U+FFFD in UTF-8 (so the result is always valid).
std::string ToUtf8(TTextView text);
TText FromUtf8(std::string_view bytes);
// UTF-8 strings of the engine (URLs, names) for widgets and the clipboard.
inline QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string Utf8FromQString(const QString& text);

// A text of ASCII characters (keywords, literals in code) as a TText: each
// byte becomes the code unit of the same value.
TText Widen(std::string_view latin1);

// The text with the ASCII letters lower-cased, cut to n code units, as UTF-8
// (for comparing attribute values with keywords such as "center").
std::string LowerAscii(TTextView text, std::size_t n = std::string::npos);

}  // namespace platform

namespace platform {

// A text in double quotes for the dumps: quote and backslash escaped with a
// backslash, the controls (below 32, 127 to 159) as \xNN, a lone half of a
// surrogate pair as \uXXXX, every other character in UTF-8.
std::string QuoteForDump(TTextView text);

}  // namespace platform

namespace platform {

// The unit in lower case, for case-blind find (letters of every script in
// the Basic Multilingual Plane; halves of surrogate pairs stay as they are).
TChar FoldCase(TChar u);

// Whether a unit belongs to a word for double-click selection: letters,
// marks and digits of every script, and the halves of surrogate pairs
// (IsWordCodePoint judges the pair's character).
bool IsWordUnit(TChar u);
// The same for a whole code point (letters, marks and digits; not emoji).
bool IsWordCodePoint(char32_t cp);

// Whether a line may break between the units a and b (b following a) inside
// a run of text without spaces: next to a CJK ideograph, kana or hangul
// syllable, as those scripts write no spaces between words. Never between
// the halves of a surrogate pair.
bool BreaksBetween(TChar a, TChar b);

}  // namespace platform
