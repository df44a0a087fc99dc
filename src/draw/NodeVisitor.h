#pragma once
// A three-way visitor over the editable path kinds: cardinal, KyvCurve and KyvBezier.
// Roots, groups and Bezier paths are not visited.
#include <functional>
#include <type_traits>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

class CCardinalPath;
class CKyvCurvePath;
class CKyvBezierPath;

template <bool Const>
struct Visitor {
  template <class P>
  using Ref = std::conditional_t<Const, const P&, P&>;

  // Each may be empty; an empty one is passed over.
  std::function<void(Ref<CCardinalPath>)> m_cardinal;
  std::function<void(Ref<CKyvCurvePath>)> m_kyvCurve;
  std::function<void(Ref<CKyvBezierPath>)> m_kyvBezier;
};

// Calls the function object matching node's kind, if any.
void VisitLeafNode(CNode& node, const Visitor<false>& visitor);
void VisitLeafNode(const CNode& node, const Visitor<true>& visitor);

}  // namespace KyvSoftware::RorodIdev
