#include "designobjects/base/AdvancedEditHandles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "maths/Angles.h"

namespace ShapeListObjects {

namespace {

// The angle unit the handles have always used: this value, not the full-precision pi.
constexpr double kPi = KyvSoftware::Maths::kPiTenDigits;

int RoundFloat(float v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5f)) : -static_cast<int>(std::trunc(0.5f - v));
}

int RoundDouble(double v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

}  // namespace

RotationNodeHandler::RotationNodeHandler(MyObjectWithHoles& object, std::string name,
                                         std::array<float, 2> radii,
                                         std::function<int(EWhichAngle)> getAngle,
                                         std::function<void(int, EWhichAngle)> setAngle,
                                         unsigned count, PointI centre)
    : m_object(object),
      m_getAngle(std::move(getAngle)),
      m_setAngle(std::move(setAngle)),
      m_radii(radii),
      m_name(std::move(name)),
      m_count(std::min(count, 2u)),  // there are two angles at most
      m_centre(centre) {}

std::vector<PointI> RotationNodeHandler::GetPoints() const {
  std::vector<PointI> points{m_centre};
  for (unsigned i = 0; i < m_count; ++i) {
    const double theta = m_getAngle(static_cast<EWhichAngle>(i)) * kPi / 180.0;
    const float s = static_cast<float>(std::sin(theta));
    const float c = static_cast<float>(std::cos(theta));
    const float dx = m_radii[i] * c;
    const float dy = m_radii[i] * s;
    points.push_back({m_centre.x + RoundFloat(dx), m_centre.y + RoundFloat(dy)});
  }
  return points;
}

bool RotationNodeHandler::EnumPointData(
    const std::function<bool(const char*, const EnumData&, MyObject*)>& callback, const char* name) {
  if (name != nullptr && m_name != name) return false;
  std::vector<PointI> points = GetPoints();
  EnumData data;
  data.points = points.data();
  data.count = static_cast<std::uint32_t>(points.size());
  data.type = EnumData::eSeparatePoints;
  data.flags = EnumData::kStartEndIndex;
  callback(m_name.c_str(), data, &m_object);
  return true;
}

bool RotationNodeHandler::SetPoint(const char* name, const PointI* point) {
  if (name == nullptr || point == nullptr) return false;
  const std::string prefix = m_name + '.';
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  for (unsigned i = 0; i <= m_count; ++i) {
    if (prefix + std::to_string(i) != name) continue;
    if (i == 0) return true;
    const double angle = std::atan2(static_cast<double>(point->y) - m_centre.y,
                                    static_cast<double>(point->x) - m_centre.x) *
                         180.0 / kPi;
    m_setAngle(RoundDouble(angle), static_cast<EWhichAngle>(i - 1));
    m_object.SetDirty(true);
    return true;
  }
  return false;
}

std::unique_ptr<IAdvancedEditHandlesBase> MakeRotationNodeHandler(
    MyObjectWithHoles& object, const std::string& name, std::array<float, 2> radii,
    std::function<int(IAdvancedEditHandlesBase::EWhichAngle)> getAngle,
    std::function<void(int, IAdvancedEditHandlesBase::EWhichAngle)> setAngle, unsigned count,
    PointI centre) {
  return std::make_unique<RotationNodeHandler>(object, name, radii, std::move(getAngle),
                                               std::move(setAngle), count, centre);
}

}  // namespace ShapeListObjects
