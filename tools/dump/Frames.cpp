// orlanta-dump frames FILE [--width W] [--height H] [STEPS...]
// Opens FILE in a framed viewer of that client size (offscreen) and prints
// its tree of sets and frames; steps after the file run once it is open,
// and the histories follow the tree (Panora/FrameDump.h).
#include <QApplication>

#include <cstdlib>
#include <memory>

#include "DumpCommands.h"
#include "Panora/FrameDump.h"

namespace dump {

namespace {

std::unique_ptr<QApplication> StartWidgets() {
  if (QCoreApplication::instance()) return nullptr;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "orlanta-dump";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

int FramesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto app = StartWidgets();
  return Panora::RunFramesDump(args, out, err);
}

const TDumpCommand kFrames("frames", Panora::kFramesDumpUsage, FramesCommand);

}  // namespace

}  // namespace dump
