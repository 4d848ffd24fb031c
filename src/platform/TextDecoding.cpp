#include "platform/TextDecoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the set is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A unit that may not stand in the engine's text: U+0000 ends C strings and
// the section buffers, 2 and 4 mark form controls and images there.
constexpr bool IsReserved(char16_t u) { return u == 0 || u == 2 || u == 4; }

constexpr std::array<char16_t, 256> Make1252() {
  std::array<char16_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    char16_t u = b >= 0x80 && b <= 0x9F ? kHigh[static_cast<std::size_t>(b - 0x80)] : static_cast<char16_t>(b);
    t[static_cast<std::size_t>(b)] = IsReserved(u) ? kReplacementChar : u;
  }
  return t;
}
constexpr auto k1252 = Make1252();

// Whether the 16 bytes at p are all ASCII and none is a reserved unit (so
// each becomes the code unit of its own value).
#if defined(__SSE2__)
inline bool PlainAsciiBlock(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if (_mm_movemask_epi8(v) != 0) return false;
  // All of them at least 5 (0, 2 and 4 are reserved; 1 and 3 are rare enough
  // to take the byte-wise path).
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(5)), v)) == 0xFFFF;
}
inline void WidenBlock(const unsigned char* p, char16_t* d) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i z = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, z));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, z));
}
#endif

// Widens the plain ASCII bytes (PlainAsciiBlock) that start [p, p + n) into
// d, 32 and then 16 at a time, and returns how many it took (a multiple of
// 16); the caller goes on byte by byte from there.
inline std::size_t WidenPlainAscii(const unsigned char* p, char16_t* d, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i five = _mm_set1_epi8(5);
  for (; i + 32 <= n; i += 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
    // No byte at or above 0x80 and none below 5 in either half.
    const __m128i atLeast5 = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(a, five), a), _mm_cmpeq_epi8(_mm_max_epu8(b, five), b));
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0 || _mm_movemask_epi8(atLeast5) != 0xFFFF) break;
    const __m128i z = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(a, z));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(a, z));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16), _mm_unpacklo_epi8(b, z));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 24), _mm_unpackhi_epi8(b, z));
  }
  for (; i + 16 <= n && PlainAsciiBlock(p + i); i += 16) WidenBlock(p + i, d + i);
#else
  (void)p;
  (void)d;
  (void)n;
#endif
  return i;
}

// One UTF-8 sequence at p (p < e, *p >= 0x80): its code point, or -1 for an
// ill-formed sequence. Advances p past the sequence, or past its longest
// well-formed start when it is ill-formed (each such start becomes one U+FFFD).
inline int32_t NextUtf8(const unsigned char*& p, const unsigned char* e) {
  const unsigned c = *p++;
  int need;
  int32_t cp;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = static_cast<int32_t>(c & 0x1F);
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = static_cast<int32_t>(c & 0x0F);
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = static_cast<int32_t>(c & 0x07);
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return -1;
  }
  for (int k = 0; k < need; ++k) {
    if (p >= e || *p < lo || *p > hi) return -1;
    cp = (cp << 6) | (*p++ & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

// Decodes UTF-8 from p into d while input is left and d is below stop, which
// must leave room for one more unit (a pair); advances p past what it read
// and returns the end of what it wrote.
char16_t* DecodeUtf8Run(const unsigned char*& p, const unsigned char* e, char16_t* d, char16_t* const stop) {
  while (p < e && d < stop) {
    // ASCII goes in whole blocks; one byte (one unit) per unit of room.
    const std::size_t plain = WidenPlainAscii(p, d, std::min(static_cast<std::size_t>(e - p), static_cast<std::size_t>(stop - d)));
    p += plain;
    d += plain;
    if (p >= e || d >= stop) break;
    if (*p < 0x80) {
      *d++ = k1252[*p++];
      continue;
    }
    const int32_t cp = NextUtf8(p, e);
    if (cp < 0) {
      *d++ = kReplacementChar;
    } else if (cp < 0x10000) {
      *d++ = static_cast<char16_t>(cp);
    } else {
      *d++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return d;
}

void DecodeUtf8(std::string_view bytes, TText& out) {
  // Never more units than bytes, so with one unit to spare the run never
  // stops for room before the input ends.
  out.resize(bytes.size() + 1);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  char16_t* d = DecodeUtf8Run(p, p + bytes.size(), out.data(), out.data() + bytes.size());
  out.resize(static_cast<std::size_t>(d - out.data()));
}

// Decodes the n Windows-1252 bytes at p into the n units at d.
inline void Widen1252(const unsigned char* p, char16_t* d, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    i += WidenPlainAscii(p + i, d + i, n - i);
    if (i < n) {
      d[i] = k1252[p[i]];
      ++i;
    }
  }
}

void Decode1252(std::string_view bytes, TText& out) {
  out.resize(bytes.size());
  Widen1252(reinterpret_cast<const unsigned char*>(bytes.data()), out.data(), bytes.size());
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, TText& out) {
  const std::size_t units = bytes.size() / 2;
  out.resize(units + (bytes.size() % 2));
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned a = p[2 * i], b = p[2 * i + 1];
    out[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  // An odd last byte is half a code unit.
  if (bytes.size() % 2) out[units] = kReplacementChar;
}

void DecodeIconv(std::string_view bytes, const std::string& name, TText& out) {
  out.clear();
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    Decode1252(bytes, out);
    return;
  }
  std::vector<char> buf(64 * 1024);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  auto flush = [&](char* outPtr) {
    const std::size_t n = static_cast<std::size_t>(outPtr - buf.data()) / 2;
    const auto* q = reinterpret_cast<const unsigned char*>(buf.data());
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char16_t>(q[2 * i] | (q[2 * i + 1] << 8));
  };
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    flush(o);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // A byte the set does not define, or a sequence cut off at the end.
    out += kReplacementChar;
    if (errno == EINVAL) break;
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    flush(o);
  }
  iconv_close(cd);
}

// Lone surrogates (UTF-16 input, or a set whose decoder passes them) become
// U+FFFD, and so do the reserved units.
void Clean(TText& t, bool checkSurrogates) {
  const std::size_t n = t.size();
  char16_t* s = t.data();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = s[i];
    if (IsReserved(u)) {
      s[i] = kReplacementChar;
    } else if (checkSurrogates && IsSurrogate(u)) {
      if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(s[i + 1]))
        ++i;
      else
        s[i] = kReplacementChar;
    }
  }
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(s[at + i]) != word[i]) return false;
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The label that follows "charset" in a CONTENT value ("text/html; charset=utf-8").
std::string LabelInContent(std::string_view v) {
  for (std::size_t i = 0; i + 7 <= v.size(); ++i) {
    if (!StartsWithNoCase(v, i, "charset")) continue;
    std::size_t j = i + 7;
    while (j < v.size() && IsSpace(v[j])) ++j;
    if (j >= v.size() || v[j] != '=') continue;
    ++j;
    while (j < v.size() && IsSpace(v[j])) ++j;
    if (j < v.size() && (v[j] == '"' || v[j] == '\'')) ++j;
    std::size_t k = j;
    while (k < v.size() && !IsSpace(v[k]) && v[k] != ';' && v[k] != '"' && v[k] != '\'') ++k;
    return std::string(v.substr(j, k - j));
  }
  return {};
}

}  // namespace

char16_t UnicodeOf1252(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[static_cast<std::size_t>(byte - 0x80)];
  return byte;
}

void ReplaceReservedUnits(TText& text) { Clean(text, false); }

bool CharsetFromLabel(std::string_view label, TCharset& out) {
  while (!label.empty() && IsSpace(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsSpace(label.back())) label.remove_suffix(1);
  if (label.empty() || label.size() > 40) return false;
  std::string l;
  for (char c : label) {
    // Only the characters of charset names: the name goes to iconv_open, and
    // must not be read there as a path or a list of options.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ':';
    if (!ok) return false;
    l += Lower(c);
  }
  static const char* const k1252Labels[] = {"windows-1252", "cp1252",     "x-cp1252", "iso-8859-1", "iso8859-1",
                                            "iso_8859-1",   "latin1",     "l1",       "us-ascii",   "ascii",
                                            "cp819",        "ibm819",     "iso-ir-100", "csisolatin1",
                                            "ansi_x3.4-1968", "iso_8859-1:1987"};
  for (const char* n : k1252Labels)
    if (l == n) {
      out = {TCharsetKind::Windows1252, {}};
      return true;
    }
  if (l == "utf-8" || l == "utf8" || l == "unicode-1-1-utf-8") {
    out = {TCharsetKind::Utf8, {}};
    return true;
  }
  if (l == "utf-16" || l == "utf-16le" || l == "ucs-2" || l == "unicode") {
    out = {TCharsetKind::Utf16LE, {}};
    return true;
  }
  if (l == "utf-16be") {
    out = {TCharsetKind::Utf16BE, {}};
    return true;
  }
  iconv_t cd = iconv_open("UTF-16LE", l.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  out = {TCharsetKind::Other, l};
  return true;
}

std::string MetaCharsetLabel(std::string_view bytes) {
  const std::string_view s = bytes.substr(0, std::min(bytes.size(), kCharsetScanBytes));
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t lt = s.find('<', i);
    if (lt == std::string_view::npos) break;
    if (s.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = s.find("-->", lt + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    i = lt + 1;
    if (!StartsWithNoCase(s, lt + 1, "meta") || lt + 5 >= s.size() || !(IsSpace(s[lt + 5]) || s[lt + 5] == '/'))
      continue;
    // The attributes of the META tag, up to its ">".
    std::size_t j = lt + 5;
    std::string charset, content;
    bool contentType = false;
    while (j < s.size() && s[j] != '>') {
      while (j < s.size() && (IsSpace(s[j]) || s[j] == '/')) ++j;
      const std::size_t n0 = j;
      while (j < s.size() && !IsSpace(s[j]) && s[j] != '=' && s[j] != '>' && s[j] != '/') ++j;
      std::string name;
      for (std::size_t k = n0; k < j; ++k) name += Lower(s[k]);
      while (j < s.size() && IsSpace(s[j])) ++j;
      std::string value;
      if (j < s.size() && s[j] == '=') {
        ++j;
        while (j < s.size() && IsSpace(s[j])) ++j;
        if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
          const char q = s[j++];
          const std::size_t v0 = j;
          while (j < s.size() && s[j] != q) ++j;
          value = std::string(s.substr(v0, j - v0));
          if (j < s.size()) ++j;
        } else {
          const std::size_t v0 = j;
          while (j < s.size() && !IsSpace(s[j]) && s[j] != '>') ++j;
          value = std::string(s.substr(v0, j - v0));
        }
      } else if (name.empty()) {
        if (j < s.size() && s[j] != '>') ++j;  // a stray character
        continue;
      }
      if (name == "charset" && charset.empty()) charset = value;
      if (name == "content" && content.empty()) content = value;
      if (name == "http-equiv") {
        std::string v;
        for (char c : value) v += Lower(c);
        contentType = v == "content-type";
      }
    }
    if (!charset.empty()) return charset;
    if (contentType) {
      std::string label = LabelInContent(content);
      if (!label.empty()) return label;
    }
    i = j;
  }
  return {};
}

bool IsMultiByteUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* e = p + bytes.size();
  bool multi = false;
  while (p < e) {
#if defined(__SSE2__)
    if (e - p >= 64) {
      const __m128i any = _mm_or_si128(
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))),
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48))));
      if (_mm_movemask_epi8(any) == 0) {
        p += 64;
        continue;
      }
    }
    if (e - p >= 16 && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) {
      p += 16;
      continue;
    }
#endif
    if (*p < 0x80) {
      ++p;
      continue;
    }
    if (NextUtf8(p, e) < 0) return false;
    multi = true;
  }
  return multi;
}

TCharset DetectCharset(std::string_view bytes, TMarkup markup, std::size_t* bomLength) {
  std::size_t bom = 0;
  TCharset cs;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bom = 3;
    cs.Kind = TCharsetKind::Utf8;
  } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) {
    bom = 2;
    cs.Kind = TCharsetKind::Utf16LE;
  } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) {
    bom = 2;
    cs.Kind = TCharsetKind::Utf16BE;
  } else {
    TCharset meta;
    if (markup == TMarkup::Html && CharsetFromLabel(MetaCharsetLabel(bytes), meta)) {
      // Bytes that hold an ASCII META tag cannot be UTF-16; browsers read
      // such a declaration as UTF-8.
      if (meta.Kind == TCharsetKind::Utf16LE || meta.Kind == TCharsetKind::Utf16BE) meta = {TCharsetKind::Utf8, {}};
      cs = meta;
    } else {
      cs.Kind = IsMultiByteUtf8(bytes) ? TCharsetKind::Utf8 : TCharsetKind::Windows1252;
    }
  }
  if (bomLength) *bomLength = bom;
  return cs;
}

TText DecodeAs(std::string_view bytes, const TCharset& charset) {
  TText out;
  switch (charset.Kind) {
    case TCharsetKind::Windows1252:
      Decode1252(bytes, out);
      break;
    case TCharsetKind::Utf8:
      DecodeUtf8(bytes, out);
      break;
    case TCharsetKind::Utf16LE:
    case TCharsetKind::Utf16BE:
      DecodeUtf16(bytes, charset.Kind == TCharsetKind::Utf16BE, out);
      Clean(out, true);
      break;
    case TCharsetKind::Other:
      DecodeIconv(bytes, charset.Name, out);
      Clean(out, true);
      break;
  }
  return out;
}

bool DeclaredCharset(std::string_view bytes, TMarkup markup, const std::string& forcedLabel, TCharset& out,
                     std::size_t& bomLength) {
  bomLength = 0;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bomLength = 3;
    out = {TCharsetKind::Utf8, {}};
    return true;
  }
  if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
    bomLength = 2;
    out = {bytes[0] == '\xFF' ? TCharsetKind::Utf16LE : TCharsetKind::Utf16BE, {}};
    return true;
  }
  if (CharsetFromLabel(forcedLabel, out)) return true;
  TCharset meta;
  if (markup == TMarkup::Html && CharsetFromLabel(MetaCharsetLabel(bytes), meta)) {
    // As DetectCharset: an ASCII META tag cannot declare UTF-16.
    if (meta.Kind == TCharsetKind::Utf16LE || meta.Kind == TCharsetKind::Utf16BE) meta = {TCharsetKind::Utf8, {}};
    out = meta;
    return true;
  }
  return false;
}

TCharset ChooseCharset(std::string_view bytes, TMarkup markup, const std::string& forcedLabel, std::size_t& bomLength) {
  TCharset cs = DetectCharset(bytes, markup, &bomLength);
  TCharset forced;
  if (bomLength == 0 && CharsetFromLabel(forcedLabel, forced)) cs = forced;
  return cs;
}

TText DecodeDocument(std::string_view bytes, TMarkup markup, const std::string& forcedLabel) {
  std::size_t bom = 0;
  const TCharset cs = ChooseCharset(bytes, markup, forcedLabel, bom);
  return DecodeAs(bytes.substr(bom), cs);
}

void TTextDecoder::Start(std::string_view bytes, const TCharset& charset) {
  bytes_ = bytes;
  pos_ = 0;
  kind_ = charset.Kind;
  undecided_ = false;
  whole_.clear();
  if (kind_ == TCharsetKind::Other) {
    whole_ = DecodeAs(bytes, charset);
    bytes_ = {};
  }
}

void TTextDecoder::StartUndeclared(std::string_view bytes) {
  Start(bytes, {TCharsetKind::Windows1252, {}});
  undecided_ = true;
}

std::size_t TTextDecoder::Next(char16_t* out, std::size_t cap) {
  std::size_t n = 0;
  if (undecided_) {
    // ASCII as both sets read it, up to the first byte beyond it; from there
    // on the rest decides (what comes before it is valid UTF-8 and holds no
    // multi-byte sequence either way).
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    const std::size_t m = std::min(cap, bytes_.size() - pos_);
    while (n < m) {
      n += WidenPlainAscii(p + n, out + n, m - n);
      if (n < m) {
        if (p[n] >= 0x80) break;
        out[n] = k1252[p[n]];
        ++n;
      }
    }
    pos_ += n;
    if (pos_ < bytes_.size() && n < m) {
      undecided_ = false;
      kind_ = IsMultiByteUtf8(bytes_.substr(pos_)) ? TCharsetKind::Utf8 : TCharsetKind::Windows1252;
    }
    if (n > 0 || pos_ >= bytes_.size()) return n;
  }
  switch (kind_) {
    case TCharsetKind::Other: {
      n = std::min(cap, whole_.size() - pos_);
      if (n > 0 && n < whole_.size() - pos_ && IsHighSurrogate(whole_[pos_ + n - 1])) --n;
      std::memcpy(out, whole_.data() + pos_, n * sizeof(char16_t));
      pos_ += n;
      return n;
    }
    case TCharsetKind::Windows1252: {
      n = std::min(cap, bytes_.size() - pos_);
      Widen1252(reinterpret_cast<const unsigned char*>(bytes_.data() + pos_), out, n);
      pos_ += n;
      return n;
    }
    case TCharsetKind::Utf8: {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
      const auto* e = reinterpret_cast<const unsigned char*>(bytes_.data()) + bytes_.size();
      char16_t* const d = DecodeUtf8Run(p, e, out, out + cap - 1);  // room for a pair
      pos_ = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(bytes_.data()));
      return static_cast<std::size_t>(d - out);
    }
    case TCharsetKind::Utf16LE:
    case TCharsetKind::Utf16BE: {
      // The piece ends before a first half whose second half is in the next
      // piece, so that the halves are judged together.
      if (pos_ >= bytes_.size()) return 0;
      const bool big = kind_ == TCharsetKind::Utf16BE;
      const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
      const std::size_t units = bytes_.size() / 2;
      std::size_t u = pos_ / 2;
      auto unitAt = [&](std::size_t k) {
        const unsigned a = p[2 * k], b = p[2 * k + 1];
        return static_cast<char16_t>(big ? (a << 8) | b : (b << 8) | a);
      };
      while (u < units && n < cap) {
        const char16_t c = unitAt(u);
        if (IsHighSurrogate(c) && u + 1 < units && IsLowSurrogate(unitAt(u + 1))) {
          if (n + 2 > cap) break;
          out[n++] = c;
          out[n++] = unitAt(u + 1);
          u += 2;
          continue;
        }
        out[n++] = IsSurrogate(c) || IsReserved(c) ? kReplacementChar : c;
        ++u;
      }
      pos_ = u * 2;
      // An odd last byte is half a code unit.
      if (u == units && (bytes_.size() % 2) && pos_ < bytes_.size() && n < cap) {
        out[n++] = kReplacementChar;
        pos_ = bytes_.size();
      }
      return n;
    }
  }
  return n;
}

}  // namespace platform
