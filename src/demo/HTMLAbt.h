#pragma once
// TAboutBox: the program's name and version on a small page of its own,
// with an OK button.
#include <QDialog>
#include <string>

class QFrame;
class QPushButton;

namespace Scrivo {
class TScrivo;
}

namespace demo {

// The version the About page and --version show.
constexpr const char* kVersion = ORLANTA_VERSION;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  // The page the viewer shows.
  static std::string Page();

  QFrame* Panel1;
  Scrivo::TScrivo* Viewer;
  QPushButton* BitBtn1;
};

}  // namespace demo
