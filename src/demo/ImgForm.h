#pragma once
// TImageForm: one picture in a window of its own that stays above the
// others. The window takes the picture's size (within the screen; a larger
// picture scrolls). The main window makes one per "View Image".
#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace demo {

class TImageForm : public QWidget {
  Q_OBJECT

 public:
  explicit TImageForm(QWidget* owner = nullptr);

  // The picture to show; set before show().
  QImage ShownBitmap;
  void FormShow();

  QLabel* Image1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QScrollArea* area_;
};

}  // namespace demo
