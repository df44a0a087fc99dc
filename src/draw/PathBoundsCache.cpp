#include "draw/PathBoundsCache.h"

#include <bit>
#include <cstring>

#include "draw/NodeAlgorithms.h"
#include "draw/PathBase.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

namespace {

template <class States>
void Shape(const CPathBaseT<States>& path, std::vector<std::uint32_t>& out) {
  out.clear();
  out.push_back(static_cast<std::uint32_t>(path.GetCurves().size()));
  for (const auto& curve : path.GetCurves()) {
    out.push_back(static_cast<std::uint32_t>(curve.m_points.size()));
    for (const CommonTypes::PointF& p : curve.m_points) {
      out.push_back(std::bit_cast<std::uint32_t>(p.x));
      out.push_back(std::bit_cast<std::uint32_t>(p.y));
    }
    out.push_back(static_cast<std::uint32_t>(curve.m_states.size()));
    for (const States s : curve.m_states) out.push_back(static_cast<std::uint32_t>(s));
  }
}

// False for nodes whose bounds depend on more than the shape and the transform.
bool ShapeOf(const CNode& node, std::vector<std::uint32_t>& out) {
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&node)) {
    // A robot fill may widen the box by what its own object holds.
    if (p->GetFill().m_type == FillZolt) return false;
    Shape(*p, out);
    return true;
  }
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&node)) {
    Shape(*p, out);
    return true;
  }
  return false;
}

bool SameBits(const CMatrix3x3& a, const CMatrix3x3& b) { return std::memcmp(&a.m, &b.m, sizeof a.m) == 0; }

}  // namespace

std::size_t PathBoundsCache::UuidHash::operator()(const UUID& uuid) const {
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, uuid.bytes.data(), sizeof a);
  std::memcpy(&b, uuid.bytes.data() + sizeof a, sizeof b);
  return static_cast<std::size_t>((a ^ (b * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull);
}

optional<CommonTypes::RectF> PathBoundsCache::BoundBox(const CNode& node) {
  if (!ShapeOf(node, m_scratch)) {
    ++m_computed;
    return GetBoundBox(node, false, CMatrix3x3());
  }
  ++m_asked;
  const CMatrix3x3 ctm = node.GetCTM();
  const std::type_info* kind = &typeid(node);
  Entry& entry = m_entries[node.GetUuid()];
  entry.pass = m_pass;
  if (entry.kind != kind || !SameBits(entry.ctm, ctm) || entry.shape != m_scratch) {
    entry.kind = kind;
    entry.ctm = ctm;
    entry.shape.swap(m_scratch);
    entry.box = GetBoundBox(node, false, CMatrix3x3());
    ++m_computed;
  }
  return entry.box;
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
  std::vector<std::uint32_t> shape;
  for (const CNode* node : nodes) {
    if (!ShapeOf(*node, shape)) continue;
    const CMatrix3x3 ctm = node->GetCTM();
    const std::type_info* kind = &typeid(*node);
    const auto found = m_entries.find(node->GetUuid());
    if (found != m_entries.end() && found->second.kind == kind && SameBits(found->second.ctm, ctm) &&
        found->second.shape == shape)
      continue;
    missing.push_back({node, kind, ctm, shape, {}});
  }
  if (missing.size() < kFewest) return;
  // Each piece reads its own paths only.
  ForEachStretchOnCores(missing.size(), 64, [&missing](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) missing[i].box = GetBoundBox(*missing[i].node, false, CMatrix3x3());
  });
  for (Missing& m : missing) {
    Entry& entry = m_entries[m.node->GetUuid()];
    entry.kind = m.kind;
    entry.ctm = m.ctm;
    entry.shape = std::move(m.shape);
    entry.box = m.box;
    ++m_computed;
  }
}

void PathBoundsCache::EndPass() {
  if (m_entries.size() > m_asked) std::erase_if(m_entries, [this](const auto& e) { return e.second.pass != m_pass; });
  ++m_pass;
  m_asked = 0;
}

}  // namespace KyvSoftware::RorodIdev
