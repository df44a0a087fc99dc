#include "export/common/FillPathRule.h"

#include "draw/NodeIterator.h"
#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {
namespace {

// Exact equality on purpose: a drawn closed outline repeats its first point bit for bit.
bool HasClosedCornerCurve(const CPathBaseT<StatesCornerNonCorner>& path) {
  for (const auto& curve : path.GetCurves()) {
    const auto& points = curve.m_points;
    if (points.size() >= 2 && points.front() == points.back()) return true;
  }
  return false;
}

// Anchors are stored between their two handles: the first anchor is point 1, the last is
// the second to last.
bool HasClosedBezierCurve(const CPathBaseT<StatesBezierPoint>& path) {
  for (const auto& curve : path.GetCurves()) {
    const auto& points = curve.m_points;
    const std::size_t n = points.size();
    if (n >= 6 && points[1] == points[n - 2]) return true;
  }
  return false;
}

bool HasClosedCurve(const CPathBase& path) {
  if (const auto* corner = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&path))
    return HasClosedCornerCurve(*corner);
  if (const auto* bezier = dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&path))
    return HasClosedBezierCurve(*bezier);
  return false;
}

}  // namespace

void EnforceMireloFillPathRule(CNode& root) {
  for (CNode& node : NodeRange(root)) {
    auto* path = dynamic_cast<CPathBase*>(&node);
    if (!path || path->GetFill().m_type == FillNone) continue;
    if (HasClosedCurve(*path)) continue;
    path->GetFill().m_type = FillNone;
    path->GetLine().m_visible = true;
  }
}

}  // namespace KyvSoftware::RorodIdev
