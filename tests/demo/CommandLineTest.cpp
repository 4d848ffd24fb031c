// The program's command line: which mode, which file, and the exit codes of
// help, version and mistakes.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include "demo/CommandLine.h"

namespace {

// One command line and its expected outcome. The mode and the file are compared only when rc is
// -1, so in the other rows they have no effect.
struct Case {
  QStringList args;  // after the program name
  int rc;            // -1: the program goes on
  demo::Mode kind;
  std::string file;  // "@" + name: the name taken from the current directory
};

TEST(CommandLine, ModesFilesAndExitCodes) {
  // A window file is made absolute and a file URL is decoded with its fragment kept, while a
  // render file stays as typed. Rendering needs a width and an output, and zoom must be a whole
  // percentage: 250 passes, but 20, 301 and 1.5 do not. Print mode leaves File empty.
  const Case cases[] = {
      {{}, -1, demo::Mode::Window, ""},
      {{"page.htm"}, -1, demo::Mode::Window, "@page.htm"},
      {{"/tmp/a b.htm"}, -1, demo::Mode::Window, "/tmp/a b.htm"},
      {{"file:///tmp/a%20b.htm"}, -1, demo::Mode::Window, "/tmp/a b.htm"},
      {{"file:///tmp/p.htm#sec2"}, -1, demo::Mode::Window, "/tmp/p.htm#sec2"},
      {{"--help"}, 0, demo::Mode::Window, ""},
      {{"--version"}, 0, demo::Mode::Window, ""},
      {{"a.htm", "b.htm"}, 2, demo::Mode::Window, ""},
      {{"--no-such"}, 2, demo::Mode::Window, ""},
      {{"--width", "5", "a.htm"}, 2, demo::Mode::Window, ""},
      {{"--render", "a.htm", "--width", "300", "--out", "a.png"}, -1, demo::Mode::Render, "a.htm"},
      {{"--render", "a.htm", "--out", "a.png"}, 2, demo::Mode::Render, "a.htm"},
      {{"--render", "a.htm", "--width", "wide", "--out", "a.png"}, 2, demo::Mode::Render, "a.htm"},
      {{"--render", "a.htm", "--width", "300", "--zoom", "250", "--out", "a.png"}, -1, demo::Mode::Render, "a.htm"},
      {{"--render", "a.htm", "--width", "300", "--zoom", "20", "--out", "a.png"}, 2, demo::Mode::Render, ""},
      {{"--render", "a.htm", "--width", "300", "--zoom", "301", "--out", "a.png"}, 2, demo::Mode::Render, ""},
      {{"--render", "a.htm", "--width", "300", "--zoom", "1.5", "--out", "a.png"}, 2, demo::Mode::Render, ""},
      {{"--zoom", "200", "a.htm"}, 2, demo::Mode::Window, ""},
      {{"--print", "a.htm", "--pdf", "a.pdf"}, -1, demo::Mode::Print, ""},
  };
  for (const auto& c : cases) {
    // Names the arguments in a failure, since all rows share the same checks.
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // A new object for each row, so nothing carries over from the one before.
    demo::CommandLine line;
    const int rc = demo::ParseCommandLine(QStringList{"orlanta"} + c.args, line);
    EXPECT_EQ(rc, c.rc);
    if (rc != -1) continue;
    EXPECT_EQ(line.Kind, c.kind);
    // rfind with position 0 tests the prefix alone. "@page.htm" becomes the current directory plus
    // "/page.htm"; an empty string has no "@" and is compared as it is.
    const std::string want =
        c.file.rfind('@', 0) == 0
            ? QDir::current().absoluteFilePath(QString::fromStdString(c.file.substr(1))).toStdString()
            : c.file;
    EXPECT_EQ(line.File, want);
  }
}

TEST(CommandLine, RenderTakesAZoomInPercent) {
  demo::CommandLine line;
  ASSERT_EQ(demo::ParseCommandLine({"orlanta", "--render", "a.htm", "--width", "300", "--out", "a.png"}, line), -1);
  // Without --zoom the value is 100.
  EXPECT_EQ(line.Zoom, 100);
  ASSERT_EQ(demo::ParseCommandLine(
                {"orlanta", "--render", "a.htm", "--width", "300", "--zoom", "30", "--out", "a.png"}, line),
            -1);
  // 30 is accepted, while the table above has 20 refused. The same object is parsed into again, so
  // the new value must replace the 100.
  EXPECT_EQ(line.Zoom, 30);
}

// ModeOf works on the plain argc and argv, so the mode can be found before a Qt application object
// is created.
TEST(CommandLine, TheModeIsKnownBeforeTheApplicationExists) {
  auto mode = [](std::vector<const char*> args) {
    args.insert(args.begin(), "orlanta");
    // The const_cast only fits the type of argv; ModeOf must not write to these literals. It must
    // also go by the count, as no null pointer closes the array.
    return demo::ModeOf(static_cast<int>(args.size()), const_cast<char**>(args.data()));
  };
  EXPECT_EQ(mode({}), demo::Mode::Window);
  EXPECT_EQ(mode({"x.htm"}), demo::Mode::Window);
  // Help wins over a mode named earlier on the line.
  EXPECT_EQ(mode({"--render", "x.htm", "--help"}), demo::Mode::Help);
  EXPECT_EQ(mode({"-v"}), demo::Mode::Version);
  EXPECT_EQ(mode({"--print", "x.htm"}), demo::Mode::Print);
}

}  // namespace
