/*
 * Answers the bounding box of a path from a per-UUID entry as long as type, transform and curve
 * stamps match what the box was worked out from, and works it out afresh otherwise. BoundBox and
 * Prepare share the same steps: Find looks through an entry's two versions, and Put stores a new
 * one over the older. Adopt moves in the entries of another cache. EndPass closes a round of
 * BoundBox calls and trims the entries once m_words, the running count of stamps held, exceeds
 * m_keptWords.
 */
#include "draw/PathBoundsCache.h"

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

// The stamps of the path's curves in order: what its points and states hold.
template <class States>
void Shape(const CPathBaseT<States>& path, std::vector<std::uint64_t>& out) {
  out.clear();
  for (const auto& curve : path.GetCurves()) out.push_back(curve.Stamp());
}

// False for nodes whose bounds depend on more than the shape and the transform.
bool Cacheable(const CNode& node, PathPointKind kind) {
  // A robot fill may widen the box by what its own object holds.
  if (kind == PathPointKind::kCorners)
    return static_cast<const CPathBaseT<StatesCornerNonCorner>&>(node).GetFill().m_type != FillZolt;
  return kind == PathPointKind::kTriples;
}

// Kinds other than kCorners are cast as triples here, so Cacheable must have accepted the node
// first.
void ShapeOf(const CNode& node, PathPointKind kind, std::vector<std::uint64_t>& out) {
  if (kind == PathPointKind::kCorners)
    Shape(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(node), out);
  else
    Shape(static_cast<const CPathBaseT<StatesBezierPoint>&>(node), out);
}

template <class States>
bool SameShape(const CPathBaseT<States>& path, const std::vector<std::uint64_t>& shape) {
  const auto& curves = path.GetCurves();
  if (curves.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (curves[i].Stamp() != shape[i]) return false;
  return true;
}

// Compares stamps in place, so a hit builds no vector.
bool SameShape(const CNode& node, PathPointKind kind, const std::vector<std::uint64_t>& shape) {
  if (kind == PathPointKind::kCorners) return SameShape(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(node), shape);
  return SameShape(static_cast<const CPathBaseT<StatesBezierPoint>&>(node), shape);
}

// Bytewise, so a matrix holding a NaN still matches itself, while 0 and -0 differ, which costs no
// more than a recomputation.
bool SameBits(const CMatrix3x3& a, const CMatrix3x3& b) { return std::memcmp(&a.m, &b.m, sizeof a.m) == 0; }

}  // namespace

std::size_t PathBoundsCache::UuidHash::operator()(const UUID& uuid) const {
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, uuid.bytes.data(), sizeof a);
  std::memcpy(&b, uuid.bytes.data() + sizeof a, sizeof b);
  return static_cast<std::size_t>((a ^ (b * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull);
}

// A fresh entry has a null kind in both versions, which no node's kind equals, so it misses. After
// an edit from A to B, now holds B and before holds A; an undo to A matches before, and the swap
// keeps B at hand for a redo.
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

// The version in now moves to before and stays counted; the old before leaves the count. With 3
// stamps in before, 4 in now and 5 in the new version, m_words goes from 7 to 9.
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
  // Marked before the lookup, so hits and misses alike survive the trimming by age in EndPass.
  entry.pass = m_pass;
  if (const Version* found = Find(entry, node, kind, ctm)) return found->box;
  Version version{kind, ctm, {}, GetBoundBox(node, false, CMatrix3x3())};
  ShapeOf(node, pointKind, version.shape);
  ++m_computed;
  Put(entry, std::move(version));
  return entry.now.box;
}

// Touches neither m_asked nor an entry's pass: preparing is not asking, and a new entry stays at
// pass 0 until BoundBox reads it.
void PathBoundsCache::Prepare(const std::vector<const CNode*>& nodes) {
  // Below a few hundred paths the cores' start costs more than they save.
  constexpr std::size_t kFewest = 256;
  if (nodes.size() < kFewest || WorkPool::Shared().Threads() < 2) return;
  struct Missing {
    const CNode* node;
    const std::type_info* kind;
    CMatrix3x3 ctm;
    std::vector<std::uint64_t> shape;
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
  // The map and the counters change on the calling thread alone, after the stretches have filled
  // the boxes.
  for (Missing& m : missing) {
    Put(m_entries[m.node->GetUuid()], {m.kind, m.ctm, std::move(m.shape), m.box});
    ++m_computed;
  }
}

void PathBoundsCache::Adopt(PathBoundsCache&& other) {
  // The entries change hands whole, without a copy or an allocation.
  std::size_t words = 0;
  for (auto& [uuid, entry] : other.m_entries) {
    entry.pass = m_pass;
    words += entry.now.shape.size() + entry.before.shape.size();
  }
  // merge leaves in other the entries whose UUID is already here, so their stamps are taken off
  // the sum again before it joins m_words.
  m_entries.merge(other.m_entries);
  for (const auto& [uuid, entry] : other.m_entries) words -= entry.now.shape.size() + entry.before.shape.size();
  m_words += words;
  other.m_entries.clear();
  other.m_words = 0;
  other.m_asked = 0;
  other.m_computed = 0;
}

void PathBoundsCache::EndPass() {
  // No more entries than asks suggests that few are left over from earlier passes, and the scan is
  // spared.
  if (m_words > m_keptWords && m_entries.size() > m_asked) {
    std::erase_if(m_entries, [this](const auto& e) {
      if (e.second.pass == m_pass) return false;
      m_words -= e.second.now.shape.size() + e.second.before.shape.size();
      return true;
    });
  }
  // The newest versions stay even if they alone exceed the limit.
  if (m_words > m_keptWords) {
    for (auto& [uuid, entry] : m_entries) {
      m_words -= entry.before.shape.size();
      entry.before = {};
    }
  }
  // Raising the number ages every entry at once without visiting it.
  ++m_pass;
  m_asked = 0;
}

}  // namespace KyvSoftware::RorodIdev
