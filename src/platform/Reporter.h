#pragma once
// The one place where errors meet the user. The program installs a reporter
// that shows message boxes; tests install one that records the messages, so
// that nothing ever blocks waiting for a click.
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ReportKind { Error, Warning, Information };

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Report(ReportKind kind, const std::string& message) = 0;
};

// Writes to stderr; the default until a program installs another.
class StderrReporter : public Reporter {
 public:
  void Report(ReportKind kind, const std::string& message) override;
};

// Keeps every message for a test to read.
class RecordingReporter : public Reporter {
 public:
  void Report(ReportKind kind, const std::string& message) override;
  const std::vector<std::string>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<std::string> messages_;
};

void SetReporter(std::unique_ptr<Reporter> reporter);
Reporter& GetReporter();

// Shorthand for an error box with an OK button.
inline void ReportError(const std::string& message) { GetReporter().Report(ReportKind::Error, message); }

}  // namespace platform
