/*
 * Runs each dialog or menu in its own nested event loop, so a call returns only when the user has
 * answered or closed it.
 */
#include "Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

namespace demo {

int DialogRunner::Exec(QDialog& dialog) { return dialog.exec(); }

bool DialogRunner::ExecPrint(QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

void DialogRunner::ExecPreview(QPrintPreviewDialog& dialog) { dialog.exec(); }

QString DialogRunner::OpenFileName(QWidget* parent, const QString& directory, const QString& filter) {
  QFileDialog dialog(parent, QObject::tr("Open"), directory, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Keeps the user from renaming or deleting files inside the dialog.
  dialog.setOption(QFileDialog::ReadOnly, true);
  dialog.setDefaultSuffix(QStringLiteral("htm"));
  // Qt separates filters with ";;": from "Pages (*.htm);;All (*)" the first part, "Pages (*.htm)",
  // is preselected.
  dialog.selectNameFilter(filter.section(QStringLiteral(";;"), 0, 0));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void DialogRunner::Popup(QMenu& menu, QPoint screenPosition) { menu.exec(screenPosition); }

}  // namespace demo
