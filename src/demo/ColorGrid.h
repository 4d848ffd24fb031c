#pragma once
// TColorGrid: the sixteen fixed colours in a 4 x 4 grid. A click (or Space
// on the focused cell) chooses a cell as the foreground colour, shows the
// "FG" marker in it and raises OnChange. The owner may hide the marker again
// when it sets a colour that need not be one of the sixteen. The arrow keys
// move the focused cell ("selection"); the widget takes the focus with Tab.
#include <QWidget>
#include <functional>

#include "platform/Colors.h"

namespace demo {

class TColorGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumns = 4;
  static constexpr int kCells = 16;

  explicit TColorGrid(QWidget* parent = nullptr);

  // The colour of a cell: the sixteen basic colours, row by row.
  static platform::TColor CellColor(int index);

  int ForegroundIndex() const { return foreground_; }
  platform::TColor ForegroundColor() const { return CellColor(foreground_); }
  bool ForegroundEnabled() const { return foregroundEnabled_; }
  void SetForegroundEnabled(bool on);
  int Selection() const { return selection_; }
  void SetSelection(int index);

  // Chooses a cell as if it had been clicked.
  void ChooseCell(int index);
  // The cell under a point of the widget, or -1.
  int CellAt(QPoint p) const;
  QRect CellRect(int index) const;

  std::function<void()> OnChange;

  QSize sizeHint() const override { return {72, 72}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int foreground_ = 0;
  bool foregroundEnabled_ = false;
  int selection_ = 0;
};

}  // namespace demo
