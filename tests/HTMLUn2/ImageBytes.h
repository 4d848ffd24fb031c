#pragma once
// Byte writers for small GIF, PNG and BMP files, so that image tests build
// exactly the files they need (a chunk in an odd place, a lying header)
// instead of depending on stored samples.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace imagebytes {

struct Rgb {
  uint8_t r, g, b;
};

inline void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<int>(v & 0xFFFF));
  Put16(s, static_cast<int>(v >> 16));
}
inline void Put32BE(std::string& s, uint32_t v) {
  for (int sh = 24; sh >= 0; sh -= 8) s += static_cast<char>((v >> sh) & 0xFF);
}

// ------------------------------------------------------------------- GIF

struct Gif {
  std::string version = "89a";
  int width = 4;
  int height = 2;
  bool globalTable = true;
  std::vector<Rgb> colors = {{0, 0, 0}, {255, 0, 255}, {0, 128, 0}, {255, 255, 255}};  // 4 entries
  bool control = true;          // a graphic control block right after the table
  bool transparentFlag = true;  // its transparency bit
  int transparentIndex = 1;
  bool commentFirst = false;    // a comment block before the control block
  std::vector<int> pixels = {0, 1, 2, 3, 1, 1, 0, 2};  // width x height indices, 0..3
};

// Codes of 3 bits with a clear code before every two pixels, so the code
// table never grows and the code width stays 3 (an "uncompressed" LZW stream).
inline std::string GifLzw(const std::vector<int>& pixels) {
  std::vector<int> codes;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 2 == 0) codes.push_back(4);
    codes.push_back(pixels[i]);
  }
  codes.push_back(5);
  std::string bytes;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= static_cast<uint32_t>(c) << bits;
    bits += 3;
    while (bits >= 8) {
      bytes += static_cast<char>(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) bytes += static_cast<char>(acc & 0xFF);
  return bytes;
}

inline std::string GifBytes(const Gif& g) {
  std::string s = "GIF" + g.version;
  Put16(s, g.width);
  Put16(s, g.height);
  s += static_cast<char>(g.globalTable ? 0x80 | 0x01 : 0x00);  // 4-entry table
  s += '\0';
  s += '\0';
  if (g.globalTable)
    for (const Rgb& c : g.colors) {
      s += static_cast<char>(c.r);
      s += static_cast<char>(c.g);
      s += static_cast<char>(c.b);
    }
  if (g.commentFirst) s += std::string("\x21\xFE\x03hey\x00", 7);
  if (g.control) {
    s += "\x21\xF9\x04";
    s += static_cast<char>(g.transparentFlag ? 1 : 0);
    Put16(s, 0);
    s += static_cast<char>(g.transparentIndex);
    s += '\0';
  }
  s += ',';
  Put16(s, 0);
  Put16(s, 0);
  Put16(s, g.width);
  Put16(s, g.height);
  s += g.globalTable ? '\0' : '\x81';  // without a global table: a local one
  if (!g.globalTable)
    for (const Rgb& c : g.colors) {
      s += static_cast<char>(c.r);
      s += static_cast<char>(c.g);
      s += static_cast<char>(c.b);
    }
  s += '\x02';  // minimum code size
  const std::string data = GifLzw(g.pixels);
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::string part = data.substr(i, 255);
    s += static_cast<char>(part.size());
    s += part;
  }
  s += '\0';
  s += ';';
  return s;
}

// ------------------------------------------------------------------- PNG

inline uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : bytes) {
    crc ^= ch;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline std::string Chunk(const std::string& type, const std::string& data) {
  std::string s;
  Put32BE(s, static_cast<uint32_t>(data.size()));
  s += type + data;
  Put32BE(s, Crc32(type + data));
  return s;
}

inline std::string PngSignature() { return std::string("\x89PNG\r\n\x1A\n", 8); }

inline std::string Ihdr(uint32_t w, uint32_t h, int bitDepth, int colorType) {
  std::string d;
  Put32BE(d, w);
  Put32BE(d, h);
  d += static_cast<char>(bitDepth);
  d += static_cast<char>(colorType);
  d += std::string(3, '\0');
  return Chunk("IHDR", d);
}

// The zlib stream of raw scanlines (each already led by its filter byte).
inline std::string Idat(const std::string& raw) {
  QByteArray z = qCompress(QByteArray(raw.data(), static_cast<qsizetype>(raw.size())));
  return Chunk("IDAT", std::string(z.constData() + 4, static_cast<std::size_t>(z.size() - 4)));
}

struct PalettePng {
  int width = 3;
  int height = 2;
  std::vector<Rgb> palette = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}};
  int alpha0 = 0;          // tRNS alpha of entry 0; -1: no tRNS chunk
  bool trnsBeforePlte = false;
  int longChunkBytes = 0;  // an ancillary chunk of this size before PLTE
  std::vector<int> pixels = {0, 1, 2, 1, 0, 0};
};

inline std::string PngBytes(const PalettePng& p) {
  std::string s = PngSignature() + Ihdr(static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height), 8, 3);
  if (p.longChunkBytes > 0) s += Chunk("teXt", "Comment" + std::string(1, '\0') + std::string(p.longChunkBytes, 'x'));
  std::string plte;
  for (const Rgb& c : p.palette) {
    plte += static_cast<char>(c.r);
    plte += static_cast<char>(c.g);
    plte += static_cast<char>(c.b);
  }
  std::string trns;
  if (p.alpha0 >= 0) trns = Chunk("tRNS", std::string(1, static_cast<char>(p.alpha0)));
  if (p.trnsBeforePlte) s += trns;
  s += Chunk("PLTE", plte);
  if (!p.trnsBeforePlte) s += trns;
  std::string raw;
  for (int y = 0; y < p.height; ++y) {
    raw += '\0';
    for (int x = 0; x < p.width; ++x) raw += static_cast<char>(p.pixels[static_cast<std::size_t>(y * p.width + x)]);
  }
  return s + Idat(raw) + Chunk("IEND", "");
}

// A 2 x 1 true-colour PNG (red, green) with a tRNS chunk naming red.
inline std::string TrueColorPngWithTrns() {
  std::string trns;
  for (int v : {255, 0, 0}) {
    trns += '\0';
    trns += static_cast<char>(v);
  }
  std::string raw = std::string(1, '\0') + std::string("\xFF\x00\x00\x00\xFF\x00", 6);
  return PngSignature() + Ihdr(2, 1, 8, 2) + Chunk("tRNS", trns) + Idat(raw) + Chunk("IEND", "");
}

// ------------------------------------------------------- through QImage

inline std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A small true-colour BMP header of the given size with no pixels behind it.
inline std::string BmpHeader(int32_t width, int32_t height, int bits = 24) {
  std::string s = "BM";
  Put32(s, 54);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, bits);
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  return s;
}

}  // namespace imagebytes
