/*
 * Forwards the work of a composite to the single object it wraps. Point and group names that start
 * with the emboss name are handled here, on the list GetSelfEmboss() returns; other names go to
 * the inner object, and a point edit that succeeds marks the composite dirty. Changes of type go
 * through the inner object's ConvertObject, whose result replaces it when there is one. Storing
 * writes the nested object and then the emboss lines, and reading has to follow the same order.
 * Two free functions at the end build a column from raw points and read the number that ends a
 * name.
 */
#include "designobjects/lineobjects/ContinuousSatinLike.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <tuple>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/base/PointSetting.h"
#include "designobjects/base/ShapePointGroups.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/RichelieuBarsObject.h"
#include "designobjects/lineobjects/TaperedMotifsObject.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/ScopeGuard.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

// Without the dot, so that it matches the whole group as well as a single line in it; names of
// points are matched with kEmbossPrefix instead.
const std::string& EmbossGroup() {
  static const std::string name = "emboss";
  return name;
}
constexpr char kEmbossPrefix[] = "emboss.";

// Composites nest object records; a hostile file must not exhaust the stack.
constexpr unsigned kMaxReadDepth = 64;
// One count per thread, so composites being read on different threads do not use up each other's
// depth.
thread_local unsigned readDepth = 0;

}  // namespace

// ---- Own operations

void SContinuousSatinLike::Apply(std::unique_ptr<MyObject> source) {
  if (inner == nullptr || source == nullptr) return;
  // With equal types the inner object stays and just takes over the settings. Otherwise it is
  // converted first, so that by the time CopyProperties runs both sides have the type of the
  // source.
  if (inner->ObjectName() == source->ObjectName()) {
    inner->CopyProperties(source.get());
  } else if (std::unique_ptr<MyObject> converted =
                 inner->ConvertObject(static_cast<unsigned>(source->ObjectName()), 0)) {
    inner = std::move(converted);
    inner->CopyProperties(source.get());
  }
  SetDirty(true);
}

bool SContinuousSatinLike::MakeSameCompositeType(MyObject& other, unsigned second) {
  // The composite itself is turned away first, as its inner object already has the type that would
  // be asked for.
  if (&other == this || inner == nullptr || other.ObjectName() != eContinuousSatinLike) return false;
  const SContinuousSatinLike* like = other.GetAsContinuousSatinLike();
  if (like == nullptr || like->inner == nullptr) return false;
  std::unique_ptr<MyObject> converted =
      inner->ConvertObject(static_cast<unsigned>(like->inner->ObjectName()), second);
  // Tested before the move: assigning an empty result would destroy the inner object and leave the
  // composite with nothing.
  if (converted == nullptr) return false;
  inner = std::move(converted);
  return true;
}

bool SContinuousSatinLike::ConvertInternalSatin(unsigned type, unsigned second) {
  if (inner == nullptr) return false;
  std::unique_ptr<MyObject> converted = inner->ConvertObject(type, second);
  if (converted == nullptr) return false;
  inner = std::move(converted);
  SetDirty(true);
  return true;
}

// ---- Point protocol

bool SContinuousSatinLike::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds,
                                            int count, EModifyPointGroupOperation operation) {
  if (inner == nullptr) return false;
  Private::MyObjMultiLines* emboss = GetSelfEmboss();
  bool done = false;
  // The emboss branch is final: a name that belongs to it but is refused gives false and is not
  // offered to the inner object.
  if (emboss != nullptr && PointNameStartsWith(group, EmbossGroup().c_str())) {
    done = ModifyPointGroup_MultiLine(group, EmbossGroup().c_str(), emboss, points, kinds, count, operation,
                                      eBezierNotAllowed) == eEditDone;
  } else {
    done = inner->ModifyPointGroup(group, points, kinds, count, operation);
  }
  if (done) SetDirty(true);
  return done;
}

bool SContinuousSatinLike::DeletePointGroup(const char* group) {
  if (inner == nullptr) return false;
  Private::MyObjMultiLines* emboss = GetSelfEmboss();
  bool done = false;
  if (emboss != nullptr && PointNameStartsWith(group, EmbossGroup().c_str())) {
    const char* rest = group + EmbossGroup().size();
    const std::optional<int> index = ReadPointIndex(rest);
    // A name without a readable index stops at the first operand, so no line is removed and the
    // flag stays as it was.
    done = index && emboss->RemoveLine(static_cast<unsigned>(*index));
  } else {
    done = inner->DeletePointGroup(group);
  }
  if (done) SetDirty(true);
  return done;
}

bool SContinuousSatinLike::DeletePoint(const char* point) {
  if (inner == nullptr) return false;
  Private::MyObjMultiLines* emboss = GetSelfEmboss();
  bool done = false;
  if (emboss != nullptr && PointNameStartsWith(point, kEmbossPrefix)) {
    done = DeletePoint_MultiLine(point, kEmbossPrefix, emboss, {2, 6}, true) == eEditDone;
  } else {
    done = inner->DeletePoint(point);
  }
  if (done) SetDirty(true);
  return done;
}

bool SContinuousSatinLike::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) {
  if (inner == nullptr) return false;
  Private::MyObjMultiLines* emboss = GetSelfEmboss();
  bool done = false;
  if (emboss != nullptr && PointNameStartsWith(point, kEmbossPrefix)) {
    // For "emboss.2.5" rest starts as "2.5"; reading the line index 2 moves it on to ".5", and the
    // step over the separator leaves "5" as the name of the point within that line.
    const char* rest = point + std::strlen(kEmbossPrefix);
    const std::optional<int> index = ReadPointIndex(rest);
    if (*rest != '\0') ++rest;  // the separator before the point index
    done = InsertPoint_Impl(rest, PointGroupAt(emboss->lines, index), p, kind, mode, false) == eEditDone;
  } else {
    done = inner->InsertPoint(point, p, kind, mode);
  }
  if (done) SetDirty(true);
  return done;
}

void SContinuousSatinLike::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                                    const EnumPointParameters& parameters) {
  if (inner == nullptr) return;
  Private::MyObjMultiLines* emboss = GetSelfEmboss();
  if (emboss != nullptr && PointNameStartsWith(point, kEmbossPrefix)) {
    const char* rest = point + std::strlen(kEmbossPrefix);
    // The lookup needs a statement of its own, because ReadPointIndex moves rest past the line
    // number and the call below uses what remains. An index that leads to no line gives null, and
    // the edit is dropped.
    MyObjPtsWithCorners* line = PointGroupAt(emboss->lines, ReadPointIndex(rest));
    if (line != nullptr && SetPointFn_Outline(line, rest, p, kind.Effective())) SetDirty(true);
    return;
  }
  inner->SetPoint(point, p, kind, parameters);
  // SetPoint returns nothing, so the inner object's dirty flag stands in for a result. An inner
  // object that was dirty before the call marks the composite too.
  if (inner->IsDirty()) SetDirty(true);
}

void SContinuousSatinLike::EnumPointData(EnumPointCallback callback, const char* group,
                                         const EnumPointParameters& parameters) {
  if (inner == nullptr) return;
  // Null and the empty string both ask for all groups; from here on null alone means that.
  const char* name = group != nullptr && *group != '\0' ? group : nullptr;
  Private::MyObjMultiLines* emboss = GetSelfEmboss();
  if (emboss != nullptr && (name == nullptr || PointNameStartsWith(name, EmbossGroup().c_str()))) {
    // "emboss" by itself searches with "", which covers all its lines, while a longer name such as
    // "emboss.1" is passed on whole to pick out its part.
    const char* search = name == nullptr || EmbossGroup() == name ? "" : name;
    if (EnumDataFnWithExactSearch(callback, emboss, EmbossGroup().c_str(), search, EnumData::eOpenLine, 0, this,
                                  eKeepLastPoints))
      SetDirty(true);
  }
  // Also reached after an emboss group has been enumerated, unlike in the editing methods, where
  // the two branches exclude each other.
  inner->EnumPointData(callback, name, parameters);
  if (inner->IsDirty()) SetDirty(true);
}

// ---- Class operations

std::unique_ptr<MyObject> SContinuousSatinLike::Create() const { return std::make_unique<SContinuousSatinLike>(); }

// Takes either another composite, whose inner object is then the source, or a plain object, which
// is handed on directly. The inner object is not replaced by one of another type here, as it can
// be in Apply.
void SContinuousSatinLike::CopyProperties(const MyObject* source) {
  if (source == nullptr || inner == nullptr) return;
  if (source->ObjectName() != eContinuousSatinLike) {
    inner->CopyProperties(source);
    return;
  }
  const SContinuousSatinLike* like = source->GetAsContinuousSatinLike();
  if (like != nullptr && like->inner != nullptr) inner->CopyProperties(like->inner.get());
}

std::unique_ptr<MyObject> SContinuousSatinLike::Clone() const {
  // An empty composite has no inner object to clone, so its copy is a new empty one.
  if (inner == nullptr) return std::make_unique<SContinuousSatinLike>();
  return std::make_unique<SContinuousSatinLike>(inner->Clone());
}

KyvSoftware::optional<unsigned> SContinuousSatinLike::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SContinuousSatinLike::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // Element 2 of the tuple, the write version, is passed down so that the nested record is
    // written for the same version as this one.
    WriteObject(archiver, inner.get(), SerializationTuple(0, 0, std::get<2>(tuple)));
    if (Private::MyObjMultiLines* emboss = GetSelfEmboss()) emboss->Serialize(archiver, 0);
    return;
  }
  // Checked before the reset, so a refused schema leaves the present inner object in place. A
  // failure after the reset leaves the composite empty.
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  inner.reset();
  if (readDepth >= kMaxReadDepth) throw CBaseArchiver::BadSchema{};
  // Counted after the limit test, so a refusal has nothing to undo. The outermost composite finds
  // 0 and the 64th finds 63; the 65th finds 64 and throws.
  ++readDepth;
  // Runs on exceptions as well. Without it each failed read would leave the count raised, and
  // later reads on this thread would in the end be refused.
  const KyvSoftware::ScopeGuard leave([] { --readDepth; });
  std::unique_ptr<MyObject> read = ReadObject(archiver);
  if (read == nullptr) throw CBaseArchiver::BadSchema{};
  inner = std::move(read);
  // Asked once the new inner object is in place, so that reading expects a line list under the
  // same condition under which storing wrote one.
  if (Private::MyObjMultiLines* emboss = GetSelfEmboss()) {
    // An inner object that records lines of its own (an area, a nested composite) would
    // otherwise get them twice.
    emboss->lines.clear();
    emboss->Serialize(archiver, 0);
  }
}

void SContinuousSatinLike::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SContinuousSatinLike");
  if (inner == nullptr) return;
  inner->WriteKeyValue(writer);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

// ---- Column-satin functions

std::unique_ptr<MyObject> MakeSatinContinuous(const PointI* points, const int* kinds, int count, int kind) {
  // Held as the common base so that the four kinds share one SetSatinPoints call, which also
  // applies the corner policy. An unknown kind returns before the points are looked at.
  std::unique_ptr<SContinuousSatinBase> made;
  switch (kind) {
    case 0: made = std::make_unique<SContinuousSatin>(); break;
    case 1: made = std::make_unique<SFeatheredSatin>(); break;
    case 2: made = std::make_unique<SRichelieuBars>(); break;
    case 3: made = std::make_unique<STaperedMotifs>(); break;
    default: return nullptr;
  }
  made->SetSatinPoints(points, PointTypeView{kinds, nullptr}, count);
  return made;
}

// Walks back over the trailing digits, then reads them forwards: "hole.12" stops at position 5 and
// builds 1, then 12. Leading zeros do no harm, so "a007" gives 7.
KyvSoftware::optional<int> ExtractLastIndex(std::string name) {
  std::size_t first = name.size();
  while (first > 0 && std::isdigit(static_cast<unsigned char>(name[first - 1]))) --first;
  if (first == name.size()) return {};
  long long value = 0;
  for (std::size_t i = first; i < name.size(); ++i) {
    value = value * 10 + (name[i] - '0');
    // Tested after each digit, so value stays far inside long long however many digits follow;
    // "2147483648" gives an empty result.
    if (value > INT_MAX) return {};
  }
  return static_cast<int>(value);
}

}  // namespace ShapeListObjects
