/*
 * Fills a shape with up to two families of lines that can bow, the bow being set by four handles
 * on the shape's turned bounding boxes. What is kept is a radius from -1 to 1 per handle:
 * CalculateCurveRadiusPoints turns the radii into handle positions for editing and signed
 * distances for stitching, and SetPoint turns a dragged position back into a radius. Both rely on
 * CurveRadiusInfo::Calculate, so a change to its geometry affects editing and stitching together.
 * Editing uses the stored outline, stitching the scaled contour. Serialize stores the radii but
 * not the handle positions, which EnumPointData works out again before reporting them.
 */
#include "designobjects/fillobjects/CurvedCrosshatchFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

#include "designobjects/base/FillShapePreparation.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/specialityfills/CurvedCrossHatchFill.h"
#include "fundamentals/BaseArchiver.h"
#include "maths/Angles.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

// Degrees to radians, with pi taken to ten digits.
constexpr double kDegree = KyvSoftware::Maths::kDegreesToRadiansTenDigitPi;
// Serves both as the group name and as the stem of the point names, "curveRadius.0" to
// "curveRadius.3".
const char kCurveRadius[] = "curveRadius";

// Rounds halves away from zero and saturates instead of overflowing: 2.5 gives 3, -2.5 gives -3
// and 1e12 gives INT_MAX. NaN fails the comparison with INT_MIN, so it returns there and does not
// reach the cast.
int RoundAway(double v) {
  const double r = v > 0 ? std::trunc(v + 0.5) : -std::trunc(0.5 - v);
  if (!(r > INT_MIN)) return INT_MIN;  // also NaN
  return r < INT_MAX ? static_cast<int>(r) : INT_MAX;
}

// A radius as the geometry takes it: not finite reads as the default, others -1 to 1.
float SaneRadius(float r) {
  // Has to come before the clamp, which would hand NaN on. An infinite radius also becomes 0.5
  // here, not 1 or -1.
  if (!std::isfinite(r)) return 0.5f;
  return std::clamp(r, -1.0f, 1.0f);
}

// Axis-aligned bounds in which top is the smallest y and bottom the largest. Without points they
// stay zero, and the handles worked out from them fall together on the origin.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

Box BoundsOf(const PointI* points, int count) {
  Box box;
  if (points == nullptr || count <= 0) return box;
  box = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    box.left = std::min(box.left, points[i].x);
    box.right = std::max(box.right, points[i].x);
    box.top = std::min(box.top, points[i].y);
    box.bottom = std::max(box.bottom, points[i].y);
  }
  return box;
}

// The bounds of the turned box, not of the turned outline, so they can be wider than the shape: 0
// to 100 both ways, turned by 45 degrees, gives x from -71 to 71 and y from 0 to 141, even for a
// circle that touches the box's sides.
Box Rotated(const Box& box, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double corners[4][2] = {{static_cast<double>(box.left), static_cast<double>(box.top)},
                                {static_cast<double>(box.right), static_cast<double>(box.top)},
                                {static_cast<double>(box.right), static_cast<double>(box.bottom)},
                                {static_cast<double>(box.left), static_cast<double>(box.bottom)}};
  Box out;
  for (int i = 0; i < 4; ++i) {
    const int x = RoundAway(corners[i][0] * c - corners[i][1] * s);
    const int y = RoundAway(corners[i][0] * s + corners[i][1] * c);
    // The first corner seeds the result; growing it from the zero box would pull the origin into
    // the bounds.
    if (i == 0) {
      out = {x, y, x, y};
      continue;
    }
    out.left = std::min(out.left, x);
    out.right = std::max(out.right, x);
    out.top = std::min(out.top, y);
    out.bottom = std::max(out.bottom, y);
  }
  return out;
}

// Turned back into the shape's frame: by -angle.
std::array<float, 2> TurnBack(float x, float y, double angle) {
  const float c = static_cast<float>(std::cos(angle));
  const float s = static_cast<float>(std::sin(angle));
  return {x * c + y * s, y * c - x * s};
}

float Distance(const std::array<float, 2>& a, const std::array<float, 2>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

ECornerizeLastPoints CornerizeOf(const EnumPointParameters& parameters) {
  return parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints;
}

std::int32_t IndexIn(std::int32_t index, std::int32_t count) { return index >= 0 && index < count ? index : 0; }

}  // namespace

// Gives each handle the straight track it can slide along, as its two end points in the shape's
// own frame. Tracks 0 and 2 cross the left and right edges of the box turned for angle2, tracks 1
// and 3 the top and bottom edges of the box turned for angle1. A track is centred on its edge and
// reaches half the edge's length to either side.
void CurveRadiusInfo::Calculate(const PointI* points, int count, int angle1, int angle2) {
  const Box box = BoundsOf(points, count);
  const double theta1 = angle1 * kDegree;
  // The 90 degrees taken off make an upright second family the unturned case. For a box of 200 by
  // 100 at the origin and angle2 90, hh and cy are 50, so track 0 runs from (-50, 50) to (50, 50)
  // and track 2 from (150, 50) to (250, 50).
  const double theta2 = (static_cast<double>(angle2) - 90) * kDegree;
  const Box r2 = Rotated(box, theta2);
  // Widened to double before subtracting, since the difference of two extreme int bounds would
  // overflow.
  const float hh = static_cast<float>(static_cast<double>(r2.bottom) - r2.top) * 0.5f;
  const float cy = static_cast<float>(static_cast<double>(r2.top) + r2.bottom) * 0.5f;
  const float left = static_cast<float>(r2.left), right = static_cast<float>(r2.right);
  handles[0] = {TurnBack(left - hh, cy, theta2), TurnBack(left + hh, cy, theta2)};
  handles[2] = {TurnBack(right - hh, cy, theta2), TurnBack(right + hh, cy, theta2)};
  // The same for the first family, with the tracks running along y: for that box and angle1 0, hw
  // and cx are 100, so track 1 runs from (100, -100) to (100, 100) and track 3 from (100, 0) to
  // (100, 200).
  const Box r1 = Rotated(box, theta1);
  const float hw = static_cast<float>(static_cast<double>(r1.right) - r1.left) * 0.5f;
  const float cx = static_cast<float>(static_cast<double>(r1.left) + r1.right) * 0.5f;
  const float top = static_cast<float>(r1.top), bottom = static_cast<float>(r1.bottom);
  handles[1] = {TurnBack(cx, top - hw, theta1), TurnBack(cx, top + hw, theta1)};
  handles[3] = {TurnBack(cx, bottom - hw, theta1), TurnBack(cx, bottom + hw, theta1)};
}

void CalculateCurveRadiusPoints(const std::array<float, 4>& radii, std::array<PointI, 4>& handlePoints,
                                std::array<int, 4>& values, const PointI* points, int count, int angle1,
                                int angle2) {
  CurveRadiusInfo info;
  info.Calculate(points, count, angle1, angle2);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& [p, q] = info.handles[i];
    // Maps the radius to a share of the track: -1 is its first end, 0 the middle on the box edge,
    // 1 its second end.
    const float t = (SaneRadius(radii[i]) + 1.0f) * 0.5f;
    const std::array<float, 2> h = {p[0] * (1 - t) + q[0] * t, p[1] * (1 - t) + q[1] * t};
    // The signed distance from the middle of the track, negative towards its first end. With a
    // track from (-50, 50) to (50, 50) and a radius of 0.5, t is 0.75, the handle lies at (25, 50)
    // and the value is 75 - 50 = 25.
    values[i] = RoundAway(Distance(p, h) - 0.5f * Distance(p, q));
    handlePoints[i] = {RoundAway(h[0]), RoundAway(h[1])};
  }
}

SCurvedCrosshatchFill::SCurvedCrosshatchFill() : m_params(std::make_unique<CurvedCrosshatchParameters>()) {}

// Delegates first so that m_params exists before the points are set.
SCurvedCrosshatchFill::SCurvedCrosshatchFill(const PointI* points, PointTypeView kinds, int count)
    : SCurvedCrosshatchFill() {
  SetFillPoints(points, kinds, count);
}

void SCurvedCrosshatchFill::SetDefaults() {
  // The handle positions follow from the outline and are no setting, so they are carried over the
  // reset.
  const std::array<PointI, 4> handles = m_params->curveRadiusPoints;
  *m_params = CurvedCrosshatchParameters{};
  m_params->curveRadiusPoints = handles;
  isSingleRun = true;
  motifWidth = 80;
  motifHeight = 80;
  motifMinimumGap = 0;
  motifFitToLine = false;
  motifId = 575;
  motifReverse = false;
  motifMirror = false;
  motifKerning = false;
}

// The order of the tests matters: 90 and 90 are both equal and mirrored (90 = 180 - 90) and count
// as equal, type 2. A second angle of -1 gives 2 as well, 0 and 90 give 0, 60 and 120 give 1, 60
// and 150 give 3. The 64-bit copies keep 180 - b from overflowing.
int SCurvedCrosshatchFill::DetermineAngleType() const {
  const std::int64_t a = m_params->angle1, b = m_params->angle2;
  if (b == -1 || a == b) return 2;
  if (a == 0 && b == 90) return 0;
  if (a == 180 - b) return 1;
  return 3;
}

void SCurvedCrosshatchFill::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                                     const EnumPointParameters& parameters) {
  // Runs for whatever name is given; the code after it acts on the curve radius handles alone.
  SetPointAreaTypeCommon(point, p, kind, true, CornerizeOf(parameters));
  const MyObjShapeWithHoles& shape = *GetShape();
  if (point == nullptr || p == nullptr || !shape.outline || shape.outline->points.empty()) return;
  const std::string name = point;
  const std::vector<PointI>& outline = shape.outline->points;
  for (int i = 0; i < 4; ++i) {
    const std::string handle = std::string(kCurveRadius) + "." + std::to_string(i);
    // Compares the start of the name, so anything that follows the handle's name is ignored.
    if (name.compare(0, handle.size(), handle) != 0) continue;
    CurveRadiusInfo info;
    info.Calculate(outline.data(), static_cast<int>(outline.size()), m_params->angle1, m_params->angle2);
    const auto& [a, b] = info.handles[static_cast<std::size_t>(i)];
    const double dx = static_cast<double>(b[0]) - a[0], dy = static_cast<double>(b[1]) - a[1];
    const double length2 = dx * dx + dy * dy;
    // Stands for a track without length, as with a one-point outline, where the division below
    // would be by zero; the radius then becomes 0.
    double t = 0.5;
    // Projects the point onto the track, so movement across it has no effect. On the track from
    // (-50, 50) to (50, 50) a drag to (25, 70) gives t = 75 * 100 / 10000 = 0.75 and a radius of
    // 0.5. Beyond the ends the clamp below holds the radius at -1 or 1.
    if (std::sqrt(length2) >= 1e-8) t = ((p->x - static_cast<double>(a[0])) * dx + (p->y - static_cast<double>(a[1])) * dy) / length2;
    m_params->curveRadius[static_cast<std::size_t>(i)] = static_cast<float>(std::clamp(2 * t - 1, -1.0, 1.0));
    SetDirty(true);
  }
}

void SCurvedCrosshatchFill::EnumPointData(EnumPointCallback callback, const char* group,
                                          const EnumPointParameters& parameters) {
  // An empty group name means the same as none: the handles are reported along with the common
  // points.
  if (group != nullptr && *group == '\0') group = nullptr;
  EnumPointDataAreaTypeCommon(callback, group, parameters, eCurveClosed, CornerizeOf(parameters), true);
  const MyObjShapeWithHoles& shape = *GetShape();
  if (!shape.outline || shape.outline->points.empty()) return;
  if (group != nullptr && std::strcmp(group, kCurveRadius) != 0) return;
  const std::vector<PointI>& outline = shape.outline->points;
  std::array<int, 4> values{};
  // Refreshes the stored positions first, because the outline, the angles or the radii may have
  // changed since they were last worked out.
  CalculateCurveRadiusPoints(m_params->curveRadius, m_params->curveRadiusPoints, values, outline.data(),
                             static_cast<int>(outline.size()), m_params->angle1, m_params->angle2);
  EnumData data;
  data.points = m_params->curveRadiusPoints.data();
  data.count = 4;
  data.type = EnumData::eSeparatePoints;
  data.flags = EnumData::kStartEndIndex;
  // The callback gets the stored positions themselves and may move them. Returning false leaves
  // the radii as they were.
  if (!callback(kCurveRadius, data, this)) return;
  // All four go back through SetPoint, moved or not, from a copy that stays fixed during the
  // calls. A handle pulled off its track is put back on it at the next enumeration, since the
  // radius is what counts.
  const std::array<PointI, 4> moved = m_params->curveRadiusPoints;
  for (int i = 0; i < 4; ++i) {
    const std::string name = std::string(kCurveRadius) + "." + std::to_string(i);
    SetPoint(name.c_str(), &moved[static_cast<std::size_t>(i)], CurvePointType{}, EnumPointParameters{});
  }
}

std::vector<std::pair<int, std::string>> SCurvedCrosshatchFill::ExposedPoints() const {
  return {{7, "outline"}, {8, "hole"}, {3, kCurveRadius}, {1, "startEndIndex"}};
}

std::unique_ptr<MyObject> SCurvedCrosshatchFill::Create() const { return std::make_unique<SCurvedCrosshatchFill>(); }

// Takes over the settings but not the shape, which Clone copies separately. A source of another
// type is ignored without a change. The parameters are copied by value, so the two objects share
// nothing.
void SCurvedCrosshatchFill::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SCurvedCrosshatchFill*>(source);
  if (other == nullptr || !other->m_params) return;
  *m_params = *other->m_params;
  isSingleRun = other->isSingleRun;
  motifWidth = other->motifWidth;
  motifHeight = other->motifHeight;
  motifMinimumGap = other->motifMinimumGap;
  motifFitToLine = other->motifFitToLine;
  motifId = other->motifId;
  motifReverse = other->motifReverse;
  motifMirror = other->motifMirror;
  motifKerning = other->motifKerning;
}

std::unique_ptr<MyObject> SCurvedCrosshatchFill::Clone() const {
  const MyObjShapeWithHoles& shape = *GetShape();
  std::unique_ptr<SCurvedCrosshatchFill> copy;
  if (shape.outline) {
    // The kinds go over as a bare pointer with the number of points as their count, so the two
    // lists are checked against each other first.
    shape.outline->CheckKinds();
    copy = std::make_unique<SCurvedCrosshatchFill>(shape.outline->points.data(),
                                                   PointTypeView{nullptr, shape.outline->kinds.data()},
                                                   static_cast<int>(shape.outline->points.size()));
  } else {
    copy = std::make_unique<SCurvedCrosshatchFill>();
  }
  CopyShapeInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

// Both branches must keep the same field order and widths; note that the motif height comes before
// the width. The angles take 16 signed bits, which keeps a second angle of -1 intact.
void SCurvedCrosshatchFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  CurvedCrosshatchParameters& p = *m_params;
  if (archiver.IsStoring()) {
    // One bit per switch: reverse with single run, for example, is stored as 1 + 16 = 17.
    const std::uint8_t flags = static_cast<std::uint8_t>((motifReverse ? 1 : 0) | (motifMirror ? 2 : 0) |
                                                         (motifFitToLine ? 4 : 0) | (motifKerning ? 8 : 0) |
                                                         (isSingleRun ? 16 : 0));
    archiver << p.spacing << static_cast<std::int16_t>(p.angle1) << static_cast<std::int16_t>(p.angle2)
             << p.innerStitchLength << static_cast<std::uint32_t>(p.stitchType);
    for (const float r : p.curveRadius) archiver << r;
    archiver << static_cast<std::uint32_t>(motifHeight) << static_cast<std::uint32_t>(motifWidth)
             << static_cast<std::uint32_t>(motifId) << static_cast<std::uint32_t>(motifMinimumGap) << flags;
    GetShape()->Serialize(archiver);
    return;
  }
  // Refuses a newer schema before a field is read, so the object keeps its old settings in that
  // case.
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  p.spacing = ReadFieldChecked<std::uint32_t>(archiver);
  p.angle1 = ReadFieldChecked<std::int16_t>(archiver);
  p.angle2 = ReadFieldChecked<std::int16_t>(archiver);
  p.innerStitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  p.stitchType = static_cast<ECurvedCrosshatchFillType>(ReadFieldChecked<std::uint32_t>(archiver));
  // Stored radii are brought into range on the way in: 3 becomes 1 and NaN becomes 0.5.
  for (float& r : p.curveRadius) r = SaneRadius(ReadFieldChecked<float>(archiver));
  motifHeight = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  motifWidth = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  motifId = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  motifMinimumGap = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  const std::uint8_t flags = ReadFieldChecked<std::uint8_t>(archiver);
  motifReverse = (flags & 1) != 0;
  motifMirror = (flags & 2) != 0;
  motifFitToLine = (flags & 4) != 0;
  motifKerning = (flags & 8) != 0;
  isSingleRun = (flags & 16) != 0;
  GetShape()->Serialize(archiver);
}

void SCurvedCrosshatchFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SCurvedCrosshatchFill");
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SCurvedCrosshatchFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SCurvedCrosshatchFill::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

void SCurvedCrosshatchFill::StitchShapeImpl(ICreateStitchesContext& ctx) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline) return;
  std::vector<PointI> points;
  std::vector<std::int32_t> kinds, sizes;
  PrepareScaledShapeInfo(points, kinds, sizes, ctx.GetSx(), ctx.GetSy(), *shape);
  if (points.empty() || sizes.empty() || sizes[0] <= 0) return;
  // Bounded by the size of the first contour, so that an index cannot land on a point of a hole;
  // one out of range falls back to point 0.
  const std::int32_t startIndex = IndexIn(shape->startIndex, sizes[0]);
  const std::int32_t endIndex = IndexIn(shape->endIndex, sizes[0]);
  // Comes before the engine runs, so the needle is down at the start point before the first line.
  CStitchManager::EnsureNeedleDown(ctx, points[static_cast<std::size_t>(startIndex)], eNeedleDownAlways);

  const CurvedCrosshatchParameters& p = *m_params;
  std::array<PointI, 4> handles{};
  std::array<int, 4> values{};
  // Worked out from the scaled points, so the bulges match the size being stitched. The positions
  // are a by-product here and are not used further.
  CalculateCurveRadiusPoints(p.curveRadius, handles, values, points.data(), sizes[0], p.angle1, p.angle2);

  KyvSoftware::CCurvedCrossHatchFill engine;
  engine.SetShapePoints(points, kinds, sizes, startIndex, endIndex, false, false);
  // A negative angle is passed as -1.0 whatever its value.
  engine.firstAngle = p.angle1 >= 0 ? p.angle1 * kDegree : -1.0;
  // Adding 270 gives the same direction as the 90 degrees taken off in Calculate, but keeps the
  // result from going negative: an angle of 0 becomes 270 rather than -90 and cannot be mixed up
  // with the -1.0 for no angle.
  engine.secondAngle = p.angle2 >= 0 ? (static_cast<double>(p.angle2) + 270) * kDegree : -1.0;
  engine.spacing = static_cast<int>(p.spacing);
  engine.stitchLength = static_cast<int>(p.innerStitchLength);
  engine.stitchType = static_cast<int>(p.stitchType);
  // In the order handle 0, 2, 1, 3: the second family's pair, then the first's.
  engine.secondStartBulge = values[0];
  engine.secondEndBulge = values[2];
  engine.firstStartBulge = values[1];
  engine.firstEndBulge = values[3];
  if (p.stitchType != eCurvedCrosshatchMotif) {
    engine.MakeStitches(ctx);
    return;
  }
  // The motif settings matter for this stitch type alone; the stitch length is the one the other
  // types use too.
  MotifParameters::MotifLineParams motif;
  motif.motifId = static_cast<std::uint32_t>(motifId);
  motif.motifWidth = static_cast<std::uint32_t>(motifWidth);
  motif.motifHeight = static_cast<std::uint32_t>(motifHeight);
  motif.reverse = motifReverse;
  motif.mirror = motifMirror;
  motif.minimumGap = static_cast<std::uint32_t>(motifMinimumGap);
  motif.fitToLine = motifFitToLine;
  motif.stitchType = isSingleRun ? MotifParameters::MotifLineParams::eSingleRun
                                 : MotifParameters::MotifLineParams::eTripleRun;
  motif.stitchLength = p.innerStitchLength;
  motif.kerning = motifKerning;
  engine.MakeMotifStitches(ctx, motif);
}

}  // namespace ShapeListObjects
