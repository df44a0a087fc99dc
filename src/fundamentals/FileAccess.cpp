#include "fundamentals/FileAccess.h"

#include <string>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware {

bool waccess_read(const wchar_t* path) {
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(Utf16ToUtf8(path).c_str(), "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

std::FILE* wfopen(const wchar_t* path, const wchar_t* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  // Surrogate pairs are joined, so paths made by Utf8ToUtf16 name the same file again.
  return std::fopen(Utf16ToUtf8(path).c_str(), Utf16ToUtf8(mode).c_str());
}

}  // namespace KyvSoftware
