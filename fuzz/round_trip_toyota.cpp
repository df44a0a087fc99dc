// Toyota files read as designs: what reads must write again, and what we wrote must read back
// sewing the same needles and commands (Toyota keeps no threads of its own).
#include <cstdint>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "fuzz");
  Fuzzing::CheckRoundTrip(kFormatToyota, data, size, *options, {.withColours = false});
  return 0;
}
