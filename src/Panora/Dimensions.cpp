// ROWS and COLS values, the sizes they give, and the name helpers of the frames.
#include <algorithm>
#include <cstdlib>

#include "Panora/Frames.h"

namespace Panora {

int MulDiv(int a, int b, int c) {
  // A zero divisor (a set whose shares all rounded to nothing) gives 0, so
  // no extent comes out negative or undefined.
  if (c == 0) return 0;
  const int64_t p = int64_t{a} * b;
  const bool negative = (p < 0) != (c < 0);
  const int64_t ap = p < 0 ? -p : p;
  const int64_t ac = c < 0 ? -int64_t{c} : c;
  const int64_t r = (ap + ac / 2) / ac;
  return static_cast<int>(negative ? -r : r);
}

int ParseDimensionList(const std::string& text, std::array<int16_t, kMaxDims + 1>& spec) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at = [&]() -> char { return i < n ? text[i] : '\0'; };  // '\0' is the end mark
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  int count = 0;
  do {
    ++count;
    // 1. Skip to the start of an entry: a digit, "*", "," or the end.
    while (i < n && !isDigit(text[i]) && text[i] != '*' && text[i] != ',') ++i;
    int value;
    if (isDigit(at())) {
      // 2. A number (held at a billion, far above every cap), at least 1,
      //    then its unit: "*" a share weight, "%" a percentage, else pixels.
      int64_t number = 0;
      while (isDigit(at())) {
        number = std::min<int64_t>(number * 10 + (text[i] - '0'), 1000000000);
        ++i;
      }
      number = std::max<int64_t>(number, 1);
      while (i < n && text[i] != '%' && text[i] != '*' && text[i] != ',') ++i;
      if (at() == '*') {
        value = -static_cast<int>(std::min<int64_t>(number, kMaxShareWeight));
        ++i;
      } else if (at() == '%') {
        value = -static_cast<int>(std::min<int64_t>(number + 100, kMaxPercent + 100));
        ++i;
      } else {
        value = static_cast<int>(std::min<int64_t>(number, kMaxPixelSpec));
      }
    } else {
      // 3. No digits: one share ("*" alone, an empty entry).
      value = -1;
      if (at() == '*') ++i;
    }
    spec[static_cast<std::size_t>(count)] = static_cast<int16_t>(value);
    // 4. Past the rest of the entry and its comma.
    while (i < n && text[i] != ',') ++i;
    if (i < n) ++i;
    else break;
  } while (count < kMaxDims);
  return count;
}

void ComputeSizes(const std::array<int16_t, kMaxDims + 1>& spec, int count, int total,
                  std::array<int, kMaxDims + 1>& sizes) {
  count = std::clamp(count, 0, kMaxDims);
  total = std::max(total, 0);
  int pixelSum = 0, percentSum = 0, shareSum = 0;
  for (int i = 1; i <= count; ++i) {
    const int v = spec[static_cast<std::size_t>(i)];
    if (v > 0) pixelSum += v;
    else if (v <= -101) percentSum += -v - 100;
    else shareSum += -v;
  }
  int remaining = total - pixelSum;
  if (remaining <= 0) {
    // The pixel entries alone fill the set: they share it in proportion.
    for (int i = 1; i <= count; ++i) {
      const int v = spec[static_cast<std::size_t>(i)];
      sizes[static_cast<std::size_t>(i)] = v > 0 ? MulDiv(v, total, pixelSum) : 0;
    }
    return;
  }
  const int percentPixels = std::min(MulDiv(total, percentSum, 100), remaining);
  remaining -= percentPixels;
  const int shareUnit = shareSum > 0 ? remaining / shareSum : 0;
  for (int i = 1; i <= count; ++i) {
    const int v = spec[static_cast<std::size_t>(i)];
    int size;
    if (v > 0) size = v;
    else if (v <= -101) size = MulDiv(-v - 100, percentPixels, percentSum);
    else size = -v * shareUnit;
    sizes[static_cast<std::size_t>(i)] = size;
  }
}

void SplitAnchor(const std::string& text, std::string& name, std::string& anchor) {
  const std::size_t hash = text.find('#');
  if (hash == std::string::npos) {
    name = text;
    anchor.clear();
  } else {
    name = text.substr(0, hash);
    anchor = text.substr(hash);
  }
}

namespace {

// The extension with its dot, lower-cased and cut to five characters.
std::string ShortExtension(const std::string& name) {
  const std::size_t sep = name.find_last_of("\\/:");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  std::string ext = name.substr(dot, 5);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace

bool IsPictureFileName(const std::string& name) {
  const std::string ext = ShortExtension(name);
  return ext == ".gif" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".png";
}

bool IsPlainTextFileName(const std::string& name) { return ShortExtension(name) == ".txt"; }

std::string DirectoryOf(const std::string& name) {
  const std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

std::string BaseNameOf(const std::string& name) {
  const std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

}  // namespace Panora
