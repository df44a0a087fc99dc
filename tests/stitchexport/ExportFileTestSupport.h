#pragma once
// Files written by the exports and the Calyx media, read back or prepared by the tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"

namespace KyvSoftware::ExportFileTesting {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void PutByte(const fs::path& path, std::size_t offset, unsigned char value) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file.put(static_cast<char>(value));
}

// Every file below a folder with its content, by path relative to it.
inline std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) out[fs::relative(entry.path(), root).string()] = Text(entry.path());
  return out;
}

// The names in a folder, sorted.
inline std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads a machine file back; its rectangle, or none when it does not load.
inline std::optional<CommonTypes::RectI> LoadedRectangle(const fs::path& file, StitchFormats::Format format) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return std::nullopt;
  Archivers::FileStreamRW<> stream(f, true);
  CSimpleDesign design;
  StitchFormats::DesignInfo info;
  if (StitchFormats::Load(design, stream, 0, format, StitchFormats::DesignDecodingSupport{}, info) != 0)
    return std::nullopt;
  return design.GetDesignRectangle();
}

}  // namespace KyvSoftware::ExportFileTesting
