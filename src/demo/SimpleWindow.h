#pragma once
// The program's first main window: one framed viewer, a status line that shows the
// link under the mouse, and keys to open a file and go back and forward.
// It stands until the full demo window with menus and frames replaces it.
#include <QMainWindow>

#include <string>

namespace Scrivo {
class TScrivo;
}
namespace Panora {
class TPanora;
}

namespace demo {

class SimpleWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit SimpleWindow(QWidget* parent = nullptr);

  Panora::TPanora* Viewer() const { return panora_; }
  // The viewer the commands act on (null before a document is open).
  Scrivo::TScrivo* CurrentViewer() const;
  // Opens a file and reports a failure to the user.
  void Open(const std::string& file);

 private:
  void OpenDialog();
  void GoHistory(int delta);
  void UpdateTitle();

  Panora::TPanora* panora_;
};

}  // namespace demo
