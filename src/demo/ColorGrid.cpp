/*
 * Draws a square grid of fixed colours and lets the user pick one by mouse or keyboard. Two
 * indexes are kept apart: the selection, which the arrow keys move and the dotted focus frame
 * shows, and the foreground, which carries the marker. A click or Space goes through ChooseCell,
 * which sets both and then calls OnChange; SetSelection moves the selection alone and tells
 * nobody. Painting and hit testing share CellRect, so they agree on the cell edges.
 */
#include "ColorGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ColorNames.h"

namespace demo {

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(tr("Colour grid"));
}

platform::TColor TColorGrid::CellColor(int index) {
  // The build stops if table and grid differ in size, so the check against kCells also bounds the
  // table.
  static_assert(kBasicColorCount == TColorGrid::kCells, "one cell per basic colour");
  if (index < 0 || index >= kCells) return platform::clBlack;
  return kBasicColors[index].Value;
}

void TColorGrid::SetForegroundEnabled(bool on) {
  if (on == foregroundEnabled_) return;
  foregroundEnabled_ = on;
  update();
}

void TColorGrid::SetSelection(int index) {
  if (index < 0 || index >= kCells || index == selection_) return;
  selection_ = index;
  update();
}

void TColorGrid::ChooseCell(int index) {
  if (index < 0 || index >= kCells) return;
  selection_ = index;
  foreground_ = index;
  foregroundEnabled_ = true;
  update();
  // Called last, so a handler reads the new state; choosing the same cell again calls it too.
  if (OnChange) OnChange();
}

// The cells share the widget's width and height; the last column and row
// take what the division leaves.
QRect TColorGrid::CellRect(int index) const {
  const int col = index % kColumns, row = index / kColumns;
  // At width 74 the column edges fall at 0, 18, 37, 55 and 74; each cell ends one pixel before the
  // next begins.
  const int x0 = col * width() / kColumns, x1 = (col + 1) * width() / kColumns;
  const int y0 = row * height() / kColumns, y1 = (row + 1) * height() / kColumns;
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

int TColorGrid::CellAt(QPoint p) const {
  if (!rect().contains(p)) return -1;
  for (int i = 0; i < kCells; ++i)
    if (CellRect(i).contains(p)) return i;
  return -1;
}

void TColorGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < kCells; ++i) {
    const QRect r = CellRect(i);
    const QColor c = platform::ToQColor(CellColor(i));
    p.fillRect(r, c);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (foregroundEnabled_ && i == foreground_) {
      // The marker in a colour that stands out from the cell.
      p.setPen(c.lightness() > 128 ? Qt::black : Qt::white);
      QFont f = font();
      f.setPixelSize(qMax(7, r.height() / 2));
      f.setBold(true);
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, QStringLiteral("FG"));
    }
  }
  if (hasFocus()) {
    const QRect r = CellRect(selection_).adjusted(1, 1, -2, -2);
    QPen pen(CellColor(selection_) == platform::clBlack ? Qt::white : Qt::black);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawRect(r);
  }
}

void TColorGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  // A point outside the widget gives -1, which ChooseCell ignores.
  ChooseCell(CellAt(event->position().toPoint()));
}

void TColorGrid::keyPressEvent(QKeyEvent* event) {
  int next = selection_;
  switch (event->key()) {
    case Qt::Key_Left:
      // No wrapping at a row's start: from 4, 4 % 4 is 0, so the selection stays at 4.
      next = selection_ % kColumns ? selection_ - 1 : selection_;
      break;
    case Qt::Key_Right:
      next = selection_ % kColumns != kColumns - 1 ? selection_ + 1 : selection_;
      break;
    case Qt::Key_Up:
      next = selection_ >= kColumns ? selection_ - kColumns : selection_;
      break;
    case Qt::Key_Down:
      next = selection_ + kColumns < kCells ? selection_ + kColumns : selection_;
      break;
    case Qt::Key_Space:
      ChooseCell(selection_);
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  SetSelection(next);
}

void TColorGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The dotted frame depends on the focus, so gaining or losing it needs a repaint.
  update();
}

void TColorGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace demo
