// The form object, the base of the control objects, the section's control
// list and the making of a control from its tag.
#include "Htmlsubs/FormControls.h"

#include <algorithm>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/SectionList.h"
#include "platform/FontMetrics.h"

namespace Htmlsubs {

namespace {

// The builder's current form (see SetCurrentForm).
ThtmlForm*& CurrentFormSlot() {
  static ThtmlForm* form = nullptr;
  return form;
}

std::string LowerPrefix(const platform::TText& text, std::size_t n) { return platform::LowerAscii(text, n); }

}  // namespace

// ------------------------------------------------------------ the current form

void SetCurrentForm(ThtmlForm* form) { CurrentFormSlot() = form; }

ThtmlForm* CurrentForm(TSectionList& document) {
  // The current form is always the document's newest: FORM appends the form
  // it makes, and a control with no form appends the implicit one. Checking
  // that keeps a form of another document (or a freed one) from being used.
  ThtmlForm* form = CurrentFormSlot();
  if (form && (document.FormList.Count() == 0 || document.FormList.Last() != form)) form = nullptr;
  if (!form) {
    form = ThtmlForm::Create(document, nullptr);
    CurrentFormSlot() = form;
  }
  return form;
}

// ------------------------------------------------------------ ThtmlForm

ThtmlForm* ThtmlForm::Create(TSectionList& document, const HTMLUn2::TAttributeList* attributes) {
  auto form = std::make_unique<ThtmlForm>(&document);
  if (attributes) {
    if (const HTMLUn2::TAttribute* a = attributes->Find(HTMLUn2::syMethod)) form->Method = platform::ToUtf8(a->Text.substr(0, 4));
    if (const HTMLUn2::TAttribute* a = attributes->Find(HTMLUn2::syAction)) form->Action = a->Utf8();
  }
  return document.FormList.Add(std::move(form));
}

void ThtmlForm::AddControl(std::unique_ptr<TFormControlObj> control) {
  if (!control) return;
  control->OwnerForm = this;
  if (!control->Hidden()) ++VisibleControlCount;
  Controls.Add(std::move(control));
}

TFormControlObj* ThtmlForm::AddControl(TFormControlObj* control) {
  AddControl(std::unique_ptr<TFormControlObj>(control));
  return control;
}

void ThtmlForm::UncheckOtherRadios(TRadioButtonFormControlObj& radio) {
  if (radio.Name.empty()) return;
  const std::string name = LowerPrefix(radio.Name, radio.Name.size());
  for (const auto& c : Controls) {
    auto* other = dynamic_cast<TRadioButtonFormControlObj*>(c.get());
    if (!other || other == &radio || !other->Control) continue;
    if (LowerPrefix(other->Name, other->Name.size()) == name) other->Control->SetChecked(false);
  }
}

void ThtmlForm::ResetControls() {
  for (const auto& c : Controls) c->ResetState();
}

std::vector<std::string> ThtmlForm::Results(const platform::TText& buttonText) {
  std::vector<std::string> results;
  platform::TText text;
  for (const auto& c : Controls)
    for (int i = 0;; ++i) {
      text.clear();
      if (!c->SubmissionAt(i, text)) break;
      if (!text.empty()) results.push_back(platform::ToUtf8(text));
    }
  if (!buttonText.empty()) results.push_back(platform::ToUtf8(buttonText));
  return results;
}

void ThtmlForm::SendSubmission(const platform::TText& buttonText) {
  // Results go to the host's handler and nowhere else: nothing is sent.
  if (!OwnerDocument || !OwnerDocument->FormSubmitHandler) return;
  std::vector<std::string> results = Results(buttonText);
  // A copy of the handler: it may clear the document (and this form).
  TSectionList::TFormSubmitEvent handler = OwnerDocument->FormSubmitHandler;
  handler(OwnerDocument->Viewer, Action, Method, std::move(results));
}

void ThtmlForm::MeasureControls(platform::Canvas& canvas) {
  for (const auto& c : Controls) c->Measure(canvas);
}

void ThtmlForm::ControlKeyDown(TFormControlObj& sender, int key) {
  // Enter submits a form whose only visible control is this one edit.
  if (key == 13 && VisibleControlCount == 1 && dynamic_cast<TEditFormControlObj*>(&sender)) SendSubmission(platform::TText());
}

// ------------------------------------------------------------ TFormControlObj

TFormControlObj::TFormControlObj(TSectionList& document, int textIndex, const HTMLUn2::TAttributeList& attributes)
    : TextIndex(static_cast<int16_t>(textIndex)), OwnerDocument(&document) {
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syValue)) Value = HTMLUn2::ShortString(a->Text);
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syName)) Name = HTMLUn2::ShortString(a->Text);
}

TFormControlObj::~TFormControlObj() = default;

void TFormControlObj::MakeControl(platform::ControlKind kind) {
  Control = std::make_unique<platform::PlatformControl>(kind, OwnerDocument ? OwnerDocument->Panel : nullptr);
  Control->OnEnter = [this] { Entered(); };
  Control->OnExit = [this] { Exited(); };
  Control->OnTab = [this](bool backwards) { return TabTo(backwards); };
  if (kind == platform::ControlKind::Edit || kind == platform::ControlKind::Memo)
    Control->OnKeyDown = [this](int key) {
      if (OwnerForm) OwnerForm->ControlKeyDown(*this, key);
    };
}

void TFormControlObj::SetFixedFont() {
  if (Control && OwnerDocument) Control->SetFont(OwnerDocument->FixedFaceName, kControlFontPoints);
}

int TFormControlObj::CharWidth() const { return Control ? Control->TextWidth(u"A") : 0; }
int TFormControlObj::CharHeight() const { return Control ? Control->TextHeight() : 0; }

void TFormControlObj::ShowAt(int x, int y) {
  if (Control) Control->ShowAt(x, y);
}

void TFormControlObj::MoveAway() {
  if (Control) Control->MoveAway();
}

void TFormControlObj::Hide() {
  if (Control) Control->Hide();
}

void TFormControlObj::SetBackground(platform::TColor documentBackground) {
  if (Control) Control->SetBackground(documentBackground);
}

void TFormControlObj::ReportClick(const std::string& clickText) {
  if (clickText.empty() || !OwnerDocument || !OwnerDocument->OnObjectClick) return;
  TSectionList::TObjectClickEvent handler = OwnerDocument->OnObjectClick;
  handler(OwnerDocument->Viewer, this, clickText);
}

void TFormControlObj::Entered() {
  TSectionList* doc = OwnerDocument;
  if (!doc || doc->ForPrinter) return;
  if (doc->ControlEnterHandler) doc->ControlEnterHandler(this);
  // The unplaced controls stay reachable by the tab key while a control
  // has the focus: shown, but far left of the panel.
  doc->HideControls();
}

void TFormControlObj::Exited() {
  if (OwnerDocument) OwnerDocument->HideControls();
}

bool TFormControlObj::TabTo(bool backwards) {
  // The tab key walks the controls in document order, also to controls
  // whose window a paint has not made yet.
  if (!OwnerDocument) return false;
  if (OwnerDocument->TabFromControl) return OwnerDocument->TabFromControl(this, backwards);
  if (!OwnerDocument->FormControls) return false;
  const std::vector<TFormControlObj*>& all = *OwnerDocument->FormControls;
  const auto at = std::find(all.begin(), all.end(), this);
  if (at == all.end()) return false;
  const std::ptrdiff_t here = at - all.begin();
  const std::ptrdiff_t step = backwards ? -1 : 1;
  for (std::ptrdiff_t i = here + step; i >= 0 && i < static_cast<std::ptrdiff_t>(all.size()); i += step) {
    TFormControlObj* next = all[static_cast<std::size_t>(i)];
    if (!next->Control) continue;  // hidden and image inputs take no focus
    next->Control->SetFocus();
    return next->Control->HasWidget();
  }
  return false;
}

// ------------------------------------------------------------ TFormControlList

int TFormControlList::IndexAtOrAfter(int textIndex) const {
  // The list is in text order: a binary search keeps sections with many
  // controls fast to lay out and paint.
  auto it = std::lower_bound(Items.begin(), Items.end(), textIndex,
                             [](const TFormControlObj* c, int i) { return c->TextIndex < i; });
  return static_cast<int>(it - Items.begin());
}

TFormControlObj* TFormControlList::FindControl(int textIndex) const {
  const auto i = static_cast<std::size_t>(IndexAtOrAfter(textIndex));
  return i < Items.size() && Items[i]->TextIndex == textIndex ? Items[i] : nullptr;
}

int TFormControlList::HeightAt(int textIndex, bool& centreVertically) const {
  TFormControlObj* c = FindControl(textIndex);
  if (!c || !c->HasWindow()) return -1;
  centreVertically = c->CentreVertically();
  return c->Height();
}

int TFormControlList::WidthAt(int textIndex) const {
  TFormControlObj* c = FindControl(textIndex);
  return c && c->HasWindow() ? c->Width() : -1;
}

int TFormControlList::DistanceToNext(int textIndex) const {
  const int i = IndexAtOrAfter(textIndex);
  return i < Count() ? Items[static_cast<std::size_t>(i)]->TextIndex - textIndex : 9999;
}

// ------------------------------------------------------------ from the tag

TFormControlObj* CreateFormControl(HTMLUn2::THtmlSymbol symbol, TSectionList& list,
                                   const HTMLUn2::TAttributeList& attributes, int textIndex, TCell* cell) {
  using namespace HTMLUn2;
  std::unique_ptr<TFormControlObj> control;
  if (symbol == syInput) {
    const TAttribute* type = attributes.Find(syType);
    const std::string t = type ? LowerPrefix(type->Text, kMaxTypeText) : std::string();
    if (t == "submit" || t == "reset" || t == "button")
      control = std::make_unique<TButtonFormControlObj>(list, textIndex, attributes,
                                                        t == "submit"  ? bkSubmit
                                                        : t == "reset" ? bkReset
                                                                       : bkButton);
    else if (t == "radio")
      control = std::make_unique<TRadioButtonFormControlObj>(list, textIndex, attributes, cell);
    else if (t == "checkbox")
      control = std::make_unique<TCheckBoxFormControlObj>(list, textIndex, attributes);
    else if (t == "hidden")
      control = std::make_unique<THiddenFormControlObj>(list, textIndex, attributes);
    else if (t == "image")
      control = std::make_unique<TImageFormControlObj>(list, textIndex, attributes);
    else  // text, password, none, and every type this engine does not know
      control = std::make_unique<TEditFormControlObj>(list, textIndex, attributes, t == "password");
  } else if (symbol == sySelect) {
    const TAttribute* size = attributes.Find(sySize);
    if (attributes.Find(syMultiple) || (size && size->Value > 1))
      control = std::make_unique<TListBoxFormControlObj>(list, textIndex, attributes);
    else
      control = std::make_unique<TComboFormControlObj>(list, textIndex, attributes);
  } else if (symbol == syTextArea) {
    control = std::make_unique<TTextAreaFormControlObj>(list, textIndex, attributes);
  } else {
    return nullptr;
  }
  ThtmlForm* form = CurrentForm(list);
  if (list.FormControls) list.FormControls->push_back(control.get());
  return form->AddControl(control.release());
}

}  // namespace Htmlsubs
