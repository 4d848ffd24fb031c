#include "Htmlsubs/FormControls.h"

namespace Htmlsubs {

TFormControlObj* TFormControlList::FindControl(int textIndex) const {
  for (TFormControlObj* c : Items)
    if (c->TextIndex == textIndex) return c;
  return nullptr;
}

int TFormControlList::HeightAt(int textIndex, bool& centreVertically) const {
  TFormControlObj* c = FindControl(textIndex);
  if (!c) return -1;
  centreVertically = c->CentreVertically();
  return c->Height();
}

int TFormControlList::WidthAt(int textIndex) const {
  TFormControlObj* c = FindControl(textIndex);
  return c ? c->Width() : -1;
}

int TFormControlList::DistanceToNext(int textIndex) const {
  for (TFormControlObj* c : Items)
    if (c->TextIndex >= textIndex) return c->TextIndex - textIndex;
  return 9999;
}

TFormControlObj* CreateFormControl(HTMLUn2::THtmlSymbol, TSectionList&, const HTMLUn2::TAttributeList&, int, TCell*) {
  // FIXME: the control classes come with the forms work.
  return nullptr;
}

void ThtmlForm::AddControl(std::unique_ptr<TFormControlObj> control) {
  if (!control) return;
  control->OwnerForm = this;
  if (!control->Hidden()) ++VisibleControlCount;
  Controls.Add(std::move(control));
}

void ThtmlForm::ResetControls() {
  for (const auto& c : Controls) c->ResetState();
}

void ThtmlForm::MeasureControls(platform::Canvas& canvas) {
  for (const auto& c : Controls) c->Measure(canvas);
}

}  // namespace Htmlsubs
