#include "draw/NodeClassAnswers.h"

#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {

PathPointKind PointKindOf(const CNode& node) {
  return ToldOncePerClass(node, [](const CNode& n) {
    if (dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&n) != nullptr) return PathPointKind::kCorners;
    if (dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&n) != nullptr) return PathPointKind::kTriples;
    if (dynamic_cast<const CPathBase*>(&n) != nullptr) return PathPointKind::kOtherPath;
    return PathPointKind::kNone;
  });
}

}  // namespace KyvSoftware::RorodIdev
