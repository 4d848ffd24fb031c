#pragma once
// What the program remembers between runs (QSettings): the window's
// geometry and state, the folder the open dialog was last in, the recently
// opened files (newest first, at most kMaxRecent), the default font and
// colours chosen in the font dialog, and the zoom last chosen.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "platform/Colors.h"

class QSettings;

namespace demo {

struct DefaultFont {
  std::string Name;
  platform::TColor Color;
  int Size;
  platform::TColor LinkColor;
  platform::TColor Background;
};

class Settings {
 public:
  static constexpr int kMaxRecent = 10;

  // The user's settings of the program.
  Settings();
  // Settings kept in an INI file of that name (what tests use).
  explicit Settings(const QString& iniFile);
  ~Settings();

  QByteArray Geometry() const;
  QByteArray WindowState() const;
  void SetWindow(const QByteArray& geometry, const QByteArray& state);

  QString LastDirectory() const;
  void SetLastDirectory(const QString& dir);

  // The recent files that still exist, newest first.
  QStringList RecentFiles() const;
  // Puts a file at the top of the list (once), dropping the oldest beyond kMaxRecent.
  void AddRecentFile(const QString& file);
  void ClearRecentFiles();

  std::optional<DefaultFont> Font() const;
  void SetFont(const DefaultFont& font);

  // The zoom factor a new window starts with: 1 when none is stored or the
  // stored one is no number; else clamped to the viewer's range.
  double Zoom() const;
  void SetZoom(double factor);

  void Sync();

 private:
  std::unique_ptr<QSettings> s_;
};

}  // namespace demo
