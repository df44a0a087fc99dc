// The alternative thread colour table, as its installation file gives it. Every entry
// read must look up to itself, with a key that its trimming left unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zr4/drawing/AlternativeColourLookup.h"
#include "zr4/drawing/Trim.h"

using KyvSoftware::Zr4::Drawing::CAlternativeColourLookup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CAlternativeColourLookup table = CAlternativeColourLookup::FromText(text);
  if (table.Entries().size() > size / 6 + 1) std::abort();  // a line has six fields at least
  for (const auto& [key, value] : table.Entries()) {
    std::string code = key.code, manufacturer = key.manufacturer;
    KyvSoftware::trim(code, std::string(" \r\n\t"));
    KyvSoftware::trim(manufacturer, std::string(" \r\n\t"));
    if (code != key.code || manufacturer != key.manufacturer) std::abort();
    if (value.colour > 0xFFFFFFu) std::abort();
    unsigned colour = 0;
    bool glow = !value.glow;
    // Keys holding a zero byte cannot be asked for as C strings.
    if (key.code.find('\0') != std::string::npos || key.manufacturer.find('\0') != std::string::npos)
      continue;
    if (!table.LookupInternal(key.code.c_str(), key.manufacturer.c_str(), colour, glow) ||
        colour != value.colour || glow != value.glow)
      std::abort();
  }
  return 0;
}
