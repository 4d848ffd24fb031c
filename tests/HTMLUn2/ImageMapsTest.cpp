// Image maps: COORDS numbers, shapes and their edges, and which area's link a
// point gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Symbols.h"

using namespace HTMLUn2;

namespace {

// Keeps the order given and keeps repeated attributes, because several tests depend on which of
// two attributes comes later.
TAttributeList Attrs(const std::vector<std::pair<THtmlSymbol, std::string>>& list) {
  TAttributeList attrs;
  for (const auto& [which, text] : list) attrs.Add(std::make_unique<TAttribute>(which, 0, text));
  return attrs;
}

// Folds the answer into one string to compare: "(none)" when no link applies, the URL alone when
// the target is empty, else a form such as "big.htm -> main". The casts narrow to 16 bits, so x
// and y must lie within -32768 to 32767.
std::string LinkAt(const TMapItem& map, int x, int y) {
  auto u = map.UrlAt(static_cast<int16_t>(x), static_cast<int16_t>(y));
  return u ? u->Url + (u->Target.empty() ? "" : " -> " + u->Target) : "(none)";
}

}  // namespace

struct CoordsCase {
  const char* text;
  std::vector<int16_t> numbers;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of CoordsCase.
void PrintTo(const CoordsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class AreaCoords : public ::testing::TestWithParam<CoordsCase> {};

TEST_P(AreaCoords, Parse) { EXPECT_EQ(ParseAreaCoords(GetParam().text), GetParam().numbers); }

// A piece that is no whole 16-bit number counts as 0 and keeps its place, so "a,5,12abc,1.5,7"
// gives 0, 5, 0, 0, 7, while an empty piece ends the list. 32768 is just out of range, -32768 just
// inside. Of twenty zeros followed by 1234 only the zeros survive the cut, giving 0; with sixteen
// zeros the piece is exactly 20 characters long and gives 1234.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaCoords,
    ::testing::Values(CoordsCase{"10,10,20,20", {10, 10, 20, 20}},
                      CoordsCase{"1,2,,4,5", {1, 2}},  // two adjacent commas end the numbers
                      CoordsCase{"", {}}, CoordsCase{"1,2,3,", {1, 2, 3}},
                      CoordsCase{"1, ,3", {1}},  // a piece of spaces is empty
                      CoordsCase{" 10 , 20 ,30", {10, 20, 30}}, CoordsCase{"a,5,12abc,1.5,7", {0, 5, 0, 0, 7}},
                      CoordsCase{"-5,+7,-", {-5, 7, 0}},
                      CoordsCase{"32767,32768,-32768,-32769,99999999999", {32767, 0, -32768, 0, 0}},
                      // Pieces are cut to 20 characters before the trailing spaces go.
                      CoordsCase{"1                        ,2", {1, 2}},
                      CoordsCase{"000000000000000000001234,5", {0, 5}}, CoordsCase{"00000000000000001234,5", {1234, 5}},
                      CoordsCase{"10,\n20\t,\r\n30", {10, 20, 30}}));

TEST(AreaCoords, AtMost201Numbers) {
  std::string text;
  // Each number equals its position, so 200 at the back shows that the first 201 were kept and the
  // later ones dropped.
  for (int i = 0; i < 250; ++i) text += std::to_string(i) + ",";
  const auto numbers = ParseAreaCoords(text);
  ASSERT_EQ(numbers.size(), 201u);
  EXPECT_EQ(numbers.back(), 200);
}

// -------------------------------------------------------------------- shapes

struct ShapeCase {
  std::vector<std::string> shapes;  // SHAPE attributes in order
  TAreaShape expected;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  for (const auto& s : c.shapes) *os << s << " ";
}

class AreaShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AreaShapes, FirstFourLettersDecide) {
  // Six numbers are enough for every shape, a circle needing three, a rectangle four and a polygon
  // three points. The area is therefore added in each case and SHAPE alone decides the result.
  std::vector<std::pair<THtmlSymbol, std::string>> list{{syCoords, "10,10,20,20,30,30"}};
  for (const auto& s : GetParam().shapes) list.push_back({syShape, s});
  TMapItem map;
  map.AddAreaTag(Attrs(list));
  ASSERT_EQ(map.Regions.size(), 1u);
  EXPECT_EQ(map.Regions[0].Region.Shape(), GetParam().expected);
}

// "cir" is one letter short of a match and falls back to the rectangle. "rect" is not a word the
// code looks for, so after "circle" it changes nothing, while "poly" after "circle" replaces it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaShapes,
    ::testing::Values(ShapeCase{{"circle"}, asCircle}, ShapeCase{{"CIRC"}, asCircle}, ShapeCase{{"circ"}, asCircle},
                      ShapeCase{{"Circle"}, asCircle}, ShapeCase{{"polygon"}, asPoly}, ShapeCase{{"POLY"}, asPoly},
                      ShapeCase{{"rect"}, asRect}, ShapeCase{{"rectangle"}, asRect}, ShapeCase{{"default"}, asRect},
                      ShapeCase{{}, asRect}, ShapeCase{{"cir"}, asRect},
                      // A shape it does not know leaves the earlier one.
                      ShapeCase{{"circle", "rect"}, asCircle}, ShapeCase{{"circle", "poly"}, asPoly}));

struct EdgeCase {
  const char* shape;
  const char* coords;
  std::vector<std::pair<int, int>> inside;
  std::vector<std::pair<int, int>> outside;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.shape << " " << c.coords; }

class AreaEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(AreaEdges, PointsOnAndNextToTheEdges) {
  const EdgeCase& c = GetParam();
  TMapItem map;
  map.AddAreaTag(Attrs({{syHref, "a.htm"}, {syShape, c.shape}, {syCoords, c.coords}}));
  ASSERT_EQ(map.Regions.size(), 1u);
  for (auto [x, y] : c.inside) EXPECT_EQ(LinkAt(map, x, y), "a.htm") << x << "," << y;
  for (auto [x, y] : c.outside) EXPECT_EQ(LinkAt(map, x, y), "(none)") << x << "," << y;
}

// For the circle 50,50,10 the point (57,57) has the squared distance 49 + 49 = 98, within 100,
// while (58,58) has 128. Equal corners or a radius of 0 leave a single pixel. The square polygon
// misses (20,20), which the rectangle with the same corners contains. The index in the test name
// keeps names unique when a shape repeats.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaEdges,
    ::testing::Values(
        // Right and bottom edges belong to a rectangle.
        EdgeCase{"rect",
                 "10,10,20,20",
                 {{10, 10}, {20, 20}, {20, 10}, {10, 20}, {15, 15}},
                 {{21, 20}, {20, 21}, {9, 10}, {10, 9}}},
        // Corners in the other order: the box from (20, 20) to (11, 11).
        EdgeCase{"rect", "20,20,10,10", {{11, 11}, {19, 19}}, {{10, 10}, {20, 20}}},
        EdgeCase{"rect", "5,5,5,5", {{5, 5}}, {{6, 5}, {5, 6}, {4, 5}}},
        // A circle of radius r reaches r pixels out on its axes.
        EdgeCase{"circle",
                 "50,50,10",
                 {{50, 50}, {60, 50}, {40, 50}, {50, 60}, {50, 40}, {57, 57}},
                 {{61, 50}, {39, 50}, {50, 61}, {50, 39}, {58, 58}, {60, 60}}},
        EdgeCase{"circle", "5,5,0", {{5, 5}}, {{6, 5}, {5, 6}, {4, 5}}},
        // Polygons cover the pixels whose centres they enclose.
        EdgeCase{"poly", "10,10,20,10,20,20,10,20", {{10, 10}, {19, 19}, {15, 10}}, {{20, 20}, {20, 15}, {9, 15}}},
        // Seven numbers make three points; the seventh is ignored.
        EdgeCase{"poly", "0,0,10,0,0,10,99", {{1, 1}, {4, 4}, {0, 0}}, {{8, 8}, {10, 0}, {-1, 0}}},
        // A pentagram: the inner pentagon is wound twice and is inside by the winding rule.
        EdgeCase{"poly", "50,0,79,90,2,34,97,34,21,90", {{50, 50}, {50, 10}, {25, 80}}, {{50, 85}, {5, 5}}}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.shape; });

// --------------------------------------------------------------------- areas

TEST(ImageMap, TooFewNumbersAddNoArea) {
  // The first case has five numbers in its text, but the empty piece stops the parser after 1 and
  // 2. The polygon case has two whole points and one number without a partner, one point too few.
  const std::pair<const char*, const char*> cases[] = {
      {"rect", "1,2,,4,5"}, {"rect", "1,2,3"}, {"circle", "1,2"}, {"poly", "0,0,10,0,5"}, {"rect", ""}};
  for (auto [shape, coords] : cases) {
    TMapItem map;
    map.AddAreaTag(Attrs({{syHref, "x"}, {syShape, shape}, {syCoords, coords}}));
    EXPECT_TRUE(map.Regions.empty()) << shape << " " << coords;
    EXPECT_TRUE(map.Targets.empty());
  }
  TMapItem map;
  map.AddAreaTag(Attrs({{syHref, "x"}}));
  EXPECT_TRUE(map.Regions.empty()) << "no COORDS at all";
}

// A later COORDS replaces the earlier one completely, even when it is worse: area b ends up with
// the two numbers 1 and 2, too few for a rectangle, and is not added.
TEST(ImageMap, TheLaterCoordsCount) {
  TMapItem map;
  map.AddAreaTag(Attrs({{syCoords, "1,2"}, {syCoords, "0,0,5,5"}, {syHref, "a"}}));
  map.AddAreaTag(Attrs({{syCoords, "0,0,5,5"}, {syCoords, "1,2"}, {syHref, "b"}}));
  ASSERT_EQ(map.Regions.size(), 1u);
  EXPECT_EQ(map.Regions[0].Link, "a");
}

// The two areas lie apart, x 0 to 9 and x 20 to 29, so neither can hide the other and each point
// tests one order of the attributes.
TEST(ImageMap, TheLaterOfHrefAndNohrefDecides) {
  TMapItem map;
  map.AddAreaTag(Attrs({{syHref, "first.htm"}, {syNoHref, ""}, {syCoords, "0,0,9,9"}}));
  map.AddAreaTag(Attrs({{syNoHref, ""}, {syHref, "second.htm"}, {syCoords, "20,0,29,9"}}));
  EXPECT_EQ(LinkAt(map, 5, 5), "(none)");
  EXPECT_EQ(LinkAt(map, 25, 5), "second.htm");
}

// Areas are searched in the order they were added, and the first hit ends the search even when it
// has no link. The point (10,10) is on the edge of the NOHREF area and still belongs to it, (11,5)
// is one pixel past it, and (30,30) lies in both the big rectangle and the circle.
TEST(ImageMap, FirstAreaContainingThePointDecides) {
  TMapItem map;
  map.AddAreaTag(Attrs({{syNoHref, ""}, {syCoords, "0,0,10,10"}}));
  map.AddAreaTag(Attrs({{syHref, "big.htm"}, {syTarget, "main"}, {syCoords, "0,0,50,50"}}));
  map.AddAreaTag(Attrs({{syHref, "later.htm"}, {syShape, "circle"}, {syCoords, "30,30,5"}}));
  EXPECT_EQ(LinkAt(map, 5, 5), "(none)") << "the NOHREF area hides the link in the overlap";
  EXPECT_EQ(LinkAt(map, 10, 10), "(none)");
  EXPECT_EQ(LinkAt(map, 11, 5), "big.htm -> main");
  EXPECT_EQ(LinkAt(map, 30, 30), "big.htm -> main") << "an earlier area wins";
  EXPECT_EQ(LinkAt(map, 51, 30), "(none)");
  // An area without TARGET adds an empty string, which keeps the target at an index in step with
  // the area at that index.
  ASSERT_EQ(map.Targets.size(), 3u);
  EXPECT_EQ(map.Targets[0], "");
  EXPECT_EQ(map.Targets[1], "main");

  TMapItem empty;
  EXPECT_EQ(LinkAt(empty, 0, 0), "(none)");
}

TEST(ImageMap, ExtremeCoordinatesStayInRange) {
  TMapItem map;
  map.AddAreaTag(Attrs({{syHref, "r"}, {syCoords, "-32768,-32768,32767,32767"}}));
  map.AddAreaTag(Attrs({{syHref, "c"}, {syShape, "circ"}, {syCoords, "32767,32767,32767"}}));
  map.AddAreaTag(Attrs({{syHref, "p"}, {syShape, "poly"}, {syCoords, "-32768,-32768,32767,-32768,32767,32767"}}));
  ASSERT_EQ(map.Regions.size(), 3u);
  EXPECT_EQ(LinkAt(map, 32767, 32767), "r");
  EXPECT_EQ(LinkAt(map, -32768, -32768), "r");
  // The right end of this circle is at 32767 + 32767 = 65534, more than 16 bits hold. The region
  // is asked directly because LinkAt would narrow that x.
  EXPECT_TRUE(map.Regions[1].Region.Contains(32767 + 32767, 32767));
  // The triangle covers the half where y is not above x, so the two points lie on opposite sides
  // of its long edge. Products of its side lengths reach 65535 squared, which does not fit in a
  // signed 32-bit integer.
  EXPECT_TRUE(map.Regions[2].Region.Contains(32000, -30000));
  EXPECT_FALSE(map.Regions[2].Region.Contains(-30000, 32000));
}
