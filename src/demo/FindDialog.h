#pragma once
// The find dialog: a text, "Match case" and "Find Next" (also Enter). It
// stays open beside the window; every Find Next raises OnFind.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace demo {

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FindDialog(QWidget* parent = nullptr);

  QString FindText() const;
  void SetFindText(const QString& text);
  bool MatchCase() const;

  std::function<void()> OnFind;

  QLineEdit* Text;
  QCheckBox* MatchCaseBox;
  QPushButton* FindNext;
  QPushButton* CloseButton;
};

}  // namespace demo
