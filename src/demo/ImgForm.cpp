#include "ImgForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace demo {

TImageForm::TImageForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(tr("ImageForm"));
  // Small pictures get small windows (the layout would ask for more).
  setMinimumSize(1, 1);
  area_ = new QScrollArea(this);
  area_->setFrameShape(QFrame::NoFrame);
  area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1 = new QLabel;
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area_->setWidget(Image1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_);
}

void TImageForm::FormShow() {
  Image1->setPixmap(QPixmap::fromImage(ShownBitmap));
  Image1->resize(ShownBitmap.size());
  // The client area is the picture's size, but never more than the screen
  // can show; the scroll area takes over beyond that.
  QSize size = ShownBitmap.size().expandedTo(QSize(1, 1));
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QSize room = s->availableGeometry().size() * 9 / 10;
    size = size.boundedTo(room);
  }
  resize(size);
}

void TImageForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

}  // namespace demo
