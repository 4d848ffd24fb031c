#pragma once
// The section interface every part of a document implements (text
// paragraphs, list items, rules, spaces, page breaks, tables), and TCell, the
// container that lays sections out one below the other, paints them and
// routes hit tests to them. A table cell's content is a TCell too, so
// everything that can stand in a document can stand in a table cell.
//
// Coordinates: X values are pixels; Y values are 32-bit pixels from the top
// of the document. Cursor indices count characters through the whole
// document in section order; a section owns [FirstIndex, FirstIndex + IndexCount).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HTMLUn2/IndentManager.h"
#include "HTMLUn2/Lists.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"

namespace Htmlsubs {

class TSectionList;
class TCell;
class TImageObj;
class TFormControlObj;

// A stop of the keyboard's walk through a document: a link (characters
// [Begin, End) of one URL) or a form control that takes the focus.
struct TFocusStop {
  int32_t Begin = 0, End = 0;                  // cursor indices
  const HTMLUn2::TUrlTarget* Link = nullptr;   // null for a control
  TFormControlObj* Control = nullptr;          // null for a link
};

class TSectionBase {
 public:
  TSectionBase() = default;
  // The duplicating constructor (slot 0): copies FlowHeight.
  TSectionBase(TSectionList& list, const TSectionBase& source);
  virtual ~TSectionBase() = default;
  TSectionBase(const TSectionBase&) = delete;
  TSectionBase& operator=(const TSectionBase&) = delete;

  TSectionList* Parent = nullptr;  // the document (not owned); set by SetParent
  int32_t FlowHeight = 0;          // vertical space taken in the flow by the last Layout
  int32_t PaintHeight = 0;         // how far below its top the section draws (>= FlowHeight)
  int32_t TopY = 0;                // document Y of the top at the last Layout or Paint
  int32_t FirstIndex = 0;          // cursor index of the first character
  int32_t IndexCount = 0;          // cursor positions owned

  // Slot 0: a copy of the section for list (used for printing). Every class
  // returns a copy of its own class, made by its duplicating constructor.
  virtual std::unique_ptr<TSectionBase> Duplicate(TSectionList& list) const;
  // Slot 1: appends the selected part to the document's selection buffer.
  virtual void CopySelection();
  // Slot 2: lays out at y; maxWidth receives the width wanted, curs the next
  // cursor index. Returns the height taken in the flow.
  virtual int32_t Layout(platform::Canvas& canvas, int32_t y, HTMLUn2::IndentManager& indents, int& maxWidth,
                         int32_t& curs);
  // Slot 3: paints with its top at document y; returns the Y below the section.
  virtual int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                        int32_t y);
  // Slots 4 to 6 take y relative to the section's top.
  // Slot 4: the link (a copy) or the form control under the point.
  virtual bool LinkAt(platform::Canvas& canvas, int x, int32_t y, HTMLUn2::TUrlTarget& link,
                      TFormControlObj*& formControl);
  // Slot 5: the image under the point, and the point relative to it.
  virtual bool ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy);
  // Slot 6: the cursor index at the point (-1 when none); xr, yr the caret
  // position, caretHeight its height; scell receives the cell that holds the
  // position when it is still null.
  virtual int32_t PointToIndex(platform::Canvas& canvas, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight,
                               TCell*& scell);
  // Slot 7: the cursor index of the first match at or after from, or -1.
  virtual int32_t SearchText(int32_t from, const platform::TText& text, bool matchCase);
  // Appends the cursor index of every match, in document order, without
  // overlaps (the next match starts after the previous one ends).
  virtual void SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found);
  // Appends the links and focusable form controls, in document order.
  virtual void CollectFocusStops(std::vector<TFocusStop>& stops);
  // Slot 8: the document point of a cursor index.
  virtual bool IndexToPoint(platform::Canvas& canvas, int32_t cursor, int& x, int32_t& y);
  // Slot 9: the character at a cursor index and the section holding it.
  virtual bool CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj);
  // Slot 10: re-applies the document's font defaults; the base calls DefaultsChanged.
  virtual void RefreshFonts();
  // Slot 11: the document defaults changed (vertical sizes follow BaseSize).
  virtual void DefaultsChanged();
  // Slot 12: the narrowest and widest layouts the section can take.
  virtual void WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth);

  // The class name shown by the layout dump.
  virtual const char* ClassName() const { return "TSectionBase"; }
  // Sections that hold cells (tables) add their cells' dumps here (see Dump.h).
  virtual void DumpChildren(std::string& /*out*/, int /*depth*/) const {}

  // Joins a document, then DefaultsChanged.
  void SetParent(TSectionList* list);
};

// An owning list of sections laid out one below the other.
class TCell : public HTMLUn2::TFreeList<TSectionBase> {
 public:
  // ownerList: the document (for the document itself, pass null: it is its own owner).
  explicit TCell(TSectionList* ownerList);
  // A copy of source's sections for list.
  TCell(TSectionList& list, const TCell& source);
  ~TCell() override;

  TSectionList* OwnerList;  // the document (not owned)
  int16_t BaseSize = 12;    // document default font size in points (meaningful on the document)
  int32_t StartY = 0;       // document Y of the cell's top at the last Layout
  int32_t FirstIndex = 0;
  int32_t IndexCount = 0;
  // The indents of the last layout. The document keeps its own; a table
  // cell keeps them only when its layout left floats or list levels in them
  // (paints read those), and otherwise borrows a spare manager for each
  // layout and paint, so that thousands of cells do not hold one each.
  std::unique_ptr<HTMLUn2::IndentManager> Indents;
  int16_t LayoutWidth = 0;  // the width of the last layout
  bool HasBackground = false;
  platform::TColor BackgroundColor = platform::clWhite;

  // Appends a section (null is ignored), finishes its text and sets its parent.
  void Add(std::unique_ptr<TSectionBase> section);

  virtual int32_t Layout(platform::Canvas& canvas, int32_t y, int width, int& maxWidth, int32_t& curs);
  virtual void WidthRange(platform::Canvas& canvas, int& minWidth, int& maxWidth);
  virtual int32_t Paint(platform::Canvas& canvas, const platform::Rect& clip, int clipWidth, int x, int32_t y);
  // The hit tests take y relative to the cell's top.
  virtual bool LinkAt(platform::Canvas& canvas, int x, int32_t y, HTMLUn2::TUrlTarget& link,
                      TFormControlObj*& formControl);
  bool ObjectAt(int x, int32_t y, TImageObj*& obj, int& ix, int& iy);
  int32_t PointToIndex(platform::Canvas& canvas, int x, int32_t y, int& xr, int32_t& yr, int& caretHeight,
                       TCell*& scell);
  int32_t SearchText(int32_t from, const platform::TText& text, bool matchCase);
  void SearchAll(const platform::TText& text, bool matchCase, std::vector<int32_t>& found);
  void CollectFocusStops(std::vector<TFocusStop>& stops);
  bool IndexToPoint(platform::Canvas& canvas, int32_t cursor, int& x, int32_t& y);
  bool CharAt(int32_t cursor, char16_t& ch, TSectionBase*& obj);
  void CopySelection();
  // The first section whose flow band holds y (relative to the cell's top).
  virtual TSectionBase* SectionAtY(int32_t y, int32_t& top, int& index) const;
  // FlowHeight of the first min(n, Count - 1) sections.
  int32_t HeightBefore(int n) const;
  void RefreshFonts();

 protected:
  // Paints sections [from, Count) from y (the document's fast path starts late).
  int32_t PaintFrom(int from, platform::Canvas& canvas, const platform::Rect& clip, int x, int32_t y);
};

}  // namespace Htmlsubs
