#pragma once
// TFontForm: the dialog for the default font and colours of the documents.
// A preview viewer shows a small page with the settings being chosen; two
// colour grids choose the text and link colours, a spin box the size (6 to
// 24), one list the face and another the background colour. Reset goes back
// to the values the dialog was shown with; OK keeps the choice, Cancel drops it.
//
//   TFontForm f(window);
//   f.SelectFontName(name); f.SelectFontColor(c); ...    // preset
//   if (f.exec() == QDialog::Accepted) name = f.ChosenFontName(); ...
#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/Colors.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace Scrivo {
class TScrivo;
}

namespace demo {

class TColorGrid;

class TFontForm : public QDialog {
  Q_OBJECT

 public:
  // The preview page.
  static const char* const kPreviewPage;
  // The name that stands for the desktop's default font; it is selected
  // when the face asked for is not in the list.
  static constexpr const char* kSystemFont = "System";
  static constexpr int kMinSize = 6, kMaxSize = 24;
  static constexpr std::size_t kMaxFontName = 31;
  static constexpr std::size_t kMaxColorName = 80;

  explicit TFontForm(QWidget* owner = nullptr);

  // ---- presets (the viewer's current defaults)
  void SelectFontName(const std::string& name);
  void SelectFontColor(platform::TColor color);
  void SelectFontSize(int size);
  void SelectLinkColor(platform::TColor color);
  void SelectBackground(platform::TColor color);

  // ---- the choice
  std::string ChosenFontName() const;
  platform::TColor ChosenBackground() const;
  platform::TColor ChosenFontColor = platform::clBlack;
  platform::TColor ChosenLinkColor = platform::clBlue;
  int16_t ChosenSize = 12;

  // ---- what Reset goes back to (taken when the dialog is shown)
  std::string SavedName;
  int16_t SavedSize = 12;
  platform::TColor SavedFontColor = platform::clBlack;
  platform::TColor SavedLinkColor = platform::clBlue;
  platform::TColor SavedBackground = platform::clBtnFace;

  void FormShow();
  void ResetButtonClick();
  // A choice in one of the lists or in the spin box.
  void ListBoxClicks(QObject* sender);
  void FontColorGridChange();
  void HotSpotColorGridChange();

  Scrivo::TScrivo* FontViewer;
  TColorGrid* FontColorGrid;
  TColorGrid* HotSpotColorGrid;
  QSpinBox* FontSizeEdit;
  QListWidget* FontListBox;
  QListWidget* BackListBox;
  QPushButton* ResetButton;
  QPushButton* OKButton;
  QPushButton* Cancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Selects a row without taking it for a user's click.
  void SelectRow(QListWidget* list, int row);
  bool selecting_ = false;
};

}  // namespace demo
