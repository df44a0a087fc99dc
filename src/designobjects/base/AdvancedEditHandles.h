#pragma once
// Edit handles that show an object's angles on the canvas: a centre and one or two
// handle points at fixed distances, enumerated under a point name of their own; moving a
// handle sets the angle it now stands at.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/base/MyObjectWithHoles.h"

namespace ShapeListObjects {

class IAdvancedEditHandlesBase {
 public:
  enum EWhichAngle : std::uint16_t {
    eFirstAngle = 0,
    eSecondAngle = 1,
  };

  virtual ~IAdvancedEditHandlesBase() = default;
  // False, and nothing called, for a name other than the handles' own.
  virtual bool EnumPointData(const std::function<bool(const char*, const EnumData&, MyObject*)>& callback,
                             const char* name) = 0;
  virtual bool SetPoint(const char* name, const PointI* point) = 0;
};

class RotationNodeHandler : public IAdvancedEditHandlesBase {
 public:
  RotationNodeHandler(MyObjectWithHoles& object, std::string name, std::array<float, 2> radii,
                      std::function<int(EWhichAngle)> getAngle,
                      std::function<void(int, EWhichAngle)> setAngle, unsigned count, PointI centre);

  // One group: the centre ("<name>.0"), then handle i at "<name>.<i>", separate points.
  bool EnumPointData(const std::function<bool(const char*, const EnumData&, MyObject*)>& callback,
                     const char* name) override;
  // The centre is accepted and ignored; a handle sets its angle in whole degrees and
  // marks the object dirty.
  bool SetPoint(const char* name, const PointI* point) override;
  // The centre, then one point per handle.
  std::vector<PointI> GetPoints() const;

 private:
  MyObjectWithHoles& m_object;
  std::function<int(EWhichAngle)> m_getAngle;
  std::function<void(int, EWhichAngle)> m_setAngle;
  std::array<float, 2> m_radii;
  std::string m_name;
  unsigned m_count;
  PointI m_centre;
};

std::unique_ptr<IAdvancedEditHandlesBase> MakeRotationNodeHandler(
    MyObjectWithHoles& object, const std::string& name, std::array<float, 2> radii,
    std::function<int(IAdvancedEditHandlesBase::EWhichAngle)> getAngle,
    std::function<void(int, IAdvancedEditHandlesBase::EWhichAngle)> setAngle, unsigned count,
    PointI centre);

}  // namespace ShapeListObjects
