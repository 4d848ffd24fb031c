/*
 * Sends each message through one process-wide reporter, which starts as the stderr one and which
 * SetReporter replaces.
 */
#include "platform/Reporter.h"

#include <cstdio>

namespace platform {

namespace {
// Built on first use, so even a report made during static initialisation finds a reporter.
std::unique_ptr<Reporter>& Current() {
  static std::unique_ptr<Reporter> reporter = std::make_unique<StderrReporter>();
  return reporter;
}
}  // namespace

void StderrReporter::Report(ReportKind kind, const std::string& message) {
  const char* label = kind == ReportKind::Error ? "error" : kind == ReportKind::Warning ? "warning" : "info";
  std::fprintf(stderr, "%s: %s\n", label, message.c_str());
}

void RecordingReporter::Report(ReportKind, const std::string& message) { messages_.push_back(message); }

void SetReporter(std::unique_ptr<Reporter> reporter) {
  // Null is ignored, so GetReporter can dereference unchecked.
  if (reporter) Current() = std::move(reporter);
}

Reporter& GetReporter() { return *Current(); }

}  // namespace platform
