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

namespace {

// Lower case of a Windows-1252 character (accented letters included).
unsigned char Lower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

unsigned char Upper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

}  // namespace

int TSection::LineAt(int32_t y, int32_t& lineTop) const {
  int32_t top = 0;
  for (int i = 0; i < LineList.Count(); ++i) {
    const int h = LineList[i]->Height();
    if (y >= top && y < top + h) {
      lineTop = top;
      return i;
    }
    top += h;
  }
  return -1;
}

int TSection::FitWidth(int start, int remaining, int width) {
  const std::vector<int32_t>& adv = Advances();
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
    const int piece = std::min({runEnd - pos, toImage, toControl, remaining - counted});
    const int32_t base = adv[static_cast<std::size_t>(pos)];
    const int room = width - x + run.Overhang;
    const auto from = adv.begin() + pos;
    int k = static_cast<int>(std::upper_bound(from, from + piece + 1, base + room) - from) - 1;
    k = std::max(k, 0);
    if (k < piece) return counted + k;
    x += static_cast<int>(adv[static_cast<std::size_t>(pos + piece)] - base) - run.Overhang;
    counted += piece;
  }
  return counted;
}

bool TSection::LinkAt(platform::Canvas&, int x, int32_t y, HTMLUn2::TUrlTarget& link, TFormControlObj*& formControl) {
  TImageObj* img = nullptr;
  int ix = 0, iy = 0;
  if (Pictures.ImageAt(x, TopY + y, img, ix, iy)) {
    if (img->FormControl) {
      // An image input keeps the click's place in the image for its submission.
      if (auto* input = dynamic_cast<TImageFormControlObj*>(img->FormControl)) {
        input->PendingX = static_cast<int16_t>(std::clamp(ix, 0, 32767));
        input->PendingY = static_cast<int16_t>(std::clamp(iy, 0, 32767));
      }
      formControl = img->FormControl;
      return true;
    }
    if (img->ClientMap && Parent)
      if (const HTMLUn2::TMapItem* map = Parent->FindMap(img->ClientMapName)) {
        std::unique_ptr<HTMLUn2::TUrlTarget> hit = map->UrlAt(static_cast<int16_t>(ix), static_cast<int16_t>(iy));
        if (!hit) return false;
        link = *hit;
        return true;
      }
    int index;
    const TFontObj* run = Runs.RunAt(img->CharIndex, index);
    if (!run || !run->IsLink()) return false;
    link = run->Link;
    if (img->ServerMap) link.Url += "?" + std::to_string(ix) + "," + std::to_string(iy);
    return true;
  }
  int32_t top;
  const int li = LineAt(y, top);
  if (li < 0) return false;
  const LineRec& line = *LineList[li];
  if (x < line.PaintX) return false;
  const int n = FitWidth(line.FirstChar, line.CharsOnLine, x - line.PaintX);
  if (n >= line.CharsOnLine) return false;
  int index;
  const TFontObj* run = Runs.RunAt(line.FirstChar + n, index);
  if (!run || !run->IsLink()) return false;
  link = run->Link;
  return true;
}

bool TSection::ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) {
  return Pictures.ImageAt(x, TopY + y, obj, ix, iy);
}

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
    // Past the middle of the next character the caret goes behind it.
    const int w = TextWidth(line.FirstChar + n, 1, false);
    if (xr + w / 2 < x) {
      xr += w;
      ++n;
    }
  }
  return FirstIndex + line.FirstChar + n;
}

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

bool TSection::CharAt(int32_t cursor, char& ch, TSectionBase*& obj) {
  if (cursor < FirstIndex || cursor >= FirstIndex + IndexCount) return false;
  ch = Chars[static_cast<std::size_t>(cursor - FirstIndex)];
  obj = this;
  return true;
}

int32_t TSection::SearchText(int32_t from, const std::string& text, bool matchCase) {
  if (IndexCount == 0 || from >= FirstIndex + IndexCount || text.empty()) return -1;
  const int start = std::max(0, from - FirstIndex);
  const std::string_view hay(Chars.data(), static_cast<std::size_t>(IndexCount));
  if (matchCase) {
    const std::size_t at = hay.find(text, static_cast<std::size_t>(start));
    return at == std::string_view::npos ? -1 : FirstIndex + static_cast<int32_t>(at);
  }
  const int n = static_cast<int>(std::min<std::size_t>(text.size(), 255));
  const unsigned char lo = Lower1252(static_cast<unsigned char>(text[0]));
  const unsigned char up = Upper1252(static_cast<unsigned char>(text[0]));
  for (int p = start; p + n <= IndexCount; ++p) {
    const auto c = static_cast<unsigned char>(hay[static_cast<std::size_t>(p)]);
    if (c != lo && c != up) continue;
    bool match = true;
    for (int k = 1; k < n && match; ++k)
      match = Lower1252(static_cast<unsigned char>(hay[static_cast<std::size_t>(p + k)])) ==
              Lower1252(static_cast<unsigned char>(text[static_cast<std::size_t>(k)]));
    if (match) return FirstIndex + p;
  }
  return -1;
}

void TSection::CopySelection() {
  if (!Parent || !Parent->SelectionBuffer) return;
  HTMLUn2::SelTextCount& buffer = *Parent->SelectionBuffer;
  const int32_t selBegin = Parent->SelBegin - FirstIndex;
  const int32_t selEnd = Parent->SelEnd - FirstIndex;
  for (const auto& linePtr : LineList) {
    const LineRec& line = *linePtr;
    if (line.CharsOnLine == 0) continue;
    const int32_t first = line.FirstChar;
    const int32_t last = first + line.CharsOnLine - 1;
    if (!(first < selEnd && last >= selBegin)) continue;
    if (first >= selBegin) {
      // The line's indent becomes three spaces per list level.
      const int spaces = line.StartX / HTMLUn2::IndentManager::kLevelIndent * 3;
      for (int i = 0; i < spaces; ++i) buffer.AppendChars(" ", 1);
    }
    const int32_t a = std::max(first, selBegin);
    const int32_t b = std::min(last + 1, selEnd);
    if (last < selEnd)
      buffer.AppendLine(Chars.data() + a, b - a);
    else
      buffer.AppendChars(Chars.data() + a, b - a);
  }
}

}  // namespace Htmlsubs
