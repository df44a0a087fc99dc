/*
 * Converts wide paths to UTF-8 for the system calls, and adds whole-file replacing and reading on
 * top. Replacing builds a complete temporary file first and switches names last; reading trusts
 * the bytes that arrive rather than the size reported beforehand.
 */
#include "fundamentals/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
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

namespace {

// A write may take only part of the data or be interrupted by a signal, so it goes on from where
// the last one stopped.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const wchar_t* path, const void* data, std::size_t size) {
  if (path == nullptr || (data == nullptr && size > 0)) return false;
  std::string target = Utf16ToUtf8(path);
  if (target.empty()) return false;
  // Replacing a link would cut it off from the file it names.
  if (char* resolved = ::realpath(target.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  // The process id keeps names of different processes apart, and the counter those of threads in
  // this one. O_EXCL refuses a name that exists, and the next attempt takes a new number.
  static std::atomic<unsigned> s_counter{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target + "." + std::to_string(::getpid()) + "-" +
                std::to_string(s_counter.fetch_add(1)) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The order matters: permissions and data are complete and flushed to disk before the rename
  // makes them visible under the target name.
  bool ok = (!existed || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, data, size) &&
            ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even after a failure.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

ERegularFileRead ReadRegularFile(const std::string& path, std::uint64_t limit, std::vector<unsigned char>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ERegularFileRead::SystemError;
  ERegularFileRead result = ERegularFileRead::Read;
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    result = ERegularFileRead::SystemError;
  } else if (!S_ISREG(status.st_mode)) {
    result = ERegularFileRead::NotRegular;
  } else if (static_cast<std::uint64_t>(status.st_size) > limit) {
    result = ERegularFileRead::TooLarge;
  } else {
    // The buffer may reach one byte past the limit, which is enough to prove a file too large.
    // With limit 10 and a reported size of 4, it grows 5, 10, 11; an eleventh byte read means
    // TooLarge, while end of file at 10 is a full read.
    const std::uint64_t cap = limit < UINT64_MAX ? limit + 1 : limit;
    // One byte more than the size tells a file that grew.
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
      if (done == bytes.size()) {
        if (bytes.size() > limit) {
          result = ERegularFileRead::TooLarge;
          break;
        }
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, cap)));
      }
      const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        result = ERegularFileRead::SystemError;
        break;
      }
      if (count == 0) break;
      done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
  }
  // close may overwrite errno, which the caller reads after SystemError.
  const int reason = errno;
  ::close(fd);
  errno = reason;
  return result;
}

}  // namespace KyvSoftware
