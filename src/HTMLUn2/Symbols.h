#pragma once
// The reader's symbols and the constant tables that turn names in the text
// into symbols, characters and colours. Tags and attributes that share a name
// share one code (SELECTED, WRAP), and the TEXT attribute shares its code with
// the text-run token. The codes are fixed: other units store and compare them.
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "HTMLUn2/Lists.h"

namespace HTMLUn2 {

enum THtmlSymbol : uint8_t {
  syHtml = 0, syTitle = 1, syBody = 2, syHead = 3, syP = 4, syPEnd = 5,
  syB = 6, syBEnd = 7, syI = 8, syIEnd = 9, syHtmlEnd = 10, syTitleEnd = 11,
  syBodyEnd = 12, syHeadEnd = 13, syBr = 14, syHeading = 15, syHeadingEnd = 16,
  syEm = 17, syEmEnd = 18, syStrong = 19, syStrongEnd = 20, syU = 21, syUEnd = 22,
  syHr = 23, syCite = 24, syVar = 25, syCiteEnd = 26, syVarEnd = 27, syBase = 28,
  syTt = 29, syCode = 30, syKbd = 31, sySamp = 32, syTtEnd = 33, syCodeEnd = 34,
  syKbdEnd = 35, sySampEnd = 36, syOl = 37, syOlEnd = 38, syLi = 39, syUl = 40,
  syUlEnd = 41, syDir = 42, syDirEnd = 43, syMenu = 44, syMenuEnd = 45, syDl = 46,
  syDlEnd = 47, syDd = 48, syDt = 49, syAddress = 50, syAddressEnd = 51,
  syBlockQuote = 52, syBlockQuoteEnd = 53, syPre = 54, syPreEnd = 55, syImg = 56,
  syCenter = 57, syCenterEnd = 58,
  syUnknownAttr = 59,  // an attribute whose name is not in the table
  syA = 60, syAEnd = 61, syHref = 62, syName = 63, sySrc = 64, syAlt = 65,
  syAlign = 66,
  syOtherChar = 67,  // one character that is no tag, entity or text
  // 68 is not used.
  syUnknownTag = 69,  // an unknown tag, or the end tag of a tag without end symbol
  syText = 70,        // a run of text; also the TEXT attribute
  syEof = 71,         // end of input
  syLink = 72, syBgColor = 73, syBackground = 74, syTable = 75, syTableEnd = 76,
  syTd = 77, syTdEnd = 78, syTr = 79, syTrEnd = 80, syTh = 81, syThEnd = 82,
  syColSpan = 83, syRowSpan = 84, syBorder = 85, syCellPadding = 86,
  syCellSpacing = 87, syVAlign = 88, syWidth = 89, syCaption = 90,
  syCaptionEnd = 91, syStart = 92, syButton = 93, syInput = 94, syValue = 95,
  syType = 96, syCheckBox = 97, syRadio = 98, syForm = 99, syFormEnd = 100,
  syMethod = 101, syAction = 102, syChecked = 103, sySize = 104,
  syMaxLength = 105, syTextArea = 106, syTextAreaEnd = 107, syCols = 108,
  syRows = 109, sySelect = 110, sySelectEnd = 111, syOption = 112,
  syOptionEnd = 113, sySelected = 114, syMultiple = 115, syFont = 116,
  syFontEnd = 117, syColor = 118, syFace = 119, syBaseFont = 120, syTransp = 121,
  sySub = 122, sySubEnd = 123, sySup = 124, sySupEnd = 125, syClear = 126,
  syIsMap = 127, syBig = 128, syBigEnd = 129, sySmall = 130, sySmallEnd = 131,
  syBorderColor = 132, syMap = 133, syMapEnd = 134, syArea = 135, syShape = 136,
  syCoords = 137, syNoHref = 138, syUseMap = 139, syHeight = 140, syPlain = 141,
  syFrameSet = 142, syFrameSetEnd = 143, syFrame = 144, syTarget = 145,
  syNoFrames = 146, syNoFramesEnd = 147, syNoResize = 148, syScrolling = 149,
  syPage = 150, syHSpace = 151, syScript = 152, syScriptEnd = 153,
  syLanguage = 154, syDiv = 155, syDivEnd = 156, syS = 157, sySEnd = 158,
  syStrike = 159, syStrikeEnd = 160, syFrameBorder = 161, syMarginWidth = 162,
  syMarginHeight = 163, syBgSound = 164, syLoop = 165, syOnClick = 166,
  syWrap = 167,
  syEol = 168,  // a line end inside TEXTAREA or SCRIPT content
  syNoShade = 169,
  syStyle = 170, syStyleEnd = 171, syXmp = 172, syXmpEnd = 173, syListing = 174,
  syListingEnd = 175, syPlainText = 176,
};

// The highest code in use.
constexpr int kLastSymbol = syPlainText;

// The name of a symbol as the code spells it ("syP", "syText"); "" for the
// unused code 68 and for codes above kLastSymbol. Used by the dump tool.
const char* SymbolName(THtmlSymbol sy);

// ---- The tables --------------------------------------------------------------

struct TTagEntry {
  const char* Name;  // upper case, at most 12 letters
  THtmlSymbol Start;
  THtmlSymbol End;  // only meaningful for the first kTagsWithEnd entries
};
struct TAttributeEntry {
  const char* Name;  // upper case, at most 12 letters
  THtmlSymbol Symbol;
};
struct TEntityEntry {
  const char* Name;  // case as written (without the ";"), at most kMaxEntityName letters and digits
  char32_t First;    // the code point the name stands for
  char32_t Second;   // a second one for the few names of two characters, else 0
};
struct TColorEntry {
  const char* Name;  // lower case
  int32_t Value;     // Windows layout, red in the low byte
};

constexpr int kTagCount = 68;
constexpr int kTagsWithEnd = 51;  // the tags after these have no end symbol
constexpr int kAttributeCount = 55;
constexpr int kEntityCount = 2125;  // every HTML named character reference
constexpr std::size_t kMaxEntityName = 31;
constexpr int kColorCount = 148;  // the CSS named colours

extern const TTagEntry kTagTable[kTagCount];
extern const TAttributeEntry kAttributeTable[kAttributeCount];
extern const TEntityEntry kEntityTable[kEntityCount];
extern const TColorEntry kColorTable[kColorCount];

// ---- Lookups -----------------------------------------------------------------

// The symbol of a tag name (the upper-case letters read from the tag): the
// start symbol, or for an end tag the end symbol of the first kTagsWithEnd
// entries.
// Everything else gives syUnknownTag. Exact comparison, first match wins.
THtmlSymbol LookupTag(std::string_view name, bool endTag);

// The symbol of an attribute name (upper case); syUnknownAttr when unknown.
THtmlSymbol LookupAttribute(std::string_view name);

// The same two lookups for a name of size letters at the start of a buffer
// of at least kPaddedNameBuffer bytes whose bytes after the name are zero up
// to that length (the lexer builds names so, and the lookup then compares
// whole words without copying).
constexpr std::size_t kPaddedNameBuffer = 16;
THtmlSymbol LookupTag(const char* padded, std::size_t size, bool endTag);
THtmlSymbol LookupAttribute(const char* padded, std::size_t size);

// The same once more for a name of 1 to kMaxNameLength letters given as the
// two words a little-endian read of its padded bytes gives (NameWord), inline
// for the lexer. The index: an open-addressing hash table of the names.
constexpr std::size_t kMaxNameLength = 12;  // tag and attribute names are 1 to 12 letters
static_assert(kMaxNameLength < kPaddedNameBuffer);
struct TNameSlot {
  uint64_t Lo = 0, Hi = 0;  // the padded name
  uint8_t Size = 0;         // its length; 0: an empty slot
  // The entry's symbols, so that a lookup reads the slot only: a tag's start
  // and end symbols (syUnknownTag for a tag without one), an attribute's.
  THtmlSymbol First = THtmlSymbol(0), Second = THtmlSymbol(0);
};
constexpr int kNameIndexSlots = 256;  // a power of two, at least three times the entries
extern const std::array<TNameSlot, kNameIndexSlots> kTagNameIndex;
extern const std::array<TNameSlot, kNameIndexSlots> kAttributeNameIndex;

// Bytes from..from+7 of a name of size bytes as one word, byte k in bits 8k
// to 8k+7 (zeros past the name).
constexpr uint64_t NameWord(const char* s, std::size_t size, std::size_t from) {
  uint64_t w = 0;
  for (std::size_t k = 0; k < 8 && from + k < size; ++k)
    w |= static_cast<uint64_t>(static_cast<unsigned char>(s[from + k])) << (8 * k);
  return w;
}
constexpr unsigned NameSlot(uint64_t lo, uint64_t hi) {
  return static_cast<unsigned>(((lo ^ std::rotl(hi, 29)) * 0x9E3779B97F4A7C15ull) >> 56) & (kNameIndexSlots - 1);
}
// The slot of the name, or nullptr. The length is compared too, so a name
// with a NUL inside matches no entry.
inline const TNameSlot* FindSlot(const std::array<TNameSlot, kNameIndexSlots>& ix, uint64_t lo, uint64_t hi,
                                 std::size_t size) {
  for (unsigned k = NameSlot(lo, hi);; k = (k + 1) & (kNameIndexSlots - 1)) {
    const TNameSlot& s = ix[k];
    if (s.Lo == lo && s.Hi == hi && s.Size == size) return &s;
    if (s.Size == 0) return nullptr;
  }
}
inline THtmlSymbol LookupTagWords(uint64_t lo, uint64_t hi, std::size_t size, bool endTag) {
  const TNameSlot* s = FindSlot(kTagNameIndex, lo, hi, size);
  return !s ? syUnknownTag : endTag ? s->Second : s->First;
}
inline THtmlSymbol LookupAttributeWords(uint64_t lo, uint64_t hi, std::size_t size) {
  const TNameSlot* s = FindSlot(kAttributeNameIndex, lo, hi, size);
  return s ? s->First : syUnknownAttr;
}

// The entry of an entity name (case-sensitive: "eacute" and "Eacute" differ);
// nullptr when the name is not in the table. The table is sorted by name.
const TEntityEntry* LookupEntity(std::u16string_view name);

// ---- Colours (HtmlColors.cpp) -----------------------------------------------

// Converts the text of a colour attribute into a colour in the Windows layout
// (no flag bits), by the rules browsers apply to legacy colour attributes:
//   1. an empty text, or "transparent" in any case, is no colour;
//   2. one of the kColorTable names, in any case, is that colour;
//   3. "#" and three hexadecimal digits is "#RRGGBB" with each digit doubled;
//   4. anything else is read as hexadecimal after a leading "#" is dropped:
//      other characters count as "0", the text is padded with "0" to a
//      multiple of three and cut into red, green and blue thirds, and each
//      third keeps its two leading significant digits.
// So "#FFF" is white, "ff0000" red, and "f00" the number 0x0F for red.
// False (color unchanged) only under rule 1.
bool ParseHtmlColor(const std::string& text, int32_t& color);
bool ParseHtmlColor(std::u16string_view text, int32_t& color);

// The same for an attribute's stored text. A text that is no colour name
// also loses its first "#" from the attribute's Text, which keeps the change
// (later readers of the same attribute see the text without it).
bool ParseHtmlColor(TAttribute& attr, int32_t& color);

}  // namespace HTMLUn2
