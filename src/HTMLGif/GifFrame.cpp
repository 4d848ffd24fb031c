#include <algorithm>
#include <cstring>
#include <new>

#include "HTMLGif/GifImage.h"
#include "HTMLUn2/Images.h"

namespace HTMLGif {

namespace {

int Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Reads LZW codes, least significant bit first, from the data sub-blocks of
// one frame. A code may span sub-blocks. At the terminator, or where the
// bytes end, it gives -1.
class TCodeReader {
 public:
  explicit TCodeReader(TGifCursor& in) : in_(in) {}

  int Read(int codeSize) {
    while (bits_ < codeSize) {
      if (next_ == end_ && !NextBlock()) return -1;
      buffer_ |= static_cast<uint32_t>(*next_++) << bits_;
      bits_ += 8;
    }
    const int code = static_cast<int>(buffer_ & ((1u << codeSize) - 1));
    buffer_ >>= codeSize;
    bits_ -= codeSize;
    return code;
  }

  // Moves the read position after the frame's data (the terminator).
  void SkipRest() {
    if (ended_) return;
    ended_ = true;
    next_ = end_;
    in_.SkipSubBlocks();
  }

 private:
  bool NextBlock() {
    if (ended_) return false;
    const int len = in_.Byte();
    if (len <= 0) {  // the terminator, or the end of the bytes
      ended_ = true;
      return false;
    }
    // A sub-block cut off by the end of the file gives the bytes it has.
    std::size_t got = 0;
    next_ = in_.TakeUpTo(static_cast<std::size_t>(len), got);
    end_ = next_ + got;
    if (got == 0) ended_ = true;
    return got > 0;
  }

  TGifCursor& in_;
  const uint8_t* next_ = nullptr;  // the current sub-block's unread bytes
  const uint8_t* end_ = nullptr;
  uint32_t buffer_ = 0;
  int bits_ = 0;
  bool ended_ = false;
};

// Places decoded pixels in rows, in the plain or the four-pass interlaced
// order, and sets the mask bit of each transparent pixel.
class TPixelSink {
 public:
  TPixelSink(uint8_t* pixels, int rowBytes, uint8_t* mask, int maskRowBytes, int width, int height, bool interlaced,
             int transIndex)
      : pixels_(pixels),
        rowBytes_(rowBytes),
        mask_(mask),
        maskRowBytes_(maskRowBytes),
        width_(width),
        height_(height),
        interlaced_(interlaced),
        transIndex_(mask ? transIndex : -1) {
    done_ = width <= 0 || height <= 0;
    if (!done_) StartRow();
  }

  bool Done() const { return done_; }
  // Room left in the current row, and where its next pixel goes.
  int RowRoom() const { return width_ - x_; }
  uint8_t* Here() const { return row_ + x_; }

  // Accepts n pixels written at Here() (n at most RowRoom()). False when the
  // last row is complete.
  bool Advance(int n) {
    if (transIndex_ >= 0) {
      const uint8_t* out = row_ + x_;
      for (int i = 0; i < n; ++i)
        if (out[i] == transIndex_) maskRow_[(x_ + i) >> 3] |= static_cast<uint8_t>(0x80 >> ((x_ + i) & 7));
    }
    x_ += n;
    return x_ < width_ || NextRow();
  }

  // Writes the n pixels of a decoded string, which the stack holds last
  // first, across rows. False when the last row is complete.
  bool PutReversed(const uint8_t* stack, int n) {
    while (n > 0) {
      const int run = std::min(n, RowRoom());
      uint8_t* out = Here();
      for (int i = 0; i < run; ++i) out[i] = stack[n - 1 - i];
      n -= run;
      if (!Advance(run)) return false;
    }
    return true;
  }

 private:
  void StartRow() {
    x_ = 0;
    row_ = pixels_ + static_cast<std::ptrdiff_t>(y_) * rowBytes_;
    maskRow_ = mask_ ? mask_ + static_cast<std::ptrdiff_t>(y_) * maskRowBytes_ : nullptr;
  }

  bool NextRow() {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    if (!interlaced_) {
      ++y_;
    } else {
      y_ += kStep[pass_];
      // A pass whose rows would all lie at or below the bottom has no rows:
      // a frame lower than five rows gets its rows from the later passes.
      while (y_ >= height_ && ++pass_ < 4) y_ = kStart[pass_];
    }
    if (y_ >= height_) {
      done_ = true;
      return false;
    }
    StartRow();
    return true;
  }

  uint8_t* pixels_;
  int rowBytes_;
  uint8_t* mask_;
  int maskRowBytes_;
  int width_;
  int height_;
  bool interlaced_;
  int transIndex_;  // -1: no mask
  int x_ = 0;
  int y_ = 0;
  int pass_ = 0;
  uint8_t* row_ = nullptr;
  uint8_t* maskRow_ = nullptr;
  bool done_ = false;
};

}  // namespace

const uint8_t* TFrame::Palette() const { return LocalTable ? LocalTable->data() : OwnerImage->GlobalPalette.data(); }

bool TFrame::DecodePixels(TGifCursor& in, uint8_t* pixels, int rowBytes, uint8_t* mask, int maskRowBytes) {
  const int minSize = in.Byte();
  if (minSize < 0) return false;
  TCodeReader codes(in);
  TPixelSink sink(pixels, rowBytes, mask, maskRowBytes, pixels ? FrameWidth : 0, pixels ? FrameHeight : 0, IsInterlaced,
                  TransIndex);
  // Pixels are bytes, so the initial code size is at most 8; 0 leaves no room
  // for the clear and end codes.
  if (minSize < 1 || minSize > 8) {
    Damaged = !sink.Done();
    codes.SkipRest();
    return true;
  }
  if (sink.Done()) {
    codes.SkipRest();
    return true;
  }

  const int clearCode = 1 << minSize;
  const int endCode = clearCode + 1;
  int codeSize = minSize + 1;
  int limit = 2 * clearCode;
  int freeCode = clearCode + 2;

  // Allocated per frame; zeroed so that codes a damaged file refers to
  // before defining them lead somewhere fixed.
  auto prefix = std::make_unique<uint16_t[]>(kLzwTableSize);
  auto suffix = std::make_unique<uint8_t[]>(kLzwTableSize);
  auto stack = std::make_unique<uint8_t[]>(kLzwTableSize);
  // The length of each entry's string, 0 where it is not known: an entry
  // built on an undefined code of a damaged file. Strings of known length
  // are written straight into the row; the others go through the stack,
  // which bounds them.
  auto length = std::make_unique<uint16_t[]>(kLzwTableSize);
  for (int i = 0; i < clearCode; ++i) {
    suffix[i] = static_cast<uint8_t>(i);
    length[i] = 1;
  }

  // A code size of 1 starts with the free code at the size limit already.
  auto growIfFull = [&] {
    if (freeCode >= limit && limit < kLzwTableSize) {
      limit *= 2;
      ++codeSize;
    }
  };

  int oldCode = -1;  // none: the next code is a pixel of its own
  int firstChar = 0;
  bool broken = false;
  for (;;) {
    const int code = codes.Read(codeSize);
    if (code < 0) break;  // the data ended
    if (code == clearCode) {
      std::fill(length.get() + clearCode + 2, length.get() + freeCode, uint16_t{0});
      codeSize = minSize + 1;
      limit = 2 * clearCode;
      freeCode = clearCode + 2;
      oldCode = -1;
      continue;
    }
    if (code == endCode) break;
    if (oldCode < 0) {
      // The first code after a clear has no string before it: it must be a pixel.
      if (code > endCode) {
        broken = true;
        break;
      }
      oldCode = firstChar = code;
      growIfFull();
      *sink.Here() = static_cast<uint8_t>(code);
      if (!sink.Advance(1)) break;
      continue;
    }

    // The string of the code; a code not defined yet stands for the
    // previous string plus its own first character.
    const bool undefined = code >= freeCode;
    int c = undefined ? oldCode : code;
    const int known = length[c];
    const int total = known + (undefined ? 1 : 0);
    bool more;
    if (known > 0 && total <= sink.RowRoom()) {
      uint8_t* out = sink.Here();
      if (undefined) out[known] = static_cast<uint8_t>(firstChar);
      for (int i = known - 1; i > 0; --i) {
        out[i] = suffix[c];
        c = prefix[c];
      }
      out[0] = static_cast<uint8_t>(c);
      firstChar = c;
      more = sink.Advance(total);
    } else {
      int sp = 0;
      if (undefined) stack[sp++] = static_cast<uint8_t>(firstChar);
      while (c >= clearCode && sp < kLzwTableSize) {
        stack[sp++] = suffix[c];
        c = prefix[c];
      }
      if (sp >= kLzwTableSize) {
        // Longer than any string a table can hold: a looping chain.
        broken = true;
        break;
      }
      firstChar = c;
      stack[sp++] = static_cast<uint8_t>(c);
      more = sink.PutReversed(stack.get(), sp);
    }
    if (freeCode < kLzwTableSize) {
      prefix[freeCode] = static_cast<uint16_t>(oldCode);
      suffix[freeCode] = static_cast<uint8_t>(firstChar);
      const int oldLength = oldCode < freeCode ? length[oldCode] : 0;
      length[freeCode] = static_cast<uint16_t>(oldLength > 0 ? oldLength + 1 : 0);
      ++freeCode;
      growIfFull();
    }
    oldCode = code;
    if (!more) break;
  }
  Damaged = broken || !sink.Done();
  codes.SkipRest();
  return true;
}

bool TFrame::ReadFrame(TGifCursor& in, const TGraphicControl& control) {
  const uint8_t* d = in.Take(10);
  if (!d || d[0] != ',') return false;
  FrameLeft = static_cast<uint16_t>(Le16(d + 1));
  FrameTop = static_cast<uint16_t>(Le16(d + 3));
  FrameWidth = static_cast<uint16_t>(Le16(d + 5));
  FrameHeight = static_cast<uint16_t>(Le16(d + 7));
  const uint8_t packed = d[9];
  if (!OwnerImage->AdmitFrame(*this)) return false;

  const bool scanOnly = OwnerImage->ScanOnly;
  HasLocalTable = (packed & 0x80) != 0;
  if (HasLocalTable) {
    LocalBits = static_cast<int16_t>((packed & 7) + 1);
    const std::size_t n = std::size_t{3} << LocalBits;
    const uint8_t* table = in.Take(n);
    if (!table) return false;
    if (!scanOnly) {
      LocalTable = std::make_unique<std::array<uint8_t, 768>>();
      LocalTable->fill(0);
      std::memcpy(LocalTable->data(), table, n);
    }
  } else {
    LocalBits = 0;
  }
  IsInterlaced = (packed & 0x40) != 0;

  const int disposal = (control.Packed >> 2) & 7;
  DisposalMode = static_cast<uint8_t>(disposal == 0 || disposal == 1 || disposal == 3 ? disposal : 2);
  DelayMs = int32_t{control.Delay} * 10;
  TransparentFlag = (control.Packed & 1) != 0;
  TransIndex = control.TransIndex;

  if (scanOnly) {
    if (in.Byte() < 0) return false;  // the LZW code size
    in.SkipSubBlocks();
    in.SkipZeros();
    return true;
  }

  uint8_t* pixels = nullptr;
  uint8_t* mask = nullptr;
  if (FrameWidth > 0 && FrameHeight > 0) {
    FrameBitmap = QImage(FrameWidth, FrameHeight, QImage::Format_Indexed8);
    if (FrameBitmap.isNull()) throw std::bad_alloc();
    FrameBitmap.fill(0);
    pixels = FrameBitmap.bits();
    if (TransparentFlag) {
      FrameMask = QImage(FrameWidth, FrameHeight, QImage::Format_Mono);
      if (FrameMask.isNull()) throw std::bad_alloc();
      FrameMask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      FrameMask.fill(0);
      mask = FrameMask.bits();
    }
  }
  const bool hadData = DecodePixels(in, pixels, FrameBitmap.bytesPerLine(), mask,
                                    FrameMask.isNull() ? 0 : static_cast<int>(FrameMask.bytesPerLine()));
  if (!hadData) {
    FrameBitmap = QImage();
    FrameMask = QImage();
    return false;
  }
  in.SkipZeros();
  const uint8_t* pal = Palette();
  std::memcpy(TransRGB.data(), pal + 3 * TransIndex, 3);
  if (!FrameBitmap.isNull()) ConvertColours();
  return true;
}

// Gives the frame's bitmap the colours it is drawn with. Transparent pixels
// become black, so that the animation can lay a frame over the composition
// with an AND of the mask and an XOR of the bitmap.
void TFrame::ConvertColours() {
  const uint8_t* pal = Palette();
  const HTMLUn2::TPalette* shared = HTMLUn2::SharedPalette();
  const QList<QRgb> display = shared ? shared->ColorTable() : QList<QRgb>();
  if (display.size() != 256) {
    // True colour: the frame's own colours, no palette work.
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) table[i] = qRgb(pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
    // Exactly the transparent pixels have this index. (Pixels a cut-off file
    // never decoded are index 0 and opaque; when 0 is also the transparent
    // index they draw black, not in colour 0.)
    if (TransparentFlag) table[TransIndex] = qRgb(0, 0, 0);
    FrameBitmap.setColorTable(table);
    return;
  }
  // A 256-colour screen: every colour becomes its nearest display entry, and
  // the bitmap is drawn in the display palette.
  uint8_t nearest[256];
  for (int i = 0; i < 256; ++i) {
    const int r = pal[3 * i], g = pal[3 * i + 1], b = pal[3 * i + 2];
    int best = 0;
    int bestDist = 1 << 30;
    for (int j = 0; j < 256; ++j) {
      const int dr = qRed(display[j]) - r, dg = qGreen(display[j]) - g, db = qBlue(display[j]) - b;
      const int dist = dr * dr + dg * dg + db * db;
      if (dist < bestDist) {
        bestDist = dist;
        best = j;
      }
    }
    nearest[i] = static_cast<uint8_t>(best);
  }
  for (int y = 0; y < FrameHeight; ++y) {
    uint8_t* row = FrameBitmap.scanLine(y);
    const uint8_t* maskRow = FrameMask.isNull() ? nullptr : FrameMask.constScanLine(y);
    for (int x = 0; x < FrameWidth; ++x) {
      const bool transparent = maskRow && (maskRow[x >> 3] & (0x80 >> (x & 7)));
      // Index 0 of the display palette is the system's black.
      row[x] = transparent ? 0 : nearest[row[x]];
    }
  }
  FrameBitmap.setColorTable(display);
}

}  // namespace HTMLGif
