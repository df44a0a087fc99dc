/*
 * Holds two fills made of lines, crosshatch and echo, on a common base that does point editing,
 * type conversion and the frame of stitching. CreateStitches clears the buffer, registers the
 * object with the context and calls the fill's StitchShapeImpl. That flattens the scaled shape
 * with PrepareLineFillShape, passes it with the settings to an engine, and sends the resulting
 * lines to the context as stitches. Settings and shape are kept apart: CopyProperties takes only
 * settings, while Clone and Serialize handle both.
 */
#include "designobjects/fillobjects/CrosshatchEchoFills.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/specialityfills/CrossHatchFill.h"
#include "designobjects/specialityfills/EchoFill.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

ECornerizeLastPoints CornerizeOf(const EnumPointParameters& parameters) {
  return parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints;
}

int RoundAway(double v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

// Anything negative or past the end becomes 0. With 5 points, index 4 stays and 5 or -1 gives 0.
// The sign is tested before the cast, which would turn a negative index into a huge one.
std::int32_t IndexIn(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

// Stored values beyond int act as their int image would: negative, refused by the engines.
int AsInt(std::uint32_t value) { return static_cast<int>(value); }

}  // namespace

// Lays outline and holes end to end in one point array with a parallel array of kinds;
// contourSizes tells where each contour ends, and its entries add up to the number of points.
// Empty contours leave no entry. A shape without points gives an empty result, which both
// SetUpEngine methods refuse.
LineFillShape PrepareLineFillShape(const MyObjShapeWithHoles& shape, double sx, double sy) {
  LineFillShape prepared;
  bool first = true;
  for (const MyObjPtsWithCorners* contour : shape.OutlineAndHoles()) {
    std::vector<PointI> scaled = contour->GetScaledPoints(sx, sy);
    // Start and end come from the first contour that has points. That contour also begins at
    // offset 0 of the joined array, so the indices hold there as well. The closing point added
    // below cannot be chosen: with 4 stored points, index 4 becomes 0.
    if (first && !scaled.empty()) {
      // A stored index comes from a file and may lie anywhere.
      prepared.startIndex = IndexIn(shape.startIndex, scaled.size());
      prepared.endIndex = IndexIn(shape.endIndex, scaled.size());
      prepared.start = scaled[static_cast<std::size_t>(prepared.startIndex)];
      prepared.end = scaled[static_cast<std::size_t>(prepared.endIndex)];
    }
    first = first && scaled.empty();
    if (scaled.empty()) continue;
    // Points beyond the stored kinds keep eNoPointKind, so both arrays have the same length even
    // if the contour has too few kinds.
    std::vector<std::int32_t> kinds(scaled.size(), eNoPointKind);
    for (std::size_t i = 0; i < scaled.size() && i < contour->kinds.size(); ++i) kinds[i] = contour->kinds[i];
    const bool cornerAndCurve = !contour->kinds.empty() && (kinds[0] == eCurvePoint || kinds[0] == eCornerPoint);
    // Only a contour whose first kind is curve or corner is closed here. Four corner points of a
    // square become five, the last a corner on the first point, and contourSizes receives 5. The
    // comparison uses the unscaled points, so rounding in the scaling has no influence on it.
    if (cornerAndCurve && !(contour->points.back() == contour->points.front())) {
      scaled.push_back(scaled.front());
      kinds.push_back(eCornerPoint);
    }
    prepared.points.insert(prepared.points.end(), scaled.begin(), scaled.end());
    prepared.kinds.insert(prepared.kinds.end(), kinds.begin(), kinds.end());
    prepared.contourSizes.push_back(static_cast<std::int32_t>(scaled.size()));
  }
  return prepared;
}

// ---- Shared protocol

SLineFillObject::SLineFillObject() : MyObjectWithHoles(std::make_unique<MyObjShapeWithHoles>()) {}

bool SLineFillObject::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                                       EModifyPointGroupOperation operation) {
  return ModifyPointGroup_AreaType(*this, group, points, kinds, count, operation);
}

bool SLineFillObject::DeletePointGroup(const char* group) { return DeletePointGroup_AreaType(*this, group); }

bool SLineFillObject::DeletePoint(const char* point) { return DeletePoint_AreaType(*this, point); }

bool SLineFillObject::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                                  bool closed) {
  return InsertPoint_AreaType(*this, point, p, kind, mode, closed);
}

void SLineFillObject::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                               const EnumPointParameters& parameters) {
  SetPointAreaTypeCommon(point, p, kind, true, CornerizeOf(parameters));
}

void SLineFillObject::EnumPointData(EnumPointCallback callback, const char* group,
                                    const EnumPointParameters& parameters) {
  EnumPointDataAreaTypeCommon(std::move(callback), group, parameters, eCurveClosed, CornerizeOf(parameters), true);
}

std::vector<std::pair<int, std::string>> SLineFillObject::ExposedPoints() const {
  return {{7, "outline"}, {8, "hole"}, {1, "startEndIndex"}};
}

std::unique_ptr<MyObject> SLineFillObject::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType == static_cast<unsigned>(ObjectName())) return nullptr;
  return ConvertBetweenFillTypes(targetType, *GetShape(), true, *this);
}

// For eWriteVersion2 the schema is forced to 0; otherwise the empty result leaves the choice to
// the caller.
KyvSoftware::optional<unsigned> SLineFillObject::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SLineFillObject::CreateStitches(ICreateStitchesContext& ctx) const {
  // The method is const although it resets the flag and refills the buffer: the stitches are
  // derived from the object and are not part of its settings.
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ctx.PushCurrentObject(this);
  // Takes the object off the context again on every way out, including an exception from
  // StitchShapeImpl, so pushes and pops stay balanced.
  struct Pop {
    ICreateStitchesContext& ctx;
    ~Pop() { ctx.PopCurrentObject(); }
  } pop{ctx};
  StitchShapeImpl(ctx);
}

// Adds holes and the start and end indices to a copy. The indices refer to the outline, so the
// copy must already have it, which Clone ensures through CloneFromOutline.
void SLineFillObject::CopyShapeInto(MyObjectWithHoles& copy) const {
  const MyObjShapeWithHoles& shape = *GetShape();
  copy.CopyHoleData(&shape);
  copy.SetStartIndex(shape.startIndex, eRefuseControlPoints);
  copy.SetEndIndex(shape.endIndex, eRefuseControlPoints);
}

namespace {

template <class T>
std::unique_ptr<T> CloneFromOutline(const MyObjShapeWithHoles& shape) {
  if (!shape.outline) return std::make_unique<T>();
  // Must come before kinds are passed on as a bare array: the constructor receives just one count,
  // that of the points, for both arrays.
  shape.outline->CheckKinds();
  return std::make_unique<T>(shape.outline->points.data(), PointTypeView{nullptr, shape.outline->kinds.data()},
                             static_cast<int>(shape.outline->points.size()));
}

void ReadShape(MyObjectWithHoles& object, CBaseArchiver& archiver) { object.GetShape()->Serialize(archiver); }

}  // namespace

// ---- Crosshatch fill

SCrosshatchFill::SCrosshatchFill() { SetDefaults(); }

SCrosshatchFill::SCrosshatchFill(const PointI* points, PointTypeView kinds, int count) {
  SetDefaults();
  SetFillPoints(points, kinds, count);
}

void SCrosshatchFill::SetDefaults() {
  // The two default angles are 90 apart, which makes the lines cross at right angles.
  gap = 50;
  angles[0] = 60;
  angles[1] = 150;
  stitchLengthInner = 20;
  zigzagWidth = 6;
  stitchType = 0;
}

// Sorts the angle pair into types: 0 for exactly 0 and 90, 1 for a mirrored pair such as 45 and
// 135, 2 for equal angles, 3 for the rest, such as the default 60 and 150. Equality is tested
// first, as 90 and 90 would otherwise count as mirrored. The subtraction is done in 64 bits
// because a very low stored angle would overflow 32.
int SCrosshatchFill::DetermineAngleType() const {
  const std::int32_t a = angles[0], b = angles[1];
  if (a == b) return 2;
  if (a == 0 && b == 90) return 0;
  if (static_cast<std::int64_t>(a) == 180 - static_cast<std::int64_t>(b)) return 1;
  return 3;
}

bool SCrosshatchFill::SetUpEngine(KyvSoftware::CCrossHatchFill& engine, double sx, double sy, PointI& start,
                                  PointI& end) const {
  const LineFillShape shape = PrepareLineFillShape(*GetShape(), sx, sy);
  // On false neither the engine nor start and end have been touched, so the caller must not go on
  // to use them.
  if (shape.points.empty()) return false;
  engine.SetShapeInfo(shape.points, shape.kinds, shape.contourSizes, shape.startIndex, shape.endIndex);
  engine.SetObjectSettings(gap, angles[0], angles[1], stitchLengthOutline, stitchLengthInner, stitchType,
                           zigzagWidth);
  start = shape.start;
  end = shape.end;
  return true;
}

void SCrosshatchFill::StitchShapeImpl(ICreateStitchesContext& ctx) const {
  KyvSoftware::CCrossHatchFill engine;
  PointI start, end;
  if (!SetUpEngine(engine, ctx.GetSx(), ctx.GetSy(), start, end)) return;
  std::vector<PointI> points;
  std::vector<int> kinds;
  engine.MakeCrosshatchFill(points, kinds, start, end);
  // The length is stored unsigned and the call takes an int, so larger values are capped at
  // INT_MAX rather than turning negative.
  KyvSoftware::CCrossHatchFill::StitchPath(ctx, points, kinds, stitchType,
                                           static_cast<int>(std::min<std::uint32_t>(stitchLengthInner, INT_MAX)));
}

std::unique_ptr<MyObject> SCrosshatchFill::Create() const { return std::make_unique<SCrosshatchFill>(); }

void SCrosshatchFill::CopyProperties(const MyObject* source) {
  // Another kind of object, or null, changes nothing. The shape is not copied, so settings can be
  // passed between fills of different outlines.
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SCrosshatchFill*>(source);
  if (other == nullptr) return;
  gap = other->gap;
  angles[0] = other->angles[0];
  angles[1] = other->angles[1];
  stitchLengthInner = other->stitchLengthInner;
  zigzagWidth = other->zigzagWidth;
  stitchType = other->stitchType;
}

std::unique_ptr<MyObject> SCrosshatchFill::Clone() const {
  std::unique_ptr<SCrosshatchFill> copy = CloneFromOutline<SCrosshatchFill>(*GetShape());
  CopyShapeInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

void SCrosshatchFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // The fields must be written in the order in which they are read below. The 2 is the number of
    // angles that follow.
    archiver << gap << std::uint32_t{2} << angles[0] << angles[1] << stitchLengthInner << stitchType << zigzagWidth;
    GetShape()->Serialize(archiver);
    return;
  }
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  gap = ReadFieldChecked<std::uint32_t>(archiver);
  const std::uint32_t count = ReadFieldChecked<std::uint32_t>(archiver);
  // The count is checked against the archive, at 4 bytes an angle, before the loop relies on it.
  CheckCountFits(archiver, count, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto angle = ReadFieldChecked<std::int32_t>(archiver);
    // Angles after the second are read and dropped, since the fields behind them can only be found
    // by reading past them. A count of 3 thus keeps the first two.
    if (i < 2) angles[i] = angle;
  }
  // With a single stored angle the second becomes -1 instead of keeping its earlier value.
  if (count == 1) angles[1] = -1;
  stitchLengthInner = ReadFieldChecked<std::uint32_t>(archiver);
  stitchType = ReadFieldChecked<std::uint32_t>(archiver);
  zigzagWidth = ReadFieldChecked<std::uint32_t>(archiver);
  ReadShape(*this, archiver);
}

void SCrosshatchFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SCrosshatchFill");
  writer.WriteKeyValue("gap", ToString(gap));
  {
    // The inner block closes the angles group before the next key is written, so the stitch
    // settings land beside the group and not in it.
    KeyValueScope angleScope(writer, "angles");
    writer.WriteKeyValue("0", ToString(angles[0]));
    writer.WriteKeyValue("1", ToString(angles[1]));
  }
  writer.WriteKeyValue("stitchLengthInner", ToString(stitchLengthInner));
  writer.WriteKeyValue("stitchType", ToString(stitchType));
  writer.WriteKeyValue("zigzagWidth", ToString(zigzagWidth));
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SCrosshatchFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SCrosshatchFill::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- Echo fill

SEchoFill::SEchoFill(const PointI* points, PointTypeView kinds, int count) { SetFillPoints(points, kinds, count); }

void SEchoFill::SetDefaults() {
  gap = 50;
  echoCount = 5;
  echoStyle = 0;
  echoDirection = 0;
  stitchType = 0;
  stitchLength = 15;
}

bool SEchoFill::SetUpEngine(KyvSoftware::CEchoFill& engine, double sx, double sy) const {
  const LineFillShape shape = PrepareLineFillShape(*GetShape(), sx, sy);
  if (shape.points.empty()) return false;
  // Unknown stored values fall back to a known case: a direction of 4 or more becomes 1, and a
  // style other than 1 or 2 becomes 0. The fields themselves keep what was stored.
  const std::uint32_t direction = echoDirection < 4 ? echoDirection : 1;
  const std::int32_t style = echoStyle == 2 ? 2 : echoStyle == 1 ? 1 : 0;
  std::uint32_t count = echoCount;
  // Direction 0 ignores echoCount and works out how many lines fit between the edge and the middle
  // of the first contour. This divides by the gap, so a gap of 0 is refused first.
  if (direction == 0) {
    if (gap == 0) return false;
    const auto first = shape.points.begin();
    const auto last = first + shape.contourSizes.front();
    std::int64_t left = first->x, right = first->x, top = first->y, bottom = first->y;
    for (auto p = first; p != last; ++p) {
      left = std::min<std::int64_t>(left, p->x);
      right = std::max<std::int64_t>(right, p->x);
      top = std::min<std::int64_t>(top, p->y);
      bottom = std::max<std::int64_t>(bottom, p->y);
    }
    // Half the shorter side of the bounding box, divided by the gap and rounded down: 400 by 300
    // with a gap of 50 gives 300 / 2 / 50 = 3. A shorter side below twice the gap gives 0. The
    // sides are 64-bit, so far-apart points do not overflow.
    count = static_cast<std::uint32_t>(std::min(right - left, bottom - top) / 2 / gap);
  }
  std::vector<KyvSoftware::CEchoFill::ECurvePointType> kinds(shape.kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<ECurvePointType>(shape.kinds[i]);
  engine.SetShapeInfo(shape.points, kinds, shape.contourSizes, shape.startIndex, shape.endIndex);
  engine.gap = AsInt(gap);
  engine.count = AsInt(count);
  engine.direction = static_cast<std::int32_t>(direction);
  engine.style = style;
  return true;
}

// Sews a small tie at points[0] along the line. The start tie looks forward from point 1 for its
// direction, the end tie looks backward from the last point, yet both are anchored at points[0].
// If no point is far enough away, no tie is sewn.
void SEchoFill::AddSmartTieStitch(ICreateStitchesContext& ctx, const PointI* points, int count, bool atStart,
                                  int length) {
  if (points == nullptr || count < 2 || length <= 0) return;
  // The division is done in integers: a length of 10 gives 20 / 3 = 6. A point nearer than that is
  // passed over, as it would give a poor direction. With the length of 10 used by StitchShapeImpl,
  // d below is therefore at least 6 and never zero.
  const double threshold = (2 * length) / 3;
  const PointI a = points[0];
  auto closer = [&](const PointI& p) {
    return std::hypot(static_cast<double>(p.x) - a.x, static_cast<double>(p.y) - a.y) < threshold;
  };
  int r = 0;
  if (atStart) {
    r = 1;
    while (closer(points[r])) {
      if (r == count - 1) return;
      ++r;
    }
  } else {
    r = count - 1;
    while (closer(points[r])) {
      if (r == 1) return;
      --r;
    }
  }
  const double dx = static_cast<double>(points[r].x) - a.x;
  const double dy = static_cast<double>(points[r].y) - a.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  double ux = dx * length / d;
  double uy = dy * length / d;
  // The needle goes out to the full length, back to a third, on to two thirds and back to the
  // anchor.
  double factors[4] = {1.0, 0.33, 0.66, 0.0};
  if (std::fabs(ux) >= 3 || std::fabs(uy) >= 3) {
    // Cutting each component to a multiple of 3 makes the thirds land on whole units. A component
    // of 10 becomes 9 and the tie goes 9, 3, 6, 0; one of 7 becomes 6 and gives 6, 2, 4, 0.
    ux = RoundAway(ux) / 3 * 3;
    uy = RoundAway(uy) / 3 * 3;
  } else {
    // Too short to divide in three, so the tie goes out and back twice instead: 2, 0, 2, 0.
    factors[1] = 0.0;
    factors[2] = 1.0;
  }
  PointI current = a;
  for (const double f : factors) {
    const PointI p{a.x + RoundAway(ux * f), a.y + RoundAway(uy * f)};
    // Rounding can put two steps on the same point; skipping the repeat avoids a stitch of no
    // length.
    if (p == current) continue;
    CStitchManager::StitchOutPut(ctx, current, p, EmbStitchType::Normal, EmbStitchType::Normal, 80.0);
    current = p;
  }
}

void SEchoFill::StitchShapeImpl(ICreateStitchesContext& ctx) const {
  KyvSoftware::CEchoFill engine;
  if (!SetUpEngine(engine, ctx.GetSx(), ctx.GetSy())) return;
  std::vector<KyvSoftware::CEchoFill::Ring> lines;
  engine.MakeEchoFillPixelLines(lines);
  const int length = static_cast<int>(std::min<std::uint32_t>(stitchLength, INT_MAX));
  // Rings are sewn one by one with a tie and a trim between them. For three rings with points: the
  // first is sewn, tied and trimmed; the second is tied, sewn, tied and trimmed; the third is tied
  // and sewn. What follows the last ring is left to whoever sews next.
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::vector<PointI>& line = lines[j];
    if (line.empty()) continue;
    const auto count = static_cast<int>(line.size());
    CStitchManager::EnsureNeedleDown(ctx, line.front(), j == 0 ? eNeedleDownAlways : eNeedleDownOnLastStitch);
    if (j > 0) AddSmartTieStitch(ctx, line.data(), count, true, 10);
    switch (stitchType) {
      case 0: CStitchManager::RunningStitchFromPixelLine(ctx, line.data(), count, length); break;
      case 1: CStitchManager::DoubleStitchFromPixelLine(ctx, line.data(), count, length, 0, false); break;
      case 2: CStitchManager::TripleStitchFromPixelLine(ctx, line.data(), count, length); break;
      default: break;
    }
    if (j + 1 < lines.size()) {
      AddSmartTieStitch(ctx, line.data(), count, false, 10);
      // The trim sits at the ring's first point, which is also where the end tie finishes.
      ctx.Add(CEmbStitch(line.front(), EmbStitchType::Trim, true, true));
    }
  }
}

std::unique_ptr<MyObject> SEchoFill::Create() const { return std::make_unique<SEchoFill>(); }

// Takes over the six settings and leaves the outline, holes and start and end indices alone; null
// or another kind of object is ignored.
void SEchoFill::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SEchoFill*>(source);
  if (other == nullptr) return;
  gap = other->gap;
  echoCount = other->echoCount;
  echoStyle = other->echoStyle;
  echoDirection = other->echoDirection;
  stitchType = other->stitchType;
  stitchLength = other->stitchLength;
}

std::unique_ptr<MyObject> SEchoFill::Clone() const {
  // The outline comes first, then holes and indices, then the settings, which replace those the
  // constructor left.
  std::unique_ptr<SEchoFill> copy = CloneFromOutline<SEchoFill>(*GetShape());
  CopyShapeInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

void SEchoFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // Settings come before the shape, and reading below follows the same order; a field added to
    // one side has to be added at the same place on the other.
    archiver << gap << echoCount << echoStyle << echoDirection << stitchType << stitchLength;
    GetShape()->Serialize(archiver);
    return;
  }
  // A schema above 1 is rejected before any field is read, so the object keeps its settings in
  // that case.
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  gap = ReadFieldChecked<std::uint32_t>(archiver);
  echoCount = ReadFieldChecked<std::uint32_t>(archiver);
  echoStyle = ReadFieldChecked<std::uint32_t>(archiver);
  echoDirection = ReadFieldChecked<std::uint32_t>(archiver);
  stitchType = ReadFieldChecked<std::uint32_t>(archiver);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  ReadShape(*this, archiver);
}

void SEchoFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SEchoFill");
  writer.WriteKeyValue("gap", ToString(gap));
  writer.WriteKeyValue("echoCount", ToString(echoCount));
  writer.WriteKeyValue("echoStyle", ToString(echoStyle));
  writer.WriteKeyValue("echoDirection", ToString(echoDirection));
  writer.WriteKeyValue("stitchType", ToString(stitchType));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SEchoFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SEchoFill::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

}  // namespace ShapeListObjects
