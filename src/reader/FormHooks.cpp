// The hooks every read starts with: FORM makes a real form, the builder's
// current form is the one controls join, and OPTION and TEXTAREA content
// goes to the control it belongs to.
#include "Htmlsubs/FormControls.h"
#include "reader/ReaderHooks.h"

namespace HtmlReader {

TReaderHooks FormReaderHooks() {
  TReaderHooks hooks;
  hooks.NewForm = [](Htmlsubs::TSectionList& document, const HTMLUn2::TAttributeList& attributes) {
    return Htmlsubs::ThtmlForm::Create(document, &attributes);
  };
  hooks.CurrentFormChanged = [](Htmlsubs::ThtmlForm* form) { Htmlsubs::SetCurrentForm(form); };
  hooks.AddOption = [](Htmlsubs::TFormControlObj& control, const platform::TText& text, const platform::TText& value,
                       bool selected) { control.AddOption(text, value, selected); };
  hooks.AddTextAreaLine = [](Htmlsubs::TFormControlObj& control, const platform::TText& line) { control.AddLine(line); };
  return hooks;
}

}  // namespace HtmlReader
