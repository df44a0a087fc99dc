/*
 * Moves the whole process into a scratch folder, so that code working with relative paths can be
 * tested away from the real working directory, and gives tests two helpers that write and read a
 * whole file in one call.
 */
#pragma once
// A fresh folder made the working directory for the life of the object; the previous
// working directory comes back and the folder is removed afterwards.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class TemporaryWorkingDirectory {
 public:
  TemporaryWorkingDirectory() : m_previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fyx-cwd-XXXXXX").string();
    // mkdtemp overwrites the six X characters in the string's own buffer, so pattern holds the
    // real name only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    m_folder = pattern;
    std::filesystem::current_path(m_folder);
  }
  TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
  TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;
  ~TemporaryWorkingDirectory() {
    std::error_code ignored;
    // The process leaves the folder before it is deleted. The error_code overloads report a
    // failure instead of throwing out of the destructor.
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_folder, ignored);
  }

  const std::filesystem::path& Folder() const { return m_folder; }
  std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_folder;
};

inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadTextFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
