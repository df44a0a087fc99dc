#pragma once
// What the objects that stand for one machine command at one place share: the point,
// offered for editing as the group "single" with the one point "single.0", and the frame
// every simple object's stitch generation runs in.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/MyObject.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

namespace Helpers {

// Gives name (when asked for) the point name and answers the point's address.
inline const PointI* GetOnePoint(const PointI& point, std::string* name, const std::string& pointName) {
  if (name != nullptr) *name = pointName;
  return &point;
}

}  // namespace Helpers

// An object point in stitch units: each coordinate scaled and rounded half away from zero.
inline PointI ScaledPoint(const PointI& p, const ICreateStitchesContext& context) {
  using KyvSoftware::Maths::RoundHalfAwayFromZero;
  return {RoundHalfAwayFromZero(p.x * context.GetSx()), RoundHalfAwayFromZero(p.y * context.GetSy())};
}

// The start and end of an object's stitch generation: the object is clean, its cache
// empty and it is the context's current object while the scope lives.
class CurrentObjectScope {
 public:
  CurrentObjectScope(ICreateStitchesContext& context, const MyObject& object) : m_context(context) {
    object.SetDirty(false);
    object.GetStitchBuffer()->Clear();
    m_context.PushCurrentObject(&object);
  }
  ~CurrentObjectScope() { m_context.PopCurrentObject(); }
  CurrentObjectScope(const CurrentObjectScope&) = delete;
  CurrentObjectScope& operator=(const CurrentObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_context;
};

// A class with one point, editable as "single" or "single.0".
template <ObjectTypes Type, unsigned Schema>
class SinglePointObjectT : public MyObjectT<Type, Schema> {
 public:
  using MyObject::EnumPointData;

  SinglePointObjectT() = default;
  explicit SinglePointObjectT(const PointI& p) : point(p) {}

  // Kind and parameters play no part.
  void SetPoint(const char* name, const PointI* p, CurvePointType, const EnumPointParameters&) override {
    if (name == nullptr || p == nullptr) return;
    if (std::strcmp(name, "single") != 0 && std::strcmp(name, "single.0") != 0) return;
    point = *p;
    this->SetDirty(true);
  }

  // The callback may move the point in place; answering true marks the object dirty.
  void EnumPointData(MyObject::EnumPointCallback callback, const char* group,
                     const EnumPointParameters&) override {
    if (group != nullptr && *group != '\0' && std::strcmp(group, "single") != 0) return;
    EnumData data;
    data.points = &point;
    data.count = 1;
    data.type = EnumData::eSeparatePoints;
    data.flags = EnumData::kShapePoints;
    if (callback("single", data, this)) this->SetDirty(true);
  }

  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {{0, "single"}}; }

  const PointI* GetFirstPoint(std::string* name) const override {
    return Helpers::GetOnePoint(point, name, "single.0");
  }
  const PointI* GetLastPoint(std::string* name) const override {
    return Helpers::GetOnePoint(point, name, "single.0");
  }

  PointI point{0, 0};
};

}  // namespace ShapeListObjects
