#include "HTMLUn2/Transparency.h"

#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "HTMLUn2/Images.h"
#include "platform/FileNames.h"
#include "platform/Limits.h"

namespace HTMLUn2 {

using platform::TColor;

namespace {

TColor ColorOf(const uint8_t* rgb) { return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16); }

uint32_t BigEndian32(const uint8_t* p) { return qFromBigEndian<uint32_t>(p); }

std::string LowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool GifTransparentColor(platform::TStream& stream, TColor& color) {
  platform::StreamPositionGuard keep(stream);
  // 790 bytes hold the header (13), the largest colour table (768) and a
  // whole graphic control block after it; a shorter file reads as zeros.
  uint8_t buf[790] = {};
  stream.Seek(0);
  stream.Read(buf, sizeof buf);
  if (ImageKindOf(buf, 5) != ikGif89) return false;
  const uint8_t flags = buf[10];
  if (!(flags & 0x80)) return false;  // no global colour table
  const int entries = 1 << ((flags & 7) + 1);
  const uint8_t* block = buf + 13 + 3 * entries;
  // Only a control block that comes first counts: a comment or an
  // application block before it means no transparency.
  if (block[0] != 0x21 || block[1] != 0xF9) return false;
  if (!(block[3] & 1)) return false;
  const int index = block[6];
  color = ColorOf(buf + 13 + 3 * index);
  return true;
}

bool PngTransparentColor(platform::TStream& stream, TColor& color) {
  platform::StreamPositionGuard keep(stream);
  uint8_t sig[8] = {};
  stream.Seek(0);
  if (stream.Read(sig, 8) != 8 || ImageKindOf(sig, 8) != ikPng) return false;
  const int64_t size = stream.Size();
  int colorType = -1;  // unknown until the header chunk
  bool paletteSeen = false;
  TColor candidate = 0;
  // Every step moves at least 12 bytes on (length, type, checksum), so the
  // walk ends at the end of the data whatever the lengths claim.
  for (int64_t pos = 8; pos + 8 <= size;) {
    uint8_t head[8];
    stream.Seek(pos);
    if (stream.Read(head, 8) != 8) return false;
    const int64_t length = BigEndian32(head);  // a full 32-bit length
    const char* type = reinterpret_cast<const char*>(head + 4);
    if (std::memcmp(type, "IEND", 4) == 0 || std::memcmp(type, "IDAT", 4) == 0) return false;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      uint8_t ihdr[13];
      if (stream.Read(ihdr, 13) != 13) return false;
      colorType = ihdr[9];
      if (colorType != 3) return false;
    } else if (colorType == 3 && std::memcmp(type, "PLTE", 4) == 0) {
      uint8_t rgb[3];
      if (stream.Read(rgb, 3) != 3) return false;
      candidate = ColorOf(rgb);
      paletteSeen = true;
    } else if (colorType == 3 && std::memcmp(type, "tRNS", 4) == 0) {
      uint8_t alpha;
      if (stream.Read(&alpha, 1) != 1) return false;
      if (alpha < 127 && paletteSeen) {
        color = candidate;
        return true;
      }
    }
    pos += 8 + length + 4;
  }
  return false;
}

bool GifFileTransparentColor(const std::string& name, TColor& color) {
  platform::TFileStream f(name);
  return f.IsOpen() && GifTransparentColor(f, color);
}

bool PngFileTransparentColor(const std::string& name, TColor& color) {
  platform::TFileStream f(name);
  return f.IsOpen() && PngTransparentColor(f, color);
}

std::unique_ptr<TBitmap> MakeImageMask(const QImage& image, bool colorGiven, TColor color) {
  if (image.isNull()) return nullptr;
  // Straight (not premultiplied) pixels, so a transparent pixel keeps its colour.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const int w = argb.width();
  const int h = argb.height();
  const QRgb key = colorGiven ? qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)
                              : argb.pixel(0, h - 1);
  const QRgb keyRgb = key & 0xFFFFFF;
  QImage mask = NewMaskImage(w, h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* bits = mask.scanLine(y);  // most significant bit first; 1 is white
    for (int x = 0; x < w; ++x)
      // A fully transparent pixel is transparent whatever its colour: readers
      // may blank the colour of a GIF's transparent index.
      if ((line[x] & 0xFFFFFF) == keyRgb || qAlpha(line[x]) == 0) bits[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
  }
  return std::make_unique<TBitmap>(std::move(mask));
}

namespace {

// The second half of both loaders: read the picture once in its own colours,
// make the mask, and give the picture in the screen's colours.
template <typename Read, typename ReadLater>
std::unique_ptr<TBitmap> ReadWithMask(Read read, ReadLater readLater, TDecode decode, TTransparency& transparency,
                                      TColor color, std::unique_ptr<TBitmap>& mask) {
  mask.reset();
  // A mask is made from the pixels, so only a picture without one can wait.
  if (transparency == trNone) return decode == TDecode::WhenDrawn ? readLater() : read(true);
  const TPalette* saved = LibraryPalette();
  SetLibraryPalette(nullptr);
  std::unique_ptr<TBitmap> own = read(false);
  SetLibraryPalette(saved);
  if (!own) return nullptr;
  mask = MakeImageMask(own->Image, transparency != trLowerLeft, color);
  if (!mask) {
    transparency = trNone;
    return ConvertToSharedPalette(std::move(own));
  }
  // On a true-colour screen the conversion changes nothing, so the picture
  // already read is the one to keep; a palette screen reads it again in the
  // shared palette's colours.
  if (ScreenColorDepth() == 24) return own;
  own.reset();
  return read(true);
}

}  // namespace

std::unique_ptr<TBitmap> LoadImageFile(const std::string& name, TTransparency& transparency,
                                       std::unique_ptr<TBitmap>& mask, TDecode decode) {
  if (!platform::FileExists(name)) return nullptr;
  const std::string ext = LowerCase(platform::ExtractFileExt(name));
  TColor color = 0;
  if (ext == ".gif" && GifFileTransparentColor(name, color))
    transparency = trGifColor;
  else if (ext == ".png" && PngFileTransparentColor(name, color))
    transparency = trPngColor;
  return ReadWithMask([&](bool convert) { return ReadImageFile(name, convert); },
                      [&] { return ReadImageFileLater(name); }, decode, transparency, color, mask);
}

std::unique_ptr<TBitmap> LoadImageStream(platform::TMemoryStream* stream, TTransparency& transparency,
                                         std::unique_ptr<TBitmap>& mask, TDecode decode) {
  // Nothing shorter than 20 bytes can be a picture worth reading.
  if (!stream || !stream->Memory() || stream->Size() < 20) return nullptr;
  stream->Seek(0);
  TColor color = 0;
  if (GifTransparentColor(*stream, color))
    transparency = trGifColor;
  else if (PngTransparentColor(*stream, color))
    transparency = trPngColor;
  return ReadWithMask([&](bool convert) { return ReadImageStream(stream, convert); },
                      [&] { return ReadImageStreamLater(stream); }, decode, transparency, color, mask);
}

std::unique_ptr<TBitmap> LoadImageStream(QIODevice* device, TTransparency& transparency,
                                         std::unique_ptr<TBitmap>& mask, TDecode decode) {
  platform::TMemoryStream stream;
  if (!device || !stream.LoadFrom(*device, platform::kMaxImageFileBytes)) return nullptr;
  return LoadImageStream(&stream, transparency, mask, decode);
}

void DrawTransparentImage(platform::Canvas& canvas, const QImage& image, const QImage& mask, int x, int y, int w,
                          int h) {
  // A monochrome device cannot tell the picture from its background, so a
  // transparent picture is left out there.
  if (canvas.IsMonochrome() || image.isNull() || w <= 0 || h <= 0) return;
  canvas.DrawImageMasked({x, y, x + w, y + h}, image, mask);
}

}  // namespace HTMLUn2
