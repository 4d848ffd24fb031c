// Every kind of form control: its settings from the tag, its size, its
// initial state and what it submits.
#include <algorithm>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/SectionList.h"
#include "platform/FontMetrics.h"

namespace Htmlsubs {

using HTMLUn2::TAttribute;
using HTMLUn2::TAttributeList;
using platform::ControlKind;

namespace {

// A positive numeric attribute (SIZE, ROWS, COLS, MAXLENGTH), kept to 16
// bits; fallback when it is missing, zero or negative.
int16_t PositiveAttribute(const TAttributeList& attributes, HTMLUn2::THtmlSymbol which, int16_t fallback) {
  const TAttribute* a = attributes.Find(which);
  if (!a || a->Value <= 0) return fallback;
  // The limit is applied in 32 bits before the cast: 40000 becomes 32767, where a bare cast would
  // turn it negative.
  return static_cast<int16_t>(std::min<int32_t>(a->Value, INT16_MAX));
}

std::string AttributeText(const TAttributeList& attributes, HTMLUn2::THtmlSymbol which) {
  const TAttribute* a = attributes.Find(which);
  // A missing attribute and an empty one both give an empty string, which ReportClick takes as
  // nothing to report.
  return a ? a->Utf8() : std::string();
}

// Sizes are computed in full width and clamped by the control, never wrapped.
int Scaled(int unit, int count, int extra) {
  // The product is formed in 64 bits, so a large count cannot overflow before the upper limit is
  // applied. There is no lower limit; callers pass counts that are not negative.
  return static_cast<int>(std::min<int64_t>(int64_t{unit} * count + extra, platform::kMaxControlSide));
}

}  // namespace

// ------------------------------------------------------------ edit

TEditFormControlObj::TEditFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes,
                                         bool password)
    : TFormControlObj(document, textIndex, attributes) {
  VisibleChars = PositiveAttribute(attributes, HTMLUn2::sySize, kDefaultEditChars);
  // MakeControl has to come before every use of Control. SetFixedFont would silently do nothing
  // without one, and the setters would go through a null pointer.
  MakeControl(ControlKind::Edit);
  // The width is provisional, as Measure replaces it, but Measure keeps this height.
  Control->SetSize(120, 20);
  SetFixedFont();
  Control->SetMaxLength(PositiveAttribute(attributes, HTMLUn2::syMaxLength, 0));
  Control->SetPassword(password);
  Control->SetText(Value);
}

void TEditFormControlObj::Measure(platform::Canvas&) {
  // With an "A" 8 wide and 20 visible characters the width is 8 * 20 + 5 = 165.
  Control->SetSize(Scaled(CharWidth(), VisibleChars, 5), Control->Height());
}

// Typing changes only the control's text, so Value still holds what the tag gave.
void TEditFormControlObj::ResetState() { Control->SetText(Value); }

// ThtmlForm::Results asks for index 0, 1, 2 and so on until it gets false. A control with one
// result therefore answers index 0 and refuses index 1. An edit left empty still submits "Name=".
bool TEditFormControlObj::SubmissionAt(int index, platform::TText& text) {
  if (index != 0) return false;
  text = Name + u"=" + Control->Text();
  return true;
}

// ------------------------------------------------------------ buttons

TButtonFormControlObj::TButtonFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes,
                                             TButtonKind kind)
    : TFormControlObj(document, textIndex, attributes), ButtonKind(kind) {
  ClickText = AttributeText(attributes, HTMLUn2::syOnClick);
  // Value is both the caption and the submitted value, so the default caption is also what a named
  // submit button without a VALUE sends.
  if (Value.empty()) Value = kind == bkSubmit ? u"Submit" : kind == bkReset ? u"Reset" : u"Button";
  MakeControl(ControlKind::Button);
  Control->SetText(Value);
  Control->OnClick = [this] { Clicked(); };
}

void TButtonFormControlObj::Measure(platform::Canvas&) {
  // The margins are added to the caption's own size: text 42 wide and 16 high makes a 62 by 24
  // button.
  Control->SetSize(Control->TextWidth(Value) + 20, CharHeight() + 8);
}

void TButtonFormControlObj::Clicked() {
  // The click handler may take the document away with this button.
  std::weak_ptr<int> alive = life_;
  ReportClick(ClickText);
  // The expiry test must come first, because OwnerForm is a member and may be gone with the
  // object. A plain button ends after the report, as neither branch below matches bkButton.
  if (alive.expired() || !OwnerForm) return;
  if (ButtonKind == bkReset)
    OwnerForm->ResetControls();
  else if (ButtonKind == bkSubmit)
    OwnerForm->SendSubmission(Name.empty() ? platform::TText() : Name + u"=" + Value);
}

// ------------------------------------------------------------ check box

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList& document, int textIndex,
                                                 const TAttributeList& attributes)
    : TFormControlObj(document, textIndex, attributes) {
  // Only the presence of CHECKED counts, not its value. The flag is kept because the control's own
  // state changes with use and ResetState needs the first one.
  InitiallyChecked = attributes.Find(HTMLUn2::syChecked) != nullptr;
  ClickText = AttributeText(attributes, HTMLUn2::syOnClick);
  if (Value.empty()) Value = u"On";
  MakeControl(ControlKind::CheckBox);
  Control->SetSize(13, 13);
  Control->SetChecked(InitiallyChecked);
  Control->OnClick = [this] { ReportClick(ClickText); };
}

void TCheckBoxFormControlObj::ResetState() { Control->SetChecked(InitiallyChecked); }

bool TCheckBoxFormControlObj::SubmissionAt(int index, platform::TText& text) {
  // An unchecked box refuses index 0 already, so it leaves no entry at all in the results.
  if (index != 0 || !Control->Checked()) return false;
  text = Name + u"=" + Value;
  return true;
}

// ------------------------------------------------------------ radio button

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TSectionList& document, int textIndex,
                                                       const TAttributeList& attributes, TCell* cell)
    : TFormControlObj(document, textIndex, attributes), ContainerCell(cell) {
  // The initial state is stored apart from the control's, so that a form reset can bring it back
  // after other buttons of the group were clicked.
  InitiallyChecked = attributes.Find(HTMLUn2::syChecked) != nullptr;
  ClickText = AttributeText(attributes, HTMLUn2::syOnClick);
  MakeControl(ControlKind::RadioButton);
  Control->SetSize(13, 14);
  Control->SetChecked(InitiallyChecked);
  Control->OnClick = [this] { Clicked(); };
}

void TRadioButtonFormControlObj::ResetState() { Control->SetChecked(InitiallyChecked); }

bool TRadioButtonFormControlObj::SubmissionAt(int index, platform::TText& text) {
  if (index != 0 || !Control->Checked()) return false;
  // Unlike the check box, a radio button has no default Value, so without a VALUE it submits
  // "Name=".
  text = Name + u"=" + Value;
  return true;
}

void TRadioButtonFormControlObj::SetBackground(platform::TColor documentBackground) {
  // A cell with its own background colour wins over the document's; a button outside a cell, or in
  // a cell without a colour, takes the document's.
  Control->SetBackground(ContainerCell && ContainerCell->HasBackground ? ContainerCell->BackgroundColor
                                                                       : documentBackground);
}

void TRadioButtonFormControlObj::Clicked() {
  // The others are cleared before the report, so the host's handler finds the group settled.
  // UncheckOtherRadios compares names without regard to ASCII case and does nothing for an empty
  // name. The report comes last because its handler may take the document away, and no member is
  // used after it.
  if (OwnerForm) OwnerForm->UncheckOtherRadios(*this);
  ReportClick(ClickText);
}

// ------------------------------------------------------------ hidden

THiddenFormControlObj::THiddenFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes)
    : TFormControlObj(document, textIndex, attributes) {}

// No control is made for a hidden input, so the result comes from Value and Control must not be
// used here.
bool THiddenFormControlObj::SubmissionAt(int index, platform::TText& text) {
  if (index != 0) return false;
  text = Name + u"=" + Value;
  return true;
}

// ------------------------------------------------------------ image

TImageFormControlObj::TImageFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes)
    : TFormControlObj(document, textIndex, attributes) {}

bool TImageFormControlObj::SubmissionAt(int index, platform::TText& text) {
  // A negative ClickX means that no click is being submitted, and the image then adds nothing.
  // Otherwise there are two results: a click at (12, 7) on an image named "map" gives "map.x=12"
  // and "map.y=7", or "x=12" and "y=7" without a name.
  if (index > 1 || ClickX < 0) return false;
  const platform::TText prefix = Name.empty() ? platform::TText() : Name + u".";
  if (index == 0) {
    text = prefix + u"x=" + platform::Widen(std::to_string(ClickX));
  } else {
    text = prefix + u"y=" + platform::Widen(std::to_string(ClickY));
    ClickX = -1;  // a later submission by a button does not repeat the click
  }
  return true;
}

void TImageFormControlObj::ImageClick() {
  // Negative positions are raised to 0, since a negative ClickX would read as no click.
  ClickX = std::max<int16_t>(PendingX, 0);
  ClickY = std::max<int16_t>(PendingY, 0);
  if (OwnerForm) OwnerForm->SendSubmission(platform::TText());
  ClickX = -1;  // also when there was no handler to take the click
}

// ------------------------------------------------------------ list box

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes)
    : TListBoxFormControlObj(document, textIndex, attributes, ControlKind::ListBox) {
  // Without a positive SIZE, Rows keeps its initial value, and Measure derives the count from the
  // options if that is -1. The delegated constructor has already made Control, which
  // SetMultiSelect below relies on.
  if (const TAttribute* size = attributes.Find(HTMLUn2::sySize); size && size->Value > 0)
    Rows = static_cast<int16_t>(std::min<int32_t>(size->Value, INT16_MAX));
  Control->SetMultiSelect(attributes.Find(HTMLUn2::syMultiple) != nullptr);
}

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes,
                                               ControlKind kind)
    : TFormControlObj(document, textIndex, attributes) {
  MakeControl(kind);
  SetFixedFont();
}

void TListBoxFormControlObj::AddOption(const platform::TText& text, const platform::TText& value, bool selected) {
  // An option without text is dropped from both lists. Options and OptionObjs must grow together,
  // because ResetState and ItemResult use one index for both.
  if (text.empty()) return;
  Options.push_back(text.substr(0, kMaxOptionText));
  OptionObjs.push_back({value.substr(0, kMaxOptionText), selected});
  // The length is taken after the cut, in 16-bit units. "Red" and "Green" give 5.
  LongestText =
      static_cast<int16_t>(std::max<std::size_t>(static_cast<std::size_t>(LongestText), Options.back().size()));
}

void TListBoxFormControlObj::Measure(platform::Canvas&) {
  // The derived count is stored, so options added after the first Measure no longer change it. An
  // empty list gets one row.
  if (Rows == -1) Rows = static_cast<int16_t>(std::clamp<std::size_t>(Options.size(), 1, kMaxDerivedRows));
  Control->SetClientSize(Scaled(CharWidth(), LongestText, 15), Scaled(CharHeight(), Rows, 0));
}

void TListBoxFormControlObj::ResetState() {
  // AddOption only stores the options; they reach the control here. This must therefore run after
  // the last AddOption, for the first display as well as for a reset.
  Control->SetItems(Options);
  int last = -1;
  for (std::size_t i = 0; i < OptionObjs.size(); ++i)
    if (OptionObjs[i].Selected) {
      last = static_cast<int>(i);
      if (Control->MultiSelect()) Control->SetItemSelected(last, true);
    }
  // With single selection the last selected option is the current (and
  // only selected) item; the first item when none is.
  if (!Options.empty()) Control->SetCurrentIndex(Control->MultiSelect() || last < 0 ? 0 : last);
  Control->SetTopIndex(0);
}

platform::TText TListBoxFormControlObj::ItemResult(int index) const {
  const std::size_t i = static_cast<std::size_t>(index);
  const platform::TText& value =
      i < OptionObjs.size() && !OptionObjs[i].OptionValue.empty() ? OptionObjs[i].OptionValue : Control->Item(index);
  return Name + u"=" + value;
}

bool TListBoxFormControlObj::SubmissionAt(int index, platform::TText& text) {
  if (index < 0 || index >= Control->ItemCount()) return false;
  const bool chosen = Control->MultiSelect() ? Control->ItemSelected(index) : index == Control->CurrentIndex();
  // An item that is not chosen returns true with empty text, which Results skips. Returning false
  // would end the loop there and lose chosen items further down.
  text = chosen ? ItemResult(index) : platform::TText();
  return true;
}

// ------------------------------------------------------------ drop-down list

TComboFormControlObj::TComboFormControlObj(TSectionList& document, int textIndex, const TAttributeList& attributes)
    : TListBoxFormControlObj(document, textIndex, attributes, ControlKind::ComboBox) {}

void TComboFormControlObj::Measure(platform::Canvas&) {
  // The width uses the system font's "A", not CharWidth, while the height follows the control's
  // font. An advance of 7 and a longest text of 10 give 7 * 10 + 30 = 100.
  const int a =
      platform::FontMetrics::For(platform::kSystemFace, platform::kSystemPoints, platform::kSystemStyle).Advance('A');
  Control->SetSize(Scaled(a, LongestText, 30), CharHeight() + 8);
}

void TComboFormControlObj::ResetState() {
  Control->SetItems(Options);
  int last = -1;
  for (std::size_t i = 0; i < OptionObjs.size(); ++i)
    if (OptionObjs[i].Selected) last = static_cast<int>(i);
  if (!Options.empty()) Control->SetCurrentIndex(last >= 0 ? last : 0);
}

bool TComboFormControlObj::SubmissionAt(int index, platform::TText& text) {
  if (index < 0 || index >= Control->ItemCount()) return false;
  // As in the list box, the other items answer with empty text so that the caller goes on to the
  // current one.
  text = index == Control->CurrentIndex() ? ItemResult(index) : platform::TText();
  return true;
}

// ------------------------------------------------------------ text area

TTextAreaFormControlObj::TTextAreaFormControlObj(TSectionList& document, int textIndex,
                                                 const TAttributeList& attributes)
    : TFormControlObj(document, textIndex, attributes) {
  Rows = PositiveAttribute(attributes, HTMLUn2::syRows, kDefaultTextAreaRows);
  Cols = PositiveAttribute(attributes, HTMLUn2::syCols, kDefaultTextAreaCols);
  MakeControl(ControlKind::Memo);
  SetFixedFont();
  std::string wrap = AttributeText(attributes, HTMLUn2::syWrap);
  // Only A to Z are changed, so WRAP=HARD matches "hard" whatever the locale. Any other value, or
  // none, leaves wrapping off.
  for (char& c : wrap) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  Control->SetWordWrap(wrap == "soft" || wrap == "hard");
}

// The line is only stored here; ResetState puts the collected lines into the control.
void TTextAreaFormControlObj::AddLine(const platform::TText& line) { Lines.push_back(HTMLUn2::ShortString(line)); }

void TTextAreaFormControlObj::Measure(platform::Canvas&) {
  // Forty columns of an "A" 8 wide give a client width of 8 * 40 + 5 = 325.
  Control->SetClientSize(Scaled(CharWidth(), Cols, 5), Scaled(CharHeight(), Rows, 5));
}

void TTextAreaFormControlObj::ResetState() { Control->SetLines(Lines); }

bool TTextAreaFormControlObj::SubmissionAt(int index, platform::TText& text) {
  // The lines are read once per submission (at index 0), not once per line.
  if (index == 0) submitLines_ = Control->Lines();
  // The calls must start at 0, or the lines of an earlier pass would be used. Two lines give two
  // results with the same name, and the call for index 2 then drops the copy and ends the pass. A
  // blank line between others still submits "Name=".
  if (index < 0 || static_cast<std::size_t>(index) >= submitLines_.size()) {
    submitLines_.clear();
    return false;
  }
  text = Name + u"=" + submitLines_[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace Htmlsubs
