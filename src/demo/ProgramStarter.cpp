/*
 * Passes each request straight to Qt, as a detached process or to the desktop's handler, and
 * returns Qt's answer.
 */
#include "ProgramStarter.h"

#include <QDesktopServices>
#include <QProcess>

namespace demo {

bool DesktopStarter::Start(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool DesktopStarter::OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace demo
