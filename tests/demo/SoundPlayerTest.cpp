// The real sound player on the machine's media framework: whatever the
// audio output (there may be none), opening a file ends in a notice, and a
// file that is no sound reports failure instead of leaving the page waiting.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "demo/SoundPlayer.h"
#include "support/TestSupport.h"

namespace {

// Waits for the player's next notice; -1 when none came in time.
int NextNotice(demo::QtSoundPlayer& player, int ms) {
  int notice = -1;
  player.OnNotify = [&](bool ok) { notice = ok ? 1 : 0; };
  QElapsedTimer t;
  t.start();
  while (notice < 0 && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return notice;
}

TEST(QtSoundPlayer, OpeningASoundEndsInANotice) {
  demo::QtSoundPlayer player;
  player.Open(QString::fromStdString(testsupport::SourcePath("samples/chime.wav")));
  ASSERT_EQ(NextNotice(player, 10000), 1);
  // A play ends in a notice too (its end, or a failure when there is no
  // audio output), and a second play after it.
  player.Play();
  const int first = NextNotice(player, 10000);
  EXPECT_NE(first, -1);
  player.Close();
}

TEST(QtSoundPlayer, AFileThatIsNoSoundReportsFailure) {
  testsupport::TempDir dir;
  const std::string bad = dir.Write("bad.wav", "this is not a sound at all");
  demo::QtSoundPlayer player;
  player.Open(QString::fromStdString(bad));
  EXPECT_EQ(NextNotice(player, 10000), 0);
}

}  // namespace
