#include "HTMLUn2/Symbols.h"

#include <array>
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

// The four markup characters, then the Latin-1 names in the order of their
// codes 160 to 255 (entry n of the whole table stands for code n + 155).
constexpr TEntityEntry kEntityTable[kEntityCount] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
    {"nbsp", 160},     {"iexcl", 161},    {"cent", 162},     {"pound", 163},
    {"curren", 164},   {"yen", 165},      {"brvbar", 166},   {"sect", 167},
    {"uml", 168},      {"copy", 169},     {"ordf", 170},     {"laquo", 171},
    {"not", 172},      {"shy", 173},      {"reg", 174},      {"macr", 175},
    {"deg", 176},      {"plusmn", 177},   {"sup2", 178},     {"sup3", 179},
    {"acute", 180},    {"micro", 181},    {"para", 182},     {"middot", 183},
    {"cedil", 184},    {"sup1", 185},     {"ordm", 186},     {"raquo", 187},
    {"frac14", 188},   {"frac12", 189},   {"frac34", 190},   {"iquest", 191},
    {"Agrave", 192},   {"Aacute", 193},   {"Acirc", 194},    {"Atilde", 195},
    {"Auml", 196},     {"Aring", 197},    {"AElig", 198},    {"Ccedil", 199},
    {"Egrave", 200},   {"Eacute", 201},   {"Ecirc", 202},    {"Euml", 203},
    {"Igrave", 204},   {"Iacute", 205},   {"Icirc", 206},    {"Iuml", 207},
    {"ETH", 208},      {"Ntilde", 209},   {"Ograve", 210},   {"Oacute", 211},
    {"Ocirc", 212},    {"Otilde", 213},   {"Ouml", 214},     {"times", 215},
    {"Oslash", 216},   {"Ugrave", 217},   {"Uacute", 218},   {"Ucirc", 219},
    {"Uuml", 220},     {"Yacute", 221},   {"THORN", 222},    {"szlig", 223},
    {"agrave", 224},   {"aacute", 225},   {"acirc", 226},    {"atilde", 227},
    {"auml", 228},     {"aring", 229},    {"aelig", 230},    {"ccedil", 231},
    {"egrave", 232},   {"eacute", 233},   {"ecirc", 234},    {"euml", 235},
    {"igrave", 236},   {"iacute", 237},   {"icirc", 238},    {"iuml", 239},
    {"eth", 240},      {"ntilde", 241},   {"ograve", 242},   {"oacute", 243},
    {"ocirc", 244},    {"otilde", 245},   {"ouml", 246},     {"divide", 247},
    {"oslash", 248},   {"ugrave", 249},   {"uacute", 250},   {"ucirc", 251},
    {"uuml", 252},     {"yacute", 253},   {"thorn", 254},    {"yuml", 255},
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
  for (int i = 4; i < kEntityCount; ++i)
    if (kEntityTable[i].Char != i + 156) return false;
  for (const auto& e : kEntityTable) {
    int n = 0;
    while (e.Name[n]) ++n;
    if (n == 0 || n > 6) return false;
  }
  return true;
}

static_assert(TagTableAgrees(), "tag table and symbols disagree");
static_assert(AttributeTableAgrees(), "attribute table and symbols disagree");
static_assert(kAttributeTable[17].Symbol == syValue && kAttributeTable[29].Symbol == syValue,
              "VALUE stands twice in the attribute table");
static_assert(EntityTableAgrees(), "the Latin-1 entities must stand in code order 160 to 255");
static_assert(kEntityTable[4].Char == 160 && kEntityTable[kEntityCount - 1].Char == 255);

}  // namespace

// ---- Lookups -----------------------------------------------------------------
//
// The tables are searched in order and the first equal name wins. To keep
// that cheap for every tag of a large document, each table is indexed once by
// first letter; the index keeps table order, so the result is the same as a
// plain linear search.

namespace {

// Table indices grouped by first letter and length (names are 1 to 12
// letters), in table order inside each group: bucket k covers
// Order[Start[k] .. Start[k + 1]).
constexpr int kMaxNameLength = 12;
constexpr int kBuckets = 26 * (kMaxNameLength + 1);

// Names padded with zeros to 16 bytes compare as two 64-bit words.
constexpr std::size_t kPaddedName = kPaddedNameBuffer;
static_assert(kMaxNameLength < kPaddedName);

template <int N>
struct TNameIndex {
  std::array<uint8_t, N> Order{};
  std::array<uint8_t, kBuckets + 1> Start{};
  std::array<std::array<char, kPaddedName>, N> Padded{};  // the names, in Order's order
};

constexpr int Bucket(char first, std::size_t len) { return (first - 'A') * (kMaxNameLength + 1) + static_cast<int>(len); }

constexpr std::size_t NameLength(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

template <typename Entry, int N>
constexpr TNameIndex<N> BuildIndex(const Entry (&table)[N]) {
  TNameIndex<N> ix;
  std::array<int, kBuckets + 1> count{};
  for (int i = 0; i < N; ++i) ++count[Bucket(table[i].Name[0], NameLength(table[i].Name)) + 1];
  for (int k = 0; k < kBuckets; ++k) count[k + 1] += count[k];
  for (int k = 0; k <= kBuckets; ++k) ix.Start[k] = static_cast<uint8_t>(count[k]);
  for (int i = 0; i < N; ++i) ix.Order[count[Bucket(table[i].Name[0], NameLength(table[i].Name))]++] = static_cast<uint8_t>(i);
  for (int j = 0; j < N; ++j)
    for (std::size_t c = 0; table[ix.Order[j]].Name[c]; ++c) ix.Padded[j][c] = table[ix.Order[j]].Name[c];
  return ix;
}

inline uint64_t Word(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

constexpr auto kTagIndex = BuildIndex(kTagTable);
constexpr auto kAttributeIndex = BuildIndex(kAttributeTable);

// The table position of a name, or -1. Only names of the same first letter
// and length are compared, so a name with a NUL inside cannot read past a
// shorter table entry.
// padded: size characters, then zeros up to kPaddedName bytes.
template <int N>
int FindPadded(const TNameIndex<N>& ix, const char* padded, std::size_t size) {
  if (size == 0 || size > kMaxNameLength || padded[0] < 'A' || padded[0] > 'Z') return -1;
  int k = Bucket(padded[0], size);
  // Same first letter and length: the padded names are equal exactly when
  // the names are (a NUL inside the name cannot match an entry's padding,
  // since the lengths agree and entries hold no NUL).
  const uint64_t lo = Word(padded), hi = Word(padded + 8);
  for (int j = ix.Start[k]; j < ix.Start[k + 1]; ++j)
    if (Word(ix.Padded[j].data()) == lo && Word(ix.Padded[j].data() + 8) == hi) return ix.Order[j];
  return -1;
}

template <int N>
int FindInIndex(const TNameIndex<N>& ix, std::string_view name) {
  if (name.size() > kMaxNameLength) return -1;
  char padded[kPaddedName] = {};
  for (std::size_t i = 0; i < name.size(); ++i) padded[i] = name[i];
  return FindPadded(ix, padded, name.size());
}

inline bool SameName(std::string_view name, const char* entry) {
  return name == std::string_view(entry);
}

}  // namespace

namespace {
THtmlSymbol TagSymbol(int i, bool endTag) {
  if (i < 0) return syUnknownTag;
  if (!endTag) return kTagTable[i].Start;
  return i < kTagsWithEnd ? kTagTable[i].End : syUnknownTag;
}
THtmlSymbol AttributeSymbol(int i) { return i < 0 ? syUnknownAttr : kAttributeTable[i].Symbol; }
}  // namespace

THtmlSymbol LookupTag(std::string_view name, bool endTag) { return TagSymbol(FindInIndex(kTagIndex, name), endTag); }

THtmlSymbol LookupTag(const char* padded, std::size_t size, bool endTag) {
  return TagSymbol(FindPadded(kTagIndex, padded, size), endTag);
}

THtmlSymbol LookupAttribute(std::string_view name) { return AttributeSymbol(FindInIndex(kAttributeIndex, name)); }

THtmlSymbol LookupAttribute(const char* padded, std::size_t size) {
  return AttributeSymbol(FindPadded(kAttributeIndex, padded, size));
}

namespace {

// Entity names are case-sensitive ("Eacute", "eacute"): they are indexed by
// their first character ('A' to 'z') and length, as the tags are.
constexpr int kEntityFirsts = 'z' - 'A' + 1;
constexpr int kMaxEntityName = 6;
constexpr int EntityBucket(char first, std::size_t len) {
  return (first - 'A') * (kMaxEntityName + 1) + static_cast<int>(len);
}

struct TEntityIndex {
  std::array<uint8_t, kEntityCount> Order{};
  std::array<uint8_t, kEntityFirsts * (kMaxEntityName + 1) + 1> Start{};
};

constexpr TEntityIndex BuildEntityIndex() {
  TEntityIndex ix;
  constexpr int kCount = kEntityFirsts * (kMaxEntityName + 1);
  std::array<int, kCount + 1> count{};
  for (const auto& e : kEntityTable) ++count[EntityBucket(e.Name[0], NameLength(e.Name)) + 1];
  for (int k = 0; k < kCount; ++k) count[k + 1] += count[k];
  for (int k = 0; k <= kCount; ++k) ix.Start[k] = static_cast<uint8_t>(count[k]);
  for (int i = 0; i < kEntityCount; ++i)
    ix.Order[count[EntityBucket(kEntityTable[i].Name[0], NameLength(kEntityTable[i].Name))]++] = static_cast<uint8_t>(i);
  return ix;
}

constexpr TEntityIndex kEntityIndex = BuildEntityIndex();

}  // namespace

bool LookupEntity(std::string_view name, char& ch) {
  if (name.empty() || name.size() > kMaxEntityName || name[0] < 'A' || name[0] > 'z') return false;
  const int k = EntityBucket(name[0], name.size());
  // The table order decides between equal names, as a scan from the start would.
  for (int j = kEntityIndex.Start[k]; j < kEntityIndex.Start[k + 1]; ++j) {
    const TEntityEntry& e = kEntityTable[kEntityIndex.Order[j]];
    if (SameName(name, e.Name)) {
      ch = static_cast<char>(e.Char);
      return true;
    }
  }
  return false;
}

}  // namespace HTMLUn2
