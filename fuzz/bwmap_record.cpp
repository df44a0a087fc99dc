// 1-bit map records. A map that loads is written back to the bytes it came from, and its
// colour map, run-length form and TGA picture are made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"
#include "graphics/BWMap.h"
#include "graphics/ColourMap32bit.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryReadArchiverT<> reader(data, size);
  BWMap map;
  try {
    map.Serialize(reader);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (map.bits.size() != std::size_t{map.rows} * map.bytesPerRow || map.rows != map.height) std::abort();
  if ((map.width == 0) != (map.height == 0)) std::abort();

  MemoryWriteArchiverT<> writer;
  map.Serialize(writer);
  const std::vector<std::uint8_t>& bytes = writer.Bytes();
  if (map.width != 0 && std::vector<std::uint8_t>(data, data + bytes.size()) != bytes) std::abort();

  CColourMap32bit colours;
  ConvertToCm32(map, colours);
  if (colours.GetSize().width != static_cast<std::int32_t>(map.width)) std::abort();
  std::vector<std::uint8_t> runs;
  CompressRLE(map, runs);
  Archivers::MemoryStreamRW<> tga;
  (void)SaveAsTga(map, tga);
  return 0;
}
