#include "draw/SameSubtree.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "draw/NodeClassAnswers.h"
#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {

namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameBits(const CommonTypes::PointF& a, const CommonTypes::PointF& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

template <class States>
bool SameCurves(const CPathBaseT<States>& a, const CPathBaseT<States>& b) {
  const auto& x = a.GetCurves();
  const auto& y = b.GetCurves();
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Curves of one stamp hold the same points and states; a copy and its source, still
    // unedited, are known so without reading them.
    if (x[i].Stamp() == y[i].Stamp()) continue;
    const auto& p = x[i].m_points;
    const auto& q = y[i].m_points;
    const auto& s = x[i].m_states;
    const auto& t = y[i].m_states;
    if (p.size() != q.size() || s.size() != t.size()) return false;
    // PointF is two floats without padding: its bytes are its bits.
    if (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof(CommonTypes::PointF)) != 0) return false;
    if (!s.empty() && std::memcmp(s.data(), t.data(), s.size() * sizeof(States)) != 0) return false;
  }
  return true;
}

// Stamps alone: a stamp names the points and states.
template <class States>
bool SameStamps(const CPathBaseT<States>& a, const CPathBaseT<States>& b) {
  const auto& x = a.GetCurves();
  const auto& y = b.GetCurves();
  if (x.size() != y.size()) return false;
  auto other = y.begin();
  for (const auto& curve : x)
    if (curve.Stamp() != (other++)->Stamp()) return false;
  return true;
}

// same of a and b as the paths of their point kind; true for nodes of neither kind, which
// hold no curves of their own a copy could take.
template <class Same>
bool OnPathsOfKind(PathPointKind kind, const CNode& a, const CNode& b, const Same& same) {
  if (kind == PathPointKind::kCorners)
    return same(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(a),
                static_cast<const CPathBaseT<StatesCornerNonCorner>&>(b));
  if (kind == PathPointKind::kTriples)
    return same(static_cast<const CPathBaseT<StatesBezierPoint>&>(a),
                static_cast<const CPathBaseT<StatesBezierPoint>&>(b));
  return true;
}

bool SameNode(const CNode& a, const CNode& b, DrawNodeFlags ignored) {
  const std::type_info& type = typeid(a);
  if (type != typeid(b) || ((a.GetFlags() ^ b.GetFlags()) & ~ignored) != 0 || a.GetUuid() != b.GetUuid() ||
      a.GetChangeID() != b.GetChangeID() || a.GetMultiply() != b.GetMultiply() ||
      std::memcmp(a.GetMatrix().m.data(), b.GetMatrix().m.data(), sizeof(float) * a.GetMatrix().m.size()) != 0 ||
      a.GetName() != b.GetName() || a.GetKids().size() != b.GetKids().size())
    return false;
  const PathPointKind kind = PointKindOf(a);
  if (kind == PathPointKind::kNone) return true;
  const auto& pa = static_cast<const CPathBase&>(a);
  const auto& pb = static_cast<const CPathBase&>(b);
  if (!SameFill(pa.GetFill(), pb.GetFill()) || !SameLine(pa.GetLine(), pb.GetLine())) return false;
  return OnPathsOfKind(kind, a, b, [](const auto& x, const auto& y) { return SameCurves(x, y); });
}

// The robot fill's four words in one test: most paths compared are unchanged.
bool SameWords(const std::uint32_t (&a)[4], const std::uint32_t (&b)[4]) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

// Whether same answers true for a and b and for every pair of nodes at the same place below
// them; same is given each pair's nodes, a's first. Null children match only null children.
// Each node's child count is one same must compare, as that of its pair's.
template <class Same>
bool SamePairs(const CNode& a, const CNode& b, const Same& same) {
  // Most children of a drawing are paths: compared without a stack of their own.
  if (a.GetKids().empty()) return same(a, b);
  std::vector<std::pair<const CNode*, const CNode*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (!same(*x, *y)) return false;
    auto kid = y->GetKids().begin();
    for (const std::shared_ptr<CNode>& own : x->GetKids()) {
      const std::shared_ptr<CNode>& other = *kid++;
      if (!own || !other) {
        if (own != other) return false;
        continue;
      }
      pending.emplace_back(own.get(), other.get());
    }
  }
  return true;
}

}  // namespace

bool SameFill(const FillProperties& a, const FillProperties& b) {
  if (!SameBits(a.m_gradientStart, b.m_gradientStart) || !SameBits(a.m_gradientEnd, b.m_gradientEnd) ||
      a.m_colour != b.m_colour || a.m_type != b.m_type || a.m_option != b.m_option ||
      a.m_gradientOptionA != b.m_gradientOptionA || a.m_gradientOptionB != b.m_gradientOptionB ||
      a.m_zoltFill != b.m_zoltFill || !SameWords(a.m_zoltFillParams, b.m_zoltFillParams) ||
      a.m_gradientColours.size() != b.m_gradientColours.size())
    return false;
  for (std::size_t i = 0; i < a.m_gradientColours.size(); ++i) {
    const GradientColor& x = a.m_gradientColours[i];
    const GradientColor& y = b.m_gradientColours[i];
    if (x.colour != y.colour || x.byteParam != y.byteParam || !SameBits(x.position, y.position) ||
        !SameBits(x.secondFraction, y.secondFraction))
      return false;
  }
  return true;
}

bool SameLine(const LineProperties& a, const LineProperties& b) {
  return a.m_colour == b.m_colour && a.m_visible == b.m_visible && SameBits(a.m_width, b.m_width) &&
         a.m_type == b.m_type && a.m_cap == b.m_cap && a.m_join == b.m_join &&
         SameBits(a.m_miterLimit, b.m_miterLimit) && a.m_zoltLine == b.m_zoltLine;
}

bool SameSubtree(const CNode& a, const CNode& b) { return SameSubtree(a, b, 0); }

bool SameSubtree(const CNode& a, const CNode& b, DrawNodeFlags ignoredAtTop) {
  return SamePairs(a, b, [&a, ignoredAtTop](const CNode& x, const CNode& y) {
    return SameNode(x, y, &x == &a ? ignoredAtTop : 0);
  });
}

bool GenerationChecksOn() {
  static const bool on = [] {
    const char* value = std::getenv("FYX_CHECK_GENERATIONS");
    return value != nullptr && *value != '\0' && *value != '0';
  }();
  return on;
}

namespace {

// The same shape, and every path's curves of the same stamps.
bool SameCurveStamps(const CNode& a, const CNode& b) {
  // Mostly nodes of one class in turn: told by the type's address.
  thread_local const std::type_info* lastType = nullptr;
  thread_local PathPointKind lastKind = PathPointKind::kNone;
  const auto kindOf = [](const CNode& n) {
    const std::type_info& type = typeid(n);
    if (&type != lastType) {
      lastKind = PointKindOf(n);
      lastType = &type;
    }
    return lastKind;
  };
  const auto sameNode = [&kindOf](const CNode& x, const CNode& y) {
    // Another class at the same address answers "not the same", which leaves the question
    // to the full comparison.
    if (x.GetKids().size() != y.GetKids().size() || &typeid(x) != &typeid(y)) return false;
    return OnPathsOfKind(kindOf(x), x, y, [](const auto& p, const auto& q) { return SameStamps(p, q); });
  };
  return SamePairs(a, b, sameNode);
}

}  // namespace

bool UnchangedSince(const CNode& node, std::uint64_t generation, const CNode& copy) {
  if (node.GetGeneration() != generation || !SameCurveStamps(node, copy)) return false;
  if (GenerationChecksOn() && !SameSubtree(node, copy, kNodeSelected)) {
    std::fprintf(stderr, "a node changed without a new generation (%s)\n", node.GetTypeName().c_str());
    std::abort();
  }
  return true;
}

}  // namespace KyvSoftware::RorodIdev
