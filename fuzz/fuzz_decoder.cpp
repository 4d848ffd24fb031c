// Input decoding: detection (byte-order mark, META charset in the first
// 1,024 bytes, valid UTF-8, else Windows-1252) and decoding of every set,
// checked against Qt's own decoders as a second opinion.
//
//   byte 0: bit 0 plain text (no META), bit 1 a forced set (byte 1 picks it)
//   then the document's bytes
#include <QStringDecoder>

#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/TextDecoding.h"

namespace {

using platform::TText;

const char* const kForced[] = {"utf-8", "windows-1252", "utf-16le", "utf-16be", "koi8-r",
                               "iso-8859-5", "shift_jis", "gb18030", "no-such-set", ""};

// The well-formed characters of a text: U+FFFD and lone halves of pairs
// left out (decoders differ in how many U+FFFD a bad sequence gives).
TText WithoutReplacements(const TText& t) {
  TText out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char16_t u = t[i];
    if (platform::IsHighSurrogate(u) && i + 1 < t.size() && platform::IsLowSurrogate(t[i + 1])) {
      out += u;
      out += t[++i];
    } else if (u != platform::kReplacementChar && !platform::IsSurrogate(u)) {
      out += u;
    }
  }
  return out;
}

TText ByQt(QStringConverter::Encoding encoding, std::string_view bytes, bool& error) {
  // A byte-order mark inside the bytes is a character like any other.
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString s = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  error = decoder.hasError();
  TText t = platform::FromQString(s);
  platform::ReplaceReservedUnits(t);
  return t;
}

// What every decoded text must be: no NUL, no marker unit, no lone half of
// a surrogate pair.
void CheckClean(const TText& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char16_t u = t[i];
    fuzz::Check(u != 0 && u != 2 && u != 4, "decoded text holds no NUL and no marker unit");
    if (platform::IsHighSurrogate(u)) {
      fuzz::Check(i + 1 < t.size() && platform::IsLowSurrogate(t[i + 1]), "a high surrogate is followed by a low one");
      ++i;
    } else {
      fuzz::Check(!platform::IsLowSurrogate(u), "no low surrogate stands alone");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const uint8_t pick = in.Byte();
  const std::string_view bytes = in.Rest();
  const platform::TMarkup markup = options & 1 ? platform::TMarkup::PlainText : platform::TMarkup::Html;
  const std::string forced = options & 2 ? kForced[pick % std::size(kForced)] : "";

  std::size_t bom = 0;
  const platform::TCharset detected = platform::DetectCharset(bytes, markup, &bom);
  const TText text = platform::DecodeDocument(bytes, markup, forced);
  CheckClean(text);

  platform::TCharset forcedSet;
  const bool isForced = bom == 0 && platform::CharsetFromLabel(forced, forcedSet);
  const platform::TCharset used = isForced ? forcedSet : detected;
  const std::string_view body = bytes.substr(bom);
  bool error = false;
  switch (used.Kind) {
    case platform::TCharsetKind::Windows1252: {
      // One unit per byte; outside 0x80 to 0x9F the set is Latin-1.
      fuzz::Check(text.size() == body.size(), "Windows-1252 gives one unit per byte");
      const TText latin1 = ByQt(QStringConverter::Latin1, body, error);
      for (std::size_t i = 0; i < body.size(); ++i) {
        const auto b = static_cast<unsigned char>(body[i]);
        if (b < 0x80 || b > 0x9F) fuzz::Check(text[i] == latin1[i], "Windows-1252 agrees with Latin-1 outside 0x80-0x9F");
        else fuzz::Check(text[i] == platform::UnicodeOf1252(b), "0x80-0x9F are Windows-1252's characters");
      }
      break;
    }
    case platform::TCharsetKind::Utf8: {
      fuzz::Check(text.size() <= body.size(), "UTF-8 gives no more units than bytes");
      const TText qt = ByQt(QStringConverter::Utf8, body, error);
      if (!error)
        fuzz::Check(text == qt, "valid UTF-8 decodes as Qt decodes it");
      else
        fuzz::Check(WithoutReplacements(text) == WithoutReplacements(qt),
                    "malformed UTF-8 keeps every well-formed character Qt keeps");
      break;
    }
    case platform::TCharsetKind::Utf16LE:
    case platform::TCharsetKind::Utf16BE: {
      fuzz::Check(text.size() == (body.size() + 1) / 2, "UTF-16 gives one unit per two bytes");
      const TText qt = ByQt(used.Kind == platform::TCharsetKind::Utf16LE ? QStringConverter::Utf16LE
                                                                      : QStringConverter::Utf16BE,
                          body.substr(0, body.size() / 2 * 2), error);
      fuzz::Check(WithoutReplacements(text.substr(0, body.size() / 2)) == WithoutReplacements(qt),
                  "UTF-16 keeps every well-formed character Qt keeps");
      break;
    }
    case platform::TCharsetKind::Other:
      // iconv's sets: at most one unit pair per byte and one U+FFFD per bad byte.
      fuzz::Check(text.size() <= 2 * body.size() + 2, "a decoded text stays in proportion to its bytes");
      break;
  }

  // Decoded a piece at a time (as the lexer reads), the text is the same.
  {
    platform::TTextDecoder pieces;
    pieces.Start(body, used);
    const std::size_t cap = 4 + pick % 61;
    TText joined;
    char16_t buffer[64];
    for (std::size_t n; (n = pieces.Next(buffer, cap)) > 0;) {
      fuzz::Check(n <= cap, "a piece fits its buffer");
      fuzz::Check(!platform::IsHighSurrogate(buffer[n - 1]) || joined.size() + n == text.size(),
                  "a piece never ends between the halves of a pair");
      joined.append(buffer, n);
    }
    fuzz::Check(joined == text, "decoding a piece at a time gives the same text");
  }

  // As the lexer starts: a declared set, or undeclared bytes judged from the
  // first one beyond ASCII as the pieces reach it.
  {
    platform::TTextDecoder pieces;
    platform::TCharset declared;
    std::size_t declaredBom = 0;
    if (platform::DeclaredCharset(bytes, markup, forced, declared, declaredBom)) {
      fuzz::Check(declaredBom == bom && declared.Kind == used.Kind && declared.Name == used.Name,
                  "a declared set is the set chosen");
      pieces.Start(body, declared);
    } else {
      fuzz::Check(bom == 0 && !isForced, "bytes without a declaration have no byte-order mark and no forced set");
      pieces.StartUndeclared(bytes);
    }
    const std::size_t cap = 4 + (pick * 7) % 61;
    TText joined;
    char16_t buffer[64];
    for (std::size_t n; (n = pieces.Next(buffer, cap)) > 0;) {
      fuzz::Check(n <= cap, "a piece fits its buffer");
      joined.append(buffer, n);
    }
    fuzz::Check(joined == text, "decoding undeclared bytes as they come gives the same text");
  }

  // Detection by itself: a UTF-8 guess needs valid UTF-8 with a multi-byte
  // sequence, which Qt's decoder confirms.
  if (bom == 0 && detected.Kind == platform::TCharsetKind::Utf8 && platform::MetaCharsetLabel(bytes).empty()) {
    ByQt(QStringConverter::Utf8, bytes, error);
    fuzz::Check(!error, "undeclared bytes are read as UTF-8 only when they are valid UTF-8");
  }
  if (platform::IsMultiByteUtf8(bytes)) {
    ByQt(QStringConverter::Utf8, bytes, error);
    fuzz::Check(!error, "IsMultiByteUtf8 holds only for valid UTF-8");
  }
  return 0;
}
