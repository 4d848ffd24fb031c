// The nearest colours of a colour table (the shared palette's above all):
// the boxed search against the plain one, and the conversion of pictures to
// the shared palette.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <vector>

#include "HTMLUn2/Images.h"
#include "HTMLUn2/NearestColor.h"

using namespace HTMLUn2;

namespace {

// Colours that sit where the boxed search could go wrong: box corners and
// edges, the palette's own entries and the points halfway between
// neighbouring levels of its colour cube (where two entries are equally
// near), greys, and colours that are not opaque.
std::vector<QRgb> HardColours(const QList<QRgb>& table) {
  std::vector<QRgb> out;
  const int values[] = {0, 1, 15, 16, 17, 31, 32, 54, 55, 56, 85, 115, 140, 165, 185, 205, 220, 235, 245, 254, 255};
  for (int r : values)
    for (int g : values)
      for (int b : values) out.push_back(qRgb(r, g, b));
  for (QRgb c : table) {
    out.push_back(c);
    out.push_back(qRgba(qRed(c), qGreen(c), qBlue(c), 128));
  }
  for (int v = 0; v < 256; ++v) out.push_back(qRgb(v, v, v));
  for (int a : {0, 1, 127, 254}) out.push_back(qRgba(200, 30, 90, a));
  return out;
}

void ExpectSameAsPlainSearch(const QList<QRgb>& table, const char* what) {
  const TNearestColor nearest(table);
  for (QRgb c : HardColours(table))
    ASSERT_EQ(nearest.Nearest(c), NearestInTable(table, c)) << what << " colour " << std::hex << c;
  std::mt19937 rnd(7);
  for (int i = 0; i < 50000; ++i) {
    const QRgb c = static_cast<QRgb>(rnd()) | (i % 8 == 0 ? 0u : 0xFF000000u);
    ASSERT_EQ(nearest.Nearest(c), NearestInTable(table, c)) << what << " colour " << std::hex << c;
  }
}

}  // namespace

TEST(NearestColor, BoxedSearchFindsWhatThePlainSearchFinds) {
  ExpectSameAsPlainSearch(BuildSharedPalette()->ColorTable(), "shared palette");
  // Small and uneven tables, and one whose entries repeat (ties go to the
  // first of them).
  ExpectSameAsPlainSearch({qRgb(0, 0, 0)}, "one entry");
  ExpectSameAsPlainSearch({qRgb(250, 10, 10), qRgb(10, 250, 10), qRgb(128, 128, 128)}, "three entries");
  ExpectSameAsPlainSearch({qRgb(100, 100, 100), qRgb(90, 90, 90), qRgb(100, 100, 100), qRgb(90, 90, 90)},
                          "repeated entries");
  QList<QRgb> dense;
  for (int i = 0; i < 256; ++i) dense.push_back(qRgb(i, (i * 37) & 0xFF, (i * 101) & 0xFF));
  ExpectSameAsPlainSearch(dense, "scattered entries");
  // Entries of different alpha are searched plainly.
  ExpectSameAsPlainSearch({qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 128)}, "mixed alpha");
}

TEST(NearestColor, PlainSearchTakesTheFirstOfTheNearest) {
  const QList<QRgb> table = {qRgb(10, 10, 10), qRgb(30, 10, 10), qRgb(20, 20, 10), qRgb(20, 10, 10)};
  struct Case {
    QRgb colour;
    int index;
  } cases[] = {
      {qRgb(20, 10, 10), 3},      // exact
      {qRgb(15, 10, 10), 0},      // 5 from entries 0 and 3: the first
      {qRgb(25, 15, 10), 1},      // 10 from entries 1, 2 and 3: the first
      {qRgb(21, 19, 10), 2},      // 2 from entry 2, 10 from entry 3
      {qRgb(0, 0, 0), 0},         // beyond the first
      {qRgba(20, 10, 10, 0), 3},  // alpha adds the same to every entry
  };
  for (const Case& c : cases) EXPECT_EQ(NearestInTable(table, c.colour), c.index) << std::hex << c.colour;
  EXPECT_EQ(NearestInTable({}, qRgb(1, 2, 3)), 0);
}

TEST(NearestColor, PicturesTakeTheSharedPalettesNearestColours) {
  StartImageUnit(8);
  const QList<QRgb> shared = SharedPalette()->ColorTable();
  // A picture of many colours, some not opaque: each pixel becomes its
  // colour's nearest entry, as the framework's own palette conversion
  // (which tries every entry) makes it.
  QImage photo(200, 100, QImage::Format_ARGB32);
  std::mt19937 rnd(11);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, static_cast<QRgb>(rnd()) | (x % 5 == 0 ? 0u : 0xFF000000u));
  auto converted = ConvertToSharedPalette(std::make_unique<TBitmap>(photo));
  ASSERT_EQ(converted->Image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(converted->Image.colorTable(), shared);
  EXPECT_EQ(converted->Image, photo.convertToFormat(QImage::Format_Indexed8, shared));

  // An 8-bit picture in colours of its own is put into the shared colours
  // too, index by index (an index beyond its table included).
  QImage own(4, 1, QImage::Format_Indexed8);
  own.setColorTable({qRgb(255, 0, 0), qRgb(250, 120, 20), qRgb(12, 12, 200)});
  for (int x = 0; x < 4; ++x) own.scanLine(0)[x] = static_cast<uchar>(x);
  converted = ConvertToSharedPalette(std::make_unique<TBitmap>(own));
  ASSERT_EQ(converted->Image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(converted->Image.colorTable(), shared);
  const QImage widened = own.convertToFormat(QImage::Format_ARGB32);
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(converted->Image.pixelIndex(x, 0), NearestInTable(shared, widened.pixel(x, 0))) << x;
  EXPECT_EQ(converted->Image.pixel(0, 0), qRgb(255, 0, 0)) << "pure red is a fixed colour";
  StartImageUnit(24);
}
