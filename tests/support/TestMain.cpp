// Shared main of every test program: a QApplication on the offscreen
// platform (fonts, images, widgets and the clipboard need one), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/Reporter.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Message boxes must never block a test: record them instead.
  platform::SetReporter(std::make_unique<platform::RecordingReporter>());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
