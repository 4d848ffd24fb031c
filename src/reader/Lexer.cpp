#include "reader/Lexer.h"

#include <array>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Errors.h"
#include "platform/FileNames.h"

namespace HtmlReader {

using namespace HTMLUn2;

namespace detail {

namespace {
constexpr std::array<bool, 256> MakeSimple() {
  std::array<bool, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = true;
  t[9] = t[10] = t[13] = t['<'] = false;
  return t;
}
constexpr std::array<char, 256> MakeUpper() {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
  return t;
}
}  // namespace

constexpr std::array<bool, 256> kSimpleChar = MakeSimple();
constexpr std::array<char, 256> kUpperChar = MakeUpper();

}  // namespace detail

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
constexpr auto kTextChar = MakeTextChar();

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

#if defined(__SSE2__)
// How many of the 16 bytes at p a text run copies as they stand: bytes of
// kPlainRun (kPlainRunKeep when keeping spaces), and when folding also a
// single space that an ordinary byte follows.
template <bool keepSpaces>
int PlainPrefix(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i above32 = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(33)), v);
  const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
  const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(markup, above32)));
  const unsigned space = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  // A space in the last place has no known follower and stops the block.
  const unsigned bad = keepSpaces ? ~(plain | space) & 0xFFFFu : (~(plain | space) | (space & ~(plain >> 1))) & 0xFFFFu;
  return bad ? __builtin_ctz(bad) : 16;
}
#endif

// A chunk that holds only the end-of-input character; sources point at it
// when they are used up, so every later read gives 26 again.
const char kEofChunk[1] = {kEofChar};

inline bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsLetterChar(char c) { return IsLetter(detail::kUpperChar[static_cast<unsigned char>(c)]); }

// The integer conversion of attribute values: an optional sign and decimal
// digits that fit 32 bits; anything else does not convert.
bool ConvertInteger(std::string_view s, int32_t& out) {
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

int32_t IntegerOrZero(std::string_view s) {
  int32_t v = 0;
  return ConvertInteger(s, v) ? v : 0;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (detail::kUpperChar[static_cast<unsigned char>(a[i])] !=
        detail::kUpperChar[static_cast<unsigned char>(b[i])])
      return false;
  return i == a.size() && b[i] == '\0';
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
}  // namespace

bool IsCollectingTag(THtmlSymbol sy) { return kCollecting[sy]; }

TLexer::TLexer() { SetEofChunk(); }

TLexer::~TLexer() { EndRead(); }

// ---- Sources -----------------------------------------------------------------

void TLexer::SetEofChunk() {
  tabEnd_ = nullptr;
  cur_ = kEofChunk;
  end_ = kEofChunk + 1;
}

void TLexer::StartFile(const std::string& fileName) {
  EndRead();
  SourceKind = skFile;
  fileName_ = fileName;
  file_ = std::fopen(platform::MapFileName(fileName).c_str(), "rb");
  if (!file_) throw platform::EInOutError::CantLoad(fileName);
  fileBuffer_ = std::make_unique<char[]>(kFileBufferSize);
  cur_ = end_ = fileBuffer_.get();
  RawScript = false;
  NextChar();
}

void TLexer::StartBuffer(const char* buffer, int32_t size) {
  EndRead();
  SourceKind = skBuffer;
  if (!buffer || size <= 0) {
    SetEofChunk();
  } else {
    cur_ = buffer;
    end_ = buffer + size;
  }
  RawScript = false;
  NextChar();
}

void TLexer::StartStrings(const TStringList& strings) {
  EndRead();
  SourceKind = skStrings;
  strings_ = &strings;
  nextLineIndex_ = 0;
  chunkText_.clear();
  cur_ = end_ = chunkText_.data();
  RawScript = false;
  NextChar();
}

void TLexer::StartStream(std::istream& stream) {
  EndRead();
  SourceKind = skStream;
  stream_ = &stream;
  stream.clear();
  stream.seekg(0);
  // A stream that cannot seek is read from where it stands.
  if (stream.fail() && !stream.bad()) stream.clear();
  chunkText_.clear();
  cur_ = end_ = chunkText_.data();
  RawScript = false;
  NextChar();
}

void TLexer::EndRead() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  fileBuffer_.reset();
  strings_ = nullptr;
  stream_ = nullptr;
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
    if (cur_ < end_) return static_cast<unsigned char>(*cur_++);
  }
  switch (SourceKind) {
    case skFile: {
      if (!file_) break;
      std::size_t n = std::fread(fileBuffer_.get(), 1, kFileBufferSize, file_);
      if (n == 0) {
        if (std::ferror(file_)) throw platform::EInOutError::CantLoad(fileName_);
        break;
      }
      cur_ = fileBuffer_.get();
      end_ = cur_ + n;
      return static_cast<unsigned char>(*cur_++);
    }
    case skStrings: {
      if (!strings_ || nextLineIndex_ >= strings_->size()) break;
      const std::string& line = (*strings_)[nextLineIndex_++];
      chunkText_.assign(line, 0, kMaxStringListLine);
      // A line cut to the full length has no room left for its line end.
      if (chunkText_.size() < kMaxStringListLine) chunkText_ += kEolChar;
      cur_ = chunkText_.data();
      end_ = cur_ + chunkText_.size();
      return static_cast<unsigned char>(*cur_++);
    }
    case skStream: {
      if (!stream_) break;
      chunkText_.resize(kStreamChunk);
      stream_->read(chunkText_.data(), static_cast<std::streamsize>(kStreamChunk));
      std::size_t n = static_cast<std::size_t>(stream_->gcount());
      if (stream_->bad()) throw platform::EInOutError("Stream read error");
      chunkText_.resize(n);
      if (n < kStreamChunk) chunkText_ += kEofChar;
      cur_ = chunkText_.data();
      end_ = cur_ + chunkText_.size();
      return static_cast<unsigned char>(*cur_++);
    }
    default:
      break;
  }
  SetEofChunk();
  return static_cast<unsigned char>(*cur_++);
}

// ---- Characters --------------------------------------------------------------

void TLexer::SetChar(int c) {
  CurChar = static_cast<char>(c);
  CurUpper = detail::kUpperChar[static_cast<unsigned char>(c)];
}

template <typename Keep, typename Take>
void TLexer::TakeWhile(Keep keep, Take take) {
  while (keep(CurChar)) {
    const char c = CurChar;
    take(&c, &c + 1);
    // What NextChar would pass through unchanged is taken as one span. Local
    // copies of the chunk pointers: take() writes memory that could alias them.
    const char* p = cur_;
    const char* q = p;
    const char* e = end_;
    while (q < e && detail::kSimpleChar[static_cast<unsigned char>(*q)] && keep(*q)) ++q;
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
      const char* dash = static_cast<const char*>(std::memchr(cur_, '-', static_cast<std::size_t>(end_ - cur_)));
      const char* stop = dash ? dash : end_;
      const char* eof = static_cast<const char*>(std::memchr(cur_, kEofChar, static_cast<std::size_t>(stop - cur_)));
      cur_ = eof ? eof : stop;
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
    if (command.size() < kMaxIncludeCommand) command += CurChar;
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
        params->push_back(std::string(name.View()) + "=\"" + std::string(text.View()) + "\"");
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
    SavedSourceKind = SourceKind;
    SourceKind = skInclude;
    savedCur_ = cur_;
    savedEnd_ = end_;
    cur_ = buffer;
    end_ = buffer + size;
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
    TokenText = ReadEntity();
  } else if (kTextChar[static_cast<unsigned char>(CurChar)]) {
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

void TLexer::AddAttribute(THtmlSymbol sy, int32_t value, std::string_view text) {
  if (spareAttributes_.empty()) {
    TagAttributes.Add(std::make_unique<TAttribute>(sy, value, std::string(text)));
    return;
  }
  std::unique_ptr<TAttribute> a = std::move(spareAttributes_.back());
  spareAttributes_.pop_back();
  a->Which = sy;
  a->Value = value;
  a->Text.clear();
  a->Text.append(text);
  TagAttributes.Add(std::move(a));
}

void TLexer::ReadTag() {
  // Zeros after the name let the lookup compare it as whole words.
  char name[kMaxTagName];
  static_assert(kMaxTagName >= kPaddedNameBuffer);
  std::memset(name, 0, kPaddedNameBuffer);
  std::size_t len = 0;
  bool endTag = false;
  // The usual case: the name stands whole in the chunk, with the byte after
  // it. It is taken in one pass; "<NAME>" and "<Hn>" are then complete. This
  // is what steps 1 and 2 below do one character at a time. A "<" after the
  // letters may open a comment, which the name goes on after ("<A<!-- -->B"
  // is "<AB"), so it is left to them.
  const char* p = cur_;
  const char* e = end_;
  const char* n0 = p < e && *p == '/' ? p + 1 : p;
  const char* q = n0;
  while (q < e && IsLetterChar(*q)) ++q;
  if (q > n0 && q < e && *q != '<') {
    endTag = n0 != p;
    for (const char* k = n0; k < q && len < kMaxTagName; ++k) name[len++] = detail::kUpperChar[static_cast<unsigned char>(*k)];
    CurSymbol = LookupTag(name, len, endTag);
    bool heading = CurSymbol == syHeading || CurSymbol == syHeadingEnd;
    const char* close = *q == '>' ? q : heading && *q >= '1' && *q <= '6' && q + 1 < e && q[1] == '>' ? q + 1 : nullptr;
    if (close) {
      HeadingLevel = close == q ? 0 : *q - '0';
      if (IsCollectingTag(CurSymbol)) ClearAttributes();
      cur_ = close + 1;
      NextChar();
      return;
    }
    cur_ = q;
    NextChar();
  } else {
    // 1.
    NextChar();
    if (CurChar == '/') {
      endTag = true;
      NextChar();
    } else if (!IsLetter(CurUpper)) {
      // "<" before a blank or a digit is text; the character after it is left.
      CurSymbol = syText;
      TokenText = "<";
      return;
    }
    // 2. + 3.
    TakeWhile(IsLetterChar, [&](const char* from, const char* to) {
      for (; from < to && len < kMaxTagName; ++from) name[len++] = detail::kUpperChar[static_cast<unsigned char>(*from)];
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
  bool collect = IsCollectingTag(CurSymbol);
  if (collect) ClearAttributes();
  THtmlSymbol sy;
  int32_t value;
  while (ReadAttribute(sy, attrName_, value, attrText_))
    if (collect && TagAttributes.Count() < kMaxTagAttributes) AddAttribute(sy, value, attrText_.View());
  // 7.
  TakeWhile([](char c) { return c != '>' && c != kEofChar; }, [](const char*, const char*) {});
  NextChar();
}

bool TLexer::ReadPlainAttribute(THtmlSymbol& sy, TShortText& name, int32_t& value, TShortText& text) {
  // NAME, NAME=word, NAME=number[%] or NAME="text" standing whole in the
  // chunk, without line ends, tabs, "<", "&" or character 26 in it: the
  // general reader below would read exactly this, one character at a time.
  // Anything else returns false with nothing consumed.
  auto simple = [](char c) { return detail::kSimpleChar[static_cast<unsigned char>(c)] && c != kEofChar; };
  const char* p = cur_;
  const char* e = end_;
  name.ClearPadded();
  name.Append(CurUpper);
  while (p < e && IsLetterChar(*p)) name.Append(detail::kUpperChar[static_cast<unsigned char>(*p++)]);
  if (p >= e) return false;
  const char* next;  // the byte that becomes the current character
  text.Clear();
  bool hasValue = false;
  if (*p == '>') {
    next = p;
  } else if (*p == ' ') {
    const char* r = p;
    while (r < e && *r == ' ') ++r;
    if (r >= e || *r == '=' || !simple(*r)) return false;
    next = r;
  } else if (*p == '=') {
    const char* v = p + 1;
    if (v >= e) return false;
    const char c = *v;
    if (c == '"' || c == '\'') {
      const char* q = v + 1;
      while (q < e && *q != c && *q != '&' && simple(*q)) ++q;
      if (q >= e || *q != c || q - (v + 1) > static_cast<std::ptrdiff_t>(kMaxAttrValue)) return false;
      const char* b = v + 1;
      while (b < q && static_cast<unsigned char>(*b) <= 32) ++b;  // TrimBlanks
      const char* t = q;
      while (t > b && static_cast<unsigned char>(t[-1]) <= 32) --t;
      text.Append(b, t);
      std::string_view tv = text.View();
      std::size_t pc = tv.find('%');
      value = IntegerOrZero(pc != std::string_view::npos && pc + 1 == tv.size() ? tv.substr(0, pc) : tv);
      next = q + 1;
    } else if (c == '+' || c == '-' || IsDigit(c)) {
      const char* q = v + 1;
      while (q < e && *q != ' ' && *q != '%' && *q != '>' && simple(*q)) ++q;
      if (q >= e || (*q != ' ' && *q != '%' && *q != '>') || q - v >= static_cast<std::ptrdiff_t>(kMaxAttrValue))
        return false;
      // The general reader looks past blanks after the number for a "%"
      // ("50 %"); spaces and then an ordinary byte other than "%" are taken
      // here, anything else is left to it.
      const char* r = q;
      while (r < e && *r == ' ') ++r;
      if (r != q && (r >= e || *r == '%' || !simple(*r))) return false;
      for (const char* k = v; k < q; ++k) text.Append(detail::kUpperChar[static_cast<unsigned char>(*k)]);
      value = IntegerOrZero(text.View());
      if (*q == '%') {
        text.Append('%');
        ++r;
        if (r >= e) return false;
      }
      next = r;
    } else if (c != ' ' && c != '>' && simple(c)) {
      const char* q = v + 1;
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
  sy = LookupAttribute(name.Data, name.Size);
  if (!hasValue) value = sy == syBorder ? 1 : 0;
  cur_ = next;
  NextChar();
  return true;
}

bool TLexer::ReadAttribute(THtmlSymbol& sy, TShortText& name, int32_t& value, TShortText& text) {
  // 1.
  SkipBlanks();
  if (IsLetter(CurUpper) && ReadPlainAttribute(sy, name, value, text)) return true;
  name.ClearPadded();
  auto appendUpper = [](TShortText& t) {
    return [&t](const char* p, const char* q) {
      for (; p < q && t.Size < sizeof t.Data; ++p) t.Data[t.Size++] = detail::kUpperChar[static_cast<unsigned char>(*p)];
    };
  };
  TakeWhile(IsLetterChar, appendUpper(name));
  if (name.Empty()) return false;
  // 2.
  sy = LookupAttribute(name.Data, name.Size);
  SkipBlanks();
  text.Clear();
  value = sy == syBorder ? 1 : 0;  // BORDER alone means a border of 1
  if (CurChar != '=') return true;
  // 3.
  NextChar();
  SkipBlanks();
  auto append = [&text](const char* p, const char* q) { text.Append(p, q); };
  if (CurChar == '"' || CurChar == '\'') {
    const char quote = CurChar;
    NextChar();
    while (CurChar != quote && CurChar != kEofChar) {
      if (CurChar == kEolChar) {
        NextChar();  // line ends inside quotes are dropped
      } else if (CurChar == '&') {
        std::string e = ReadEntity();
        text.Append(e.data(), e.data() + e.size());
      } else {
        TakeWhile([quote](char c) { return c != quote && c != kEofChar && c != kEolChar && c != '&'; }, append);
      }
    }
    if (CurChar == quote) NextChar();
    // TrimBlanks in place.
    std::size_t b = 0, e = text.Size;
    while (e > 0 && static_cast<unsigned char>(text.Data[e - 1]) <= 32) --e;
    while (b < e && static_cast<unsigned char>(text.Data[b]) <= 32) ++b;
    if (b > 0) std::memmove(text.Data, text.Data + b, e - b);
    text.Size = e - b;
    // "50%" is the number 50.
    std::string_view v = text.View();
    std::size_t pc = v.find('%');
    value = IntegerOrZero(pc != std::string_view::npos && pc + 1 == v.size() ? v.substr(0, pc) : v);
  } else if (CurChar == '+' || CurChar == '-' || IsDigit(CurChar)) {
    if (CurChar == '+' || CurChar == '-') {
      text.Append(CurChar);
      NextChar();
    }
    TakeWhile([](char c) { return c != ' ' && c != kEolChar && c != kEofChar && c != '%' && c != '>'; },
              appendUpper(text));
    SkipBlanks();
    value = IntegerOrZero(text.View());
    if (CurChar == '%') {
      text.Append('%');
      NextChar();
    }
  } else {
    TakeWhile([](char c) { return c != ' ' && c != kEolChar && c != kEofChar && c != '>'; }, append);
    value = 0;
  }
  return true;
}

std::string TLexer::ReadEntity() {
  // 1. Past the "&".
  NextChar();
  std::string digits;
  if (CurChar == '#') {
    // 2. "&#n;": four digits are too many for a character and stay as written.
    NextChar();
    while (IsDigit(CurChar)) {
      digits += CurChar;
      NextChar();
      if (digits.size() == 4) return "&#" + digits;
    }
    bool semicolon = CurChar == ';';
    if (semicolon) NextChar();
    if (!digits.empty()) {
      int n = std::stoi(digits);
      if (n == 9) return " ";
      if (n == 10 || (n >= 32 && n <= 255)) return std::string(1, static_cast<char>(n));
    }
    return "&#" + digits + (semicolon ? ";" : "");
  }
  // 3. "&name;": seven characters are too many for a name.
  std::string name;
  while (IsDigit(CurChar) || IsLetter(CurUpper)) {
    name += CurChar;
    NextChar();
    if (name.size() == 7) return "&" + name;
  }
  bool semicolon = CurChar == ';';
  if (semicolon) NextChar();
  char ch;
  if (LookupEntity(name, ch)) return std::string(1, ch);
  return "&" + name + (semicolon ? ";" : "");
}

void TLexer::ReadText() {
  char buf[kMaxTextRun];
  std::size_t n = 0;
  const bool* plain = KeepSpaces ? kPlainRunKeep.data() : kPlainRun.data();
  while (n < kMaxTextRun && kTextChar[static_cast<unsigned char>(CurChar)]) {
    if (!KeepSpaces && (CurChar == ' ' || CurChar == kEolChar)) {
      buf[n++] = ' ';  // a run of blanks becomes one space
      SkipBlanks();
      continue;
    }
    buf[n++] = CurChar;
    // Ordinary bytes go straight from the source: NextChar would pass them
    // through unchanged. Between words, a run of blanks (spaces, tabs, line
    // ends) followed by an ordinary byte becomes one space here as well.
    const char* q = cur_;
    const char* e = end_;
    while (n < kMaxTextRun) {
#if defined(__SSE2__)
      // Sixteen bytes at a time while they are ordinary, or (folding) single
      // spaces each followed by an ordinary byte. The byte copied last is
      // never a space here, so no two spaces meet across blocks.
      if (e - q >= 16 && n + 16 <= kMaxTextRun) {
        const int k = KeepSpaces ? PlainPrefix<true>(q) : PlainPrefix<false>(q);
        std::memcpy(buf + n, q, 16);
        n += static_cast<std::size_t>(k);
        q += k;
        if (k == 16) continue;
      }
#endif
      if (q < e && plain[static_cast<unsigned char>(*q)]) {
        buf[n++] = *q++;
        continue;
      }
      if (!KeepSpaces && q < e && IsBlankByte(*q)) {
        const char* r = q + 1;
        while (r < e && IsBlankByte(*r)) ++r;
        if (r < e && plain[static_cast<unsigned char>(*r)] && n + 1 < kMaxTextRun) {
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
    TokenText.append(buf, n);  // NextSymbol emptied it; append skips assign's overlap checks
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
    TokenText = "<";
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
    TokenText = ReadEntity();
  } else {
    auto inRun = [](char c) {
      unsigned char u = static_cast<unsigned char>(c);
      return u >= 32 && c != '&' && c != '<';
    };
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
    TokenText = "<";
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
