#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QGuiApplication>

#include "platform/Reporter.h"

namespace fuzz {

namespace {

// Messages of the engine are part of normal behaviour on bad input; only a
// crash or a broken invariant is a finding.
class SilentReporter : public platform::Reporter {
 public:
  void Report(platform::ReportKind, const std::string&) override {}
};

void Start(int* argc, char*** argv, bool widgets) {
  static QGuiApplication* app = nullptr;
  if (app) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept alive for the whole process: libFuzzer never returns to main.
  app = widgets ? new QApplication(*argc, *argv) : new QGuiApplication(*argc, *argv);
  platform::SetReporter(std::make_unique<SilentReporter>());
}

}  // namespace

void StartQt(int* argc, char*** argv) { Start(argc, argv, false); }
void StartQtWidgets(int* argc, char*** argv) { Start(argc, argv, true); }

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
