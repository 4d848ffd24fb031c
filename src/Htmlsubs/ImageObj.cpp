/*
 * Builds image objects from tag attributes, gets their pictures, sizes them for layout, draws them
 * and answers hit tests. SetSize comes first: it ties the object to its document, starts the one
 * fetch and works out the box that FloatAt and Paint rely on. A fetch goes through the shared
 * image cache, then to the application's handlers or a file, and ends with a picture, a wait or
 * the error picture. Paint records where the picture landed, and Contains and the list's lookups
 * by point use that record. Objects also share the document's lists of animated and pending images
 * and hold counted uses of cache entries, so copying and destruction must keep these in step.
 */
#include "Htmlsubs/ImageObj.h"

#include <QIODevice>
#include <algorithm>
#include <cctype>

#include "HTMLGif/GifImage.h"
#include "HTMLUn2/DrawHelpers.h"
#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Symbols.h"
#include "HTMLUn2/Transparency.h"
#include "Htmlsubs/Fonts.h"
#include "Htmlsubs/SectionList.h"
#include "platform/FileNames.h"
#include "platform/Limits.h"
#include "platform/Streams.h"

namespace Htmlsubs {

using HTMLUn2::TBitmap;
using HTMLUn2::TPicture;

namespace {

// HSPACE is at most this many pixels.
constexpr int kMaxSideGap = 20;
// A placeholder box is at least this high and this much wider than its ALT text.
constexpr int kPlaceholderMin = 24;
using platform::kMaxImageBox;

// Clamps before narrowing to 16 bits: -5 becomes 0 and anything above kMaxImageBox becomes that
// limit.
int16_t BoxSize(int v) { return static_cast<int16_t>(std::clamp(v, 0, kMaxImageBox)); }

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // UTF-8 bytes are where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Strips control characters as well as spaces from both ends. The unsigned comparison keeps UTF-8
// bytes above 127 from counting as blanks.
std::string Trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// The extension of a file name (from its last "." after the last separator),
// or empty when it is longer than 6 characters.
std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t sep = name.find_last_of("/\\:");
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension.
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
  std::string ext = name.substr(dot);
  // The limit counts the dot, so ".jpeg" (5) passes.
  if (ext.size() > 6) return {};
  return ext;
}

bool IsGifKind(const std::string& bytes) {
  const HTMLUn2::TImageKind k = HTMLUn2::ImageKindOf(bytes.data(), bytes.size());
  return k == HTMLUn2::ikGif87 || k == HTMLUn2::ikGif89;
}

// The whole of a device, from its start (bounded by the image size limit);
// false when it is too large or cannot be read.
bool ReadDevice(QIODevice* device, std::string& bytes) {
  if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) return false;
  // A sequential device has no size to check and cannot seek, so it is refused.
  if (device->isSequential() || device->size() > platform::kMaxImageFileBytes) return false;
  const qint64 keep = device->pos();
  device->seek(0);
  const bool read = platform::ReadToEnd(*device, platform::kMaxImageFileBytes, bytes);
  // The position goes back even after a failed read, since FetchImage may hand the same device on
  // to LoadImageStream.
  device->seek(keep);
  return read;
}

}  // namespace

// Makes the key of both the image cache and the pending list, so sources that differ only in case
// or outer blanks share one entry.
std::string UpperSource(const std::string& source) { return Upper(Trimmed(source)); }

// The text is not trimmed, and any word not listed here, or none, means bottom.
uint8_t ImageAlignOf(const std::string& text) {
  const std::string a = Upper(text);
  if (a == "TOP") return iaTop;
  if (a == "MIDDLE" || a == "ABSMIDDLE") return iaMiddle;
  if (a == "LEFT") return iaLeft;
  if (a == "RIGHT") return iaRight;
  return iaBottom;
}

// ------------------------------------------------------------------ fetch

TPicture* FetchImage(const std::string& source, uint8_t& transparent, QImage& mask, bool& fromCache, bool& pending,
                     TSectionList& list, std::unique_ptr<TPicture>& kept) {
  // The outputs are cleared before any return, but transparent is left alone: it comes in as the
  // tag's wish and goes out as what was found. A null result with pending set means wait, and
  // without it means failure. When kept is filled, the caller owns the returned picture; otherwise
  // the cache does.
  mask = QImage();
  fromCache = false;
  pending = false;
  kept.reset();
  if (source.empty()) return nullptr;
  // The image unit starts on first use and then empties the cache: start it
  // before anything enters the cache.
  (void)HTMLUn2::ScreenColorDepth();
  const std::string name = UpperSource(source);
  HTMLUn2::TStringBitmapList& cache = HTMLUn2::ImageCache();

  // 1. The cache: the picture is decoded once per name.
  const int index = cache.IndexOf(name);
  if (index >= 0) {
    HTMLUn2::TBitmapItem* item = cache.Objects(index);
    TPicture* picture = cache.TakeImage(index);
    fromCache = true;
    if (auto* bitmap = dynamic_cast<TBitmap*>(picture)) {
      // A colour-based transparency stored with the picture overrides what the tag asked for.
      if (item->Transparency == HTMLUn2::trGifColor || item->Transparency == HTMLUn2::trPngColor)
        transparent = item->Transparency;
      // The lower-left mask is built only when a tag first asks for it, then stays on the cache
      // item for later users of the same picture.
      if (transparent == HTMLUn2::trLowerLeft && !item->Mask) {
        item->Mask = HTMLUn2::MakeImageMask(bitmap->Pixels(), false, 0);
        if (item->Mask) item->Transparency = HTMLUn2::trLowerLeft;
      }
      if (item->Mask) mask = item->Mask->Image;
    }
    return picture;
  }

  // 2. The application, else the file.
  std::unique_ptr<TPicture> result;
  std::unique_ptr<TBitmap> maskBitmap;
  // A handler replaces the sources after it: with OnBitmapRequest set, OnImageRequest is not
  // asked, and with either set no file is tried, even if the handler supplies nothing.
  if (list.OnBitmapRequest) {
    QImage bitmap;
    platform::TColor color = -1;
    list.OnBitmapRequest(list.Viewer, source, bitmap, color);
    if (!bitmap.isNull()) {
      // -1 means that the handler named no transparent colour. Only then does the tag's own
      // lower-left wish apply.
      if (color != -1) {
        maskBitmap = HTMLUn2::MakeImageMask(bitmap, true, color);
        transparent = HTMLUn2::trGifColor;
      } else if (transparent == HTMLUn2::trLowerLeft) {
        maskBitmap = HTMLUn2::MakeImageMask(bitmap, false, 0);
      }
      result = std::make_unique<TBitmap>(bitmap);
    }
  } else if (list.OnImageRequest) {
    QIODevice* stream = nullptr;
    list.OnImageRequest(list.Viewer, source, stream);
    // This stream is a marker recognised by its address and is not read. The return comes before
    // the cache step, so nothing is stored under the name yet.
    if (stream == &HTMLUn2::WaitStream()) {
      pending = true;
      return nullptr;
    }
    std::string bytes;
    if (stream && ReadDevice(stream, bytes) && !bytes.empty()) {
      bool single = true;
      // A GIF is recognised by its bytes here, whatever the name says. The still loader below runs
      // only if this gives no picture and single is still true.
      if (IsGifKind(bytes)) result = HTMLGif::CreateAnimatedGifFromStream(std::string_view(bytes), single);
      if (!result && single) {
        // The loader may change the transparency, so the value goes through a variable of the enum
        // type and is copied back. WhenDrawn puts off the decoding, which is why DecodeForPaint
        // checks for failure later.
        auto t = static_cast<HTMLUn2::TTransparency>(transparent);
        result = HTMLUn2::LoadImageStream(stream, t, maskBitmap, HTMLUn2::TDecode::WhenDrawn);
        transparent = t;
      }
    }
  } else {
    bool single = true;
    const std::string ext = ExtensionOf(source);
    // Files are told apart by extension instead: a GIF named "a.png" goes to the general loader.
    if (Upper(ext) == ".GIF") result = HTMLGif::CreateAnimatedGifFromFile(source, single);
    if (!result && single) {
      auto t = static_cast<HTMLUn2::TTransparency>(transparent);
      result = HTMLUn2::LoadImageFile(source, t, maskBitmap, HTMLUn2::TDecode::WhenDrawn);
      transparent = t;
    }
  }
  // Failures are not cached, so another object with the same source tries again.
  if (!result) return nullptr;

  // 3. Into the cache; it owns the picture from now on.
  if (maskBitmap) mask = maskBitmap->Image;
  // Without a mask the entry is stored as not transparent, whatever the tag asked for.
  const auto kind = maskBitmap ? static_cast<HTMLUn2::TTransparency>(transparent) : HTMLUn2::trNone;
  // Taken before the move. The picture itself stays where it is, so the pointer holds whether the
  // cache or kept ends up owning it.
  TPicture* picture = result.get();
  auto item = std::make_unique<HTMLUn2::TBitmapItem>(std::move(result), std::move(maskBitmap), kind);
  if (cache.AddObject(name, item) < 0) {
    // Not taken: the picture stays the caller's.
    kept = std::move(item->Image);
  }
  return picture;
}

// ----------------------------------------------------------------- object

TImageObj::TImageObj(int pos) : CharIndex(static_cast<int16_t>(pos)) {}

// Attributes are applied in tag order, so a repeated one overwrites the earlier value.
TImageObj::TImageObj(int pos, const HTMLUn2::TAttributeList& attributes) : TImageObj(pos) {
  for (const auto& a : attributes) {
    switch (a->Which) {
      case HTMLUn2::sySrc:
        SrcName = platform::ToUtf8(HTMLUn2::ShortString(a->Text));
        break;
      case HTMLUn2::syAlt:
        AltText = HTMLUn2::ShortString(a->Text);
        break;
      case HTMLUn2::syAlign:
        Align = ImageAlignOf(a->Utf8());
        break;
      case HTMLUn2::syIsMap:
        ServerMap = true;
        break;
      case HTMLUn2::syUseMap: {
        ClientMap = true;
        std::string n = Upper(Trimmed(a->Utf8()));
        // "#map1" becomes "MAP1", the form in which LinkImageAt looks the map up. A lone "#" is
        // kept as it is.
        if (n.size() > 1 && n[0] == '#') n.erase(0, 1);
        ClientMapName = n;
        break;
      }
      case HTMLUn2::syBorder:
        // Only BORDER=0 has an effect: it takes away the frame that SetSize would give an image in
        // a link.
        BorderOff = a->Value == 0;
        break;
      case HTMLUn2::syTransp:
        TranspKind = HTMLUn2::trLowerLeft;
        break;
      // A negative size counts as none: a box cannot be less than empty.
      case HTMLUn2::syHeight:
        AttrHeight = BoxSize(a->Value);
        break;
      case HTMLUn2::syWidth:
        if (!a->Text.empty() && a->Text.back() == u'%') {
          // A percentage outside 1 to 100 is ignored, so WIDTH=120% alone leaves the image without
          // a WIDTH.
          if (a->Value >= 1 && a->Value <= 100) {
            AttrWidth = static_cast<int16_t>(a->Value);
            WidthIsPercent = true;
          }
        } else {
          AttrWidth = BoxSize(a->Value);
          WidthIsPercent = false;
        }
        break;
      case HTMLUn2::syHSpace: {
        // The sign is dropped, and in 64 bits because the lowest 32-bit value has no positive
        // counterpart there. HSPACE=-30 becomes 30 and is then cut to 20.
        const int64_t v = a->Value < 0 ? -int64_t{a->Value} : a->Value;
        SideGap = static_cast<int16_t>(std::min<int64_t>(v, kMaxSideGap));
        break;
      }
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
      OwnerList(&list),
      TranspKind(s.TranspKind),
      ServerMap(s.ServerMap),
      SideGap(s.SideGap) {
  // The copy shares the cached picture, so it takes a use of its own. The destructor of each
  // object then releases exactly one.
  if (s.CacheUser) {
    HTMLUn2::ImageCache().AddUse(s.CacheName);
    CacheUser = true;
    CacheName = s.CacheName;
  }
  // This also replaces the Picture pointer copied above, so that two documents never step the same
  // animation.
  if (HTMLGif::TGIFImage* gif = s.Gif()) {
    // The copy animates (and prints its current frame) on its own.
    auto copy = gif->Duplicate();
    // Stepping frame by frame rebuilds what the frames accumulated.
    for (int i = 2; i <= gif->FrameIndex; ++i) copy->SetFrameIndex(i);
    Picture = copy.get();
    animated_ = copy.get();
    OwnPicture = std::move(copy);
  } else if (s.OwnPicture) {
    // A picture the cache did not take: the copy shows the same still.
    if (auto* b = dynamic_cast<TBitmap*>(s.OwnPicture.get())) {
      // The source frees its own picture when it goes, so sharing the pointer would leave the copy
      // with a dangling one.
      OwnPicture = std::make_unique<TBitmap>(b->Pixels());
      Picture = OwnPicture.get();
    }
  }
}

// AnimatedImages holds bare pointers. The animation is taken out first, while it still exists:
// releasing the cache use, or destroying OwnPicture after this body, may free it.
TImageObj::~TImageObj() {
  if (OwnerList && Gif()) {
    auto& list = OwnerList->AnimatedImages;
    list.erase(std::remove(list.begin(), list.end(), Gif()), list.end());
  }
  if (CacheUser) HTMLUn2::ImageCache().ReleaseUse(CacheName);
}

// Frees any picture owned before, so Picture is set again at once. With Picture set, SetSize does
// not fetch.
void TImageObj::SetPicture(QImage image) {
  OwnPicture = std::make_unique<TBitmap>(std::move(image));
  Picture = OwnPicture.get();
}

// The default and error pictures are single shared objects, so comparing addresses is enough.
bool TImageObj::IsPlaceholder() const {
  return !Picture || Picture == &HTMLUn2::DefaultImage() || Picture == &HTMLUn2::ErrorImage();
}

// Gives a null image for the error picture or when there is no picture.
QImage TImageObj::GetBitmap() {
  if (Picture == &HTMLUn2::ErrorImage()) return QImage();
  if (HTMLGif::TGIFImage* gif = Gif()) return gif->GetBitmap();
  if (auto* b = dynamic_cast<TBitmap*>(Picture)) {
    // A deep copy, made on first request and kept, so that a caller who alters it does not change
    // a picture shared through the cache.
    if (CopyBitmap.isNull()) CopyBitmap = b->Pixels().copy();
    return CopyBitmap;
  }
  return QImage();
}

void TImageObj::Fetch(TSectionList& list) {
  // Names are expanded only when no handler supplies the images. It happens before the key is
  // made, so cache and pending list both use the expanded name.
  if (!list.OnBitmapRequest && !list.OnImageRequest && list.ExpandSourceName)
    SrcName = HTMLUn2::ShortString(list.ExpandSourceName(SrcName));
  const std::string name = UpperSource(SrcName);
  // If another object already waits for this name, the application is not asked again and this
  // object simply joins the queue.
  bool pending = std::any_of(list.PendingImages.begin(), list.PendingImages.end(),
                             [&](const TPendingImage& p) { return p.Source == name; });
  TPicture* picture = nullptr;
  QImage mask;
  bool fromCache = false;
  std::unique_ptr<TPicture> kept;
  if (!pending) picture = FetchImage(SrcName, TranspKind, mask, fromCache, pending, list, kept);
  if (picture) {
    if (!kept) {
      // The name is remembered for the destructor, which must release the same cache entry.
      CacheUser = true;
      CacheName = name;
    }
    // An animation has a current frame, so it cannot be shared as a still can. A cached one is
    // duplicated, one the cache refused is owned here, and one just cached is used directly.
    if (auto* gif = dynamic_cast<HTMLGif::TGIFImage*>(picture)) {
      if (fromCache) {
        // The cached animation is another document's (or was): this object
        // gets a copy of its own, starting at frame 1.
        OwnPicture = gif->Duplicate();
        picture = OwnPicture.get();
      } else if (kept) {
        OwnPicture = std::move(kept);
      }
      animated_ = static_cast<HTMLGif::TGIFImage*>(picture);
      list.AnimatedImages.push_back(animated_);
    } else {
      if (kept) OwnPicture = std::move(kept);
      PictureMask = mask;
    }
    Picture = picture;
  } else if (pending) {
    Picture = &HTMLUn2::DefaultImage();
    // Every waiting object has its own entry, so one name may appear several times.
    list.PendingImages.push_back({name, this});
  } else {
    // The error picture also keeps SetSize from fetching again at each layout, since Picture is no
    // longer null.
    Picture = &HTMLUn2::ErrorImage();
    PictureMask = HTMLUn2::ErrorImageMask().Image;
    TranspKind = HTMLUn2::trLowerLeft;
  }
}

void TImageObj::SetSize(TSectionList& list, platform::Canvas& canvas, const TFontObj& fontRun, int availableWidth) {
  OwnerList = &list;
  // Runs once for an object: Fetch always leaves Picture set, to a placeholder if nothing else.
  // While images are off the fetch is put off to a later layout.
  if (list.ImagesOn && !Picture && !SrcName.empty()) Fetch(list);

  // While images are off (or there is no picture) sizing uses DefaultImage.
  const TPicture* shown = list.ImagesOn && Picture ? Picture : &HTMLUn2::DefaultImage();
  const bool missing = !list.ImagesOn || IsPlaceholder();
  // Once the size is final, later layouts skip this block and only the border is worked out again.
  if (!SizeKnown) {
    const int nw = shown->Width();
    const int nh = shown->Height();
    if (shown == &HTMLUn2::ErrorImage() || shown == &HTMLUn2::DefaultImage()) {
      // With both sizes given in pixels the box is final before the picture arrives, so its
      // arrival does not move the text.
      if (AttrWidth && AttrHeight && !WidthIsPercent) {
        PicWidth = AttrWidth;
        PicHeight = AttrHeight;
        SizeKnown = true;
      } else {
        // Not final: measured again once the picture comes.
        PicWidth = BoxSize(nw);
        PicHeight = BoxSize(nh);
      }
    } else if (WidthIsPercent) {
      // Recomputed at every layout, since the available width changes.
      PicWidth = BoxSize(MulDiv(availableWidth, AttrWidth, 100));
      // Only the width follows the percentage: in 400 pixels, WIDTH=50% makes a 300 x 100 picture
      // 200 wide and still 100 high.
      PicHeight = BoxSize(AttrHeight ? AttrHeight : nh);
    } else {
      if (AttrWidth && AttrHeight) {
        PicWidth = AttrWidth;
        PicHeight = AttrHeight;
      } else if (AttrHeight) {
        PicHeight = AttrHeight;
        // Keeps the proportions: HEIGHT=50 on a 200 x 100 picture gives 50 * 200 / 100 = 100 wide.
        PicWidth = BoxSize(MulDiv(AttrHeight, nw, nh));
      } else if (AttrWidth) {
        PicWidth = AttrWidth;
        PicHeight = BoxSize(MulDiv(AttrWidth, nh, nw));
      } else {
        PicWidth = BoxSize(nw);
        PicHeight = BoxSize(nh);
      }
      SizeKnown = true;
    }
  }
  if (missing && !SizeKnown) {
    // The placeholder is large enough for its ALT text in Arial 8.
    platform::CanvasStateGuard guard(canvas);
    canvas.SetFont({"Arial", 8, 0, platform::clBlack});
    // ALT text 60 pixels wide gives 62 here and a box at least 86 wide. The extra 24 is the room
    // left of the text, where Paint starts it at x + 24.
    const int tw = canvas.TextWidth(AltText) + 2;
    int th = canvas.TextHeight();
    if (th < 25) th = kPlaceholderMin;
    PicWidth = BoxSize(std::max<int>(PicWidth, tw + kPlaceholderMin));
    PicHeight = BoxSize(std::max<int>(PicHeight, th));
  }
  BoxHeight = PicHeight;
  BoxWidth = PicWidth;
  // Only links get a frame. It adds one pixel on each side, hence 2 to both box sizes, while
  // PicWidth and PicHeight stay those of the picture.
  HasBorder = fontRun.IsLink() && !BorderOff;
  if (HasBorder) {
    BoxHeight = static_cast<int16_t>(BoxHeight + 2);
    BoxWidth = static_cast<int16_t>(BoxWidth + 2);
  }
}

// Reserves the band that text must flow around, and keeps FloatX relative to LeftLimit. Alignments
// other than left and right reserve nothing.
void TImageObj::FloatAt(int32_t y, HTMLUn2::IndentManager& indents) {
  const int w = BoxWidth + SideGap;
  if (Align == iaLeft) {
    FloatX = static_cast<int16_t>(indents.LeftAt(y) - indents.LeftLimit);
    // The band is wider than the image by the gap, which falls on the image's right.
    indents.AddFloat(y, w, BoxHeight, HTMLUn2::fkLeft);
  } else if (Align == iaRight) {
    // The band starts w before the right side; the gap lies on the image's left.
    FloatX = static_cast<int16_t>(indents.RightAt(y) - indents.LeftLimit - BoxWidth);
    indents.AddFloat(y, w, BoxHeight, HTMLUn2::fkRight);
  }
}

void TImageObj::DecodeForPaint() {
  auto* bitmap = dynamic_cast<TBitmap*>(Picture);
  // Animations and a missing picture are not TBitmap objects and need no check.
  if (!bitmap) return;
  // Called for its effect: it forces the decoding that was put off, and Failed is asked only after
  // that.
  bitmap->Pixels();
  // A picture sized from its header whose data proves unreadable shows the
  // error picture in the box it was laid out with.
  if (bitmap->Failed()) {
    Picture = &HTMLUn2::ErrorImage();
    PictureMask = HTMLUn2::ErrorImageMask().Image;
    TranspKind = HTMLUn2::trLowerLeft;
  }
}

void TImageObj::DrawPicture(platform::Canvas& canvas, int x, int32_t top, int32_t o) {
  // top is a document position. Taking away the scroll offset and clamping gives a coordinate that
  // GDI can hold.
  const int y = static_cast<int>(HTMLUn2::ClampToGdi(top - o));
  const platform::Rect dst{x, y, x + PicWidth, y + PicHeight};
  const bool printing = canvas.IsPrinter() || (OwnerList && OwnerList->ForPrinter);
  const bool isError = Picture == &HTMLUn2::ErrorImage();
  const bool isDefault = Picture == &HTMLUn2::DefaultImage();
  if (HTMLGif::TGIFImage* gif = Gif()) {
    if (!printing) {
      HTMLGif::TGIFImage::TBackground bg;
      bg.Color =
          static_cast<uint32_t>(platform::ColorToRGB(OwnerList ? OwnerList->BackgroundColor : platform::clWhite));
      // An animation needs to know what lies behind it. A cell's own colour comes first; otherwise
      // the document's image goes along with the scroll offset, which its position depends on. The
      // document can itself be the owner cell, and then the second branch applies.
      if (OwnerCell && OwnerCell != static_cast<TCell*>(OwnerList) && OwnerCell->HasBackground) {
        bg.Color = static_cast<uint32_t>(platform::ColorToRGB(OwnerCell->BackgroundColor));
      } else if (OwnerList) {
        const QImage* image = OwnerList->BackgroundImage.isNull() ? nullptr : &OwnerList->BackgroundImage;
        bg.Image = image;
        bg.YOffset = OwnerList->YOffset;
      }
      gif->SetDrawEnabled(true);
      gif->Draw(canvas, bg, x, y, PicWidth, PicHeight);
      // Drawn into the area this paint covers, it shows; a section reaching
      // into the area draws its images outside it too, which stay hidden.
      if (platform::Rect{x, y, x + PicWidth, y + PicHeight}.Intersects(canvas.ClipRect())) gif->DrawnInPaint = true;
    } else {
      // Paper gets one still, the current frame, with no page background behind it.
      canvas.DrawImage(dst, gif->CurrentOnWhite());
    }
    return;
  }
  auto* bitmap = dynamic_cast<TBitmap*>(Picture);
  if (!bitmap) return;
  const QImage& pixels = bitmap->Pixels();
  // The error picture counts as masked whatever TranspKind says, but without a mask image nothing
  // is treated as transparent.
  const bool masked = (TranspKind != HTMLUn2::trNone || isError) && !PictureMask.isNull();
  // The shared placeholders keep their natural size.
  const platform::Rect natural{x, y, x + bitmap->Width(), y + bitmap->Height()};
  if (!printing && masked) {
    HTMLUn2::DrawTransparentImage(canvas, pixels, PictureMask, x, y, isError ? bitmap->Width() : PicWidth,
                                  isError ? bitmap->Height() : PicHeight);
  } else if (masked) {
    // On paper the transparent parts are white.
    QImage onWhite = pixels.convertToFormat(QImage::Format_RGB32);
    // Both sizes bound the loops because the mask need not match the picture. White in the mask
    // marks the transparent parts. RGB32 lets setPixel take a colour, where a palette image would
    // want an index.
    for (int yy = 0; yy < onWhite.height() && yy < PictureMask.height(); ++yy)
      for (int xx = 0; xx < onWhite.width() && xx < PictureMask.width(); ++xx)
        if (HTMLUn2::MaskIsWhite(PictureMask, xx, yy)) onWhite.setPixel(xx, yy, qRgb(255, 255, 255));
    canvas.DrawImage(isError ? natural : dst, onWhite);
  } else {
    canvas.DrawImage(isError || isDefault ? natural : dst, pixels);
  }
}

void TImageObj::Paint(platform::Canvas& canvas, int x, int32_t bandTop, int32_t baselineY, const TFontObj& fontRun) {
  const int32_t o = OwnerList ? OwnerList->YOffset : 0;
  const bool imagesOn = !OwnerList || OwnerList->ImagesOn;
  // Must come before the placeholder test: a picture that fails to decode turns into the error
  // picture here, and the inset and ALT text depend on that.
  if (imagesOn) DecodeForPaint();
  const bool placeholder = !imagesOn || IsPlaceholder();
  platform::CanvasStateGuard guard(canvas);
  canvas.brush.Style = platform::BrushStyle::Clear;
  const platform::TColor fontColor = fontRun.Font->Color();
  canvas.SetFont({"Arial", 8, 0, platform::clBlack});
  // Placeholders sit 4 pixels inside their frame; b makes room for the link border.
  const int inset = placeholder ? 4 : 0;
  const int b = HasBorder ? 1 : 0;

  int32_t top;
  switch (Align) {
    case iaMiddle:
      // Centres the box on the text: baseline 100, descent 4, text height 16 and box 40 give 100 +
      // 4 - 8 - 20 = 76. The box spans 76 to 116 and the text 88 to 104, both centred on 96.
      top = baselineY + fontRun.Descent() - fontRun.TextHeight() / 2 - BoxHeight / 2;
      break;
    case iaBottom:
      top = baselineY - BoxHeight;
      break;
    default:
      // Top, and the floating left and right images, hang from the top of the band.
      top = bandTop;
      break;
  }
  // Hit tests use where the picture's box lies, drawn or not.
  PaintX = static_cast<int16_t>(x + b);
  // Kept as a document position, without the scroll offset, because Contains compares it with a
  // document y.
  PaintY = top + b;
  // A placeholder smaller than 24 x 24 shows only its frame and text.
  if (!(placeholder && (PicHeight <= 23 || PicWidth <= 23))) {
    PaintX = static_cast<int16_t>(x + inset + b);
    PaintY = top + inset + b;
    if (imagesOn && Picture) {
      DrawPicture(canvas, x + inset + b, top + inset + b, o);
    } else {
      // Images off (or no source at all): the default picture stands in.
      const TBitmap& d = HTMLUn2::DefaultImage();
      const int y = static_cast<int>(HTMLUn2::ClampToGdi(top + inset + b - o));
      canvas.DrawImage({x + inset + b, y, x + inset + b + d.Width(), y + d.Height()}, d.Image);
    }
  }
  canvas.SetTextAlign(platform::TextAlign::Top);
  const int wy1 = static_cast<int>(HTMLUn2::ClampToGdi(top - o));
  const int wy2 = static_cast<int>(HTMLUn2::ClampToGdi(top - o + BoxHeight));
  if (placeholder && !HasBorder) {
    canvas.SetFontColor(fontColor);
    // The text starts 24 pixels in, to the right of the placeholder picture, and wraps inside the
    // frame.
    HTMLUn2::DrawWrappedText(canvas, x + 24, wy1 + 4, x + PicWidth - 2, wy1 + PicHeight - 2, AltText);
    const platform::TColor bg = OwnerList ? OwnerList->BackgroundColor : platform::clWhite;
    HTMLUn2::DrawBevel(canvas, canvas.IsPrinter(), bg, x, wy1, x + PicWidth, wy1 + PicHeight, false);
  }
  if (HasBorder) {
    // The frame takes the colour of the text run, so it matches the link it belongs to.
    canvas.pen.Color = fontColor;
    canvas.pen.Style = platform::PenStyle::Solid;
    canvas.pen.Width = 1;
    canvas.SetFontColor(fontColor);
    if (placeholder)
      HTMLUn2::DrawWrappedText(canvas, x + 24 + b, wy1 + 4 + b, x + b + PicWidth - 2, wy1 + b + PicHeight - 2, AltText);
    // Rectangle fills with the brush, so a brush that is not clear would paint over the picture
    // just drawn.
    canvas.brush.Style = platform::BrushStyle::Clear;
    canvas.Rectangle({x, wy1, x + BoxWidth, wy2});
  }
}

// Gives the point relative to the picture's corner, as image maps need it. The frame is left out:
// PaintX and PaintY already lie inside it, and 2 comes off each size. On a miss ix and iy are
// untouched.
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

// ------------------------------------------------------------------- list

void TImageObjList::DuplicateFrom(TSectionList& list, const TImageObjList& source) {
  // Copying in source order keeps the list sorted by CharIndex, which the searches below need.
  for (const auto& img : source) Add(std::make_unique<TImageObj>(list, *img));
}

// A binary search, so CharIndex must ascend. With images at 3 and 9, position 4 gives index 1 and
// position 10 gives 2, which is Count().
int TImageObjList::IndexAtOrAfter(int pos) const {
  const auto it = std::lower_bound(begin(), end(), pos,
                                   [](const std::unique_ptr<TImageObj>& img, int p) { return img->CharIndex < p; });
  return static_cast<int>(it - begin());
}

TImageObj* TImageObjList::PictureAt(int pos) const {
  const int i = IndexAtOrAfter(pos);
  return i < Count() && (*this)[i]->CharIndex == pos ? (*this)[i] : nullptr;
}

// Returns -1 and leaves align alone when no image stands exactly at pos.
int TImageObjList::HeightAt(int pos, uint8_t& align) const {
  TImageObj* img = PictureAt(pos);
  if (!img) return -1;
  align = img->Align;
  return img->BoxHeight;
}

// The width includes the link frame but not SideGap, which only FloatAt adds.
int TImageObjList::WidthAt(int pos, uint8_t& align) const {
  TImageObj* img = PictureAt(pos);
  if (!img) return -1;
  align = img->Align;
  return img->BoxWidth;
}

// With images at 3 and 9, position 4 gives 5, and an image at pos itself gives 0. 9999 stands for
// no further image.
int TImageObjList::DistanceToNext(int pos) const {
  const int i = IndexAtOrAfter(pos);
  return i < Count() ? (*this)[i]->CharIndex - pos : 9999;
}

// Where boxes overlap, the first image in text order wins.
bool TImageObjList::ImageAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy) const {
  for (const auto& img : *this)
    if (img->Contains(x, y, ix, iy)) {
      obj = img.get();
      return true;
    }
  return false;
}

// Succeeds for any image under the point, in a link or not, and hands over what a click needs. map
// is cleared first, so it is null on a miss as well as for an image without a client map. The map
// is looked up through OwnerList, which SetSize or the copy constructor sets.
bool TImageObjList::LinkImageAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy, bool& serverMap, int& charIndex,
                                TFormControlObj*& control, const HTMLUn2::TMapItem*& map) const {
  map = nullptr;
  if (!ImageAt(x, y, obj, ix, iy)) return false;
  serverMap = obj->ServerMap;
  charIndex = obj->CharIndex;
  control = obj->FormControl;
  if (obj->ClientMap && obj->OwnerList) map = obj->OwnerList->FindMap(obj->ClientMapName);
  return true;
}

}  // namespace Htmlsubs
