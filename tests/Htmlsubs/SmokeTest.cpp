/*
 * Runs one paragraph through the whole path, from building a section to layout in a narrow width
 * and painting on a recording canvas, checking only that each stage yields something plausible.
 */
#include <gtest/gtest.h>

#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"

using namespace Htmlsubs;

TEST(SectionSmoke, LaysOutAndPaints) {
  TSectionList doc(nullptr, nullptr);
  TMyFont font;
  font.SetName("Times New Roman");
  auto s = std::make_unique<TSection>(0, font, nullptr, alLeft);
  s->AppendText(u"Hello world, this is a test of the line breaker with several words.");
  doc.Add(std::move(s));
  doc.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
  platform::RecordingCanvas canvas;
  int maxWidth = 0;
  int32_t curs = 0;
  const int32_t h = doc.Layout(canvas, 0, 120, maxWidth, curs);
  EXPECT_GT(h, 0);
  // The cursor advances by one for each character, and the sentence has 67.
  EXPECT_EQ(curs, 67);
  doc.Paint(canvas, {0, 0, 200, 500}, 2000, 0, 0);
  EXPECT_FALSE(canvas.Lines().empty());
}
