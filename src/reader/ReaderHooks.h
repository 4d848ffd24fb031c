#pragma once
// What the builder hands to the form and image-map objects. The builder
// reads the markup (FORM, OPTION, TEXTAREA lines, MAP and AREA) itself, so
// that nothing after those elements is lost, and gives what it read to these
// hooks; the form and map objects fill them in. Every hook may stay empty.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Lists.h"

namespace Htmlsubs {
class TSectionList;
class ThtmlForm;
class TFormControlObj;
}  // namespace Htmlsubs

namespace HtmlReader {

struct TReaderHooks {
  // FORM: a new form for the tag's attributes, owned by the document's
  // FormList. Empty: a plain ThtmlForm with METHOD and ACTION (DefaultNewForm).
  std::function<Htmlsubs::ThtmlForm*(Htmlsubs::TSectionList& document, const HTMLUn2::TAttributeList& attributes)>
      NewForm;
  // The builder's current form changed (FORM, /FORM, the start of a read):
  // controls created from now on join this form (null: none yet).
  std::function<void(Htmlsubs::ThtmlForm* form)> CurrentFormChanged;
  // One OPTION of a SELECT: its trimmed text (never empty, at most 80
  // characters), its VALUE (at most 80) and whether it had SELECTED.
  std::function<void(Htmlsubs::TFormControlObj& control, const platform::TText& text, const platform::TText& value,
                     bool selected)>
      AddOption;
  // One line of a TEXTAREA's initial text (at most 255 code units).
  std::function<void(Htmlsubs::TFormControlObj& control, const platform::TText& line)> AddTextAreaLine;
  // A complete MAP (one that had its /MAP), with its upper-cased NAME and
  // its areas. Empty: the map joins the document's ImageMaps. A map cut off
  // by the end of input is freed instead.
  std::function<void(Htmlsubs::TSectionList& document, std::unique_ptr<HTMLUn2::TMapItem> map)> AddImageMap;
};

// The hooks every read uses (one program-wide set, like the reader's context).
// They start as FormReaderHooks.
TReaderHooks& ReaderHooks();

// The form hooks of the document model: real forms, the current form, and
// option and text-area content for the control being read.
TReaderHooks FormReaderHooks();

// The form FORM makes when NewForm is empty: METHOD (first 4 characters) and
// ACTION, appended to the document's FormList.
Htmlsubs::ThtmlForm* DefaultNewForm(Htmlsubs::TSectionList& document, const HTMLUn2::TAttributeList& attributes);

}  // namespace HtmlReader
