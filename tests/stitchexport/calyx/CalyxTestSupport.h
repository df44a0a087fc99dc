#pragma once
// Temp folders presented to the Calyx helpers as removable media, so that no test ever
// reaches the real mounts; the system's sources come back when the guard goes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/RemovableMounts.h"
#include "stitchexport/calyx/TzkHelpers.h"

namespace KyvSoftware::Testing {

class FakeRemovableMedia {
 public:
  FakeRemovableMedia() {
    CTzkHelpers::SetMountSource([this] { return m_mounts; });
    CTzkHelpers::SetFreeSpaceSource([this](const std::string& path) -> std::optional<std::uint64_t> {
      // The longest mount that holds the path answers; elsewhere the volume is unreadable.
      std::optional<std::uint64_t> found;
      std::size_t longest = 0;
      for (const auto& [mount, free] : m_free) {
        if (path.compare(0, mount.size(), mount) == 0 && mount.size() >= longest) {
          longest = mount.size();
          found = free;
        }
      }
      return found;
    });
  }
  ~FakeRemovableMedia() {
    CTzkHelpers::SetMountSource(nullptr);
    CTzkHelpers::SetFreeSpaceSource(nullptr);
  }
  FakeRemovableMedia(const FakeRemovableMedia&) = delete;
  FakeRemovableMedia& operator=(const FakeRemovableMedia&) = delete;

  void AddFloppy(const std::filesystem::path& folder, std::uint64_t freeBytes = 1457664) {
    Add(folder, FileSystem::EMountType::Floppy, freeBytes);
  }
  void AddStick(const std::filesystem::path& folder, std::uint64_t freeBytes = 1ull << 30) {
    Add(folder, FileSystem::EMountType::Stick, freeBytes);
  }
  void Add(const std::filesystem::path& folder, FileSystem::EMountType kind, std::uint64_t freeBytes) {
    m_mounts.emplace_back(folder.string(), kind);
    m_free[folder.string()] = freeBytes;
  }
  void SetFreeBytes(const std::filesystem::path& folder, std::uint64_t freeBytes) {
    m_free[folder.string()] = freeBytes;
  }

 private:
  std::vector<FileSystem::RemovableMount> m_mounts;
  std::map<std::string, std::uint64_t> m_free;
};

}  // namespace KyvSoftware::Testing
