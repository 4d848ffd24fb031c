/*
 * Runs the main window of an HTML viewer: it builds the toolbar, menus and status bar around one
 * page component and turns user actions into calls on it. The component answers through callbacks,
 * which refresh buttons, history menu, caption and zoom, and pass links, forms, sounds and
 * includes on to other objects. Starter, player, dialogs and settings come in through the
 * constructor or are made there, so handlers work through the same four pointers either way.
 * Errors from page operations are mostly reported through Guarded. Controls must exist before
 * menus, and menus before the callbacks, because the first zoom display touches both.
 */
#include "OrlantaUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "Dialogs.h"
#include "FindDialog.h"
#include "Fontdlg.h"
#include "HTMLAbt.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/ImageObj.h"
#include "ImgForm.h"
#include "Panora/Panora.h"
#include "Print.h"
#include "ProgramStarter.h"
#include "Settings.h"
#include "SoundPlayer.h"
#include "Submit.h"
#include "platform/Controls.h"
#include "platform/FileNames.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace demo {

namespace {

QString Q(const std::string& s) { return platform::ToQString(s); }

// Works on ASCII letters alone and needs no locale. The bytes of a UTF-8 character beyond ASCII
// lie outside 'a' to 'z' and pass unchanged, so a file name stays valid text.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The extension of a name with its dot, upper-cased, at most 5 characters.
std::string UpperExt(const std::string& name) { return Upper(platform::ExtractFileExt(name)).substr(0, 5); }

// Kinds the viewers show themselves: HTML, plain text and pictures (and
// names without an extension, which are read as HTML).
bool ShownHere(const std::string& upperExt) {
  // These are compared with the five-character form UpperExt gives, which is why longer endings
  // appear cut: ".shtml" becomes ".SHTM" and ".xhtml" becomes ".XHTM". A new entry must be upper
  // case and no longer than five characters with its dot, or it could not match.
  static const char* const kinds[] = {"",     ".HTM", ".HTML", ".SHTM", ".XHTM", ".TXT",
                                      ".GIF", ".JPG", ".JPEG", ".BMP",  ".PNG"};
  return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return upperExt == k; });
}

// A menu caption shows "&" as itself.
QString MenuText(const std::string& s) { return Q(s).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// What the desktop or a started program could not take is said, not dropped.
void Unopened(const QString& what) {
  platform::GetReporter().Report(platform::ReportKind::Warning,
                                 platform::Utf8FromQString(QObject::tr("No application could open %1").arg(what)));
}

QString ShortDate() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

}  // namespace

// Runs a page operation and turns a std::exception into a reported error, so that it does not
// travel on into Qt's event loop. Statements in f after the throwing call are skipped, and callers
// rely on that: a flag set last in f stays false on failure. Exceptions of other types pass
// through.
template <typename F>
void TForm1::Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    platform::ReportError(e.what());
  }
}

// The order here matters. BuildControls reads settings_, so the services are settled first;
// InstallPanoraEvents shows the zoom, which needs the label from BuildControls and the zoom
// actions from BuildMenus. HistoryChange uses FindDialog1, so no document may be opened before
// that dialog exists.
TForm1::TForm1(Services services, QWidget* parent) : QMainWindow(parent) {
  // A default is made just for a service the caller left null. A service passed in stays the
  // caller's property and must outlive this window, since the destructor still uses the player.
  if (!services.Starter) ownStarter_ = std::make_unique<DesktopStarter>();
  if (!services.Player) ownPlayer_ = std::make_unique<QtSoundPlayer>();
  if (!services.Dialogs) ownDialogs_ = std::make_unique<DialogRunner>();
  if (!services.Memory) ownSettings_ = std::make_unique<Settings>();
  starter_ = services.Starter ? services.Starter : ownStarter_.get();
  player_ = services.Player ? services.Player : ownPlayer_.get();
  dialogs_ = services.Dialogs ? services.Dialogs : ownDialogs_.get();
  settings_ = services.Memory ? services.Memory : ownSettings_.get();
  // The callback holds a bare pointer to this window, so the destructor has to clear it: a player
  // passed in can live longer than the window.
  player_->OnNotify = [this](bool success) { MediaPlayerNotify(success); };

  setWindowTitle(QStringLiteral("Orlanta"));
  setAcceptDrops(true);
  BuildControls();
  BuildMenus();
  InstallPanoraEvents();
  SubmitForm = new TSubmitForm(this);
  FindDialog1 = new FindDialog(this);
  FindDialog1->OnFind = [this] { FindDialogFind(); };
  FindDialog1->OnHighlight = [this] { FindDialogHighlight(); };
  FindDialog1->OnClosed = [this] {
    Panora->ClearHighlights();
    // -1 stands for "no highlighting in force", as opposed to 0, which FindDialogHighlight sets
    // after a search that marked nothing.
    FindDialog1->SetMatchCount(-1);
  };
  // The mouse's back and forward buttons, wherever in the window they are pressed.
  qApp->installEventFilter(this);
  FormCreate();
}

// Takes the window apart while its members are still whole. Left to QObject's child clean-up, the
// page component would be deleted after this class's members are gone, and the destroyed handlers
// connected in SoundRequest would then touch a dead SoundSender.
TForm1::~TForm1() {
  // The filter sits on the application, not on this window, so it is taken off before the buttons
  // it consults disappear.
  qApp->removeEventFilter(this);
  // Cleared before Close, so a notice the player might send while closing finds no handler.
  player_->OnNotify = nullptr;
  if (SoundSender) player_->Close();
  // The component's events point here; none may arrive while the window goes.
  Panora->OnProcessing = nullptr;
  Panora->OnHistoryChange = nullptr;
  Panora->OnSoundRequest = nullptr;
  Panora->OnHotSpotTargetCovered = nullptr;
  Panora->OnZoomChange = nullptr;
  // The component goes first, while the window it reports to is whole (its
  // viewers' last notices reach the window as they go).
  delete Panora;
  Panora = nullptr;
}

// Creates the widgets and gives the page component its start values. The component's callbacks are
// not installed yet, so setting the stored zoom here does not run the handler that writes it back
// to the settings.
void TForm1::BuildControls() {
  Panel1 = new QWidget(this);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(8, 0, 0, 0);
  row->setSpacing(0);
  ReloadButton = new QPushButton(tr("&Reload"), Panel1);
  FwdButton = new QPushButton(tr("&Fwd"), Panel1);
  BackButton = new QPushButton(tr("&Back"), Panel1);
  // The buttons start disabled because no document is open; HistoryChange and ProcessingHandler
  // enable them later. With TabFocus a mouse click does not take the keyboard focus away from the
  // page.
  for (QPushButton* b : {ReloadButton, FwdButton, BackButton}) {
    b->setFixedSize(65, 25);
    b->setEnabled(false);
    b->setFocusPolicy(Qt::TabFocus);
    row->addWidget(b);
  }
  row->addSpacing(7);
  Edit2 = new QLineEdit(Panel1);
  Edit2->setFixedHeight(24);
  Edit2->setMinimumWidth(120);
  Edit2->setPlaceholderText(tr("The last link clicked; type a file name and Enter to open it"));
  Edit2->setClearButtonEnabled(true);
  // The stretch factor of 1 gives the line the width the fixed-size buttons leave over.
  row->addWidget(Edit2, 1);
  connect(Edit2, &QLineEdit::returnPressed, this, [this] { Edit2Enter(); });
  connect(ReloadButton, &QPushButton::clicked, this, [this] { ReloadClick(); });
  connect(FwdButton, &QPushButton::clicked, this, [this] { FwdButtonClick(); });
  connect(BackButton, &QPushButton::clicked, this, [this] { BackButtonClick(); });

  Panora = new Panora::TPanora(this);
  Panora->SetCursor(2);
  Panora->SetImageCacheCount(6);
  Panora->SetNoSelect(false);
  // The history is capped at the number of entries the History menu has, so that an index in the
  // component's history matches a menu slot.
  Panora->SetHistoryMaxCount(kHistoryItems);
  // The defaults `--render` shows a page with, and the user's font, margins,
  // header and footer, which `--print` prints with too.
  UseProgramSettings(*Panora, *settings_);
  Panora->SetZoom(settings_->Zoom());

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Panel1);
  // The page takes the spare height; the button row above keeps its own.
  column->addWidget(Panora, 1);
  setCentralWidget(central);

  Panel2 = new QLabel(statusBar());
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Panel2->setMinimumHeight(19);
  // The panel shows link targets, which come from the page. As plain text, a "<b>" in an address
  // appears as typed; with the default automatic format Qt might read it as markup.
  Panel2->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(Panel2, 1);
  ZoomLabel = new QLabel(statusBar());
  ZoomLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ZoomLabel->setMinimumHeight(19);
  ZoomLabel->setToolTip(tr("Zoom (Ctrl+0: actual size)"));
  // A permanent widget stays visible while a temporary status message is shown. Panel2 is a normal
  // one, so the status tip of a recent file covers it for a while.
  statusBar()->addPermanentWidget(ZoomLabel);
  statusBar()->setSizeGripEnabled(true);
}

// Creates the actions and their shortcuts. Items that depend on the current page are refreshed
// when their menu is about to open, or by HistoryChange and ProcessingHandler. A disabled action
// also loses its shortcut, so whatever disables one must see to it that it is enabled again.
void TForm1::BuildMenus() {
  File1 = menuBar()->addMenu(tr("&File"));
  connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
  Open1 = File1->addAction(tr("&Open"), this, [this] { Open1Click(); });
  Open1->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(QKeySequence::Open)});
  RecentMenu = File1->addMenu(tr("Open &Recent"));
  // The list is rebuilt on opening, so OpenDocument need not touch the menu after it adds a file.
  connect(RecentMenu, &QMenu::aboutToShow, this, [this] { UpdateRecentMenu(); });
  Print1 = File1->addAction(tr("&Print..."), this, [this] { Print1Click(); });
  Print1->setShortcut(QKeySequence::Print);
  PrintPreview1 = File1->addAction(tr("Print Pre&view..."), this, [this] { PrintPreview1Click(); });
  File1->addSeparator();
  Exit1 = File1->addAction(tr("&Exit"), this, [this] { Exit1Click(); });
  Exit1->setShortcut(QKeySequence::Quit);

  Edit1 = menuBar()->addMenu(tr("&Edit"));
  connect(Edit1, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
  Find1 = Edit1->addAction(tr("&Find"), this, [this] { Find1Click(); });
  Find1->setShortcut(QKeySequence::Find);
  Copy1 = Edit1->addAction(tr("&Copy"), this, [this] { Copy1Click(); });
  Copy1->setShortcut(QKeySequence::Copy);
  Edit1->addSeparator();
  SelectAll1 = Edit1->addAction(tr("&Select All"), this, [this] { SelectAll1Click(); });
  SelectAll1->setShortcut(QKeySequence::SelectAll);

  View1 = menuBar()->addMenu(tr("&View"));
  ZoomIn1 = View1->addAction(tr("Zoom &In"), this, [this] { ZoomInClick(); });
  // Ctrl+plus is typed as Ctrl+= (or Ctrl+Shift+=) on most keyboards. A
  // sequence given twice would make the shortcut ambiguous, and Qt would
  // run neither: the platform's own keys may already be among these.
  const auto distinct = [](std::initializer_list<QKeySequence> keys) {
    // Keeps the first of equal sequences and drops empty ones, which a standard key yields where
    // the platform has no binding. If ZoomIn is Ctrl+plus here, the three keys given below shrink
    // to two.
    QList<QKeySequence> list;
    for (const QKeySequence& k : keys)
      if (!k.isEmpty() && !list.contains(k)) list << k;
    return list;
  };
  ZoomIn1->setShortcuts(distinct({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                  QKeySequence(QKeySequence::ZoomIn)}));
  ZoomOut1 = View1->addAction(tr("Zoom &Out"), this, [this] { ZoomOutClick(); });
  ZoomOut1->setShortcuts(distinct({QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)}));
  ActualSize1 = View1->addAction(tr("&Actual Size"), this, [this] { ActualSizeClick(); });
  ActualSize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

  Options1 = menuBar()->addMenu(tr("&Options"));
  Showimages = Options1->addAction(tr("&Show images"), this, [this] { ShowimagesClick(); });
  Showimages->setCheckable(true);
  Showimages->setChecked(true);
  Fonts = Options1->addAction(tr("Default &Font/Colors"), this, [this] { FontsClick(); });

  HistoryMenuItem = menuBar()->addMenu(tr("&History"));
  // Stays hidden until HistoryChange finds at least one entry, and by then the placeholder
  // captions below have been replaced.
  HistoryMenuItem->menuAction()->setVisible(false);
  // The slots are made once and later relabelled, shown or hidden, not created anew. Each action
  // captures its index by value, since the loop variable is gone when the click comes.
  for (int i = 0; i < kHistoryItems; ++i) {
    QAction* item = HistoryMenuItem->addAction(QStringLiteral("XX"), this, [this, i] { HistoryClick(i); });
    item->setCheckable(true);
    item->setData(i);
    HistoryItems[static_cast<std::size_t>(i)] = item;
  }

  // An action placed directly on the menu bar, so a click opens the box without a menu in between.
  About1 = menuBar()->addAction(tr("&About"), this, [this] { About1Click(); });

  // Keys beside the buttons' own (Alt+R, Alt+F, Alt+B), on no menu.
  Reload1 = new QAction(tr("Reload"), this);
  // This action and the two below stay enabled throughout; their handlers ask the matching button
  // instead. The buttons' state thus decides for mouse and keyboard alike, and ProcessingHandler
  // has one place less to update.
  Reload1->setShortcuts({QKeySequence(QKeySequence::Refresh), QKeySequence(Qt::CTRL | Qt::Key_R)});
  connect(Reload1, &QAction::triggered, this, [this] {
    if (ReloadButton->isEnabled()) ReloadClick();
  });
  Back1 = new QAction(tr("Back"), this);
  Back1->setShortcuts({QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Backspace)});
  connect(Back1, &QAction::triggered, this, [this] {
    if (BackButton->isEnabled()) BackButtonClick();
  });
  Forward1 = new QAction(tr("Forward"), this);
  Forward1->setShortcut(QKeySequence::Forward);
  connect(Forward1, &QAction::triggered, this, [this] {
    if (FwdButton->isEnabled()) FwdButtonClick();
  });
  // A shortcut works only for an action that belongs to a widget. As these are on no menu, adding
  // them to the window is what makes their keys respond.
  addActions({Reload1, Back1, Forward1});

  // Not attached to a menu bar or widget: PanoraImageClick opens it at the mouse pointer after a
  // right click on an image.
  PopupMenu = new QMenu(this);
  ViewImage = PopupMenu->addAction(tr("&View Image"), this, [this] { ViewImageClick(); });
  CopyImagetoclipboard =
      PopupMenu->addAction(tr("&Copy image to clipboard"), this, [this] { CopyImagetoclipboardClick(); });
}

// Connects the component's callbacks to the handlers below, mostly by plain forwarding. The
// lambdas capture this window, so they are valid only while it lives; the destructor clears
// several and then deletes the component.
void TForm1::InstallPanoraEvents() {
  Panora->OnHotSpotTargetCovered = [this](QObject* s, const std::string& t, const std::string& u) {
    HotSpotTargetChange(s, t, u);
  };
  Panora->OnHotSpotTargetClick = [this](QObject* s, const std::string& t, const std::string& u, bool& h) {
    HotSpotTargetClick(s, t, u, h);
  };
  Panora->OnBlankWindowRequest = [this](QObject* s, const std::string& t, const std::string& u) {
    WindowRequest(s, t, u);
  };
  Panora->OnHistoryChange = [this](QObject* s) { HistoryChange(s); };
  // Ctrl+wheel or the zoom keys in a frame with no menu shortcut in between.
  Panora->OnZoomChange = [this](QObject*, double factor) {
    // The zoom was changed inside the component, so here it is merely stored and shown. Calling
    // SetZoom of this class would push the same factor back into the component.
    settings_->SetZoom(factor);
    ShowZoom();
  };
  // The stored zoom was set before the handler existed, so the label and the zoom actions are
  // brought in line once by hand.
  ShowZoom();
  Panora->SetOnFormSubmit([this](QObject* s, const std::string& a, const std::string& m, std::vector<std::string> r) {
    SubmitEvent(s, a, m, std::move(r));
  });
  Panora->OnProcessing = [this](QObject* s, bool on) { ProcessingHandler(s, on); };
  Panora->OnInclude = [this](QObject* s, const std::string& cmd, std::unique_ptr<HtmlReader::TStringList> p,
                             const char*& buffer, int32_t& size) { PanoraInclude(s, cmd, std::move(p), buffer, size); };
  Panora->OnSoundRequest = [this](QObject* s, const std::string& src, int16_t loop, bool terminate) {
    SoundRequest(s, src, loop, terminate);
  };
  Panora->SetOnImageClick([this](QObject* s, Htmlsubs::TImageObj* o, Scrivo::TMouseButton b, Scrivo::TShiftState sh,
                                 int x, int y) { PanoraImageClick(s, o, b, sh, x, y); });
  Panora->SetOnObjectClick([this](QObject* s, Htmlsubs::TFormControlObj* o, const std::string& onClick) {
    PanoraObjectClick(s, o, onClick);
  });
}

// ---- start, show, close ---------------------------------------------------------

void TForm1::FormCreate() {
  // Half the stored position, nine tenths of the screen's width and seven
  // eighths of its height, unless the window was placed before.
  if (!settings_->Geometry().isEmpty() && restoreGeometry(settings_->Geometry())) {
    // Toolbar and dock state is restored only after the geometry was accepted; a missing or
    // rejected geometry leads to the computed placement instead.
    restoreState(settings_->WindowState());
  } else {
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    // On a 1024 x 768 screen this gives 921 x 672 at (97, 132), integer division dropping the
    // fraction.
    QRect r(194 / 2, 264 / 2, screen.width() * 9 / 10, screen.height() * 7 / 8);
    // Moved up and left as far as needed to stay on the screen.
    const QRect room = s ? s->availableGeometry() : screen;
    // QRect::right() is left + width - 1, hence the + 1. With a free area of 1024 x 768, the
    // largest left edge is 1024 - 921 = 103, so 97 stays; the largest top edge is 768 - 672 = 96,
    // so 132 moves up to 96. The outer max keeps the upper left corner visible if the window is
    // larger than the area.
    r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() + 1 - r.width())));
    r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() + 1 - r.height())));
    setGeometry(r);
  }
  Panora->SetHistoryMaxCount(kHistoryItems);
}

// Qt sends a show event again when the window is hidden and shown or restored. The shown_ flag
// keeps the start file from being opened a second time over whatever the user is reading by then.
void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The first file opens once the window is on the screen.
  QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TForm1::FormShow() {
  if (!StartFile.empty()) OpenDocument(StartFile);
}

// Stores the window's placement while it is still open, then closes the windows that belong to it.
// Those are top-level windows of their own and need an explicit close.
void TForm1::closeEvent(QCloseEvent* event) {
  settings_->SetWindow(saveGeometry(), saveState());
  settings_->Sync();
  // An image window may have been destroyed before, so an entry can be null.
  for (const auto& w : ImageForms)
    if (w) w->close();
  FindDialog1->close();
  SubmitForm->close();
  QMainWindow::closeEvent(event);
}

// Opens a file and returns whether that worked; the start file, the recent list, the Open dialog,
// the address line and drops all come through here. The settings remember a file only after
// OpenFile has returned without an exception, so a failed name does not enter the recent list.
bool TForm1::OpenDocument(const std::string& file) {
  // The part from "#" on is an anchor, not part of the file name: for "a.htm#top" the checks and
  // the recent list use "a.htm", while OpenFile gets the whole text. Without a "#", find gives
  // npos and substr keeps the full name.
  const QFileInfo info(Q(file.substr(0, file.find('#'))));
  if (info.isDir()) {
    platform::ReportError("Can't open a folder: " + file);
    return false;
  }
  bool opened = false;
  Guarded([&] {
    Panora->OpenFile(file);
    opened = true;
  });
  if (opened) {
    // Stored as an absolute path, so the entry still leads to the file when the program is later
    // started in another folder.
    settings_->AddRecentFile(info.absoluteFilePath());
    settings_->SetLastDirectory(info.absolutePath());
  }
  // Done after a failure too: the caption follows the title the component reports now, not the
  // file that was asked for.
  SetCaption(Panora->TopTitle());
  return opened;
}

void TForm1::SetCaption(const std::string& title) {
  setWindowTitle(title.empty() ? QStringLiteral("Orlanta") : Q(title) + QStringLiteral(" - Orlanta"));
}

// Empties and refills the menu from the settings. The file name is captured by value in each
// action, because the list itself is gone when the user clicks.
void TForm1::UpdateRecentMenu() {
  RecentMenu->clear();
  const QStringList files = settings_->RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString f = files[i];
    // The digit is the keyboard mnemonic: the first file gets 1, the ninth 9 and the tenth (9 + 1)
    // % 10 = 0. An "&" in the name is doubled, or the menu would take it for a second mnemonic.
    const QString label = QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QFileInfo(f).fileName().replace('&', "&&"));
    QAction* a = RecentMenu->addAction(label, this, [this, f] { OpenDocument(f.toStdString()); });
    a->setToolTip(f);
    a->setStatusTip(f);
  }
  if (files.isEmpty()) RecentMenu->addAction(tr("(none)"))->setEnabled(false);
  RecentMenu->addSeparator();
  QAction* clear = RecentMenu->addAction(tr("&Clear List"), this, [this] { settings_->ClearRecentFiles(); });
  clear->setEnabled(!files.isEmpty());
}

// ---- File ------------------------------------------------------------------------

void TForm1::Open1Click() {
  // The folder of the document shown, else the one last opened from, else home.
  QString dir;
  if (!Panora->TopFileName().empty())
    dir = QFileInfo(Q(platform::MapFileName(Panora->TopFileName()))).absolutePath();
  else if (!settings_->LastDirectory().isEmpty() && QFileInfo(settings_->LastDirectory()).isDir())
    dir = settings_->LastDirectory();
  else
    dir = QDir::homePath();
  // An empty result means that no file was chosen, and the shown document stays.
  const QString file = dialogs_->OpenFileName(this, dir, QString::fromLatin1(kOpenFilter));
  if (!file.isEmpty()) OpenDocument(platform::Utf8FromQString(file));
}

void TForm1::Exit1Click() { close(); }

// A name typed into the line opens as from the command line (relative to
// the shown document's folder); an address with another scheme goes to the desktop.
void TForm1::Edit2Enter() {
  const QString text = Edit2->text().trimmed();
  if (text.isEmpty()) return;
  const QUrl url(text);
  // A scheme of one letter is taken for a drive, so "C:/a.htm" goes on as a file name. Text
  // without a scheme also falls through, as does a file URL, which is turned back into a path
  // below.
  if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile()) {
    if (!starter_->OpenWithDesktop(url)) Unopened(url.toString());
    return;
  }
  // toLocalFile drops the fragment, so it is put back to keep the jump to the anchor.
  QString name = url.isLocalFile() ? url.toLocalFile() + (url.hasFragment() ? "#" + url.fragment() : QString()) : text;
  if (QFileInfo(name.section('#', 0, 0)).isRelative() && !Panora->TopFileName().empty())
    name = QFileInfo(Q(platform::MapFileName(Panora->TopFileName()))).absoluteDir().filePath(name);
  // Reached with a relative name when no document is open; the current folder then serves as the
  // base. With "/d/a.htm" shown, "b.htm#x" has already become "/d/b.htm#x" above.
  OpenDocument(platform::Utf8FromQString(QFileInfo(name).isRelative() ? QDir::current().absoluteFilePath(name) : name));
}

void TForm1::File1Click() {
  Print1->setEnabled(Panora->CurrentViewer() != nullptr);
  PrintPreview1->setEnabled(Print1->isEnabled());
}

// The dialog works on the shared printer that the viewer prints on, so the choices made there hold
// for PrintPages without being passed along.
void TForm1::Print1Click() {
  QPrintDialog dialog(&Scrivo::CurrentPrinter(), this);
  // The upper limit of 9999 also stands for "to the end" in the calls below, and it keeps the page
  // numbers within int16_t, whose largest value is 32767.
  dialog.setMinMax(1, 9999);
  dialog.setFromTo(1, 1);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (!dialogs_->ExecPrint(dialog)) return;
  Guarded([&] {
    if (dialog.printRange() == QAbstractPrintDialog::PageRange)
      Panora->PrintPages(static_cast<int16_t>(dialog.fromPage()), static_cast<int16_t>(dialog.toPage()));
    else
      Panora->PrintPages(1, 9999);
  });
}

void TForm1::PrintPreview1Click() {
  QPrinter& printer = Scrivo::CurrentPrinter();
  // The preview shows every page; a range chosen in the preview's own print
  // dialog reaches PaintPages through the printer.
  printer.setPrintRange(QPrinter::AllPages);
  // The preview asks for its pages through paintRequested, possibly more than once, for instance
  // after a change of paper or orientation, so PaintPages must be repeatable.
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setWindowTitle(tr("Print Preview"));
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PaintPages(*p); });
  dialogs_->ExecPreview(dialog);
}

void TForm1::PaintPages(QPrinter& printer) {
  // The viewer prints on the program's printer, which the preview dialog
  // was given: the preview draws exactly the pages Print puts out.
  if (&printer != &Scrivo::CurrentPrinter()) return;
  Guarded([&] {
    // A first page of 0 means that no range was set, and everything is printed. The max covers an
    // end before the start: from 3 to 0 prints page 3.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
      Panora->PrintPages(static_cast<int16_t>(printer.fromPage()),
                         static_cast<int16_t>(std::max(printer.fromPage(), printer.toPage())));
    else
      Panora->PrintPages(1, 9999);
  });
}

// ---- Edit ------------------------------------------------------------------------

void TForm1::Edit1Click() {
  Copy1->setEnabled(Panora->SelLength() > 0);
  // There may be no current viewer, or one without a document. Finding and selecting need a loaded
  // file, so both cases switch the two actions off.
  const Scrivo::TScrivo* v = Panora->CurrentViewer();
  const bool document = v && !v->DocFileName().empty();
  SelectAll1->setEnabled(document);
  Find1->setEnabled(document);
}

void TForm1::Find1Click() {
  FindDialog1->show();
  FindDialog1->raise();
  FindDialog1->activateWindow();
}

// Brings the marks in the page in line with the dialog, called whenever its OnHighlight fires.
// With the option off or no text, the old marks go and the count becomes -1; otherwise the count
// is the number returned, 0 included.
void TForm1::FindDialogHighlight() {
  const QString text = FindDialog1->FindText();
  if (!FindDialog1->HighlightAll() || text.isEmpty()) {
    Panora->ClearHighlights();
    FindDialog1->SetMatchCount(-1);
    return;
  }
  int count = 0;
  Guarded([&] { count = Panora->HighlightAll(platform::Utf8FromQString(text), FindDialog1->MatchCase()); });
  FindDialog1->SetMatchCount(count);
}

void TForm1::FindDialogFind() {
  const std::string text = platform::Utf8FromQString(FindDialog1->FindText());
  bool found = false;
  Guarded([&] { found = Panora->FindText(text, FindDialog1->MatchCase()); });
  if (!found)
    platform::GetReporter().Report(platform::ReportKind::Information, "No further occurances of \"" + text + "\"");
}

void TForm1::Copy1Click() {
  Guarded([&] { Panora->CopySelection(); });
}

void TForm1::SelectAll1Click() { Panora->SelectAllText(); }

// ---- Options, About ------------------------------------------------------------------

void TForm1::ShowimagesClick() {
  Panora->SetViewImages(!Panora->ViewImages());
  // Unchanged while the component was busy.
  Showimages->setChecked(Panora->ViewImages());
}

void TForm1::ZoomInClick() { SetZoom(Scrivo::TScrivo::ZoomStep(Panora->Zoom(), 1)); }

void TForm1::ZoomOutClick() { SetZoom(Scrivo::TScrivo::ZoomStep(Panora->Zoom(), -1)); }

void TForm1::ActualSizeClick() { SetZoom(1.0); }

void TForm1::SetZoom(double factor) {
  Panora->SetZoom(factor);
  // Unchanged while the component was busy; what is shown is remembered.
  settings_->SetZoom(Panora->Zoom());
  ShowZoom();
}

void TForm1::ShowZoom() {
  // Rounding comes first, so 1.1 shows as 110% despite its binary fraction, and a factor of 1.004
  // counts as 100 and hides the label. At either limit the matching action is switched off.
  const double z = Panora->Zoom();
  ZoomLabel->setText(QStringLiteral("%1%").arg(qRound(z * 100)));
  ZoomLabel->setVisible(qRound(z * 100) != 100);
  ZoomIn1->setEnabled(z < Scrivo::kMaxZoom);
  ZoomOut1->setEnabled(z > Scrivo::kMinZoom);
}

// Fills the dialog from the component's present defaults and copies the choices back only after
// OK, so cancelling changes nothing.
void TForm1::FontsClick() {
  TFontForm form(this);
  form.SelectFontName(Panora->DefFontName());
  form.SelectFontColor(Panora->DefFontColor());
  form.SelectFontSize(Panora->DefFontSize());
  form.SelectLinkColor(Panora->DefHotSpotColor());
  form.SelectBackground(Panora->DefBackground());
  if (dialogs_->Exec(form) != QDialog::Accepted) return;
  Panora->SetDefFontName(form.ChosenFontName());
  Panora->SetDefFontColor(form.ChosenFontColor);
  Panora->SetDefFontSize(form.ChosenSize);
  Panora->SetDefHotSpotColor(form.ChosenLinkColor);
  Panora->SetDefBackground(form.ChosenBackground());
  // Read back from the component, not from the form, so what is stored is what the component
  // really holds.
  settings_->SetFont({Panora->DefFontName(), Panora->DefFontColor(), Panora->DefFontSize(), Panora->DefHotSpotColor(),
                      Panora->DefBackground()});
  // The documents shown were laid out with the old defaults; reloading applies the new ones.
  ReloadClick();
}

void TForm1::About1Click() {
  TAboutBox box(this);
  dialogs_->Exec(box);
}

// ---- buttons and history -----------------------------------------------------------

void TForm1::ReloadClick() {
  // Disabled for the length of the reload, so a second click cannot start another. Guarded keeps
  // an error from skipping the line that restores it.
  ReloadButton->setEnabled(false);
  Guarded([&] { Panora->ReloadAll(); });
  ReloadButton->setEnabled(!Panora->TopFileName().empty());
  Panora->setFocus();
}

void TForm1::FwdButtonClick() {
  Guarded([&] { Panora->StepForward(); });
}

void TForm1::BackButtonClick() {
  Guarded([&] { Panora->StepBack(); });
}

void TForm1::HistoryClick(int index) {
  Guarded([&] { Panora->GoToHistoryEntry(index); });
  // The check marks follow the history, not the click.
  HistoryChange(Panora);
}

// Brings everything that mirrors the history up to date: buttons, menu slots, caption and link
// panel. The argument is not used; the state is read from the component, which lets HistoryClick
// call this directly to undo the check mark Qt toggled on the clicked item.
void TForm1::HistoryChange(QObject*) {
  // A new document has no marks.
  FindDialog1->SetMatchCount(-1);
  FwdButton->setEnabled(Panora->FwdButtonEnabled());
  BackButton->setEnabled(Panora->BackButtonEnabled());
  const std::vector<std::string> names = Panora->HistoryNames();
  const std::vector<std::string> titles = Panora->HistoryTitles();
  HistoryMenuItem->menuAction()->setVisible(!names.empty());
  for (int i = 0; i < kHistoryItems; ++i) {
    QAction* item = HistoryItems[static_cast<std::size_t>(i)];
    const auto at = static_cast<std::size_t>(i);
    // Names and titles are matched by position, and the title list may be shorter. Slots past the
    // last name are hidden and keep their old text until they are needed again.
    if (at < names.size()) {
      std::string caption = names[at].substr(0, kHistoryCaption);
      // A name "a.htm" with the title "Home" gives "a.htm--Home", cut again so that a long title
      // cannot widen the menu. MenuText runs after the cut; the other way round, a doubled "&"
      // could be split.
      if (at < titles.size() && !titles[at].empty()) caption = (caption + "--" + titles[at]).substr(0, kHistoryCaption);
      item->setText(MenuText(caption));
      item->setVisible(true);
      item->setChecked(i == Panora->HistoryCurrent());
    } else {
      item->setVisible(false);
    }
  }
  SetCaption(Panora->TopTitle());
  // The link whose address stood here may belong to the page just left.
  Panel2->clear();
  Panora->setFocus();
}

// ---- links -----------------------------------------------------------------------

void TForm1::HotSpotTargetClick(QObject*, const std::string&, const std::string& url, bool& handled) {
  // Stays false for the kinds the viewer shows itself, which leaves the link to the component.
  // Branches that deal with the link here set it to true.
  handled = false;
  Edit2->setText(Q(url));
  const std::size_t colon = url.find(':');
  // A colon at position 0 or 1 is no scheme: in "c:\a.htm" it stands at 1 and marks a drive. A
  // name without a colon is local as well.
  const bool local = colon == std::string::npos || colon <= 1 || Upper(url).find("FILE:") != std::string::npos;
  if (!local) {
    // Another scheme (http, mailto, ...): the desktop's handler for it.
    const QUrl address(Q(url));
    handled = true;
    // A javascript address is marked as handled but not passed on, so a click on it does nothing
    // and brings no message.
    if (address.isValid() && address.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) != 0 &&
        !starter_->OpenWithDesktop(address))
      Unopened(address.toString());
    return;
  }
  // The name ends at the first blank, else at the first "?"; the rest are parameters.
  std::string name = url, params;
  // "clip.avi?t=5" gives the name "clip.avi" and the parameters "t=5". A blank anywhere wins over
  // an earlier "?", and the separator itself belongs to neither part.
  std::size_t cut = url.find(' ');
  if (cut == std::string::npos) cut = url.find('?');
  if (cut != std::string::npos) {
    name = url.substr(0, cut);
    params = url.substr(cut + 1);
  }
  // A file:// URL names its file whole; other names are taken from the document.
  const QString fileUrl = Upper(name).rfind("FILE:", 0) == 0 ? QUrl(Q(name)).toLocalFile() : QString();
  name = fileUrl.isEmpty() ? Panora->ResolveFileName(name) : platform::Utf8FromQString(fileUrl);
  // Taken from the resolved name without its parameters, since "t=5" in the example would
  // otherwise become part of the extension.
  const std::string ext = UpperExt(name);
  const QString file = Q(platform::MapFileName(name));
  if (ext == ".WAV") {
    handled = true;
    player_->PlayOnce(file);
  } else if (ext == ".EXE") {
    handled = true;
    const QStringList arguments = Q(params).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!starter_->Start(file, arguments))
      platform::GetReporter().Report(platform::ReportKind::Warning, "Can't start " + platform::Utf8FromQString(file));
  } else if (ext == ".MID" || ext == ".AVI" || (!ShownHere(ext) && platform::FileExists(name))) {
    // Music, films, a PDF, an archive, ...: what the desktop opens such files with.
    handled = true;
    if (!starter_->OpenWithDesktop(QUrl::fromLocalFile(file))) Unopened(file);
  }
}

// Called as the pointer moves onto a link or leaves it; an empty address means there is none, and
// the panel is cleared.
void TForm1::HotSpotTargetChange(QObject*, const std::string& target, const std::string& url) {
  if (url.empty())
    Panel2->clear();
  else if (!target.empty())
    Panel2->setText(Q("Target: " + target + "  URL: " + url));
  else
    Panel2->setText(Q("URL: " + url));
}

// Answers a link that asks for a new window by starting this same program again with the file as
// its argument. A file that does not exist is passed over without a message.
void TForm1::WindowRequest(QObject*, const std::string&, const std::string& url) {
  const std::size_t hash = url.find('#');
  const std::string anchor = hash == std::string::npos ? "" : url.substr(hash);
  // The anchor is split off for the lookup and joined on again below, because "b.htm#x" as a whole
  // names no file. Without a "#", hash is npos and the full address is resolved.
  const std::string name = Panora->ResolveFileName(url.substr(0, hash));
  if (!platform::FileExists(name)) return;
  starter_->Start(QCoreApplication::applicationFilePath(), {Q(platform::MapFileName(name) + anchor)});
}

void TForm1::SubmitEvent(QObject*, const std::string& action, const std::string& method,
                         std::vector<std::string> results) {
  SubmitForm->ShowResults(action, method, results);
  SubmitForm->show();
  SubmitForm->raise();
}

// Called with true when the component starts working on a document and with false when it is done.
// Commands that would interfere are disabled in between, and their state is then worked out afresh
// from what is loaded, so an open that failed leaves the right ones off.
void TForm1::ProcessingHandler(QObject*, bool processingOn) {
  if (processingOn) {
    for (QPushButton* b : {FwdButton, BackButton, ReloadButton}) b->setEnabled(false);
    for (QAction* a : {Print1, PrintPreview1, Find1, SelectAll1, Open1}) a->setEnabled(false);
    // The image last right-clicked may go with the document.
    ClickedImage = nullptr;
    return;
  }
  FwdButton->setEnabled(Panora->FwdButtonEnabled());
  BackButton->setEnabled(Panora->BackButtonEnabled());
  const bool top = !Panora->TopFileName().empty();
  ReloadButton->setEnabled(top);
  const bool document = top && Panora->CurrentViewer() != nullptr;
  Print1->setEnabled(document);
  PrintPreview1->setEnabled(document);
  Find1->setEnabled(document);
  SelectAll1->setEnabled(document);
  // Opening needs no document, so it comes back whatever the result was.
  Open1->setEnabled(true);
  SetCaption(Panora->TopTitle());
}

// ---- images ----------------------------------------------------------------------

void TForm1::PanoraImageClick(QObject*, Htmlsubs::TImageObj* obj, Scrivo::TMouseButton button, Scrivo::TShiftState, int,
                              int) {
  if (button != Scrivo::mbRight || !obj) return;
  ClickedImage = obj;
  // The menu commands work from this bitmap, not from the image object, so they do not need the
  // object to exist any more. A null bitmap, from an image with nothing to show, leaves both
  // commands disabled.
  ClickedBitmap = obj->GetBitmap();
  ViewImage->setEnabled(!ClickedBitmap.isNull());
  CopyImagetoclipboard->setEnabled(!ClickedBitmap.isNull());
  dialogs_->Popup(*PopupMenu, QCursor::pos());
}

void TForm1::ViewImageClick() {
  if (ClickedBitmap.isNull()) return;
  auto* form = new TImageForm(this);
  // Must be set before show(), because the form reads the picture and takes its size in its show
  // event.
  form->ShownBitmap = ClickedBitmap;
  form->setWindowTitle(QString());
  form->show();
  // Kept so that closeEvent can close the picture together with the main window.
  ImageForms.emplace_back(form);
}

void TForm1::CopyImagetoclipboardClick() {
  if (!ClickedBitmap.isNull()) QGuiApplication::clipboard()->setImage(ClickedBitmap);
}

// ---- sounds ----------------------------------------------------------------------

void TForm1::SoundRequest(QObject* sender, const std::string& src, int16_t loop, bool terminate) {
  try {
    if (terminate) {
      // Only the page that started the sound stops it.
      if (sender == SoundSender.data() && SoundSender) {
        player_->Close();
        SoundSender = nullptr;
      }
      return;
    }
    if (SoundSender) return;  // one background sound at a time
    // Claimed at once, although the file is opened later, so that a second page asking in the
    // meantime is refused.
    SoundSender = sender;
    // A page that goes away takes its sound with it.
    connect(sender, &QObject::destroyed, this, [this, sender] {
      // Qt clears guarded pointers before it emits destroyed, so SoundSender is normally null
      // already when the playing page goes; the comparison covers the case where it is not.
      if (SoundSender.isNull() || SoundSender.data() == sender) {
        player_->Close();
        SoundSender = nullptr;
      }
    });
    // The page asks while it is being read, before its viewer knows its file
    // name: the sound's name is taken from the page once the read is done.
    QPointer<QObject> asking = sender;
    // The timer runs from the event loop, after this function has returned and PlaysLeft is set.
    // The try block around this code no longer covers it then, so the lambda has one of its own.
    QTimer::singleShot(0, this, [this, asking, src] {
      if (!asking || SoundSender.data() != asking.data()) return;  // stopped meanwhile
      try {
        auto* viewer = qobject_cast<Scrivo::TScrivo*>(asking.data());
        const std::string name = viewer ? viewer->ResolveFileName(src) : Panora->ResolveFileName(src);
        player_->Open(Q(platform::MapFileName(name)));
      } catch (...) {
      }
    });
    // A negative count means endless, 0 counts as one play, and other values are taken as they
    // are, so 3 stays 3.
    PlaysLeft = loop < 0 ? kEndlessPlays : loop == 0 ? 1 : loop;
  } catch (...) {
    // A sound that cannot be played is no error of the page.
  }
}

void TForm1::MediaPlayerNotify(bool success) {
  try {
    if (!success) return;
    // Each successful notice uses up one play. With PlaysLeft at 2, the first two notices start
    // the sound and bring it to 0, and the third closes the player and frees it for the next page.
    if (PlaysLeft > 0) {
      player_->Play();
      --PlaysLeft;
    } else {
      player_->Close();
      SoundSender = nullptr;
    }
  } catch (...) {
  }
}

// ---- form controls and include comments ------------------------------------------------

void TForm1::PanoraObjectClick(QObject*, Htmlsubs::TFormControlObj* obj, const std::string& onClick) {
  auto tell = [](const std::string& text) { platform::GetReporter().Report(platform::ReportKind::Information, text); };
  if (onClick == "display") {
    // The form object can exist without a control behind it, and then there is no state to report.
    platform::PlatformControl* control = obj ? obj->GetControl() : nullptr;
    if (!control) return;
    if (control->Kind() == platform::ControlKind::CheckBox)
      tell(platform::ToUtf8(obj->Name) + " is " + (control->Checked() ? "checked" : "unchecked"));
    else if (control->Kind() == platform::ControlKind::RadioButton)
      tell(platform::ToUtf8(obj->Name) + " is checked");
  } else if (!onClick.empty()) {
    tell(onClick);
  }
}

// Supplies the text for an include comment. The buffer handed back points into a member of this
// window, not into a copy for the caller, so it holds until a later include replaces that member.
// A size of 0 means there is nothing to insert, and buffer is then left untouched.
void TForm1::PanoraInclude(QObject*, const std::string& command, std::unique_ptr<HtmlReader::TStringList> params,
                           const char*& buffer, int32_t& buffSize) {
  buffSize = 0;
  const std::string cmd = Upper(command);
  if (cmd == "DATE" || cmd == "TIME") {
    const QString text = cmd == "DATE" ? ShortDate() : QLocale().toString(QTime::currentTime(), QLocale::LongFormat);
    // Kept in a member because a local string would be gone before the caller reads the buffer.
    IncludeText = platform::Utf8FromQString(text).substr(0, 255);
    buffer = IncludeText.data();
    buffSize = static_cast<int32_t>(IncludeText.size());
    return;
  }
  if (cmd != "INCLUDE" || !params || params->empty()) return;
  const std::string& first = params->front();
  if (first.find("FILE=\"") == std::string::npos || first.size() < 6) return;
  // Six is the length of FILE=" with its quote: from FILE="a.htm" the first cut leaves a.htm" and
  // the second ends it at the closing quote, giving a.htm.
  std::string name = first.substr(6);
  name = name.substr(0, name.find('"'));
  // Taken from the current folder, else from the folder of the top document.
  std::string bytes;
  const bool read = platform::ReadWholeFile(name, bytes) ||
                    (!Panora->TopFileName().empty() &&
                     platform::ReadWholeFile(platform::ExtractFilePath(Panora->TopFileName()) + name, bytes));
  if (!read) return;
  // Copies the bytes, since the local string ends with this function.
  IncludeStream = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  buffer = IncludeStream.constData();
  buffSize = static_cast<int32_t>(IncludeStream.size());
}

// ---- drops and the mouse's side buttons --------------------------------------------------

bool TForm1::AcceptsDrop(const QMimeData* data) {
  // Only the first address of a drop counts; further files are ignored, and a web address in first
  // place refuses the drop.
  return data && data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile();
}

void TForm1::OpenDropped(const QMimeData* data) {
  if (!AcceptsDrop(data)) return;
  // The path is copied out now, because the drag's data need not exist any more when the timer
  // runs.
  const std::string file = platform::Utf8FromQString(data->urls().first().toLocalFile());
  // Opened after the drop has ended, so no error box stands inside it.
  QTimer::singleShot(0, this, [this, file] { OpenDocument(file); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  // Tested again although the drag was accepted on entry, so that the proposed action is confirmed
  // only for data that can be opened.
  if (!AcceptsDrop(event->mimeData())) return;
  event->acceptProposedAction();
  OpenDropped(event->mimeData());
}

// Sees the events of the whole application, so it must decide quickly and pass on what it does not
// use. It looks at presses before the widget under the mouse does, which is how the side buttons
// work over the page and the toolbar alike.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    const auto* me = static_cast<QMouseEvent*>(event);
    // The watched object need not be a widget, and the cast then gives null. Dialogs and picture
    // windows are windows of their own, so a side button pressed there does not move this window's
    // history.
    if (w && w->window() == this) {
      if (me->button() == Qt::BackButton) {
        if (BackButton->isEnabled()) BackButtonClick();
        // The press is used up even when there is nothing to go back to, so the widget beneath
        // does not react to it; the forward button below follows the same rule.
        return true;
      }
      if (me->button() == Qt::ForwardButton) {
        if (FwdButton->isEnabled()) FwdButtonClick();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace demo
