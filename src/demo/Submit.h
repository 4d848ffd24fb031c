#pragma once
// TSubmitForm: what a submitted form would have sent (the action, the
// method and one line per name=value pair). The program makes one at start
// and shows it, not modally, after every submission.
#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace demo {

class TSubmitForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSubmitForm(QWidget* owner = nullptr);

  // Fills the lines and the list (replacing what an earlier submission left).
  void ShowResults(const std::string& action, const std::string& method, const std::vector<std::string>& results);
  void Button1Click();

  QLineEdit* ActionText;
  QLineEdit* MethodText;
  QListWidget* ResultBox;
  QPushButton* Button1;
};

}  // namespace demo
