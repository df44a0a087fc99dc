// Colour-map dump files. A map that loads dumps to exactly the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "graphics/ColourMap32bit.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

// Loads the input over a 2 by 2 map of one known colour, so that a load that throws can be checked
// to have left the size and last pixel alone. After a load that returns, the read position tells
// how many bytes the dump must match; input beyond it is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (in == nullptr) return 0;
  CColourMap32bit map(2, 2, 0x11223344u);
  bool loaded = true;
  try {
    map.UnDump(in);
  } catch (const std::runtime_error&) {
    loaded = false;
  }
  const long consumed = std::ftell(in);
  std::fclose(in);
  const CommonTypes::SizeI s = map.GetSize();
  if (!loaded) {
    if (s.width != 2 || s.height != 2 || map.GetData()[3] != 0x11223344u) std::abort();
    return 0;
  }
  if ((s.width == 0) != (s.height == 0)) std::abort();

  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  if (out == nullptr) return 0;
  map.Dump(out);
  // Closing the memory stream brings text and length up to date, so both are read only afterwards.
  std::fclose(out);
  const bool same = consumed >= 0 && length <= size &&
                    (s.width == 0 || (length == std::size_t(consumed) && std::memcmp(text, data, length) == 0));
  std::free(text);
  if (!same) std::abort();
  return 0;
}
