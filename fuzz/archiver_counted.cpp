// The archiver's counted reads: strings stored as a 16- or 32-bit count and its bytes,
// checked and unchecked, between plain typed reads. A checked read that runs out throws
// only ReadRanOutOfBytes; an unchecked one never throws and never passes the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"

using namespace KyvSoftware;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t plan = data[0];
  MemoryReadArchiverT<> archiver(data + 1, size - 1);
  for (int step = 0; step < 8; ++step) {
    const int op = (plan >> step) & 1 ? step % 4 : 4 + step % 3;
    const std::uint64_t before = archiver.GetPos();
    try {
      std::string text;
      switch (op) {
        case 0: text = ReadStdStringAsCountAndBytes<std::uint16_t>(archiver, true); break;
        case 1: text = ReadStdStringAsCountAndBytes<std::uint32_t>(archiver, true); break;
        case 2: text = ReadStdStringAsCountAndBytes<std::uint16_t>(archiver, false); break;
        case 3: text = ReadStdStringAsCountAndBytes<std::uint32_t>(archiver, false); break;
        case 4: {
          std::uint32_t v = 0;
          archiver >> v;
          break;
        }
        case 5: {
          double v = 0;
          archiver >> v;
          break;
        }
        default: {
          std::uint8_t v = 0;
          archiver >> v;
          break;
        }
      }
      if (text.size() > size || archiver.GetPos() > size - 1) std::abort();
    } catch (const Archivers::ReadRanOutOfBytes&) {
      // Only the checked string reads may give up.
      if (op > 1) std::abort();
      archiver.SetPos(before);
      return 0;
    }
  }
  return 0;
}
