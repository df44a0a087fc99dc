/*
 * Stitches, stores, edits and converts the older column, feather and circle shapes. The four-point
 * and eight-point kinds keep their points in a list managed by LegacyColumnObject; since a list
 * can be built or loaded with another length, code that indexes it asks HasFixedCount first. The
 * circle kinds hold named points instead and need no such check. Every CreateStitches opens an
 * ObjectFrame, scales a copy of the points and passes that copy to CStitchManager, so the stored
 * points stay in design coordinates. Conversions of columns and feathers go through the satin
 * helpers below or straight to a sibling legacy type, while the circles convert to nothing.
 */
#include "designobjects/lineobjects/LegacyColumns.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/Lagrange4ToCardinal.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

constexpr char kColumn[] = "column";
constexpr char kColumnPrefix[] = "column.";
constexpr char kCircle[] = "circle";
constexpr char kCirclePrefix[] = "circle.";
// Length given to the closing PullBack of the straight and curved columns; the circle column uses
// the much shorter value below.
constexpr double kColumnPullBack = 80.0;
constexpr double kCirclePullBack = 8.0;
// Stitch length given to a legacy feather made by conversion. The source's own length is not
// carried over, even when the source is itself a feather.
constexpr std::uint32_t kConvertedFeatherLength = 30;
// Corner points on the end rungs of an eight-point column.
constexpr int kCurvedKinds[8] = {1, 1, 0, 0, 0, 0, 1, 1};
constexpr int kStraightKinds[4] = {1, 1, 1, 1};

// Scope guard around one CreateStitches run. The dirty flag and the old stitches are cleared
// before the object becomes the context's current one, and the destructor pops it on every way
// out, including the early return for a wrong point count and an exception. It must be a named
// local, since a temporary would pop at once.
class ObjectFrame {
 public:
  ObjectFrame(ICreateStitchesContext& context, const MyObject& object) : m_context(context) {
    object.SetDirty(false);
    object.GetStitchBuffer()->Clear();
    context.PushCurrentObject(&object);
  }
  ~ObjectFrame() { m_context.PopCurrentObject(); }
  // A copy would pop the context a second time and unbalance its stack of current objects.
  ObjectFrame(const ObjectFrame&) = delete;
  ObjectFrame& operator=(const ObjectFrame&) = delete;

 private:
  ICreateStitchesContext& m_context;
};

// The points travel through a temporary MyObjPts because the scaling lives there. The caller gets
// a separate list that it may widen without changing the object.
std::vector<PointI> Scaled(const std::vector<PointI>& points, const ICreateStitchesContext& context) {
  MyObjPts list;
  list.points = points;
  return list.GetScaledPoints(context.GetSx(), context.GetSy());
}

// Wraps the point in a one-element list so that circles are scaled by exactly the same code as
// columns.
PointI Scaled(const PointI& p, const ICreateStitchesContext& context) { return Scaled(std::vector<PointI>{p}, context)[0]; }

// Lays normal stitches from the widened end of a column back to the end point as it was before
// widening. Callers must save that point before WidenStitch moves it.
void PullBack(ICreateStitchesContext& context, const PointI& from, const PointI& to, double length) {
  CStitchManager::StitchOutPut(context, from, to, EmbStitchType::Normal, EmbStitchType::Normal, length);
}

// The setting, or its default for the marker.
std::uint32_t OrDefault(std::uint32_t value, std::uint32_t fallback) {
  return value == kLegacyDefaultMarker ? fallback : value;
}

// A null pointer or a count of zero or less gives an empty list, so a constructor without source
// points still builds an object, one that HasFixedCount then keeps out of stitching and
// conversion.
std::vector<PointI> ListOf(const PointI* points, int count) {
  if (points == nullptr || count <= 0) return {};
  return std::vector<PointI>(points, points + count);
}

int AsInt(std::uint32_t value) { return static_cast<int>(value); }

// The feather operation takes the stitch length in tenths of the stored value's unit.
int FeatherPixelStep(std::uint32_t stitchLength) {
  // The product is formed in 64 bits and capped, so a huge stored length cannot wrap to a negative
  // step. 30 gives 300; 214748364 gives 2147483640 and still fits, while 214748365 would give
  // 2147483650 and becomes INT_MAX.
  return static_cast<int>(std::min<long long>(static_cast<long long>(stitchLength) * 10, INT_MAX));
}

// x goes before y, and ReadPoint relies on that order.
void WritePoint(CBaseArchiver& archiver, const PointI& p) {
  WriteVarintCoordinate(archiver, p.x);
  WriteVarintCoordinate(archiver, p.y);
}

// Two separate statements fix the order of the reads; as arguments of a single call they could be
// evaluated in either order and swap the coordinates.
PointI ReadPoint(CBaseArchiver& archiver) {
  PointI p;
  p.x = ReadVarintCoordinate(archiver);
  p.y = ReadVarintCoordinate(archiver);
  return p;
}

// Storing works on a copy in a MyObjPts, which owns the list format. Loading replaces points only
// after the whole list has been read, so an exception halfway leaves the former list in place. The
// length is not checked here; that is left to HasFixedCount at the time of use.
void SerializeList(CBaseArchiver& archiver, std::vector<PointI>& points) {
  MyObjPts list;
  if (archiver.IsStoring()) {
    list.points = points;
    list.Serialize(archiver);
    return;
  }
  list.Serialize(archiver);
  points = std::move(list.points);
}

// The straight and the curved column keep the same record and keys, only their point
// count and name differ.
template <class Column>
void SerializeSatinColumn(Column& column, CBaseArchiver& archiver, SerializationTuple tuple) {
  // Field order is the file format: density, compensation, patternNumber, then the points. The
  // reads below must follow the same order, which differs from the parameter order of the
  // constructors.
  if (archiver.IsStoring()) {
    archiver << column.density << column.compensation << column.patternNumber;
    SerializeList(archiver, column.points);
    return;
  }
  // The schema is tested before the first read, so a record of another schema is refused with the
  // column still unchanged.
  if (std::get<0>(tuple) != Column::kSchema) throw CBaseArchiver::BadSchema{};
  column.density = ReadFieldChecked<std::uint32_t>(archiver);
  column.compensation = ReadFieldChecked<std::uint32_t>(archiver);
  column.patternNumber = ReadFieldChecked<std::uint32_t>(archiver);
  SerializeList(archiver, column.points);
}

// The record name is passed in because it differs between the two classes while the keys do not.
// The scope object must live until the point data is written, so that all entries land inside the
// record.
template <class Column>
void WriteSatinColumnKeyValue(const Column& column, IKeyValueTreeWriter& writer, const char* name) {
  KeyValueScope scope(writer, name);
  writer.WriteKeyValue("density", ToString(column.density));
  writer.WriteKeyValue("compensation", ToString(column.compensation));
  writer.WriteKeyValue("patternNumber", ToString(column.patternNumber));
  WriteSelfPointData(writer, "pointData", column, StandardSelfPointFilter);
}

// Points named "<group>.<digit>" by the single character after the prefix.
int PointDigit(const char* name, const char* prefix) {
  if (name == nullptr || std::strncmp(name, prefix, std::strlen(prefix)) != 0) return -1;
  // Reading this character is within bounds because the whole prefix has matched: at worst it is
  // the terminator, so "column." gives -1. Only one character counts, hence "column.3" gives 3 and
  // "column.12" gives 1.
  const char c = name[std::strlen(prefix)];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The name is optional. The returned pointer refers to the caller's own member, so it is good only
// as long as that object lives.
const PointI* NamedPoint(const PointI& p, std::string* name, const char* pointName) {
  if (name != nullptr) *name = pointName;
  return &p;
}

// ---- Conversions into column satins

std::unique_ptr<SContinuousSatin> ContinuousSatinOf(const std::vector<PointI>& points, const std::vector<int>& kinds,
                                                    std::uint32_t density, std::uint32_t compensation,
                                                    std::uint32_t patternNumber) {
  auto satin = std::make_unique<SContinuousSatin>();
  // The count comes from points alone, so kinds must have at least as many entries.
  satin->SetSatinPoints(points.data(), PointTypeView{kinds.data(), nullptr}, static_cast<int>(points.size()));
  satin->SetDirty(true);
  satin->densityData = Properties::FillDensityData2::FromSingleDensity(AsInt(density));
  satin->compensation = compensation;
  satin->patternNumber = patternNumber;
  return satin;
}

// The eight points as rungs, or with bit 0 of subType the two sides fitted by cardinal
// curves and interleaved again.
std::unique_ptr<SContinuousSatin> CurvedSatinOf(const std::vector<PointI>& points, unsigned subType,
                                                std::uint32_t density, std::uint32_t compensation,
                                                std::uint32_t patternNumber) {
  // Both branches index or describe exactly eight points, which is why callers test HasFixedCount
  // beforehand.
  if ((subType & 1) == 0) {
    return ContinuousSatinOf(points, std::vector<int>(std::begin(kCurvedKinds), std::end(kCurvedKinds)), density,
                             compensation, patternNumber);
  }
  // Points are stored rung by rung, so the even indices run along one side and the odd ones along
  // the other.
  const PointI sideA[4] = {points[0], points[2], points[4], points[6]};
  const PointI sideB[4] = {points[1], points[3], points[5], points[7]};
  std::vector<PointI> fitA;
  std::vector<PointI> fitB;
  Lagrange4ToCardinal(sideA, sideB, fitA, fitB);
  std::vector<PointI> rungs;
  // Pairing the fitted sides point by point restores the rung order. Both lists have the same
  // length, 4 to 6, so the satin gets 8 to 12 points; the double bound keeps the pairs complete in
  // any case.
  for (std::size_t i = 0; i < fitA.size() && i < fitB.size(); ++i) {
    rungs.push_back(fitA[i]);
    rungs.push_back(fitB[i]);
  }
  // The fit may change the number of points, so kCurvedKinds cannot be used here. Only the first
  // and last rung become corners: with five points per side there are ten entries, and 0, 1, 8 and
  // 9 are corners while 2 to 7 are curve points.
  std::vector<int> kinds(rungs.size(), eCurvePoint);
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (i < 2 || i + 2 >= kinds.size()) kinds[i] = eCornerPoint;
  return ContinuousSatinOf(rungs, kinds, density, compensation, patternNumber);
}

// Needs the eight points of a curved shape, because the kinds come from the fixed eight-entry
// table. featherSide is 0 from the two-argument-side feather below and 1 or 2 from the one-sided
// one.
std::unique_ptr<SFeatheredSatin> FeatheredSatinOf(const std::vector<PointI>& points, std::uint32_t density,
                                                  std::uint32_t stitchLength, std::uint32_t featherSide) {
  auto satin = std::make_unique<SFeatheredSatin>();
  satin->SetSatinPoints(points.data(), PointTypeView{kCurvedKinds, nullptr}, static_cast<int>(points.size()));
  satin->density = density;
  satin->stitchLength = stitchLength;
  satin->featherSide = featherSide;
  return satin;
}

// The satin is only a stepping stone: its own ConvertObject builds the result, and the caller
// drops the satin afterwards. That makes a temporary satin a valid argument, as it lives until the
// full expression ends.
std::unique_ptr<MyObject> AsComposite(const MyObject& satin, unsigned subType) {
  return satin.ConvertObject(eContinuousSatinLike, subType);
}

}  // namespace

// ---- The point list

template <ObjectTypes Type, unsigned Schema, std::size_t Count>
PointI* LegacyColumnObject<Type, Schema, Count>::GetPoints() {
  // An empty list gets one zero point so that the returned pointer can be dereferenced. The list
  // is then still too short for a column, and the pointer must not be read beyond its actual size.
  if (points.empty()) points.push_back(PointI{0, 0});
  return points.data();
}

// Moves one point addressed by name, such as "column.3". A null point, a list of the wrong length,
// a foreign prefix or a digit outside the shape ("column.5" on a four-point column) leaves the
// object untouched and its dirty flag as it was.
template <ObjectTypes Type, unsigned Schema, std::size_t Count>
void LegacyColumnObject<Type, Schema, Count>::SetPoint(const char* point, const PointI* p, CurvePointType,
                                                      const EnumPointParameters&) {
  if (p == nullptr || !HasFixedCount()) return;
  const int index = PointDigit(point, kColumnPrefix);
  if (index < 0 || static_cast<std::size_t>(index) >= Count) return;
  points[static_cast<std::size_t>(index)] = *p;
  this->SetDirty(true);
}

template <ObjectTypes Type, unsigned Schema, std::size_t Count>
void LegacyColumnObject<Type, Schema, Count>::EnumPointData(MyObject::EnumPointCallback callback, const char* group,
                                                           const EnumPointParameters&) {
  // A null or empty group asks for everything; a different group name means the request is not for
  // this shape.
  if (group != nullptr && *group != '\0' && std::strcmp(group, kColumn) != 0) return;
  EnumData data;
  // The kinds are handed out as a copy: they are the class's, not the object's.
  int kinds[Count];
  // The modulo keeps each index inside its table for both branches, as the expression is compiled
  // for either value of Count.
  for (std::size_t i = 0; i < Count; ++i) kinds[i] = Count == 4 ? kStraightKinds[i % 4] : kCurvedKinds[i % 8];
  // A list of another length is not offered for editing.
  if (HasFixedCount()) {
    // The callback gets the live list, so its edits take effect at once, whatever it returns. The
    // return value only decides whether the object is marked dirty.
    data.points = points.data();
    data.intKinds = kinds;
    data.count = static_cast<std::uint32_t>(Count);
  }
  data.type = Count == 4 ? EnumData::eStraightColumn : EnumData::eCurvedColumn;
  data.flags = EnumData::kShapePoints;
  // The callback is still made when the length is wrong, then without points, kinds or count
  // filled in.
  if (callback(kColumn, data, this)) this->SetDirty(true);
}

template <ObjectTypes Type, unsigned Schema, std::size_t Count>
std::vector<std::pair<int, std::string>> LegacyColumnObject<Type, Schema, Count>::ExposedPoints() const {
  // The group name is the same one that EnumPointData accepts and SetPoint expects before the dot.
  return {{Count == 4 ? 3 : 4, kColumn}};
}

// The name is built from the prefix that SetPoint parses, so it can be handed back to edit the
// same point. An empty list gives null and leaves name unchanged.
template <ObjectTypes Type, unsigned Schema, std::size_t Count>
const PointI* LegacyColumnObject<Type, Schema, Count>::GetFirstPoint(std::string* name) const {
  if (points.empty()) return nullptr;
  if (name != nullptr) *name = std::string(kColumnPrefix) + "0";
  return &points.front();
}

template <ObjectTypes Type, unsigned Schema, std::size_t Count>
const PointI* LegacyColumnObject<Type, Schema, Count>::GetLastPoint(std::string* name) const {
  if (points.empty()) return nullptr;
  // The index follows the actual length, so a full eight-point list gives "column.7" and a
  // four-point list "column.3".
  if (name != nullptr) *name = std::string(kColumnPrefix) + std::to_string(points.size() - 1);
  return &points.back();
}

// The member templates are defined in this source file, so each combination of type, schema and
// count must be instantiated here. A new column type without its line would fail to link.
template class LegacyColumnObject<eLegacyColumnStitch, 0, 4>;
template class LegacyColumnObject<eLegacyCurvedColumn, 0, 8>;
template class LegacyColumnObject<eLegacyCurvedFeather, 0, 8>;
template class LegacyColumnObject<eLegacyCurvedFeatherOneSide, 0, 8>;

// ---- Straight column

_Legacy_SColumnStitch::_Legacy_SColumnStitch(const PointI (&fourPoints)[4], std::uint32_t density,
                                             std::uint32_t patternNumber, std::uint32_t compensation) {
  // The argument order is density, pattern, compensation, unlike the stored record. All three are
  // plain integers, so a swap would compile unnoticed.
  SetDefaults(density, patternNumber, compensation);
  points.assign(std::begin(fourPoints), std::end(fourPoints));
}

_Legacy_SColumnStitch::_Legacy_SColumnStitch(std::uint32_t density, std::uint32_t patternNumber,
                                             std::uint32_t compensation) {
  SetDefaults(density, patternNumber, compensation);
}

// Resolves the default marker one setting at a time: marker, 2, marker gives density 4, pattern 2
// and compensation 0. Any other value, zero included, is kept as given.
void _Legacy_SColumnStitch::SetDefaults(std::uint32_t d, std::uint32_t pattern, std::uint32_t c) {
  density = OrDefault(d, 4);
  patternNumber = OrDefault(pattern, 0);
  compensation = OrDefault(c, 0);
}

std::unique_ptr<MyObject> _Legacy_SColumnStitch::Create() const { return std::make_unique<_Legacy_SColumnStitch>(); }

// Copies the settings but not the points, which Clone adds by itself. A null source or one of
// another type is ignored without an error.
void _Legacy_SColumnStitch::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const _Legacy_SColumnStitch*>(source);
  if (other == nullptr) return;
  density = other->density;
  compensation = other->compensation;
  patternNumber = other->patternNumber;
}

std::unique_ptr<MyObject> _Legacy_SColumnStitch::ConvertObject(unsigned targetType, unsigned subType) const {
  // Only the two satin targets are offered. Everything else, and a list of the wrong length, gives
  // null, so callers must test the result.
  if (!HasFixedCount() || (targetType != eContinuousSatin && targetType != eContinuousSatinLike)) return nullptr;
  auto satin = ContinuousSatinOf(points, std::vector<int>(std::begin(kStraightKinds), std::end(kStraightKinds)),
                                 density, compensation, patternNumber);
  // The plain satin ignores subType; only the composite conversion passes it on.
  if (targetType == eContinuousSatin) return satin;
  return AsComposite(*satin, subType);
}

std::unique_ptr<MyObject> _Legacy_SColumnStitch::Clone() const {
  auto copy = std::make_unique<_Legacy_SColumnStitch>();
  copy->CopyProperties(this);
  // A list of another length is not carried over; the copy then keeps the points its default
  // constructor gave it. The curved kinds copy their list whatever its length.
  if (HasFixedCount()) copy->points = points;
  return copy;
}

KyvSoftware::optional<unsigned> _Legacy_SColumnStitch::AdjustedWriteSchema(SerializationTuple) const { return {}; }

void _Legacy_SColumnStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  SerializeSatinColumn(*this, archiver, tuple);
}

void _Legacy_SColumnStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  WriteSatinColumnKeyValue(*this, writer, "_Legacy_SColumnStitch");
}

void _Legacy_SColumnStitch::CreateStitches(ICreateStitchesContext& context) const {
  // Opened before the length test on purpose: an object with a wrong number of points still loses
  // its old stitches and dirty flag.
  ObjectFrame frame(context, *this);
  if (!HasFixedCount()) return;
  std::vector<PointI> p = Scaled(points, context);
  // Saved before widening, because WidenStitch moves p[3] and the pull-back needs the original
  // end.
  const PointI kept = p[3];
  // Widens the two end rungs, points 0 and 1 and points 2 and 3. With zero compensation nothing
  // moves, so the pull-back at the end is skipped as well.
  if (compensation != 0) {
    CStitchManager::WidenStitch(p[0], p[1], AsInt(compensation));
    CStitchManager::WidenStitch(p[2], p[3], AsInt(compensation));
  }
  // Must come after widening, so that the needle goes down where the widened column really begins.
  CStitchManager::EnsureNeedleDown(context, p[0], eNeedleDownAlways);
  CStitchManager::ColumnStitch(context, p.data(), AsInt(density), patternNumber);
  if (compensation != 0) PullBack(context, p[3], kept, kColumnPullBack);
}

// AcceptIfVisitorOf works from the static type of *this, so each class needs its own pair of
// overrides; one inherited version would present the base type to the visitor.
void _Legacy_SColumnStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void _Legacy_SColumnStitch::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- Curved column

_Legacy_SCurvedColumn::_Legacy_SCurvedColumn(const PointI* source, std::uint32_t d, std::uint32_t pattern,
                                             std::uint32_t c, int count)
    : density(d), compensation(c), patternNumber(pattern) {
  // Unlike the straight column, the settings above are stored exactly as passed, without replacing
  // the default marker.
  points = ListOf(source, count);
}

std::unique_ptr<MyObject> _Legacy_SCurvedColumn::Create() const { return std::make_unique<_Legacy_SCurvedColumn>(); }

void _Legacy_SCurvedColumn::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const _Legacy_SCurvedColumn*>(source);
  if (other == nullptr) return;
  density = other->density;
  compensation = other->compensation;
  patternNumber = other->patternNumber;
}

// Null for a wrong length or an unlisted target. The length test also covers the fixed count of 8
// passed along with points.data() below.
std::unique_ptr<MyObject> _Legacy_SCurvedColumn::ConvertObject(unsigned targetType, unsigned subType) const {
  if (!HasFixedCount()) return nullptr;
  switch (targetType) {
    case eContinuousSatin:
      return CurvedSatinOf(points, subType, density, compensation, patternNumber);
    case eContinuousSatinLike:
      // subType serves twice: its bit 0 picks between raw and fitted rungs, and then the whole
      // value goes on to the satin's conversion.
      return AsComposite(*CurvedSatinOf(points, subType, density, compensation, patternNumber), subType);
    case eLegacyCurvedFeather:
      // Feathers have no compensation or pattern, so both are lost here, and converting back to a
      // column sets them to 0.
      return std::make_unique<_Legacy_SCurvedFeather>(points.data(), density, kConvertedFeatherLength, 8);
    case eLegacyCurvedFeatherOneSide:
      return std::make_unique<_Legacy_SCurvedFeatherOneSide>(points.data(), density, kConvertedFeatherLength, 0, 8);
    default:
      return nullptr;
  }
}

std::unique_ptr<MyObject> _Legacy_SCurvedColumn::Clone() const {
  auto copy = std::make_unique<_Legacy_SCurvedColumn>();
  copy->CopyProperties(this);
  copy->points = points;
  return copy;
}

KyvSoftware::optional<unsigned> _Legacy_SCurvedColumn::AdjustedWriteSchema(SerializationTuple) const { return {}; }

void _Legacy_SCurvedColumn::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  SerializeSatinColumn(*this, archiver, tuple);
}

void _Legacy_SCurvedColumn::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  WriteSatinColumnKeyValue(*this, writer, "_Legacy_SCurvedColumn");
}

void _Legacy_SCurvedColumn::CreateStitches(ICreateStitchesContext& context) const {
  ObjectFrame frame(context, *this);
  if (!HasFixedCount()) return;
  std::vector<PointI> p = Scaled(points, context);
  const PointI kept = p[7];
  // All four rungs are widened, (0,1), (2,3), (4,5) and (6,7), so the compensation follows the
  // entire curve and not just its ends.
  if (compensation != 0)
    for (std::size_t i = 0; i < 8; i += 2) CStitchManager::WidenStitch(p[i], p[i + 1], AsInt(compensation));
  CStitchManager::EnsureNeedleDown(context, p[0], eNeedleDownAlways);
  CStitchManager::CurvedColumn(context, p.data(), AsInt(density), patternNumber);
  // p[7] is now the widened end and kept the one from before, so the thread finishes on the
  // unwidened shape.
  if (compensation != 0) PullBack(context, p[7], kept, kColumnPullBack);
}

void _Legacy_SCurvedColumn::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void _Legacy_SCurvedColumn::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- Curved feather

_Legacy_SCurvedFeather::_Legacy_SCurvedFeather(const PointI* source, std::uint32_t d, std::uint32_t length, int count)
    : density(d), stitchLength(length) {
  // The initializer list keeps density and length unchanged; only the points pass through a check.
  points = ListOf(source, count);
}

std::unique_ptr<MyObject> _Legacy_SCurvedFeather::Create() const { return std::make_unique<_Legacy_SCurvedFeather>(); }

void _Legacy_SCurvedFeather::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const _Legacy_SCurvedFeather*>(source);
  if (other == nullptr) return;
  density = other->density;
  stitchLength = other->stitchLength;
}

// The stored stitchLength reaches only the composite target. A one-sided feather gets the fixed
// conversion length and side 0, and a curved column gets zero compensation and pattern.
std::unique_ptr<MyObject> _Legacy_SCurvedFeather::ConvertObject(unsigned targetType, unsigned subType) const {
  if (!HasFixedCount()) return nullptr;
  switch (targetType) {
    case eContinuousSatinLike:
      return AsComposite(*FeatheredSatinOf(points, density, stitchLength, 0), subType);
    case eLegacyCurvedFeatherOneSide:
      return std::make_unique<_Legacy_SCurvedFeatherOneSide>(points.data(), density, kConvertedFeatherLength, 0, 8);
    case eLegacyCurvedColumn:
      return std::make_unique<_Legacy_SCurvedColumn>(points.data(), density, 0, 0, 8);
    default:
      return nullptr;
  }
}

std::unique_ptr<MyObject> _Legacy_SCurvedFeather::Clone() const {
  auto copy = std::make_unique<_Legacy_SCurvedFeather>();
  copy->CopyProperties(this);
  copy->points = points;
  return copy;
}

KyvSoftware::optional<unsigned> _Legacy_SCurvedFeather::AdjustedWriteSchema(SerializationTuple) const { return {}; }

void _Legacy_SCurvedFeather::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << density << stitchLength;
    SerializeList(archiver, points);
    return;
  }
  // Emptying the list before the schema test means that a refused or interrupted load leaves no
  // old points behind, and the object then produces no stitches. The other types keep their former
  // points in that case.
  points.clear();
  if (std::get<0>(tuple) != kSchema) throw CBaseArchiver::BadSchema{};
  density = ReadFieldChecked<std::uint32_t>(archiver);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  SerializeList(archiver, points);
}

void _Legacy_SCurvedFeather::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "_Legacy_SCurvedFeather");
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void _Legacy_SCurvedFeather::CreateStitches(ICreateStitchesContext& context) const {
  ObjectFrame frame(context, *this);
  if (!HasFixedCount()) return;
  const std::vector<PointI> p = Scaled(points, context);
  CStitchManager::EnsureNeedleDown(context, p[0], eNeedleDownAlways);
  // The final 0 stands where the one-sided feather passes 1 or -1. There is no compensation, so
  // neither widening nor a pull-back is needed.
  CStitchManager::FeatherColumn(context, p.data(), AsInt(density), FeatherPixelStep(stitchLength), 0);
}

void _Legacy_SCurvedFeather::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void _Legacy_SCurvedFeather::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- One-sided curved feather

_Legacy_SCurvedFeatherOneSide::_Legacy_SCurvedFeatherOneSide(const PointI* source, std::uint32_t d,
                                                             std::uint32_t length, std::int32_t s, int count)
    : side(s), density(d), stitchLength(length) {
  points = ListOf(source, count);
}

// Turns the stored side into the engine's sign, depending on which end of the first rung has the
// larger y. With side 1, heights 100 and 40 give 1, and 40 and 100 give -1. Any other side value
// gives the opposite signs, and equal heights count as y0 not being larger.
int _Legacy_SCurvedFeatherOneSide::FeatherSide(int y0, int y1) const {
  if (side == 1) return y0 > y1 ? 1 : -1;
  return y0 > y1 ? -1 : 1;
}

std::unique_ptr<MyObject> _Legacy_SCurvedFeatherOneSide::Create() const {
  return std::make_unique<_Legacy_SCurvedFeatherOneSide>();
}

// side is copied along with the settings, although its effect depends on the points of the object
// that receives it.
void _Legacy_SCurvedFeatherOneSide::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const _Legacy_SCurvedFeatherOneSide*>(source);
  if (other == nullptr) return;
  side = other->side;
  density = other->density;
  stitchLength = other->stitchLength;
}

std::unique_ptr<MyObject> _Legacy_SCurvedFeatherOneSide::ConvertObject(unsigned targetType, unsigned subType) const {
  if (!HasFixedCount()) return nullptr;
  switch (targetType) {
    case eContinuousSatinLike: {
      const bool rising = points[0].y < points[1].y;
      // The composite numbers its sides 1 and 2. With side 1, heights 40 and 100 on the first rung
      // give 1, and 100 and 40 give 2; side -1 swaps the two. Any other side value keeps 1
      // whatever the heights.
      std::uint32_t featherSide = 1;
      if (side == 1) featherSide = rising ? 1 : 2;
      if (side == -1) featherSide = rising ? 2 : 1;
      return AsComposite(*FeatheredSatinOf(points, density, stitchLength, featherSide), subType);
    }
    case eLegacyCurvedFeather:
      // The side has no counterpart in the two remaining legacy targets and is dropped.
      return std::make_unique<_Legacy_SCurvedFeather>(points.data(), density, kConvertedFeatherLength, 8);
    case eLegacyCurvedColumn:
      return std::make_unique<_Legacy_SCurvedColumn>(points.data(), density, 0, 0, 8);
    default:
      return nullptr;
  }
}

std::unique_ptr<MyObject> _Legacy_SCurvedFeatherOneSide::Clone() const {
  auto copy = std::make_unique<_Legacy_SCurvedFeatherOneSide>();
  copy->CopyProperties(this);
  copy->points = points;
  return copy;
}

KyvSoftware::optional<unsigned> _Legacy_SCurvedFeatherOneSide::AdjustedWriteSchema(SerializationTuple) const {
  return {};
}

void _Legacy_SCurvedFeatherOneSide::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // side leads the record as a signed 32-bit value and must be read first, and signed, to bring
    // back -1.
    archiver << side << density << stitchLength;
    SerializeList(archiver, points);
    return;
  }
  if (std::get<0>(tuple) != kSchema) throw CBaseArchiver::BadSchema{};
  side = ReadFieldChecked<std::int32_t>(archiver);
  density = ReadFieldChecked<std::uint32_t>(archiver);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  SerializeList(archiver, points);
}

void _Legacy_SCurvedFeatherOneSide::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "_Legacy_SCurvedFeatherOneSide");
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("side", ToString(side));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void _Legacy_SCurvedFeatherOneSide::CreateStitches(ICreateStitchesContext& context) const {
  ObjectFrame frame(context, *this);
  if (!HasFixedCount()) return;
  const std::vector<PointI> p = Scaled(points, context);
  CStitchManager::EnsureNeedleDown(context, p[0], eNeedleDownAlways);
  // The heights are taken from the scaled points, so a scale that flips the y axis also flips the
  // sign handed to the engine.
  CStitchManager::FeatherColumn(context, p.data(), AsInt(density), FeatherPixelStep(stitchLength),
                                FeatherSide(p[0].y, p[1].y));
}

void _Legacy_SCurvedFeatherOneSide::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void _Legacy_SCurvedFeatherOneSide::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- Circle column

_Legacy_SCircleColumn::_Legacy_SCircleColumn(PointI p0, PointI p1, PointI p2, std::uint32_t d, std::uint32_t pattern,
                                             std::uint32_t c)
    : _Legacy_SCircleColumn(d, pattern, c) {
  // Set after the delegated constructor has resolved the default markers, so both ways of building
  // the object treat the settings alike.
  P0 = p0;
  P1 = p1;
  P2 = p2;
}

// Parameters come as density, pattern, compensation while the members are listed in another order;
// Clone depends on the parameter order.
_Legacy_SCircleColumn::_Legacy_SCircleColumn(std::uint32_t d, std::uint32_t pattern, std::uint32_t c)
    : density(OrDefault(d, 4)), compensation(OrDefault(c, 0)), patternNumber(OrDefault(pattern, 0)) {}

void _Legacy_SCircleColumn::SetPoint(const char* point, const PointI* p, CurvePointType, const EnumPointParameters&) {
  if (p == nullptr) return;
  // The exposed numbering differs from the member names: "circle.0" is P1, "circle.1" is P2 and
  // "circle.2" is P0. EnumPointData, GetFirstPoint and GetLastPoint use the same mapping, so a
  // change here has to be made in all of them.
  PointI* const targets[3] = {&P1, &P2, &P0};
  const int index = PointDigit(point, kCirclePrefix);
  if (index < 0 || index > 2) return;
  *targets[index] = *p;
  SetDirty(true);
}

void _Legacy_SCircleColumn::EnumPointData(EnumPointCallback callback, const char* group, const EnumPointParameters&) {
  if (group != nullptr && *group != '\0' && std::strcmp(group, kCircle) != 0) return;
  // The exposed order needs an array of its own, so the callback edits a copy. Unlike the column
  // lists, changes reach the object only if the callback returns true.
  PointI copy[3] = {P1, P2, P0};
  EnumData data;
  data.points = copy;
  data.count = 3;
  data.type = EnumData::eCircle;
  data.flags = EnumData::kShapePoints;
  if (!callback(kCircle, data, this)) return;
  // Written back in exactly the order of the copy above; another order would rotate the points on
  // every edit.
  P1 = copy[0];
  P2 = copy[1];
  P0 = copy[2];
  SetDirty(true);
}

std::vector<std::pair<int, std::string>> _Legacy_SCircleColumn::ExposedPoints() const { return {{2, kCircle}}; }

std::unique_ptr<MyObject> _Legacy_SCircleColumn::Create() const { return std::make_unique<_Legacy_SCircleColumn>(); }

void _Legacy_SCircleColumn::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const _Legacy_SCircleColumn*>(source);
  if (other == nullptr) return;
  density = other->density;
  compensation = other->compensation;
  patternNumber = other->patternNumber;
}

// There is no conversion for any target, so the answer is null whatever is asked.
std::unique_ptr<MyObject> _Legacy_SCircleColumn::ConvertObject(unsigned, unsigned) const { return nullptr; }

std::unique_ptr<MyObject> _Legacy_SCircleColumn::Clone() const {
  // Passes the settings through the constructor, so a stored value equal to the default marker
  // would come out as its default in the clone.
  return std::make_unique<_Legacy_SCircleColumn>(P0, P1, P2, density, patternNumber, compensation);
}

KyvSoftware::optional<unsigned> _Legacy_SCircleColumn::AdjustedWriteSchema(SerializationTuple) const { return {}; }

void _Legacy_SCircleColumn::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << density << compensation << patternNumber;
    // Stored in member order P0, P1, P2, not in the exposed order. No count is written, since
    // there are always three points.
    for (const PointI& p : {P0, P1, P2}) WritePoint(archiver, p);
    return;
  }
  if (std::get<0>(tuple) != kSchema) throw CBaseArchiver::BadSchema{};
  density = ReadFieldChecked<std::uint32_t>(archiver);
  compensation = ReadFieldChecked<std::uint32_t>(archiver);
  patternNumber = ReadFieldChecked<std::uint32_t>(archiver);
  P0 = ReadPoint(archiver);
  P1 = ReadPoint(archiver);
  P2 = ReadPoint(archiver);
}

void _Legacy_SCircleColumn::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "_Legacy_SCircleColumn");
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("compensation", ToString(compensation));
  writer.WriteKeyValue("patternNumber", ToString(patternNumber));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

// The names follow the exposed numbering, so P0 is "circle.2" here and P2 is "circle.1" below.
const PointI* _Legacy_SCircleColumn::GetFirstPoint(std::string* name) const { return NamedPoint(P0, name, "circle.2"); }

const PointI* _Legacy_SCircleColumn::GetLastPoint(std::string* name) const { return NamedPoint(P2, name, "circle.1"); }

void _Legacy_SCircleColumn::CreateStitches(ICreateStitchesContext& context) const {
  ObjectFrame frame(context, *this);
  PointI p[3] = {Scaled(P0, context), Scaled(P1, context), Scaled(P2, context)};
  const PointI kept = p[2];
  // Only p[0] and p[2] are spread apart; p[1] keeps its place. p[2] had to be saved first for the
  // pull-back.
  if (compensation != 0) CStitchManager::WidenStitch(p[0], p[2], AsInt(compensation));
  CStitchManager::EnsureNeedleDown(context, p[0], eNeedleDownAlways);
  // The engine gets the points in member order, not in the order shown for editing.
  CStitchManager::CircleColumn(context, p, AsInt(density), patternNumber);
  if (compensation != 0) PullBack(context, p[2], kept, kCirclePullBack);
}

void _Legacy_SCircleColumn::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void _Legacy_SCircleColumn::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- Circle stitch

_Legacy_SCircleStitch::_Legacy_SCircleStitch(PointI p0, PointI p1, std::uint32_t length)
    : stitchLength(length), P0(p0), P1(p1) {}

void _Legacy_SCircleStitch::SetPoint(const char* point, const PointI* p, CurvePointType, const EnumPointParameters&) {
  if (p == nullptr || point == nullptr || std::strncmp(point, kCirclePrefix, std::strlen(kCirclePrefix)) != 0) return;
  // '0' selects P1 and any other character P0, which agrees with the order in EnumPointData, where
  // P1 comes first.
  const char c = point[std::strlen(kCirclePrefix)];
  (c == '0' ? P1 : P0) = *p;
  SetDirty(true);
}

void _Legacy_SCircleStitch::EnumPointData(EnumPointCallback callback, const char* group, const EnumPointParameters&) {
  if (group != nullptr && *group != '\0' && std::strcmp(group, kCircle) != 0) return;
  // A copy again, because the exposed order is P1, P0; edits are dropped unless the callback
  // returns true.
  PointI copy[2] = {P1, P0};
  EnumData data;
  data.points = copy;
  data.count = 2;
  data.type = EnumData::eCircle;
  data.flags = EnumData::kShapePoints;
  if (!callback(kCircle, data, this)) return;
  P1 = copy[0];
  P0 = copy[1];
  SetDirty(true);
}

std::vector<std::pair<int, std::string>> _Legacy_SCircleStitch::ExposedPoints() const { return {{1, kCircle}}; }

std::unique_ptr<MyObject> _Legacy_SCircleStitch::Create() const { return std::make_unique<_Legacy_SCircleStitch>(); }

void _Legacy_SCircleStitch::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const _Legacy_SCircleStitch*>(source);
  if (other != nullptr) stitchLength = other->stitchLength;
}

std::unique_ptr<MyObject> _Legacy_SCircleStitch::ConvertObject(unsigned, unsigned) const { return nullptr; }

std::unique_ptr<MyObject> _Legacy_SCircleStitch::Clone() const {
  // The constructor takes the points first and the length last, and stores the length without any
  // default marker handling.
  return std::make_unique<_Legacy_SCircleStitch>(P0, P1, stitchLength);
}

KyvSoftware::optional<unsigned> _Legacy_SCircleStitch::AdjustedWriteSchema(SerializationTuple) const { return {}; }

void _Legacy_SCircleStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // The length comes first, then P0 and P1, and loading mirrors this after the schema test.
    archiver << stitchLength;
    WritePoint(archiver, P0);
    WritePoint(archiver, P1);
    return;
  }
  if (std::get<0>(tuple) != kSchema) throw CBaseArchiver::BadSchema{};
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  P0 = ReadPoint(archiver);
  P1 = ReadPoint(archiver);
}

void _Legacy_SCircleStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "_Legacy_SCircleStitch");
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

const PointI* _Legacy_SCircleStitch::GetFirstPoint(std::string* name) const { return NamedPoint(P0, name, "circle.1"); }

// The same point as GetFirstPoint, name included: the object reports that it ends where it starts,
// so whatever follows it connects from P0.
const PointI* _Legacy_SCircleStitch::GetLastPoint(std::string* name) const { return NamedPoint(P0, name, "circle.1"); }

void _Legacy_SCircleStitch::CreateStitches(ICreateStitchesContext& context) const {
  ObjectFrame frame(context, *this);
  const PointI p[2] = {Scaled(P0, context), Scaled(P1, context)};
  // The needle goes down at P0, matching what GetFirstPoint reports as the start.
  CStitchManager::EnsureNeedleDown(context, p[0], eNeedleDownAlways);
  CStitchManager::CircleStitch(context, p, AsInt(stitchLength));
}

void _Legacy_SCircleStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void _Legacy_SCircleStitch::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

}  // namespace ShapeListObjects
