// Page breaks and the vertical spaces between paragraphs and above headings.
#include "Htmlsubs/BlockItems.h"

#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

namespace {

// The document's default font size, on which every vertical space depends.
int BaseSizeOf(const TSectionList* list) { return list ? list->BaseSize : 12; }

// One line break in the selection being copied or counted.
void CopyLineBreak(const TSectionList* list) {
  if (list && list->SelectionBuffer) list->SelectionBuffer->AppendLine(u"", 0);
}

}  // namespace

// -------------------------------------------------------------------- TPage

std::unique_ptr<TSectionBase> TPage::Duplicate(TSectionList& list) const {
  return std::make_unique<TPage>(list, *this);
}

int32_t TPage::Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                     int32_t y) {
  const int32_t result = TSectionBase::Paint(canvas, clip, indents, x, y);
  if (!Parent || !(canvas.IsPrinter() || Parent->ForPrinter)) return result;
  TSectionList& doc = *Parent;
  const int32_t onPage = y - doc.YOffset;
  // The page ends here, unless the break is at the very top of the page
  // (a break right after a page that just ended would print an empty one).
  if (onPage > clip.Top + kTopTolerance && onPage < clip.Bottom && y < doc.PageLimit) doc.PageLimit = y;
  return result;
}

// ---------------------------------------------------------- TParagraphSpace

std::unique_ptr<TSectionBase> TParagraphSpace::Duplicate(TSectionList& list) const {
  return std::make_unique<TParagraphSpace>(list, *this);
}

void TParagraphSpace::CopySelection() { CopyLineBreak(Parent); }

void TParagraphSpace::DefaultsChanged() { FlowHeight = MulDiv(14, BaseSizeOf(Parent), 12); }

// ------------------------------------------------------------ THeadingSpace

int THeadingSpace::SpaceFor(int headingLevel) {
  static constexpr int kSpaces[7] = {8, 16, 12, 10, 8, 6, 4};
  return headingLevel >= 1 && headingLevel <= 6 ? kSpaces[headingLevel] : kSpaces[0];
}

std::unique_ptr<TSectionBase> THeadingSpace::Duplicate(TSectionList& list) const {
  return std::make_unique<THeadingSpace>(list, *this);
}

void THeadingSpace::CopySelection() { CopyLineBreak(Parent); }

void THeadingSpace::DefaultsChanged() { FlowHeight = MulDiv(SpaceFor(HeadingLevel), BaseSizeOf(Parent), 12); }

}  // namespace Htmlsubs
