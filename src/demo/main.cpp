// orlanta [FILE]
// orlanta --render FILE --width W [--height H] [--zoom PERCENT] --out PAGE.png
// orlanta --print FILE --pdf OUT.pdf [--from N] [--to M]
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "HTMLAbt.h"
#include "OrlantaUnit.h"
#include "Panora/Render.h"
#include "Print.h"
#include "Settings.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace {

class MessageBoxReporter : public platform::Reporter {
 public:
  void Report(platform::ReportKind kind, const std::string& message) override {
    const QString text = platform::ToQString(message);
    QWidget* parent = QApplication::activeWindow();
    switch (kind) {
      case platform::ReportKind::Error:
        QMessageBox::critical(parent, "Orlanta", text);
        break;
      case platform::ReportKind::Warning:
        QMessageBox::warning(parent, "Orlanta", text);
        break;
      case platform::ReportKind::Information:
        QMessageBox::information(parent, "Orlanta", text);
        break;
    }
  }
};

int Render(const demo::CommandLine& c) {
  try {
    const QImage image = Panora::RenderFile(c.File, c.Width, c.Height, c.Zoom / 100.0);
    if (!image.save(QString::fromStdString(c.Out), "PNG")) {
      std::fprintf(stderr, "orlanta: cannot write %s\n", c.Out.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orlanta: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const demo::Mode mode = demo::ModeOf(argc, argv);
  if (mode != demo::Mode::Window) {
    // Help, the version, rendering and printing to a file need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  } else if (!demo::HasDisplay(argc, argv)) {
    std::fputs(demo::kNoDisplayMessage, stderr);
    return 1;
  }
  if (mode == demo::Mode::Window) demo::ExitCleanlyWithoutDisplay();
  QApplication app(argc, argv);
  demo::SetApplicationIdentity(app);

  demo::CommandLine c;
  if (const int rc = demo::ParseCommandLine(app.arguments(), c); rc >= 0) return rc;
  if (c.Kind == demo::Mode::Print) {
    const demo::Settings settings;
    return demo::PrintCommand(argc, argv, settings);
  }
  if (c.Kind == demo::Mode::Render) return Render(c);

  platform::SetReporter(std::make_unique<MessageBoxReporter>());
  demo::TForm1 window;
  window.StartFile = c.File;
  window.show();
  return app.exec();
}
