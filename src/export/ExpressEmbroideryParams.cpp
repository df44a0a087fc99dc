/*
 * Reads the per-kind option lists, with a fallback for lists that are too short, and builds two
 * ready-made thread mappers, functions that turn a drawing colour into a thread.
 */
#include "export/ExpressEmbroideryParams.h"

#include "export/threadmapper/ExportThreadRange.h"

namespace KyvSoftware::RorodIdev {

std::uint8_t ExpressEmbroideryParams::FillSatinBiasOf(std::int32_t kind) const {
  // The sign is tested before the cast, since a negative kind would become a huge unsigned number.
  if (kind < 0 || static_cast<std::size_t>(kind) >= fillSatinBias.size()) return 0;
  return fillSatinBias[static_cast<std::size_t>(kind)];
}

bool ExpressEmbroideryParams::UnderlayOf(std::int32_t kind) const {
  if (kind < 0 || static_cast<std::size_t>(kind) >= designUnderlay.size()) return false;
  // Just the value 1 means underlay; a stored 2 reads as none.
  return designUnderlay[static_cast<std::size_t>(kind)] == 1;
}

ThreadMapper ExpressEmbroideryParams::MakeRARayon40ThreadMapper() {
  return MakeThreadRange<EThreadRange::RobisonAntonRayon40>().makeThreadMapper();
}

ThreadMapper ExpressEmbroideryParams::MakeRGBThreadMapper() {
  return [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Zr4::CEmbThread thread = Zr4::MakeEmbThread(red, green, blue, 40, Zr4::kMaterialRayon, "", "", "");
    thread.manufacturerName = "RGB";
    thread.serialNumber = "RGB(" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
    return thread;
  };
}

}  // namespace KyvSoftware::RorodIdev
