// Form controls in the text: INPUT, SELECT and TEXTAREA, and the content of
// the last two. The content is always read past, whether or not a control
// was made, so that nothing after it is lost.
#include "HTMLUn2/Helpers.h"
#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/FormControls.h"
#include "reader/BuildState.h"
#include "reader/ReaderHooks.h"

namespace HtmlReader {

using namespace HTMLUn2;

// Option texts and values keep at most this many characters.
constexpr std::size_t kMaxOptionText = 80;

void TBuilder::InsertControlAndContent(THtmlSymbol symbol) {
  MakeRoom();
  Htmlsubs::TFormControlObj* control = CurSection->InsertControl(symbol, Document, Lx.TagAttributes, CurCell);
  if (symbol == sySelect)
    ReadSelectContent(control);
  else if (symbol == syTextArea)
    ReadTextAreaContent(control);
}

// Starts with the SELECT tag in hand and ends with /SELECT (or the end of
// input) in hand; the caller reads past it.
void TBuilder::ReadSelectContent(Htmlsubs::TFormControlObj* control) {
  platform::TText text, value;
  bool selected = false, inOption = false;
  auto addOption = [&] {
    const platform::TText trimmed = TrimBlanks(text);
    if (!trimmed.empty() && inOption && control && ReaderHooks().AddOption)
      ReaderHooks().AddOption(*control, trimmed, value, selected);
  };
  Lx.NextSymbol();
  while (Lx.CurSymbol != sySelectEnd && Lx.CurSymbol != syEof) {
    if (Lx.CurSymbol == syOption || Lx.CurSymbol == syOptionEnd) {
      addOption();
      text.clear();
      value.clear();
      selected = false;
      inOption = Lx.CurSymbol == syOption;
      if (inOption) {
        selected = Lx.TagAttributes.Find(sySelected) != nullptr;
        if (const TAttribute* a = Lx.TagAttributes.Find(syValue)) value = a->Text.substr(0, kMaxOptionText);
      }
    } else if (Lx.CurSymbol == syText && inOption) {
      text = (text + Lx.TokenText).substr(0, kMaxOptionText);
    }
    Lx.NextSymbol();
  }
  addOption();
  if (control) control->ResetState();
}

// Starts with the TEXTAREA tag in hand and ends after the ">" of its end tag.
void TBuilder::ReadTextAreaContent(Htmlsubs::TFormControlObj* control) {
  platform::TText line;
  auto addLine = [&] {
    if (control && ReaderHooks().AddTextAreaLine) ReaderHooks().AddTextAreaLine(*control, line);
    line.clear();
  };
  for (;;) {
    Lx.NextTextAreaSymbol();
    if (Lx.CurSymbol == syTextAreaEnd || Lx.CurSymbol == syEof) break;
    if (Lx.CurSymbol == syEol)
      addLine();
    else
      line = ShortString(line + Lx.TokenText);  // tags other than /TEXTAREA stay as literal text
  }
  while (Lx.CurChar != '>' && Lx.CurChar != kEofChar) Lx.NextChar();
  if (Lx.CurChar == '>') Lx.NextChar();
  if (!line.empty()) addLine();
  if (control) control->ResetState();
}

}  // namespace HtmlReader
