// Hit testing, searching and selection copying of text sections.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "HTMLUn2/ImageMaps.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"

namespace Htmlsubs {

using HTMLUn2::kControlMarker;
using HTMLUn2::kImageMarker;

// Answers questions about one laid-out section: what lies at a point, where an index stands and
// where a text occurs; it also copies the selected text. LineAt turns a y measured from the
// section's top into a line, and FitWidth counts how many characters of that line lie left of the
// point; LinkAt and PointToIndex chain the two. They rely on each line's PaintX, which Paint
// stores, so points match the last painting. Document-wide indices have FirstIndex subtracted
// before they are used on Chars, runs or lines.
int TSection::LineAt(int32_t y, int32_t& lineTop) const {
  int32_t top = 0;
  for (int i = 0; i < LineList.Count(); ++i) {
    const int h = LineList[i]->Height();
    // The ranges are half-open: with heights 10 and 12, y = 10 belongs to the second line and
    // lineTop becomes 10.
    if (y >= top && y < top + h) {
      lineTop = top;
      return i;
    }
    top += h;
  }
  // For a y outside the lines lineTop stays unset, so callers test for -1 before they use it.
  return -1;
}

// Walks the line in pieces of one font run or one object and adds up widths until the next
// character would pass width. A result equal to remaining means that everything fits.
int TSection::FitWidth(int start, int remaining, int width) {
  const int32_t* adv = Advances();
  int x = 0;
  int counted = 0;
  while (counted < remaining) {
    const int pos = start + counted;
    int runEnd;
    const TFontObj& run = RunFor(pos, runEnd);
    const int toImage = Pictures.DistanceToNext(pos);
    const int toControl = Controls.DistanceToNext(pos);
    if (toImage == 0) {
      const TImageObj* img = Pictures.PictureAt(pos);
      // A floating image holds a place in the text but takes no room on the line, so it is counted
      // without moving x.
      if (!img->Floating()) {
        if (x + img->BoxWidth > width) return counted;  // the point lies on the image
        x += img->BoxWidth;
      }
      ++counted;
      continue;
    }
    if (toControl == 0) {
      const int w = Controls.FindControl(pos)->Width();
      if (x + w > width) return counted;
      x += w;
      ++counted;
      continue;
    }
    // The advances hold for plain text of one run, so a piece stops at the run's end, the next
    // object or the end of the count.
    const int piece = std::min({runEnd - pos, toImage, toControl, remaining - counted});
    const int32_t base = adv[static_cast<std::size_t>(pos)];
    const int room = width - x + run.Overhang();
    const int32_t* from = adv + pos;
    // The advances are running sums, so a binary search finds the last character end within the
    // room. With sums 100, 107, 115, 121 and room 16 the first sum above 116 is at offset 3, so k
    // = 2 characters fit. A negative room would give -1, hence the clamp below.
    int k = static_cast<int>(std::upper_bound(from, from + piece + 1, base + room) - from) - 1;
    k = std::max(k, 0);
    if (k < piece) return counted + k;
    // Paint moves px by the same amount, run overhang taken off; the two must stay alike or clicks
    // land on the wrong character.
    x += static_cast<int>(adv[static_cast<std::size_t>(pos + piece)] - base) - run.Overhang();
    counted += piece;
  }
  return counted;
}

// Images are tried before text. True means that either formControl or link was set, so the caller
// has to look at both.
bool TSection::LinkAt(platform::Canvas&, int x, int32_t y, HTMLUn2::TUrlTarget& link, TFormControlObj*& formControl) {
  TImageObj* img = nullptr;
  int ix = 0, iy = 0;
  if (Pictures.ImageAt(x, TopY + y, img, ix, iy)) {
    if (img->FormControl) {
      // An image input keeps the click's place in the image for its submission.
      if (auto* input = dynamic_cast<TImageFormControlObj*>(img->FormControl)) {
        // The fields hold 16 bits: without the clamp an offset of 40000 would turn negative.
        input->PendingX = static_cast<int16_t>(std::clamp(ix, 0, 32767));
        input->PendingY = static_cast<int16_t>(std::clamp(iy, 0, 32767));
      }
      formControl = img->FormControl;
      return true;
    }
    if (img->ClientMap && Parent)
      if (const HTMLUn2::TMapItem* map = Parent->FindMap(img->ClientMapName)) {
        std::unique_ptr<HTMLUn2::TUrlTarget> hit = map->UrlAt(static_cast<int16_t>(ix), static_cast<int16_t>(iy));
        // Once the map is found it decides alone: a point outside its areas gives no link, even if
        // the image stands inside one.
        if (!hit) return false;
        link = *hit;
        return true;
      }
    int index;
    const TFontObj* run = Runs.RunAt(img->CharIndex, index);
    if (!run || !run->IsLink()) return false;
    link = run->Link();
    // A server map gets the click's place behind the address: a point 12 across and 34 down adds
    // "?12,34".
    if (img->ServerMap) link.Url += "?" + std::to_string(ix) + "," + std::to_string(iy);
    return true;
  }
  int32_t top;
  const int li = LineAt(y, top);
  if (li < 0) return false;
  const LineRec& line = *LineList[li];
  // FitWidth would return 0 for a negative width, and the margin would then count as the line's
  // first character.
  if (x < line.PaintX) return false;
  const int n = FitWidth(line.FirstChar, line.CharsOnLine, x - line.PaintX);
  // All characters lie left of the point, so it is in the empty space after the line; otherwise n
  // is the character under the point.
  if (n >= line.CharsOnLine) return false;
  int index;
  const TFontObj* run = Runs.RunAt(line.FirstChar + n, index);
  if (!run || !run->IsLink()) return false;
  link = run->Link();
  return true;
}

bool TSection::ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) {
  return Pictures.ImageAt(x, TopY + y, obj, ix, iy);
}

// Gives the document-wide index of the caret place nearest to the point, or -1 when no line lies
// at y. The caret's top in yr is measured from the section's top, like y itself.
int32_t TSection::PointToIndex(platform::Canvas&, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight, TCell*&) {
  int32_t top;
  const int li = LineAt(y, top);
  if (li < 0) return -1;
  const LineRec& line = *LineList[li];
  caretHeight = line.BandHeight;
  yr = top + line.PadAbove;
  if (x < line.PaintX) return FirstIndex + line.FirstChar;
  int n = FitWidth(line.FirstChar, line.CharsOnLine, x - line.PaintX);
  xr = line.PaintX + TextWidth(line.FirstChar, n, false);
  if (n < line.CharsOnLine) {
    // Past the middle of the next character the caret goes behind it (a
    // surrogate pair is one character).
    const int step = platform::InsidePair(Chars.data(), IndexCount, line.FirstChar + n + 1) ? 2 : 1;
    const int w = TextWidth(line.FirstChar + n, step, false);
    // A character 10 wide that starts at 40 has its middle at 45: x = 45 keeps the caret in front,
    // x = 46 puts it behind at 50.
    if (xr + w / 2 < x) {
      xr += w;
      n += step;
    }
  }
  return FirstIndex + line.FirstChar + n;
}

// Unlike PointToIndex, this gives y in document coordinates, starting from TopY. The index just
// behind the last character is accepted, since a caret can stand there.
bool TSection::IndexToPoint(platform::Canvas&, int32_t cursor, int& x, int32_t& y) {
  if (IndexCount == 0 || cursor > FirstIndex + IndexCount || cursor < FirstIndex) return false;
  const int rel = cursor - FirstIndex;
  int32_t top = TopY;
  for (int i = 0; i < LineList.Count(); ++i) {
    const LineRec& line = *LineList[i];
    const bool last = i == LineList.Count() - 1;
    if (line.CharsOnLine > 0 && (rel < line.FirstChar + line.CharsOnLine || last)) {
      y = top;
      x = TextWidth(line.FirstChar, rel - line.FirstChar, false) + line.StartX;
      return true;
    }
    top += line.Height();
  }
  return false;
}

bool TSection::CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj) {
  if (cursor < FirstIndex || cursor >= FirstIndex + IndexCount) return false;
  ch = Chars[static_cast<std::size_t>(cursor - FirstIndex)];
  obj = this;
  return true;
}

// Returns the document-wide index of the first match at or after from, or -1. A match has to lie
// wholly inside this section; a from before the section starts at its first character.
int32_t TSection::SearchText(int32_t from, const platform::TText& text, bool matchCase) {
  if (IndexCount == 0 || from >= FirstIndex + IndexCount || text.empty()) return -1;
  const int start = std::max(0, from - FirstIndex);
  const std::u16string_view hay(Chars.data(), static_cast<std::size_t>(IndexCount));
  // A match starts at a character, never inside a surrogate pair.
  auto atCharacter = [&](int p) { return !platform::InsidePair(Chars.data(), IndexCount, p); };
  if (matchCase) {
    for (std::size_t at = hay.find(text, static_cast<std::size_t>(start)); at != std::u16string_view::npos;
         at = hay.find(text, at + 1))
      if (atCharacter(static_cast<int>(at))) return FirstIndex + static_cast<int32_t>(at);
    return -1;
  }
  // The comparison without case uses at most 255 code units, so n and not the text's size bounds
  // the loops below.
  const int n = static_cast<int>(std::min<std::size_t>(text.size(), 255));
  platform::TText folded(text.substr(0, static_cast<std::size_t>(n)));
  for (char16_t& c : folded) c = platform::FoldCase(c);
  const char16_t first = folded[0];
  for (int p = start; p + n <= IndexCount; ++p) {
    if (platform::FoldCase(hay[static_cast<std::size_t>(p)]) != first) continue;
    bool match = true;
    for (int k = 1; k < n && match; ++k)
      match = platform::FoldCase(hay[static_cast<std::size_t>(p + k)]) == folded[static_cast<std::size_t>(k)];
    if (match && atCharacter(p)) return FirstIndex + p;
  }
  return -1;
}

// Appends to found without clearing it. Matches do not overlap: "aa" in "aaaa" is found at 0 and
// 2, not at 1.
void TSection::SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found) {
  if (text.empty()) return;
  const int32_t length = static_cast<int32_t>(text.size());
  // The section's own search, resumed after each match: one pass over its characters.
  for (int32_t at = SearchText(FirstIndex, text, matchCase); at >= 0; at = SearchText(at + length, text, matchCase))
    found.push_back(at);
}

void TSection::CollectFocusStops(std::vector<TFocusStop>& stops) {
  // Runs and controls are both in text order: merge the two walks.
  int c = 0;
  // c is kept between calls, so each call goes on where the last one stopped and no control is
  // added twice. This needs Items sorted by TextIndex.
  auto controlsBefore = [&](int32_t index) {
    for (; c < Controls.Count() && Controls.Items[static_cast<std::size_t>(c)]->TextIndex < index; ++c) {
      TFormControlObj* control = Controls.Items[static_cast<std::size_t>(c)];
      if (!control->Control) continue;  // hidden and image inputs take no focus
      const int32_t at = FirstIndex + control->TextIndex;
      stops.push_back({at, at + 1, nullptr, control});
    }
  };
  for (int r = 0; r < Runs.Count(); ++r) {
    const TFontObj& run = *Runs[r];
    const int32_t begin = run.StartIndex;
    const int32_t end = r + 1 < Runs.Count() ? Runs[r + 1]->StartIndex : IndexCount;
    controlsBefore(begin);
    if (run.Link().Url.empty() || end <= begin) continue;
    // Runs of one link (a bold word inside it) make one stop.
    if (!stops.empty() && stops.back().Link && stops.back().End == FirstIndex + begin &&
        stops.back().Link->Url == run.Link().Url && stops.back().Link->Target == run.Link().Target)
      stops.back().End = FirstIndex + end;
    else
      stops.push_back({FirstIndex + begin, FirstIndex + end, &run.Link(), nullptr});
  }
  // Adds the controls behind the last run's start; the + 1 also takes in one that stands at
  // IndexCount.
  controlsBefore(IndexCount + 1);
}

void TSection::CopySelection() {
  if (!Parent || !Parent->SelectionBuffer) return;
  HTMLUn2::SelTextCount& buffer = *Parent->SelectionBuffer;
  // The edges may lie before or behind this section; the clipping to each line below takes care of
  // that.
  const int32_t selBegin = Parent->SelBegin - FirstIndex;
  const int32_t selEnd = Parent->SelEnd - FirstIndex;
  for (const auto& linePtr : LineList) {
    const LineRec& line = *linePtr;
    if (line.CharsOnLine == 0) continue;
    const int32_t first = line.FirstChar;
    const int32_t last = first + line.CharsOnLine - 1;
    if (!(first < selEnd && last >= selBegin)) continue;
    // Only a line whose start is selected gets its indent; a selection that begins inside the line
    // does not.
    if (first >= selBegin) {
      // The line's indent becomes three spaces per list level.
      const int spaces = line.StartX / HTMLUn2::IndentManager::kLevelIndent * 3;
      for (int i = 0; i < spaces; ++i) buffer.AppendChars(u" ", 1);
    }
    int32_t a = std::max(first, selBegin);
    int32_t b = std::min(last + 1, selEnd);
    // A selection edge a program set between the halves of a surrogate
    // pair takes the whole pair.
    if (platform::InsidePair(Chars.data(), IndexCount, a)) --a;
    if (b <= last && platform::InsidePair(Chars.data(), IndexCount, b)) ++b;
    // A line selected through its last character goes to AppendLine; where the selection stops
    // earlier, AppendChars takes the part.
    if (last < selEnd)
      buffer.AppendLine(Chars.data() + a, b - a);
    else
      buffer.AppendChars(Chars.data() + a, b - a);
  }
}

}  // namespace Htmlsubs
