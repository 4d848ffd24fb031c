// An animated GIF opened as a picture plays in the viewer: the document's
// timer moves it on, and only its rectangle of the panel is repainted.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "../HTMLGif/GifEncoder.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/ImageCache.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"

using scrivotest::ViewerTest;

// The GIF decoder tests' writer, compiled into this test program.
#include "../HTMLGif/GifEncoder.cpp"

TEST_F(ViewerTest, LoadPictureShowsAnAnimatedGifThatPlays) {
  uint32_t now = 1000;
  HTMLGif::TGIFImage::SetClock([&] { return now; });
  const std::string file = Write("spin.gif", giftest::ColourFrames(20, 10, {10, 10, 10}));
  viewer->SetViewImages(true);
  viewer->LoadPicture(file);
  ASSERT_EQ(viewer->Document->AnimatedImages.size(), 1u);
  HTMLGif::TGIFImage* gif = viewer->Document->AnimatedImages[0];
  EXPECT_TRUE(gif->Running);
  QImage shot(400, 300, QImage::Format_RGB32);
  viewer->RenderTo(shot, 0);
  EXPECT_TRUE(gif->DrawnInPaint);
  std::vector<platform::Rect> asked;
  auto repaint = viewer->Document->InvalidateRect;
  ASSERT_TRUE(repaint) << "the viewer repaints what the animation asks for";
  viewer->Document->InvalidateRect = [&](const platform::Rect& r) {
    asked.push_back(r);
    repaint(r);
  };
  for (int i = 0; i < 7; ++i) {  // to frame 3 (the first due tick is skipped)
    now += 50;
    viewer->Document->AnimationTick();
  }
  EXPECT_EQ(gif->FrameIndex, 3);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].Width(), 20);
  EXPECT_EQ(asked[0].Height(), 10);
  HTMLGif::TGIFImage::SetClock({});
  viewer.reset();
  HTMLUn2::ImageCache().Clear();
}

namespace {

// A looping GIF of three 20 x 10 frames of colours 1, 2, 3 with the given delay.
std::string Spinner(int delay) { return giftest::ColourFrames(20, 10, {delay, delay, delay}); }

// Counts how often each animation of the viewer's document moves on while
// the clock runs for ms in 50 ms ticks, each tick followed by the paints
// it asked for (only the rectangles the animations name).
struct TickRun {
  std::vector<int> advances;
  int paints = 0;
  int wholePaints = 0;
};

TickRun RunTicks(Scrivo::TScrivo& viewer, uint32_t& now, int ms) {
  TickRun run;
  const auto& gifs = viewer.Document->AnimatedImages;
  run.advances.assign(gifs.size(), 0);
  auto paint = viewer.Panel->OnPaint;
  viewer.Panel->OnPaint = [&](platform::Canvas& canvas) {
    ++run.paints;
    const platform::Rect r = canvas.ClipRect();
    if (r.Height() >= viewer.Panel->height()) ++run.wholePaints;
    paint(canvas);
  };
  for (int t = 0; t < ms; t += 50) {
    std::vector<int> before;
    for (auto* g : gifs) before.push_back(g->FrameIndex);
    now += 50;
    viewer.Document->AnimationTick();
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < gifs.size(); ++i) run.advances[i] += gifs[i]->FrameIndex != before[i];
  }
  viewer.Panel->OnPaint = paint;
  return run;
}

}  // namespace

TEST_F(ViewerTest, AnimationsOutsideARepaintKeepPlaying) {
  uint32_t now = 1000;
  HTMLGif::TGIFImage::SetClock([&] { return now; });
  Write("fast.gif", Spinner(10));
  Write("slow.gif", Spinner(15));
  std::string html = "<p><img src=fast.gif> first<p>between<p><img src=slow.gif> second";
  for (int i = 0; i < 60; ++i) html += "<p>Paragraph " + std::to_string(i) + " below the pictures.";
  viewer->SetViewImages(true);
  viewer->LoadFile(dir.Write("two.htm", html));
  ASSERT_EQ(viewer->Document->AnimatedImages.size(), 2u);
  viewer->Panel->repaint();
  QCoreApplication::processEvents();

  // Each image repaints only its own rectangle; neither may stop the other.
  TickRun run = RunTicks(*viewer, now, 3000);
  EXPECT_EQ(run.wholePaints, 0);
  EXPECT_GT(run.paints, 0);
  EXPECT_GE(run.advances[0], 25) << "100 ms a frame for 3 s";
  EXPECT_GE(run.advances[1], 17) << "150 ms a frame for 3 s";

  // One step down scrolls the pixels and paints the uncovered strip only.
  auto* fast = viewer->Document->AnimatedImages[0];
  const int y = fast->LastDrawY;
  QTest::keyClick(viewer.get(), Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(fast->LastDrawY, y - 16) << "the last drawn place moved with the pixels";
  run = RunTicks(*viewer, now, 1000);
  EXPECT_GE(run.advances[0], 8);
  EXPECT_GE(run.advances[1], 5);

  // Scrolled out of the window, an image stops.
  viewer->SetVPos(viewer->VBar->maximum());
  QCoreApplication::processEvents();
  run = RunTicks(*viewer, now, 1000);
  EXPECT_EQ(run.advances[0], 0);
  EXPECT_EQ(run.advances[1], 0);
  HTMLGif::TGIFImage::SetClock({});
  viewer.reset();
  HTMLUn2::ImageCache().Clear();
}
