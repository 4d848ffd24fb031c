// orlanta-qa-window: the program's own window on a real display (run it
// under xvfb-run), driven by simulated mouse and keys, with a screenshot of
// the screen after every step, so that a person can look at what a user sees.
//
//   xvfb-run -s "-screen 0 1024x768x24" orlanta-qa-window OUTDIR FILE...
//
// For each file: open, page down twice, drag a selection over the middle,
// hover the first link found (the status line shows it), click it (the link
// is followed), back with Alt+Left, Tab to a form control and type into
// it, then the window at 420 pixels wide and End. Pictures are OUTDIR/NN-STEP.png; OUTDIR must exist.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "Panora/Panora.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "demo/OrlantaUnit.h"
#include "demo/ProgramStarter.h"
#include "demo/Settings.h"
#include "platform/Reporter.h"

namespace {

void Wait(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Tour {
 public:
  Tour(demo::TForm1& w, QString dir) : w_(w), dir_(std::move(dir)) {}

  void Shot(const char* step) {
    Wait(150);
    const QString name = QString("%1/%2-%3.png").arg(dir_).arg(n_++, 2, 10, QChar('0')).arg(step);
    QGuiApplication::primaryScreen()->grabWindow(0).save(name);
    std::printf("%s\n", name.toLocal8Bit().constData());
  }

  void Run(const std::string& file) {
    w_.OpenDocument(file);
    if (!w_.Panora->CurrentViewer()) return;
    Scrivo::TScrivo& v = *w_.Panora->CurrentViewer();
    QWidget* panel = v.Panel;
    Shot("open");
    v.setFocus();
    QTest::keyClick(&v, Qt::Key_PageDown);
    QTest::keyClick(&v, Qt::Key_PageDown);
    Shot("pagedown");
    const int pw = panel->width(), ph = panel->height();
    // A first click focuses the viewer; the drag after it selects.
    QTest::mouseClick(panel, Qt::LeftButton, {}, {pw / 4, ph / 3});
    QTest::mousePress(panel, Qt::LeftButton, {}, {pw / 4, ph / 3});
    QTest::mouseMove(panel, {pw / 2, ph / 2});
    QTest::mouseMove(panel, {3 * pw / 4, 2 * ph / 3});
    QTest::mouseRelease(panel, Qt::LeftButton, {}, {3 * pw / 4, 2 * ph / 3});
    Shot("drag");
    QTest::keyClick(&v, Qt::Key_Home);
    Wait(100);
    // The first link from the top, by the viewer's own hit test.
    QPoint link(-1, -1);
    for (int y = 4; y < ph && link.x() < 0; y += 6)
      for (int x = 4; x < pw; x += 6) {
        HTMLUn2::TUrlTarget t;
        Htmlsubs::TFormControlObj* c = nullptr;
        if (v.LinkAtPanel(x, y, t, c) && !c) {
          link = {x, y};
          break;
        }
      }
    if (link.x() >= 0) {
      QTest::mouseMove(panel, link);
      Shot("hover");
      QTest::mouseClick(panel, Qt::LeftButton, {}, link);
      Shot("followed");
      QTest::keyClick(&v, Qt::Key_Left, Qt::AltModifier);
      Shot("back");
    }
    // Tab to the first form control (when there is one) and type.
    QTest::keyClick(&v, Qt::Key_Tab);
    if (QWidget* f = QApplication::focusWidget(); f && f != &v) {
      QTest::keyClicks(f, "typed");
      QTest::keyClick(f, Qt::Key_Tab);
      Shot("typed");
    }
    w_.resize(420, 600);
    // The display applies the new size later; the layout for it must be done first.
    Wait(600);
    QTest::keyClick(&v, Qt::Key_End);
    Shot("narrow-end");
    w_.resize(900, 700);
  }

 private:
  demo::TForm1& w_;
  QString dir_;
  int n_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: orlanta-qa-window OUTDIR FILE...\n");
    return 2;
  }
  // A message box would wait for a click that never comes.
  platform::SetReporter(std::make_unique<platform::StderrReporter>());
  // Programs and desktop handlers a link would start are only named, and
  // the tour's settings stay out of the user's.
  class PrintingStarter : public demo::ProgramStarter {
   public:
    bool Start(const QString& program, const QStringList& arguments) override {
      std::printf("would start %s %s\n", qPrintable(program), qPrintable(arguments.join(' ')));
      return true;
    }
    bool OpenWithDesktop(const QUrl& url) override {
      std::printf("would open %s\n", qPrintable(url.toString()));
      return true;
    }
  } starter;
  demo::Settings settings(QString::fromLocal8Bit(argv[1]) + "/orlanta-qa-window.ini");
  demo::TForm1 window(demo::WindowServices{&starter, nullptr, nullptr, &settings});
  window.move(0, 0);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  QApplication::setActiveWindow(&window);
  Tour tour(window, QString::fromLocal8Bit(argv[1]));
  for (int i = 2; i < argc; ++i) tour.Run(argv[i]);
  return 0;
}
