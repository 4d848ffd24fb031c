#include "HTMLUn2/Symbols.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace HTMLUn2 {

namespace {

// Every code with its name, in code order. The static_assert below checks that
// the list and the enumeration agree, so a renumbered symbol cannot slip by.
struct TSymbolName {
  THtmlSymbol Code;
  const char* Name;
};

#define SY(x) {x, #x}
constexpr TSymbolName kSymbolNames[] = {
    SY(syHtml), SY(syTitle), SY(syBody), SY(syHead), SY(syP), SY(syPEnd),
    SY(syB), SY(syBEnd), SY(syI), SY(syIEnd), SY(syHtmlEnd), SY(syTitleEnd),
    SY(syBodyEnd), SY(syHeadEnd), SY(syBr), SY(syHeading), SY(syHeadingEnd),
    SY(syEm), SY(syEmEnd), SY(syStrong), SY(syStrongEnd), SY(syU), SY(syUEnd),
    SY(syHr), SY(syCite), SY(syVar), SY(syCiteEnd), SY(syVarEnd), SY(syBase),
    SY(syTt), SY(syCode), SY(syKbd), SY(sySamp), SY(syTtEnd), SY(syCodeEnd),
    SY(syKbdEnd), SY(sySampEnd), SY(syOl), SY(syOlEnd), SY(syLi), SY(syUl),
    SY(syUlEnd), SY(syDir), SY(syDirEnd), SY(syMenu), SY(syMenuEnd), SY(syDl),
    SY(syDlEnd), SY(syDd), SY(syDt), SY(syAddress), SY(syAddressEnd),
    SY(syBlockQuote), SY(syBlockQuoteEnd), SY(syPre), SY(syPreEnd), SY(syImg),
    SY(syCenter), SY(syCenterEnd), SY(syUnknownAttr), SY(syA), SY(syAEnd),
    SY(syHref), SY(syName), SY(sySrc), SY(syAlt), SY(syAlign), SY(syOtherChar),
    {static_cast<THtmlSymbol>(68), ""},
    SY(syUnknownTag), SY(syText), SY(syEof), SY(syLink), SY(syBgColor),
    SY(syBackground), SY(syTable), SY(syTableEnd), SY(syTd), SY(syTdEnd),
    SY(syTr), SY(syTrEnd), SY(syTh), SY(syThEnd), SY(syColSpan), SY(syRowSpan),
    SY(syBorder), SY(syCellPadding), SY(syCellSpacing), SY(syVAlign),
    SY(syWidth), SY(syCaption), SY(syCaptionEnd), SY(syStart), SY(syButton),
    SY(syInput), SY(syValue), SY(syType), SY(syCheckBox), SY(syRadio),
    SY(syForm), SY(syFormEnd), SY(syMethod), SY(syAction), SY(syChecked),
    SY(sySize), SY(syMaxLength), SY(syTextArea), SY(syTextAreaEnd), SY(syCols),
    SY(syRows), SY(sySelect), SY(sySelectEnd), SY(syOption), SY(syOptionEnd),
    SY(sySelected), SY(syMultiple), SY(syFont), SY(syFontEnd), SY(syColor),
    SY(syFace), SY(syBaseFont), SY(syTransp), SY(sySub), SY(sySubEnd),
    SY(sySup), SY(sySupEnd), SY(syClear), SY(syIsMap), SY(syBig), SY(syBigEnd),
    SY(sySmall), SY(sySmallEnd), SY(syBorderColor), SY(syMap), SY(syMapEnd),
    SY(syArea), SY(syShape), SY(syCoords), SY(syNoHref), SY(syUseMap),
    SY(syHeight), SY(syPlain), SY(syFrameSet), SY(syFrameSetEnd), SY(syFrame),
    SY(syTarget), SY(syNoFrames), SY(syNoFramesEnd), SY(syNoResize),
    SY(syScrolling), SY(syPage), SY(syHSpace), SY(syScript), SY(syScriptEnd),
    SY(syLanguage), SY(syDiv), SY(syDivEnd), SY(syS), SY(sySEnd), SY(syStrike),
    SY(syStrikeEnd), SY(syFrameBorder), SY(syMarginWidth), SY(syMarginHeight),
    SY(syBgSound), SY(syLoop), SY(syOnClick), SY(syWrap), SY(syEol),
    SY(syNoShade), SY(syStyle), SY(syStyleEnd), SY(syXmp), SY(syXmpEnd), SY(syListing),
    SY(syListingEnd), SY(syPlainText),
};
#undef SY

constexpr bool NamesInCodeOrder() {
  int i = 0;
  for (const auto& n : kSymbolNames)
    if (n.Code != i++) return false;
  return true;
}
static_assert(std::size(kSymbolNames) == kLastSymbol + 1, "one name per code");
static_assert(NamesInCodeOrder(), "symbol names must stand in code order");

constexpr bool IsUpperName(const char* s, std::size_t maxLen) {
  std::size_t n = 0;
  for (; s[n]; ++n)
    if (s[n] < 'A' || s[n] > 'Z') return false;
  return n > 0 && n <= maxLen;
}

}  // namespace

const char* SymbolName(THtmlSymbol sy) {
  return sy <= kLastSymbol ? kSymbolNames[sy].Name : "";
}

// The tags with an end symbol come first; the rest have none.
constexpr TTagEntry kTagTable[kTagCount] = {
    {"HTML", syHtml, syHtmlEnd},
    {"TITLE", syTitle, syTitleEnd},
    {"BODY", syBody, syBodyEnd},
    {"HEAD", syHead, syHeadEnd},
    {"B", syB, syBEnd},
    {"I", syI, syIEnd},
    {"H", syHeading, syHeadingEnd},  // H1 to H6: the digit is read separately
    {"EM", syEm, syEmEnd},
    {"STRONG", syStrong, syStrongEnd},
    {"U", syU, syUEnd},
    {"CITE", syCite, syCiteEnd},
    {"VAR", syVar, syVarEnd},
    {"TT", syTt, syTtEnd},
    {"CODE", syCode, syCodeEnd},
    {"KBD", syKbd, syKbdEnd},
    {"SAMP", sySamp, sySampEnd},
    {"OL", syOl, syOlEnd},
    {"UL", syUl, syUlEnd},
    {"DIR", syDir, syDirEnd},
    {"MENU", syMenu, syMenuEnd},
    {"DL", syDl, syDlEnd},
    {"A", syA, syAEnd},
    {"ADDRESS", syAddress, syAddressEnd},
    {"BLOCKQUOTE", syBlockQuote, syBlockQuoteEnd},
    {"PRE", syPre, syPreEnd},
    {"CENTER", syCenter, syCenterEnd},
    {"TABLE", syTable, syTableEnd},
    {"TD", syTd, syTdEnd},
    {"TH", syTh, syThEnd},
    {"CAPTION", syCaption, syCaptionEnd},
    {"FORM", syForm, syFormEnd},
    {"TEXTAREA", syTextArea, syTextAreaEnd},
    {"SELECT", sySelect, sySelectEnd},
    {"OPTION", syOption, syOptionEnd},
    {"FONT", syFont, syFontEnd},
    {"SUB", sySub, sySubEnd},
    {"SUP", sySup, sySupEnd},
    {"BIG", syBig, syBigEnd},
    {"SMALL", sySmall, sySmallEnd},
    {"P", syP, syPEnd},
    {"MAP", syMap, syMapEnd},
    {"FRAMESET", syFrameSet, syFrameSetEnd},
    {"NOFRAMES", syNoFrames, syNoFramesEnd},
    {"SCRIPT", syScript, syScriptEnd},
    {"DIV", syDiv, syDivEnd},
    {"S", syS, sySEnd},
    {"STRIKE", syStrike, syStrikeEnd},
    {"TR", syTr, syTrEnd},
    // Elements whose content is literal text.
    {"STYLE", syStyle, syStyleEnd},
    {"XMP", syXmp, syXmpEnd},
    {"LISTING", syListing, syListingEnd},
    {"LI", syLi, syUnknownTag},
    {"BR", syBr, syUnknownTag},
    {"HR", syHr, syUnknownTag},
    {"DD", syDd, syUnknownTag},
    {"DT", syDt, syUnknownTag},
    {"IMG", syImg, syUnknownTag},
    {"BASE", syBase, syUnknownTag},
    {"BUTTON", syButton, syUnknownTag},
    {"INPUT", syInput, syUnknownTag},
    {"SELECTED", sySelected, syUnknownTag},
    {"BASEFONT", syBaseFont, syUnknownTag},
    {"AREA", syArea, syUnknownTag},
    {"FRAME", syFrame, syUnknownTag},
    {"PAGE", syPage, syUnknownTag},
    {"BGSOUND", syBgSound, syUnknownTag},
    {"WRAP", syWrap, syUnknownTag},
    {"PLAINTEXT", syPlainText, syUnknownTag},  // the rest of the file is its content
};

constexpr TAttributeEntry kAttributeTable[kAttributeCount] = {
    {"HREF", syHref},           {"NAME", syName},
    {"SRC", sySrc},             {"ALT", syAlt},
    {"ALIGN", syAlign},         {"TEXT", syText},
    {"BGCOLOR", syBgColor},     {"LINK", syLink},
    {"BACKGROUND", syBackground}, {"COLSPAN", syColSpan},
    {"ROWSPAN", syRowSpan},     {"BORDER", syBorder},
    {"CELLPADDING", syCellPadding}, {"CELLSPACING", syCellSpacing},
    {"VALIGN", syVAlign},       {"WIDTH", syWidth},
    {"START", syStart},         {"VALUE", syValue},
    {"TYPE", syType},           {"CHECKBOX", syCheckBox},
    {"RADIO", syRadio},         {"METHOD", syMethod},
    {"ACTION", syAction},       {"CHECKED", syChecked},
    {"SIZE", sySize},           {"MAXLENGTH", syMaxLength},
    {"COLS", syCols},           {"ROWS", syRows},
    {"MULTIPLE", syMultiple},   {"VALUE", syValue},  // VALUE stands twice
    {"SELECTED", sySelected},   {"FACE", syFace},
    {"COLOR", syColor},         {"TRANSP", syTransp},
    {"CLEAR", syClear},         {"ISMAP", syIsMap},
    {"BORDERCOLOR", syBorderColor}, {"USEMAP", syUseMap},
    {"SHAPE", syShape},         {"COORDS", syCoords},
    {"NOHREF", syNoHref},       {"HEIGHT", syHeight},
    {"PLAIN", syPlain},         {"TARGET", syTarget},
    {"NORESIZE", syNoResize},   {"SCROLLING", syScrolling},
    {"HSPACE", syHSpace},       {"LANGUAGE", syLanguage},
    {"FRAMEBORDER", syFrameBorder}, {"MARGINWIDTH", syMarginWidth},
    {"MARGINHEIGHT", syMarginHeight}, {"LOOP", syLoop},
    {"ONCLICK", syOnClick},     {"WRAP", syWrap},
    {"NOSHADE", syNoShade},
};

constexpr TEntityEntry kEntityTable[kEntityCount] = {
#include "HTMLUn2/EntityTable.inc"
};

namespace {

// Compile-time checks that the tables keep the shape the lookups and the
// reader rely on.
constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

constexpr bool TagTableAgrees() {
  for (int i = 0; i < kTagCount; ++i) {
    const TTagEntry& e = kTagTable[i];
    if (!IsUpperName(e.Name, 12)) return false;
    if (kSymbolNames[e.Start].Name[0] == '\0') return false;
    // Only the first entries have an end symbol.
    if ((i < kTagsWithEnd) != (e.End != syUnknownTag)) return false;
    for (int j = 0; j < i; ++j)
      if (SameText(kTagTable[j].Name, e.Name) || kTagTable[j].Start == e.Start) return false;
  }
  return true;
}

constexpr bool AttributeTableAgrees() {
  for (const auto& e : kAttributeTable) {
    if (!IsUpperName(e.Name, 12)) return false;
    if (kSymbolNames[e.Symbol].Name[0] == '\0') return false;
    if (e.Symbol == syUnknownAttr || e.Symbol == syUnknownTag || e.Symbol == syEof) return false;
  }
  return true;
}

constexpr bool EntityTableAgrees() {
  for (int i = 0; i < kEntityCount; ++i) {
    const char* n = kEntityTable[i].Name;
    std::size_t len = 0;
    while (n[len]) ++len;
    if (len == 0 || len > kMaxEntityName) return false;
    // Strictly ascending by bytes, so that a binary search finds every name.
    if (i > 0) {
      const char* p = kEntityTable[i - 1].Name;
      int k = 0;
      while (p[k] && p[k] == n[k]) ++k;
      if (static_cast<unsigned char>(p[k]) >= static_cast<unsigned char>(n[k])) return false;
    }
  }
  return true;
}

static_assert(TagTableAgrees(), "tag table and symbols disagree");
static_assert(AttributeTableAgrees(), "attribute table and symbols disagree");
static_assert(kAttributeTable[17].Symbol == syValue && kAttributeTable[29].Symbol == syValue,
              "VALUE stands twice in the attribute table");
static_assert(EntityTableAgrees(), "entity names must be sorted and at most kMaxEntityName long");

}  // namespace

// ---- Lookups -----------------------------------------------------------------
//
// The tables are searched in order and the first equal name wins. To keep
// that cheap for every tag of a large document, each table is indexed once
// in an open-addressing hash table over the name's zero-padded bytes read as
// two words (Symbols.h): one probe finds almost every name (the index is at
// most a third full), and a name is placed only once, at its first entry, so
// the result is that of a plain search in table order.

namespace {

constexpr std::size_t NameLength(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

constexpr void SetSymbols(TNameSlot& slot, const TTagEntry& e, int i) {
  slot.First = e.Start;
  slot.Second = i < kTagsWithEnd ? e.End : syUnknownTag;
}
constexpr void SetSymbols(TNameSlot& slot, const TAttributeEntry& e, int) { slot.First = slot.Second = e.Symbol; }

template <typename Entry, int N>
constexpr std::array<TNameSlot, kNameIndexSlots> BuildIndex(const Entry (&table)[N]) {
  static_assert(N * 3 <= kNameIndexSlots && N < 256);
  std::array<TNameSlot, kNameIndexSlots> ix{};
  for (int i = 0; i < N; ++i) {
    const std::size_t size = NameLength(table[i].Name);
    const uint64_t lo = NameWord(table[i].Name, size, 0), hi = NameWord(table[i].Name, size, 8);
    unsigned k = NameSlot(lo, hi);
    bool placed = false;
    while (ix[k].Size != 0) {
      // An earlier entry of the same name keeps the place.
      if (ix[k].Lo == lo && ix[k].Hi == hi && ix[k].Size == size) placed = true;
      k = (k + 1) & (kNameIndexSlots - 1);
    }
    if (!placed) {
      ix[k] = {lo, hi, static_cast<uint8_t>(size)};
      SetSymbols(ix[k], table[i], i);
    }
  }
  return ix;
}

inline uint64_t Word(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  } else {
    return NameWord(p, 8, 0);
  }
}

THtmlSymbol LookupPadded(bool tag, const char* padded, std::size_t size, bool endTag) {
  if (size == 0 || size > kMaxNameLength) return tag ? syUnknownTag : syUnknownAttr;
  const uint64_t lo = Word(padded), hi = Word(padded + 8);
  return tag ? LookupTagWords(lo, hi, size, endTag) : LookupAttributeWords(lo, hi, size);
}

THtmlSymbol LookupView(bool tag, std::string_view name, bool endTag) {
  if (name.size() > kMaxNameLength) return tag ? syUnknownTag : syUnknownAttr;
  char padded[kPaddedNameBuffer] = {};
  for (std::size_t i = 0; i < name.size(); ++i) padded[i] = name[i];
  return LookupPadded(tag, padded, name.size(), endTag);
}

}  // namespace

constexpr std::array<TNameSlot, kNameIndexSlots> kTagNameIndex = BuildIndex(kTagTable);
constexpr std::array<TNameSlot, kNameIndexSlots> kAttributeNameIndex = BuildIndex(kAttributeTable);

THtmlSymbol LookupTag(std::string_view name, bool endTag) { return LookupView(true, name, endTag); }

THtmlSymbol LookupTag(const char* padded, std::size_t size, bool endTag) {
  return LookupPadded(true, padded, size, endTag);
}

THtmlSymbol LookupAttribute(std::string_view name) { return LookupView(false, name, false); }

THtmlSymbol LookupAttribute(const char* padded, std::size_t size) { return LookupPadded(false, padded, size, false); }

namespace {

// Entity names by hash: slot k holds 1 + the table place of a name, 0 when
// empty; the index is about a quarter full, so a lookup of a known name almost
// always compares one name, and an unknown one ends at an empty slot soon.
constexpr int kEntitySlots = 8192;  // a power of two, at least twice the entries
static_assert(kEntityCount * 2 <= kEntitySlots && kEntityCount < 65535);

template <typename Unit>
constexpr unsigned EntityHash(const Unit* s, std::size_t n) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint32_t>(s[i])) * 16777619u;
  return (h ^ (h >> 15)) & (kEntitySlots - 1);
}

constexpr std::array<uint16_t, kEntitySlots> BuildEntityIndex() {
  std::array<uint16_t, kEntitySlots> ix{};
  for (int i = 0; i < kEntityCount; ++i) {
    const char* n = kEntityTable[i].Name;
    std::size_t len = 0;
    while (n[len]) ++len;
    unsigned k = EntityHash(n, len);
    while (ix[k] != 0) k = (k + 1) & (kEntitySlots - 1);
    ix[k] = static_cast<uint16_t>(i + 1);
  }
  return ix;
}

constexpr auto kEntityIndex = BuildEntityIndex();

}  // namespace

const TEntityEntry* LookupEntity(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxEntityName) return nullptr;
  for (unsigned k = EntityHash(name.data(), name.size());; k = (k + 1) & (kEntitySlots - 1)) {
    const unsigned slot = kEntityIndex[k];
    if (slot == 0) return nullptr;
    // Compare as units; a name with a character beyond ASCII is in no entry.
    const char* n = kEntityTable[slot - 1].Name;
    std::size_t i = 0;
    while (i < name.size() && n[i] != 0 && name[i] == static_cast<unsigned char>(n[i])) ++i;
    if (i == name.size() && n[i] == 0) return &kEntityTable[slot - 1];
  }
}

}  // namespace HTMLUn2
