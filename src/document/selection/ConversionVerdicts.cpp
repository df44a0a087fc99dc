/*
 * Tells whether converting a path keeps it within the drawing range, running each conversion once
 * per distinct path. Verdict turns the path into a byte key in m_scratch, looks it up in
 * m_entries, and on a miss converts the path and stores the outcome. Each lookup also marks its
 * entry as asked, and ForgetUnasked uses and resets those marks to drop what is no longer wanted.
 */
#include "document/selection/ConversionVerdicts.h"

#include <functional>
#include <string_view>

#include "draw/DrawingRange.h"
#include "draw/PathBase.h"

namespace KyvSoftware::RorodIdev {

namespace {

void AppendBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

template <class States>
bool AppendCurves(const CNode& node, std::vector<std::uint8_t>& out) {
  const auto* path = dynamic_cast<const CPathBaseT<States>*>(&node);
  if (path == nullptr) return false;
  const std::uint64_t curves = path->GetCurves().size();
  AppendBytes(out, &curves, sizeof curves);
  for (const auto& curve : path->GetCurves()) {
    // The counts keep the points of one curve from passing for those of the next.
    const std::uint64_t points = curve.m_points.size();
    const std::uint64_t states = curve.m_states.size();
    AppendBytes(out, &points, sizeof points);
    AppendBytes(out, &states, sizeof states);
    AppendBytes(out, curve.m_points.data(), points * sizeof(CommonTypes::PointF));
    AppendBytes(out, curve.m_states.data(), states * sizeof(States));
  }
  return true;
}

// The sub-paths' points (as bits, so that -0 and NaN count as what they are) and states.
bool Content(const CNode& node, std::vector<std::uint8_t>& out) {
  out.clear();
  // The second form is tried only after the first cast failed, which appends nothing, so out never
  // mixes the two.
  return AppendCurves<StatesCornerNonCorner>(node, out) || AppendCurves<StatesBezierPoint>(node, out);
}

ConversionVerdicts::EVerdict Converted(const CNode& path, ConversionVerdicts::Convert convert) {
  const std::unique_ptr<CNode> converted = convert(path);
  if (!converted) return ConversionVerdicts::EVerdict::NoPath;
  return PointsInDrawingRange(*converted) ? ConversionVerdicts::EVerdict::InRange
                                          : ConversionVerdicts::EVerdict::Beyond;
}

}  // namespace

std::size_t ConversionVerdicts::KeyHash::operator()(const Key& key) const {
  const std::string_view bytes(reinterpret_cast<const char*>(key.content.data()), key.content.size());
  // The conversion is left out of the hash: one path under two conversions collides, and Key's
  // operator== tells them apart.
  return std::hash<std::string_view>{}(bytes) ^ (key.kind.hash_code() * 31u);
}

ConversionVerdicts::EVerdict ConversionVerdicts::Verdict(const CNode& path, Convert convert) {
  // A node with neither kind of sub-path has no key, so it is converted at each call and nothing
  // is kept.
  if (!Content(path, m_scratch.content)) return Converted(path, convert);
  m_scratch.kind = typeid(path);
  m_scratch.convert = convert;
  auto found = m_entries.find(m_scratch);
  if (found == m_entries.end()) found = m_entries.emplace(m_scratch, Entry{Converted(path, convert), false}).first;
  found->second.asked = true;
  return found->second.verdict;
}

// An answer asked for once survives the next call, which clears its mark, and is erased by the one
// after unless asked for again.
void ConversionVerdicts::ForgetUnasked(Convert convert) {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->first.convert != convert) {
      ++it;
    } else if (!it->second.asked) {
      it = m_entries.erase(it);
    } else {
      it->second.asked = false;
      ++it;
    }
  }
}

}  // namespace KyvSoftware::RorodIdev
