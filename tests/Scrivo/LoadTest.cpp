// Loading from every source, anchors, file names, links and the history.
#include <QApplication>
#include <QScrollBar>

#include <sstream>

#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/TextSection.h"
#include "ViewerFixture.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "reader/SectionDump.h"

using namespace Scrivo;
using scrivotest::Paragraphs;
using scrivotest::ViewerTest;

namespace {

std::string FirstText(const TScrivo& v) {
  for (const auto& s : *v.Document)
    if (auto* t = dynamic_cast<Htmlsubs::TSection*>(s.get()); t && t->IndexCount > 1) return platform::ToUtf8(t->Text());
  return {};
}

}  // namespace

TEST_F(ViewerTest, LoadsFromEverySource) {
  const std::string html = "<TITLE>T</TITLE><BASE HREF=\"file:///c|/base/\"><P>Hello there";
  const std::string file = Write("page.htm", html);
  const std::string text = Write("notes.txt", "plain <b>text</b>\nsecond line\n");
  const std::string pic = testsupport::SourcePath("samples/dot.gif");

  viewer->LoadFile(file);
  EXPECT_EQ(viewer->DocTitle(), "T");
  EXPECT_EQ(viewer->BaseHref(), "file:///c|/base/");
  EXPECT_EQ(viewer->DocFileName(), platform::ExpandFileName(file));
  EXPECT_EQ(viewer->FileKind, fkHtml);
  EXPECT_NE(FirstText(*viewer).find("Hello there"), std::string::npos);

  viewer->LoadPlainText(text);
  EXPECT_EQ(viewer->FileKind, fkText);
  EXPECT_NE(FirstText(*viewer).find("plain <b>text</b>"), std::string::npos);
  EXPECT_TRUE(viewer->DocTitle().empty());

  viewer->SetViewImages(true);
  viewer->LoadPicture(pic);
  EXPECT_EQ(viewer->FileKind, fkImage);
  ASSERT_GT(viewer->Document->Count(), 0);
  auto* s = dynamic_cast<Htmlsubs::TSection*>((*viewer->Document)[0]);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Pictures.Count(), 1);
  EXPECT_GT(viewer->MaxVertical, 10);  // the picture was found and measured

  viewer->LoadFromLines({"<TITLE>Lines</TITLE>", "<P>from lines"});
  EXPECT_EQ(viewer->DocTitle(), "Lines");
  EXPECT_TRUE(viewer->DocFileName().empty());
  EXPECT_NE(FirstText(*viewer).find("from lines"), std::string::npos);

  LoadHtml("<TITLE>Chars</TITLE><P>from memory");
  EXPECT_EQ(viewer->DocTitle(), "Chars");
  EXPECT_TRUE(viewer->DocFileName().empty());

  std::istringstream stream("<TITLE>Stream</TITLE><P>from a stream");
  viewer->LoadFromDataStream(stream);
  EXPECT_EQ(viewer->DocTitle(), "Stream");
  EXPECT_NE(FirstText(*viewer).find("from a stream"), std::string::npos);
  EXPECT_FALSE(viewer->Processing());
}

TEST_F(ViewerTest, OwnerBaseStandsInWhenTheDocumentHasNone) {
  viewer->AssignBase("/somewhere/");
  EXPECT_EQ(viewer->BaseHref(), "/somewhere/");
  LoadHtml("<P>no base");
  EXPECT_EQ(viewer->BaseHref(), "/somewhere/");
  LoadHtml("<BASE HREF=\"/other/\" TARGET=\"right\"><P>a base");
  EXPECT_EQ(viewer->BaseHref(), "/other/");
  EXPECT_EQ(viewer->BaseTargetName(), "right");
}

TEST_F(ViewerTest, MissingFileLeavesTheShownDocument) {
  const std::string file = Write("here.htm", "<TITLE>Here</TITLE><P>content");
  viewer->SetHistoryMaxCount(5);
  viewer->LoadFile(file);
  const int sections = viewer->Document->Count();
  const auto history = viewer->HistoryFiles;
  const std::string missing = dir.Path() + "/gone.htm";
  try {
    viewer->LoadFile(missing + "#part");
    FAIL() << "no error";
  } catch (const platform::EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Can't locate file: " + missing);
  }
  EXPECT_EQ(viewer->DocTitle(), "Here");
  EXPECT_EQ(viewer->DocFileName(), platform::ExpandFileName(file));
  EXPECT_EQ(viewer->Document->Count(), sections);
  EXPECT_EQ(viewer->HistoryFiles, history);
  EXPECT_FALSE(viewer->Processing());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_THROW(viewer->LoadPlainText(missing), platform::EInOutError);
  EXPECT_THROW(viewer->LoadPicture(missing), platform::EInOutError);
}

TEST_F(ViewerTest, EmptyNameLoadsNothing) {
  LoadHtml("<P>kept");
  viewer->LoadFile("");
  EXPECT_NE(FirstText(*viewer).find("kept"), std::string::npos);
}

TEST_F(ViewerTest, HtmlExtensionFoundForHtmName) {
  // Links spell the long name short; the file-name mapping finds it.
  const std::string file = Write("Long.html", "<TITLE>Long</TITLE><P>x");
  viewer->LoadFile(dir.Path() + "/long.htm");
  EXPECT_EQ(viewer->DocTitle(), "Long");
  EXPECT_EQ(viewer->DocFileName(), platform::ExpandFileName(file));
}

TEST_F(ViewerTest, AnchorsWithAndWithoutHash) {
  LoadHtml(Paragraphs(60));
  const int32_t top0 = viewer->Document->YOffset;
  EXPECT_EQ(top0, 0);
  EXPECT_FALSE(viewer->ScrollToAnchor(""));
  EXPECT_FALSE(viewer->ScrollToAnchor("#"));
  EXPECT_FALSE(viewer->ScrollToAnchor("nowhere"));
  EXPECT_EQ(viewer->Document->YOffset, 0);

  ASSERT_TRUE(viewer->ScrollToAnchor("p20"));
  const int32_t y20 = viewer->Document->YOffset;
  EXPECT_GT(y20, 0);
  ASSERT_TRUE(viewer->ScrollToAnchor("#P20"));
  EXPECT_EQ(viewer->Document->YOffset, y20);
  EXPECT_EQ(viewer->VPos(), y20 / 16);
  ASSERT_TRUE(viewer->ScrollToAnchor("#p21"));
  EXPECT_GT(viewer->Document->YOffset, y20);
  // The anchor's section stands at the top of the window.
  const auto& anchor = *std::find_if(viewer->AnchorNames.begin(), viewer->AnchorNames.end(),
                                     [](const HtmlReader::TAnchor& a) { return a.Name == "P21"; });
  EXPECT_EQ(viewer->Document->YOffset, anchor.Section->TopY);
}

TEST_F(ViewerTest, LoadFileScrollsToTheAnchorOrTheTop) {
  const std::string file = Write("long.htm", Paragraphs(60));
  const std::string other = Write("other.htm", Paragraphs(60, "Other"));
  viewer->LoadFile(file + "#p30");
  EXPECT_EQ(viewer->DocFileName(), platform::ExpandFileName(file));
  const int32_t y30 = viewer->Document->YOffset;
  EXPECT_GT(y30, 0);
  // The same file with a missing anchor stays where it was.
  viewer->LoadFile(file + "#nothing");
  EXPECT_EQ(viewer->Document->YOffset, y30);
  // Another file with a missing anchor starts at the top.
  viewer->LoadFile(other + "#nothing");
  EXPECT_EQ(viewer->Document->YOffset, 0);
  EXPECT_EQ(viewer->VPos(), 0);
}

TEST_F(ViewerTest, ClearDocumentEmptiesAllButTheFileName) {
  const std::string file = Write("page.htm", "<TITLE>T</TITLE><BASE HREF=\"/b/\"><P>text");
  viewer->LoadFile(file);
  int stops = 0;
  viewer->OnSoundRequest = [&](QObject*, const std::string& src, int16_t loop, bool terminate) {
    EXPECT_TRUE(src.empty());
    EXPECT_EQ(loop, 0);
    EXPECT_TRUE(terminate);
    ++stops;
  };
  viewer->ClearDocument();
  EXPECT_EQ(viewer->Document->Count(), 0);
  EXPECT_TRUE(viewer->DocTitle().empty());
  EXPECT_TRUE(viewer->BaseHref().empty());
  EXPECT_TRUE(viewer->AnchorNames.empty());
  EXPECT_EQ(viewer->DocFileName(), platform::ExpandFileName(file));
  EXPECT_FALSE(viewer->VBar->isVisibleTo(viewer.get()));
  EXPECT_EQ(viewer->VBar->maximum(), 0);
  EXPECT_EQ(stops, 1);
  // A new HTML file stops the previous document's sound first.
  viewer->LoadFile(file);
  EXPECT_EQ(stops, 2);
}

TEST_F(ViewerTest, ResolveFileNameRules) {
  const std::string file = Write("sub/page.htm", "<P>x");
  Write("sub/next.htm", "<P>y");
  viewer->LoadFile(file);
  // Relative to the file shown.
  EXPECT_EQ(viewer->ResolveFileName("next.htm"), platform::ExpandFileName(dir.Path() + "/sub/next.htm"));
  EXPECT_EQ(viewer->ResolveFileName("  NEXT.HTM "), platform::ExpandFileName(dir.Path() + "/sub/next.htm"));
  // Drive letters and server names stay as they are.
  EXPECT_EQ(viewer->ResolveFileName("c:\\x\\y.htm"), "c:\\x\\y.htm");
  // Against the base.
  viewer->AssignBase(dir.Path() + "/");
  EXPECT_EQ(viewer->ResolveFileName("sub/next.htm"), platform::ExpandFileName(dir.Path() + "/sub/next.htm"));
  // "DosPath" keeps names relative to the current directory.
  viewer->AssignBase("dospath");
  EXPECT_EQ(viewer->ResolveFileName("sub/next.htm"), "sub\\next.htm");
  // A server-rooted name goes below ServerRoot.
  viewer->AssignBase("");
  viewer->SetServerRoot(dir.Path());
  EXPECT_EQ(viewer->ResolveFileName("/sub/next.htm"), platform::ExpandFileName(dir.Path() + "/sub/next.htm"));
  // A file URL names a local file whole, whatever the root and the base.
  viewer->AssignBase(dir.Path() + "/sub/");
  EXPECT_EQ(viewer->ResolveFileName("file://" + dir.Path() + "/sub/next.htm"),
            platform::ExpandFileName(dir.Path() + "/sub/next.htm"));
}

TEST_F(ViewerTest, FollowingLinks) {
  const std::string a = Write("a.htm", Paragraphs(40, "A"));
  Write("b.HTML", "<TITLE>B</TITLE><P>b");
  Write("c.htm", "<TITLE>C</TITLE><P>c");
  Write("notes.txt", "text");
  Write("pic.jpeg", "not really a picture");
  viewer->LoadFile(a);

  viewer->HotUrl = "notes.txt";
  viewer->FollowHotSpot();
  EXPECT_EQ(viewer->DocTitle(), "A");

  std::string asked;
  viewer->OnHotSpotClick = [&](QObject*, const std::string& src, bool& handled) {
    asked = src;
    handled = src == "c.htm";
  };
  viewer->HotUrl = "c.htm";
  viewer->FollowHotSpot();
  EXPECT_EQ(asked, "c.htm");
  EXPECT_EQ(viewer->DocTitle(), "A");  // the handler took it

  viewer->HotUrl = "#p25";
  viewer->FollowHotSpot();
  EXPECT_GT(viewer->Document->YOffset, 0);

  viewer->HotUrl = "b.html";
  viewer->FollowHotSpot();
  EXPECT_EQ(viewer->DocTitle(), "B");

  viewer->HotUrl = "pic.jpeg";
  viewer->FollowHotSpot();
  EXPECT_EQ(viewer->FileKind, fkImage);

  viewer->HotUrl = "a.htm#p10";
  viewer->FollowHotSpot();
  EXPECT_EQ(viewer->DocTitle(), "A");
  EXPECT_GT(viewer->Document->YOffset, 0);
  // A link to a missing page raises the error for the caller to show.
  viewer->HotUrl = "missing.htm";
  EXPECT_THROW(viewer->FollowHotSpot(), platform::EInOutError);
  EXPECT_EQ(viewer->DocTitle(), "A");
}

TEST_F(ViewerTest, HistoryRecordsNavigations) {
  std::string files[4];
  for (int i = 0; i < 4; ++i)
    files[i] = platform::ExpandFileName(Write("f" + std::to_string(i) + ".htm", Paragraphs(30, "F" + std::to_string(i))));
  int changes = 0;
  viewer->OnHistoryChange = [&](QObject*) { ++changes; };

  // With the initial maximum of 0 nothing is recorded.
  viewer->LoadFile(files[0]);
  viewer->LoadFile(files[1]);
  EXPECT_TRUE(viewer->HistoryFiles.empty());
  EXPECT_EQ(changes, 0);

  viewer->SetHistoryMaxCount(3);
  viewer->LoadFile(files[0]);
  EXPECT_EQ(viewer->HistoryFiles, (std::vector<std::string>{files[0]}));
  viewer->LoadFile(files[2]);
  viewer->LoadFile(files[3]);
  EXPECT_EQ(viewer->HistoryFiles, (std::vector<std::string>{files[3], files[2], files[0]}));
  EXPECT_EQ(viewer->HistoryTitles, (std::vector<std::string>{"F3", "F2", "F0"}));
  EXPECT_EQ(viewer->HistoryPositions.Count(), 3);
  EXPECT_EQ(viewer->HistoryPos, 0);
  const int changesBefore = changes;

  // The same file again with the same kind adds nothing.
  viewer->LoadFile(files[3]);
  EXPECT_EQ(viewer->HistoryFiles.size(), 3u);
  EXPECT_EQ(changes, changesBefore);

  // A jump inside the document records the position before the jump.
  viewer->HotUrl = "#p20";
  viewer->FollowHotSpot();
  ASSERT_EQ(viewer->HistoryFiles.size(), 3u);
  EXPECT_EQ(viewer->HistoryFiles[0], files[3]);
  EXPECT_EQ(viewer->HistoryPositions[0]->Pos, viewer->ScrollPosition());
  EXPECT_NE(viewer->HistoryPositions[0]->Pos, 0);

  // The same file as plain text is another entry.
  viewer->LoadPlainText(files[3]);
  EXPECT_EQ(viewer->HistoryFiles[0], files[3]);
  EXPECT_EQ(viewer->HistoryPositions[0]->FileKind, fkText);
  EXPECT_EQ(viewer->HistoryPositions[1]->FileKind, fkHtml);

  // A larger maximum keeps the entries; a smaller one clears them.
  viewer->SetHistoryMaxCount(4);
  EXPECT_EQ(viewer->HistoryFiles.size(), 3u);
  viewer->SetHistoryMaxCount(2);
  EXPECT_TRUE(viewer->HistoryFiles.empty());
  EXPECT_TRUE(viewer->HistoryTitles.empty());
  EXPECT_EQ(viewer->HistoryPositions.Count(), 0);
  const int cleared = changes;
  viewer->ClearDocHistory();  // already empty: no event
  EXPECT_EQ(changes, cleared);
}

TEST_F(ViewerTest, LoadsFromMemoryMakeNoHistory) {
  const std::string f = Write("f.htm", "<P>f");
  viewer->SetHistoryMaxCount(5);
  viewer->LoadFile(f);
  const auto before = viewer->HistoryFiles;
  LoadHtml("<P>memory");
  viewer->LoadFromLines({"<P>lines"});
  EXPECT_EQ(viewer->HistoryFiles, before);
}

// Pages in every character set a user meets show, copy and find the same
// characters; the title too.
TEST_F(ViewerTest, PagesInEveryCharacterSetReadTheSameText) {
  const std::u16string want = u"\u00C9t\u00E9 \u201C\u0394\u03B5\u03BB\u03C6\u03BF\u03AF\u201D";
  const std::string utf8 = "\xC3\x89t\xC3\xA9 \xE2\x80\x9C\xCE\x94\xCE\xB5\xCE\xBB\xCF\x86\xCE\xBF\xCE\xAF\xE2\x80\x9D";
  std::string utf16 = "\xFF\xFE";
  for (char16_t u : u"<TITLE>" + want + u"</TITLE><P>" + want) {
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  }
  struct {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"UTF-8 declared", "<META CHARSET=\"UTF-8\"><TITLE>" + utf8 + "</TITLE><P>" + utf8, want},
      {"UTF-8 undeclared", "<TITLE>" + utf8 + "</TITLE><P>" + utf8, want},
      {"UTF-16 with a mark", utf16, want},
      {"Windows-1252", "<TITLE>\xC9t\xE9 \x93x\x94</TITLE><P>\xC9t\xE9 \x93x\x94", u"\u00C9t\u00E9 \u201Cx\u201D"},
      {"Latin-1 declared", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">"
                           "<TITLE>\xC9t\xE9</TITLE><P>\xC9t\xE9", u"\u00C9t\u00E9"},
      {"KOI8-R declared", "<meta charset=koi8-r><TITLE>\xE7\xCF\xD2\xCF\xC4</TITLE><P>\xE7\xCF\xD2\xCF\xC4",
       u"\u0413\u043E\u0440\u043E\u0434"},
  };
  for (const auto& c : cases) {
    const std::string file = Write("page.htm", c.bytes);
    viewer->LoadFile(file);
    EXPECT_EQ(platform::FromUtf8(viewer->DocTitle()), c.text) << c.what;
    EXPECT_EQ(platform::FromUtf8(FirstText(*viewer)), c.text) << c.what;
    viewer->SelectAllText();
    viewer->CopySelection();
    EXPECT_EQ(platform::ClipboardText(), c.text + u"\r\n") << c.what;
    viewer->SetSelLength(0);
    viewer->CaretPos = 0;
    // Found by a part in another case.
    const std::u16string part = c.text.substr(1, 4);
    std::u16string upper;
    for (char16_t u : part) upper += QChar(u).toUpper().unicode();
    EXPECT_TRUE(viewer->FindText(upper, false)) << c.what;
    EXPECT_EQ(viewer->Document->SelBegin, 1) << c.what;
  }
}

TEST_F(ViewerTest, AForcedCharacterSetTakesThePlaceOfDetection) {
  const std::string file = Write("page.htm", "<P>\xE7\xCF\xD2\xCF\xC4");
  viewer->LoadFile(file);
  EXPECT_EQ(platform::FromUtf8(FirstText(*viewer)), u"\u00E7\u00CF\u00D2\u00CF\u00C4");
  viewer->SetCharset("koi8-r");
  viewer->LoadFile(file);
  EXPECT_EQ(platform::FromUtf8(FirstText(*viewer)), u"\u0413\u043E\u0440\u043E\u0434");
  viewer->LoadFromChars("<P>\xE7\xCF", 5);
  EXPECT_EQ(platform::FromUtf8(FirstText(*viewer)), u"\u0413\u043E");
  viewer->SetCharset("");
  viewer->LoadFile(file);
  EXPECT_EQ(platform::FromUtf8(FirstText(*viewer)), u"\u00E7\u00CF\u00D2\u00CF\u00C4");
}

// A page whose text is one paragraph of a million words (a log saved as
// HTML, a page without P tags) keeps all of it: the text dump ends with its
// last word, and the search finds it.
TEST_F(ViewerTest, AParagraphOfAMillionWordsIsKeptWhole) {
#ifdef __OPTIMIZE__
  const int words = 1000000;
#else
  const int words = 125000;  // unoptimised and sanitizer builds: an eighth
#endif
  std::string html = "<html><body>";
  html.reserve(static_cast<std::size_t>(words) * 8);
  for (int i = 0; i < words; ++i) html += "w" + std::to_string(i) + " ";
  html += "lastword</body></html>";
  LoadHtml(html);
  const std::string text = HtmlReader::CopyAllText(*viewer->Document);
  EXPECT_NE(text.find("w" + std::to_string(words - 1) + " lastword"), std::string::npos);
  EXPECT_NE(text.find(" w" + std::to_string(words / 2) + " "), std::string::npos);
  EXPECT_TRUE(viewer->FindText(u"lastword", false));
  EXPECT_GT(viewer->MaxVertical, words / 20) << "laid out to its end";
}

// A text file's lines share blocks of many lines, and each still behaves as
// a line of its own: laid out alone and never wrapped, copied with its line
// end, hit by the mouse, never found as part of a match across lines.
TEST_F(ViewerTest, PlainTextLinesKeepTheirPlaceInSharedBlocks) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; i < 1100; ++i) {
    lines.push_back(i == 7 ? "" : "alpha " + std::to_string(i) + " a line wider than the window is, by far, at 150 px");
    text += lines.back() + "\n";
  }
  const std::string file = Write("log.txt", text);
  viewer->resize(150, 300);
  viewer->LoadPlainText(file);
  int blocks = 0, layoutLines = 0;
  for (int i = 0; i < viewer->Document->Count(); ++i)
    if (auto* b = dynamic_cast<Htmlsubs::TPlainTextBlock*>((*viewer->Document)[i])) {
      ++blocks;
      EXPECT_EQ(b->LineList.Count(), static_cast<int>(b->LineStarts.size())) << "one layout line per line";
      layoutLines += b->LineList.Count();
    }
  EXPECT_GE(blocks, 3);
  EXPECT_EQ(layoutLines, 1101);  // and the empty one after the last line end
  // What copying gives: every line with its line end, the empty one a space.
  std::string expected;
  for (const std::string& l : lines) expected += (l.empty() ? " " : l) + "\r\n";
  EXPECT_EQ(HtmlReader::CopyAllText(*viewer->Document).substr(0, expected.size()), expected);
  // The search finds a line in a later block, never a match across lines.
  EXPECT_FALSE(viewer->FindText("150 pxalpha", false));
  EXPECT_TRUE(viewer->FindText("alpha 1099 ", true));
  // The line under the mouse: the third line's characters.
  viewer->SetScrollPosition(0);
  platform::RecordingCanvas canvas;
  int xr = 0, caret = 0;
  int32_t yr = 0;
  Htmlsubs::TCell* cell = nullptr;
  auto& first = dynamic_cast<Htmlsubs::TPlainTextBlock&>(*(*viewer->Document)[1]);
  const int lineHeight = first.LineList[0]->Height();
  const int32_t at = first.PointToIndex(canvas, 1000, 2 * lineHeight + 1, xr, yr, caret, cell);
  const int32_t third = static_cast<int32_t>(lines[0].size() + lines[1].size());
  EXPECT_GE(at, first.FirstIndex + third);
  EXPECT_LE(at, first.FirstIndex + third + static_cast<int32_t>(lines[2].size()));
}

TEST_F(ViewerTest, DoubleClickSelectsAWordOfOneTextLine) {
  viewer->LoadPlainText(Write("two.txt", "one two\nthree four\n"));
  const platform::FontMetrics& m = platform::FontMetrics::For("Courier New", 10, 0);
  auto* block = dynamic_cast<Htmlsubs::TPlainTextBlock*>((*viewer->Document)[1]);
  ASSERT_NE(block, nullptr);
  const int line = block->LineList[0]->Height();
  // On "two", the first line's last word, and on "three", the next line's first.
  viewer->PanelDoubleClick(viewer->MarginWidth() + m.TextWidth(u"one t", 5), viewer->MarginHeight() + line / 2);
  EXPECT_EQ(viewer->Document->SelEnd - viewer->Document->SelBegin, 3);
  EXPECT_EQ(block->Text().substr(static_cast<std::size_t>(viewer->Document->SelBegin - block->FirstIndex), 3), u"two");
  viewer->PanelDoubleClick(viewer->MarginWidth() + m.TextWidth(u"th", 2), viewer->MarginHeight() + line + line / 2);
  EXPECT_EQ(block->Text().substr(static_cast<std::size_t>(viewer->Document->SelBegin - block->FirstIndex),
                                 static_cast<std::size_t>(viewer->Document->SelEnd - viewer->Document->SelBegin)),
            u"three");
}
