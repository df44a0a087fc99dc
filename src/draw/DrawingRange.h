#pragma once
// The range of drawing coordinates: within +-2^24 tenths of a millimetre (1.67 km) floats
// still hold every whole number, the lattice the hit tests, conversions and exports work
// on. The readers of drawings refuse points beyond it and transforms that are not finite,
// so that no file can bring values into a drawing that its arithmetic cannot carry; what
// an edit makes and what a save writes are held to the same range.
#include <cmath>

#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CNode;

inline constexpr float kDrawingRange = 16777216.0f;

// False for NaN as well.
inline bool InDrawingRange(float v) { return std::fabs(v) <= kDrawingRange; }
inline bool InDrawingRange(const CommonTypes::PointF& p) { return InDrawingRange(p.x) && InDrawingRange(p.y); }

// The six values a node chunk stores.
inline bool IsFiniteTransform(const CMatrix3x3& m) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}

// Corners and extent finite, the far corner too: what a box of finite points gives.
inline bool IsFiniteBox(const CommonTypes::RectF& box) {
  return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height) &&
         std::isfinite(box.x + box.width) && std::isfinite(box.y + box.height);
}

// Every point of the node's sub-paths in its own space; true for a node that is no path.
bool PointsInDrawingRange(const CNode& node);

// The first value, in the order of the tree, that a reader of drawings would refuse.
struct BeyondDrawingRange {
  enum class What {
    Transform,      // a node's own transform is not finite
    Point,          // a point of a sub-path
    GradientPoint,  // the start or end of a gradient fill
  };
  What what;
  const CNode* node;
  CommonTypes::PointF point;  // for Point and GradientPoint
};
// Looks at the nodes under root, not at root itself, whose chunk holds no transform.
// Empty when the tree, written, reads back whole.
optional<BeyondDrawingRange> FindBeyondDrawingRange(const CNode& root);

}  // namespace KyvSoftware::RorodIdev
