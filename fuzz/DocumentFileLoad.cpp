// Drawing document files: load, save, load the saved bytes again and save again; the two
// saves must be equal. UUIDs are kept so that the saves can be compared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/DocumentFile.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

const LoadLXFFParams kParams{false, true, FixUnexpectedStylesDocumentLoad};

std::vector<std::uint8_t> Saved(const LoadLXFFResult& loaded) {
  SaveLXFFSource source;
  source.documentSize = loaded.documentSize;
  if (loaded.showGrid || loaded.gridOrigin || loaded.gridSize || loaded.gridDivisions)
    source.grid = GridSettings{loaded.showGrid, loaded.gridOrigin, loaded.gridSize, loaded.gridDivisions};
  source.picture = loaded.picture;
  source.root = loaded.root.get();
  Archivers::MemoryStreamRW<> out;
  if (SaveLXFFV1(out, source)) std::abort();
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Archivers::MemStreamReadFromBuf<> in(data, size);
  const LoadLXFFResult loaded = LoadLXFF(in, kParams);
  if (loaded.error) {
    if (loaded.root || loaded.warnings || loaded.picture.bitmap || loaded.documentSize) std::abort();
    return 0;
  }
  if (!loaded.root) std::abort();

  const std::vector<std::uint8_t> first = Saved(loaded);
  Archivers::MemoryStreamRW<> again(first);
  const LoadLXFFResult reloaded = LoadLXFF(again, kParams);
  if (reloaded.error || reloaded.warnings) std::abort();
  if (Saved(reloaded) != first) std::abort();
  return 0;
}
