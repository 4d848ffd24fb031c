#include "platform/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "platform/FontMetrics.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The property that marks a panel's child as a form control's window.
constexpr const char* kControlProperty = "orlantaFormControl";
// The property that holds a panel's zoom.
constexpr const char* kZoomProperty = "orlantaZoom";

// The zoom of the panel that a control's window, or a part of it (the
// button in a radio button's panel, a list's scroll bar), stands on.
double ZoomOfControl(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->property(kControlProperty).toBool()) return PanelZoom(w->parentWidget());
  return 1.0;
}

int Clamp(int v) { return std::clamp(v, 0, kMaxControlSide); }

int FrameMetric() { return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }
int BarMetric() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// A radio button that a click only ever checks: it is alone in its panel
// and not auto-exclusive (an auto-exclusive button alone could never be
// unchecked by the form), yet a click on a checked one must not uncheck it.
class FormRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override { setChecked(true); }
};

// The style of check boxes and radio buttons: the application's style with
// the indicator no larger than the window the layout gave the control. The
// layout's box is 13 pixels square (a radio button 13 x 14), while a style
// may draw a larger indicator (Fusion's is 14), which the window would cut
// to its top and left edges. On a zoomed panel the indicators, and the
// scroll bars of lists, multi-line edits and the arrow of drop-down lists
// (which take this style too), grow and shrink with the zoom.
class FittedIndicatorStyle : public QProxyStyle {
 public:
  FittedIndicatorStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    if (!widget) return size;
    const auto zoomed = [&] { return std::max(1, static_cast<int>(std::lround(size * ZoomOfControl(widget)))); };
    switch (metric) {
      case PM_ScrollBarExtent:
        return zoomed();
      case PM_IndicatorWidth:
      case PM_ExclusiveIndicatorWidth:
        return std::min(zoomed(), widget->width());
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorHeight:
        return std::min(zoomed(), widget->height());
      default:
        return size;
    }
  }
};

// One style for every check box and radio button of the program, freed with
// the application (made again should the application's style change).
QStyle* IndicatorStyle() {
  static QPointer<QProxyStyle> style;
  static QString base;
  const QString name = QApplication::style()->name();
  if (!style || base != name) {
    style = new FittedIndicatorStyle;
    style->setParent(qApp);
    base = name;
  }
  return style;
}

// List rows exactly one line of the control's font high, so that ROWS rows
// fill the client height the layout gave the list.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(option.fontMetrics.height());
    return s;
  }
};

// A list or multi-line edit whose scroll bars follow the panel's zoom.
void ZoomWithPanel(QAbstractScrollArea* area) {
  area->setStyle(IndicatorStyle());
  area->verticalScrollBar()->setStyle(IndicatorStyle());
  area->horizontalScrollBar()->setStyle(IndicatorStyle());
}

}  // namespace

// The widget of a control and the filter that turns its focus, key and tab
// events into the control's notifications.
//
// A notification may end in the control's own destruction (a click whose
// handler loads another document, say). The widget and this object then
// outlive the call: the control is detached (owner null), the window hidden,
// and both are freed from the event loop once the notification has returned.
struct ControlImpl : public QObject {
  explicit ControlImpl(PlatformControl* owner) : owner(owner) {}

  PlatformControl* owner;    // null once the control is gone
  int busy = 0;              // notifications running
  QPointer<QWidget> window;  // the outer window; Qt frees it with the panel
  QWidget* inner = nullptr;  // the control itself (inside window for a radio button)
  QLineEdit* edit = nullptr;
  QAbstractButton* button = nullptr;
  QListWidget* list = nullptr;
  QComboBox* combo = nullptr;
  QPlainTextEdit* memo = nullptr;

  ~ControlImpl() override { delete window.data(); }

  // Calls the owner's notification on a copy, so that the function object
  // may go with its owner while it runs. Returns its result (or false).
  template <typename R, typename... A>
  R Notify(std::function<R(A...)> PlatformControl::*which, A... args) {
    if (!owner) return R();
    std::function<R(A...)> f = owner->*which;
    if (!f) return R();
    ++busy;
    struct Done {
      ControlImpl* self;
      ~Done() { --self->busy; }
    } done{this};
    return f(args...);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != inner || !owner) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        Notify(&PlatformControl::OnEnter);
        break;
      case QEvent::FocusOut:
        // A drop-down list opening its list keeps the focus in effect.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) Notify(&PlatformControl::OnExit);
        break;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plainTab =
            key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plainTab || key->key() == Qt::Key_Backtab) {
          const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
          if (Notify(&PlatformControl::OnTab, backwards)) return true;
          break;
        }
        if (edit || memo) {
          const int k = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13 : key->key();
          // The notification runs before the widget sees the key; when the
          // control went with it, the key goes nowhere.
          Notify(&PlatformControl::OnKeyDown, k);
          if (!owner) return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }
};

PlatformControl::PlatformControl(ControlKind kind, QWidget* parent) : kind_(kind), parent_(parent) {}

PlatformControl::~PlatformControl() {
  if (!impl_) return;
  impl_->owner = nullptr;
  if (impl_->busy > 0) {
    if (impl_->window) impl_->window->hide();
    impl_.release()->deleteLater();
  }
}

bool PlatformControl::HasWidget() const { return impl_ && impl_->window; }
QWidget* PlatformControl::Widget() const { return HasWidget() ? impl_->inner : nullptr; }
QWidget* PlatformControl::Window() const { return HasWidget() ? impl_->window.data() : nullptr; }
bool PlatformControl::Visible() const { return HasWidget() ? impl_->window->isVisible() : false; }
bool PlatformControl::Focused() const { return HasWidget() && impl_->inner->hasFocus(); }

void PlatformControl::SetSize(int width, int height) {
  width_ = Clamp(width);
  height_ = Clamp(height);
  ApplyGeometry();
}

int PlatformControl::FrameWidth(int clientWidth) const {
  switch (kind_) {
    case ControlKind::ListBox:
      // The vertical bar stands inside the frame when there are more
      // options than rows; the text keeps its width beside it.
    case ControlKind::Memo:
      return clientWidth + 2 * FrameMetric() + BarMetric();
    default:
      return clientWidth;
  }
}

int PlatformControl::FrameHeight(int clientHeight) const {
  switch (kind_) {
    case ControlKind::ListBox:
      return clientHeight + 2 * FrameMetric();
    case ControlKind::Memo:
      return clientHeight + 2 * FrameMetric() + (wrap_ ? 0 : BarMetric());
    default:
      return clientHeight;
  }
}

void PlatformControl::SetClientSize(int width, int height) { SetSize(FrameWidth(width), FrameHeight(height)); }

void PlatformControl::ApplyGeometry() {
  if (!HasWidget()) return;
  QRect r(left_, top_, width_, height_);
  const double zoom = PanelZoom(parent_);
  if (zoom != 1.0) {
    // Both edges scaled and rounded, so that neighbours stay apart as
    // their layout places them.
    const auto at = [zoom](int v) { return static_cast<int>(std::lround(v * zoom)); };
    r = QRect(QPoint(at(left_), at(top_)), QPoint(at(left_ + width_) - 1, at(top_ + height_) - 1));
  }
  const bool moved = impl_->window->geometry() != r;
  if (moved) impl_->window->setGeometry(r);
  if (kind_ != ControlKind::RadioButton) return;
  impl_->inner->setGeometry(0, 0, r.width(), r.height());
  // The window is moved by the panel's paint; Qt then paints the panel
  // under it and the window itself, but not the button inside it, which was
  // left blank wherever a scroll had moved it.
  if (moved) impl_->inner->update();
}

void PlatformControl::ApplyFont() {
  if (!HasWidget()) return;
  QFont font = FontMetrics::For(face_, points_, 0).Font();
  const double zoom = PanelZoom(parent_);
  if (zoom != 1.0 && font.pixelSize() > 0)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * zoom))));
  impl_->inner->setFont(font);
}

void PlatformControl::ApplyZoom() {
  if (!HasWidget()) return;
  ApplyFont();
  ApplyGeometry();
}

void PlatformControl::ShowAt(int x, int y) {
  left_ = x;
  top_ = y;
  visible_ = true;
  if (!HasWidget()) Make();
  if (!HasWidget()) return;
  ApplyGeometry();
  if (!impl_->window->isVisible()) impl_->window->show();
}

void PlatformControl::MoveAway() {
  if (!HasWidget()) return;
  left_ = kControlAwayX;
  visible_ = true;
  ApplyGeometry();
  if (!impl_->window->isVisible()) impl_->window->show();
}

void PlatformControl::Hide() {
  visible_ = false;
  if (HasWidget() && impl_->window->isVisible()) impl_->window->hide();
}

void PlatformControl::SetFocus() {
  if (!HasWidget()) {
    left_ = kControlAwayX;
    Make();
  }
  if (!HasWidget()) return;
  if (!impl_->window->isVisible()) {
    ApplyGeometry();
    impl_->window->show();
  }
  impl_->inner->setFocus(Qt::TabFocusReason);
}

void PlatformControl::SetBackground(TColor color) {
  background_ = color;
  if (kind_ != ControlKind::RadioButton || !HasWidget()) return;
  QPalette p = impl_->window->palette();
  const QColor c = ToQColor(color);
  if (p.color(QPalette::Window) == c) return;
  p.setColor(QPalette::Window, c);
  impl_->window->setPalette(p);
}

void PlatformControl::SetFont(const std::string& face, int points) {
  face_ = face;
  points_ = points;
  ApplyFont();
}

int PlatformControl::TextWidth(const TText& text) const {
  return FontMetrics::For(face_, points_, 0).TextWidth(text.data(), static_cast<int>(text.size()));
}

int PlatformControl::TextHeight() const { return FontMetrics::For(face_, points_, 0).Height; }

void PlatformControl::SetMaxLength(int length) {
  maxLength_ = std::max(0, length);
  if (HasWidget() && impl_->edit) impl_->edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void PlatformControl::SetPassword(bool on) {
  password_ = on;
  if (!HasWidget() || !impl_->edit) return;
  impl_->edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
  // One "*" per character, as the page's readers expect of a password field.
  impl_->edit->setStyleSheet(on ? QStringLiteral("lineedit-password-character: 42") : QString());
}

void PlatformControl::SetMultiSelect(bool on) {
  multi_ = on;
  if (HasWidget() && impl_->list)
    impl_->list->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void PlatformControl::SetWordWrap(bool on) {
  wrap_ = on;
  if (!HasWidget() || !impl_->memo) return;
  impl_->memo->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  impl_->memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  impl_->memo->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

// ------------------------------------------------------------------ state

TText PlatformControl::Text() const {
  if (HasWidget()) {
    if (impl_->edit) return FromQString(impl_->edit->text());
    if (impl_->button) return FromQString(impl_->button->text());
  }
  return text_;
}

void PlatformControl::SetText(const TText& text) {
  text_ = text;
  if (!HasWidget()) return;
  if (impl_->edit) impl_->edit->setText(ToQString(text));
  if (impl_->button && kind_ == ControlKind::Button) impl_->button->setText(ToQString(text));
}

bool PlatformControl::Checked() const {
  if (HasWidget() && impl_->button) return impl_->button->isChecked();
  return checked_;
}

void PlatformControl::SetChecked(bool on) {
  checked_ = on;
  if (HasWidget() && impl_->button && impl_->button->isCheckable()) impl_->button->setChecked(on);
}

void PlatformControl::SetItems(const std::vector<TText>& items) {
  items_ = items;
  selected_.assign(items_.size(), false);
  current_ = -1;
  topIndex_ = 0;
  if (!HasWidget()) return;
  QStringList list;
  list.reserve(static_cast<qsizetype>(items_.size()));
  for (const TText& s : items_) list.append(ToQString(s));
  if (impl_->list) {
    impl_->list->clear();
    impl_->list->addItems(list);
  } else if (impl_->combo) {
    impl_->combo->clear();
    impl_->combo->addItems(list);
    impl_->combo->setCurrentIndex(-1);
  }
}

bool PlatformControl::ItemSelected(int index) const {
  if (index < 0 || index >= ItemCount()) return false;
  if (HasWidget()) {
    if (impl_->list) return impl_->list->item(index)->isSelected();
    if (impl_->combo) return impl_->combo->currentIndex() == index;
  }
  return kind_ == ControlKind::ComboBox ? current_ == index : selected_[static_cast<std::size_t>(index)];
}

void PlatformControl::SetItemSelected(int index, bool on) {
  if (index < 0 || index >= ItemCount()) return;
  if (!multi_ && on) {
    SetCurrentIndex(index);
    return;
  }
  selected_[static_cast<std::size_t>(index)] = on;
  if (HasWidget() && impl_->list) impl_->list->item(index)->setSelected(on);
}

int PlatformControl::CurrentIndex() const {
  if (HasWidget()) {
    if (impl_->list) return impl_->list->currentRow();
    if (impl_->combo) return impl_->combo->currentIndex();
  }
  return current_;
}

void PlatformControl::SetCurrentIndex(int index) {
  if (index < -1 || index >= ItemCount()) index = -1;
  current_ = index;
  if (!multi_ && kind_ == ControlKind::ListBox) {
    std::fill(selected_.begin(), selected_.end(), false);
    if (index >= 0) selected_[static_cast<std::size_t>(index)] = true;
  }
  if (!HasWidget()) return;
  if (impl_->list) {
    if (multi_)
      impl_->list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    else
      impl_->list->setCurrentRow(index);
  } else if (impl_->combo) {
    impl_->combo->setCurrentIndex(index);
  }
}

int PlatformControl::TopIndex() const {
  if (HasWidget() && impl_->list) {
    const QModelIndex i = impl_->list->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
  }
  return topIndex_;
}

void PlatformControl::SetTopIndex(int index) {
  topIndex_ = std::clamp(index, 0, std::max(0, ItemCount() - 1));
  if (HasWidget() && impl_->list && ItemCount() > 0)
    impl_->list->scrollToItem(impl_->list->item(topIndex_), QAbstractItemView::PositionAtTop);
}

std::vector<TText> PlatformControl::Lines() const {
  std::vector<TText> out;
  if (!HasWidget() || !impl_->memo) {
    out = lines_;
  } else {
    const QTextDocument* doc = impl_->memo->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out.push_back(FromQString(b.text()));
  }
  // An empty memo holds no line (the widget keeps one empty block).
  if (out.size() == 1 && out.front().empty()) out.clear();
  return out;
}

void PlatformControl::SetLines(const std::vector<TText>& lines) {
  lines_ = lines;
  if (!HasWidget() || !impl_->memo) return;
  QString text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += QLatin1Char('\n');
    text += ToQString(lines_[i]);
  }
  impl_->memo->setPlainText(text);  // the caret at the start, nothing selected
  impl_->memo->moveCursor(QTextCursor::Start);
}

// ------------------------------------------------------------------ the widget

void PlatformControl::Make() {
  if (!parent_ || HasWidget()) return;
  impl_ = std::make_unique<ControlImpl>(this);
  ControlImpl& w = *impl_;
  QWidget* window = nullptr;
  switch (kind_) {
    case ControlKind::Edit:
      window = w.inner = w.edit = new QLineEdit(parent_);
      break;
    case ControlKind::Button: {
      auto* b = new QPushButton(parent_);
      window = w.inner = w.button = b;
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, &w, [impl = &w] { impl->Notify(&PlatformControl::OnClick); });
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new QCheckBox(parent_);
      b->setStyle(IndicatorStyle());
      window = w.inner = w.button = b;
      QObject::connect(b, &QCheckBox::clicked, &w, [impl = &w] { impl->Notify(&PlatformControl::OnClick); });
      break;
    }
    case ControlKind::RadioButton: {
      // A borderless panel of its own colour holding the button, so that
      // buttons of different groups never exclude each other.
      window = new QWidget(parent_);
      window->setAutoFillBackground(true);
      auto* b = new FormRadioButton(window);
      b->setStyle(IndicatorStyle());
      b->setAutoExclusive(false);
      w.inner = w.button = b;
      QObject::connect(b, &QRadioButton::clicked, &w, [impl = &w] { impl->Notify(&PlatformControl::OnClick); });
      break;
    }
    case ControlKind::ListBox: {
      auto* l = new QListWidget(parent_);
      window = w.inner = w.list = l;
      l->setUniformItemSizes(true);
      l->setItemDelegate(new RowDelegate(l));
      l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      ZoomWithPanel(l);
      break;
    }
    case ControlKind::ComboBox: {
      auto* c = new QComboBox(parent_);
      window = w.inner = w.combo = c;
      c->setEditable(false);
      if (auto* view = qobject_cast<QListView*>(c->view())) view->setUniformItemSizes(true);
      c->setStyle(IndicatorStyle());
      break;
    }
    case ControlKind::Memo: {
      auto* m = new QPlainTextEdit(parent_);
      window = w.inner = w.memo = m;
      m->setTabChangesFocus(true);
      ZoomWithPanel(m);
      break;
    }
  }
  w.window = window;
  window->setProperty(kControlProperty, true);
  window->hide();
  w.inner->installEventFilter(&w);
  w.inner->setFocusPolicy(Qt::StrongFocus);

  // The state kept so far moves into the widget.
  ApplyFont();
  SetMaxLength(maxLength_);
  SetPassword(password_);
  SetMultiSelect(multi_);
  SetWordWrap(wrap_);
  SetBackground(background_);
  const std::vector<bool> selected = selected_;
  const int current = current_, top = topIndex_;
  const bool checked = checked_;
  if (kind_ == ControlKind::Edit || kind_ == ControlKind::Button) SetText(text_);
  if (kind_ == ControlKind::CheckBox || kind_ == ControlKind::RadioButton) {
    w.button->setCheckable(true);
    SetChecked(checked);
  }
  if (w.list || w.combo) {
    SetItems(std::vector<TText>(items_));
    SetCurrentIndex(current);
    if (multi_)
      for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) SetItemSelected(static_cast<int>(i), true);
    SetTopIndex(top);
  }
  if (w.memo) SetLines(std::vector<TText>(lines_));
  ApplyGeometry();
}

void SetPanelZoom(QWidget* panel, double zoom) {
  if (panel) panel->setProperty(kZoomProperty, zoom);
}

double PanelZoom(const QWidget* panel) {
  if (!panel) return 1.0;
  const QVariant v = panel->property(kZoomProperty);
  return v.isValid() ? v.toDouble() : 1.0;
}

void RenderControls(QWidget* panel, QPainter& painter) {
  if (!panel) return;
  const QRect target = painter.viewport();
  for (QObject* o : panel->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->property(kControlProperty).toBool() || !w->isVisible()) continue;
    if (!w->geometry().intersects(target)) continue;
    w->render(&painter, w->pos(), QRegion(), QWidget::DrawChildren);
  }
}

}  // namespace platform
