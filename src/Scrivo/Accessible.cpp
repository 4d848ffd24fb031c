// The viewers' accessible interfaces: the panel as a document with its
// text, the links and form controls as its children, and the events that
// keep a screen reader in step with loads, selections and the link focus.
#include "Scrivo/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QColor>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/ImageObj.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/Table.h"
#include "Htmlsubs/TextSection.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"
#include "platform/Controls.h"
#include "platform/FontMetrics.h"

namespace Scrivo {

// ------------------------------------------------------------- the text

namespace {

constexpr char16_t kObjectReplacement = 0xFFFC;
constexpr char16_t kBullet = 0x2022;

struct RawPiece {
  Htmlsubs::TSection* Section;
  bool InTable;
  int32_t Start;  // in the section
  int32_t Length;
  bool First;  // the section's first piece: takes the list marker
};

void CollectPieces(Htmlsubs::TCell& cell, bool inTable, std::vector<RawPiece>& out);

void CollectCell(Htmlsubs::TCellObj* c, std::vector<RawPiece>& out) {
  if (c && c->Cell) CollectPieces(*c->Cell, true, out);
}

void CollectPieces(Htmlsubs::TCell& cell, bool inTable, std::vector<RawPiece>& out) {
  for (int i = 0; i < cell.Count(); ++i) {
    Htmlsubs::TSectionBase* s = cell[i];
    if (auto* block = dynamic_cast<Htmlsubs::TPlainTextBlock*>(s)) {
      // Every line of a text file is a paragraph of its own.
      const auto& starts = block->LineStarts;
      for (std::size_t k = 0; k < starts.size(); ++k) {
        const int32_t a = starts[k];
        const int32_t b = k + 1 < starts.size() ? starts[k + 1] : block->IndexCount;
        if (b > a) out.push_back({block, inTable, a, b - a, k == 0});
      }
      if (starts.empty() && block->IndexCount > 0) out.push_back({block, inTable, 0, block->IndexCount, true});
    } else if (auto* text = dynamic_cast<Htmlsubs::TSection*>(s)) {
      if (text->IndexCount > 0) out.push_back({text, inTable, 0, text->IndexCount, true});
    } else if (auto* table = dynamic_cast<Htmlsubs::ThtmlTable*>(s)) {
      if (table->CaptionAbove) CollectCell(table->Caption.get(), out);
      for (const auto& row : table->Rows)
        for (int k = 0; k < row->Count(); ++k) CollectCell((*row)[k], out);
      if (!table->CaptionAbove) CollectCell(table->Caption.get(), out);
    }
  }
}

QString MarkerOf(const Htmlsubs::TSection& s) {
  switch (s.MarkerKind) {
    case Htmlsubs::mkNumbered:
      return QString::fromStdString(s.NumberText()) + u' ';
    case Htmlsubs::mkBulleted:
      return s.PlainBullet() ? QString() : QString(QChar(kBullet)) + u' ';
    default:
      return QString();
  }
}

}  // namespace

void TDocumentText::Build(Htmlsubs::TSectionList& document) {
  Text.clear();
  Pieces.clear();
  std::vector<RawPiece> raw;
  CollectPieces(document, false, raw);
  // Cells are numbered in the order the table laid them out; sorting by
  // cursor index keeps the text in that order whatever the walk found.
  std::stable_sort(raw.begin(), raw.end(), [](const RawPiece& a, const RawPiece& b) {
    return a.Section->FirstIndex + a.Start < b.Section->FirstIndex + b.Start;
  });
  Pieces.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const RawPiece& r = raw[i];
    Piece p;
    p.Begin = static_cast<int32_t>(Text.size());
    if (r.First) Text += MarkerOf(*r.Section);
    p.Offset = static_cast<int32_t>(Text.size());
    p.Cursor = r.Section->FirstIndex + r.Start;
    p.Length = r.Length;
    p.Section = r.Section;
    p.InTable = r.InTable;
    const char16_t* chars = r.Section->Chars.data() + r.Start;
    const qsizetype at = Text.size();
    Text.resize(at + r.Length);
    QChar* out = Text.data() + at;
    for (int32_t k = 0; k < r.Length; ++k) {
      const char16_t c = chars[k];
      out[k] = QChar(c == HTMLUn2::kImageMarker || c == HTMLUn2::kControlMarker ? kObjectReplacement : c);
    }
    if (i + 1 < raw.size()) Text += u'\n';
    p.End = static_cast<int32_t>(Text.size());
    Pieces.push_back(p);
  }
}

int TDocumentText::PieceAt(int32_t offset) const {
  if (Pieces.empty() || offset < 0) return -1;
  if (offset >= Text.size()) return offset == Text.size() ? static_cast<int>(Pieces.size()) - 1 : -1;
  const auto it = std::upper_bound(Pieces.begin(), Pieces.end(), offset,
                                   [](int32_t o, const Piece& p) { return o < p.Begin; });
  if (it == Pieces.begin()) return -1;
  return static_cast<int>(it - Pieces.begin()) - 1;
}

int32_t TDocumentText::OffsetOf(int32_t cursor, bool atEnd) const {
  const auto it = atEnd ? std::lower_bound(Pieces.begin(), Pieces.end(), cursor,
                                           [](const Piece& p, int32_t c) { return p.Cursor < c; })
                        : std::upper_bound(Pieces.begin(), Pieces.end(), cursor,
                                           [](int32_t c, const Piece& p) { return c < p.Cursor; });
  if (it == Pieces.begin()) return Pieces.empty() ? 0 : Pieces.front().Offset;
  const Piece& p = *(it - 1);
  if (cursor <= p.Cursor + p.Length) return p.Offset + (cursor - p.Cursor);
  return it == Pieces.end() ? static_cast<int32_t>(Text.size()) : it->Offset;
}

int32_t TDocumentText::CursorAt(int32_t offset, bool* exact) const {
  if (exact) *exact = false;
  const int i = PieceAt(offset);
  if (i < 0) return offset <= 0 || Pieces.empty() ? 0 : Pieces.back().Cursor + Pieces.back().Length;
  const Piece& p = Pieces[static_cast<std::size_t>(i)];
  if (offset < p.Offset) return p.Cursor;
  if (offset < p.Offset + p.Length) {
    if (exact) *exact = true;
    return p.Cursor + (offset - p.Offset);
  }
  return p.Cursor + p.Length;
}

bool TDocumentText::LineAt(int32_t offset, int32_t& start, int32_t& end) const {
  const int i = PieceAt(offset);
  if (i < 0) return false;
  const Piece& p = Pieces[static_cast<std::size_t>(i)];
  start = p.Begin;
  end = p.End;
  const int32_t rel = std::clamp(offset, p.Offset, p.Offset + p.Length - 1) - p.Offset + p.Cursor -
                      p.Section->FirstIndex;
  for (const auto& line : p.Section->LineList) {
    if (line->CharsOnLine <= 0 || rel < line->FirstChar || rel >= line->FirstChar + line->CharsOnLine) continue;
    const int32_t a = p.Section->FirstIndex + line->FirstChar - p.Cursor;
    const int32_t b = a + line->CharsOnLine;
    if (a > 0) start = p.Offset + a;
    if (b < p.Length) end = p.Offset + b;
    break;
  }
  return true;
}

// ------------------------------------------------------ the interfaces

namespace {

class TDocumentAccessible;

// Where the characters of a section stand on the panel.
struct CharBoxes {
  TScrivo& viewer;

  // The panel rectangle of the character at cursor index (of piece p's
  // section), in the panel's pixels (the zoom applied); false when its
  // section has no laid-out line for it.
  bool At(const TDocumentText::Piece& p, int32_t cursor, QRect& box) const {
    Htmlsubs::TSection& s = *p.Section;
    const int32_t rel = cursor - s.FirstIndex;
    int32_t top = s.TopY;
    for (const auto& linePtr : s.LineList) {
      const Htmlsubs::LineRec& line = *linePtr;
      if (line.CharsOnLine > 0 && rel >= line.FirstChar && rel < line.FirstChar + line.CharsOnLine) {
        // Lines of the top cell start at the margin; a table cell's lines
        // where its last paint put them.
        const int left = p.InTable ? line.PaintX : viewer.MarginWidth() - viewer.HBar->value() + line.StartX;
        const int x = left + s.TextWidth(line.FirstChar, rel - line.FirstChar, false);
        const int step = platform::InsidePair(s.Chars.data(), s.IndexCount, rel + 1) ? 2 : 1;
        const int w = std::max(1, s.TextWidth(rel, step, false));
        const int64_t y = int64_t{top} + line.PadAbove - viewer.Document->YOffset;
        const int yy = static_cast<int>(std::clamp<int64_t>(y, -30000, 30000));
        box = viewer.PanelRectOf(platform::Rect{x, yy, x + w, yy + line.BandHeight});
        return true;
      }
      top += line.Height();
    }
    return false;
  }
};

// The interface of a link, an image or a control's stand-in: a leaf of
// the document, read-only, with no children of its own.
class TDocumentChild : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit TDocumentChild(TDocumentAccessible* document) : document_(document) {}

  // The document changed: until the interface is deleted (after the
  // current event, since a screen reader's call may be running in it) it
  // is invalid and no longer touches the document.
  virtual void Detach() { detached_ = true; }
  bool Detached() const { return detached_; }

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int Index = -1;  // among the document's children

 protected:
  TDocumentAccessible* document_;  // the parent, which owns this interface's registration
  bool detached_ = false;
};

// A child of the document: a link, or a form control that takes the focus.
struct TChild {
  int32_t Begin = 0, End = 0;  // cursor indices
  HTMLUn2::TUrlTarget Link;    // a link's
  Htmlsubs::TFormControlObj* Control = nullptr;  // not owned; null for a link
  Htmlsubs::TImageObj* Image = nullptr;          // not owned; an image outside links
  TDocumentChild* Own = nullptr;  // the link's, the control's stand-in or the image's (registered)
};

void NameControl(Htmlsubs::TFormControlObj& control);

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

TAccessibleEventSink& Sink() {
  static TAccessibleEventSink sink;
  return sink;
}
bool Listening() { return Sink() || QAccessible::isActive(); }
void Send(QAccessibleEvent& event) {
  if (Sink())
    Sink()(&event);
  else
    QAccessible::updateAccessibility(&event);
}

std::unordered_map<const QObject*, TDocumentAccessible*>& Documents() {
  static std::unordered_map<const QObject*, TDocumentAccessible*> map;
  return map;
}

class TDocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TDocumentAccessible(TPaintPanel* panel)
      : QAccessibleWidget(panel, QAccessible::Document), key_(panel) {
    Documents()[panel] = this;
  }
  ~TDocumentAccessible() override {
    Documents().erase(key_);
    DropChildren(false);
  }

  TPaintPanel* Panel() const { return qobject_cast<TPaintPanel*>(object()); }
  // Null while the viewer is being freed (it frees its document first).
  TScrivo* Viewer() const {
    TPaintPanel* panel = Panel();
    auto* v = panel ? qobject_cast<TScrivo*>(static_cast<QObject*>(panel->Viewer)) : nullptr;
    return v && v->Document ? v : nullptr;
  }

  // The document changed: what was derived from it goes (the old text is
  // kept for the update event).
  void Forget() {
    if (text_) previousText_ = std::move(text_->Text);
    text_.reset();
    DropChildren(true);
  }
  QString TakePreviousText() { return std::exchange(previousText_, QString()); }

  const TDocumentText& Text() const {
    CheckSignature();
    if (!text_) {
      text_ = std::make_unique<TDocumentText>();
      if (TScrivo* v = Viewer(); v && !v->InLayout) text_->Build(*v->Document);
    }
    return *text_;
  }

  const std::vector<TChild>& Children() const;
  int IndexOfStop(int32_t begin) const {
    Children();
    const auto it = std::lower_bound(byBegin_.begin(), byBegin_.end(), std::pair<int32_t, int>(begin, -1));
    return it != byBegin_.end() && it->first == begin ? it->second : -1;
  }
  // The panel rectangle of the cursor range [begin, end) (the union of its
  // characters' boxes; long ranges by their first 500 characters).
  QRect RangeRect(int32_t begin, int32_t end) const {
    TScrivo* v = Viewer();
    if (!v) return {};
    const TDocumentText& t = Text();
    const CharBoxes boxes{*v};
    QRect r;
    for (int32_t c = begin; c < end && c < begin + 500; ++c) {
      bool exact = false;
      const int32_t o = t.OffsetOf(c);
      t.CursorAt(o, &exact);
      const int i = t.PieceAt(o);
      QRect box;
      if (exact && i >= 0 && boxes.At(t.Pieces[static_cast<std::size_t>(i)], c, box)) r = r.united(box);
    }
    return r;
  }
  QRect ToScreen(const QRect& r) const {
    if (r.isNull() || !Panel()) return {};
    return QRect(Panel()->mapToGlobal(r.topLeft()), r.size());
  }
  bool LinkFocused(int32_t begin) const {
    TScrivo* v = Viewer();
    return v && v->Document->FocusEnd > v->Document->FocusBegin && v->Document->FocusBegin == begin;
  }

  // ---- QAccessibleInterface
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    TScrivo* v = Viewer();
    if (!v) return {};
    switch (t) {
      case QAccessible::Name:
        if (!v->DocTitle().empty()) return FromUtf8(v->DocTitle());
        return QFileInfo(FromUtf8(v->DocFileName())).fileName();
      case QAccessible::Description:
        return FromUtf8(v->DocFileName());
      default:
        return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    TScrivo* v = Viewer();
    s.focusable = true;
    s.focused = v && v->hasFocus() && v->Document->FocusEnd <= v->Document->FocusBegin;
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = v && !v->NoSelect();
    return s;
  }
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    const auto& c = Children();
    if (auto* own = dynamic_cast<const TDocumentChild*>(child)) {
      const int i = own->Index;
      return !own->Detached() && i >= 0 && i < static_cast<int>(c.size()) && c[i].Own == own ? i : -1;
    }
    QObject* o = child->object();
    if (!o) return -1;
    // Control windows are made as they are first shown: a window not met
    // yet has the index looked up afresh.
    auto it = windows_.find(o);
    if (it == windows_.end()) {
      windows_.clear();
      for (std::size_t i = 0; i < c.size(); ++i)
        if (QWidget* w = ControlWindow(c[i])) windows_[w] = static_cast<int>(i);
      it = windows_.find(o);
    }
    return it == windows_.end() ? -1 : it->second;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    TScrivo* v = Viewer();
    if (!v) return nullptr;
    const QPoint p = Panel()->mapFromGlobal(QPoint(x, y));
    int32_t lineY = 0;
    const int32_t cursor = v->IndexAtPanel(p.x(), p.y(), lineY);
    Children();
    // The hit test answers the caret place nearest the point: the stop
    // holding it or the one ending there.
    auto it = std::upper_bound(byBegin_.begin(), byBegin_.end(), std::pair<int32_t, int>(cursor, INT_MAX));
    for (int k = 0; k < 2 && cursor >= 0 && it != byBegin_.begin(); ++k) {
      --it;
      if (QAccessibleInterface* c = child(it->second); c && c->rect().contains(x, y)) return c;
    }
    // A floating image stands away from its place in the text.
    for (const int i : floats_)
      if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    TScrivo* v = Viewer();
    if (!v) return nullptr;
    if (v->Document->FocusEnd > v->Document->FocusBegin) {
      const int i = IndexOfStop(v->Document->FocusBegin);
      if (i >= 0) return child(i);
    }
    const auto& c = Children();
    for (std::size_t i = 0; i < c.size(); ++i)
      if (c[i].Control && c[i].Control->Focused()) return child(static_cast<int>(i));
    return nullptr;
  }

  // ---- QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    TScrivo* v = Viewer();
    if (!v || selectionIndex != 0 || v->Document->SelEnd <= v->Document->SelBegin) return;
    *startOffset = Text().OffsetOf(v->Document->SelBegin);
    *endOffset = Text().OffsetOf(v->Document->SelEnd, true);
  }
  int selectionCount() const override {
    TScrivo* v = Viewer();
    return v && v->Document->SelEnd > v->Document->SelBegin ? 1 : 0;
  }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (TScrivo* v = Viewer(); v && selectionIndex == 0) v->SetSelLength(0);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    TScrivo* v = Viewer();
    if (!v || selectionIndex != 0 || v->NoSelect()) return;
    const TDocumentText& t = Text();
    const int32_t a = t.CursorAt(std::min(startOffset, endOffset));
    const int32_t b = t.CursorAt(std::max(startOffset, endOffset));
    v->Document->SelBegin = a;
    v->Document->SelEnd = b;
    v->CaretPos = b;
    v->Panel->update();
    NotifyAccessible(*v, TAccessibleChange::Selection);
  }
  int cursorPosition() const override {
    TScrivo* v = Viewer();
    if (!v) return 0;
    // At the end of a selection the caret stays behind its last character.
    const bool atEnd = v->Document->SelEnd > v->Document->SelBegin && v->CaretPos == v->Document->SelEnd;
    return Text().OffsetOf(v->CaretPos, atEnd);
  }
  void setCursorPosition(int position) override {
    TScrivo* v = Viewer();
    if (!v) return;
    v->CaretPos = Text().CursorAt(position);
    NotifyAccessible(*v, TAccessibleChange::Selection);
  }
  QString text(int startOffset, int endOffset) const override {
    const QString& s = Text().Text;
    startOffset = std::clamp<int>(startOffset, 0, static_cast<int>(s.size()));
    endOffset = std::clamp<int>(endOffset, startOffset, static_cast<int>(s.size()));
    return s.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Text().Text.size()); }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    int32_t a = 0, b = 0;
    if (!Block(type, offset, a, b)) return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    return Answer(a, b, startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    int32_t a = 0, b = 0;
    if (!Block(type, offset, a, b))
      return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
    if (a <= 0 || !Block(type, a - 1, a, b)) return Answer(-1, -1, startOffset, endOffset);
    return Answer(a, b, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    int32_t a = 0, b = 0;
    if (!Block(type, offset, a, b))
      return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
    if (b >= characterCount() || !Block(type, b, a, b)) return Answer(-1, -1, startOffset, endOffset);
    return Answer(a, b, startOffset, endOffset);
  }
  QRect characterRect(int offset) const override {
    TScrivo* v = Viewer();
    const TDocumentText& t = Text();
    bool exact = false;
    const int32_t cursor = t.CursorAt(offset, &exact);
    const int i = t.PieceAt(offset);
    QRect box;
    if (!v || !exact || i < 0 || !CharBoxes{*v}.At(t.Pieces[static_cast<std::size_t>(i)], cursor, box)) return {};
    return ToScreen(box);
  }
  int offsetAtPoint(const QPoint& point) const override {
    TScrivo* v = Viewer();
    if (!v) return -1;
    const QPoint p = Panel()->mapFromGlobal(point);
    if (!Panel()->rect().contains(p)) return -1;
    int32_t lineY = 0;
    const int32_t cursor = v->IndexAtPanel(p.x(), p.y(), lineY);
    return cursor < 0 ? -1 : Text().OffsetOf(cursor);
  }
  void scrollToSubstring(int startIndex, int /*endIndex*/) override {
    TScrivo* v = Viewer();
    if (!v) return;
    int x = 0;
    int32_t y = 0;
    if (!v->CharPoint(Text().CursorAt(startIndex), x, y)) return;
    const int32_t top = v->VPos() * kVScrollStep;
    const int clientHeight = v->ViewHeight();
    // As a found text: outside the window, or in its bottom 20 pixels, it moves to the middle.
    if (y < top || y >= top + clientHeight - 20) v->SetVPos((y - clientHeight / 2) / kVScrollStep);
  }
  // The font of the run at offset, in the text attribute names screen
  // readers know; the range is the run's part of the piece. A marker or a
  // line feed is a range of its own without attributes.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const TDocumentText& t = Text();
    *startOffset = std::clamp(offset, 0, characterCount());
    *endOffset = std::min(*startOffset + 1, characterCount());
    bool exact = false;
    const int32_t cursor = t.CursorAt(offset, &exact);
    const int i = t.PieceAt(offset);
    if (!exact || i < 0) return {};
    const TDocumentText::Piece& p = t.Pieces[static_cast<std::size_t>(i)];
    const Htmlsubs::TSection& s = *p.Section;
    int ri = 0;
    const Htmlsubs::TFontObj* run = s.Runs.RunAt(cursor - s.FirstIndex, ri);
    if (!run || !run->Font) return {};
    const int32_t first = p.Cursor - s.FirstIndex, last = first + p.Length;
    const int32_t runEnd = ri + 1 < s.Runs.Count() ? s.Runs[ri + 1]->StartIndex : s.IndexCount;
    *startOffset = p.Offset + (std::max<int32_t>(run->StartIndex, first) - first);
    *endOffset = p.Offset + (std::min<int32_t>(runEnd, last) - first);
    const Htmlsubs::TMyFont& f = *run->Font;
    QString a = QStringLiteral("font-family:\"%1\";font-size:%2pt;").arg(FromUtf8(f.Name())).arg(f.Size());
    if (f.Style() & platform::fsBold) a += QStringLiteral("font-weight:bold;");
    if (f.Style() & platform::fsItalic) a += QStringLiteral("font-style:italic;");
    if (f.Style() & platform::fsUnderline) a += QStringLiteral("text-underline-style:solid;");
    if (f.Style() & platform::fsStrikeOut) a += QStringLiteral("text-line-through-type:single;");
    if (run->ScriptShift == Htmlsubs::TFontObj::ssSubscript) a += QStringLiteral("text-position:sub;");
    if (run->ScriptShift == Htmlsubs::TFontObj::ssSuperscript) a += QStringLiteral("text-position:super;");
    const QColor c = platform::ToQColor(f.Color());
    a += QStringLiteral("color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
    return a;
  }

 private:
  static QWidget* ControlWindow(const TChild& c) {
    platform::PlatformControl* pc = c.Control ? c.Control->Control.get() : nullptr;
    return pc && pc->HasWidget() ? pc->Window() : nullptr;
  }
  // The line or paragraph around offset; false for the boundaries the
  // text interface's own word and sentence rules answer.
  // The line, paragraph, sentence, word or character around offset as
  // [a, b) (-1 for none); false for no boundary at all, which the text
  // interface's own rule answers (the whole text).
  bool Block(QAccessible::TextBoundaryType type, int offset, int32_t& a, int32_t& b) const {
    const TDocumentText& t = Text();
    a = b = -1;
    if (type == QAccessible::LineBoundary) {
      if (!t.LineAt(offset, a, b)) a = b = -1;
      return true;
    }
    const int i = t.PieceAt(offset);
    if (type == QAccessible::NoBoundary) return false;
    if (i < 0) return true;
    const TDocumentText::Piece& p = t.Pieces[static_cast<std::size_t>(i)];
    if (type == QAccessible::ParagraphBoundary) {
      a = p.Begin;
      b = p.End;
      return true;
    }
    if (type == QAccessible::CharBoundary && offset >= t.Text.size()) return true;
    // Characters, words and sentences never run from one paragraph into the
    // next, so the boundaries are looked for in the paragraph only (over the
    // whole text every question would cost the whole document).
    const QString paragraph = t.Text.mid(p.Begin, p.End - p.Begin);
    const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                      : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                          : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, paragraph);
    const auto edge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    // The item starts at the last boundary at or before offset that starts
    // or ends an item, and ends at the next such boundary after it.
    finder.setPosition(offset - p.Begin);
    while (finder.position() > 0 && !(finder.boundaryReasons() & edge)) finder.toPreviousBoundary();
    a = p.Begin + std::max<qsizetype>(finder.position(), 0);
    qsizetype end = -1;
    while ((end = finder.toNextBoundary()) >= 0 && end < paragraph.size() && !(finder.boundaryReasons() & edge)) {
    }
    b = p.Begin + (end < 0 ? paragraph.size() : end);
    return true;
  }
  QString Answer(int32_t a, int32_t b, int* startOffset, int* endOffset) const {
    *startOffset = a;
    *endOffset = b;
    return a < 0 ? QString() : text(a, b);
  }
  // The document changes without every path telling (a document read by a
  // host straight into the list): a different count of sections or
  // characters also makes the derived state go.
  void CheckSignature() const {
    TScrivo* v = Viewer();
    if (!v) return;
    const Htmlsubs::TSectionList& d = *v->Document;
    const Signature now{d.Count(), d.IndexCount, d.Count() > 0 ? d[0] : nullptr};
    if (now.Sections == signature_.Sections && now.Characters == signature_.Characters &&
        now.First == signature_.First)
      return;
    signature_ = now;
    const_cast<TDocumentAccessible*>(this)->Forget();
  }
  void DropChildren(bool later) {
    std::vector<QAccessible::Id> ids;
    for (const TChild& c : children_)
      if (c.Own) {
        c.Own->Detach();
        ids.push_back(QAccessible::uniqueId(c.Own));
      }
    children_.clear();
    byBegin_.clear();
    floats_.clear();
    windows_.clear();
    childrenValid_ = false;
    if (ids.empty()) return;
    auto drop = [ids] {
      for (QAccessible::Id id : ids)
        if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
    };
    if (later && Panel())
      QMetaObject::invokeMethod(Panel(), drop, Qt::QueuedConnection);
    else
      drop();
  }

  const QObject* key_;  // the panel, also while it is being freed
  struct Signature {
    int Sections = -1;
    int32_t Characters = -1;
    const void* First = nullptr;
  };
  mutable Signature signature_;
  mutable std::unique_ptr<TDocumentText> text_;
  QString previousText_;
  mutable std::vector<TChild> children_;
  mutable std::vector<std::pair<int32_t, int>> byBegin_;  // (Begin, index), ascending
  mutable std::vector<int> floats_;                        // indices of floating images
  mutable std::unordered_map<const QObject*, int> windows_;  // control window -> index
  mutable bool childrenValid_ = false;
};

bool TDocumentChild::isValid() const { return !detached_ && document_->isValid() && document_->Viewer(); }
QWindow* TDocumentChild::window() const { return document_->window(); }
QAccessibleInterface* TDocumentChild::parent() const { return document_; }

class TLinkAccessible : public TDocumentChild {
 public:
  TLinkAccessible(TDocumentAccessible* document, const TChild& stop)
      : TDocumentChild(document), begin_(stop.Begin), end_(stop.End), link_(stop.Link) {}

  QAccessible::Role role() const override { return QAccessible::Link; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return FromUtf8(link_.Url);
    if (t != QAccessible::Name) return {};
    const TDocumentText& d = document_->Text();
    const int32_t a = d.OffsetOf(begin_), b = d.OffsetOf(end_, true);
    QString name = d.Text.mid(a, b - a);
    name.remove(QChar(kObjectReplacement));
    name = name.simplified();
    if (name.isEmpty()) name = ImageNames();
    return name.isEmpty() ? FromUtf8(link_.Url) : name;
  }
  QRect rect() const override { return document_->ToScreen(document_->RangeRect(begin_, end_)); }
  QAccessible::State state() const override {
    QAccessible::State s;
    TScrivo* v = document_->Viewer();
    s.focusable = true;
    s.linked = true;
    s.focused = v && v->hasFocus() && document_->LinkFocused(begin_);
    const QRect r = document_->RangeRect(begin_, end_);
    s.offscreen = !v || !r.intersects(v->Panel->rect());
    return s;
  }
  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    TScrivo* v = document_->Viewer();
    if (!v) return;
    if (name == setFocusAction()) {
      v->FocusStopAt(begin_);
      return;
    }
    if (name != pressAction()) return;
    // After the current event: following the link replaces the document,
    // and with it this interface.
    QPointer<TScrivo> viewer = v;
    const HTMLUn2::TUrlTarget link = link_;
    QMetaObject::invokeMethod(
        v, [viewer, link] { if (viewer) viewer->FollowLinkFromEvent(link); }, Qt::QueuedConnection);
  }

 private:
  // The alternative texts of the images in the link.
  QString ImageNames() const {
    QStringList names;
    const TDocumentText& d = document_->Text();
    for (const auto& p : d.Pieces) {
      if (p.Cursor + p.Length <= begin_ || p.Cursor >= end_) continue;
      for (int32_t c = std::max(begin_, p.Cursor); c < std::min(end_, p.Cursor + p.Length); ++c)
        if (const Htmlsubs::TImageObj* img = p.Section->Pictures.PictureAt(c - p.Section->FirstIndex);
            img && img->CharIndex == c - p.Section->FirstIndex && !img->AltText.empty())
          names << QString::fromStdU16String(img->AltText);
    }
    return names.join(u' ').simplified();
  }

  int32_t begin_, end_;
  HTMLUn2::TUrlTarget link_;
};

// An image outside links, with an alternative text: a graphic named by it.
// (An image in a link names the link instead; one without the text is
// taken for decoration.) In the text it stands as U+FFFC at its cursor
// index, where its rectangle is too.
class TImageAccessible : public TDocumentChild {
 public:
  TImageAccessible(TDocumentAccessible* document, Htmlsubs::TImageObj* image, int32_t at)
      : TDocumentChild(document), image_(image), at_(at) {}

  void Detach() override {
    TDocumentChild::Detach();
    image_ = nullptr;
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QString text(QAccessible::Text t) const override {
    if (!image_ || t != QAccessible::Name) return {};
    return QString::fromStdU16String(image_->AltText).simplified();
  }
  QRect rect() const override { return document_->ToScreen(PanelRect()); }
  QAccessible::State state() const override {
    QAccessible::State s;
    TScrivo* v = document_->Viewer();
    s.offscreen = !v || !PanelRect().intersects(v->Panel->rect());
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }  // no actions
  QStringList actionNames() const override { return {}; }
  void doAction(const QString&) override {}

 private:
  QRect PanelRect() const {
    TScrivo* v = document_->Viewer();
    if (!image_ || !v) return {};
    // A floating image stands beside the text, where it was last painted;
    // an inline one is its character's box on the line.
    if (image_->Floating()) {
      const int64_t y = int64_t{image_->PaintY} - v->Document->YOffset;
      const int top = static_cast<int>(std::clamp<int64_t>(y, -30000, 30000));
      return v->PanelRectOf(platform::Rect{image_->PaintX, top, image_->PaintX + std::max<int>(1, image_->PicWidth),
                                           top + std::max<int>(1, image_->PicHeight)});
    }
    return document_->RangeRect(at_, at_ + 1);
  }

  Htmlsubs::TImageObj* image_;  // not owned; lives as long as the document
  int32_t at_;
};

// A form control whose window is not made yet (controls get their windows
// when first scrolled into view): its role, name and value from the
// control's own state.
class TControlStandIn : public TDocumentChild {
 public:
  TControlStandIn(TDocumentAccessible* document, Htmlsubs::TFormControlObj* control, int32_t at)
      : TDocumentChild(document), control_(control), at_(at) {}

  void Detach() override {
    TDocumentChild::Detach();
    control_ = nullptr;
  }
  QAccessible::Role role() const override {
    if (!control_) return QAccessible::NoRole;
    switch (Kind()) {
      case platform::ControlKind::Button: return QAccessible::Button;
      case platform::ControlKind::CheckBox: return QAccessible::CheckBox;
      case platform::ControlKind::RadioButton: return QAccessible::RadioButton;
      case platform::ControlKind::ListBox: return QAccessible::List;
      case platform::ControlKind::ComboBox: return QAccessible::ComboBox;
      default: return QAccessible::EditableText;
    }
  }
  QString text(QAccessible::Text t) const override {
    if (!control_) return {};
    const platform::PlatformControl& c = *control_->Control;
    if (t == QAccessible::Name)
      return Kind() == platform::ControlKind::Button ? QString::fromStdU16String(c.Text())
                                                     : QString::fromStdU16String(control_->Name);
    if (t != QAccessible::Value) return {};
    switch (Kind()) {
      case platform::ControlKind::Edit:
        return c.Password() ? QString(c.Text().size(), u'*') : QString::fromStdU16String(c.Text());
      case platform::ControlKind::ComboBox:
      case platform::ControlKind::ListBox:
        return c.CurrentIndex() >= 0 && c.CurrentIndex() < c.ItemCount()
                   ? QString::fromStdU16String(c.Item(c.CurrentIndex()))
                   : QString();
      case platform::ControlKind::Memo: {
        QStringList lines;
        for (const auto& l : c.Lines()) lines << QString::fromStdU16String(l);
        return lines.join(u'\n');
      }
      default:
        return {};
    }
  }
  QRect rect() const override { return document_->ToScreen(document_->RangeRect(at_, at_ + 1)); }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!control_) return s;
    s.focusable = true;
    s.offscreen = true;  // not shown until the window is made
    if (Kind() == platform::ControlKind::CheckBox || Kind() == platform::ControlKind::RadioButton) {
      s.checkable = true;
      s.checked = control_->Control->Checked();
    }
    if (Kind() == platform::ControlKind::Memo) s.multiLine = true;
    if (Kind() == platform::ControlKind::Edit && control_->Control->Password()) s.passwordEdit = true;
    return s;
  }
  QStringList actionNames() const override { return {setFocusAction()}; }
  void doAction(const QString& name) override {
    // The focus makes the window, which from then on answers for the control.
    if (control_ && name == setFocusAction()) control_->Control->SetFocus();
  }

 private:
  platform::ControlKind Kind() const { return control_->Control->Kind(); }
  Htmlsubs::TFormControlObj* control_;  // not owned; lives as long as the document
  int32_t at_;
};

const std::vector<TChild>& TDocumentAccessible::Children() const {
  static const std::vector<TChild> none;
  TScrivo* v = Viewer();
  if (!v) return none;  // the controls may be gone already
  CheckSignature();
  if (childrenValid_) return children_;
  childrenValid_ = true;
  if (v->InLayout) return children_;
  std::vector<Htmlsubs::TFocusStop> stops;
  v->Document->CollectFocusStops(stops);
  auto* self = const_cast<TDocumentAccessible*>(this);
  children_.reserve(stops.size());
  for (const auto& s : stops) {
    TChild c;
    c.Begin = s.Begin;
    c.End = s.End;
    c.Control = s.Control;
    if (s.Link) {
      c.Link = *s.Link;
      c.Own = new TLinkAccessible(self, c);
    } else {
      c.Own = new TControlStandIn(self, s.Control, s.Begin);
    }
    c.Own->Index = static_cast<int>(children_.size());
    QAccessible::registerAccessibleInterface(c.Own);
    byBegin_.emplace_back(c.Begin, c.Own->Index);
    children_.push_back(std::move(c));
  }
  // Images with an alternative text outside links follow, in text order
  // (after the Tab walk's stops, whose indices stay as they are).
  std::vector<std::pair<int32_t, int32_t>> links;
  for (const auto& s : stops)
    if (s.Link) links.emplace_back(s.Begin, s.End);
  std::sort(links.begin(), links.end());
  auto inLink = [&links](int32_t at) {
    auto it = std::upper_bound(links.begin(), links.end(), std::pair<int32_t, int32_t>(at, INT32_MAX));
    return it != links.begin() && at < std::prev(it)->second;
  };
  for (const TDocumentText::Piece& p : Text().Pieces) {
    const Htmlsubs::TImageObjList& images = p.Section->Pictures;
    const int32_t from = p.Cursor - p.Section->FirstIndex;
    for (int k = images.IndexAtOrAfter(from); k < images.Count(); ++k) {
      Htmlsubs::TImageObj* image = images[k];
      if (image->CharIndex >= from + p.Length) break;
      const int32_t at = p.Section->FirstIndex + image->CharIndex;
      if (image->AltText.empty() || inLink(at)) continue;
      TChild c;
      c.Begin = at;
      c.End = at + 1;
      c.Image = image;
      c.Own = new TImageAccessible(self, image, at);
      c.Own->Index = static_cast<int>(children_.size());
      if (image->Floating()) floats_.push_back(c.Own->Index);
      QAccessible::registerAccessibleInterface(c.Own);
      byBegin_.emplace_back(c.Begin, c.Own->Index);
      children_.push_back(std::move(c));
    }
  }
  std::sort(byBegin_.begin(), byBegin_.end());
  return children_;
}

QAccessibleInterface* TDocumentAccessible::child(int index) const {
  const auto& c = Children();
  if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
  const TChild& entry = c[static_cast<std::size_t>(index)];
  if (QWidget* w = ControlWindow(entry)) {
    // The window's own accessible (named, should it have been made before
    // anyone listened).
    NameControl(*entry.Control);
    return QAccessible::queryAccessibleInterface(w);
  }
  return entry.Own;
}

// The viewer: a container of its panel and the scroll bars it shows.
class TViewerAccessible : public QAccessibleWidget {
 public:
  explicit TViewerAccessible(TScrivo* viewer) : QAccessibleWidget(viewer, QAccessible::Client) {}

  TScrivo* Viewer() const { return qobject_cast<TScrivo*>(object()); }
  std::vector<QWidget*> Parts() const {
    std::vector<QWidget*> parts;
    if (TScrivo* v = Viewer()) {
      parts.push_back(v->Panel);
      if (v->VBar->isVisible()) parts.push_back(v->VBar);
      if (v->HBar->isVisible()) parts.push_back(v->HBar);
    }
    return parts;
  }
  int childCount() const override { return static_cast<int>(Parts().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto parts = Parts();
    if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(parts[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    const auto parts = Parts();
    const auto it = std::find(parts.begin(), parts.end(), child->object());
    return it == parts.end() ? -1 : static_cast<int>(it - parts.begin());
  }
  QAccessibleInterface* focusChild() const override {
    TScrivo* v = Viewer();
    if (!v || !v->hasFocus()) return QAccessibleWidget::focusChild();
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(v->Panel);
    QAccessibleInterface* inner = document ? document->focusChild() : nullptr;
    return inner ? inner : document;
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("Scrivo::TPaintPanel"))
    if (auto* panel = qobject_cast<TPaintPanel*>(object); panel && panel->Viewer)
      return new TDocumentAccessible(panel);
  if (className == QLatin1String("Scrivo::TScrivo"))
    if (auto* viewer = qobject_cast<TScrivo*>(object)) return new TViewerAccessible(viewer);
  return nullptr;
}

// The changes of one viewer waiting to be told, sent together after the
// current event.
class TPendingEvents : public QObject {
 public:
  explicit TPendingEvents(TScrivo* viewer) : QObject(viewer), viewer_(viewer) {
    setObjectName(QStringLiteral("orlanta_accessible_events"));
  }
  void Add(TAccessibleChange change) {
    bits_ |= 1u << static_cast<unsigned>(change);
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
  }

 private:
  void Deliver() {
    scheduled_ = false;
    const unsigned bits = std::exchange(bits_, 0u);
    if (!Listening()) return;
    auto* document = dynamic_cast<TDocumentAccessible*>(QAccessible::queryAccessibleInterface(viewer_->Panel));
    if (!document) return;
    auto has = [bits](TAccessibleChange c) { return (bits & (1u << static_cast<unsigned>(c))) != 0; };
    if (has(TAccessibleChange::Document)) {
      QAccessibleEvent name(document, QAccessible::NameChanged);
      Send(name);
      const QString before = document->TakePreviousText();
      const QString& after = document->Text().Text;
      // The whole text goes with the event; a very long document is
      // announced as reordered only.
      constexpr qsizetype kLongestUpdate = 1 << 20;
      if (before.size() + after.size() <= kLongestUpdate) {
        QAccessibleTextUpdateEvent update(document, 0, before, after);
        Send(update);
      }
      QAccessibleEvent reorder(document, QAccessible::ObjectReorder);
      Send(reorder);
    }
    if (has(TAccessibleChange::Selection) || has(TAccessibleChange::Document)) {
      // Only what moved is told (the link focus repaints through the
      // selection's path too).
      int start = 0, end = 0;
      document->selection(0, &start, &end);
      const int caretAt = document->cursorPosition();
      const bool fresh = has(TAccessibleChange::Document);
      if (fresh || start != lastStart_ || end != lastEnd_) {
        QAccessibleTextSelectionEvent selection(document, start, end);
        Send(selection);
      }
      if (fresh || caretAt != lastCaret_) {
        QAccessibleTextCursorEvent caret(document, caretAt);
        Send(caret);
      }
      lastStart_ = start;
      lastEnd_ = end;
      lastCaret_ = caretAt;
    }
    // A new document in the focused viewer takes the focus anew, so that the
    // reader announces the page a link led to.
    if ((has(TAccessibleChange::Focus) || has(TAccessibleChange::Document)) && viewer_->hasFocus()) {
      QAccessibleInterface* target = document->focusChild();
      QAccessibleEvent focus(target ? target : document, QAccessible::Focus);
      Send(focus);
    }
  }

  TScrivo* viewer_;  // the parent
  unsigned bits_ = 0;
  bool scheduled_ = false;
  int lastStart_ = 0, lastEnd_ = 0, lastCaret_ = 0;  // as last told
};

// Names a form control's window after the control's NAME when it has no
// caption of its own (a field, list or box), so that the control is named
// when it first takes the focus.
void NameControl(Htmlsubs::TFormControlObj& control) {
  platform::PlatformControl* pc = control.Control.get();
  QWidget* w = pc && pc->HasWidget() ? pc->Widget() : nullptr;
  if (!w || pc->Kind() == platform::ControlKind::Button || control.Name.empty() || !w->accessibleName().isEmpty())
    return;
  w->setAccessibleName(QString::fromStdU16String(control.Name));
}

// Watches the panel for control windows being made (they are made when
// first shown) while assistive technology listens.
class TControlWatcher : public QObject {
 public:
  explicit TControlWatcher(TScrivo& viewer) : QObject(viewer.Panel), viewer_(viewer) {
    viewer.Panel->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished && watched == viewer_.Panel && Listening() && viewer_.Document &&
        viewer_.Document->FormControls) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      for (Htmlsubs::TFormControlObj* c : *viewer_.Document->FormControls)
        if (c->Control && c->Control->HasWidget() && c->Control->Window() == child) {
          NameControl(*c);
          break;
        }
    }
    return false;
  }

 private:
  TScrivo& viewer_;  // owns the panel, which owns this watcher
};

}  // namespace

void MakeAccessible(TScrivo& viewer) {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
  new TControlWatcher(viewer);
}

void SetAccessibleEventSink(TAccessibleEventSink sink) { Sink() = std::move(sink); }

void NotifyAccessible(TScrivo& viewer, TAccessibleChange change) {
  if (change == TAccessibleChange::Document) {
    const auto it = Documents().find(viewer.Panel);
    if (it != Documents().end()) it->second->Forget();
  }
  if (!Listening()) return;
  auto* pending = dynamic_cast<TPendingEvents*>(
      viewer.findChild<QObject*>(QStringLiteral("orlanta_accessible_events"), Qt::FindDirectChildrenOnly));
  if (!pending) pending = new TPendingEvents(&viewer);
  pending->Add(change);
}

}  // namespace Scrivo
