#pragma once
// TScrivo: a widget that shows one HTML document, a plain text file or an
// image file. It owns the document (a TSectionList), hands every source to
// the reader, lays the document out for its width, scrolls it, keeps a
// history of the documents it showed, and runs with a busy flag that makes
// it ignore new loads and layout-changing settings while it works.
//
// Children, bottom to top: FrameBox (draws the one-pixel border), Panel
// (the document is painted there), VBar and HBar (hidden until needed).
//
//   Scrivo::TScrivo viewer(parent);
//   viewer.SetHistoryMaxCount(20);
//   viewer.LoadFile("/docs/page.htm#intro");   // EInOutError when missing
//
// The vertical bar counts in steps of 16 pixels (bar position P shows
// document y P x 16 at the top of the panel); the horizontal bar in pixels.
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/Lists.h"
#include "Htmlsubs/SectionList.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "reader/Builder.h"

class QScrollBar;
class QImage;
class QPrinter;

namespace Htmlsubs {
class TImageObj;
class TFormControlObj;
}  // namespace Htmlsubs

namespace Scrivo {

class TPaintPanel;
class TFrameBox;

enum THTMLBorderStyle : uint8_t { htFocused = 0, htNone = 1, htSingle = 2 };
// Which scroll bars the viewer may show.
enum TScrollStyle : uint8_t { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };
enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
// Keys and mouse buttons held during an event, as bits.
using TShiftState = uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

// What kind of file is shown.
enum TFileKind : uint8_t { fkHtml = 0, fkText = 1, fkImage = 2 };

// The widest line MaxHorz takes, so the horizontal range stays bounded.
constexpr int kMaxHorz = 2000;
// Pixels per vertical scroll bar step.
constexpr int kVScrollStep = 16;
// Longest default face names.
constexpr std::size_t kMaxDefFontName = 31;
// Highest image cache limit a viewer passes on.
constexpr int kMaxImageCacheCount = 20;
// Largest margins.
constexpr int kMaxMargin = 50;
// Smallest default font size.
constexpr int kMinDefFontSize = 6;
// The zoom factor's range (1 shows the document at its own size).
constexpr double kMinZoom = 0.3;
constexpr double kMaxZoom = 3.0;

// One history entry's position.
struct PositionObj {
  PositionObj(int32_t pos, uint8_t kind) : Pos(pos), FileKind(kind) {}
  int32_t Pos;      // as ScrollPosition gives it
  uint8_t FileKind; // TFileKind
};

using TNotifyEvent = std::function<void(QObject* Sender)>;
using THotSpotEvent = std::function<void(QObject* Sender, const std::string& SRC)>;
using THotSpotClickEvent = std::function<void(QObject* Sender, const std::string& SRC, bool& Handled)>;
using TGetBitmapEvent = Htmlsubs::TSectionList::TBitmapRequestEvent;
using TGetImageEvent = Htmlsubs::TSectionList::TImageRequestEvent;
using TScriptEvent = Htmlsubs::TSectionList::TScriptEvent;
using TObjectClickEvent = Htmlsubs::TSectionList::TObjectClickEvent;
// The receiver owns Results.
using TFormSubmitEvent = Htmlsubs::TSectionList::TFormSubmitEvent;
using TProcessingEvent = std::function<void(QObject* Sender, bool ProcessingOn)>;
using TIncludeType = HtmlReader::TIncludeType;
using TSoundType = HtmlReader::TSoundType;
using TImageClickEvent = std::function<void(QObject* Sender, Htmlsubs::TImageObj* Obj, TMouseButton Button,
                                            TShiftState Shift, int X, int Y)>;
using TImageOverEvent =
    std::function<void(QObject* Sender, Htmlsubs::TImageObj* Obj, TShiftState Shift, int X, int Y)>;
using TPagePrinted = std::function<void(QObject* Sender, platform::Canvas& Canvas, int NumPage, int W, int H,
                                        bool& StopPrinting)>;
using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, char16_t& Key)>;
// The user asked for another zoom factor (already clamped to the range).
using TZoomEvent = std::function<void(QObject* Sender, double Factor)>;

class TScrivo : public QWidget {
  Q_OBJECT

 public:
  explicit TScrivo(QWidget* owner = nullptr);
  ~TScrivo() override;

  // ---- loading ---------------------------------------------------------------
  // An HTML file; the name may end with "#" and an anchor name. A file that
  // does not exist raises platform::EInOutError "Can't locate file: NAME"
  // and leaves the shown document as it was. A failure while reading shows
  // what was read and then reaches the caller.
  void LoadFile(const std::string& name);
  // A plain text file, shown preformatted.
  void LoadPlainText(const std::string& name);
  // One image file shown as a document.
  void LoadPicture(const std::string& name);
  // HTML from lines, memory or a stream. No history entry is made and
  // DocFileName becomes empty. After a failure what was read is shown and
  // the error reaches the caller.
  void LoadFromLines(const HtmlReader::TStringList& lines);
  void LoadFromChars(const char* text, int32_t size);
  void LoadFromDataStream(std::istream& stream);
  virtual void ClearDocument();

  // Scrolls a named anchor ("#name" or "name") to the top of the window.
  bool ScrollToAnchor(const std::string& name);
  // A link or image name as a file name (relative names against BaseText,
  // else the directory of the file shown).
  virtual std::string ResolveFileName(const std::string& name);
  // Follows the link in HotUrl.
  virtual void FollowHotSpot();
  void AssignBase(const std::string& base);

  std::string BaseHref() const { return BaseText; }
  std::string BaseTargetName() const { return BaseTargetText; }
  std::string DocTitle() const { return TitleText; }
  std::string DocFileName() const { return FileNameText; }
  std::string LinkUrl() const { return HotUrl; }
  std::string LinkTarget() const { return HotTarget; }

  // A section index (high 16 bits) and an offset into it (low 16 bits), so
  // that the same text stays at the top after a layout for another width.
  int32_t ScrollPosition() const;
  void SetScrollPosition(int32_t pos);

  void ClearDocHistory();

  // ---- painting and scrolling ------------------------------------------------
  void DoLayout();
  void RelayoutKeepPosition();
  void ArrangeScrollBars();
  void ScrollToY(int32_t y);
  int VPos() const;
  void SetVPos(int p);
  // The panel's paint handler: draws the document on the panel's canvas.
  virtual void PaintDocument(platform::Canvas& canvas);
  // Paints the document as the panel shows it into image, with panel pixel
  // (0, 0) at document y top (the document's scroll offset is restored).
  // The image keeps its size; the panel's width is used for the clip.
  void RenderTo(QImage& image, int32_t top);

  // ---- mouse (the panel routes its events here) -------------------------------
  virtual void PanelMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void PanelMouseMove(TShiftState shift, int x, int y);
  virtual void PanelMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void PanelDoubleClick(int x, int y);

  // ---- selection, find and copy --------------------------------------------------
  // Finds text from CaretPos on, selects it and scrolls it into view; false
  // (and nothing changed) when it does not occur again.
  bool FindText(const std::string& text, bool matchCase);  // UTF-8
  bool FindText(const platform::TText& text, bool matchCase);
  void SelectAllText();
  // Marks every match of text in the document (found once here, not on
  // every paint) on HighlightColor; the selection and FindText are left
  // alone. Returns the number of matches; an empty text clears the marks.
  // The marks go when the document changes or ClearHighlights is called.
  int HighlightAll(const std::string& text, bool matchCase);  // UTF-8
  int HighlightAll(const platform::TText& text, bool matchCase);
  void ClearHighlights();
  // The cursor index of every marked match, ascending, and their length.
  const std::vector<int32_t>& HighlightPositions() const;
  int32_t HighlightLength() const;
  platform::TColor HighlightColor() const;
  void SetHighlightColor(platform::TColor color);
  // Puts the selected text on the clipboard (at most 32,499 characters).
  void CopySelection();
  // Selected characters (a line break counts 2); writing 0 removes the
  // selection, any other value does nothing.
  int32_t SelLength();
  void SetSelLength(int32_t value);

  // ---- the keyboard on links and form controls -----------------------------------
  // Tab and Shift+Tab walk the links and form controls in document order:
  // a link gets a dotted frame and is scrolled into view, a control the
  // focus. Enter follows the focused link as a click does; Escape clears it.
  // Moves to the next (backwards: the previous) stop after the focused one;
  // false, and no link focused, when there is none.
  bool FocusNextStop(bool backwards);
  // The link the focus is on; false when none is.
  bool FocusedLink(HTMLUn2::TUrlTarget& link);
  void ClearLinkFocus();
  // Focuses the first stop that starts at or after the cursor index.
  bool FocusStopAt(int32_t index);

  // ---- zoom ----------------------------------------------------------------------
  // The whole document (text, pictures, tables, rules, form controls) is
  // shown Zoom() times its size: laid out for the panel width divided by the
  // factor and painted through a scaled painter, so text is drawn at the
  // scaled size, not magnified. Scroll positions, hit tests, selection and
  // the document events stay in document pixels; printing is never zoomed.
  double Zoom() const { return zoom_; }
  // Clamped to kMinZoom..kMaxZoom; ignored while busy. Keeps the text at the
  // top of the window where it is.
  void SetZoom(double factor);
  // The next factor of the zoom steps above (direction > 0) or below
  // (direction < 0) the factor given; direction 0 gives 1.
  static double ZoomStep(double from, int direction);
  // Ctrl+plus (and Ctrl+=), Ctrl+minus, Ctrl+0 and Ctrl+wheel ask for a
  // factor: handed to OnZoomRequest when one is set (a frame set zooms all
  // its frames), else taken by the viewer itself.
  void RequestZoom(double factor);
  TZoomEvent OnZoomRequest;
  // The panel's size in document pixels (its pixels divided by the zoom).
  int ViewWidth() const;
  int ViewHeight() const;
  // A rectangle in document pixels relative to the panel's top left corner
  // (as the paint and the hit tests use them) as the panel pixels it covers.
  QRect PanelRectOf(const platform::Rect& r) const;

  // ---- printing ------------------------------------------------------------------
  // Prints pages first to last (counting from 1) of the document on the
  // current printer (CurrentPrinter()); pages before first are laid out but
  // not printed. PageNumber then holds the last page handled.
  virtual void PrintPages(int16_t first, int16_t last);
  // Document y at the top of every page the last PrintPages handled, in the
  // print layout's coordinates (pages before the first included).
  std::vector<int32_t> PrintedPageTops;

  // ---- published properties --------------------------------------------------
  bool ViewImages() const { return Document->ImagesOn; }
  void SetViewImages(bool value);
  platform::TColor DefBackground() const { return defBackground_; }
  void SetDefBackground(platform::TColor value);
  THTMLBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(THTMLBorderStyle value);
  int HistoryMaxCount() const { return historyMaxCount_; }
  void SetHistoryMaxCount(int value);
  const std::string& DefFontName() const { return defFontName_; }
  void SetDefFontName(const std::string& value);
  const std::string& DefPreFontName() const { return defPreFontName_; }
  void SetDefPreFontName(const std::string& value);
  int DefFontSize() const { return defFontSize_; }
  void SetDefFontSize(int value);
  platform::TColor DefFontColor() const { return defFontColor_; }
  void SetDefFontColor(platform::TColor value);
  platform::TColor DefHotSpotColor() const { return defHotSpotColor_; }
  void SetDefHotSpotColor(platform::TColor value);
  int ImageCacheCount() const { return imageCacheCount_; }
  void SetImageCacheCount(int value);
  bool NoSelect() const { return noSelect_; }
  void SetNoSelect(bool value);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  int MarginHeight() const { return marginHeight_; }
  void SetMarginHeight(int value);
  int MarginWidth() const { return marginWidth_; }
  void SetMarginWidth(int value);
  const std::string& ServerRoot() const { return serverRoot_; }
  void SetServerRoot(const std::string& value);
  // The character set documents and text files are read in from the next
  // load on ("utf-8", "windows-1252", "koi8-r", ...), in place of detection
  // (a byte-order mark still decides). Empty, the start, or a name the
  // decoder does not know: detected from the bytes.
  const std::string& Charset() const { return charset_; }
  void SetCharset(const std::string& value) { charset_ = value; }
  double PrintMarginLeft = 2.0, PrintMarginRight = 2.0, PrintMarginTop = 2.0, PrintMarginBottom = 2.0;  // cm

  bool Processing() const { return processing_; }
  void SetProcessing(bool value);

  // ---- events ------------------------------------------------------------------
  // These five are also handed to the document, which raises them itself.
  const TGetBitmapEvent& OnBitmapRequest() const { return onBitmapRequest_; }
  void SetOnBitmapRequest(TGetBitmapEvent handler);
  const TGetImageEvent& OnImageRequest() const { return onImageRequest_; }
  void SetOnImageRequest(TGetImageEvent handler);
  const TScriptEvent& OnScript() const { return onScript_; }
  void SetOnScript(TScriptEvent handler);
  const TObjectClickEvent& OnObjectClick() const { return onObjectClick_; }
  void SetOnObjectClick(TObjectClickEvent handler);
  const TFormSubmitEvent& OnFormSubmit() const { return onFormSubmit_; }
  void SetOnFormSubmit(TFormSubmitEvent handler);

  THotSpotEvent OnHotSpotCovered;
  THotSpotClickEvent OnHotSpotClick;
  TNotifyEvent OnHistoryChange;
  TProcessingEvent OnProcessing;
  TIncludeType OnInclude;
  TSoundType OnSoundRequest;
  TImageClickEvent OnImageClick;
  TImageOverEvent OnImageOver;
  TPagePrinted OnPrintHeader;
  TPagePrinted OnPrintFooter;
  // The platform control's own events.
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;

  // ---- state --------------------------------------------------------------------
  bool InLayout = false;        // painting is skipped meanwhile
  std::string TitleText;
  std::string HotUrl;           // the link last under the mouse or clicked
  std::string HotTarget;
  std::string BaseText;         // base for relative names
  std::string OwnerBase;        // base given with AssignBase
  std::string BaseTargetText;   // the document's default link target
  std::string FileNameText;     // full name of the file shown; empty for other sources
  HtmlReader::TAnchorList AnchorNames;
  uint8_t FileKind = fkHtml;
  std::vector<std::string> HistoryFiles;   // newest first
  std::vector<std::string> HistoryTitles;
  HTMLUn2::TFreeList<PositionObj> HistoryPositions;
  int16_t HistoryPos = 0;       // entry being shown (0 after every addition)
  std::string PendingAction, PendingMethod;
  std::vector<std::string> PendingResults;
  int OldWidth = 0;             // width at the last full layout
  int32_t CaretPos = 0;
  int ScrollWidth = 16;         // width of the vertical bar, taken at creation
  int MaxHorz = 0;              // widest line, at most kMaxHorz
  int32_t MaxVertical = 0;      // document height with margins
  bool AutoScrolling = false;
  bool LeftDown = false;
  bool SelectingOk = false;
  int16_t PageNumber = 0;
  bool LinkJustClicked = false;
  // Follows a clicked or keyboard-chosen link; a failure is reported, since
  // nothing may leave a Qt event handler and the document stays.
  void FollowLinkFromEvent(const HTMLUn2::TUrlTarget& link);
  int32_t AnchorPos = -1;
  QObject* OwnerFrame = nullptr;  // set and read by the framed viewer (not owned)

  TFrameBox* FrameBox;
  TPaintPanel* Panel;
  QScrollBar* VBar;
  QScrollBar* HBar;
  std::unique_ptr<Htmlsubs::TSectionList> Document;

  // Draws the border on the frame box's painter.
  void DrawBorder(QPainter& painter);
  // Redraws the border strips only (posted after every panel paint).
  void RedrawBorder();
  // Repaints the whole control.
  void Invalidate();
  // The link or form control at a panel point, as the document answers it.
  bool LinkAtPanel(int x, int y, HTMLUn2::TUrlTarget& link, Htmlsubs::TFormControlObj*& control);
  // The image under a panel point, and the point inside it.
  bool ImageAtPanel(int x, int y, Htmlsubs::TImageObj*& obj, int& ix, int& iy);
  // The cursor index at a panel point (-1 for none) and the document y of
  // the line found (relative to the document's top, margin excluded).
  int32_t IndexAtPanel(int x, int y, int32_t& lineY);
  // A panel y as a document y for hit tests, and a panel x as the x the
  // paint drew at (the zoom taken out).
  int32_t DocY(int y) const;
  int DocX(int x) const;
  // The painted point (x from the cell's left edge, y the line's top) of the
  // character at a cursor index. At the border of two paragraphs that is
  // the later one's first character, not the earlier one's end.
  bool CharPoint(int32_t index, int& x, int32_t& y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // The busy flag for the lifetime of the scope (off again also on an exception).
  class BusyScope {
   public:
    explicit BusyScope(TScrivo& v) : v_(v) { v_.SetProcessing(true); }
    ~BusyScope() { v_.SetProcessing(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TScrivo& v_;
  };
  // Paints the document for a panel of the given size.
  void PaintDocumentIn(platform::Canvas& canvas, int panelWidth, int panelHeight);
  void LoadByName(const std::string& name, uint8_t kind);
  void CommonFileLoad(std::string name, uint8_t kind);
  void LoadFromMemory(const std::function<void()>& read);
  void PrepareLoad();
  void FinishLoad();
  void AddToHistory(const std::string& file, const std::string& title, int32_t pos, uint8_t kind);
  void RefreshAfterFontChange(bool relayout, int32_t position);
  void ScrollHandler(QScrollBar* bar, int position);
  void SubmitHandler(const std::string& action, const std::string& method, std::vector<std::string> results);
  void BackgroundChangedHandler();
  void ControlEnterHandler(Htmlsubs::TFormControlObj* control);
  void StopSound();
  // Extends the selection from AnchorPos to a panel point.
  void ExtendSelection(int x, int y);
  // The stop walk from the cursor index from (-1: before the first stop).
  bool MoveFocusFrom(int32_t from, bool backwards);
  // Scrolls while a selection is dragged beyond the panel, until the mouse
  // comes back or the button is released.
  void AutoScroll();
  // Repaints the panel bands whose characters changed their selected state
  // since the selection was [oldBegin, oldEnd).
  void InvalidateSelectionChange(int32_t oldBegin, int32_t oldEnd);
  bool BandOf(int32_t from, int32_t to, int& top, int& bottom);
  // Lays out again keeping ScrollPosition, without looking at the busy flag.
  void LayoutKeepingPosition();
  // The ScrollPosition of the document y at the panel's top.
  int32_t PositionOfY(int32_t y) const;
  // A width of panel pixels in document pixels (rounded down).
  int DocumentWidth(int panelPixels) const;
  bool AllowsVertical() const { return scrollBars_ == ssVertical || scrollBars_ == ssBoth; }
  bool AllowsHorizontal() const { return scrollBars_ == ssHorizontal || scrollBars_ == ssBoth; }

  platform::TColor defBackground_ = platform::clBtnFace;
  THTMLBorderStyle borderStyle_ = htFocused;
  int historyMaxCount_ = 0;
  std::string defFontName_ = "Times New Roman";
  std::string defPreFontName_ = "Courier New";
  int defFontSize_ = 12;
  platform::TColor defFontColor_ = platform::clBtnText;
  platform::TColor defHotSpotColor_ = platform::clBlue;
  int imageCacheCount_ = HTMLUn2::TStringBitmapList::kInitialCacheLimit;
  bool noSelect_ = false;
  TScrollStyle scrollBars_ = ssBoth;
  int marginHeight_ = 5;
  int marginWidth_ = 10;
  std::string serverRoot_;
  std::string charset_;
  bool processing_ = false;
  bool submissionPending_ = false;
  double zoom_ = 1.0;
  // The last mouse position the panel reported (the panel has the mouse
  // captured while a button is held, so this follows it outside too).
  int lastMouseX_ = 0, lastMouseY_ = 0;
  // The focus came with a mouse press not yet handled by PanelMouseDown.
  bool focusedByClick_ = false;
  TGetBitmapEvent onBitmapRequest_;
  TGetImageEvent onImageRequest_;
  TScriptEvent onScript_;
  TObjectClickEvent onObjectClick_;
  TFormSubmitEvent onFormSubmit_;
};

// Letters, marks and digits of every script (and the halves of surrogate
// pairs, which the viewer judges together): what a double-click selects as
// one word.
bool IsWordChar(char16_t c);

// The program's printer, which PrintPages prints on.
QPrinter& CurrentPrinter();

// Convert a Qt mouse event's button and state.
TMouseButton MouseButtonOf(Qt::MouseButton b);
TShiftState ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);

}  // namespace Scrivo
