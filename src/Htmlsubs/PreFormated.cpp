// Preformatted lines: text kept exactly as written, never wrapped.
#include <algorithm>
#include <vector>

#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

void TPreFormated::AppendText(const platform::TText& s) {
  if (s.empty() || IndexCount > kMaxSectionChars) return;
  int n = static_cast<int>(std::min(s.size(), HTMLUn2::kMaxShortString));
  if (n < static_cast<int>(s.size()) && platform::IsHighSurrogate(s[static_cast<std::size_t>(n - 1)])) --n;
  // Unlike running text, nothing collapses: runs of spaces are the layout.
  if (IndexCount + n + 1 > CharsSize) GrowBuffer(IndexCount + n + 100);
  char16_t* units = Chars.Writable();
  std::copy(s.data(), s.data() + n, units + IndexCount);
  IndexCount += n;
  units[IndexCount] = 0;
  InvalidateAdvances();
}

void TPreFormated::FinishText() {
  if (IndexCount == 0) AppendText(u" ");
  TSection::FinishText();
}

std::unique_ptr<TSectionBase> TPreFormated::Duplicate(TSectionList& list) const {
  return std::make_unique<TPreFormated>(list, *this);
}

int32_t TPreFormated::Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                             int32_t& curs) {
  // The line is laid out as if the cell were as wide as any line can be, so
  // that it never breaks; the cell's real width comes back afterwards.
  const int16_t width = indents.LayoutWidth;
  indents.LayoutWidth = static_cast<int16_t>(kPreformattedWidth);
  int ignored = 0;
  int32_t h;
  try {
    h = TSection::Layout(canvas, y, indents, ignored, curs);
  } catch (...) {
    indents.LayoutWidth = width;
    throw;
  }
  indents.LayoutWidth = width;
  maxWidth = TextWidth(0, IndexCount, false) + LevelIndent;
  return h;
}

void TPreFormated::WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) {
  // The text section's measuring sizes the line's images first.
  TSection::WidthRange(canvas, minWidth, maxWidth);
  const int w = TextWidth(0, IndexCount, false) + LevelIndent;
  maxWidth = w;
  minWidth = std::min(w, kMaxMinWidth);
}

// ------------------------------------------------------------ plain text

void TPlainTextBlock::CloseLine() {
  if (!LineStarts.empty() && LineStarts.back() == IndexCount) TPreFormated::AppendText(u" ");
}

void TPlainTextBlock::StartLine() {
  CloseLine();
  LineStarts.push_back(IndexCount);
}

void TPlainTextBlock::FinishText() {
  if (LineStarts.empty()) LineStarts.push_back(0);
  CloseLine();
  LineStarts.shrink_to_fit();
  TPreFormated::FinishText();
}

std::unique_ptr<TSectionBase> TPlainTextBlock::Duplicate(TSectionList& list) const {
  return std::make_unique<TPlainTextBlock>(list, *this);
}

int32_t TPlainTextBlock::LineEnd(int32_t from) const {
  const auto next = std::upper_bound(LineStarts.begin(), LineStarts.end(), from);
  return next == LineStarts.end() ? IndexCount : *next;
}

int32_t TPlainTextBlock::LineStart(int32_t pos) const {
  const auto next = std::upper_bound(LineStarts.begin(), LineStarts.end(), pos);
  return next == LineStarts.begin() ? 0 : *(next - 1);
}

int TPlainTextBlock::WidestLine() {
  int widest = 0;
  for (std::size_t i = 0; i < LineStarts.size(); ++i) {
    const int32_t a = LineStarts[i];
    const int32_t b = i + 1 < LineStarts.size() ? LineStarts[i + 1] : IndexCount;
    widest = std::max(widest, TextWidth(a, b - a, false));
  }
  return widest;
}

int32_t TPlainTextBlock::Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                                int32_t& curs) {
  const int32_t h = TPreFormated::Layout(canvas, y, indents, maxWidth, curs);
  maxWidth = WidestLine() + LevelIndent;
  // The advance sums take four bytes a character; only the blocks that are
  // painted or hit keep them, made again when asked for.
  ReleaseAdvances();
  return h;
}

int32_t TPlainTextBlock::Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents,
                               int x, int32_t y) {
  const int32_t bottom = TPreFormated::Paint(canvas, clip, indents, x, y);
  ReleaseAdvances();
  return bottom;
}

void TPlainTextBlock::WidthRange(platform::Canvas&, int& minWidth, int& maxWidth) {
  const int w = WidestLine() + LevelIndent;
  ReleaseAdvances();
  maxWidth = w;
  minWidth = std::min(w, kMaxMinWidth);
}

int32_t TPlainTextBlock::SearchText(int32_t from, const platform::TText& text, bool matchCase) {
  for (int32_t at = TPreFormated::SearchText(from, text, matchCase); at >= 0;
       at = TPreFormated::SearchText(at + 1, text, matchCase)) {
    const int32_t rel = at - FirstIndex;
    if (LineEnd(rel) >= rel + static_cast<int32_t>(text.size())) return at;
  }
  return -1;
}

}  // namespace Htmlsubs
