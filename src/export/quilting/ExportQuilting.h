#pragma once
// The quilting export: the drawing turned into one stitch path, either along its drawn
// lines or traced from a picture of them, written by the quilting-machine writers or as a
// one-colour Zr4 design. Stitch points are tenths of a millimetre in document coordinates
// on both routes.
#include <memory>
#include <string>

#include "export/common/IExport.h"
#include "export/quilting/QuiltingDirection.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

struct ExportInput {
  // The live document, not owned; when null the drawing comes from documentFileBase64.
  IDocument* document = nullptr;
  // The Base64 text of a whole drawing document file (outside input: any text is safe).
  std::string documentFileBase64;
};

// Never fails: without a drawing the object exists, its Process fails and LastFailure
// says why. Keys: "QuiltingAsDrawn" (true: as drawn, else automatic), "QuiltingDirection"
// (an EExportQuiltingDirection) and "ExportFormat".
std::unique_ptr<IExport> MakeExportQuilting(ExportInput input);

}  // namespace KyvSoftware::RorodIdev
