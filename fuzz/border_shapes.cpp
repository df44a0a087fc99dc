// The border-shapes store file. Whatever loads, even part-way, must write and read back
// whole, and writing that again must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "designobjects/databases/BorderDatabase.h"
#include "fundamentals/BaseArchiver.h"

using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;
using KyvSoftware::Databases::CBorderDatabase;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Write(CBorderDatabase& store, unsigned short version) {
  MemoryWriteArchiverT<> archiver;
  if (store.Save(archiver, version) != 0) std::abort();
  return archiver.TakeBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBorderDatabase store;
  MemoryReadArchiverT<> in(data, size);
  const std::uint32_t result = store.Load(in);
  if (result > 3) std::abort();
  for (unsigned short version : {0x0300, 0x0200}) {
    const Bytes written = Write(store, version);
    CBorderDatabase back;
    MemoryReadArchiverT<> again(written);
    if (back.Load(again) != 0) std::abort();
    if (Write(back, version) != written) std::abort();
  }
  return 0;
}
