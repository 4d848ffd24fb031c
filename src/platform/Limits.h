#pragma once
// Limits that protect the program from hostile or broken input. Every buffer
// or allocation that grows with the input is bounded by a constant here, so
// the bounds can be read, tested and changed in one place.
#include <cstdint>

namespace platform {

// ---------------------------------------------------------------- images

// The most memory one decoded image may take, in megabytes. Qt's image
// readers refuse (before allocating) any picture whose pixels would need more;
// 128 MB holds a 5,792 x 5,792 true-colour picture, far beyond what a page
// shows, while a file that merely claims 100,000 x 100,000 pixels is refused.
constexpr int kImageAllocationLimitMB = 128;

// The largest width or height of an image, in pixels. Image sizes travel in
// 16-bit fields of the layout, with borders and gaps added to them; 16,384
// leaves room for those sums without overflow.
constexpr int kMaxImageSide = 16384;

// The largest image file or stream read whole into memory (for decoders that
// take a block of bytes), in bytes.
constexpr int64_t kMaxImageFileBytes = 64 * 1024 * 1024;

// ---------------------------------------------------------------- reader

// The deepest nesting of elements the document builder follows (tables,
// lists, CENTER and DIV, each of which the builder reads by recursion), and
// of FRAMESET elements the frame-set reader follows. A start tag beyond it is
// ignored like an unknown tag, so hostile input nested 100,000 deep cannot
// exhaust the stack.
constexpr int kMaxNestingDepth = 256;

}  // namespace platform
