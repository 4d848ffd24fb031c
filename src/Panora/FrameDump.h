#pragma once
// The frame tree and the histories of a TPanora as text, and the mouse and
// link steps that orlanta-dump frames and the tests take on it.
//
//   TFrameSet X Y W H rows|cols N border=B outer=O fixed=F title="T" file="NAME" named=LIST
//   TSubFrameSet X Y W H rows|cols N fixed=F
//   TFrame X Y W H name="N" src="S" show=K border=B scrollbars=SB margin=MW,MH noresize=yes|no
//
// One line per set and frame, depth first in document order (a frame's
// nested set after the frame's line), two more spaces per level, rectangles
// in the component's client pixels.
#include <QPoint>

#include <iosfwd>
#include <string>
#include <vector>

namespace Panora {

class TPanora;
class TFrame;
class TSubFrameSet;

// The frames in the order of the tree's lines (K of the steps counts from 1).
void CollectFrames(const TSubFrameSet& set, std::vector<TFrame*>& frames);
std::string DumpFrameTree(TPanora& panora);
// history current=C back=yes|no forward=yes|no, one "  top I ..." line per
// top entry and one "  frame K index=I entries=..." line per frame with entries.
std::string DumpHistory(TPanora& panora);
// As if the user clicked a link (HREF url, TARGET target) in the viewer of
// frame k: the press focuses the viewer, the release follows the link.
// Raises what following raises, and std::runtime_error when frame k has no viewer.
void ClickLinkInFrame(TPanora& panora, int k, const std::string& url, const std::string& target);
// The left button pressed at from, moved to and released at to, through
// the mouse handlers of the widgets under the points (client pixels).
void DragMouse(TPanora& panora, QPoint from, QPoint to);
// The cursor after the mouse moved to a point: "vsplit", "hsplit" or "other".
std::string CursorAt(TPanora& panora, QPoint at);

// orlanta-dump frames: args are FILE [--width W] [--height H] and the steps
// --link K URL [TARGET], --back, --forward, --reload, --history I, --max N,
// --drag X1 Y1 X2 Y2, --cursor X Y. Opens FILE in a component of W x H
// client pixels (800 x 600; history limit 6), runs the steps in order (one
// that raises prints "step N: MESSAGE" on err and the run goes on), then
// prints the "cursor X Y ..." lines of the steps, the tree and, after steps,
// the histories. Returns 0; 1 when the file cannot be opened (its message
// alone on err); 2 for bad arguments. Needs a QApplication.
int RunFramesDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
extern const char* const kFramesDumpUsage;

}  // namespace Panora
