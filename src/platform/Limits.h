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

// GIF decoding. The decoded pixels of all frames of one file together (one
// byte per pixel, plus one bit for a frame with a transparent colour): the
// frame that would take the file past this, and all after it, are not read.
// 2^26 pixels hold 256 frames of 512 x 512.
constexpr int64_t kMaxGifPixels = int64_t{1} << 26;
// The logical screen of a GIF (as grown to cover every frame): the animation
// composes its frames on surfaces of this size, so a larger screen, or one
// with a side beyond kMaxImageSide, fails the decode. 2^24 is 4096 x 4096.
constexpr int64_t kMaxGifScreenPixels = int64_t{1} << 24;

// ---------------------------------------------------------------- reader

// The deepest nesting of elements the document builder follows (tables,
// lists, CENTER and DIV, each of which the builder reads by recursion), and
// of FRAMESET elements the frame-set reader follows. A start tag beyond it is
// ignored like an unknown tag, so hostile input nested 100,000 deep cannot
// exhaust the stack.
constexpr int kMaxNestingDepth = 256;

// Attributes kept per tag (and parameters per include comment). Further ones
// are read and dropped, so that a tag with millions of attributes cannot
// exhaust memory (each kept attribute costs some thirty times its text).
constexpr int kMaxTagAttributes = 16380;

// ---------------------------------------------------------------- layout
//
// X coordinates and widths of the layout are 16-bit, with borders, gaps and
// indents still added to a box; these caps keep every such sum inside 16 bits
// whatever a page asks for (WIDTH=99999999, SIZE=65535). Nothing wider than
// the drawing range could be seen anyway.

// Tables, their columns and cells.
constexpr int kMaxTableWidth = 30000;
// Rows, cells and tables: heights are summed in 64 bits and held here, so a
// table of millions of rows cannot overflow document Y.
constexpr int32_t kMaxTableHeight = 500'000'000;
// Row spans are 16-bit; every span is cut to the rows below it anyway.
constexpr int kMaxRowSpan = INT16_MAX;
// Horizontal rules (WIDTH in pixels).
constexpr int kMaxRuleWidth = 30000;
// Inline image boxes (WIDTH, HEIGHT, or the picture's own size): a link
// border and a float's side gap can still be added.
constexpr int kMaxImageBox = 32000;
// Form controls either way, whatever SIZE, ROWS or COLS ask for.
constexpr int kMaxControlSide = 30000;

}  // namespace platform
