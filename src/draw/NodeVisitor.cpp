#include "draw/NodeVisitor.h"

#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"

namespace KyvSoftware::RorodIdev {

namespace {

template <class Node, class V>
void Visit(Node& node, const V& visitor) {
  using Cardinal = std::conditional_t<std::is_const_v<Node>, const CCardinalPath, CCardinalPath>;
  using KyvCurve = std::conditional_t<std::is_const_v<Node>, const CKyvCurvePath, CKyvCurvePath>;
  using KyvBezier = std::conditional_t<std::is_const_v<Node>, const CKyvBezierPath, CKyvBezierPath>;
  if (auto* p = dynamic_cast<Cardinal*>(&node)) {
    if (visitor.m_cardinal) visitor.m_cardinal(*p);
  } else if (auto* q = dynamic_cast<KyvCurve*>(&node)) {
    if (visitor.m_kyvCurve) visitor.m_kyvCurve(*q);
  } else if (auto* r = dynamic_cast<KyvBezier*>(&node)) {
    if (visitor.m_kyvBezier) visitor.m_kyvBezier(*r);
  }
}

}  // namespace

void VisitLeafNode(CNode& node, const Visitor<false>& visitor) { Visit(node, visitor); }

void VisitLeafNode(const CNode& node, const Visitor<true>& visitor) { Visit(node, visitor); }

}  // namespace KyvSoftware::RorodIdev
