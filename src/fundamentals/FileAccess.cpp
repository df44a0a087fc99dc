#include "fundamentals/FileAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware {

bool waccess_read(const wchar_t* path) {
  if (path == nullptr) return false;
  // Without O_NONBLOCK, opening a FIFO that a resource names would wait for a writer.
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::FILE* wfopen(const wchar_t* path, const wchar_t* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  // Surrogate pairs are joined, so paths made by Utf8ToUtf16 name the same file again.
  return std::fopen(Utf16ToUtf8(path).c_str(), Utf16ToUtf8(mode).c_str());
}

}  // namespace KyvSoftware
