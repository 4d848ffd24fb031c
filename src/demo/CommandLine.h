#pragma once
// The program's command line:
//   orlanta [FILE]                       the window, showing FILE (a name or a file:// URL)
//   orlanta --render FILE --width W [--height H] [--zoom PERCENT] --out PAGE.png
//   orlanta --print FILE --pdf OUT.pdf [--from N] [--to M]
//   orlanta --help | --version
// Qt's own options (-style, -platform, ...) may stand beside these; the
// application object takes them out first.
#include <QStringList>
#include <string>

class QApplication;

namespace demo {

enum class Mode { Window, Help, Version, Render, Print };

// What the raw arguments ask for, before the application object exists
// (it decides whether a display is needed).
Mode ModeOf(int argc, char** argv);

// False when no display can be reached: no platform named on the command
// line or in QT_QPA_PLATFORM, and neither DISPLAY nor WAYLAND_DISPLAY set.
bool HasDisplay(int argc, char** argv);
extern const char* const kNoDisplayMessage;
// Until the application object stands: a display that is named but cannot
// be reached ends the program with kNoDisplayMessage and exit code 1 instead
// of Qt's abort.
void ExitCleanlyWithoutDisplay();

// Name, version, organisation, desktop file and icon of the application.
void SetApplicationIdentity(QApplication& app);

struct CommandLine {
  Mode Kind = Mode::Window;
  std::string File;  // Window: an absolute name (or empty); Render: as given
  std::string Out;
  int Width = 0, Height = 0;
  int Zoom = 100;  // Render: percent, 30 to 300
};

// Reads the arguments (the application's, program name first). Returns -1
// when the program is to go on with c, else the exit code: 0 after printing
// the help or the version to standard output, 2 after printing what is wrong
// to standard error.
int ParseCommandLine(const QStringList& arguments, CommandLine& c);

// A FILE argument as the name to open: a file:// URL becomes its local name
// (with its "#anchor"), a relative name is taken from the current directory.
std::string FileArgument(const QString& argument);

}  // namespace demo
