// Image-to-stitches parameter records. Whatever is read is written back as a 127-byte
// record, which must read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "autoloom/lxcommon/ITCParameters.h"
#include "fundamentals/BaseArchiver.h"

using namespace KyvSoftware;

namespace {

std::vector<std::uint8_t> Write(CITCParameters& parameters) {
  MemoryWriteArchiverT<> writer;
  parameters.Serialize(writer);
  return writer.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CITCParameters parameters;
  MemoryReadArchiverT<> reader(data, size);
  parameters.Serialize(reader);
  const std::vector<std::uint8_t> bytes = Write(parameters);
  if (bytes.size() != 127) std::abort();
  CITCParameters again;
  MemoryReadArchiverT<> rereader(bytes);
  again.Serialize(rereader);
  if (Write(again) != bytes) std::abort();
  return 0;
}
