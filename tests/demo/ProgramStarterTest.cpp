// The real program starter: the arguments reach the program as they are,
// with no shell in between to split or interpret them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "demo/ProgramStarter.h"
#include "support/TestSupport.h"

namespace {

TEST(DesktopStarter, StartsTheProgramWithItsArgumentsUntouched) {
  testsupport::TempDir dir;
  // Through a shell this would be two commands; here it is one folder name
  // (with folders on the way, made by -p).
  const QString folder = QString::fromStdString(dir.Path());
  const QString name = folder + "/a b; touch " + folder + "/c";
  demo::DesktopStarter starter;
  ASSERT_TRUE(starter.Start("/usr/bin/mkdir", {"-p", name}));
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(name) && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(QFileInfo::exists(name));
  EXPECT_FALSE(QFileInfo::exists(folder + "/c"));
  EXPECT_FALSE(starter.Start(folder + "/no-such-program", {}));
}

}  // namespace
