#include "Thumbnailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/thumbnails/ThumbnailEntryPoints.h"

namespace KyvSoftware::Thumbnailer {

namespace {

struct Request {
  std::uint32_t size = kDefaultSize;
  std::string input;
  std::string output;
};

std::string SystemReason(const std::string& path) { return path + ": " + std::strerror(errno); }

// A whole number of pixels without sign or blanks.
bool ParseSize(const std::string& text, std::uint32_t& size) {
  if (text.empty() || text.size() > 4) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value < 1 || value > kLargestSize) return false;
  size = value;
  return true;
}

bool ParseArguments(const std::vector<std::string>& arguments, Request& request, std::string& error) {
  std::size_t first = 0;
  if (arguments.size() == 4 && arguments[0] == "-s") {
    if (!ParseSize(arguments[1], request.size)) {
      error = "the size must be a whole number of pixels from 1 to 1024, not \"" + arguments[1] + "\"";
      return false;
    }
    first = 2;
  } else if (arguments.size() != 2) {
    error = "usage: fyx-thumbnailer [-s SIZE] INPUT OUTPUT";
    return false;
  }
  request.input = arguments[first];
  request.output = arguments[first + 1];
  if (request.input.empty() || request.output.empty()) {
    error = "usage: fyx-thumbnailer [-s SIZE] INPUT OUTPUT";
    return false;
  }
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Only a regular file, and never more than the limit even when it grows while read. A
// FIFO or device is not waited on.
bool ReadInput(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    error = SystemReason(path);
    return false;
  }
  struct stat status;
  if (::fstat(file.get(), &status) != 0) {
    error = SystemReason(path);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  const std::string tooLarge = path + ": larger than 256 MiB";
  if (static_cast<std::uint64_t>(status.st_size) > kLargestInput) {
    error = tooLarge;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > kLargestInput) {
        error = tooLarge;
        return false;
      }
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, kLargestInput + 1));
    }
    const ssize_t count = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = SystemReason(path);
      return false;
    }
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return true;
}

// Through a new file beside the target, renamed over it: readers of the target see the
// old file or the whole new one, and a failure leaves nothing behind.
bool WriteOutput(const std::string& path, const unsigned char* data, std::size_t size, std::string& error) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = SystemReason(path);
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    const ssize_t count = ::write(fd, data + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    ok = count > 0;
    if (ok) done += static_cast<std::size_t>(count);
  }
  if (!ok) error = SystemReason(path);
  if (::close(fd) != 0 && ok) {
    error = SystemReason(path);
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemReason(path);
    ok = false;
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// Owns one buffer of the entry points until it goes out of scope.
class PngBuffer {
 public:
  PngBuffer(const unsigned char* bytes, void (*release)(const unsigned char*)) : m_bytes(bytes), m_release(release) {}
  PngBuffer(const PngBuffer&) = delete;
  PngBuffer& operator=(const PngBuffer&) = delete;
  ~PngBuffer() {
    if (m_bytes != nullptr) m_release(m_bytes);
  }
  const unsigned char* get() const { return m_bytes; }

 private:
  const unsigned char* m_bytes;
  void (*m_release)(const unsigned char*);
};

}  // namespace

PngEntryPoints DocumentPngEntryPoints() { return {KyvPdPngBytesFromFyxFileBytes, KyvPdFreePngBytes}; }

int RunThumbnailer(const std::vector<std::string>& arguments, std::string& error, const PngEntryPoints& entryPoints) {
  Request request;
  if (!ParseArguments(arguments, request, error)) return 2;
  std::vector<unsigned char> bytes;
  if (!ReadInput(request.input, bytes, error)) return 1;

  std::uint32_t length = 0;
  const PngBuffer png(entryPoints.make(bytes.data(), bytes.size(), request.size, request.size, &length),
                      entryPoints.release);
  if (png.get() == nullptr) {
    error = request.input + ": no drawing with anything to show";
    return 1;
  }
  return WriteOutput(request.output, png.get(), length, error) ? 0 : 1;
}

}  // namespace KyvSoftware::Thumbnailer
