#pragma once
// An alternative-colour table file in a scratch folder, installed as the settings file
// of "SysAlternativeColours" for as long as the object lives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fundamentals/SettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TextEncoding.h"

namespace DrawingTests {

// Answers one path for "SysAlternativeColours" and nothing for any other key.
class OneFileProvider final : public KyvSoftware::SettingsProvider::ISettingsProvider {
 public:
  explicit OneFileProvider(std::wstring path) : m_path(std::move(path)) {}
  const wchar_t* GetSystemFilePathW(const char* key) override {
    return std::string(key) == "SysAlternativeColours" ? m_path.c_str() : nullptr;
  }
  KyvSoftware::SettingsProvider::SettingsProviderOwner Clone() const override {
    return KyvSoftware::SettingsProvider::SettingsProviderOwner(new OneFileProvider(m_path));
  }
  void Release() override { delete this; }
  bool CheckFileExistsB(const char*) override { return false; }

 private:
  std::wstring m_path;
};

class AlternativeColourFile {
 public:
  explicit AlternativeColourFile(const std::string& text) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fyx-altcolours-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
    m_file = m_dir / "Alternative \xC3\xA9.txt";  // a path to convert
    Write(text);
    KyvSoftware::SettingsProvider::Singleton::Lock().set(
        OneFileProvider(KyvSoftware::ExpandUtf8<wchar_t>(m_file.string())));
  }
  ~AlternativeColourFile() { std::filesystem::remove_all(m_dir); }

  void Write(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }

 private:
  std::filesystem::path m_dir, m_file;
};

}  // namespace DrawingTests
