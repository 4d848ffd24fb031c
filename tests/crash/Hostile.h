#pragma once
// Hostile inputs, generated when the tests run (nothing large is stored).
// Each case is named after what it attacks; the same names appear in the
// test output and in the files orlanta-crash-gen writes.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace crash {

struct HostileCase {
  std::string Name;                   // "colspan-huge", "nesting-100000-table"
  std::function<std::string()> Make;  // the bytes of the file
  double Seconds = 10;                // budget of an optimised build (see CaseGuard)
  long Megabytes = 256;               // budget for the growth of the peak memory
  std::string Extension = ".htm";
  // The readers get every prefix of the file on its own (a file truncated at
  // every byte), not only the whole file.
  bool EveryPrefix = false;
  // Costly by design (a decode up to a cap): it runs one way only, not
  // through every reader and screen.
  bool Heavy = false;
};

// Test names show the case's name, not its bytes.
inline void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.Name; }

// Documents: deep nesting, unterminated constructs, huge values and counts,
// odd bytes and line ends, very long texts.
const std::vector<HostileCase>& HtmlCases();

// Damaged and lying image files of every kind the engine reads.
const std::vector<HostileCase>& ImageCases();

// A small looping animated GIF: opaque frames, or frames that accumulate
// over a transparent first frame.
std::string AnimatedGif(bool transparent);

// The case's name as a test parameter name (letters, digits, underscores).
std::string ParamName(const std::string& name);

// Sizes of the volume cases ("50 MB of text"): full in optimised builds,
// an eighth in debug and sanitizer builds, where what is looked for (a bad
// access) does not need the volume and time is scarce.
std::size_t Volume(std::size_t bytes);

}  // namespace crash
