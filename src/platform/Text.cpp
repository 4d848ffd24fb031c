/*
 * Converts text between UTF-16 units, QString and UTF-8, and classifies characters for case
 * folding, word selection and line breaking. ToUtf8 holds the rule for surrogates, a pair making
 * one four-byte sequence and a lone half a replacement character; Utf8FromQString, LowerAscii and
 * the non-ASCII output of QuoteForDump rely on it.
 */
#include "platform/Text.h"

namespace platform {

void AppendCodePoint(TText& out, char32_t cp) {
  if (cp < 0x10000) {
    out += IsSurrogate(cp) ? kReplacementChar : static_cast<TChar>(cp);
  } else if (cp <= 0x10FFFF) {
    // The 20 bits left are split ten and ten: U+1F600 leaves 0xF600, whose upper bits 0x3D give
    // 0xD83D and lower bits 0x200 give 0xDE00.
    cp -= 0x10000;
    out += static_cast<TChar>(0xD800 + (cp >> 10));
    out += static_cast<TChar>(0xDC00 + (cp & 0x3FF));
  } else {
    out += kReplacementChar;
  }
}

QString ToQString(TTextView text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

TText FromQString(const QString& text) {
  return TText(reinterpret_cast<const TChar*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

std::string ToUtf8(TTextView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // The increment consumes the low half, which the next pass would otherwise take for a lone
      // one.
      c = PairCodePoint(c, text[++i]);
    } else if (IsSurrogate(c)) {
      c = kReplacementChar;
    }
    // Each branch writes all but the last byte, which has the same form for every length and
    // follows below: U+20AC goes out as E2 82, then AC.
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TText FromUtf8(std::string_view bytes) {
  return FromQString(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string Utf8FromQString(const QString& text) { return ToUtf8(TTextView(reinterpret_cast<const TChar*>(text.utf16()), static_cast<std::size_t>(text.size()))); }

TText Widen(std::string_view latin1) {
  TText out(latin1.size(), u'\0');
  // Without the unsigned cast a signed char would be sign-extended, and 0xE9 would become 0xFFE9
  // instead of 0x00E9.
  for (std::size_t i = 0; i < latin1.size(); ++i) out[i] = static_cast<unsigned char>(latin1[i]);
  return out;
}

std::string LowerAscii(TTextView text, std::size_t n) {
  // Cut before the conversion, so that n counts code units and not UTF-8 bytes; a cut through a
  // pair leaves a lone half, which becomes U+FFFD.
  if (text.size() > n) text = text.substr(0, n);
  std::string out = ToUtf8(text);
  // Bytes of multi-byte sequences are 0x80 or more, so this changes ASCII letters only.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace platform

namespace platform {

std::string QuoteForDump(TTextView text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || (c >= 127 && c < 160)) {
      out += "\\x";
      // Two digits suffice, as c is below 160 here.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c < 127) {
      out += static_cast<char>(c);
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += ToUtf8(text.substr(i, 2));
      ++i;
    } else if (IsSurrogate(c)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
    } else {
      out += ToUtf8(text.substr(i, 1));
    }
  }
  out += '"';
  return out;
}

}  // namespace platform

namespace platform {

namespace {

// Characters of the scripts that break between any two of them.
bool IsIdeographic(TChar u) {
  // The surrogate row stands for U+20000 to U+3FFFF, so the first half alone classifies a pair.
  return (u >= 0x1100 && u <= 0x11FF) ||   // hangul jamo
         (u >= 0x2E80 && u <= 0xA4CF) ||   // CJK radicals, punctuation, kana, CJK ideographs, Yi
         (u >= 0xAC00 && u <= 0xD7A3) ||   // hangul syllables
         (u >= 0xD840 && u <= 0xD8BF) ||   // first halves of the CJK ideographs beyond U+FFFF
         (u >= 0xF900 && u <= 0xFAFF) ||   // CJK compatibility ideographs
         (u >= 0xFE30 && u <= 0xFE4F) ||   // CJK compatibility forms
         (u >= 0xFF00 && u <= 0xFFEF);     // full-width forms
}

}  // namespace

TChar FoldCase(TChar u) {
  if (u < 0x80) return u >= 'A' && u <= 'Z' ? static_cast<TChar>(u + 32) : u;
  if (IsSurrogate(u)) return u;
  // One unit gives one unit, so positions in folded text match those in the original.
  return QChar(u).toLower().unicode();
}

bool IsWordUnit(TChar u) {
  if (u < 0x80) return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  if (IsSurrogate(u)) return true;
  const QChar c(u);
  return c.isLetterOrNumber() || c.isMark();
}

bool IsWordCodePoint(char32_t cp) {
  if (cp <= 0xFFFF) return IsWordUnit(static_cast<TChar>(cp));
  return QChar::isLetterOrNumber(cp) || QChar::isMark(cp);
}

bool BreaksBetween(TChar a, TChar b) {
  // No range of IsIdeographic starts below 0x1100, so two units under it settle the answer without
  // the range tests.
  if (IsLowSurrogate(b) || (a < 0x1100 && b < 0x1100)) return false;
  // A low surrogate ends a pair whose first half was tested before it.
  return IsIdeographic(b) || (IsIdeographic(a) && !IsHighSurrogate(a));
}

}  // namespace platform
