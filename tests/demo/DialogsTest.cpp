// The program's dialogs: colour names, the colour grid, the font and
// colours dialog, the form results, the image window and the About page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "Scrivo/Scrivo.h"
#include "demo/ColorGrid.h"
#include "demo/ColorNames.h"
#include "demo/Fontdlg.h"
#include "demo/HTMLAbt.h"
#include "demo/ImgForm.h"
#include "demo/Submit.h"
#include "platform/Colors.h"

namespace {

using platform::TColor;

// Each row is checked in both directions, colour to name and name to colour. The low byte of a
// TColor is red, so 0x000080 is maroon and not navy, and RGB(0x12, 0x34, 0x56) is stored as
// 0x563412 although its text reads #123456.
TEST(ColorNames, NamesAndColoursReadBack) {
  struct Case {
    TColor color;
    const char* name;
  } cases[] = {
      {0x000000, "black"},
      {0x000080, "maroon"},
      {0xFFFFFF, "white"},
      {platform::clBackground, "Background"},
      {platform::clWindow, "Window"},
      {platform::clBtnFace, "ButtonFace"},
      {platform::RGB(0x12, 0x34, 0x56), "#123456"},  // no name: its number, red first
      {platform::clMenu, "-5"},                      // a system colour without a name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(demo::ColorToName(c.color), c.name);
    TColor back = 1;
    ASSERT_TRUE(demo::NameToColor(c.name, back));
    EXPECT_EQ(back, c.color);
  }
  // Names match in any mix of upper and lower case. The value 7 marks the variable as unwritten,
  // which is how a refused name must leave it.
  TColor color = 7;
  EXPECT_TRUE(demo::NameToColor("mAROON", color));
  EXPECT_EQ(color, 0x000080);
  // Refused are an empty text, an unknown name, one hex digit too few, a G among the digits, a
  // number without # or minus, and a negative number out of range, although -5 above is accepted.
  for (const char* bad : {"", "Mauve", "#12345", "#12345G", "12", "-99"}) {
    color = 7;
    EXPECT_FALSE(demo::NameToColor(bad, color)) << bad;
    EXPECT_EQ(color, 7);
  }
}

// The order of the table matters: lookup by value returns the first match, while lookup by name
// reaches both entries that share a colour. With cyan before aqua the name given for that colour
// would change.
TEST(ColorNames, ThePagesNamedColoursThenThreeOfTheDesktop) {
  const auto& t = demo::ColorNameTable();
  // 151 is 148 colours with non-negative values at 0 to 147 and the desktop colours at 148 to 150.
  // An ASSERT, because the fixed indexes below would read past the end of a shorter table.
  ASSERT_EQ(t.size(), 151u);
  for (std::size_t i = 0; i < 148; ++i) EXPECT_GE(t[i].Value, 0) << i;
  EXPECT_EQ(t[148].Value, platform::clBackground);
  EXPECT_EQ(t[149].Value, platform::clWindow);
  EXPECT_EQ(t[150].Value, platform::clBtnFace);
  // A colour with two names (aqua and cyan) is called by the first.
  EXPECT_EQ(demo::ColorToName(platform::RGB(0, 255, 255)), "aqua");
  platform::TColor c = 0;
  EXPECT_TRUE(demo::NameToColor("cyan", c));
  EXPECT_EQ(c, platform::RGB(0, 255, 255));
}

// At 72 by 72 pixels the four columns and four rows are 18 pixels each, and cells are numbered row
// by row. The point (40, 40) lies in column 2 and row 2, so its cell is 2 * 4 + 2 = 10; pixel 17
// still belongs to cell 0 and pixel 18 starts cell 1.
TEST(ColorGrid, AClickChoosesTheCellUnderThePointer) {
  demo::TColorGrid grid;
  grid.resize(72, 72);
  int changes = 0;
  grid.OnChange = [&] { ++changes; };
  EXPECT_FALSE(grid.ForegroundEnabled());
  struct Case {
    QPoint at;
    int cell;
  } cases[] = {{{1, 1}, 0}, {{17, 17}, 0}, {{18, 0}, 1}, {{71, 0}, 3}, {{0, 18}, 4}, {{40, 40}, 10}, {{71, 71}, 15}};
  for (const auto& c : cases) {
    QTest::mouseClick(&grid, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(grid.ForegroundIndex(), c.cell) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(grid.Selection(), c.cell);
  }
  EXPECT_TRUE(grid.ForegroundEnabled());
  // One notice for each of the seven clicks. The first two both hit cell 0, so choosing the cell
  // that is already chosen is reported as well.
  EXPECT_EQ(changes, 7);
  EXPECT_EQ(grid.ForegroundColor(), platform::clWhite);
  // Outside the grid or with the other button nothing is chosen.
  EXPECT_EQ(grid.CellAt({72, 10}), -1);
  // The point (5, 5) lies in cell 0, so an index still at 15 shows that the right button was
  // ignored.
  QTest::mouseClick(&grid, Qt::RightButton, {}, {5, 5});
  EXPECT_EQ(grid.ForegroundIndex(), 15);
  EXPECT_EQ(changes, 7);
}

TEST(ColorGrid, ArrowKeysMoveTheSelectionAndSpaceChooses) {
  demo::TColorGrid grid;
  grid.resize(72, 72);
  grid.SetSelection(3);
  int changes = 0;
  grid.OnChange = [&] { ++changes; };
  QTest::keyClick(&grid, Qt::Key_Right);  // at the right edge: stays
  EXPECT_EQ(grid.Selection(), 3);
  // Down adds a row of four, 3 to 7, and Left takes one off, 7 to 6. Moving alone does not call
  // OnChange; Space makes the selected cell the foreground colour and reports it once.
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Left);
  EXPECT_EQ(grid.Selection(), 6);
  EXPECT_EQ(changes, 0);
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(grid.ForegroundIndex(), 6);
  EXPECT_EQ(grid.ForegroundColor(), 0x808000);  // teal
}

// Gives the form five known settings before it is shown. The tests below compare with these
// values, and the Reset test expects exactly them back, so a change here means changing those
// expectations too.
class FontFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before show(), so that Qt runs the form's show and layout code without putting a window
    // on the screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    // As the main window presets it from the viewer's defaults.
    form.SelectFontName("Arial");
    form.SelectFontColor(platform::clNavy);
    form.SelectFontSize(14);
    form.SelectLinkColor(platform::clRed);
    form.SelectBackground(platform::clWhite);
    form.show();
  }
  std::string SelectedBackground() const {
    return form.BackListBox->currentItem() ? form.BackListBox->currentItem()->text().toStdString() : "";
  }
  demo::TFontForm form;
};

TEST_F(FontFormTest, UntouchedGivesBackWhatItWasShownWith) {
  EXPECT_EQ(form.ChosenFontName(), "Arial");
  EXPECT_EQ(form.ChosenFontColor, platform::clNavy);
  EXPECT_EQ(form.ChosenSize, 14);
  EXPECT_EQ(form.ChosenLinkColor, platform::clRed);
  EXPECT_EQ(form.ChosenBackground(), platform::clWhite);
  EXPECT_EQ(SelectedBackground(), "white");
  // The preview shows the same.
  EXPECT_EQ(form.FontViewer->DefFontName(), "Arial");
  EXPECT_EQ(form.FontViewer->DefFontSize(), 14);
  EXPECT_EQ(form.FontViewer->DefFontColor(), platform::clNavy);
  EXPECT_EQ(form.FontViewer->DefHotSpotColor(), platform::clRed);
  EXPECT_EQ(form.FontViewer->DefBackground(), platform::clWhite);
  EXPECT_GT(form.FontViewer->Document->Count(), 0);
  // Neither grid marks a colour it was given: navy need not be one of theirs.
  EXPECT_FALSE(form.FontColorGrid->ForegroundEnabled());
  EXPECT_FALSE(form.HotSpotColorGrid->ForegroundEnabled());
}

// The list and the preview may disagree: an unknown face makes the list fall back to its System
// row, which ChosenFontName reports, while the viewer keeps the requested name.
TEST_F(FontFormTest, AFaceThatIsNotInstalledSelectsSystemButThePreviewUsesIt) {
  form.SelectFontName("No Such Face At All");
  ASSERT_NE(form.FontListBox->currentItem(), nullptr);
  EXPECT_EQ(form.FontListBox->currentItem()->text().toStdString(), "System");
  EXPECT_EQ(form.ChosenFontName(), "System");
  EXPECT_EQ(form.FontViewer->DefFontName(), "No Such Face At All");
  // A name longer than 31 characters is cut first.
  form.SelectFontName(std::string(40, 'x'));
  EXPECT_EQ(form.FontViewer->DefFontName(), std::string(31, 'x'));
}

TEST_F(FontFormTest, TheFontListIsSortedAndHasTheCommonFaces) {
  QStringList names;
  for (int i = 0; i < form.FontListBox->count(); ++i) names << form.FontListBox->item(i)->text();
  QStringList sorted = names;
  // QString's operator< compares character codes and not by the user's language, so capitals come
  // before small letters; the list must be in exactly that order.
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
  EXPECT_EQ(names, sorted);
  for (const char* face : {"System", "Times New Roman", "Arial", "Courier New"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(face))) << face;
}

TEST_F(FontFormTest, AColourWithoutANameIsAddedToTheBackgroundsAndSelected) {
  const int before = form.BackListBox->count();
  form.SelectBackground(platform::RGB(1, 2, 3));
  EXPECT_EQ(form.BackListBox->count(), before + 1);
  EXPECT_EQ(SelectedBackground(), "#010203");
  EXPECT_EQ(form.ChosenBackground(), platform::RGB(1, 2, 3));
  // Asked again it is not added twice.
  form.SelectBackground(platform::RGB(1, 2, 3));
  EXPECT_EQ(form.BackListBox->count(), before + 1);
  // No selection at all: button face.
  form.BackListBox->clearSelection();
  // clearSelection() only removes the highlight and keeps the current item; row -1 is what leaves
  // the list without one.
  form.BackListBox->setCurrentRow(-1);
  EXPECT_EQ(form.ChosenBackground(), platform::clBtnFace);
}

TEST_F(FontFormTest, ChoicesInTheControlsReachThePreview) {
  const auto faces = form.FontListBox->findItems("Courier New", Qt::MatchExactly);
  ASSERT_FALSE(faces.isEmpty());
  form.FontListBox->setCurrentItem(faces.first());
  EXPECT_EQ(form.FontViewer->DefFontName(), "Courier New");
  EXPECT_EQ(form.ChosenFontName(), "Courier New");

  form.BackListBox->setCurrentItem(form.BackListBox->findItems("maroon", Qt::MatchExactly).first());
  EXPECT_EQ(form.FontViewer->DefBackground(), 0x000080);
  EXPECT_EQ(form.ChosenBackground(), 0x000080);

  form.FontSizeEdit->setValue(20);
  EXPECT_EQ(form.ChosenSize, 20);
  EXPECT_EQ(form.FontViewer->DefFontSize(), 20);

  // Clicking the middle of CellRect keeps the test independent of the grid's size on the form.
  // Cell 9 is red, in row 2 and column 1 counted from 0.
  QTest::mouseClick(form.FontColorGrid, Qt::LeftButton, {}, form.FontColorGrid->CellRect(9).center());
  EXPECT_EQ(form.ChosenFontColor, platform::clRed);
  EXPECT_EQ(form.FontViewer->DefFontColor(), platform::clRed);
  // The chosen cell shows the marker until a colour is set from outside.
  EXPECT_TRUE(form.FontColorGrid->ForegroundEnabled());
  QTest::mouseClick(form.HotSpotColorGrid, Qt::LeftButton, {}, form.HotSpotColorGrid->CellRect(2).center());
  EXPECT_EQ(form.ChosenLinkColor, 0x008000);
  EXPECT_EQ(form.FontViewer->DefHotSpotColor(), 0x008000);
}

TEST_F(FontFormTest, TheSizeStaysFromSixToTwentyFour) {
  // Values out of range are pulled to the nearer limit: 3 becomes 6 and 30 becomes 24. The second
  // and fourth steps leave the box at the value it already had, so no change is signalled and
  // ChosenSize must still be right from the step before.
  for (auto [typed, kept] : {std::pair{3, 6}, {6, 6}, {24, 24}, {30, 24}}) {
    form.FontSizeEdit->setValue(typed);
    EXPECT_EQ(form.FontSizeEdit->value(), kept) << typed;
    EXPECT_EQ(form.ChosenSize, kept) << typed;
  }
}

TEST_F(FontFormTest, ResetRestoresAllFiveSettings) {
  form.FontListBox->setCurrentItem(form.FontListBox->findItems("Courier New", Qt::MatchExactly).first());
  form.FontSizeEdit->setValue(8);
  QTest::mouseClick(form.FontColorGrid, Qt::LeftButton, {}, form.FontColorGrid->CellRect(2).center());
  QTest::mouseClick(form.HotSpotColorGrid, Qt::LeftButton, {}, form.HotSpotColorGrid->CellRect(5).center());
  form.BackListBox->setCurrentRow(0);
  // Makes sure the form has moved away from its presets; otherwise the checks below could pass
  // without Reset doing anything.
  ASSERT_NE(form.ChosenFontName(), "Arial");

  QTest::mouseClick(form.ResetButton, Qt::LeftButton);
  EXPECT_EQ(form.ChosenFontName(), "Arial");
  EXPECT_EQ(form.ChosenSize, 14);
  EXPECT_EQ(form.ChosenFontColor, platform::clNavy);
  EXPECT_EQ(form.ChosenLinkColor, platform::clRed);
  EXPECT_EQ(form.ChosenBackground(), platform::clWhite);
  EXPECT_EQ(form.FontViewer->DefFontName(), "Arial");
  EXPECT_EQ(form.FontViewer->DefBackground(), platform::clWhite);
  EXPECT_EQ(form.FontSizeEdit->value(), 14);
}

TEST_F(FontFormTest, OkAcceptsAndCancelRejects) {
  QTest::mouseClick(form.OKButton, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  form.show();
  QTest::mouseClick(form.Cancel, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(form.OKButton->isDefault());
}

TEST(SubmitForm, ShowsTheActionTheMethodAndEveryResult) {
  demo::TSubmitForm form;
  form.setAttribute(Qt::WA_DontShowOnScreen);
  form.ShowResults("results.cgi", "POST", {"name=Ann", "colour=red"});
  form.show();
  EXPECT_EQ(form.ActionText->text(), "results.cgi");
  EXPECT_EQ(form.MethodText->text(), "POST");
  EXPECT_TRUE(form.ActionText->isReadOnly());
  ASSERT_EQ(form.ResultBox->count(), 2);
  EXPECT_EQ(form.ResultBox->item(1)->text(), "colour=red");
  // A second submission replaces the first.
  form.ShowResults("", "GET", {"q=1"});
  EXPECT_EQ(form.ResultBox->count(), 1);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
}

TEST(ImageForm, TakesThePicturesSizeAndStaysOnTop) {
  demo::TImageForm form;
  form.setAttribute(Qt::WA_DontShowOnScreen);
  QImage picture(123, 45, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // Assigned before show(), since the checks after it expect the window and the label to have the
  // picture's size already.
  form.ShownBitmap = picture;
  form.show();
  EXPECT_EQ(form.size(), QSize(123, 45));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_FALSE(form.Image1->pixmap().isNull());
  EXPECT_EQ(form.Image1->pixmap().size(), QSize(123, 45));
}

TEST(AboutBox, ShowsTheNameAndVersionOnItsPage) {
  const std::string page = demo::TAboutBox::Page();
  EXPECT_LE(page.size(), 210u);
  EXPECT_NE(page.find("<h3>Version 6.12</h3>"), std::string::npos);
  demo::TAboutBox box;
  // Qt gives a disabled widget no mouse or key input, so the page can be looked at but not
  // selected or followed.
  EXPECT_FALSE(box.Viewer->isEnabled());
  EXPECT_EQ(box.Viewer->DefFontSize(), 9);
  EXPECT_EQ(box.Viewer->DefFontColor(), platform::clNavy);
  EXPECT_EQ(box.Viewer->ScrollBars(), Scrivo::ssNone);
  EXPECT_GT(box.Viewer->Document->Count(), 0);
  EXPECT_EQ(box.size(), QSize(306, 184));
}

}  // namespace
