#pragma once
// The lexer: the first stage of the HTML reader. It reads a file, a memory
// buffer, a string list or a stream, decodes its bytes into UTF-16 text
// (platform/TextDecoding.h: byte-order mark, META charset, UTF-8, else
// Windows-1252), and then reads that text's code units: it folds line ends, removes
// comments, answers include comments through the host's handler, and cuts the
// text into symbols: tags with their attributes, text runs, entities and
// single characters.
//
// One TLexer holds the state of one read. A document builder drives it:
//   TLexer lx;  lx.IncludeHandler = ...;  lx.EventSender = viewer;
//   lx.StartFile(name);     // sets up the source and reads the first character
//   lx.NextSymbol();        // then: while (lx.CurSymbol != syEof) { ...; lx.NextSymbol(); }
//   lx.EndRead();           // or let the object die; also after an exception
// The builder inspects CurSymbol, TokenText, HeadingLevel and TagAttributes,
// reads preformatted text character by character through NextChar / CurChar,
// and sets KeepSpaces, RawScript and AtParagraphStart.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "HTMLUn2/Symbols.h"
#include "platform/Limits.h"
#include "platform/Text.h"
#include "platform/TextDecoding.h"

class QObject;

namespace platform {
class FileBytes;
}

namespace HtmlReader {

using HTMLUn2::THtmlSymbol;
using platform::TChar;
using platform::TText;

// Where the next raw character comes from.
enum TSourceKind : uint8_t { skFile = 0, skBuffer = 1, skStrings = 2, skStream = 3, skInclude = 4 };

// A list of lines (the string-list source, the parameters of an include).
// The lines of a string-list source are bytes, decoded like a file.
using TStringList = std::vector<std::string>;

// The host's answer to an include comment. The handler owns Params (UTF-8).
// It may set Buffer and BuffSize (preset to 0) to bytes that are read in
// place of the comment, decoded by the same rules as a document.
using TIncludeType = std::function<void(QObject* Sender, const std::string& Command,
                                        std::unique_ptr<TStringList> Params, const char*& Buffer,
                                        int32_t& BuffSize)>;

// The cut-off limits. Over-long names and values are cut, never rejected.
constexpr std::size_t kMaxTagName = 150;        // letters of a tag name
constexpr std::size_t kMaxAttrName = 255;       // letters of an attribute name
constexpr std::size_t kMaxAttrValue = 255;      // characters of an attribute value
constexpr std::size_t kMaxTokenText = 150;      // characters of TokenText
constexpr std::size_t kMaxTextRun = 100;        // characters of one text-run symbol
constexpr std::size_t kMaxIncludeCommand = 255; // letters of an include command
constexpr std::size_t kMaxStringListLine = 255; // characters kept of a string-list line
constexpr std::size_t kStreamChunk = 64 * 1024;     // bytes read from a stream at a time
constexpr std::size_t kDecodeChunk = 32 * 1024;     // code units decoded at a time
using platform::kMaxTagAttributes;  // attributes kept per tag

// Character 26 (Ctrl-Z) stands for the end of input; every source returns it
// at its end and keeps returning it.
constexpr TChar kEofChar = 26;
// Every line end (CR, LF, CR LF, LF CR) is folded into one character 13.
constexpr TChar kEolChar = 13;

// True for the tags whose attributes are collected into TagAttributes.
bool IsCollectingTag(THtmlSymbol sy);

namespace detail {
// memcpy of n units (out of line: see Lexer.cpp).
void CopyUnits(TChar* to, const TChar* from, std::size_t n);
}  // namespace detail

// A name or value being read: at most 255 code units in place, no allocation.
// A value's units stand in Data. A name is ASCII letters: they stand
// upper-cased in Name only, zero-padded for the table lookups.
struct TShortText {
  TChar Data[HTMLUn2::kMaxShortString];
  char Name[HTMLUn2::kMaxShortString];
  std::size_t Size = 0;
  void Clear() { Size = 0; }
  // Empty, with zeros where a name's first letters go (see LookupTag).
  void ClearPadded() {
    Size = 0;
    std::memset(Name, 0, HTMLUn2::kPaddedNameBuffer);
  }
  bool Empty() const { return Size == 0; }
  static constexpr std::size_t kCapacity = HTMLUn2::kMaxShortString;
  void Append(TChar c) {
    if (Size < kCapacity) Data[Size++] = c;
  }
  // A letter of a name (upper case ASCII).
  void AppendName(TChar c) {
    if (Size < kCapacity) Name[Size++] = static_cast<char>(c);
  }
  // Appends what fits of [p, q).
  void Append(const TChar* p, const TChar* q) {
    const std::size_t n = std::min(static_cast<std::size_t>(q - p), kCapacity - Size);
    detail::CopyUnits(Data + Size, p, n);
    Size += n;
  }
  std::u16string_view View() const { return {Data, Size}; }
};

class TLexer {
 public:
  TLexer();
  ~TLexer();
  TLexer(const TLexer&) = delete;
  TLexer& operator=(const TLexer&) = delete;

  // ---- Starting and ending a read --------------------------------------------
  // Each sets up its source, forgets any character read ahead, sets
  // RawScript to PlainTextSource and reads the first character (NextChar).
  // HTML callers then call NextSymbol once before their first dispatch.

  // Opens the file (through the platform's file-name mapping) and maps it
  // into memory. platform::EInOutError with the name when it cannot be
  // opened or read.
  void StartFile(const std::string& fileName);
  // The bytes [buffer, buffer + size); the caller keeps them valid until the
  // read ends.
  void StartBuffer(const char* buffer, int32_t size);
  // Text that is already decoded.
  void StartText(std::u16string_view text);
  // Every line followed by a line end; lines are cut to kMaxStringListLine
  // characters, and a line of that length gets no line end.
  void StartStrings(const TStringList& strings);
  // The stream from its start, in chunks of kStreamChunk bytes.
  void StartStream(std::istream& stream);
  // The character set the next Start... reads its bytes in ("utf-8",
  // "windows-1252", "koi8-r", ...), in place of detection; empty or an unknown
  // name: detected. A byte-order mark still decides.
  std::string ForcedCharset;
  // Whether the next Start... reads its bytes as HTML (a META charset counts)
  // or as plain text. Plain text has no comments: its reads start with
  // comment removal off, so that "<!" is text from the first character on.
  bool PlainTextSource = false;
  // Closes the file and frees its buffer, and empties TagAttributes. Called by
  // the destructor as well, so a failed read cleans up too.
  void EndRead();

  // ---- Reading ---------------------------------------------------------------
  // Advances CurChar and CurUpper by one character of the document, with
  // comments removed and include comments replaced by the host's text.
  inline void NextChar();
  // Whether CurChar, a space, stands for a tab of the source. Tabs read as
  // spaces everywhere; preformatted text asks, to expand them to tab stops.
  bool CurCharIsTab() const { return CurChar == ' ' && tabEnd_ != nullptr && cur_ == tabEnd_; }
  // NextChar while CurChar is a space or a line end (tabs are spaces by now).
  void SkipBlanks() {
    while (CurChar == ' ' || CurChar == kEolChar) NextChar();
  }
  // Reads the next symbol into CurSymbol, TokenText, HeadingLevel and
  // TagAttributes.
  void NextSymbol();
  // The reader inside TEXTAREA content: line ends, text, entities, and "<..."
  // words that are either the end tag or literal text.
  void NextTextAreaSymbol();
  // The reader inside SCRIPT content (with RawScript set): line ends, text
  // taken as written, and "<..." words that are either the end tag or text.
  void NextScriptSymbol();

  // ---- State the builder reads -----------------------------------------------
  TSourceKind SourceKind = skBuffer;
  TSourceKind SavedSourceKind = skBuffer;  // the kind to return to after an include
  TChar CurChar = kEofChar;
  TChar CurUpper = kEofChar;  // CurChar with a to z upper-cased, nothing else
  THtmlSymbol CurSymbol = HTMLUn2::syEof;
  TText TokenText;  // at most kMaxTokenText code units
  int HeadingLevel = 0;   // 0 to 6
  // The attributes of the last tag of the collecting set; other tags leave
  // the previous tag's attributes in place.
  HTMLUn2::TAttributeList TagAttributes;

  // ---- Flags and handlers the builder sets -----------------------------------
  bool KeepSpaces = false;  // text runs keep spaces and line ends (PRE, plain text)
  bool RawScript = false;   // comment removal is off (SCRIPT content)
  // The builder's paragraph mark: NextSymbol clears it when visible content
  // (text, BR, a heading, HR, IMG, TABLE, INPUT, TEXTAREA, SELECT) arrives.
  bool AtParagraphStart = false;
  TIncludeType IncludeHandler;     // empty: include comments are plain comments
  QObject* EventSender = nullptr;  // the Sender passed to the host's handlers (not owned)

 private:
  // The raw characters come from the chunk [cur_, end_). Every character read
  // stands at cur_[-1], so giving one back is --cur_.
  const TChar* cur_ = nullptr;
  const TChar* end_ = nullptr;
  // cur_ just after the last tab read as the current character; a chunk
  // change forgets it (the next chunk may reuse the same memory).
  const TChar* tabEnd_ = nullptr;

  int ReadRawChar() { return cur_ < end_ ? *cur_++ : Refill(); }
  int Refill();
  void SetEofChunk();
  void ReadFoldedChar(bool inComment);
  void NextCharSlow();
  void SetChar(int c);
  void SkipComment();
  void SkipDashComment();
  void ProcessInclude();
  void ReadTag();
  // NextChar past a tag's ">" (CurSymbol is the tag's symbol).
  void NextCharAfterTag();
  bool ReadAttribute(THtmlSymbol& sy, TShortText& name, int32_t& value, TShortText& text);
  bool ReadPlainAttribute(THtmlSymbol& sy, TShortText& name, int32_t& value, TShortText& text);
  // Appends the entity at "&" (the current character) to out.
  void ReadEntity(TText& out);
  // The rest of it after "&" when it is "&#...".
  TText ReadNumericEntity();
  void StartDecoded(TSourceKind kind, std::string_view bytes);
  // Reads text_ (decoded whole, reserved units already replaced) from its start.
  void StartOwnedText();
  void ReadText();
  // NextChar while keep(CurChar), handing what was read to take(first, last)
  // in spans; ordinary bytes are taken straight from the chunk.
  template <typename Keep, typename Take>
  void TakeWhile(Keep keep, Take take);
  void ClearAttributes();
  void AddAttribute(THtmlSymbol sy, int32_t value, std::u16string_view text);

  // The source's bytes (a file mapped into memory, a stream read whole, or
  // the caller's buffer), decoded a chunk at a time into chunk_; a string
  // list is decoded whole into text_, an include's answer into includeText_.
  std::unique_ptr<platform::FileBytes> fileBytes_;
  std::string streamBytes_;
  platform::TTextDecoder decoder_;
  bool decoding_ = false;
  std::unique_ptr<TChar[]> chunk_;
  TText text_;
  TText includeText_;
  const TChar* savedCur_ = nullptr;  // the outer source's place during an include
  const TChar* savedEnd_ = nullptr;
  bool inIncludeHeader_ = false;  // reading an include comment's parameters
  // Attribute records of earlier tags, reused so that a tag costs no
  // allocation once the reader has warmed up.
  std::vector<std::unique_ptr<HTMLUn2::TAttribute>> spareAttributes_;
  TShortText attrName_, attrText_;  // the attribute being read
  TText entity_;                    // an entity inside an attribute value
};

// ---- Inline fast path ------------------------------------------------------

namespace detail {
// Units that NextChar can take as they are: no line end or tab to fold and no
// "<" that might open a comment. All of them are below 64, so one word of
// bits tells them (units beyond 255 are simple and have no case).
constexpr uint64_t kFoldedBelow64 = (uint64_t{1} << 9) | (uint64_t{1} << 10) | (uint64_t{1} << 13) | (uint64_t{1} << '<');
inline bool SimpleChar(TChar c) { return c >= 64 || ((kFoldedBelow64 >> c) & 1) == 0; }
// a to z upper-cased, every other unit as it is.
inline TChar UpperChar(TChar c) { return static_cast<unsigned>(c - 'a') < 26u ? static_cast<TChar>(c - 32) : c; }
}  // namespace detail

inline void TLexer::NextChar() {
  if (cur_ < end_) {
    const TChar b = *cur_;
    if (detail::SimpleChar(b)) {
      ++cur_;
      CurChar = b;
      CurUpper = detail::UpperChar(b);
      return;
    }
    // A "<" that cannot open a comment.
    if (b == '<' && cur_ + 1 < end_ && cur_[1] != '!') {
      ++cur_;
      CurChar = CurUpper = '<';
      return;
    }
  }
  NextCharSlow();
}

}  // namespace HtmlReader
