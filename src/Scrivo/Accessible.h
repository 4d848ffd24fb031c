#pragma once
// Screen readers: what assistive technology sees of a viewer.
//
//   TScrivo            role Client: the panel and the scroll bars shown
//     TPaintPanel      role Document: the document's text (the text
//                      interface, with the selection and the caret), named
//                      after the document's title
//       link           role Link, one per link in document order; its press
//                      action follows the link as a click does
//       form control   the control window's own accessible (a stand-in of
//                      the same role before the window exists)
//
// The interfaces are made by a factory registered once with QAccessible;
// the viewer tells this unit when its document, selection or link focus
// changes (NotifyAccessible), and the events reach the accessibility layer
// after the current event, several changes in one go.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAccessibleEvent;

namespace Htmlsubs {
class TSectionList;
class TSection;
}  // namespace Htmlsubs

namespace Scrivo {

class TScrivo;

// What changed in a viewer.
enum class TAccessibleChange : uint8_t { Document, Selection, Focus };

// Registers the viewers' accessible factory (the first call only) and
// watches the viewer's panel for the windows of form controls.
void MakeAccessible(TScrivo& viewer);
// The accessible document forgets what it derived from the old document at
// once; while accessibility is active the events follow after the current
// event.
void NotifyAccessible(TScrivo& viewer, TAccessibleChange change);
// Where the events go: QAccessible::updateAccessibility, which drops them
// while no assistive technology listens, or a recorder (tests), which gets
// them all. An empty sink restores the default.
using TAccessibleEventSink = std::function<void(QAccessibleEvent* event)>;
void SetAccessibleEventSink(TAccessibleEventSink sink);

// The document's text as a screen reader reads it: the characters of every
// text section in cursor order (an inline image or control is U+FFFC), a
// list item's marker in front of its text, and a line feed after each
// section but the last (a plain text block: after each of its lines).
// Offsets count UTF-16 code units of Text; the characters of a piece map
// one to one onto cursor indices.
class TDocumentText {
 public:
  struct Piece {
    int32_t Begin = 0;   // offset of the paragraph's start (its marker)
    int32_t Offset = 0;  // offset of the first character
    int32_t Cursor = 0;  // cursor index of the first character
    int32_t Length = 0;
    int32_t End = 0;     // offset after the piece, its line feed included
    Htmlsubs::TSection* Section = nullptr;  // not owned
    bool InTable = false;                   // the section lies in a table cell
  };

  // Made from a laid-out document (cursor indices are given by the layout).
  void Build(Htmlsubs::TSectionList& document);

  QString Text;
  std::vector<Piece> Pieces;  // ascending in Offset and in Cursor

  // The piece whose [Begin, End) holds offset (the end of the text: the
  // last piece), or -1.
  int PieceAt(int32_t offset) const;
  // The offset of a cursor index. An index where one piece ends and the
  // next begins is the next one's first character, or with atEnd (the end
  // of a range) the end of the first; an index after the last piece is the
  // end of the text.
  int32_t OffsetOf(int32_t cursor, bool atEnd = false) const;
  // The cursor index at an offset; a marker or line feed gives the next
  // character's index and exact false.
  int32_t CursorAt(int32_t offset, bool* exact = nullptr) const;
  // The laid-out line that holds offset as [start, end) offsets: the first
  // line of a piece takes its marker, the last its line feed. Without a
  // layout the whole piece is one line.
  bool LineAt(int32_t offset, int32_t& start, int32_t& end) const;
};

}  // namespace Scrivo
