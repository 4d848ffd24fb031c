#pragma once
// The bytes of a whole file, mapped into memory (read into it when the file
// cannot be mapped), for readers that look at all of a file before they
// decode it.
#include <string>
#include <string_view>

namespace platform {

class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes() { Close(); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Opens the file at this file system's path; false when it cannot be
  // opened or read.
  bool Open(const std::string& path);
  void Close();
  std::string_view Bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* map_ = nullptr;  // the mapping, when the file is mapped
  std::string copy_;     // the bytes, when it is read instead
};

}  // namespace platform
