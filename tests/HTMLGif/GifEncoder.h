#pragma once
// A small GIF writer for the decoder's tests and benchmark: known pixels in,
// GIF bytes out, with every feature the decoder reads (global and local
// colour tables, interlacing, graphic control, comments, the loop extension),
// plus knobs for the odd but valid streams (sub-block size, clear codes in
// the middle, code size 1) and raw code packing for damaged ones.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace giftest {

// Colour table bytes (red, green, blue) of 2^bits entries.
using Table = std::vector<uint8_t>;

struct Frame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height indices, top row first
  bool interlaced = false;
  Table localTable;      // empty: the frame uses the global table
  bool control = false;  // write a graphic control extension
  int disposal = 0;      // 0 to 7, as written in the file
  int delay = 0;         // hundredths of a second
  bool transparent = false;
  int transIndex = 0;
  std::string comment;  // written as a comment extension before the frame when not empty
  int minCodeSize = 0;  // 0: from the table size, at least 2
  int subBlockSize = 255;
  int clearEvery = 0;  // > 0: a clear code after every that many codes
};

struct Gif {
  int width = 0;
  int height = 0;
  Table globalTable;  // empty: none
  int loop = -1;      // >= 0: a NETSCAPE2.0 extension with this loop count
  std::vector<Frame> frames;
  bool trailer = true;

  // Offsets in the encoded bytes, filled by Encode: for each frame where its
  // descriptor starts, where its pixel data starts (after the LZW code size
  // byte) and where it ends (after the terminator).
  mutable std::vector<std::size_t> descriptorAt, dataAt, endAt;

  std::string Encode() const;
};

// A looping GIF of width x height whose frame i is filled with colour i + 1
// of a black, red, green, blue table, shown for delays[i] hundredths.
std::string ColourFrames(int width, int height, const std::vector<int>& delays);

// Bits of a table of n entries (the smallest b with 2^b >= n, at least 1).
int BitsFor(std::size_t entries);

// Pads a table to its 2^bits entries with zeros.
Table PadTable(Table t);

// The LZW codes of indices, packed least significant bit first.
std::string LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize, int clearEvery = 0);

// Packs raw (code, size) pairs, for hand-made code streams.
std::string PackCodes(const std::vector<std::pair<int, int>>& codes);

// Cuts data into sub-blocks of at most blockSize bytes and adds the terminator.
std::string SubBlocks(const std::string& data, int blockSize = 255, bool terminate = true);

// The pixels in the order an interlaced frame stores its rows.
std::vector<uint8_t> InterlaceRows(const std::vector<uint8_t>& pixels, int width, int height);

// Helpers for writing bytes by hand.
std::string Le16(int v);
std::string Header(int width, int height, const Table& global = {});

}  // namespace giftest
