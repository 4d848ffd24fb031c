#pragma once
// Small helpers shared by the test programs.
#include <string>
#include <string_view>

#include "platform/TextDecoding.h"

namespace testsupport {

// The engine's text of Windows-1252 bytes (how most tests write their
// characters: "caf\xE9").
inline platform::TText W(std::string_view bytes) {
  return platform::DecodeAs(bytes, {platform::TCharsetKind::Windows1252, {}});
}
// The engine's text of UTF-8 bytes.
inline platform::TText U(std::string_view utf8) { return platform::FromUtf8(utf8); }

// Absolute path of a file in the source tree, e.g. SourcePath("samples/index.htm").
std::string SourcePath(const std::string& relative);

// A fresh temporary directory for one test, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Writes a file below the directory and returns its absolute path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The messages the recording reporter has seen since the last call, joined by "\n".
std::string TakeReports();

}  // namespace testsupport
