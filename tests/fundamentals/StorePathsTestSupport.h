#pragma once
// A scratch folder and a settings provider that answers paths of the tests' choosing: where
// the tests put the data files that settings keys name (stores, fill catalogues).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "fundamentals/SettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TextEncoding.h"

namespace StoreTests {

namespace fs = std::filesystem;
using KyvSoftware::SettingsProvider::ISettingsProvider;
using KyvSoftware::SettingsProvider::SettingsProviderOwner;

// Answers the mapped path of a key, null for any other key.
class MapProvider final : public ISettingsProvider {
 public:
  explicit MapProvider(std::map<std::string, std::wstring> paths) : m_paths(std::move(paths)) {}
  const wchar_t* GetSystemFilePathW(const char* key) override {
    auto found = m_paths.find(key);
    return found == m_paths.end() ? nullptr : found->second.c_str();
  }
  SettingsProviderOwner Clone() const override {
    return SettingsProviderOwner(new MapProvider(m_paths));
  }
  void Release() override { delete this; }
  bool CheckFileExistsB(const char*) override { return false; }

 private:
  std::map<std::string, std::wstring> m_paths;
};

// Code points, as the providers give them.
inline std::wstring Wide(const fs::path& path) {
  return KyvSoftware::ExpandUtf8<wchar_t>(path.string());
}

inline void InstallPaths(std::map<std::string, std::wstring> paths) {
  KyvSoftware::SettingsProvider::Singleton::Lock().set(MapProvider(std::move(paths)));
}

// A scratch folder (with a non-ASCII name, so that path conversions are exercised) and no
// store paths known; both are undone afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fyx-stores-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_dir = m_root / "Mot\xC3\xADvos \xF0\x9F\xA7\xB5";
    fs::create_directories(m_dir);
    InstallPaths({});
  }
  void TearDown() override {
    InstallPaths({});
    fs::remove_all(m_root);
  }

  fs::path File(const std::string& name) const { return m_dir / name; }

 private:
  fs::path m_root;
  fs::path m_dir;
};

}  // namespace StoreTests
