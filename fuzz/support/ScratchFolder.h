#pragma once
// A folder of the fuzz run's own, named after the target and the process so that targets
// run side by side never share one, made on first use and removed when the run ends.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace FuzzSupport {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& target)
      : m_path(std::filesystem::temp_directory_path() / ("fyx-fuzz-" + target + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace FuzzSupport
