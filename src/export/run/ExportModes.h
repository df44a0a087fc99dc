#pragma once
// The export modes the user picks from, and the maker of each mode's export object.
#include <cstdint>
#include <memory>
#include <string>

#include "document/IDocument.h"
#include "export/common/IExport.h"

namespace KyvSoftware::RorodIdev {

enum class EExportMode : std::uint16_t {
  Picture = 0,
  EmbroideryFilled = 1,
  EmbroideryApplique = 2,
  EmbroideryOutlines = 3,
  QuiltingRobot = 4,
  CuttingMachine = 5,
};

// Makes the export object of one mode for a document. The embroidery modes take the thread
// chart id; the others ignore it.
using ExportMaker = std::unique_ptr<IExport> (*)(IDocument& document, const std::string& threadRangeId);

// True for the six modes above.
bool IsExportMode(EExportMode mode);

// The maker of a mode; null for a value that is no mode.
ExportMaker FindExportMaker(EExportMode mode);

}  // namespace KyvSoftware::RorodIdev
