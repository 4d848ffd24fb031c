/*
 * Turns DOS-style names into paths on this file system by walking them from the root, one
 * component at a time, and looking each up in the directory matched so far. The existence tests,
 * the comparison and the whole-file read all go through MapFileName, while the extension and path
 * helpers work on the text alone and touch no disk.
 */
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>

namespace platform {

namespace {

bool IsDriveLetter(const std::string& s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// Finds the entry of dir that matches name exactly, else case-blind.
// Returns an empty string when there is none.
QString MatchEntry(const QDir& dir, const QString& name) {
  // The listing below leaves these two out, so they are passed through here.
  if (name == "." || name == "..") return name;
  if (QFileInfo::exists(dir.filePath(name))) return name;
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // When several entries differ only in case, the first one listed wins.
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  return {};
}

}  // namespace

std::string MapFileName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  // "c:\docs\a.htm" becomes "/docs/a.htm", but "c:a.htm" becomes "a.htm" and is taken from the
  // current directory.
  if (IsDriveLetter(s)) s.erase(0, 2);
  if (s.empty()) return QDir::currentPath().toStdString();

  QString path = QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
  if (!path.startsWith('/')) path = QDir::currentPath() + "/" + path;

  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  QString built = "/";
  // Once a component fails to match, the remaining ones are appended as spelled, without further
  // lookups.
  bool matched = true;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const bool last = i == parts.size() - 1;
    QString part = parts[i];
    if (matched) {
      QDir dir(built);
      QString hit = MatchEntry(dir, part);
      // With only "page.html" on disk, "Page.htm" fails, then "Page.html" is tried and matches it
      // case-blind.
      if (hit.isEmpty() && last && part.endsWith(".htm", Qt::CaseInsensitive)) hit = MatchEntry(dir, part + "l");
      if (hit.isEmpty())
        matched = false;
      else
        part = hit;
    }
    if (!built.endsWith('/')) built += '/';
    built += part;
  }
  QFileInfo info(built);
  if (matched && info.exists()) {
    // Resolves symbolic links as well, so a link and its target compare equal in SameFileName.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical.toLocal8Bit().toStdString();
  }
  return QDir::cleanPath(built).toLocal8Bit().toStdString();
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  QFileInfo info(QString::fromLocal8Bit(MapFileName(name).c_str()));
  return info.exists() && info.isFile();
}

// An empty name maps to the current directory, which exists, so it is refused before mapping.
bool DirectoryExists(const std::string& name) {
  if (name.empty()) return false;
  QFileInfo info(QString::fromLocal8Bit(MapFileName(name).c_str()));
  return info.exists() && info.isDir();
}

bool SameFileName(const std::string& a, const std::string& b) { return MapFileName(a) == MapFileName(b); }

bool IsHtmExtension(const std::string& ext) {
  std::string e;
  for (char c : ext) e += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e == ".htm" || e == ".html";
}

std::string ExtractFileExt(const std::string& name) {
  const auto sep = name.find_last_of("/\\:");
  const auto dot = name.find_last_of('.');
  // A dot before the last separator belongs to a directory: "a.b\c" has no extension.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  return name.substr(dot);
}

std::string ExtractFilePath(const std::string& name) {
  const auto sep = name.find_last_of("/\\:");
  // A colon counts as a separator, so "c:a.htm" gives "c:".
  return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
  QFile f(QString::fromLocal8Bit(MapFileName(name).c_str()));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray data = f.readAll();
  if (f.error() != QFile::NoError) return false;
  // Assigned only after a complete read, so a failure leaves the caller's bytes unchanged.
  bytes.assign(data.constData(), static_cast<size_t>(data.size()));
  return true;
}

}  // namespace platform
