// XXX files read as designs: what reads must write again, and what we wrote must read back
// sewing the same needles, commands and, up to the format's 20 needle slots, threads. A
// colour change at the very end is dropped by the reader.
#include <cstdint>
#include <set>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

constexpr std::size_t kNeedleSlots = 20;

std::size_t DistinctColours(const IDesign& design) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < design.GetColourCount(); ++i) colours.insert(design.GetColour(i).colours[0] & 0xFFFFFF);
  return colours.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSimpleDesign probe;
  if (Fuzzing::ReadDesign(kFormatXXX, data, size, probe) != kStatusOk) return 0;
  const auto options = MakeSaveInformation(false);
  Fuzzing::CheckRoundTrip(kFormatXXX, data, size, *options, {.withColours = DistinctColours(probe) <= kNeedleSlots, .lastColourChangeLost = true});
  return 0;
}
