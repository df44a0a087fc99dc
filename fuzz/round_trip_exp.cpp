// EXP files read as designs: what reads must write again, and what we wrote must read back
// sewing the same needles and commands (EXP keeps no threads of its own; its trims are
// jumps, compared once the first write has split the moves; a colour change at the very
// end reads as a stitch).
#include <cstdint>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "fuzz");
  Fuzzing::CheckRoundTrip(kFormatEXP, data, size, *options, {.withColours = false, .trimsFromJumps = true, .lastColourChangeLost = true});
  return 0;
}
