// Pages rendered as `orlanta --render` renders them: the same defaults as
// the program's window, and the pixels of what lies on the page background.
#include <gtest/gtest.h>

#include <QImage>

#include "Scrivo/Render.h"
#include "ViewerFixture.h"
#include "platform/Colors.h"

using scrivotest::ViewerTest;

TEST_F(ViewerTest, RenderUsesTheWindowsDefaults) {
  // The window shows a page without BGCOLOR on the window colour, with its
  // pictures: so must a render.
  const std::string file = Write("plain.htm", "<p>Some text and a picture <img src=none.gif alt=x>");
  const QImage image = Scrivo::RenderFile(file, 300, 120);
  ASSERT_FALSE(image.isNull());
  const QColor window = platform::ToQColor(platform::clWindow);
  EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), window);
  EXPECT_EQ(image.pixelColor(2, 2), window);
  Scrivo::TScrivo like;
  Scrivo::UseWindowDefaults(like);
  EXPECT_TRUE(like.ViewImages());
  EXPECT_EQ(like.DefBackground(), platform::clWindow);
}

TEST_F(ViewerTest, AltTextOfAMissingPictureLiesOnThePage) {
  // On a grey page no pixel of the placeholder's inside may be white: the
  // text is drawn on whatever lies below it.
  const std::string file =
      Write("alt.htm", "<body bgcolor=#808080><img src=none.gif alt=\"A missing picture\" width=160 height=40>");
  const QImage image = Scrivo::RenderFile(file, 300, 100);
  ASSERT_FALSE(image.isNull());
  int white = 0, dark = 0;
  // The box starts at the margins (10, 5); its text from 24 pixels in.
  for (int y = 5 + 3; y < 5 + 37; ++y)
    for (int x = 10 + 24; x < 10 + 157; ++x) {
      const QRgb p = image.pixel(x, y);
      white += p == qRgb(255, 255, 255);
      dark += qGray(p) < 60;
    }
  EXPECT_GT(dark, 20) << "the ALT text is drawn";
  EXPECT_EQ(white, 0);
}
