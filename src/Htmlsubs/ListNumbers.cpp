#include "Htmlsubs/ListNumbers.h"

#include <cctype>

namespace Htmlsubs {

std::string RomanNumeral(int number) {
  // Largest value first; the subtractive pairs (CM, XC, IV ...) stand as
  // values of their own, so that a greedy walk writes the usual form.
  static constexpr struct {
    int Value;
    const char* Digits;
  } kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string s;
  for (const auto& step : kSteps)
    for (; number >= step.Value; number -= step.Value) s += step.Digits;
  return s;
}

std::string AlphabeticNumeral(int number, char first) {
  // Base 26 without a zero digit: after z comes aa, after az ba, after zz aaa.
  std::string s;
  for (; number > 0; number = (number - 1) / 26) s.insert(s.begin(), static_cast<char>(first + (number - 1) % 26));
  return s;
}

std::string ListMarkerText(int number, char type) {
  std::string s;
  if (type == 'a' || type == 'A') {
    s = number >= 1 ? AlphabeticNumeral(number, type) : std::string(1, type);
  } else if (type == 'i' || type == 'I') {
    if (number > kMaxRomanNumber) {
      s = std::to_string(number);
    } else if (number >= 1) {
      s = RomanNumeral(number);
      if (type == 'i')
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  } else {
    s = std::to_string(number);
  }
  return s + '.';
}

}  // namespace Htmlsubs
