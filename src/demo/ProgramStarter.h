#pragma once
// How the program hands things to the rest of the desktop: it starts
// programs (a program file and its arguments, never through a shell) and
// opens files and addresses it cannot show itself with the desktop's
// default application. DesktopStarter does both for real; tests put a
// recording stand-in in its place.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace demo {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // True when the program was started.
  virtual bool Start(const QString& program, const QStringList& arguments) = 0;
  // True when the desktop took the file or address.
  virtual bool OpenWithDesktop(const QUrl& url) = 0;
};

class DesktopStarter : public ProgramStarter {
 public:
  bool Start(const QString& program, const QStringList& arguments) override;
  bool OpenWithDesktop(const QUrl& url) override;
};

}  // namespace demo
