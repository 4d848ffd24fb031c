#pragma once
// The panels of a framed document: every document a TPanora shows is a tree
// whose root is a TFrameSet. Each FRAMESET element becomes a TSubFrameSet,
// each FRAME a TFrame leaf that shows its document in its own TScrivo or,
// when that document is itself a frame-set document, in a nested
// TSubFrameSet. A document without frames is a top set holding one frame.
//
//   TFrameSet (top, owned by the TPanora)
//     TFrame            -> TScrivo
//     TSubFrameSet      (a nested FRAMESET of the same document)
//       TFrame          -> TSubFrameSet (the frame's own frame-set document)
//
// Ownership: a set owns its Children (Qt children, freed by the set); a frame
// owns its viewer, its nested set and the nested sets its history keeps.
// MasterSet and OwnerSet point up and own nothing.
//
// Sizes along the dividing direction are held in DimSpec (what ROWS or COLS
// asked for, encoded as below), DimSize (what ComputeDimensions made of it)
// and BoundaryPos (where each child ends after LayoutChildren).
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "Scrivo/Scrivo.h"
#include "reader/FrameSetReader.h"

namespace Panora {

class TPanora;
class TFrame;
class TSubFrameSet;
class TFrameSet;

// The most children a set divides its area among (ROWS and COLS values, and
// FRAME and FRAMESET children); further ones are ignored.
constexpr int kMaxDims = 20;
// A frame whose frame-set nesting depth (frames above it) reaches this stays
// empty: pages that load themselves stop at the fifth level.
constexpr int kMaxFrameDepth = 4;
// Frames alive in one tree; once it holds this many, no frame loads a
// document any more (it stays empty like a frame nested too deep). Bounds
// pages whose frames load pages of many frames each.
constexpr int kMaxFramesPerTree = 1000;

// Keeps the keyboard focus in an area across a change that hides or replaces
// the widget holding it (a new page, Back and Forward, a frame's document
// replaced). Qt would pass the focus of a hidden widget on to the next one
// in the window's chain, an unnamed container here, so Tab would start from
// outside the page and a screen reader would announce nothing. When the focus
// was inside the area before the change and is not inside it afterwards, the
// first viewer shown there takes it. `area` is asked again at the end: the
// top set is a new one after a new page.
class TFocusKeeper {
 public:
  explicit TFocusKeeper(std::function<QWidget*()> area);
  ~TFocusKeeper();
  TFocusKeeper(const TFocusKeeper&) = delete;
  TFocusKeeper& operator=(const TFocusKeeper&) = delete;
  // Whether the focus widget of w's window is w or inside it.
  static bool HoldsFocus(const QWidget* w);

 private:
  std::function<QWidget*()> area_;
  bool had_ = false;
};

// DimSpec values: 1..5000 pixels; -1..-99 a share of that weight (-n);
// -101..-1000 a percentage p (-(p + 100)).
constexpr int kMaxPixelSpec = 5000;
constexpr int kMaxShareWeight = 99;
constexpr int kMaxPercent = 900;

// Reads a ROWS or COLS value into spec; returns the number of entries (1 to
// kMaxDims). Characters other than digits, "*", "%" and "," are skipped; an
// entry without digits is one share; numbers below 1 count as 1.
int ParseDimensionList(const std::string& text, std::array<int16_t, kMaxDims + 1>& spec);

// a x b / c rounded to the nearest integer, halves away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c);

// The sizes of count children sharing total pixels (entries 1..count of
// spec and of sizes). Pixel entries are scaled down when they alone exceed
// total; percentages take what pixels leave (at most all of it); shares
// split the rest in whole units. Leftover pixels are not handed out.
void ComputeSizes(const std::array<int16_t, kMaxDims + 1>& spec, int count, int total,
                  std::array<int, kMaxDims + 1>& sizes);

// The part of a name from its first "#" on goes to anchor; the name keeps the rest.
void SplitAnchor(const std::string& text, std::string& name, std::string& anchor);
// ".gif", ".jpg", ".jpeg", ".bmp", ".png" (the extension is compared in lower
// case, cut to five characters), and ".txt".
bool IsPictureFileName(const std::string& name);
bool IsPlainTextFileName(const std::string& name);
// The directory part of a name: up to and including its last ":", "\" or "/".
std::string DirectoryOf(const std::string& name);
// The part after the last ":", "\" or "/".
std::string BaseNameOf(const std::string& name);

// One entry of a frame's history.
struct PositionObj {
  int32_t ScrollPos = 0;  // the viewer's ScrollPosition
  int64_t SeqNo = 0;      // program-wide order of frame entries
};

// One name of a frame's history, with the nested set shown for it (null
// when the frame showed a viewer).
struct TLocalEntry {
  std::string Name;
  TSubFrameSet* Set = nullptr;  // owned by the frame as a Qt child
};

class TFrameBase : public QWidget {
  Q_OBJECT

 public:
  TFrameBase(QWidget* parent, TFrameSet* master);

  virtual void RebuildFrameList() = 0;
  virtual void BorderMouseDown(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                               int y) = 0;
  virtual void BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) = 0;
  virtual void BorderMouseUp(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                             int y) = 0;
  virtual bool HasFixedBorders() = 0;
  virtual void LoadContent() = 0;
  virtual void ReloadContent(int32_t position) = 0;
  virtual void UnloadContent() = 0;
  virtual void ComputeDimensions(int x, int y, int width, int height) = 0;
  // Takes this panel and everything below it out of the master set's lists
  // and names, before it is freed later (see TPanora::Dispose).
  virtual void DetachTree() = 0;

  TFrameSet* MasterSet;             // the top set of the tree (not owned)
  TSubFrameSet* OwnerSet = nullptr; // the set holding a frame (frames only)

  // Width of the panel's lowered bevel (0: none); the client area lies inside it.
  int Bevel() const { return bevel_; }
  void SetBevel(int width);
  QRect ClientRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // True when the panel hands its mouse events to the host's events
  // instead of the border operations (an empty frame).
  bool mouseToHost_ = false;

 private:
  int bevel_ = 0;
};

class TFrame : public TFrameBase {
  Q_OBJECT

 public:
  // Made by TSubFrameSet::AppendFrame (attributes may be null: an empty frame).
  TFrame(TSubFrameSet* owner, const HTMLUn2::TAttributeList* attributes, const std::string& directory);
  ~TFrame() override;

  void RebuildFrameList() override;
  void BorderMouseDown(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                       int y) override;
  void BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) override;
  void BorderMouseUp(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                     int y) override;
  bool HasFixedBorders() override { return FixedSize; }
  void LoadContent() override;
  void ReloadContent(int32_t position) override;
  void UnloadContent() override;
  void ComputeDimensions(int x, int y, int width, int height) override;
  void DetachTree() override;

  // The frame's viewer, made and set up from the host's settings.
  void CreateDocViewer();
  // Loads another document into the frame (a link, or a history step when
  // bump is false). A failure restores what the frame showed and is raised.
  void OpenInFrame(const std::string& name, const std::string& anchor, bool bump);
  // Puts the viewer or nested set over the client area (and lays the set out).
  void PlaceContent();

  // History (entries newest first; LocalIndex is the one shown).
  void StartLocalHistory(const std::string& name, int32_t position);
  void PushLocalHistory(const std::string& name, int32_t newPosition, int32_t oldPosition);
  void GoToLocalEntry(int index);
  // Removes the entries that name set (a set that is being freed).
  void DropEntriesOf(const TSubFrameSet* set);

  // How many frames stand above this one (0 for a frame of the top set).
  int Depth() const;
  // The set this frame shows or its history keeps (each once).
  std::vector<TSubFrameSet*> OwnedSets() const;

  bool NoScrollBars = false;        // SCROLLING=NO
  int FrameMarginHeight = 5;
  int FrameMarginWidth = 10;
  std::vector<TLocalEntry> LocalNames;
  std::vector<std::unique_ptr<PositionObj>> LocalPositions;
  int LocalIndex = 0;
  Scrivo::TScrivo* DocViewer = nullptr;  // owned (Qt child)
  int32_t SavedPosition = 0;
  TSubFrameSet* NestedSet = nullptr;     // owned (Qt child)
  bool HasSource = false;                // SourceName is present
  std::string SourceName;                // at most 255 characters
  std::string Anchor;                    // "#name" or empty
  bool HasName = false;
  std::string FrameName;
  bool FixedSize = false;                // NORESIZE
  bool ShowsError = false;               // the viewer shows the error document

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TSubFrameSet;
  friend class TFrameSet;
  // Removes this frame's own entries from the master set's lists.
  void DetachFromMaster();
  void LoadErrorDocument(const std::string& name);
  void ShowNestedSet(TSubFrameSet* set);
  TSubFrameSet* MakeNestedSet();
  bool detached_ = false;
};

class TSubFrameSet : public TFrameBase, public HtmlReader::TFrameSetTarget {
  Q_OBJECT

 public:
  TSubFrameSet(QWidget* owner, TFrameSet* master);
  ~TSubFrameSet() override;

  void RebuildFrameList() override;
  void BorderMouseDown(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                       int y) override;
  void BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) override;
  void BorderMouseUp(QObject* sender, Scrivo::TMouseButton button, Scrivo::TShiftState shift, int x,
                     int y) override;
  bool HasFixedBorders() override;
  void LoadContent() override;
  void ReloadContent(int32_t position) override;
  void UnloadContent() override;
  void ComputeDimensions(int x, int y, int width, int height) override;
  void DetachTree() override;
  virtual void ClearSet();

  // What the frame-set reader calls.
  void ApplyFrameSetAttributes(const HTMLUn2::TAttributeList& attributes) override;
  void AppendFrame(const HTMLUn2::TAttributeList& attributes, const std::string& fileName) override;
  HtmlReader::TFrameSetTarget& AddSubFrameSet() override;
  void FinishSet() override;
  bool IsTopSet() const override;
  QObject* ScriptSender() override { return this; }
  HtmlReader::TFrameSetHost Host() const override;

  // A frame appended to Children (null past kMaxDims children).
  TFrame* NewFrame(const HTMLUn2::TAttributeList* attributes, const std::string& documentName);
  // Places the children over the area inside the outer border, each extent
  // scaled from DimSize on its own, and every nested set below them.
  void LayoutChildren();
  void RegisterFrameNames();
  void UnregisterFrameNames();
  // Shows one document in place of the set's frames (a link aimed at it).
  void ShowSingleDocument(const std::string& name, const std::string& anchor);
  // Is the mouse within 4 pixels of this set's own edges?
  bool IsNearEdge(int x, int y) const;
  // Finds the boundary near the mouse and sets the cursor, or moves the drag line.
  void TrackBorder(QObject* sender, int x, int y);
  // The drag line for the mouse at (x, y) of this set, held inside the band
  // between the neighbours of BoundaryIndex (the component's coordinates;
  // also kept in DragRect), and the line shown there.
  QRect DragLine(int x, int y);
  void ShowDragLine(int x, int y);

  std::string BaseHref;
  std::string BaseTargetName;
  int OuterBorder = 0;
  int BorderSize = 2;
  QRect DragRect;  // the drag line last shown, in the component's coordinates
  bool IsRows = false;
  std::vector<TFrameBase*> Children;             // owned (Qt children), document order
  std::array<int16_t, kMaxDims + 1> DimSpec{};   // entries 1..DimCount
  std::array<int, kMaxDims + 1> DimSize{};       // entries 1..DimCount
  std::array<int, kMaxDims + 1> BoundaryPos{};   // entries 0..DimCount
  std::array<bool, kMaxDims + 1> BoundaryFixed{};
  int DimCount = 0;
  int DimTotal = 0;
  int BoundaryIndex = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Frees every child, last first.
  void DeleteChildren();
  bool detached_ = false;

 private:
  // Where children past kMaxDims are read into: it takes everything and keeps nothing.
  std::unique_ptr<HtmlReader::TFrameSetTarget> overflow_;
};

class TFrameSet : public TSubFrameSet {
  Q_OBJECT

 public:
  explicit TFrameSet(TPanora* owner);
  ~TFrameSet() override;

  void RebuildFrameList() override;
  void BorderMouseMove(QObject* sender, Scrivo::TShiftState shift, int x, int y) override;
  void ClearSet() override;
  void FinishSet() override;

  // The top set's resize: sizes are computed afresh from ROWS and COLS when
  // the area changed.
  void ResizeTopSet();
  // Computes the whole tree's sizes for the area inside the outer border and
  // places every set.
  void ComputeAndLayout();
  void OpenTopDocument(const std::string& name, const std::string& anchor);
  void NoteFocus(QObject* sender);
  void ClearForwardEntries();

  // The host's document request events.
  bool AnyRequestEvent() const;
  struct TRequest {
    HtmlReader::TSourceKind Kind = HtmlReader::skFile;
    std::string LoadName;
    const HtmlReader::TStringList* Lines = nullptr;
    std::istream* Stream = nullptr;
    const char* Buffer = nullptr;
    int32_t BufferSize = 0;
    HtmlReader::TFrameSetSource Source() const;
  };
  // Asks the first assigned request event for name; false when it supplied nothing.
  bool AskRequestEvents(const std::string& name, TRequest& request);
  // Loads a requested document into viewer: a file with the anchor after
  // its name, other sources with the anchor scrolled to afterwards.
  void LoadByKind(Scrivo::TScrivo& viewer, const TRequest& request, const std::string& anchor);

  std::string TopTitle;
  // TopTitle is the title of the one viewer's document (a page without
  // frames), not that of a frame-set document: a reload takes it afresh.
  bool TitleFromViewer = false;
  std::string TopFileName;
  std::map<std::string, TFrame*> NamedFrames;  // upper-cased names
  std::vector<Scrivo::TScrivo*> ViewerList;    // every viewer of the tree (not owned)
  std::vector<TFrame*> FrameList;              // every shown frame, document order (not owned)
  QPointer<TSubFrameSet> DragSet;  // the set whose boundary is being dragged
  int LastWidth = 0, LastHeight = 0;
  int LoadDepth = 0;
  QPointer<Scrivo::TScrivo> FocusedViewer;
  TPanora* HostViewer;
  // Frames alive in the tree (kMaxFramesPerTree).
  int LiveFrames = 0;
  // A layout walk of the tree is placing every set (their resize events wait).
  bool LayingOut = false;
  bool TearingDown() const { return tearingDown_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool tearingDown_ = false;
};

}  // namespace Panora
