#include "export/run/ExportModes.h"

namespace KyvSoftware::RorodIdev {

bool IsExportMode(EExportMode mode) { return static_cast<std::uint16_t>(mode) <= 5; }

// Every mode's maker is listed here and nowhere else.
ExportMaker FindExportMaker(EExportMode mode) {
  switch (mode) {
    case EExportMode::Picture:
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryApplique:
    case EExportMode::EmbroideryOutlines:
    case EExportMode::QuiltingRobot:
    case EExportMode::CuttingMachine:
      return nullptr;
  }
  return nullptr;
}

}  // namespace KyvSoftware::RorodIdev
