#pragma once
// The inline image of a text section (IMG, and the picture of an INPUT of
// type image) as the text section sees it: its box in the layout, its
// alignment or float, where it was last drawn, and its list.
//
// The picture is fetched at the first layout (from the application's events
// or the file, with its transparency mask); while it is missing the object
// shows the shared placeholder pictures with a frame and its ALT text.
// FIXME: the image cache, GIF animation and image maps (USEMAP) join with
// the inline-image work.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "HTMLUn2/IndentManager.h"
#include "HTMLUn2/Lists.h"
#include "platform/Canvas.h"

namespace Htmlsubs {

class TSectionList;
class TCell;
class TFontObj;
class TFormControlObj;

enum TImageAlign : uint8_t { iaTop = 0, iaMiddle = 1, iaBottom = 2, iaLeft = 3, iaRight = 4 };

class TImageObj {
 public:
  // An image at text index pos with the defaults (ALIGN=BOTTOM, HSPACE 5).
  explicit TImageObj(int pos);
  // An image at pos read from the tag's attributes.
  TImageObj(int pos, const HTMLUn2::TAttributeList& attributes);
  // A copy for list.
  TImageObj(TSectionList& list, const TImageObj& source);
  virtual ~TImageObj();
  TImageObj(const TImageObj&) = delete;
  TImageObj& operator=(const TImageObj&) = delete;

  int16_t CharIndex = 0;
  int16_t BoxHeight = 0;
  int16_t BoxWidth = 0;  // both include 2 pixels for a link border
  int16_t AttrHeight = 0;
  int16_t AttrWidth = 0;  // a percentage when WidthIsPercent
  bool WidthIsPercent = false;
  int16_t PicHeight = 0;
  int16_t PicWidth = 0;
  bool SizeKnown = false;
  std::string SrcName;
  std::string AltText;
  uint8_t Align = iaBottom;
  bool BorderOff = false;
  QImage Picture;            // null until fetched
  QImage PictureMask;        // null: no transparency
  bool Placeholder = false;  // Picture is the shared "not yet" or "not found" picture
  bool Fetched = false;      // a fetch was tried
  uint8_t TranspKind = 0;    // 0 none, 1 TRANSP (bottom-left pixel), 2 and 3 a colour that came with the picture
  TSectionList* OwnerList = nullptr;  // not owned
  bool ServerMap = false;
  bool ClientMap = false;
  bool HasBorder = false;
  int16_t PaintX = 0;
  int16_t FloatX = 0;
  int32_t PaintY = 0;
  std::string ClientMapName;
  int16_t SideGap = 5;
  TFormControlObj* FormControl = nullptr;  // not owned
  TCell* OwnerCell = nullptr;              // not owned

  bool Floating() const { return Align == iaLeft || Align == iaRight; }
  // The picture is not shown: images are off or it is a placeholder.
  bool ShowsPlaceholder() const;

  // Fetches (once) and sizes the picture for an available width.
  virtual void SetSize(TSectionList& list, platform::Canvas& canvas, const TFontObj& fontRun, int availableWidth);
  // Registers a floating image with the indentation manager at y.
  void FloatAt(int32_t y, HTMLUn2::IndentManager& indents);
  // Draws with the band's top and baseline in document coordinates.
  virtual void Paint(platform::Canvas& canvas, int x, int32_t bandTop, int32_t baselineY, const TFontObj& fontRun);
  // The point relative to the image when it lies on its last drawn position.
  bool Contains(int x, int32_t y, int& ix, int& iy) const;
};

// The name an image source is known by in the cache and the pending list:
// upper-cased and trimmed.
std::string UpperSource(const std::string& source);

// Gets a picture for a source: from the application's OnBitmapRequest or
// OnImageRequest when assigned, else from the file. transparent and mask
// describe its transparency; pending: the application delivers it later.
// A null image when there is none.
QImage FetchImage(const std::string& source, int& transparent, QImage& mask, bool& fromCache, bool& pending,
                  TSectionList& list);

class TImageObjList : public HTMLUn2::TFreeList<TImageObj> {
 public:
  void DuplicateFrom(TSectionList& list, const TImageObjList& source);
  TImageObj* PictureAt(int pos) const;
  // BoxHeight / BoxWidth of the image at pos, or -1 when none is there.
  int HeightAt(int pos, uint8_t& align) const;
  int WidthAt(int pos, uint8_t& align) const;
  // Distance from pos to the first image at or after it (9999 when none).
  int DistanceToNext(int pos) const;
  // The image under a point (paint X, document Y) and the point relative to it.
  bool ImageAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) const;
};

}  // namespace Htmlsubs
