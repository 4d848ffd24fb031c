// Frames and what they show: the viewer each frame gets from the host's
// settings, the first load of a frame, reloading and unloading, another
// document loaded into a frame, the top document, and the error document.
#include <QResizeEvent>

#include <algorithm>
#include <exception>

#include "HTMLUn2/Helpers.h"
#include "HTMLUn2/Symbols.h"
#include "Panora/Panora.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "reader/Builder.h"

namespace Panora {

using namespace HTMLUn2;

namespace {

// Only the letters a to z change, so bytes outside ASCII pass through as they are. The result is
// also the key form of NamedFrames, so a lookup has to go through the same conversion.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

// A name that needs no directory in front: one with a drive or a colon, or
// one rooted at "/" or "\".
bool IsCompleteName(const std::string& name) {
  return name.find(':') != std::string::npos || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

}  // namespace

// ---------------------------------------------------------------------- TFrame

TFrame::TFrame(TSubFrameSet* owner, const TAttributeList* attributes, const std::string& directory)
    : TFrameBase(owner, owner->MasterSet) {
  OwnerSet = owner;
  // DetachFromMaster takes this count back. LoadContent compares it with kMaxFramesPerTree, so a
  // frame counted twice or not at all would shift the limit for the whole tree.
  ++MasterSet->LiveFrames;
  SetBevel(owner->BorderSize);
  const TPanora* host = MasterSet->HostViewer;
  if (attributes) {
    for (const auto& a : *attributes) {
      switch (a->Which) {
        case sySrc: {
          std::string name;
          // The anchor goes straight into the member Anchor, where the first load picks it up; the
          // name alone goes on to be completed.
          SplitAnchor(TrimBlanks(a->Utf8()), name, Anchor);
          // An empty SRC names no document (completed, it would name the
          // document's own directory).
          if (name.empty()) break;
          // With a request event set, the name stays as the document wrote it, because that text
          // is what the handler is asked for. Without one it has to become a file path here.
          if (!MasterSet->AnyRequestEvent()) {
            name = ServerUrlToDosPath(name, host ? host->ServerRoot() : std::string());
            if (!IsCompleteName(name)) {
              // A relative name is completed in one of three ways: with the directory of the
              // frame-set document when there is no base, by the platform's own expansion when the
              // base is the word "DosPath", else with the directory of the base. With no base,
              // directory "docs/" and SRC "a.htm" give "docs/a.htm".
              const std::string& base = HtmlReader::DocumentBase();
              if (base.empty())
                name = directory + name;
              else if (SameTextIgnoringCase(base, "DosPath"))
                name = platform::ExpandFileName(name);
              else
                name = DirectoryOf(UrlToDosPath(base)) + name;
            }
          }
          HasSource = true;
          SourceName = ShortString(name);
          break;
        }
        case syName:
          if (!a->Text.empty()) {
            HasName = true;
            FrameName = a->Utf8();
          }
          break;
        case syNoResize: FixedSize = true; break;
        // The "or" keeps a flag that is already set, so a value other than NO does not bring the
        // scroll bars back.
        case syScrolling: NoScrollBars = SameTextIgnoringCase(a->Utf8(), "NO") || NoScrollBars; break;
        // Margins are held to the 16-bit range: a value of 40000 becomes 32767.
        case syMarginWidth: FrameMarginWidth = std::clamp<int32_t>(a->Value, -32768, 32767); break;
        case syMarginHeight: FrameMarginHeight = std::clamp<int32_t>(a->Value, -32768, 32767); break;
        default: break;
      }
    }
  }
  // The first frame of a name keeps it.
  if (HasName) MasterSet->NamedFrames.emplace(UpperAscii(FrameName), this);
}

// A frame that DetachTree has already taken out is skipped here; a second pass would lower
// LiveFrames twice.
TFrame::~TFrame() {
  if (!detached_) DetachFromMaster();
}

// Takes every pointer to this frame and its viewers out of the lists of the top set. While the top
// set is being destroyed it has emptied those lists itself, so nothing is touched then.
void TFrame::DetachFromMaster() {
  detached_ = true;
  TFrameSet* m = MasterSet;
  if (!m || m->TearingDown()) return;
  --m->LiveFrames;
  if (HasName) {
    const auto it = m->NamedFrames.find(UpperAscii(FrameName));
    // A second frame of the same name was not entered in the map. Comparing the pointer keeps it
    // from removing the entry of the first frame when it goes.
    if (it != m->NamedFrames.end() && it->second == this) m->NamedFrames.erase(it);
  }
  if (DocViewer) {
    std::erase(m->ViewerList, DocViewer);
    if (m->FocusedViewer == DocViewer) m->FocusedViewer = nullptr;
    if (m->HostViewer) m->HostViewer->ForgetViewer(DocViewer);
  }
  // Viewers of the sets the history keeps are in the lists too.
  for (Scrivo::TScrivo* v : findChildren<Scrivo::TScrivo*>()) {
    std::erase(m->ViewerList, v);
    if (m->FocusedViewer == v) m->FocusedViewer = nullptr;
    if (m->HostViewer) m->HostViewer->ForgetViewer(v);
  }
  std::erase(m->FrameList, this);
}

// Works from the inside out, through the set shown and the sets kept by the history.
// DetachFromMaster sets the flag that makes a second call, or the destructor, do nothing.
void TFrame::DetachTree() {
  if (detached_) return;
  for (TSubFrameSet* set : OwnedSets()) set->DetachTree();
  DetachFromMaster();
}

// Several history entries may name the same set, and one of them may be the set shown now, so each
// set is added once.
std::vector<TSubFrameSet*> TFrame::OwnedSets() const {
  std::vector<TSubFrameSet*> sets;
  if (NestedSet) sets.push_back(NestedSet);
  for (const TLocalEntry& e : LocalNames)
    if (e.Set && std::find(sets.begin(), sets.end(), e.Set) == sets.end()) sets.push_back(e.Set);
  return sets;
}

// Counts the frames above this one up to the top set. Panels of nested FRAMESET elements are
// passed over, so a frame inside two such panels of the top document still has depth 0.
int TFrame::Depth() const {
  int depth = 0;
  for (const QWidget* w = parentWidget(); w && w != MasterSet; w = w->parentWidget())
    if (qobject_cast<const TFrame*>(w)) ++depth;
  return depth;
}

// The frame goes in before those of its nested set, which gives the list the order of a walk from
// the top down.
void TFrame::RebuildFrameList() {
  MasterSet->FrameList.push_back(this);
  if (NestedSet) NestedSet->RebuildFrameList();
}

void TFrame::ComputeDimensions(int x, int y, int width, int height) {
  if (NestedSet) NestedSet->ComputeDimensions(x, y, width, height);
}

// The viewer is moved only when its rectangle differs, but the nested set is laid out again in any
// case: its own sizes may have changed while its rectangle did not.
void TFrame::PlaceContent() {
  const QRect r = ClientRect();
  if (DocViewer && DocViewer->geometry() != r) DocViewer->setGeometry(r);
  if (NestedSet) {
    if (NestedSet->geometry() != r) NestedSet->setGeometry(r);
    NestedSet->LayoutChildren();
  }
}

void TFrame::resizeEvent(QResizeEvent*) {
  // LayoutChildren calls PlaceContent on its frames at the end of its walk, so the resize events
  // raised on the way are dropped.
  if (MasterSet->LayingOut) return;
  PlaceContent();
}

// Makes the viewer of this frame and copies the host's settings and handlers into it as they are
// at this moment. It also enters the viewer in ViewerList, so code that drops the viewer has to
// take it out there again.
void TFrame::CreateDocViewer() {
  TPanora* host = MasterSet->HostViewer;
  auto* v = new Scrivo::TScrivo(this);
  v->hide();
  v->OwnerFrame = this;
  v->setGeometry(ClientRect());
  if (MasterSet->BorderSize == 0) v->SetBorderStyle(Scrivo::htNone);
  v->OnHotSpotClick = [host](QObject* s, const std::string& url, bool& handled) {
    host->ViewerLinkClick(s, url, handled);
  };
  v->OnHotSpotCovered = [host](QObject* s, const std::string& src) { host->ViewerLinkHover(s, src); };
  if (NoScrollBars) v->SetScrollBars(Scrivo::ssNone);
  v->SetDefBackground(host->DefBackground());
  v->lower();
  v->show();
  MasterSet->ViewerList.push_back(v);
  v->SetViewImages(host->ViewImages());
  v->SetImageCacheCount(host->ImageCacheCount());
  v->SetNoSelect(host->NoSelect());
  v->SetDefFontColor(host->DefFontColor());
  v->SetDefHotSpotColor(host->DefHotSpotColor());
  v->SetDefFontSize(host->DefFontSize());
  v->SetDefFontName(host->DefFontName());
  v->SetDefPreFontName(host->DefPreFontName());
  v->SetZoom(host->Zoom());
  // A frame's zoom keys zoom every frame.
  v->OnZoomRequest = [host](QObject* s, double factor) {
    host->SetZoom(factor);
    // The event reports the zoom read back from the host, not the factor that was asked for.
    if (host->OnZoomChange) host->OnZoomChange(s, host->Zoom());
  };
  v->SetOnFormSubmit(host->OnFormSubmit());
  v->SetOnBitmapRequest(host->OnBitmapRequest());
  v->SetOnImageRequest(host->OnImageRequest());
  v->OnProcessing = [host](QObject* s, bool on) { host->ViewerBusyChange(s, on); };
  // A press focuses its viewer before anything else sees it, so that the
  // release that follows a link reads the target of this viewer.
  TFrameSet* master = MasterSet;
  v->OnMouseDown = [master, v, handler = host->OnMouseDown](QObject* s, Scrivo::TMouseButton b,
                                                            Scrivo::TShiftState sh, int x, int y) {
    master->NoteFocus(v);
    if (handler) handler(s, b, sh, x, y);
  };
  v->OnMouseMove = host->OnMouseMove;
  v->OnMouseUp = host->OnMouseUp;
  v->OnKeyDown = host->OnKeyDown;
  v->OnKeyUp = host->OnKeyUp;
  v->OnKeyPress = host->OnKeyPress;
  v->setCursor(CursorShapeOf(host->Cursor()));
  v->SetHistoryMaxCount(host->HistoryMaxCount());
  v->SetOnScript(host->OnScript());
  v->PrintMarginLeft = host->PrintMarginLeft();
  v->PrintMarginRight = host->PrintMarginRight();
  v->PrintMarginTop = host->PrintMarginTop();
  v->PrintMarginBottom = host->PrintMarginBottom();
  v->OnPrintHeader = host->OnPrintHeader();
  v->OnPrintFooter = host->OnPrintFooter();
  v->OnInclude = host->OnInclude;
  v->OnSoundRequest = host->OnSoundRequest;
  v->OnImageOver = host->OnImageOver();
  v->OnImageClick = host->OnImageClick();
  v->SetOnObjectClick(host->OnObjectClick());
  v->SetMarginWidth(FrameMarginWidth);
  v->SetMarginHeight(FrameMarginHeight);
  v->SetServerRoot(host->ServerRoot());
  v->OnEnter = [master](QObject* s) { master->NoteFocus(s); };
  // A viewer that goes while it reports processing leaves the busy set.
  QObject::connect(v, &QObject::destroyed, host, [host] { host->ForgetViewer(nullptr); });
  DocViewer = v;
}

// The set is returned and not stored. Callers put it in NestedSet before reading into it, so that
// their catch blocks can find a set that was only half read.
TSubFrameSet* TFrame::MakeNestedSet() {
  auto* set = new TSubFrameSet(this, MasterSet);
  set->hide();
  set->setGeometry(ClientRect());
  set->lower();
  set->show();
  return set;
}

void TFrame::LoadErrorDocument(const std::string& name) {
  // A file's name as this file system spells it; a name the request
  // events answered stays as it is.
  const std::string shown = MasterSet->AnyRequestEvent() ? name : platform::MapFileName(name);
  const std::string text = ShortString("<p><img src=\"qw%&.bmp\" alt=\"Error\"> Can't load " + shown);
  try {
    DocViewer->LoadFromChars(text.data(), static_cast<int32_t>(text.size()));
  } catch (const std::exception&) {
    // The error document is our own text; nothing more can be shown.
  }
  // Set even when the load above threw, since the frame does not show its document in either case.
  ShowsError = true;
}

// First load of the frame. It settles where the document comes from, then builds either a nested
// set, whose frames load in turn, or a viewer. A failure while probing or loading ends in an error
// document inside this frame, so the frames beside it still load.
void TFrame::LoadContent() {
  TPanora* host = MasterSet->HostViewer;
  // 1. Nothing to show, nested too deep, or the tree full: an empty panel
  //    whose mouse events are the host's.
  if (!HasSource || Depth() >= kMaxFrameDepth || MasterSet->LiveFrames > kMaxFramesPerTree) {
    mouseToHost_ = true;
    return;
  }
  const bool requests = MasterSet->AnyRequestEvent();
  // The file extension decides only when no request event is set; otherwise a name such as "a.gif"
  // is put to the handler like any other.
  const bool isPicture = IsPictureFileName(SourceName) && !requests;
  const bool isText = IsPlainTextFileName(SourceName) && !requests;
  TFrameSet::TRequest request;
  if (isPicture || isText || !MasterSet->AskRequestEvents(SourceName, request)) {
    // Starts afresh, because a handler that gave no usable answer may have filled in part of the
    // request, such as a buffer length without a buffer.
    request = TFrameSet::TRequest{};
    request.LoadName = host->ResolveFileName(SourceName);
  }
  ++MasterSet->LoadDepth;
  try {
    if (!isPicture && !isText && HtmlReader::IsFrameSetDocument(request.Source(), host->ReaderHost())) {
      NestedSet = MakeNestedSet();
      HtmlReader::ReadFrameSet(*NestedSet, request.Source());
      // The frames inside draw their own bevels, so this one gives up its own. It has to happen
      // before ClientRect is read, or the set would be placed inside a border that is no longer
      // there.
      SetBevel(0);
      // Its frames load at their sizes.
      NestedSet->setGeometry(ClientRect());
      // ComputeDimensions comes first: LayoutChildren scales the sizes and the total that it works
      // out to the real extent of the set.
      NestedSet->ComputeDimensions(0, 0, NestedSet->width(), NestedSet->height());
      NestedSet->LayoutChildren();
      StartLocalHistory(SourceName, 0);
      for (std::size_t i = 0; i < NestedSet->Children.size(); ++i) NestedSet->Children[i]->LoadContent();
      NestedSet->HasFixedBorders();
    } else {
      CreateDocViewer();
      DocViewer->AssignBase(MasterSet->BaseHref);
      if (isPicture)
        DocViewer->LoadPicture(request.LoadName);
      else if (isText)
        DocViewer->LoadPlainText(request.LoadName);
      else
        MasterSet->LoadByKind(*DocViewer, request, Anchor);
      StartLocalHistory(SourceName, DocViewer->ScrollPosition());
    }
  } catch (...) {
    if (NestedSet) {
      // The first history entry may already name the set that goes.
      DropEntriesOf(NestedSet);
      // Disposal goes through the host because an event of one of these panels may still be
      // running; the host lets them go once it is over.
      host->Dispose(NestedSet);
      NestedSet = nullptr;
    }
    if (!DocViewer) CreateDocViewer();
    // The attempt at a nested set may have left the bevel at 0. With a border of 2, the viewer of
    // a 100 by 100 frame moves from the full area to 96 by 96 at (2, 2), which is why PlaceContent
    // follows.
    SetBevel(MasterSet->BorderSize);
    PlaceContent();
    LoadErrorDocument(request.LoadName);
  }
  --MasterSet->LoadDepth;
}

// Loads the frame's document again at the given scroll position; a negative one means the position
// UnloadContent saved. A nested set is not read again: its existing frames are reloaded, each with
// the same position.
void TFrame::ReloadContent(int32_t position) {
  if (!HasSource) return;
  if (NestedSet) {
    for (std::size_t i = 0; i < NestedSet->Children.size(); ++i) NestedSet->Children[i]->ReloadContent(position);
    NestedSet->HasFixedBorders();
    return;
  }
  if (!DocViewer) return;
  DocViewer->AssignBase(MasterSet->BaseHref);
  ShowsError = false;
  if (IsPictureFileName(SourceName)) {
    try {
      DocViewer->LoadPicture(SourceName);
    } catch (const std::exception&) {
    }
  } else if (IsPlainTextFileName(SourceName)) {
    try {
      DocViewer->LoadPlainText(SourceName);
    } catch (const std::exception&) {
    }
  } else {
    TFrameSet::TRequest request;
    // Follows the name in use, so that the error document shows the handler's answer once there is
    // one, and the source name before that.
    std::string loadName = SourceName;
    try {
      if (MasterSet->AskRequestEvents(SourceName, request)) {
        loadName = request.LoadName;
        // No anchor is passed, because the scroll position set at the end decides what is in view.
        MasterSet->LoadByKind(*DocViewer, request, std::string());
      } else {
        DocViewer->LoadFile(SourceName);
      }
    } catch (const std::exception&) {
      LoadErrorDocument(loadName);
    }
  }
  DocViewer->SetScrollPosition(position >= 0 ? position : SavedPosition);
}

void TFrame::UnloadContent() {
  if (NestedSet) {
    for (TFrameBase* child : NestedSet->Children) child->UnloadContent();
  } else if (DocViewer) {
    // The position has to be read while the document is still there. The viewer itself stays,
    // emptied, ready for ReloadContent.
    SavedPosition = DocViewer->ScrollPosition();
    DocViewer->ClearDocument();
    // A later reload of this viewer asks for no background sound.
    DocViewer->OnSoundRequest = nullptr;
  }
}

// Swaps in a set the frame already owns. What was shown before is not hidden here, and the names
// of the set's frames are not registered.
void TFrame::ShowNestedSet(TSubFrameSet* set) {
  NestedSet = set;
  set->setGeometry(ClientRect());
  set->show();
}

// Shows another document, or another place in the same one. There are three ways through: scroll
// to an anchor, load into the present viewer, or replace the viewer or nested set with a new one.
// Unlike LoadContent it shows no error document: the frame's old state is put back and the
// exception goes on to the caller.
void TFrame::OpenInFrame(const std::string& name, const std::string& anchor, bool bump) {
  TPanora* host = MasterSet->HostViewer;
  const TFocusKeeper focus([this] { return static_cast<QWidget*>(this); });
  const bool oldHasSource = HasSource;
  const std::string oldName = HasSource ? SourceName : std::string();
  // An empty name stands for the document already shown. With source "a.htm", an empty name and an
  // anchor, the new name is "a.htm" as well, and the call comes down to a scroll.
  std::string newName = name.empty() ? oldName : name;
  HasSource = true;
  SourceName = ShortString(newName);
  // Kept apart from newName, which a file handler may replace below. If "a.htm" is answered with
  // "tmp/a1.htm", the latter is loaded while SourceName and the history entry of a viewer keep
  // "a.htm".
  const std::string historyName = newName;
  const bool same = SameTextIgnoringCase(newName, oldName);
  const bool requests = MasterSet->AnyRequestEvent();
  const bool isPicture = IsPictureFileName(newName) && !requests;
  const bool isText = IsPlainTextFileName(newName) && !requests;
  TFrameSet::TRequest request;
  request.LoadName = newName;
  if (!isPicture && !isText && !same) {
    if (!MasterSet->AskRequestEvents(newName, request)) request = TFrameSet::TRequest{};
    if (request.Kind == HtmlReader::skFile && !request.LoadName.empty()) newName = request.LoadName;
    request.LoadName = newName;
  }
  try {
    bool frameDoc;
    if (same) {
      frameDoc = DocViewer == nullptr;
    } else if (isPicture || isText) {
      frameDoc = false;
    } else {
      try {
        frameDoc = HtmlReader::IsFrameSetDocument(request.Source(), host->ReaderHost());
      } catch (const std::exception&) {
        // Whatever went wrong while probing, the caller gets one kind of error with the name in
        // it. The outer catch still restores the source name on the way out.
        throw platform::EInOutError::CantLoad(newName);
      }
    }

    if (same) {
      // An anchor of the document shown.
      if (DocViewer) {
        const int32_t oldPos = DocViewer->ScrollPosition();
        DocViewer->ScrollToAnchor(anchor);
        const int32_t newPos = DocViewer->ScrollPosition();
        // An anchor that leaves the view where it was adds no entry, so going back has no step
        // without effect.
        if (bump && newPos != oldPos) PushLocalHistory(historyName, newPos, oldPos);
      }
      return;
    }

    if (DocViewer && !frameDoc) {
      // The viewer shows the new document.
      const int32_t oldPos = DocViewer->ScrollPosition();
      // Title and position are taken before the load replaces them; the host's history needs those
      // of the document being left.
      const std::string oldTitle = DocViewer->DocTitle();
      ShowsError = false;
      if (isPicture)
        DocViewer->LoadPicture(newName);
      else if (isText)
        DocViewer->LoadPlainText(newName + anchor);
      else
        MasterSet->LoadByKind(*DocViewer, request, anchor);
      // With several viewers the step belongs to this frame's own history. With just one, the
      // viewer stands for the whole top document, so the top set takes over its name, title and
      // bases and the host records the step instead.
      if (MasterSet->ViewerList.size() > 1 && bump)
        PushLocalHistory(historyName, DocViewer->ScrollPosition(), oldPos);
      DocViewer->AssignBase(MasterSet->BaseHref);
      if (MasterSet->ViewerList.size() == 1 && bump) {
        MasterSet->TopFileName = DocViewer->DocFileName();
        MasterSet->TopTitle = DocViewer->DocTitle();
        MasterSet->TitleFromViewer = true;
        MasterSet->BaseHref = DocViewer->BaseHref();
        MasterSet->BaseTargetName = DocViewer->BaseTargetName();
        host->PushHistoryInPlace(oldName, oldTitle, oldPos);
      }
      return;
    }

    // The frame changes between a viewer and a nested set, or from one
    // nested set to another document.
    Scrivo::TScrivo* oldViewer = DocViewer;
    TSubFrameSet* oldSet = NestedSet;
    const int oldBevel = Bevel();
    // Both members are cleared while the locals hold the old content. Whatever they point to in
    // the catch block below is therefore new and can be dropped.
    DocViewer = nullptr;
    NestedSet = nullptr;
    // Has to come before the new set is read: a name already in the map is not replaced, so a new
    // frame with the same name would otherwise stay unregistered and links would go to the old
    // one.
    if (oldSet) oldSet->UnregisterFrameNames();
    try {
      if (frameDoc) {
        NestedSet = MakeNestedSet();
        HtmlReader::ReadFrameSet(*NestedSet, request.Source());
        SetBevel(0);
        NestedSet->setGeometry(ClientRect());
        NestedSet->ComputeDimensions(0, 0, NestedSet->width(), NestedSet->height());
        NestedSet->LayoutChildren();
        for (std::size_t i = 0; i < NestedSet->Children.size(); ++i) NestedSet->Children[i]->LoadContent();
        NestedSet->HasFixedBorders();
        if (oldViewer)
          PushLocalHistory(historyName, 0, oldViewer->ScrollPosition());
        else
          PushLocalHistory(newName, 0, 0);
      } else {
        CreateDocViewer();
        ShowsError = false;
        if (isPicture)
          DocViewer->LoadPicture(newName);
        else if (isText)
          DocViewer->LoadPlainText(newName);
        else
          MasterSet->LoadByKind(*DocViewer, request, anchor);
        PushLocalHistory(historyName, DocViewer->ScrollPosition(), 0);
        DocViewer->AssignBase(MasterSet->BaseHref);
      }
    } catch (...) {
      // What the frame showed comes back, with its names.
      if (NestedSet) {
        // The entries go before the set does, so that no history entry is left pointing at a
        // disposed set.
        DropEntriesOf(NestedSet);
        host->Dispose(NestedSet);
      }
      if (DocViewer) {
        std::erase(MasterSet->ViewerList, DocViewer);
        host->Dispose(DocViewer);
      }
      DocViewer = oldViewer;
      NestedSet = oldSet;
      if (oldSet) oldSet->RegisterFrameNames();
      SetBevel(oldBevel);
      PlaceContent();
      // The list is built by walking NestedSet, so it can be put right only after the old pointers
      // are back.
      MasterSet->RebuildFrameList();
      throw;
    }
    if (NestedSet) {
      const QRect r = NestedSet->rect();
      NestedSet->ComputeDimensions(r.x(), r.y(), r.width(), r.height());
      NestedSet->LayoutChildren();
    }
    if (DocViewer) {
      // A frame that held a nested set had a bevel of 0, so the border is restored first and the
      // viewer then placed inside it.
      SetBevel(MasterSet->BorderSize);
      PlaceContent();
      if (!anchor.empty()) DocViewer->ScrollToAnchor(anchor);
    }
    if (oldViewer) {
      std::erase(MasterSet->ViewerList, oldViewer);
      if (MasterSet->FocusedViewer == oldViewer) MasterSet->FocusedViewer = nullptr;
      host->Dispose(oldViewer);
    } else if (oldSet) {
      // Kept, hidden, for the frame's history; a set no entry names any
      // more (the history was emptied) goes.
      oldSet->UnloadContent();
      oldSet->hide();
      const bool listed = std::any_of(LocalNames.begin(), LocalNames.end(),
                                      [oldSet](const TLocalEntry& e) { return e.Set == oldSet; });
      if (!listed) host->Dispose(oldSet);
    }
    update();
  } catch (...) {
    // Reached for each failure above, including one while probing, when the old content was not
    // yet touched. The frame then names the document it still shows.
    HasSource = oldHasSource;
    SourceName = oldName;
    throw;
  }
}

// ------------------------------------------------------------ the top set's part

bool TFrameSet::AnyRequestEvent() const {
  const TPanora* h = HostViewer;
  return h && (h->OnStringsRequest || h->OnStreamRequest || h->OnBufferRequest || h->OnFileRequest);
}

HtmlReader::TFrameSetSource TFrameSet::TRequest::Source() const {
  HtmlReader::TFrameSetSource s;
  s.Kind = Kind;
  s.FileName = LoadName;
  s.Strings = Lines;
  s.Stream = Stream;
  s.Buffer = Buffer;
  s.BufferLength = BufferSize;
  return s;
}

// Asks one handler at most, the first that is set in the order strings, stream, buffer, file. If
// that one gives nothing, the others are not tried and the result is false, which leaves the
// caller to treat the name as a file.
bool TFrameSet::AskRequestEvents(const std::string& name, TRequest& request) {
  request = TRequest{};
  const TPanora* h = HostViewer;
  if (!h) return false;
  bool result = false;
  if (h->OnStringsRequest) {
    h->OnStringsRequest(this, name, request.Lines);
    result = request.Lines != nullptr;
    if (result) request.Kind = HtmlReader::skStrings;
  } else if (h->OnStreamRequest) {
    h->OnStreamRequest(this, name, request.Stream);
    result = request.Stream != nullptr;
    if (result) request.Kind = HtmlReader::skStream;
  } else if (h->OnBufferRequest) {
    h->OnBufferRequest(this, name, request.Buffer, request.BufferSize);
    // A length without a pointer, or a pointer with length 0, counts as no answer.
    result = request.BufferSize > 0 && request.Buffer != nullptr;
    if (result) request.Kind = HtmlReader::skBuffer;
  } else if (h->OnFileRequest) {
    std::string newName;
    h->OnFileRequest(this, name, newName);
    result = !newName.empty();
    if (result) {
      request.Kind = HtmlReader::skFile;
      request.LoadName = newName;
    }
  }
  // A document from memory has no file name of its own, so the name asked for stands in and can be
  // shown if the load fails.
  if (result && request.Kind != HtmlReader::skFile) request.LoadName = name;
  return result;
}

// A file gets its anchor as part of the name and returns at once; the other kinds are loaded first
// and scrolled afterwards.
void TFrameSet::LoadByKind(Scrivo::TScrivo& viewer, const TRequest& request, const std::string& anchor) {
  switch (request.Kind) {
    case HtmlReader::skFile:
      viewer.LoadFile(request.LoadName + anchor);
      return;
    case HtmlReader::skStream:
      viewer.LoadFromDataStream(*request.Stream);
      break;
    case HtmlReader::skStrings:
      viewer.LoadFromLines(*request.Lines);
      break;
    default:
      viewer.LoadFromChars(request.Buffer, request.BufferSize);
      break;
  }
  viewer.ScrollToAnchor(anchor);
}

// Replaces the whole tree. The old one is cleared before the new document is looked at, so an
// exception from reading a frame set reaches the caller with the old document already gone.
// ClearSet also empties TopFileName, which is why the name is set after it.
void TFrameSet::OpenTopDocument(const std::string& name, const std::string& anchor) {
  ClearSet();
  LoadDepth = 0;
  const bool requests = AnyRequestEvent();
  const bool isPicture = IsPictureFileName(name) && !requests;
  const bool isText = IsPlainTextFileName(name) && !requests;
  TRequest request;
  if (!isPicture && !isText && AskRequestEvents(name, request)) {
    TopFileName = name;
  } else {
    request = TRequest{};
    request.LoadName = platform::ExpandFileName(name);
    TopFileName = request.LoadName;
  }
  if (!isPicture && !isText && HtmlReader::IsFrameSetDocument(request.Source(), HostViewer->ReaderHost())) {
    HtmlReader::ReadFrameSet(*this, request.Source());
    for (std::size_t i = 0; i < Children.size(); ++i) Children[i]->LoadContent();
    // ClearSet put the last size back to 0, so this lays the set out again although the window has
    // not changed. At a width of 800 with an outer border of 2, the frames share 796.
    ResizeTopSet();
    HasFixedBorders();
    return;
  }
  // A single document: one frame of one share.
  TFrame* frame = NewFrame(nullptr, std::string());
  frame->HasSource = true;
  // The frame asks the request events again in its own LoadContent, so it must carry the name as
  // first given; without such events it carries the expanded path.
  frame->SourceName = ShortString(requests && !isPicture && !isText ? name : request.LoadName);
  frame->Anchor = anchor;
  // Gives the single frame its one share and lays it out, so that the document is loaded at its
  // final size.
  FinishSet();
  frame->LoadContent();
  // FinishSet read the title and base target before the document was loaded. They are read again
  // now that the reader has been through it.
  TopTitle = HtmlReader::DocumentTitle();
  TitleFromViewer = true;
  BaseTargetName = HtmlReader::DocumentBaseTarget();
}

}  // namespace Panora
