/*
 * Creates a uniquely named temporary folder, offers reading, writing and listing of the files
 * directly in it, and converts text to byte vectors.
 */
#pragma once
// A scratch folder for the run's files, removed with everything in it.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace KyvSoftware::RorodIdev::RunTesting {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "fyx-export-run-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real folder name only after this
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  fs::path operator/(const std::string& name) const { return path / name; }

  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
  }
  std::string Text(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.insert(entry.path().filename().string());
    return names;
  }
};

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace KyvSoftware::RorodIdev::RunTesting
