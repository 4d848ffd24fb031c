#pragma once
// TSection: a paragraph of the document model. It holds its characters
// (UTF-16 code units), its font runs, its images and form controls,
// breaks its text into lines for a width, draws them with the selection, and
// answers hit tests by point and by text position. List items and
// preformatted text derive from it.
//
// Two unit values stand in the text for objects and take one position each:
// kImageMarker (4) for an inline image and kControlMarker (2) for a visible
// form control; the object is found by its text index in Pictures or Controls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "HTMLUn2/SelText.h"
#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/ImageObj.h"
#include "Htmlsubs/Sections.h"
#include "Htmlsubs/TextBuffer.h"

namespace Htmlsubs {

// The most characters one section takes (a little more: a text of up to a
// short string's length is taken whole while the section is below it).
// The document builder goes on in a new section before that, so no text is
// lost; appends beyond it are dropped.
constexpr int32_t kMaxSectionChars = 20000;
// The width preformatted lines are laid out in, so that they never wrap.
constexpr int kPreformattedWidth = 32000;

enum TAlignment : uint8_t { alLeft = 1, alCenter = 2, alRight = 3 };
enum TMarkerKind : uint8_t { mkNone = 0, mkNumbered = 1, mkBulleted = 2, mkDefinition = 3 };
enum TClearKind : uint8_t { ckNone = 0, ckLeft = 1, ckRight = 2, ckAll = 3 };

// The style bits and script state the document builder adds to every font
// run a section starts (bold 1, italic 2, underline 4, strike-out 8; script
// 0 normal, 1 subscript, 2 superscript). The builder sets them; sections read
// them when they create or switch a run.
struct TBuilderFontState {
  uint8_t PendingStyle = 0;
  uint8_t ScriptState = 0;
};
TBuilderFontState& BuilderFontState();

// One laid-out line.
struct LineRec {
  int32_t FirstChar = 0;   // index in Chars of the line's first character
  int16_t PadAbove = 0;    // extra space above the text band (tall images and controls)
  int16_t PadBelow = 0;    // extra space below the text band
  int16_t BandHeight = 0;  // the largest run LineHeight on the line
  int16_t Extent = 0;      // how far below the line's top its contents reach
  int16_t CharsOnLine = 0;
  int16_t BandDescent = 0;  // the largest run descent on the line
  int16_t StartX = 0;       // X of the first character from the cell's left edge
  int16_t PaintX = 0;       // X where the text started at the last paint
  int32_t PaintY = 0;       // document Y of the text band's top at the last paint
  // The line's share of the section's height.
  int Height() const { return PadAbove + BandHeight + PadBelow; }
};

class TSection : public TSectionBase {
 public:
  // An empty section: one font run at 0 with a copy of font (plus the
  // builder's pending style) and link's URL and target when given.
  TSection(int listLevel, const TMyFont& font, const HTMLUn2::TUrlTarget* link, int alignment);
  // The duplicating constructor: text, runs, images, the same controls and
  // the list and alignment fields; no lines until the next Layout.
  TSection(TSectionList& list, const TSection& source);
  ~TSection() override;

  TTextBuffer Chars;  // the text buffer; CharsSize units, IndexCount used (shared by copies)
  int32_t CharsSize = 0;
  TFontList Runs;  // never empty
  TImageObjList Pictures;
  TFormControlList Controls;  // not owning
  int16_t ListLevel = 0;
  int16_t LevelIndent = 0;  // ListLevel x 35
  int16_t ListNumber = 0;
  TValueList<LineRec> LineList;
  TFontRef MarkerFont;
  uint8_t MarkerKind = mkNone;
  uint8_t Alignment = alLeft;
  uint8_t ClearKind = ckNone;
  int16_t LeftEdge = 0;  // left indent at the top, as of the last Layout

  // ---- building
  // Slot 13: appends text, collapsing a space that would follow a space.
  virtual void AppendText(const platform::TText& s);
  // Keeps one line of normal height in an empty section; returns Alignment.
  int KeepEmptyLine();
  void SwitchFont(const TSectionList& list, const TMyFont& newFont);
  // symbolIsHref: the link starts here (an A HREF); otherwise the link ends.
  void SetLink(bool symbolIsHref, const TSectionList& list, const HTMLUn2::TUrlTarget& link, const TMyFont& newFont);
  // Takes an image made by the builder for the text index IndexCount,
  // records its cell and appends the image marker.
  TImageObj* InsertImage(std::unique_ptr<TImageObj> image, TCell* cell);
  // An image read from an IMG tag's attributes.
  TImageObj* InsertImage(const HTMLUn2::TAttributeList& attributes, TCell* cell);
  // Takes a control made for the text index IndexCount (owned by its form);
  // visible controls get the control marker, hidden ones take no position.
  TFormControlObj* InsertControl(TFormControlObj* control);
  // The control of an INPUT, SELECT or TEXTAREA tag (made by CreateFormControl);
  // an image input also gets its image.
  TFormControlObj* InsertControl(HTMLUn2::THtmlSymbol symbol, TSectionList& list,
                                 const HTMLUn2::TAttributeList& attributes, TCell* cell);
  // SetLink as the builder calls it: the link starts at syHref and ends at
  // any other symbol (the end of the anchor).
  void SetLink(HTMLUn2::THtmlSymbol symbol, const TSectionList& list, const HTMLUn2::TUrlTarget& link,
               const TMyFont& newFont);
  // BR CLEAR with its value: "left" 1, "right" 2, any other value 3.
  void SetClear(const platform::TText& clearValue);
  // BR's attributes: only a CLEAR attribute changes ClearKind.
  void SetClear(const HTMLUn2::TAttributeList& attributes);
  // Called by the cell when the section is added: stores the 0 after the
  // text (preformatted sections first give an empty text one space).
  virtual void FinishText();
  // Takes the last word off the end of the text, when a space comes before
  // it within maxLength characters and it lies in the last font run without
  // an object in it; otherwise takes nothing. The builder moves such a word
  // into the section that continues the paragraph.
  platform::TText TakeLastWord(int maxLength);

  // ---- the section interface
  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  void CopySelection() override;
  int32_t Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                 int32_t& curs) override;
  int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                int32_t y) override;
  bool LinkAt(platform::Canvas& canvas, int x, int32_t y, HTMLUn2::TUrlTarget& link,
              TFormControlObj*& formControl) override;
  bool ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) override;
  int32_t PointToIndex(platform::Canvas& canvas, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight,
                       TCell*& scell) override;
  int32_t SearchText(int32_t from, const platform::TText& text, bool matchCase) override;
  void SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found) override;
  void CollectFocusStops(std::vector<TFocusStop>& stops) override;
  bool IndexToPoint(platform::Canvas& canvas, int32_t cursor, int& x, int32_t& y) override;
  bool CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj) override;
  void RefreshFonts() override;
  void WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) override;
  const char* ClassName() const override { return "TSection"; }

  // ---- measuring
  void GrowBuffer(int32_t n);
  // Width of n characters from start (trailing spaces left out when asked).
  int TextWidth(int start, int n, bool stripTrailing);
  // How many characters from start fit in width at y (layout; floats that
  // start the line are registered with indents).
  int FitChars(int start, int remaining, int width, int32_t y, HTMLUn2::IndentManager& indents);
  // How many characters from start lie left of width (hit testing).
  int FitWidth(int start, int remaining, int width);
  // The list marker text of a numbered item ("xxi.", "aa.", "12."; see
  // ListMarkerText).
  std::string NumberText() const;
  // The number style of an ordered item ("1", "a", "A", "i", "I"); list items override.
  virtual char NumberType() const { return '1'; }
  // Bulleted items that draw no bullet override this.
  virtual bool PlainBullet() const { return false; }
  // Preformatted sections clip their lines to the indents' clip width.
  virtual bool IsPreformatted() const { return false; }

  // Where the line that holds position from must end at the latest: the
  // text's end, or for sections of several fixed lines the next line's start.
  virtual int32_t LineEnd(int32_t /*from*/) const { return IndexCount; }
  // Where that line begins: 0, or the start of the fixed line holding pos.
  virtual int32_t LineStart(int32_t /*pos*/) const { return 0; }
  // Characters of the line being built (the whole text; sections of
  // several fixed lines: the last line's).
  virtual int32_t LastLineLength() const { return IndexCount; }

  // The text as a string (for tests and dumps).
  platform::TText Text() const { return platform::TText(Chars.data(), static_cast<std::size_t>(IndexCount)); }

 protected:
  // Prefix sums of the character advances under their runs' fonts:
  // Advances()[i] is the width of characters [0, i); markers count 0.
  const int32_t* Advances();
  void InvalidateAdvances() { advancesValid_ = false; }
  // Frees the advance sums; they are made again when next needed.
  void ReleaseAdvances();
  // Width of the text characters in [a, b), markers and objects excluded.
  int PlainWidth(int a, int b) {
    const int32_t* p = Advances();
    return static_cast<int>(p[b] - p[a]);
  }

 private:
  struct LineWork;
  int32_t ClearSpace(const HTMLUn2::IndentManager& indents, int32_t y) const;
  void FinishLine(LineWork& w, int n, HTMLUn2::IndentManager& indents);
  int FitCharsIn(LineWork& w, int start, int remaining, int width, HTMLUn2::IndentManager& indents);
  void AppendRaw(const char16_t* s, int n);
  // The run covering pos and the index where the next run starts.
  const TFontObj& RunFor(int pos, int& runEnd) const;
  int LineAt(int32_t y, int32_t& lineTop) const;
  void DrawMarker(platform::Canvas& canvas, int x, int32_t y, const LineRec& line);
  friend class TAdvanceKeepers;
  std::unique_ptr<int32_t[]> advances_;
  int32_t advancesCount_ = 0;  // entries of advances_ (IndexCount + 1 when made)
  bool advancesValid_ = false;
  int16_t keepSlot_ = -1;  // the section's place among the holders of advance sums
  mutable int runHint_ = 0;  // the run RunFor found last
};

}  // namespace Htmlsubs
