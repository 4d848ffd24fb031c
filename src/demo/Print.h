#pragma once
// orlanta --print FILE --pdf OUT.pdf [--from N] [--to M], and the settings
// the program prints with from the window's File > Print and from there.
namespace Panora {
class TPanora;
}
namespace Scrivo {
class TScrivo;
}
namespace platform {
class Canvas;
}

namespace demo {

class Settings;

// Gives the program's frame-set component what the window shows and prints
// a document with: the viewer defaults every render shares
// (Scrivo::UseWindowDefaults), the user's saved default font and colours,
// print margins of 2 cm with 3 cm at the top, and the header and footer of
// printed pages. The window and `--print` both take them from here, so a file
// prints alike from either.
void UseProgramSettings(Panora::TPanora& panora, const Settings& settings);

// The header of a printed page: the viewer's title at the left and its file
// name at the right, 50 pixels in from the sides and 40 down, in Arial 8
// points. w is the page width.
void DrawPrintHeader(platform::Canvas& canvas, const Scrivo::TScrivo* viewer, int w);
// The footer: the date at the left and "Page N" at the right, their bottoms
// 40 pixels below the body.
void DrawPrintFooter(platform::Canvas& canvas, int page, int w);

// True when the arguments ask for printing.
bool IsPrintCommand(int argc, char** argv);
// Prints the file named in the arguments to a PDF file (A4) with the
// program's settings (UseProgramSettings, the user's saved font taken from
// settings). Needs a QApplication. Returns the exit code; errors go to stderr.
int PrintCommand(int argc, char** argv, const Settings& settings);

}  // namespace demo
