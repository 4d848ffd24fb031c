/*
 * Builds GIF byte strings from known pixels. Gif::Encode writes the header and global table, then
 * for each frame its optional extensions, descriptor, local table and LZW data cut into
 * sub-blocks. LzwEncode turns indices into codes with Dictionary and packs them through BitWriter,
 * which PackCodes shares for raw codes. Header and Encode both size tables with PadTable and
 * BitsFor, so the written bit counts match the table bytes that follow.
 */
#include "GifEncoder.h"

#include <algorithm>
#include <vector>

namespace giftest {

namespace {

class BitWriter {
 public:
  // A code must have no bits at or above size, or they would be ORed into the next one. At most 7
  // bits wait between calls. Put(4, 3) then Put(1, 3) leaves acc_ at 4 | 1 << 3 = 12 with 6 bits
  // pending.
  void Put(int code, int size) {
    acc_ |= static_cast<uint32_t>(code) << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      out_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  std::string Finish() {
    if (bits_ > 0) out_.push_back(static_cast<char>(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
    return std::move(out_);
  }

 private:
  std::string out_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// String table of the encoder: (prefix code, next index) -> code, open addressing.
class Dictionary {
 public:
  Dictionary() : keys_(kSize, -1), codes_(kSize, 0) {}
  void Reset() { std::fill(keys_.begin(), keys_.end(), -1); }
  int Find(int prefix, int k) const {
    const int key = (prefix << 8) | k;
    // Probing ends because free slots remain: the encoder adds fewer than 4096 entries between
    // resets to 16384 slots. Keys are never negative, so -1 can mark a free slot.
    for (std::size_t i = Hash(key);; i = (i + 1) & (kSize - 1)) {
      if (keys_[i] == -1) return -1;
      if (keys_[i] == key) return codes_[i];
    }
  }
  void Add(int prefix, int k, int code) {
    const int key = (prefix << 8) | k;
    std::size_t i = Hash(key);
    while (keys_[i] != -1) i = (i + 1) & (kSize - 1);
    keys_[i] = key;
    codes_[i] = code;
  }

 private:
  static constexpr std::size_t kSize = 16384;
  static std::size_t Hash(int key) { return (static_cast<uint32_t>(key) * 2654435761u >> 18) & (kSize - 1); }
  std::vector<int> keys_;
  std::vector<int> codes_;
};

}  // namespace

int BitsFor(std::size_t entries) {
  int b = 1;
  while ((std::size_t{1} << b) < entries) ++b;
  return b;
}

Table PadTable(Table t) {
  // Rounds a partial colour up and counts an empty table as one entry. 15 bytes give 5 entries,
  // BitsFor gives 3, and the table grows to 24 bytes.
  const std::size_t entries = std::max<std::size_t>(1, (t.size() + 2) / 3);
  t.resize(std::size_t{3} << BitsFor(entries), 0);
  return t;
}

// Each index must be below clear, or it would read as a control code. With minCodeSize 2, the
// indices 1, 1, 1 give the codes 4, 1, 6, 5, where 6 is the new entry for the pair (1, 1).
std::string LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize, int clearEvery) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  int size = minCodeSize + 1;
  int next = clear + 2;
  Dictionary dict;
  BitWriter w;
  w.Put(clear, size);
  if (indices.empty()) {
    w.Put(end, size);
    return w.Finish();
  }
  // The decoder adds the entry for a code when it reads the code after it,
  // and widens its codes when its next free code reaches 2^size. The encoder
  // is one entry ahead, hence "next > 2^size".
  auto added = [&] {
    if (next < 4096) {
      ++next;
      // With minCodeSize 1, next starts at 4 and codes have 2 bits, so the first code makes next 5
      // > 4 and widens to 3 bits.
      if (next > (1 << size) && size < 12) ++size;
    }
  };
  int prefix = indices[0];
  int emitted = 0;
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const int k = indices[i];
    const int code = dict.Find(prefix, k);
    if (code >= 0) {
      prefix = code;
      continue;
    }
    w.Put(prefix, size);
    ++emitted;
    if (next < 4096) {
      dict.Add(prefix, k, next);
      added();
    } else {
      // The clear code must go out at the old width, before size is reset. The pair is not stored,
      // but k still starts the next string.
      w.Put(clear, size);
      dict.Reset();
      size = minCodeSize + 1;
      next = clear + 2;
    }
    if (clearEvery > 0 && emitted % clearEvery == 0) {
      w.Put(clear, size);
      dict.Reset();
      size = minCodeSize + 1;
      next = clear + 2;
    }
    prefix = k;
  }
  w.Put(prefix, size);
  added();  // the decoder's entry for the last code
  w.Put(end, size);
  return w.Finish();
}

std::string PackCodes(const std::vector<std::pair<int, int>>& codes) {
  BitWriter w;
  for (auto [code, size] : codes) w.Put(code, size);
  return w.Finish();
}

std::string SubBlocks(const std::string& data, int blockSize, bool terminate) {
  std::string out;
  // blockSize must be 1 to 255, as the length is one byte and the loop advances by it. 600 bytes
  // at 255 become blocks of 255, 255 and 90.
  for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(blockSize)) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(blockSize), data.size() - i);
    out.push_back(static_cast<char>(n));
    out.append(data, i, n);
  }
  if (terminate) out.push_back('\0');
  return out;
}

std::vector<uint8_t> InterlaceRows(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> out;
  // Ten rows come out in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass])
      out.insert(out.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
  return out;
}

std::string Le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

std::string Header(int width, int height, const Table& global) {
  std::string out = "GIF89a" + Le16(width) + Le16(height);
  if (global.empty()) {
    out += std::string("\0\0\0", 3);
  } else {
    const Table t = PadTable(global);
    const int bits = BitsFor(t.size() / 3);
    // The top bit says that a table follows, the low bits hold its bit count less one: four
    // colours give 0x81.
    out.push_back(static_cast<char>(0x80 | (bits - 1)));
    out += std::string("\0\0", 2);
    out.append(t.begin(), t.end());
  }
  return out;
}

std::string Gif::Encode() const {
  // The offsets are mutable, so this const method replaces them on each call and they describe
  // only the latest result.
  descriptorAt.clear();
  dataAt.clear();
  endAt.clear();
  std::string out = Header(width, height, globalTable);
  if (loop >= 0) {
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01" + Le16(loop);
    out.push_back('\0');
  }
  const int globalBits = globalTable.empty() ? 0 : BitsFor(PadTable(globalTable).size() / 3);
  for (const Frame& f : frames) {
    if (!f.comment.empty()) out += "\x21\xFE" + SubBlocks(f.comment);
    if (f.control) {
      out += "\x21\xF9\x04";
      out.push_back(static_cast<char>((f.disposal << 2) | (f.transparent ? 1 : 0)));
      out += Le16(f.delay);
      out.push_back(static_cast<char>(f.transIndex));
      out.push_back('\0');
    }
    descriptorAt.push_back(out.size());
    out += "," + Le16(f.left) + Le16(f.top) + Le16(f.width) + Le16(f.height);
    int bits = globalBits;
    uint8_t packed = f.interlaced ? 0x40 : 0;
    Table local;
    if (!f.localTable.empty()) {
      local = PadTable(f.localTable);
      bits = BitsFor(local.size() / 3);
      packed |= static_cast<uint8_t>(0x80 | (bits - 1));
    }
    out.push_back(static_cast<char>(packed));
    out.append(local.begin(), local.end());
    // Without an explicit size, the local table decides, then the global one; with neither, bits
    // is 0 and the result is 2.
    const int m = f.minCodeSize > 0 ? f.minCodeSize : std::max(2, bits);
    out.push_back(static_cast<char>(m));
    dataAt.push_back(out.size());
    const auto rows = f.interlaced ? InterlaceRows(f.pixels, f.width, f.height) : f.pixels;
    out += SubBlocks(LzwEncode(rows, m, f.clearEvery), f.subBlockSize);
    endAt.push_back(out.size());
  }
  if (trailer) out.push_back(';');
  return out;
}

std::string ColourFrames(int width, int height, const std::vector<int>& delays) {
  Gif g;
  g.width = width;
  g.height = height;
  g.globalTable = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  g.loop = 0;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    Frame f;
    f.width = width;
    f.height = height;
    // Index i + 1 skips black. The table ends at index 3, so up to three delays have a colour.
    f.pixels.assign(static_cast<std::size_t>(width) * height, static_cast<uint8_t>(i + 1));
    f.control = true;
    f.delay = delays[i];
    g.frames.push_back(f);
  }
  return g.Encode();
}

}  // namespace giftest
