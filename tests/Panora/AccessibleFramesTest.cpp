// What a screen reader sees of frames: each frame a pane named after its
// frame, holding its viewer's document; a link's press action reaches the
// frame its target names.
#include <QAccessible>

#include "PanoraFixture.h"
#include "Scrivo/PaintPanel.h"

using namespace panoratest;

namespace {

class AccessibleFrames : public PanoraTest {
 protected:
  // The document interface of frame k's viewer (counting from 1).
  QAccessibleInterface* Document(int k) {
    Panora::TFrame* f = Frames().at(static_cast<std::size_t>(k - 1));
    return f->DocViewer ? QAccessible::queryAccessibleInterface(f->DocViewer->Panel) : nullptr;
  }
};

TEST_F(AccessibleFrames, FramesArePanesOfTheirDocuments) {
  Write("a.htm", "<title>A</title><p><a href=\"c.htm\" target=right>to the right</a>");
  Write("b.htm", "<title>B</title><p>page b");
  Write("c.htm", "<title>C</title><p>page c");
  Write("top.htm",
        "<title>Top</title><frameset cols=\"*,*,*\"><frame src=a.htm name=left>"
        "<frame src=b.htm name=right><frame src=c.htm></frameset>");
  Open("top.htm");
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 3u);
  const char* const names[] = {"left", "right", "C"};  // unnamed: its document's title
  for (int k = 1; k <= 3; ++k) {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(frames[static_cast<std::size_t>(k - 1)]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->role(), QAccessible::Pane) << k;
    EXPECT_EQ(frame->text(QAccessible::Name), names[k - 1]) << k;
    // The frame holds the viewer, the viewer the document.
    QAccessibleInterface* doc = Document(k);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->role(), QAccessible::Document);
    ASSERT_TRUE(doc->parent());
    EXPECT_EQ(doc->parent()->parent(), frame) << k;
  }
  EXPECT_EQ(Document(2)->text(QAccessible::Name), "B");

  // The press goes where a click goes: into the frame named by the target.
  ASSERT_EQ(Document(1)->childCount(), 1);
  Document(1)->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Settle();
  EXPECT_EQ(panora->TopTitle(), "Top");
  EXPECT_EQ(frames[1]->DocViewer->DocTitle(), "C");
  EXPECT_EQ(Document(2)->textInterface()->text(0, 100), "page c");
}

TEST_F(AccessibleFrames, ThePageWithoutFramesIsAPlainContainer) {
  Write("plain.htm", "<title>Plain</title><p>just text");
  Open("plain.htm");
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(frames[0]);
  EXPECT_EQ(frame->role(), QAccessible::Client);
  EXPECT_EQ(frame->text(QAccessible::Name), "");
  EXPECT_EQ(Document(1)->textInterface()->text(0, 100), "just text");
}

}  // namespace
