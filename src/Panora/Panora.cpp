/*
 * Carries out the host component's work: it opens documents into a top frame set, routes link
 * clicks to frames and passes the program's settings on to the viewers. A new page loads in a
 * fresh set behind the shown one, which moves to the history once the load succeeds and comes back
 * when it fails. Clicks come in through ViewerLinkClick, which picks a target and ends in a
 * frame's own loading or in OpenDocument. Discarded widgets are unlisted and hidden at once but
 * freed later from the event loop, because the handler that discards them may still be running
 * inside one.
 */
#include "Panora/Panora.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "HTMLUn2/Helpers.h"
#include "Panora/Accessible.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

namespace Panora {

namespace {

// Changes only a to z and leaves other bytes alone, so the result does not depend on the locale.
// TFrameSet::NamedFrames holds its keys in upper case, so a target must pass through here before
// it is looked up.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

// More selected characters than a copy takes.
constexpr int32_t kMaxCopyLength = 32000;

}  // namespace

// ------------------------------------------------------------ keyboard focus

TFocusKeeper::TFocusKeeper(std::function<QWidget*()> area) : area_(std::move(area)), had_(HoldsFocus(area_())) {}

// Runs during unwinding too, so a failed load also gets its focus back. In OpenDocument the catch
// block has restored the old TopSet by then, and area_ returns that one.
TFocusKeeper::~TFocusKeeper() {
  if (!had_) return;
  QWidget* area = area_();
  if (!area || HoldsFocus(area)) return;
  // Visibility is judged relative to the area, so viewers below a hidden panel are passed over
  // even when the area itself is not on screen yet.
  auto shown = [area](Scrivo::TScrivo* v) { return v->isVisibleTo(area) && v->isEnabled(); };
  Scrivo::TScrivo* viewer = qobject_cast<Scrivo::TScrivo*>(area);
  // The area can be a viewer itself, and findChildren does not return the widget it is called on,
  // so that case is tried first.
  if (!viewer || !shown(viewer)) {
    viewer = nullptr;
    // Frames are children in the order of the document; a set the history
    // keeps is hidden.
    for (Scrivo::TScrivo* v : area->findChildren<Scrivo::TScrivo*>())
      if (shown(v)) {
        viewer = v;
        break;
      }
  }
  if (viewer) viewer->setFocus(Qt::OtherFocusReason);
}

bool TFocusKeeper::HoldsFocus(const QWidget* w) {
  if (!w) return false;
  // The window's own focus widget is asked rather than the application's: it stays set while
  // another window is active, so a page that loads in the background keeps its focus as well.
  const QWidget* focus = w->window()->focusWidget();
  return focus && (focus == w || w->isAncestorOf(focus));
}

// Turns a cursor number of the component's property into a Qt shape. Different numbers may give
// the same shape (2 and -4 are both the I-beam), and a number not listed, such as 0, gives the
// arrow.
Qt::CursorShape CursorShapeOf(int cursor) {
  switch (cursor) {
    case 1: return Qt::PointingHandCursor;
    case 2: return Qt::IBeamCursor;
    case -1: return Qt::BlankCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -5: return Qt::SizeAllCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11: return Qt::WaitCursor;
    case -12: return Qt::DragMoveCursor;
    case -13: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -16: return Qt::DragCopyCursor;
    case -17: return Qt::BusyCursor;
    default: return Qt::ArrowCursor;
  }
}

// The busy flag of the component for the lifetime of the scope.
class TPanora::OwnBusyScope {
 public:
  // The flag goes up before the event is raised, so a handler that asks for the busy state already
  // sees the new value; the destructor keeps the same order when the scope ends, also by an
  // exception.
  explicit OwnBusyScope(TPanora& p) : p_(p) {
    p_.OwnBusy = true;
    if (p_.OnProcessing) p_.OnProcessing(&p_, true);
  }
  ~OwnBusyScope() {
    p_.OwnBusy = false;
    if (p_.OnProcessing) p_.OnProcessing(&p_, false);
  }
  OwnBusyScope(const OwnBusyScope&) = delete;
  OwnBusyScope& operator=(const OwnBusyScope&) = delete;

 private:
  TPanora& p_;
};

// ---------------------------------------------------------------- construction

TPanora::TPanora(QWidget* owner) : QWidget(owner) {
  // The size is set before NewTopSet runs, because the set takes its geometry from rect() at that
  // moment.
  InstallFrameAccessibles();
  resize(150, 150);
  setFocusPolicy(Qt::NoFocus);
  TopSet = NewTopSet();
  // The empty component shows a lowered bevel until a document comes.
  TopSet->OuterBorder = 2;
  TopSet->SetBevel(2);
  TopSet->show();
}

TPanora::~TPanora() {
  // Everything set aside goes now, and a deletion still pending with it.
  if (flushToken_) {
    // Without the disconnect, deleting the token would emit destroyed and run FlushDisposed from
    // there; the call below does that work once, at a known point.
    disconnect(flushToken_, nullptr, this, nullptr);
    delete flushToken_.data();
  }
  // The sets are freed by hand in this body because QWidget's destructor would free them only
  // after the members of TPanora, which their destructors may reach through HostViewer, are gone.
  FlushDisposed();
  std::vector<TFrameSet*> sets;
  // Several history entries may name the same set, since opening the same document again adds an
  // entry without making a new set. Each set is collected once, and TopSet is left out because it
  // is deleted separately below.
  for (const THistoryEntry& e : history_)
    if (e.Set && e.Set != TopSet && std::find(sets.begin(), sets.end(), e.Set) == sets.end()) sets.push_back(e.Set);
  history_.clear();
  for (TFrameSet* s : sets) delete s;
  delete TopSet;
  TopSet = nullptr;
  BusyViewers.clear();
}

// The set starts hidden and at the bottom of the stacking order. OpenDocument can therefore show
// it for loading while the old page still covers it, and raises it only when the load has
// succeeded.
TFrameSet* TPanora::NewTopSet() {
  auto* set = new TFrameSet(this);
  set->hide();
  set->setGeometry(rect());
  set->lower();
  return set;
}

void TPanora::resizeEvent(QResizeEvent*) {
  if (!TopSet) return;
  TopSet->setGeometry(rect());
  // The set's own resize event comes late while it is hidden.
  TopSet->ResizeTopSet();
}

void TPanora::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::ToQColor(defBackground_));
}

void TPanora::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (OnEnter) OnEnter(this);
  // The component focused as a whole (the program's setFocus after a new
  // page) gives the focus to the page shown: the frame focused last, else
  // the first. Kept itself, it would be an unnamed container that Tab
  // starts from and a screen reader has nothing to say about.
  Scrivo::TScrivo* viewer = CurrentViewer();
  if (viewer && viewer->isVisibleTo(this) && viewer->isEnabled()) {
    // Qt delivers this component's focus-out event inside the setFocus call, so the flag has to be
    // up around exactly that call. Otherwise OnExit would follow OnEnter at once, although the
    // focus only moved to a viewer inside.
    passingFocus_ = true;
    viewer->setFocus(event->reason());
    passingFocus_ = false;
  }
}

void TPanora::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Handing the focus to the viewer leaves it inside the component.
  if (OnExit && !passingFocus_) OnExit(this);
}

// ---------------------------------------------------------- freeing later

void TPanora::Dispose(QWidget* widget) {
  if (!widget) return;
  // The lists of the tree hold plain pointers, and the widget lives on until the flush. It is
  // taken out of them first, so that nothing reaches it through a list in between or after it is
  // freed.
  if (auto* panel = qobject_cast<TFrameBase*>(widget)) {
    panel->DetachTree();
  } else if (auto* viewer = qobject_cast<Scrivo::TScrivo*>(widget)) {
    if (auto* frame = qobject_cast<TFrame*>(viewer->OwnerFrame)) {
      std::erase(frame->MasterSet->ViewerList, viewer);
      if (frame->MasterSet->FocusedViewer == viewer) frame->MasterSet->FocusedViewer = nullptr;
    }
    ForgetViewer(viewer);
  }
  widget->hide();
  disposed_.emplace_back(widget);
  // One token serves everything disposed before it is deleted; later calls only add to the list.
  if (!flushPending_) {
    // Qt delivers a deferred deletion only once control is back in the
    // event loop that was running when it was asked for: not inside the
    // handler of the click that disposed, nor in a dialog that a handler
    // opens meanwhile. The token's deletion frees what was set aside.
    flushPending_ = true;
    flushToken_ = new QObject(this);
    connect(flushToken_, &QObject::destroyed, this, [this] { FlushDisposed(); });
    flushToken_->deleteLater();
  }
}

void TPanora::FlushDisposed() {
  // The flag is cleared and the list swapped out before anything is deleted. A destructor that
  // calls Dispose again then starts a new token and appends to the empty member list, not to the
  // one being walked.
  flushPending_ = false;
  // A widget freed with its parent is already gone (the pointer is null).
  std::vector<QPointer<QWidget>> list;
  list.swap(disposed_);
  for (QPointer<QWidget>& w : list) delete w.data();
}

// Made on first use and kept for later drags. Its parent is the component, so its geometry is in
// the component's coordinates, the same as TSubFrameSet::DragRect.
QRubberBand& TPanora::DragBand() {
  if (!dragBand_) dragBand_ = new QRubberBand(QRubberBand::Line, this);
  return *dragBand_;
}

HtmlReader::TFrameSetHost TPanora::ReaderHost() {
  HtmlReader::TFrameSetHost h;
  h.Viewer = this;
  h.OnInclude = OnInclude;
  h.OnSoundRequest = OnSoundRequest;
  h.OnScript = onScript_;
  return h;
}

// ----------------------------------------------------------------- busy state

void TPanora::UpdateViewerBusy() {
  // The old state is read before the list changes, so OnProcessing is raised only when the
  // component as a whole turns busy or idle, not for each viewer.
  const bool was = IsBusy();
  std::erase_if(BusyViewers, [](const QPointer<Scrivo::TScrivo>& p) { return p.isNull(); });
  ViewerBusy = !BusyViewers.empty();
  if (IsBusy() != was && OnProcessing) OnProcessing(this, IsBusy());
}

void TPanora::ForgetViewer(Scrivo::TScrivo* viewer) {
  // With a null viewer only the entries of viewers already destroyed are dropped.
  if (viewer) std::erase_if(BusyViewers, [viewer](const QPointer<Scrivo::TScrivo>& p) { return p == viewer; });
  UpdateViewerBusy();
}

void TPanora::ViewerBusyChange(QObject* sender, bool processingOn) {
  auto* viewer = qobject_cast<Scrivo::TScrivo*>(sender);
  if (!viewer) return;
  const bool was = IsBusy();
  const auto it = std::find(BusyViewers.begin(), BusyViewers.end(), viewer);
  // A viewer is listed at most once, so one report of the end clears it however often it reported
  // a start. With nothing else busy, A on raises the event, B on and A off raise nothing since the
  // list is not empty, and B off raises it again with false.
  if (processingOn) {
    if (it == BusyViewers.end()) BusyViewers.emplace_back(viewer);
  } else if (it != BusyViewers.end()) {
    BusyViewers.erase(it);
  }
  std::erase_if(BusyViewers, [](const QPointer<Scrivo::TScrivo>& p) { return p.isNull(); });
  ViewerBusy = !BusyViewers.empty();
  if (IsBusy() != was && OnProcessing) OnProcessing(this, IsBusy());
}

// ------------------------------------------------------------------ documents

void TPanora::StopSound() {
  if (OnSoundRequest) OnSoundRequest(this, std::string(), 0, true);
}

void TPanora::OpenFile(const std::string& url) {
  // A call while busy is dropped silently, but a missing file raises an error. The check uses the
  // name without its anchor and comes before OpenDocument, so the shown page is untouched when it
  // fails.
  if (IsBusy()) return;
  std::string name, anchor;
  SplitAnchor(url, name, anchor);
  if (!platform::FileExists(name)) throw platform::EInOutError::CantLocate(name);
  OpenDocument(url);
}

void TPanora::OpenDocument(const std::string& url) {
  OwnBusyScope busy(*this);
  const TFocusKeeper focus([this] { return static_cast<QWidget*>(TopSet); });
  std::string name, anchor;
  SplitAnchor(url, name, anchor);
  const std::string oldFile = TopSet->TopFileName;
  // Viewers of the page being left no longer count. The list is emptied without an event because
  // the scope above has already announced the busy state; a late end report from such a viewer
  // finds no entry and changes nothing.
  BusyViewers.clear();
  ViewerBusy = false;
  StopSound();
  // When the host supplies documents through request events, the name need not be a file, so only
  // the text is compared. Otherwise two spellings of one file count as the same document too. An
  // empty old name means nothing was opened yet and takes the path with a new set.
  const bool sameFile =
      !oldFile.empty() && (SameTextIgnoringCase(name, oldFile) ||
                           (!TopSet->AnyRequestEvent() && platform::SameFileName(name, oldFile)));
  if (sameFile) {
    // The same top document again: the tree is loaded anew in place.
    const int32_t oldPos = TopSet->ViewerList.size() == 1 ? TopSet->ViewerList[0]->ScrollPosition() : 0;
    // The scroll position was read first because this call replaces what the viewer shows. If it
    // throws, no history entry is added.
    TopSet->OpenTopDocument(name, anchor);
    PushHistorySameFile(oldPos);
    return;
  }
  // The new set loads behind the old one, which stays in front until then.
  TFrameSet* oldSet = TopSet;
  // TopSet must already be the new set while it loads, because CurrentViewer, EffectiveBase and
  // the other methods called meanwhile read it.
  TopSet = NewTopSet();
  TopSet->show();
  try {
    TopSet->OpenTopDocument(name, anchor);
  } catch (...) {
    // The half-loaded set is disposed of rather than deleted, as a handler running inside it may
    // have led here. The old set was neither hidden nor unloaded, so putting the pointer back is
    // enough to restore the page.
    Dispose(TopSet);
    TopSet = oldSet;
    throw;
  }
  // Taken before UnloadContent, while the old viewer still has its content. One position can
  // describe a page only when it has a single viewer; a page of several frames passes 0.
  const int32_t oldPos = oldSet->ViewerList.size() == 1 ? oldSet->ViewerList[0]->ScrollPosition() : 0;
  oldSet->UnloadContent();
  TopSet->raise();
  TopSet->show();
  TopSet->update();
  oldSet->hide();
  PushHistoryNewSet(oldSet, oldPos);
}

void TPanora::ReloadAll() {
  OwnBusyScope busy(*this);
  BusyViewers.clear();
  ViewerBusy = false;
  TopSet->UnloadContent();
  TopSet->ReloadContent(-1);
  // A page without frames may have a new title now; a frame set's own
  // document is not read again, so its title stays.
  if (!TopSet->TitleFromViewer || TopSet->ViewerList.size() != 1) return;
  const std::string title = TopSet->ViewerList[0]->DocTitle();
  // An unchanged title ends the work here, so the host hears of a history change only when there
  // is one to show.
  if (title == TopSet->TopTitle) return;
  TopSet->TopTitle = title;
  // The current history entry keeps its own copy of the title. It is updated only when the index
  // is valid and the entry belongs to this set; the index can be negative while there is no entry.
  if (historyCurrent_ >= 0 && historyCurrent_ < static_cast<int>(history_.size()) &&
      history_[static_cast<std::size_t>(historyCurrent_)].Set == TopSet)
    history_[static_cast<std::size_t>(historyCurrent_)].Title = title;
  CallHistoryChange();
}

std::string TPanora::TopTitle() const { return TopSet->TopTitle; }
std::string TPanora::TopFileName() const { return TopSet->TopFileName; }

// A lone viewer is current whether or not it was ever focused. With several, the one focused last
// counts, else the first in the list. The result is null when the tree has no viewer, which
// callers must check.
Scrivo::TScrivo* TPanora::CurrentViewer() const {
  const auto& list = TopSet->ViewerList;
  if (list.size() == 1) return list[0];
  if (Scrivo::TScrivo* focused = TopSet->FocusedViewer.data()) return focused;
  return list.empty() ? nullptr : list[0];
}

void TPanora::CopySelection() {
  Scrivo::TScrivo* v = CurrentViewer();
  if (!v) return;
  const int32_t length = v->SelLength();
  if (length <= 0) return;
  // The limit itself is refused: 31999 characters are copied, 32000 raise the error. An empty
  // selection returns before this without one.
  if (length >= kMaxCopyLength) throw platform::EBufferTooSmall();
  v->CopySelection();
}

void TPanora::SelectAllText() {
  if (Scrivo::TScrivo* v = CurrentViewer()) v->SelectAllText();
}

bool TPanora::FindText(const std::string& text, bool matchCase) {
  Scrivo::TScrivo* v = CurrentViewer();
  return v ? v->FindText(text, matchCase) : false;
}

int TPanora::HighlightAll(const std::string& text, bool matchCase) {
  Scrivo::TScrivo* current = CurrentViewer();
  // Marks from an earlier search in another frame are removed, so the returned count covers all
  // the marks left in the tree.
  ForEachViewer([current](Scrivo::TScrivo& v) {
    if (&v != current) v.ClearHighlights();
  });
  return current ? current->HighlightAll(text, matchCase) : 0;
}

void TPanora::ClearHighlights() {
  ForEachViewer([](Scrivo::TScrivo& v) { v.ClearHighlights(); });
}

void TPanora::PrintPages(int16_t fromPage, int16_t toPage) {
  if (Scrivo::TScrivo* v = CurrentViewer()) v->PrintPages(fromPage, toPage);
}

int32_t TPanora::SelLength() const {
  Scrivo::TScrivo* v = CurrentViewer();
  return v ? v->SelLength() : 0;
}

void TPanora::SetSelLength(int32_t value) {
  if (Scrivo::TScrivo* v = CurrentViewer()) v->SetSelLength(value);
}

std::string TPanora::EffectiveTarget() const {
  Scrivo::TScrivo* v = CurrentViewer();
  if (!v) return {};
  // The nearest setting wins: the link's own target, then the base target of the viewer's
  // document, then that of the frame set holding the frame. An empty result makes ViewerLinkClick
  // use the clicked frame.
  std::string t = v->LinkTarget();
  if (t.empty()) t = v->BaseTargetName();
  if (t.empty())
    if (auto* frame = qobject_cast<TFrame*>(v->OwnerFrame); frame && frame->OwnerSet) t = frame->OwnerSet->BaseTargetName;
  return t;
}

std::string TPanora::EffectiveBase() const {
  Scrivo::TScrivo* v = CurrentViewer();
  if (!v) return {};
  // Same order as for the target: the document's own base comes before that of the frame set
  // holding its frame.
  std::string b = v->BaseHref();
  if (b.empty())
    if (auto* frame = qobject_cast<TFrame*>(v->OwnerFrame); frame && frame->OwnerSet) b = frame->OwnerSet->BaseHref;
  return b;
}

// Completes a name in stages: the server root is applied first, a name that is then complete is
// returned, and a relative one is put after the base, or else resolved against the current
// document.
std::string TPanora::ResolveFileName(const std::string& name) {
  const std::string trimmed = HTMLUn2::TrimBlanks(name);
  // Here a complete local name begins with "/" like a name relative to the
  // server root: one that names an existing file or folder as it stands (a
  // frame's source, completed already) does not get the root again.
  const bool local = (trimmed.starts_with('/') || trimmed.starts_with('\\')) && !serverRoot_.empty() &&
                     (platform::FileExists(trimmed) || platform::DirectoryExists(trimmed));
  const std::string r = HTMLUn2::ServerUrlToDosPath(trimmed, local ? std::string() : serverRoot_);
  // Complete already: a drive, a network name, or a name rooted at "/" or "\".
  if (r.find(':') == 1 || r.starts_with("\\\\") || (!r.empty() && (r[0] == '/' || r[0] == '\\'))) return r;
  const std::string base = EffectiveBase();
  // This base value is a marker, not a directory: the relative name is returned without anything
  // put before it.
  if (SameTextIgnoringCase(base, "DosPath")) return r;
  if (!base.empty()) return HTMLUn2::UrlToDosPath(base) + r;
  // Without a base the viewer resolves the name itself. If the tree has no viewer, the top
  // document's directory is used: with c:\docs\a.htm on top, b.htm becomes c:\docs\b.htm.
  if (Scrivo::TScrivo* v = CurrentViewer()) return v->ResolveFileName(r);
  return DirectoryOf(TopSet->TopFileName) + r;
}

// ------------------------------------------------------------------- links

void TPanora::ViewerLinkClick(QObject* sender, const std::string& url, bool& handled) {
  // Reported as handled, so a click during a load is swallowed and cannot start a second load.
  if (IsBusy()) {
    handled = true;
    return;
  }
  auto* viewer = qobject_cast<Scrivo::TScrivo*>(sender);
  // The clicked viewer is the current one (its press focused it), so the
  // target read below is the clicked link's.
  if (viewer) TopSet->NoteFocus(viewer);
  ClickedURL = HTMLUn2::ShortString(url);
  ClickedTarget = EffectiveTarget();
  if (OnHotSpotTargetClick) {
    // The program is asked before a target is looked up. If it sets the flag, it has dealt with
    // the link and nothing is opened here.
    bool h = false;
    OnHotSpotTargetClick(this, ClickedTarget, ClickedURL, h);
    handled = h;
    if (h) return;
  }
  handled = true;
  TFrame* ownerFrame = viewer ? qobject_cast<TFrame*>(viewer->OwnerFrame) : nullptr;
  QWidget* target = nullptr;
  // The order of the tests matters: _self is recognised before the frame names, but a frame that
  // is really named _top or _parent is found by name before the special meaning applies.
  const std::string upper = UpperAscii(ClickedTarget);
  if (ClickedTarget.empty() || upper == "_SELF") {
    target = ownerFrame;
    if (!target) return;
  } else if (const auto it = TopSet->NamedFrames.find(upper); it != TopSet->NamedFrames.end()) {
    target = it->second;
  } else if (upper == "_TOP") {
    target = TopSet;
  } else if (upper == "_PARENT") {
    // The frame that holds the clicked frame's set, or the top set.
    target = ownerFrame ? ownerFrame->parentWidget() : nullptr;
    // The walk starts at the clicked frame's parent, so the frame cannot find itself, and it
    // passes over the sets in between. A frame in a FRAMESET nested in the top document thus
    // reaches the top set, and one inside another frame's frame-set document reaches that frame.
    while (target && !qobject_cast<TFrame*>(target) && !qobject_cast<TFrameSet*>(target))
      target = target->parentWidget();
    if (!target) return;
  } else {
    // A target that names no frame is left to the program, which gets the link as it was written.
    // Without a handler the click does nothing, though it still counts as handled.
    if (OnBlankWindowRequest) OnBlankWindowRequest(this, ClickedTarget, url);
    return;
  }
  std::string name, anchor;
  SplitAnchor(url, name, anchor);
  // A bare anchor keeps its empty name. A name meant for the request events is passed on as
  // written, since only the host knows how to read it.
  if (!name.empty() && !TopSet->AnyRequestEvent() && viewer) name = viewer->ResolveFileName(name);
  OwnBusyScope busy(*this);
  // With a.htm shown in one viewer, a link to b.htm goes through OpenDocument and gets a new top
  // set. A link to #part has an empty name and stays with the frame, as does a link to a.htm
  // itself.
  if (qobject_cast<TFrame*>(target) && TopSet->ViewerList.size() == 1 && !name.empty() &&
      !SameTextIgnoringCase(name, TopSet->TopFileName))
    target = TopSet;  // a tree of one viewer: another document is a new top document
  // The anchor still carries its "#", so joining name and anchor below gives back a name that
  // OpenDocument can split again. The top set is tested before TSubFrameSet because it is one as
  // well.
  if (auto* frame = qobject_cast<TFrame*>(target))
    frame->OpenInFrame(name, anchor, true);
  else if (target == TopSet)
    OpenDocument(name + anchor);
  else if (auto* set = qobject_cast<TSubFrameSet*>(target))
    set->ShowSingleDocument(name, anchor);
}

void TPanora::ViewerLinkHover(QObject* sender, const std::string& src) {
  if (!OnHotSpotTargetCovered) return;
  // Reports the link's own target only; base targets are not filled in here as they are for a
  // click. The sender passed on is the viewer, not the component.
  auto* viewer = qobject_cast<Scrivo::TScrivo*>(sender);
  OnHotSpotTargetCovered(sender, viewer ? viewer->LinkTarget() : std::string(), src);
}

// ------------------------------------------------------------------ properties

void TPanora::SetViewImages(bool value) {
  if (IsBusy() || value == viewImages_) return;
  viewImages_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetViewImages(value); });
}

void TPanora::SetImageCacheCount(int value) {
  // Clamped before the comparison, so repeating an out-of-range value is seen as no change: 40000
  // is stored as 32767, and a second 40000 returns at once.
  value = std::clamp(value, -32768, 32767);
  if (IsBusy() || value == imageCacheCount_) return;
  imageCacheCount_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetImageCacheCount(value); });
}

void TPanora::SetNoSelect(bool value) {
  if (value == noSelect_) return;
  noSelect_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetNoSelect(value); });
}

void TPanora::SetDefBackground(platform::TColor value) {
  if (value == defBackground_) return;
  defBackground_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetDefBackground(value); });
  update();
  // The panels are repainted as well as the viewers, because empty frames and borders have no
  // viewer to redraw them.
  for (QWidget* w : findChildren<TFrameBase*>()) w->update();
}

void TPanora::SetDefFontName(const std::string& value) {
  // Cut to the stored length before comparing, so a longer name that was set before counts as
  // unchanged. A change of letter case alone is ignored, and the old spelling stays.
  const std::string name = value.substr(0, Scrivo::kMaxDefFontName);
  if (SameTextIgnoringCase(name, defFontName_)) return;
  defFontName_ = name;
  ForEachViewer([&name](Scrivo::TScrivo& v) { v.SetDefFontName(name); });
}

void TPanora::SetDefPreFontName(const std::string& value) {
  const std::string name = value.substr(0, Scrivo::kMaxDefFontName);
  if (SameTextIgnoringCase(name, defPreFontName_)) return;
  defPreFontName_ = name;
  ForEachViewer([&name](Scrivo::TScrivo& v) { v.SetDefPreFontName(name); });
}

void TPanora::SetZoom(double factor) {
  // A value that is not a number would pass through clamp unchanged and differ from every stored
  // factor, so it is refused here. Infinities are refused too rather than clamped to the limit.
  if (!std::isfinite(factor) || IsBusy()) return;
  factor = std::clamp(factor, Scrivo::kMinZoom, Scrivo::kMaxZoom);
  if (factor == zoom_) return;
  zoom_ = factor;
  // Every viewer, also those of the sets kept for the history, so that a
  // step back shows them at the same factor.
  for (Scrivo::TScrivo* v : findChildren<Scrivo::TScrivo*>()) v->SetZoom(factor);
}

void TPanora::SetDefFontSize(int value) {
  if (value == defFontSize_) return;
  defFontSize_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetDefFontSize(value); });
}

void TPanora::SetDefFontColor(platform::TColor value) {
  if (value == defFontColor_) return;
  defFontColor_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetDefFontColor(value); });
}

void TPanora::SetDefHotSpotColor(platform::TColor value) {
  if (value == defHotSpotColor_) return;
  defHotSpotColor_ = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.SetDefHotSpotColor(value); });
}

void TPanora::SetCursor(int value) {
  if (value == cursor_) return;
  cursor_ = value;
  const Qt::CursorShape shape = CursorShapeOf(value);
  ForEachViewer([shape](Scrivo::TScrivo& v) { v.setCursor(shape); });
}

// The four margins share one array in the order left, right, top, bottom; each setter must keep to
// its own index.
void TPanora::SetPrintMarginLeft(double value) {
  if (value == printMargins_[0]) return;
  printMargins_[0] = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.PrintMarginLeft = value; });
}

void TPanora::SetPrintMarginRight(double value) {
  if (value == printMargins_[1]) return;
  printMargins_[1] = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.PrintMarginRight = value; });
}

void TPanora::SetPrintMarginTop(double value) {
  if (value == printMargins_[2]) return;
  printMargins_[2] = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.PrintMarginTop = value; });
}

void TPanora::SetPrintMarginBottom(double value) {
  if (value == printMargins_[3]) return;
  printMargins_[3] = value;
  ForEachViewer([value](Scrivo::TScrivo& v) { v.PrintMarginBottom = value; });
}

void TPanora::SetServerRoot(const std::string& value) {
  std::string root = HTMLUn2::TrimBlanks(value);
  if (!root.empty() && root.back() == '\\') root.pop_back();
  serverRoot_ = HTMLUn2::ShortString(root);
}

// The handler is moved into the member first, and the viewers are given the member: the parameter
// no longer holds it by then. The other event setters below follow the same order.
void TPanora::SetOnFormSubmit(TFormSubmitEvent handler) {
  onFormSubmit_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.SetOnFormSubmit(onFormSubmit_); });
}

void TPanora::SetOnBitmapRequest(TGetBitmapEvent handler) {
  onBitmapRequest_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.SetOnBitmapRequest(onBitmapRequest_); });
}

void TPanora::SetOnImageRequest(TGetImageEvent handler) {
  onImageRequest_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.SetOnImageRequest(onImageRequest_); });
}

void TPanora::SetOnScript(TScriptEvent handler) {
  onScript_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.SetOnScript(onScript_); });
}

void TPanora::SetOnPrintHeader(TPagePrinted handler) {
  onPrintHeader_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.OnPrintHeader = onPrintHeader_; });
}

void TPanora::SetOnPrintFooter(TPagePrinted handler) {
  onPrintFooter_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.OnPrintFooter = onPrintFooter_; });
}

void TPanora::SetOnImageClick(TImageClickEvent handler) {
  onImageClick_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.OnImageClick = onImageClick_; });
}

void TPanora::SetOnImageOver(TImageOverEvent handler) {
  onImageOver_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.OnImageOver = onImageOver_; });
}

void TPanora::SetOnObjectClick(TObjectClickEvent handler) {
  onObjectClick_ = std::move(handler);
  ForEachViewer([this](Scrivo::TScrivo& v) { v.SetOnObjectClick(onObjectClick_); });
}

}  // namespace Panora
