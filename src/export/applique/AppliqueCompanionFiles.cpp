/*
 * Turns the applique pieces found among a design's stitches into files for cutting their fabric,
 * by one of two routes. The cutting-machine route gathers the pieces as paths in one drawing and
 * hands that to the cutter export. The cutwork route gives each usable piece a shape list,
 * stitches it into a sub-design of its own, centres that and saves it as a file. Both routes walk
 * the pieces with the same helper and so meet them in the same order. The save options choose the
 * route at the very end.
 */
#include "export/applique/AppliqueCompanionFiles.h"

#include <cmath>
#include <utility>

#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "draw/AddPath.h"
#include "draw/CardinalPath.h"
#include "export/cutter/CuttingMachineFileContent.h"
#include "export/embroidery/EmbroideryFileBytes.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"
#include "zr4/emb/Zr4DesignData.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;
using Zr4::AppliqueData;
using Zr4::CEmbStitch;
using Zr4::IEmbSubDesign;

namespace {

// Only pieces with curves are pieces.
template <class Function>
void ForEachPiece(const EmbSubDesignList& subDesigns, Function&& function) {
  for (const auto& subDesign : subDesigns) {
    // Null entries are passed over here, so the callbacks can take the sub-design by reference.
    if (!subDesign) continue;
    Zr4::StitchAlgorithms::ForEachSpecialCommand<AppliqueData>(*subDesign, Zr4::EmbStitchType::Applique,
                                        [&](const AppliqueData& piece, unsigned, unsigned colour) {
                                          if (!piece.shapes.empty()) function(*subDesign, piece, colour);
                                        });
  }
}

// The colour of the piece's colour block as 0xFFRRGGBB. A piece before the first thread
// change has no block: the design starts with the default thread, which is black.
Color PieceColour(const IEmbSubDesign& design, unsigned colourIndex) {
  const Zr4::CEmbThread thread = colourIndex < design.GetColourCount() ? design.GetColour(colourIndex) : Zr4::CEmbThread();
  // A thread may hold several colours; its first one stands for the piece, and a thread with none
  // counts as black.
  const std::uint32_t rgb = thread.colours.empty() ? 0 : thread.colours.front().colour;
  // The thread keeps red in its lowest byte, while the drawing wants it in bits 16 to 23, so red
  // and blue change places: a thread's 0x0000FF (pure red) becomes 0xFFFF0000.
  const std::uint32_t red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// The cases must stay in step with CuttingMachineFormat, or a file's extension would not fit its
// content.
const char* VectorExtension(EExportFormat format) {
  switch (format) {
    case kExportFormatFCM:
      return ".fcm";
    case kExportFormatDXF:
      return ".dxf";
    default:
      return ".svg";
  }
}

std::int32_t CuttingMachineFormat(EExportFormat format) {
  switch (format) {
    case kExportFormatFCM:
      return 2;
    case kExportFormatDXF:
      return 1;
    default:
      return 0;
  }
}

// Callers cast a stored number to the enum, so a value outside it can arrive here; it ends as
// millimetres.
std::int32_t CuttingMachineUnits(EExportUnitsOfMeasurement units) {
  switch (units) {
    case kExportUnitsInches:
      return 1;
    case kExportUnitsPoints:
      return 2;
    default:
      return 0;
  }
}

// Past this a cutting line of stitch length 3 would run to billions of stitches.
constexpr float kLargestCoordinate = 16777216.0f;

bool IsUsable(const AppliqueData& piece) {
  if (piece.shapes.empty()) return false;
  // One bad point rejects the whole piece. The finite test is needed beside the limit, because a
  // comparison with NaN is false and would let it through. A coordinate of exactly 16777216 still
  // passes, and so does a curve without points.
  for (const auto& curve : piece.shapes)
    for (const auto& p : curve)
      if (!std::isfinite(p.point.x) || !std::isfinite(p.point.y) || std::fabs(p.point.x) > kLargestCoordinate ||
          std::fabs(p.point.y) > kLargestCoordinate)
        return false;
  return true;
}

// The two lists run in parallel, one kind for each point, because ModifyPointGroup takes them as
// separate arrays with one shared count.
struct IntegerCurve {
  std::vector<PointI> points;
  std::vector<int> kinds;  // 1 corner, 0 curve point
};

IntegerCurve RoundedCurve(const std::vector<AppliqueData::Point_Corner>& curve) {
  IntegerCurve rounded;
  for (const auto& p : curve) {
    rounded.points.push_back({Maths::RoundHalfAwayFromZero(p.point.x), Maths::RoundHalfAwayFromZero(p.point.y)});
    rounded.kinds.push_back(p.isCorner ? 1 : 0);
  }
  return rounded;
}

}  // namespace

void CentreStitchBoundsOnOrigin(IEmbSubDesign& design) {
  const CommonTypes::RectI b = Zr4::GetBounds(design, Zr4::EGetBounds::Stitches);
  // Added in 64 bits so that two large coordinates on the same side cannot overflow. Each sum is
  // twice the midpoint.
  const std::int64_t sumX = std::int64_t{b.left} + b.right, sumY = std::int64_t{b.top} + b.bottom;
  // A sum of -1, 0 or 1 halves to 0, so there would be nothing to move on either axis.
  if (sumX >= -1 && sumX <= 1 && sumY >= -1 && sumY <= 1) return;
  Maths::AffineTransform move;
  // Bounds from 10 to 25 sum to 35, which halves to 17; moved by -17 they run from -7 to 8. Their
  // sum is then 1, so a second call would leave this axis alone.
  move.tx = static_cast<float>(-(sumX / 2));
  move.ty = static_cast<float>(-(sumY / 2));
  Zr4::StitchAlgorithms::Transform(design, move);
}

std::unique_ptr<CRoot> SetupRootWithAppliqueShapesInDesigns(const EmbSubDesignList& subDesigns) {
  auto root = std::make_unique<CRoot>();
  ForEachPiece(subDesigns, [&](const IEmbSubDesign& design, const AppliqueData& piece, unsigned colour) {
    auto path = std::make_shared<CCardinalPath>();
    for (const auto& curve : piece.shapes) {
      std::vector<PointF> points;
      std::vector<int> kinds;
      for (const auto& p : curve) {
        points.push_back(p.point);
        kinds.push_back(p.isCorner ? 1 : 0);
      }
      // Points go in unrounded and no piece is turned away for its coordinates; rounding and the
      // size limit belong to the cutwork route.
      path->AddCurve(points.data(), kinds.data(), points.size());
    }
    path->GetFill().m_colour = PieceColour(design, colour);
    path->GetLine().m_visible = false;
    AddCardinalPath(path, *root, L"");
  });
  return root;
}

optional<std::vector<IExport::FileBytesAndName>> CreatePreCutAppliquePiecesCuttingMachine(
    const EmbSubDesignList& subDesigns, std::string baseName, EExportFormat format, EExportUnitsOfMeasurement units) {
  const std::unique_ptr<CRoot> root = SetupRootWithAppliqueShapesInDesigns(subDesigns);
  CuttingMachineExportParams params;
  params.format = CuttingMachineFormat(format);
  params.units = CuttingMachineUnits(units);
  params.singleFile = true;
  // The base name is moved away here, so the file names below are built from the label that each
  // made file carries.
  params.label = std::move(baseName);
  std::vector<FileLabelAndContent> made = MakeCuttingMachineFileContentFromDrawing(*root, params);
  if (made.empty()) return {};
  std::vector<IExport::FileBytesAndName> files;
  for (FileLabelAndContent& file : made)
    files.push_back({std::move(file.content), file.label + VectorExtension(format)});
  return files;
}

CutworkLineSettings GetCutworkLineSettings(EExportAppliqueCutworkNeedlesType needlesType,
                                           EExportAppliqueCutworkNeedlesSecurePoints securePoints) {
  CutworkLineSettings settings;
  settings.cutworkType = needlesType == 0 ? 0 : 1;
  static constexpr std::int32_t kTabDistances[] = {100, 300, 500, 700};
  // The number comes from stored options, so the test also keeps the index inside the table: 1
  // reads entry 0 (100) and 4 reads entry 3 (700). Outside that range the defaults stand, no tabs
  // and distance 0.
  if (securePoints >= 1 && securePoints <= 4) {
    settings.leaveTabs = true;
    settings.tabDistance = kTabDistances[securePoints - 1];
  }
  return settings;
}

std::unique_ptr<ShapeListObjects::CShapeList> MakeCutworkNeedleShapeList(const AppliqueData& piece,
                                                                         const CutworkLineSettings& settings) {
  using namespace ShapeListObjects;
  // This must come before the rounding and before curves[0] is read: past it there is at least one
  // curve, and its coordinates are finite and within the limit.
  if (!IsUsable(piece)) return nullptr;
  std::vector<IntegerCurve> curves;
  for (const auto& curve : piece.shapes) curves.push_back(RoundedCurve(curve));

  auto list = std::make_unique<CShapeList>();
  // The outline may still have no points, and the thread change then sits at the origin.
  const PointI start = curves[0].points.empty() ? PointI{0, 0} : curves[0].points[0];
  list->push_back(std::make_shared<SColourStitch>(start, Zr4::MakeSoldierBlue()));

  auto shape = std::make_unique<SFillStitch>();
  // The order of the curves carries meaning: index 0 becomes the outline and later ones become
  // holes, so they must not be sorted or filtered on the way here.
  for (std::size_t i = 0; i < curves.size(); ++i)
    shape->ModifyPointGroup(i == 0 ? "outline" : "hole", curves[i].points.data(),
                            PointTypeView{curves[i].kinds.data(), nullptr}, static_cast<int>(curves[i].points.size()),
                            eAddPointGroup);
  auto line = std::make_unique<SRunningStitch>();
  line->isCutworkNeedle = true;
  line->cutworkType = settings.cutworkType;
  line->cutworkLeaveTabs = settings.leaveTabs;
  line->cutworkTabDistance = settings.tabDistance;
  if (line->stitchLength != 3) {
    line->stitchLength = 3;
    line->SetDirty(true);
  }
  // Shape and line are both given away to the area here and are null afterwards, so their settings
  // have to be complete by this point.
  list->push_back(std::make_shared<SArea>(std::move(shape), false, std::move(line), true));
  return list;
}

std::vector<std::unique_ptr<IEmbSubDesign>> MakeCutworkNeedleSubDesigns(
    const EmbSubDesignList& subDesigns, EExportAppliqueCutworkNeedlesType needlesType,
    EExportAppliqueCutworkNeedlesSecurePoints securePoints) {
  // The settings depend on the options alone, so one set serves all pieces.
  const CutworkLineSettings settings = GetCutworkLineSettings(needlesType, securePoints);
  ShapeListObjects::CreateStitchesParams params;
  // No ties, and every gap inside a piece counts as small.
  params.tiesEnabled = false;
  params.trimLength = 16777216;
  params.removeRedundantColours = true;
  params.feltingNeedleLength = ShapeListObjects::DefaultFeltingNeedleLength();
  params.sx = params.sy = 1.0f;

  std::vector<std::unique_ptr<IEmbSubDesign>> made;
  ForEachPiece(subDesigns, [&](const IEmbSubDesign&, const AppliqueData& piece, unsigned) {
    const std::unique_ptr<ShapeListObjects::CShapeList> list = MakeCutworkNeedleShapeList(piece, settings);
    // A piece with an unusable point adds no design, so later pieces move up: if the second of
    // three is dropped, the third becomes the second design and its file gets number 2.
    if (!list) return;
    auto design = std::make_unique<Zr4::CEmbSubDesign>();
    list->CreateStitchesFinal(params, *design);
    // Centring has to follow the stitching, because the bounds it measures are those of the
    // finished stitches.
    CentreStitchBoundsOnOrigin(*design);
    made.push_back(std::move(design));
  });
  return made;
}

std::vector<IExport::FileBytesAndName> CreatePreCutAppliquePiecesCutworkNeedle(
    const EmbSubDesignList& subDesigns, const EExportAppliqueCutworkNeedlesType& needlesType,
    const EExportAppliqueCutworkNeedlesSecurePoints& securePoints, const std::string& baseName,
    EExportFormat format) {
  const std::vector<std::unique_ptr<IEmbSubDesign>> designs =
      MakeCutworkNeedleSubDesigns(subDesigns, needlesType, securePoints);
  const bool zr4 = format == kExportFormatZr4;
  std::vector<IExport::FileBytesAndName> files;
  int number = 0;
  for (const auto& design : designs) {
    // The number goes up before the save is tried, so a failure leaves a gap: if the second of
    // three designs fails, the files end in _1 and _3.
    const std::string name = baseName + "_" + std::to_string(++number) + (zr4 ? ".zr4" : ".zr3");
    std::vector<std::uint8_t> bytes;
    if (zr4) {
      Zr4::Zr4DesignData data;
      // The data wants a shared pointer, but the design stays owned by the list above. The deleter
      // that does nothing lends it out without a second delete, which holds as long as nothing
      // keeps the pointer beyond the list's life.
      data.subDesigns.push_back(std::shared_ptr<IEmbSubDesign>(design.get(), [](IEmbSubDesign*) {}));
      const int status = Zr4::EmbIO::Save(bytes, data);
      // Two statuses, 1 and 2, count as saved; with another one the bytes are dropped and the loop
      // goes on to the next design.
      if (status != 1 && status != 2) continue;
    } else if (MakeCentredZr3Bytes(*design, bytes) != 0) {
      continue;
    }
    files.push_back({std::move(bytes), name});
  }
  return files;
}

std::vector<IExport::FileBytesAndName> MakeAppliqueCompanionFiles(const EmbSubDesignList& subDesigns,
                                                                  const std::string& baseName,
                                                                  const AppliqueCompanionOptions& options) {
  switch (options.precutPiecesType.value_or(0)) {
    case 1: {
      // The stored numbers are cast without a range check; the switches that read them have a
      // default, so an unknown format ends as SVG.
      const auto format = static_cast<EExportFormat>(options.vectorFileFormat.value_or(kExportFormatSVGCut));
      const auto units = static_cast<EExportUnitsOfMeasurement>(options.unitsOfMeasurement.value_or(kExportUnitsMillimetres));
      // An absent result becomes an empty list, so the caller sees the same answer whether no file
      // could be made or none was asked for.
      return CreatePreCutAppliquePiecesCuttingMachine(subDesigns, baseName, format, units).value_or(
          std::vector<IExport::FileBytesAndName>{});
    }
    case 2:
      return CreatePreCutAppliquePiecesCutworkNeedle(
          subDesigns, static_cast<EExportAppliqueCutworkNeedlesType>(options.cutworkNeedlesType.value_or(0)),
          static_cast<EExportAppliqueCutworkNeedlesSecurePoints>(options.cutworkNeedlesSecurePoints.value_or(0)),
          baseName, kExportFormatZr3);
    default:
      return {};
  }
}

}  // namespace KyvSoftware::RorodIdev
