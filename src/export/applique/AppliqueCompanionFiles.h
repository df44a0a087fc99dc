#pragma once
// The files that prepare the fabric pieces of an applique design, made after its main
// file: one cutting-machine file (SVG, DXF or FCM) of every piece's outline, or one small
// design per piece that cuts it out with the embroidery machine's cutwork needles. The
// pieces are the applique stitches of the processed design: their payload's first curve is
// the outline, further curves are holes. Everything is built in memory; the sub-designs
// given are only read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/shapelist/ShapeList.h"
#include "draw/Root.h"
#include "export/common/IExport.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::RorodIdev {

using EmbSubDesignList = std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>;

// 0 cuts the whole line with needles 1 and 2; any other value shares it out among the four
// needles by direction.
enum EExportAppliqueCutworkNeedlesType : std::int64_t {};

// 0 cuts all round; 1 to 4 leave uncut tabs 100, 300, 500 or 700 tenths of a millimetre
// apart, which hold the piece in its fabric. Any other value leaves no tabs, as 0 does.
enum EExportAppliqueCutworkNeedlesSecurePoints : std::int64_t {};

// One cardinal path per piece, its sub-paths the piece's curves, filled with the colour of
// its thread and without a visible line. A piece sewn before the first thread change takes
// the default thread's colour (black).
std::unique_ptr<CRoot> SetupRootWithAppliqueShapesInDesigns(const EmbSubDesignList& subDesigns);

// One file of all pieces named base name plus ".fcm" (format 12), ".dxf" (11) or ".svg"
// (any other); units 1 inches, 2 points, others millimetres. Absent when no file was made
// (FCM without pieces, or pieces too big for the mat).
optional<std::vector<IExport::FileBytesAndName>> CreatePreCutAppliquePiecesCuttingMachine(
    const EmbSubDesignList& subDesigns, std::string baseName, EExportFormat format, EExportUnitsOfMeasurement units);

// The settings of the cutting line.
struct CutworkLineSettings {
  std::int32_t cutworkType = 0;
  bool leaveTabs = false;
  std::int32_t tabDistance = 0;  // tenths of a millimetre
};
CutworkLineSettings GetCutworkLineSettings(EExportAppliqueCutworkNeedlesType needlesType,
                                           EExportAppliqueCutworkNeedlesSecurePoints securePoints);

// The design objects of one piece: a thread change to Soldier Blue at the outline's first
// point, then an area that stitches no fill but one cutwork line of stitch length 3 around
// the outline and each hole. Points are rounded half away from zero. Null for a payload
// without curves, or with a point that is not finite or lies beyond 2^24 in either
// coordinate (its cutting line would take the machine forever).
std::unique_ptr<ShapeListObjects::CShapeList> MakeCutworkNeedleShapeList(const Zr4::AppliqueData& piece,
                                                                         const CutworkLineSettings& settings);

// Moves the stitches by minus the midpoint of their bounds (halves truncated toward zero),
// unless that midpoint already lies within one unit of the origin on both axes. Applique
// stitches do not count; a sub-design without stitches stays.
void CentreStitchBoundsOnOrigin(Zr4::IEmbSubDesign& design);

// One stitched sub-design per piece, sub-design by sub-design and in stitch order, each
// moved so that the midpoint of its stitch bounds lies at the origin (within one unit).
std::vector<std::unique_ptr<Zr4::IEmbSubDesign>> MakeCutworkNeedleSubDesigns(
    const EmbSubDesignList& subDesigns, EExportAppliqueCutworkNeedlesType needlesType,
    EExportAppliqueCutworkNeedlesSecurePoints securePoints);

// One file per piece, named base name, "_", the piece's number from 1 and ".zr4" (format
// 1) or ".zr3" (any other; centred and starting at its centre). A piece whose file cannot
// be written is left out and keeps its number.
std::vector<IExport::FileBytesAndName> CreatePreCutAppliquePiecesCutworkNeedle(
    const EmbSubDesignList& subDesigns, const EExportAppliqueCutworkNeedlesType& needlesType,
    const EExportAppliqueCutworkNeedlesSecurePoints& securePoints, const std::string& baseName,
    EExportFormat format);

// The save options that choose the companion files. An option never sent counts as: no
// pre-cut pieces, SVG, millimetres, needles type 0, secure points 0.
struct AppliqueCompanionOptions {
  optional<std::int64_t> precutPiecesType;  // 1 cutting machine, 2 cutwork needles, else none
  optional<std::int64_t> vectorFileFormat;  // 10 SVG, 11 DXF, 12 FCM
  optional<std::int64_t> unitsOfMeasurement;
  optional<std::int64_t> cutworkNeedlesType;
  optional<std::int64_t> cutworkNeedlesSecurePoints;
};

// The companion files of an applique design in the order they come; the cutwork-needle
// designs are always Zr3 files. Empty when none is asked for or none could be made.
std::vector<IExport::FileBytesAndName> MakeAppliqueCompanionFiles(const EmbSubDesignList& subDesigns,
                                                                  const std::string& baseName,
                                                                  const AppliqueCompanionOptions& options);

}  // namespace KyvSoftware::RorodIdev
