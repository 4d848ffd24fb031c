#pragma once
// The page geometry of one print job. Device values are printer pixels,
// logical values screen pixels: the document is laid out and painted in
// screen pixels and the printer's painter scales them to its resolution, so
// that a page looks like the screen view at the printer's resolution.
//
// Margins are centimetres from the paper's edges. The printable area (the
// page rectangle) may start inside the paper; its offset and the gaps on the
// right and at the bottom are taken off the device margins, so a margin
// smaller than the unprintable strip gives a negative device margin.
class QPrinter;

namespace Scrivo {

struct TPrintGeometry {
  int LPX = 0, LPY = 0;         // printer pixels per inch
  int PPI = 0;                  // screen pixels per inch
  int PrintableW = 0, PrintableH = 0;  // the page rectangle, device
  int OffX = 0, OffY = 0;       // the unprintable strip at the left and top
  int RightGap = 0, BottomGap = 0;
  int MLeftDev = 0, MRightDev = 0, MTopDev = 0, MBottomDev = 0;
  int WDev = 0, HDev = 0;       // the body, device
  int MLeft = 0, MTop = 0;      // the body's corner, logical
  int W = 0, H = 0;             // the body, logical
  int PageW = 0, PageH = 0;     // the printable page, logical
};

// a * b / c rounded half away from zero (0 when c is 0), without overflow.
int MulDiv(int a, int b, int c);

TPrintGeometry PrintGeometry(QPrinter& printer, double marginLeft, double marginRight, double marginTop,
                             double marginBottom);

}  // namespace Scrivo
