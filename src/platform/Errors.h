#pragma once
// The error classes of the engine. Their messages are shown to users exactly
// as they stand, so they are part of the interface.
#include <stdexcept>
#include <string>

namespace platform {

// A read that cannot go on ("Open Comment at End of HTML File").
class EParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A section that cannot be laid out ("Table has too many Columns"); the
// section is reported and dropped, the rest of the document goes on.
class EProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Selected text that does not fit the caller's buffer.
class EBufferTooSmall : public std::runtime_error {
 public:
  EBufferTooSmall() : std::runtime_error("Selected text exceeds buffer size") {}
};

// A file that cannot be found or read: "Can't locate file: NAME", "Can't load: NAME".
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static EInOutError CantLocate(const std::string& name) { return EInOutError("Can't locate file: " + name); }
  static EInOutError CantLoad(const std::string& name) { return EInOutError("Can't load: " + name); }
};

// A drawing surface or bitmap that cannot be created.
class EOutOfResources : public std::runtime_error {
 public:
  EOutOfResources() : std::runtime_error("Out of Resources") {}
};

// The silent abort: ends the current operation and is never shown.
class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation aborted") {}
};

}  // namespace platform
