/*
 * Shows a fixed-size About window in which an HTML viewer, set in a sunken panel, displays a short
 * page with the program's version. The constructor does all the work: it sets the viewer's
 * defaults, loads the text from Page, adds the OK button and centres the window.
 */
#include "HTMLAbt.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "Scrivo/Scrivo.h"
#include "platform/Text.h"

namespace demo {

std::string TAboutBox::Page() {
  // Starting with a std::string makes each + join text; two plain character pointers could not be
  // added.
  return std::string(
             "<body bgcolor=\"ffffeb\" text=\"000080\"><center><h1>Orlanta</h1>"
             "<font color=\"Maroon\">A demo program for the Panora component</font><br>"
             "<h3>Version ") +
         kVersion + "</h3></center></body>";
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setWindowTitle(tr("About"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(306, 184);

  Panel1 = new QFrame(this);
  Panel1->setGeometry(0, 0, 306, 137);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);

  Viewer = new Scrivo::TScrivo(Panel1);
  // Positions are relative to the panel: 304 by 135 at (1, 1) inside 306 by 137 leaves one pixel
  // on each side for the frame line.
  Viewer->setGeometry(1, 1, 304, 135);
  Viewer->setCursor(Qt::IBeamCursor);
  Viewer->SetViewImages(false);
  // A disabled widget takes no mouse or keyboard input, so the page is only looked at.
  Viewer->setEnabled(false);
  Viewer->SetBorderStyle(Scrivo::htSingle);
  Viewer->SetHistoryMaxCount(0);
  Viewer->SetNoSelect(true);
  Viewer->SetScrollBars(Scrivo::ssNone);
  Viewer->PrintMarginLeft = Viewer->PrintMarginRight = Viewer->PrintMarginTop = Viewer->PrintMarginBottom = 2.0;
  Viewer->SetDefPreFontName("Courier New");
  // The desktop's own interface face, at 9 points, in navy.
  Viewer->SetDefFontName(platform::Utf8FromQString(QApplication::font().family()));
  Viewer->SetDefFontSize(9);
  Viewer->SetDefFontColor(platform::clNavy);
  // Held in a variable so that data() and size() below refer to the same string.
  const std::string page = Page();
  Viewer->LoadFromChars(page.data(), static_cast<int32_t>(page.size()));

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this);
  BitBtn1->setGeometry(114, 146, 77, 30);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    // For a free area of 1920 by 1040 at the origin the centres are (959, 519) and (152, 91), so
    // the window goes to (807, 428). Without a primary screen the position is left to the system.
    move(r.center() - rect().center());
  }
}

}  // namespace demo
