/*
 * Turns open lines of points into running, double, triple and cutwork stitches, and edits,
 * archives, copies and converts those lines. The base line object keeps points and kinds as two
 * parallel lists addressed as the group "outline", and its stitching scales the points, then hands
 * them to a virtual step where the stitch type picks the run. A plain run can also be planned
 * ahead for one scale and sewn later; the plan and the direct path must use the same run kind and
 * settings to give the same stitches. Reading clears the line first and rejects unknown schemas.
 */
#include "designobjects/lineobjects/LineObjects.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/base/PointSetting.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/SinglePointObject.h"
#include "fundamentals/BaseArchiver.h"
#include "maths/Angles.h"
#include "zr4/emb/ColourEffects.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CE_CutworkNeedle;
using KyvSoftware::Zr4::CEmbStitch;

// The name of the single point group of a line. Point names are this name, a dot and an index, so
// kOutlinePrefix has to change with it.
const std::string sOutline = "outline";

namespace {

constexpr char kOutlinePrefix[] = "outline.";
// The length of kOutlinePrefix without its terminator. Callers skip this many characters to reach
// the index, so "outline.3" leaves "3"; a mismatch would cut into the index or leave the dot in
// front of it.
constexpr std::size_t kOutlinePrefixLength = 8;

// Only the prefix is tested; the text behind it is left to the edit helpers. The bare group name
// "outline" has no dot and does not pass. Callers must test this before they add the prefix length
// to the pointer.
bool IsOutlinePoint(const char* name) {
  return name != nullptr && std::strncmp(name, kOutlinePrefix, kOutlinePrefixLength) == 0;
}

bool IsOutlineGroup(const char* name) { return name != nullptr && sOutline == name; }

// The view borrows the line's kinds, so it must not outlive them or be used after that list is
// resized. A line without kinds gives a null pointer.
PointTypeView ViewOf(const MyObjPtsWithCorners& line) {
  PointTypeView view;
  view.curveKinds = line.kinds.empty() ? nullptr : line.kinds.data();
  return view;
}

// Matches the exact object type, not just the C++ class. SDoubleStitchZZR derives from
// SDoubleStitch, so the cast alone would accept one as a plain double stitch; comparing ObjectName
// first keeps the two apart. A null source gives null.
template <class T>
const T* SameType(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != T::kObjectType) return nullptr;
  return dynamic_cast<const T*>(source);
}

// The kinds at which a line may begin or end. For a point of another kind the end search below
// moves on to its neighbour.
bool CanEndLine(ECurvePointType kind) {
  return kind == eCurvePoint || kind == eCornerPoint || kind == eBezierCorner ||
         kind == eBezierSmooth || kind == eBezierSymmetric;
}

void WriteStitchLength(IKeyValueTreeWriter& writer, std::uint32_t stitchLength) {
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
}

void WritePointData(IKeyValueTreeWriter& writer, const MyObject& object) {
  WriteSelfPointData(writer, "pointData", object, StandardSelfPointFilter);
}

}  // namespace

// ---- shared functions

FirstLastPointIndexPath MakeFirstLastPointIndexPath(const MyObjPtsWithCorners& line,
                                                    EFirstLastIndexType which,
                                                    const StrPointIx& group) {
  // The path starts as not found and stays so for fewer than two points, for a selector that is
  // neither first nor last, and when neither candidate can end a line.
  FirstLastPointIndexPath path;
  const std::size_t n = line.points.size();
  if (n < 2) return path;
  std::array<std::size_t, 2> candidates{};
  if (which == eFirstIndex) {
    candidates = {0, 1};
  } else if (which == eLastIndex) {
    // Just the outermost point and its neighbour are tried, from the end inwards: for 5 points
    // index 4, then index 3. The check for two points above keeps n - 2 from wrapping round.
    candidates = {n - 1, n - 2};
  } else {
    return path;
  }
  for (const std::size_t index : candidates) {
    if (index >= line.kinds.size()) throw std::out_of_range("Bad access in MyObjPtsWithCorners");
    if (!CanEndLine(line.kinds[index])) continue;
    path.found = true;
    path.name = (group / static_cast<long long>(index)).str();
    path.index = static_cast<int>(index);
    // This points into the line's own list, so it is valid only until the points are resized or
    // replaced.
    path.point = &line.points[index];
    return path;
  }
  return path;
}

// The form for callers that want just the point and perhaps its name. The name is written only
// when a point is found; otherwise the caller's string keeps its old text.
const PointI* GetFirstLastPointIndexPath(const MyObjPtsWithCorners* line, std::string* name,
                                         EFirstLastIndexType which, const StrPointIx& group) {
  if (line == nullptr) return nullptr;
  const FirstLastPointIndexPath path = MakeFirstLastPointIndexPath(*line, which, group);
  if (!path.found) return nullptr;
  if (name != nullptr) *name = path.name;
  return path.point;
}

// Replaces the whole outline or does nothing: the checks come before the assignment, so a false
// result leaves the line as it was. A count of 0 is valid even with null points and empties the
// line.
bool ModifyPointGroup_LineType(MyObjPtsWithCorners* line, const char* name, const PointI* points,
                               PointTypeView kinds, int count, EModifyPointGroupOperation operation) {
  if (line == nullptr || operation != eReplacePointGroup || !IsOutlineGroup(name)) return false;
  if (count < 0 || (count > 0 && points == nullptr)) return false;
  *line = MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count));
  return true;
}

void SetLinePointsImpl(MyObject& object, const PointI* points, PointTypeView kinds, int count) {
  // A line takes its room once rather than growing a point at a time.
  if (auto* line = dynamic_cast<SLineObject*>(&object); line != nullptr && count > 0) {
    MyObjPtsWithCorners& list = *line->points;
    list.points.reserve(list.points.size() + static_cast<std::size_t>(count));
    list.kinds.reserve(list.kinds.size() + static_cast<std::size_t>(count));
  }
  // Points go in one at a time through the object's own InsertPoint, so this works for other
  // object types too. The first refusal ends the loop, and the points inserted before it stay in
  // the object.
  for (int i = 0; i < count; ++i) {
    CurvePointType kind;
    kind.curveKind = kinds[static_cast<std::size_t>(i)];
    if (!object.InsertPoint("outline.-1", points[i], kind, eInsertAsGiven)) return;
  }
}

EKyvCurveHandling CurveHandlingFromAreaConnection(const ICreateStitchesContext&) {
  return eKyvCurveToPixels;
}

// Gives a bit mask, bit 0 for needle 1 up to bit 3 for needle 4. Each interval spans 60 degrees,
// while their centres lie 45 degrees apart, so neighbours overlap by 15 degrees and a direction
// there selects two needles: 20 degrees lies in -30 to 30 and in 15 to 75, which gives 2 | 4 = 6.
// Both limits are inclusive. Opposite directions select the same needles, as 0 and 180 both do
// needle 2.
unsigned CutworkNeedlesForDirection(double degrees) {
  struct Interval {
    double from;
    double to;
  };
  static constexpr Interval kNeedle1[] = {{-75, -15}, {105, 165}};
  static constexpr Interval kNeedle2[] = {{-30, 30}, {150, 210}, {-210, -150}};
  static constexpr Interval kNeedle3[] = {{15, 75}, {-165, -105}};
  static constexpr Interval kNeedle4[] = {{60, 120}, {-120, -60}};
  auto within = [degrees](const auto& intervals) {
    for (const Interval& interval : intervals) {
      if (degrees >= interval.from && degrees <= interval.to) return true;
    }
    return false;
  };
  unsigned needles = 0;
  if (within(kNeedle1)) needles |= 1u;
  if (within(kNeedle2)) needles |= 2u;
  if (within(kNeedle3)) needles |= 4u;
  if (within(kNeedle4)) needles |= 8u;
  return needles;
}

namespace {

// The cutting direction at needle point i in degrees: along the line at the ends, else
// along the bisector-like chord that weighs both neighbours alike. The needle points
// start with their first point twice, so an end takes its direction from the nearest
// point that differs from it (a diagonal line would otherwise start at 0 degrees).
double DirectionAt(const std::vector<PointI>& points, std::size_t i) {
  // At least two points are needed, since the end cases read a neighbour without checking that
  // there is one; CutScaledLine makes sure of this.
  const std::size_t n = points.size();
  auto diff = [](const PointI& a, const PointI& b) {
    return std::array<double, 2>{static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y};
  };
  std::array<double, 2> d{};
  if (i == 0) {
    std::size_t next = 1;
    while (next + 1 < n && points[next] == points[0]) ++next;
    d = diff(points[next], points[0]);
  } else if (i == n - 1) {
    std::size_t previous = i - 1;
    while (previous > 0 && points[previous] == points[i]) --previous;
    d = diff(points[i], points[previous]);
  } else {
    const auto f = diff(points[i + 1], points[i]);
    const auto b = diff(points[i - 1], points[i]);
    const double ff = f[0] * f[0] + f[1] * f[1];
    const double bb = b[0] * b[0] + b[1] * b[1];
    d = f;
    if (ff > 1e-8 && bb > 1e-8) {
      // Scaling b to the length of f before subtracting stops the longer neighbour from
      // dominating. With neighbours (0, 0) and (10, 20) around (10, 0), f is (0, 20), b is (-10,
      // 0) and k is 2, so v is (20, 20), which is 45 degrees; the plain chord would give about 63.
      const double k = std::sqrt(ff / bb);
      const std::array<double, 2> v{f[0] - b[0] * k, f[1] - b[1] * k};
      // Where the line doubles straight back on itself f and the scaled b cancel out. The
      // direction to the next point, already in d, then stands.
      if (std::fabs(v[0]) > 1e-8 || std::fabs(v[1]) > 1e-8) d = v;
    }
  }
  return std::atan2(d[1], d[0]) * KyvSoftware::Maths::kRadiansToDegrees;
}

double Distance(const PointI& a, const PointI& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// ---- SLineObject

SLineObject::SLineObject() : points(std::make_unique<MyObjPtsWithCorners>()) {}

// The delegated constructor creates the point list first, so it exists even when this one returns
// early. The length is taken before that return, so a line without points still gets its stitch
// length.
SLineObject::SLineObject(const PointI* source, PointTypeView kinds, int count,
                         KyvSoftware::optional<int> length)
    : SLineObject() {
  if (length.has_value()) stitchLength = static_cast<std::uint32_t>(*length);
  if (count <= 0 || source == nullptr) return;
  if (!kinds.HasKinds()) throw std::out_of_range("Bad access in MyObjPtsWithCorners");
  *points = MyObjPtsWithCorners(source, kinds, static_cast<std::size_t>(count));
  // When the line starts with a curve or corner point, both ends become corners, whatever kind the
  // last point had: curve, curve, curve turns into corner, curve, corner. A line that starts with
  // any other kind keeps its kinds as given.
  if (points->kinds[0] == eCurvePoint || points->kinds[0] == eCornerPoint) {
    points->kinds.back() = eCornerPoint;
    points->kinds.front() = eCornerPoint;
  }
}

SLineObject::~SLineObject() = default;

// The object is marked dirty only after the shared function reports a replacement, so a refused
// request leaves the flag alone.
bool SLineObject::ModifyPointGroup(const char* group, const PointI* newPoints, PointTypeView kinds,
                                   int count, EModifyPointGroupOperation operation) {
  if (!ModifyPointGroup_LineType(points.get(), group, newPoints, kinds, count, operation)) return false;
  SetDirty(true);
  return true;
}

bool SLineObject::DeletePointGroup(const char* group) {
  return SRunningStitch::DeleteOutlineImpl(points.get(), group);
}

bool SLineObject::DeletePoint(const char* point) {
  if (!IsOutlinePoint(point)) return false;
  if (!DeletePoint_Impl(point + kOutlinePrefixLength, points.get(), {2, 6}, false).done) return false;
  SetDirty(true);
  return true;
}

bool SLineObject::InsertPoint(const char* point, PointI p, CurvePointType kind,
                              EInsertPointMode mode) {
  if (!IsOutlinePoint(point)) return false;
  if (InsertPoint_Impl(point + kOutlinePrefixLength, points.get(), p, kind, mode, false) != eEditDone) {
    return false;
  }
  SetDirty(true);
  return true;
}

// The helper gets the bare index text and the effective kind, and its result decides whether the
// object becomes dirty. A name outside the outline is ignored without an error, as the method has
// no result to report it.
void SLineObject::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                           const EnumPointParameters&) {
  if (!IsOutlinePoint(point)) return;
  if (SetPointFn_Outline(points.get(), point + kOutlinePrefixLength, p, kind.Effective())) {
    SetDirty(true);
  }
}

void SLineObject::EnumPointData(EnumPointCallback callback, const char* group,
                                const EnumPointParameters&) {
  // A null or empty group name asks for everything, which for a line is just the outline.
  if (group != nullptr && *group != '\0' && !IsOutlineGroup(group)) return;
  if (points->points.empty()) return;
  points->CheckKinds();
  EnumData data;
  // The callback works on the object's own lists, not on copies, and may edit points in place; it
  // returns true to have the object marked dirty. CheckKinds runs first because the one count
  // given here covers both lists.
  data.points = points->points.data();
  data.curveKinds = points->kinds.data();
  data.count = static_cast<std::uint32_t>(points->points.size());
  data.type = EnumData::eOpenLine;
  data.flags = EnumData::kShapePoints;
  if (!callback) throw std::bad_function_call();
  if (callback(sOutline.c_str(), data, this)) SetDirty(true);
}

std::vector<std::pair<int, std::string>> SLineObject::ExposedPoints() const {
  return {{1, sOutline}};
}

const PointI* SLineObject::GetFirstPoint(std::string* name) const {
  return GetFirstLastPointIndexPath(points.get(), name, eFirstIndex, StrPointIx(sOutline));
}

const PointI* SLineObject::GetLastPoint(std::string* name) const {
  return GetFirstLastPointIndexPath(points.get(), name, eLastIndex, StrPointIx(sOutline));
}

const PointI* SLineObject::GetPoints() const {
  return points->points.empty() ? nullptr : points->points.data();
}

const ECurvePointType* SLineObject::GetCorners() const {
  return points->kinds.empty() ? nullptr : points->kinds.data();
}

int SLineObject::GetCount() const { return static_cast<int>(points->points.size()); }

// The common frame for the direct path: set the current object, scale the points, check the kinds,
// then let the stitch type sew through StitchScaledLine. An empty line ends before the kinds are
// checked and adds no stitches.
void SLineObject::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
  const std::vector<PointI> scaled = points->GetScaledPoints(context.GetSx(), context.GetSy());
  if (scaled.empty()) return;
  points->CheckKinds();
  StitchScaledLine(context, scaled);
}

// The scaled points are paired by index with the kinds of the unscaled line, so the scaled list
// must still have one entry for each point of the line.
void SLineObject::RunScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled,
                                ERunType run,
                                IStitchManager_RunningStitches::DoubleParams params) const {
  const CCurveRep curve(scaled.data(), ViewOf(*points), scaled.size(), false);
  // The needle has to be down at the true start of the curve before the run is added, so this
  // comes before the service call. The prepared path keeps the same order.
  CStitchManager::EnsureNeedleDown(context, curve.GetTruePoint0(), eNeedleDownAlways);
  const auto service = MakeRunningStitchesObj();
  service->RunDblTripleStitch(context, curve, static_cast<int>(stitchLength), run, params);
}

namespace {

// A plain run's needle points for one scale; the sewing into the context is left.
class LineRunPlan final : public PreparedStitches {
 public:
  double sx = 1.0;
  double sy = 1.0;
  // False means that the line was empty when planned. Such a plan is still valid and sews nothing,
  // unlike a null plan, which sends the caller back to CreateStitches.
  bool hasPoints = false;
  PointI needleDownAt{0, 0};
  PlannedRun run;
};

}  // namespace

// Does the part of RunScaledLine that needs no context, with the same curve, length and run
// settings; change the two together. Null means that the line can't be planned, as with a cutwork
// line, whose PlainRunOfLine is empty.
std::unique_ptr<PreparedStitches> SLineObject::PrepareStitches(double sx, double sy) const {
  const KyvSoftware::optional<PlainRun> kind = PlainRunOfLine();
  // A line short of kinds fails where it is sewn, as it would unprepared.
  if (!kind.has_value() || points->kinds.size() < points->points.size()) return nullptr;
  auto plan = std::make_unique<LineRunPlan>();
  plan->sx = sx;
  plan->sy = sy;
  const std::vector<PointI> scaled = points->GetScaledPoints(sx, sy);
  if (scaled.empty()) return plan;
  plan->hasPoints = true;
  const CCurveRep curve(scaled.data(), ViewOf(*points), scaled.size(), false);
  plan->needleDownAt = curve.GetTruePoint0();
  plan->run = PlanRun(curve, static_cast<int>(stitchLength), kind->run, kind->params);
  return plan;
}

void SLineObject::CreateStitchesPrepared(ICreateStitchesContext& context,
                                         const PreparedStitches* prepared) const {
  const auto* plan = dynamic_cast<const LineRunPlan*>(prepared);
  // A plan for another scale is of no use here.
  if (plan == nullptr || plan->sx != context.GetSx() || plan->sy != context.GetSy()) {
    CreateStitches(context);
    return;
  }
  CurrentObjectScope scope(context, *this);
  if (!plan->hasPoints) return;
  // Repeats the check of the direct path, so kinds that fail there fail here before the needle
  // goes down.
  points->CheckKinds();
  CStitchManager::EnsureNeedleDown(context, plan->needleDownAt, eNeedleDownAlways);
  SewPlannedRun(context, plan->run);
}

// Converting to the type the object already has gives null rather than a copy; Clone serves for
// that. An empty line is passed on as null pointers with a count of 0, and its kinds are not
// checked.
std::unique_ptr<MyObject> SLineObject::ConvertLine(unsigned targetType) const {
  if (targetType == static_cast<unsigned>(ObjectName())) return nullptr;
  const bool empty = points->points.empty();
  PointTypeView kinds;
  kinds.curveKinds = empty ? nullptr : points->kinds.data();
  if (!empty) points->CheckKinds();
  return ConvertBetweenLineTypes(targetType, empty ? nullptr : points->points.data(), kinds,
                                 GetCount(), this);
}

// Must run before any field is read. The lists are cleared ahead of the schema test, so an object
// that throws BadSchema is left with no points but with its settings untouched.
void SLineObject::BeginReading(bool schemaRead) {
  points->points.clear();
  points->kinds.clear();
  if (!schemaRead) throw CBaseArchiver::BadSchema{};
}

// The record layout shared by the double and triple stitches: the length, then the points. The
// schema flag matters only when reading.
void SLineObject::SerializeLengthAndPoints(CBaseArchiver& archiver, bool schemaRead) {
  if (archiver.IsStoring()) {
    archiver << stitchLength;
    points->Serialize(archiver);
    return;
  }
  BeginReading(schemaRead);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  points->Serialize(archiver);
}

// ---- SRunningStitch

SRunningStitch::SRunningStitch(const PointI* source, PointTypeView kinds, int count,
                               KyvSoftware::optional<int> length)
    : SLineObjectT(source, kinds, count, length) {}

// Clears both lists together to keep them parallel. An outline that is already empty counts as
// nothing deleted and gives false.
bool SRunningStitch::DeleteOutlineImpl(MyObjPtsWithCorners* line, const char* group) {
  if (line == nullptr || !IsOutlineGroup(group) || line->points.empty()) return false;
  line->points.clear();
  line->kinds.clear();
  return true;
}

std::unique_ptr<MyObject> SRunningStitch::Create() const { return std::make_unique<SRunningStitch>(); }

void SRunningStitch::CopyProperties(const MyObject* source) {
  const auto* running = SameType<SRunningStitch>(source);
  if (running == nullptr) return;
  stitchLength = running->stitchLength;
  isCutworkNeedle = running->isCutworkNeedle;
  cutworkLeaveTabs = running->cutworkLeaveTabs;
  cutworkType = running->cutworkType;
  cutworkTabDistance = running->cutworkTabDistance;
}

std::unique_ptr<MyObject> SRunningStitch::ConvertObject(unsigned targetType, unsigned) const {
  return ConvertLine(targetType);
}

// The copy is built through the constructor, so its corner rule for the end points applies to the
// copy as well. The settings follow from CopyProperties, which is why a new setting must be added
// there to survive cloning.
std::unique_ptr<MyObject> SRunningStitch::Clone() const {
  points->CheckKinds();
  auto copy = std::make_unique<SRunningStitch>(points->points.data(), ViewOf(*points), GetCount());
  copy->CopyProperties(this);
  return copy;
}

// An empty result asks for no adjustment. The layout written by Serialize is the same in both
// cases; just the schema number differs.
KyvSoftware::optional<unsigned> SRunningStitch::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 2u;
  return {};
}

void SRunningStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << stitchLength;
    points->Serialize(archiver);
    archiver << static_cast<std::uint8_t>(isCutworkNeedle ? 1 : 0)
             << static_cast<std::uint8_t>(cutworkLeaveTabs ? 1 : 0) << cutworkTabDistance
             << cutworkType;
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  BeginReading(schema >= 1 && schema <= 3);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  points->Serialize(archiver);
  // Schema 1 ends after the points. The cutwork settings then keep the values the object already
  // had, so reading into a fresh object leaves their defaults. Schemas 2 and 3 share one layout.
  if (schema == 1) return;
  isCutworkNeedle = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  cutworkLeaveTabs = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  cutworkTabDistance = ReadFieldChecked<std::int32_t>(archiver);
  cutworkType = ReadFieldChecked<std::int32_t>(archiver);
}

void SRunningStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SRunningStitch");
  WriteStitchLength(writer, stitchLength);
  writer.WriteKeyValue("cutworkLeaveTabs", ToString(cutworkLeaveTabs));
  writer.WriteKeyValue("cutworkTabDistance", ToString(cutworkTabDistance));
  writer.WriteKeyValue("cutworkType", ToString(cutworkType));
  writer.WriteKeyValue("isCutworkNeedle", ToString(isCutworkNeedle));
  WritePointData(writer, *this);
}

void SRunningStitch::StitchScaledLine(ICreateStitchesContext& context,
                                      const std::vector<PointI>& scaled) const {
  if (isCutworkNeedle) {
    CutScaledLine(context, scaled);
    return;
  }
  RunScaledLine(context, scaled, eRunTypeRunning, {0, false});
}

// Must agree with StitchScaledLine, since PrepareStitches plans from this and never calls that. A
// cutwork line gives nothing here, because it changes colours and picks needles while sewing.
KyvSoftware::optional<SLineObject::PlainRun> SRunningStitch::PlainRunOfLine() const {
  if (isCutworkNeedle) return {};
  return PlainRun{eRunTypeRunning, {0, false}};
}

void SRunningStitch::CutScaledLine(ICreateStitchesContext& context,
                                   const std::vector<PointI>& scaled) const {
  const int count = static_cast<int>(scaled.size());
  const int length = static_cast<int>(stitchLength);
  std::vector<PointI> needlePoints;
  if (cutworkLeaveTabs) {
    const auto service = MakeRunningStitchesObj();
    needlePoints = service->RunningStitchWithTabs(scaled.data(), ViewOf(*points), count, length, true,
                                                  cutworkTabDistance / 2, cutworkTabDistance, 20);
  } else {
    const CCurveRep curve(scaled.data(), ViewOf(*points), scaled.size(), false);
    const std::vector<PointI>& pixels = curve.Polyline(true).first;
    CStitchManager::RunningStitchFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), length,
                                               needlePoints, true);
  }

  std::array<std::vector<PointI>, 4> groups;
  // Type 0 ignores direction and cuts the whole line twice, with needle 1 and then needle 2. For
  // the other types each needle point goes to the needles that suit its direction, so a point in
  // an overlap lands in two groups, and a group may hold points that were not neighbours on the
  // line.
  if (cutworkType == 0) {
    groups[0] = needlePoints;
    groups[1] = needlePoints;
  } else if (needlePoints.size() >= 2) {
    // A lone needle point has no direction and is cut by no needle.
    for (std::size_t i = 0; i < needlePoints.size(); ++i) {
      const unsigned needles = CutworkNeedlesForDirection(DirectionAt(needlePoints, i));
      for (unsigned k = 0; k < 4; ++k) {
        if ((needles & (1u << k)) != 0) groups[k].push_back(needlePoints[i]);
      }
    }
  }

  CEmbThread kept;
  // The colour in use has to be fetched before the first needle change, because it is put back
  // after the cutting.
  context.GetRecentColours(1, &kept);
  // The longest step that still counts as a cut. With a stitch length of 25 the limit is 65: a
  // step of 60 is added as visible, one of 70 as not visible.
  const double visibleUpTo = static_cast<double>(stitchLength) + 40.0;
  bool cut = false;
  for (unsigned k = 0; k < 4; ++k) {
    const std::vector<PointI>& group = groups[k];
    if (group.empty()) continue;
    auto needle = std::make_shared<CE_CutworkNeedle>();
    needle->needle = static_cast<std::uint8_t>(k + 1);
    CEmbThread thread = needle->AsEmbThread();
    thread.colourEffect = needle;
    CStitchManager::ColourOutPut(context, thread, group.front());
    // Starts at 1 because the colour change above was already given the first point of the group.
    for (std::size_t i = 1; i < group.size(); ++i) {
      // The moves over tabs and between separate runs are not cuts.
      const bool visible = Distance(group[i - 1], group[i]) <= visibleUpTo;
      context.Add(CEmbStitch(group[i], EmbStitchType::Normal, true, visible));
    }
    cut = true;
  }
  // The earlier thread is restored only if a needle was selected, so a line that cuts nothing adds
  // no colour change.
  if (cut) CStitchManager::ColourOutPut(context, kept);
}

void SRunningStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SRunningStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- SDoubleStitch

SDoubleStitch::SDoubleStitch(const PointI* source, PointTypeView kinds, int count,
                             KyvSoftware::optional<int> length)
    : SLineObjectT(source, kinds, count, length) {}

// The second pass brings a double run back to its start, so its last point is the first one of the
// line. The search is the same as for GetFirstPoint, including the step to index 1 when point 0
// can't end a line.
const PointI* SDoubleStitch::GetLastPoint(std::string* name) const {
  return GetFirstLastPointIndexPath(points.get(), name, eFirstIndex, StrPointIx(sOutline));
}

std::unique_ptr<MyObject> SDoubleStitch::Create() const { return std::make_unique<SDoubleStitch>(); }

void SDoubleStitch::CopyProperties(const MyObject* source) {
  if (const auto* line = SameType<SDoubleStitch>(source)) stitchLength = line->stitchLength;
}

std::unique_ptr<MyObject> SDoubleStitch::ConvertObject(unsigned targetType, unsigned) const {
  return ConvertLine(targetType);
}

std::unique_ptr<MyObject> SDoubleStitch::Clone() const {
  points->CheckKinds();
  auto copy = std::make_unique<SDoubleStitch>(points->points.data(), ViewOf(*points), GetCount());
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SDoubleStitch::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 1u;
  return {};
}

void SDoubleStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  const unsigned schema = std::get<0>(tuple);
  SerializeLengthAndPoints(archiver, schema == 1 || schema == 2);
}

void SDoubleStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SDoubleStitch");
  WriteStitchLength(writer, stitchLength);
  WritePointData(writer, *this);
}

void SDoubleStitch::StitchScaledLine(ICreateStitchesContext& context,
                                     const std::vector<PointI>& scaled) const {
  RunScaledLine(context, scaled, eRunTypeDouble, {0, false});
}

// Same run kind and parameters as in StitchScaledLine above; a change to one needs the same change
// in the other, or prepared and direct sewing would differ.
KyvSoftware::optional<SLineObject::PlainRun> SDoubleStitch::PlainRunOfLine() const {
  return PlainRun{eRunTypeDouble, {0, false}};
}

void SDoubleStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SDoubleStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- SDoubleStitchZZR

SDoubleStitchZZR::SDoubleStitchZZR(const PointI* source, PointTypeView kinds, int count)
    : SDoubleStitch(source, kinds, count) {}

std::unique_ptr<MyObject> SDoubleStitchZZR::Create() const {
  return std::make_unique<SDoubleStitchZZR>();
}

void SDoubleStitchZZR::CopyProperties(const MyObject* source) {
  const auto* line = SameType<SDoubleStitchZZR>(source);
  if (line == nullptr) return;
  stitchLength = line->stitchLength;
  zigzagWidth = line->zigzagWidth;
  isLinkingStitch = line->isLinkingStitch;
}

std::unique_ptr<MyObject> SDoubleStitchZZR::ConvertObject(unsigned targetType, unsigned) const {
  return ConvertLine(targetType);
}

std::unique_ptr<MyObject> SDoubleStitchZZR::Clone() const {
  points->CheckKinds();
  auto copy = std::make_unique<SDoubleStitchZZR>(points->points.data(), ViewOf(*points), GetCount());
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SDoubleStitchZZR::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SDoubleStitchZZR::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // Unlike the plain double stitch, all three settings come before the points. The linking value
    // is stored as a full 32-bit number, although stitching looks at its lowest bit alone.
    archiver << stitchLength << zigzagWidth << isLinkingStitch;
    points->Serialize(archiver);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  BeginReading(schema <= 1);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  zigzagWidth = ReadFieldChecked<std::uint32_t>(archiver);
  isLinkingStitch = ReadFieldChecked<std::uint32_t>(archiver);
  points->Serialize(archiver);
}

void SDoubleStitchZZR::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SDoubleStitchZZR");
  WriteStitchLength(writer, stitchLength);
  writer.WriteKeyValue("isLinkingStitch", ToString((isLinkingStitch & 1u) != 0));
  writer.WriteKeyValue("zigzagWidth", ToString(zigzagWidth));
  WritePointData(writer, *this);
}

// Takes its settings from PlainRunOfLine, so the direct and prepared paths can't drift apart. The
// dereference needs no test because that method gives a value in both of its cases.
void SDoubleStitchZZR::StitchScaledLine(ICreateStitchesContext& context,
                                        const std::vector<PointI>& scaled) const {
  const PlainRun kind = *PlainRunOfLine();
  RunScaledLine(context, scaled, kind.run, kind.params);
}

KyvSoftware::optional<SLineObject::PlainRun> SDoubleStitchZZR::PlainRunOfLine() const {
  IStitchManager_RunningStitches::DoubleParams params{0, false};
  // A width of 0 means an ordinary double run, and the linking setting then has no effect.
  // Otherwise only bit 0 of it counts: 3 links, 2 does not.
  if (zigzagWidth != 0) {
    params = {static_cast<int>(zigzagWidth), (isLinkingStitch & 1u) != 0};
  }
  return PlainRun{eRunTypeDouble, params};
}

void SDoubleStitchZZR::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SDoubleStitchZZR::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- STripleStitch

STripleStitch::STripleStitch(const PointI* source, PointTypeView kinds, int count,
                             KyvSoftware::optional<int> length)
    : SLineObjectT(source, kinds, count, length) {}

std::unique_ptr<MyObject> STripleStitch::Create() const { return std::make_unique<STripleStitch>(); }

void STripleStitch::CopyProperties(const MyObject* source) {
  if (const auto* line = SameType<STripleStitch>(source)) stitchLength = line->stitchLength;
}

std::unique_ptr<MyObject> STripleStitch::ConvertObject(unsigned targetType, unsigned) const {
  return ConvertLine(targetType);
}

// Builds an empty object and inserts the points instead of using the constructor with points, so
// the constructor's corner rule is not applied to the copy. Each successful insertion also marks
// the copy dirty.
std::unique_ptr<MyObject> STripleStitch::Clone() const {
  points->CheckKinds();
  auto copy = std::make_unique<STripleStitch>();
  SetLinePointsImpl(*copy, points->points.data(), ViewOf(*points), GetCount());
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> STripleStitch::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 1u;
  return {};
}

void STripleStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  const unsigned schema = std::get<0>(tuple);
  SerializeLengthAndPoints(archiver, schema == 1 || schema == 2);
}

void STripleStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "STripleStitch");
  WriteStitchLength(writer, stitchLength);
  WritePointData(writer, *this);
}

void STripleStitch::StitchScaledLine(ICreateStitchesContext& context,
                                     const std::vector<PointI>& scaled) const {
  RunScaledLine(context, scaled, eRunTypeTriple, {0, false});
}

// Has to name the same run as StitchScaledLine above, as the plan is made from this alone.
KyvSoftware::optional<SLineObject::PlainRun> STripleStitch::PlainRunOfLine() const {
  return PlainRun{eRunTypeTriple, {0, false}};
}

void STripleStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void STripleStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
