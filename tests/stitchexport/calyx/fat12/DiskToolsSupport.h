#pragma once
// The Linux FAT tools as judges of our images: a track image's 2,880 sectors copied into
// a plain 1.44 MB image, then fsck.fat and mdir run on it. Tests skip without the tools.
#include <array>
#include <cstdint>
#include <cstdio>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "stitchexport/calyx/fat12/TrackImage.h"

namespace KyvSoftware::Testing {

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Logical sector s of a track image: cylinder s / 36, head (s / 18) % 2, index s % 18.
inline std::vector<std::uint8_t> LogicalSector(const std::vector<std::uint8_t>& track, std::uint32_t s) {
  const std::uint32_t offset = cLL_Image::SectorDataOffset(s / 36, (s / 18) % 2, s % 18);
  return std::vector<std::uint8_t>(track.begin() + offset, track.begin() + offset + 512);
}

inline void WritePlainImage(const std::filesystem::path& trackImage, const std::filesystem::path& plain) {
  const std::vector<std::uint8_t> track = ReadBytes(trackImage);
  std::ofstream out(plain, std::ios::binary);
  for (std::uint32_t s = 0; s < 2880; ++s) {
    const std::vector<std::uint8_t> sector = LogicalSector(track, s);
    out.write(reinterpret_cast<const char*>(sector.data()), 512);
  }
}

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

// The command line is built only from our own temporary paths, each single-quoted.
inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) run.output += chunk.data();
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline bool DiskToolsAvailable() {
  return RunTool("command -v fsck.fat || test -x /usr/sbin/fsck.fat || test -x /sbin/fsck.fat").exitCode == 0 &&
         RunTool("command -v mdir").exitCode == 0;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline ToolRun CheckPlainImage(const std::filesystem::path& plain) {
  return RunTool("PATH=\"$PATH:/usr/sbin:/sbin\" fsck.fat -n " + Quoted(plain));
}

// Recursive listing of the whole volume.
inline ToolRun ListPlainImage(const std::filesystem::path& plain) {
  return RunTool("MTOOLS_SKIP_CHECK=1 mdir -/ -i " + Quoted(plain) + " ::/");
}

}  // namespace KyvSoftware::Testing
