#pragma once
// TSectionList: the whole document. It is the top cell and holds the
// document-wide state the sections need: font and colour defaults, the scroll
// offset, the selection, the background, forms and controls, animated
// images, the animation timer and the events through which images and
// scripts are requested from the application.
//
// Calling order used by a viewer: Clear; the builder fills the list (Add);
// SetDefaults; Layout(canvas, marginHeight, clientWidth - 2 * marginWidth, ...);
// for each paint ScrollTo(scroll position) and Paint(canvas, clip, 2000,
// marginWidth - horizontal scroll, marginHeight); hit tests with X in paint
// coordinates and Y = mouse Y + YOffset - marginHeight.
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/SelText.h"
#include "Htmlsubs/Sections.h"

class QObject;
class QWidget;
class QIODevice;
class QTimer;

namespace HTMLGif {
class TGIFImage;
}
namespace HTMLUn2 {
class TMapItem;
}

namespace Htmlsubs {

class ThtmlForm;
class TFormControlObj;

// Face names of the document defaults hold at most this many characters.
constexpr std::size_t kMaxFaceName = 33;
// The animation timer's period in milliseconds.
constexpr int kAnimationInterval = 50;

// An image source the application will deliver later, and who waits for it.
struct TPendingImage {
  std::string Source;       // upper-cased
  void* Waiting = nullptr;  // a TImageObj or the section list itself (not owned)
};

class TSectionList : public TCell {
 public:
  using TBitmapRequestEvent =
      std::function<void(QObject* sender, const std::string& src, QImage& bitmap, platform::TColor& color)>;
  using TImageRequestEvent = std::function<void(QObject* sender, const std::string& src, QIODevice*& stream)>;
  using TObjectClickEvent = std::function<void(QObject* sender, TFormControlObj* obj, const std::string& onClick)>;
  using TNotifyEvent = std::function<void(QObject* sender)>;
  using TFormSubmitEvent = std::function<void(QObject* sender, const std::string& action, const std::string& method,
                                              std::vector<std::string> results)>;
  using TScriptEvent = std::function<void(QObject* sender, const std::string& language, const std::string& script)>;
  using TControlEnterEvent = std::function<void(TFormControlObj* sender)>;

  TSectionList(QObject* viewer, QWidget* panel);
  // A copy for printing: the sections and the fields from ImagesOn through
  // BackgroundColor; empty forms, maps and pending lists, no timer, no controls.
  TSectionList(const TSectionList& source, int /*duplicate*/);
  static std::unique_ptr<TSectionList> Duplicate(const TSectionList& source);
  ~TSectionList() override;

  bool ImagesOn = true;
  bool ForPrinter = false;
  int32_t YOffset = 0;         // document Y at the top of the window
  bool ControlsMoved = false;  // YOffset changed: controls are re-placed after the next paint
  int32_t SelBegin = 0;
  int32_t SelEnd = 0;  // the selection is empty when SelEnd <= SelBegin
  // Marked matches of a search: their starts, ascending and apart by at
  // least MarkLength, drawn on MarkColor under the text (the selection wins).
  std::vector<int32_t> MarkStarts;
  int32_t MarkLength = 0;
  platform::TColor MarkColor = 0x00FFFF;  // yellow
  // The link the keyboard focus is on (cursor indices; none when
  // FocusEnd <= FocusBegin): drawn with a dotted frame.
  int32_t FocusBegin = 0, FocusEnd = 0;
  // The tab key in a form control: the viewer moves the focus on through
  // links and controls; true when it did (unset: from control to control).
  std::function<bool(TFormControlObj* from, bool backwards)> TabFromControl;
  std::string FaceName = "Times New Roman";
  std::string FixedFaceName = "Courier New";
  platform::TColor TextColor = platform::clBlack;
  platform::TColor LinkColor = platform::clBlue;
  QObject* Viewer;  // Sender of every event (not owned)
  QWidget* Panel;   // parent window of form controls (not owned)
  TBitmapRequestEvent OnBitmapRequest;
  TImageRequestEvent OnImageRequest;
  TObjectClickEvent OnObjectClick;
  // BackgroundColor (the document's) is TCell::BackgroundColor.
  TNotifyEvent BackgroundChanged;
  QImage BackgroundImage;  // null until fetched
  std::unique_ptr<std::string> BackgroundImageName;
  bool BackgroundImageLoaded = false;
  HTMLUn2::TFreeList<ThtmlForm> FormList;
  std::vector<HTMLGif::TGIFImage*> AnimatedImages;  // not owned
  TFormSubmitEvent FormSubmitHandler;
  TScriptEvent OnScript;
  std::unique_ptr<HTMLUn2::SelTextCount> SelectionBuffer;       // only while copying or counting
  int32_t PageLimit = 0;                                        // document Y of the bottom of the area being drawn
  HTMLUn2::TFreeList<HTMLUn2::TMapItem> ImageMaps;              // MAP definitions, looked up by exact name
  std::unique_ptr<QTimer> AnimationTimer;                       // null in duplicates
  std::unique_ptr<std::vector<TFormControlObj*>> FormControls;  // not owning; null in duplicates
  std::vector<TPendingImage> PendingImages;
  // The cache entry the background image was fetched into; its use is
  // released when the document is cleared (image work).
  std::string BackgroundCacheName;
  // Repaints a rectangle of the panel (window coordinates): the viewer fills
  // it; an animated image that moved to its next frame asks for its
  // rectangle (image work).
  std::function<void(const platform::Rect& rect)> InvalidateRect;
  std::function<void(TFormControlObj* sender)> ControlEnterHandler;

  // Hooks the viewer fills: expanding an image source against the document
  // base (used when the application handles neither image event), and telling
  // whether a control is the one with the focus.
  std::function<std::string(const std::string& src)> ExpandSourceName;
  std::function<bool(TFormControlObj* control)> ControlHasFocus;

  void Clear();
  void SetDefaults(const std::string& faceName, const std::string& fixedFaceName, int baseSize,
                   platform::TColor textColor, platform::TColor linkColor, platform::TColor backgroundColor);
  void SetBackgroundColor(platform::TColor colour);
  void SetBackgroundImage(const std::string& name);
  // Fetches the background image on first use (when images are on).
  const QImage* GetBackgroundImage();
  void ScrollTo(int32_t y);
  // Characters in the selection (a line break counts 2, images and controls 0).
  int32_t SelectionLength();
  void CopySelectionToClipboard();
  // The map named name (exactly, as the builder stored it), or null.
  const HTMLUn2::TMapItem* FindMap(const std::string& name) const;
  // The section at y and, for a text section, top advanced to the line holding y.
  TSectionBase* LineAtY(int32_t y, int32_t& top, int& index) const;
  // As the cell's, by a binary search over the tops of the last layout
  // (printing asks for every page, scrolling and the mouse for every move).
  TSectionBase* SectionAtY(int32_t y, int32_t& top, int& index) const override;

  int32_t Layout(platform::Canvas& canvas, int32_t y, int width, int& maxWidth, int32_t& curs) override;
  int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, int clipWidth, int x, int32_t y) override;

  // Hides the controls the last paint did not place.
  void HideControls();
  // One tick of the animation timer.
  void AnimationTick();
  // The window's pixels moved dy down (a scroll that repaints only the
  // uncovered strip): the animations' last drawn places move with them, and
  // those moved out of window are no longer shown.
  void AnimationsScrolled(int dy, const platform::Rect& window);

 private:
  // Starts the selection walk with buffer and always finishes and frees it.
  int32_t RunSelection(std::unique_ptr<HTMLUn2::SelTextCount> buffer);
  void CreateTimer();
  void EnableTimer(bool on);
  // Records where a paint walk from StartY puts every section, so that a
  // paint can start at the first visible section.
  void IndexSectionTops();

  // Walk tops relative to StartY, and the running maximum of top + PaintHeight.
  std::vector<int32_t> walkTop_;
  std::vector<int32_t> reach_;
  // The paint origin the sections' TopY values correspond to (-1: unknown).
  int64_t topsOrigin_ = -1;
};

}  // namespace Htmlsubs
