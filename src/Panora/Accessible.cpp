// The frames' accessible interfaces (see Accessible.h).
#include "Panora/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "Panora/Frames.h"

namespace Panora {

namespace {

// Tells assistive tools what a frame is and what it is called. InstallFrameAccessibles registers
// Factory with Qt, which calls it when an interface is wanted; role() and text() then both depend
// on OfFrameSet, asked anew at each call.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class TFrameAccessible : public QAccessibleWidget {
 public:
  explicit TFrameAccessible(TFrame* frame) : QAccessibleWidget(frame, QAccessible::Pane) {}

  // Null while the frame is being freed.
  TFrame* Frame() const { return qobject_cast<TFrame*>(object()); }
  // A frame of a frame set, rather than the frame of a document without frames.
  bool OfFrameSet() const {
    TFrame* f = Frame();
    if (!f) return false;
    const TSubFrameSet* owner = f->OwnerSet;
    // Only an unnamed frame that is the single child of the master set itself counts as a plain
    // document.
    return f->HasName || !owner || owner->Children.size() > 1 || owner != static_cast<TSubFrameSet*>(f->MasterSet);
  }
  QAccessible::Role role() const override { return OfFrameSet() ? QAccessible::Pane : QAccessible::Client; }
  QString text(QAccessible::Text t) const override {
    TFrame* f = Frame();
    if (t != QAccessible::Name || !f || !OfFrameSet()) return QAccessibleWidget::text(t);
    // The frame's own name comes first, then the title of its document; without a viewer the name
    // is empty.
    if (f->HasName && !f->FrameName.empty()) return FromUtf8(f->FrameName);
    return f->DocViewer ? FromUtf8(f->DocViewer->DocTitle()) : QString();
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("Panora::TFrame"))
    if (auto* frame = qobject_cast<TFrame*>(object)) return new TFrameAccessible(frame);
  // Null lets Qt go on to its other factories.
  return nullptr;
}

}  // namespace

void InstallFrameAccessibles() {
  // The static's initializer runs once, so repeated calls do not register the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace Panora
