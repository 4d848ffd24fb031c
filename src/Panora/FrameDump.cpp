#include "Panora/FrameDump.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "Panora/Panora.h"

namespace Panora {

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

std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string Rect(const QWidget* w, const QWidget* root) {
  const QPoint p = w->mapTo(root, QPoint(0, 0));
  std::ostringstream s;
  s << p.x() << " " << p.y() << " " << w->width() << " " << w->height();
  return s.str();
}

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
    default: return "both";
  }
}

void PrintSet(const TSubFrameSet& set, const QWidget* root, int indent, std::ostream& out);

void PrintFrame(const TFrame& f, const QWidget* root, int indent, std::ostream& out) {
  const char* show = "empty";
  if (f.DocViewer) {
    show = f.ShowsError                              ? "error"
           : f.DocViewer->FileKind == Scrivo::fkText  ? "text"
           : f.DocViewer->FileKind == Scrivo::fkImage ? "image"
                                                      : "html";
  } else if (f.NestedSet) {
    show = "set";
  }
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
  const QPointF local = w->mapFrom(root, at);
  QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

QWidget* WidgetAt(QWidget* root, QPoint at) {
  QWidget* w = root->childAt(at);
  return w ? w : root;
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
  panora.TopSet->NoteFocus(viewer);
  viewer->setFocus(Qt::MouseFocusReason);
  viewer->HotUrl = url;
  viewer->HotTarget = target;
  viewer->FollowHotSpot();
}

void DragMouse(TPanora& panora, QPoint from, QPoint to) {
  QWidget* w = WidgetAt(&panora, from);
  // The move to the press point sets the cursor that the press reads; the
  // widget pressed has the mouse until the release.
  SendMouse(w, &panora, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  SendMouse(w, &panora, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, &panora, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, &panora, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

std::string CursorAt(TPanora& panora, QPoint at) {
  QWidget* w = WidgetAt(&panora, at);
  SendMouse(w, &panora, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  const Qt::CursorShape shape = w->cursor().shape();
  return shape == Qt::SplitVCursor ? "vsplit" : shape == Qt::SplitHCursor ? "hsplit" : "other";
}

}  // namespace Panora
