#include "Htmlsubs/ImageObj.h"

#include <QIODevice>

#include <algorithm>
#include <cctype>

#include "HTMLUn2/Images.h"
#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/SectionList.h"
#include "platform/FileNames.h"

namespace Htmlsubs {

std::string UpperSource(const std::string& source) {
  std::size_t a = 0, b = source.size();
  while (a < b && static_cast<unsigned char>(source[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(source[b - 1]) <= ' ') --b;
  std::string s = source.substr(a, b - a);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

QImage FetchImage(const std::string& source, int& transparent, QImage& mask, bool& fromCache, bool& pending,
                  TSectionList& list) {
  mask = QImage();
  fromCache = false;
  pending = false;
  if (source.empty()) return {};
  // FIXME: the image cache, the transparency that comes with a picture and
  // GIF animation join here with the inline-image work; this reads the
  // picture only.
  (void)transparent;
  if (list.OnBitmapRequest) {
    QImage bitmap;
    platform::TColor color = -1;
    list.OnBitmapRequest(list.Viewer, source, bitmap, color);
    return bitmap;
  }
  if (list.OnImageRequest) {
    QIODevice* stream = nullptr;
    list.OnImageRequest(list.Viewer, source, stream);
    if (stream == &HTMLUn2::WaitStream()) {
      pending = true;
      return {};
    }
    auto bitmap = HTMLUn2::ReadImageStream(stream, true);
    return bitmap ? bitmap->Image : QImage();
  }
  auto bitmap = HTMLUn2::ReadImageFile(source, true);
  return bitmap ? bitmap->Image : QImage();
}

TImageObj::TImageObj(int pos) : CharIndex(static_cast<int16_t>(pos)) {}

TImageObj::TImageObj(int pos, const HTMLUn2::TAttributeList& /*attributes*/) : TImageObj(pos) {
  // FIXME: SRC, ALT, ALIGN, ISMAP, USEMAP, BORDER, TRANSP, HEIGHT, WIDTH and
  // HSPACE are read by the inline-image work.
}

TImageObj::TImageObj(TSectionList& list, const TImageObj& s)
    : CharIndex(s.CharIndex),
      AttrHeight(s.AttrHeight),
      AttrWidth(s.AttrWidth),
      WidthIsPercent(s.WidthIsPercent),
      PicHeight(s.PicHeight),
      PicWidth(s.PicWidth),
      SizeKnown(s.SizeKnown),
      SrcName(s.SrcName),
      AltText(s.AltText),
      Align(s.Align),
      BorderOff(s.BorderOff),
      Picture(s.Picture),
      PictureMask(s.PictureMask),
      OwnerList(&list),
      ServerMap(s.ServerMap),
      SideGap(s.SideGap) {}

TImageObj::~TImageObj() = default;

void TImageObj::SetSize(TSectionList& list, platform::Canvas&, const TFontObj& fontRun, int availableWidth) {
  OwnerList = &list;
  if (!SizeKnown) {
    const int nw = Picture.isNull() ? 24 : Picture.width();
    const int nh = Picture.isNull() ? 24 : Picture.height();
    if (WidthIsPercent) {
      PicWidth = static_cast<int16_t>(MulDiv(availableWidth, AttrWidth, 100));
      PicHeight = static_cast<int16_t>(AttrHeight ? AttrHeight : nh);
    } else {
      if (AttrWidth && AttrHeight) {
        PicWidth = AttrWidth;
        PicHeight = AttrHeight;
      } else if (AttrHeight) {
        PicHeight = AttrHeight;
        PicWidth = static_cast<int16_t>(MulDiv(AttrHeight, nw, nh));
      } else if (AttrWidth) {
        PicWidth = AttrWidth;
        PicHeight = static_cast<int16_t>(MulDiv(AttrWidth, nh, nw));
      } else {
        PicWidth = static_cast<int16_t>(nw);
        PicHeight = static_cast<int16_t>(nh);
      }
      SizeKnown = !Picture.isNull() || (AttrWidth && AttrHeight);
    }
  }
  BoxHeight = PicHeight;
  BoxWidth = PicWidth;
  HasBorder = fontRun.IsLink() && !BorderOff;
  if (HasBorder) {
    BoxHeight = static_cast<int16_t>(BoxHeight + 2);
    BoxWidth = static_cast<int16_t>(BoxWidth + 2);
  }
}

void TImageObj::FloatAt(int32_t y, HTMLUn2::IndentManager& indents) {
  const int w = BoxWidth + SideGap;
  if (Align == iaLeft) {
    FloatX = static_cast<int16_t>(indents.LeftAt(y) - indents.LeftLimit);
    indents.AddFloat(y, w, BoxHeight, HTMLUn2::fkLeft);
  } else if (Align == iaRight) {
    // The band starts w before the right side; the gap lies on the image's left.
    FloatX = static_cast<int16_t>(indents.RightAt(y) - indents.LeftLimit - BoxWidth);
    indents.AddFloat(y, w, BoxHeight, HTMLUn2::fkRight);
  }
}

void TImageObj::Paint(platform::Canvas& canvas, int x, int32_t bandTop, int32_t baselineY, const TFontObj& fontRun) {
  const int32_t o = OwnerList ? OwnerList->YOffset : 0;
  int32_t top;
  switch (Align) {
    case iaMiddle: top = baselineY + fontRun.Descent - fontRun.TextHeight / 2 - BoxHeight / 2; break;
    case iaBottom: top = baselineY - BoxHeight; break;
    default: top = bandTop; break;
  }
  const int b = HasBorder ? 1 : 0;
  PaintX = static_cast<int16_t>(x + b);
  PaintY = top + b;
  const platform::Rect box{x + b, static_cast<int>(top - o + b), x + b + PicWidth,
                           static_cast<int>(top - o + b + PicHeight)};
  if (!Picture.isNull()) {
    canvas.DrawImage(box, Picture);
  } else {
    platform::CanvasStateGuard guard(canvas);
    canvas.brush.Color = platform::clGray;
    canvas.FrameRect(box);
  }
  if (HasBorder) {
    platform::CanvasStateGuard guard(canvas);
    canvas.pen.Color = fontRun.Font->Color();
    canvas.brush.Style = platform::BrushStyle::Clear;
    canvas.Rectangle({x, static_cast<int>(top - o), x + BoxWidth, static_cast<int>(top - o + BoxHeight)});
  }
}

bool TImageObj::Contains(int x, int32_t y, int& ix, int& iy) const {
  const int w = HasBorder ? BoxWidth - 2 : BoxWidth;
  const int h = HasBorder ? BoxHeight - 2 : BoxHeight;
  if (x - PaintX >= 0 && x - PaintX < w && y - PaintY >= 0 && y - PaintY < h) {
    ix = x - PaintX;
    iy = static_cast<int>(y - PaintY);
    return true;
  }
  return false;
}

void TImageObjList::DuplicateFrom(TSectionList& list, const TImageObjList& source) {
  for (const auto& img : source) Add(std::make_unique<TImageObj>(list, *img));
}

TImageObj* TImageObjList::PictureAt(int pos) const {
  for (const auto& img : *this)
    if (img->CharIndex == pos) return img.get();
  return nullptr;
}

int TImageObjList::HeightAt(int pos, uint8_t& align) const {
  TImageObj* img = PictureAt(pos);
  if (!img) return -1;
  align = img->Align;
  return img->BoxHeight;
}

int TImageObjList::WidthAt(int pos, uint8_t& align) const {
  TImageObj* img = PictureAt(pos);
  if (!img) return -1;
  align = img->Align;
  return img->BoxWidth;
}

int TImageObjList::DistanceToNext(int pos) const {
  for (const auto& img : *this)
    if (img->CharIndex >= pos) return img->CharIndex - pos;
  return 9999;
}

bool TImageObjList::ImageAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) const {
  for (const auto& img : *this)
    if (img->Contains(x, y, ix, iy)) {
      obj = img.get();
      return true;
    }
  return false;
}

}  // namespace Htmlsubs
