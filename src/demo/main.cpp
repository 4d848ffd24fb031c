// orlanta [FILE]
// orlanta --render FILE --width W [--height H] --out PAGE.png
// orlanta --print FILE --pdf OUT.pdf [--from N] [--to M]
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "Print.h"
#include "Scrivo/Render.h"
#include "SimpleWindow.h"
#include "platform/Reporter.h"
#include "platform/Text1252.h"

namespace {

class MessageBoxReporter : public platform::Reporter {
 public:
  void Report(platform::ReportKind kind, const std::string& message) override {
    const QString text = platform::ToQString(message);
    switch (kind) {
      case platform::ReportKind::Error: QMessageBox::critical(nullptr, "Orlanta", text); break;
      case platform::ReportKind::Warning: QMessageBox::warning(nullptr, "Orlanta", text); break;
      case platform::ReportKind::Information: QMessageBox::information(nullptr, "Orlanta", text); break;
    }
  }
};

constexpr const char* kUsage =
    "usage: orlanta [FILE]\n"
    "       orlanta --render FILE --width W [--height H] --out PAGE.png\n"
    "       orlanta --print FILE --pdf OUT.pdf [--from N] [--to M]\n";

struct RenderArgs {
  std::string file, out;
  int width = 0, height = 0;
};

bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// Returns 0 when the arguments are good, else prints why and returns 2.
int ParseRender(int argc, char** argv, RenderArgs& a) {
  bool haveWidth = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--render" && hasValue)
      a.file = argv[++i];
    else if (arg == "--out" && hasValue)
      a.out = argv[++i];
    else if (arg == "--width" && hasValue) {
      if (!ParseInt(argv[++i], a.width)) {
        std::fprintf(stderr, "orlanta: bad width: %s\n", argv[i]);
        return 2;
      }
      haveWidth = true;
    } else if (arg == "--height" && hasValue) {
      if (!ParseInt(argv[++i], a.height)) {
        std::fprintf(stderr, "orlanta: bad height: %s\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "orlanta: unexpected argument: %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (a.file.empty() || a.out.empty() || !haveWidth) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return 0;
}

int Render(const RenderArgs& a) {
  try {
    const QImage image = Scrivo::RenderFile(a.file, a.width, a.height);
    if (!image.save(QString::fromStdString(a.out), "PNG")) {
      std::fprintf(stderr, "orlanta: cannot write %s\n", a.out.c_str());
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
  const bool render = argc > 1 && std::strcmp(argv[1], "--render") == 0;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (demo::IsPrintCommand(argc, argv)) {
    // Printing to a file needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return demo::PrintCommand(argc, argv);
  }
  RenderArgs args;
  if (render) {
    if (const int rc = ParseRender(argc, argv, args)) return rc;
    // Rendering needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  } else if (argc > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  QApplication app(argc, argv);
  if (render) return Render(args);  // errors go to stderr (the default reporter)

  platform::SetReporter(std::make_unique<MessageBoxReporter>());
  demo::SimpleWindow window;
  window.show();
  if (argc > 1) {
    // The file opens once the window is on the screen.
    const std::string file = argv[1];
    QTimer::singleShot(0, &window, [&window, file] { window.Open(file); });
  }
  return app.exec();
}
