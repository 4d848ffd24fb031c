#pragma once
// What every fuzz target shares: a Qt application on the offscreen platform
// (fonts, images and painting need one), a reporter that swallows messages so
// that nothing waits for a click, and a reader that splits the fuzzer's bytes
// into the parameters of a run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Starts the QGuiApplication once; call from LLVMFuzzerInitialize.
void StartQt(int* argc, char*** argv);
// The same with a QApplication, for targets that make widgets (the viewer
// and the form controls it places).
void StartQtWidgets(int* argc, char*** argv);

// Takes values from the front of the fuzzer's input; what is left is the
// payload. Reads past the end give zeros, so every input is a valid run.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() {
    if (pos_ >= size_) return 0;
    return data_[pos_++];
  }
  bool Flag() { return Byte() & 1; }
  // A number from 0 to max taken from two bytes.
  int Below(int max) {
    unsigned v = Byte();
    v = (v << 8) | Byte();
    return max <= 0 ? 0 : static_cast<int>(v % (static_cast<unsigned>(max) + 1));
  }
  std::string_view Rest() const {
    return pos_ >= size_ ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Stops the run with a message when an invariant of the code under test does
// not hold: libFuzzer then keeps the input as a crash.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

}  // namespace fuzz
