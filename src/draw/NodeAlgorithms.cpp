#include "draw/NodeAlgorithms.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "draw/NodeClassAnswers.h"
#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/GroupBase.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/PathBounds.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;

namespace {

// Edges that took nothing in answer a quarter of the largest float. The running box
// starts from infinities instead, so that the first box taken in sets all four edges
// whatever its size: a box beyond that quarter would never have replaced it.
const float kBoundsStart = std::bit_cast<float>(0x7E7FFFFFu);
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Untouched(float edge, float start) { return edge == std::copysign(kInfinity, start) ? start : edge; }

class BoundsAccumulator {
 public:
  BoundsAccumulator(bool withLine, const CMatrix3x3& m) : m_withLine(withLine), m_matrix(m) {}

  // Widens by the four corners of the path's box, if it has one.
  void Add(const CNode& path) { Add(GetBoundBox(path, m_withLine, m_matrix)); }
  void Add(const optional<RectF>& b) {
    if (!b) return;
    Take(b->x, b->y);
    Take(b->x + b->width, b->y);
    Take(b->x + b->width, b->y + b->height);
    Take(b->x, b->y + b->height);
  }

  bool IsOrdered() const { return m_minX <= m_maxX && m_minY <= m_maxY; }
  // Whether every box within these edges would leave the running box as it is.
  bool Holds(const RectLTRB& r) const {
    return r.left >= m_minX && r.right <= m_maxX && r.top >= m_minY && r.bottom <= m_maxY;
  }
  RectF Rect() const {
    const float minX = Untouched(m_minX, kBoundsStart), minY = Untouched(m_minY, kBoundsStart);
    const float maxX = Untouched(m_maxX, -kBoundsStart), maxY = Untouched(m_maxY, -kBoundsStart);
    return {minX, minY, maxX - minX, maxY - minY};
  }

 private:
  void Take(float x, float y) {
    if (x < m_minX) m_minX = x;
    if (y < m_minY) m_minY = y;
    if (x > m_maxX) m_maxX = x;
    if (y > m_maxY) m_maxY = y;
  }

  bool m_withLine;
  CMatrix3x3 m_matrix;
  float m_minX = kInfinity;
  float m_minY = kInfinity;
  float m_maxX = -kInfinity;
  float m_maxY = -kInfinity;
};

bool IsFinite(const CMatrix3x3& m) {
  for (const float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

CMatrix3x3 Rotation(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return CMatrix3x3({c, -s, 0, s, c, 0, 0, 0, 1});
}

template <class States>
bool MirrorPoints(CNode& node, const CMatrix3x3& l) {
  auto* path = dynamic_cast<CPathBaseT<States>*>(&node);
  if (path == nullptr) return false;
  for (auto& curve : path->GetCurves()) {
    PointF* points = curve.m_points.data();  // reports the change before it is made
    for (std::size_t i = 0; i < curve.m_points.size(); ++i) points[i] = l.Transform(points[i]);
  }
  return true;
}

}  // namespace

std::vector<CNode*> TopMostByNodesMeetingCriteria(CNode& node, const std::function<bool(CNode*)>& criteria) {
  // A start that meets them is all the walk would find, and the renderer asks so of every
  // path it draws.
  if (criteria(&node)) return {&node};
  std::vector<CNode*> found;
  const NodeRangeFiltered walk(node, [&criteria](CNode& n) { return !criteria(&n); });
  for (auto it = walk.begin(), end = walk.end(); it != end; ++it)
    if (criteria(&*it)) found.push_back(&*it);
  return found;
}

std::vector<const CNode*> TopMostByNodesMeetingCriteria(const CNode& node,
                                                        const std::function<bool(const CNode*)>& criteria) {
  if (criteria(&node)) return {&node};
  // The walk changes nothing; the filtered iterator is only written over mutable nodes.
  std::vector<const CNode*> found;
  const NodeRangeFiltered walk(const_cast<CNode&>(node), [&criteria](CNode& n) { return !criteria(&n); });
  for (auto it = walk.begin(), end = walk.end(); it != end; ++it)
    if (criteria(&*it)) found.push_back(&*it);
  return found;
}

namespace {

// Which of the four path classes a node is, as casts tell it, told once per class on a
// thread: the bounds of a selection of thousands would spend more on failing casts than
// on many of their paths.
enum class PathClass : std::uint8_t { kNone, kCardinal, kKyvCurve, kBezier, kKyvBezier };

PathClass ClassOf(const CNode& node) {
  return ToldOncePerClass(node, [](const CNode& n) {
    if (dynamic_cast<const CCardinalPath*>(&n) != nullptr) return PathClass::kCardinal;
    if (dynamic_cast<const CKyvCurvePath*>(&n) != nullptr) return PathClass::kKyvCurve;
    if (dynamic_cast<const CBezierPath*>(&n) != nullptr) return PathClass::kBezier;
    if (dynamic_cast<const CKyvBezierPath*>(&n) != nullptr) return PathClass::kKyvBezier;
    return PathClass::kNone;
  });
}

}  // namespace

optional<RectF> GetBoundBox(const CNode& node, bool withLine, const CMatrix3x3& m) {
  switch (ClassOf(node)) {
    case PathClass::kCardinal:
      return GetBoundBoxT(static_cast<const CCardinalPath&>(node), withLine, m);
    case PathClass::kKyvCurve:
      return GetBoundBoxT(static_cast<const CKyvCurvePath&>(node), withLine, m);
    case PathClass::kBezier:
      return GetBoundBoxT(static_cast<const CBezierPath&>(node), withLine, m);
    case PathClass::kKyvBezier:
      return GetBoundBoxT(static_cast<const CKyvBezierPath&>(node), withLine, m);
    case PathClass::kNone:
      break;
  }
  return {};
}

RectF GetBBoxRecurse(const CNode* node, bool withLine, const CMatrix3x3& m) {
  BoundsAccumulator acc(withLine, m);
  if (node == nullptr) return acc.Rect();
  for (const CNode& n : NodeRangeC(*node))
    if (n.IsPathNode()) acc.Add(n);
  return acc.Rect();
}

RectF GetBBoxRecurse(const CNode* node, const std::function<optional<RectF>(const CNode&)>& boxOf) {
  BoundsAccumulator acc(false, CMatrix3x3());
  if (node == nullptr) return acc.Rect();
  for (const CNode& n : NodeRangeC(*node))
    if (n.IsPathNode()) acc.Add(boxOf(n));
  return acc.Rect();
}

optional<RectF> GetBBoxRecurseOfSelecteds(const CNode* node, bool withLine) {
  if (node == nullptr) return {};
  BoundsAccumulator acc(withLine, CMatrix3x3());
  bool any = false;
  for (const CNode& n : NodeRangeC(*node)) {
    if (!n.IsPathNode() || (n.GetFlags() & kNodeSelected) == 0) continue;
    any = true;
    acc.Add(n);
  }
  if (!any) return {};
  return acc.Rect();
}

optional<RectF> GetBoundBoxOfGroupDirectPathNodesOnly(const CNode& node, bool withLine) {
  BoundsAccumulator acc(withLine, CMatrix3x3());
  for (const auto& kid : node.GetKids())
    if (kid && kid->IsPathNode()) acc.Add(*kid);
  if (!acc.IsOrdered()) return {};
  return acc.Rect();
}

optional<RectF> GetBoundBoxOfGroupDirectPathNodesOnly(const CNode& node,
                                                      const std::function<optional<RectF>(const CNode&)>& boxOf) {
  BoundsAccumulator acc(false, CMatrix3x3());
  for (const auto& kid : node.GetKids()) {
    if (!kid || !kid->IsPathNode()) continue;
    // Most of thousands of paths lie inside what the others span: a box known to hold
    // theirs tells so without bounding their curves.
    if (acc.IsOrdered()) {
      if (const optional<RectLTRB> around = BoxAroundBoundBox(*kid); around && acc.Holds(*around)) continue;
    }
    acc.Add(boxOf(*kid));
  }
  if (!acc.IsOrdered()) return {};
  return acc.Rect();
}

optional<RectLTRB> BoxAroundBoundBox(const CNode& node) {
  switch (ClassOf(node)) {
    case PathClass::kCardinal:
      return BoxAroundBoundBoxT(static_cast<const CCardinalPath&>(node), CMatrix3x3());
    case PathClass::kKyvCurve:
      return BoxAroundBoundBoxT(static_cast<const CKyvCurvePath&>(node), CMatrix3x3());
    default:
      return {};
  }
}

bool ApplyMatrix(CNode& node, const CMatrix3x3& m) {
  const CMatrix3x3 parent = node.GetPTM();
  const optional<CMatrix3x3> inverse = InverseOf(parent);
  if (!inverse) return false;
  const CMatrix3x3 result = *inverse * m * parent * node.GetMatrix();
  if (!IsFinite(result)) return false;
  node.SetMatrix(result);
  CNode::IncrementChangeIDDeep(node, true);
  return true;
}

namespace {

// The parent's list changed and Ungroup raised the children it moved; raising the whole
// subtree would make every unchanged sibling's thumbnail again.
void RaiseUpward(CNode* node) {
  for (; node != nullptr; node = node->GetParent())
    node->SetChangeID(static_cast<std::int32_t>(static_cast<std::uint32_t>(node->GetChangeID()) + 1u));
}

// One pass of CleanseGroups: true after the first change, which ends the walk since it
// may have invalidated the iterator.
bool CleanseOnce(CNode& node, ECleanseGroups mode) {
  for (auto it = CNodeIteratorPR<false, CNode>(&node), end = it.end(); it != end; ++it) {
    CNode& g = *it;
    // Most of a drawing's nodes are paths: what the class says is asked once.
    const bool cleansable = ToldOncePerClass(
        g, [](const CNode& n) { return n.GetTypeName() != "Root" && dynamic_cast<const CGroup*>(&n) != nullptr; });
    if (!cleansable) continue;
    auto* group = static_cast<CGroup*>(&g);
    if (mode == ECleanseGroups::AlsoRemoveEmptyGroups && g.GetKids().empty()) {
      auto* parent = dynamic_cast<CGroupBase*>(g.GetParent());
      if (parent == nullptr) continue;
      parent->ChildRemove(&g);
      RaiseUpward(parent);
      return true;
    }
    // A group that cannot be dissolved stays as it is, and the walk goes on past it.
    if (g.GetKids().size() == 1 && group->CanUngroup()) {
      CNode* parent = g.GetParent();
      static_cast<IUngroup*>(group)->Ungroup();
      RaiseUpward(parent);
      return true;
    }
  }
  return false;
}

}  // namespace

void CleanseGroups(CNode& node, ECleanseGroups mode) {
  for (int pass = 0; pass < 10000; ++pass)
    if (!CleanseOnce(node, mode)) return;
}

CNode* SelectNthPath(CNode& node, unsigned n) {
  CNode* target = nullptr;
  unsigned count = 0;
  for (CNode& f : NodeRange(node)) {
    if (!f.IsPathNode()) continue;
    if (count++ == n) {
      target = &f;
      break;
    }
  }
  if (target == nullptr) return nullptr;
  for (CNode& f : NodeRange(node)) {
    const bool selected = (f.GetFlags() & kNodeSelected) != 0;
    if (&f != target && selected) f.RemoveFlags(kNodeSelected);
    if (&f == target && !selected) f.AddFlags(kNodeSelected);
  }
  return target;
}

bool FlipAboutLine(CNode& node, bool selectedOnly, std::array<PointF, 2> line) {
  const PointF p0 = line[0];
  const PointF p1 = line[1];
  if (std::hypot(p1.x - p0.x, p1.y - p0.y) < 0.001f) return false;
  const float theta = std::atan2(p1.y - p0.y, p1.x - p0.x);
  const CMatrix3x3 flip = CMatrix3x3::MakeTranslation(p0.x, p0.y) * Rotation(theta) *
                          CMatrix3x3({1, 0, 0, 0, -1, 0, 0, 0, 1}) * Rotation(-theta) *
                          CMatrix3x3::MakeTranslation(-p0.x, -p0.y);

  bool changed = false;
  for (CNode& n : NodeRange(node)) {
    if (!n.IsPathNode()) continue;
    if (selectedOnly && (n.GetFlags() & kNodeSelected) == 0) continue;
    const CMatrix3x3 ctm = n.GetCTM();
    const optional<CMatrix3x3> inverse = InverseOf(ctm);
    if (!inverse) continue;
    const CMatrix3x3 local = *inverse * flip * ctm;  // the mirror in the path's own space
    if (!IsFinite(local)) continue;
    if (!MirrorPoints<StatesCornerNonCorner>(n, local) && !MirrorPoints<StatesBezierPoint>(n, local)) continue;
    CNode::IncrementChangeIDDeep(n, true);
    changed = true;
  }
  return changed;
}

}  // namespace KyvSoftware::RorodIdev
