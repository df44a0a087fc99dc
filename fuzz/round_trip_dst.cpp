// DST files read as designs: what reads must write again, and what we wrote must read back
// sewing the same needles and commands (DST keeps no threads of its own; its trims are
// jumps, so they are compared once the first write has split the moves; a stitch beyond
// 121 goes as two).
#include <cstdint>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "fuzz");
  Fuzzing::CheckRoundTrip(kFormatDST, data, size, *options, {.withColours = false, .trimsFromJumps = true, .extraNeedles = true});
  return 0;
}
