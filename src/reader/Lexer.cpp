#include "reader/Lexer.h"

#include <array>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/FileBytes.h"
#include "platform/TextDecoding.h"

namespace HtmlReader {

using namespace HTMLUn2;

// Out of line on purpose: see AppendUnits below.
[[gnu::noinline]] void detail::CopyUnits(TChar* to, const TChar* from, std::size_t n) {
  std::memcpy(to, from, n * sizeof(TChar));
}


namespace {

// The text reader's run stops at control characters other than the line end
// and at the markup characters.
constexpr std::array<bool, 256> MakeTextChar() {
  std::array<bool, 256> t{};
  for (int i = 32; i < 256; ++i) t[i] = true;
  t[13] = true;
  t['&'] = t['<'] = t['>'] = false;
  return t;
}
constexpr auto kTextCharTable = MakeTextChar();
inline bool IsTextChar(TChar c) { return c > 255 || kTextCharTable[c]; }

// Bytes a text run may copy straight from the source: text characters that
// NextChar would pass unchanged, blanks excluded (they are folded into one).
constexpr std::array<bool, 256> MakePlainRun(bool withSpace) {
  std::array<bool, 256> t{};
  for (int i = 33; i < 256; ++i) t[i] = true;
  t['&'] = t['<'] = t['>'] = false;
  t[' '] = withSpace;
  return t;
}
constexpr auto kPlainRun = MakePlainRun(false);
constexpr auto kPlainRunKeep = MakePlainRun(true);
inline bool Plain(const bool* table, TChar c) { return c > 255 || table[c]; }

#if defined(__SSE2__)
// How many of the 8 code units at p a text run copies as they stand: units
// of kPlainRun (kPlainRunKeep when keeping spaces; every unit above 255 is
// plain), and when folding also a single space that an ordinary unit follows.
template <bool keepSpaces>
int PlainPrefix(const TChar* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Unsigned comparison through the sign bit: units are 0 to 65,535.
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i above32 = _mm_cmpgt_epi16(_mm_xor_si128(v, flip), _mm_set1_epi16(static_cast<short>(0x8000 + 32)));
  const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')), _mm_cmpeq_epi16(v, _mm_set1_epi16('<'))),
                                      _mm_cmpeq_epi16(v, _mm_set1_epi16('>')));
  const __m128i zero = _mm_setzero_si128();
  const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_andnot_si128(markup, above32), zero)));
  const unsigned space = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(v, _mm_set1_epi16(' ')), zero)));
  // A space in the last place has no known follower and stops the block.
  const unsigned bad = keepSpaces ? ~(plain | space) & 0xFFu : (~(plain | space) | (space & ~(plain >> 1))) & 0xFFu;
  return bad ? __builtin_ctz(bad) : 8;
}
#endif

// A chunk that holds only the end-of-input character; sources point at it
// when they are used up, so every later read gives 26 again.
const TChar kEofChunk[1] = {kEofChar};

inline bool IsLetter(TChar c) { return c >= 'A' && c <= 'Z'; }
inline bool IsDigit(TChar c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(TChar c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool IsBlankByte(TChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsLetterChar(TChar c) { return static_cast<unsigned>((c | 0x20) - 'a') < 26u; }

// The integer conversion of attribute values: an optional sign and decimal
// digits that fit 32 bits; anything else does not convert.
bool ConvertInteger(std::u16string_view s, int32_t& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  out = static_cast<int32_t>(v);
  return true;
}

int32_t IntegerOrZero(std::u16string_view s) {
  int32_t v = 0;
  return ConvertInteger(s, v) ? v : 0;
}

// The number of an attribute value: "50" and "50%" are 50, anything else 0.
int32_t NumberOrPercent(std::u16string_view v) {
  // Only a sign or a digit can start a number; most values are words.
  if (v.empty() || !(IsDigit(v[0]) || v[0] == '+' || v[0] == '-')) return 0;
  const std::size_t pc = v.find(u'%');
  return IntegerOrZero(pc != std::u16string_view::npos && pc + 1 == v.size() ? v.substr(0, pc) : v);
}

bool EqualsIgnoringCase(const TText& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (detail::UpperChar(a[i]) != detail::UpperChar(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == '\0';
}

// Appends n units. A long copy goes out of line on purpose: for a copy of
// bounded but unknown length the compiler expands a string instruction whose
// start-up costs more than the library's copy of the short runs the lexer
// moves. Most runs are a few units (a blank between two tags).
[[gnu::noinline]] void AppendLong(TText& to, const TChar* from, std::size_t n) { to.append(from, n); }
inline void AppendUnits(TText& to, const TChar* from, std::size_t n) {
  if (n <= 4) {
    for (std::size_t i = 0; i < n; ++i) to.push_back(from[i]);
  } else {
    AppendLong(to, from, n);
  }
}

#if defined(__SSE2__)
// Bit k set when unit k of the 8 at p is an ASCII letter.
inline unsigned LetterBits(const TChar* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // (unit | 0x20) - 'a' is 0 to 25 exactly for the letters of either case.
  const __m128i t = _mm_sub_epi16(_mm_or_si128(v, _mm_set1_epi16(0x20)), _mm_set1_epi16('a'));
  const __m128i letter = _mm_cmpeq_epi16(_mm_subs_epu16(t, _mm_set1_epi16(25)), _mm_setzero_si128());
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(letter, _mm_setzero_si128())));
}
#endif

// The end of the ASCII letters that start [p, e).
inline const TChar* SkipLetters(const TChar* p, const TChar* e) {
#if defined(__SSE2__)
  while (e - p >= 8) {
    const unsigned bits = LetterBits(p);
    if (bits != 0xFF) return p + __builtin_ctz(~bits);
    p += 8;
  }
#endif
  while (p < e && IsLetterChar(*p)) ++p;
  return p;
}

// A name as the table lookups take it: its first 16 bytes as two words
// (HTMLUn2::NameWord), and its length.
struct TPackedName {
  uint64_t Lo, Hi;
  std::size_t Size;
  THtmlSymbol Tag(bool endTag) const {
    return Size >= 1 && Size <= kMaxNameLength ? LookupTagWords(Lo, Hi, Size, endTag) : syUnknownTag;
  }
  THtmlSymbol Attribute() const {
    return Size >= 1 && Size <= kMaxNameLength ? LookupAttributeWords(Lo, Hi, Size) : syUnknownAttr;
  }
};

// Writes the name made of the letter lead (0: none) and the letters [p, q),
// upper-cased and cut to cap bytes (cap at least 16), to out, with zeros after
// it up to 16 bytes, and returns it packed. e: the end of the units readable
// from p.
inline TPackedName PackName(TChar lead, const TChar* p, const TChar* q, const TChar* e, char* out, std::size_t cap) {
  const std::size_t first = lead ? 1 : 0;
  const std::size_t n = std::min(static_cast<std::size_t>(q - p) + first, cap);
#if defined(__SSE2__)
  if (n <= 16 && e - p >= 16) {
    // Letters fit a byte; units beyond the name may not, and are masked off.
    __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
    if (first) bytes = _mm_or_si128(_mm_slli_si128(bytes, 1), _mm_cvtsi32_si128(lead));
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i inName = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)), index);
    bytes = _mm_and_si128(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xDF))), inName);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    return {static_cast<uint64_t>(_mm_cvtsi128_si64(bytes)),
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes))), n};
  }
#endif
  // Clearing bit 5 upper-cases a letter.
  uint64_t lo = static_cast<uint64_t>(lead & 0xDF), hi = 0;
  std::size_t k = first;
  for (; k < 8 && k < n; ++k) lo |= static_cast<uint64_t>(*p++ & 0xDF) << (8 * k);
  for (; k < 16 && k < n; ++k) hi |= static_cast<uint64_t>(*p++ & 0xDF) << (8 * (k - 8));
  for (std::size_t b = 0; b < 8; ++b) {
    out[b] = static_cast<char>(lo >> (8 * b));
    out[b + 8] = static_cast<char>(hi >> (8 * b));
  }
  for (; k < n; ++k) out[k] = static_cast<char>(*p++ & 0xDF);
  return {lo, hi, n};
}

// The first "-" or character 26 in [p, e); e when there is none.
inline const TChar* FindDashOrEnd(const TChar* p, const TChar* e) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (e - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('-')), _mm_cmpeq_epi16(v, _mm_set1_epi16(kEofChar)));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hit, zero)));
    if (bits != 0) return p + __builtin_ctz(bits);
    p += 8;
  }
#endif
  while (p < e && *p != '-' && *p != kEofChar) ++p;
  return p;
}

// The first unit of [p, e) that ends a quoted value read in one piece: the
// quote, "&", or a unit NextChar would not pass unchanged (line ends, tabs,
// "<") or character 26; e when there is none.
inline const TChar* FindQuotedEnd(const TChar* p, const TChar* e, TChar quote) {
  auto ends = [quote](TChar c) { return c == quote || c == '&' || c == kEofChar || !detail::SimpleChar(c); };
#if defined(__SSE2__)
  const __m128i vQuote = _mm_set1_epi16(static_cast<short>(quote));
  const __m128i zero = _mm_setzero_si128();
  while (e - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Candidates: the quote, "&", "<" and every unit below 32.
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(v, vQuote), _mm_cmpeq_epi16(v, _mm_set1_epi16('&'))),
        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('<')),
                     _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(31)), zero)));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hit, zero)));
    if (bits == 0) {
      p += 8;
      continue;
    }
    p += __builtin_ctz(bits);
    if (ends(*p)) return p;
    ++p;  // a control character that stays in the value
  }
#endif
  while (p < e && !ends(*p)) ++p;
  return p;
}

}  // namespace

namespace {
constexpr std::array<bool, 256> MakeCollecting() {
  std::array<bool, 256> t{};
  for (THtmlSymbol sy : {syBody, syP, syBr, syHeading, syHr, syBase, syOl, syUl, syLi, syImg, syA, syTable, syTd,
                         syTr, syTh, syCaption, syInput, syForm, syTextArea, sySelect, syOption, syFont,
                         syBaseFont, syMap, syArea, syFrameSet, syFrame, syScript, syDiv, syBgSound, syWrap})
    t[sy] = true;
  return t;
}
constexpr auto kCollecting = MakeCollecting();
constexpr std::array<bool, 256> MakeLiteralContent() {
  std::array<bool, 256> t{};
  for (THtmlSymbol sy : {syStyle, syXmp, syListing, syPlainText}) t[sy] = true;
  return t;
}
constexpr auto kLiteralContent = MakeLiteralContent();
}  // namespace

bool IsCollectingTag(THtmlSymbol sy) { return kCollecting[sy]; }
namespace {
inline bool Collects(THtmlSymbol sy) { return kCollecting[sy]; }
}  // namespace

TLexer::TLexer() { SetEofChunk(); }

TLexer::~TLexer() { EndRead(); }

// ---- Sources -----------------------------------------------------------------

void TLexer::SetEofChunk() {
  tabEnd_ = nullptr;
  cur_ = kEofChunk;
  end_ = kEofChunk + 1;
}

void TLexer::StartDecoded(TSourceKind kind, std::string_view bytes) {
  SourceKind = kind;
  // The set is the one the bytes declare, or else the bytes decide (an
  // undeclared text is UTF-8 only when every byte of it is), judged from the
  // first byte beyond ASCII on; the text is decoded a chunk at a time as the
  // reading goes on.
  std::size_t bom = 0;
  platform::TCharset cs;
  if (platform::DeclaredCharset(bytes, PlainTextSource ? platform::TMarkup::PlainText : platform::TMarkup::Html,
                                ForcedCharset, cs, bom))
    decoder_.Start(bytes.substr(bom), cs);
  else
    decoder_.StartUndeclared(bytes);
  decoding_ = true;
  if (!chunk_) chunk_ = std::make_unique<TChar[]>(kDecodeChunk);
  cur_ = end_ = chunk_.get();
  RawScript = PlainTextSource;
  NextChar();
}

void TLexer::StartOwnedText() {
  if (text_.empty()) {
    SetEofChunk();
  } else {
    cur_ = text_.data();
    end_ = cur_ + text_.size();
  }
  RawScript = PlainTextSource;
  NextChar();
}

void TLexer::StartFile(const std::string& fileName) {
  EndRead();
  if (!fileBytes_) fileBytes_ = std::make_unique<platform::FileBytes>();
  if (!fileBytes_->Open(platform::MapFileName(fileName))) throw platform::EInOutError::CantLoad(fileName);
  StartDecoded(skFile, fileBytes_->Bytes());
}

void TLexer::StartBuffer(const char* buffer, int32_t size) {
  EndRead();
  StartDecoded(skBuffer, buffer && size > 0 ? std::string_view(buffer, static_cast<std::size_t>(size)) : std::string_view());
}

void TLexer::StartText(std::u16string_view text) {
  EndRead();
  SourceKind = skBuffer;
  text_.assign(text);
  platform::ReplaceReservedUnits(text_);
  StartOwnedText();
}

void TLexer::StartStrings(const TStringList& strings) {
  EndRead();
  // The set is detected over all the lines (as one text); each line is then
  // decoded alone and cut to kMaxStringListLine code units.
  std::string all;
  for (const std::string& line : strings) {
    all += line;
    all += '\n';
  }
  std::size_t bom = 0;
  const platform::TCharset cs = platform::ChooseCharset(
      all, PlainTextSource ? platform::TMarkup::PlainText : platform::TMarkup::Html, ForcedCharset, bom);
  TText text;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    std::string_view line = strings[i];
    if (i == 0) line.remove_prefix(std::min(bom, line.size()));
    TText t = platform::DecodeAs(line, cs);
    if (t.size() > kMaxStringListLine) t.resize(kMaxStringListLine);
    text += t;
    // A line cut to the full length has no room left for its line end.
    if (t.size() < kMaxStringListLine) text += kEolChar;
  }
  platform::ReplaceReservedUnits(text);
  SourceKind = skStrings;
  text_ = std::move(text);
  StartOwnedText();
}

void TLexer::StartStream(std::istream& stream) {
  EndRead();
  stream.clear();
  stream.seekg(0);
  // A stream that cannot seek is read from where it stands.
  if (stream.fail() && !stream.bad()) stream.clear();
  std::unique_ptr<char[]> chunk = std::make_unique<char[]>(kStreamChunk);
  for (;;) {
    stream.read(chunk.get(), static_cast<std::streamsize>(kStreamChunk));
    const std::size_t n = static_cast<std::size_t>(stream.gcount());
    if (stream.bad()) throw platform::EInOutError("Stream read error");
    streamBytes_.append(chunk.get(), n);
    if (n < kStreamChunk) break;
  }
  StartDecoded(skStream, streamBytes_);
}

void TLexer::EndRead() {
  text_.clear();
  text_.shrink_to_fit();
  includeText_.clear();
  decoding_ = false;
  decoder_.Start({}, {});
  if (fileBytes_) fileBytes_->Close();
  streamBytes_.clear();
  streamBytes_.shrink_to_fit();
  TagAttributes.Clear();
  SetEofChunk();
  savedCur_ = savedEnd_ = nullptr;
  inIncludeHeader_ = false;
}

int TLexer::Refill() {
  tabEnd_ = nullptr;
  if (SourceKind == skInclude) {
    // The included text is used up: go on with the source around it.
    SourceKind = SavedSourceKind;
    cur_ = savedCur_;
    end_ = savedEnd_;
    if (cur_ < end_) return *cur_++;
  }
  if (decoding_) {
    const std::size_t n = decoder_.Next(chunk_.get(), kDecodeChunk);
    if (n > 0) {
      cur_ = chunk_.get();
      end_ = cur_ + n;
      return *cur_++;
    }
    decoding_ = false;
  }
  SetEofChunk();
  return *cur_++;
}

// ---- Characters --------------------------------------------------------------

void TLexer::SetChar(int c) {
  CurChar = static_cast<TChar>(c);
  CurUpper = detail::UpperChar(CurChar);
}

template <typename Keep, typename Take>
void TLexer::TakeWhile(Keep keep, Take take) {
  while (keep(CurChar)) {
    const TChar c = CurChar;
    take(&c, &c + 1);
    // What NextChar would pass through unchanged is taken as one span. Local
    // copies of the chunk pointers: take() writes memory that could alias them.
    const TChar* p = cur_;
    const TChar* q = p;
    const TChar* e = end_;
    while (q < e && detail::SimpleChar(*q) && keep(*q)) ++q;
    if (q != p) take(p, q);
    cur_ = q;
    NextChar();
  }
}

void TLexer::ReadFoldedChar(bool inComment) {
  int c = ReadRawChar();
  if (c == 13) {
    if (ReadRawChar() != 10) --cur_;
  } else if (c == 10) {
    if (ReadRawChar() != 13) --cur_;
    c = 13;
  } else if (c == 9) {
    c = ' ';
    if (!inComment) tabEnd_ = cur_;
  }
  SetChar(c);
  if (c == kEofChar && inComment) throw platform::EParseError("Open Comment at End of HTML File");
}

void TLexer::NextCharSlow() {
  // The usual cases: a line end or a tab standing whole in the chunk; what
  // ReadFoldedChar does for them, without the rounds through ReadRawChar.
  if (end_ - cur_ >= 2) {
    const TChar b = *cur_;
    if (b == 10 || b == 13) {
      const TChar other = b == 10 ? 13 : 10;  // CR LF and LF CR are one line end
      cur_ += cur_[1] == other ? 2 : 1;
      CurChar = CurUpper = kEolChar;
      return;
    }
    if (b == 9) {
      tabEnd_ = ++cur_;
      CurChar = CurUpper = ' ';
      return;
    }
  }
  for (;;) {
    ReadFoldedChar(false);
    if (CurChar != '<' || RawScript) return;
    if (ReadRawChar() != '!') {
      --cur_;  // the "<" is the current character; the one after it is read next
      return;
    }
    // A comment: removed without a trace, so the character after its ">"
    // comes next (two letters around a comment join into one word).
    SkipComment();
  }
}

void TLexer::SkipComment() {
  ReadFoldedChar(true);
  if (CurChar == '-') {
    ReadFoldedChar(true);
    if (CurChar == '-') {
      ReadFoldedChar(true);
      if (IncludeHandler && CurChar == '#' && SourceKind != skInclude && !inIncludeHeader_)
        ProcessInclude();
      else
        SkipDashComment();
      return;
    }
  }
  // A declaration ("<!DOCTYPE ...>") or a comment without its dashes: up to
  // the next ">".
  while (CurChar != '>') ReadFoldedChar(true);
}

void TLexer::SkipDashComment() {
  // Only "--", optional blanks and ">" end it; "--" before other text does not.
  for (;;) {
    while (CurChar != '-') {
      // Only the next "-" matters: the bytes before it are passed over in the
      // chunk (line ends need no folding here), up to the end-of-input
      // character if it stands among them.
      cur_ = FindDashOrEnd(cur_, end_);
      ReadFoldedChar(true);
    }
    ReadFoldedChar(true);
    if (CurChar == '-') {
      while (CurChar == '-') ReadFoldedChar(true);
      while (CurChar == ' ' || CurChar == kEolChar) ReadFoldedChar(true);
      if (CurChar == '>') return;
    }
  }
}

void TLexer::ProcessInclude() {
  // 1. The command, as written.
  std::string command;
  ReadFoldedChar(true);
  while (IsLetter(CurUpper)) {
    if (command.size() < kMaxIncludeCommand) command += static_cast<char>(CurChar);
    ReadFoldedChar(true);
  }
  // 2. The parameters, one line NAME="value" each. An include comment inside
  //    them is skipped like any comment, so hostile nesting cannot recurse.
  auto params = std::make_unique<TStringList>();
  inIncludeHeader_ = true;
  {
    THtmlSymbol sy;
    TShortText name, text;
    int32_t value;
    while (ReadAttribute(sy, name, value, text))
      if (params->size() < static_cast<std::size_t>(kMaxTagAttributes))
        params->push_back(std::string(name.Name, name.Size) + "=\"" + platform::ToUtf8(text.View()) + "\"");
  }
  inIncludeHeader_ = false;
  // 3.
  SkipDashComment();
  // 4. The handler owns the parameters from here on.
  const char* buffer = nullptr;
  int32_t size = 0;
  IncludeHandler(EventSender, command, std::move(params), buffer, size);
  // 5. The answer is read in place of the comment, one level deep.
  if (size > 0 && buffer) {
    includeText_ = platform::DecodeDocument(std::string_view(buffer, static_cast<std::size_t>(size)),
                                            platform::TMarkup::Html, ForcedCharset);
    if (includeText_.empty()) return;
    SavedSourceKind = SourceKind;
    SourceKind = skInclude;
    savedCur_ = cur_;
    savedEnd_ = end_;
    cur_ = includeText_.data();
    end_ = cur_ + includeText_.size();
  }
}

// ---- Symbols -----------------------------------------------------------------

void TLexer::NextSymbol() {
  TokenText.clear();
  if (CurChar == kEofChar) {
    CurSymbol = syEof;
  } else if (CurChar == '<') {
    ReadTag();
  } else if (CurChar == '&') {
    CurSymbol = syText;
    ReadEntity(TokenText);
  } else if (IsTextChar(CurChar)) {
    ReadText();
  } else {
    CurSymbol = syOtherChar;
    TokenText.assign(1, CurChar);
    NextChar();
  }
  if (AtParagraphStart) {
    switch (CurSymbol) {
      case syBr: case syHeading: case syHr: case syImg: case syText:
      case syTable: case syInput: case syTextArea: case sySelect:
        AtParagraphStart = false;
        break;
      default:
        break;
    }
  }
}

void TLexer::ClearAttributes() {
  while (!TagAttributes.Empty()) spareAttributes_.push_back(TagAttributes.Extract(TagAttributes.Count() - 1));
}

void TLexer::AddAttribute(THtmlSymbol sy, int32_t value, std::u16string_view text) {
  if (spareAttributes_.empty()) {
    TagAttributes.Add(std::make_unique<TAttribute>(sy, value, TText(text)));
    return;
  }
  std::unique_ptr<TAttribute> a = std::move(spareAttributes_.back());
  spareAttributes_.pop_back();
  a->Which = sy;
  a->Value = value;
  a->Text.clear();
  AppendUnits(a->Text, text.data(), text.size());
  TagAttributes.Add(std::move(a));
}

inline void TLexer::NextCharAfterTag() {
  // The content of STYLE, XMP, LISTING and PLAINTEXT is literal text from
  // its first character on: a comment or "<!DOCTYPE" standing right after
  // the tag is content, not markup to remove.
  if (kLiteralContent[CurSymbol]) {
    const bool saved = RawScript;
    RawScript = true;
    NextChar();
    RawScript = saved;
    return;
  }
  NextChar();
}

void TLexer::ReadTag() {
  // Zeros after the name let the lookup compare it as whole words.
  char name[kMaxTagName];
  static_assert(kMaxTagName >= kPaddedNameBuffer);
  std::size_t len = 0;
  bool endTag = false;
  // The usual case: the name stands whole in the chunk, with the byte after
  // it. It is taken in one pass; "<NAME>" and "<Hn>" are then complete. This
  // is what steps 1 and 2 below do one character at a time. A "<" after the
  // letters may open a comment, which the name goes on after ("<A<!-- -->B"
  // is "<AB"), so it is left to them.
  const TChar* p = cur_;
  const TChar* e = end_;
  const TChar* n0 = p < e && *p == '/' ? p + 1 : p;
  const TChar* q = SkipLetters(n0, e);
  if (q > n0 && q < e && *q != '<') {
    endTag = n0 != p;
    CurSymbol = PackName(0, n0, q, e, name, kMaxTagName).Tag(endTag);
    bool heading = CurSymbol == syHeading || CurSymbol == syHeadingEnd;
    const TChar* close = *q == '>' ? q : heading && *q >= '1' && *q <= '6' && q + 1 < e && q[1] == '>' ? q + 1 : nullptr;
    if (close) {
      HeadingLevel = close == q ? 0 : *q - '0';
      if (Collects(CurSymbol)) ClearAttributes();
      cur_ = close + 1;
      NextCharAfterTag();
      return;
    }
    cur_ = q;
    NextChar();
  } else {
    std::memset(name, 0, kPaddedNameBuffer);
    // 1.
    NextChar();
    if (CurChar == '/') {
      endTag = true;
      NextChar();
    } else if (!IsLetter(CurUpper)) {
      // "<" before a blank or a digit is text; the character after it is left.
      CurSymbol = syText;
      TokenText = u"<";
      return;
    }
    // 2. + 3.
    TakeWhile(IsLetterChar, [&](const TChar* from, const TChar* to) {
      for (; from < to && len < kMaxTagName; ++from) name[len++] = static_cast<char>(detail::UpperChar(*from));
    });
    CurSymbol = LookupTag(name, len, endTag);
  }
  // 4.
  SkipBlanks();
  HeadingLevel = 0;
  if ((CurSymbol == syHeading || CurSymbol == syHeadingEnd) && CurChar >= '1' && CurChar <= '6') {
    HeadingLevel = CurChar - '0';
    NextChar();
  }
  // 5. + 6. Other tags' attributes are read and dropped.
  bool collect = Collects(CurSymbol);
  if (collect) ClearAttributes();
  THtmlSymbol sy;
  int32_t value;
  while (ReadAttribute(sy, attrName_, value, attrText_))
    if (collect && TagAttributes.Count() < kMaxTagAttributes) AddAttribute(sy, value, attrText_.View());
  // 7.
  TakeWhile([](TChar c) { return c != '>' && c != kEofChar; }, [](const TChar*, const TChar*) {});
  NextCharAfterTag();
}


bool TLexer::ReadPlainAttribute(THtmlSymbol& sy, TShortText& name, int32_t& value, TShortText& text) {
  // NAME, NAME=word, NAME=number[%] or NAME="text" standing whole in the
  // chunk, without line ends, tabs, "<", "&" or character 26 in it: the
  // general reader below would read exactly this, one character at a time.
  // Anything else returns false with nothing consumed.
  auto simple = [](TChar c) { return detail::SimpleChar(c) && c != kEofChar; };
  const TChar* e = end_;
  const TChar* p = SkipLetters(cur_, e);
  if (p >= e) return false;
  const TPackedName packed = PackName(CurUpper, cur_, p, e, name.Name, TShortText::kCapacity);
  name.Size = packed.Size;
  const TChar* next;  // the unit that becomes the current character
  text.Clear();
  bool hasValue = false;
  if (*p == '>') {
    next = p;
  } else if (*p == ' ') {
    const TChar* r = p;
    while (r < e && *r == ' ') ++r;
    if (r >= e || *r == '=' || !simple(*r)) return false;
    next = r;
  } else if (*p == '=') {
    const TChar* v = p + 1;
    if (v >= e) return false;
    const TChar c = *v;
    if (c == '"' || c == '\'') {
      const TChar* q = FindQuotedEnd(v + 1, e, c);
      if (q >= e || *q != c || q - (v + 1) > static_cast<std::ptrdiff_t>(kMaxAttrValue)) return false;
      const TChar* b = v + 1;
      while (b < q && *b <= 32) ++b;  // TrimBlanks
      const TChar* t = q;
      while (t > b && t[-1] <= 32) --t;
      text.Append(b, t);
      value = NumberOrPercent(text.View());
      next = q + 1;
    } else if (c == '+' || c == '-' || IsDigit(c)) {
      const TChar* q = v + 1;
      while (q < e && *q != ' ' && *q != '%' && *q != '>' && simple(*q)) ++q;
      if (q >= e || (*q != ' ' && *q != '%' && *q != '>') || q - v >= static_cast<std::ptrdiff_t>(kMaxAttrValue))
        return false;
      // The general reader looks past blanks after the number for a "%"
      // ("50 %"); spaces and then an ordinary byte other than "%" are taken
      // here, anything else is left to it.
      const TChar* r = q;
      while (r < e && *r == ' ') ++r;
      if (r != q && (r >= e || *r == '%' || !simple(*r))) return false;
      for (const TChar* k = v; k < q; ++k) text.Append(detail::UpperChar(*k));
      value = IntegerOrZero(text.View());
      if (*q == '%') {
        text.Append('%');
        ++r;
        if (r >= e) return false;
      }
      next = r;
    } else if (c != ' ' && c != '>' && simple(c)) {
      const TChar* q = v + 1;
      while (q < e && *q != ' ' && *q != '>' && simple(*q)) ++q;
      if (q >= e || (*q != ' ' && *q != '>') || q - v > static_cast<std::ptrdiff_t>(kMaxAttrValue)) return false;
      text.Append(v, q);
      value = 0;
      next = q;
    } else {
      return false;
    }
    hasValue = true;
  } else {
    return false;
  }
  sy = packed.Attribute();
  if (!hasValue) value = sy == syBorder ? 1 : 0;
  cur_ = next;
  NextChar();
  return true;
}

bool TLexer::ReadAttribute(THtmlSymbol& sy, TShortText& name, int32_t& value, TShortText& text) {
  // 1.
  SkipBlanks();
  if (IsLetter(CurUpper)) {
    if (ReadPlainAttribute(sy, name, value, text)) return true;
  } else if (CurChar == '>') {
    return false;  // the usual end: no name to read
  }
  name.ClearPadded();
  auto appendUpper = [](TShortText& t) {
    return [&t](const TChar* p, const TChar* q) {
      for (; p < q; ++p) t.Append(detail::UpperChar(*p));
    };
  };
  TakeWhile(IsLetterChar, [&name](const TChar* p, const TChar* q) {
    for (; p < q; ++p) name.AppendName(detail::UpperChar(*p));
  });
  if (name.Empty()) return false;
  // 2.
  sy = LookupAttribute(name.Name, name.Size);
  SkipBlanks();
  text.Clear();
  value = sy == syBorder ? 1 : 0;  // BORDER alone means a border of 1
  if (CurChar != '=') return true;
  // 3.
  NextChar();
  SkipBlanks();
  auto append = [&text](const TChar* p, const TChar* q) { text.Append(p, q); };
  if (CurChar == '"' || CurChar == '\'') {
    const TChar quote = CurChar;
    NextChar();
    while (CurChar != quote && CurChar != kEofChar) {
      if (CurChar == kEolChar) {
        NextChar();  // line ends inside quotes are dropped
      } else if (CurChar == '&') {
        entity_.clear();
        ReadEntity(entity_);
        text.Append(entity_.data(), entity_.data() + entity_.size());
      } else {
        TakeWhile([quote](TChar c) { return c != quote && c != kEofChar && c != kEolChar && c != '&'; }, append);
      }
    }
    if (CurChar == quote) NextChar();
    // TrimBlanks in place.
    std::size_t b = 0, e = text.Size;
    while (e > 0 && text.Data[e - 1] <= 32) --e;
    while (b < e && text.Data[b] <= 32) ++b;
    if (b > 0) std::memmove(text.Data, text.Data + b, (e - b) * sizeof(TChar));
    text.Size = e - b;
    // "50%" is the number 50.
    value = NumberOrPercent(text.View());
  } else if (CurChar == '+' || CurChar == '-' || IsDigit(CurChar)) {
    if (CurChar == '+' || CurChar == '-') {
      text.Append(CurChar);
      NextChar();
    }
    TakeWhile([](TChar c) { return c != ' ' && c != kEolChar && c != kEofChar && c != '%' && c != '>'; },
              appendUpper(text));
    SkipBlanks();
    value = IntegerOrZero(text.View());
    if (CurChar == '%') {
      text.Append('%');
      NextChar();
    }
  } else {
    TakeWhile([](TChar c) { return c != ' ' && c != kEolChar && c != kEofChar && c != '>'; }, append);
    value = 0;
  }
  return true;
}

void TLexer::ReadEntity(TText& out) {
  // 1. Past the "&".
  NextChar();
  if (CurChar == '#') {
    out += ReadNumericEntity();
    return;
  }
  // 3. "&name;": a name longer than the longest in the table stays as written.
  TChar name[kMaxEntityName + 1];
  std::size_t len = 0;
  while (IsDigit(CurChar) || IsLetter(CurUpper)) {
    name[len++] = CurChar;
    // The letters and digits after it go straight from the chunk: NextChar
    // would pass them unchanged.
    const TChar* q = cur_;
    const TChar* e = end_;
    while (q < e && len <= kMaxEntityName && (IsDigit(*q) || IsLetterChar(*q))) name[len++] = *q++;
    cur_ = q;
    NextChar();
    if (len > kMaxEntityName) {
      out += u'&';
      out.append(name, len);
      return;
    }
  }
  const bool semicolon = CurChar == ';';
  if (semicolon) NextChar();
  if (const TEntityEntry* e = LookupEntity(std::u16string_view(name, len))) {
    platform::AppendCodePoint(out, e->First);
    if (e->Second) platform::AppendCodePoint(out, e->Second);
    return;
  }
  out += u'&';
  out.append(name, len);
  if (semicolon) out += u';';
}

TText TLexer::ReadNumericEntity() {
  // 2. "&#n;" and "&#xh;": any code point. Values beyond U+10FFFF, the
  //    surrogates and 0 give U+FFFD; 128 to 159 are read as the
  //    Windows-1252 characters of those bytes, as browsers do; the other
  //    controls below 32 (but tab and line feed) stay as written.
  TText written = u"&#";
  NextChar();
  bool hex = false;
  if (CurChar == 'x' || CurChar == 'X') {
    hex = true;
    written += CurChar;
    NextChar();
  }
  const std::size_t digitsStart = written.size();
  uint32_t n = 0;
  while (hex ? IsHexDigit(CurChar) : IsDigit(CurChar)) {
    const uint32_t d = CurChar <= '9' ? CurChar - '0' : (CurChar | 0x20) - 'a' + 10;
    // Held just above the largest code point, so that long runs of digits
    // cannot overflow.
    n = std::min<uint32_t>(n * (hex ? 16 : 10) + d, 0x110000);
    if (written.size() < kMaxTokenText) written += CurChar;
    NextChar();
  }
  const bool semicolon = CurChar == ';';
  if (semicolon) NextChar();
  if (written.size() > digitsStart) {
    if (n == 9) return u" ";
    if (n == 10) return TText(1, u'\n');
    if (n >= 128 && n <= 159) return TText(1, platform::UnicodeOf1252(static_cast<uint8_t>(n)));
    if (n == 0 || n > 0x10FFFF || platform::IsSurrogate(n)) return TText(1, platform::kReplacementChar);
    if (n >= 32) {
      TText out;
      platform::AppendCodePoint(out, n);
      // The marker units never come from the text.
      platform::ReplaceReservedUnits(out);
      return out;
    }
  }
  return semicolon ? written + u";" : written;
}

void TLexer::ReadText() {
  TChar buf[kMaxTextRun];
  std::size_t n = 0;
  const bool* plain = KeepSpaces ? kPlainRunKeep.data() : kPlainRun.data();
  while (n < kMaxTextRun && IsTextChar(CurChar)) {
    if (!KeepSpaces && (CurChar == ' ' || CurChar == kEolChar)) {
      buf[n++] = ' ';  // a run of blanks becomes one space
      SkipBlanks();
      continue;
    }
    buf[n++] = CurChar;
    // Ordinary bytes go straight from the source: NextChar would pass them
    // through unchanged. Between words, a run of blanks (spaces, tabs, line
    // ends) followed by an ordinary byte becomes one space here as well.
    const TChar* q = cur_;
    const TChar* e = end_;
    while (n < kMaxTextRun) {
#if defined(__SSE2__)
      // Eight units at a time while they are ordinary, or (folding) single
      // spaces each followed by an ordinary unit. The unit copied last is
      // never a space here, so no two spaces meet across blocks.
      if (e - q >= 8 && n + 8 <= kMaxTextRun) {
        const int k = KeepSpaces ? PlainPrefix<true>(q) : PlainPrefix<false>(q);
        std::memcpy(buf + n, q, 8 * sizeof(TChar));
        n += static_cast<std::size_t>(k);
        q += k;
        if (k == 8) continue;
      }
#endif
      if (q < e && Plain(plain, *q)) {
        buf[n++] = *q++;
        continue;
      }
      if (!KeepSpaces && q < e && IsBlankByte(*q)) {
        const TChar* r = q + 1;
        while (r < e && IsBlankByte(*r)) ++r;
        if (r < e && Plain(plain, *r) && n + 1 < kMaxTextRun) {
          buf[n++] = ' ';
          buf[n++] = *r;
          q = r + 1;
          continue;
        }
      }
      break;
    }
    cur_ = q;
    NextChar();
  }
  if (n > 0) {
    CurSymbol = syText;
    AppendUnits(TokenText, buf, n);  // NextSymbol emptied it; append skips assign's overlap checks
  }
}

void TLexer::NextTextAreaSymbol() {
  TokenText.clear();
  if (CurChar == kEofChar) {
    CurSymbol = syEof;
  } else if (CurChar == kEolChar) {
    CurSymbol = syEol;
    NextChar();
  } else if (CurChar == '<') {
    TokenText = u"<";
    NextChar();
    // The word stops at the end of input too, and at the token's length, so
    // that nothing of a long word is lost.
    while (CurChar != ' ' && CurChar != kEolChar && CurChar != '>' && CurChar != kEofChar &&
           TokenText.size() < kMaxTokenText) {
      TokenText += CurChar;
      NextChar();
    }
    CurSymbol = EqualsIgnoringCase(TokenText, "</textarea") ? syTextAreaEnd : syUnknownTag;
  } else if (CurChar == '&') {
    CurSymbol = syText;
    ReadEntity(TokenText);
  } else {
    auto inRun = [](TChar c) { return c >= 32 && c != '&' && c != '<'; };
    while (TokenText.size() < kMaxTextRun && inRun(CurChar)) {
      TokenText += CurChar;
      NextChar();
    }
    if (!TokenText.empty()) {
      CurSymbol = syText;
    } else {
      CurSymbol = syOtherChar;
      TokenText.assign(1, CurChar);
      NextChar();
    }
  }
}

void TLexer::NextScriptSymbol() {
  TokenText.clear();
  if (CurChar == kEofChar) {
    CurSymbol = syEof;
  } else if (CurChar == kEolChar) {
    CurSymbol = syEol;
    NextChar();
  } else if (CurChar == '<') {
    TokenText = u"<";
    NextChar();
    CurSymbol = syUnknownTag;
    for (int k = 0; k < 7 && (CurChar == '/' || IsLetter(CurUpper)); ++k) {
      TokenText += CurChar;
      NextChar();
    }
    if (CurChar == '>') {
      TokenText += '>';
      NextChar();
    }
    if (EqualsIgnoringCase(TokenText, "</script>")) CurSymbol = syScriptEnd;
  } else {
    CurSymbol = syText;
    while (TokenText.size() < kMaxTextRun && CurChar != kEolChar && CurChar != kEofChar &&
           CurChar != '<') {
      TokenText += CurChar;
      NextChar();
    }
  }
}

}  // namespace HtmlReader
