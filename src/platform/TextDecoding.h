#pragma once
// Input decoding: the one stage where the bytes of a file, a buffer or a
// stream become the engine's UTF-16 text.
//
// The character set is found in this order:
//   1. a byte-order mark (UTF-8, UTF-16 LE or BE) decides, and is dropped;
//   2. for HTML, a META tag starting in the first kCharsetScanBytes bytes that
//      names a charset (<META CHARSET=x> or CONTENT="...; charset=x") decides
//      when the name is one the decoder knows;
//   3. text that is valid UTF-8 with at least one multi-byte sequence is UTF-8;
//   4. everything else is Windows-1252, so that every page the 8-bit design
//      read correctly reads the same.
// "iso-8859-1", "latin1" and "us-ascii" mean Windows-1252, as browsers read
// them. Sets beyond UTF-8, UTF-16 and Windows-1252 go through glibc's iconv.
//
// The result never holds U+0000 or the code units the engine reserves as
// markers in its text buffers (2 and 4): they become U+FFFD, as do malformed
// sequences and lone surrogates.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace platform {

constexpr std::size_t kCharsetScanBytes = 1024;

enum class TCharsetKind : uint8_t { Windows1252, Utf8, Utf16LE, Utf16BE, Other };

struct TCharset {
  TCharsetKind Kind = TCharsetKind::Windows1252;
  std::string Name;  // the iconv name for Other
};

enum class TMarkup : uint8_t { Html, PlainText };

// Maps a charset label (any case, blanks around it allowed) onto a set the
// decoder reads; false for an empty or unknown label.
bool CharsetFromLabel(std::string_view label, TCharset& out);

// The set of the bytes by the rules above, and the length of the byte-order
// mark that starts them (0 when there is none).
TCharset DetectCharset(std::string_view bytes, TMarkup markup, std::size_t* bomLength = nullptr);

// The charset a META tag in the first kCharsetScanBytes bytes names, as
// written ("" when there is none).
std::string MetaCharsetLabel(std::string_view bytes);

// Whether the bytes are valid UTF-8 holding at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view bytes);

// Decodes the bytes from the given set (a byte-order mark is not removed).
TText DecodeAs(std::string_view bytes, const TCharset& charset);

// The set DecodeDocument reads the bytes in, and the length of the
// byte-order mark it drops.
TCharset ChooseCharset(std::string_view bytes, TMarkup markup, const std::string& forcedLabel, std::size_t& bomLength);

// The set the bytes declare (a byte-order mark, for HTML a META charset) or
// forcedLabel names, as ChooseCharset chooses it; false when there is none,
// so that the bytes themselves decide (rule 3 or 4 above), which
// TTextDecoder::StartUndeclared does as it decodes.
bool DeclaredCharset(std::string_view bytes, TMarkup markup, const std::string& forcedLabel, TCharset& out,
                     std::size_t& bomLength);

// Detection and decoding in one: forcedLabel, when it names a known set,
// takes the place of detection (a byte-order mark is still dropped).
TText DecodeDocument(std::string_view bytes, TMarkup markup, const std::string& forcedLabel = {});

// The same decoding a piece at a time into the caller's buffer, so that a
// large file never needs its whole text in memory at once (the lexer reads
// it so). The bytes must stay valid while the decoder is used.
class TTextDecoder {
 public:
  // Starts on the bytes, the byte-order mark already left out.
  void Start(std::string_view bytes, const TCharset& charset);
  // Starts on bytes that declare no set: UTF-8 when they are valid UTF-8
  // with a multi-byte sequence, else Windows-1252. ASCII reads the same in
  // both, so the bytes are only judged from the first one beyond ASCII, when
  // the decoding gets there: an ASCII text is read once, not twice.
  void StartUndeclared(std::string_view bytes);
  // Decodes the next piece into out (cap at least 4 units) and returns the
  // number of units written; 0 once everything is decoded. A piece never
  // ends between the halves of a surrogate pair.
  std::size_t Next(char16_t* out, std::size_t cap);

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  TCharsetKind kind_ = TCharsetKind::Windows1252;
  bool undecided_ = false;  // StartUndeclared, and no byte beyond ASCII met yet
  TText whole_;  // sets decoded by iconv are decoded at once
};

// The Unicode code point of a Windows-1252 byte (the five undefined bytes map
// to themselves, as C1 controls).
char16_t UnicodeOf1252(uint8_t byte);

// Replaces U+0000 and the reserved marker code units by U+FFFD in place.
void ReplaceReservedUnits(TText& text);

}  // namespace platform
