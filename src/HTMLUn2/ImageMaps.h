#pragma once
// Client-side image maps: a MAP element's areas, each a shape on the image
// with a link (or none, for NOHREF) and a target frame. A point on the image
// gives the link of the first area that contains it.
//
// The shapes keep the edge rules of the regions they stand for: a rectangle
// x1,y1,x2,y2 covers the pixels x1..x2 and y1..y2 (its right and bottom edges
// belong to it); a circle x,y,r covers the ellipse inscribed in the box from
// (x - r, y - r) to (x + r + 1, y + r + 1); a polygon covers the pixels whose
// centres it encloses by the winding rule.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HTMLUn2/Lists.h"

namespace HTMLUn2 {

// At most this many COORDS numbers are read.
constexpr int kMaxAreaCoords = 201;
// Each COORDS piece is cut to this many characters before it is converted.
constexpr std::size_t kMaxCoordPiece = 20;

// The numbers of a COORDS text:
//  1. Split the text at commas, piece by piece from the left.
//  2. Cut each piece to its first 20 characters and remove its trailing
//     spaces.
//  3. Stop at an empty piece (the end of the text, two adjacent commas, a
//     piece of spaces) or after 201 numbers.
//  4. Convert the piece to a 16-bit integer (leading spaces and a sign
//     allowed); a piece that is no number, or lies outside 16 bits, counts
//     as 0.
std::vector<int16_t> ParseAreaCoords(std::string_view text);

enum TAreaShape : uint8_t { asRect = 0, asCircle = 1, asPoly = 2 };

// The part of the image an area covers.
class TAreaRegion {
 public:
  // The region of a shape with its numbers; false (and the region left
  // empty) with too few numbers: 4 for a rectangle, 3 for a circle, 6 for a
  // polygon (whose odd last number is ignored).
  bool Build(TAreaShape shape, const std::vector<int16_t>& numbers);
  bool Contains(int x, int y) const;
  TAreaShape Shape() const { return shape_; }

 private:
  struct Point {
    int X, Y;
  };
  TAreaShape shape_ = asRect;
  // Rectangle and circle: the half-open box [Left, Right) x [Top, Bottom),
  // the circle being the ellipse inscribed in it.
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  std::vector<Point> points_;  // polygon
};

// One map. Its areas keep the order of the AREA tags.
class TMapItem {
 public:
  struct TRegionEntry {
    std::string Link;  // the HREF text; empty for NOHREF
    TAreaRegion Region;
  };

  std::string Name;                   // the MAP's NAME (upper-cased by the builder); at most 255 characters
  std::vector<TRegionEntry> Regions;  // links with their regions
  std::vector<std::string> Targets;   // the TARGET of each area, parallel to Regions; empty when none

  // Adds the area an AREA tag describes, or nothing when its COORDS give
  // too few numbers for its shape. Attributes count in their order: the later
  // of HREF and NOHREF decides the link, a later COORDS replaces the numbers.
  void AddAreaTag(const TAttributeList& attributes);

  // The link at a point of the image (pixels from its top-left corner): that
  // of the first area containing the point; none when that area has no link
  // (NOHREF hides later areas there too) or no area contains it.
  std::unique_ptr<TUrlTarget> UrlAt(int16_t x, int16_t y) const;
};

}  // namespace HTMLUn2
