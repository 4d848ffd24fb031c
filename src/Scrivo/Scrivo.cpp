#include "Scrivo/Scrivo.h"
#include "Scrivo/ScrivoScopes.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "HTMLUn2/Helpers.h"
#include "HTMLUn2/ImageCache.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/Accessible.h"
#include "Scrivo/PaintPanel.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace Scrivo {

namespace {

// The viewer's forced character set, for the reads inside the scope (the
// reader's setting is shared by every viewer, so it is cleared again).
struct CharsetScope {
  explicit CharsetScope(const std::string& charset) { HtmlReader::ForcedCharset() = charset; }
  ~CharsetScope() { HtmlReader::ForcedCharset().clear(); }
  CharsetScope(const CharsetScope&) = delete;
  CharsetScope& operator=(const CharsetScope&) = delete;
};

}  // namespace

using detail::FlagScope;
using detail::MeasureCanvas;

namespace {

// The hourglass for the lifetime of the scope.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

bool IsPictureExtension(const std::string& ext) {
  return ext == ".BMP" || ext == ".GIF" || ext == ".JPG" || ext == ".JPEG" || ext == ".PNG";
}

// 16-bit properties: values beyond the range are cut to it rather than wrapped.
int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

TMouseButton MouseButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (keys & Qt::ShiftModifier) s |= ssShift;
  if (keys & Qt::AltModifier) s |= ssAlt;
  if (keys & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// ------------------------------------------------------------ construction

TScrivo::TScrivo(QWidget* owner) : QWidget(owner) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  ScrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);

  FrameBox = new TFrameBox(this, this);
  Panel = new TPaintPanel(this, this);
  Panel->move(1, 1);
  VBar = new QScrollBar(Qt::Vertical, this);
  VBar->hide();
  VBar->setFocusPolicy(Qt::NoFocus);
  VBar->setSingleStep(1);
  VBar->setRange(0, 0);
  HBar = new QScrollBar(Qt::Horizontal, this);
  HBar->hide();
  HBar->setFocusPolicy(Qt::NoFocus);
  HBar->setSingleStep(15);
  HBar->setRange(0, 0);
  // The viewer sets the bars' values itself with signals blocked, so a
  // value change always comes from the user.
  connect(VBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollHandler(VBar, v); });
  connect(HBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollHandler(HBar, v); });

  Document = std::make_unique<Htmlsubs::TSectionList>(this, Panel);
  Document->ImagesOn = false;
  Document->BackgroundChanged = [this](QObject*) { BackgroundChangedHandler(); };
  Document->ControlEnterHandler = [this](Htmlsubs::TFormControlObj* c) { ControlEnterHandler(c); };
  Document->ExpandSourceName = [this](const std::string& src) { return ResolveFileName(src); };
  Document->TabFromControl = [this](Htmlsubs::TFormControlObj* from, bool backwards) {
    std::vector<Htmlsubs::TFocusStop> stops;
    Document->CollectFocusStops(stops);
    for (const auto& s : stops)
      if (s.Control == from) return MoveFocusFrom(s.Begin, backwards);
    return false;
  };
  // An animated image that moved to its next frame repaints only its own
  // rectangle of the panel (image work).
  Document->InvalidateRect = [this](const platform::Rect& r) { Panel->update(PanelRectOf(r)); };
  Document->SetDefaults(defFontName_, defPreFontName_, defFontSize_, defFontColor_, defHotSpotColor_,
                        defBackground_);
  Panel->Color = defBackground_;
  Panel->OnPaint = [this](platform::Canvas& canvas) { PaintDocument(canvas); };
  MakeAccessible(*this);

  resize(150, 150);
  FrameBox->setGeometry(rect());
  Panel->resize(148, 148);
}

TScrivo::~TScrivo() {
  // The document's controls and timer refer to the panel: free it first.
  Document.reset();
}

void TScrivo::SetProcessing(bool value) {
  if (value == processing_) return;
  processing_ = value;
  if (OnProcessing) OnProcessing(this, value);
}

// ---------------------------------------------------------------- properties

void TScrivo::SetViewImages(bool value) {
  if (value == Document->ImagesOn || processing_) return;
  WaitCursor wait;
  BusyScope busy(*this);
  Document->ImagesOn = value;
  if (Document->Count() > 0) {
    Document->GetBackgroundImage();
    LayoutKeepingPosition();
    Invalidate();
  }
}

void TScrivo::SetDefBackground(platform::TColor value) {
  if (processing_) return;
  defBackground_ = value;
  Document->SetBackgroundColor(value);
  Panel->Color = value;
  Invalidate();
}

void TScrivo::SetBorderStyle(THTMLBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  // The border width decides where the panel stands.
  ArrangeScrollBars();
  FrameBox->update();
}

void TScrivo::SetHistoryMaxCount(int value) {
  value = Clamp16(value);
  if (value < 0 || value == historyMaxCount_) return;
  if (value < historyMaxCount_) ClearDocHistory();
  historyMaxCount_ = value;
}

void TScrivo::RefreshAfterFontChange(bool relayout, int32_t position) {
  Document->RefreshFonts();
  if (relayout && Document->Count() > 0 && !processing_) {
    BusyScope busy(*this);
    DoLayout();
    SetScrollPosition(position);
  }
  Invalidate();
}

void TScrivo::SetDefFontName(const std::string& value) {
  const std::string name = value.substr(0, kMaxDefFontName);
  if (SameTextIgnoringCase(name, Document->FaceName)) return;
  // Read before the fonts change: some sections take their new heights at once.
  const int32_t position = ScrollPosition();
  defFontName_ = name;
  Document->FaceName = name;
  RefreshAfterFontChange(true, position);
}

void TScrivo::SetDefPreFontName(const std::string& value) {
  const std::string name = value.substr(0, kMaxDefFontName);
  if (SameTextIgnoringCase(name, Document->FixedFaceName)) return;
  const int32_t position = ScrollPosition();
  defPreFontName_ = name;
  Document->FixedFaceName = name;
  RefreshAfterFontChange(true, position);
}

void TScrivo::SetDefFontSize(int value) {
  const int32_t position = ScrollPosition();
  defFontSize_ = std::clamp(value, kMinDefFontSize, 32767);
  Document->BaseSize = static_cast<int16_t>(defFontSize_);
  RefreshAfterFontChange(true, position);
}

void TScrivo::SetDefFontColor(platform::TColor value) {
  defFontColor_ = value;
  Document->TextColor = value;
  // The colour shows at the next repaint.
  Document->RefreshFonts();
}

void TScrivo::SetDefHotSpotColor(platform::TColor value) {
  defHotSpotColor_ = value;
  Document->LinkColor = value;
  RefreshAfterFontChange(false, 0);
}

void TScrivo::SetImageCacheCount(int value) {
  value = std::clamp(value, 0, kMaxImageCacheCount);
  if (value == imageCacheCount_) return;
  imageCacheCount_ = value;
  HTMLUn2::ImageCache().SetCacheLimit(static_cast<int16_t>(value));
}

void TScrivo::SetNoSelect(bool value) {
  if (value == noSelect_) return;
  noSelect_ = value;
  if (value) {
    Document->SelBegin = Document->SelEnd = -1;
    Panel->update();
  }
}

void TScrivo::SetScrollBars(TScrollStyle value) {
  if (value > ssBoth || value == scrollBars_) return;
  scrollBars_ = value;
  // A layout under way will arrange the bars itself.
  if (!processing_) {
    BusyScope busy(*this);
    DoLayout();
  }
  Invalidate();
}

void TScrivo::SetMarginHeight(int value) {
  if (value == marginHeight_ || processing_ || value < 0 || value > kMaxMargin) return;
  WaitCursor wait;
  BusyScope busy(*this);
  marginHeight_ = value;
  if (Document->Count() > 0) {
    LayoutKeepingPosition();
    Invalidate();
  }
}

void TScrivo::SetMarginWidth(int value) {
  if (value == marginWidth_ || processing_ || value < 0 || value > kMaxMargin) return;
  WaitCursor wait;
  BusyScope busy(*this);
  marginWidth_ = value;
  if (Document->Count() > 0) {
    LayoutKeepingPosition();
    Invalidate();
  }
}

void TScrivo::SetServerRoot(const std::string& value) {
  std::string root = HTMLUn2::TrimBlanks(value);
  if (!root.empty() && root.back() == '\\') root.pop_back();
  serverRoot_ = HTMLUn2::ShortString(root);
}

void TScrivo::SetOnBitmapRequest(TGetBitmapEvent handler) {
  onBitmapRequest_ = std::move(handler);
  Document->OnBitmapRequest = onBitmapRequest_;
}

void TScrivo::SetOnImageRequest(TGetImageEvent handler) {
  onImageRequest_ = std::move(handler);
  Document->OnImageRequest = onImageRequest_;
}

void TScrivo::SetOnScript(TScriptEvent handler) {
  onScript_ = std::move(handler);
  Document->OnScript = onScript_;
}

void TScrivo::SetOnObjectClick(TObjectClickEvent handler) {
  onObjectClick_ = std::move(handler);
  Document->OnObjectClick = onObjectClick_;
}

void TScrivo::SetOnFormSubmit(TFormSubmitEvent handler) {
  onFormSubmit_ = std::move(handler);
  if (onFormSubmit_)
    Document->FormSubmitHandler = [this](QObject*, const std::string& action, const std::string& method,
                                         std::vector<std::string> results) {
      SubmitHandler(action, method, std::move(results));
    };
  else
    Document->FormSubmitHandler = nullptr;
}

// -------------------------------------------------------------------- loading

void TScrivo::LoadFile(const std::string& name) { LoadByName(name, fkHtml); }
void TScrivo::LoadPlainText(const std::string& name) { LoadByName(name, fkText); }
void TScrivo::LoadPicture(const std::string& name) { LoadByName(name, fkImage); }

void TScrivo::LoadByName(const std::string& name, uint8_t kind) {
  if (processing_ || name.empty()) return;
  const std::string oldFile = FileNameText;
  const std::string oldTitle = TitleText;
  const int32_t oldPos = ScrollPosition();
  const uint8_t oldKind = FileKind;
  CommonFileLoad(name, kind);
  if (FileNameText != oldFile || FileKind != oldKind) AddToHistory(oldFile, oldTitle, oldPos, oldKind);
}

void TScrivo::StopSound() {
  if (OnSoundRequest) OnSoundRequest(this, std::string(), 0, true);
}

void TScrivo::PrepareLoad() {
  Document->Clear();
  HTMLUn2::ImageCache().AgeAndEvict();
  Document->SetDefaults(defFontName_, defPreFontName_, defFontSize_, defFontColor_, defHotSpotColor_,
                        defBackground_);
  AnchorNames.clear();
  CaretPos = 0;
  AnchorPos = -1;
}

void TScrivo::CommonFileLoad(std::string name, uint8_t kind) {
  WaitCursor wait;
  std::string anchor;
  const std::size_t hash = name.find('#');
  const bool hasAnchor = hash != std::string::npos;
  if (hasAnchor) {
    anchor = name.substr(hash + 1);
    name.erase(hash);
  }
  BusyScope busy(*this);
  if (!platform::FileExists(name)) throw platform::EInOutError::CantLocate(name);

  PrepareLoad();
  std::exception_ptr failure;
  try {
    switch (kind) {
      case fkHtml: {
        StopSound();
        CharsetScope charset(charset_);
        HtmlReader::ReadHtmlFile(name, *Document, AnchorNames, OnInclude, OnSoundRequest);
        break;
      }
      case fkText: {
        CharsetScope charset(charset_);
        HtmlReader::ReadTextFile(name, *Document, AnchorNames);
        break;
      }
      default: {
        // The picture is named by its full path, so that resolving it
        // against the file shown (the picture itself) finds it again.
        const std::string text = "<img src=\"" + platform::ExpandFileName(name) + "\">";
        HtmlReader::ReadHtmlBuffer(text.data(), static_cast<int32_t>(text.size()), *Document, AnchorNames,
                                   OnInclude);
        break;
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // What was read is shown, also after a failure.
  const std::string oldName = FileNameText;
  FileNameText = platform::ExpandFileName(name);
  FileKind = kind;
  FinishLoad();
  const bool anchored = hasAnchor && ScrollToAnchor(anchor);
  if (!anchored && FileNameText != oldName) {
    ScrollToY(0);
    QSignalBlocker block(HBar);
    HBar->setValue(0);
  }
  Panel->update();
  if (failure) std::rethrow_exception(failure);
}

void TScrivo::FinishLoad() {
  TitleText = HtmlReader::DocumentTitle();
  BaseText = HtmlReader::DocumentBase().empty() ? OwnerBase : HtmlReader::DocumentBase();
  BaseTargetText = HtmlReader::DocumentBaseTarget();
  FlagScope layout(InLayout);
  Document->GetBackgroundImage();
  DoLayout();
  NotifyAccessible(*this, TAccessibleChange::Document);
}

void TScrivo::LoadFromLines(const HtmlReader::TStringList& lines) {
  LoadFromMemory([&] {
    CharsetScope charset(charset_);
    HtmlReader::ReadHtmlStrings(lines, *Document, AnchorNames, OnInclude);
  });
}

void TScrivo::LoadFromChars(const char* text, int32_t size) {
  LoadFromMemory([&] {
    CharsetScope charset(charset_);
    HtmlReader::ReadHtmlBuffer(text, std::max(size, 0), *Document, AnchorNames, OnInclude);
  });
}

void TScrivo::LoadFromDataStream(std::istream& stream) {
  LoadFromMemory([&] {
    CharsetScope charset(charset_);
    HtmlReader::ReadHtmlStream(stream, *Document, AnchorNames, OnInclude);
  });
}

void TScrivo::LoadFromMemory(const std::function<void()>& read) {
  if (processing_) return;
  BusyScope busy(*this);
  PrepareLoad();
  std::exception_ptr failure;
  try {
    read();
  } catch (...) {
    failure = std::current_exception();
  }
  // The document has no file: its images and links resolve against the base
  // or the current directory from its first layout on, not against the file
  // shown before.
  FileNameText.clear();
  // What was read is laid out also after a failure, so that no paint meets
  // sections that were never laid out.
  FinishLoad();
  ScrollToY(0);
  {
    QSignalBlocker block(HBar);
    HBar->setValue(0);
  }
  Panel->update();
  if (failure) std::rethrow_exception(failure);
}

void TScrivo::ClearDocument() {
  if (processing_) return;
  Document->Clear();
  Document->SetDefaults(defFontName_, defPreFontName_, defFontSize_, defFontColor_, defHotSpotColor_,
                        defBackground_);
  AnchorNames.clear();
  BaseText.clear();
  OwnerBase.clear();
  BaseTargetText.clear();
  TitleText.clear();
  {
    QSignalBlocker block(VBar);
    VBar->setMaximum(0);
  }
  VBar->hide();
  VBar->resize(ScrollWidth, Panel->height());
  HBar->hide();
  // The bar is back at 0; the document's offset follows it, so the next
  // document does not start scrolled.
  Document->ScrollTo(0);
  MaxHorz = 0;
  MaxVertical = 0;
  CaretPos = 0;
  AnchorPos = -1;
  StopSound();
  Invalidate();
  NotifyAccessible(*this, TAccessibleChange::Document);
}

bool TScrivo::ScrollToAnchor(const std::string& name) {
  if (name.empty()) return false;
  const std::string key = UpperAscii(name[0] == '#' ? name.substr(1) : name);
  const auto it = std::find_if(AnchorNames.begin(), AnchorNames.end(),
                               [&](const HtmlReader::TAnchor& a) { return a.Name == key; });
  if (it == AnchorNames.end() || !it->Section) return false;
  ScrollToY(it->Section->TopY);
  {
    QSignalBlocker block(HBar);
    HBar->setValue(0);
  }
  Invalidate();
  return true;
}

std::string TScrivo::ResolveFileName(const std::string& name) {
  const std::string s = HTMLUn2::ServerUrlToDosPath(HTMLUn2::TrimBlanks(name), serverRoot_);
  // A rooted name: a backslash, or on this file system a slash (a
  // ServerRoot such as /srv/web puts one in front).
  if (!s.empty() && (s[0] == '\\' || s[0] == '/')) return platform::ExpandFileName(s);
  if ((s.size() >= 2 && s[1] == ':') || s.starts_with("\\\\")) return s;
  if (SameTextIgnoringCase(BaseText, "DosPath")) return s;
  if (!BaseText.empty()) return platform::ExpandFileName(HTMLUn2::UrlToDosPath(BaseText) + s);
  return platform::ExpandFileName(platform::ExtractFilePath(FileNameText) + s);
}

void TScrivo::FollowLinkFromEvent(const HTMLUn2::TUrlTarget& link) {
  HotUrl = link.Url;
  HotTarget = link.Target;
  LinkJustClicked = true;
  try {
    FollowHotSpot();
  } catch (const std::exception& e) {
    platform::ReportError(e.what());
  }
}

void TScrivo::FollowHotSpot() {
  if (OnHotSpotClick) {
    bool handled = false;
    OnHotSpotClick(this, HotUrl, handled);
    if (handled) return;
  }
  const int32_t pos = ScrollPosition();
  const std::size_t hash = HotUrl.find('#');
  if (hash == 0) {
    if (ScrollToAnchor(HotUrl)) AddToHistory(FileNameText, TitleText, pos, FileKind);
    return;
  }
  const std::string name = HotUrl.substr(0, hash);
  const std::string dest = hash == std::string::npos ? std::string() : HotUrl.substr(hash);
  const std::string resolved = ResolveFileName(name);
  const std::string ext = UpperAscii(platform::ExtractFileExt(resolved)).substr(0, 5);
  if (platform::IsHtmExtension(ext)) {
    if (!platform::SameFileName(resolved, FileNameText))
      LoadFile(resolved + dest);
    else if (ScrollToAnchor(dest))
      AddToHistory(FileNameText, TitleText, pos, fkHtml);
  } else if (IsPictureExtension(ext)) {
    LoadPicture(resolved);
  }
}

void TScrivo::AssignBase(const std::string& base) {
  BaseText = HTMLUn2::ShortString(base);
  OwnerBase = BaseText;
}

// ---------------------------------------------------------------- positions

int32_t TScrivo::ScrollPosition() const { return PositionOfY(VBar->value() * kVScrollStep); }

int32_t TScrivo::PositionOfY(int32_t y) const {
  int32_t top = 0;
  int index = 0;
  if (!Document->SectionAtY(y, top, index)) {
    // Below the flow of every section but still inside the document: the
    // lower part of a float or of a table that paints past its flow (a tall
    // right-aligned table holding the rest of the page). Naming the last
    // section keeps the window there when the document is laid out again
    // or found again in the history, instead of sending it to the top.
    if (y <= 0 || Document->Count() == 0) return 0;
    index = Document->Count() - 1;
    top = Document->HeightBefore(index);
  }
  // Section indices above 32767 do not fit the encoding; they come out
  // negative, and a negative position is never written back. An offset
  // beyond 16 bits (deep inside a table taller than 65,535 pixels) is held
  // at the largest one: wrapped, it would name a place near the table's top.
  const uint32_t offset = static_cast<uint32_t>(std::clamp<int32_t>(y - top, 0, 0xFFFF));
  const uint32_t encoded = (static_cast<uint32_t>(index) << 16) | offset;
  return static_cast<int32_t>(encoded);
}

void TScrivo::SetScrollPosition(int32_t pos) {
  if (pos < 0) return;
  const int index = pos / 65536;
  if (index >= Document->Count()) return;
  ScrollToY(Document->HeightBefore(index) + pos % 65536);
}

// ------------------------------------------------------------------ history

void TScrivo::AddToHistory(const std::string& file, const std::string& title, int32_t pos, uint8_t kind) {
  if (historyMaxCount_ <= 0 || FileNameText.empty()) return;
  if (file == FileNameText && kind == FileKind && pos == ScrollPosition()) return;
  if (!HistoryFiles.empty() && !file.empty()) {
    const auto at = static_cast<std::size_t>(std::clamp<int>(HistoryPos, 0, int(HistoryFiles.size()) - 1));
    HistoryFiles[at] = file;
    HistoryTitles[at] = title;
    HistoryPositions[static_cast<int>(at)]->Pos = pos;
    HistoryPositions[static_cast<int>(at)]->FileKind = kind;
    HistoryFiles.erase(HistoryFiles.begin(), HistoryFiles.begin() + static_cast<std::ptrdiff_t>(at));
    HistoryTitles.erase(HistoryTitles.begin(), HistoryTitles.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = 0; i < at; ++i) HistoryPositions.Delete(0);
  }
  HistoryPos = 0;
  HistoryFiles.insert(HistoryFiles.begin(), FileNameText);
  HistoryTitles.insert(HistoryTitles.begin(), TitleText);
  HistoryPositions.Insert(0, std::make_unique<PositionObj>(ScrollPosition(), FileKind));
  if (static_cast<int>(HistoryFiles.size()) > historyMaxCount_) {
    HistoryFiles.erase(HistoryFiles.begin() + historyMaxCount_);
    HistoryTitles.erase(HistoryTitles.begin() + historyMaxCount_);
    HistoryPositions.Delete(historyMaxCount_);
  }
  if (OnHistoryChange) OnHistoryChange(this);
}

void TScrivo::ClearDocHistory() {
  const bool hadEntries = !HistoryFiles.empty();
  HistoryFiles.clear();
  HistoryTitles.clear();
  HistoryPositions.Clear();
  HistoryPos = 0;
  if (hadEntries && OnHistoryChange) OnHistoryChange(this);
}

// --------------------------------------------------------- form submission

void TScrivo::SubmitHandler(const std::string& action, const std::string& method,
                            std::vector<std::string> results) {
  if (!onFormSubmit_) return;
  PendingAction = action;
  PendingMethod = method;
  PendingResults = std::move(results);
  // Delivered after the event that submitted the form has been handled
  // completely, so that the handler may load another document here. Each
  // submission travels with its own copy.
  QMetaObject::invokeMethod(
      this,
      [this, a = PendingAction, m = PendingMethod, r = PendingResults]() mutable {
        PendingAction.clear();
        PendingMethod.clear();
        PendingResults.clear();
        if (onFormSubmit_) onFormSubmit_(this, a, m, std::move(r));
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------- keys

void TScrivo::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  const TShiftState shift = ShiftStateOf(event->modifiers(), QApplication::mouseButtons());
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key != 0 && OnKeyPress && !event->text().isEmpty()) {
    char16_t ch = event->text().at(0).unicode();
    OnKeyPress(this, ch);
  }
  if (key == 0) return;
  if (key == Qt::Key_Escape && Document->FocusEnd > Document->FocusBegin) {
    ClearLinkFocus();
    return;
  }
  if (shift & ssCtrl) {
    // Ctrl+plus is Ctrl+= on most keyboards, and Ctrl+Shift+= on some.
    switch (key) {
      case Qt::Key_Plus:
      case Qt::Key_Equal: RequestZoom(ZoomStep(zoom_, 1)); return;
      case Qt::Key_Minus: RequestZoom(ZoomStep(zoom_, -1)); return;
      case Qt::Key_0: RequestZoom(1.0); return;
      default: break;
    }
  }
  HTMLUn2::TUrlTarget focused;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FocusedLink(focused)) {
    FollowLinkFromEvent(focused);
    return;
  }
  const int p = VBar->value();
  int np = p;
  switch (key) {
    case Qt::Key_PageUp: np = p - VBar->pageStep(); break;
    case Qt::Key_PageDown: np = p + VBar->pageStep(); break;
    case Qt::Key_End: np = MaxVertical / kVScrollStep; break;
    case Qt::Key_Home: np = 0; break;
    case Qt::Key_Up: np = p - VBar->singleStep(); break;
    case Qt::Key_Down: np = p + VBar->singleStep(); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int h = HBar->value() + (key == Qt::Key_Left ? -HBar->singleStep() : HBar->singleStep());
      QSignalBlocker block(HBar);
      HBar->setValue(std::clamp(h, 0, HBar->maximum()));
      Panel->update();
      return;
    }
    default: QWidget::keyPressEvent(event); return;
  }
  np = std::clamp(np, 0, VBar->maximum());
  {
    QSignalBlocker block(VBar);
    VBar->setValue(np);
  }
  const int32_t oldOffset = Document->YOffset;
  Document->ScrollTo(np * kVScrollStep);
  // Scrolling the panel's pixels would carry the form controls' windows
  // along, but only the uncovered strip is painted, so the controls outside
  // it would not be placed: a page with controls is painted whole.
  const bool hasControls = Document->FormControls && !Document->FormControls->empty();
  // Zoomed, or on a screen of fractional device pixels per pixel, the
  // pixels may only move when a step is a whole number of panel and device
  // pixels, so that what moved matches what a paint would draw there.
  const double moved = (p - np) * kVScrollStep * zoom_;
  const double movedOnDevice = moved * Panel->devicePixelRatioF();
  if (std::abs(np - p) == VBar->singleStep() && oldOffset == p * kVScrollStep && !hasControls &&
      moved == std::round(moved) && movedOnDevice == std::round(movedOnDevice)) {
    Panel->scroll(0, static_cast<int>(moved));  // only the uncovered strip is painted
    Document->AnimationsScrolled((p - np) * kVScrollStep, {0, 0, ViewWidth(), ViewHeight()});
  } else
    Panel->update();
}

void TScrivo::keyReleaseEvent(QKeyEvent* event) {
  int key = event->key();
  if (OnKeyUp) OnKeyUp(this, key, ShiftStateOf(event->modifiers(), QApplication::mouseButtons()));
  if (key != 0) QWidget::keyReleaseEvent(event);
}

void TScrivo::wheelEvent(QWheelEvent* event) {
  // Three bar steps per notch of the wheel.
  const int notches = event->angleDelta().y() / 120;
  // With Ctrl a notch away from the user zooms in, one towards him out.
  if (event->modifiers() & Qt::ControlModifier) {
    if (notches != 0) RequestZoom(ZoomStep(zoom_, notches > 0 ? 1 : -1));
    event->accept();
    return;
  }
  if (notches == 0 || !VBar->isVisible()) return;
  SetVPos(VPos() - notches * 3);
  event->accept();
}

void TScrivo::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Qt focuses the viewer before it delivers the press that did it; that
  // press only focuses and must not start a selection.
  focusedByClick_ = event->reason() == Qt::MouseFocusReason;
  RedrawBorder();
  NotifyAccessible(*this, TAccessibleChange::Focus);
  if (OnEnter) OnEnter(this);
}

void TScrivo::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focusedByClick_ = false;
  RedrawBorder();
}

}  // namespace Scrivo
