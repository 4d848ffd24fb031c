#pragma once
// orlanta --print FILE --pdf OUT.pdf [--from N] [--to M]
namespace demo {

// True when the arguments ask for printing.
bool IsPrintCommand(int argc, char** argv);
// Prints the file named in the arguments to a PDF file with the default
// margins, the title in the header and the page number in the footer.
// Needs a QApplication. Returns the exit code; errors go to stderr.
int PrintCommand(int argc, char** argv);

}  // namespace demo
