// TGA files: the general reader, and the 32-bit colour-map loader. A map that loads is
// saved again in both versions and must load back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMapFiles.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

namespace {

std::vector<std::uint32_t> Pixels(const CColourMap32bit& map) {
  const CommonTypes::SizeI s = map.GetSize();
  const std::uint32_t* p = map.GetData();
  // A map without data gives an empty list, so two such maps compare equal here and only their
  // sizes can tell them apart.
  if (p == nullptr) return {};
  return std::vector<std::uint32_t>(p, p + std::size_t(s.width) * std::size_t(s.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    Archivers::MemStreamReadFromBuf<> in(data, size);
    TGAFILE file;
    if (LoadTGAFile(in, file)) {
      // Widened before multiplying so the product is taken in size_t. A 10 by 4 picture at 16 bits
      // needs 10 * 4 * 2 = 80 bytes, so an input shorter than that must not load.
      const std::size_t bytes = std::size_t{file.width} * file.height * (file.bitsPerPixel / 8);
      if (file.pixels.size() != bytes || bytes > size) std::abort();
      if (file.bitsPerPixel != 8 && file.bitsPerPixel != 16 && file.bitsPerPixel != 24 && file.bitsPerPixel != 32)
        std::abort();
    }
  }
  CColourMap32bit map;
  // Refused input ends the run quietly; past this point any failure aborts, since the map came
  // from the loader itself.
  if (!LoadFromTgaARGB32(map, data, size)) return 0;
  for (const TGAVersion version : {TGAVersion::Version1, TGAVersion::Version2}) {
    Archivers::MemoryStreamRW<> out;
    if (!SaveAsTga(map, out, version)) std::abort();
    CColourMap32bit back;
    if (!LoadFromTgaARGB32(back, out.Bytes().data(), out.Bytes().size())) std::abort();
    // Sizes are compared too, because 2 by 8 and 4 by 4 maps can hold the same 16 values in a row.
    if (!(back.GetSize() == map.GetSize()) || Pixels(back) != Pixels(map)) std::abort();
  }
  return 0;
}
