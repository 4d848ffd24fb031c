#pragma once
// Screen readers in framed documents: each frame of a frame set is a pane
// named after its NAME (else its document's title) holding its viewer or
// nested set; the one frame of a document without frames stays a plain
// container, so that a page reads as it does in a single viewer.

namespace Panora {

// Registers the frames' accessible factory (the first call only).
void InstallFrameAccessibles();

}  // namespace Panora
