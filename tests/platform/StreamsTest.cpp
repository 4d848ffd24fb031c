// Reading devices handed over by the application into memory.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <string>

#include "platform/Streams.h"

using namespace platform;

namespace {

// A device over a fixed text that remembers the largest read asked of it:
// a reader that asks for its whole limit at once allocates that much.
class RecordingDevice : public QIODevice {
 public:
  explicit RecordingDevice(std::string text) : text_(std::move(text)) { open(QIODevice::ReadOnly); }
  qint64 size() const override { return static_cast<qint64>(text_.size()); }
  qint64 largestRead = 0;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    largestRead = std::max(largestRead, maxSize);
    const qint64 n = std::min<qint64>(maxSize, size() - pos());
    if (n <= 0) return 0;
    std::copy_n(text_.data() + pos(), n, data);
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::string text_;
};

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

}  // namespace

TEST(Streams, ReadToEndTakesTheRestUpToTheLimit) {
  struct Case {
    std::size_t size;
    qint64 from;
    int64_t limit;
    bool ok;
  } cases[] = {
      {0, 0, 10, true},
      {10, 0, 10, true},           // exactly the limit
      {11, 0, 10, false},          // one byte more
      {11, 1, 10, true},           // the limit counts from the position
      {200000, 0, 200000, true},   // several pieces
      {200001, 0, 200000, false},
  };
  for (const auto& c : cases) {
    QByteArray data = QByteArray::fromStdString(Pattern(c.size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(c.from);
    std::string bytes = "old";
    EXPECT_EQ(ReadToEnd(buffer, c.limit, bytes), c.ok) << c.size << " from " << c.from;
    if (c.ok)
      EXPECT_EQ(bytes, Pattern(c.size).substr(static_cast<std::size_t>(c.from))) << c.size;
    else
      EXPECT_TRUE(bytes.empty()) << c.size;
  }
}

TEST(Streams, ASmallDeviceIsReadWithoutAskingForTheWholeLimit) {
  // A 16-byte picture under the 64 MB image limit: a read of the limit in one
  // request would allocate and clear 64 MB for it.
  constexpr int64_t kLimit = 64 * 1024 * 1024;
  RecordingDevice device("GIF89a 16 bytes.");
  TMemoryStream stream;
  ASSERT_TRUE(stream.LoadFrom(device, kLimit));
  EXPECT_EQ(stream.Bytes(), "GIF89a 16 bytes.");
  EXPECT_EQ(device.pos(), 0) << "left at its start";
  EXPECT_LE(device.largestRead, 1 << 20);
}
