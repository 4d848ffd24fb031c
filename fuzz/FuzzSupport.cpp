#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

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

}  // namespace

void StartQt(int* argc, char*** argv) {
  static QGuiApplication* app = nullptr;
  if (app) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept alive for the whole process: libFuzzer never returns to main.
  app = new QGuiApplication(*argc, *argv);
  platform::SetReporter(std::make_unique<SilentReporter>());
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
