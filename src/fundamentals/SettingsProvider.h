#pragma once
// Settings keys (short ASCII names such as "SystemMotifsDb") turned into absolute paths
// of the system's data files and folders.
#include <memory>
#include <string>

namespace KyvSoftware {

// The platform's text of a wide path (code points or UTF-16 units): UTF-8 here.
// Null or empty text gives an empty string.
std::string makeNSString(const wchar_t* text);

}  // namespace KyvSoftware

namespace KyvSoftware::SettingsProvider {

class ISettingsProvider;

// Providers are freed with their own Release, never with delete.
struct ReleaseSettingsProvider {
  void operator()(ISettingsProvider* provider) const;
};
using SettingsProviderOwner = std::unique_ptr<ISettingsProvider, ReleaseSettingsProvider>;

class ISettingsProvider {
 public:
  // The path is owned by the provider and valid while it lives; null for an unknown key.
  virtual const wchar_t* GetSystemFilePathW(const char* key) = 0;
  // The password that opens the file at path, owned by the provider; null when the file
  // needs none, which is all the built-in provider knows.
  virtual const char* GetPasswordForFilePath(const char* path);
  // A new provider of the same kind.
  virtual SettingsProviderOwner Clone() const = 0;
  // Destroys the provider.
  virtual void Release() = 0;
  // The key's file exists and can be opened for reading.
  virtual bool CheckFileExistsB(const char* key) = 0;
  virtual ~ISettingsProvider() = default;
};

// root + suffix; every "//" and doubled backslash folded in three rounds, then the
// remaining backslashes turned into "/".
std::wstring NormalisedSettingsPath(const std::wstring& root, const std::wstring& suffix);

// Keeps one resolved path per key for the provider's lifetime. Cache is a map from
// narrow key to wide path whose nodes do not move.
template <class Cache>
class SettingsProviderBase : public ISettingsProvider {
 protected:
  // A key already cached keeps its first path, so pointers handed out stay valid.
  const wchar_t* CacheAndReturn(const std::string& key, const std::wstring& root,
                                const std::wstring& suffix) {
    return m_cache.emplace(key, NormalisedSettingsPath(root, suffix)).first->second.c_str();
  }

  Cache m_cache;
};

}  // namespace KyvSoftware::SettingsProvider
