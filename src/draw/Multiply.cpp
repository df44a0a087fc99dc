#include "draw/Multiply.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_set>

#include "draw/GroupBase.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "maths/Angles.h"

namespace KyvSoftware::RorodIdev {

namespace {

std::atomic<std::uint32_t> g_nextCounter{1};

constexpr float kTwoPi = Maths::kTwoPiF;

// Angles are float; their sine and cosine are taken in double and rounded to float.
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// The rotation by a.
CMatrix3x3 R(float a) {
  const float c = Cos(a);
  const float s = Sin(a);
  return CMatrix3x3({c, -s, 0, s, c, 0, 0, 0, 1});
}

// The mirror x -> -x, then the rotation by a.
CMatrix3x3 K(float a) {
  const float c = Cos(a);
  const float s = Sin(a);
  return CMatrix3x3({-c, -s, 0, -s, c, 0, 0, 0, 1});
}

// The rotation by a, then the mirror x -> -x.
CMatrix3x3 L(float a) {
  const float c = Cos(a);
  const float s = Sin(a);
  return CMatrix3x3({-c, s, 0, s, c, 0, 0, 0, 1});
}

std::vector<CMatrix3x3> Kaleidoscope(int n) {
  std::vector<CMatrix3x3> out;
  for (int i = 1; i < n; ++i) {
    const float a = (static_cast<float>(i) * kTwoPi) / static_cast<float>(n);
    out.push_back(i % 2 == 0 ? R(a) : K(a));
  }
  return out;
}

std::vector<CMatrix3x3> Rotations(int n) {
  std::vector<CMatrix3x3> out;
  for (int i = 1; i < n; ++i) {
    const float turn = static_cast<float>(i) * kTwoPi;
    out.push_back(R(n == 4 ? turn * 0.25f : n == 6 ? turn / 6 : turn * 0.125f));
  }
  return out;
}

std::vector<CMatrix3x3> Circle(std::int32_t n, std::uint8_t method) {
  if (n < 2 || method > 2) return {};
  std::vector<CMatrix3x3> out;
  const float step = kTwoPi / static_cast<float>(n);
  float a = 0;
  for (std::int32_t i = 1; i < n; ++i) {
    a = a + step;
    if (method == 0 || i % 2 == 0)
      out.push_back(R(a));
    else if (method == 1)
      out.push_back(L(step - a));  // the mirror image turned by the previous copy's angle
    else
      out.push_back(L(-a));
  }
  return out;
}

// Cell index of the k-th cell (1-based): 0, 1, -1, 2, -2, ...
std::int64_t CellOf(std::int64_t k) { return (k % 2 == 0 ? k : 1 - k) / 2; }

bool IsEven(std::int32_t repeats) { return std::llabs(static_cast<long long>(repeats)) % 2 == 0; }

bool IsFinite(const CMatrix3x3& m) {
  for (const float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

using Criterion = std::function<bool(const CNode&)>;

// The clone transforms of node, or nothing when the parent transform cannot be inverted
// or a result is not finite: such matrices must not reach the document.
optional<std::vector<CMatrix3x3>> CloneMatrices(const CNode& node, const std::vector<CMatrix3x3>& repeats) {
  const CMatrix3x3 parent = node.GetPTM();
  const float det = parent[0] * parent[4] - parent[3] * parent[1];
  if (det == 0 || !std::isfinite(det)) return {};
  const CMatrix3x3 inverse = parent.AffineInverse();
  std::vector<CMatrix3x3> out;
  out.reserve(repeats.size());
  for (const CMatrix3x3& m : repeats) {
    out.push_back(inverse * m * parent * node.GetMatrix());
    if (!IsFinite(out.back())) return {};
  }
  return out;
}

// Puts node's copies, one per repeat of its settings, right after where (node's place in parent's list);
// answers the place of the last copy, or where when none was made.
CNode::Kids::iterator InsertCopies(CGroupBase& parent, CNode::Kids::iterator where,
                                   const std::vector<CMatrix3x3>& repeats) {
  const CNode& node = **where;
  if (repeats.empty()) return where;
  const optional<std::vector<CMatrix3x3>> matrices = CloneMatrices(node, repeats);
  if (!matrices) return where;
  for (const CMatrix3x3& m : *matrices) {
    std::unique_ptr<CNode> q = node.Clone();
    if (!q) break;
    CNode::ResetObjIDsChangeIDsDeep(*q);
    q->SetMatrix(m);
    q->SetParent(&parent);
    where = parent.GetKids().insert(std::next(where), std::shared_ptr<CNode>(std::move(q)));
  }
  return where;
}

// The copies of tops, each carrying its settings, right after it in its parent.
void InsertCopiesOf(const std::vector<CNode*>& tops) {
  // Each parent's list is walked once, the copies going in right after their node: finding
  // every node by its index in a list of thousands walked the list for each of them.
  const std::unordered_set<const CNode*> repeated(tops.begin(), tops.end());
  std::unordered_set<const CNode*> seen;
  std::vector<CGroupBase*> parents;
  for (CNode* node : tops) {
    auto* parent = dynamic_cast<CGroupBase*>(node->GetParent());
    if (parent != nullptr && seen.insert(parent).second) parents.push_back(parent);
  }
  // The nodes mostly share one settings object: its matrices are worked out once.
  const Multiply* matricesOf = nullptr;
  std::vector<CMatrix3x3> matrices;
  for (CGroupBase* parent : parents) {
    CNode::Kids& kids = parent->GetKids();
    for (auto it = kids.begin(); it != kids.end(); ++it) {
      // Only a node in the list of the parent it names.
      if (!*it || (*it)->GetParent() != parent || repeated.count(it->get()) == 0) continue;
      const Multiply* multiply = (*it)->GetMultiply().get();
      if (multiply == nullptr) continue;
      if (multiply != matricesOf) {
        matrices = multiply->GetMatrices();
        matricesOf = multiply;
      }
      it = InsertCopies(*parent, it, matrices);
    }
  }
}

void Finalise(CNode& root, const Criterion& criterion) {
  InsertCopiesOf(TopMostByNodesMeetingCriteria(root, [&criterion](CNode* n) { return criterion(*n); }));
  for (CNode& n : NodeRange(root))
    if (criterion(n)) n.SetMultiply(nullptr);
}

}  // namespace

Multiply::Multiply() : m_counter(NextMultiplyCounter()) {}

std::uint32_t Multiply::NextMultiplyCounter() { return g_nextCounter.fetch_add(1); }

std::vector<CMatrix3x3> Multiply::GetMatrices() const {
  switch (m_mode) {
    case MultiplyMirrorX:
      return {CMatrix3x3({-1, 0, 0, 0, 1, 0, 0, 0, 1})};
    case MultiplyMirrorY:
      return {CMatrix3x3({1, 0, 0, 0, -1, 0, 0, 0, 1})};
    case MultiplyKaleidoscope4:
      return Kaleidoscope(4);
    case MultiplyKaleidoscope6:
      return Kaleidoscope(6);
    case MultiplyKaleidoscope8:
      return Kaleidoscope(8);
    case MultiplyRotate4:
      return Rotations(4);
    case MultiplyRotate6:
      return Rotations(6);
    case MultiplyRotate8:
      return Rotations(8);
    case MultiplyCircle:
      // The count's own flag is not consulted, only the method's.
      if (!m_circleMethod) return {};
      return Circle(*m_circleCount, *m_circleMethod);
    case MultiplyHorizontal:
      if (!m_horizontal) return {};
      return MakeHorizontalVerticalTile(*m_horizontal, {1, false, 1});
    case MultiplyVertical:
      if (!m_vertical) return {};
      return MakeHorizontalVerticalTile({1, false, 1}, *m_vertical);
    case MultiplyTile:
      if (!m_horizontal || !m_vertical) return {};
      return MakeHorizontalVerticalTile(*m_horizontal, *m_vertical);
  }
  return {};
}

std::vector<CMatrix3x3> MakeHorizontalVerticalTile(const MultiplyTileOptions& h, const MultiplyTileOptions& v) {
  // An odd count centres the node's cell on the origin; an even one puts the node's cell
  // at -pitch..0 so that the whole grid is centred.
  const bool evenH = IsEven(h.repeats);
  const bool evenV = IsEven(v.repeats);
  const float sizeH = static_cast<float>(h.size);
  const float sizeV = static_cast<float>(v.size);
  const float offX = evenH ? sizeH * 0.5f : 0;
  const float offY = evenV ? sizeV * 0.5f : 0;

  std::vector<CMatrix3x3> out;
  if (h.repeats >= 1 && v.repeats >= 1)
    out.reserve(static_cast<std::size_t>(h.repeats) * static_cast<std::size_t>(v.repeats) - 1);
  for (std::int64_t j = 1; j <= v.repeats; ++j) {
    for (std::int64_t i = 1; i <= h.repeats; ++i) {
      if (i == 1 && j == 1) continue;
      const std::int64_t col = CellOf(i);
      const std::int64_t row = CellOf(j);
      const float tx = evenH ? (static_cast<float>(col) - 0.5f) * sizeH : static_cast<float>(col) * sizeH;
      const float ty = evenV ? (static_cast<float>(row) - 0.5f) * sizeV : static_cast<float>(row) * sizeV;
      const float f = h.mirror && col % 2 != 0 ? -1.0f : 1.0f;
      const float g = v.mirror && row % 2 != 0 ? -1.0f : 1.0f;
      out.push_back(CMatrix3x3({f, 0, f * offX + tx, 0, g, g * offY + ty, 0, 0, 1}));
    }
  }
  return out;
}

bool ApplyMultiplyToMultiplyNodes(CNode& root, std::shared_ptr<const Multiply> m) {
  bool changed = false;
  for (CNode& n : NodeRange(root)) {
    if (!n.GetMultiply()) continue;
    n.SetMultiply(m);
    changed = true;
  }
  return changed;
}

bool ApplyMultiplyToSelectedNodes(CNode& root, std::shared_ptr<const Multiply> m) {
  const std::vector<CNode*> tops =
      TopMostByNodesMeetingCriteria(root, [](CNode* n) { return (n->GetFlags() & kNodeSelected) != 0; });
  for (CNode* n : tops) n->SetMultiply(m);
  return !tops.empty();
}

void ClearMultiplyNotMatchingCounter(CNode& root, optional<unsigned> counter) {
  for (CNode& n : NodeRange(root)) {
    const auto& m = n.GetMultiply();
    if (!m) continue;
    if (!counter || m->m_counter != *counter) n.SetMultiply(nullptr);
  }
}

void FinaliseMultiplyMatchingCounter(CNode& root, unsigned counter) {
  Finalise(root, [counter](const CNode& n) { return n.GetMultiply() && n.GetMultiply()->m_counter == counter; });
}

void InsertMultiplyCopies(const std::vector<CNode*>& tops) { InsertCopiesOf(tops); }

void FinaliseMultiplyNotMatchingCounter(CNode& root, optional<unsigned> counter) {
  Finalise(root, [counter](const CNode& n) {
    return n.GetMultiply() && (!counter || n.GetMultiply()->m_counter != *counter);
  });
}

}  // namespace KyvSoftware::RorodIdev
