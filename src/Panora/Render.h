#pragma once
// Rendering a file through a framed viewer to an image without a window:
// what `orlanta --render` does for pages with and without frames.
#include <QImage>

#include <string>

namespace Panora {

// Opens file in a framed viewer width pixels wide (images shown) and paints
// it: height pixels high, or, when height is 0, a document without frames
// whole (at most 32,767 pixels) and a frame-set page 600 pixels high. Errors
// (a missing file, a bad size) are raised with the message for the user.
// zoom: the frames' zoom factor (30% to 300%). On a screen of several device
// pixels per pixel the image has the screen's resolution (its device pixel
// ratio set), as the window would show the page there.
QImage RenderFile(const std::string& file, int width, int height, double zoom = 1.0);

}  // namespace Panora
