#include "HTMLUn2/ImageMaps.h"

#include <algorithm>
#include <cctype>

#include "HTMLUn2/Symbols.h"

namespace HTMLUn2 {

namespace {

// Blanks around a number: spaces, and the tabs and line ends an attribute
// written over several lines brings.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A 16-bit integer with optional leading blanks and sign; 0 for anything else.
int16_t PieceValue(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && IsBlank(piece[i])) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  if (i == piece.size()) return 0;
  int value = 0;
  for (; i < piece.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(piece[i]))) return 0;
    value = value * 10 + (piece[i] - '0');
    if (value > 32768) return 0;  // beyond 16 bits (the piece has at most 20 characters)
  }
  if (negative) value = -value;
  return value > 32767 ? 0 : static_cast<int16_t>(value);
}

}  // namespace

std::vector<int16_t> ParseAreaCoords(std::string_view text) {
  std::vector<int16_t> numbers;
  std::string_view rest = text;
  while (static_cast<int>(numbers.size()) < kMaxAreaCoords) {
    const std::size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    piece = piece.substr(0, kMaxCoordPiece);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    if (piece.empty()) break;
    numbers.push_back(PieceValue(piece));
  }
  return numbers;
}

bool TAreaRegion::Build(TAreaShape shape, const std::vector<int16_t>& n) {
  shape_ = shape;
  left_ = top_ = right_ = bottom_ = 0;
  points_.clear();
  switch (shape) {
    case asRect:
      if (n.size() < 4) return false;
      left_ = n[0];
      top_ = n[1];
      right_ = n[2] + 1;
      bottom_ = n[3] + 1;
      break;
    case asCircle:  // its box is a square: as wide as high
      if (n.size() < 3) return false;
      left_ = n[0] - n[2];
      top_ = n[1] - n[2];
      right_ = n[0] + n[2] + 1;
      bottom_ = n[1] + n[2] + 1;
      break;
    case asPoly:
      if (n.size() < 6) return false;
      for (std::size_t i = 0; i + 1 < n.size(); i += 2) points_.push_back({n[i], n[i + 1]});
      return true;
  }
  // A box given the other way round is put in order, as a region made from
  // it is: from x2 + 1 up to x1 (and y2 + 1 up to y1), both corners outside.
  if (left_ > right_) std::swap(left_, right_);
  if (top_ > bottom_) std::swap(top_, bottom_);
  return true;
}

bool TAreaRegion::Contains(int x, int y) const {
  switch (shape_) {
    case asRect:
      return x >= left_ && x < right_ && y >= top_ && y < bottom_;
    case asCircle: {
      if (x < left_ || x >= right_ || y < top_ || y >= bottom_) return false;
      // The pixel's centre in the circle inscribed in the (square) box, in
      // doubled coordinates so that the centres (x + 1/2) are whole numbers.
      const int64_t d = right_ - left_;
      const int64_t dx = 2 * int64_t{x} + 1 - (left_ + right_);
      const int64_t dy = 2 * int64_t{y} + 1 - (top_ + bottom_);
      return dx * dx + dy * dy <= d * d;
    }
    case asPoly: {
      // The winding number of the pixel's centre, in doubled coordinates:
      // the centre's coordinates are odd and every corner's even, so the
      // centre never lies level with a corner.
      const int64_t px = 2 * int64_t{x} + 1, py = 2 * int64_t{y} + 1;
      int winding = 0;
      const std::size_t count = points_.size();
      for (std::size_t i = 0; i < count; ++i) {
        const Point& a = points_[i];
        const Point& b = points_[(i + 1) % count];
        const int64_t ax = 2 * int64_t{a.X}, ay = 2 * int64_t{a.Y};
        const int64_t bx = 2 * int64_t{b.X}, by = 2 * int64_t{b.Y};
        const int64_t side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);  // > 0: the centre is left of a->b
        if (ay < py && by > py && side > 0) ++winding;
        if (ay > py && by < py && side < 0) --winding;
      }
      return winding != 0;
    }
  }
  return false;
}

void TMapItem::AddAreaTag(const TAttributeList& attributes) {
  std::string link, target;
  TAreaShape shape = asRect;
  std::vector<int16_t> numbers;
  for (const auto& a : attributes) {
    switch (a->Which) {
      case syHref:
        link = a->Utf8();
        break;
      case syTarget:
        target = a->Utf8();
        break;
      case syNoHref:
        link.clear();
        break;
      case syShape: {
        const std::string kind = platform::LowerAscii(a->Text, 4);
        if (kind == "circ")
          shape = asCircle;
        else if (kind == "poly")
          shape = asPoly;
        break;  // any other shape leaves the shape as it was
      }
      case syCoords:
        numbers = ParseAreaCoords(a->Utf8());
        break;
      default:
        break;
    }
  }
  TAreaRegion region;
  if (!region.Build(shape, numbers)) return;
  Regions.push_back({ShortString(std::move(link)), std::move(region)});
  Targets.push_back(ShortString(std::move(target)));
}

std::unique_ptr<TUrlTarget> TMapItem::UrlAt(int16_t x, int16_t y) const {
  for (std::size_t i = 0; i < Regions.size(); ++i) {
    if (!Regions[i].Region.Contains(x, y)) continue;
    if (Regions[i].Link.empty()) return nullptr;
    auto result = std::make_unique<TUrlTarget>();
    result->Url = Regions[i].Link;
    result->Target = Targets[i];
    return result;
  }
  return nullptr;
}

}  // namespace HTMLUn2
