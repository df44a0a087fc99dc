/*
 * Turns a drawing file into a PNG thumbnail in four steps: parse the arguments, read the whole
 * input into memory, render it through the entry points, and write the result. Each step runs only
 * if the one before succeeded, so the output path is not touched until a complete picture exists.
 * The helpers return false with a reason in error, which RunThumbnailer turns into status 2 for
 * bad arguments and 1 for later failures.
 */
#include "Thumbnailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fundamentals/FileAccess.h"

namespace KyvSoftware::Thumbnailer {

namespace {

struct Request {
  std::uint32_t size = kDefaultSize;
  std::string input;
  std::string output;
};

// Reads errno when called, so call it before another system call can change the value.
std::string SystemReason(const std::string& path) { return path + ": " + std::strerror(errno); }

// A whole number of pixels without sign or blanks.
bool ParseSize(const std::string& text, std::uint32_t& size) {
  // Four digits are enough for 1024 and keep value at 9999 or below, so it cannot overflow. "0600"
  // gives 600, while "00600" is refused.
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
  // With "-s 128 in out" the paths start at index 2; with "in out" they start at 0 and the default
  // size stays.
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

// Only a regular file of at most the limit; a FIFO or device is not waited on.
bool ReadInput(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
  switch (ReadRegularFile(path, kLargestInput, bytes)) {
    case ERegularFileRead::Read:
      return true;
    case ERegularFileRead::SystemError:
      error = SystemReason(path);
      return false;
    case ERegularFileRead::NotRegular:
      error = path + ": not a regular file";
      return false;
    case ERegularFileRead::TooLarge:
      // The figure repeats kLargestInput, so change both together.
      error = path + ": larger than 256 MiB";
      return false;
  }
  return false;
}

// Through a new file beside the target, renamed over it: readers of the target see the
// old file or the whole new one, and a failure leaves nothing behind.
bool WriteOutput(const std::string& path, const unsigned char* data, std::size_t size, std::string& error) {
  // The suffix keeps the temporary in the target's directory, because rename cannot cross file
  // systems.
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
    // An interrupted write transferred nothing, so the same range is tried again. A short write
    // advances done and the loop sends the rest.
    if (count < 0 && errno == EINTR) continue;
    ok = count > 0;
    if (ok) done += static_cast<std::size_t>(count);
  }
  // Taken before close, which may overwrite errno.
  if (!ok) error = SystemReason(path);
  if (::close(fd) != 0 && ok) {
    error = SystemReason(path);
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemReason(path);
    ok = false;
  }
  // After a successful rename the temporary name no longer exists, so only failures need the
  // removal.
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace

PngEntryPoints DocumentPngEntryPoints() { return RorodIdev::DocumentThumbnailPngEntryPoints(); }

int RunThumbnailer(const std::vector<std::string>& arguments, std::string& error, const PngEntryPoints& entryPoints) {
  Request request;
  if (!ParseArguments(arguments, request, error)) return 2;
  std::vector<unsigned char> bytes;
  if (!ReadInput(request.input, bytes, error)) return 1;

  std::uint32_t length = 0;
  // The holder pairs the buffer with its release function, so both returns below free it.
  const RorodIdev::ThumbnailPngBuffer png(
      entryPoints.make(bytes.data(), bytes.size(), request.size, request.size, &length), entryPoints.release);
  if (png.get() == nullptr) {
    error = request.input + ": no drawing with anything to show";
    return 1;
  }
  return WriteOutput(request.output, png.get(), length, error) ? 0 : 1;
}

}  // namespace KyvSoftware::Thumbnailer
