#pragma once
// The block items and table parts the builder creates, behind one set of
// functions, so that the builder reads the same whatever their classes'
// constructors look like, and so that the dumps can look into a table.
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/Sections.h"
#include "Htmlsubs/TextSection.h"

namespace HtmlReader {

std::unique_ptr<Htmlsubs::TSectionBase> NewParagraphSpace();
std::unique_ptr<Htmlsubs::TSectionBase> NewHeadingSpace(int level);
std::unique_ptr<Htmlsubs::TSectionBase> NewPage();
std::unique_ptr<Htmlsubs::TSectionBase> NewHorzLine(const HTMLUn2::TAttributeList& attributes);
// Text sections of the kinds the builder makes besides TSection.
std::unique_ptr<Htmlsubs::TSection> NewPreFormated(int level, const Htmlsubs::TMyFont& font,
                                                   const HTMLUn2::TUrlTarget* link);
std::unique_ptr<Htmlsubs::TSection> NewUListItem(int level, const Htmlsubs::TMyFont& font,
                                                 const HTMLUn2::TUrlTarget* link, bool plain);
std::unique_ptr<Htmlsubs::TSection> NewOListItem(int level, int number, char numberType, const Htmlsubs::TMyFont& font,
                                                 const HTMLUn2::TUrlTarget* link);
std::unique_ptr<Htmlsubs::TSection> NewDListItem(int level, const Htmlsubs::TMyFont& font,
                                                 const HTMLUn2::TUrlTarget* link);

// A table while the builder reads it: rows of cells, each cell a TCell that
// the builder fills, and a caption cell.
class TTableMaker {
 public:
  TTableMaker(Htmlsubs::TSectionList& document, const HTMLUn2::TAttributeList& attributes, int alignment,
              Htmlsubs::TCell* outerCell, int level);
  ~TTableMaker();
  TTableMaker(const TTableMaker&) = delete;
  TTableMaker& operator=(const TTableMaker&) = delete;

  Htmlsubs::TCell* CaptionCell();
  void SetCaptionBelow();
  bool HasRow() const;
  // A new row; attributes null for a row the table starts on its own.
  void StartRow(const HTMLUn2::TAttributeList* attributes);
  // Adds the open row to the table (nothing when there is none).
  void EndRow();
  // A new cell object; its content is returned for the builder to fill.
  Htmlsubs::TCell* StartCell(int vAlign, const HTMLUn2::TAttributeList& attributes);
  bool HasCell() const;
  // The open cell joins the current row.
  void EndCell();
  // The finished table section.
  std::unique_ptr<Htmlsubs::TSectionBase> Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What the dumps show of a table.
struct TTableCellView {
  int ColSpan = 1;
  int RowSpan = 1;
  int VAlign = 1;  // 0 top, 1 middle, 2 bottom
  const Htmlsubs::TCell* Cell = nullptr;
};
struct TTableView {
  std::vector<std::vector<TTableCellView>> Rows;
  const Htmlsubs::TCell* Caption = nullptr;  // null when the table has no caption
  bool CaptionAbove = true;
};
// False when the section is no table.
bool ViewTable(const Htmlsubs::TSectionBase& section, TTableView& view);

// The level of a heading space; -1 for every other section.
int HeadingLevelOf(const Htmlsubs::TSectionBase& section);

// The list level of a section the builder made (0 for blocks without one).
int SectionLevel(const Htmlsubs::TSectionBase& section);

}  // namespace HtmlReader
