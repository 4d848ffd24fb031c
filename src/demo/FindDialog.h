#pragma once
// The find dialog: a text, "Match case", "Highlight all" and "Find Next"
// (also Enter). It stays open beside the window; every Find Next raises
// OnFind, and OnHighlight after it and whenever either box changes, so that
// the marks follow the text and the case; OnClosed when it is hidden.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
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
  bool HighlightAll() const;
  // Shows the number of marked matches; a negative count shows nothing.
  void SetMatchCount(int count);

  std::function<void()> OnFind;
  std::function<void()> OnHighlight;
  std::function<void()> OnClosed;

  QLineEdit* Text;
  QCheckBox* MatchCaseBox;
  QCheckBox* HighlightAllBox;
  QLabel* MatchCount;
  QPushButton* FindNext;
  QPushButton* CloseButton;

 protected:
  void hideEvent(QHideEvent* event) override;
};

}  // namespace demo
