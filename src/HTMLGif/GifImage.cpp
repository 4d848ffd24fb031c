#include "HTMLGif/GifImage.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/Images.h"
#include "platform/FileNames.h"
#include "platform/Limits.h"

namespace HTMLGif {

namespace {

// A file the decoder cannot make anything of (cut-off header, a screen too
// large to compose); the loading functions turn it into a failed load.
class EGifDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

// ---------------------------------------------------------------- TGifCursor

int TGifCursor::Byte() {
  if (pos_ >= size_) {
    truncated_ = true;
    return -1;
  }
  return data_[pos_++];
}

const uint8_t* TGifCursor::Take(std::size_t n) {
  if (!Has(n)) {
    truncated_ = true;
    pos_ = size_;
    return nullptr;
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

const uint8_t* TGifCursor::TakeUpTo(std::size_t n, std::size_t& got) {
  got = std::min(n, size_ - pos_);
  if (got < n) truncated_ = true;
  const uint8_t* p = data_ + pos_;
  pos_ += got;
  return p;
}

bool TGifCursor::SkipSubBlocks() {
  for (;;) {
    int len = Byte();
    if (len < 0) return false;
    if (len == 0) return true;
    if (!Skip(static_cast<std::size_t>(len))) return false;
  }
}

void TGifCursor::SkipZeros() {
  while (pos_ < size_ && data_[pos_] == 0) ++pos_;
}

// ----------------------------------------------------------------- TGIFImage

TGIFImage::TGIFImage() = default;

TGIFImage::~TGIFImage() { Clear(); }

void TGIFImage::Clear() {
  Unloaded = true;
  // Last first, as the frames were made first to last.
  while (!FrameList.empty()) FrameList.pop_back();
  FrameCount = 0;
  FrameIndex = 1;
  LoopLimit = 1;
  GlobalBits = 0;
  AnyTransparent = false;
  // Stale sizes of an earlier decode would outlive a failed one.
  MultiFrame = false;
  ImageWidth = 0;
  ImageHeight = 0;
  decodedPixels_ = 0;
  CurrentLoop = 1;
  SkipTick = true;
}

namespace {

bool ScreenWithinLimits(int64_t width, int64_t height) {
  return width <= platform::kMaxImageSide && height <= platform::kMaxImageSide &&
         width * height <= platform::kMaxGifScreenPixels;
}

}  // namespace

bool TGIFImage::AdmitFrame(const TFrame& frame) {
  const int64_t count = frame.PixelCount();
  if (count > platform::kMaxGifPixels - decodedPixels_) return false;
  if (!ScreenWithinLimits(std::max<int64_t>(ImageWidth, frame.FrameLeft + frame.FrameWidth),
                          std::max<int64_t>(ImageHeight, frame.FrameTop + frame.FrameHeight)))
    return false;
  decodedPixels_ += count;
  return true;
}

bool TGIFImage::Decode(bool scanOnly, const std::function<bool(std::string&)>& fill) {
  bool ok = false;
  try {
    ScanOnly = scanOnly;
    Source.clear();
    ok = fill(Source) && DecodeSource();
  } catch (...) {
    // Damage, memory exhaustion or anything else: the image is left empty.
    ok = false;
  }
  if (!ok) Clear();
  Source.clear();
  Source.shrink_to_fit();
  return ok;
}

namespace {

bool ReadGifFile(const std::string& name, std::string& bytes) {
  const std::string path = platform::MapFileName(name);
  QFileInfo info(QString::fromStdString(path));
  if (!info.isFile() || info.size() > platform::kMaxImageFileBytes) return false;
  return platform::ReadWholeFile(path, bytes) && static_cast<int64_t>(bytes.size()) <= platform::kMaxImageFileBytes;
}

bool CopyBytes(std::string_view from, std::string& to) {
  if (static_cast<int64_t>(from.size()) > platform::kMaxImageFileBytes) return false;
  to.assign(from.data(), from.size());
  return true;
}

bool ReadStream(platform::TStream& stream, std::string& to) {
  const int64_t size = stream.Size();
  if (size <= 0 || size > platform::kMaxImageFileBytes) return false;
  platform::StreamPositionGuard keep(stream);
  stream.Seek(0);
  to.resize(static_cast<std::size_t>(size));
  to.resize(static_cast<std::size_t>(stream.Read(to.data(), size)));
  return true;
}

}  // namespace

bool TGIFImage::LoadFromFile(const std::string& name) {
  return Decode(false, [&](std::string& s) { return ReadGifFile(name, s); });
}

bool TGIFImage::LoadFromStream(std::string_view bytes) {
  return Decode(false, [&](std::string& s) { return CopyBytes(bytes, s); });
}

bool TGIFImage::LoadFromStream(platform::TStream& stream) {
  return Decode(false, [&](std::string& s) { return ReadStream(stream, s); });
}

bool TGIFImage::ScanStream(platform::TStream& stream) {
  return Decode(true, [&](std::string& s) { return ReadStream(stream, s); });
}

bool TGIFImage::ScanFile(const std::string& name) {
  return Decode(true, [&](std::string& s) { return ReadGifFile(name, s); });
}

bool TGIFImage::ScanStream(std::string_view bytes) {
  return Decode(true, [&](std::string& s) { return CopyBytes(bytes, s); });
}

bool TGIFImage::DecodeSource() {
  Clear();
  TGraphicControl control;
  std::string comment;
  TGifCursor in(reinterpret_cast<const uint8_t*>(Source.data()), Source.size());

  // Signature "GIF"; the version ("87a", "89a") is not checked.
  const uint8_t* sig = in.Take(6);
  if (!sig || std::memcmp(sig, "GIF", 3) != 0) return false;

  // Logical screen descriptor: width, height, packed byte, background index
  // and aspect (the last two are not used).
  const uint8_t* screen = in.Take(7);
  if (!screen) throw EGifDamaged("GIF screen descriptor cut short");
  ImageWidth = Le16(screen);
  ImageHeight = Le16(screen + 2);
  if (!ScreenWithinLimits(ImageWidth, ImageHeight)) throw EGifDamaged("GIF screen too large");
  const uint8_t packed = screen[4];
  GlobalPalette.fill(0);
  if (packed & 0x80) {
    GlobalBits = static_cast<int16_t>((packed & 7) + 1);
    const std::size_t n = std::size_t{3} << GlobalBits;
    const uint8_t* table = in.Take(n);
    if (!table) throw EGifDamaged("GIF global colour table cut short");
    std::memcpy(GlobalPalette.data(), table, n);
  }

  // The block loop. Every branch either moves the read position or ends the
  // loop; the check of the position is a guard against a reader that does not.
  std::size_t lastPos = static_cast<std::size_t>(-1);
  while (!in.AtEnd() && in.Pos() != lastPos) {
    lastPos = in.Pos();
    const int block = in.Peek();
    if (block == '!') {
      if (!ReadExtension(in, control, comment)) break;
    } else if (block == ',') {
      if (FrameCount == kMaxFrames) break;
      auto frame = std::make_unique<TFrame>(this);
      if (!frame->ReadFrame(in, control)) break;
      GlobalBits = std::max(GlobalBits, frame->LocalBits);
      AnyTransparent = AnyTransparent || frame->TransparentFlag;
      frame->CommentText = std::move(comment);
      comment.clear();
      control = TGraphicControl{};
      // The screen grows to cover every frame.
      ImageWidth = std::max<int32_t>(ImageWidth, frame->FrameLeft + frame->FrameWidth);
      ImageHeight = std::max<int32_t>(ImageHeight, frame->FrameTop + frame->FrameHeight);
      FrameList.push_back(std::move(frame));
      ++FrameCount;
      if (in.Truncated()) break;
    } else {
      break;  // ";" (the trailer) or a byte that starts no block
    }
  }

  MultiFrame = FrameCount > 1;
  Unloaded = false;
  // The composition starts with frame 1 (nothing to compose when scanning).
  if (!ScanOnly) StartComposition();
  return true;
}

bool TGIFImage::ReadExtension(TGifCursor& in, TGraphicControl& control, std::string& comment) {
  in.Skip(1);  // "!"
  const int label = in.Byte();
  switch (label) {
    case 0xFF: {  // application extension
      const int idLen = in.Byte();
      if (idLen < 0) return false;
      const uint8_t* id = in.Take(static_cast<std::size_t>(idLen));
      if (!id) return false;
      if (idLen == 11 && std::memcmp(id, "NETSCAPE2.0", 11) == 0) {
        // Its data sub-block: an identifier byte, then the loop count.
        const int len = in.Byte();
        if (len < 0) return false;
        if (len == 0) return true;
        const uint8_t* data = in.Take(static_cast<std::size_t>(len));
        if (!data) return false;
        if (len >= 3) LoopLimit = static_cast<uint16_t>(Le16(data + 1));
      }
      return in.SkipSubBlocks();
    }
    case 0xF9: {  // graphic control: packed byte, delay, transparent index
      const int len = in.Byte();
      if (len < 0) return false;
      const uint8_t* data = in.Take(static_cast<std::size_t>(len));
      if (!data) return false;
      uint8_t fields[4] = {0, 0, 0, 0};  // a short block leaves the rest zero
      std::memcpy(fields, data, std::min(len, 4));
      control.Packed = fields[0];
      control.Delay = static_cast<uint16_t>(Le16(fields + 1));
      control.TransIndex = fields[3];
      return in.SkipSubBlocks();
    }
    case 0xFE:  // comment
      for (;;) {
        const int len = in.Byte();
        if (len < 0) return false;
        if (len == 0) return true;
        const uint8_t* text = in.Take(static_cast<std::size_t>(len));
        if (!text) return false;
        const std::size_t room = 255 - std::min<std::size_t>(comment.size(), 255);
        comment.append(reinterpret_cast<const char*>(text), std::min<std::size_t>(room, len));
      }
    case 0x01:  // plain text: not drawn
      return in.SkipSubBlocks();
    default:  // an unknown label (or the end of the bytes) ends the reading
      return false;
  }
}

// ------------------------------------------------------------------ readers

namespace {

std::unique_ptr<TGIFImage> CreateAnimated(bool& singleFrame, const std::function<bool(TGIFImage&)>& scan,
                                          const std::function<bool(TGIFImage&)>& load) {
  singleFrame = true;
  auto image = std::make_unique<TGIFImage>();
  if (!scan(*image) || image->FrameCount <= 1) return nullptr;
  // Not running and not drawn until a document shows it.
  image->SetRunning(false);
  image->SetDrawEnabled(false);
  singleFrame = false;
  if (load(*image)) return image;
  image.reset();
  // Most often the memory ran out: release what no document shows.
  HTMLUn2::ImageCache().EvictUnused();
  return nullptr;
}

}  // namespace

std::unique_ptr<TGIFImage> CreateAnimatedGifFromFile(const std::string& name, bool& singleFrame) {
  return CreateAnimated(
      singleFrame, [&](TGIFImage& g) { return g.ScanFile(name); }, [&](TGIFImage& g) { return g.LoadFromFile(name); });
}

std::unique_ptr<TGIFImage> CreateAnimatedGifFromStream(std::string_view bytes, bool& singleFrame) {
  return CreateAnimated(
      singleFrame, [&](TGIFImage& g) { return g.ScanStream(bytes); },
      [&](TGIFImage& g) { return g.LoadFromStream(bytes); });
}

std::unique_ptr<TGIFImage> CreateAnimatedGifFromStream(platform::TStream& stream, bool& singleFrame) {
  return CreateAnimated(
      singleFrame, [&](TGIFImage& g) { return g.ScanStream(stream); },
      [&](TGIFImage& g) { return g.LoadFromStream(stream); });
}

QImage TGIFImage::StillImage() const {
  if (Unloaded || FrameList.empty() || FrameList[0]->FrameBitmap.isNull()) return QImage();
  const TFrame& f = *FrameList[0];
  const QRgb clear = f.TransparentFlag ? qRgb(f.TransRGB[0], f.TransRGB[1], f.TransRGB[2]) : qRgb(0, 0, 0);
  QImage still(ImageWidth, ImageHeight, QImage::Format_RGB32);
  if (still.isNull()) return QImage();
  still.fill(clear);
  // The bitmap draws its transparent pixels black; the still picture shows
  // the transparent colour there, so that a mask can be made from it.
  const QList<QRgb> table = f.FrameBitmap.colorTable();
  for (int y = 0; y < f.FrameHeight; ++y) {
    auto* out = reinterpret_cast<QRgb*>(still.scanLine(f.FrameTop + y)) + f.FrameLeft;
    const uint8_t* in = f.FrameBitmap.constScanLine(y);
    const uint8_t* mask = f.FrameMask.isNull() ? nullptr : f.FrameMask.constScanLine(y);
    for (int x = 0; x < f.FrameWidth; ++x) out[x] = mask && (mask[x >> 3] & (0x80 >> (x & 7))) ? clear : table[in[x]];
  }
  return still;
}

void InstallGifStillReader() {
  HTMLUn2::SetGifStillReader([](const char* data, std::size_t size) {
    TGIFImage image;
    if (!image.LoadFromStream(std::string_view(data, size))) return QImage();
    return image.StillImage();
  });
}

namespace {
const bool kStillReaderInstalled = (InstallGifStillReader(), true);
}  // namespace

}  // namespace HTMLGif
