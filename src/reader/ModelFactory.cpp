#include "reader/ModelFactory.h"

#include <algorithm>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/Dump.h"
#include "Htmlsubs/SectionList.h"

namespace HtmlReader {

using Htmlsubs::TCell;
using Htmlsubs::TMyFont;
using Htmlsubs::TSection;
using Htmlsubs::TSectionBase;
using Htmlsubs::TSectionList;

// FIXME: the block-item and table classes of the document model replace the
// stand-ins below as they arrive. The stand-ins carry the class names and the
// fields the builder sets, so the builder and its dumps do not change then.
namespace {

class TStandInBlock : public TSectionBase {
 public:
  TStandInBlock(const char* name, int height, int heading = -1) : heading_(heading), name_(name), height_(height) {}
  int heading_;
  const char* ClassName() const override { return name_; }
  void DefaultsChanged() override {
    FlowHeight = Parent ? Htmlsubs::MulDiv(height_, Parent->BaseSize, 12) : height_;
  }

 private:
  const char* name_;
  int height_;
};

class TStandInText : public TSection {
 public:
  TStandInText(const char* name, int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link, int marker)
      : TSection(level, font, link, Htmlsubs::alLeft), name_(name) {
    MarkerKind = static_cast<uint8_t>(marker);
  }
  const char* ClassName() const override { return name_; }
  void AppendText(const std::string& s) override {
    if (!preformatted_) return TSection::AppendText(s);
    if (s.empty() || IndexCount > Htmlsubs::kMaxSectionChars) return;
    // Preformatted text keeps every blank.
    Chars.resize(static_cast<std::size_t>(IndexCount), 0);
    Chars.insert(Chars.end(), s.begin(), s.end());
    IndexCount += static_cast<int32_t>(s.size());
    Chars.push_back(0);
    CharsSize = static_cast<int32_t>(Chars.size());
    InvalidateAdvances();
  }
  bool IsPreformatted() const override { return preformatted_; }
  bool PlainBullet() const override { return plain_; }
  char NumberType() const override { return numberType_; }

  bool preformatted_ = false;
  bool plain_ = false;
  char numberType_ = '1';

 private:
  const char* name_;
};

struct TStandInCell {
  int ColSpan = 1;
  int RowSpan = 1;
  int VAlign = 1;
  std::unique_ptr<TCell> Cell;
};

class TStandInTable : public TSectionBase {
 public:
  explicit TStandInTable(TSectionList& doc) : Caption(std::make_unique<TCell>(&doc)) {}
  const char* ClassName() const override { return "ThtmlTable"; }
  // The stand-in stacks its caption and cells one below the other.
  int32_t Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                 int32_t& curs) override {
    TopY = y;
    FirstIndex = curs;
    int32_t at = y;
    maxWidth = 0;
    ForEachCell([&](TCell& cell) {
      int w = 0;
      at += cell.Layout(canvas, at, indents.LayoutWidth, w, curs);
      maxWidth = std::max(maxWidth, w);
    });
    IndexCount = curs - FirstIndex;
    FlowHeight = PaintHeight = at - y;
    return FlowHeight;
  }
  void CopySelection() override {
    ForEachCell([](TCell& cell) { cell.CopySelection(); });
  }
  void DumpChildren(std::string& out, int depth) const override {
    const_cast<TStandInTable*>(this)->ForEachCell([&](TCell& cell) { Htmlsubs::DumpCell(cell, depth, out); });
  }
  template <typename F>
  void ForEachCell(F f) {
    if (CaptionAbove) f(*Caption);
    for (auto& row : Rows)
      for (auto& c : row) f(*c.Cell);
    if (!CaptionAbove) f(*Caption);
  }
  std::vector<std::vector<TStandInCell>> Rows;
  std::unique_ptr<TCell> Caption;
  bool CaptionAbove = true;
  int Level = 0;
};

}  // namespace

std::unique_ptr<TSectionBase> NewParagraphSpace() { return std::make_unique<TStandInBlock>("TParagraphSpace", 14); }

std::unique_ptr<TSectionBase> NewHeadingSpace(int level) {
  static const int kHeights[7] = {8, 16, 12, 10, 8, 6, 4};
  return std::make_unique<TStandInBlock>("THeadingSpace", level >= 1 && level <= 6 ? kHeights[level] : 8, level);
}

std::unique_ptr<TSectionBase> NewPage() { return std::make_unique<TStandInBlock>("TPage", 0); }

std::unique_ptr<TSectionBase> NewHorzLine(const HTMLUn2::TAttributeList&) {
  return std::make_unique<TStandInBlock>("THorzLine", 20);
}

std::unique_ptr<TSection> NewPreFormated(int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link) {
  auto s = std::make_unique<TStandInText>("TPreFormated", level, font, link, Htmlsubs::mkNone);
  s->preformatted_ = true;
  return s;
}

std::unique_ptr<TSection> NewUListItem(int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link, bool plain) {
  auto s = std::make_unique<TStandInText>("TUListItem", level, font, link, Htmlsubs::mkBulleted);
  s->plain_ = plain;
  return s;
}

std::unique_ptr<TSection> NewOListItem(int level, int number, char numberType, const TMyFont& font,
                                       const HTMLUn2::TUrlTarget* link) {
  auto s = std::make_unique<TStandInText>("TOListItem", level, font, link, Htmlsubs::mkNumbered);
  s->ListNumber = static_cast<int16_t>(number);
  s->numberType_ = numberType;
  return s;
}

std::unique_ptr<TSection> NewDListItem(int level, const TMyFont& font, const HTMLUn2::TUrlTarget* link) {
  return std::make_unique<TStandInText>("TDListItem", level, font, link, Htmlsubs::mkDefinition);
}

// ------------------------------------------------------------- tables

struct TTableMaker::Impl {
  TSectionList& Document;
  std::unique_ptr<TStandInTable> Table;
  bool HasRow = false;
  std::vector<TStandInCell> Row;
  bool HasCell = false;
  TStandInCell Cell;
};

TTableMaker::TTableMaker(TSectionList& document, const HTMLUn2::TAttributeList&, int, TCell*, int level)
    : impl_(std::make_unique<Impl>(Impl{document, std::make_unique<TStandInTable>(document), false, {}, false, {}})) {
  impl_->Table->Level = level;
}

TTableMaker::~TTableMaker() = default;

TCell* TTableMaker::CaptionCell() { return impl_->Table->Caption.get(); }

void TTableMaker::SetCaptionBelow() { impl_->Table->CaptionAbove = false; }

bool TTableMaker::HasRow() const { return impl_->HasRow; }

void TTableMaker::StartRow(const HTMLUn2::TAttributeList*) {
  impl_->HasRow = true;
  impl_->Row.clear();
}

void TTableMaker::EndRow() {
  if (!impl_->HasRow) return;
  impl_->Table->Rows.push_back(std::move(impl_->Row));
  impl_->Row.clear();
  impl_->HasRow = false;
}

TCell* TTableMaker::StartCell(int vAlign, const HTMLUn2::TAttributeList& attributes) {
  impl_->HasCell = true;
  impl_->Cell = TStandInCell{};
  impl_->Cell.VAlign = vAlign;
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syColSpan); a && a->Value > 1)
    impl_->Cell.ColSpan = a->Value;
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syRowSpan); a && a->Value > 1)
    impl_->Cell.RowSpan = a->Value;
  impl_->Cell.Cell = std::make_unique<TCell>(&impl_->Document);
  return impl_->Cell.Cell.get();
}

bool TTableMaker::HasCell() const { return impl_->HasCell; }

void TTableMaker::EndCell() {
  if (!impl_->HasCell) return;
  impl_->HasCell = false;
  // A cell outside any row cannot happen: the builder opens a row first.
  impl_->Row.push_back(std::move(impl_->Cell));
}

std::unique_ptr<TSectionBase> TTableMaker::Finish() { return std::move(impl_->Table); }

bool ViewTable(const TSectionBase& section, TTableView& view) {
  const auto* t = dynamic_cast<const TStandInTable*>(&section);
  if (!t) return false;
  view = TTableView{};
  for (const auto& row : t->Rows) {
    auto& r = view.Rows.emplace_back();
    for (const auto& c : row) r.push_back(TTableCellView{c.ColSpan, c.RowSpan, c.VAlign, c.Cell.get()});
  }
  view.Caption = t->Caption->Empty() ? nullptr : t->Caption.get();
  view.CaptionAbove = t->CaptionAbove;
  return true;
}

int HeadingLevelOf(const TSectionBase& section) {
  if (const auto* b = dynamic_cast<const TStandInBlock*>(&section)) return b->heading_;
  return -1;
}

int SectionLevel(const TSectionBase& section) {
  if (const auto* s = dynamic_cast<const TSection*>(&section)) return s->ListLevel;
  if (const auto* t = dynamic_cast<const TStandInTable*>(&section)) return t->Level;
  return 0;
}

}  // namespace HtmlReader
