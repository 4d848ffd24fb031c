#pragma once
// The pictures a document shows. A still picture is a TBitmap over a QImage
// (with its alpha channel, when it has one); an animated GIF is a picture of
// its own, derived from TPicture in HTMLGif. A mask is a TBitmap whose image
// is 1 bit deep: white (1) where the picture is transparent, black (0) where
// it is drawn.
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

namespace HTMLUn2 {

class TPicture {
 public:
  virtual ~TPicture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class TBitmap : public TPicture {
 public:
  TBitmap() = default;
  explicit TBitmap(QImage image) : Image(std::move(image)) {}
  // A picture whose size is known from its file's header and whose pixels
  // are made by decode when they are first asked for (Pixels): a page's
  // pictures are sized while it is laid out and decoded only once drawn.
  TBitmap(QSize size, std::function<QImage()> decode) : size_(size), decode_(std::move(decode)) {}
  // A picture decoded later keeps the size it was laid out with.
  int Width() const override { return size_.isValid() ? size_.width() : Image.width(); }
  int Height() const override { return size_.isValid() ? size_.height() : Image.height(); }
  bool Empty() const { return Image.isNull() && !decode_; }
  // True until the pixels of a picture decoded later have been made.
  bool Pending() const { return static_cast<bool>(decode_); }
  // The pixels, decoded first when they are still to be made. Data that
  // turns out unreadable then gives a null image.
  const QImage& Pixels() {
    if (decode_) {
      Image = decode_();
      decode_ = nullptr;  // the encoded bytes go with it
      failed_ = Image.isNull();
    }
    return Image;
  }
  // The pixels of a picture decoded later could not be made.
  bool Failed() const { return failed_; }

  QImage Image;  // for a picture decoded later: null until Pixels

 private:
  QSize size_;  // the header's size of a picture decoded later; invalid otherwise
  std::function<QImage()> decode_;
  bool failed_ = false;
};

// How a mask was (or is to be) made.
enum TTransparency : uint8_t {
  trNone = 0,       // no mask
  trLowerLeft = 1,  // the colour of the bottom-left pixel (the document asked for it)
  trGifColor = 2,   // the colour a GIF89a file declares transparent
  trPngColor = 3,   // the first palette entry of a palette PNG, when its alpha makes it transparent
};

}  // namespace HTMLUn2

namespace HTMLUn2 {

// A new mask of w x h pixels, all black (nothing transparent yet). Index 1
// of its colour table is white, index 0 black.
inline QImage NewMaskImage(int w, int h) {
  QImage mask(w, h, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  return mask;
}

// True where a mask is white (the picture is transparent there).
inline bool MaskIsWhite(const QImage& mask, int x, int y) { return qGray(mask.pixel(x, y)) > 127; }

}  // namespace HTMLUn2
