// Whole Zr4 files at record level: whatever reads must write, read back and write again
// to the same bytes; the information-only read must never crash.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zr4/io/Zr4ReadWrite.h"
#include "zr4/io/Zr4Streams.h"

using namespace KyvSoftware::libZr4;

namespace {

struct Records {
  Info info;
  SubDesigns designs;
  std::unique_ptr<Hoop> hoop;
  std::unique_ptr<Background> background;
};

int Read(const std::uint8_t* data, std::size_t size, Records& r) {
  BufferStreamRO stream(data, size);
  return Zr4ReadWrite().Read(stream, r.info, r.designs, &r.hoop, &r.background);
}

std::vector<std::uint8_t> Write(const Records& r) {
  std::vector<std::uint8_t> out;
  MemoryStreamWrapper stream(out);
  if (Zr4ReadWrite().Write(stream, r.info, r.designs, r.hoop.get(), r.background.get()) != 1)
    std::abort();  // a record that was read could not be written
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    BufferStreamRO stream(data, size);
    Info info;
    Zr4ReadWrite().Read(stream, info);
  }
  Records first;
  if (Read(data, size, first) != 1) return 0;
  const std::vector<std::uint8_t> written = Write(first);
  Records second;
  if (Read(written.data(), written.size(), second) != 1) std::abort();
  if (Write(second) != written) std::abort();
  return 0;
}
