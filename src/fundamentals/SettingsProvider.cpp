#include "fundamentals/SettingsProvider.h"

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware {

std::string makeNSString(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) AppendUtf8(static_cast<unsigned int>(*text), out);
  return out;
}

}  // namespace KyvSoftware

namespace KyvSoftware::SettingsProvider {

const char* ISettingsProvider::GetPasswordForFilePath(const char*) { return nullptr; }

void ReleaseSettingsProvider::operator()(ISettingsProvider* provider) const {
  if (provider != nullptr) provider->Release();
}

std::wstring NormalisedSettingsPath(const std::wstring& root, const std::wstring& suffix) {
  std::wstring path = root + suffix;
  // Each round is one left-to-right pass, so eight slashes need all three.
  for (int round = 0; round < 3; ++round) {
    findAndReplace(path, L"//", L"/");
    findAndReplace(path, L"\\\\", L"\\");
  }
  findAndReplace(path, L"\\", L"/");
  return path;
}

}  // namespace KyvSoftware::SettingsProvider
