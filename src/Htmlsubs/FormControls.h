#pragma once
// Form controls as the text flow sees them: an object with a text index, a
// window of some size that a paint places (or that prints itself), and the
// per-section list of them; the form that owns them.
//
// FIXME: the control classes (edit, button, check box, radio, list box,
// drop-down, text area, hidden, image), their platform windows, reset and
// submission come with the forms work.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/Lists.h"
#include "platform/Canvas.h"

namespace Htmlsubs {

class TSectionList;
class TCell;
class ThtmlForm;

class TFormControlObj {
 public:
  TFormControlObj(TSectionList* document, int textIndex) : OwnerDocument(document), TextIndex(textIndex) {}
  virtual ~TFormControlObj() = default;
  TFormControlObj(const TFormControlObj&) = delete;
  TFormControlObj& operator=(const TFormControlObj&) = delete;

  TSectionList* OwnerDocument;     // not owned
  ThtmlForm* OwnerForm = nullptr;  // not owned
  int16_t TextIndex;
  std::string Value;
  std::string Name;
  bool Placed = false;  // positioned by the last paint

  // Whether the control has a window in the text flow (hidden inputs do not).
  virtual bool HasWindow() const { return false; }
  virtual bool Hidden() const { return false; }
  // An INPUT of type image: it stands in the text as its image.
  virtual bool IsImageControl() const { return false; }
  // A click on an image control: it submits its form with the click position.
  virtual void ImageClick() {}
  virtual int Width() const { return 0; }
  virtual int Height() const { return 0; }
  // Controls that stand on the baseline (most do); the others stand on the band top.
  virtual bool OnBaseline() const { return true; }
  // Centred vertically in the list lookups (HeightAt's middle-aligned answer).
  virtual bool CentreVertically() const { return false; }
  // Layout stores the line's top here.
  int32_t LineTop = 0;

  // Shows the window at a window position; moves it off to X = -4000
  // (focused documents) or hides it.
  virtual void ShowAt(int /*x*/, int /*y*/) {}
  virtual void MoveAway() {}
  virtual void Hide() {}
  // Told the document's background before each placement; a radio button
  // takes its ContainerCell's colour instead when that cell has one.
  virtual void SetBackground(platform::TColor /*documentBackground*/) {}

  // Slot order of the control interface.
  virtual void Draw(platform::Canvas& /*canvas*/, int /*x*/, int /*y*/) {}
  virtual void ResetState() {}
  virtual bool SubmissionAt(int /*index*/, std::string& /*text*/) { return false; }
  virtual void Measure(platform::Canvas& /*canvas*/) {}
};

// The controls of one text section, by TextIndex (not owning).
class TFormControlList {
 public:
  std::vector<TFormControlObj*> Items;
  int Count() const { return static_cast<int>(Items.size()); }
  void Add(TFormControlObj* c) { Items.push_back(c); }
  TFormControlObj* FindControl(int textIndex) const;
  // Window height of the control at the index (-1 when none).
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
  explicit ThtmlForm(TSectionList* document) : OwnerDocument(document) {}
  virtual ~ThtmlForm() = default;
  TSectionList* OwnerDocument;  // not owned
  std::string Method = "Get";
  std::string Action;
  HTMLUn2::TFreeList<TFormControlObj> Controls;
  int16_t VisibleControlCount = 0;

  void AddControl(std::unique_ptr<TFormControlObj> control);
  void ResetControls();
  void MeasureControls(platform::Canvas& canvas);
};

}  // namespace Htmlsubs
