/*
 * Lets the user choose the default face, size and colours while a viewer previews them. Presets,
 * the user's clicks and Reset all go through the same Select methods, which update the preview,
 * the widgets and the stored choice together. Size, text colour and link colour are kept in Chosen
 * fields, while face and background are read back from the selected list rows. Showing the dialog
 * takes the copy that Reset returns to, so presets must be made before it is shown.
 */
#include "Fontdlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <cstring>

#include "ColorGrid.h"
#include "ColorNames.h"
#include "Scrivo/Scrivo.h"
#include "platform/Text.h"

namespace demo {

const char* const TFontForm::kPreviewPage =
    "<center><h1>Heading</h1></center><ul>Some normal text.<li><a href=NoWhere>HotSpot Item</a>"
    "<li><b>Bold Text</b><li><i>Italicized Text</i><li><code>Code Text</code></ul> <hr>";

namespace {

// Places a label by hand, as the dialog uses fixed positions and no layout; adjustSize then gives
// it the size its text needs. The buddy receives the focus when the label's shortcut key is
// pressed.
QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// The faces the font list offers: the installed families, the faces the
// documents name most that the system maps onto installed ones ("Times New
// Roman", "Arial", "Courier New" become their metric-compatible Liberation
// faces), and "System" for the desktop's default font.
QStringList FontNames() {
  QStringList names = QFontDatabase::families();
  // Asking for a face that does not exist reveals the family the system falls back to. A common
  // name that resolves to the same family counts as unmapped and is left out. If the fallback is
  // DejaVu Sans and "Arial" resolves to Liberation Sans, "Arial" is added; if it also resolves to
  // DejaVu Sans, it is not.
  const QString fallback = QFontInfo(QFont(QStringLiteral("orlanta-no-such-face"))).family();
  for (const char* common : {"Times New Roman", "Arial", "Courier New"}) {
    const QString name = QString::fromLatin1(common);
    if (!names.contains(name, Qt::CaseInsensitive) && QFontInfo(QFont(name)).family() != fallback) names << name;
  }
  if (!names.contains(QLatin1String(TFontForm::kSystemFont), Qt::CaseInsensitive))
    names << QLatin1String(TFontForm::kSystemFont);
  return names;
}

std::string Cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace

TFontForm::TFontForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(tr("Edit Default Font and Colors"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(307, 339);

  FontViewer = new Scrivo::TScrivo(this);
  FontViewer->setGeometry(15, 16, 193, 177);
  FontViewer->setCursor(Qt::IBeamCursor);
  FontViewer->SetViewImages(false);
  FontViewer->SetBorderStyle(Scrivo::htSingle);
  FontViewer->SetHistoryMaxCount(0);
  FontViewer->SetDefFontName("Times New Roman");
  FontViewer->SetDefPreFontName("Courier New");
  FontViewer->SetNoSelect(true);
  FontViewer->SetScrollBars(Scrivo::ssVertical);
  FontViewer->setFocusPolicy(Qt::NoFocus);

  FontColorGrid = new TColorGrid(this);
  FontColorGrid->setGeometry(225, 23, 72, 72);
  // Done before OnChange is assigned, so this first selection cannot reach FontColorGridChange.
  FontColorGrid->SetSelection(3);
  FontColorGrid->OnChange = [this] { FontColorGridChange(); };
  MakeLabel(this, tr("&Font Color"), FontColorGrid, 225, 7);

  HotSpotColorGrid = new TColorGrid(this);
  HotSpotColorGrid->setGeometry(225, 114, 72, 72);
  HotSpotColorGrid->OnChange = [this] { HotSpotColorGridChange(); };
  MakeLabel(this, tr("&Link Color"), HotSpotColorGrid, 225, 99);

  FontSizeEdit = new QSpinBox(this);
  FontSizeEdit->setGeometry(225, 206, 65, 26);
  FontSizeEdit->setRange(kMinSize, kMaxSize);
  // Matches the initial ChosenSize. It is set before the signal is connected, so ListBoxClicks
  // does not run during construction.
  FontSizeEdit->setValue(12);
  connect(FontSizeEdit, &QSpinBox::valueChanged, this, [this] { ListBoxClicks(FontSizeEdit); });
  MakeLabel(this, tr("Font &Size"), FontSizeEdit, 225, 189);

  FontListBox = new QListWidget(this);
  FontListBox->setGeometry(11, 217, 87, 115);
  // Sorting means that a row number says nothing about the order of insertion, so faces are looked
  // up by their text. The background list stays unsorted, in table order.
  FontListBox->setSortingEnabled(true);
  FontListBox->addItems(FontNames());
  MakeLabel(this, tr("Font &Name"), FontListBox, 9, 200);

  BackListBox = new QListWidget(this);
  BackListBox->setGeometry(122, 217, 87, 115);
  for (const auto& e : ColorNameTable()) BackListBox->addItem(QString::fromStdString(e.Name));
  MakeLabel(this, tr("&Background"), BackListBox, 122, 200);

  for (QListWidget* list : {FontListBox, BackListBox}) {
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    // Connected after both lists are filled, and silent while SelectRow is at work, so only a
    // change of row made outside SelectRow gets through.
    connect(list, &QListWidget::currentRowChanged, this, [this, list] {
      if (!selecting_) ListBoxClicks(list);
    });
  }

  ResetButton = new QPushButton(tr("&Reset"), this);
  ResetButton->setGeometry(234, 246, 54, 25);
  connect(ResetButton, &QPushButton::clicked, this, &TFontForm::ResetButtonClick);
  OKButton = new QPushButton(tr("O&K"), this);
  OKButton->setGeometry(234, 274, 54, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  Cancel = new QPushButton(tr("Cancel"), this);
  Cancel->setGeometry(234, 301, 54, 25);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

  FontViewer->LoadFromChars(kPreviewPage, static_cast<int32_t>(std::strlen(kPreviewPage)));
}

// setCurrentRow emits currentRowChanged before it returns. Without the flag that would lead
// through ListBoxClicks back into the Select method that is still running. A row of -1 leaves no
// current row, and then there is nothing to scroll to.
void TFontForm::SelectRow(QListWidget* list, int row) {
  selecting_ = true;
  list->setCurrentRow(row);
  if (row >= 0) list->scrollToItem(list->item(row));
  selecting_ = false;
}

std::string TFontForm::ChosenFontName() const {
  const QListWidgetItem* item = FontListBox->currentItem();
  // A list can have a current item that is not selected, for instance after a Ctrl+click on it, so
  // both conditions are tested before its text is used.
  if (!item || !item->isSelected()) return kSystemFont;
  return Cut(platform::Utf8FromQString(item->text()), kMaxFontName);
}

// The name is cut to kMaxFontName bytes before the search. If it is not listed, the "System" row
// is selected, and ChosenFontName then returns "System" although the preview uses the name asked
// for.
void TFontForm::SelectFontName(const std::string& name) {
  const std::string n = Cut(name, kMaxFontName);
  auto found = FontListBox->findItems(platform::ToQString(n), Qt::MatchExactly);
  if (found.isEmpty()) found = FontListBox->findItems(QLatin1String(kSystemFont), Qt::MatchExactly);
  SelectRow(FontListBox, found.isEmpty() ? -1 : FontListBox->row(found.first()));
  // The preview shows the face asked for, listed or not.
  FontViewer->SetDefFontName(n);
}

// No selected row, or a text that names no colour, gives clBtnFace. The value comes from the row's
// text through NameToColor, so the texts in this list must stay readable to it.
platform::TColor TFontForm::ChosenBackground() const {
  platform::TColor color = platform::clBtnFace;
  const QListWidgetItem* item = BackListBox->currentItem();
  if (item && item->isSelected() && NameToColor(platform::Utf8FromQString(item->text()), color)) return color;
  return platform::clBtnFace;
}

void TFontForm::SelectBackground(platform::TColor color) {
  const QString name = platform::ToQString(Cut(ColorToName(color), kMaxColorName));
  auto found = BackListBox->findItems(name, Qt::MatchExactly);
  // A colour without a name gets a row of its own: 0x0080FF, if the table lacks it, is appended as
  // "#FF8000". The next request for it finds that row, so it is not added twice. The second search
  // fetches the new item, because addItem does not return it.
  if (found.isEmpty()) {
    BackListBox->addItem(name);
    found = BackListBox->findItems(name, Qt::MatchExactly);
  }
  SelectRow(BackListBox, BackListBox->row(found.first()));
  FontViewer->SetDefBackground(color);
}

void TFontForm::SelectFontSize(int size) {
  FontViewer->SetDefFontSize(size);
  ChosenSize = static_cast<int16_t>(size);
  // A changed value makes the spin box signal, and ListBoxClicks calls this method again with the
  // same size. Going from 12 to 14, the inner call sets 14 once more, which is no change and emits
  // nothing, so the recursion ends there.
  FontSizeEdit->setValue(size);
}

// Switches the grid's marker off for whatever colour comes in, even one of the grid's own. Only
// FontColorGridChange switches it on again.
void TFontForm::SelectFontColor(platform::TColor color) {
  FontViewer->SetDefFontColor(color);
  FontViewer->Invalidate();
  ChosenFontColor = color;
  // The colour need not be one of the grid's sixteen.
  FontColorGrid->SetForegroundEnabled(false);
}

void TFontForm::SelectLinkColor(platform::TColor color) {
  FontViewer->SetDefHotSpotColor(color);
  ChosenLinkColor = color;
  HotSpotColorGrid->SetForegroundEnabled(false);
}

// A colour chosen in a grid is one of its cells: the marker shows it.
void TFontForm::FontColorGridChange() {
  // Must come before the marker is enabled, since SelectFontColor disables it; in the other order
  // the cell just clicked would be left unmarked. The link grid follows the same order.
  SelectFontColor(FontColorGrid->ForegroundColor());
  FontColorGrid->SetForegroundEnabled(true);
}

void TFontForm::HotSpotColorGridChange() {
  SelectLinkColor(HotSpotColorGrid->ForegroundColor());
  HotSpotColorGrid->SetForegroundEnabled(true);
}

// The sender tells which setting changed; any other object is ignored. The widget's new value is
// passed to the matching Select method, which carries it to the preview.
void TFontForm::ListBoxClicks(QObject* sender) {
  if (sender == FontListBox) {
    if (const QListWidgetItem* item = FontListBox->currentItem()) SelectFontName(platform::Utf8FromQString(item->text()));
  } else if (sender == BackListBox) {
    // Left without a value because it is read only after NameToColor has returned true and set it.
    platform::TColor color;
    if (const QListWidgetItem* item = BackListBox->currentItem();
        item && NameToColor(platform::Utf8FromQString(item->text()), color))
      SelectBackground(color);
  } else if (sender == FontSizeEdit) {
    SelectFontSize(FontSizeEdit->value());
  }
}

void TFontForm::FormShow() {
  SavedName = ChosenFontName();
  SavedFontColor = ChosenFontColor;
  SavedLinkColor = ChosenLinkColor;
  SavedBackground = ChosenBackground();
  SavedSize = ChosenSize;
}

void TFontForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Taking the copy again then would replace the starting values with half-made choices.
  if (!event->spontaneous()) FormShow();
}

// Going through the Select methods brings the preview and the widgets back along with the values.
// The saved copy is not changed, so Reset can be used repeatedly. Both colour grids end up without
// a marker.
void TFontForm::ResetButtonClick() {
  SelectFontName(SavedName);
  SelectFontSize(SavedSize);
  SelectFontColor(SavedFontColor);
  SelectLinkColor(SavedLinkColor);
  SelectBackground(SavedBackground);
}

}  // namespace demo
