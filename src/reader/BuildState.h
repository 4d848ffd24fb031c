#pragma once
// The state of one document read and the builder's operations on it. Only
// the reader's own files include this header; hosts use Builder.h.
//
// The builder is a recursive-descent reader without a tree: every handler
// acts on the symbol in hand (Lx.CurSymbol), appends sections to the current
// cell and asks the lexer for the next symbol. Unbalanced and unknown markup
// never stops a read.
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"
#include "reader/Builder.h"
#include "reader/Lexer.h"

namespace HtmlReader {

using HTMLUn2::THtmlSymbol;

// A set of symbols (terminators of a nested read).
class TSymbolSet {
 public:
  TSymbolSet() = default;
  TSymbolSet(std::initializer_list<THtmlSymbol> symbols) {
    for (THtmlSymbol s : symbols) bits_.set(s);
  }
  bool Has(THtmlSymbol s) const { return bits_.test(s); }
  TSymbolSet Plus(std::initializer_list<THtmlSymbol> symbols) const {
    TSymbolSet r = *this;
    for (THtmlSymbol s : symbols) r.bits_.set(s);
    return r;
  }

 private:
  std::bitset<256> bits_;
};

// The ends of a table cell's content, and the ends of lists.
extern const TSymbolSet kCellTerminators;
extern const TSymbolSet kListEnds;

// Counts one nested element (table, list, CENTER, DIV) while it is read.
struct TNestGuard {
  explicit TNestGuard(int& depth) : depth_(depth) { ++depth_; }
  ~TNestGuard() { --depth_; }
  TNestGuard(const TNestGuard&) = delete;
  TNestGuard& operator=(const TNestGuard&) = delete;
  int& depth_;
};

// Style bits of PendingStyle.
enum TStyleBit : uint8_t { stBold = 1, stItalic = 2, stUnderline = 4, stStrikeOut = 8 };

// Cuts a text to n characters and lower-cases it (ALIGN and similar keywords).
// The result is UTF-8 (keywords are ASCII).
std::string LowerPrefix(const platform::TText& text, std::size_t n);
// ALIGN keyword → 1 left, 2 center, 3 right; 0 for anything else.
int AlignFromText(const platform::TText& text, std::size_t n);

// Tabs in preformatted text and plain text files advance to the next
// multiple of kTabStop columns, counted from the start of the line; the text
// holds the spaces they take (so a copy gives spaces back).
constexpr int kTabStop = 8;
// The spaces a tab at column (0 first) takes: 1 to kTabStop.
int SpacesToNextTabStop(std::size_t column);
// Appends a character of preformatted text to a line that section has
// begun: a tab as the spaces it takes.
void AppendPreChar(const Htmlsubs::TSection* section, platform::TText& line, platform::TChar c, bool isTab);
// A pending preformatted line is handed to its section in pieces of about
// this many characters, so that a very long line never overflows a short
// string.
constexpr std::size_t kPrePieceLength = 200;

// LI VALUE: the item number it gives (false, number unchanged, when the
// text holds no number). LI TYPE: one of the styles 1, a, A, i and I.
bool ReadItemValue(const std::string& text, int& number);
bool ReadItemType(const std::string& text, char& type);

class TBuilder {
 public:
  TBuilder(TLexer& lexer, Htmlsubs::TSectionList& document, TAnchorList& anchors);
  // Flushes the current section and frees the font stack, also after a failure.
  ~TBuilder();
  TBuilder(const TBuilder&) = delete;
  TBuilder& operator=(const TBuilder&) = delete;

  TLexer& Lx;
  Htmlsubs::TSectionList& Document;
  TAnchorList& AnchorList;
  Htmlsubs::TCell* CurCell;  // not owned: the document or a table cell
  std::unique_ptr<Htmlsubs::TSection> CurSection;
  std::vector<std::unique_ptr<Htmlsubs::TMyFont>> FontStack;  // [0] is the base font
  HTMLUn2::TUrlTarget LinkTarget;
  bool InLink = false;
  int CurAlign = Htmlsubs::alLeft;
  int BaseFontLevel = 3;
  Htmlsubs::ThtmlForm* CurForm = nullptr;  // not owned (the document's FormList owns it)
  TSoundType SoundHandler;
  // Nested elements (tables, lists, CENTER, DIV) open right now.
  int Depth = 0;
  // The link colour of the document's defaults, which a page with colours
  // of its own takes where the palette's took its place.
  platform::TColor LightPageLink = platform::clBlue;
  // Inside a table cell, row or table that sets its own background: links
  // there take a light page's colour, not the palette's.
  bool OnOwnBackground = false;

  // ---- reading
  void ReadHtml();       // NextSymbol, then BuildBody(0, {})
  void ReadPlainText();  // one preformatted section per line

  // ---- the shared operations
  int FontStackTop() const { return static_cast<int>(FontStack.size()); }
  Htmlsubs::TMyFont& TopFont() { return *FontStack.back(); }
  bool PushFont();
  void PopFont();
  void PopFontsTo(int depth);
  void FlushSection();
  // Before text or an object goes into a full section (kMaxSectionChars):
  // the paragraph goes on in a new section of its kind, level, alignment,
  // font and link, with the unfinished last word moved along.
  void MakeRoom();
  void EnsureSection(int level);
  void NewSection(int level, int alignment);
  void ChangeFontIfSection();
  void EndLink();
  const HTMLUn2::TUrlTarget* CurLink() const { return InLink ? &LinkTarget : nullptr; }
  platform::TColor CurLinkColor() const;
  uint8_t& PendingStyle();
  uint8_t& ScriptState();
  // The alignment P and headings give their sections.
  int TagAlignment();

  // True while another nested element may open; a nested element beyond the
  // cap is ignored like an unknown tag.
  bool CanNest() const;

  // ---- the main loop and the common elements
  void BuildBody(int level, const TSymbolSet& terminators);
  // The common elements; false when the symbol is not one of them.
  bool BuildCommon(int level);

  void BuildTitle();
  void BuildBodyTag(int level);
  // The colours a BODY that sets some of its own leaves out.
  void TakeLightPageColours(bool ownBackground, bool ownText, bool ownLink);
  void BuildHorzLine();
  void BuildBase();
  void BuildCenterDiv(int level, const TSymbolSet& terminators);
  void BuildBgSound();
  void BuildText(int level);
  void BuildImage(int level);
  void BuildControl(int level);
  void BuildForm();
  void BuildPage();
  void BuildParagraph(int level);
  void BuildBreak(int level);
  void BuildStyle(uint8_t bit, bool on);
  void BuildScriptShift(int level, uint8_t state);
  void BuildFixedFont();
  void BuildFontEnd();
  void BuildFontTag(bool inPre);
  void BuildBigSmall(bool big);
  void BuildAddress(int level);
  void BuildAddressEnd();
  void BuildLink(int level);
  // In PRE the pending line is appended before an HREF opens a link.
  void BuildLinkAttributes(int level, platform::TText* preLine);
  void BuildHeading(int level);
  void BuildHeadingEnd();
  // readNext false: leave the reading after /MAP to the caller (PRE).
  void BuildMap(bool readNext = true);
  // The script rules with the document as owner.
  void BuildScript();

  // The FONT and BASEFONT rules; true when the top font changed.
  bool ApplyFontTag(bool inPre);
  // The BIG and SMALL rules; true when a font was pushed.
  bool ApplyBigSmall(bool big);
  // Registers an anchor name at CurSection.
  void AddAnchor(const std::string& name);

  // ---- nested structures
  void BuildList(int level, THtmlSymbol listSymbol, const TSymbolSet& terminators);
  void BuildPre(int level);
  // XMP, LISTING, PLAINTEXT: preformatted literal text (ends with its own
  // NextSymbol).
  void BuildLiteral(int level);
  // STYLE: its content is read up to its end tag and never shown; CurChar
  // is then the character after it.
  void SkipStyle();
  void BuildTable(int level);

  // ---- form content: reads past the content of SELECT and TEXTAREA
  void ReadSelectContent(Htmlsubs::TFormControlObj* control);
  void ReadTextAreaContent(Htmlsubs::TFormControlObj* control);
  // INPUT, SELECT or TEXTAREA at CurSection (which exists), with the content read.
  void InsertControlAndContent(THtmlSymbol symbol);

 private:
  void StartPreSection(int level);
  void PreNewLine(int level, platform::TText& line);
  void PreAppendLine(platform::TText& line);
};

// Reads a SCRIPT element's content with the lexer (SCRIPT in hand). With a
// handler the text, CR LF for each line end, at most kMaxScriptBytes - 1
// bytes, is passed to it; without one it is read and dropped.
void ReadScript(TLexer& lexer, const std::function<void(const std::string& language, std::string text)>& handler);

// The TITLE, BASE and BGSOUND rules, shared with the frame-set reader. Each
// is called with its tag in hand. TITLE leaves the symbol after the title's
// text in hand; BASE and BGSOUND read the next symbol.
void ReadTitle(TLexer& lexer);
void ReadBase(TLexer& lexer);
void ReadBgSound(TLexer& lexer, const TSoundType& handler);

// Results of the last read.
struct TReaderResults {
  platform::TText Title;  // at most 255 code units
  std::string Base;
  std::string BaseTarget;
  void Clear() {
    Title.clear();
    Base.clear();
    BaseTarget.clear();
  }
};
TReaderResults& ReaderResults();

}  // namespace HtmlReader
