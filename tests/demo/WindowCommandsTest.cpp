// The main window's commands that go through dialogs: printing with the
// header and footer, the font and colours dialog, the image pop-up menu,
// and the settings a new window starts from.
#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <regex>

#include "Htmlsubs/ImageObj.h"
#include "Scrivo/PaintPanel.h"
#include "WindowFixture.h"
#include "demo/ColorGrid.h"
#include "demo/Fontdlg.h"
#include "demo/ImgForm.h"
#include "demo/Print.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"

namespace demotest {
namespace {

// The TEXT lines of a recording canvas: x, y and the text.
std::vector<std::string> Texts(const platform::RecordingCanvas& c) {
  std::vector<std::string> out;
  // The quoted part is matched greedily up to the last quote that a space follows, so quotes
  // inside the text are kept. A line beginning TEXT 50 40 "Report" gives 50 40 "Report"; lines of
  // other kinds do not match and are dropped.
  const std::regex text(R"(^TEXT (-?\d+) (-?\d+) (".*") .*)");
  for (const auto& line : c.Lines()) {
    std::smatch m;
    if (std::regex_match(line, m, text)) out.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
  }
  return out;
}

// Calls the header and footer handlers directly on a recording canvas instead of printing. They
// are given page 3 and a width of 700, so the right-hand text must end at 700 - 50 = 650, whatever
// the canvas's own width of 800.
TEST_F(WindowTest, HeaderAndFooterStandFiftyPixelsInFromTheSides) {
  Write("doc.htm", Page("Report"));
  Open("doc.htm");
  platform::RecordingCanvas header({0, 0, 800, 100}, true);
  bool stop = false;
  ASSERT_TRUE(P().OnPrintHeader());
  P().OnPrintHeader()(&P(), header, 3, 700, 113, stop);
  const platform::FontSpec arial8{"Arial", 8, 0, platform::clBlack};
  const std::string name = P().CurrentViewer()->DocFileName();
  const std::u16string name16 = platform::FromUtf8(name);
  // The right-hand text is placed by its width: a name 200 pixels wide starts at 700 - 50 - 200 =
  // 450. It must be measured in the font the handler draws with, Arial 8, or the expected position
  // is off.
  const int nameWidth = arial8.Metrics().TextWidth(name16.data(), static_cast<int>(name16.size()));
  EXPECT_EQ(Texts(header), (std::vector<std::string>{"50 40 \"Report\"",
                                                     std::to_string(700 - 50 - nameWidth) + " 40 \"" + name + "\""}));
  EXPECT_EQ(header.GetBackMode(), platform::BackMode::Transparent);
  EXPECT_EQ(header.Font().Name, "Arial");
  EXPECT_EQ(header.Font().Size, 8);

  platform::RecordingCanvas footer({0, 0, 800, 100}, true);
  ASSERT_TRUE(P().OnPrintFooter());
  P().OnPrintFooter()(&P(), footer, 3, 700, 75, stop);
  const std::string date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  // The footer line starts one line height above 40, so with a height of 14 its y is 26.
  const int h = arial8.Metrics().Height;
  const int pageWidth = arial8.Metrics().TextWidth(u"Page 3", 6);
  EXPECT_EQ(Texts(footer), (std::vector<std::string>{
                               "50 " + std::to_string(40 - h) + " \"" + date + "\"",
                               std::to_string(700 - 50 - pageWidth) + " " + std::to_string(40 - h) + " \"Page 3\""}));
  EXPECT_FALSE(stop);
}

TEST_F(WindowTest, PrintingGoesThroughThePrintDialogsRange) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "<p>Line " + std::to_string(i) + " of a long document.";
  Write("long.htm", Page("Long", body));
  Open("long.htm");
  const QString pdf = QString::fromStdString(Real("out.pdf"));
  int from = 0, to = 0;
  QAbstractPrintDialog::PrintRange range = QAbstractPrintDialog::AllPages;
  // Plays the user at the print dialog: true is OK and false is Cancel. It captures range by
  // reference, so the second print below runs the same handler with another range.
  dialogs.OnPrint = [&](QPrintDialog& d) {
    from = d.minPage();
    to = d.maxPage();
    d.printer()->setOutputFormat(QPrinter::PdfFormat);
    d.printer()->setOutputFileName(pdf);
    d.setPrintRange(range);
    // Pages 2 to 2 are set in both runs. In the first the range is AllPages, so the numbers must
    // have no effect; they count only once the range is PageRange.
    d.setFromTo(2, 2);
    return true;
  };
  window->Print1Click();
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 9999);
  Scrivo::TScrivo* v = P().CurrentViewer();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
  // After a full print PageNumber is that of the last page and so serves as the page count. After
  // the range print below it is 2, the last page of the range, although only one page was printed.
  const int pages = v->PageNumber;
  EXPECT_GE(pages, 2);
  // A range prints only its pages.
  range = QAbstractPrintDialog::PageRange;
  // The earlier file must go, or the size check below would be met by the output of the first
  // print.
  QFile::remove(pdf);
  window->Print1Click();
  EXPECT_EQ(v->PageNumber, 2);
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
  // Cancelled: nothing.
  dialogs.OnPrint = [](QPrintDialog&) { return false; };
  QFile::remove(pdf);
  window->Print1Click();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

// The pages of a PDF file as pictures (poppler's pdftoppm, which the
// project's scripts install), at 40 dots per inch; none when it fails.
std::vector<QImage> PdfPages(const QString& pdf, const QString& scratch) {
  std::vector<QImage> pages;
  // Asks for one page at a time and stops at the first failure, which is how the end is found:
  // pdftoppm exits with an error for a page past the last. An empty result can therefore mean a
  // missing program as well as an unreadable file. At most 49 pages are read.
  for (int page = 1; page < 50; ++page) {
    QProcess run;
    const QString out = scratch + "-" + QString::number(page);
    // With -singlefile the output is named exactly out plus .png; otherwise pdftoppm adds a page
    // number to the name and the image would not be found.
    run.start("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-r", "40", "-png",
                           "-singlefile", pdf, out});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) break;
    QImage image(out + ".png");
    if (image.isNull()) break;
    pages.push_back(image.convertToFormat(QImage::Format_RGB32));
  }
  return pages;
}

TEST_F(WindowTest, TheCommandLinePrintsAsTheWindowsPrint) {
  // A saved font of the user's, which both take.
  settings->SetFont({"Arial", 0x000080, 14, 0x008000, platform::clWhite});
  // Built anew after the font was stored, so that the window starts with the settings the command
  // is given.
  Make();
  std::string body;
  for (int i = 0; i < 90; ++i) body += "<p>Line " + std::to_string(i) + " of a long document.";
  const std::string file = Write("long.htm", Page("Long", body));
  const QString fromCommand = QString::fromStdString(Real("command.pdf"));
  const QString fromWindow = QString::fromStdString(Real("window.pdf"));

  // argv needs writable characters, so each argument has a string of its own that outlives the
  // call.
  std::string printArg = "--print", pdfArg = "--pdf", fileArg = file, outArg = fromCommand.toStdString();
  std::string program = "orlanta";
  char* argv[] = {program.data(), printArg.data(), fileArg.data(), pdfArg.data(), outArg.data()};
  testing::internal::CaptureStdout();
  const int rc = demo::PrintCommand(5, argv, *settings);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0) << said;

  // The window prints on the same printer (the command left it at A4).
  Open("long.htm");
  dialogs.OnPrint = [&](QPrintDialog& d) {
    d.printer()->setOutputFileName(fromWindow);
    d.setPrintRange(QAbstractPrintDialog::AllPages);
    return true;
  };
  window->Print1Click();
  const Scrivo::TScrivo* v = P().CurrentViewer();
  ASSERT_NE(v, nullptr);
  ASSERT_GE(v->PageNumber, 2);
  EXPECT_EQ(said, std::to_string(v->PageNumber) + " pages printed to " + outArg + "\n");

  const std::vector<QImage> command = PdfPages(fromCommand, QString::fromStdString(Real("c")));
  const std::vector<QImage> shown = PdfPages(fromWindow, QString::fromStdString(Real("w")));
  ASSERT_EQ(command.size(), static_cast<std::size_t>(v->PageNumber)) << "pdftoppm (poppler-utils) missing?";
  ASSERT_EQ(shown.size(), command.size());
  for (std::size_t page = 0; page < command.size(); ++page) {
    // pixel() must not be asked for a point outside the smaller image, so equal sizes are required
    // first.
    ASSERT_EQ(command[page].size(), shown[page].size());
    int differing = 0;
    for (int y = 0; y < command[page].height(); ++y)
      for (int x = 0; x < command[page].width(); ++x)
        if (command[page].pixel(x, y) != shown[page].pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "page " << page + 1;
  }
  // The body starts 3 cm down: no ink on the first page between the header
  // (40 pixels of 1/96 inch down, 1.1 cm, and one line of 8 points) and 2.9 cm.
  const QImage& first = command.front();
  // Centimetres become pixels at the 40 dots per inch that PdfPages asks for: 1.6 / 2.54 * 40
  // gives 25 and 2.9 / 2.54 * 40 gives 45, with the fraction cut off. Rows 26 to 44 must then hold
  // no dark pixel. A change of the resolution there needs the same change here.
  const int headerBottom = static_cast<int>(1.6 / 2.54 * 40), bodyTop = static_cast<int>(2.9 / 2.54 * 40);
  int ink = 0, bodyInk = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x)
      if (qGray(first.pixel(x, y)) < 128) {
        if (y > headerBottom && y < bodyTop) ++ink;
        if (y >= bodyTop) ++bodyInk;
      }
  EXPECT_EQ(ink, 0);
  // A blank page would also pass the check above, so the body must show some ink.
  EXPECT_GT(bodyInk, 0);
}

TEST_F(WindowTest, EmojiPrintInColour) {
  // The FE0F after the heart asks for its emoji form; 2764 alone may be drawn as a plain text
  // sign.
  const std::string file = Write("emoji.htm", Page("Emoji", "<p>A face &#x1F600;, a rocket &#x1F680; and a heart &#x2764;&#xFE0F;."));
  const QString pdf = QString::fromStdString(Real("emoji.pdf"));
  std::string program = "orlanta", printArg = "--print", pdfArg = "--pdf", fileArg = file, outArg = pdf.toStdString();
  char* argv[] = {program.data(), printArg.data(), fileArg.data(), pdfArg.data(), outArg.data()};
  testing::internal::CaptureStdout();
  const int rc = demo::PrintCommand(5, argv, *settings);
  (void)testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0);
  const std::vector<QImage> pages = PdfPages(pdf, QString::fromStdString(Real("e")));
  ASSERT_EQ(pages.size(), 1u) << "pdftoppm (poppler-utils) missing?";
  // Three pictures in colour (a PDF file takes no bitmap glyphs, so they must
  // go as pictures); the text around them is black on white.
  int coloured = 0;
  for (int y = 0; y < pages[0].height(); ++y)
    for (int x = 0; x < pages[0].width(); ++x) {
      const QColor c = pages[0].pixelColor(x, y);
      // A pixel counts as coloured when its strongest and weakest channels are more than 60 apart.
      // Black, white and grey have equal channels, a spread of 0, while (250, 200, 40) has 210.
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
    }
  EXPECT_GT(coloured, 3 * 20);
}

TEST_F(WindowTest, ThePrintPreviewShowsThePagesThatPrint) {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "<p>Line " + std::to_string(i) + " of a long document.";
  body += "<table border=1>";
  for (int i = 0; i < 40; ++i) body += "<tr><td>cell " + std::to_string(i) + "<td><hr>";
  body += "</table>";
  Write("long.htm", Page("Long", body));
  Open("long.htm");
  Scrivo::TScrivo* v = P().CurrentViewer();
  ASSERT_NE(v, nullptr);
  const QString pdf = QString::fromStdString(Real("out.pdf"));
  dialogs.OnPrint = [&](QPrintDialog& d) {
    d.printer()->setOutputFormat(QPrinter::PdfFormat);
    d.printer()->setOutputFileName(pdf);
    d.setPrintRange(QAbstractPrintDialog::AllPages);
    return true;
  };
  window->Print1Click();
  // A copy, because the preview lays the pages out again on the same viewer and its page tops are
  // compared with these.
  const std::vector<int32_t> printedTops = v->PrintedPageTops;
  ASSERT_GE(printedTops.size(), 3u);

  // A range left on the printer by an earlier print does not cut the preview.
  Scrivo::CurrentPrinter().setPrintRange(QPrinter::PageRange);
  Scrivo::CurrentPrinter().setFromTo(2, 2);
  int previewPages = -1, headers = 0;
  P().SetOnPrintHeader([&](QObject*, platform::Canvas&, int, int, int, bool&) { ++headers; });
  dialogs.OnPreview = [&](QPrintPreviewDialog& d) {
    auto* widget = d.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    // Renders the preview at once, so that pageCount() has pages to count. The header counter
    // below relies on this being the only rendering: a second one would double it.
    widget->updatePreview();
    previewPages = widget->pageCount();
  };
  window->PrintPreview1Click();
  EXPECT_EQ(previewPages, static_cast<int>(printedTops.size()));
  EXPECT_EQ(v->PrintedPageTops, printedTops);
  // The header event ran for every previewed page.
  EXPECT_EQ(headers, previewPages);
}

TEST_F(WindowTest, TheFontDialogIsPresetAndItsChoiceKeptOnlyOnOk) {
  Write("a.htm", Page("A"));
  Open("a.htm");
  // Set on the component alone, so the dialog can only have navy from there. The other values
  // expected in the handler are those the window started with.
  P().SetDefFontColor(platform::clNavy);
  // Valid as a dialog only while the handler runs. After FontsClick the pointer just shows that a
  // font dialog came up and is not dereferenced.
  demo::TFontForm* seen = nullptr;
  dialogs.OnExec = [&](QDialog& d) {
    seen = dynamic_cast<demo::TFontForm*>(&d);
    if (!seen) return int(QDialog::Rejected);
    EXPECT_EQ(seen->ChosenFontName(), "Times New Roman");
    EXPECT_EQ(seen->ChosenFontColor, platform::clNavy);
    EXPECT_EQ(seen->ChosenSize, 12);
    EXPECT_EQ(seen->ChosenLinkColor, platform::clBlue);
    EXPECT_EQ(seen->ChosenBackground(), platform::clWindow);
    seen->FontSizeEdit->setValue(16);
    QTest::mouseClick(seen->FontColorGrid, Qt::LeftButton, {}, seen->FontColorGrid->CellRect(9).center());
    return int(QDialog::Rejected);
  };
  window->FontsClick();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(P().DefFontSize(), 12) << "Cancel keeps the settings";
  // Nothing may be stored on Cancel, or the next window would start with the rejected font.
  EXPECT_FALSE(settings->Font().has_value());

  dialogs.OnExec = [&](QDialog& d) {
    auto* f = dynamic_cast<demo::TFontForm*>(&d);
    f->FontSizeEdit->setValue(16);
    QTest::mouseClick(f->FontColorGrid, Qt::LeftButton, {}, f->FontColorGrid->CellRect(9).center());
    f->SelectBackground(platform::clSilver);
    return int(QDialog::Accepted);
  };
  window->FontsClick();
  EXPECT_EQ(P().DefFontSize(), 16);
  EXPECT_EQ(P().DefFontColor(), platform::clRed);
  EXPECT_EQ(P().DefBackground(), platform::clSilver);
  EXPECT_EQ(P().CurrentViewer()->DefFontSize(), 16) << "the documents are reloaded with it";
  ASSERT_TRUE(settings->Font().has_value());
  EXPECT_EQ(settings->Font()->Size, 16);

  // The next window starts with what was chosen.
  Make();
  EXPECT_EQ(P().DefFontSize(), 16);
  EXPECT_EQ(P().DefFontColor(), platform::clRed);
  EXPECT_EQ(P().DefBackground(), platform::clSilver);
}

TEST_F(WindowTest, TheViewMenuZoomsEveryFrameAndANewWindowStartsAtTheLastZoom) {
  Write("a.htm", "<p>Some text in a frame.");
  Write("set.htm", "<frameset cols=\"*,*\"><frame src=a.htm><frame src=a.htm></frameset>");
  ASSERT_TRUE(Open("set.htm"));
  auto frameZooms = [&] {
    std::vector<double> z;
    for (Scrivo::TScrivo* v : P().TopSet->ViewerList) z.push_back(v->Zoom());
    return z;
  };
  // Every key is on one action only: a sequence on two would run neither.
  QList<QKeySequence> keys;
  for (QAction* a : window->View1->actions())
    for (const QKeySequence& k : a->shortcuts()) {
      EXPECT_FALSE(keys.contains(k)) << k.toString().toStdString();
      keys << k;
    }
  EXPECT_TRUE(window->ZoomIn1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
  EXPECT_TRUE(window->ZoomIn1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
  EXPECT_TRUE(window->ZoomOut1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
  EXPECT_TRUE(window->ActualSize1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_0)));
  // isVisibleTo tells whether the label itself is hidden, so the answer does not depend on the
  // window being on the screen.
  EXPECT_FALSE(window->ZoomLabel->isVisibleTo(window.get()));
  // The keys in a frame zoom once (by the menu's shortcut, not also by the frame).
  QApplication::setActiveWindow(window.get());
  P().TopSet->ViewerList[0]->setFocus();
  QTest::keyClick(P().TopSet->ViewerList[0], Qt::Key_Equal, Qt::ControlModifier);
  // One step up from 1.0 is 1.1. If the menu and the frame both acted on the key, two steps would
  // give 1.25.
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.1);
  QTest::keyClick(P().TopSet->ViewerList[0], Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.0);

  window->ZoomInClick();
  window->ZoomInClick();
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.25);
  EXPECT_EQ(frameZooms(), (std::vector<double>{1.25, 1.25}));
  EXPECT_DOUBLE_EQ(settings->Zoom(), 1.25);
  EXPECT_EQ(window->ZoomLabel->text(), "125%");
  EXPECT_TRUE(window->ZoomLabel->isVisibleTo(window.get()));
  window->ZoomOutClick();
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.1);
  // Ctrl+wheel in a frame reaches the window, which remembers it.
  Scrivo::TScrivo* frame = P().TopSet->ViewerList[1];
  const QPoint at(20, 20);
  // An angle of -120 is one notch of the wheel towards the user and zooms out one step, 1.1 to
  // 1.0. The event goes to the second frame, yet the component, the settings and the label must
  // all follow; at 100% the label is hidden.
  QWheelEvent wheel(at, frame->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(frame, &wheel);
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.0);
  EXPECT_DOUBLE_EQ(settings->Zoom(), 1.0);
  EXPECT_FALSE(window->ZoomLabel->isVisibleTo(window.get()));
  // More steps than there are up to the limit: the surplus clicks must leave the zoom at kMaxZoom,
  // where the action is disabled.
  for (int i = 0; i < 20; ++i) window->ZoomInClick();
  EXPECT_DOUBLE_EQ(P().Zoom(), Scrivo::kMaxZoom);
  EXPECT_FALSE(window->ZoomIn1->isEnabled());
  window->ActualSizeClick();
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.0);
  window->ZoomOutClick();
  EXPECT_DOUBLE_EQ(settings->Zoom(), 0.9);

  // The next window starts where this one was left; the window before keeps its own.
  auto other = std::make_unique<demo::TForm1>(demo::WindowServices{&starter, &player, &dialogs, settings.get()});
  EXPECT_DOUBLE_EQ(other->Panora->Zoom(), 0.9);
  EXPECT_EQ(other->ZoomLabel->text(), "90%");
  other->ZoomInClick();
  other->ZoomInClick();
  EXPECT_DOUBLE_EQ(P().Zoom(), 0.9);
  other.reset();
  settings->Sync();
  // The value stored last counts, so the new window takes 1.1 from the second window and not the
  // 0.9 the first one still had.
  Make();
  EXPECT_DOUBLE_EQ(P().Zoom(), 1.1);
}

TEST_F(WindowTest, AStoredZoomThatIsNoFactorIsReadSafely) {
  struct Case {
    const char* stored;
    double read;
  };
  // Numbers beyond the limits are pulled to the nearer one, so 10 reads as kMaxZoom and 0 as
  // kMinZoom, while text that is no number reads as 1.0. The nan case is special: it converts to a
  // double, but less-than and greater-than are both false for it, so a bare range check would let
  // it through.
  const Case cases[] = {{"1.5", 1.5}, {"abc", 1.0}, {"10", Scrivo::kMaxZoom}, {"0", Scrivo::kMinZoom},
                        {"nan", 1.0}, {"", 1.0}};
  for (const Case& c : cases) {
    {
      // The inner block ends this QSettings object, whose destructor writes the file; only then
      // does the Settings object below read it.
      QSettings raw(QString::fromStdString(dir.Path() + "/zoom.ini"), QSettings::IniFormat);
      raw.setValue("view/zoom", QString::fromLatin1(c.stored));
    }
    demo::Settings read(QString::fromStdString(dir.Path() + "/zoom.ini"));
    EXPECT_DOUBLE_EQ(read.Zoom(), c.read) << c.stored;
  }
}

TEST_F(WindowTest, ResetInTheFontDialogGoesBackToTheComponentsSettings) {
  // Size and link colour now differ from what a new window has. The dialog changes both again and
  // the background too, then resets; as it is accepted, the window takes over whatever the form
  // holds after Reset.
  P().SetDefFontSize(14);
  P().SetDefHotSpotColor(platform::clRed);
  dialogs.OnExec = [&](QDialog& d) {
    auto* f = dynamic_cast<demo::TFontForm*>(&d);
    f->FontSizeEdit->setValue(20);
    QTest::mouseClick(f->HotSpotColorGrid, Qt::LeftButton, {}, f->HotSpotColorGrid->CellRect(2).center());
    f->SelectBackground(platform::clSilver);
    QTest::mouseClick(f->ResetButton, Qt::LeftButton);
    return int(QDialog::Accepted);
  };
  window->FontsClick();
  EXPECT_EQ(P().DefFontSize(), 14);
  EXPECT_EQ(P().DefHotSpotColor(), platform::clRed);
  EXPECT_EQ(P().DefBackground(), platform::clWindow);
  EXPECT_EQ(P().DefFontName(), "Times New Roman");
}

TEST_F(WindowTest, TheAboutBoxIsShownModally) {
  QString title;
  dialogs.OnExec = [&](QDialog& d) {
    title = d.windowTitle();
    return int(QDialog::Accepted);
  };
  window->About1Click();
  EXPECT_EQ(title, "About");
}

TEST_F(WindowTest, ARightClickOnAnImageOffersToViewAndCopyIt) {
  // Only stripes.gif is put beside the page. The missing.gif it also names is not there, which
  // gives an image object without a picture.
  QFile::copy(QString::fromStdString(testsupport::SourcePath("samples/stripes.gif")),
              QString::fromStdString(Real("stripes.gif")));
  Write("img.htm", Page("I", "<p><img src=\"stripes.gif\"> and <img src=\"missing.gif\" alt=\"gone\">"));
  Open("img.htm");
  Scrivo::TScrivo* v = P().CurrentViewer();
  ASSERT_NE(v, nullptr);
  v->Panel->repaint();
  QCoreApplication::processEvents();
  // The two images, found by the viewer's own hit test.
  std::vector<Htmlsubs::TImageObj*> images;
  // Probes every fourth pixel and keeps each object once, in the order found from the top down.
  // The checks below rely on that order: images[0] must be the loaded picture and images[1] the
  // missing one.
  for (int y = 0; y < 120 && images.size() < 2; y += 4)
    for (int x = 0; x < 300; x += 4) {
      Htmlsubs::TImageObj* obj = nullptr;
      int ix = 0, iy = 0;
      if (v->ImageAtPanel(x, y, obj, ix, iy) && std::find(images.begin(), images.end(), obj) == images.end())
        images.push_back(obj);
    }
  ASSERT_EQ(images.size(), 2u);

  // The left click has to come first, while PopupActions is still empty; after a right click the
  // list holds entries.
  window->PanoraImageClick(v, images[0], Scrivo::mbLeft, 0, 1, 1);
  EXPECT_TRUE(dialogs.PopupActions.isEmpty()) << "only the right button";
  window->PanoraImageClick(v, images[0], Scrivo::mbRight, 0, 1, 1);
  ASSERT_EQ(dialogs.PopupActions.size(), 2);
  EXPECT_TRUE(window->ViewImage->isEnabled());
  EXPECT_TRUE(window->CopyImagetoclipboard->isEnabled());
  // ViewImageClick takes no argument: it shows the image the pop-up was opened for, so the right
  // click must come before it. Two calls open two windows, each with its own entry in ImageForms.
  window->ViewImageClick();
  window->ViewImageClick();
  ASSERT_EQ(window->ImageForms.size(), 2u);
  auto* form = qobject_cast<demo::TImageForm*>(window->ImageForms[1].data());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ShownBitmap.size(), QSize(64, 64));
  EXPECT_EQ(form->windowTitle(), "");
  window->CopyImagetoclipboardClick();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(64, 64));

  // An image that did not load has no picture to offer.
  window->PanoraImageClick(v, images[1], Scrivo::mbRight, 0, 1, 1);
  // The same two actions were enabled for the first image, so their state has to be set afresh at
  // each right click.
  EXPECT_FALSE(window->ViewImage->isEnabled());
  EXPECT_FALSE(window->CopyImagetoclipboard->isEnabled());
}

TEST_F(WindowTest, TheMouseBackButtonStepsBack) {
  Write("a.htm", Page("A"));
  Write("b.htm", Page("B"));
  Open("a.htm");
  Open("b.htm");
  // Used for the first press only. Stepping back may bring in another viewer, so the forward press
  // asks for the current viewer's panel again.
  QWidget* panel = P().CurrentViewer()->Panel;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), panel->mapToGlobal(QPointF(10, 10)), Qt::BackButton,
                    Qt::BackButton, Qt::NoModifier);
  QCoreApplication::sendEvent(panel, &press);
  QCoreApplication::processEvents();
  EXPECT_EQ(P().TopTitle(), "A");
  QMouseEvent forward(QEvent::MouseButtonPress, QPointF(10, 10), panel->mapToGlobal(QPointF(10, 10)), Qt::ForwardButton,
                      Qt::ForwardButton, Qt::NoModifier);
  QCoreApplication::sendEvent(P().CurrentViewer()->Panel, &forward);
  QCoreApplication::processEvents();
  EXPECT_EQ(P().TopTitle(), "B");
}

TEST_F(WindowTest, TheWindowsPlaceIsRemembered) {
  window->setGeometry(40, 50, 640, 480);
  // Closing stores the geometry, and the next window reads it from the same settings object.
  window->close();
  EXPECT_FALSE(settings->Geometry().isEmpty());
  demo::TForm1 next(demo::WindowServices{&starter, &player, &dialogs, settings.get()});
  EXPECT_EQ(next.size(), QSize(640, 480));
}

}  // namespace
}  // namespace demotest

namespace demotest {
namespace {

TEST_F(WindowTest, AFirstWindowTakesItsSizeFromTheScreen) {
  demo::Settings fresh(QString::fromStdString(dir.Path() + "/fresh.ini"));
  demo::TForm1 w(demo::WindowServices{&starter, &player, &dialogs, &fresh});
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // With no stored place the size is 9/10 of the screen's width and 7/8 of its height, so 1920 by
  // 1080 gives 1728 by 945. Multiplying comes first because 9 / 10 alone is 0 in integers.
  EXPECT_EQ(w.width(), screen.width() * 9 / 10);
  EXPECT_EQ(w.height(), screen.height() * 7 / 8);
}

TEST_F(WindowTest, ReloadReadsTheDocumentAgain) {
  Write("a.htm", Page("A"));
  Open("a.htm");
  // The name stays and the content changes, so the new title can appear only if the file is read
  // again.
  Write("a.htm", Page("A again"));
  window->ReloadClick();
  QCoreApplication::processEvents();
  ASSERT_NE(P().CurrentViewer(), nullptr);
  EXPECT_EQ(P().CurrentViewer()->DocTitle(), "A again");
  EXPECT_TRUE(window->ReloadButton->isEnabled());
}

TEST_F(WindowTest, CopyingTooMuchTextIsReportedAndNothingElseHappens) {
  std::string body;
  // Each paragraph has 49 characters, so 700 of them make 34300, above the 32000 required below.
  for (int i = 0; i < 700; ++i) body += "<p>Fifty characters of text in every paragraph here.";
  Write("big.htm", Page("Big", body));
  Open("big.htm");
  window->SelectAll1Click();
  // Guards the setup: with a shorter selection no report would be due and the check after the copy
  // would mislead.
  ASSERT_GE(P().SelLength(), 32000);
  window->Copy1Click();
  EXPECT_EQ(testsupport::TakeReports(), "Selected text exceeds buffer size");
  EXPECT_EQ(P().TopTitle(), "Big");
}

}  // namespace
}  // namespace demotest
