#include "export/run/ExportModes.h"

#include "export/cutter/ExportCutter.h"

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
      return nullptr;
    case EExportMode::CuttingMachine:
      return [](IDocument& document, const std::string&) { return MakeExportCutter(document); };
  }
  return nullptr;
}

}  // namespace KyvSoftware::RorodIdev
