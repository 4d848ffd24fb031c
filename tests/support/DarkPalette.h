#pragma once
// A dark desktop theme on the application for the length of a test: dark
// window, base and button colours with light text, and a light link colour.
#include <QApplication>
#include <QColor>
#include <QPalette>

namespace testsupport {

class DarkPalette {
 public:
  static inline const QColor Back{0x20, 0x20, 0x20};
  static inline const QColor Text{0xE0, 0xE0, 0xE0};
  static inline const QColor Link{0x80, 0xB0, 0xFF};

  DarkPalette() : saved_(QApplication::palette()) {
    QPalette p;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, Back);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, Text);
    p.setColor(QPalette::Link, Link);
    QApplication::setPalette(p);
  }
  ~DarkPalette() { QApplication::setPalette(saved_); }
  DarkPalette(const DarkPalette&) = delete;
  DarkPalette& operator=(const DarkPalette&) = delete;

 private:
  QPalette saved_;
};

}  // namespace testsupport
