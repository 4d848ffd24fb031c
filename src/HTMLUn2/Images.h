#pragma once
// Image reading: the kind of an image from its first bytes, decoding files
// and memory streams into bitmaps, the screen's colour class and the display
// palette shared by all documents on 256-colour screens, and the pictures and
// cursors the documents and viewers share.
//
// BMP, PNG and JPEG are decoded by Qt's image readers. A still GIF goes to
// the GIF reader installed with SetGifStillReader (the project's own decoder
// installs itself there), else to Qt's GIF reader when this Qt has one.
// Every read is bounded by the limits in platform/Limits.h: a picture that
// would need more memory or is larger than kMaxImageSide is refused before
// its pixels are allocated.
#include <QIODevice>
#include <QList>
#include <QRgb>
#include <Qt>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Pictures.h"
#include "platform/Streams.h"

namespace HTMLUn2 {

// ------------------------------------------------------------ image kinds

enum TImageKind : uint8_t { ikUnknown = 0, ikBmp = 1, ikGif87 = 2, ikGif89 = 3, ikPng = 4, ikJpeg = 5 };

// The kind from the first five bytes of data (fewer bytes count as zeros).
TImageKind ImageKindOf(const void* data, std::size_t size);

// The kind from the first bytes of a file; ikUnknown when it cannot be read.
TImageKind FileImageKind(const std::string& name);

// ---------------------------------------------------------------- reading

// A new bitmap of the file's picture, or null when the file is missing,
// unreadable, truncated, of an unknown kind or beyond the limits. The kind
// comes from the data, never from the name. With convert, the picture is
// put into the shared palette's colours (nothing to do on a true-colour screen).
std::unique_ptr<TBitmap> ReadImageFile(const std::string& name, bool convert);

// The same for the bytes of a memory stream (null for a missing or empty stream).
std::unique_ptr<TBitmap> ReadImageStream(const platform::TMemoryStream* stream, bool convert);

// The same for a device holding the picture (a QBuffer, a file), read from its
// start; devices larger than kMaxImageFileBytes are refused.
std::unique_ptr<TBitmap> ReadImageStream(QIODevice* device, bool convert);

// The same as ReadImageFile / ReadImageStream with convert, except that on a
// true-colour screen a whole PNG, JPEG or BMP is only sized from its header
// now and decoded when its pixels are first used (TBitmap::Pending). What
// an immediate read refuses for its header or for stopping short is refused
// here too; data found unreadable only when decoded gives a null image then.
std::unique_ptr<TBitmap> ReadImageFileLater(const std::string& name);
std::unique_ptr<TBitmap> ReadImageStreamLater(const platform::TMemoryStream* stream);

// Decodes a still GIF (its first frame) from a block of bytes; a null image
// means it could not. Installing an empty function goes back to Qt's reader.
using TGifStillReader = std::function<QImage(const char* data, std::size_t size)>;
void SetGifStillReader(TGifStillReader reader);

// The number of decodes the reading functions have started since program
// start (for tests and benchmarks that check the cache spares them).
int64_t ImageDecodeCount();

// --------------------------------------------------------------- palettes

struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

struct TPalette {
  uint16_t Version = 0x300;
  std::vector<TPaletteEntry> Entries;
  // The entries as a QImage colour table.
  QList<QRgb> ColorTable() const;
};

// The colour class of a screen with that many bits per pixel: 4 or less
// gives 4, exactly 8 gives 8, 16 or more gives 24, anything else 8.
uint8_t ColorClassOf(int bitsPerPixel);

// The 256 colours a palette screen starts with: the twenty fixed colours at
// 0 to 9 and 246 to 255, black between.
TPalette SystemPalette();

// The display palette of 256-colour screens: the system palette with a
// 6 x 6 x 6 colour cube from index 10 and 24 greys from index 225.
std::unique_ptr<TPalette> BuildSharedPalette();

// A copy with the same entries (at most 256), or null when there are none.
std::unique_ptr<TPalette> CopyPalette(const TPalette* palette);

// The bitmap in the shared palette's colours. On a true-colour screen, or
// without a shared palette, the same bitmap comes back.
std::unique_ptr<TBitmap> ConvertToSharedPalette(std::unique_ptr<TBitmap> bitmap);

// ------------------------------------------------ program-wide image state

// Sets up the unit's state for a screen of that depth (the accessors below
// do it with the real screen's depth on first use). Starting again replaces
// the state; the cache is cleared.
enum class KeepCache { No, Yes };
void StartImageUnit(int screenBitsPerPixel, KeepCache keep = KeepCache::No);
// Frees the palette, the cache and the shared pictures.
void FinishImageUnit();

// The screen's colour class: 4, 8 or 24.
uint8_t ScreenColorDepth();
// The display palette on screens of class 8; null otherwise.
const TPalette* SharedPalette();
// The palette reads are made for: the shared palette, except while a picture
// is read in its own colours for a mask.
const TPalette* LibraryPalette();
void SetLibraryPalette(const TPalette* palette);

// The shared 16 x 16 pictures: an image not available yet, an image that
// could not be read, and that picture's mask (white = transparent).
TBitmap& DefaultImage();
TBitmap& ErrorImage();
TBitmap& ErrorImageMask();

// A stream the application may return from an image request to say the
// picture comes later; it is never read.
QIODevice& WaitStream();

// The viewers' cursors: a pointing hand over links, a text cursor over text.
enum TCursorId : uint8_t { crHandPoint = 1, crTextBeam = 2 };
Qt::CursorShape CursorShapeOf(TCursorId id);

}  // namespace HTMLUn2
