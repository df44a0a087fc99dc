#include "draw/io/quilting/CString.h"

#include <cstdint>
#include <cwchar>

namespace KyvSoftware::RorodIdev::Quilting {

namespace {

locale_t CLocale() {
  // Made once and kept for the life of the process; null when it cannot be made, in
  // which case the thread keeps its locale.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool IsAscii(const wchar_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (static_cast<std::uint32_t>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

CLocaleScope::CLocaleScope() {
  if (const locale_t c = CLocale()) m_previous = uselocale(c);
}

CLocaleScope::~CLocaleScope() {
  if (m_previous != nullptr) uselocale(m_previous);
}

void WriteText(Archivers::MemoryStreamRW<>& out, const CString& text) {
  const std::wstring& wide = text.GetString();
  // Ends at the first zero unit, as the general conversion does.
  const std::size_t length = std::wcslen(wide.c_str());
  if (!IsAscii(wide.c_str(), length)) {
    const std::string bytes = text.ToUtf8();
    out.Write(bytes.data(), bytes.size());
    return;
  }
  std::array<char, 128> small;
  std::string large;
  char* bytes = small.data();
  if (length > small.size()) {
    large.resize(length);
    bytes = large.data();
  }
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(wide[i]);
  out.Write(bytes, length);
}

std::string NarrowFormat(const wchar_t* format) {
  const std::size_t length = std::wcslen(format);
  if (!IsAscii(format, length)) return Utf16ToUtf8(format);
  return std::string(format, format + length);
}

void AppendWidened(std::wstring& out, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      out += Utf8ToUtf16(std::string(text, length));
      return;
    }
  out.append(text, text + length);
}

}  // namespace KyvSoftware::RorodIdev::Quilting
