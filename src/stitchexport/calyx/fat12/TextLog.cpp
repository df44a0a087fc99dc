#include "stitchexport/calyx/fat12/TextLog.h"

#include <cstring>

namespace KyvSoftware {

cHL_Log::cHL_Log(const char* path) : m_file(path != nullptr ? std::fopen(path, "w+") : nullptr) {}

cHL_Log::~cHL_Log() {
  if (m_file != nullptr) std::fclose(m_file);
}

void cHL_Log::cHL_AddEntry(const char* text) {
  if (m_file == nullptr) return;
  std::fputs("\r\n", m_file);
  if (text != nullptr) std::fwrite(text, 1, strnlen(text, 64), m_file);
}

void cHL_Log::cHL_AddEntry(std::uint32_t number) {
  if (m_file == nullptr) return;
  std::fprintf(m_file, "\r\n%08X", static_cast<unsigned>(number));
}

}  // namespace KyvSoftware
