#pragma once
// TPanora: a widget that shows HTML documents with or without frames. It
// holds one top frame set (Frames.h), opens files, routes link clicks to the
// frame the link's target names, hands its settings and events to every
// frame's TScrivo, keeps the browsing history across all frames, and sends
// the user's commands (copy, select all, find, print) to the viewer that has
// the focus.
//
//   Panora::TPanora panora(parent);
//   panora.SetHistoryMaxCount(6);
//   panora.OnBlankWindowRequest = [](QObject*, const std::string& target, const std::string& url) { ... };
//   panora.OpenFile("/docs/index.htm");   // EInOutError "Can't locate file: ..." when missing
//
// Settings come in three kinds: plain ones (the field only; viewers made
// later take it), "all viewers" ones (also given to every viewer of the
// shown tree at once) and the current viewer's (SelLength).
//
// A widget freed while the navigation that frees it runs (a link clicked in
// a frame that the link replaces) is hidden and taken out of every list at
// once, and deleted only after the event that started it (Dispose).
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "Panora/Frames.h"
#include "Scrivo/Scrivo.h"

namespace Panora {

using Scrivo::TFormSubmitEvent;
using Scrivo::TGetBitmapEvent;
using Scrivo::TGetImageEvent;
using Scrivo::TImageClickEvent;
using Scrivo::TImageOverEvent;
using Scrivo::TIncludeType;
using Scrivo::TKeyEvent;
using Scrivo::TKeyPressEvent;
using Scrivo::TMouseEvent;
using Scrivo::TMouseMoveEvent;
using Scrivo::TNotifyEvent;
using Scrivo::TObjectClickEvent;
using Scrivo::TPagePrinted;
using Scrivo::TProcessingEvent;
using Scrivo::TScriptEvent;
using Scrivo::TSoundType;

using THotSpotTargetClickEvent =
    std::function<void(QObject* Sender, const std::string& Target, const std::string& URL, bool& Handled)>;
using THotSpotTargetEvent = std::function<void(QObject* Sender, const std::string& Target, const std::string& URL)>;
using TWindowRequestEvent = std::function<void(QObject* Sender, const std::string& Target, const std::string& URL)>;
// The request events supply a document instead of the file of that name.
// What they return stays the handler's and must live until the load is
// done; null (or an empty name, or a size of 0) supplies nothing.
using TStreamRequestEvent = std::function<void(QObject* Sender, const std::string& SRC, std::istream*& Stream)>;
using TBufferRequestEvent =
    std::function<void(QObject* Sender, const std::string& SRC, const char*& Buffer, int32_t& BuffSize)>;
using TStringsRequestEvent =
    std::function<void(QObject* Sender, const std::string& SRC, const HtmlReader::TStringList*& Strings)>;
using TFileRequestEvent = std::function<void(QObject* Sender, const std::string& SRC, std::string& NewName)>;

// Cursor numbers: 2 the text cursor (the default), 1 the hand, 0 the arrow,
// -4 the I-beam, -14 and -15 the split cursors; other negative numbers
// follow the usual table of system cursors.
Qt::CursorShape CursorShapeOf(int cursor);

// A top-level history entry.
struct THistoryEntry {
  std::string Name;
  std::string Title;
  int32_t Position = 0;
  TFrameSet* Set = nullptr;  // owned by the TPanora (Qt child)
};

class TPanora : public QWidget {
  Q_OBJECT

 public:
  explicit TPanora(QWidget* owner = nullptr);
  ~TPanora() override;

  // ---- documents ---------------------------------------------------------------
  // Opens a file (an anchor may follow a "#") as the new top document.
  // Ignored while busy. A missing file raises platform::EInOutError "Can't
  // locate file: NAME" and changes nothing; a failure while loading leaves
  // the previous document shown and is raised.
  void OpenFile(const std::string& url);
  // OpenFile without the existence test (also used by links aimed at _top).
  void OpenDocument(const std::string& url);
  // Reloads every document of the shown tree, each at its scroll position.
  void ReloadAll();
  std::string TopTitle() const;
  std::string TopFileName() const;
  // The viewer the user's commands act on: the only one, else the focused
  // one, else the first; null when the tree has none.
  Scrivo::TScrivo* CurrentViewer() const;
  void CopySelection();   // EBufferTooSmall for 32,000 or more characters
  void SelectAllText();
  bool FindText(const std::string& text, bool matchCase);
  // Marks every match in the current viewer (the others lose their marks);
  // the number of matches.
  int HighlightAll(const std::string& text, bool matchCase);
  // Removes the marks from every viewer.
  void ClearHighlights();
  void PrintPages(int16_t fromPage, int16_t toPage);
  // A link or image name as a file name (relative names against the
  // current viewer's base, its set's base, or its document).
  virtual std::string ResolveFileName(const std::string& name);
  bool IsBusy() const { return OwnBusy || ViewerBusy; }

  // ---- history -------------------------------------------------------------------
  void StepForward();
  void StepBack();
  void GoToHistoryEntry(int index);
  void EmptyHistory();
  const std::vector<THistoryEntry>& History() const { return history_; }
  std::vector<std::string> HistoryNames() const;
  std::vector<std::string> HistoryTitles() const;
  std::vector<int32_t> HistoryPositions() const;
  int HistoryCurrent() const { return historyCurrent_; }
  int HistoryMaxCount() const { return historyMaxCount_; }
  void SetHistoryMaxCount(int value);
  bool FwdButtonEnabled() const;
  bool BackButtonEnabled() const;
  // Called by the loading code: records the step just made.
  void PushHistoryNewSet(TFrameSet* oldSet, int32_t oldPosition);
  void PushHistoryInPlace(const std::string& oldName, const std::string& oldTitle, int32_t oldPosition);
  void PushHistorySameFile(int32_t oldPosition);
  void FreeUnlistedSet(TFrameSet* set);

  // ---- properties ("all viewers" unless noted) -----------------------------------------
  bool ViewImages() const { return viewImages_; }
  void SetViewImages(bool value);  // ignored while busy
  int ImageCacheCount() const { return imageCacheCount_; }
  void SetImageCacheCount(int value);  // ignored while busy
  bool NoSelect() const { return noSelect_; }
  void SetNoSelect(bool value);
  int32_t SelLength() const;  // the current viewer's
  void SetSelLength(int32_t value);
  platform::TColor DefBackground() const { return defBackground_; }
  void SetDefBackground(platform::TColor value);  // also the component's own colour
  const std::string& DefFontName() const { return defFontName_; }
  void SetDefFontName(const std::string& value);  // cut to 31 characters
  const std::string& DefPreFontName() const { return defPreFontName_; }
  void SetDefPreFontName(const std::string& value);
  int DefFontSize() const { return defFontSize_; }
  void SetDefFontSize(int value);
  platform::TColor DefFontColor() const { return defFontColor_; }
  void SetDefFontColor(platform::TColor value);
  platform::TColor DefHotSpotColor() const { return defHotSpotColor_; }
  void SetDefHotSpotColor(platform::TColor value);
  int Cursor() const { return cursor_; }
  void SetCursor(int value);
  double PrintMarginLeft() const { return printMargins_[0]; }
  double PrintMarginRight() const { return printMargins_[1]; }
  double PrintMarginTop() const { return printMargins_[2]; }
  double PrintMarginBottom() const { return printMargins_[3]; }
  void SetPrintMarginLeft(double value);
  void SetPrintMarginRight(double value);
  void SetPrintMarginTop(double value);
  void SetPrintMarginBottom(double value);
  // Every frame shows its document Zoom() times its size (Scrivo::TScrivo::
  // SetZoom), the frames of the sets the history keeps too. The zoom keys
  // and Ctrl+wheel in any frame zoom all frames alike and raise OnZoomChange.
  double Zoom() const { return zoom_; }
  void SetZoom(double factor);  // clamped to 30% to 300%; ignored while busy
  // Trimmed, without one final backslash (plain: viewers made later take it).
  const std::string& ServerRoot() const { return serverRoot_; }
  void SetServerRoot(const std::string& value);

  // ---- events given to every viewer (setters) ---------------------------------------------
  const TFormSubmitEvent& OnFormSubmit() const { return onFormSubmit_; }
  void SetOnFormSubmit(TFormSubmitEvent handler);
  const TGetBitmapEvent& OnBitmapRequest() const { return onBitmapRequest_; }
  void SetOnBitmapRequest(TGetBitmapEvent handler);
  const TGetImageEvent& OnImageRequest() const { return onImageRequest_; }
  void SetOnImageRequest(TGetImageEvent handler);
  const TScriptEvent& OnScript() const { return onScript_; }
  void SetOnScript(TScriptEvent handler);
  const TPagePrinted& OnPrintHeader() const { return onPrintHeader_; }
  void SetOnPrintHeader(TPagePrinted handler);
  const TPagePrinted& OnPrintFooter() const { return onPrintFooter_; }
  void SetOnPrintFooter(TPagePrinted handler);
  const TImageClickEvent& OnImageClick() const { return onImageClick_; }
  void SetOnImageClick(TImageClickEvent handler);
  const TImageOverEvent& OnImageOver() const { return onImageOver_; }
  void SetOnImageOver(TImageOverEvent handler);
  const TObjectClickEvent& OnObjectClick() const { return onObjectClick_; }
  void SetOnObjectClick(TObjectClickEvent handler);

  // ---- plain events ------------------------------------------------------------------
  // Before a link is followed; Handled true stops it.
  THotSpotTargetClickEvent OnHotSpotTargetClick;
  // The link under the mouse changed (URL empty: it left a link); Sender is the viewer.
  THotSpotTargetEvent OnHotSpotTargetCovered;
  // A link aimed at a target that names no frame of the tree (_blank too).
  TWindowRequestEvent OnBlankWindowRequest;
  TNotifyEvent OnHistoryChange;
  // The user zoomed in a frame (with its keys or the wheel); every frame has
  // the new factor already. Sender is the frame's viewer.
  Scrivo::TZoomEvent OnZoomChange;
  // The component became busy or idle.
  TProcessingEvent OnProcessing;
  // Only the first assigned of these four is asked, in this order:
  TStringsRequestEvent OnStringsRequest;
  TStreamRequestEvent OnStreamRequest;
  TBufferRequestEvent OnBufferRequest;
  TFileRequestEvent OnFileRequest;
  TIncludeType OnInclude;
  TSoundType OnSoundRequest;
  // The control's own events (also given to every viewer made later).
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // ---- state ---------------------------------------------------------------------
  std::string ClickedURL;     // the last link clicked
  std::string ClickedTarget;  // the target worked out for it
  std::vector<QPointer<Scrivo::TScrivo>> BusyViewers;
  bool OwnBusy = false;
  bool ViewerBusy = false;
  TFrameSet* TopSet;  // always present (Qt child)

  // The handlers every frame's viewer gets.
  void ViewerLinkClick(QObject* sender, const std::string& url, bool& handled);
  void ViewerLinkHover(QObject* sender, const std::string& src);
  void ViewerBusyChange(QObject* sender, bool processingOn);
  // The target and base a click in the current viewer has.
  std::string EffectiveTarget() const;
  std::string EffectiveBase() const;
  // Hides a panel or viewer, takes it out of every list now, and deletes it
  // once control is back in the event loop (a deferred deletion; outside an
  // event loop, QCoreApplication::sendPostedEvents(nullptr,
  // QEvent::DeferredDelete) delivers it).
  void Dispose(QWidget* widget);
  // Deletes what Dispose set aside (also done by the destructor).
  void FlushDisposed();
  // The frame-set document request and reading hooks for sets of this host.
  HtmlReader::TFrameSetHost ReaderHost();
  // A viewer no longer part of a shown tree leaves the busy set.
  void ForgetViewer(Scrivo::TScrivo* viewer);
  // The line shown over the component while a boundary is dragged.
  QRubberBand& DragBand();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Busy for the lifetime of the scope, announced through OnProcessing.
  class OwnBusyScope;
  // Every viewer of the shown tree (a copy of the list, so a setter may
  // change it safely).
  template <typename Apply>
  void ForEachViewer(Apply apply) {
    const std::vector<Scrivo::TScrivo*> list = TopSet->ViewerList;
    for (Scrivo::TScrivo* v : list) apply(*v);
  }
  void UpdateViewerBusy();
  TFrameSet* NewTopSet();
  void PushCommonTail();
  void CallHistoryChange();
  void StopSound();

  bool viewImages_ = true;
  int imageCacheCount_ = 5;
  bool noSelect_ = false;
  platform::TColor defBackground_ = platform::clBtnFace;
  std::string defFontName_ = "Times New Roman";
  std::string defPreFontName_ = "Courier New";
  int defFontSize_ = 12;
  platform::TColor defFontColor_ = platform::clBtnText;
  platform::TColor defHotSpotColor_ = platform::clBlue;
  int cursor_ = 2;
  double zoom_ = 1.0;
  double printMargins_[4] = {2.0, 2.0, 2.0, 2.0};
  std::string serverRoot_;
  TFormSubmitEvent onFormSubmit_;
  TGetBitmapEvent onBitmapRequest_;
  TGetImageEvent onImageRequest_;
  TScriptEvent onScript_;
  TPagePrinted onPrintHeader_, onPrintFooter_;
  TImageClickEvent onImageClick_;
  TImageOverEvent onImageOver_;
  TObjectClickEvent onObjectClick_;

  std::vector<THistoryEntry> history_;  // newest first
  int historyCurrent_ = 0;
  int historyMaxCount_ = 0;

  std::vector<QPointer<QWidget>> disposed_;
  QRubberBand* dragBand_ = nullptr;
  bool flushPending_ = false;
  // Set while the component hands the focus it was given to its viewer.
  bool passingFocus_ = false;
  QPointer<QObject> flushToken_;  // its deferred deletion runs FlushDisposed
};

// The program-wide order of frame history entries.
int64_t NextSequenceNumber();

}  // namespace Panora
