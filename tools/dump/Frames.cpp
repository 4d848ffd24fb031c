// orlanta-dump frames FILE [--width W] [--height H] [STEPS...]
// Opens FILE in a framed viewer of that client size (offscreen) and prints
// its tree of sets and frames, rectangles in the viewer's client pixels.
// Steps run in order once the page is open: --link K URL [TARGET], --back,
// --forward, --reload, --history I, --max N, --drag X1 Y1 X2 Y2, --cursor X Y.
// The histories follow the tree.
#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>

#include "DumpCommands.h"
#include "Panora/FrameDump.h"
#include "Panora/Panora.h"

namespace dump {

namespace {

struct TStep {
  std::string Kind;               // "link", "back", ...
  std::vector<std::string> Args;
};

struct TFramesArgs {
  std::string File;
  int Width = 800, Height = 600;
  std::vector<TStep> Steps;
};

bool ParseNumber(const std::string& s, long low, long high, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || !end || *end || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFramesArgs(const std::vector<std::string>& args, TFramesArgs& a, std::ostream& err) {
  auto isOption = [](const std::string& s) { return s.rfind("--", 0) == 0; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto need = [&](std::size_t n) {
      if (i + n < args.size()) return true;
      err << arg << " needs " << n << " value" << (n == 1 ? "" : "s") << "\n";
      return false;
    };
    if (arg == "--width" || arg == "--height") {
      if (!need(1)) return false;
      int v = 0;
      if (!ParseNumber(args[i + 1], 1, 30000, v)) {
        err << "bad " << arg.substr(2) << ": " << args[i + 1] << "\n";
        return false;
      }
      (arg == "--width" ? a.Width : a.Height) = v;
      ++i;
    } else if (arg == "--link") {
      if (!need(2)) return false;
      TStep s{"link", {args[i + 1], args[i + 2]}};
      i += 2;
      if (i + 1 < args.size() && !isOption(args[i + 1])) s.Args.push_back(args[++i]);
      a.Steps.push_back(s);
    } else if (arg == "--back" || arg == "--forward" || arg == "--reload") {
      a.Steps.push_back({arg.substr(2), {}});
    } else if (arg == "--history" || arg == "--max") {
      if (!need(1)) return false;
      a.Steps.push_back({arg.substr(2), {args[i + 1]}});
      ++i;
    } else if (arg == "--drag") {
      if (!need(4)) return false;
      a.Steps.push_back({"drag", {args[i + 1], args[i + 2], args[i + 3], args[i + 4]}});
      i += 4;
    } else if (arg == "--cursor") {
      if (!need(2)) return false;
      a.Steps.push_back({"cursor", {args[i + 1], args[i + 2]}});
      i += 2;
    } else if (a.File.empty() && !isOption(arg)) {
      a.File = arg;
    } else {
      err << "unexpected argument: " << arg << "\n";
      return false;
    }
  }
  if (a.File.empty()) {
    err << "no file named\n";
    return false;
  }
  return true;
}

std::unique_ptr<QApplication> StartWidgets() {
  if (QCoreApplication::instance()) return nullptr;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "orlanta-dump";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

void RunStep(Panora::TPanora& p, const TStep& step, std::ostream& out) {
  auto number = [](const std::string& s, long low, long high) {
    int v = 0;
    if (!ParseNumber(s, low, high, v)) throw std::runtime_error("bad number: " + s);
    return v;
  };
  if (step.Kind == "link") {
    Panora::ClickLinkInFrame(p, number(step.Args[0], 1, 100000), step.Args[1],
                             step.Args.size() > 2 ? step.Args[2] : std::string());
  } else if (step.Kind == "back") {
    p.StepBack();
  } else if (step.Kind == "forward") {
    p.StepForward();
  } else if (step.Kind == "reload") {
    p.ReloadAll();
  } else if (step.Kind == "history") {
    p.GoToHistoryEntry(number(step.Args[0], -1000000, 1000000));
  } else if (step.Kind == "max") {
    p.SetHistoryMaxCount(number(step.Args[0], -32768, 32767));
  } else if (step.Kind == "drag") {
    Panora::DragMouse(p, QPoint(number(step.Args[0], -30000, 30000), number(step.Args[1], -30000, 30000)),
                      QPoint(number(step.Args[2], -30000, 30000), number(step.Args[3], -30000, 30000)));
  } else if (step.Kind == "cursor") {
    const QPoint at(number(step.Args[0], -30000, 30000), number(step.Args[1], -30000, 30000));
    out << "cursor " << at.x() << " " << at.y() << " " << Panora::CursorAt(p, at) << "\n";
  }
  QCoreApplication::processEvents();
}

int FramesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TFramesArgs a;
  if (!ParseFramesArgs(args, a, err)) return 2;
  auto app = StartWidgets();
  Panora::TPanora panora;
  panora.setAttribute(Qt::WA_DontShowOnScreen);
  panora.resize(a.Width, a.Height);
  panora.SetHistoryMaxCount(6);
  panora.show();
  QCoreApplication::processEvents();
  try {
    panora.OpenFile(a.File);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
  QCoreApplication::processEvents();
  std::ostringstream steps;
  for (std::size_t i = 0; i < a.Steps.size(); ++i) {
    try {
      RunStep(panora, a.Steps[i], steps);
    } catch (const std::exception& e) {
      err << "step " << i + 1 << ": " << e.what() << "\n";
      QCoreApplication::processEvents();
    }
  }
  out << steps.str() << Panora::DumpFrameTree(panora);
  if (!a.Steps.empty()) out << Panora::DumpHistory(panora);
  return 0;
}

const TDumpCommand kFrames("frames",
                           "FILE [--width W] [--height H] [--link K URL [TARGET]] [--back] [--forward] "
                           "[--reload] [--history I] [--max N] [--drag X1 Y1 X2 Y2] [--cursor X Y]",
                           FramesCommand);

}  // namespace

}  // namespace dump
