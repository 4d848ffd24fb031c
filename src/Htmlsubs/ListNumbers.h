#pragma once
// The text of an ordered list item's marker: its number in the list's
// numbering style, followed by a full stop.
#include <string>

namespace Htmlsubs {

// The roman styles cover 1 to 3,999; larger numbers are written in decimals.
constexpr int kMaxRomanNumber = 3999;

// number in the style of type: '1' decimal, 'a' / 'A' letters (a to z, then
// aa, ab, ... as spreadsheet columns are named), 'i' / 'I' roman numerals;
// any other type is decimal. Below 1 the letter styles show "a." and the
// roman ones only the full stop, as ordered lists always have.
std::string ListMarkerText(int number, char type);

// The roman numeral of 1 to kMaxRomanNumber in capitals ("MCMXCIX").
std::string RomanNumeral(int number);
// The letters of a number of 1 or more: 1 a, 26 z, 27 aa, 703 aaa.
std::string AlphabeticNumeral(int number, char first);

}  // namespace Htmlsubs
