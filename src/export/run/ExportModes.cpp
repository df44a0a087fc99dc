#include "export/run/ExportModes.h"

#include "export/picture/ExportPicture.h"
#include "export/quilting/ExportQuilting.h"

namespace KyvSoftware::RorodIdev {

bool IsExportMode(EExportMode mode) { return static_cast<std::uint16_t>(mode) <= 5; }

namespace {

std::unique_ptr<IExport> MakePicture(IDocument& document, const std::string&) { return MakeExportPicture(document); }

std::unique_ptr<IExport> MakeQuilting(IDocument& document, const std::string&) {
  ExportInput input;
  input.document = &document;
  return MakeExportQuilting(input);
}

}  // namespace

// Every mode's maker is listed here and nowhere else.
ExportMaker FindExportMaker(EExportMode mode) {
  switch (mode) {
    case EExportMode::Picture:
      return MakePicture;
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryApplique:
    case EExportMode::QuiltingRobot:
      return MakeQuilting;
    case EExportMode::EmbroideryOutlines:
    case EExportMode::CuttingMachine:
      return nullptr;
  }
  return nullptr;
}

}  // namespace KyvSoftware::RorodIdev
