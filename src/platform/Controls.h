#pragma once
// The platform's standard controls as the document's form controls need
// them: a single-line edit, a push button, a check box, a radio button in a
// borderless panel of its own, a list box, a drop-down list and a multi-line
// edit, each a child window of a viewer's paint panel.
//
// The document model may not see Qt Widgets, so this header is free of them:
// a PlatformControl keeps the control's settings and state itself and makes
// its widget only when the control is first shown on the panel. A page with
// 10,000 controls then costs 10,000 small objects rather than 10,000 widgets
// (about a quarter of a millisecond each to create and much more to show),
// and only the controls the reader actually scrolls to become widgets. Once
// the widget exists it holds the state the user changes; the accessors read
// it from there. Without a panel (documents built in tests or for printing
// only) a control never gets a widget and keeps working on its own state.
//
// Texts are the document's 8-bit characters; they become QString only inside.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Text.h"
#include <vector>

#include "platform/Colors.h"
#include "platform/Limits.h"

class QPainter;
class QWidget;

namespace platform {

enum class ControlKind : uint8_t { Edit, Button, CheckBox, RadioButton, ListBox, ComboBox, Memo };

// Controls are never laid out larger than kMaxControlSide either way.
using platform::kMaxControlSide;
// Where a control stands that the last paint did not place while another
// control has the focus: shown (so the tab key can reach it) but far left of
// the panel.
constexpr int kControlAwayX = -4000;
// Where a new control's window first stands, above the visible area.
constexpr int kControlStartY = -400;
// The font of controls that do not take the document's fixed-pitch face
// (buttons, check boxes, radio buttons).
constexpr const char* kControlFace = "Arial";
constexpr int kControlPoints = 9;
// The screen's system font, which sizes drop-down lists.
constexpr const char* kSystemFace = "Arial";
constexpr int kSystemPoints = 10;
constexpr uint8_t kSystemStyle = 1;  // bold

struct ControlImpl;

class PlatformControl {
 public:
  // parent: the paint panel the widget will live on (may be null).
  PlatformControl(ControlKind kind, QWidget* parent);
  // Frees the widget, which takes it off the panel.
  ~PlatformControl();
  PlatformControl(const PlatformControl&) = delete;
  PlatformControl& operator=(const PlatformControl&) = delete;

  ControlKind Kind() const { return kind_; }

  // ---- notifications (raised only by the user's actions on the widget)
  std::function<void()> OnEnter;           // gained the focus
  std::function<void()> OnExit;            // lost the focus
  std::function<void()> OnClick;           // button, check box, radio button
  std::function<void(int key)> OnKeyDown;  // edits: 13 for Enter, else the Qt key code
  // The tab key (backwards: with shift) in the control: the owner moves the
  // focus to the next control in document order; true when it did.
  std::function<bool(bool backwards)> OnTab;

  // ---- the window
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);
  // Sizes the window so that the area inside its frame (and inside the
  // scroll bars the control always shows) is width x height.
  void SetClientSize(int width, int height);
  // The window's size for a client area of width x height.
  int FrameWidth(int clientWidth) const;
  int FrameHeight(int clientHeight) const;
  // Shows the window at (x, y) on the panel, making it on first use.
  void ShowAt(int x, int y);
  // A shown window moves to X = kControlAwayX; a hidden one is shown there.
  // Nothing when there is no window yet.
  void MoveAway();
  void Hide();
  bool HasWidget() const;
  bool Visible() const;
  bool Focused() const;
  // Makes the window if needed (shown at kControlAwayX) and gives it the focus.
  void SetFocus();
  // The panel's zoom changed (SetPanelZoom): the window takes its zoomed
  // place, size and font. Left(), Top(), Width() and Height() stay the
  // layout's, in document pixels.
  void ApplyZoom();
  // The colour the radio button's panel fills itself with.
  void SetBackground(TColor color);
  // The widget that shows the control (the radio button inside its panel
  // for radio buttons), or null before it is made. For tests and grabs.
  QWidget* Widget() const;
  QWidget* Window() const;  // the outer window (the panel of a radio button)

  // ---- settings
  void SetFont(const std::string& face, int points);
  const std::string& FontFace() const { return face_; }
  int FontPoints() const { return points_; }
  // Measures in the control's font.
  int TextWidth(const TText& text) const;
  int TextHeight() const;
  void SetMaxLength(int length);  // 0: no limit of the document's own
  void SetPassword(bool on);      // shows "*" for every character
  bool Password() const { return password_; }
  void SetMultiSelect(bool on);  // list box: multiple and extended selection
  bool MultiSelect() const { return multi_; }
  void SetWordWrap(bool on);  // memo: wrap and a vertical bar; else both bars and no wrap
  bool WordWrap() const { return wrap_; }

  // ---- state
  // Edit: its text; button: its caption.
  TText Text() const;
  void SetText(const TText& text);
  bool Checked() const;
  void SetChecked(bool on);
  // List box and drop-down list.
  void SetItems(const std::vector<TText>& items);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const TText& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  bool ItemSelected(int index) const;
  void SetItemSelected(int index, bool on);
  int CurrentIndex() const;         // -1: none
  void SetCurrentIndex(int index);  // single selection: also selects it
  int TopIndex() const;
  void SetTopIndex(int index);
  // Memo: its lines; setting them puts the caret at the start, unselected.
  std::vector<TText> Lines() const;
  void SetLines(const std::vector<TText>& lines);

 private:
  void Make();
  void ApplyGeometry();
  void ApplyFont();

  ControlKind kind_;
  QWidget* parent_;
  std::unique_ptr<ControlImpl> impl_;  // the widget, once made
  int left_ = 0, top_ = kControlStartY, width_ = 0, height_ = 0;
  bool visible_ = false;
  TColor background_ = clWindow;
  std::string face_ = kControlFace;
  int points_ = kControlPoints;
  int maxLength_ = 0;
  bool password_ = false, multi_ = false, wrap_ = false;
  // State kept until the widget exists.
  TText text_;
  bool checked_ = false;
  std::vector<TText> items_;
  std::vector<bool> selected_;
  int current_ = -1;
  int topIndex_ = 0;
  std::vector<TText> lines_;
};

// The zoom of the document shown on a panel. The form controls' windows on
// it stand at their layout place and size times the factor, in their font
// enlarged as much (the text measures of the layout stay unzoomed).
void SetPanelZoom(QWidget* panel, double zoom);
double PanelZoom(const QWidget* panel);  // 1 for none

// Draws every visible form-control window of panel that meets the painter's
// viewport at its panel position. Used to render a page with its controls
// off screen, where the windows themselves are never composed.
void RenderControls(QWidget* panel, QPainter& painter);

}  // namespace platform
