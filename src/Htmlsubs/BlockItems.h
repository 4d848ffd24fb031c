#pragma once
// The simple blocks the document builder inserts for particular tags:
// vertical spaces between paragraphs and around headings, page breaks,
// horizontal rules, preformatted lines and the three kinds of list item.
//
// The spaces and the rule take no text positions (IndexCount 0). Their
// heights follow the document's default font size, so they are computed in
// DefaultsChanged, which runs when the section joins a document and after
// every change of the document defaults.
#include <cstdint>
#include <memory>
#include <string>

#include "HTMLUn2/Lists.h"
#include "Htmlsubs/TextSection.h"

namespace Htmlsubs {

// A page break. It takes no room; while printing it ends the page it is on.
class TPage : public TSectionBase {
 public:
  TPage() = default;
  TPage(TSectionList& list, const TPage& source) : TSectionBase(list, source) {}

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                int32_t y) override;
  const char* ClassName() const override { return "TPage"; }

  // A break this close below the top of a printed page would only leave
  // the page empty, so it is ignored there.
  static constexpr int kTopTolerance = 5;
};

// The space between two paragraphs: 14 points at a default size of 12.
class TParagraphSpace : public TSectionBase {
 public:
  TParagraphSpace() = default;
  TParagraphSpace(TSectionList& list, const TParagraphSpace& source) : TSectionBase(list, source) {}

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  void CopySelection() override;
  void DefaultsChanged() override;
  const char* ClassName() const override { return "TParagraphSpace"; }
};

// The space above a heading; its height depends on the heading level.
class THeadingSpace : public TSectionBase {
 public:
  explicit THeadingSpace(int headingLevel) : HeadingLevel(static_cast<int16_t>(headingLevel)) {}
  THeadingSpace(TSectionList& list, const THeadingSpace& source)
      : TSectionBase(list, source), HeadingLevel(source.HeadingLevel) {}

  int16_t HeadingLevel;  // 1 to 6

  // The space in points at a default size of 12 (8 for a level outside 1..6).
  static int SpaceFor(int headingLevel);

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  void CopySelection() override;
  void DefaultsChanged() override;
  const char* ClassName() const override { return "THeadingSpace"; }
};

// A horizontal rule: a sunken groove, or a solid bar with COLOR or NOSHADE.
// A rule narrower than the space between the indents is centred unless
// ALIGN places it at the left or right indent.
class THorzLine : public TSectionBase {
 public:
  // Reads SIZE, WIDTH (pixels or percent), COLOR, ALIGN and NOSHADE.
  explicit THorzLine(const HTMLUn2::TAttributeList& attributes);
  THorzLine(TSectionList& list, const THorzLine& source);

  // The thickness of a rule without a usable SIZE, and the largest SIZE read.
  static constexpr int kDefaultSize = 2;
  static constexpr int kMaxSize = 20;
  // How far a rule without a usable WIDTH stays from either indent.
  static constexpr int kDefaultInset = 10;

  int16_t RuleSize = kDefaultSize;  // thickness in pixels
  int16_t RuleWidth = -1;           // pixels, or percent when WidthIsPercent; -1 when not given
  bool WidthIsPercent = false;
  platform::TColor RuleColor = 0;
  bool HasColor = false;  // COLOR named a recognised colour: a solid rule
  uint8_t RuleAlign = alCenter;  // alLeft, alCenter or alRight
  bool NoShade = false;          // a solid bar, kNoShadeColor without COLOR

  // The bar of a NOSHADE rule without COLOR: dark grey.
  static constexpr platform::TColor kNoShadeColor = 0x808080;

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  void CopySelection() override;
  int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                int32_t y) override;
  void DefaultsChanged() override;
  const char* ClassName() const override { return "THorzLine"; }

  // The rule's horizontal extent [x1, x2) between the indents a and b.
  void Extent(int a, int b, int& x1, int& x2) const;
};

// One line of preformatted text: spaces are kept as written and the line
// never wraps (the builder makes every source line a section of its own).
class TPreFormated : public TSection {
 public:
  using TSection::TSection;
  TPreFormated(TSectionList& list, const TPreFormated& source) : TSection(list, source) {}

  // The narrowest width a preformatted line asks for, however long it is.
  static constexpr int kMaxMinWidth = 500;

  void AppendText(const platform::TText& s) override;
  // An empty line keeps one space, so that it still takes a line's height.
  void FinishText() override;
  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  int32_t Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                 int32_t& curs) override;
  void WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) override;
  bool IsPreformatted() const override { return true; }
  const char* ClassName() const override { return "TPreFormated"; }
};

// Lines of a plain text file: many source lines in one preformatted section,
// each laid out as a line of its own and never wrapped. A text file of a
// million lines then costs a million line records rather than a million
// sections with their font runs (about 1,000 bytes a line).
class TPlainTextBlock : public TPreFormated {
 public:
  // A block ends at this many lines, so that a block stays well below the
  // 65,536 pixels a scroll position can name inside a section.
  static constexpr int kMaxLines = 500;

  TPlainTextBlock(const TMyFont& font) : TPreFormated(0, font, nullptr, alLeft) {}
  TPlainTextBlock(TSectionList& list, const TPlainTextBlock& source)
      : TPreFormated(list, source), LineStarts(source.LineStarts) {}

  // Where each line starts in the text; an empty line holds one space, so
  // that it takes a line's height and copies as a line.
  std::vector<int32_t> LineStarts;

  // The text appended next starts a new line.
  void StartLine();
  // No room for more text.
  bool FullOfText() const { return IndexCount >= kMaxSectionChars; }
  // No room for another line.
  bool Full() const { return FullOfText() || static_cast<int>(LineStarts.size()) >= kMaxLines; }
  void FinishText() override;
  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  int32_t Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                 int32_t& curs) override;
  int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                int32_t y) override;
  void WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) override;
  // A match never runs from one line into the next.
  int32_t SearchText(int32_t from, const platform::TText& text, bool matchCase) override;
  const char* ClassName() const override { return "TPlainTextBlock"; }
  int32_t LastLineLength() const override { return IndexCount - (LineStarts.empty() ? 0 : LineStarts.back()); }

  int32_t LineEnd(int32_t from) const override;
  int32_t LineStart(int32_t pos) const override;

 private:
  // Gives an empty last line its space.
  void CloseLine();
  int WidestLine();
};

// A bulleted list item (UL, DIR, MENU; LI inside DL or BLOCKQUOTE).
class TUListItem : public TSection {
 public:
  TUListItem(int listLevel, const TMyFont& font, const HTMLUn2::TUrlTarget* link);
  TUListItem(TSectionList& list, const TUListItem& source) : TSection(list, source), Plain(source.Plain) {}

  bool Plain = false;  // UL PLAIN: no bullet

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  bool PlainBullet() const override { return Plain; }
  const char* ClassName() const override { return "TUListItem"; }
};

// A definition term or definition (DT, DD): indented, no marker.
class TDListItem : public TUListItem {
 public:
  TDListItem(int listLevel, const TMyFont& font, const HTMLUn2::TUrlTarget* link);
  TDListItem(TSectionList& list, const TDListItem& source) : TUListItem(list, source) {}

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  const char* ClassName() const override { return "TDListItem"; }
};

// A numbered list item. Its marker is ListMarkerText(ListNumber, NumType).
class TOListItem : public TUListItem {
 public:
  TOListItem(int listLevel, int number, char numberType, const TMyFont& font, const HTMLUn2::TUrlTarget* link);
  TOListItem(TSectionList& list, const TOListItem& source) : TUListItem(list, source), NumType(source.NumType) {}

  // The number style: '1', 'a', 'A', 'i' or 'I' (anything else draws decimals).
  // (Named NumType because NumberType() is the section's query for it.)
  char NumType = '1';

  std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const override;
  char NumberType() const override { return NumType; }
  const char* ClassName() const override { return "TOListItem"; }
};

}  // namespace Htmlsubs
