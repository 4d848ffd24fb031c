#pragma once
// The GIF decoder: a file (GIF87a or GIF89a) held in memory becomes a list of
// frames, each an 8-bit image with its position on the logical screen, its
// delay and disposal, and a 1-bit mask when it has a transparent colour. The
// animation composes these frames; the decoder only reads them.
//
// What a damaged file yields (the decoder's own rules, tested):
//  - No "GIF" signature: the decode fails and the image stays empty.
//  - A header, screen descriptor or global colour table cut short: the decode
//    fails (there is nothing to show).
//  - The file ends inside an extension, or inside a frame before its pixel
//    data starts (descriptor, local colour table, LZW code size byte): that
//    frame is dropped and the frames before it are kept.
//  - The file ends inside a frame's pixel data: the frame is kept with the
//    rows decoded so far, the rest index 0 and opaque, and the reading ends.
//  - Broken pixel data (an LZW code size outside 1 to 8, a first code that is
//    no pixel, a string chain longer than the 4,096-entry stack, which is how
//    a looping chain shows): the frame's decoding stops there, the pixels
//    decoded so far are kept, the rest of its data is skipped and the reading
//    goes on with the next block. The frame is marked Damaged.
//  - An unknown block byte or extension label, the 257th frame, or a frame
//    that would take the file past platform::kMaxGifPixels or grow the
//    logical screen past its limits: the reading ends with the frames read
//    so far.
//  - A logical screen in the header larger than platform::kMaxGifScreenPixels,
//    or with a side beyond platform::kMaxImageSide: the decode fails.
// A decode that keeps frames succeeds (also with no frame at all, which the
// animated-GIF readers then treat as not animated).
#include <QImage>
#include <QList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HTMLUn2/Pictures.h"
#include "platform/Canvas.h"
#include "platform/Streams.h"

namespace HTMLGif {

// A file holds at most this many frames; further frames are not read.
constexpr int kMaxFrames = 256;

// The LZW code table and the decoded-string stack have this many entries.
constexpr int kLzwTableSize = 4096;

// A read position in the bytes of one file. Every read is checked against the
// end: a read that would pass it sets Truncated, reads nothing and fails.
class TGifCursor {
 public:
  TGifCursor(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  bool Truncated() const { return truncated_; }
  bool Has(std::size_t n) const { return size_ - pos_ >= n; }

  // The next byte without moving, or -1 at the end.
  int Peek() const { return pos_ < size_ ? data_[pos_] : -1; }
  // The next byte, or -1 (and Truncated) at the end.
  int Byte();
  // n bytes: a pointer to them, or nullptr (and Truncated) when fewer remain.
  const uint8_t* Take(std::size_t n);
  bool Skip(std::size_t n) { return Take(n) != nullptr; }
  // Up to n bytes: as many as remain (got); Truncated when fewer than n.
  const uint8_t* TakeUpTo(std::size_t n, std::size_t& got);
  // Skips data sub-blocks up to and including the zero-length terminator.
  bool SkipSubBlocks();
  // Skips any zero bytes (padding some writers leave after a frame).
  void SkipZeros();

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool truncated_ = false;
};

// What the latest graphic control extension said; all zero when none came
// before a frame.
struct TGraphicControl {
  uint8_t Packed = 0;      // disposal in bits 2 to 4, transparency in bit 0
  uint16_t Delay = 0;      // hundredths of a second
  uint8_t TransIndex = 0;  // the transparent colour index
};

class TGIFImage;

// One frame of a GIF image (not the frame of a frame set).
class TFrame {
 public:
  explicit TFrame(TGIFImage* owner) : OwnerImage(owner) {}
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;
  virtual ~TFrame() = default;

  // Position and size from the image descriptor, in screen pixels.
  uint16_t FrameLeft = 0;
  uint16_t FrameTop = 0;
  uint16_t FrameWidth = 0;
  uint16_t FrameHeight = 0;
  int16_t LocalBits = 0;  // bits of the local colour table; 0 without one
  // Display time: the graphic control's delay times 10. 32 bits, because the
  // largest delay (655.35 s) does not fit in 16.
  int32_t DelayMs = 0;
  // 0 unspecified, 1 leave, 2 restore to background, 3 restore previous; the
  // file's values 2 and 4 to 7 all become 2.
  uint8_t DisposalMode = 0;
  bool HasLocalTable = false;
  bool IsInterlaced = false;
  bool TransparentFlag = false;
  uint8_t TransIndex = 0;
  std::array<uint8_t, 3> TransRGB{};  // red, green, blue of the transparent colour
  // The local colour table (768 bytes, zero beyond its entries); none when the
  // frame uses the global table or the image was only scanned.
  std::unique_ptr<std::array<uint8_t, 768>> LocalTable;

  // The decoded frame, 8 bits per pixel, FrameWidth x FrameHeight; null when
  // only scanned or when the frame has no pixels. On a true-colour screen its
  // colour table is the frame's own 256 colours (black beyond the table),
  // with the transparent entry black; with a display palette the table is
  // that palette and the pixels are its nearest indices, transparent ones 0.
  // Either way a transparent pixel draws black.
  QImage FrameBitmap;
  // Only when TransparentFlag: 1 bit per pixel, 1 (white) transparent, 0
  // (black) opaque.
  QImage FrameMask;
  // For disposal 3: what lay under the frame before it was drawn. Made by
  // the animation on first use; the decoder leaves them null.
  QImage UnderImage;
  QImage UnderMask;

  TGIFImage* OwnerImage;    // not owned
  std::string CommentText;  // the comments before this frame, at most 255 characters
  bool Damaged = false;     // the pixel data was cut short or broken
  // The frame in premultiplied ARGB (transparent pixels alpha 0), made on
  // first use by the animation and shared by duplicates.
  QImage Composable;

  // The colour table the frame's pixels index: 768 bytes of red, green, blue.
  const uint8_t* Palette() const;
  int64_t PixelCount() const { return int64_t{FrameWidth} * FrameHeight; }

  // Virtual operations, in slot order.
  //
  // Decodes the LZW data at the read position (code size byte and data
  // sub-blocks) into rows of rowBytes bytes, and sets the mask bits (rows of
  // maskRowBytes, most significant bit first) of pixels equal to TransIndex
  // when mask is given. Leaves the read position after the frame's data.
  // False only when the code size byte is missing.
  virtual bool DecodePixels(TGifCursor& in, uint8_t* pixels, int rowBytes, uint8_t* mask, int maskRowBytes);
  // Reads the image descriptor at the read position (a ","), the local
  // colour table and the pixel data, and makes the bitmaps (not when the
  // owner only scans). False when there is no frame to keep: see the rules
  // at the top of this header.
  virtual bool ReadFrame(TGifCursor& in, const TGraphicControl& control);

 private:
  void ConvertColours();
};

// An animated GIF as a picture of the document: its size is the logical screen's.
class TGIFImage : public HTMLUn2::TPicture {
 public:
  TGIFImage();
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;
  ~TGIFImage() override;

  int Width() const override { return ImageWidth; }
  int Height() const override { return ImageHeight; }

  bool MultiFrame = false;  // more than one frame
  int16_t FrameIndex = 1;   // the frame shown, from 1
  bool Unloaded = true;     // no frames are held
  // The logical screen, grown to cover every frame (a frame at 65,535 with
  // a width of its own reaches beyond 16 bits before the side limit applies).
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int16_t FrameCount = 0;  // 0 to kMaxFrames
  uint16_t LoopLimit = 1;  // the NETSCAPE2.0 loop count; 1 without one, 0 for ever
  int16_t SpeedPercent = 100;
  bool AnyTransparent = false;
  int16_t GlobalBits = 0;                          // bits of the global table, raised to the largest local table's
  std::array<uint8_t, 768> GlobalPalette{};        // red, green, blue; all zero without a table
  std::vector<std::unique_ptr<TFrame>> FrameList;  // FrameCount frames, in file order
  bool ScanOnly = false;                           // the current decode reads the structure only
  std::string Source;                              // the whole file while it is decoded; empty afterwards

  // Frame n, counted from 1.
  TFrame* Frame(int n) const { return FrameList[static_cast<std::size_t>(n - 1)].get(); }
  // The pixels of the frames read so far (counted against kMaxGifPixels).
  int64_t DecodedPixels() const { return decodedPixels_; }

  // Decode a file, a file's bytes held in memory, or the whole of a stream
  // (its position is kept); true on success. Every failure (a missing or too
  // large file, a bad signature, damage, memory) clears the image and gives
  // false.
  bool LoadFromFile(const std::string& name);
  bool LoadFromStream(std::string_view bytes);
  bool LoadFromStream(platform::TStream& stream);
  // The same, reading the structure only (frames, sizes, delays; no pixels).
  bool ScanFile(const std::string& name);
  bool ScanStream(std::string_view bytes);
  bool ScanStream(platform::TStream& stream);

  // The first frame with its own colours (the transparent one too) on the
  // logical screen, as a still picture: where the frame does not cover the
  // screen, the transparent colour, else black. Null when there is no frame.
  QImage StillImage() const;

  // Decodes the file held in Source. False when it does not start with
  // "GIF"; throws on the failures named at the top of this header.
  virtual bool DecodeSource();

  // Frees the frames and returns to the empty state.
  void Clear();

  // Called by a frame when its descriptor is read, before it takes pixels:
  // false when they would take the file past kMaxGifPixels or the screen
  // (grown to cover the frame) past its limits.
  bool AdmitFrame(const TFrame& frame);

  // ------------------------------------------------------------ animation
  // The frames are composed one after the other by their disposal methods
  // into ComposeSurface, a premultiplied ARGB picture of the logical screen:
  // alpha 0 (and black) where the composition is transparent, which is what
  // a separate mask would say. Drawing copies the composition stretched.

  // The largest back surface kept (16 MB): an animation stretched larger is
  // drawn without one.
  static constexpr int64_t kMaxBackSurfacePixels = int64_t{4} << 20;

  bool DrawEnabled = true;    // Draw does nothing while false
  // Shown in its document's window: drawn by the last paint that covered
  // its place and not scrolled out since. Only such images advance.
  bool DrawnInPaint = false;
  QImage ComposeSurface;      // starts black (transparent black when AnyTransparent)
  QImage BackSurface;         // the page background with the frames drawn over it
  bool NeedBackground = false;  // BackSurface is refilled before the next draw
  bool Running = false;
  int16_t CurrentLoop = 1;    // the pass through the frames now running, from 1
  bool SkipTick = false;      // the next due tick does not advance
  uint32_t LastTick = 0;      // clock time of the last advance, milliseconds
  int32_t TickInterval = 0;   // how long the current frame stays, milliseconds
  int LastDrawX = 0, LastDrawY = 0, LastDrawWidth = 0, LastDrawHeight = 0;
  bool IsDuplicate = false;

  // What shows through the transparent pixels of an animation whose frames
  // accumulate: a cell's colour, or the document's tiled background image.
  struct TBackground {
    uint32_t Color = 0xFFFFFF;     // Windows layout (red low), used when Image is null
    const QImage* Image = nullptr;  // the document's background image (tiled)
    int32_t YOffset = 0;           // the document's scroll position
  };

  // Draws the current composition at (x, y) stretched to w x h.
  void Draw(platform::Canvas& canvas, const TBackground& background, int x, int y, int w, int h);
  // Advances when the current frame's time has passed at clock time now;
  // true when it did (the last drawn rectangle then needs repainting).
  bool Tick(uint32_t now);
  void SetRunning(bool on, uint32_t now);
  void SetRunning(bool on) { SetRunning(on, ClockMs()); }
  void SetFrameIndex(int n);
  void SetDrawEnabled(bool on) { DrawEnabled = on; }
  // A copy with its own composition and animation state, sharing the frames'
  // pixels; it starts at frame 1.
  std::unique_ptr<TGIFImage> Duplicate() const;
  // The first frame's bitmap, its mask (null without transparency), and the
  // first frame on its transparent colour; null while unloaded or scanning.
  QImage GetBitmap() const;
  QImage GetMask() const;
  QImage GetImageWithBackground() const;
  // The composition as a still picture with the transparent parts white (printing).
  QImage CurrentOnWhite() const;
  // Composes frame FrameIndex into the composition, and undoes frame n's
  // drawing by its disposal method.
  void ComposeFrame();
  void DisposeFrame(int n);
  // New composition surfaces with frame 1 composed into them (after a decode).
  void StartComposition();

  // The animation clock in milliseconds; tests and benchmarks may replace it.
  static uint32_t ClockMs();
  static void SetClock(std::function<uint32_t()> clock);

 private:
  bool Decode(bool scanOnly, const std::function<bool(std::string&)>& fill);
  bool ReadExtension(TGifCursor& in, TGraphicControl& control, std::string& comment);

  int64_t decodedPixels_ = 0;
};

// Animated-GIF readers for the image fetch. A file with two or more frames is
// decoded and returned, with singleFrame false; when that decode fails the
// result is none, singleFrame stays false (no other reader should try) and
// the unused image-cache entries are released. A file that is no GIF, cannot
// be scanned or has one frame gives none with singleFrame true: the caller
// reads it as a still image instead.
std::unique_ptr<TGIFImage> CreateAnimatedGifFromFile(const std::string& name, bool& singleFrame);
std::unique_ptr<TGIFImage> CreateAnimatedGifFromStream(std::string_view bytes, bool& singleFrame);
std::unique_ptr<TGIFImage> CreateAnimatedGifFromStream(platform::TStream& stream, bool& singleFrame);

// Makes this decoder the image reading's reader of still GIFs (StillImage of
// the decoded file). Done once when the decoder is linked in; callable again.
void InstallGifStillReader();

}  // namespace HTMLGif
