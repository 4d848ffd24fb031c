#pragma once
// The nearest entry of a colour table for a colour, as pictures are put into
// the shared palette of 256-colour screens: the entry at the least distance
// |dr| + |dg| + |db| + |da| (straight, not premultiplied, components), the
// first of several equally near ones.
//
// Trying all 256 entries for each of the million colours of a photograph
// takes seconds. TNearestColor divides the colour cube into boxes of
// kBoxSide^3 colours and keeps for each box the few entries that can be the
// nearest to some colour in it: an entry whose least distance from the box
// exceeds what the best entry needs at the far corner of the box never
// wins inside it. The answer is the plain search's, ties included, because
// the candidates are tried in table order.
#include <QImage>
#include <QList>
#include <QRgb>
#include <cstdint>
#include <vector>

namespace HTMLUn2 {

// The plain search: every entry tried in order (0 for an empty table).
int NearestInTable(const QList<QRgb>& table, QRgb color);

class TNearestColor {
 public:
  static constexpr int kBoxSide = 16;  // colour values per box side
  static constexpr int kBoxes = 256 / kBoxSide;

  explicit TNearestColor(const QList<QRgb>& table);

  int Nearest(QRgb color) const;
  const QList<QRgb>& Table() const { return table_; }

  // The picture as an 8-bit picture in the table's colours, each pixel the
  // nearest entry to its colour. Null for a null picture.
  QImage Convert(const QImage& image) const;

 private:
  static int BoxOf(QRgb color) {
    return (qRed(color) / kBoxSide * kBoxes + qGreen(color) / kBoxSide) * kBoxes + qBlue(color) / kBoxSide;
  }

  QList<QRgb> table_;
  // With entries of different alpha the boxes (which ignore alpha) cannot
  // choose; every colour is then searched plainly.
  bool boxed_ = false;
  // Candidates of box k: candidates_[first_[k]] up to candidates_[first_[k + 1]].
  std::vector<uint32_t> first_;
  std::vector<uint8_t> candidates_;
};

}  // namespace HTMLUn2
