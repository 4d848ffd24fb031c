#include "Submit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/Text.h"

namespace demo {

namespace {

QLineEdit* ReadOnlyLine(QWidget* parent, int x, int y) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(x, y, 342, 24);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::ClickFocus);
  return edit;
}

}  // namespace

TSubmitForm::TSubmitForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(tr("Submit Results"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(427, 273);
  auto* l1 = new QLabel(tr("Action:"), this);
  l1->move(16, 19);
  auto* l2 = new QLabel(tr("Method:"), this);
  l2->move(9, 43);
  auto* l3 = new QLabel(tr("Results"), this);
  l3->move(18, 71);
  ActionText = ReadOnlyLine(this, 67, 14);
  MethodText = ReadOnlyLine(this, 68, 41);
  ResultBox = new QListWidget(this);
  ResultBox->setGeometry(17, 90, 392, 145);
  ResultBox->setFocusPolicy(Qt::ClickFocus);
  Button1 = new QPushButton(tr("&Close"), this);
  Button1->setGeometry(172, 242, 73, 28);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TSubmitForm::Button1Click);
}

void TSubmitForm::ShowResults(const std::string& action, const std::string& method,
                              const std::vector<std::string>& results) {
  ActionText->setText(platform::ToQString(action));
  MethodText->setText(platform::ToQString(method));
  ResultBox->clear();
  for (const auto& line : results) ResultBox->addItem(platform::ToQString(line));
}

void TSubmitForm::Button1Click() { close(); }

}  // namespace demo
