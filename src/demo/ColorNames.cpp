/*
 * Converts colour values to text and back by scanning one table, made of the HTML colour table
 * followed by three desktop colours. ColorToName and NameToColor both try the table first and then
 * fall back to a numeric form: "#RRGGBB" for a plain colour, a negative decimal for a system
 * colour. The two fallbacks mirror each other, so a change to one format needs the same change in
 * the other.
 */
#include "ColorNames.h"

#include <QString>
#include <cstdio>

#include "HTMLUn2/Symbols.h"

namespace demo {

const ColorName kBasicColors[kBasicColorCount] = {
    {"Black", platform::RGB(0, 0, 0)},        {"Maroon", platform::RGB(128, 0, 0)},
    {"Green", platform::RGB(0, 128, 0)},      {"Olive", platform::RGB(128, 128, 0)},
    {"Navy", platform::RGB(0, 0, 128)},       {"Purple", platform::RGB(128, 0, 128)},
    {"Teal", platform::RGB(0, 128, 128)},     {"Gray", platform::RGB(128, 128, 128)},
    {"Silver", platform::RGB(192, 192, 192)}, {"Red", platform::RGB(255, 0, 0)},
    {"Lime", platform::RGB(0, 255, 0)},       {"Yellow", platform::RGB(255, 255, 0)},
    {"Blue", platform::RGB(0, 0, 255)},       {"Fuchsia", platform::RGB(255, 0, 255)},
    {"Aqua", platform::RGB(0, 255, 255)},     {"White", platform::RGB(255, 255, 255)},
};

namespace {

// The named colours that pages may use, then three of the desktop's own
// under their CSS system-colour names.
std::vector<ColorName> BuildTable() {
  std::vector<ColorName> table;
  for (const auto& e : HTMLUn2::kColorTable) table.push_back({e.Name, e.Value});
  table.push_back({"Background", platform::clBackground});
  table.push_back({"Window", platform::clWindow});
  table.push_back({"ButtonFace", platform::clBtnFace});
  return table;
}

bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const std::vector<ColorName>& ColorNameTable() {
  // Built on the first call and kept until the program ends, so references to the table and its
  // entries stay valid.
  static const std::vector<ColorName> table = BuildTable();
  return table;
}

std::string ColorToName(platform::TColor color) {
  // The first match wins: if two entries share a value, the earlier one gives the name.
  for (const auto& e : ColorNameTable())
    if (e.Value == color) return e.Name;
  // System colours are negative. They must leave here, before the masks below reduce them to three
  // bytes that look like a plain colour.
  if (color < 0) return std::to_string(color);
  // Red is in the lowest byte: the value 0x0080FF gives r = FF, g = 80, b = 00 and so the text
  // "#FF8000".
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
  return text;
}

bool NameToColor(const std::string& name, platform::TColor& color) {
  for (const auto& e : ColorNameTable())
    if (SameName(e.Name, name)) {
      color = e.Value;
      return true;
    }
  // "#RRGGBB", as ColorToName writes a colour without a name.
  if (name.size() == 7 && name[0] == '#') {
    bool ok = false;
    const uint32_t rgb = QString::fromStdString(name.substr(1)).toUInt(&ok, 16);
    if (!ok) return false;
    // The text has red first, so red comes from the top byte of the parsed number, the reverse of
    // its place in a TColor.
    color = platform::RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
    return true;
  }
  // A system colour without a name, as its number.
  bool ok = false;
  const int value = QString::fromStdString(name).toInt(&ok);
  // Only numbers from clBtnHighlight up to -1 pass; "255" is refused. The caller's color is left
  // untouched whenever the result is false.
  if (ok && value < 0 && value >= platform::clBtnHighlight) {
    color = value;
    return true;
  }
  return false;
}

}  // namespace demo
