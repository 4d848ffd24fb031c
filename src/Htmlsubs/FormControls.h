#pragma once
// HTML forms: the form object, the control objects of INPUT, SELECT and
// TEXTAREA, and the per-section list of controls.
//
// A control object lives in three lists: its form's Controls (which owns
// it), the document's FormControls (every control, in document order) and,
// unless it is a hidden input, its text section's Controls, where a marker
// byte stands for it in the text. The section positions the control's window
// when it draws that marker; printing draws the control with Draw instead.
//
// The windows are platform::PlatformControl objects: the document model only
// talks to that Qt-free interface, which makes the real Qt widget on the
// viewer's paint panel the first time a paint shows the control (see
// platform/Controls.h for why the widget waits until then).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"

namespace Htmlsubs {

class TSectionList;
class TCell;
class ThtmlForm;

// Option texts and values, and TYPE values, keep at most this many characters.
constexpr std::size_t kMaxOptionText = 80;
constexpr std::size_t kMaxTypeText = 20;
// The default edit width in characters, and the text area's rows and columns.
constexpr int kDefaultEditChars = 20;
constexpr int kDefaultTextAreaRows = 5;
constexpr int kDefaultTextAreaCols = 30;
// A list box without SIZE shows its options, but from 1 to this many rows.
constexpr int kMaxDerivedRows = 8;
// The fixed-pitch font of edits, lists and text areas, in points.
constexpr int kControlFontPoints = 10;

class TFormControlObj {
 public:
  // A bare control that joins no form or document (what a test stands in with).
  TFormControlObj(TSectionList* document, int textIndex)
      : TextIndex(static_cast<int16_t>(textIndex)), OwnerDocument(document) {}
  virtual ~TFormControlObj();
  TFormControlObj(const TFormControlObj&) = delete;
  TFormControlObj& operator=(const TFormControlObj&) = delete;

  int16_t TextIndex;
  TSectionList* OwnerDocument;                         // not owned
  ThtmlForm* OwnerForm = nullptr;                      // not owned (the form owns the control)
  platform::TText Value;                               // VALUE, at most 255 code units
  platform::TText Name;                                    // NAME, at most 255 characters
  std::unique_ptr<platform::PlatformControl> Control;  // the window; none for hidden and image inputs
  bool Placed = false;                                 // positioned by the last paint
  int32_t LineTop = 0;                                 // document Y of the top of the control's line (set by layout)

  // Slot order of the control interface.
  virtual platform::PlatformControl* GetControl() { return Control.get(); }
  virtual void Draw(platform::Canvas& /*canvas*/, int /*x*/, int /*y*/) {}
  virtual void ResetState() {}
  // The index-th (0-based) submission string; false when there is none.
  virtual bool SubmissionAt(int /*index*/, platform::TText& /*text*/) { return false; }
  virtual void Measure(platform::Canvas& /*canvas*/) {}

  // The content the builder reads for SELECT and TEXTAREA.
  virtual void AddOption(const platform::TText& /*text*/, const platform::TText& /*value*/, bool /*selected*/) {}
  virtual void AddLine(const platform::TText& /*line*/) {}

  // What the text flow asks of a control (virtual, so that layout tests can
  // stand in with windows of a fixed size).
  virtual bool HasWindow() const { return Control != nullptr; }
  virtual bool Hidden() const { return false; }
  virtual bool IsImageControl() const { return false; }
  // A click on an image input: it submits its form with the click position.
  virtual void ImageClick() {}
  virtual int Width() const { return Control ? Control->Width() : 0; }
  virtual int Height() const { return Control ? Control->Height() : 0; }
  // Check boxes and radio buttons stand on the baseline, centred on the
  // text; the others stand on the bottom of the text band.
  virtual bool CentreVertically() const { return false; }
  virtual bool OnBaseline() const { return CentreVertically(); }
  virtual bool Focused() const { return Control && Control->Focused(); }

  // Placing the window (paint) and taking unplaced ones away.
  virtual void ShowAt(int x, int y);
  virtual void MoveAway();
  virtual void Hide();
  // Told the document's background before each placement; a radio button
  // takes its cell's colour instead when that cell has one.
  virtual void SetBackground(platform::TColor documentBackground);

 protected:
  // The control of a tag: reads VALUE and NAME and joins the current form
  // (made on the spot when there is none) and the document's FormControls.
  TFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);
  // Makes the window on the document's panel and routes its notifications.
  void MakeControl(platform::ControlKind kind);
  // The object-click event with ONCLICK text, when both are there.
  void ReportClick(const std::string& clickText);
  // The font every fixed-pitch control takes: the document's FixedFaceName.
  void SetFixedFont();
  int CharWidth() const;   // of "A" in the control's font
  int CharHeight() const;  // of "A" in the control's font
  // Expires with the control: what ran an outside handler checks it before
  // touching the control again.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);

 private:
  void Entered();
  void Exited();
  bool TabTo(bool backwards);
};

// INPUT TYPE text and password, and any type this engine does not know.
class TEditFormControlObj : public TFormControlObj {
 public:
  TEditFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes, bool password);
  int16_t VisibleChars = kDefaultEditChars;  // SIZE

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void ResetState() override;
  bool SubmissionAt(int index, platform::TText& text) override;
  void Measure(platform::Canvas& canvas) override;
};

enum TButtonKind : uint8_t { bkSubmit = 0, bkReset = 1, bkButton = 2 };

class TButtonFormControlObj : public TFormControlObj {
 public:
  TButtonFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes,
                        TButtonKind kind);
  uint8_t ButtonKind;
  std::string ClickText;  // ONCLICK

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void Measure(platform::Canvas& canvas) override;
  // What a click on the button does.
  void Clicked();
};

class TCheckBoxFormControlObj : public TFormControlObj {
 public:
  TCheckBoxFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);
  bool InitiallyChecked = false;
  std::string ClickText;

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void ResetState() override;
  bool SubmissionAt(int index, platform::TText& text) override;
  bool CentreVertically() const override { return true; }
};

class TRadioButtonFormControlObj : public TFormControlObj {
 public:
  TRadioButtonFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes,
                             TCell* cell);
  bool InitiallyChecked = false;
  TCell* ContainerCell;  // not owned
  std::string ClickText;

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void ResetState() override;
  bool SubmissionAt(int index, platform::TText& text) override;
  bool CentreVertically() const override { return true; }
  void SetBackground(platform::TColor documentBackground) override;
  void Clicked();
};

class THiddenFormControlObj : public TFormControlObj {
 public:
  THiddenFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);
  bool SubmissionAt(int index, platform::TText& text) override;
  bool Hidden() const override { return true; }
};

class TImageFormControlObj : public TFormControlObj {
 public:
  TImageFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);
  int16_t ClickX = -1, ClickY = -1;    // -1: not clicked
  int16_t PendingX = 0, PendingY = 0;  // the last click's place in the image, set by hit testing

  bool SubmissionAt(int index, platform::TText& text) override;
  bool IsImageControl() const override { return true; }
  // The viewer's report of a click on the image: submits the form with
  // the click position.
  void ImageClick() override;
};

struct TOptionObj {
  platform::TText OptionValue;  // may be empty: the option's text is submitted then
  bool Selected = false;
};

class TListBoxFormControlObj : public TFormControlObj {
 public:
  TListBoxFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);
  int16_t Rows = -1;                   // SIZE; -1: from the number of options
  int16_t LongestText = 3;             // characters of the longest option
  std::vector<platform::TText> Options;    // the option texts
  std::vector<TOptionObj> OptionObjs;  // one per text

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void ResetState() override;
  bool SubmissionAt(int index, platform::TText& text) override;
  void Measure(platform::Canvas& canvas) override;
  void AddOption(const platform::TText& text, const platform::TText& value, bool selected) override;

 protected:
  TListBoxFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes,
                         platform::ControlKind kind);
  // The submission text of item index.
  platform::TText ItemResult(int index) const;
};

class TComboFormControlObj : public TListBoxFormControlObj {
 public:
  TComboFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void ResetState() override;
  bool SubmissionAt(int index, platform::TText& text) override;
  void Measure(platform::Canvas& canvas) override;
};

class TTextAreaFormControlObj : public TFormControlObj {
 public:
  TTextAreaFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes);
  int16_t Rows = kDefaultTextAreaRows;
  int16_t Cols = kDefaultTextAreaCols;
  std::vector<platform::TText> Lines;  // the initial text

  void Draw(platform::Canvas& canvas, int x, int y) override;
  void ResetState() override;
  bool SubmissionAt(int index, platform::TText& text) override;
  void Measure(platform::Canvas& canvas) override;
  void AddLine(const platform::TText& line) override;

 private:
  std::vector<platform::TText> submitLines_;  // the lines of the submission in progress
};

// The controls of one text section, by TextIndex (not owning).
class TFormControlList {
 public:
  std::vector<TFormControlObj*> Items;
  int Count() const { return static_cast<int>(Items.size()); }
  void Add(TFormControlObj* c) { Items.push_back(c); }
  TFormControlObj* FindControl(int textIndex) const;
  // Index in Items of the first control at or after the text index (Count()
  // when none is); Items are in text order.
  int IndexAtOrAfter(int textIndex) const;
  // Window height of the control at the index (-1 when none), and whether
  // it is centred on the text.
  int HeightAt(int textIndex, bool& centreVertically) const;
  int WidthAt(int textIndex) const;
  // TextIndex of the first control at or after the index minus the index (9999 when none).
  int DistanceToNext(int textIndex) const;
};

// Makes the control of an INPUT, SELECT or TEXTAREA tag at a text index; the
// control belongs to its form (and the document's control list). Null when
// the tag makes no control.
TFormControlObj* CreateFormControl(HTMLUn2::THtmlSymbol symbol, TSectionList& list,
                                   const HTMLUn2::TAttributeList& attributes, int textIndex, TCell* cell);

class ThtmlForm {
 public:
  // A form of the document (appended to its FormList, which owns it) from a
  // FORM tag's attributes, or none.
  static ThtmlForm* Create(TSectionList& document, const HTMLUn2::TAttributeList* attributes);
  explicit ThtmlForm(TSectionList* document) : OwnerDocument(document) {}
  virtual ~ThtmlForm() = default;

  TSectionList* OwnerDocument;  // not owned
  std::string Method = "Get";   // at most 4 characters
  std::string Action;
  HTMLUn2::TFreeList<TFormControlObj> Controls;
  int16_t VisibleControlCount = 0;

  void AddControl(std::unique_ptr<TFormControlObj> control);
  TFormControlObj* AddControl(TFormControlObj* control);  // takes ownership
  void UncheckOtherRadios(TRadioButtonFormControlObj& radio);
  void ResetControls();
  // Hands the results of every control, in order, and buttonText (when not
  // empty) to the document's form-submit handler. Nothing without one.
  void SendSubmission(const platform::TText& buttonText);
  void MeasureControls(platform::Canvas& canvas);
  void ControlKeyDown(TFormControlObj& sender, int key);
  // The results SendSubmission would hand over ("name=value", in UTF-8).
  std::vector<std::string> Results(const platform::TText& buttonText);
};

// The form that controls join: the builder's current form (told through
// SetCurrentForm at FORM, /FORM and the start and end of every read). A
// control made while there is none starts an implicit form, which stays
// current until the next FORM or /FORM.
void SetCurrentForm(ThtmlForm* form);
ThtmlForm* CurrentForm(TSectionList& document);

}  // namespace Htmlsubs
