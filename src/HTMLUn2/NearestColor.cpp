#include "HTMLUn2/NearestColor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace HTMLUn2 {

namespace {

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
         std::abs(qAlpha(a) - qAlpha(b));
}

// The least and the greatest distance of value v from the values [lo, hi].
int Nearest1(int v, int lo, int hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }
int Farthest1(int v, int lo, int hi) { return std::max(v - lo, hi - v); }

}  // namespace

int NearestInTable(const QList<QRgb>& table, QRgb color) {
  int best = 0;
  int bestDistance = INT_MAX;
  for (qsizetype i = 0; i < table.size(); ++i) {
    const int d = Distance(color, table[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

TNearestColor::TNearestColor(const QList<QRgb>& table) : table_(table) {
  if (table_.isEmpty() || table_.size() > 256) return;
  for (const QRgb c : table_)
    if (qAlpha(c) != qAlpha(table_[0])) return;
  // Alpha is the same for every entry, so it adds the same to every
  // distance of a colour and cannot change which entry is nearest.
  boxed_ = true;
  const int n = static_cast<int>(table_.size());
  first_.reserve(kBoxes * kBoxes * kBoxes + 1);
  std::vector<int> least(static_cast<std::size_t>(n));
  for (int r = 0; r < kBoxes; ++r)
    for (int g = 0; g < kBoxes; ++g)
      for (int b = 0; b < kBoxes; ++b) {
        const int lo[3] = {r * kBoxSide, g * kBoxSide, b * kBoxSide};
        // Every colour of the box has an entry within `bound`: the entry
        // whose farthest point of the box is the nearest.
        int bound = INT_MAX;
        for (int i = 0; i < n; ++i) {
          const QRgb c = table_[i];
          const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
          int farthest = 0;
          least[static_cast<std::size_t>(i)] = 0;
          for (int k = 0; k < 3; ++k) {
            farthest += Farthest1(v[k], lo[k], lo[k] + kBoxSide - 1);
            least[static_cast<std::size_t>(i)] += Nearest1(v[k], lo[k], lo[k] + kBoxSide - 1);
          }
          bound = std::min(bound, farthest);
        }
        first_.push_back(static_cast<uint32_t>(candidates_.size()));
        for (int i = 0; i < n; ++i)
          if (least[static_cast<std::size_t>(i)] <= bound) candidates_.push_back(static_cast<uint8_t>(i));
      }
  first_.push_back(static_cast<uint32_t>(candidates_.size()));
}

int TNearestColor::Nearest(QRgb color) const {
  if (!boxed_) return NearestInTable(table_, color);
  const int box = BoxOf(color);
  const uint8_t* c = candidates_.data() + first_[static_cast<std::size_t>(box)];
  const uint8_t* end = candidates_.data() + first_[static_cast<std::size_t>(box) + 1];
  int best = *c;
  int bestDistance = INT_MAX;
  for (; c != end; ++c) {
    const QRgb e = table_[*c];
    const int d =
        std::abs(qRed(color) - qRed(e)) + std::abs(qGreen(color) - qGreen(e)) + std::abs(qBlue(color) - qBlue(e));
    if (d < bestDistance) {
      bestDistance = d;
      best = *c;
    }
  }
  return best;
}

QImage TNearestColor::Convert(const QImage& image) const {
  if (image.isNull()) return QImage();
  QImage out(image.size(), QImage::Format_Indexed8);
  if (out.isNull()) return QImage();
  out.setColorTable(table_);
  for (const QString& key : image.textKeys()) out.setText(key, image.text(key));
  const int w = image.width();
  if (image.format() == QImage::Format_Indexed8) {
    // Each of the 256 indices once: a strip of them in the picture's colour
    // table, widened the way the whole picture would be, gives each index
    // its colour (an index beyond the table included).
    QImage strip(256, 1, QImage::Format_Indexed8);
    strip.setColorTable(image.colorTable());
    for (int i = 0; i < 256; ++i) strip.scanLine(0)[i] = static_cast<uchar>(i);
    const QImage colours = strip.convertToFormat(QImage::Format_ARGB32);
    uchar map[256];
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uchar>(Nearest(colours.pixel(i, 0)));
    for (int y = 0; y < image.height(); ++y) {
      const uchar* in = image.constScanLine(y);
      uchar* row = out.scanLine(y);
      for (int x = 0; x < w; ++x) row[x] = map[in[x]];
    }
    return out;
  }
  // Straight components, so that a half-transparent pixel is matched by its
  // own colour.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // Pictures have runs and repeats of one colour: the last answer is kept.
  QRgb last = 0;
  int lastIndex = Nearest(0);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* row = out.scanLine(y);
    for (int x = 0; x < w; ++x) {
      if (in[x] != last) {
        last = in[x];
        lastIndex = Nearest(last);
      }
      row[x] = static_cast<uchar>(lastIndex);
    }
  }
  return out;
}

}  // namespace HTMLUn2
