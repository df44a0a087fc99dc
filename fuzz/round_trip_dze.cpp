// Dze files read as designs: what reads must write again (unless it is beyond what the
// format holds), and what we wrote must read back sewing the same needles, commands and
// threads.
#include <cstdint>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "fuzz");
  Fuzzing::CheckRoundTrip(kFormatDze, data, size, *options, {.refusals = {kStatusNoOutput}});
  return 0;
}
