/*
 * Turns an outline with holes into stitches in one of five styles, and keeps, copies, archives and
 * reports the settings behind them. CreateStitches clears the old stitches and hands over to
 * StitchShapeImpl, which scales the shape and its centre, puts the needle down at the start point
 * and lets specialityStyle choose the engine. The stipple and contour engines return paths that
 * the two OutputStitches methods sew, while the radial, spiral and shape engines are given the
 * context themselves. SetDefaults, CopyProperties, Serialize and WriteKeyValue each list the
 * settings by hand, so a new setting has to be entered in all of them.
 */
#include "designobjects/fillobjects/SpecialityFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "designobjects/base/FillShapePreparation.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/motifs/MotifParameters.h"
#include "designobjects/specialityfills/ContourSpiralFill.h"
#include "designobjects/specialityfills/RadialFill.h"
#include "designobjects/specialityfills/ShapeFill.h"
#include "designobjects/specialityfills/SpiralFill.h"
#include "designobjects/specialityfills/VermicelliFill.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

const char kRadialPoint[] = "radialPoint";

// Flags go into the archive as one byte of 0 or 1; on reading, a byte other than 0 counts as true.
std::uint8_t Byte(bool on) { return on ? 1 : 0; }

// Halves away from zero, as the shape points are scaled.
int ScaleRound(double v) {
  // Both branches add the half to the magnitude and then cut the fraction: 2.5 becomes trunc(3.0)
  // = 3 and -2.5 becomes -trunc(3.0) = -3.
  const double r = v > 0 ? std::trunc(v + 0.5) : -std::trunc(0.5 - v);
  // Written as a negated test so that NaN, for which every comparison is false, also ends here as
  // INT_MIN. The two limits keep the cast below within range, since casting a double outside the
  // int range is undefined.
  if (!(r > INT_MIN)) return INT_MIN;
  return r < INT_MAX ? static_cast<int>(r) : INT_MAX;
}

ECornerizeLastPoints CornerizeOf(const EnumPointParameters& parameters) {
  return parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints;
}

// Takes the bare number and not the enum, because a style read from an archive is kept unchecked
// and may lie above 4.
const char* StyleName(std::uint32_t style) {
  switch (style) {
    case SSpecialityFill::eStipple: return "Stipple";
    case SSpecialityFill::eRadial: return "Radial";
    case SSpecialityFill::eSpiral: return "Spiral";
    case SSpecialityFill::eShape: return "Shape";
    case SSpecialityFill::eContour: return "Contour";
    default: return "Unknown";
  }
}

// Keeps the push and the pop of the current object paired, also when an engine throws. Copying is
// deleted because a second copy would pop twice. The context must outlive the scope, which holds
// only a reference.
class ObjectScope {
 public:
  ObjectScope(ICreateStitchesContext& ctx, const MyObject* object) : m_ctx(ctx) { ctx.PushCurrentObject(object); }
  ~ObjectScope() { m_ctx.PopCurrentObject(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_ctx;
};

// Stored values above the int range act as their int image would, that is negative, and
// the engines refuse them.
std::int32_t AsInt(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// An index outside the list falls back to the first point: with 4 points, 5 and -1 both give 0. An
// empty list gives 0 as well, so the caller must make sure there is a point to take.
std::int32_t IndexIn(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

}  // namespace

SSpecialityFill::SSpecialityFill(const PointI* points, PointTypeView kinds, int count,
                                 KyvSoftware::optional<int> stitchLengthIn) {
  SetFillPoints(points, kinds, count);
  if (points != nullptr && count > 0) {
    // The bounds are held in 64 bits so that left + right cannot overflow. All points count,
    // whatever their kind. The halves are cut towards zero: x from 10 to 25 gives 17. Without
    // points the centre stays at the (0, 0) of its initialiser.
    std::int64_t left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int i = 1; i < count; ++i) {
      left = std::min<std::int64_t>(left, points[i].x);
      right = std::max<std::int64_t>(right, points[i].x);
      top = std::min<std::int64_t>(top, points[i].y);
      bottom = std::max<std::int64_t>(bottom, points[i].y);
    }
    radialPoint = {static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2)};
  }
  // A negative length wraps to a large unsigned value here, and AsInt turns it back into the
  // negative number when stitches are made.
  if (stitchLengthIn.has_value()) stitchLength = static_cast<std::uint32_t>(*stitchLengthIn);
}

// These values repeat the member initialisers in the class, so a changed default has to be changed
// in both places. The dirty flag is left alone.
void SSpecialityFill::SetDefaults() {
  specialityStyle = eShape;
  stitchLength = 15;
  spacing = 50;
  curveLine = true;
  isSingleRun = true;
  width = 80;
  height = 80;
  minimumGap = 0;
  fitToLine = false;
  patternNumber = 575;
  reverse = false;
  mirror = false;
  kerning = false;
  shapeID = 10;
  useMotif = false;
  stitchType = 1;
  singleDensity = 20;
}

// A spacing of 50 gives a row height of 50 x 0.866 + 0.5 = 43.8, cut to 43, a half cell of 25 and
// an area of 4 x 25 x 21 = 2100. Both halves are integer divisions, so an odd width or height
// loses its last unit before the product is formed.
SSpecialityFill::StippleGrid SSpecialityFill::StippleGridFor(std::uint32_t spacing) {
  StippleGrid grid;
  const std::int32_t w = AsInt(spacing);
  grid.cellWidth = w;
  grid.rowHeight = static_cast<std::int32_t>(w * 1.7320508075688772 * 0.5 + 0.5);
  grid.halfCell = w / 2;
  // The product is formed in 64 bits and then limited, because large spacings take it past the int
  // range although each factor fits.
  grid.cellArea = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{4} * (w / 2) * (grid.rowHeight / 2), INT_MIN, INT_MAX));
  return grid;
}

void SSpecialityFill::GetSpiralDensityData(Properties::FillDensityData2& out) const {
  out.markers = densityData.markers;
  out.type = densityData.type;
  out.baseDensity = densityData.baseDensity;
}

void SSpecialityFill::SetSpiralDensityData(const Properties::FillDensityData2& data) {
  SetDirty(true);
  densityData.markers = data.markers;
  densityData.type = data.type;
  densityData.baseDensity = data.baseDensity;
}

bool SSpecialityFill::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                                       EModifyPointGroupOperation operation) {
  return ModifyPointGroup_AreaType(*this, group, points, kinds, count, operation);
}

bool SSpecialityFill::DeletePointGroup(const char* group) { return DeletePointGroup_AreaType(*this, group); }

bool SSpecialityFill::DeletePoint(const char* point) { return DeletePoint_AreaType(*this, point); }

bool SSpecialityFill::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                                  bool closed) {
  return InsertPoint_AreaType(*this, point, p, kind, mode, closed);
}

void SSpecialityFill::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                               const EnumPointParameters& parameters) {
  // The shared area code sees every call first, including those for the radial point, which is
  // then handled below.
  SetPointAreaTypeCommon(point, p, kind, true, CornerizeOf(parameters));
  const std::string prefix = std::string(kRadialPoint) + ".0";
  // Only the start of the name is compared, up to and including the index 0. A null name or point
  // leaves the centre as it was.
  if (point == nullptr || p == nullptr || std::strncmp(point, prefix.c_str(), prefix.size()) != 0) return;
  radialPoint = *p;
  SetDirty(true);
}

void SSpecialityFill::EnumPointData(EnumPointCallback callback, const char* group,
                                    const EnumPointParameters& parameters) {
  // An empty group name means the same as none: all groups are listed.
  if (group != nullptr && *group == '\0') group = nullptr;
  EnumPointDataAreaTypeCommon(callback, group, parameters, eCurveClosed, CornerizeOf(parameters), true);
  // Stipple and contour draw without a centre, so for them the radial point is not offered, even
  // when asked for by name.
  if (specialityStyle == eStipple || specialityStyle == eContour) return;
  if (group != nullptr && std::strcmp(group, kRadialPoint) != 0) return;
  EnumData data;
  // The callback gets the address of the member itself and not of a copy, so it works on the live
  // centre. Its result of true marks the object dirty.
  data.points = &radialPoint;
  data.count = 1;
  data.type = EnumData::eSeparatePoints;
  data.flags = 0;
  if (callback(kRadialPoint, data, this)) SetDirty(true);
}

// The names are the same for all styles; whether the radial point is really listed is decided in
// EnumPointData.
std::vector<std::pair<int, std::string>> SSpecialityFill::ExposedPoints() const {
  return {{7, "outline"}, {8, "hole"}, {1, "startEndIndex"}, {0, kRadialPoint}};
}

std::unique_ptr<MyObject> SSpecialityFill::Create() const { return std::make_unique<SSpecialityFill>(); }

// Copies the settings of all styles but neither the shape nor the radial point, which belong to
// the place of the object; Clone copies those itself. A null source or one of another type changes
// nothing.
void SSpecialityFill::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SSpecialityFill*>(source);
  if (other == nullptr) return;
  densityData.markers = other->densityData.markers;
  densityData.type = other->densityData.type;
  densityData.baseDensity = other->densityData.baseDensity;
  specialityStyle = other->specialityStyle;
  stitchLength = other->stitchLength;
  spacing = other->spacing;
  curveLine = other->curveLine;
  isSingleRun = other->isSingleRun;
  width = other->width;
  height = other->height;
  minimumGap = other->minimumGap;
  fitToLine = other->fitToLine;
  patternNumber = other->patternNumber;
  reverse = other->reverse;
  mirror = other->mirror;
  kerning = other->kerning;
  shapeID = other->shapeID;
  useMotif = other->useMotif;
  stitchType = other->stitchType;
  singleDensity = other->singleDensity;
}

std::unique_ptr<MyObject> SSpecialityFill::ConvertObject(unsigned targetType, unsigned) const {
  // Only the plain type id is turned away here. A sub-type id, 21 to 25, goes on to
  // ConvertBetweenFillTypes.
  if (targetType == static_cast<unsigned>(kObjectType)) return nullptr;
  return ConvertBetweenFillTypes(targetType, *GetShape(), true, *this);
}

std::unique_ptr<MyObject> SSpecialityFill::Clone() const {
  const MyObjShapeWithHoles& shape = *GetShape();
  std::unique_ptr<SSpecialityFill> copy;
  if (shape.outline) {
    // The kinds are checked before their bare pointer is handed out, because the constructor gets
    // a single count, that of the points, for both arrays.
    shape.outline->CheckKinds();
    copy = std::make_unique<SSpecialityFill>(shape.outline->points.data(),
                                             PointTypeView{nullptr, shape.outline->kinds.data()},
                                             static_cast<int>(shape.outline->points.size()));
  } else {
    copy = std::make_unique<SSpecialityFill>();
  }
  copy->CopyHoleData(&shape);
  const auto count = shape.outline ? static_cast<std::int32_t>(shape.outline->points.size()) : 0;
  // An index that does not fit the outline is not carried over, and the copy keeps the one it was
  // built with. Without an outline the count is 0, so neither index is copied.
  if (shape.startIndex >= 0 && shape.startIndex < count) copy->GetShape()->startIndex = shape.startIndex;
  if (shape.endIndex >= 0 && shape.endIndex < count) copy->GetShape()->endIndex = shape.endIndex;
  copy->CopyProperties(this);
  // This has to follow the construction, which put the centre in the middle of the bounds; a
  // centre moved by hand would otherwise be lost in the copy.
  copy->radialPoint = radialPoint;
  return copy;
}

// The tuple holds the schema being read at 0, the schema to write at 1 and the write version at 2.
// Serialize uses the first two, this method the third.
KyvSoftware::optional<unsigned> SSpecialityFill::AdjustedWriteSchema(SerializationTuple tuple) const {
  switch (std::get<2>(tuple)) {
    case eWriteVersion1: return 2u;
    case eWriteVersion2: return 3u;
    default: return {};
  }
}

void SSpecialityFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    const unsigned schema = std::get<1>(tuple);
    // The order is the archive format and has to match the reading half below field by field. It
    // differs from the order of the members: spacing comes before stitchLength, and kerning before
    // mirror.
    archiver << specialityStyle << spacing << stitchLength << Byte(curveLine) << Byte(isSingleRun) << width
             << height << minimumGap << Byte(fitToLine) << patternNumber << Byte(reverse) << Byte(kerning)
             << Byte(mirror);
    WriteVarintCoordinate(archiver, radialPoint.x);
    WriteVarintCoordinate(archiver, radialPoint.y);
    archiver << shapeID << Byte(useMotif) << stitchType << singleDensity;
    GetShape()->Serialize(archiver);
    // Only the density data depends on the schema. Schemas 3 and 4 take the same path here, in
    // writing as in reading.
    if (schema == 2) {
      densityData.SerializeCD(archiver);
    } else {
      densityData.SerializeEmb(archiver);
    }
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  // Refused before the first member is overwritten, so an unknown schema leaves the object as it
  // was. The fields after this go straight into the members, so a read that throws midway leaves
  // the earlier ones replaced.
  if (schema < 2 || schema > 4) throw CBaseArchiver::BadSchema{};
  specialityStyle = ReadFieldChecked<std::uint32_t>(archiver);
  spacing = ReadFieldChecked<std::uint32_t>(archiver);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  curveLine = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  isSingleRun = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  width = ReadFieldChecked<std::uint32_t>(archiver);
  height = ReadFieldChecked<std::uint32_t>(archiver);
  minimumGap = ReadFieldChecked<std::int32_t>(archiver);
  fitToLine = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  patternNumber = ReadFieldChecked<std::uint32_t>(archiver);
  reverse = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  kerning = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  mirror = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  radialPoint.x = ReadVarintCoordinate(archiver);
  radialPoint.y = ReadVarintCoordinate(archiver);
  shapeID = ReadFieldChecked<std::uint32_t>(archiver);
  useMotif = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  stitchType = ReadFieldChecked<std::uint32_t>(archiver);
  singleDensity = ReadFieldChecked<std::uint32_t>(archiver);
  GetShape()->Serialize(archiver);
  if (schema == 2) {
    densityData.SerializeCD(archiver);
  } else {
    densityData.SerializeEmb(archiver);
  }
}

void SSpecialityFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SSpecialityFill");
  // Number and name together, such as "3 Shape"; a style above 4 still shows its number, followed
  // by Unknown.
  writer.WriteKeyValue("specialityStyle", ToString(specialityStyle) + " " + StyleName(specialityStyle));
  writer.WriteKeyValue("spacing", ToString(spacing));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("curveLine", ToString(curveLine));
  writer.WriteKeyValue("isSingleRun", ToString(isSingleRun));
  writer.WriteKeyValue("width", ToString(width));
  writer.WriteKeyValue("height", ToString(height));
  writer.WriteKeyValue("minimumGap", ToString(minimumGap));
  writer.WriteKeyValue("fitToLine", ToString(fitToLine));
  writer.WriteKeyValue("patternNumber", ToString(patternNumber));
  writer.WriteKeyValue("reverse", ToString(reverse));
  writer.WriteKeyValue("kerning", ToString(kerning));
  writer.WriteKeyValue("mirror", ToString(mirror));
  // The single point is passed as a range of one, from its address to one past it.
  writer.WriteKeyValue("radialPoint", PointArrayToString(&radialPoint, &radialPoint + 1));
  writer.WriteKeyValue("shapeID", ToString(shapeID));
  writer.WriteKeyValue("useMotif", ToString(useMotif));
  writer.WriteKeyValue("stitchType", ToString(stitchType));
  writer.WriteKeyValue("singleDensity", ToString(singleDensity));
  WriteDensityData2(writer, "densityData", densityData);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SSpecialityFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SSpecialityFill::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

ExposePropertiesResult SSpecialityFill::ExposeProperties(const ExposePropertiesCallback& callback,
                                                         std::vector<std::shared_ptr<const MyObject>>&) {
  return SelfExposeAsSubType(*this, callback);
}

// The buffer is emptied before the shape is looked at, so an object without an outline ends with
// no stitches instead of its old ones.
void SSpecialityFill::CreateStitches(ICreateStitchesContext& ctx) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ObjectScope scope(ctx, this);
  StitchShapeImpl(ctx);
}

void SSpecialityFill::StitchShapeImpl(ICreateStitchesContext& ctx) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return;
  const double sx = ctx.GetSx(), sy = ctx.GetSy();
  std::vector<PointI> points;
  std::vector<std::int32_t> kinds, sizes;
  PrepareScaledShapeInfo(points, kinds, sizes, sx, sy, *shape);
  const std::vector<PointI> outline = shape->outline->GetScaledPoints(sx, sy);
  // The start and end are found among the scaled outline points and not in the prepared points,
  // which also cover the holes. The empty outline was turned away above, so the fallback index 0
  // has a point.
  const std::int32_t startIndex = IndexIn(shape->startIndex, outline.size());
  const std::int32_t endIndex = IndexIn(shape->endIndex, outline.size());
  const PointI start = outline[static_cast<std::size_t>(startIndex)];
  const PointI end = outline[static_cast<std::size_t>(endIndex)];
  CStitchManager::EnsureNeedleDown(ctx, start, eNeedleDownAlways);
  // Each axis has its own scale. A coordinate of 101 at scale 0.5 gives 50.5 and is rounded to 51.
  const PointI centre{ScaleRound(radialPoint.x * sx), ScaleRound(radialPoint.y * sy)};

  switch (specialityStyle) {
    case eStipple: {
      KyvSoftware::CVermicelliFill engine;
      const StippleGrid grid = StippleGridFor(spacing);
      engine.curveLine = curveLine;
      engine.startIndex = startIndex;
      engine.endIndex = endIndex;
      engine.cellWidth = grid.cellWidth;
      engine.rowHeight = grid.rowHeight;
      engine.halfCell = grid.halfCell;
      engine.cellArea = grid.cellArea;
      engine.stitchLength = AsInt(stitchLength);
      std::vector<PointI> path;
      engine.MakeStitches(points, kinds, sizes, path);
      if (!path.empty()) {
        // Neighbouring equal points would make stitches of no length. Points that recur later in
        // the path are kept.
        path.erase(std::unique(path.begin(), path.end()), path.end());
        // With curveLine set the path is sewn point by point; without it the points go to the
        // running stitch as corners.
        OutputStitches(ctx, path, AsInt(stitchLength), !isSingleRun, !curveLine);
      }
      // Added outside the test above, so the fill finishes at the end point even when the engine
      // found no path.
      ctx.Add(CEmbStitch(end, EmbStitchType::Normal, true, true));
      break;
    }
    case eRadial: {
      KyvSoftware::CRadialFill engine;
      engine.SetShapePoints(points, kinds, sizes, startIndex, endIndex, false, ShapePointsKyvCurve2Handling());
      engine.centre = centre;
      // The distance comes from singleDensity; the spacing member is read by the stipple style
      // alone.
      engine.spacing = static_cast<double>(singleDensity);
      engine.MakeStitches(ctx);
      break;
    }
    case eSpiral: {
      CSpiralFill engine;
      engine.SetShapePoints(points, kinds, sizes, startIndex, endIndex, true, ShapePointsKyvCurve2Handling());
      engine.centre = centre;
      // The type is changed on this copy only, so the object keeps its multi-colour setting.
      Properties::FillDensityData2Ex density(densityData);
      // The spiral knows no colours: a multi-colour spiral is one of several densities.
      if (density.type == Properties::FillDensityData2::eMultiColour)
        density.type = Properties::FillDensityData2::eMultiDensity;
      engine.SetDensity(density);
      engine.directionFlag = false;
      engine.MakeStitches(ctx);
      break;
    }
    case eShape: {
      KyvSoftware::CShapeFill engine;
      engine.shapeId = static_cast<int>(shapeID);
      engine.useMotif = useMotif;
      engine.SetShapePoints(points, kinds, sizes, startIndex, endIndex, true, ShapePointsKyvCurve2Handling());
      engine.centre = centre;
      engine.spacing = static_cast<double>(singleDensity);
      engine.directionFlag = false;
      if (!useMotif) {
        engine.MakeStitches(ctx);
        break;
      }
      // Replaces the spacing set above, since rows of motifs also need room for their height: the
      // defaults give 20 + 80 = 100. Adding as doubles keeps large values from wrapping as
      // unsigned ones would.
      engine.spacing = static_cast<double>(singleDensity) + static_cast<double>(height);
      MotifParameters::MotifLineParams motif;
      motif.motifId = patternNumber;
      motif.motifWidth = width;
      motif.motifHeight = height;
      motif.reverse = reverse;
      motif.mirror = mirror;
      motif.minimumGap = static_cast<std::uint32_t>(minimumGap);
      motif.fitToLine = fitToLine;
      // The run of the motif line follows isSingleRun; the stitchType member is meant for the
      // contour style.
      motif.stitchType = isSingleRun ? MotifParameters::MotifLineParams::eSingleRun
                                     : MotifParameters::MotifLineParams::eTripleRun;
      motif.stitchLength = stitchLength;
      motif.kerning = kerning;
      engine.MakeMotifStitches(ctx, motif);
      break;
    }
    case eContour: {
      KyvSoftware::CContourSpiralFill engine;
      engine.startIndex = startIndex;
      engine.endIndex = endIndex;
      engine.spacing = AsInt(singleDensity);
      engine.stitchLength = AsInt(stitchLength);
      // A value above 2 is not passed on, and the engine keeps the type it starts with.
      if (stitchType <= 2) engine.stitchType = AsInt(stitchType);
      std::deque<std::vector<PointI>> polylines;
      engine.MakeStitches(points, kinds, sizes, polylines);
      if (!polylines.empty()) OutputStitches(ctx, polylines, AsInt(stitchLength));
      break;
    }
    // A style outside 0 to 4 draws no fill; only the needle has been put down at the start.
    default:
      break;
  }
}

void SSpecialityFill::OutputStitches(ICreateStitchesContext& ctx, const std::vector<PointI>& path, int stitchLength,
                                     bool triple, bool curveForm) {
  if (path.empty()) return;
  // Leads from the present needle position to the start of the path, so the code below has only
  // the path itself to sew.
  CStitchManager::StitchOutPut(ctx, path[0], EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
  if (curveForm) {
    // A single point has been reached already and leaves no line to draw.
    if (path.size() < 2) return;
    const std::vector<int> corners(path.size(), 1);
    const int count = static_cast<int>(path.size());
    if (triple)
      CStitchManager::TripleStitch(ctx, path.data(), corners.data(), count, stitchLength, eKyvCurveToPixels);
    else
      CStitchManager::RunningStitch(ctx, path.data(), corners.data(), count, stitchLength, eKyvCurveToPixels);
    return;
  }
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const PointI& a = path[i];
    const PointI& b = path[i + 1];
    CStitchManager::StitchOutPut(ctx, a, b, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
    // Each segment is tripled by itself, forward, back and forward, so the needle ends at b where
    // the next segment begins. A path A, B, C is sewn as AB, BA, AB, BC, CB, BC.
    if (triple) {
      CStitchManager::StitchOutPut(ctx, b, a, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
      CStitchManager::StitchOutPut(ctx, a, b, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
    }
  }
}

void SSpecialityFill::OutputStitches(ICreateStitchesContext& ctx, const std::deque<std::vector<PointI>>& polylines,
                                     int stitchLength) {
  for (const std::vector<PointI>& line : polylines) {
    // An empty run has no first point, and front() on it would be undefined.
    if (line.empty()) continue;
    // The way from the end of one run to the start of the next is this one stitch; stitchLength is
    // applied only after it.
    ctx.Add(CEmbStitch(line.front(), EmbStitchType::Normal, true, true));
    for (const PointI& p : line)
      CStitchManager::StitchOutPut(ctx, p, EmbStitchType::Normal, EmbStitchType::Normal, stitchLength);
  }
}

}  // namespace ShapeListObjects
