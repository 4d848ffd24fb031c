/*
 * Implements the memory and file streams, both of which clamp seeks to the bytes they hold and
 * give short counts instead of errors. LoadFrom fills a memory stream through ReadToEnd, which
 * applies the limit to the bytes that arrive, whatever size the device reports.
 */
#include "platform/Streams.h"

#include "platform/FileNames.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace platform {

int64_t TMemoryStream::Seek(int64_t pos) {
  pos_ = std::clamp<int64_t>(pos, 0, Size());
  return pos_;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || pos_ >= Size()) return 0;
  const int64_t n = std::min(count, Size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  // Overwrites in place and grows only past the end: with 10 bytes held and pos_ at 8, writing 5
  // resizes to 13.
  const auto end = static_cast<std::size_t>(pos_ + count);
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, buffer, static_cast<std::size_t>(count));
  pos_ += count;
}

bool TMemoryStream::LoadFrom(QIODevice& device, int64_t limit) {
  // Cleared first, so that every failing return below leaves the stream empty.
  Clear();
  if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) return false;
  if (!device.isReadable() || device.isSequential() || device.size() > limit || !device.seek(0)) return false;
  std::string bytes;
  const bool read = ReadToEnd(device, limit, bytes);
  device.seek(0);
  if (!read) return false;
  SetBytes(std::move(bytes));
  return true;
}

bool ReadToEnd(QIODevice& device, int64_t limit, std::string& bytes) {
  constexpr int64_t kPiece = 64 * 1024;
  bytes.clear();
  std::string piece(static_cast<std::size_t>(kPiece), '\0');
  while (static_cast<int64_t>(bytes.size()) <= limit) {
    // Asks for one byte beyond the limit, because only its arrival tells a device that is too long
    // from one that ends exactly there: with a limit of 100, the first request is for 101 bytes.
    const int64_t want = std::min<int64_t>(kPiece, limit + 1 - static_cast<int64_t>(bytes.size()));
    const qint64 got = device.read(piece.data(), want);
    if (got <= 0) break;
    bytes.append(piece.data(), static_cast<std::size_t>(got));
  }
  if (static_cast<int64_t>(bytes.size()) <= limit) return true;
  bytes.clear();
  return false;
}

TFileStream::TFileStream(const std::string& name) : file_(QString::fromStdString(MapFileName(name))) {
  // A missing file stays closed, and the other methods then return 0.
  if (FileExists(name)) file_.open(QIODevice::ReadOnly);
}

int64_t TFileStream::Size() const { return file_.isOpen() ? file_.size() : 0; }

int64_t TFileStream::Position() const { return file_.isOpen() ? file_.pos() : 0; }

int64_t TFileStream::Seek(int64_t pos) {
  if (!file_.isOpen()) return 0;
  pos = std::clamp<int64_t>(pos, 0, file_.size());
  file_.seek(pos);
  return file_.pos();
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (!file_.isOpen() || count <= 0) return 0;
  const qint64 n = file_.read(static_cast<char*>(buffer), count);
  return n < 0 ? 0 : n;
}

}  // namespace platform
