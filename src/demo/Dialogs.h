#pragma once
// How the main window runs its modal dialogs and menus. The real runner
// shows them; tests put a runner in its place that answers for the user.
#include <QPoint>
#include <QString>

class QDialog;
class QMenu;
class QPrintDialog;
class QPrintPreviewDialog;
class QWidget;

namespace demo {

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // QDialog::Accepted or QDialog::Rejected.
  virtual int Exec(QDialog& dialog);
  // True when the user chose to print (the dialog holds the range).
  virtual bool ExecPrint(QPrintDialog& dialog);
  // Shows the print preview until the user closes it.
  virtual void ExecPreview(QPrintPreviewDialog& dialog);
  // The file chosen in an open dialog, or empty.
  virtual QString OpenFileName(QWidget* parent, const QString& directory, const QString& filter);
  virtual void Popup(QMenu& menu, QPoint screenPosition);
};

}  // namespace demo
