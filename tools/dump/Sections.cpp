// orlanta-dump sections FILE [--width N]
// orlanta-dump layout FILE --width N
// orlanta-dump text FILE [--width N]
#include <QApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "DumpCommands.h"
#include "Htmlsubs/SectionList.h"
#include "platform/Text.h"
#include "reader/SectionDump.h"

namespace dump {

namespace {

// The width the text command lays out at when none is given.
constexpr int kDefaultTextWidth = 640;

struct TArgs {
  std::string File;
  int Width = -1;  // -1: not given
};

// Accepts the file and --width in either order. A repeated --width overrides the earlier one,
// while a second file name is an error. On failure the message is already written and out may be
// partly filled.
bool ParseArgs(const std::vector<std::string>& args, TArgs& out, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A --width without a value fails this test, and its leading dashes keep it from being taken
    // as the file, so it ends as an unexpected argument.
    if (args[i] == "--width" && i + 1 < args.size()) {
      char* end = nullptr;
      const long w = std::strtol(args[i + 1].c_str(), &end, 10);
      // *end rejects trailing characters, as in "640px". An empty value parses as 0 and falls to
      // the lower bound.
      if (!end || *end || w < 1 || w > 30000) {
        err << "bad width: " << args[i + 1] << "\n";
        return false;
      }
      out.Width = static_cast<int>(w);
      ++i;
    } else if (out.File.empty() && args[i].rfind("--", 0) != 0) {
      out.File = args[i];
    } else {
      err << "unexpected argument: " << args[i] << "\n";
      return false;
    }
  }
  if (out.File.empty()) {
    err << "no file named\n";
    return false;
  }
  return true;
}

// Fonts need a GUI application, and form controls (their frames come from
// the widget style) a widget application; the dumps run without a display.
std::unique_ptr<QApplication> StartGui() {
  // Null means that an application already exists and belongs to someone else; callers only hold
  // the result and never use it.
  if (QCoreApplication::instance()) return nullptr;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv, so they must outlive this function.
  static int argc = 1;
  static char name[] = "orlanta-dump";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

// The copied text (UTF-8) has CR LF line breaks; a terminal and diff want LF.
std::string ReadableText(const std::string& text) {
  std::string lf;
  lf.reserve(text.size());
  // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", but a lone CR stays.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  return lf;
}

enum class TWhat { Sections, Layout, Text };

// The common body of the three commands. Returns 2 for bad arguments, 1 when reading, layout or
// dumping throws, and 0 otherwise.
int Run(TWhat what, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TArgs a;
  if (!ParseArgs(args, a, err)) return 2;
  if (what == TWhat::Layout && a.Width < 0) {
    err << "layout needs --width N\n";
    return 2;
  }
  // Declared before the document so that it is destroyed after it.
  auto app = StartGui();
  Htmlsubs::TSectionList document(nullptr, nullptr);
  HtmlReader::TAnchorList anchors;
  try {
    HtmlReader::ReadForDump(a.File, document, anchors);
    // Only the 12 is new; the other arguments hand back the document's own values. It comes before
    // the layouts below so that they use it.
    document.SetDefaults(document.FaceName, document.FixedFaceName, 12, document.TextColor, document.LinkColor,
                         document.BackgroundColor);
    switch (what) {
      case TWhat::Sections:
        // Without a width the sections are dumped as read, with no layout.
        if (a.Width > 0) HtmlReader::LayoutForDump(document, a.Width);
        out << HtmlReader::DumpSections(document, anchors);
        break;
      case TWhat::Layout:
        HtmlReader::LayoutForDump(document, a.Width);
        out << HtmlReader::DumpLayout(document);
        break;
      case TWhat::Text:
        HtmlReader::LayoutForDump(document, a.Width > 0 ? a.Width : kDefaultTextWidth);
        out << ReadableText(HtmlReader::CopyAllText(document));
        break;
    }
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int SectionsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(TWhat::Sections, args, out, err);
}
int LayoutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(TWhat::Layout, args, out, err);
}
int TextCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(TWhat::Text, args, out, err);
}

const TDumpCommand kSections("sections", "FILE [--width N]", SectionsCommand);
const TDumpCommand kLayout("layout", "FILE --width N", LayoutCommand);
const TDumpCommand kText("text", "FILE [--width N]", TextCommand);

}  // namespace

}  // namespace dump
