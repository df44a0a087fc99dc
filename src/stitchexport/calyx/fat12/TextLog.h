#pragma once
// A plain-text trace file of the disk layers: each entry on a new CR LF line. A log whose
// file cannot be made ignores every entry.
#include <cstdint>
#include <cstdio>

namespace KyvSoftware {

class cHL_Log {
 public:
  // "w+": a new or emptied file.
  explicit cHL_Log(const char* path);
  cHL_Log(const cHL_Log&) = delete;
  cHL_Log& operator=(const cHL_Log&) = delete;
  ~cHL_Log();

  // At most the first 64 characters of the text.
  void cHL_AddEntry(const char* text);
  // Eight upper-case hexadecimal digits.
  void cHL_AddEntry(std::uint32_t number);

 private:
  std::FILE* m_file = nullptr;
};

}  // namespace KyvSoftware
