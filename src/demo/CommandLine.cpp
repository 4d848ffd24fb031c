/*
 * Reads the command line in two stages. ModeOf and HasDisplay scan the raw argv with plain string
 * compares and need no application object, while ParseCommandLine runs Qt's parser over the
 * argument list and fills a CommandLine. A display that is named but does not answer is caught
 * between the two by a message handler, which ExitCleanlyWithoutDisplay has to install before the
 * application object is constructed.
 */
#include "CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HTMLAbt.h"

namespace demo {

const char* const kNoDisplayMessage =
    "orlanta: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none that answers).\n"
    "To draw a page without one:  orlanta --render FILE --width W --out PAGE.png\n"
    "             or print it:    orlanta --print FILE --pdf OUT.pdf\n";

Mode ModeOf(int argc, char** argv) {
  Mode mode = Mode::Window;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h") || !std::strcmp(a, "-?") || !std::strcmp(a, "--help-all"))
      return Mode::Help;
    if (!std::strcmp(a, "--version") || !std::strcmp(a, "-v")) return Mode::Version;
    if (!std::strcmp(a, "--render")) mode = Mode::Render;
    if (!std::strcmp(a, "--print")) mode = Mode::Print;
  }
  return mode;
}

// Looks only at whether a platform or display is named, not whether it works. A DISPLAY that
// points to a dead server still gives true, and that case is left to NoDisplayHandler. A variable
// that is set but empty counts as unset.
bool HasDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform")) return true;
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

namespace {

// The handler that was active before NoDisplayHandler; messages that do not concern the platform
// plugin are passed on to it.
QtMessageHandler previousHandler = nullptr;

void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Recognises the failure by a piece of Qt's message text. Other fatal messages go to the
  // previous handler and then end in Qt's usual abort.
  if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
    std::fputs(kNoDisplayMessage, stderr);
    std::fflush(stderr);
    // Qt aborts as soon as a handler returns from a fatal message, so the program has to end here.
    // _Exit runs no destructors or exit handlers and need not flush streams, which is why stderr
    // is flushed first.
    std::_Exit(1);
  }
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void ExitCleanlyWithoutDisplay() { previousHandler = qInstallMessageHandler(NoDisplayHandler); }

void SetApplicationIdentity(QApplication& app) {
  app.setApplicationName(QStringLiteral("orlanta"));
  app.setApplicationDisplayName(QStringLiteral("Orlanta"));
  app.setApplicationVersion(QString::fromLatin1(kVersion));
  app.setOrganizationName(QStringLiteral("Orlanta"));
  app.setDesktopFileName(QStringLiteral(ORLANTA_APP_ID));
  QIcon icon = QIcon::fromTheme(QStringLiteral(ORLANTA_APP_ID));
  // A theme without this icon gives a null QIcon; the picture built into the program's resources
  // then takes its place.
  if (icon.isNull()) icon = QIcon(QStringLiteral(":/orlanta/icon.png"));
  app.setWindowIcon(icon);
}

std::string FileArgument(const QString& argument) {
  if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    const QUrl url(argument);
    QString name = url.toLocalFile();
    if (url.hasFragment()) name += QLatin1Char('#') + url.fragment();
    return name.toStdString();
  }
  // An absolute name passes through unchanged. Whether the file exists is not checked here.
  return QDir::current().absoluteFilePath(argument).toStdString();
}

namespace {

// Accepts whole numbers from 0 to 1000000, both ends included. out is written only on success, so
// a default already stored there survives bad input.
bool ToInt(const QString& text, int& out) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < 0 || v > 1000000) return false;
  out = v;
  return true;
}

// Returns the exit code for wrong usage, so that a caller can report and leave in one statement.
int Fail(const QString& message) {
  std::fprintf(stderr, "orlanta: %s\nTry 'orlanta --help'.\n", message.toLocal8Bit().constData());
  return 2;
}

}  // namespace

// The cases are tested in a fixed order: help, version, print, render, window; the first that
// applies decides. c is filled step by step, so after a failure it may be partly set and is
// meaningful only when the result is -1.
int ParseCommandLine(const QStringList& arguments, CommandLine& c) {
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Orlanta, a browser for local HTML files."));
  const QCommandLineOption help = p.addHelpOption();
  const QCommandLineOption version = p.addVersionOption();
  const QCommandLineOption render(QStringLiteral("render"),
                                  QStringLiteral("Draw FILE to a PNG picture, without a window."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Width of the picture in pixels."),
                                 QStringLiteral("W"));
  const QCommandLineOption height(QStringLiteral("height"),
                                  QStringLiteral("Height of the picture (default: the whole page)."),
                                  QStringLiteral("H"));
  const QCommandLineOption zoom(QStringLiteral("zoom"),
                                QStringLiteral("Zoom of the page in percent, 30 to 300 (default: 100)."),
                                QStringLiteral("PERCENT"));
  const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG file to write."),
                               QStringLiteral("PAGE.png"));
  const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Print FILE to a PDF file, without a window."),
                                 QStringLiteral("FILE"));
  const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("The PDF file to write."),
                               QStringLiteral("OUT.pdf"));
  const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First page to print."), QStringLiteral("N"));
  const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last page to print."), QStringLiteral("M"));
  for (const auto& o : {render, width, height, zoom, out, print, pdf, from, to}) p.addOption(o);
  p.addPositionalArgument(QStringLiteral("FILE"),
                          QStringLiteral("The HTML, text or picture file to open (a name or a file:// URL)."),
                          QStringLiteral("[FILE]"));
  // parse() only reports errors, whereas process() would print and exit by itself. This keeps the
  // exit codes in this function's hands.
  if (!p.parse(arguments)) return Fail(p.errorText());
  if (p.isSet(help)) {
    // "Usage: orlanta ...", whatever path the program was started by.
    QString text = p.helpText();
    // The help text starts with the path from the first argument, and only that first occurrence
    // is replaced: "/usr/bin/orlanta [options]" becomes "orlanta [options]". With no arguments, -1
    // skips the step.
    if (const int at = arguments.isEmpty() ? -1 : text.indexOf(arguments.first()); at >= 0)
      text.replace(at, arguments.first().size(), QStringLiteral("orlanta"));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (p.isSet(version)) {
    std::printf("orlanta %s\n", kVersion);
    return 0;
  }
  const QStringList files = p.positionalArguments();
  if (p.isSet(print)) {
    // The print options are read by the print command itself.
    c.Kind = Mode::Print;
    // Leaving before the render test means that --print wins here when both are given.
    return -1;
  }
  if (p.isSet(render)) {
    c.Kind = Mode::Render;
    c.File = p.value(render).toStdString();
    c.Out = p.value(out).toStdString();
    // The page to draw is the value of --render itself, so a positional argument is always one too
    // many. Unlike in window mode, the name does not go through FileArgument.
    if (!files.isEmpty()) return Fail(QStringLiteral("unexpected argument: ") + files.first());
    if (!p.isSet(width) || c.Out.empty()) return Fail(QStringLiteral("--render needs --width and --out"));
    if (!ToInt(p.value(width), c.Width)) return Fail(QStringLiteral("bad width: ") + p.value(width));
    if (p.isSet(height) && !ToInt(p.value(height), c.Height))
      return Fail(QStringLiteral("bad height: ") + p.value(height));
    // ToInt stores the number before the range is tested, so "--zoom 20" puts 20 in c.Zoom and
    // then fails. Without the option the test is skipped and c.Zoom keeps its default of 100.
    if (p.isSet(zoom) && (!ToInt(p.value(zoom), c.Zoom) || c.Zoom < 30 || c.Zoom > 300))
      return Fail(QStringLiteral("bad zoom (30 to 300 percent): ") + p.value(zoom));
    return -1;
  }
  // Reached only without --render and --print, so these options have nothing to act on. They are
  // refused rather than ignored, for example with "--width belongs to --render or --print".
  for (const auto& o : {width, height, zoom, out, pdf, from, to})
    if (p.isSet(o)) return Fail(QStringLiteral("--%1 belongs to --render or --print").arg(o.names().first()));
  if (files.size() > 1) return Fail(QStringLiteral("only one FILE can be opened: ") + files.join(QLatin1Char(' ')));
  c.Kind = Mode::Window;
  if (!files.isEmpty()) c.File = FileArgument(files.first());
  return -1;
}

}  // namespace demo
