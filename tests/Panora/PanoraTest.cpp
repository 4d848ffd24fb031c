// The component: opening files, documents without frames, settings.
#include "PanoraFixture.h"

#include <QTest>

#include <vector>

#include "HTMLUn2/Helpers.h"
#include "platform/Errors.h"

using namespace panoratest;

namespace {

TEST_F(PanoraTest, ADocumentWithoutFramesIsOneFrameFillingTheSet) {
  Write("page.htm", Page("Single"));
  Open("page.htm");
  // The expected dump leans on the fixture's client size of 400 by 300: the one frame starts at
  // 0,0 and takes the whole of it, so outer=0 leaves no margin around the set although both report
  // border=2.
  EXPECT_EQ(Tree(),
            "TFrameSet 0 0 400 300 cols 1 border=2 outer=0 fixed=- title=\"Single\" file=\"page.htm\" named=-\n"
            "  TFrame 0 0 400 300 name=\"\" src=\"page.htm\" show=html border=2 scrollbars=both margin=10,5 "
            "noresize=no\n");
  EXPECT_EQ(panora->TopTitle(), "Single");
  EXPECT_EQ(panora->TopFileName(), dir.Path() + "/page.htm");
  ASSERT_NE(panora->CurrentViewer(), nullptr);
  EXPECT_EQ(panora->CurrentViewer()->DocTitle(), "Single");
  EXPECT_TRUE(panora->FindText("Paragraph 2", false));
}

TEST_F(PanoraTest, TextAndPicturesAreShownByTheirKind) {
  Write("notes.txt", "plain <b>text</b>\n");
  Write("notes.txtx", "<title>Html after all</title>");
  Open("notes.txt");
  EXPECT_EQ(panora->CurrentViewer()->FileKind, Scrivo::fkText);
  Open("notes.txtx");
  // The whole extension decides the kind. "txtx" merely begins with "txt", so the page is read as
  // HTML and its title element counts.
  EXPECT_EQ(panora->CurrentViewer()->FileKind, Scrivo::fkHtml);
  EXPECT_EQ(panora->TopTitle(), "Html after all");
}

TEST_F(PanoraTest, OpenFileOfAMissingFileRaisesAndChangesNothing) {
  Write("page.htm", Page("Kept"));
  Open("page.htm");
  const std::string missing = dir.Path() + "/none.htm";
  try {
    // The anchor is cut off before the file is looked for, so the message below names the path
    // without "#p1".
    panora->OpenFile(missing + "#p1");
    FAIL() << "no error";
  } catch (const platform::EInOutError& e) {
    EXPECT_STREQ(e.what(), ("Can't locate file: " + missing).c_str());
  }
  EXPECT_EQ(panora->TopTitle(), "Kept");
}

TEST_F(PanoraTest, OpenFileWithAnAnchorScrollsThere) {
  // 80 paragraphs make the page much taller than the 300 pixel viewer, so paragraph 40 cannot be
  // reached without scrolling and a position above 0 proves the jump.
  Write("long.htm", Page("Long", 80));
  Open("long.htm#p40");
  const int atAnchor = panora->CurrentViewer()->VPos();
  EXPECT_GT(atAnchor, 0);
  EXPECT_EQ(panora->TopFileName(), dir.Path() + "/long.htm");
}

TEST_F(PanoraTest, OpenFileWhileBusyIsIgnored) {
  Write("a.htm", Page("A"));
  Write("b.htm", Page("B"));
  Open("a.htm");
  // The flag is set by hand to stand for a load in progress. OpenFile is called directly, not
  // through Open, so no queued work runs while the flag is up.
  panora->OwnBusy = true;
  panora->OpenFile(dir.Path() + "/b.htm");
  panora->OwnBusy = false;
  EXPECT_EQ(panora->TopTitle(), "A");
}

TEST_F(PanoraTest, SettingsReachEveryViewer) {
  Write("a.htm", Page("A"));
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=a.htm><frame src=a.htm></frameset>");
  Open("set.htm");
  panora->SetDefFontName("Arial Narrow and a name far longer than thirty-one");
  // The name is cut to 31 characters, which end in the middle of "longer", and the viewers get the
  // shortened name too.
  EXPECT_EQ(panora->DefFontName(), "Arial Narrow and a name far lon");
  panora->SetDefFontSize(14);
  panora->SetNoSelect(true);
  panora->SetPrintMarginLeft(3.5);
  for (Panora::TFrame* f : Frames()) {
    EXPECT_EQ(f->DocViewer->DefFontName(), "Arial Narrow and a name far lon");
    EXPECT_EQ(f->DocViewer->DefFontSize(), 14);
    EXPECT_TRUE(f->DocViewer->NoSelect());
    EXPECT_EQ(f->DocViewer->PrintMarginLeft, 3.5);
  }
  // Plain settings reach only viewers made later.
  panora->SetServerRoot("  C:\\WEB\\ ");
  // Blanks at both ends and the trailing backslash are dropped.
  EXPECT_EQ(panora->ServerRoot(), "C:\\WEB");
  EXPECT_EQ(Frames()[0]->DocViewer->ServerRoot(), "");
  // Opening another page makes a new viewer, which takes over the component's current settings:
  // the server root that the open frames did not get, and the font size set before.
  Open("a.htm");
  EXPECT_EQ(panora->CurrentViewer()->ServerRoot(), "C:\\WEB");
  EXPECT_EQ(panora->CurrentViewer()->DefFontSize(), 14);
}

TEST_F(PanoraTest, ViewImagesAndTheCacheCountAreIgnoredWhileBusy) {
  panora->OwnBusy = true;
  panora->SetViewImages(false);
  panora->SetImageCacheCount(9);
  panora->OwnBusy = false;
  // Both setters returned without effect, so the values are still those a new component starts
  // with.
  EXPECT_TRUE(panora->ViewImages());
  EXPECT_EQ(panora->ImageCacheCount(), 5);
}

TEST_F(PanoraTest, CopySelectionLimit) {
  // 31,999 characters copy; 32,000 are refused (a line break counts 2).
  std::string text;
  // Each of these lines counts 98 characters and 2 for its break, so 319 of them give 31,900. The
  // last line adds 94 and 2, which leaves 3 for the empty line after the final line feed: 31,999.
  // One more x makes 32,000.
  for (int i = 0; i < 319; ++i) text += std::string(98, 'x') + "\n";
  Write("one.txt", text + std::string(94, 'x') + "\n");
  Write("two.txt", text + std::string(95, 'x') + "\n");
  Open("one.txt");
  panora->SelectAllText();
  // The exact length is asserted first, because the copy below says something about the limit only
  // if the selection lies right beside it.
  ASSERT_EQ(panora->SelLength(), 31999);
  EXPECT_NO_THROW(panora->CopySelection());
  Open("two.txt");
  panora->SelectAllText();
  ASSERT_EQ(panora->SelLength(), 32000);
  EXPECT_THROW(panora->CopySelection(), platform::EBufferTooSmall);
}

}  // namespace

namespace {

TEST_F(PanoraTest, ResolveFileNameUsesTheRootTheBasesAndTheDocument) {
  // Without a document: names stay relative, rooted ones get the server root.
  panora->SetServerRoot(" /srv/web\\ ");
  EXPECT_EQ(panora->ResolveFileName("a.htm"), "a.htm");
  // Blanks are trimmed, the name is lowered, slashes become backslashes and .html becomes .htm.
  // The server root keeps its own slashes, so the result mixes both kinds.
  EXPECT_EQ(panora->ResolveFileName(" /docs/A.html "), "/srv/web\\docs\\a.htm");
  EXPECT_EQ(panora->ResolveFileName("c:\\x\\y.htm"), "c:\\x\\y.htm");
  // A frame's own base, then its set's base, then the document's folder.
  // The frames' names, complete already, do not get the server root again.
  Write("sub/b.htm", Page("B"));
  Write("base.htm", "<head><base href=\"DosPath\"></head><p>x");
  Write("set.htm", "<head><base href=\"" + dir.Path() + "/sub/\"></head><frameset cols=\"*,*\"><frame src=base.htm>"
                   "<frame src=sub/b.htm></frameset>");
  // The set's base leads the first frame to sub/base.htm, the page with the DosPath base. This
  // copy beside the set has no base, so loading it by mistake would make the first check below
  // give the set's folder.
  Write("base.htm", "<p>x");
  Write("sub/base.htm", "<head><base href=\"DosPath\"></head><p>x");
  Open("set.htm");
  // Names are resolved for the current viewer, so noting the focus chooses the frame whose base
  // applies.
  panora->TopSet->NoteFocus(Frames()[0]->DocViewer);
  EXPECT_EQ(panora->ResolveFileName("c.htm"), "c.htm") << Frames()[0]->SourceName << " [" << Frames()[0]->DocViewer->BaseHref() << "] " << Frames()[0]->DocViewer->DocFileName()  << " " << Frames()[0]->ShowsError << panora->TopSet->ViewerList.size() << Frames()[0]->DocViewer->FindText("load", false);  // DosPath: relative to the current folder
  panora->TopSet->NoteFocus(Frames()[1]->DocViewer);
  EXPECT_EQ(panora->ResolveFileName("c.htm"), HTMLUn2::UrlToDosPath(dir.Path() + "/sub/") + "c.htm");
}

}  // namespace

TEST_F(PanoraTest, ZoomReachesEveryFrameAndAFramesKeysZoomThemAll) {
  Write("a.htm", Page("A", 30));
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=a.htm><frame src=a.htm></frameset>");
  Write("three.htm", "<frameset rows=\"*,*,*\"><frame src=a.htm><frame src=a.htm><frame src=a.htm></frameset>");
  // The last part steps back to the first set, which needs a history that keeps it.
  panora->SetHistoryMaxCount(6);
  Open("set.htm");
  panora->SetZoom(1.5);
  // The count is asserted because the loop below would pass without checking anything if there
  // were no frames.
  ASSERT_EQ(Frames().size(), 2u);
  for (Panora::TFrame* f : Frames()) EXPECT_DOUBLE_EQ(f->DocViewer->Zoom(), 1.5);
  // Frames made later take it.
  Open("three.htm");
  ASSERT_EQ(Frames().size(), 3u);
  for (Panora::TFrame* f : Frames()) EXPECT_DOUBLE_EQ(f->DocViewer->Zoom(), 1.5);

  // The keys in one frame zoom every frame and say so once.
  std::vector<double> changes;
  panora->OnZoomChange = [&](QObject*, double f) { changes.push_back(f); };
  Scrivo::TScrivo* second = Frames()[1]->DocViewer;
  QTest::keyClick(second, Qt::Key_Equal, Qt::ControlModifier);
  // A single entry shows that passing the zoom on to the other two frames does not report it
  // again. One key press goes from 1.5 to 1.75.
  EXPECT_EQ(changes, std::vector<double>{1.75});
  EXPECT_DOUBLE_EQ(panora->Zoom(), 1.75);
  for (Panora::TFrame* f : Frames()) EXPECT_DOUBLE_EQ(f->DocViewer->Zoom(), 1.75);
  // Clamped, and the frames of the set the history keeps follow too.
  panora->SetZoom(9.0);
  EXPECT_DOUBLE_EQ(panora->Zoom(), Scrivo::kMaxZoom);
  // The set's viewers were left at 1.5 when three.htm replaced them, so finding the maximum in
  // them proves that the later changes reached viewers that were out of sight.
  panora->StepBack();
  Settle();
  ASSERT_EQ(Frames().size(), 2u);
  for (Panora::TFrame* f : Frames()) EXPECT_DOUBLE_EQ(f->DocViewer->Zoom(), Scrivo::kMaxZoom);
}
