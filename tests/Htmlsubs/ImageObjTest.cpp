// Inline images as the text flow sees them: attributes, fetching, sizing,
// placeholders and borders.
#include <gtest/gtest.h>

#include <QImage>

#include "DocFixture.h"
#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Images.h"
#include "HTMLUn2/Symbols.h"
#include "support/TestSupport.h"

using namespace Htmlsubs;
using namespace HTMLUn2;
using testdoc::Doc;

namespace {

// Value and text are given separately and nothing here parses one from the other, so a caller
// keeps them in step, as 50 with "50%".
TAttributeList Attrs(std::initializer_list<std::tuple<THtmlSymbol, int, std::string>> list) {
  TAttributeList attrs;
  for (const auto& [which, value, text] : list) attrs.Add(std::make_unique<TAttribute>(which, value, text));
  return attrs;
}

// A section holding one image read from attrs, laid out in a document.
struct OneImage {
  // The document lives here beside plain pointers to a section and an image inside it, so s and
  // img may be used only as long as this struct exists.
  Doc d;
  TSection* s = nullptr;
  TImageObj* img = nullptr;
  explicit OneImage(const TAttributeList& attrs, bool link = false) {
    // The text goes in before the link is set, so only what follows it, the image, falls under the
    // link.
    s = &d.Text("x ");
    if (link) {
      HTMLUn2::TUrlTarget target{"a.htm", ""};
      s->SetLink(syHref, d.list, target, d.font);
    }
    img = s->InsertImage(attrs, nullptr);
  }
};

}  // namespace

TEST(ImageObj, ReadsItsAttributes) {
  TImageObj img(3, Attrs({{sySrc, 0, "pic.gif"},
                          {syAlt, 0, "A picture"},
                          {syAlign, 0, "absMiddle"},
                          {syIsMap, 0, ""},
                          {syUseMap, 0, " #map1 "},
                          {syBorder, 0, "0"},
                          {syTransp, 0, ""},
                          {syHeight, 40, "40"},
                          {syWidth, 50, "50%"},
                          {syHSpace, -30, "-30"}}));
  EXPECT_EQ(img.CharIndex, 3);
  EXPECT_EQ(img.SrcName, "pic.gif");
  EXPECT_EQ(img.AltText, u"A picture");
  // Both "absMiddle" here and "MIDDLE" in the table below give iaMiddle, so letter case does not
  // matter.
  EXPECT_EQ(img.Align, iaMiddle);
  EXPECT_TRUE(img.ServerMap);
  EXPECT_TRUE(img.ClientMap);
  // The name loses its blanks and its leading "#" and is put in capitals: " #map1 " becomes
  // "MAP1".
  EXPECT_EQ(img.ClientMapName, "MAP1");
  EXPECT_TRUE(img.BorderOff);
  EXPECT_EQ(img.TranspKind, 1);
  EXPECT_EQ(img.AttrHeight, 40);
  EXPECT_EQ(img.AttrWidth, 50);
  EXPECT_TRUE(img.WidthIsPercent);
  // An HSPACE of -30 does not come through as written; the gap expected for it is 20.
  EXPECT_EQ(img.SideGap, 20);
  struct Case {
    std::string align;
    uint8_t expected;
  } aligns[] = {{"top", iaTop}, {"MIDDLE", iaMiddle}, {"left", iaLeft}, {"Right", iaRight}, {"center", iaBottom}};
  // A word that names no image alignment, such as "center", ends as iaBottom.
  for (const Case& c : aligns) EXPECT_EQ(TImageObj(0, Attrs({{syAlign, 0, c.align}})).Align, c.expected) << c.align;
  // A percentage above 100 does not count as one.
  EXPECT_FALSE(TImageObj(0, Attrs({{syWidth, 150, "150%"}})).WidthIsPercent);
  // A lone "#" has no name after it and is kept whole instead of becoming an empty name.
  EXPECT_EQ(TImageObj(0, Attrs({{syUseMap, 0, "#"}})).ClientMapName, "#");
}

TEST(ImageObj, SizesFromTheAttributesAndThePicture) {
  testsupport::TempDir dir;
  QImage pic(200, 50, QImage::Format_RGB32);
  pic.fill(Qt::green);
  const std::string path = dir.Path() + "/wide.png";
  ASSERT_TRUE(pic.save(QString::fromStdString(path)));
  // The picture is 200 by 50, four to one. A single fixed size scales the other: width 100 gives
  // 100 * 50 / 200 = 25. Two sizes are taken as they are, even out of proportion, as 60 by 30. A
  // percentage changes the width alone: 50% of 300 is 150, while the height stays at 50.
  struct Case {
    int height, width;
    bool percent;
    int picW, picH;
  } cases[] = {
      {100, 0, false, 400, 100},  // only HEIGHT: the width follows the picture
      {0, 100, false, 100, 25},  {30, 60, false, 60, 30},
      {0, 0, false, 200, 50},    {0, 50, true, 150, 50},  // half of the 300 available
  };
  for (const Case& c : cases) {
    TAttributeList attrs = Attrs({{sySrc, 0, path}});
    // Zero in a case means that the attribute is left out altogether, not that it is written as 0.
    if (c.height) attrs.Add(std::make_unique<TAttribute>(syHeight, c.height, std::to_string(c.height)));
    if (c.width)
      attrs.Add(std::make_unique<TAttribute>(syWidth, c.width, std::to_string(c.width) + (c.percent ? "%" : "")));
    OneImage o(attrs);
    o.d.Layout(300);
    EXPECT_FALSE(o.img->IsPlaceholder());
    EXPECT_EQ(o.img->PicWidth, c.picW) << c.height << "x" << c.width;
    EXPECT_EQ(o.img->PicHeight, c.picH) << c.height << "x" << c.width;
    if (c.percent) {
      o.d.Layout(500);  // a percentage is measured again at every layout
      EXPECT_EQ(o.img->PicWidth, 250);
    }
  }
}

TEST(ImageObj, MissingPictureShowsTheErrorPictureInABoxForItsAltText) {
  OneImage o(Attrs({{sySrc, 0, "/no/such/picture.png"}, {syAlt, 0, "Hi"}}));
  o.d.Layout(300);
  EXPECT_TRUE(o.img->IsPlaceholder());
  // The expected box is worked out from the same font metrics, so it holds on any machine: were
  // "Hi" 10 wide, tw would be 12 and the box 36 by 24.
  const int tw = platform::FontMetrics::For("Arial", 8, 0).TextWidth(u"Hi", 2) + 2;
  EXPECT_EQ(o.img->PicWidth, tw + 24);
  EXPECT_EQ(o.img->PicHeight, 24);
  o.d.list.Paint(o.d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  const std::string text = o.d.canvas.Text();
  EXPECT_NE(text.find("\"Hi"), std::string::npos) << text;
  EXPECT_EQ(text.find("opaque"), std::string::npos) << "the ALT text lies on the page: " << text;
  EXPECT_NE(text.find("masked"), std::string::npos) << text;  // the error picture keeps its mask
  // Given both sizes, the box keeps them.
  OneImage sized(Attrs({{sySrc, 0, "/no/such/picture.png"}, {syWidth, 80, "80"}, {syHeight, 60, "60"}}));
  sized.d.Layout(300);
  EXPECT_EQ(sized.img->PicWidth, 80);
  EXPECT_EQ(sized.img->PicHeight, 60);
  EXPECT_TRUE(sized.img->SizeKnown);
}

TEST(ImageObj, PendingPictureWaitsWithTheDefaultPicture) {
  OneImage o(Attrs({{sySrc, 0, "later.png"}}));
  int asked = 0;
  // The handler can be set after the image was inserted because the source is asked for during
  // layout, not on insertion.
  o.d.list.OnImageRequest = [&](QObject*, const std::string&, QIODevice*& stream) {
    ++asked;
    // Handing back this particular stream is how the application says that the data will come
    // later.
    stream = &HTMLUn2::WaitStream();
  };
  // Other letter case and a trailing blank still mean the same source, since names are compared in
  // the form "LATER.PNG".
  TImageObj* second = o.s->InsertImage(Attrs({{sySrc, 0, "LATER.png "}}), nullptr);
  o.d.Layout(300);
  EXPECT_EQ(asked, 1);  // the second image finds the source pending
  EXPECT_TRUE(o.img->IsPlaceholder());
  EXPECT_TRUE(second->IsPlaceholder());
  // One request, but an entry for each image, so that both can be served when the picture arrives.
  ASSERT_EQ(o.d.list.PendingImages.size(), 2u);
  EXPECT_EQ(o.d.list.PendingImages[0].Waiting, o.img);
  EXPECT_EQ(o.d.list.PendingImages[1].Source, "LATER.PNG");
}

TEST(ImageObj, ALinkedImageHasABorderUnlessBorderIsZero) {
  // Answers every name with the same 30 by 20 picture, so the box sizes below depend only on the
  // border.
  auto bitmapEvent = [](QObject*, const std::string&, QImage& bitmap, platform::TColor&) {
    bitmap = QImage(30, 20, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
  };
  OneImage linked(Attrs({{sySrc, 0, "p"}}), true);
  linked.d.list.OnBitmapRequest = bitmapEvent;
  linked.d.Layout(300);
  EXPECT_TRUE(linked.img->HasBorder);
  // The border adds one pixel on each side: 30 + 2 = 32 wide and 20 + 2 = 22 high.
  EXPECT_EQ(linked.img->BoxWidth, 32);
  EXPECT_EQ(linked.img->BoxHeight, 22);
  OneImage plain(Attrs({{sySrc, 0, "p"}, {syBorder, 0, "0"}}), true);
  plain.d.list.OnBitmapRequest = bitmapEvent;
  plain.d.Layout(300);
  EXPECT_FALSE(plain.img->HasBorder);
  EXPECT_EQ(plain.img->BoxWidth, 30);
  // The click on a linked image gives its run's link, with the point for ISMAP.
  OneImage map(Attrs({{sySrc, 0, "p"}, {syIsMap, 0, ""}}), true);
  map.d.list.OnBitmapRequest = bitmapEvent;
  map.d.Layout(300);
  map.d.list.Paint(map.d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  HTMLUn2::TUrlTarget link;
  TFormControlObj* control = nullptr;
  // The point is counted from the image's painted corner, hence the paint beforehand; 7 across and
  // 5 down are appended to the link's own address as "?7,5".
  ASSERT_TRUE(map.d.list.LinkAt(map.d.canvas, map.img->PaintX + 7, map.img->PaintY + 5, link, control));
  EXPECT_EQ(link.Url, "a.htm?7,5");
  TImageObj* obj = nullptr;
  int ix = 0, iy = 0;
  ASSERT_TRUE(map.d.list.ObjectAt(map.img->PaintX + 3, map.img->PaintY + 4, obj, ix, iy));
  EXPECT_EQ(obj, map.img);
  EXPECT_EQ(ix, 3);
  EXPECT_EQ(iy, 4);
}

TEST(ImageObj, AClientMapGivesTheLinkOfItsArea) {
  // A source of its own: pictures are cached program-wide by name.
  OneImage o(Attrs({{sySrc, 0, "shapes-picture"}, {syUseMap, 0, "#shapes"}}), true);
  o.d.list.OnBitmapRequest = [](QObject*, const std::string&, QImage& bitmap, platform::TColor&) {
    bitmap = QImage(100, 50, QImage::Format_RGB32);
    bitmap.fill(Qt::gray);
  };
  auto map = std::make_unique<HTMLUn2::TMapItem>();
  // The name is in capitals because the image stores "#shapes" as "SHAPES", and the two have to
  // match.
  map->Name = "SHAPES";
  // The area covers only the left part of the 100 by 50 picture: x = 10 lies inside it, x = 80
  // outside.
  map->AddAreaTag(Attrs({{syShape, 0, "rect"}, {syCoords, 0, "0,0,49,49"}, {syHref, 0, "left.htm"}}));
  o.d.list.ImageMaps.Add(std::move(map));
  o.d.Layout(300);
  o.d.list.Paint(o.d.canvas, {0, 0, 300, 200}, 2000, 0, 0);
  HTMLUn2::TUrlTarget link;
  TFormControlObj* control = nullptr;
  ASSERT_TRUE(o.d.list.LinkAt(o.d.canvas, o.img->PaintX + 10, o.img->PaintY + 10, link, control));
  EXPECT_EQ(link.Url, "left.htm");
  // Outside every area the map answers nothing, not the run's link.
  EXPECT_FALSE(o.d.list.LinkAt(o.d.canvas, o.img->PaintX + 80, o.img->PaintY + 10, link, control));
  // A map that is not there: the image is an ordinary linked image.
  o.d.list.ImageMaps.Clear();
  // The same point that gave nothing a moment ago now gives the run's link, with no new layout or
  // paint between, so the map is looked up at the time of the click.
  ASSERT_TRUE(o.d.list.LinkAt(o.d.canvas, o.img->PaintX + 80, o.img->PaintY + 10, link, control));
  EXPECT_EQ(link.Url, "a.htm");
}
