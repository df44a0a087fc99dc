#include "draw/PathBoundsCache.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "draw/NodeClassAnswers.h"
#include "draw/NodeAlgorithms.h"
#include "draw/PathBase.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

namespace {

// The states, a byte each, four to a word.
template <class Container>
std::uint32_t* PackStates(const Container& states, std::uint32_t* out) {
  static_assert(sizeof(states[0]) == 1);
  const std::size_t n = states.size();
  for (std::size_t i = 0; i < n; i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4 && i + k < n; ++k)
      word |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(states[i + k])) << (8 * k);
    *out++ = word;
  }
  return out;
}

// The curves' sizes, the bits of their points (x then y) and their states, laid out at
// once: a push per word cost as much as bounding the path.
template <class States>
void Shape(const CPathBaseT<States>& path, std::vector<std::uint32_t>& out) {
  static_assert(sizeof(CommonTypes::PointF) == 2 * sizeof(std::uint32_t));
  std::size_t words = 1;
  for (const auto& curve : path.GetCurves()) words += 2 + 2 * curve.m_points.size() + (curve.m_states.size() + 3) / 4;
  out.resize(words);
  std::uint32_t* at = out.data();
  *at++ = static_cast<std::uint32_t>(path.GetCurves().size());
  for (const auto& curve : path.GetCurves()) {
    *at++ = static_cast<std::uint32_t>(curve.m_points.size());
    if (!curve.m_points.empty()) std::memcpy(at, curve.m_points.data(), curve.m_points.size() * sizeof(CommonTypes::PointF));
    at += 2 * curve.m_points.size();
    *at++ = static_cast<std::uint32_t>(curve.m_states.size());
    at = PackStates(curve.m_states, at);
  }
}

// False for nodes whose bounds depend on more than the shape and the transform.
bool Cacheable(const CNode& node, PathPointKind kind) {
  // A robot fill may widen the box by what its own object holds.
  if (kind == PathPointKind::kCorners)
    return static_cast<const CPathBaseT<StatesCornerNonCorner>&>(node).GetFill().m_type != FillZolt;
  return kind == PathPointKind::kTriples;
}

void ShapeOf(const CNode& node, PathPointKind kind, std::vector<std::uint32_t>& out) {
  if (kind == PathPointKind::kCorners)
    Shape(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(node), out);
  else
    Shape(static_cast<const CPathBaseT<StatesBezierPoint>&>(node), out);
}

// Whether shape is what Shape would write for the path, read in place.
template <class States>
bool SameShape(const CPathBaseT<States>& path, const std::vector<std::uint32_t>& shape) {
  const std::uint32_t* at = shape.data();
  const std::uint32_t* const end = at + shape.size();
  const auto take = [&](std::uint32_t value) {
    if (at == end || *at != value) return false;
    ++at;
    return true;
  };
  if (!take(static_cast<std::uint32_t>(path.GetCurves().size()))) return false;
  for (const auto& curve : path.GetCurves()) {
    if (!take(static_cast<std::uint32_t>(curve.m_points.size()))) return false;
    if (static_cast<std::size_t>(end - at) < 2 * curve.m_points.size()) return false;
    for (const CommonTypes::PointF& p : curve.m_points) {
      if (at[0] != std::bit_cast<std::uint32_t>(p.x) || at[1] != std::bit_cast<std::uint32_t>(p.y)) return false;
      at += 2;
    }
    if (!take(static_cast<std::uint32_t>(curve.m_states.size()))) return false;
    const std::size_t n = curve.m_states.size();
    for (std::size_t i = 0; i < n; i += 4) {
      std::uint32_t word = 0;
      for (std::size_t k = 0; k < 4 && i + k < n; ++k)
        word |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(curve.m_states[i + k])) << (8 * k);
      if (!take(word)) return false;
    }
  }
  return at == end;
}

bool SameShape(const CNode& node, PathPointKind kind, const std::vector<std::uint32_t>& shape) {
  if (kind == PathPointKind::kCorners) return SameShape(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(node), shape);
  return SameShape(static_cast<const CPathBaseT<StatesBezierPoint>&>(node), shape);
}

bool SameBits(const CMatrix3x3& a, const CMatrix3x3& b) { return std::memcmp(&a.m, &b.m, sizeof a.m) == 0; }

}  // namespace

std::size_t PathBoundsCache::UuidHash::operator()(const UUID& uuid) const {
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, uuid.bytes.data(), sizeof a);
  std::memcpy(&b, uuid.bytes.data() + sizeof a, sizeof b);
  return static_cast<std::size_t>((a ^ (b * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull);
}

const PathBoundsCache::Version* PathBoundsCache::Find(Entry& entry, const CNode& node, const std::type_info* kind,
                                                     const CMatrix3x3& ctm) {
  const PathPointKind pointKind = PointKindOf(node);
  const auto same = [&](const Version& v) {
    return v.kind == kind && SameBits(v.ctm, ctm) && SameShape(node, pointKind, v.shape);
  };
  if (same(entry.now)) return &entry.now;
  if (entry.before.kind == nullptr || !same(entry.before)) return nullptr;
  std::swap(entry.now, entry.before);
  return &entry.now;
}

void PathBoundsCache::Put(Entry& entry, Version version) {
  m_words -= entry.before.shape.size();
  m_words += version.shape.size();
  entry.before = std::move(entry.now);
  entry.now = std::move(version);
}

optional<CommonTypes::RectF> PathBoundsCache::BoundBox(const CNode& node) {
  const PathPointKind pointKind = PointKindOf(node);
  if (!Cacheable(node, pointKind)) {
    ++m_computed;
    return GetBoundBox(node, false, CMatrix3x3());
  }
  ++m_asked;
  const CMatrix3x3 ctm = node.GetCTM();
  const std::type_info* kind = &typeid(node);
  Entry& entry = m_entries[node.GetUuid()];
  entry.pass = m_pass;
  if (const Version* found = Find(entry, node, kind, ctm)) return found->box;
  Version version{kind, ctm, {}, GetBoundBox(node, false, CMatrix3x3())};
  ShapeOf(node, pointKind, version.shape);
  ++m_computed;
  Put(entry, std::move(version));
  return entry.now.box;
}

void PathBoundsCache::Prepare(const std::vector<const CNode*>& nodes) {
  // Below a few hundred paths the cores' start costs more than they save.
  constexpr std::size_t kFewest = 256;
  if (nodes.size() < kFewest || WorkPool::Shared().Threads() < 2) return;
  struct Missing {
    const CNode* node;
    const std::type_info* kind;
    CMatrix3x3 ctm;
    std::vector<std::uint32_t> shape;
    optional<CommonTypes::RectF> box;
  };
  std::vector<Missing> missing;
  for (const CNode* node : nodes) {
    const PathPointKind pointKind = PointKindOf(*node);
    if (!Cacheable(*node, pointKind)) continue;
    const CMatrix3x3 ctm = node->GetCTM();
    const std::type_info* kind = &typeid(*node);
    const auto found = m_entries.find(node->GetUuid());
    if (found != m_entries.end() && Find(found->second, *node, kind, ctm) != nullptr) continue;
    missing.push_back({node, kind, ctm, {}, {}});
    ShapeOf(*node, pointKind, missing.back().shape);
  }
  if (missing.size() < kFewest) return;
  // Each piece reads its own paths only.
  ForEachStretchOnCores(missing.size(), 64, [&missing](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) missing[i].box = GetBoundBox(*missing[i].node, false, CMatrix3x3());
  });
  for (Missing& m : missing) {
    Put(m_entries[m.node->GetUuid()], {m.kind, m.ctm, std::move(m.shape), m.box});
    ++m_computed;
  }
}

void PathBoundsCache::EndPass() {
  if (m_words > m_keptWords && m_entries.size() > m_asked) {
    std::erase_if(m_entries, [this](const auto& e) {
      if (e.second.pass == m_pass) return false;
      m_words -= e.second.now.shape.size() + e.second.before.shape.size();
      return true;
    });
  }
  if (m_words > m_keptWords) {
    for (auto& [uuid, entry] : m_entries) {
      m_words -= entry.before.shape.size();
      entry.before = {};
    }
  }
  ++m_pass;
  m_asked = 0;
}

}  // namespace KyvSoftware::RorodIdev
