#pragma once
// TForm1: Orlanta's main window. One TPanora shows the documents; above it
// Reload, Fwd and Back and the line with the last clicked URL (Edit2), below
// it the status line (Panel2) with the link under the pointer. The menus:
// File (Open, Open Recent, Print, Exit), Edit (Find, Copy, Select All),
// View (Zoom In, Zoom Out, Actual Size: every frame of this window zooms; a
// new window starts at the zoom last chosen), Options (Show images, Default
// Font/Colors), History (the last six documents) and About. The status line
// shows the zoom when it is not 100%.
//
// The window answers the component's events: it plays sound links and
// background sounds, starts programs that links name, opens what it cannot
// show with the desktop's own applications, opens a second copy of itself
// for a link to a frame that does not exist, shows form submissions, answers
// include comments (Date, Time, Include FILE="...") and writes a header and
// a footer on printed pages (with the settings `--print` prints with, see
// UseProgramSettings).
//
// What it hands to the outside goes through three small interfaces
// (ProgramStarter, SoundPlayer, DialogRunner) and its memory through
// Settings; each can be replaced (tests do), else the real one is used.
#include <QByteArray>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scrivo/Scrivo.h"
#include "platform/Canvas.h"

class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPrinter;
class QPushButton;

namespace Htmlsubs {
class TImageObj;
class TFormControlObj;
}  // namespace Htmlsubs

namespace Panora {
class TPanora;
}

namespace demo {

class DialogRunner;
class FindDialog;
class ProgramStarter;
class Settings;
class SoundPlayer;
class TSubmitForm;

// The parts the main window talks to; a null one is made by the window, for real.
struct WindowServices {
  ProgramStarter* Starter = nullptr;
  SoundPlayer* Player = nullptr;
  DialogRunner* Dialogs = nullptr;
  Settings* Memory = nullptr;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kHistoryItems = 6;
  static constexpr int kHistoryCaption = 80;
  // What a LOOP of -1 (for ever) plays.
  static constexpr int16_t kEndlessPlays = 9999;
  static constexpr const char* kOpenFilter = "html files (*.htm *.html);;all files (*)";

  using Services = WindowServices;

  explicit TForm1(Services services = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // The file to open when the window is first shown (the command line's).
  std::string StartFile;

  // ---- commands -------------------------------------------------------------
  void FormCreate();
  void FormShow();
  // Opens a file as the new top document; a failure is shown in an error box.
  // True when it opened.
  bool OpenDocument(const std::string& file);
  void Open1Click();
  void Exit1Click();
  void Edit2Enter();
  void File1Click();
  void Print1Click();
  // File > Print Preview: the pages drawn by the same code as Print.
  void PrintPreview1Click();
  // Draws the pages the printer's range names (all when none) on it.
  void PaintPages(QPrinter& printer);
  void Edit1Click();
  void Find1Click();
  void FindDialogFind();
  // Marks every match of the find dialog's text when it asks for it.
  void FindDialogHighlight();
  void Copy1Click();
  void SelectAll1Click();
  void ShowimagesClick();
  void ZoomInClick();
  void ZoomOutClick();
  void ActualSizeClick();
  // Zooms every frame of the window and remembers the factor for new windows.
  void SetZoom(double factor);
  void FontsClick();
  void About1Click();
  void ReloadClick();
  void FwdButtonClick();
  void BackButtonClick();
  void HistoryClick(int index);
  void ViewImageClick();
  void CopyImagetoclipboardClick();

  // ---- the component's events ---------------------------------------------------
  void HistoryChange(QObject* sender);
  void HotSpotTargetClick(QObject* sender, const std::string& target, const std::string& url, bool& handled);
  void HotSpotTargetChange(QObject* sender, const std::string& target, const std::string& url);
  void WindowRequest(QObject* sender, const std::string& target, const std::string& url);
  void SubmitEvent(QObject* sender, const std::string& action, const std::string& method,
                   std::vector<std::string> results);
  void ProcessingHandler(QObject* sender, bool processingOn);
  void PanoraImageClick(QObject* sender, Htmlsubs::TImageObj* obj, Scrivo::TMouseButton button,
                        Scrivo::TShiftState shift, int x, int y);
  void SoundRequest(QObject* sender, const std::string& src, int16_t loop, bool terminate);
  void MediaPlayerNotify(bool success);
  void PanoraObjectClick(QObject* sender, Htmlsubs::TFormControlObj* obj, const std::string& onClick);
  void PanoraInclude(QObject* sender, const std::string& command, std::unique_ptr<HtmlReader::TStringList> params,
                     const char*& buffer, int32_t& buffSize);

  // ---- controls ---------------------------------------------------------------
  QWidget* Panel1;
  QPushButton* ReloadButton;
  QPushButton* FwdButton;
  QPushButton* BackButton;
  QLineEdit* Edit2;
  Panora::TPanora* Panora;
  QLabel* Panel2;
  QLabel* ZoomLabel;  // "150%" in the status line; hidden at 100%
  QMenu* File1;
  QAction* Open1;
  QMenu* RecentMenu;
  QAction* Print1;
  QAction* PrintPreview1;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* Find1;
  QAction* Copy1;
  QAction* SelectAll1;
  QMenu* View1;
  QAction* ZoomIn1;
  QAction* ZoomOut1;
  QAction* ActualSize1;
  QMenu* Options1;
  QAction* Showimages;
  QAction* Fonts;
  QMenu* HistoryMenuItem;
  QAction* About1;
  QAction* Reload1;
  QAction* Back1;
  QAction* Forward1;
  QMenu* PopupMenu;
  QAction* ViewImage;
  QAction* CopyImagetoclipboard;
  FindDialog* FindDialog1;
  TSubmitForm* SubmitForm;

  // ---- state ------------------------------------------------------------------
  std::array<QAction*, kHistoryItems> HistoryItems{};
  // The image of the last right-click and its picture at that moment (the
  // object belongs to the document and goes with it).
  Htmlsubs::TImageObj* ClickedImage = nullptr;
  QImage ClickedBitmap;
  // How many more times the background sound plays.
  int16_t PlaysLeft = 0;
  // The viewer whose background sound plays, null when none.
  QPointer<QObject> SoundSender;
  // The text the last include comment was answered with.
  std::string IncludeText;
  QByteArray IncludeStream;
  // The image windows View Image opened.
  std::vector<QPointer<QWidget>> ImageForms;

  // Drops: data the window takes (local files), and what it does with it.
  static bool AcceptsDrop(const QMimeData* data);
  void OpenDropped(const QMimeData* data);

  Settings& Memory() { return *settings_; }
  void UpdateRecentMenu();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void InstallPanoraEvents();
  void SetCaption(const std::string& title);
  // The zoom shown in the status line and the menu's items enabled for it.
  void ShowZoom();
  // Runs a command, showing what it throws in an error box.
  template <typename F>
  void Guarded(F&& f);

  std::unique_ptr<ProgramStarter> ownStarter_;
  std::unique_ptr<SoundPlayer> ownPlayer_;
  std::unique_ptr<DialogRunner> ownDialogs_;
  std::unique_ptr<Settings> ownSettings_;
  ProgramStarter* starter_;
  SoundPlayer* player_;
  DialogRunner* dialogs_;
  Settings* settings_;
  bool shown_ = false;
};

}  // namespace demo
