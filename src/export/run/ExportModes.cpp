/*
 * Maps a mode number to a plain function that builds its export object; the lookup itself builds
 * nothing, so an unknown mode is found out before any document is touched.
 */
#include "export/run/ExportModes.h"

#include "export/cutter/ExportCutter.h"
#include "export/embroidery/ExportEmbroideryType.h"
#include "export/picture/ExportPicture.h"
#include "export/quilting/ExportQuilting.h"

namespace KyvSoftware::RorodIdev {

// The 5 is the value of CuttingMachine, so a mode added after it needs this bound raised as well
// as a case below.
bool IsExportMode(EExportMode mode) { return static_cast<std::uint16_t>(mode) <= 5; }

// Every mode's maker is listed here and nowhere else.
ExportMaker FindExportMaker(EExportMode mode) {
  // The lambdas must stay without captures, since only then do they convert to the function
  // pointer ExportMaker.
  switch (mode) {
    case EExportMode::Picture:
      return [](IDocument& document, const std::string&) { return MakeExportPicture(document); };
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
    case EExportMode::QuiltingRobot:
      return [](IDocument& document, const std::string&) {
        ExportInput input;
        input.document = &document;
        return MakeExportQuilting(input);
      };
    case EExportMode::CuttingMachine:
      return [](IDocument& document, const std::string&) { return MakeExportCutter(document); };
  }
  // Reached by a value outside the enum, such as 6, which ExportRun::Start then reports as a
  // failure.
  return nullptr;
}

}  // namespace KyvSoftware::RorodIdev
