#include "export/run/AtomicFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace KyvSoftware::RorodIdev {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    if (written == 0) return std::make_error_code(std::errc::io_error);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return {};
}

// The rename is only durable once the folder's entry list reaches the disk; a folder that
// cannot be synced leaves the file written all the same.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::error_code WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
  if (!path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
  fs::path target = path;
  std::error_code ignored;
  // Renaming over a link would cut it off from the file it names; a dangling link is replaced.
  if (fs::is_symlink(fs::symlink_status(target, ignored))) {
    fs::path resolved = fs::canonical(target, ignored);
    if (!ignored) target = std::move(resolved);
  }
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  // Hidden and in the target's folder, so that the rename stays on one file system; the
  // name is shortened so that a long target name still leaves room for the suffix.
  const std::string stem = "." + target.filename().string().substr(0, 200) + "." + std::to_string(::getpid()) + "-";
  static std::atomic<unsigned> s_counter{0};
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target.parent_path() / (stem + std::to_string(s_counter.fetch_add(1)) + ".tmp");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return LastError();
  }
  if (fd < 0) return std::make_error_code(std::errc::file_exists);

  std::error_code failure;
  if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) failure = LastError();
  if (!failure) failure = WriteAll(fd, bytes);
  if (!failure && ::fsync(fd) != 0) failure = LastError();
  if (::close(fd) != 0 && !failure) failure = LastError();
  if (!failure && ::rename(temporary.c_str(), target.c_str()) != 0) failure = LastError();
  if (failure) {
    ::unlink(temporary.c_str());
    return failure;
  }
  SyncFolder(target.parent_path());
  return {};
}

}  // namespace KyvSoftware::RorodIdev
