/*
 * Turns an outline with holes plus applique settings into one applique stitch, whose payload
 * carries the clipping curves, the image or colour and the placement. CreateStitches calls
 * CreateAppliqueStitch, which has CreateAppliqueFromData fill the payload; the curves come from
 * closing and scaling the contours, cutting the fabric piece from them with the margin, and
 * converting each contour of that piece. The rest edits points, copies properties, converts
 * settings to and from a payload, and stores the drawing in versioned records. Setters of the tile
 * point mark the drawing dirty, and creating stitches clears that mark.
 */
#include "designobjects/fillobjects/AppliqueDrawing.h"

#include <climits>
#include <cstring>
#include <tuple>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/AreaBreakApart.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/ScopeGuard.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Maths::ReduceControlPointsPrecision;
namespace Zr4 = KyvSoftware::Zr4;

namespace {

// A coordinate scaled in float and rounded half away from zero.
int Scaled(int value, float scale) {
  // The product is taken in float, so coordinates beyond 2^24 may lose their last digits. -5 at
  // scale 0.5 gives -2.5 and becomes -3.
  const float product = static_cast<float>(value) * scale;
  return KyvSoftware::Maths::RoundHalfAwayFromZero(product);
}

Zr4::AppliqueData::ImageType PayloadImageType(AppliqueImageType type) {
  // The cast keeps the number, so PNG and JPEG must have the same values in both enums; other
  // types become None.
  return type == PngAppliqueImage || type == JpegAppliqueImage ? static_cast<Zr4::AppliqueData::ImageType>(type)
                                                               : Zr4::AppliqueData::ImageType::None;
}

// The low three bytes of a packed colour, lowest first.
KyvSoftware::libZr4::Zr4Rgb ColourBytes(std::uint32_t rgb) {
  // 0x332211 gives the bytes 0x11, 0x22, 0x33. The Convert from a payload packs them again in the
  // same order.
  return {static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
          static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
}

// The piece's outline and holes as curves, into a payload of the model's defaults.
void AddClippingCurves(Zr4::AppliqueData& payload, const MyObjShapeWithHoles& shape, float sx, float sy,
                       KyvSoftware::optional<int> appliquePieceMargin, ReduceControlPointsPrecision precision);

}  // namespace

// Clamps instead of casting, since a plain cast of 40000 to 16 bits would turn it into -25536;
// here it becomes 32767. Used both for cutting the piece and for the stored record, so the two
// agree on the margin.
std::int16_t SaturateMargin(int margin) {
  if (margin > SHRT_MAX) return SHRT_MAX;
  if (margin < SHRT_MIN) return SHRT_MIN;
  return static_cast<std::int16_t>(margin);
}

std::uint16_t RotationTenths(std::int32_t degrees) {
  // Records may hold any signed value; a turn outside 0 to 359 would wrap the 16 bits.
  std::int32_t normal = degrees % 360;
  // The remainder takes the sign of the dividend: -90 stays -90, becomes 270 here and is returned
  // as 2700. The largest result is 3590.
  if (normal < 0) normal += 360;
  return static_cast<std::uint16_t>(normal * 10);
}

// ---- Construction

SAppliqueDrawing::SAppliqueDrawing() : m_applique(std::make_unique<AppliqueEdoData>()) {}

SAppliqueDrawing::~SAppliqueDrawing() = default;

// Assigns through the owned pointers, so this drawing keeps its own shape and data objects and
// only their contents change. The dirty flag isn't set here.
SAppliqueDrawing& SAppliqueDrawing::operator=(const SAppliqueDrawing& other) {
  if (this == &other) return *this;
  *GetShape() = *other.GetShape();
  *m_applique = *other.m_applique;
  appliquePieceMargin = other.appliquePieceMargin;
  appliqueMatchPlacementLine = other.appliqueMatchPlacementLine;
  return *this;
}

void SAppliqueDrawing::SetAppliqueEdoDataFromStruct(const AppliqueEdoData& data) { *m_applique = data; }

// The kinds arrive as plain integers and go into the first slot of the view; typed kinds, as used
// further down, go into the second. The new outline is complete before the old one is released,
// and the holes stay as they are.
void SAppliqueDrawing::SetOutlinePointsCorners(const PointI* points, const int* kinds, unsigned count) {
  // Made in its place rather than made and then copied there.
  GetShape()->outline = std::make_unique<MyObjPtsWithCorners>(points, PointTypeView{kinds, nullptr}, count);
}

void SAppliqueDrawing::SetAppliqueOriginFromOutline() {
  const std::unique_ptr<PointI> origin = SuggestAppliqueOriginFromObjectOutline(*this);
  // Without a suggested origin, both the tile point and the dirty flag stay as they were.
  if (origin == nullptr) return;
  m_applique->tileBitmapPoint = *origin;
  SetDirty(true);
}

void SAppliqueDrawing::SetTileBitmapPoint(const PointI& point) {
  m_applique->tileBitmapPoint = point;
  SetDirty(true);
}

// ---- Applique stitch

KyvSoftware::optional<Zr4::CEmbStitch> SAppliqueDrawing::CreateAppliqueStitch(
    float sx, float sy, ReduceControlPointsPrecision precision) const {
  const std::unique_ptr<Zr4::CEmbStitch> stitch =
      CreateAppliqueFromData(*m_applique, *GetShape(), sx, sy, appliquePieceMargin, precision);
  // An applique type that the payload builder doesn't handle ends here as an empty result, and
  // CreateStitches then adds nothing.
  if (stitch == nullptr) return {};
  // The stitch made here is no one else's: its payload is handed on rather than cloned.
  return std::move(*stitch);
}

std::unique_ptr<Zr4::CEmbStitch> CreateAppliqueFromData(const AppliqueEdoData& source,
                                                        const MyObjShapeWithHoles& shape, float sx, float sy,
                                                        KyvSoftware::optional<int> appliquePieceMargin,
                                                        ReduceControlPointsPrecision precision) {
  const AppliqueEdoData data = source;
  const int ax = Scaled(data.tileBitmapPoint.x, sx);
  const int ay = Scaled(data.tileBitmapPoint.y, sy);
  // Made where the stitch keeps it rather than copied there.
  auto made = std::make_unique<Zr4::AppliqueData>();
  Zr4::AppliqueData& payload = *made;
  AddClippingCurves(payload, shape, sx, sy, appliquePieceMargin, precision);
  payload.imageType = Zr4::AppliqueData::ImageType::None;
  // The tile point is scaled like the contours and rounded to whole units before it becomes float:
  // 7 at scale 1.5 is placed at 11, not 10.5.
  payload.position = {static_cast<float>(ax), static_cast<float>(ay)};
  payload.renderingSize = data.tileRenderSize;
  // The image type was set to None and the rendering size to the tile's own above, so each case
  // sets only what differs. A cut-out therefore carries no image, and only a fabric keeps its
  // rotation.
  switch (data.appliqueType) {
    case FabricApplique:
    case PictureApplique:
      payload.appliqueType =
          data.appliqueType == FabricApplique ? Zr4::AppliqueType::Fabric : Zr4::AppliqueType::Picture;
      payload.rotation = data.appliqueType == FabricApplique ? RotationTenths(data.fabricRotation) : 0;
      payload.imageType = PayloadImageType(data.imageType);
      payload.imageData = data.sharedImageBytes;
      payload.fabricUUID = data.fabricUUID;
      break;
    case CutOutApplique:
      payload.appliqueType = Zr4::AppliqueType::CutOut;
      payload.rotation = 0;
      break;
    case QuickApplique: {
      payload.appliqueType = Zr4::AppliqueType::Quick;
      payload.rotation = 0;
      payload.imageType = Zr4::AppliqueData::ImageType::PNG;
      payload.imageData = data.colouredFabric.GetPromisedImageBytes();
      payload.quickAppliqueColor = ColourBytes(data.colouredFabric.rgbForColouredTile);
      // Only the low 16 bits choose the texture: 0x10003 selects 3. A value above 7 leaves the
      // payload's default texture in place.
      const std::uint32_t texture = data.colouredFabric.colourTileIndex & 0xFFFF;
      if (texture <= 7) payload.quickAppliqueTexture = static_cast<Zr4::AppliqueData::TextureType>(texture);
      // Replaces the tile's render size set before the switch; the quick type has a fixed size.
      payload.renderingSize = {512.0f, 512.0f};
      break;
    }
    default: return nullptr;
  }
  // The stitch itself sits at 0,0, because the placement travels in the payload's position.
  return std::make_unique<Zr4::CEmbStitch>(PointI{0, 0}, Zr4::EmbStitchType::Applique, true, true, std::move(made));
}

namespace {

// The contours as the piece's fill part holds them: closed explicitly and scaled.
std::vector<MyObjPtsWithCorners> ClosedScaledContours(const MyObjShapeWithHoles& shape, float sx, float sy) {
  std::vector<MyObjPtsWithCorners> contours;
  for (const MyObjPtsWithCorners* contour : shape.OutlineAndHoles()) {
    MyObjPtsWithCorners& line = contours.emplace_back();
    const std::size_t n = contour->points.size();
    // Room for the closing point the contour may take.
    line.points.reserve(n + 1);
    line.kinds.reserve(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
      line.points.push_back(contour->points[i]);
      // A contour with fewer kinds than points is padded, so both lists have equal length from
      // here on.
      line.kinds.push_back(i < contour->kinds.size() ? contour->kinds[i] : eNoPointKind);
    }
    // A contour is closed only when its first point is a curve or corner point. A square of the
    // corner points (0,0), (10,0), (10,10), (0,10) gets a fifth point (0,0); one that already ends
    // at its start is left alone.
    const bool cornerAndCurve = n > 0 && (line.kinds[0] == eCurvePoint || line.kinds[0] == eCornerPoint);
    if (n >= 2 && !(line.points.front() == line.points.back()) && cornerAndCurve) {
      line.points.push_back(line.points.front());
      line.kinds.push_back(eCornerPoint);
    }
    // Scaling comes after closing, so the added point lands exactly on the scaled first point and
    // the closing test sees the original coordinates.
    for (PointI& p : line.points) p = {Scaled(p.x, sx), Scaled(p.y, sy)};
  }
  return contours;
}

// The fabric piece the break-apart makes of an area of these contours without a margin:
// the contours as the area hands them out, up to the first it refuses, the holes beyond
// the outline's bounds left out.
std::vector<MyObjPtsWithCorners> PieceWithoutMargin(const std::vector<MyObjPtsWithCorners>& contours) {
  // An outline refused (an empty one among them) leaves no piece.
  std::vector<MyObjPtsWithCorners> piece;
  KyvSoftware::CommonTypes::RectI bounds{};
  for (const MyObjPtsWithCorners& contour : contours) {
    std::unique_ptr<PointI[]> points;
    std::unique_ptr<ECurvePointType[]> kinds;
    int count = 0;
    // A refused contour ends the loop, so the contours after it are dropped too.
    if (!ContourFillPoints(contour, points, kinds, count, true, true)) break;
    const KyvSoftware::CommonTypes::RectI box = KyvSoftware::Maths::GetBoundingRectangle(points.get(), count);
    // As a refusal ends the loop, the first contour to arrive here is the outline, and its box is
    // the measure for the holes. A hole touching the edge of the box stays; for an outline from 0
    // to 100, a hole from 90 to 110 is skipped. Only boxes are compared, not the curves
    // themselves.
    if (piece.empty()) {
      bounds = box;
    } else if (box.left < bounds.left || box.right > bounds.right || box.top < bounds.top ||
               box.bottom > bounds.bottom) {
      continue;
    }
    piece.emplace_back(points.get(), PointTypeView{nullptr, kinds.get()}, static_cast<std::size_t>(count));
  }
  return piece;
}

// The first fabric piece the break-apart makes of an area of these contours.
std::vector<MyObjPtsWithCorners> PieceOf(const std::vector<MyObjPtsWithCorners>& contours, std::int16_t margin,
                                         ReduceControlPointsPrecision precision) {
  // Without a margin the piece is taken straight from the contours, which avoids building an area
  // and breaking it apart.
  if (margin == 0) return PieceWithoutMargin(contours);
  std::unique_ptr<SFillStitch> fill;
  for (const MyObjPtsWithCorners& contour : contours) {
    const PointTypeView kinds{nullptr, contour.kinds.data()};
    const int count = static_cast<int>(contour.points.size());
    // The first contour makes the fill and the later ones become its holes, so the outline has to
    // come first in the list.
    if (fill == nullptr) {
      fill = std::make_unique<SFillStitch>(contour.points.data(), kinds, count);
    } else {
      fill->AddHole(contour.points.data(), kinds, count, MyObjectWithHoles::eNoCheck);
    }
  }
  if (fill == nullptr) return {};
  // The area takes over the fill; from here the pointer is empty. Method and margin must be set
  // before the pieces are requested, as they are read from the area.
  SArea area(std::move(fill), true, nullptr, true);
  area.appliqueMethod = SArea::StandardApplique;
  area.appliquePieceMargin = margin;
  // Only the first fabric piece is wanted, not the lines and stops around it.
  const std::vector<std::unique_ptr<SAppliqueDrawing>> pieces =
      SArea_TmpObjs::FabricPieces(area, area.GetAppliqueEdoData(), precision);
  std::vector<MyObjPtsWithCorners> piece;
  if (pieces.empty()) return piece;
  // The contours are copied out because the pieces are destroyed on return.
  for (const MyObjPtsWithCorners* contour : pieces.front()->GetShape()->OutlineAndHoles()) piece.push_back(*contour);
  return piece;
}

void AddClippingCurves(Zr4::AppliqueData& payload, const MyObjShapeWithHoles& shape, float sx, float sy,
                       KyvSoftware::optional<int> appliquePieceMargin, ReduceControlPointsPrecision precision) {
  const std::vector<MyObjPtsWithCorners> contours = ClosedScaledContours(shape, sx, sy);
  if (contours.empty()) return;
  // A missing margin counts as 0 and so takes the short way in PieceOf.
  const std::int16_t margin = appliquePieceMargin ? SaturateMargin(*appliquePieceMargin) : std::int16_t{0};
  const std::vector<MyObjPtsWithCorners> piece = PieceOf(contours, margin, precision);
  if (piece.empty()) return;
  for (const MyObjPtsWithCorners& contour : piece) {
    // The shorter of the two lengths is used, so neither list is read past its end.
    const CCurveRep curve(contour.points.data(), PointTypeView{nullptr, contour.kinds.data()},
                          std::min(contour.points.size(), contour.kinds.size()), true);
    const PointsAndInts& kyv = curve.AsKyvCurve();
    std::vector<Zr4::AppliqueData::Point_Corner> out;
    out.reserve(kyv.first.size());
    for (std::size_t i = 0; i < kyv.first.size(); ++i) {
      // A point without a matching entry in the second list counts as no corner.
      const bool corner = i < kyv.second.size() && kyv.second[i] != 0;
      out.push_back({{static_cast<float>(kyv.first[i].x), static_cast<float>(kyv.first[i].y)}, corner});
    }
    payload.shapes.push_back(std::move(out));
  }
  // Runs once all contours are in the payload, since it works on the payload as a whole.
  Zr4::CorrectAppliqueCurveDirections(payload);
}

}  // namespace

// Gives the same curves as the stitch would get, with the other payload fields at their defaults.
Zr4::AppliqueData SetupAppliqueClippingCurves(const MyObjShapeWithHoles& shape, float sx, float sy,
                                              KyvSoftware::optional<int> appliquePieceMargin,
                                              ReduceControlPointsPrecision precision) {
  Zr4::AppliqueData payload;
  AddClippingCurves(payload, shape, sx, sy, appliquePieceMargin, precision);
  return payload;
}

void SAppliqueDrawing::CreateStitches(ICreateStitchesContext& context) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  context.PushCurrentObject(this);
  // The guard takes the drawing off the context again on every way out, including an exception
  // while the stitch is made.
  const KyvSoftware::ScopeGuard pop([&context] { context.PopCurrentObject(); });
  const auto stitch = CreateAppliqueStitch(static_cast<float>(context.GetSx()), static_cast<float>(context.GetSy()),
                                           ReduceControlPointsPrecision::Fine);
  if (stitch) context.Add(*stitch);
}

// ---- Conversion to and from the payload

void Convert(const SAppliqueDrawing& drawing, Zr4::AppliqueData& payload) {
  // Copies the settings only: position and shapes of the payload are left alone. A value without a
  // match in its table falls back to Quick, None or texture 0. Unlike the stitch, rotation and
  // colour are written for every applique type.
  const AppliqueEdoData& data = drawing.GetAppliqueEdoData();
  payload.appliqueType = AppliqueTypeTable().Forward(data.appliqueType).value_or(Zr4::AppliqueType::Quick);
  payload.imageType = ImageTypeTable().Backward(data.imageType).value_or(Zr4::AppliqueData::ImageType::None);
  payload.quickAppliqueColor = ColourBytes(data.colouredFabric.rgbForColouredTile);
  payload.quickAppliqueTexture =
      TextureTypeTable().Backward(data.colouredFabric.colourTileIndex).value_or(Zr4::AppliqueData::TextureType(0));
  payload.rotation = RotationTenths(data.fabricRotation);
  payload.fabricUUID = data.fabricUUID;
  payload.renderingSize = data.tileRenderSize;
  Zr4::AppliqueImageBytes bytes =
      data.appliqueType == QuickApplique ? data.colouredFabric.GetPromisedImageBytes() : data.sharedImageBytes;
  // Without image bytes the payload keeps the image it already had.
  if (bytes) payload.imageData = std::move(bytes);
}

void Convert(const Zr4::AppliqueData& payload, SAppliqueDrawing& drawing) {
  // The reverse direction likewise leaves position and shapes unread, so the drawing's outline and
  // tile point don't change.
  AppliqueEdoData& data = drawing.GetAppliqueEdoData();
  data.appliqueType = AppliqueTypeTable().Backward(payload.appliqueType).value_or(QuickApplique);
  data.imageType = ImageTypeTable().Forward(payload.imageType).value_or(NoAppliqueImage);
  data.SetRGBForQuickType(payload.quickAppliqueColor.r + payload.quickAppliqueColor.g * 256u +
                          payload.quickAppliqueColor.b * 65536u);
  data.SetFabricForQuickType(TextureTypeTable().Forward(payload.quickAppliqueTexture).value_or(0u));
  // Whole degrees only: 905 tenths become 90.
  data.fabricRotation = payload.rotation / 10;
  drawing.SetAplqFabricUUID(payload.fabricUUID);
  data.tileRenderSize = payload.renderingSize;
  if (payload.imageData) data.sharedImageBytes = payload.imageData.Shared();
}

// ---- Point protocol

bool SAppliqueDrawing::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                                        EModifyPointGroupOperation operation) {
  return ModifyPointGroup_AreaType(*this, group, points, kinds, count, operation);
}

bool SAppliqueDrawing::DeletePointGroup(const char* group) { return DeletePointGroup_AreaType(*this, group); }

bool SAppliqueDrawing::DeletePoint(const char* point) { return DeletePoint_AreaType(*this, point); }

bool SAppliqueDrawing::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                                   bool closed) {
  return InsertPoint_AreaType(*this, point, p, kind, mode, closed);
}

void SAppliqueDrawing::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                                const EnumPointParameters& parameters) {
  if (point == nullptr || p == nullptr) return;
  // Outline and hole points are tried first; only a name not handled there goes on to the tile
  // point, which marks the drawing dirty when it is accepted.
  if (SetPointAreaTypeCommon(point, p, kind, false, eKeepLastPoints)) return;
  if (SetAppliqueTilePoint(*m_applique, point, p, parameters)) SetDirty(true);
}

void SAppliqueDrawing::EnumPointData(EnumPointCallback callback, const char* group,
                                     const EnumPointParameters& parameters) {
  // An empty group name means the same as none: all groups are enumerated. With a name, the tile
  // point is reached only if that name starts with its own.
  const char* name = group != nullptr && *group != '\0' ? group : nullptr;
  EnumPointDataAreaTypeCommon(callback, name, parameters, eCurveClosed, eKeepLastPoints, false);
  if (name != nullptr && !PointNameStartsWith(name, kAppliqueTilePoint)) return;
  const std::uint32_t flags = m_applique->appliqueType != FabricApplique ? 4 : 0;
  if (EnumAppliqueTilePoints(callback, *m_applique, this, parameters, flags)) SetDirty(true);
}

std::vector<std::pair<int, std::string>> SAppliqueDrawing::ExposedPoints() const {
  return {{7, "outline"}, {8, "hole"}, {0, kAppliqueTilePoint}};
}

// ---- Class operations

std::unique_ptr<MyObject> SAppliqueDrawing::Create() const { return std::make_unique<SAppliqueDrawing>(); }

// Takes settings from another drawing or from an area, but not the shape. The object name picks
// the branch and the cast confirms it; other sources change nothing.
void SAppliqueDrawing::CopyProperties(const MyObject* source) {
  if (source == nullptr || source == this) return;
  if (source->ObjectName() == eAppliqueDrawing) {
    const auto* drawing = dynamic_cast<const SAppliqueDrawing*>(source);
    if (drawing == nullptr) return;
    m_applique->CopyProperties(*drawing->m_applique);
    appliquePieceMargin = drawing->appliquePieceMargin;
    appliqueMatchPlacementLine = drawing->appliqueMatchPlacementLine;
  } else if (source->ObjectName() == eArea) {
    const auto* area = dynamic_cast<const SArea*>(source);
    if (area == nullptr) return;
    // An area has a plain number here, so the margin is present afterwards even when it is 0,
    // whereas a drawing may pass on an absent one.
    appliquePieceMargin = static_cast<int>(area->appliquePieceMargin);
    appliqueMatchPlacementLine = area->appliqueMatchPlacementLine;
    m_applique->CopyProperties(area->GetAppliqueEdoData());
  }
}

std::unique_ptr<MyObject> SAppliqueDrawing::Clone() const {
  auto copy = std::make_unique<SAppliqueDrawing>();
  *copy = *this;
  return copy;
}

void SAppliqueDrawing::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SAppliqueDrawing::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- Record and key-value form

KyvSoftware::optional<unsigned> SAppliqueDrawing::AdjustedWriteSchema(SerializationTuple tuple) const {
  // Only write version 2 forces a schema, namely 2; otherwise the result is empty.
  if (std::get<2>(tuple) == eWriteVersion2) return 2u;
  return {};
}

// Fields are written and read in one fixed order: applique data, margin flag, margin if present,
// placement line flag, shape. A change on one side needs the same change on the other. The margin
// is saturated on writing, so 40000 reads back as 32767.
void SAppliqueDrawing::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    WriteAppliqueData(archiver, *m_applique);
    archiver << static_cast<std::uint8_t>(appliquePieceMargin.has_value());
    if (appliquePieceMargin) archiver << SaturateMargin(*appliquePieceMargin);
    archiver << static_cast<std::uint8_t>(appliqueMatchPlacementLine);
    GetShape()->Serialize(archiver);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  // Checked before any member changes, so a drawing keeps its state when the schema is refused.
  if (schema > 3) throw CBaseArchiver::BadSchema{};
  // Schema 0 has neither margin nor placement line flag, and schema 1 has only the margin, so
  // members without a stored value are reset rather than left from earlier use.
  appliquePieceMargin.reset();
  if (schema <= 1) appliqueMatchPlacementLine = false;
  ReadAppliqueData(archiver, *m_applique);
  // The schema is tested first, so that for schema 0 no byte is consumed and the shape is read
  // from the right place.
  if (schema >= 1 && ReadFieldChecked<std::uint8_t>(archiver) != 0) {
    appliquePieceMargin = static_cast<int>(ReadFieldChecked<std::int16_t>(archiver));
  }
  if (schema >= 2) appliqueMatchPlacementLine = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  GetShape()->Serialize(archiver);
  SetDirty(true);
}

void SAppliqueDrawing::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  // A named object, so the scope lasts until both writes below are done.
  KeyValueScope scope(writer, "SAppliqueDrawing");
  WriteKeyValueAplqT(*this, writer);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

}  // namespace ShapeListObjects
