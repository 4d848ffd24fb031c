#include "SimpleWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QStatusBar>

#include <exception>

#include "Scrivo/Render.h"
#include "Scrivo/Scrivo.h"
#include "platform/Reporter.h"
#include "platform/Text1252.h"

namespace demo {

SimpleWindow::SimpleWindow(QWidget* parent) : QMainWindow(parent), viewer_(new Scrivo::TScrivo(this)) {
  setCentralWidget(viewer_);
  viewer_->SetViewImages(true);
  viewer_->SetDefBackground(platform::clWindow);
  viewer_->SetHistoryMaxCount(50);
  viewer_->OnHotSpotCovered = [this](QObject*, const std::string& src) {
    statusBar()->showMessage(platform::ToQString(src));
  };
  // A followed link may show another document: the title follows each load.
  viewer_->OnProcessing = [this](QObject*, bool on) {
    if (!on) UpdateTitle();
  };
  resize(900, 700);
  statusBar();

  auto* open = new QAction(tr("Open"), this);
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, &SimpleWindow::OpenDialog);
  auto* back = new QAction(tr("Back"), this);
  back->setShortcuts({QKeySequence::Back, QKeySequence(Qt::Key_Backspace)});
  connect(back, &QAction::triggered, this, [this] { GoHistory(1); });
  auto* forward = new QAction(tr("Forward"), this);
  forward->setShortcut(QKeySequence::Forward);
  connect(forward, &QAction::triggered, this, [this] { GoHistory(-1); });
  auto* quit = new QAction(tr("Quit"), this);
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);
  addActions({open, back, forward, quit});
  UpdateTitle();
}

void SimpleWindow::Open(const std::string& file) {
  try {
    Scrivo::LoadAnyFile(*viewer_, file);
  } catch (const std::exception& e) {
    platform::ReportError(e.what());
  }
  UpdateTitle();
}

void SimpleWindow::OpenDialog() {
  const QString name = QFileDialog::getOpenFileName(this, tr("Open"), QString(),
                                                    tr("Documents (*.htm *.html *.txt *.gif *.jpg *.jpeg *.png "
                                                       "*.bmp);;All files (*)"));
  if (!name.isEmpty()) Open(name.toStdString());
}

void SimpleWindow::GoHistory(int delta) {
  Scrivo::TScrivo& v = *viewer_;
  const int index = v.HistoryPos + delta;
  if (index < 0 || index >= static_cast<int>(v.HistoryFiles.size())) return;
  const std::string file = v.HistoryFiles[static_cast<std::size_t>(index)];
  const Scrivo::PositionObj* pos = v.HistoryPositions[index];
  // Stepping through the history shows an entry; the lists stay as they were.
  try {
    std::vector<std::string> files = v.HistoryFiles, titles = v.HistoryTitles;
    std::vector<std::pair<int32_t, uint8_t>> positions;
    for (const auto& p : v.HistoryPositions) positions.emplace_back(p->Pos, p->FileKind);
    const uint8_t kind = pos->FileKind;
    const int32_t at = pos->Pos;
    if (kind == Scrivo::fkText)
      v.LoadPlainText(file);
    else if (kind == Scrivo::fkImage)
      v.LoadPicture(file);
    else
      v.LoadFile(file);
    v.SetScrollPosition(at);
    // Put the lists back as they were, now pointing at the entry shown.
    v.HistoryFiles = files;
    v.HistoryTitles = titles;
    v.HistoryPositions.Clear();
    for (const auto& [p, k] : positions) v.HistoryPositions.Add(std::make_unique<Scrivo::PositionObj>(p, k));
    v.HistoryPos = static_cast<int16_t>(index);
  } catch (const std::exception& e) {
    platform::ReportError(e.what());
  }
  UpdateTitle();
}

void SimpleWindow::UpdateTitle() {
  const std::string title = viewer_->DocTitle();
  setWindowTitle(title.empty() ? QStringLiteral("Orlanta") : platform::ToQString(title) + " - Orlanta");
}

}  // namespace demo
