// The keyboard on links and form controls: the focus walks the document's
// links and controls in text order (the stops are gathered afresh for each
// step, so nothing goes stale when the document changes).
#include <QApplication>

#include <exception>
#include <vector>

#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/Accessible.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "platform/Controls.h"
#include "platform/Errors.h"

namespace Scrivo {

bool TScrivo::MoveFocusFrom(int32_t from, bool backwards) {
  std::vector<Htmlsubs::TFocusStop> stops;
  Document->CollectFocusStops(stops);
  const Htmlsubs::TFocusStop* next = nullptr;
  if (backwards) {
    for (auto it = stops.rbegin(); it != stops.rend() && !next; ++it)
      if (from < 0 || it->Begin < from) next = &*it;
  } else {
    for (const auto& s : stops)
      if (s.Begin > from) {
        next = &s;
        break;
      }
  }
  const int32_t oldBegin = Document->FocusBegin, oldEnd = Document->FocusEnd;
  Document->FocusBegin = Document->FocusEnd = 0;
  if (oldEnd > oldBegin) InvalidateSelectionChange(oldBegin, oldEnd);
  NotifyAccessible(*this, TAccessibleChange::Focus);
  if (!next) return false;
  if (next->Control) {
    next->Control->Control->SetFocus();
    return true;
  }
  Document->FocusBegin = next->Begin;
  Document->FocusEnd = next->End;
  if (!hasFocus()) setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  int x = 0;
  int32_t y = 0;
  if (CharPoint(next->Begin, x, y)) {
    const int32_t top = VPos() * kVScrollStep;
    const int clientHeight = ViewHeight();
    // As a found text: a link outside the window, or in its bottom 20 pixels, moves to the middle.
    if (y < top || y >= top + clientHeight - 20) SetVPos((y - clientHeight / 2) / kVScrollStep);
  }
  Panel->update();
  return true;
}

bool TScrivo::FocusNextStop(bool backwards) {
  const bool any = Document->FocusEnd > Document->FocusBegin;
  return MoveFocusFrom(any ? Document->FocusBegin : -1, backwards);
}

bool TScrivo::FocusedLink(HTMLUn2::TUrlTarget& link) {
  if (Document->FocusEnd <= Document->FocusBegin) return false;
  std::vector<Htmlsubs::TFocusStop> stops;
  Document->CollectFocusStops(stops);
  for (const auto& s : stops)
    if (s.Link && s.Begin == Document->FocusBegin) {
      link = *s.Link;
      return true;
    }
  return false;
}

void TScrivo::ClearLinkFocus() {
  if (Document->FocusEnd <= Document->FocusBegin) return;
  Document->FocusBegin = Document->FocusEnd = 0;
  Panel->update();
  NotifyAccessible(*this, TAccessibleChange::Focus);
}

bool TScrivo::FocusStopAt(int32_t index) { return MoveFocusFrom(index - 1, false); }

bool TScrivo::focusNextPrevChild(bool next) {
  // Tab in the viewer itself; a control's own tab key comes through the
  // document's TabFromControl.
  if (hasFocus() && FocusNextStop(!next)) return true;
  return QWidget::focusNextPrevChild(next);
}

}  // namespace Scrivo
