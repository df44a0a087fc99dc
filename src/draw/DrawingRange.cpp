/*
 * Walks a drawing for the first value out of range and tells which node holds it and whether it is
 * the transform, a path point or a gradient end. Points are reached by trying the two state types
 * a path can have in turn. The search stops at the first hit.
 */
#include "draw/DrawingRange.h"

#include "draw/NodeIterator.h"
#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {

namespace {

template <class States>
const CommonTypes::PointF* FirstPointBeyond(const CNode& node) {
  const auto* path = dynamic_cast<const CPathBaseT<States>*>(&node);
  if (path == nullptr) return nullptr;
  for (const auto& curve : path->GetCurves())
    for (const CommonTypes::PointF& p : curve.m_points.items())
      if (!InDrawingRange(p)) return &p;
  return nullptr;
}

const CommonTypes::PointF* FirstPointBeyond(const CNode& node) {
  const CommonTypes::PointF* p = FirstPointBeyond<StatesCornerNonCorner>(node);
  return p != nullptr ? p : FirstPointBeyond<StatesBezierPoint>(node);
}

}  // namespace

// Looks at the node's own points only; a node that is no path has none and passes.
bool PointsInDrawingRange(const CNode& node) { return FirstPointBeyond(node) == nullptr; }

optional<BeyondDrawingRange> FindBeyondDrawingRange(const CNode& root) {
  using What = BeyondDrawingRange::What;
  for (const CNode& node : NodeRangeC(root)) {
    // The root itself is passed over, its transform included.
    if (&node == &root) continue;
    if (!IsFiniteTransform(node.GetMatrix())) return BeyondDrawingRange{What::Transform, &node, {0, 0}};
    if (const CommonTypes::PointF* p = FirstPointBeyond(node)) return BeyondDrawingRange{What::Point, &node, *p};
    const auto* path = node.IsPathNode() ? dynamic_cast<const CPathBase*>(&node) : nullptr;
    // Gradient ends are checked only while the fill is a gradient; under another fill type their
    // values are ignored.
    if (path == nullptr || path->GetFill().m_type != FillGradient) continue;
    for (const CommonTypes::PointF& p : {path->GetFill().m_gradientStart, path->GetFill().m_gradientEnd})
      if (!InDrawingRange(p)) return BeyondDrawingRange{What::GradientPoint, &node, p};
  }
  return {};
}

}  // namespace KyvSoftware::RorodIdev
