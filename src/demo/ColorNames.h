#pragma once
// Names for the colours the font dialog offers as backgrounds: the named
// colours of the HTML colour table, then three of the desktop's own
// colours (the desktop background, windows and buttons). A colour without a
// name is written as "#RRGGBB", which reads back to the same colour.
#include <string>
#include <vector>

#include "platform/Colors.h"

namespace demo {

struct ColorName {
  std::string Name;
  platform::TColor Value;
};

// The sixteen basic colours of the colour grids, in their order (dark ones
// first, then bright).
constexpr int kBasicColorCount = 16;
extern const ColorName kBasicColors[kBasicColorCount];

// Every named colour in list order.
const std::vector<ColorName>& ColorNameTable();

// The name of a colour, or "#RRGGBB" for a plain colour without one (and the
// decimal number for a system colour without one).
std::string ColorToName(platform::TColor color);

// The colour a name (any letter case) or a "#RRGGBB" text stands for; false
// when the text is neither.
bool NameToColor(const std::string& name, platform::TColor& color);

}  // namespace demo
