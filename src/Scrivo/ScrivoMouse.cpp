// The mouse over the panel: hot spots and cursors, link clicks on release,
// selection by dragging (with automatic scrolling beyond the panel) and by
// double-clicking a word; and the text operations FindText, SelectAllText,
// CopySelection and SelLength.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/ImageObj.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/Accessible.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "Scrivo/ScrivoScopes.h"
#include "platform/Reporter.h"

namespace Scrivo {

using detail::MeasureCanvas;

namespace {

// Automatic scrolling steps at most this often while a selection is dragged
// beyond the panel.
constexpr qint64 kAutoScrollStepMs = 100;
// Beyond this distance outside the panel the steps are eight times larger.
constexpr int kAutoScrollFar = 15;
constexpr int kAutoScrollFarFactor = 8;

}  // namespace

bool IsWordChar(char16_t c) { return platform::IsWordUnit(c); }

// -------------------------------------------------------------- hit tests

int32_t TScrivo::DocY(int y) const {
  return static_cast<int32_t>(std::floor(y / zoom_)) + Document->YOffset - marginHeight_;
}

bool TScrivo::LinkAtPanel(int x, int y, HTMLUn2::TUrlTarget& link, Htmlsubs::TFormControlObj*& control) {
  if (InLayout || Document->Count() == 0) return false;
  MeasureCanvas m;
  control = nullptr;
  return Document->LinkAt(m.canvas, DocX(x), DocY(y), link, control);
}

bool TScrivo::ImageAtPanel(int x, int y, Htmlsubs::TImageObj*& obj, int& ix, int& iy) {
  if (InLayout || Document->Count() == 0) return false;
  obj = nullptr;
  return Document->ObjectAt(DocX(x), DocY(y), obj, ix, iy) && obj;
}

int32_t TScrivo::IndexAtPanel(int x, int y, int32_t& lineY) {
  if (InLayout || Document->Count() == 0) return -1;
  MeasureCanvas m;
  int xr = 0, caretHeight = 0;
  lineY = 0;
  Htmlsubs::TCell* cell = nullptr;
  return Document->PointToIndex(m.canvas, DocX(x), DocY(y), xr, lineY, caretHeight, cell);
}

bool TScrivo::CharPoint(int32_t index, int& x, int32_t& y) {
  MeasureCanvas m;
  char16_t ch = 0;
  Htmlsubs::TSectionBase* holder = nullptr;
  if (Document->CharAt(index, ch, holder) && holder && holder->IndexToPoint(m.canvas, index, x, y)) return true;
  return Document->IndexToPoint(m.canvas, index, x, y);
}

// ------------------------------------------------------- selection repaint

// The panel band that shows the characters [from, to), or false when the
// document cannot say where they are.
bool TScrivo::BandOf(int32_t from, int32_t to, int& top, int& bottom) {
  int x = 0;
  int32_t y1 = 0, y2 = 0;
  if (!CharPoint(from, x, y1) || !CharPoint(to - 1, x, y2)) return false;
  // IndexToPoint answers with the line's top as painted (margin included);
  // the bottom is that of the line holding the last character.
  const int32_t rel = y2 - marginHeight_;
  int32_t sectionTop = 0;
  int index = 0;
  Htmlsubs::TSectionBase* s = Document->SectionAtY(rel, sectionTop, index);
  if (!s) return false;
  int32_t lineBottom = sectionTop + s->PaintHeight;
  if (auto* text = dynamic_cast<Htmlsubs::TSection*>(s)) {
    int32_t t = sectionTop;
    for (const auto& line : text->LineList) {
      const int32_t h = std::max<int32_t>(line->Height(), line->Extent);
      if (t <= rel && rel < t + line->Height()) {
        lineBottom = t + h;
        break;
      }
      t += line->Height();
    }
  }
  // Document pixels from the panel's top, then the panel pixels they cover.
  const int64_t o = int64_t{Document->YOffset};
  const double t = std::floor((y1 - o) * zoom_), b = std::ceil((lineBottom + marginHeight_ - o + 1) * zoom_);
  top = static_cast<int>(std::clamp<double>(t, -1, Panel->height() + 1));
  bottom = static_cast<int>(std::clamp<double>(b, -1, Panel->height() + 1));
  return true;
}

void TScrivo::InvalidateSelectionChange(int32_t oldBegin, int32_t oldEnd) {
  NotifyAccessible(*this, TAccessibleChange::Selection);
  const int32_t newBegin = Document->SelBegin, newEnd = Document->SelEnd;
  const bool oldEmpty = oldEnd <= oldBegin, newEmpty = newEnd <= newBegin;
  if (oldEmpty && newEmpty) return;
  // The characters whose selected state changed: one or two ranges.
  struct Range {
    int32_t from, to;
  } ranges[2];
  int n = 0;
  if (oldEmpty)
    ranges[n++] = {newBegin, newEnd};
  else if (newEmpty)
    ranges[n++] = {oldBegin, oldEnd};
  else if (newEnd <= oldBegin || oldEnd <= newBegin) {
    ranges[n++] = {oldBegin, oldEnd};
    ranges[n++] = {newBegin, newEnd};
  } else {
    if (oldBegin != newBegin) ranges[n++] = {std::min(oldBegin, newBegin), std::max(oldBegin, newBegin)};
    if (oldEnd != newEnd) ranges[n++] = {std::min(oldEnd, newEnd), std::max(oldEnd, newEnd)};
  }
  for (int i = 0; i < n; ++i) {
    int top = 0, bottom = 0;
    if (!BandOf(ranges[i].from, ranges[i].to, top, bottom)) {
      Panel->update();
      return;
    }
    if (bottom > top) Panel->update(QRect(0, top, Panel->width(), bottom - top));
  }
}

// ------------------------------------------------------------------ mouse

void TScrivo::PanelMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  SelectingOk = hasFocus() && !focusedByClick_;
  focusedByClick_ = false;
  setFocus(Qt::MouseFocusReason);
  LinkJustClicked = false;
  if (button != mbLeft) return;
  LeftDown = true;
  lastMouseX_ = x;
  lastMouseY_ = y;
  // A click that only focused the viewer selects nothing.
  if (!SelectingOk) return;
  int32_t lineY = 0;
  AnchorPos = IndexAtPanel(x, y, lineY);
  if (AnchorPos >= 0) {
    const int32_t oldBegin = Document->SelBegin, oldEnd = Document->SelEnd;
    Document->SelBegin = Document->SelEnd = AnchorPos;
    if (oldBegin != oldEnd) InvalidateSelectionChange(oldBegin, oldEnd);
    CaretPos = AnchorPos;
    NotifyAccessible(*this, TAccessibleChange::Selection);
  }
}

void TScrivo::PanelMouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
  lastMouseX_ = x;
  lastMouseY_ = y;
  HTMLUn2::TUrlTarget link;
  Htmlsubs::TFormControlObj* control = nullptr;
  std::string url, target;
  Htmlsubs::TImageObj* image = nullptr;
  int ix = 0, iy = 0;
  if (LinkAtPanel(x, y, link, control)) {
    Panel->setCursor(Qt::PointingHandCursor);
    if (!control) {
      url = link.Url;
      target = link.Target;
    }
  } else if ((OnImageClick || OnImageOver) && ImageAtPanel(x, y, image, ix, iy)) {
    Panel->setCursor(Qt::ArrowCursor);
    if (OnImageOver) OnImageOver(this, image, shift, ix, iy);
  } else {
    Panel->setCursor(cursor());
  }
  if (url != HotUrl) {
    HotUrl = url;
    HotTarget = target;
    if (OnHotSpotCovered) OnHotSpotCovered(this, url);
  }
  if (!(shift & ssLeft)) return;
  if (!AutoScrolling && (y <= 0 || y > height())) {
    AutoScrolling = true;
    // The loop runs after this event, as a message posted to the viewer would.
    QPointer<TScrivo> self = this;
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->AutoScroll();
        },
        Qt::QueuedConnection);
  }
  if (!noSelect_) ExtendSelection(x, y);
}

void TScrivo::ExtendSelection(int x, int y) {
  if (!SelectingOk || AnchorPos < 0) return;
  y = std::clamp(y, 0, height());
  int32_t lineY = 0;
  const int32_t p = IndexAtPanel(x, y, lineY);
  if (p != CaretPos && p >= 0 && !noSelect_) {
    const int32_t oldBegin = Document->SelBegin, oldEnd = Document->SelEnd;
    Document->SelBegin = std::min(AnchorPos, p);
    Document->SelEnd = std::max(AnchorPos, p);
    InvalidateSelectionChange(oldBegin, oldEnd);
  }
  if (p >= 0) CaretPos = p;
}

void TScrivo::PanelMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  Htmlsubs::TImageObj* image = nullptr;
  int ix = 0, iy = 0;
  if (OnImageClick && ImageAtPanel(x, y, image, ix, iy)) OnImageClick(this, image, button, shift, ix, iy);
  if (button != mbLeft) return;
  ExtendSelection(x, y);
  SelectingOk = false;
  AutoScrolling = false;
  HTMLUn2::TUrlTarget link;
  Htmlsubs::TFormControlObj* control = nullptr;
  // A click is recognised on release, and only when it selected nothing.
  if (LeftDown && Document->SelEnd <= Document->SelBegin && LinkAtPanel(x, y, link, control)) {
    LeftDown = false;
    if (control) {
      control->ImageClick();
      return;
    }
    FollowLinkFromEvent(link);
    return;
  }
  LeftDown = false;
}

void TScrivo::AutoScroll() {
  QPointer<TScrivo> self = this;
  QElapsedTimer clock;
  clock.start();
  // The first step comes at once.
  qint64 lastStep = -kAutoScrollStepMs - 1;
  while (AutoScrolling && (lastMouseY_ <= 0 || lastMouseY_ > height())) {
    if (clock.elapsed() - lastStep > kAutoScrollStepMs) {
      lastStep = clock.elapsed();
      const int p = VBar->value(), s = VBar->singleStep();
      const int y = lastMouseY_;
      int np;
      if (y < -kAutoScrollFar)
        np = p - kAutoScrollFarFactor * s;
      else if (y <= 0)
        np = p - s;
      else if (y > height() + kAutoScrollFar)
        np = p + kAutoScrollFarFactor * s;
      else
        np = p + s;
      np = std::clamp(np, 0, VBar->maximum());
      {
        QSignalBlocker block(VBar);
        VBar->setValue(np);
      }
      Document->ScrollTo(np * kVScrollStep);
      ExtendSelection(lastMouseX_, lastMouseY_);
      Panel->update();
    }
    // The button release, which ends the loop, arrives through here; so
    // may the viewer's destruction.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!self) return;
  }
  AutoScrolling = false;
}

void TScrivo::PanelDoubleClick(int x, int y) {
  if (noSelect_ || processing_ || LinkJustClicked) return;
  int32_t lineY = 0;
  const int32_t p = IndexAtPanel(x, y, lineY);
  if (p < 0) return;
  CaretPos = p;
  MeasureCanvas m;
  int px = 0;
  int32_t py = 0;
  if (!Document->IndexToPoint(m.canvas, CaretPos, px, py)) return;
  // The character must stand on the line under the point: an index that
  // lies on a later line (a point right of a line's end) is not on text.
  // The line found by the point reports its text band's top, which a tall
  // image on the line moves below the line's top.
  if (py - marginHeight_ > lineY) return;
  char16_t ch = 0;
  Htmlsubs::TSectionBase* holder = nullptr;
  if (!Document->CharAt(CaretPos, ch, holder)) return;
  // A half of a surrogate pair is judged with its other half: letters
  // beyond U+FFFF join words, emoji do not.
  auto isWordAt = [&](int32_t i, char16_t c) {
    if (!platform::IsSurrogate(c)) return IsWordChar(c);
    char16_t other = 0;
    Htmlsubs::TSectionBase* o = nullptr;
    const bool high = platform::IsHighSurrogate(c);
    if (!Document->CharAt(high ? i + 1 : i - 1, other, o) || o != holder) return false;
    const char16_t hi = high ? c : other, lo = high ? other : c;
    if (!platform::IsHighSurrogate(hi) || !platform::IsLowSurrogate(lo)) return false;
    return platform::IsWordCodePoint(platform::PairCodePoint(hi, lo));
  };
  if (!isWordAt(CaretPos, ch)) return;
  // Right of the last line of a paragraph the index is the paragraph's
  // end, which the next paragraph's first character shares.
  int32_t sectionTop = 0;
  int sectionIndex = 0;
  Htmlsubs::TSectionBase* under = Document->SectionAtY(DocY(y), sectionTop, sectionIndex);
  if (dynamic_cast<Htmlsubs::TSection*>(under) && under != holder) return;
  // A word never runs from one line of a block of text lines into the next.
  int32_t lineFirst = 0, lineEnd = INT32_MAX;
  if (auto* text = dynamic_cast<Htmlsubs::TSection*>(holder)) {
    const int32_t rel = CaretPos - text->FirstIndex;
    lineFirst = text->FirstIndex + text->LineStart(rel);
    lineEnd = text->FirstIndex + text->LineEnd(rel);
  }
  auto wordCharOf = [&](int32_t i) {
    char16_t c = 0;
    Htmlsubs::TSectionBase* o = nullptr;
    return i >= lineFirst && i < lineEnd && Document->CharAt(i, c, o) && o == holder && isWordAt(i, c);
  };
  int32_t e = CaretPos + 1;
  while (wordCharOf(e)) ++e;
  int32_t b = CaretPos - 1;
  while (b >= 0 && wordCharOf(b)) --b;
  const int32_t oldBegin = Document->SelBegin, oldEnd = Document->SelEnd;
  Document->SelBegin = b + 1;
  Document->SelEnd = e;
  InvalidateSelectionChange(oldBegin, oldEnd);
}

// ------------------------------------------------------- text operations

bool TScrivo::FindText(const std::string& text, bool matchCase) { return FindText(platform::FromUtf8(text), matchCase); }

bool TScrivo::FindText(const platform::TText& text, bool matchCase) {
  if (text.empty() || Document->Count() == 0) return false;
  const int32_t p = Document->SearchText(CaretPos, text, matchCase);
  if (p < 0) return false;
  const int32_t oldBegin = Document->SelBegin, oldEnd = Document->SelEnd;
  Document->SelBegin = p;
  Document->SelEnd = p + static_cast<int32_t>(text.size());
  CaretPos = Document->SelEnd;
  int x = 0;
  int32_t y = 0;
  if (CharPoint(p, x, y)) {
    const int32_t top = VPos() * kVScrollStep;
    const int clientHeight = ViewHeight();
    // A match outside the window, or in its bottom 20 pixels, moves to the middle.
    if (y < top || y >= top + clientHeight - 20) SetVPos((y - clientHeight / 2) / kVScrollStep);
  }
  InvalidateSelectionChange(oldBegin, oldEnd);
  return true;
}

int TScrivo::HighlightAll(const std::string& text, bool matchCase) {
  return HighlightAll(platform::FromUtf8(text), matchCase);
}

int TScrivo::HighlightAll(const platform::TText& text, bool matchCase) {
  std::vector<int32_t> found;
  if (!text.empty()) Document->SearchAll(text, matchCase, found);
  Document->MarkStarts = std::move(found);
  Document->MarkLength = Document->MarkStarts.empty() ? 0 : static_cast<int32_t>(text.size());
  Panel->update();
  return static_cast<int>(Document->MarkStarts.size());
}

void TScrivo::ClearHighlights() {
  if (Document->MarkStarts.empty()) return;
  Document->MarkStarts.clear();
  Document->MarkLength = 0;
  Panel->update();
}

const std::vector<int32_t>& TScrivo::HighlightPositions() const { return Document->MarkStarts; }

int32_t TScrivo::HighlightLength() const { return Document->MarkLength; }

platform::TColor TScrivo::HighlightColor() const { return Document->MarkColor; }

void TScrivo::SetHighlightColor(platform::TColor color) {
  Document->MarkColor = color;
  if (!Document->MarkStarts.empty()) Panel->update();
}

void TScrivo::SelectAllText() {
  if (Document->Count() == 0 || noSelect_) return;
  const Htmlsubs::TSectionBase& last = *(*Document)[Document->Count() - 1];
  Document->SelBegin = 0;
  Document->SelEnd = last.FirstIndex + last.IndexCount;
  Panel->update();
  NotifyAccessible(*this, TAccessibleChange::Selection);
}

void TScrivo::CopySelection() { Document->CopySelectionToClipboard(); }

int32_t TScrivo::SelLength() { return Document->SelectionLength(); }

void TScrivo::SetSelLength(int32_t value) {
  if (value != 0) return;
  const int32_t oldBegin = Document->SelBegin, oldEnd = Document->SelEnd;
  Document->SelEnd = Document->SelBegin;
  InvalidateSelectionChange(oldBegin, oldEnd);
}

}  // namespace Scrivo
