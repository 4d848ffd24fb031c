#include "ColorNames.h"

#include <QString>
#include <cstdio>

#include "HTMLUn2/Symbols.h"

namespace demo {

namespace {

// "MAROON" -> "Maroon"
std::string TitleCase(const char* upper) {
  std::string s = upper;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
  return s;
}

std::vector<ColorName> BuildTable() {
  std::vector<ColorName> table;
  for (const auto& e : HTMLUn2::kColorTable) table.push_back({TitleCase(e.Name), e.Value});
  table.push_back({"Desktop", platform::clBackground});
  table.push_back({"Window", platform::clWindow});
  table.push_back({"Button Face", platform::clBtnFace});
  return table;
}

bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const std::vector<ColorName>& ColorNameTable() {
  static const std::vector<ColorName> table = BuildTable();
  return table;
}

std::string ColorToName(platform::TColor color) {
  for (const auto& e : ColorNameTable())
    if (e.Value == color) return e.Name;
  if (color < 0) return std::to_string(color);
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
    color = platform::RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
    return true;
  }
  // A system colour without a name, as its number.
  bool ok = false;
  const int value = QString::fromStdString(name).toInt(&ok);
  if (ok && value < 0 && value >= platform::clBtnHighlight) {
    color = value;
    return true;
  }
  return false;
}

}  // namespace demo
