#include "draw/NodeAlgorithms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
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
#include "draw/SameSubtree.h"
#include "fundamentals/WorkPool.h"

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

// What a walk of a drawing's top-level children keeps of its last look, per thread for the
// last few roots: the mark of the root then and the children it must read again whatever
// was written (in the order of the list then). Every other child not written since is as
// the walk left it.
enum class LookKind : std::uint8_t { kSelection, kCleanse };

struct KeptLook {
  const CNode* root = nullptr;
  LookKind kind = LookKind::kSelection;
  int variant = 0;
  CNode::ChildrenMark mark;
  std::vector<const CNode*> held;
  // Where each of held stands in the list: good while the list is as it was.
  std::vector<CNode::Kids::const_iterator> heldAt;
};

constexpr std::size_t kKeptLooks = 4;

std::vector<KeptLook>& KeptLooks() {
  thread_local std::vector<KeptLook> kept;
  return kept;
}

// One walk over root's top-level children in list order, told which need reading. Only a
// root (a node without parent) keeps looks: it is the one walked again and again, and a
// look starts its record of children written.
class ChildrenLook {
 public:
  using Place = CNode::Kids::const_iterator;

  ChildrenLook(const CNode& root, LookKind kind, bool (*serves)(int kept, int wanted), int variant)
      : m_root(root), m_kind(kind), m_variant(variant) {
    if (root.GetParent() != nullptr) return;
    m_keeps = true;
    std::vector<KeptLook>& kept = KeptLooks();
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [&](const KeptLook& k) { return k.root == &root && k.kind == kind; });
    if (found == kept.end() || !serves(found->variant, variant)) return;
    const std::vector<const CNode*>* written = root.ChildrenWrittenSince(found->mark);
    if (written == nullptr) return;
    // Past a quarter of the children named, reading them all costs about the same.
    if (4 * (written->size() + found->held.size()) > root.GetKids().size() + 64) return;
    m_named.reserve(written->size());
    for (const CNode* child : *written) {
      if (child == nullptr)
        m_listChanged = true;
      else
        m_named.push_back(child);
    }
    std::sort(m_named.begin(), m_named.end());
    m_named.erase(std::unique(m_named.begin(), m_named.end()), m_named.end());
    m_held = std::move(found->held);
    found->held.clear();
    m_heldAt = std::move(found->heldAt);
    found->heldAt.clear();
    // Until this look is done the kept one answers nothing.
    found->mark = {};
    if (m_listChanged) std::sort(m_held.begin(), m_held.end());
    for (const CNode* kid : m_held) Filter(kid);
    for (const CNode* kid : m_named) Filter(kid);
    m_known = true;
  }
  ChildrenLook(const ChildrenLook&) = delete;
  ChildrenLook& operator=(const ChildrenLook&) = delete;

  // False: every child is to be read.
  bool Known() const { return m_known; }

  // Calls read(kid, place) for each child of root's list to be read, in list order, place
  // being its position in the list. Where the list is as it was and every child named is
  // held, only those are met, not the whole list.
  template <class Read>
  void ForEachToRead(Read&& read) {
    const CNode::Kids& kids = m_root.GetKids();
    if (m_known && !m_listChanged && m_heldAt.size() == m_held.size() && NamedAreHeld()) {
      for (const Place at : m_heldAt) read(**at, at);
      return;
    }
    if (!m_known) {
      for (auto at = kids.begin(); at != kids.end(); ++at)
        if (*at) read(**at, at);
      return;
    }
    for (auto at = kids.begin(); at != kids.end(); ++at) {
      const CNode* kid = at->get();
      // Most children are neither held nor named, which one bit tells.
      if (kid != nullptr && Filtered(kid) && ToRead(kid)) read(**at, at);
    }
  }

  // Whether kid, the next child of the list (in order), is to be read.
  bool ToRead(const CNode* kid) {
    if (!m_known) return true;
    // The list as it was: the children held come in the same order.
    if (!m_listChanged && m_cursor < m_held.size() && m_held[m_cursor] == kid) {
      ++m_cursor;
      return true;
    }
    // Most children are neither held nor named, which one bit tells.
    if (!Filtered(kid)) return false;
    if (m_listChanged && std::binary_search(m_held.begin(), m_held.end(), kid)) return true;
    return std::binary_search(m_named.begin(), m_named.end(), kid);
  }

  // A child that the next look must read whatever was written, at its place in the list.
  void Hold(const CNode* kid, Place place) {
    if (m_tooManyHeld) return;
    // Past a quarter of the children held, the next look reads them all: none is kept.
    if (4 * (m_nowHeld.size() + 1) > m_root.GetKids().size() + 64) {
      m_tooManyHeld = true;
      m_nowHeld.clear();
      m_nowHeldAt.clear();
      return;
    }
    m_nowHeld.push_back(kid);
    m_nowHeldAt.push_back(place);
  }

  // The walk saw the children as they are now.
  void Done() {
    if (!m_keeps) return;
    if (m_tooManyHeld) {
      Drop();
      return;
    }
    std::vector<KeptLook>& kept = KeptLooks();
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const KeptLook& k) { return k.root == &m_root && k.kind == m_kind; });
    if (found == kept.end()) {
      if (kept.size() == kKeptLooks) kept.erase(kept.begin());
      kept.emplace_back();
      found = std::prev(kept.end());
    }
    found->root = &m_root;
    found->kind = m_kind;
    found->variant = m_variant;
    found->mark = m_root.MarkChildren();
    found->held = std::move(m_nowHeld);
    found->heldAt = std::move(m_nowHeldAt);
  }

  // What the walk saw is not to be kept.
  void Drop() {
    std::vector<KeptLook>& kept = KeptLooks();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const KeptLook& k) { return k.root == &m_root && k.kind == m_kind; }),
               kept.end());
  }

 private:
  const CNode& m_root;
  LookKind m_kind;
  int m_variant;
  bool m_keeps = false;
  bool m_known = false;
  bool m_listChanged = false;
  std::vector<const CNode*> m_named;
  std::vector<const CNode*> m_held;
  std::size_t m_cursor = 0;
  // A bit for each child held or named, by its address: a few dozen of them leave most
  // other children's bits clear.
  std::array<std::uint64_t, 16> m_filter{};
  std::vector<const CNode*> m_nowHeld;
  std::vector<Place> m_heldAt;
  std::vector<Place> m_nowHeldAt;
  bool m_tooManyHeld = false;

  // Whether every child named is one held. A child named may be gone: it is matched by
  // address alone, never read through its pointer.
  bool NamedAreHeld() const {
    if (m_named.empty()) return true;
    std::vector<const CNode*> held(m_held);
    std::sort(held.begin(), held.end());
    return std::includes(held.begin(), held.end(), m_named.begin(), m_named.end());
  }

  static std::size_t FilterPlace(const CNode* kid) { return (reinterpret_cast<std::uintptr_t>(kid) >> 4) & 1023u; }
  void Filter(const CNode* kid) { m_filter[FilterPlace(kid) >> 6] |= std::uint64_t{1} << (FilterPlace(kid) & 63u); }
  bool Filtered(const CNode* kid) const {
    return ((m_filter[FilterPlace(kid) >> 6] >> (FilterPlace(kid) & 63u)) & 1u) != 0;
  }
};

bool AnyVariant(int, int) { return true; }

bool IsSelectedNode(const CNode* n) { return n != nullptr && (n->GetFlags() & kNodeSelected) != 0; }

[[noreturn]] void Disagreement(const char* what) {
  std::fprintf(stderr, "%s differs from the walk of the whole drawing\n", what);
  std::abort();
}

// Pre-order over start's subtree, start included, read through const; below a node only
// when visit answers true. stack is kept by the caller, so that a walk of every child of a
// drawing in turn allocates once.
template <class Visit>
void WalkBelow(CNode& start, std::vector<CNode*>& stack, Visit visit) {
  if (!visit(start) || std::as_const(start).GetKids().empty()) return;
  const auto pushKids = [&stack](const CNode& node) {
    const CNode::Kids& kids = node.GetKids();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it) stack.push_back(it->get());
  };
  stack.clear();
  pushKids(start);
  while (!stack.empty()) {
    CNode* node = stack.back();
    stack.pop_back();
    if (visit(*node)) pushKids(*node);
  }
}

}  // namespace

std::vector<CNode*> TopMostSelected(CNode& root) {
  if (IsSelectedNode(&root)) return {&root};
  ChildrenLook look(root, LookKind::kSelection, AnyVariant, 0);
  std::vector<CNode*> found, stack;
  const auto take = [&found](CNode& node) {
    if (!IsSelectedNode(&node)) return true;
    found.push_back(&node);
    return false;
  };
  look.ForEachToRead([&](CNode& kid, ChildrenLook::Place place) {
    const std::size_t before = found.size();
    WalkBelow(kid, stack, take);
    if (found.size() != before) look.Hold(&kid, place);
  });
  look.Done();
  if (GenerationChecksOn() && found != TopMostByNodesMeetingCriteria(root, [](CNode* n) { return IsSelectedNode(n); }))
    Disagreement("the top-most selected nodes");
  return found;
}

std::vector<CNode*> SelectedPaths(CNode& root) {
  std::vector<CNode*> found, stack;
  ChildrenLook look(root, LookKind::kSelection, AnyVariant, 0);
  bool any = false;
  const auto take = [&found, &any](CNode& node) {
    if (IsSelectedNode(&node)) {
      any = true;
      if (node.IsPathNode()) found.push_back(&node);
    }
    return true;
  };
  take(root);
  look.ForEachToRead([&](CNode& kid, ChildrenLook::Place place) {
    any = false;
    WalkBelow(kid, stack, take);
    if (any) look.Hold(&kid, place);
  });
  look.Done();
  if (GenerationChecksOn()) {
    std::vector<CNode*> all;
    for (CNode& node : NodeRange(root))
      if (node.IsPathNode() && IsSelectedNode(&node)) all.push_back(&node);
    if (all != found) Disagreement("the selected paths");
  }
  return found;
}

void DeselectAll(CNode& root) {
  ChildrenLook look(root, LookKind::kSelection, AnyVariant, 0);
  root.RemoveFlags(kNodeSelected);
  std::vector<CNode*> stack;
  const auto clear = [](CNode& node) {
    node.RemoveFlags(kNodeSelected);
    return true;
  };
  look.ForEachToRead([&](CNode& kid, ChildrenLook::Place) { WalkBelow(kid, stack, clear); });
  look.Done();
  if (GenerationChecksOn())
    for (const CNode& node : NodeRangeC(root))
      if (IsSelectedNode(&node)) Disagreement("the selection after deselecting all");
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
  // Most of thousands of paths lie inside what the others span: a box known to hold
  // theirs tells so without bounding their curves. Those boxes of thousands are made on
  // the cores first; below a few hundred the cores' start costs more.
  constexpr std::size_t kFewest = 256;
  const CNode::Kids& kids = node.GetKids();
  if (kids.size() >= kFewest && WorkPool::Shared().Threads() >= 2) {
    std::vector<const CNode*> paths;
    paths.reserve(kids.size());
    for (const auto& kid : kids)
      if (kid && kid->IsPathNode()) paths.push_back(kid.get());
    std::vector<optional<RectLTRB>> arounds(paths.size());
    ForEachStretchOnCores(paths.size(), 64, [&paths, &arounds](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) arounds[i] = BoxAroundBoundBox(*paths[i]);
    });
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (acc.IsOrdered() && arounds[i] && acc.Holds(*arounds[i])) continue;
      acc.Add(boxOf(*paths[i]));
    }
  } else {
    for (const auto& kid : kids) {
      if (!kid || !kid->IsPathNode()) continue;
      if (acc.IsOrdered()) {
        if (const optional<RectLTRB> around = BoxAroundBoundBox(*kid); around && acc.Holds(*around)) continue;
      }
      acc.Add(boxOf(*kid));
    }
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

// A group the clean-up may change. Most of a drawing's nodes are paths of one class: what
// the class says is asked once, the last class's answer kept at hand.
bool Cleansable(const CNode& node) {
  thread_local const std::type_info* lastType = nullptr;
  thread_local bool lastAnswer = false;
  const std::type_info* type = &typeid(node);
  if (type != lastType) {
    lastAnswer = ToldOncePerClass(node, [](const CNode& n) {
      return n.GetTypeName() != "Root" && dynamic_cast<const CGroup*>(&n) != nullptr;
    });
    lastType = type;
  }
  return lastAnswer;
}

// One pass of CleanseGroups: true after the first change, which ends the walk since it
// may have invalidated it. stack is the caller's, kept between passes.
bool CleanseOnce(CNode& node, ECleanseGroups mode, std::vector<CNode*>& stack) {
  stack.clear();
  stack.push_back(&node);
  while (!stack.empty()) {
    CNode& g = *stack.back();
    stack.pop_back();
    const bool cleansable = Cleansable(g);
    const CNode::Kids& kids = std::as_const(g).GetKids();
    if (cleansable) {
      auto* group = static_cast<CGroup*>(&g);
      if (mode == ECleanseGroups::AlsoRemoveEmptyGroups && kids.empty()) {
        auto* parent = dynamic_cast<CGroupBase*>(g.GetParent());
        if (parent != nullptr) {
          parent->ChildRemove(&g);
          RaiseUpward(parent);
          return true;
        }
      } else if (kids.size() == 1 && group->CanUngroup()) {
        // A group that cannot be dissolved stays as it is, and the walk goes on past it.
        CNode* parent = g.GetParent();
        static_cast<IUngroup*>(group)->Ungroup();
        RaiseUpward(parent);
        return true;
      }
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it) stack.push_back(it->get());
  }
  return false;
}

constexpr int kCleansePasses = 10000;

// A drawing clean of groups to remove with empty ones removed is clean for the other mode too.
bool CleanFor(int kept, int wanted) {
  return kept == wanted || kept == static_cast<int>(ECleanseGroups::AlsoRemoveEmptyGroups);
}

void CleanseEveryChild(CNode& node, ECleanseGroups mode) {
  std::vector<CNode*> stack;
  for (int pass = 0; pass < kCleansePasses; ++pass)
    if (!CleanseOnce(node, mode, stack)) return;
}

// As CleanseEveryChild for a root, which is never changed itself: a change inside one child
// never reaches another, so the passes of the whole walk change the children in turn, each
// until it is clean, the same way. Only the children the look cannot tell clean are read.
void CleanseNamedChildren(CNode& node, ECleanseGroups mode, ChildrenLook& look) {
  const CNode::Kids& kids = std::as_const(node).GetKids();
  std::vector<CNode*> stack;
  int changes = 0;
  // The child that took a dissolved one's place.
  bool newInPlace = false;
  for (auto it = kids.begin(); it != kids.end();) {
    const bool read = *it && (newInPlace || look.ToRead(it->get()));
    newInPlace = false;
    if (!read) {
      ++it;
      continue;
    }
    // A path, mostly: nothing to change.
    if (std::as_const(**it).GetKids().empty() && !Cleansable(**it)) {
      ++it;
      continue;
    }
    const auto before = it == kids.begin() ? kids.end() : std::prev(it);
    if (!CleanseOnce(**it, mode, stack)) {
      ++it;
      continue;
    }
    if (++changes == kCleansePasses) {
      look.Drop();
      return;
    }
    // The child may have left the list.
    it = before == kids.end() ? kids.begin() : std::next(before);
    newInPlace = true;
  }
  look.Done();
}

}  // namespace

void CleanseGroups(CNode& node, ECleanseGroups mode) {
  const bool isRoot = ToldOncePerClass(node, [](const CNode& n) { return n.GetTypeName() == "Root"; });
  if (!isRoot) {
    CleanseEveryChild(node, mode);
    return;
  }
  ChildrenLook look(node, LookKind::kCleanse, CleanFor, static_cast<int>(mode));
  std::unique_ptr<CNode> expected;
  if (GenerationChecksOn()) {
    expected = node.Clone();
    if (expected) CleanseEveryChild(*expected, mode);
  }
  CleanseNamedChildren(node, mode, look);
  if (expected && !SameSubtree(node, *expected)) Disagreement("the clean-up of groups");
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
