#pragma once
// Pictures with one transparent colour: finding that colour (a GIF89a's
// graphic control block, a palette PNG's transparency chunk, or the
// bottom-left pixel), making the 1-bit mask from it (white = transparent),
// reading a picture together with its mask, and drawing through the mask.
//
// Pictures that carry an alpha channel keep it: they are drawn with it,
// whether or not they also get a mask.
#include <cstdint>
#include <memory>
#include <string>

#include "HTMLUn2/Pictures.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/Streams.h"

namespace HTMLUn2 {

// The colour a GIF89a declares transparent, when the block right after its
// global colour table is a graphic control block with the transparency bit
// set. The stream's position is kept.
bool GifTransparentColor(platform::TStream& stream, platform::TColor& color);

// The colour of palette entry 0 of a palette PNG whose transparency chunk
// gives that entry an alpha below 127 (at least half transparent). Every
// other kind of PNG transparency is the alpha channel's business. The
// stream's position is kept.
bool PngTransparentColor(platform::TStream& stream, platform::TColor& color);

// The same for files; a file that cannot be read has no transparent colour.
bool GifFileTransparentColor(const std::string& name, platform::TColor& color);
bool PngFileTransparentColor(const std::string& name, platform::TColor& color);

// A mask of the image's size: white where the image has the colour (the
// given one, else the bottom-left pixel's) or is fully transparent, black
// elsewhere. Null for an empty image.
std::unique_ptr<TBitmap> MakeImageMask(const QImage& image, bool colorGiven, platform::TColor color);

// When a picture is decoded: at once, or (for one without a mask, see
// ReadImageFileLater) when its pixels are first used.
enum class TDecode : uint8_t { Now, WhenDrawn };

// Reads a picture file with its mask. transparency comes in as trNone or
// trLowerLeft (the document's request) and goes out as the kind of the mask
// made: a ".gif" or ".png" name whose data declares a transparent colour gives
// trGifColor or trPngColor. mask is null when none was made. Null when the
// file is missing or cannot be read (mask untouched for a missing file).
std::unique_ptr<TBitmap> LoadImageFile(const std::string& name, TTransparency& transparency,
                                       std::unique_ptr<TBitmap>& mask, TDecode decode = TDecode::Now);

// The same for a memory stream of at least 20 bytes; the transparent colour
// is found from the data (GIF first, then PNG). The stream is left at 0.
std::unique_ptr<TBitmap> LoadImageStream(platform::TMemoryStream* stream, TTransparency& transparency,
                                         std::unique_ptr<TBitmap>& mask, TDecode decode = TDecode::Now);

// The same for a device holding the picture (a QBuffer, a file), read from
// its start and left there.
std::unique_ptr<TBitmap> LoadImageStream(QIODevice* device, TTransparency& transparency,
                                         std::unique_ptr<TBitmap>& mask, TDecode decode = TDecode::Now);

// Draws image stretched into (x, y, w, h), leaving the canvas as it was where
// the mask is white. The image is not changed. On a monochrome device
// nothing is drawn.
void DrawTransparentImage(platform::Canvas& canvas, const QImage& image, const QImage& mask, int x, int y, int w,
                          int h);

}  // namespace HTMLUn2
