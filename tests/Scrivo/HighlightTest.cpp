// Marking every match of a search: the positions and counts (against the
// matches FindText steps through), the marks' lifetime, and how they paint.
#include <QImage>

#include <string>
#include <vector>

#include "Htmlsubs/SectionList.h"
#include "Scrivo/PaintPanel.h"
#include "ViewerFixture.h"

namespace {

class HighlightTest : public scrivotest::ViewerTest {
 protected:
  // The matches FindText selects one after another from the start.
  std::vector<int32_t> Stepped(const std::string& text, bool matchCase) {
    std::vector<int32_t> found;
    viewer->CaretPos = 0;
    while (viewer->FindText(text, matchCase)) found.push_back(viewer->Document->SelBegin);
    viewer->SetSelLength(0);
    viewer->CaretPos = 0;
    return found;
  }
  // Pixels of the panel painted in the mark colour (yellow).
  int MarkedPixels() {
    QImage image(viewer->Panel->size(), QImage::Format_RGB32);
    viewer->RenderTo(image, viewer->Document->YOffset);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(255, 255, 0)) ++n;
    return n;
  }
};

TEST_F(HighlightTest, MarksEveryMatchFindTextWouldStepThrough) {
  const std::string tables =
      "<P>alpha Beta<TABLE><TR><TD>beta one<TD>no<TR><TD><TABLE><TR><TD>BETA nested</TABLE></TABLE>"
      "<UL><LI>last beta</UL><PRE>beta\nbeta</PRE>";
  struct Case {
    const char* what;
    std::string body, text;
    bool matchCase;
    std::size_t count;
  } cases[] = {
      {"any case, in paragraphs, cells, nested tables, lists and preformatted text", tables, "beta", false, 6},
      {"the exact case only", tables, "beta", true, 4},
      {"matches do not overlap", "<P>aaaaa aa", "aa", false, 3},
      {"no match", tables, "gamma", false, 0},
      {"a text longer than any paragraph", "<P>ab", "abc", false, 0},
  };
  for (const Case& c : cases) {
    LoadHtml("<HTML><BODY>" + c.body + "</BODY></HTML>");
    const std::vector<int32_t> stepped = Stepped(c.text, c.matchCase);
    EXPECT_EQ(viewer->HighlightAll(c.text, c.matchCase), static_cast<int>(c.count)) << c.what;
    EXPECT_EQ(viewer->HighlightPositions(), stepped) << c.what;
    EXPECT_EQ(viewer->HighlightLength(), c.count ? static_cast<int32_t>(c.text.size()) : 0) << c.what;
  }
}

TEST_F(HighlightTest, MarksLeaveTheSelectionAloneAndGoWithTheDocument) {
  LoadHtml("<P>one two one two one");
  ASSERT_TRUE(viewer->FindText("two", true));
  const int32_t selBegin = viewer->Document->SelBegin, caret = viewer->CaretPos;
  EXPECT_EQ(viewer->HighlightAll("one", true), 3);
  EXPECT_EQ(viewer->Document->SelBegin, selBegin);
  EXPECT_EQ(viewer->CaretPos, caret);
  // FindText goes on from the caret as before.
  ASSERT_TRUE(viewer->FindText("one", true));
  EXPECT_EQ(viewer->Document->SelBegin, viewer->HighlightPositions()[1]);
  // An empty text and ClearHighlights remove the marks.
  EXPECT_EQ(viewer->HighlightAll("", true), 0);
  EXPECT_TRUE(viewer->HighlightPositions().empty());
  viewer->HighlightAll("one", true);
  viewer->ClearHighlights();
  EXPECT_TRUE(viewer->HighlightPositions().empty());
  // A new document has none.
  viewer->HighlightAll("one", true);
  LoadHtml("<P>one again");
  EXPECT_TRUE(viewer->HighlightPositions().empty());
  EXPECT_EQ(viewer->HighlightLength(), 0);
}

TEST_F(HighlightTest, MarksPaintUnderTheTextAndTheSelectionWins) {
  LoadHtml("<P>gamma delta gamma<P>more text");
  EXPECT_EQ(MarkedPixels(), 0);
  viewer->HighlightAll("gamma", false);
  const int both = MarkedPixels();
  EXPECT_GT(both, 0);
  // A selected match is drawn as the selection: about half the marks stay.
  viewer->CaretPos = 0;
  ASSERT_TRUE(viewer->FindText("gamma", false));
  const int one = MarkedPixels();
  EXPECT_GT(one, 0);
  EXPECT_LT(one, both);
  viewer->SetSelLength(0);
  // Another colour paints the marks in it.
  viewer->SetHighlightColor(0x00FF00);  // green
  EXPECT_EQ(MarkedPixels(), 0);
  viewer->SetHighlightColor(0x00FFFF);
  viewer->ClearHighlights();
  EXPECT_EQ(MarkedPixels(), 0);
}

}  // namespace
