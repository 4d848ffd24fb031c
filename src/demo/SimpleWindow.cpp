/*
 * Shows documents in one framed viewer that fills the window and takes its commands from keyboard
 * shortcuts. Opening and history steps go to the viewer, whose events bring back the link for the
 * status line and the moment to refresh the title. The title is read from the viewer each time,
 * not stored here.
 */
#include "SimpleWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QStatusBar>

#include <exception>

#include "Panora/Panora.h"
#include "Scrivo/Scrivo.h"
#include "platform/Reporter.h"
#include "platform/Text1252.h"

namespace demo {

// The window is the viewer's parent and deletes it, so panora_ is a plain pointer.
SimpleWindow::SimpleWindow(QWidget* parent) : QMainWindow(parent), panora_(new Panora::TPanora(this)) {
  setCentralWidget(panora_);
  panora_->SetViewImages(true);
  panora_->SetDefBackground(platform::clWindow);
  panora_->SetHistoryMaxCount(50);
  panora_->OnHotSpotTargetCovered = [this](QObject*, const std::string&, const std::string& src) {
    statusBar()->showMessage(platform::ToQString(src));
  };
  // A followed link may show another document: the title follows each load.
  panora_->OnProcessing = [this](QObject*, bool on) {
    if (!on) UpdateTitle();
  };
  panora_->OnHistoryChange = [this](QObject*) { UpdateTitle(); };
  resize(900, 700);
  // Creates the bar now; otherwise it would first appear, and shrink the viewer, when a link is
  // covered.
  statusBar();

  auto* open = new QAction(tr("Open"), this);
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, &SimpleWindow::OpenDialog);
  auto* back = new QAction(tr("Back"), this);
  back->setShortcuts({QKeySequence::Back, QKeySequence(Qt::Key_Backspace)});
  // 1 means back and -1 forward; GoHistory looks only at the sign.
  connect(back, &QAction::triggered, this, [this] { GoHistory(1); });
  auto* forward = new QAction(tr("Forward"), this);
  forward->setShortcut(QKeySequence::Forward);
  connect(forward, &QAction::triggered, this, [this] { GoHistory(-1); });
  auto* quit = new QAction(tr("Quit"), this);
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);
  // No menu holds these actions, so they must be added to the window for their shortcuts to work.
  addActions({open, back, forward, quit});
  UpdateTitle();
}

Scrivo::TScrivo* SimpleWindow::CurrentViewer() const { return panora_->CurrentViewer(); }

void SimpleWindow::Open(const std::string& file) {
  try {
    panora_->OpenFile(file);
  } catch (const std::exception& e) {
    platform::ReportError(e.what());
  }
  // Runs after a failure too, so the title matches whatever the viewer then holds.
  UpdateTitle();
}

void SimpleWindow::OpenDialog() {
  const QString name = QFileDialog::getOpenFileName(this, tr("Open"), QString(),
                                                    tr("Documents (*.htm *.html *.txt *.gif *.jpg *.jpeg *.png "
                                                       "*.bmp);;All files (*)"));
  if (!name.isEmpty()) Open(name.toStdString());
}

void SimpleWindow::GoHistory(int delta) {
  // Back steps the newest frame step first, forward the oldest undone one.
  if (delta > 0)
    panora_->StepBack();
  else
    panora_->StepForward();
  UpdateTitle();
}

// A document titled "Help" gives "Help - Orlanta"; without a title the program's name stands
// alone.
void SimpleWindow::UpdateTitle() {
  const std::string title = panora_->TopTitle();
  setWindowTitle(title.empty() ? QStringLiteral("Orlanta") : platform::ToQString(title) + " - Orlanta");
}

}  // namespace demo
