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

// The reverse: the sectors of a plain 1.44 MB image laid into a new track image.
inline bool WriteTrackImage(const std::filesystem::path& plain, const std::filesystem::path& trackImage) {
  const std::vector<std::uint8_t> sectors = ReadBytes(plain);
  if (sectors.size() != 2880u * 512u) return false;
  const std::wstring path(trackImage.wstring());
  cLL_Image image;
  if (!image.LL_ImageFileFormatNewDisk(path.c_str()) || !image.LL_ImageFileOpen(path.c_str())) return false;
  bool ok = true;
  for (std::uint32_t s = 0; ok && s < 2880; ++s) ok = image.LL_WriteSector(s / 36, (s / 18) % 2, s % 18, &sectors[512u * s]);
  return image.LL_ImageFileClose() && ok;
}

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

inline bool MkfsAvailable() {
  return RunTool("PATH=\"$PATH:/usr/sbin:/sbin\" command -v mkfs.fat").exitCode == 0 &&
         RunTool("command -v mcopy").exitCode == 0;
}

// A new plain 1.44 MB FAT12 image made by mkfs.fat with the options given after the
// fixed ones (later options win).
inline ToolRun MakePlainImage(const std::filesystem::path& plain, const std::string& options) {
  std::filesystem::remove(plain);
  return RunTool("PATH=\"$PATH:/usr/sbin:/sbin\" mkfs.fat -C -F 12 -S 512 -M 0xF0 -g 2/18 -s 1 -f 2 -R 1 -r 224 " +
                 options + " " + Quoted(plain) + " 1440");
}

inline ToolRun CopyIntoPlainImage(const std::filesystem::path& plain, const std::filesystem::path& file,
                                  const std::string& name) {
  return RunTool("MTOOLS_SKIP_CHECK=1 mcopy -i " + Quoted(plain) + " " + Quoted(file) + " ::" + name);
}

inline ToolRun CheckPlainImage(const std::filesystem::path& plain) {
  return RunTool("PATH=\"$PATH:/usr/sbin:/sbin\" fsck.fat -n " + Quoted(plain));
}

// Recursive listing of the whole volume.
inline ToolRun ListPlainImage(const std::filesystem::path& plain) {
  return RunTool("MTOOLS_SKIP_CHECK=1 mdir -/ -i " + Quoted(plain) + " ::/");
}

}  // namespace KyvSoftware::Testing
