#include "HTMLUn2/Images.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>

#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/NearestColor.h"
#include "platform/FileNames.h"
#include "platform/Limits.h"
#include "platform/Screen.h"

namespace HTMLUn2 {

// ------------------------------------------------------------ image kinds

TImageKind ImageKindOf(const void* data, std::size_t size) {
  std::array<uint8_t, 5> b{};
  if (data) std::memcpy(b.data(), data, std::min<std::size_t>(size, b.size()));
  if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') return b[4] == '9' ? ikGif89 : ikGif87;
  if (b[0] == 'B' && b[1] == 'M') return ikBmp;
  if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return ikPng;
  if (b[0] == 0xFF && b[1] == 0xD8) return ikJpeg;
  return ikUnknown;
}

TImageKind FileImageKind(const std::string& name) {
  if (!platform::FileExists(name)) return ikUnknown;
  QFile f(QString::fromStdString(platform::MapFileName(name)));
  if (!f.open(QIODevice::ReadOnly)) return ikUnknown;
  char head[11] = {};
  const qint64 n = f.read(head, sizeof head);
  return n > 0 ? ImageKindOf(head, static_cast<std::size_t>(n)) : ikUnknown;
}

// ---------------------------------------------------------------- reading

namespace {

int64_t decodeCount = 0;

TGifStillReader& GifReader() {
  static TGifStillReader reader;
  return reader;
}

bool QtReadsGif() {
  static const bool yes = QImageReader::supportedImageFormats().contains("gif");
  return yes;
}

bool WithinLimits(const QSize& size) {
  return size.width() > 0 && size.height() > 0 && size.width() <= platform::kMaxImageSide &&
         size.height() <= platform::kMaxImageSide;
}

const char* QtFormatOf(TImageKind kind) {
  switch (kind) {
    case ikBmp: return "bmp";
    case ikGif87:
    case ikGif89: return "gif";
    case ikPng: return "png";
    case ikJpeg: return "jpeg";
    default: return nullptr;
  }
}

// Qt's BMP reader gives whatever rows a cut-off file holds; an uncompressed
// BMP must hold every row its header declares to count as readable.
bool BmpComplete(QIODevice& device) {
  const QByteArray h = device.peek(34);
  if (h.size() < 26) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(h.constData());
  auto u16 = [&](int at) { return static_cast<int64_t>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](int at) { return static_cast<int64_t>(static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16))); };
  const int64_t offBits = u32(10);
  int64_t width, height, bits, compression = 0;
  if (u32(14) == 12) {  // the old core header: 16-bit sizes
    width = u16(18);
    height = u16(20);
    bits = u16(24);
  } else {
    if (h.size() < 34) return false;
    width = static_cast<int32_t>(u32(18));
    height = static_cast<int32_t>(u32(22));
    bits = u16(28);
    compression = u32(30);
  }
  // Run-length data has no fixed size; its reader stops at the data's end.
  if (compression != 0 && compression != 3 && compression != 6) return true;
  // Sizes beyond the limits are refused here, which also keeps the
  // arithmetic below far from overflow.
  if (height < 0) height = -height;  // rows stored top-down
  if (width <= 0 || height == 0 || width > platform::kMaxImageSide || height > platform::kMaxImageSide) return false;
  if (bits == 0 || bits > 64) return false;
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  return device.size() >= offBits + rowBytes * height;
}

// Decodes with Qt's reader for the kind. The header's size is checked before
// any pixel is allocated; Qt's allocation limit guards the readers that
// cannot tell their size up front.
std::unique_ptr<TBitmap> DecodeWithQt(QIODevice& device, TImageKind kind) {
  const char* format = QtFormatOf(kind);
  if (!format) return nullptr;
  if (kind == ikBmp && !BmpComplete(device)) return nullptr;
  QImageReader::setAllocationLimit(platform::kImageAllocationLimitMB);
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  const QSize declared = reader.size();
  if (declared.isValid() && !WithinLimits(declared)) return nullptr;
  ++decodeCount;
  QImage image;
  if (!reader.read(&image) || image.isNull() || !WithinLimits(image.size())) return nullptr;
  return std::make_unique<TBitmap>(std::move(image));
}

// A still GIF from its bytes: the installed reader, else Qt's when it has one.
std::unique_ptr<TBitmap> DecodeGif(const QByteArray& bytes) {
  if (GifReader()) {
    ++decodeCount;
    QImage image = GifReader()(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (image.isNull() || !WithinLimits(image.size())) return nullptr;
    return std::make_unique<TBitmap>(std::move(image));
  }
  if (!QtReadsGif()) return nullptr;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return DecodeWithQt(buffer, ikGif89);
}

// Qt's JPEG reader fills a cut-off picture with grey and calls it a success.
// A JPEG is complete when its markers lead, segment by segment and through
// the coded data, to the end-of-image marker. Thumbnails inside APP segments
// are skipped by their lengths, and data after the end marker is ignored.
bool JpegComplete(const QByteArray& data) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
  const qsizetype n = data.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  qsizetype i = 2;
  while (i < n) {
    if (p[i] != 0xFF) return false;
    while (i < n && p[i] == 0xFF) ++i;  // fill bytes
    if (i >= n) return false;
    const uint8_t marker = p[i++];
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (i + 1 >= n) return false;
    const int length = (p[i] << 8) | p[i + 1];
    if (length < 2) return false;
    i += length;
    if (marker != 0xDA) continue;
    // Coded data runs to the next marker that is neither a stuffed 0xFF00
    // nor a restart marker.
    while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0 && p[i + 1] != 0xFF && (p[i + 1] < 0xD0 || p[i + 1] > 0xD7)))
      ++i;
    if (i + 1 >= n) return false;
  }
  return false;
}

std::unique_ptr<TBitmap> DecodeBytes(const QByteArray& data, TImageKind kind) {
  if (kind == ikGif87 || kind == ikGif89) return DecodeGif(data);
  if (kind == ikJpeg && !JpegComplete(data)) return nullptr;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  return DecodeWithQt(buffer, kind);
}

// A PNG is whole when its chunks, length by length, lead to the end chunk.
bool PngComplete(const QByteArray& data) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
  const qsizetype n = data.size();
  if (n < 8 || ImageKindOf(p, 8) != ikPng) return false;
  // Every step moves at least 12 bytes on (length, type, checksum).
  for (qsizetype i = 8; i + 12 <= n;) {
    const int64_t length = (int64_t{p[i]} << 24) | (p[i + 1] << 16) | (p[i + 2] << 8) | p[i + 3];
    if (std::memcmp(p + i + 4, "IEND", 4) == 0) return true;
    i += 12 + length;
  }
  return false;
}

// A picture of bytes of kind, sized from its header now and decoded when it
// is first drawn. Only data that runs whole to its end is put off, so every
// file the decoder would refuse for stopping short (and every size beyond
// the limits) is refused now, as an immediate read refuses it; anything else
// the header cannot tell, and GIFs, are decoded at once.
std::unique_ptr<TBitmap> DeferBytes(QByteArray bytes, TImageKind kind) {
  bool whole = false;
  if (kind == ikPng) {
    whole = PngComplete(bytes);
  } else if (kind == ikJpeg) {
    whole = JpegComplete(bytes);
  } else if (kind == ikBmp) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    whole = BmpComplete(buffer);
  }
  QSize size;
  if (whole) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(platform::kImageAllocationLimitMB);
    QImageReader reader(&buffer, QtFormatOf(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    size = reader.size();
  }
  if (!size.isValid()) return DecodeBytes(bytes, kind);
  if (!WithinLimits(size)) return nullptr;
  return std::make_unique<TBitmap>(size, [bytes = std::move(bytes), kind] {
    std::unique_ptr<TBitmap> b = DecodeBytes(bytes, kind);
    return b ? std::move(b->Image) : QImage();
  });
}

std::unique_ptr<TBitmap> Finish(std::unique_ptr<TBitmap> bitmap, bool convert) {
  if (bitmap && convert) bitmap = ConvertToSharedPalette(std::move(bitmap));
  return bitmap;
}

}  // namespace

void SetGifStillReader(TGifStillReader reader) { GifReader() = std::move(reader); }

int64_t ImageDecodeCount() { return decodeCount; }

std::unique_ptr<TBitmap> ReadImageFile(const std::string& name, bool convert) {
  const TImageKind kind = FileImageKind(name);
  if (kind == ikUnknown) return nullptr;
  QFile file(QString::fromStdString(platform::MapFileName(name)));
  if (!file.open(QIODevice::ReadOnly) || file.size() > platform::kMaxImageFileBytes) return nullptr;
  return Finish(DecodeBytes(file.readAll(), kind), convert);
}

std::unique_ptr<TBitmap> ReadImageFileLater(const std::string& name) {
  if (ScreenColorDepth() != 24) return ReadImageFile(name, true);
  if (!platform::FileExists(name)) return nullptr;
  QFile file(QString::fromStdString(platform::MapFileName(name)));
  if (!file.open(QIODevice::ReadOnly) || file.size() > platform::kMaxImageFileBytes) return nullptr;
  QByteArray bytes = file.readAll();
  const TImageKind kind = ImageKindOf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (kind == ikUnknown) return nullptr;
  return DeferBytes(std::move(bytes), kind);
}

std::unique_ptr<TBitmap> ReadImageStreamLater(const platform::TMemoryStream* stream) {
  if (ScreenColorDepth() != 24) return ReadImageStream(stream, true);
  if (!stream || !stream->Memory() || stream->Size() < 1) return nullptr;
  const std::string& bytes = stream->Bytes();
  const TImageKind kind = ImageKindOf(bytes.data(), bytes.size());
  if (kind == ikUnknown) return nullptr;
  return DeferBytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), kind);
}

std::unique_ptr<TBitmap> ReadImageStream(const platform::TMemoryStream* stream, bool convert) {
  if (!stream || !stream->Memory() || stream->Size() < 1) return nullptr;
  const std::string& bytes = stream->Bytes();
  const TImageKind kind = ImageKindOf(bytes.data(), bytes.size());
  if (kind == ikUnknown) return nullptr;
  // The bytes are only read; QByteArray::fromRawData does not copy them.
  return Finish(DecodeBytes(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), kind),
                convert);
}

std::unique_ptr<TBitmap> ReadImageStream(QIODevice* device, bool convert) {
  platform::TMemoryStream stream;
  if (!device || !stream.LoadFrom(*device, platform::kMaxImageFileBytes)) return nullptr;
  return ReadImageStream(&stream, convert);
}

// --------------------------------------------------------------- palettes

QList<QRgb> TPalette::ColorTable() const {
  QList<QRgb> table;
  table.reserve(static_cast<qsizetype>(Entries.size()));
  for (const TPaletteEntry& e : Entries) table.push_back(qRgb(e.Red, e.Green, e.Blue));
  return table;
}

uint8_t ColorClassOf(int bitsPerPixel) {
  if (bitsPerPixel <= 4) return 4;
  if (bitsPerPixel == 8) return 8;
  if (bitsPerPixel >= 16) return 24;
  return 8;
}

TPalette SystemPalette() {
  // The twenty colours a 256-colour display keeps fixed: ten at the start,
  // ten at the end of the palette.
  static constexpr uint8_t kLow[10][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},     {128, 128, 0},
                                          {0, 0, 128},     {128, 0, 128}, {0, 128, 128},   {192, 192, 192},
                                          {192, 220, 192}, {166, 202, 240}};
  static constexpr uint8_t kHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                           {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                           {0, 255, 255},   {255, 255, 255}};
  TPalette p;
  p.Entries.resize(256);
  for (int i = 0; i < 10; ++i) {
    p.Entries[static_cast<std::size_t>(i)] = {kLow[i][0], kLow[i][1], kLow[i][2], 0};
    p.Entries[static_cast<std::size_t>(246 + i)] = {kHigh[i][0], kHigh[i][1], kHigh[i][2], 0};
  }
  return p;
}

std::unique_ptr<TPalette> BuildSharedPalette() {
  static constexpr uint8_t kLevel[6] = {55, 115, 165, 205, 235, 255};
  auto p = std::make_unique<TPalette>(SystemPalette());
  p->Version = 0x300;
  std::size_t n = 10;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) {
        if (i == 5 && j == 5 && k == 5) continue;  // white is a fixed colour already
        p->Entries[n++] = {kLevel[k], kLevel[j], kLevel[i], 0};
      }
  for (int g = 1; g <= 24; ++g) {
    const auto v = static_cast<uint8_t>(130 + 5 * g);
    p->Entries[n++] = {v, v, v, 0};
  }
  return p;
}

std::unique_ptr<TPalette> CopyPalette(const TPalette* palette) {
  if (!palette || palette->Entries.empty()) return nullptr;
  auto copy = std::make_unique<TPalette>();
  copy->Version = 0x300;
  const std::size_t n = std::min<std::size_t>(palette->Entries.size(), 256);
  copy->Entries.assign(palette->Entries.begin(), palette->Entries.begin() + static_cast<std::ptrdiff_t>(n));
  return copy;
}

namespace {
const TNearestColor& SharedNearest();
}  // namespace

std::unique_ptr<TBitmap> ConvertToSharedPalette(std::unique_ptr<TBitmap> bitmap) {
  if (!bitmap || ScreenColorDepth() == 24 || !SharedPalette() || bitmap->Empty()) return bitmap;
  // Every picture is drawn in the one palette, matched colour by colour, so
  // that all pictures of all documents show correctly side by side. An
  // 8-bit picture in colours of its own is matched too.
  QImage indexed = SharedNearest().Convert(bitmap->Image);
  if (indexed.isNull()) return bitmap;
  return std::make_unique<TBitmap>(std::move(indexed));
}

// ------------------------------------------------ program-wide image state

namespace {

struct UnitState {
  bool started = false;
  uint8_t depth = 24;
  std::unique_ptr<TPalette> shared;
  // The shared palette's nearest colours, made on the first conversion.
  std::unique_ptr<TNearestColor> nearest;
  const TPalette* library = nullptr;
  TBitmap defaultImage;
  TBitmap errorImage;
  TBitmap errorMask;
  QBuffer wait;
};

UnitState& Unit() {
  static UnitState state;
  return state;
}

const TNearestColor& SharedNearest() {
  UnitState& s = Unit();
  if (!s.nearest || s.nearest->Table() != s.shared->ColorTable())
    s.nearest = std::make_unique<TNearestColor>(s.shared->ColorTable());
  return *s.nearest;
}

UnitState& Started() {
  UnitState& s = Unit();
  // Started on first use: pictures may already be in the cache (a document
  // filled it before anything asked for the shared pictures), so it is kept.
  if (!s.started) StartImageUnit(platform::ScreenBitsPerPixel(), KeepCache::Yes);
  return s;
}

// The picture of an image that could not be read: a sheet of paper with a
// folded corner and a red cross. Its mask leaves everything round the sheet
// transparent.
void DrawErrorPictures(TBitmap& image, TBitmap& mask) {
  QImage pic(16, 16, QImage::Format_RGB32);
  pic.fill(QColor(192, 192, 192));
  QImage m = NewMaskImage(16, 16);
  m.fill(1);
  // The sheet: columns 2 to 13, rows 1 to 14, the top-right corner folded.
  for (int y = 1; y <= 14; ++y)
    for (int x = 2; x <= 13; ++x) {
      if (y < 5 && x > 8 + y) continue;
      m.setPixel(x, y, 0);
      const bool edge = x == 2 || x == 13 || y == 1 || y == 14 || x == 8 + y;
      pic.setPixel(x, y, edge ? qRgb(64, 64, 64) : qRgb(255, 255, 255));
    }
  // The fold.
  for (int y = 1; y <= 4; ++y) {
    pic.setPixel(9, y, qRgb(64, 64, 64));
    pic.setPixel(8 + y, 5, qRgb(64, 64, 64));
  }
  // The cross.
  for (int i = 0; i < 6; ++i) {
    for (int d = 0; d < 2; ++d) {
      pic.setPixel(4 + i + d, 6 + i, qRgb(220, 0, 0));
      pic.setPixel(10 - i + d, 6 + i, qRgb(220, 0, 0));
    }
  }
  image.Image = std::move(pic);
  mask.Image = std::move(m);
}

// The picture of an image that is not there yet: a framed landscape in
// quiet colours (a hill under a sun), like an empty photograph.
QImage DrawDefaultPicture() {
  QImage pic(16, 16, QImage::Format_RGB32);
  pic.fill(QColor(192, 192, 192));
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(1, 2, 14, 12, QColor(128, 128, 128));
  p.fillRect(2, 3, 12, 10, QColor(224, 236, 248));
  p.fillRect(10, 4, 2, 2, QColor(240, 200, 0));
  for (int x = 2; x < 14; ++x) {
    const int top = 12 - std::max(0, 4 - std::abs(x - 6));
    p.fillRect(x, top, 1, 13 - top, QColor(96, 160, 96));
  }
  p.end();
  return pic;
}

}  // namespace

void StartImageUnit(int screenBitsPerPixel, KeepCache keep) {
  UnitState& s = Unit();
  s.depth = ColorClassOf(screenBitsPerPixel);
  s.shared.reset();
  s.nearest.reset();
  if (s.depth == 8) s.shared = BuildSharedPalette();
  s.library = s.shared.get();
  s.defaultImage.Image = DrawDefaultPicture();
  DrawErrorPictures(s.errorImage, s.errorMask);
  if (keep == KeepCache::No) {
    ImageCache().Clear();
    ImageCache().SetCacheLimit(TStringBitmapList::kInitialCacheLimit);
  }
  s.started = true;
}

void FinishImageUnit() {
  UnitState& s = Unit();
  ImageCache().Clear();
  s.shared.reset();
  s.nearest.reset();
  s.library = nullptr;
  s.defaultImage.Image = QImage();
  s.errorImage.Image = QImage();
  s.errorMask.Image = QImage();
  s.started = false;
}

uint8_t ScreenColorDepth() { return Started().depth; }
const TPalette* SharedPalette() { return Started().shared.get(); }
const TPalette* LibraryPalette() { return Started().library; }
void SetLibraryPalette(const TPalette* palette) { Started().library = palette; }
TBitmap& DefaultImage() { return Started().defaultImage; }
TBitmap& ErrorImage() { return Started().errorImage; }
TBitmap& ErrorImageMask() { return Started().errorMask; }
QIODevice& WaitStream() { return Started().wait; }

Qt::CursorShape CursorShapeOf(TCursorId id) {
  switch (id) {
    case crHandPoint: return Qt::PointingHandCursor;
    case crTextBeam: return Qt::IBeamCursor;
  }
  return Qt::ArrowCursor;
}

}  // namespace HTMLUn2
