// Image-area records: an area list, or a colour list with its areas (first byte odd). A
// list that reads is written back, must read again to the same bytes, and is deep-copied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/BaseArchiver.h"
#include "zr4/emb/ColourData.h"

using namespace KyvSoftware;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The same flag must be given to Read and Write for one record, since it picks the Serialize
// overload and Write doesn't put it in the bytes.
bool Read(bool withColours, const std::uint8_t* data, std::size_t size, ImageAreaList& areas,
          std::vector<ColourData>& colours) {
  MemoryReadArchiverT<> reader(data, size);
  return withColours ? Serialize(areas, colours, reader) : Serialize(areas, reader);
}

// A refused write aborts here, so any list that Read accepted must also be writable.
std::vector<std::uint8_t> Write(bool withColours, ImageAreaList& areas, std::vector<ColourData>& colours) {
  MemoryWriteArchiverT<> writer;
  Check(withColours ? Serialize(areas, colours, writer) : Serialize(areas, writer));
  return writer.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no mode to read, and size - 1 would wrap round.
  if (size == 0) return 0;
  // Only the lowest bit counts: 3 selects colours with areas, 2 areas alone. The record itself
  // starts at the next byte.
  const bool withColours = (data[0] & 1) != 0;
  ImageAreaList areas;
  std::vector<ColourData> colours;
  if (!Read(withColours, data + 1, size - 1, areas, colours)) return 0;
  for (const auto& area : areas) {
    Check(area != nullptr && area->mask != nullptr);
    // Three rows of 2 bytes need exactly 6 bytes of bits; the size_t operand keeps the product
    // from being worked out in a narrower type.
    Check(area->mask->bits.size() == std::size_t{area->mask->rows} * area->mask->bytesPerRow);
  }
  const std::vector<std::uint8_t> bytes = Write(withColours, areas, colours);
  ImageAreaList again;
  std::vector<ColourData> againColours;
  Check(Read(withColours, bytes.data(), bytes.size(), again, againColours));
  // Compared with the first write, not with the input, which may differ from it.
  Check(Write(withColours, again, againColours) == bytes);
  ImageAreaList copy;
  Check(CopyImageAreas(areas, copy));
  Check(copy.size() == areas.size());
  return 0;
}
