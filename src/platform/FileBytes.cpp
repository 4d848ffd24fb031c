/*
 * Gives one contiguous view of a file's bytes, backed by a read-only mapping or, failing that, by
 * a string filled in chunks. Open first releases the previous file, so a view from Bytes must not
 * be used past the next Open or Close.
 */
#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace platform {

bool FileBytes::Open(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // mmap rejects a length of 0, so a file reporting that size goes to the read loop.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (m != MAP_FAILED) {
      ::close(fd);
      map_ = m;
      data_ = static_cast<const char*>(m);
      size_ = static_cast<std::size_t>(st.st_size);
      return true;
    }
  }
  // Not a regular file, empty, or not mappable: read it to its end.
  constexpr std::size_t kChunk = 64 * 1024;
  std::unique_ptr<char[]> chunk = std::make_unique<char[]>(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd, chunk.get(), kChunk);
    if (n < 0) {
      ::close(fd);
      copy_.clear();
      return false;
    }
    if (n == 0) break;
    copy_.append(chunk.get(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Taken after the last append, because growing copy_ can move its buffer.
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
}

void FileBytes::Close() {
  // Unmapping needs the mapped length, so it comes before size_ is reset.
  if (map_) ::munmap(map_, size_);
  map_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  copy_.clear();
  copy_.shrink_to_fit();
}

}  // namespace platform
