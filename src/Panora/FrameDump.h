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

}  // namespace Panora
