/*
 * Gives tests absolute source paths, a scratch directory that lives as long as its TempDir object,
 * and the recorded reporter messages as one string.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/Reporter.h"

namespace testsupport {

std::string SourcePath(const std::string& relative) {
  return std::string(ORLANTA_SOURCE_DIR) + "/" + relative;
}

TempDir::TempDir() {
  QTemporaryDir dir(QDir::tempPath() + "/orlanta-test-XXXXXX");
  // The local QTemporaryDir would otherwise delete the directory at the end of this constructor;
  // removal is left to ~TempDir.
  dir.setAutoRemove(false);
  path_ = dir.path().toStdString();
}

TempDir::~TempDir() { QDir(QString::fromStdString(path_)).removeRecursively(); }

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  QString full = QString::fromStdString(path_ + "/" + name);
  // Creates missing parent folders, so a name like "sub/a.htm" works.
  QDir().mkpath(QFileInfo(full).path());
  QFile f(full);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return full.toStdString();
}

std::string TakeReports() {
  // With any other reporter installed the result is empty.
  auto* rec = dynamic_cast<platform::RecordingReporter*>(&platform::GetReporter());
  if (!rec) return {};
  std::string all;
  for (const auto& m : rec->Messages()) {
    if (!all.empty()) all += "\n";
    all += m;
  }
  rec->Clear();
  return all;
}

}  // namespace testsupport
