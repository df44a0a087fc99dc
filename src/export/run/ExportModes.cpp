#include "export/run/ExportModes.h"

#include "export/cutter/ExportCutter.h"
#include "export/embroidery/ExportEmbroideryType.h"

namespace KyvSoftware::RorodIdev {

bool IsExportMode(EExportMode mode) { return static_cast<std::uint16_t>(mode) <= 5; }

// Every mode's maker is listed here and nowhere else.
ExportMaker FindExportMaker(EExportMode mode) {
  switch (mode) {
    case EExportMode::EmbroideryFilled:
      return [](IDocument& document, const std::string& threadRangeId) {
        return MakeExportEmbroideryFilled(document, threadRangeId);
      };
    case EExportMode::EmbroideryApplique:
      return [](IDocument& document, const std::string& threadRangeId) {
        return MakeExportApplique(document, threadRangeId);
      };
    case EExportMode::EmbroideryOutlines:
      return [](IDocument& document, const std::string& threadRangeId) {
        return MakeExportOutlines(document, threadRangeId);
      };
    case EExportMode::Picture:
    case EExportMode::QuiltingRobot:
      return nullptr;
    case EExportMode::CuttingMachine:
      return [](IDocument& document, const std::string&) { return MakeExportCutter(document); };
  }
  return nullptr;
}

}  // namespace KyvSoftware::RorodIdev
