#pragma once
// The inline image of a text section (IMG, and the picture of an INPUT of
// type image): its attributes, the fetch of its picture (image cache, the
// application's events, or the file), its box in the layout, its alignment
// or float, its drawing (transparency, stretching, link border, the
// placeholder with ALT text while the picture is missing) and its hit tests.
//
// Pictures belong to the image cache (or are the shared DefaultImage and
// ErrorImage); an image object counts itself as one user of its cache entry
// while it lives. An animated GIF taken from the cache is copied, so that
// every object animates on its own; the copy is the object's.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "HTMLUn2/IndentManager.h"
#include "HTMLUn2/Lists.h"
#include "HTMLUn2/Pictures.h"
#include "platform/Canvas.h"

namespace HTMLGif {
class TGIFImage;
}
namespace HTMLUn2 {
class TMapItem;
}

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
  platform::TText AltText;
  uint8_t Align = iaBottom;
  bool BorderOff = false;
  // The picture: a cache entry's, a private GIF copy (OwnPicture), or the
  // shared DefaultImage / ErrorImage; null until fetched (or without SRC).
  HTMLUn2::TPicture* Picture = nullptr;  // not owned unless it is OwnPicture
  std::unique_ptr<HTMLUn2::TPicture> OwnPicture;
  QImage PictureMask;                 // white = transparent; null when none
  TSectionList* OwnerList = nullptr;  // not owned
  uint8_t TranspKind = HTMLUn2::trNone;
  bool CacheUser = false;  // this object counts as a user of the cache entry of CacheName
  std::string CacheName;
  QImage CopyBitmap;  // made by GetBitmap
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
  // The picture is the placeholder of a missing one (or there is none).
  bool IsPlaceholder() const;
  // Gives the object a still picture of its own; nothing is fetched then.
  void SetPicture(QImage image);
  // The picture as an animated GIF, or null.
  HTMLGif::TGIFImage* Gif() const { return animated_; }
  // A still of the picture for copying: null for the error picture; a GIF's
  // first frame; a bitmap's image.
  QImage GetBitmap();

  // Fetches (once) and sizes the picture for an available width.
  virtual void SetSize(TSectionList& list, platform::Canvas& canvas, const TFontObj& fontRun, int availableWidth);
  // Registers a floating image with the indentation manager at y.
  void FloatAt(int32_t y, HTMLUn2::IndentManager& indents);
  // Draws with the band's top and baseline in document coordinates.
  virtual void Paint(platform::Canvas& canvas, int x, int32_t bandTop, int32_t baselineY, const TFontObj& fontRun);
  // The point relative to the image when it lies on its last drawn position.
  bool Contains(int x, int32_t y, int& ix, int& iy) const;

 private:
  // The picture as an animation, noted when it is set (so that destroying
  // the object never looks into the picture itself).
  HTMLGif::TGIFImage* animated_ = nullptr;
  void Fetch(TSectionList& list);
  // Decodes a picture sized from its header, before it is first drawn.
  void DecodeForPaint();
  void DrawPicture(platform::Canvas& canvas, int x, int32_t top, int32_t o);
};

// The name an image source is known by in the cache and the pending list:
// upper-cased and trimmed.
std::string UpperSource(const std::string& source);

// Gets a picture for a source: from the image cache, else from the
// application's OnBitmapRequest or OnImageRequest when assigned, else from
// the file; a new picture enters the cache (born with one user, the caller).
// transparent comes in as trLowerLeft when TRANSP asked for a mask and goes
// out as the kind of mask given; pending: the application delivers it
// later. Null when there is none. When the cache cannot take a new picture,
// it is handed to kept and the caller owns it (no cache use is counted).
HTMLUn2::TPicture* FetchImage(const std::string& source, uint8_t& transparent, QImage& mask, bool& fromCache,
                              bool& pending, TSectionList& list, std::unique_ptr<HTMLUn2::TPicture>& kept);

// The ALIGN keywords of an image: TOP, MIDDLE and ABSMIDDLE, LEFT, RIGHT
// (upper-cased first); anything else keeps BOTTOM.
uint8_t ImageAlignOf(const std::string& text);

// The images of one text section in text order: each is added with the
// marker at the end of the section's text, so CharIndex only grows along the
// list and the lookups below are binary searches.
class TImageObjList : public HTMLUn2::TFreeList<TImageObj> {
 public:
  void DuplicateFrom(TSectionList& list, const TImageObjList& source);
  // Index of the first image at or after pos (Count() when none is).
  int IndexAtOrAfter(int pos) const;
  TImageObj* PictureAt(int pos) const;
  // BoxHeight / BoxWidth of the image at pos, or -1 when none is there.
  int HeightAt(int pos, uint8_t& align) const;
  int WidthAt(int pos, uint8_t& align) const;
  // Distance from pos to the first image at or after it (9999 when none).
  int DistanceToNext(int pos) const;
  // The image under a point (paint X, document Y) and the point relative to it.
  bool ImageAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) const;
  // The same for link lookups: also the image's ISMAP, text index, form
  // control and, for USEMAP, the document's map of that name (null when none).
  bool LinkImageAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy, bool& serverMap, int& charIndex,
                   TFormControlObj*& control, const HTMLUn2::TMapItem*& map) const;
};

}  // namespace Htmlsubs
