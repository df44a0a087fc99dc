// PEC files read as designs: what reads must write again (unless it holds more colour
// changes than the header counts, or reaches farther than the start can place), and what
// we wrote must read back sewing the same needles, commands and Brother threads; the card
// data ends on a stitch, so a design that ends otherwise gains a zero stitch.
#include <cstdint>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "fuzz");
  Fuzzing::CheckRoundTrip(kFormatPEC, data, size, *options, {.extraNeedles = true, .refusals = {kStatusNoOutput, kStatusMalformed}});
  return 0;
}
