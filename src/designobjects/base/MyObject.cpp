/*
 * Supplies the defaults that design objects inherit: editing operations that change nothing, and
 * helpers built on the virtual hooks. The receiver form, the read-only form and GetPoint all end
 * in the virtual EnumPointData, so a class that overrides it serves all three. Generation falls
 * back in the same way, from CreateStitchesPrepared to CreateStitches.
 */
#include "designobjects/base/MyObject.h"

#include "designobjects/base/StrPointIx.h"

namespace ShapeListObjects {

MyObject::MyObject() : m_stitchBuffer(IMyObjectStitchBuffer::MakeDefault()) {}

// Members are destroyed in reverse order of declaration, so without the explicit reset m_lock
// would go first.
MyObject::~MyObject() {
  // The buffer goes before the lock that guards it.
  m_stitchBuffer.reset();
}

bool MyObject::ModifyPointGroup(const char*, const PointI*, PointTypeView, int,
                                EModifyPointGroupOperation) {
  return false;
}

bool MyObject::DeletePointGroup(const char*) { return false; }

bool MyObject::DeletePoint(const char*) { return false; }

bool MyObject::InsertPoint(const char*, PointI, CurvePointType, EInsertPointMode) {
  return false;
}

void MyObject::SetPoint(const char*, const PointI*, CurvePointType, const EnumPointParameters&) {}

void MyObject::EnumPointData(EnumPointCallback, const char*, const EnumPointParameters&) {}

void MyObject::EnumPointData(IEnumData& receiver, const char* group,
                             const EnumPointParameters& parameters) {
  // The receiver's answer is passed on, so a receiver that changes points can still ask for the
  // write-back.
  EnumPointData(
      [&receiver](const char* name, const EnumData& data, MyObject* owner) {
        return receiver.Enum(name, data, owner);
      },
      group, parameters);
}

// The cast is needed because the enumeration hook is non-const. Constness holds only as long as
// overrides leave the object alone when the callback answers false.
void MyObject::EnumPointDataRO(EnumPointCallbackRO callback, const char* group,
                               const EnumPointParameters& parameters) const {
  // The wrapped callback never asks for a write-back, so nothing of the object changes.
  const_cast<MyObject*>(this)->EnumPointData(
      [&callback](const char* name, const EnumData& data, MyObject* owner) {
        callback(name, data, owner);
        return false;
      },
      group, parameters);
}

KyvSoftware::optional<std::vector<Point_OptType_MyObjectPtr>> MyObject::GetPoint(
    const char* point, const EnumPointParameters& parameters) const {
  const std::string target = point != nullptr ? point : "";
  std::vector<Point_OptType_MyObjectPtr> matches;
  EnumPointDataRO(
      [&](const char* groupName, const EnumData& data, MyObject* owner) {
        const std::string group = groupName != nullptr ? groupName : "";
        // A quick rejection that relies on a point's name starting with its group's name. The
        // prefix alone does not decide: a group "line" also gets past it for a target in "line2",
        // and the whole-name comparison below sorts that out.
        if (target.size() < group.size()) return;
        if (!group.empty() && target.compare(0, group.size(), group) != 0) return;
        const StrPointIx groupIx(group);
        for (std::uint32_t j = 0; j < data.count; ++j) {
          if (!((groupIx / j) == target)) continue;
          Point_OptType_MyObjectPtr match{data.points[j], {}, owner};
          // The kind stays empty for groups without kinds, so callers can tell "no kind" from a
          // kind of value 0.
          if (data.HasKinds()) match.kind = static_cast<int>(data.KindAt(j));
          matches.push_back(match);
        }
      },
      "", parameters);
  if (matches.empty()) return {};
  return matches;
}

ObjectTypes MyObject::ObjectNameSubType() const {
  return static_cast<ObjectTypes>(ObjectType(*this, eObjectTypeEffective));
}

// The object keeps ownership of the buffer and the lock, so the returned handle must not outlive
// it.
LockedStitchBuffer MyObject::GetStitchBuffer() const {
  return LockedStitchBuffer(m_lock, m_stitchBuffer.get());
}

std::unique_ptr<PreparedStitches> MyObject::PrepareStitches(double, double) const { return nullptr; }

// Ignores the prepared part and generates in full. A class that overrides PrepareStitches must
// override this as well, or its preparation goes unused.
void MyObject::CreateStitchesPrepared(ICreateStitchesContext& context, const PreparedStitches*) const {
  CreateStitches(context);
}

// Pure virtual in the class yet defined, so an override may call the base version, which does
// nothing.
void MyObject::Serialize(KyvSoftware::CBaseArchiver&, SerializationTuple) {}

void MyObject::Accept(MyObjectVisitorBase&) {}

// The keeper stays untouched because the object itself is offered and no temporary is made.
ExposePropertiesResult MyObject::ExposeProperties(
    const ExposePropertiesCallback& callback, std::vector<std::shared_ptr<const MyObject>>&) {
  return SelfExpose(*this, callback);
}

ExposePropertiesResult MyObject::SelfExpose(MyObject& object,
                                            const ExposePropertiesCallback& callback) {
  return callback(object, object.ObjectName());
}

ExposePropertiesResult MyObject::SelfExposeAsSubType(MyObject& object,
                                                     const ExposePropertiesCallback& callback) {
  return callback(object, static_cast<ObjectTypes>(ObjectType(object, eObjectTypeEffective)));
}

std::string MyObject::GetFilmstripName(ObjectTypes type, bool stripAmpersand) {
  return KyvSoftware::Localization::MakeEdoObjNames_OS()->GetNameUtf8(type, false,
                                                                      stripAmpersand);
}

}  // namespace ShapeListObjects
