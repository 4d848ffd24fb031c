// The panels of the tree, the geometry of the sets, and what the frame-set
// reader calls on them.
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <optional>

#include "HTMLUn2/Helpers.h"
#include "HTMLUn2/Symbols.h"
#include "Panora/Panora.h"
#include "platform/Colors.h"
#include "reader/Builder.h"

namespace Panora {

using namespace HTMLUn2;

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The largest bevel and border width: they are 16-bit values.
constexpr int kMaxBorder = 32767;

// Children past the twentieth of a set are read into this and dropped,
// with everything nested in them: no frame, no name.
class TDiscardSet : public HtmlReader::TFrameSetTarget {
 public:
  explicit TDiscardSet(HtmlReader::TFrameSetHost host) : host_(std::move(host)) {}
  void ApplyFrameSetAttributes(const TAttributeList&) override {}
  void AppendFrame(const TAttributeList&, const std::string&) override {}
  TFrameSetTarget& AddSubFrameSet() override { return *this; }
  void FinishSet() override {}
  bool IsTopSet() const override { return false; }
  QObject* ScriptSender() override { return nullptr; }
  HtmlReader::TFrameSetHost Host() const override { return host_; }

 private:
  HtmlReader::TFrameSetHost host_;
};

// Marks a layout walk of the tree in progress.
struct TLayoutScope {
  explicit TLayoutScope(TFrameSet& m) : master(m) { master.LayingOut = true; }
  ~TLayoutScope() { master.LayingOut = false; }
  TLayoutScope(const TLayoutScope&) = delete;
  TLayoutScope& operator=(const TLayoutScope&) = delete;
  TFrameSet& master;
};

}  // namespace

// ----------------------------------------------------------------- TFrameBase

TFrameBase::TFrameBase(QWidget* parent, TFrameSet* master) : QWidget(parent), MasterSet(master) {
  setMouseTracking(true);
}

void TFrameBase::SetBevel(int width) {
  width = std::clamp(width, 0, kMaxBorder);
  if (width == bevel_) return;
  bevel_ = width;
  update();
}

QRect TFrameBase::ClientRect() const {
  const int b = bevel_;
  return QRect(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

void TFrameBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Every panel shows the component's colour.
  const TPanora* host = MasterSet ? MasterSet->HostViewer : nullptr;
  p.fillRect(rect(), platform::ToQColor(host ? host->DefBackground() : platform::clBtnFace));
  // A lowered bevel: shadow at the top and left, highlight at the bottom
  // and right, one line per pixel of its width.
  const int w = std::min(bevel_, std::min(width(), height()) / 2 + 1);
  if (w <= 0) return;
  const QColor shadow = platform::ToQColor(platform::clBtnShadow);
  const QColor light = platform::ToQColor(platform::clBtnHighlight);
  for (int i = 0; i < w; ++i) {
    const int r = width() - 1 - i, b = height() - 1 - i;
    p.setPen(shadow);
    p.drawLine(i, i, r, i);
    p.drawLine(i, i, i, b);
    p.setPen(light);
    p.drawLine(i, b, r, b);
    p.drawLine(r, i, r, b);
  }
}

void TFrameBase::mousePressEvent(QMouseEvent* event) {
  const Scrivo::TMouseButton button = Scrivo::MouseButtonOf(event->button());
  const Scrivo::TShiftState shift = Scrivo::ShiftStateOf(event->modifiers(), event->buttons());
  const QPoint pos = event->position().toPoint();
  TPanora* host = MasterSet ? MasterSet->HostViewer : nullptr;
  if (mouseToHost_) {
    if (host && host->OnMouseDown) host->OnMouseDown(this, button, shift, pos.x(), pos.y());
    return;
  }
  BorderMouseDown(this, button, shift, pos.x(), pos.y());
}

void TFrameBase::mouseMoveEvent(QMouseEvent* event) {
  const Scrivo::TShiftState shift = Scrivo::ShiftStateOf(event->modifiers(), event->buttons());
  const QPoint pos = event->position().toPoint();
  TPanora* host = MasterSet ? MasterSet->HostViewer : nullptr;
  if (mouseToHost_) {
    if (host && host->OnMouseMove) host->OnMouseMove(this, shift, pos.x(), pos.y());
    return;
  }
  BorderMouseMove(this, shift, pos.x(), pos.y());
}

void TFrameBase::mouseReleaseEvent(QMouseEvent* event) {
  const Scrivo::TMouseButton button = Scrivo::MouseButtonOf(event->button());
  const Scrivo::TShiftState shift = Scrivo::ShiftStateOf(event->modifiers(), event->buttons());
  const QPoint pos = event->position().toPoint();
  TPanora* host = MasterSet ? MasterSet->HostViewer : nullptr;
  if (mouseToHost_) {
    if (host && host->OnMouseUp) host->OnMouseUp(this, button, shift, pos.x(), pos.y());
    return;
  }
  BorderMouseUp(this, button, shift, pos.x(), pos.y());
}

// --------------------------------------------------------------- TSubFrameSet

TSubFrameSet::TSubFrameSet(QWidget* owner, TFrameSet* master) : TFrameBase(owner, master) {
  // The top set sets its own master and border after this.
  if (master) BorderSize = master->BorderSize;
}

TSubFrameSet::~TSubFrameSet() { DeleteChildren(); }

void TSubFrameSet::DeleteChildren() {
  while (!Children.empty()) {
    TFrameBase* child = Children.back();
    Children.pop_back();
    delete child;
  }
}

bool TSubFrameSet::IsTopSet() const { return static_cast<const TSubFrameSet*>(MasterSet) == this; }

HtmlReader::TFrameSetHost TSubFrameSet::Host() const {
  return MasterSet && MasterSet->HostViewer ? MasterSet->HostViewer->ReaderHost() : HtmlReader::TFrameSetHost{};
}

void TSubFrameSet::ApplyFrameSetAttributes(const TAttributeList& attributes) {
  // 1. ROWS divides the set into rows.
  if (const TAttribute* rows = attributes.Find(syRows)) {
    IsRows = true;
    DimCount = ParseDimensionList(rows->Utf8(), DimSpec);
  }
  // 2. COLS is used unless ROWS gave two or more values.
  if (const TAttribute* cols = attributes.Find(syCols); cols && DimCount <= 1) {
    IsRows = false;
    DimCount = ParseDimensionList(cols->Utf8(), DimSpec);
  }
  // 3. Borders are the top set's to decide: BORDER, else FRAMEBORDER, gives
  //    every frame's bevel; what it leaves of 2 pixels goes round the set.
  if (!IsTopSet()) return;
  const TAttribute* border = attributes.Find(syBorder);
  if (!border) border = attributes.Find(syFrameBorder);
  if (border) {
    // A negative width counts as none.
    BorderSize = std::clamp<int32_t>(border->Value, 0, kMaxBorder);
    OuterBorder = std::max(2 - BorderSize, 0);
    SetBevel(OuterBorder);
  } else {
    BorderSize = 2;
  }
}

TFrame* TSubFrameSet::NewFrame(const TAttributeList* attributes, const std::string& documentName) {
  if (static_cast<int>(Children.size()) >= kMaxDims) return nullptr;
  auto* frame = new TFrame(this, attributes, DirectoryOf(documentName));
  Children.push_back(frame);
  const int b = OuterBorder;
  frame->setGeometry(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
  frame->show();
  return frame;
}

void TSubFrameSet::AppendFrame(const TAttributeList& attributes, const std::string& fileName) {
  NewFrame(&attributes, fileName);
}

HtmlReader::TFrameSetTarget& TSubFrameSet::AddSubFrameSet() {
  if (static_cast<int>(Children.size()) >= kMaxDims) {
    if (!overflow_) overflow_ = std::make_unique<TDiscardSet>(Host());
    return *overflow_;
  }
  auto* set = new TSubFrameSet(this, MasterSet);
  Children.push_back(set);
  set->setGeometry(rect());
  set->show();
  return *set;
}

void TSubFrameSet::FinishSet() {
  const int children = static_cast<int>(Children.size());
  // 1. Children without a ROWS or COLS value get one share each.
  for (int i = DimCount + 1; i <= children; ++i) DimSpec[static_cast<std::size_t>(i)] = -1;
  DimCount = std::max(DimCount, children);
  // 2. Values without a child get an empty frame.
  while (static_cast<int>(Children.size()) < DimCount) NewFrame(nullptr, std::string());
  // 3. The bases the document gave.
  BaseHref = HtmlReader::DocumentBase();
  BaseTargetName = HtmlReader::DocumentBaseTarget();
}

void TSubFrameSet::ComputeDimensions(int x, int y, int width, int height) {
  ComputeSizes(DimSpec, DimCount, IsRows ? height : width, DimSize);
  DimTotal = 0;
  for (int i = 1; i <= DimCount; ++i) DimTotal += DimSize[static_cast<std::size_t>(i)];
  int offset = 0;
  const int n = std::min<int>(DimCount, static_cast<int>(Children.size()));
  for (int i = 1; i <= n; ++i) {
    const int size = DimSize[static_cast<std::size_t>(i)];
    TFrameBase* child = Children[static_cast<std::size_t>(i - 1)];
    if (IsRows)
      child->ComputeDimensions(x, y + offset, width, size);
    else
      child->ComputeDimensions(x + offset, y, size, height);
    offset += size;
  }
}

void TSubFrameSet::LayoutChildren() {
  if (Children.empty()) return;
  // The walk below places every set of the subtree itself; the resize
  // events that placing a panel raises on the way have nothing left to do.
  std::optional<TLayoutScope> scope;
  if (MasterSet && !MasterSet->LayingOut) scope.emplace(*MasterSet);
  const int b = OuterBorder;
  const QRect area(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
  const int size = IsRows ? area.height() : area.width();
  int offset = 0;
  BoundaryPos[0] = 0;
  const int n = std::min<int>(DimCount, static_cast<int>(Children.size()));
  for (int i = 1; i <= n; ++i) {
    // Each extent is rounded on its own: their sum may miss the area by a
    // pixel or two. A zero total (shares that rounded to nothing) gives 0.
    const int extent = std::max(0, MulDiv(DimSize[static_cast<std::size_t>(i)], size, DimTotal));
    TFrameBase* child = Children[static_cast<std::size_t>(i - 1)];
    if (IsRows)
      child->setGeometry(area.left(), area.top() + offset, area.width(), extent);
    else
      child->setGeometry(area.left() + offset, area.top(), extent, area.height());
    offset += extent;
    BoundaryPos[static_cast<std::size_t>(i)] = offset;
  }
  // Qt sends the resize events of hidden panels only when they are shown:
  // every set below is placed now, whether or not its size changed.
  for (TFrameBase* child : Children) {
    if (auto* set = qobject_cast<TSubFrameSet*>(child))
      set->LayoutChildren();
    else if (auto* frame = qobject_cast<TFrame*>(child))
      frame->PlaceContent();
  }
}

void TSubFrameSet::resizeEvent(QResizeEvent*) {
  if (MasterSet && MasterSet->LayingOut) return;
  LayoutChildren();
}

bool TSubFrameSet::HasFixedBorders() {
  bool any = false;
  for (std::size_t i = 0; i < Children.size() && i < static_cast<std::size_t>(kMaxDims); ++i) {
    if (Children[i]->HasFixedBorders()) {
      BoundaryFixed[i] = true;
      BoundaryFixed[i + 1] = true;
      any = true;
    }
  }
  return any;
}

void TSubFrameSet::LoadContent() {
  for (std::size_t i = 0; i < Children.size(); ++i) Children[i]->LoadContent();
}

void TSubFrameSet::ReloadContent(int32_t position) {
  for (std::size_t i = 0; i < Children.size(); ++i) Children[i]->ReloadContent(position);
}

void TSubFrameSet::UnloadContent() {
  for (TFrameBase* child : Children) child->UnloadContent();
  TPanora* host = MasterSet ? MasterSet->HostViewer : nullptr;
  if (host && host->OnSoundRequest) host->OnSoundRequest(MasterSet, std::string(), 0, true);
}

void TSubFrameSet::RebuildFrameList() {
  for (TFrameBase* child : Children) child->RebuildFrameList();
}

void TSubFrameSet::DetachTree() {
  if (detached_) return;
  detached_ = true;
  for (TFrameBase* child : Children) child->DetachTree();
}

void TSubFrameSet::ClearSet() {
  TPanora* host = MasterSet ? MasterSet->HostViewer : nullptr;
  while (!Children.empty()) {
    TFrameBase* child = Children.back();
    Children.pop_back();
    // A click in one of these frames may be what clears the set: the
    // panels go once that event is over.
    if (host)
      host->Dispose(child);
    else
      delete child;
  }
  overflow_.reset();
  DimCount = 0;
  IsRows = false;
  BoundaryFixed.fill(false);
  BoundaryPos.fill(0);
  BaseHref.clear();
  BaseTargetName.clear();
}

namespace {

// Every frame the set shows: its own, those of nested FRAMESET elements, and
// those of the sets its frames show.
template <typename Visit>
void ForEachShownFrame(const TSubFrameSet& set, Visit visit) {
  for (TFrameBase* child : set.Children) {
    if (auto* frame = qobject_cast<TFrame*>(child)) {
      visit(*frame);
      if (frame->NestedSet) ForEachShownFrame(*frame->NestedSet, visit);
    } else if (auto* sub = qobject_cast<TSubFrameSet*>(child)) {
      ForEachShownFrame(*sub, visit);
    }
  }
}

}  // namespace

// The names of the whole shown subtree come and go with the set: a frame
// left registered inside a hidden set would take links aimed at its name.
void TSubFrameSet::RegisterFrameNames() {
  ForEachShownFrame(*this, [this](TFrame& frame) {
    if (frame.HasName) MasterSet->NamedFrames.emplace(UpperAscii(frame.FrameName), &frame);
  });
}

void TSubFrameSet::UnregisterFrameNames() {
  ForEachShownFrame(*this, [this](TFrame& frame) {
    if (!frame.HasName) return;
    const auto it = MasterSet->NamedFrames.find(UpperAscii(frame.FrameName));
    if (it != MasterSet->NamedFrames.end() && it->second == &frame) MasterSet->NamedFrames.erase(it);
  });
}

bool TSubFrameSet::IsNearEdge(int x, int y) const {
  return std::abs(x) < 4 || std::abs(x - width()) < 4 || std::abs(y) < 4 || std::abs(y - height()) < 4;
}

void TSubFrameSet::ShowSingleDocument(const std::string& name, const std::string& anchor) {
  const TFocusKeeper focus([this] { return static_cast<QWidget*>(this); });
  ClearSet();
  TFrame* frame = NewFrame(nullptr, std::string());
  frame->HasSource = true;
  frame->SourceName = ShortString(name);
  frame->Anchor = anchor;
  FinishSet();
  // The one frame fills the set (sizes left from the frames cleared would
  // give it only their first share).
  ComputeDimensions(0, 0, width(), height());
  LayoutChildren();
  frame->LoadContent();
  if (frame->NestedSet) {
    const QRect r = frame->NestedSet->rect();
    frame->NestedSet->ComputeDimensions(r.x(), r.y(), r.width(), r.height());
    frame->NestedSet->LayoutChildren();
  } else if (frame->DocViewer) {
    frame->DocViewer->ScrollToAnchor(anchor);
  }
}

// ------------------------------------------------------------------- TFrameSet

TFrameSet::TFrameSet(TPanora* owner) : TSubFrameSet(owner, nullptr), HostViewer(owner) {
  MasterSet = this;
  BorderSize = 2;
}

TFrameSet::~TFrameSet() {
  // The frames find the lists gone and leave them alone.
  tearingDown_ = true;
  NamedFrames.clear();
  ViewerList.clear();
  FrameList.clear();
  DeleteChildren();
}

void TFrameSet::RebuildFrameList() {
  FrameList.clear();
  for (TFrameBase* child : Children) child->RebuildFrameList();
}

void TFrameSet::ClearSet() {
  TSubFrameSet::ClearSet();
  NamedFrames.clear();
  ViewerList.clear();
  FrameList.clear();
  if (DragSet && HostViewer) HostViewer->DragBand().hide();
  DragSet = nullptr;
  FocusedViewer = nullptr;
  LastWidth = LastHeight = 0;
  TopTitle.clear();
  TitleFromViewer = false;
  TopFileName.clear();
  // The outer bevel belongs to the document shown; the next one sets its own.
  OuterBorder = 0;
  SetBevel(0);
  BorderSize = 2;
}

void TFrameSet::FinishSet() {
  TopTitle = HtmlReader::DocumentTitle();
  TSubFrameSet::FinishSet();
  ComputeDimensions(0, 0, width(), height());
  LayoutChildren();
}

void TFrameSet::ComputeAndLayout() {
  const int b = OuterBorder;
  const int w = std::max(0, width() - 2 * b), h = std::max(0, height() - 2 * b);
  ComputeDimensions(b, b, w, h);
  LayoutChildren();
  LastWidth = w;
  LastHeight = h;
}

void TFrameSet::ResizeTopSet() {
  const int b = OuterBorder;
  const int w = std::max(0, width() - 2 * b), h = std::max(0, height() - 2 * b);
  if (w != LastWidth || h != LastHeight) {
    ComputeAndLayout();
  }
  LastWidth = w;
  LastHeight = h;
}

void TFrameSet::resizeEvent(QResizeEvent*) { ResizeTopSet(); }

void TFrameSet::NoteFocus(QObject* sender) {
  if (auto* viewer = qobject_cast<Scrivo::TScrivo*>(sender)) FocusedViewer = viewer;
}

}  // namespace Panora
