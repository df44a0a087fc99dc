// Zr3 files read as one design: what reads and writes must read back from our bytes sewing
// the same needles, commands and threads. The format keeps no colour block without stitch
// data, so a colour change that opens nothing to sew may be gone, and a long move is cut
// into stitches; from the second write on the design must come back exactly.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Zr3Lib;

namespace {

constexpr CommonTypes::PointI kOrigin{0, 0};

// The events without the colour changes that open a block of nothing.
std::vector<Fuzzing::SewnEvent> Blocks(const IDesign& design) {
  const std::vector<Fuzzing::SewnEvent> all = Fuzzing::Sewn(design, true);
  std::vector<Fuzzing::SewnEvent> kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].kind == 'C' && (i + 1 == all.size() || all[i + 1].kind == 'C')) continue;
    kept.push_back(all[i]);
  }
  return kept;
}

}  // namespace

namespace {

bool Write(const IDesign& design, std::vector<std::uint8_t>& bytes) {
  CZR3ReadWrite::MemoryWriteStream stream;
  if (CZR3ReadWrite().WriteToStream(CDesignHolder(design), stream, &kOrigin, true) != kZr3Ok) return false;
  bytes = stream.Bytes();
  return true;
}

void ReadOurs(const std::vector<std::uint8_t>& bytes, CSimpleDesign& design) {
  if (CZR3ReadWrite().ReadFromMemory(CDesignHolder(design), bytes.data(), bytes.size(), &kOrigin, true) != kZr3Ok)
    std::abort();  // our own file must read
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSimpleDesign first;
  if (Private::IsCriticalError(CZR3ReadWrite().ReadFromMemory(CDesignHolder(first), data, size, &kOrigin, true)))
    return 0;
  std::vector<std::uint8_t> bytes;
  if (!Write(first, bytes)) return 0;  // nothing to write, or too large for the format
  CSimpleDesign second;
  ReadOurs(bytes, second);
  if (!Fuzzing::WithinAddingNeedles(Blocks(first), Blocks(second))) std::abort();
  if (!Write(second, bytes)) return 0;  // every block was without stitch data
  CSimpleDesign third;
  ReadOurs(bytes, third);
  if (Fuzzing::Sewn(third, true) != Fuzzing::Sewn(second, true)) std::abort();
  return 0;
}
