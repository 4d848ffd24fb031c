// An animated GIF opened as a picture plays in the viewer: the document's
// timer moves it on, and only its rectangle of the panel is repainted.
#include <QApplication>
#include <QImage>

#include "../HTMLGif/GifEncoder.h"
#include "HTMLGif/GifImage.h"
#include "HTMLUn2/ImageCache.h"
#include "Htmlsubs/TextSection.h"
#include "ViewerFixture.h"

using scrivotest::ViewerTest;

// The GIF decoder tests' writer, compiled into this test program.
#include "../HTMLGif/GifEncoder.cpp"

TEST_F(ViewerTest, LoadPictureShowsAnAnimatedGifThatPlays) {
  uint32_t now = 1000;
  HTMLGif::TGIFImage::SetClock([&] { return now; });
  giftest::Gif g;
  g.width = 20;
  g.height = 10;
  g.globalTable = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  g.loop = 0;
  for (int i = 0; i < 3; ++i) {
    giftest::Frame f;
    f.width = 20;
    f.height = 10;
    f.pixels.assign(200, static_cast<uint8_t>(i + 1));
    f.control = true;
    f.delay = 10;
    g.frames.push_back(f);
  }
  const std::string file = Write("spin.gif", g.Encode());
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
