// The history on two levels: the top documents the component showed, and
// the documents each frame showed. Back and forward walk the frames' entries
// in the order they were made and fall back to the top level when no frame
// of the shown tree can step.
#include <algorithm>

#include "Panora/Panora.h"

namespace Panora {

int64_t NextSequenceNumber() {
  // 64 bits: the order of frame entries never runs out.
  static int64_t counter = 10;
  // One counter serves all frames, so numbers from different frames can be compared; StepBack and
  // StepForward rely on that to order steps across frames. Each call returns a larger number than
  // the one before, starting at 10.
  return counter++;
}

// -------------------------------------------------------------- frame history

void TFrame::StartLocalHistory(const std::string& name, int32_t position) {
  // Entry 0 is the newest, so the index goes to 0 with the insertion at the front. LocalNames and
  // LocalPositions run in parallel and have to be changed together. Unlike PushLocalHistory, this
  // leaves forward entries alone.
  LocalIndex = 0;
  LocalNames.insert(LocalNames.begin(), TLocalEntry{name, NestedSet});
  LocalPositions.insert(LocalPositions.begin(),
                        std::make_unique<PositionObj>(PositionObj{position, NextSequenceNumber()}));
  MasterSet->RebuildFrameList();
  TPanora* host = MasterSet->HostViewer;
  if (host->OnHistoryChange) host->OnHistoryChange(host);
}

// Adds an entry for the document now shown. The old position is stored first, while LocalIndex
// still names the entry being left. With three entries and LocalIndex 2, entry 2 gets the
// position, the two newer ones go, and the new one is inserted, leaving two entries with the old
// one at index 1.
void TFrame::PushLocalHistory(const std::string& name, int32_t newPosition, int32_t oldPosition) {
  if (!LocalNames.empty() && LocalIndex < static_cast<int>(LocalPositions.size()))
    LocalPositions[static_cast<std::size_t>(LocalIndex)]->ScrollPos = oldPosition;
  // Clears the forward entries of all listed frames, not just this one: a new step in one frame
  // ends the way forward in the others.
  MasterSet->ClearForwardEntries();
  LocalIndex = 0;
  LocalNames.insert(LocalNames.begin(), TLocalEntry{name, NestedSet});
  LocalPositions.insert(LocalPositions.begin(),
                        std::make_unique<PositionObj>(PositionObj{newPosition, NextSequenceNumber()}));
  MasterSet->RebuildFrameList();
  TPanora* host = MasterSet->HostViewer;
  if (host->OnHistoryChange) host->OnHistoryChange(host);
}

// Removes the entries that refer to the given set; null would match the entries of plain
// documents. Walking from the back keeps the indices still to be visited valid. LocalIndex drops
// by one for each entry removed before it, so it stays on the same document: with LocalIndex 2,
// removing entries 3 and 0 leaves it at 1.
void TFrame::DropEntriesOf(const TSubFrameSet* set) {
  for (std::size_t i = LocalNames.size(); i-- > 0;) {
    if (LocalNames[i].Set != set) continue;
    LocalNames.erase(LocalNames.begin() + static_cast<std::ptrdiff_t>(i));
    LocalPositions.erase(LocalPositions.begin() + static_cast<std::ptrdiff_t>(i));
    if (LocalIndex > static_cast<int>(i)) --LocalIndex;
  }
  // Needed when the shown entry was itself the last one and has gone, or when the list is now
  // empty.
  LocalIndex = std::clamp(LocalIndex, 0, std::max(0, static_cast<int>(LocalNames.size()) - 1));
}

// Works in two passes. The first removes each frame's entries newer than the shown one and notes
// their nested sets once each. The second disposes of a noted set only if no frame shows it or
// still lists it, since several entries may share one set.
void TFrameSet::ClearForwardEntries() {
  std::vector<TSubFrameSet*> noted;
  const std::vector<TFrame*> frames = FrameList;
  for (TFrame* f : frames) {
    const int n = std::min<int>(f->LocalIndex, static_cast<int>(f->LocalNames.size()));
    for (int i = 0; i < n; ++i) {
      TSubFrameSet* s = f->LocalNames.front().Set;
      if (s && std::find(noted.begin(), noted.end(), s) == noted.end()) noted.push_back(s);
      f->LocalNames.erase(f->LocalNames.begin());
      f->LocalPositions.erase(f->LocalPositions.begin());
    }
    f->LocalIndex = 0;
  }
  for (TSubFrameSet* s : noted) {
    bool used = false;
    for (TFrame* f : frames) {
      if (f->NestedSet == s) used = true;
      for (const TLocalEntry& e : f->LocalNames)
        if (e.Set == s) used = true;
    }
    if (!used) HostViewer->Dispose(s);
  }
}

void TFrame::GoToLocalEntry(int index) {
  // An index outside the list does nothing, and neither does the one already shown.
  if (index == LocalIndex || index < 0 || index >= static_cast<int>(LocalNames.size())) return;
  TPanora* host = MasterSet->HostViewer;
  const TFocusKeeper focus([this] { return static_cast<QWidget*>(this); });
  // 1. Leave the entry shown.
  if (DocViewer) {
    LocalPositions[static_cast<std::size_t>(LocalIndex)]->ScrollPos = DocViewer->ScrollPosition();
  } else if (NestedSet) {
    // The set is put away but not disposed of, because its history entry still refers to it and a
    // later step may show it again.
    NestedSet->UnloadContent();
    NestedSet->UnregisterFrameNames();
    NestedSet->hide();
    NestedSet = nullptr;
  }
  // A copy, so changes to the list during the calls below cannot affect it.
  const TLocalEntry entry = LocalNames[static_cast<std::size_t>(index)];
  const int32_t position = LocalPositions[static_cast<std::size_t>(index)]->ScrollPos;
  if (entry.Set) {
    // 2. The nested set of the entry comes back with its frames' positions.
    ShowNestedSet(entry.Set);
    SetBevel(0);
    PlaceContent();
    entry.Set->ReloadContent(-1);
    entry.Set->RegisterFrameNames();
    if (DocViewer) {
      // All references to the viewer are dropped before it is disposed of, so neither the list nor
      // the focus keeps a pointer to it.
      Scrivo::TScrivo* v = DocViewer;
      DocViewer = nullptr;
      std::erase(MasterSet->ViewerList, v);
      if (MasterSet->FocusedViewer == v) MasterSet->FocusedViewer = nullptr;
      host->Dispose(v);
    }
  } else {
    // 3. A document in the frame's viewer.
    if (!DocViewer) {
      CreateDocViewer();
      SetBevel(MasterSet->BorderSize);
      PlaceContent();
    }
    // SourceName still names the document being left, so entries that differ only in position need
    // no second load. The position is set after the load, as it applies to the new content.
    if (entry.Name != SourceName) OpenInFrame(entry.Name, std::string(), false);
    if (DocViewer) DocViewer->SetScrollPosition(position);
  }
  HasSource = true;
  SourceName = entry.Name;
  // Moved only now, because the start of the method needs the old index to store the position of
  // the entry being left.
  LocalIndex = index;
  MasterSet->RebuildFrameList();
  if (host->OnHistoryChange) host->OnHistoryChange(host);
}

// ---------------------------------------------------------------- top level

std::vector<std::string> TPanora::HistoryNames() const {
  // In the order of history_, newest first, so an index into this list is the one GoToHistoryEntry
  // takes.
  std::vector<std::string> names;
  for (const THistoryEntry& e : history_) names.push_back(e.Name);
  return names;
}

std::vector<std::string> TPanora::HistoryTitles() const {
  std::vector<std::string> titles;
  for (const THistoryEntry& e : history_) titles.push_back(e.Title);
  return titles;
}

std::vector<int32_t> TPanora::HistoryPositions() const {
  // The position of the shown entry is the stored one, brought up to date only on leaving it.
  std::vector<int32_t> positions;
  for (const THistoryEntry& e : history_) positions.push_back(e.Position);
  return positions;
}

void TPanora::CallHistoryChange() {
  if (OnHistoryChange) OnHistoryChange(this);
}

// Disposes of a set only when it is neither shown nor named by an entry. Callers therefore have to
// take their own entry out of history_ first, or the set would count as still in use.
void TPanora::FreeUnlistedSet(TFrameSet* set) {
  if (!set || set == TopSet) return;
  for (const THistoryEntry& e : history_)
    if (e.Set == set) return;
  Dispose(set);
}

// Expects a limit of at least 1, which its callers check. With entries D C B A and historyCurrent_
// 2, D and C go and the new document E gives E B A.
void TPanora::PushCommonTail() {
  // Forward entries go, then the shown document is the newest entry.
  while (historyCurrent_ > 0 && !history_.empty()) {
    TFrameSet* set = history_.front().Set;
    history_.erase(history_.begin());
    --historyCurrent_;
    FreeUnlistedSet(set);
  }
  historyCurrent_ = 0;
  history_.insert(history_.begin(), THistoryEntry{TopSet->TopFileName, TopSet->TopTitle, 0, TopSet});
  // Each push adds one entry, so the list is at most one over the limit. With a limit of 6, the
  // entry at index 6 is the oldest and goes.
  if (static_cast<int>(history_.size()) > historyMaxCount_) {
    TFrameSet* set = history_[static_cast<std::size_t>(historyMaxCount_)].Set;
    history_.erase(history_.begin() + historyMaxCount_);
    FreeUnlistedSet(set);
  }
  CallHistoryChange();
}

// Called with TopSet already the new set. It takes charge of oldSet, which either goes into the
// current entry with its last title and position or is disposed of when no entry can hold it.
void TPanora::PushHistoryNewSet(TFrameSet* oldSet, int32_t oldPosition) {
  if (historyMaxCount_ <= 0 || TopSet->TopFileName.empty()) {
    Dispose(oldSet);
    return;
  }
  if (!history_.empty()) {
    const auto at = static_cast<std::size_t>(std::clamp<int>(historyCurrent_, 0, int(history_.size()) - 1));
    TFrameSet* replaced = history_[at].Set;
    history_[at] = THistoryEntry{oldSet->TopFileName, oldSet->TopTitle, oldPosition, oldSet};
    oldSet->ClearForwardEntries();
    if (replaced != oldSet) FreeUnlistedSet(replaced);
  } else {
    Dispose(oldSet);
  }
  PushCommonTail();
}

// For a new document shown in the same TopSet. The old name and title come as arguments because
// PushCommonTail reads the new ones from TopSet, and both entries then share the set.
void TPanora::PushHistoryInPlace(const std::string& oldName, const std::string& oldTitle, int32_t oldPosition) {
  if (historyMaxCount_ <= 0 || oldName.empty()) return;
  if (!history_.empty()) {
    const auto at = static_cast<std::size_t>(std::clamp<int>(historyCurrent_, 0, int(history_.size()) - 1));
    TFrameSet* replaced = history_[at].Set;
    history_[at] = THistoryEntry{oldName, oldTitle, oldPosition, TopSet};
    if (replaced != TopSet) FreeUnlistedSet(replaced);
  }
  PushCommonTail();
}

// For a move within one document: the two entries differ in position alone, and the new one holds
// 0 until it is left.
void TPanora::PushHistorySameFile(int32_t oldPosition) {
  if (historyMaxCount_ <= 0 || TopSet->TopFileName.empty()) return;
  if (!history_.empty()) {
    const auto at = static_cast<std::size_t>(std::clamp<int>(historyCurrent_, 0, int(history_.size()) - 1));
    TFrameSet* replaced = history_[at].Set;
    history_[at] = THistoryEntry{TopSet->TopFileName, TopSet->TopTitle, oldPosition, TopSet};
    if (replaced != TopSet) FreeUnlistedSet(replaced);
  }
  PushCommonTail();
}

void TPanora::GoToHistoryEntry(int index) {
  if (index == historyCurrent_ || index < 0 || index >= static_cast<int>(history_.size()) || IsBusy()) return;
  const TFocusKeeper focus([this] { return static_cast<QWidget*>(TopSet); });
  if (!TopSet->TopFileName.empty()) {
    THistoryEntry& current = history_[static_cast<std::size_t>(historyCurrent_)];
    current.Title = TopSet->TopTitle;
    // One position is kept per top entry, that of the first viewer.
    current.Position = TopSet->ViewerList.empty() ? 0 : TopSet->ViewerList[0]->ScrollPosition();
  }
  const THistoryEntry entry = history_[static_cast<std::size_t>(index)];
  TFrameSet* set = entry.Set;
  if (set && set != TopSet) {
    // Laid out afresh for the component's present size.
    set->LastWidth = 0;
    set->setGeometry(rect());
    set->ResizeTopSet();
    set->show();
    // The stored position fits only a set with a single viewer; with several, -1 is passed
    // instead. TopSet changes after this call, so a reload that raises leaves TopSet and
    // historyCurrent_ as they were.
    set->ReloadContent(set->ViewerList.size() == 1 ? entry.Position : -1);
    TopSet->UnloadContent();
    TopSet->hide();
    TopSet = set;
    TopSet->raise();
  } else if (set == TopSet && !TopSet->ViewerList.empty()) {
    // The set is already shown, so only its position changes.
    TopSet->ViewerList[0]->SetScrollPosition(entry.Position);
  }
  historyCurrent_ = index;
  CallHistoryChange();
}

void TPanora::EmptyHistory() {
  bool had = !history_.empty();
  while (!history_.empty()) {
    TFrameSet* set = history_.back().Set;
    // Removed before the check, so a set shared by several entries goes with the last of them.
    history_.pop_back();
    if (set != TopSet) FreeUnlistedSet(set);
  }
  for (TFrame* f : TopSet->FrameList) {
    had = had || !f->LocalNames.empty();
    // Sets only the history kept go with it; the one shown stays.
    for (TSubFrameSet* s : f->OwnedSets())
      if (s != f->NestedSet) Dispose(s);
    f->LocalIndex = 0;
    f->LocalNames.clear();
    f->LocalPositions.clear();
  }
  historyCurrent_ = 0;
  if (had) CallHistoryChange();
}

// A negative value is ignored and one above 32767 is cut to it. Any real change empties the
// histories of the component, its frames and its viewers; setting the present value again keeps
// them.
void TPanora::SetHistoryMaxCount(int value) {
  value = std::clamp(value, -32768, 32767);
  if (value == historyMaxCount_ || value < 0) return;
  EmptyHistory();
  ForEachViewer([value](Scrivo::TScrivo& v) {
    v.ClearDocHistory();
    v.SetHistoryMaxCount(value);
  });
  historyMaxCount_ = value;
}

bool TPanora::FwdButtonEnabled() const {
  if (historyCurrent_ >= 1) return true;
  for (const TFrame* f : TopSet->FrameList)
    if (f->LocalIndex > 0) return true;
  return false;
}

bool TPanora::BackButtonEnabled() const {
  // The size is made signed before the subtraction, since 0 - 2 would otherwise wrap to a huge
  // number. Two entries with index 0 give 0 <= 0, so back is possible; one entry gives 0 <= -1, so
  // it is not.
  if (historyCurrent_ <= static_cast<int>(history_.size()) - 2) return true;
  for (const TFrame* f : TopSet->FrameList)
    if (f->LocalIndex <= static_cast<int>(f->LocalNames.size()) - 2) return true;
  return false;
}

// Among the entries one step forward in each frame, the one made earliest is taken, so steps are
// redone in the order they were first made. If frame A can go forward to number 12 and frame B to
// 13, A moves first.
void TPanora::StepForward() {
  if (IsBusy()) return;
  TFrame* best = nullptr;
  int64_t bestSeq = 0;
  for (TFrame* f : TopSet->FrameList) {
    if (f->LocalIndex <= 0 || f->LocalIndex > static_cast<int>(f->LocalPositions.size())) continue;
    const int64_t seq = f->LocalPositions[static_cast<std::size_t>(f->LocalIndex - 1)]->SeqNo;
    if (!best || seq < bestSeq) {
      best = f;
      bestSeq = seq;
    }
  }
  if (best)
    best->GoToLocalEntry(best->LocalIndex - 1);
  else
    GoToHistoryEntry(historyCurrent_ - 1);
  StopSound();
}

// The mirror of StepForward: of the frames with an older entry, the one whose shown entry was made
// last steps back. With A showing number 12 and B showing 13, B goes first and A next.
void TPanora::StepBack() {
  if (IsBusy()) return;
  TFrame* best = nullptr;
  int64_t bestSeq = 0;
  for (TFrame* f : TopSet->FrameList) {
    if (f->LocalIndex > static_cast<int>(f->LocalNames.size()) - 2) continue;
    const int64_t seq = f->LocalPositions[static_cast<std::size_t>(f->LocalIndex)]->SeqNo;
    if (!best || seq > bestSeq) {
      best = f;
      bestSeq = seq;
    }
  }
  if (best)
    best->GoToLocalEntry(best->LocalIndex + 1);
  else
    GoToHistoryEntry(historyCurrent_ + 1);
  // Reached even when neither level could step, as GoToHistoryEntry merely returns for an index
  // past the end.
  StopSound();
}

}  // namespace Panora
