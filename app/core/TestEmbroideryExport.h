#pragma once
// The developers' export of the whole drawing as filled embroidery into the working
// directory: a few express-embroidery parameters come from "export-embroidery.toml"
// there (written with its defaults when missing), the design goes to the first free
// "export-embroidery-NNN.zr4", and the outcome is told through the message box.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/TestFunctionCallbacks.h"
#include "export/embroidery/ExportEmbroideryType.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::RorodIdev {

class CNode;
class IDocument;

inline constexpr const char* kExportEmbroideryTOMLName = "export-embroidery.toml";
// Written when the file is missing or names no key; 349 characters.
extern const char* const kExportEmbroideryTOMLDefaultText;

// The values read; each field keeps this default when the file names another key only.
struct ExportEmbroideryTOMLOptions {
  std::int32_t FabricType = 1;
  bool DesignUnderlay = true;
  std::uint8_t FillSatinBias = 0;
  // The express-embroidery method: 0 one image, fill and line; 1 two images, fill then
  // line. The file's values are 1 and 2.
  std::int32_t Method = 1;

  friend bool operator==(const ExportEmbroideryTOMLOptions&, const ExportEmbroideryTOMLOptions&) = default;
};

// Lines "key = value": exactly one blank on each side of "=", a decimal value (anything
// after its next blank ignored), later lines winning. A line with another key or sign,
// or whose value does not begin with a number, is not recognised; absent when none is.
optional<ExportEmbroideryTOMLOptions> ParseExportEmbroideryTOML(std::string_view text);
// The parameter file of the working directory; absent when it cannot be read.
optional<ExportEmbroideryTOMLOptions> GetExportEmbroideryTOML();

// The drawing's bounds with line widths grown by 2 mm, edges truncated toward zero;
// absent when an edge does not fit in 32 bits, as for a drawing without paths.
optional<CommonTypes::RectI> GrownDrawingArea(const CNode& root);

// The steps that reach the engine and the disk; tests stand in for them.
struct ExportEmbroideryEngine {
  ExpressEmbroideryMaker makeEmbroidery = MakeExpressEmbroideryFromDrawing;
  // A Zr4 status: 1 or 2 success, negative failure.
  std::function<int(const std::wstring& path, const Zr4::IEmbSubDesign& design)> save;

  ExportEmbroideryEngine();
};

// Every outcome, good or bad, reaches the user as one text of messageBox, whose answer
// is not used.
void ExportEmbroidery(IDocument& document, TestFunctionMessageBox messageBox);
void ExportEmbroidery(IDocument& document, const TestFunctionMessageBox& messageBox,
                      const ExportEmbroideryEngine& engine);

}  // namespace KyvSoftware::RorodIdev
