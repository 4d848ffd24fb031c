// Preformatted lines: text kept exactly as written, never wrapped.
#include <algorithm>

#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

void TPreFormated::AppendText(const platform::TText& s) {
  if (s.empty() || IndexCount > kMaxSectionChars) return;
  int n = static_cast<int>(std::min(s.size(), HTMLUn2::kMaxShortString));
  if (n < static_cast<int>(s.size()) && platform::IsHighSurrogate(s[static_cast<std::size_t>(n - 1)])) --n;
  // Unlike running text, nothing collapses: runs of spaces are the layout.
  if (IndexCount + n + 1 > CharsSize) GrowBuffer(IndexCount + n + 100);
  std::copy(s.data(), s.data() + n, Chars.begin() + IndexCount);
  IndexCount += n;
  Chars[static_cast<std::size_t>(IndexCount)] = 0;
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

}  // namespace Htmlsubs
