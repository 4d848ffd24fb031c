/*
 * Turns the live state of a component into text and drives it with synthetic mouse and link steps.
 * RunFramesDump parses its arguments into a TFramesArgs, opens the file in a TPanora kept off the
 * screen, runs the steps in order and prints what results. CollectFrames fixes the numbering that
 * the named list, the history lines and the link step share, so a change to its order moves all
 * three. SettleEvents runs between the steps, so that each one and the final dump meet a settled
 * tree. The dump, click and drag functions do not settle events themselves; that is left to their
 * caller.
 */
#include "Panora/FrameDump.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "Panora/Panora.h"

namespace Panora {

namespace {

// The queued work, and the deletions the component asked for (outside an
// event loop nothing else delivers them).
void SettleEvents() {
  QCoreApplication::processEvents();
  // Comes second, so that deletions requested by the queued work just handled are delivered in the
  // same call.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Appends to frames without clearing it. Only the nested set a frame now shows is followed, so
// sets held merely by history entries are neither listed nor counted.
void CollectFrames(const TSubFrameSet& set, std::vector<TFrame*>& frames) {
  for (TFrameBase* child : set.Children) {
    if (auto* frame = qobject_cast<TFrame*>(child)) {
      frames.push_back(frame);
      if (frame->NestedSet) CollectFrames(*frame->NestedSet, frames);
    } else if (auto* sub = qobject_cast<TSubFrameSet*>(child)) {
      CollectFrames(*sub, frames);
    }
  }
}

namespace {

// Puts a backslash before quotes and backslashes, so the end of a value stays recognisable: a"b
// comes out as "a\"b".
std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// The position is mapped up the parent chain, so root has to be an ancestor of w.
std::string Rect(const QWidget* w, const QWidget* root) {
  const QPoint p = w->mapTo(root, QPoint(0, 0));
  std::ostringstream s;
  s << p.x() << " " << p.y() << " " << w->width() << " " << w->height();
  return s.str();
}

// A set of n children has n + 1 boundaries, 0 and n being its outer edges, hence the inclusive
// loop. With three children and both outer edges fixed the result is "0,3"; with nothing fixed it
// is "-", which keeps the field from being empty.
std::string FixedList(const TSubFrameSet& set) {
  std::string list;
  for (int i = 0; i <= set.DimCount && i <= kMaxDims; ++i)
    if (set.BoundaryFixed[static_cast<std::size_t>(i)]) list += (list.empty() ? "" : ",") + std::to_string(i);
  return list.empty() ? "-" : list;
}

const char* ScrollBarsName(Scrivo::TScrollStyle s) {
  switch (s) {
    case Scrivo::ssNone: return "none";
    case Scrivo::ssHorizontal: return "horizontal";
    case Scrivo::ssVertical: return "vertical";
    // Takes every style not named above, so a new style would print as "both" until it gets a
    // case.
    default: return "both";
  }
}

// Declared ahead because PrintFrame and PrintSet call each other.
void PrintSet(const TSubFrameSet& set, const QWidget* root, int indent, std::ostream& out);

void PrintFrame(const TFrame& f, const QWidget* root, int indent, std::ostream& out) {
  const char* show = "empty";
  if (f.DocViewer) {
    // The error test comes first, since an error page also sits in a viewer and would otherwise
    // print as the kind of its content.
    show = f.ShowsError                              ? "error"
           : f.DocViewer->FileKind == Scrivo::fkText  ? "text"
           : f.DocViewer->FileKind == Scrivo::fkImage ? "image"
                                                      : "html";
  } else if (f.NestedSet) {
    show = "set";
  }
  // A frame without a NAME and one with an empty NAME both print name="". Only the base name of
  // the source is shown, so the text does not depend on the directory the documents lie in.
  out << std::string(static_cast<std::size_t>(indent), ' ') << "TFrame " << Rect(&f, root)
      << " name=" << Quoted(f.HasName ? f.FrameName : std::string())
      << " src=" << Quoted(f.HasSource ? BaseNameOf(f.SourceName) : std::string()) << " show=" << show
      << " border=" << f.Bevel();
  if (f.DocViewer)
    out << " scrollbars=" << ScrollBarsName(f.DocViewer->ScrollBars()) << " margin=" << f.DocViewer->MarginWidth()
        << "," << f.DocViewer->MarginHeight();
  else
    out << " scrollbars=- margin=-";
  out << " noresize=" << (f.FixedSize ? "yes" : "no") << "\n";
  if (f.NestedSet) PrintSet(*f.NestedSet, root, indent + 2, out);
}

void PrintSet(const TSubFrameSet& set, const QWidget* root, int indent, std::ostream& out) {
  out << std::string(static_cast<std::size_t>(indent), ' ') << "TSubFrameSet " << Rect(&set, root) << " "
      << (set.IsRows ? "rows" : "cols") << " " << set.DimCount << " fixed=" << FixedList(set) << "\n";
  for (const TFrameBase* child : set.Children) {
    if (auto* frame = qobject_cast<const TFrame*>(child))
      PrintFrame(*frame, root, indent + 2, out);
    else if (auto* sub = qobject_cast<const TSubFrameSet*>(child))
      PrintSet(*sub, root, indent + 2, out);
  }
}

// The named list pairs each registered name with its frame's number from CollectFrames, counted
// from 1, as in "menu:1,main:2". A name whose frame the walk did not meet gets "?". The top line
// is written here and not by PrintSet because it carries more fields.
void PrintTree(TPanora& p, std::ostream& out) {
  const TFrameSet& top = *p.TopSet;
  std::vector<TFrame*> frames;
  CollectFrames(top, frames);
  std::string named;
  for (const auto& [name, frame] : top.NamedFrames) {
    const auto it = std::find(frames.begin(), frames.end(), frame);
    named += (named.empty() ? "" : ",") + name + ":" +
             (it == frames.end() ? std::string("?") : std::to_string(it - frames.begin() + 1));
  }
  out << "TFrameSet " << Rect(&top, &p) << " " << (top.IsRows ? "rows" : "cols") << " " << top.DimCount
      << " border=" << top.BorderSize << " outer=" << top.OuterBorder << " fixed=" << FixedList(top)
      << " title=" << Quoted(p.TopTitle()) << " file=" << Quoted(BaseNameOf(p.TopFileName()))
      << " named=" << (named.empty() ? "-" : named) << "\n";
  for (const TFrameBase* child : top.Children) {
    if (auto* frame = qobject_cast<const TFrame*>(child))
      PrintFrame(*frame, &p, 2, out);
    else if (auto* sub = qobject_cast<const TSubFrameSet*>(child))
      PrintSet(*sub, &p, 2, out);
  }
}

// Top entries are numbered from 0 with the newest first, the numbering GoToHistoryEntry takes, so
// current=0 means that nothing lies forward. Frames are numbered from 1.
void PrintHistory(TPanora& p, std::ostream& out) {
  out << "history current=" << p.HistoryCurrent() << " back=" << (p.BackButtonEnabled() ? "yes" : "no")
      << " forward=" << (p.FwdButtonEnabled() ? "yes" : "no") << "\n";
  int i = 0;
  for (const THistoryEntry& e : p.History())
    out << "  top " << i++ << " file=" << Quoted(BaseNameOf(e.Name)) << " title=" << Quoted(e.Title) << "\n";
  std::vector<TFrame*> frames;
  CollectFrames(*p.TopSet, frames);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const TFrame& f = *frames[k];
    // A frame without entries gets no line but still uses up its number, so K matches the link
    // step.
    if (f.LocalNames.empty()) continue;
    out << "  frame " << k + 1 << " index=" << f.LocalIndex << " entries=";
    for (std::size_t j = 0; j < f.LocalNames.size(); ++j)
      out << (j ? "," : "") << Quoted(BaseNameOf(f.LocalNames[j].Name));
    out << "\n";
  }
}

// A mouse event at a point of the viewer's client area, delivered to the
// widget w (which has the mouse while a button is held).
void SendMouse(QWidget* w, const QWidget* root, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // During a drag the point may lie outside w; the local coordinates are then negative or beyond
  // its size, as with a real mouse grab. sendEvent returns after the handlers have run, so the
  // event can live on the stack.
  const QPointF local = w->mapFrom(root, at);
  QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

// childAt gives null where no child covers the point, and the component itself then takes the
// event.
QWidget* WidgetAt(QWidget* root, QPoint at) {
  QWidget* w = root->childAt(at);
  return w ? w : root;
}


// Kind is the option without its dashes. Args stay text until RunStep reads them, so a bad number
// fails that one step and not the whole command line.
struct TStep {
  std::string Kind;               // "link", "back", ...
  std::vector<std::string> Args;
};

struct TFramesArgs {
  std::string File;
  int Width = 800, Height = 600;
  std::vector<TStep> Steps;
};

// Accepts s only if the whole of it is a number from low to high; "12px" fails because strtol
// stops at the p. The test for an empty string is needed because strtol reads it as 0 with nothing
// left over. A number too large for long comes back as the limit of long, which lies outside the
// ranges passed here. On failure out keeps its value.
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
      // Counts the arguments after the option at i: with three arguments and --width at index 2, 2
      // + 1 < 3 fails and the message is printed. The values may themselves start with "--".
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
      // The optional TARGET is whatever follows the URL unless it starts with "--". A FILE placed
      // directly after "--link 1 a.htm" is therefore taken as the target, so FILE has to come
      // earlier or after another option.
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
      // The first free argument is the file; a second one falls through to the error below, as
      // does an unknown option.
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

void RunStep(TPanora& p, const TStep& step, std::ostream& out) {
  auto number = [](const std::string& s, long low, long high) {
    int v = 0;
    // The exception leaves RunStep and is reported by RunFramesDump under the number of the step.
    if (!ParseNumber(s, low, high, v)) throw std::runtime_error("bad number: " + s);
    return v;
  };
  if (step.Kind == "link") {
    ClickLinkInFrame(p, number(step.Args[0], 1, 100000), step.Args[1],
                             step.Args.size() > 2 ? step.Args[2] : std::string());
  } else if (step.Kind == "back") {
    p.StepBack();
  } else if (step.Kind == "forward") {
    p.StepForward();
  } else if (step.Kind == "reload") {
    p.ReloadAll();
  } else if (step.Kind == "history") {
    // The range is wider than any history, as GoToHistoryEntry ignores an index that names no
    // entry.
    p.GoToHistoryEntry(number(step.Args[0], -1000000, 1000000));
  } else if (step.Kind == "max") {
    p.SetHistoryMaxCount(number(step.Args[0], -32768, 32767));
  } else if (step.Kind == "drag") {
    DragMouse(p, QPoint(number(step.Args[0], -30000, 30000), number(step.Args[1], -30000, 30000)),
                      QPoint(number(step.Args[2], -30000, 30000), number(step.Args[3], -30000, 30000)));
  } else if (step.Kind == "cursor") {
    const QPoint at(number(step.Args[0], -30000, 30000), number(step.Args[1], -30000, 30000));
    out << "cursor " << at.x() << " " << at.y() << " " << CursorAt(p, at) << "\n";
  }
  // Skipped when a step throws, which is why the handler in RunFramesDump settles events too.
  SettleEvents();
}


}  // namespace

std::string DumpFrameTree(TPanora& panora) {
  std::ostringstream out;
  PrintTree(panora, out);
  return out.str();
}

std::string DumpHistory(TPanora& panora) {
  std::ostringstream out;
  PrintHistory(panora, out);
  return out.str();
}

void ClickLinkInFrame(TPanora& panora, int k, const std::string& url, const std::string& target) {
  std::vector<TFrame*> frames;
  CollectFrames(*panora.TopSet, frames);
  if (k < 1 || k > static_cast<int>(frames.size())) throw std::runtime_error("no frame " + std::to_string(k));
  Scrivo::TScrivo* viewer = frames[static_cast<std::size_t>(k - 1)]->DocViewer;
  if (!viewer) throw std::runtime_error("frame " + std::to_string(k) + " has no viewer");
  // NoteFocus is called directly because setFocus gives a widget the focus only once its window is
  // active, which a window kept off the screen need not be.
  panora.TopSet->NoteFocus(viewer);
  viewer->setFocus(Qt::MouseFocusReason);
  // FollowHotSpot takes no arguments, so the link has to be in place before the call.
  viewer->HotUrl = url;
  viewer->HotTarget = target;
  viewer->FollowHotSpot();
}

void DragMouse(TPanora& panora, QPoint from, QPoint to) {
  QWidget* w = WidgetAt(&panora, from);
  // The move to the press point sets the cursor that the press reads; the
  // widget pressed has the mouse until the release.
  SendMouse(w, &panora, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  // Follows Qt's convention for the two button arguments: the first is the button that changed,
  // the second those held afterwards. A move thus has no button but holds the left one, and the
  // release holds none.
  SendMouse(w, &panora, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, &panora, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, &panora, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Not a mere query: the move runs the mouse handlers, which may change the cursor and the boundary
// a later press would grab.
std::string CursorAt(TPanora& panora, QPoint at) {
  QWidget* w = WidgetAt(&panora, at);
  SendMouse(w, &panora, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  const Qt::CursorShape shape = w->cursor().shape();
  return shape == Qt::SplitVCursor ? "vsplit" : shape == Qt::SplitHCursor ? "hsplit" : "other";
}

const char* const kFramesDumpUsage =
    "FILE [--width W] [--height H] [--link K URL [TARGET]] [--back] [--forward] [--reload] [--history I] "
    "[--max N] [--drag X1 Y1 X2 Y2] [--cursor X Y]";

int RunFramesDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TFramesArgs a;
  if (!ParseFramesArgs(args, a, err)) return 2;
  TPanora panora;
  // Set before show(), so the widgets become visible to Qt and are laid out without a window
  // appearing.
  panora.setAttribute(Qt::WA_DontShowOnScreen);
  panora.resize(a.Width, a.Height);
  panora.SetHistoryMaxCount(6);
  panora.show();
  SettleEvents();
  try {
    panora.OpenFile(a.File);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
  SettleEvents();
  // Collects the cursor lines so that they precede the tree, while step errors go to err at once.
  std::ostringstream steps;
  for (std::size_t i = 0; i < a.Steps.size(); ++i) {
    try {
      RunStep(panora, a.Steps[i], steps);
    } catch (const std::exception& e) {
      // A failed step does not change the return value, which stays 0 once the file has opened.
      err << "step " << i + 1 << ": " << e.what() << "\n";
      SettleEvents();
    }
  }
  out << steps.str() << DumpFrameTree(panora);
  if (!a.Steps.empty()) out << DumpHistory(panora);
  return 0;
}

}  // namespace Panora
