/*
 * Builds the find dialog and turns its widgets' signals into calls of three hooks, OnFind,
 * OnHighlight and OnClosed. It does no searching itself: the owner sets the hooks, reads the text
 * and the boxes through the getters, and hands the result back through SetMatchCount. A hook may
 * stay unset, so each is tested before it is called, since calling an empty std::function throws.
 */
#include "FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace demo {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Find"));
  setModal(false);
  Text = new QLineEdit(this);
  auto* label = new QLabel(tr("Fi&nd what:"), this);
  label->setBuddy(Text);
  MatchCaseBox = new QCheckBox(tr("Match &case"), this);
  HighlightAllBox = new QCheckBox(tr("&Highlight all"), this);
  MatchCount = new QLabel(this);
  MatchCount->setTextFormat(Qt::PlainText);
  FindNext = new QPushButton(tr("&Find Next"), this);
  // As the default button it also answers Enter. It starts disabled because the text is empty, and
  // textChanged keeps it in step from then on.
  FindNext->setDefault(true);
  FindNext->setEnabled(false);
  CloseButton = new QPushButton(tr("Close"), this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(Text, 0, 1);
  grid->addWidget(FindNext, 0, 2);
  grid->addWidget(MatchCaseBox, 1, 0, 1, 2);
  grid->addWidget(CloseButton, 1, 2);
  grid->addWidget(HighlightAllBox, 2, 0);
  grid->addWidget(MatchCount, 2, 1);
  auto highlight = [this] {
    if (OnHighlight) OnHighlight();
  };
  connect(HighlightAllBox, &QCheckBox::toggled, this, highlight);
  connect(MatchCaseBox, &QCheckBox::toggled, this, highlight);
  // textChanged also fires when the text is set by code, so SetFindText enables the button too.
  connect(Text, &QLineEdit::textChanged, this, [this](const QString& t) { FindNext->setEnabled(!t.isEmpty()); });
  connect(FindNext, &QPushButton::clicked, this, [this] {
    if (OnFind && !Text->text().isEmpty()) OnFind();
    if (OnHighlight) OnHighlight();
  });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

QString FindDialog::FindText() const { return Text->text(); }

void FindDialog::SetFindText(const QString& text) { Text->setText(text); }

bool FindDialog::MatchCase() const { return MatchCaseBox->isChecked(); }

bool FindDialog::HighlightAll() const { return HighlightAllBox->isChecked(); }

// -1 clears the label, 0 shows "0 matches" and 1 shows "1 match".
void FindDialog::SetMatchCount(int count) {
  if (count < 0)
    MatchCount->clear();
  else
    MatchCount->setText(count == 1 ? tr("1 match") : tr("%1 matches").arg(count));
}

// The Close button, Escape and the window frame all end in hiding the dialog, so this one place
// catches them all; a hook on the Close button alone would miss the others.
void FindDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (OnClosed) OnClosed();
}

}  // namespace demo
