// Whole Zr3 files, read as one design and as a list. Whatever reads as one design and can
// be written must read back from our bytes; the first write drops what the format cannot
// carry (blocks without stitch data, jumps, long moves in one piece), so from the second
// write on, writing what was read must give the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "stitchformats/SimpleDesign.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Zr3Lib;

namespace {

constexpr CommonTypes::PointI kOrigin{0, 0};

unsigned Read(const std::uint8_t* data, std::size_t size, CSimpleDesign& design) {
  return CZR3ReadWrite().ReadFromMemory(CDesignHolder(design), data, size, &kOrigin, true);
}

unsigned Write(const CSimpleDesign& design, std::vector<std::uint8_t>& bytes) {
  CZR3ReadWrite::MemoryWriteStream stream;
  const unsigned result = CZR3ReadWrite().WriteToStream(CDesignHolder(design), stream, &kOrigin, true);
  bytes = stream.Bytes();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::vector<std::shared_ptr<IDesign>> list;
    if (!Private::IsCriticalError(CZR3ReadWrite().ReadFromMemory(CDesignHolder(list), data, size, &kOrigin, true))) {
      void* bytes = nullptr;
      std::size_t length = 0;
      if (CZR3ReadWrite().WriteToMemory(CDesignHolder(list), bytes, length, &kOrigin, true) == kZr3Ok) std::free(bytes);
    }
  }

  CSimpleDesign first;
  if (Private::IsCriticalError(Read(data, size, first))) return 0;
  std::vector<std::uint8_t> written;
  if (Write(first, written) != kZr3Ok) return 0;  // nothing to write, or too large for the format

  CSimpleDesign second;
  if (Read(written.data(), written.size(), second) != kZr3Ok) std::abort();  // our own file must read
  std::vector<std::uint8_t> again;
  if (Write(second, again) != kZr3Ok) return 0;  // every block was without stitch data

  CSimpleDesign third;
  if (Read(again.data(), again.size(), third) != kZr3Ok) std::abort();
  std::vector<std::uint8_t> last;
  if (Write(third, last) != kZr3Ok || last != again) std::abort();
  return 0;
}
