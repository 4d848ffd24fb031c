// GIF animation against files written by the test encoder: composition by
// disposal method, transparency, stretching, the page background behind
// accumulating frames, frame delays, speed and loop counts (with the clock
// given to Tick), duplicates.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "GifEncoder.h"
#include "HTMLGif/GifImage.h"
#include "platform/Canvas.h"

using namespace HTMLGif;
using giftest::Frame;
using giftest::Gif;

namespace {

// 0 black, 1 red, 2 green, 3 blue.
const giftest::Table kColours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

Frame Solid(int left, int top, int w, int h, uint8_t index, int disposal = 0, int delay = 0) {
  Frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<std::size_t>(w) * h, index);
  f.control = true;
  f.disposal = disposal;
  f.delay = delay;
  return f;
}

std::unique_ptr<TGIFImage> Load(const Gif& g) {
  auto image = std::make_unique<TGIFImage>();
  const std::string bytes = g.Encode();
  EXPECT_TRUE(image->LoadFromStream(std::string_view(bytes)));
  return image;
}

Gif FourByFour(std::vector<Frame> frames, int loop = 0) {
  Gif g;
  g.width = 4;
  g.height = 4;
  g.globalTable = kColours;
  g.loop = loop;
  g.frames = std::move(frames);
  return g;
}

// The composition as opaque colours (transparent pixels: 0).
QRgb At(const TGIFImage& g, int x, int y) {
  const QRgb p = g.ComposeSurface.pixel(x, y);
  return qAlpha(p) == 0 ? 0 : (p | 0xFF000000);
}

// The image drawn onto a w x h picture filled with a colour.
QImage Drawn(TGIFImage& g, int w, int h, QRgb fill, const TGIFImage::TBackground& bg = {}) {
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(fill);
  QPainter p(&out);
  platform::QtCanvas canvas(p);
  g.Draw(canvas, bg, 0, 0, w, h);
  p.end();
  return out;
}

// Frame indices seen at every 50 ms tick from 0 to until (inclusive).
std::vector<int> Timeline(TGIFImage& g, uint32_t until) {
  std::vector<int> seen;
  g.SetRunning(true, 0);
  for (uint32_t t = 50; t <= until; t += 50) {
    g.Tick(t);
    seen.push_back(g.FrameIndex);
  }
  return seen;
}

}  // namespace

TEST(Animation, ComposesFramesByTheirDisposal) {
  // Frame 2 (green, top-left 2 x 2) is restored to the background, frame 3
  // (one blue pixel) is drawn after that.
  auto g = Load(FourByFour({Solid(0, 0, 4, 4, 1), Solid(0, 0, 2, 2, 2, 2), Solid(3, 3, 1, 1, 3)}));
  EXPECT_EQ(At(*g, 0, 0), kRed) << "frame 1 is composed after the decode";
  g->SetFrameIndex(2);
  EXPECT_EQ(At(*g, 1, 1), kGreen);
  EXPECT_EQ(At(*g, 2, 2), kRed);
  g->SetFrameIndex(3);
  EXPECT_EQ(At(*g, 0, 0), kBlack) << "an opaque image shows black where a frame went back to the background";
  EXPECT_EQ(At(*g, 1, 1), kBlack);
  EXPECT_EQ(At(*g, 2, 0), kRed);
  EXPECT_EQ(At(*g, 3, 3), kBlue);

  // Restoring the previous picture gives exactly the pixels under the frame.
  Frame stripes = Solid(0, 0, 4, 4, 1);
  for (int i = 0; i < 16; i += 3) stripes.pixels[static_cast<std::size_t>(i)] = 3;
  auto r = Load(FourByFour({stripes, Solid(1, 1, 2, 3, 2, 3), Solid(0, 0, 1, 1, 0)}));
  std::vector<QRgb> before;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) before.push_back(At(*r, x, y));
  r->SetFrameIndex(2);
  EXPECT_EQ(At(*r, 2, 3), kGreen);
  r->SetFrameIndex(3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (x || y) {
        EXPECT_EQ(At(*r, x, y), before[static_cast<std::size_t>(y * 4 + x)]) << x << "," << y;
      }
  EXPECT_EQ(At(*r, 0, 0), kBlack);

  // Leaving (1) and unspecified (0) keep the frame for the next one.
  auto k = Load(FourByFour({Solid(0, 0, 4, 4, 1), Solid(0, 0, 2, 2, 2, 1), Solid(3, 3, 1, 1, 3)}));
  k->SetFrameIndex(2);
  k->SetFrameIndex(3);
  EXPECT_EQ(At(*k, 0, 0), kGreen);
}

TEST(Animation, TransparentPixelsKeepTheComposition) {
  Frame over = Solid(0, 0, 4, 1, 2);
  over.transparent = true;
  over.transIndex = 0;
  over.pixels = {0, 2, 0, 2};
  auto g = Load(FourByFour({Solid(0, 0, 4, 4, 3), over}));
  g->SetFrameIndex(2);
  EXPECT_EQ(At(*g, 0, 0), kBlue);
  EXPECT_EQ(At(*g, 1, 0), kGreen);
  EXPECT_EQ(At(*g, 2, 0), kBlue);
  // With transparency in the image, a frame that goes back to the
  // background leaves the composition transparent there.
  Frame gone = Solid(0, 0, 2, 2, 2, 2);
  auto t = Load(FourByFour({Solid(0, 0, 4, 4, 3), gone, over}));
  t->SetFrameIndex(2);
  t->SetFrameIndex(3);
  EXPECT_EQ(At(*t, 0, 1), 0u) << "transparent";
  EXPECT_EQ(At(*t, 1, 0), kGreen);
  // Frame 1 is opaque, so drawing is a plain copy: transparent shows black.
  const QImage out = Drawn(*t, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(out.pixel(0, 1), kBlack);
}

TEST(Animation, DrawingStretchesAndShowsTheBackgroundThroughTransparentPixels) {
  auto g = Load(FourByFour({Solid(0, 0, 4, 4, 1), Solid(0, 0, 2, 2, 2, 1)}));
  g->SetFrameIndex(2);
  const QImage twice = Drawn(*g, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(twice.pixel(3, 3), kGreen);
  EXPECT_EQ(twice.pixel(4, 4), kRed);
  EXPECT_EQ(twice.pixel(7, 7), kRed);
  EXPECT_EQ(g->LastDrawWidth, 8);

  // Frame 1 transparent and disposing to the background: the canvas stays
  // visible through it.
  Frame hole = Solid(0, 0, 4, 4, 1, 2);
  hole.transparent = true;
  hole.transIndex = 0;
  hole.pixels[5] = 0;
  auto d = Load(FourByFour({hole, Solid(3, 3, 1, 1, 3, 2)}));
  QImage onCanvas = Drawn(*d, 4, 4, 0xFF808080);
  EXPECT_EQ(onCanvas.pixel(1, 1), 0xFF808080u);
  EXPECT_EQ(onCanvas.pixel(0, 0), kRed);

  // Frames that accumulate over a transparent frame 1 show the page
  // background, not what the canvas held: a cell's colour ...
  Frame acc = hole;
  acc.disposal = 1;
  acc.pixels[1] = 0;  // (1, 0) transparent too
  auto a = Load(FourByFour({acc, Solid(3, 3, 1, 1, 3, 1)}));
  TGIFImage::TBackground cell;
  cell.Color = 0x00FFFF;  // yellow in the Windows layout
  QImage yellow = Drawn(*a, 4, 4, 0xFF808080, cell);
  EXPECT_EQ(yellow.pixel(1, 1), 0xFFFFFF00u);
  EXPECT_EQ(yellow.pixel(0, 0), kRed);
  // ... or the document's background image, tiled in page coordinates.
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.fill(0xFF000080);
  tile.setPixel(1, 1, 0xFF00FF80);
  TGIFImage::TBackground page;
  page.Image = &tile;
  page.YOffset = 1;  // scrolled by one pixel: the tile's row 1 is at the top
  auto b = Load(FourByFour({acc, Solid(3, 3, 1, 1, 3, 1)}));
  b->NeedBackground = true;
  QImage tiled = Drawn(*b, 4, 4, 0xFF808080, page);
  EXPECT_EQ(tiled.pixel(1, 1), 0xFF000080u) << "page row 2 is the tile's row 0";
  EXPECT_EQ(tiled.pixel(1, 0), 0xFF00FF80u) << "page row 1 is the tile's row 1";
  // Nothing is drawn while drawing is off.
  b->SetDrawEnabled(false);
  EXPECT_EQ(Drawn(*b, 4, 4, 0xFF808080, page).pixel(0, 0), 0xFF808080u);
}

TEST(Animation, FrameDelaysAtTheTimersSteps) {
  // Delays of 50 and 100 hundredths. The first due tick after a decode does
  // not advance (the decode's reset asks to skip one), so the first pass
  // holds frame 1 one interval longer; from then on frame 1 stays 500 ms and
  // frame 2 1000 ms.
  auto g = Load(FourByFour({Solid(0, 0, 4, 4, 1, 0, 50), Solid(0, 0, 4, 4, 2, 0, 100)}));
  const std::vector<int> seen = Timeline(*g, 4000);
  auto at = [&](uint32_t t) { return seen[t / 50 - 1]; };
  EXPECT_EQ(at(950), 1);
  EXPECT_EQ(at(1000), 2);
  EXPECT_EQ(at(1950), 2);
  EXPECT_EQ(at(2000), 1);
  EXPECT_EQ(at(2450), 1);
  EXPECT_EQ(at(2500), 2);
  EXPECT_EQ(at(3450), 2);
  EXPECT_EQ(at(3500), 1);

  struct Case {
    int delay, speed;
    uint32_t interval;
  } cases[] = {{0, 100, 50}, {10, 100, 100}, {10, 200, 50}, {10, 50, 200}, {5, 200, 50}};
  for (const Case& c : cases) {
    auto s = Load(FourByFour(
        {Solid(0, 0, 4, 4, 1, 0, c.delay), Solid(0, 0, 4, 4, 2, 0, c.delay), Solid(0, 0, 4, 4, 3, 0, c.delay)}));
    s->SpeedPercent = static_cast<int16_t>(c.speed);
    const std::vector<int> t = Timeline(*s, 3000);
    // Count changes of frame after the first (skipped) step.
    int changes = 0;
    for (std::size_t i = 1; i < t.size(); ++i) changes += t[i] != t[i - 1];
    const int expected = static_cast<int>((3000 - 2 * c.interval) / c.interval);
    EXPECT_NEAR(changes, expected, 1) << c.delay << " at " << c.speed << "%";
  }
}

TEST(Animation, LoopCountsStopOnTheLastFrame) {
  struct Case {
    int loop;    // -1: no loop extension
    int passes;  // -1: for ever
  } cases[] = {{-1, 1}, {3, 3}, {1, 1}, {0, -1}};
  for (const Case& c : cases) {
    auto g = Load(FourByFour({Solid(0, 0, 4, 4, 1, 0, 0), Solid(0, 0, 4, 4, 2, 0, 0)}, c.loop));
    g->SetRunning(true, 0);
    int toFrame1 = 0;
    for (uint32_t t = 50; t <= 5000; t += 50) {
      const int before = g->FrameIndex;
      g->Tick(t);
      toFrame1 += before == 2 && g->FrameIndex == 1;
    }
    if (c.passes < 0) {
      EXPECT_TRUE(g->Running) << c.loop;
      EXPECT_GT(toFrame1, 40);
    } else {
      EXPECT_FALSE(g->Running) << c.loop;
      EXPECT_EQ(g->FrameIndex, 2) << "the last frame stays";
      EXPECT_EQ(toFrame1, c.passes - 1) << c.loop;
    }
  }
}

TEST(Animation, StoppedImagesAndTicksBeforeTheDelayDoNotAdvance) {
  auto g = Load(FourByFour({Solid(0, 0, 4, 4, 1, 0, 10), Solid(0, 0, 4, 4, 2, 0, 10)}));
  EXPECT_FALSE(g->Tick(1000)) << "not running";
  g->SetRunning(true, 1000);
  EXPECT_FALSE(g->Tick(1050));
  EXPECT_FALSE(g->Tick(1100)) << "the skipped first due tick";
  EXPECT_FALSE(g->Tick(1150));
  EXPECT_TRUE(g->Tick(1200));
  EXPECT_EQ(g->FrameIndex, 2);
  g->SetRunning(false, 1200);
  EXPECT_FALSE(g->Tick(5000));
  EXPECT_EQ(g->FrameIndex, 2) << "stopping keeps the frame";
  // A clock that wraps round keeps measuring the right difference.
  g->SetRunning(true, 0xFFFFFFF0u);
  EXPECT_FALSE(g->Tick(0x10));
  EXPECT_TRUE(g->Tick(0x10 + 100));
}

TEST(Animation, DuplicatesAnimateOnTheirOwnAndShareThePixels) {
  auto g = Load(FourByFour({Solid(0, 0, 4, 4, 1, 0, 0), Solid(0, 0, 2, 2, 2, 1, 0), Solid(3, 3, 1, 1, 3, 1, 0)}));
  g->SetFrameIndex(3);
  auto copy = g->Duplicate();
  EXPECT_TRUE(copy->IsDuplicate);
  EXPECT_EQ(copy->FrameIndex, 1);
  EXPECT_EQ(At(*copy, 0, 0), kRed);
  EXPECT_EQ(copy->FrameCount, 3);
  EXPECT_EQ(copy->Frame(2)->FrameBitmap.constBits(), g->Frame(2)->FrameBitmap.constBits()) << "shared pixels";
  copy->SetFrameIndex(2);
  EXPECT_EQ(At(*g, 3, 3), kBlue) << "the source keeps its own composition";
  EXPECT_EQ(At(*copy, 3, 3), kRed);
  // Still pictures for copying: frame 1 (with its colours).
  EXPECT_EQ(g->GetBitmap().width(), 4);
  EXPECT_TRUE(g->GetMask().isNull()) << "no transparency";
  EXPECT_EQ(g->GetImageWithBackground().pixel(0, 0), kRed);
  g->Clear();
  EXPECT_TRUE(g->GetBitmap().isNull());
  EXPECT_FALSE(g->Tick(100000));
  EXPECT_EQ(Drawn(*g, 4, 4, 0xFF808080).pixel(0, 0), 0xFF808080u) << "an unloaded image draws nothing";
}
