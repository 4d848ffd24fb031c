/*
 * Keeps the program's memory in one QSettings store, under keys grouped by window, open, font and
 * view. Values are mostly mended on reading rather than on writing: lost files are dropped,
 * missing colours get defaults and the zoom is clamped.
 */
#include "Settings.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include "Scrivo/Scrivo.h"

namespace demo {

// QSettings finds its place from the application's organisation and name, so these must be set
// before.
Settings::Settings() : s_(std::make_unique<QSettings>()) {}

Settings::Settings(const QString& iniFile) : s_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

Settings::~Settings() = default;

QByteArray Settings::Geometry() const { return s_->value("window/geometry").toByteArray(); }

QByteArray Settings::WindowState() const { return s_->value("window/state").toByteArray(); }

void Settings::SetWindow(const QByteArray& geometry, const QByteArray& state) {
  s_->setValue("window/geometry", geometry);
  s_->setValue("window/state", state);
}

QString Settings::LastDirectory() const { return s_->value("open/lastDirectory").toString(); }

void Settings::SetLastDirectory(const QString& dir) { s_->setValue("open/lastDirectory", dir); }

QStringList Settings::RecentFiles() const {
  QStringList kept;
  for (const QString& f : s_->value("open/recent").toStringList())
    if (QFileInfo(f).isFile() && !kept.contains(f)) kept << f;
  while (kept.size() > kMaxRecent) kept.removeLast();
  return kept;
}

// Starts from the filtered list, so vanished files leave the store here too. Adding b to a, b, c
// gives b, a, c; an eleventh file pushes out the last.
void Settings::AddRecentFile(const QString& file) {
  QStringList list = RecentFiles();
  list.removeAll(file);
  list.prepend(file);
  while (list.size() > kMaxRecent) list.removeLast();
  s_->setValue("open/recent", list);
}

void Settings::ClearRecentFiles() { s_->remove("open/recent"); }

std::optional<DefaultFont> Settings::Font() const {
  // The name marks whether a font was saved; each of the other keys has its own fallback.
  if (!s_->contains("font/name")) return std::nullopt;
  DefaultFont f;
  f.Name = s_->value("font/name").toString().toStdString();
  f.Color = s_->value("font/color", platform::clBtnText).toInt();
  f.Size = s_->value("font/size", 12).toInt();
  f.LinkColor = s_->value("font/linkColor", platform::clBlue).toInt();
  f.Background = s_->value("font/background", platform::clWhite).toInt();
  return f;
}

void Settings::SetFont(const DefaultFont& f) {
  s_->setValue("font/name", QString::fromStdString(f.Name));
  s_->setValue("font/color", f.Color);
  s_->setValue("font/size", f.Size);
  s_->setValue("font/linkColor", f.LinkColor);
  s_->setValue("font/background", f.Background);
}

double Settings::Zoom() const {
  bool ok = false;
  const double z = s_->value("view/zoom", 1.0).toDouble(&ok);
  // Tested before clamping, because NaN would pass through clamp unchanged.
  if (!ok || !std::isfinite(z)) return 1.0;
  return std::clamp(z, Scrivo::kMinZoom, Scrivo::kMaxZoom);
}

// Stored as given; Zoom limits it on reading.
void Settings::SetZoom(double factor) { s_->setValue("view/zoom", factor); }

void Settings::Sync() { s_->sync(); }

}  // namespace demo
