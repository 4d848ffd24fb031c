#pragma once
// Byte streams with a position, as the engine's readers use them: a memory
// stream (an image or a document handed over by the application) and a file
// stream opened for reading. Reads past the end are short, never errors.
#include <QFile>

class QIODevice;

#include <cstdint>
#include <string>

namespace platform {

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  // Moves to pos (clamped to 0 .. Size()); returns the new position.
  virtual int64_t Seek(int64_t pos) = 0;
  // Reads up to count bytes at the position and advances past them; returns
  // the number read (0 at the end or on an error).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
};

// Restores a stream's position when it goes out of scope.
class StreamPositionGuard {
 public:
  explicit StreamPositionGuard(TStream& s) : s_(s), pos_(s.Position()) {}
  ~StreamPositionGuard() { s_.Seek(pos_); }
  StreamPositionGuard(const StreamPositionGuard&) = delete;
  StreamPositionGuard& operator=(const StreamPositionGuard&) = delete;

 private:
  TStream& s_;
  int64_t pos_;
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const override { return pos_; }
  int64_t Seek(int64_t pos) override;
  int64_t Read(void* buffer, int64_t count) override;

  // The stream's bytes (null when it holds none).
  const char* Memory() const { return data_.empty() ? nullptr : data_.data(); }
  const std::string& Bytes() const { return data_; }
  void SetBytes(std::string bytes) {
    data_ = std::move(bytes);
    pos_ = 0;
  }
  void Write(const void* buffer, int64_t count);
  // Replaces the bytes with a device's, read from its start (the device is
  // opened for reading when it is not open, and left at its start). False,
  // and the stream empty, when it cannot be read or holds more than limit bytes.
  bool LoadFrom(QIODevice& device, int64_t limit);
  void Clear() { SetBytes({}); }

 private:
  std::string data_;
  int64_t pos_ = 0;
};

// The bytes of a device from its position to its end, read in pieces so that
// the memory taken follows the device's size, not the limit. False when the
// device holds more than limit bytes from there (bytes is then empty).
bool ReadToEnd(QIODevice& device, int64_t limit, std::string& bytes);

// A file opened for reading (the name goes through MapFileName). Check
// IsOpen() before use; a stream that did not open reads nothing.
class TFileStream : public TStream {
 public:
  explicit TFileStream(const std::string& name);
  bool IsOpen() const { return file_.isOpen(); }

  int64_t Size() const override;
  int64_t Position() const override;
  int64_t Seek(int64_t pos) override;
  int64_t Read(void* buffer, int64_t count) override;

 private:
  mutable QFile file_;
};

}  // namespace platform
