/*
 * Wraps construction of the block items and tables behind plain functions, and opens finished
 * sections up again for the dumps. A table grows inside one Impl: StartCell makes the open cell,
 * EndCell moves it into the open row, EndRow moves that into the table, and Finish closes both and
 * gives the table away. A null Row or Cell is the only record that nothing is open.
 */
#include "reader/ModelFactory.h"

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/Table.h"

namespace HtmlReader {

using Htmlsubs::TCell;
using Htmlsubs::TMyFont;
using Htmlsubs::TSection;
using Htmlsubs::TSectionBase;
using Htmlsubs::TSectionList;

std::unique_ptr<TSectionBase> NewParagraphSpace() { return std::make_unique<Htmlsubs::TParagraphSpace>(); }

std::unique_ptr<TSectionBase> NewHeadingSpace(int level) { return std::make_unique<Htmlsubs::THeadingSpace>(level); }

std::unique_ptr<TSectionBase> NewPage() { return std::make_unique<Htmlsubs::TPage>(); }

std::unique_ptr<TSectionBase> NewHorzLine(const HTMLUn2::TAttributeList& attributes) {
  return std::make_unique<Htmlsubs::THorzLine>(attributes);
}

std::unique_ptr<TSection> NewPreFormated(int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link) {
  return std::make_unique<Htmlsubs::TPreFormated>(level, font, link, Htmlsubs::alLeft);
}

std::unique_ptr<TSection> NewUListItem(int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link, bool plain) {
  auto item = std::make_unique<Htmlsubs::TUListItem>(level, font, link);
  // Plain is no constructor argument, so it is set while the pointer still has the concrete type.
  item->Plain = plain;
  return item;
}

std::unique_ptr<TSection> NewOListItem(int level, int number, char numberType, const TMyFont& font,
                                       const HTMLUn2::TUrlTarget* link) {
  return std::make_unique<Htmlsubs::TOListItem>(level, number, numberType, font, link);
}

std::unique_ptr<TSection> NewDListItem(int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link) {
  return std::make_unique<Htmlsubs::TDListItem>(level, font, link);
}

// ------------------------------------------------------------- tables

struct TTableMaker::Impl {
  // Held by reference and used for each new cell, so the document must outlive the maker.
  TSectionList& Document;
  std::unique_ptr<Htmlsubs::ThtmlTable> Table;
  std::unique_ptr<Htmlsubs::TCellList> Row;  // null: no open row
  std::unique_ptr<Htmlsubs::TCellObj> Cell;  // null: no open cell
};

TTableMaker::TTableMaker(TSectionList& document, const HTMLUn2::TAttributeList& attributes, int alignment,
                         TCell* outerCell, int level)
    : impl_(std::make_unique<Impl>(
          Impl{document, std::make_unique<Htmlsubs::ThtmlTable>(document, attributes, alignment, outerCell, level),
               nullptr, nullptr})) {}

// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
TTableMaker::~TTableMaker() = default;

TCell* TTableMaker::CaptionCell() { return impl_->Table->Caption->Cell.get(); }

void TTableMaker::SetCaptionBelow() { impl_->Table->CaptionAbove = false; }

bool TTableMaker::HasRow() const { return impl_->Row != nullptr; }

// Closes the previous row but not an open cell: that cell would join the new row at the next
// EndCell, so callers end it first.
void TTableMaker::StartRow(const HTMLUn2::TAttributeList* attributes) {
  EndRow();
  impl_->Row = std::make_unique<Htmlsubs::TCellList>();
  if (attributes) impl_->Row->SetRowColor(*attributes);
}

void TTableMaker::EndRow() {
  if (impl_->Row) impl_->Table->Rows.Add(std::move(impl_->Row));
}

TCell* TTableMaker::StartCell(int vAlign, const HTMLUn2::TAttributeList& attributes) {
  EndCell();
  if (!impl_->Row) StartRow(nullptr);
  impl_->Cell = std::make_unique<Htmlsubs::TCellObj>(impl_->Document, vAlign, attributes);
  // The cell object owns this content. Later moves pass only the owning pointer along, so the
  // returned address stays good while the row and table are built.
  return impl_->Cell->Cell.get();
}

bool TTableMaker::HasCell() const { return impl_->Cell != nullptr; }

void TTableMaker::EndCell() {
  if (!impl_->Cell) return;
  // The builder opens a row before every cell, so there is one here.
  if (!impl_->Row) impl_->Row = std::make_unique<Htmlsubs::TCellList>();
  impl_->Row->Add(std::move(impl_->Cell));
}

std::unique_ptr<TSectionBase> TTableMaker::Finish() {
  // The cell goes first, since EndCell puts it into the row that EndRow then hands over.
  // Afterwards Table is null, so the caption calls must come before Finish.
  EndCell();
  EndRow();
  return std::move(impl_->Table);
}

bool ViewTable(const TSectionBase& section, TTableView& view) {
  const auto* t = dynamic_cast<const Htmlsubs::ThtmlTable*>(&section);
  if (!t) return false;
  view = TTableView{};
  // Placeholder cells are left out, so a row holding cell, placeholder, cell gives two views, and
  // a view's index is not its column. The views borrow their cells from the table and must not
  // outlive it.
  for (const auto& row : t->Rows) {
    auto& r = view.Rows.emplace_back();
    for (const auto& c : *row)
      if (!c->IsPlaceholder()) r.push_back(TTableCellView{c->ColSpan, c->RowSpan, c->VAlign, c->Cell.get()});
  }
  // A caption whose cell is empty counts as no caption.
  view.Caption = t->Caption && t->Caption->Cell && !t->Caption->Cell->Empty() ? t->Caption->Cell.get() : nullptr;
  view.CaptionAbove = t->CaptionAbove;
  return true;
}

int HeadingLevelOf(const TSectionBase& section) {
  if (const auto* h = dynamic_cast<const Htmlsubs::THeadingSpace*>(&section)) return h->HeadingLevel;
  return -1;
}

int SectionLevel(const TSectionBase& section) {
  if (const auto* s = dynamic_cast<const TSection*>(&section)) return s->ListLevel;
  if (const auto* t = dynamic_cast<const Htmlsubs::ThtmlTable*>(&section)) return t->ListLevel;
  return 0;
}

}  // namespace HtmlReader
