// PES files read as designs, written again in the version the first byte picks, on a
// user-sized hoop that holds the design and the export's page: what we wrote must read
// back sewing the same needles, commands and Brother threads (a design that does not end
// on a stitch gains a zero stitch, as in PEC files). The writer may refuse more than 250
// colours or a design beyond the largest hoop.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "support/DesignRoundTrip.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr int kVersions[] = {1, 2, 4, 6, 9, 10};
  const int version = kVersions[data[0] % std::size(kVersions)];
  ++data;
  --size;

  CSimpleDesign probe;
  if (Fuzzing::ReadDesign(kFormatPES, data, size, probe) != kStatusOk) return 0;
  // Half a hoop side in millimetres is five of the design's units.
  const CommonTypes::RectI r = probe.GetDesignRectangle();
  const long long reach = std::max({1LL, std::llabs(r.left), std::llabs(r.right), std::llabs(r.top), std::llabs(r.bottom)});
  const int hoop = static_cast<int>(std::min(reach / 5 + 1, 65535LL));
  const auto options = MakeSaveInformation(false);
  options->SetI("PESSaveVersion", version);
  options->SetI("PESSaveHoopWidth", hoop);
  options->SetI("PESSaveHoopHeight", hoop);
  options->SetI("PESSaveMachineType", 0);
  options->SetI("PESSaveHoopID", 254);
  options->SetB("PESSaveRotate90", false);
  options->SetI("PESUserHoopWidth", hoop);
  options->SetI("PESUserHoopHeight", hoop);
  options->SetI("PESGridColumnCount", 1);
  options->SetI("PESCustomPageWidth", 290);
  options->SetI("PESCustomPageHeight", 190);
  options->SetS("Filename", "fuzz");
  Fuzzing::CheckRoundTrip(kFormatPES, data, size, *options, {.extraNeedles = true, .refusals = {kStatusNoOutput, kStatusMalformed}});
  return 0;
}
