#include "document/ClosedCurves.h"

namespace KyvSoftware::RorodIdev {

bool isPointCurveClosed(const CCurve<StatesCornerNonCorner>& curve) {
  const auto& points = curve.m_points;
  return points.size() >= 2 && points.front() == points.back();
}

bool isKyvBezierCurveClosed(const CCurve<StatesBezierPoint>& curve) {
  const auto& points = curve.m_points;
  const auto& states = curve.m_states;
  const std::size_t n = points.size();
  if (n < 3 || n % 3 != 0) return false;
  // A curve read from outside may hold fewer states than points.
  if (states.size() < n - 1) return false;
  return points[1] == points[n - 2] && states[1] == states[n - 2];
}

}  // namespace KyvSoftware::RorodIdev
