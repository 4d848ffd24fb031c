// Building, measuring and line breaking of text sections.
#include "Htmlsubs/TextSection.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/ListNumbers.h"
#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

using HTMLUn2::kControlMarker;
using HTMLUn2::kImageMarker;

TBuilderFontState& BuilderFontState() {
  static TBuilderFontState state;
  return state;
}

namespace {
bool IsMarker(char16_t c) { return c == kImageMarker || c == kControlMarker; }
}  // namespace

// ------------------------------------------------------------ construction

TSection::TSection(int listLevel, const TMyFont& font, const HTMLUn2::TUrlTarget* link, int alignment)
    : ListLevel(static_cast<int16_t>(listLevel)),
      LevelIndent(static_cast<int16_t>(listLevel * HTMLUn2::IndentManager::kLevelIndent)),
      Alignment(static_cast<uint8_t>(alignment)) {
  TBuilderFontState& state = BuilderFontState();
  state.ScriptState = 0;
  TMyFont first(font);
  first.AddStyle(state.PendingStyle);
  MarkerFont = TFontRef(first);
  TFontObj* run = Runs.Add(TFontObj(MarkerFont, 0));
  if (link) run->SetLink(*link);
}

TSection::TSection(TSectionList& list, const TSection& source)
    : TSectionBase(list, source),
      Chars(source.Chars),
      CharsSize(source.CharsSize),
      ListLevel(source.ListLevel),
      LevelIndent(source.LevelIndent),
      ListNumber(source.ListNumber),
      MarkerFont(source.MarkerFont),
      MarkerKind(source.MarkerKind),
      Alignment(source.Alignment),
      ClearKind(source.ClearKind) {
  IndexCount = source.IndexCount;
  Runs.DuplicateFrom(source.Runs);
  Pictures.DuplicateFrom(list, source.Pictures);
  Controls = source.Controls;  // the same control objects, not copies
}

TSection::~TSection() { ReleaseAdvances(); }

std::unique_ptr<TSectionBase> TSection::Duplicate(TSectionList& list) const {
  return std::make_unique<TSection>(list, *this);
}

// ---------------------------------------------------------------- building

void TSection::GrowBuffer(int32_t n) {
  if (CharsSize >= n) return;
  Chars.resize(static_cast<std::size_t>(n));
  CharsSize = n;
}

void TSection::AppendRaw(const char16_t* s, int n) {
  if (n <= 0) return;
  if (IndexCount + n + 1 > CharsSize) GrowBuffer(IndexCount + n + 100);
  char16_t* units = Chars.Writable();
  std::copy(s, s + n, units + IndexCount);
  IndexCount += n;
  units[IndexCount] = 0;
  InvalidateAdvances();
}

platform::TText TSection::TakeLastWord(int maxLength) {
  const int runStart = Runs.Empty() ? 0 : Runs.Last()->StartIndex;
  int i = IndexCount;
  while (i > runStart && IndexCount - i < maxLength) {
    const char16_t c = Chars[static_cast<std::size_t>(i - 1)];
    if (c == u' ' || c == kImageMarker || c == kControlMarker) break;
    --i;
  }
  if (i == IndexCount || i <= runStart || Chars[static_cast<std::size_t>(i - 1)] != u' ') return {};
  // A surrogate pair stays whole: the cut is at the space before the word.
  platform::TText word(Chars.data() + i, Chars.data() + IndexCount);
  IndexCount = i;
  Chars.Writable()[IndexCount] = 0;
  InvalidateAdvances();
  return word;
}

void TSection::AppendText(const platform::TText& text) {
  if (text.empty() || IndexCount > kMaxSectionChars) return;
  const char16_t* s = text.data();
  int n = static_cast<int>(std::min(text.size(), HTMLUn2::kMaxShortString));
  if (n < static_cast<int>(text.size()) && platform::IsHighSurrogate(s[n - 1])) --n;
  // A space after a space (or at the start) would show twice.
  if ((IndexCount == 0 || Chars[static_cast<std::size_t>(IndexCount - 1)] == ' ') && s[0] == ' ') {
    ++s;
    --n;
  }
  // Floating images take no room in the line, so text after only them is
  // still at the start of the line.
  int i = 0;
  while (i < IndexCount && Chars[static_cast<std::size_t>(i)] == kImageMarker) {
    const TImageObj* img = Pictures.PictureAt(i);
    if (!img || !img->Floating()) break;
    ++i;
  }
  if (i == IndexCount && n > 0 && s[0] == ' ') {
    ++s;
    --n;
  }
  AppendRaw(s, n);
}

int TSection::KeepEmptyLine() {
  if (IndexCount == 0) AppendRaw(u" ", 1);
  return Alignment;
}

void TSection::SwitchFont(const TSectionList& list, const TMyFont& newFont) {
  // The run's font is made complete first (pending style, script size), so
  // that the run measures once rather than after every step.
  const TBuilderFontState& state = BuilderFontState();
  TMyFont font(newFont);
  font.AddStyle(state.PendingStyle);
  if (state.ScriptState == TFontObj::ssSubscript || state.ScriptState == TFontObj::ssSuperscript)
    font.SetSizeFactor(list, MulDiv(font.SizeFactor, 3, 4));
  TFontObj* last = Runs.Last();
  if (last->StartIndex == IndexCount) {
    last->SetFont(font);
  } else {
    TFontObj run(font, IndexCount);
    run.SetLink(last->LinkRef());
    last = Runs.Add(std::move(run));
  }
  last->ScriptShift = state.ScriptState;
  InvalidateAdvances();
}

void TSection::SetLink(bool symbolIsHref, const TSectionList& list, const HTMLUn2::TUrlTarget& link,
                       const TMyFont& newFont) {
  SwitchFont(list, newFont);
  TFontObj* last = Runs.Last();
  if (symbolIsHref)
    last->SetLink(link);
  else
    last->ClearLink();
}

void TSection::SetLink(HTMLUn2::THtmlSymbol symbol, const TSectionList& list, const HTMLUn2::TUrlTarget& link,
                       const TMyFont& newFont) {
  SetLink(symbol == HTMLUn2::syHref, list, link, newFont);
}

void TSection::SetClear(const HTMLUn2::TAttributeList& attributes) {
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syClear)) SetClear(a->Text);
}

TImageObj* TSection::InsertImage(std::unique_ptr<TImageObj> image, TCell* cell) {
  if (!image || IndexCount > kMaxSectionChars) return nullptr;
  image->CharIndex = static_cast<int16_t>(IndexCount);
  image->OwnerCell = cell;
  TImageObj* img = Pictures.Add(std::move(image));
  const char16_t marker = kImageMarker;
  AppendRaw(&marker, 1);
  return img;
}

TImageObj* TSection::InsertImage(const HTMLUn2::TAttributeList& attributes, TCell* cell) {
  return InsertImage(std::make_unique<TImageObj>(IndexCount, attributes), cell);
}

TFormControlObj* TSection::InsertControl(TFormControlObj* control) {
  if (!control || control->Hidden() || IndexCount > kMaxSectionChars) return control;
  control->TextIndex = static_cast<int16_t>(IndexCount);
  Controls.Add(control);
  const char16_t marker = kControlMarker;
  AppendRaw(&marker, 1);
  return control;
}

TFormControlObj* TSection::InsertControl(HTMLUn2::THtmlSymbol symbol, TSectionList& list,
                                         const HTMLUn2::TAttributeList& attributes, TCell* cell) {
  TFormControlObj* control = CreateFormControl(symbol, list, attributes, IndexCount, cell);
  if (!control) return nullptr;
  if (control->IsImageControl()) {
    if (TImageObj* img = InsertImage(attributes, cell)) img->FormControl = control;
    return control;
  }
  return InsertControl(control);
}

void TSection::SetClear(const platform::TText& clearValue) {
  const std::string v = platform::LowerAscii(clearValue, 15);
  ClearKind = v == "left" ? ckLeft : v == "right" ? ckRight : ckAll;
}

void TSection::FinishText() {
  if (IndexCount == 0) return;
  // The section is complete: its buffer gives back the room it grew by.
  CharsSize = IndexCount + 1;
  Chars.resize(static_cast<std::size_t>(CharsSize));
  Chars.Trim();
  Runs.Trim();
  // (A copy sharing its source's text finds the 0 there already.)
  if (Chars[static_cast<std::size_t>(IndexCount)] != 0) Chars.Writable()[IndexCount] = 0;
}

// ---------------------------------------------------------------- measuring

// The advance sums take four bytes a character, as much as the text itself
// and more than everything else of a section. Few sections need them at one
// time (the one being laid out, the ones in view, the one under the mouse),
// so only the sections that made them last keep them: at most kSlots
// sections and kUnits characters; the oldest gives them up for a new one.
// Sums are made again when next needed (a layout makes them afresh anyway).
class TAdvanceKeepers {
 public:
  static constexpr int kSlots = 256;
  static constexpr int64_t kUnits = 256 * 1024;

  static TAdvanceKeepers& Get() {
    // Never destroyed: sections destroyed late in the program's exit still find it.
    static auto* keepers = new TAdvanceKeepers();
    return *keepers;
  }

  // The section has just made sums of units entries.
  void Hold(TSection* s, int units) {
    if (s->keepSlot_ >= 0) {
      Slot& k = slots_[static_cast<std::size_t>(s->keepSlot_)];
      total_ += units - k.Units;
      k.Units = units;
      return;
    }
    while (count_ > 0 && (count_ == kSlots || total_ + units > kUnits)) Evict();
    const int at = (head_ + count_) % kSlots;
    slots_[static_cast<std::size_t>(at)] = {s, units};
    s->keepSlot_ = static_cast<int16_t>(at);
    ++count_;
    total_ += units;
  }
  // The section gave its sums up.
  void Drop(TSection* s) {
    Slot& k = slots_[static_cast<std::size_t>(s->keepSlot_)];
    total_ -= k.Units;
    k = {};
    s->keepSlot_ = -1;
  }

 private:
  struct Slot {
    TSection* Section = nullptr;
    int Units = 0;
  };
  void Evict() {
    Slot& k = slots_[static_cast<std::size_t>(head_)];
    if (TSection* s = k.Section) {
      s->advances_.reset();
      s->advancesCount_ = 0;
      s->advancesValid_ = false;
      s->keepSlot_ = -1;
    }
    total_ -= k.Units;
    k = {};
    head_ = (head_ + 1) % kSlots;
    --count_;
  }
  std::array<Slot, kSlots> slots_{};
  int head_ = 0;
  int count_ = 0;
  int64_t total_ = 0;
};

void TSection::ReleaseAdvances() {
  if (keepSlot_ >= 0) TAdvanceKeepers::Get().Drop(this);
  advances_.reset();
  advancesCount_ = 0;
  advancesValid_ = false;
}

const int32_t* TSection::Advances() {
  if (advancesValid_ && advancesCount_ == IndexCount + 1) return advances_.get();
  if (advancesCount_ != IndexCount + 1) {
    advances_ = std::make_unique_for_overwrite<int32_t[]>(static_cast<std::size_t>(IndexCount) + 1);
    advancesCount_ = IndexCount + 1;
  }
  advances_[0] = 0;
  const char16_t* chars = Chars.data();
  const int count = IndexCount;
  int32_t* out = advances_.get() + 1;
  int32_t sum = 0;
  int r = 0;
  for (int i = 0; i < IndexCount;) {
    // Runs are in StartIndex order: walk them alongside the text.
    while (r + 1 < Runs.Count() && Runs[r + 1]->StartIndex <= i) ++r;
    const int end = r + 1 < Runs.Count() ? std::min<int>(Runs[r + 1]->StartIndex, IndexCount) : IndexCount;
    const platform::FontMetrics& m = *Runs[r]->Metrics();
    // Markers are control units, which every font measures as 0; a
    // surrogate pair measures at its first unit.
    for (; i < end; ++i) {
      sum += m.UnitAdvance(chars, i, count);
      out[i] = sum;
    }
  }
  advancesValid_ = true;
  TAdvanceKeepers::Get().Hold(this, IndexCount + 1);
  return advances_.get();
}

const TFontObj& TSection::RunFor(int pos, int& runEnd) const {
  // The runs are in StartIndex order and the first starts at 0: the covering
  // run is the last one starting at or before pos. Layout and painting walk
  // forward, so the run found last (or the one after it) usually covers pos;
  // otherwise a binary search. Either way sections with thousands of runs
  // stay linear to lay out.
  const int count = Runs.Count();
  auto covers = [&](int i) { return Runs[i]->StartIndex <= pos && (i + 1 >= count || pos < Runs[i + 1]->StartIndex); };
  int i = runHint_;
  if (i >= count || !covers(i)) {
    if (i + 1 < count && covers(i + 1)) {
      ++i;
    } else {
      // The first run starting after pos, less one.
      int lo = 0, hi = count;
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (pos < Runs[mid]->StartIndex)
          hi = mid;
        else
          lo = mid + 1;
      }
      i = lo == 0 ? 0 : lo - 1;
    }
  }
  runHint_ = i;
  runEnd = i + 1 < count ? Runs[i + 1]->StartIndex : IndexCount;
  return *Runs[i];
}

int TSection::TextWidth(int start, int n, bool stripTrailing) {
  if (n <= 0) return 0;
  if (stripTrailing)
    while (n > 1 && Chars[static_cast<std::size_t>(start + n - 1)] == ' ') --n;
  const int end = start + n;
  int w = PlainWidth(start, end);
  for (int i = Pictures.IndexAtOrAfter(start); i < Pictures.Count() && Pictures[i]->CharIndex < end; ++i)
    if (!Pictures[i]->Floating()) w += Pictures[i]->BoxWidth;
  for (int i = Controls.IndexAtOrAfter(start); i < Controls.Count(); ++i) {
    const TFormControlObj* c = Controls.Items[static_cast<std::size_t>(i)];
    if (c->TextIndex >= end) break;
    w += c->Width();
  }
  // Each run piece is measured less its overhang.
  for (int p = start; p < end;) {
    int runEnd;
    const TFontObj& run = RunFor(p, runEnd);
    w -= run.Overhang();
    p = std::min(runEnd, end);
  }
  return w;
}

struct TSection::LineWork {
  int32_t Y = 0;
  int Cur = 0;
  int FloatHeight = 0;            // raised by floats that start the line
  std::vector<TImageObj*> Later;  // floats met later on the line, registered below it
};

int TSection::FitCharsIn(LineWork& w, int start, int remaining, int width, HTMLUn2::IndentManager& indents) {
  const int32_t* adv = Advances();
  int x = 0;
  int counted = 0;
  bool first = true;
  while (true) {
    const int pos = start + counted;
    int runEnd;
    const TFontObj& run = RunFor(pos, runEnd);
    const int toImage = Pictures.DistanceToNext(pos);
    const int toControl = Controls.DistanceToNext(pos);
    int consumed;
    if (toImage == 0) {
      TImageObj* img = Pictures.PictureAt(pos);
      if (!img->Floating()) {
        x += img->BoxWidth;
        first = false;
      } else if (first) {
        img->FloatAt(w.Y, indents);
        x += img->BoxWidth + img->SideGap;
        w.FloatHeight = std::max<int>(w.FloatHeight, img->BoxHeight);
      } else {
        w.Later.push_back(img);
      }
      consumed = 1;
      if (x > width) return counted;
    } else if (toControl == 0) {
      x += Controls.FindControl(pos)->Width();
      first = false;
      consumed = 1;
      if (x > width) return counted;
    } else {
      const int piece = std::min({runEnd - pos, toImage, toControl, remaining - counted});
      const int room = width - x + run.Overhang();
      // Largest k with extent(k) - overhang <= width - x: the prefix sums
      // make each probe one subtraction.
      const int32_t base = adv[static_cast<std::size_t>(pos)];
      int k;
      if (adv[static_cast<std::size_t>(pos + piece)] - base <= room) {
        k = piece;
      } else {
        const int32_t* from = adv + pos;
        k = static_cast<int>(std::upper_bound(from, from + piece + 1, base + room) - from) - 1;
        if (k < 0) k = 0;
      }
      if (k < piece) return counted + k;
      x += static_cast<int>(adv[static_cast<std::size_t>(pos + piece)] - base) - run.Overhang();
      first = false;
      consumed = piece;
    }
    counted += consumed;
    if (counted >= remaining) return remaining;
  }
}

int TSection::FitChars(int start, int remaining, int width, int32_t y, HTMLUn2::IndentManager& indents) {
  LineWork w;
  w.Y = y;
  w.Cur = start;
  return FitCharsIn(w, start, remaining, width, indents);
}

// ------------------------------------------------------------------- layout

int32_t TSection::ClearSpace(const HTMLUn2::IndentManager& indents, int32_t y) const {
  if (ClearKind == ckNone) return 0;
  int32_t l, r;
  indents.ClearLines(l, r);
  l -= 1;
  r -= 1;
  int64_t space = 0;
  if (ClearKind == ckLeft || ClearKind == ckAll) space = std::max<int64_t>(space, int64_t{l} - y);
  if (ClearKind == ckRight || ClearKind == ckAll) space = std::max<int64_t>(space, int64_t{r} - y);
  // The space is a 16-bit value: a float reaching further is cleared as far
  // as that allows, never wrapped around.
  return static_cast<int32_t>(std::min<int64_t>(space, 32767));
}

void TSection::FinishLine(LineWork& w, int n, HTMLUn2::IndentManager& indents) {
  LineRec line;
  line.FirstChar = w.Cur;
  line.CharsOnLine = static_cast<int16_t>(n);
  const int end = w.Cur + n;
  bool allMarkers = true;
  for (int i = w.Cur; i < end && allMarkers; ++i) allMarkers = IsMarker(Chars[static_cast<std::size_t>(i)]);
  int d = 0;  // descent of the last run measured
  if (!allMarkers) {
    for (int p = w.Cur; p < end;) {
      int runEnd;
      const TFontObj& run = RunFor(p, runEnd);
      line.BandHeight = std::max(line.BandHeight, run.LineHeight());
      line.BandDescent = std::max(line.BandDescent, run.Descent());
      d = run.Descent();
      p = runEnd;
    }
  }
  const int t = line.BandHeight;
  int above = 0, below = 0;
  for (int i = Pictures.IndexAtOrAfter(w.Cur); i < Pictures.Count() && Pictures[i]->CharIndex < end; ++i) {
    const TImageObj* img = Pictures[i];
    const int h = img->BoxHeight;
    switch (img->Align) {
      case iaTop:
        below = std::max(below, h - t);
        break;
      case iaMiddle: {
        const int half = (h - t) / 2;
        below = std::max(below, half);
        above = std::max(above, h - t - half);
        break;
      }
      case iaBottom:
        above = std::max(above, h - (t - d));
        break;
      default:
        break;  // floats take no room in the line
    }
  }
  for (int i = Controls.IndexAtOrAfter(w.Cur); i < Controls.Count(); ++i) {
    TFormControlObj* c = Controls.Items[static_cast<std::size_t>(i)];
    if (c->TextIndex >= end) break;
    const int h = c->Height();
    above = std::max(above, c->OnBaseline() ? h - (t - d) : h - t);
    c->LineTop = w.Y;
  }
  const int lineWidth = TextWidth(w.Cur, n, true);
  const int left = indents.LeftAt(w.Y) - indents.LeftLimit;
  const int right = indents.RightAt(w.Y) - indents.LeftLimit;
  int startX = left;
  if (Alignment == alCenter)
    startX = std::max(left, (right + left - lineWidth) / 2);
  else if (Alignment == alRight)
    startX = right - lineWidth - 1;
  line.StartX = static_cast<int16_t>(startX);
  line.PadAbove = static_cast<int16_t>(line.PadAbove + above);
  line.PadBelow = static_cast<int16_t>(below);
  const int height = line.BandHeight + below + line.PadAbove;
  LineRec* added = LineList.Add(line);
  w.Cur = end;
  FlowHeight += height;
  w.Y += height;
  int extent = std::max(height, w.FloatHeight);
  for (TImageObj* img : w.Later) {
    if (img->CharIndex >= end) continue;  // not on this line after all
    img->FloatAt(w.Y, indents);
    extent = std::max(extent, img->BoxHeight + height);
  }
  added->Extent = static_cast<int16_t>(std::min(extent, 32767));
  w.FloatHeight = 0;
  w.Later.clear();
}

int32_t TSection::Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                         int32_t& curs) {
  TopY = y;
  FirstIndex = curs;
  FlowHeight = 0;
  LineList.Clear();
  indents.ChangeLevel(y, ListLevel);
  if (IndexCount == 0) {
    FlowHeight = PaintHeight = ClearSpace(indents, y);
    maxWidth = 0;
    return FlowHeight;
  }
  LeftEdge = static_cast<int16_t>(indents.LeftAt(y) - indents.LeftLimit);
  maxWidth = indents.LayoutWidth;
  const int available = indents.RightAt(y) - indents.LeftAt(y);
  if (Parent)
    for (const auto& img : Pictures) {
      int runEnd;
      img->SetSize(*Parent, canvas, RunFor(img->CharIndex, runEnd), available);
      maxWidth = std::max(maxWidth, img->BoxWidth + LevelIndent);
    }
  for (TFormControlObj* c : Controls.Items)
    if (c->HasWindow()) maxWidth = std::max(maxWidth, c->Width() + LevelIndent);
  InvalidateAdvances();
  Advances();

  LineWork w;
  w.Y = y;
  const int32_t clear = ClearSpace(indents, y);
  if (clear > 0) {
    LineRec line;
    line.BandHeight = static_cast<int16_t>(clear);
    line.Extent = static_cast<int16_t>(clear);
    line.StartX = LeftEdge;
    LineList.Add(line);
    FlowHeight += clear;
    w.Y += clear;
  }
  // Whether the line may end after unit i: at a space, an object, or
  // between two characters of a script written without spaces.
  auto isBreak = [this](int i) {
    const char16_t c = Chars[static_cast<std::size_t>(i)];
    return c == ' ' || IsMarker(c) ||
           (i + 1 < IndexCount && platform::BreaksBetween(c, Chars[static_cast<std::size_t>(i + 1)]));
  };
  while (w.Cur < IndexCount) {
    const int width = IsPreformatted() ? kPreformattedWidth : indents.RightAt(w.Y) - indents.LeftAt(w.Y);
    const int32_t end = std::clamp(LineEnd(w.Cur), w.Cur + 1, IndexCount);
    const int rest = end - w.Cur;
    const int n = std::max(1, FitCharsIn(w, w.Cur, rest, width, indents));
    if (n >= rest) {
      FinishLine(w, rest, indents);
      continue;
    }
    const int last = w.Cur + n - 1;
    if (Chars[static_cast<std::size_t>(last)] == ' ') {
      int m = n;
      while (w.Cur + m < end && Chars[static_cast<std::size_t>(w.Cur + m)] == ' ') ++m;
      FinishLine(w, m, indents);
      continue;
    }
    if (IsMarker(Chars[static_cast<std::size_t>(w.Cur + n)])) {
      FinishLine(w, n, indents);
      continue;
    }
    int j = last;
    while (j >= w.Cur && !isBreak(j)) --j;
    if (j >= w.Cur) {
      FinishLine(w, j - w.Cur + 1, indents);
      continue;
    }
    // A word longer than the line: it takes a line of its own, unbroken.
    int m = n;
    while (w.Cur + m < end && !isBreak(w.Cur + m)) ++m;
    // A break after a character (not at a space or object) keeps it on the line.
    if (w.Cur + m < end && Chars[static_cast<std::size_t>(w.Cur + m)] != ' ' &&
        !IsMarker(Chars[static_cast<std::size_t>(w.Cur + m)]))
      ++m;
    while (w.Cur + m < end && Chars[static_cast<std::size_t>(w.Cur + m)] == ' ') ++m;
    FinishLine(w, m, indents);
  }
  curs = FirstIndex + IndexCount;
  if (ListLevel > 0) {
    const int32_t bottom = indents.LevelFloatBottom();
    if (bottom > TopY + FlowHeight) FlowHeight = bottom - TopY;
  }
  PaintHeight = std::max(FlowHeight, indents.LowestBottom() - TopY);
  LineList.Trim();
  return FlowHeight;
}

// -------------------------------------------------------------- width range

void TSection::WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth) {
  minWidth = 0;
  maxWidth = 0;
  if (IndexCount == 0) return;
  int floats = 0;
  for (const auto& img : Pictures) {
    if (Parent) {
      int runEnd;
      img->SetSize(*Parent, canvas, RunFor(img->CharIndex, runEnd), 0);
    }
    if (img->WidthIsPercent) continue;
    if (img->Floating())
      floats += img->BoxWidth + img->SideGap;
    else
      minWidth = std::max<int>(minWidth, img->BoxWidth);
  }
  Advances();
  maxWidth = floats + TextWidth(0, IndexCount, false) + LevelIndent;
  int widest = 0;
  for (int i = 0; i < IndexCount;) {
    auto separates = [this](int k) {
      const char16_t c = Chars[static_cast<std::size_t>(k)];
      return c == ' ' || c == kImageMarker;
    };
    if (separates(i)) {
      ++i;
      continue;
    }
    int j = i;
    while (j < IndexCount && !separates(j)) {
      ++j;
      if (j < IndexCount && platform::BreaksBetween(Chars[static_cast<std::size_t>(j - 1)], Chars[static_cast<std::size_t>(j)]))
        break;
    }
    widest = std::max(widest, TextWidth(i, j - i, false));
    i = j;
  }
  minWidth = std::max(minWidth, widest) + floats + LevelIndent;
}

// --------------------------------------------------------------- the rest

void TSection::RefreshFonts() {
  if (Parent) {
    Runs.RefreshAll(*Parent);
    TMyFont marker = *MarkerFont;
    marker.ApplyDefaults(*Parent, Parent->TextColor);
    MarkerFont = TFontRef(marker);
  }
  InvalidateAdvances();
  DefaultsChanged();
}

std::string TSection::NumberText() const { return ListMarkerText(ListNumber, NumberType()); }

}  // namespace Htmlsubs
