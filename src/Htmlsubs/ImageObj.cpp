#include "Htmlsubs/ImageObj.h"

#include <QIODevice>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "HTMLUn2/DrawHelpers.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Symbols.h"
#include "HTMLUn2/Transparency.h"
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
  // FIXME: the image cache and GIF animation join here with the
  // inline-image work; this reads the picture and its mask only.
  const bool lowerLeft = transparent == HTMLUn2::trLowerLeft;
  if (list.OnBitmapRequest) {
    QImage bitmap;
    platform::TColor color = -1;
    list.OnBitmapRequest(list.Viewer, source, bitmap, color);
    if (bitmap.isNull()) return {};
    if (color != -1 || lowerLeft) {
      if (auto m = HTMLUn2::MakeImageMask(bitmap, color != -1, color)) mask = m->Image;
      if (color != -1) transparent = HTMLUn2::trGifColor;
    }
    return bitmap;
  }
  HTMLUn2::TTransparency kind = lowerLeft ? HTMLUn2::trLowerLeft : HTMLUn2::trNone;
  std::unique_ptr<HTMLUn2::TBitmap> m;
  std::unique_ptr<HTMLUn2::TBitmap> bitmap;
  if (list.OnImageRequest) {
    QIODevice* stream = nullptr;
    list.OnImageRequest(list.Viewer, source, stream);
    if (stream == &HTMLUn2::WaitStream()) {
      pending = true;
      return {};
    }
    if (!stream) return {};
    bitmap = HTMLUn2::LoadImageStream(stream, kind, m);
  } else {
    bitmap = HTMLUn2::LoadImageFile(source, kind, m);
  }
  if (!bitmap) return {};
  transparent = m ? kind : HTMLUn2::trNone;
  if (m) mask = m->Image;
  return bitmap->Image;
}

TImageObj::TImageObj(int pos) : CharIndex(static_cast<int16_t>(pos)) {}

TImageObj::TImageObj(int pos, const HTMLUn2::TAttributeList& attributes) : TImageObj(pos) {
  using namespace HTMLUn2;
  for (const auto& a : attributes) {
    switch (a->Which) {
      case sySrc:
        SrcName = a->Text;
        break;
      case syAlt:
        AltText = a->Text;
        break;
      case syAlign: {
        const std::string v = UpperSource(a->Text);
        if (v == "TOP")
          Align = iaTop;
        else if (v == "MIDDLE" || v == "ABSMIDDLE")
          Align = iaMiddle;
        else if (v == "LEFT")
          Align = iaLeft;
        else if (v == "RIGHT")
          Align = iaRight;
        break;
      }
      case syIsMap:
        ServerMap = true;
        break;
      case syUseMap: {
        ClientMap = true;
        std::string name = UpperSource(a->Text);
        if (name.size() > 1 && name[0] == '#') name.erase(0, 1);
        ClientMapName = name;
        break;
      }
      case syBorder:
        BorderOff = a->Value == 0;
        break;
      case syTransp:
        TranspKind = 1;
        break;
      case syHeight:
        AttrHeight = static_cast<int16_t>(std::clamp(a->Value, 0, 32767));
        break;
      case syWidth:
        if (a->Text.find('%') == std::string::npos) {
          AttrWidth = static_cast<int16_t>(std::clamp(a->Value, 0, 32767));
        } else if (a->Value >= 1 && a->Value <= 100) {
          AttrWidth = static_cast<int16_t>(a->Value);
          WidthIsPercent = true;
        }
        break;
      case syHSpace:
        SideGap = static_cast<int16_t>(std::min<int64_t>(std::llabs(int64_t{a->Value}), 20));
        break;
      default:
        break;
    }
  }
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
      Placeholder(s.Placeholder),
      Fetched(s.Fetched),
      TranspKind(s.TranspKind),
      OwnerList(&list),
      ServerMap(s.ServerMap),
      SideGap(s.SideGap) {}

TImageObj::~TImageObj() = default;

bool TImageObj::ShowsPlaceholder() const {
  return Placeholder || Picture.isNull() || (OwnerList && !OwnerList->ImagesOn);
}

void TImageObj::SetSize(TSectionList& list, platform::Canvas&, const TFontObj& fontRun, int availableWidth) {
  OwnerList = &list;
  if (list.ImagesOn && !Fetched && Picture.isNull() && !SrcName.empty()) {
    Fetched = true;
    std::string name = SrcName;
    if (!list.OnBitmapRequest && !list.OnImageRequest && list.ExpandSourceName) name = list.ExpandSourceName(name);
    const std::string key = UpperSource(name);
    bool pending = false;
    for (const TPendingImage& p : list.PendingImages)
      if (p.Source == key) pending = true;
    if (!pending) {
      int transparent = TranspKind;
      bool fromCache = false;
      Picture = FetchImage(name, transparent, PictureMask, fromCache, pending, list);
      if (!Picture.isNull()) TranspKind = static_cast<uint8_t>(transparent);
    }
    if (Picture.isNull() && pending) {
      Picture = HTMLUn2::DefaultImage().Image;
      Placeholder = true;
      list.PendingImages.push_back({key, this});
    } else if (Picture.isNull()) {
      Picture = HTMLUn2::ErrorImage().Image;
      PictureMask = HTMLUn2::ErrorImageMask().Image;
      TranspKind = 1;
      Placeholder = true;
    }
  }
  const bool placeholder = Placeholder || Picture.isNull() || !list.ImagesOn;
  const QImage& natural = list.ImagesOn && !Picture.isNull() ? Picture : HTMLUn2::DefaultImage().Image;
  const int nw = std::max(1, natural.width());
  const int nh = std::max(1, natural.height());
  if (!SizeKnown) {
    if (placeholder) {
      if (AttrWidth && AttrHeight && !WidthIsPercent) {
        PicWidth = AttrWidth;
        PicHeight = AttrHeight;
        SizeKnown = true;
      } else {
        PicWidth = static_cast<int16_t>(nw);
        PicHeight = static_cast<int16_t>(nh);
      }
    } else if (WidthIsPercent) {
      PicWidth = static_cast<int16_t>(MulDiv(availableWidth, AttrWidth, 100));
      PicHeight = static_cast<int16_t>(AttrHeight ? AttrHeight : nh);
    } else {
      if (AttrWidth && AttrHeight) {
        PicWidth = AttrWidth;
        PicHeight = AttrHeight;
      } else if (AttrHeight) {
        PicHeight = AttrHeight;
        PicWidth = static_cast<int16_t>(std::min(MulDiv(AttrHeight, nw, nh), 32767));
      } else if (AttrWidth) {
        PicWidth = AttrWidth;
        PicHeight = static_cast<int16_t>(std::min(MulDiv(AttrWidth, nh, nw), 32767));
      } else {
        PicWidth = static_cast<int16_t>(std::min(nw, 32767));
        PicHeight = static_cast<int16_t>(std::min(nh, 32767));
      }
      SizeKnown = true;
    }
  }
  if (placeholder && !SizeKnown) {
    // Room for the ALT text beside the 24-pixel picture area.
    const platform::FontMetrics& m = platform::FontMetrics::For("Arial", 8, 0);
    const int tw = m.TextWidth(AltText.data(), static_cast<int>(AltText.size())) + 2;
    const int th = m.Height < 25 ? 24 : m.Height;
    PicWidth = static_cast<int16_t>(std::max<int>(PicWidth, tw + 24));
    PicHeight = static_cast<int16_t>(std::max<int>(PicHeight, th));
  }
  BoxHeight = PicHeight;
  BoxWidth = PicWidth;
  HasBorder = fontRun.IsLink() && !BorderOff;
  if (HasBorder) {
    BoxHeight = static_cast<int16_t>(std::min(BoxHeight + 2, 32767));
    BoxWidth = static_cast<int16_t>(std::min(BoxWidth + 2, 32767));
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
  const bool printing = canvas.IsPrinter() || (OwnerList && OwnerList->ForPrinter);
  const bool placeholder = ShowsPlaceholder();
  int32_t top;
  switch (Align) {
    case iaMiddle:
      top = baselineY + fontRun.Descent - fontRun.TextHeight / 2 - BoxHeight / 2;
      break;
    case iaBottom:
      top = baselineY - BoxHeight;
      break;
    default:
      top = bandTop;
      break;
  }
  platform::CanvasStateGuard guard(canvas);
  canvas.brush.Style = platform::BrushStyle::Clear;
  const platform::TColor textColour = canvas.Font().Color;
  platform::FontSpec alt{"Arial", 8, 0, platform::clBlack};
  canvas.SetFont(alt);
  const int inset = placeholder ? 4 : 0;
  const int b = HasBorder ? 1 : 0;
  const int wy = static_cast<int>(top - o);  // window Y of the box
  if (!(placeholder && (PicHeight <= 23 || PicWidth <= 23))) {
    PaintX = static_cast<int16_t>(x + inset + b);
    PaintY = top + inset + b;
    const QImage& picture = placeholder ? (Picture.isNull() ? HTMLUn2::DefaultImage().Image : Picture) : Picture;
    // The placeholders keep their natural size; pictures are stretched.
    const int w = placeholder ? picture.width() : PicWidth;
    const int h = placeholder ? picture.height() : PicHeight;
    const int px = x + inset + b;
    const int py = wy + inset + b;
    if (!PictureMask.isNull() && !printing && !(OwnerList && !OwnerList->ImagesOn))
      HTMLUn2::DrawTransparentImage(canvas, picture, PictureMask, px, py, w, h);
    else
      canvas.DrawImage({px, py, px + w, py + h}, picture);
  } else {
    PaintX = static_cast<int16_t>(x + b);
    PaintY = top + b;
  }
  canvas.SetTextAlign(platform::TextAlign::Top);
  const platform::TColor background = OwnerList ? OwnerList->BackgroundColor : platform::clWhite;
  if (placeholder && !HasBorder) {
    canvas.SetFontColor(textColour);
    canvas.SetBackMode(platform::BackMode::Transparent);
    HTMLUn2::DrawWrappedText(canvas, x + 24, wy + 2, x + PicWidth - 2, wy + PicHeight - 2, AltText);
    HTMLUn2::DrawBevel(canvas, printing, background, x, wy, x + PicWidth, wy + PicHeight, false);
  }
  if (HasBorder) {
    canvas.pen.Color = fontRun.Font->Color();
    canvas.pen.Style = platform::PenStyle::Solid;
    canvas.pen.Width = 1;
    canvas.SetFontColor(fontRun.Font->Color());
    if (placeholder) {
      canvas.SetBackMode(platform::BackMode::Transparent);
      HTMLUn2::DrawWrappedText(canvas, x + 24, wy + 2, x + BoxWidth - 2, wy + BoxHeight - 2, AltText);
    }
    canvas.brush.Style = platform::BrushStyle::Clear;
    canvas.Rectangle({x, wy, x + BoxWidth, wy + BoxHeight});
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
