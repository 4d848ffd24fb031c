#pragma once
// Rendering a file to an image without a window: what `orlanta --render`
// does, and what tests and reviewers use to look at pages.
#include <QImage>

#include <string>

#include "platform/Colors.h"

namespace Scrivo {

class TScrivo;

// The tallest whole-document render; taller documents are cut there.
constexpr int kMaxRenderHeight = 32767;

// Gives a viewer (a TScrivo or a TPanora) the settings the program's window
// gives its own: pictures shown, the window colour behind pages that set no
// background (with the palette's text: the pair that suits each other), and
// the window's faces. The window and every render take them from here, so a
// render shows a page as the user sees it in the window.
template <class Viewer>
void UseWindowDefaults(Viewer& viewer) {
  viewer.SetViewImages(true);
  viewer.SetDefBackground(platform::clWindow);
  viewer.SetDefFontName("Times New Roman");
  viewer.SetDefPreFontName("Courier New");
}

// Loads a file into viewer the way a link to it would show it (.txt as plain
// text, .bmp .gif .jpg .jpeg .png as a picture, anything else as HTML).
void LoadAnyFile(TScrivo& viewer, const std::string& file);

// Lays file out in a viewer width pixels wide (with the window's defaults) and paints
// it from the top: height pixels, or the whole document (at most
// kMaxRenderHeight) when height is 0. On a screen of several device pixels
// per pixel the image has the screen's resolution (its device pixel ratio
// set). Errors (a missing file, a bad size) are raised as exceptions with the
// message for the user.
QImage RenderFile(const std::string& file, int width, int height);

}  // namespace Scrivo
