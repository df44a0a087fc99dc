#include "tools/DrawnPaths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "draw/NodeAlgorithms.h"
#include "draw/NodeClassAnswers.h"
#include "draw/PathBase.h"
#include "draw/PathOverlap.h"
#include "draw/SameSubtree.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::RectF;

// A line's paint reaches at most half its width times the miter limit the renderer sets
// (10) beyond the path.
constexpr float kLineReach = 5;
// Past this many changed paths, and more than half of them, an update answers the whole
// view and leaves the record to be made anew once it is drawn (Multiply's Finish, a change
// of all): the boxes would cover most of it, and describing them costs a tenth of a paint.
constexpr std::size_t kMostChangedInPlace = 1000;
// Past this many paths a record made anew is made on the cores, a stretch at a time: below,
// the start costs more than the cores share out.
constexpr std::size_t kLeastRecordedOnCores = 1024;
constexpr std::size_t kRecordStretch = 256;
constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();
// A path without a line shows as a hairline one drawing unit wide with round joins and
// flat caps (unless a fill covers it, which reaches no farther).
constexpr float kHairlineReach = 0.5f;

class Digest {
 public:
  void Add(std::uint64_t v) {
    m_h ^= v + 0x9e3779b97f4a7c15ull + (m_h << 6) + (m_h >> 2);
    m_h *= 0xff51afd7ed558ccdull;
    m_h ^= m_h >> 33;
  }
  void Add(float v) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
  void Add(const CMatrix3x3& m) {
    for (float v : m.m) Add(v);
  }
  std::uint64_t Value() const { return m_h; }

 private:
  std::uint64_t m_h = 0x84222325cbf29ce4ull;
};

using Kind = PathPointKind;


// One path as the renderer meets it; a repeat (an index into the matrices) is the path
// drawn again through that matrix after its own full transform, at the repeats' opacity.
struct Visit {
  CPathBase* path;
  std::ptrdiff_t repeat;
  Kind kind;
};

// The walk of DrawFromRoot, in its order.
std::vector<Visit> Walk(CNode& root, const std::shared_ptr<const Multiply>& multiply,
                        std::vector<CMatrix3x3>& repeats) {
  const auto isRepeatOwner = [&multiply](const CNode* n) {
    return multiply && n->GetMultiply() && n->GetMultiply()->m_counter == multiply->m_counter;
  };
  std::vector<Visit> visits;
  const std::vector<CNode*> chosen =
      TopMostNodes(root, [&isRepeatOwner](CNode* n) { return isRepeatOwner(n) || n->IsPathNode(); });
  std::vector<CNode*> paths;
  for (CNode* n : chosen) {
    // Mostly a path itself, which alone the walk below it would find.
    if (const Kind kind = PointKindOf(*n); kind != Kind::kNone && !isRepeatOwner(n)) {
      visits.push_back({static_cast<CPathBase*>(n), -1, kind});
      continue;
    }
    paths = TopMostNodes(*n, [](CNode* c) { return PointKindOf(*c) != Kind::kNone; });
    for (CNode* p : paths) visits.push_back({static_cast<CPathBase*>(p), -1, PointKindOf(*p)});
    if (!isRepeatOwner(n)) continue;
    for (const CMatrix3x3& m : n->GetMultiply()->GetMatrices()) {
      repeats.push_back(m);
      const auto index = static_cast<std::ptrdiff_t>(repeats.size() - 1);
      for (CNode* p : paths) visits.push_back({static_cast<CPathBase*>(p), index, PointKindOf(*p)});
    }
  }
  return visits;
}

template <class States>
bool OwnBox(const CPathBaseT<States>& path, float& minX, float& minY, float& maxX, float& maxY) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  minX = minY = kHuge;
  maxX = maxY = -kHuge;
  for (const auto& curve : path.GetCurves()) {
    // Kept for the renderer's test too: a sub-path it never drew near is broken up once.
    if (!curve.m_bounds) curve.m_bounds = SubPathBounds(path, curve);
    const optional<RectF>& box = curve.m_bounds;
    if (!box) continue;
    minX = std::min(minX, box->x);
    minY = std::min(minY, box->y);
    maxX = std::max(maxX, box->x + box->width);
    maxY = std::max(maxY, box->y + box->height);
  }
  return maxX >= minX && maxY >= minY;
}

template <class States>
void Describe(const CPathBaseT<States>& path, const CMatrix3x3& ctm, const CMatrix3x3* repeat, Digest& digest) {
  digest.Add(static_cast<std::uint64_t>(typeid(path).hash_code()));
  // What a path kind derives its sections from beyond its points is behind its change id.
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(path.GetChangeID())));
  digest.Add(ctm);
  digest.Add(static_cast<std::uint64_t>(repeat != nullptr));
  if (repeat != nullptr) digest.Add(*repeat);
  digest.Add(static_cast<std::uint64_t>(path.GetCurves().size()));
  for (const auto& curve : path.GetCurves()) {
    digest.Add(static_cast<std::uint64_t>(curve.m_points.size()));
    for (const PointF& p : curve.m_points) {
      digest.Add(p.x);
      digest.Add(p.y);
    }
    digest.Add(static_cast<std::uint64_t>(curve.m_states.size()));
    for (const States s : curve.m_states) digest.Add(static_cast<std::uint64_t>(s));
  }
  const FillProperties& fill = path.GetFill();
  digest.Add(fill.m_gradientStart.x);
  digest.Add(fill.m_gradientStart.y);
  digest.Add(fill.m_gradientEnd.x);
  digest.Add(fill.m_gradientEnd.y);
  digest.Add(static_cast<std::uint64_t>(fill.m_colour));
  digest.Add(static_cast<std::uint64_t>(fill.m_gradientColours.size()));
  for (const GradientColor& g : fill.m_gradientColours) {
    digest.Add(static_cast<std::uint64_t>(g.colour));
    digest.Add(static_cast<std::uint64_t>(g.byteParam));
    digest.Add(g.position);
    digest.Add(g.secondFraction);
  }
  for (std::uint32_t v : fill.m_zoltFillParams) digest.Add(static_cast<std::uint64_t>(v));
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(fill.m_type)));
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(fill.m_option)));
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(fill.m_gradientOptionA)));
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(fill.m_gradientOptionB)));
  digest.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fill.m_zoltFill.get())));
  const LineProperties& line = path.GetLine();
  digest.Add(static_cast<std::uint64_t>(line.m_colour));
  digest.Add(static_cast<std::uint64_t>(line.m_visible));
  digest.Add(line.m_width);
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(line.m_type)));
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(line.m_cap)));
  digest.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(line.m_join)));
  digest.Add(line.m_miterLimit);
  digest.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(line.m_zoltLine.get())));
  // Only a robot line shows whether its path is selected.
  if (line.m_type == LineZolt) digest.Add(static_cast<std::uint64_t>(path.GetFlags() & kNodeSelected));
}

DrawnPaths::Reach ReachOfLine(const LineProperties& line) {
  if (!line.m_visible) return {kHairlineReach, 0};
  // A width of 0, below 0 or not a number is drawn one device pixel wide.
  if (!(line.m_width > 0)) return {0, kLineReach};
  return {kLineReach * line.m_width, 0};
}

DrawnPaths::Reach ReachOf(const CPathBase& path) { return ReachOfLine(path.GetLine()); }

template <class States>
void ReachedBox(const CPathBaseT<States>& path, const CMatrix3x3& ctm, RectF& box, bool& paints, bool& bounded,
                float& pixels) {
  float minX, minY, maxX, maxY;
  paints = OwnBox(path, minX, minY, maxX, maxY);
  bounded = true;
  pixels = 0;
  if (!paints) return;
  float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
  for (const PointF corner : {PointF{minX, minY}, PointF{maxX, minY}, PointF{minX, maxY}, PointF{maxX, maxY}}) {
    const PointF p = ctm.Transform(corner);
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  const DrawnPaths::Reach reach = ReachOf(path);
  left -= reach.units;
  top -= reach.units;
  right += reach.units;
  bottom += reach.units;
  pixels = reach.pixels;
  // A little more than the rounding of the renderer's own transform of each point.
  const float slack = 1e-3f * std::max({1.0f, std::fabs(left), std::fabs(top), std::fabs(right), std::fabs(bottom)});
  box = {left - slack, top - slack, right - left + 2 * slack, bottom - top + 2 * slack};
  bounded = std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height);
}

// The two point kinds the renderer draws; any other path draws nothing.
template <class Function>
bool WithKind(const CPathBase& path, Kind kind, Function&& function) {
  if (kind == Kind::kCorners) {
    function(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(path));
    return true;
  }
  if (kind == Kind::kTriples) {
    function(static_cast<const CPathBaseT<StatesBezierPoint>&>(path));
    return true;
  }
  return false;
}

// The curves' sizes and stamps, points and states appended to a record's arrays.
template <class States>
void AppendCurves(const CPathBaseT<States>& path, std::vector<std::size_t>& curveSizes, std::vector<PointF>& points,
                  std::vector<std::uint8_t>& states) {
  for (const auto& curve : path.GetCurves()) {
    curveSizes.push_back(curve.m_points.size());
    curveSizes.push_back(curve.m_states.size());
    curveSizes.push_back(curve.Stamp());
    points.insert(points.end(), curve.m_points.begin(), curve.m_points.end());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(curve.m_states.data());
    states.insert(states.end(), bytes, bytes + curve.m_states.size() * sizeof(States));
  }
}

// Indices into candidates (old positions, -1 for none) of a longest strictly increasing
// run of old positions: the paths that keep their place among each other.
// For each look of news in order, the place in olds of the k-th look the same there, k
// counting the news before it with that look; -1 where there is none. Both sorted by look
// and place, the groups of each look pair in order.
std::vector<std::ptrdiff_t> MatchLooks(const std::vector<std::uint64_t>& olds, const std::vector<std::uint64_t>& news) {
  using Placed = std::pair<std::uint64_t, std::size_t>;
  std::vector<Placed> o(olds.size()), n(news.size());
  for (std::size_t i = 0; i < olds.size(); ++i) o[i] = {olds[i], i};
  for (std::size_t j = 0; j < news.size(); ++j) n[j] = {news[j], j};
  std::sort(o.begin(), o.end());
  std::sort(n.begin(), n.end());
  std::vector<std::ptrdiff_t> match(news.size(), -1);
  std::size_t a = 0;
  for (std::size_t b = 0; b < n.size();) {
    const std::uint64_t look = n[b].first;
    while (a < o.size() && o[a].first < look) ++a;
    for (; b < n.size() && n[b].first == look; ++b, ++a) {
      if (a >= o.size() || o[a].first != look) {
        // No old place of this look is left: the rest of its news have none.
        while (b < n.size() && n[b].first == look) ++b;
        break;
      }
      match[n[b].second] = static_cast<std::ptrdiff_t>(o[a].second);
    }
  }
  return match;
}

std::vector<bool> KeptInOrder(const std::vector<std::ptrdiff_t>& candidates) {
  std::vector<std::size_t> tails;  // index into candidates of the smallest tail of each length
  std::vector<std::ptrdiff_t> previous(candidates.size(), -1);
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    if (candidates[j] < 0) continue;
    const auto at = std::lower_bound(tails.begin(), tails.end(), candidates[j],
                                     [&](std::size_t t, std::ptrdiff_t v) { return candidates[t] < v; });
    if (at != tails.begin()) previous[j] = static_cast<std::ptrdiff_t>(*(at - 1));
    if (at == tails.end())
      tails.push_back(j);
    else
      *at = j;
  }
  std::vector<bool> kept(candidates.size(), false);
  for (std::ptrdiff_t j = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); j >= 0; j = previous[j])
    kept[static_cast<std::size_t>(j)] = true;
  return kept;
}

void Widen(DrawnPaths::Reach& reach, const DrawnPaths::Reach& of) {
  reach.units = std::max(reach.units, of.units);
  reach.pixels = std::max(reach.pixels, of.pixels);
}

bool SameBits(const CMatrix3x3& a, const CMatrix3x3& b) { return std::memcmp(a.m.data(), b.m.data(), sizeof(float) * a.m.size()) == 0; }

// Whether the matrices from the node up to the root are those recorded, nearest first:
// the node's full transform is made of them alone.
bool SameChain(const CNode& node, const CMatrix3x3* recorded, std::size_t depth) {
  std::size_t i = 0;
  for (const CNode* n = &node; n != nullptr; n = n->GetParent(), ++i)
    if (i == depth || !SameBits(n->GetMatrix(), recorded[i])) return false;
  return i == depth;
}

bool SameBox(const RectF& a, const RectF& b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.width) == std::bit_cast<std::uint32_t>(b.width) &&
         std::bit_cast<std::uint32_t>(a.height) == std::bit_cast<std::uint32_t>(b.height);
}

// A box over more cells than this is looked at on every question: a few large shapes would
// otherwise fill the grid with their places.
constexpr std::size_t kMostCellsABox = 64;
// Questions of a record answered without the grid, each a pass over the boxes.
constexpr std::size_t kPlainAnswers = 16;

DrawNodeFlags ShownSelection(const CPathBase& path) {
  return path.GetLine().m_type == LineZolt ? (path.GetFlags() & kNodeSelected) : 0;
}

}  // namespace

template <class States>
bool DrawnPaths::Describes(const Entry& e, const CPathBaseT<States>& p, std::ptrdiff_t r, const CMatrix3x3& ctm,
                           const CMatrix3x3* m) const {
  if (&p != e.path || r != e.repeat || (&typeid(p) != e.kind && typeid(p) != *e.kind) ||
      p.GetChangeID() != e.changeID || ShownSelection(p) != e.selected || !SameBits(ctm, e.own) || (m != nullptr && !SameBits(*m, e.repeatMatrix)))
    return false;
  const auto& curves = p.GetCurves();
  if (curves.size() != e.curves) return false;
  const std::size_t* sizes = m_curveSizes.data() + e.curvesAt;
  const PointF* points = m_points.data() + e.pointsAt;
  const std::uint8_t* states = m_states.data() + e.statesAt;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const auto& curve = curves[i];
    const std::size_t nPoints = curve.m_points.size(), nStates = curve.m_states.size();
    const std::size_t* size = sizes + kPerCurve * i;
    if (nPoints != size[0] || nStates != size[1]) return false;
    // A curve of the stamp recorded holds what was recorded.
    if (curve.Stamp() == size[2]) {
      points += nPoints;
      states += nStates * sizeof(States);
      continue;
    }
    if (nPoints > 0 && std::memcmp(curve.m_points.data(), points, nPoints * sizeof(PointF)) != 0) return false;
    if (nStates > 0 && std::memcmp(curve.m_states.data(), states, nStates * sizeof(States)) != 0) return false;
    points += nPoints;
    states += nStates * sizeof(States);
  }
  return SameFill(p.GetFill(), e.fill) && SameLine(p.GetLine(), e.line);
}

bool DrawnPaths::AsRecorded(const Entry& e, const CPathBase& p, bool kept) const {
  if (kept && !GenerationChecksOn()) {
    // Its own selection alone may have changed without a new generation of the child.
    return &p == e.path && e.repeat < 0 && &typeid(p) == e.kind && ShownSelection(p) == e.selected &&
           SameCurves(e, p);
  }
  const bool answer = AsRecordedAnew(e, p);
  if (kept && !answer && &p == e.path && e.repeat < 0 && &typeid(p) == e.kind && ShownSelection(p) == e.selected &&
      SameCurves(e, p)) {
    std::fprintf(stderr, "a drawn path below a child not written since changed\n");
    std::abort();
  }
  return answer;
}

bool DrawnPaths::AsRecordedAnew(const Entry& e, const CPathBase& p) const {
  if (&p != e.path || e.repeat >= 0 || &typeid(p) != e.kind || p.GetChangeID() != e.changeID ||
      ShownSelection(p) != e.selected)
    return false;
  // The matrices up to the root.
  const CMatrix3x3* chain = m_chain.data() + e.chainAt;
  std::size_t depth = 0;
  for (const CNode* n = &p; n != nullptr; n = n->GetParent(), ++depth)
    if (depth == e.chainDepth || !SameBits(n->GetMatrix(), chain[depth])) return false;
  if (depth != e.chainDepth) return false;
  const bool unwritten = p.GetGeneration() == e.generation;
  const bool same = AsRecordedRead(e, p, unwritten && !GenerationChecksOn());
  if (unwritten && !same && SameCurves(e, p)) {
    const bool described =
        e.pointKind == Kind::kCorners
            ? Describes(e, static_cast<const CPathBaseT<StatesCornerNonCorner>&>(p), -1, e.own, nullptr)
            : Describes(e, static_cast<const CPathBaseT<StatesBezierPoint>&>(p), -1, e.own, nullptr);
    if (!described) {
      std::fprintf(stderr, "a drawn path changed without a new generation\n");
      std::abort();
    }
  }
  return same;
}

bool DrawnPaths::AsRecordedRead(const Entry& e, const CPathBase& p, bool unwritten) const {
  if (!SameCurves(e, p)) return false;
  // A path not written since keeps its fill and line.
  if (unwritten) return true;
  return SameFill(p.GetFill(), e.fill) && SameLine(p.GetLine(), e.line);
}

bool DrawnPaths::SameCurves(const Entry& e, const CPathBase& p) const {
  // The kind's curves: their sizes and stamps.
  const std::size_t* sizes = m_curveSizes.data() + e.curvesAt;
  const auto sameCurves = [&](const auto& path) {
    const auto& curves = path.GetCurves();
    if (curves.size() != e.curves) return false;
    for (const auto& curve : curves) {
      if (curve.Stamp() != sizes[2] || curve.m_points.size() != sizes[0] || curve.m_states.size() != sizes[1])
        return false;
      sizes += kPerCurve;
    }
    return true;
  };
  const bool curves = e.pointKind == Kind::kCorners
                          ? sameCurves(static_cast<const CPathBaseT<StatesCornerNonCorner>&>(p))
                          : sameCurves(static_cast<const CPathBaseT<StatesBezierPoint>&>(p));
  return curves;
}

template <class States>
void DrawnPaths::DescribeLook(Entry& entry, const CPathBaseT<States>& path, const CMatrix3x3& own,
                              const CMatrix3x3* repeat) {
  Digest digest;
  Describe(path, own, repeat, digest);
  entry.look = digest.Value();
  entry.kind = &typeid(path);
  entry.pointKind = std::is_same_v<States, StatesCornerNonCorner> ? Kind::kCorners : Kind::kTriples;
  entry.changeID = path.GetChangeID();
  entry.generation = path.GetGeneration();
  entry.selected = ShownSelection(path);
  entry.own = own;
  if (repeat != nullptr) entry.repeatMatrix = *repeat;
  entry.fill = path.GetFill();
  entry.line = path.GetLine();
}

template <class States>
void DrawnPaths::Redescribe(Entry& entry, const CPathBaseT<States>& path, const CMatrix3x3& own,
                            const CMatrix3x3* repeat) {
  DescribeLook(entry, path, own, repeat);
  // Where the curves keep their sizes the record's places are written over; else they go
  // at the end of the arrays, the old places left unused until the next whole record.
  const auto& curves = path.GetCurves();
  bool fits = curves.size() == entry.curves;
  for (std::size_t i = 0; fits && i < curves.size(); ++i)
    fits = m_curveSizes[entry.curvesAt + kPerCurve * i] == curves[i].m_points.size() &&
           m_curveSizes[entry.curvesAt + kPerCurve * i + 1] == curves[i].m_states.size();
  if (!fits) {
    m_unused += entry.points;
    entry.curvesAt = m_curveSizes.size();
    entry.pointsAt = m_points.size();
    entry.statesAt = m_states.size();
    entry.curves = curves.size();
    AppendCurves(path, m_curveSizes, m_points, m_states);
    entry.points = m_points.size() - entry.pointsAt;
    entry.stateBytes = m_states.size() - entry.statesAt;
    return;
  }
  PointF* points = m_points.data() + entry.pointsAt;
  std::uint8_t* states = m_states.data() + entry.statesAt;
  std::size_t* sizes = m_curveSizes.data() + entry.curvesAt;
  for (const auto& curve : curves) {
    sizes[2] = curve.Stamp();
    sizes += kPerCurve;
    std::copy(curve.m_points.begin(), curve.m_points.end(), points);
    points += curve.m_points.size();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(curve.m_states.data());
    std::copy(bytes, bytes + curve.m_states.size() * sizeof(States), states);
    states += curve.m_states.size() * sizeof(States);
  }
}

template <class Visits>
optional<DrawnPaths::Changes> DrawnPaths::UpdateInPlace(const Visits& visits, const std::vector<CMatrix3x3>& repeats) {
  // Past some edits of many points the record is made anew, compact again.
  if (m_unused > m_points.size() / 2 + m_chain.size() / 2) return {};
  // The record's entries stand for the drawn paths in order: the paths the walk met, of
  // the kinds drawn. Unless as many are drawn as before, the record is made anew; a path
  // met where another was is described anew in that place.
  using Visit = typename Visits::value_type;
  // The walk without repeats met the drawn kinds alone.
  constexpr bool allDrawn = std::is_same_v<Visit, Met>;
  std::vector<const Visit*> drawnList;
  if constexpr (allDrawn) {
    if (visits.size() != m_entries.size()) return {};
  } else {
    drawnList.reserve(m_entries.size());
    for (const Visit& visit : visits) {
      if (visit.kind != Kind::kCorners && visit.kind != Kind::kTriples) continue;
      if (drawnList.size() == m_entries.size()) return {};
      drawnList.push_back(&visit);
    }
    if (drawnList.size() != m_entries.size()) return {};
  }
  const auto drawn = [&](std::size_t j) -> const Visit& {
    if constexpr (allDrawn)
      return visits[j];
    else
      return *drawnList[j];
  };
  return UpdateEntries(
      m_entries.size(), [](std::size_t k) { return k; }, drawn, repeats, true);
}

template <class PlaceOf, class VisitOf>
optional<DrawnPaths::Changes> DrawnPaths::UpdateEntries(std::size_t checks, const PlaceOf& placeOf,
                                                        const VisitOf& visitOf, const std::vector<CMatrix3x3>& repeats,
                                                        bool every) {
  if (m_unused > m_points.size() / 2 + m_chain.size() / 2) return {};
  const std::size_t count = m_entries.size();

  // Each path found as it was keeps its entry; the others are described again in place,
  // what they showed before kept aside.
  struct Was {
    std::size_t at;
    std::uint64_t look;
    RectF box;
    bool paints, bounded;
    float pixels;
    CMatrix3x3 ctm;
    Reach reach;
  };
  // First what differs, the record left as it is: past many changed paths it is made anew
  // after the whole view has been drawn.
  struct Differs {
    std::size_t at, check;
    bool sameChain, same;
    CMatrix3x3 own;
  };
  std::vector<Differs> differs;
  std::size_t changedPaths = 0;
  for (std::size_t k = 0; k < checks; ++k) {
    const std::size_t j = placeOf(k);
    const auto& visit = visitOf(k);
    const Entry& entry = m_entries[j];
    bool kept = false;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(visit)>, Met>) kept = visit.kept;
    if (visit.repeat < 0 && AsRecorded(entry, *visit.path, kept)) {
      m_entries[j].generation = visit.path->GetGeneration();
      continue;
    }
    const CMatrix3x3* repeat = visit.repeat >= 0 ? &repeats[static_cast<std::size_t>(visit.repeat)] : nullptr;
    WithKind(*visit.path, visit.kind, [&](const auto& path) {
      // The full transform is made again only where a matrix on the way up changed.
      const bool sameChain = SameChain(path, m_chain.data() + entry.chainAt, entry.chainDepth);
      const CMatrix3x3 own = sameChain ? entry.own : path.GetCTM();
      const bool same = Describes(entry, path, visit.repeat, own, repeat);
      if (sameChain && same) {
        m_entries[j].generation = path.GetGeneration();
        return;
      }
      differs.push_back({j, k, sameChain, same, own});
      if (!same) ++changedPaths;
    });
  }
  if (changedPaths > kMostChangedInPlace && changedPaths > count / 2) {
    m_recorded = false;
    Changes whole;
    whole.whole = true;
    return whole;
  }
  std::vector<Was> changed;
  for (const Differs& d : differs) {
    const std::size_t j = d.at;
    const auto& visit = visitOf(d.check);
    Entry& entry = m_entries[j];
    const CMatrix3x3* repeat = visit.repeat >= 0 ? &repeats[static_cast<std::size_t>(visit.repeat)] : nullptr;
    WithKind(*visit.path, visit.kind, [&](const auto& path) {
      const CMatrix3x3& own = d.own;
      if (!d.sameChain) {
        std::size_t depth = 0;
        for (const CNode* n = &path; n != nullptr; n = n->GetParent()) ++depth;
        if (depth != entry.chainDepth) {
          m_unused += entry.chainDepth;
          entry.chainAt = m_chain.size();
          entry.chainDepth = depth;
          m_chain.resize(m_chain.size() + depth);
        }
        CMatrix3x3* chain = m_chain.data() + entry.chainAt;
        for (const CNode* n = &path; n != nullptr; n = n->GetParent()) *chain++ = n->GetMatrix();
      }
      if (d.same) return;
      changed.push_back({j, entry.look, entry.box, entry.paints, entry.bounded, entry.pixels,
                         repeat != nullptr ? *repeat * own : own, ReachOfLine(entry.line)});
      entry.path = &path;
      entry.repeat = visit.repeat;
      Redescribe(entry, path, own, repeat);
    });
  }
  m_repeats = !repeats.empty();
  Changes changes;
  if (changed.empty()) return changes;

  // As Update compares a record with the one before: the paths before the first change
  // and after the last keep their places; in between, each path's k-th look answers the
  // k-th of the same look before. Every entry is now of the path met in its place.
  const std::size_t n = count;
  // The changed places in increasing order: a few looked for among them, many indexed.
  std::vector<const Was*> wasAt;
  if (changed.size() > 16) {
    wasAt.assign(n, nullptr);
    for (const Was& was : changed) wasAt[was.at] = &was;
  }
  const auto wasOf = [&](std::size_t i) -> const Was* {
    if (!wasAt.empty()) return wasAt[i];
    const auto it =
        std::lower_bound(changed.begin(), changed.end(), i, [](const Was& w, std::size_t v) { return w.at < v; });
    return it != changed.end() && it->at == i ? &*it : nullptr;
  };
  const auto oldLook = [&](std::size_t i) {
    const Was* was = wasOf(i);
    return was != nullptr ? was->look : m_entries[i].look;
  };
  // Only a changed place can show another look than before.
  std::size_t head = n, tail = 0;
  for (const Was& was : changed)
    if (was.look != m_entries[was.at].look) {
      head = was.at;
      break;
    }
  if (head < n)
    for (auto it = changed.rbegin(); it != changed.rend(); ++it)
      if (it->look != m_entries[it->at].look) {
        tail = n - 1 - it->at;
        break;
      }
  std::vector<std::ptrdiff_t> between(n - head - tail, -1);
  {
    std::vector<std::uint64_t> olds(n - head - tail), news(n - head - tail);
    for (std::size_t i = head; i < n - tail; ++i) olds[i - head] = oldLook(i);
    for (std::size_t j = head; j < n - tail; ++j) news[j - head] = m_entries[j].look;
    const std::vector<std::ptrdiff_t> match = MatchLooks(olds, news);
    for (std::size_t k = 0; k < match.size(); ++k)
      if (match[k] >= 0) between[k] = static_cast<std::ptrdiff_t>(head) + match[k];
  }
  const std::vector<bool> kept = KeptInOrder(between);
  // What the places in between showed before, read before any is written.
  struct Shown {
    RectF box;
    bool paints, bounded;
    float pixels;
  };
  std::vector<Shown> shown;
  shown.reserve(between.size());
  for (std::size_t i = head; i < n - tail; ++i) {
    if (const Was* was = wasOf(i))
      shown.push_back({was->box, was->paints, was->bounded, was->pixels});
    else
      shown.push_back({m_entries[i].box, m_entries[i].paints, m_entries[i].bounded, m_entries[i].pixels});
  }
  const auto add = [&changes](const RectF& box, bool paints, bool bounded, float pixels) {
    if (!paints) return;
    if (!bounded) {
      changes.whole = true;
      return;
    }
    changes.areas.push_back(box);
    changes.pixels = std::max(changes.pixels, pixels);
  };
  std::vector<bool> oldKept(between.size(), false);
  for (std::size_t j = head; j < n - tail; ++j) {
    Entry& entry = m_entries[j];
    const Shown before = shown[j - head];
    if (kept[j - head]) {
      const std::size_t i = static_cast<std::size_t>(between[j - head]) - head;
      oldKept[i] = true;
      entry.box = shown[i].box;
      entry.paints = shown[i].paints;
      entry.bounded = shown[i].bounded;
      entry.pixels = shown[i].pixels;
    } else {
      const Was* was = wasOf(j);
      const CMatrix3x3 ctm =
          was != nullptr ? was->ctm : (entry.repeat >= 0 ? entry.repeatMatrix * entry.own : entry.own);
      WithKind(*entry.path, entry.pointKind,
               [&](const auto& path) { ReachedBox(path, ctm, entry.box, entry.paints, entry.bounded, entry.pixels); });
      add(entry.box, entry.paints, entry.bounded, entry.pixels);
    }
    if (!SameBox(before.box, entry.box) || before.paints != entry.paints || before.bounded != entry.bounded) Loosen(j);
  }
  for (std::size_t i = 0; i < oldKept.size(); ++i)
    if (!oldKept[i]) add(shown[i].box, shown[i].paints, shown[i].bounded, shown[i].pixels);
  // The reach of the others stays: it is made again from all only where a changed path
  // may have been the one that reached farthest.
  bool again = every;
  Reach reach = m_lineReach;
  for (const Was& was : changed) {
    const Reach now = ReachOfLine(m_entries[was.at].line);
    if ((was.reach.units == m_lineReach.units && now.units < was.reach.units) ||
        (was.reach.pixels == m_lineReach.pixels && now.pixels < was.reach.pixels))
      again = true;
    Widen(reach, now);
  }
  if (again) {
    m_lineReach = {};
    for (std::size_t j = 0; j < count; ++j) Widen(m_lineReach, ReachOf(*m_entries[j].path));
  } else {
    m_lineReach = reach;
  }
  if (changes.whole) {
    changes.areas.clear();
    changes.pixels = 0;
  }
  return changes;
}

bool DrawnPaths::MeetKid(CNode& n, const Multiply* multiply, bool kept) {
  if (multiply != nullptr && n.GetMultiply() && n.GetMultiply()->m_counter == multiply->m_counter) return false;
  if (!n.IsPathNode()) return MeetKids(n, multiply, kept);
  // Mostly the class of the recorded path in the same place, whose kind is known.
  const std::size_t at = m_met.size();
  Kind kind;
  if (at < m_entries.size() && m_entries[at].kind == &typeid(n))
    kind = m_entries[at].pointKind;
  else
    kind = PointKindOf(n);
  if (kind == Kind::kNone) return false;
  if (kind == Kind::kCorners || kind == Kind::kTriples) m_met.push_back({static_cast<CPathBase*>(&n), -1, kind, kept});
  return true;
}

bool DrawnPaths::MeetKids(const CNode& node, const Multiply* multiply, bool kept) {
  for (const std::shared_ptr<CNode>& kid : node.GetKids())
    if (kid && !MeetKid(*kid, multiply, kept)) return false;
  return true;
}

bool DrawnPaths::MeetDrawn(CNode& root, const std::shared_ptr<const Multiply>& multiply) {
  m_met.clear();
  m_met.reserve(m_entries.size());
  if (root.IsPathNode() || (multiply && root.GetMultiply() && root.GetMultiply()->m_counter == multiply->m_counter))
    return false;
  // Each child of the root in turn, kept where it and the root's matrix are as the last
  // update left them.
  const bool sameRoot = !m_topSeen.empty() && SameBits(std::as_const(root).GetMatrix(), m_rootMatrix);
  std::size_t at = 0;
  for (const std::shared_ptr<CNode>& kid : std::as_const(root).GetKids()) {
    CNode* n = kid.get();
    if (n == nullptr) continue;
    const bool kept = sameRoot && at < m_topSeen.size() && m_topSeen[at].node == n &&
                      m_topSeen[at].generation == n->GetGeneration() && n->GetParent() == &root;
    ++at;
    if (!MeetKid(*n, multiply.get(), kept)) return false;
  }
  return true;
}

namespace {

// Children named before an index of the held ones pays.
constexpr std::size_t kNear = 8;

bool SameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameChanges(const DrawnPaths::Changes& a, const DrawnPaths::Changes& b) {
  if (a.whole != b.whole || !SameFloat(a.pixels, b.pixels) || a.edge != b.edge || a.kept != b.kept ||
      a.tail != b.tail || a.areas.size() != b.areas.size())
    return false;
  for (std::size_t i = 0; i < a.areas.size(); ++i)
    if (!SameBox(a.areas[i], b.areas[i])) return false;
  return true;
}

}  // namespace

DrawnPaths::Changes DrawnPaths::Update(CNode& root, const std::shared_ptr<const Multiply>& multiply) {
  if (!GenerationChecksOn()) {
    if (optional<Changes> changes = UpdateWritten(root, multiply)) return std::move(*changes);
    return UpdateReadingAll(root, multiply);
  }
  // The checking mode makes the full update beside it: both must agree.
  DrawnPaths all = *this;
  optional<Changes> changes = UpdateWritten(root, multiply);
  if (!changes) return UpdateReadingAll(root, multiply);
  const Changes plain = all.UpdateReadingAll(root, multiply);
  if (!SameChanges(*changes, plain) || !SameRecord(all)) {
    std::fprintf(stderr, "the drawn paths of the children written differ from those of every path\n");
    std::abort();
  }
  return std::move(*changes);
}

bool DrawnPaths::SameRecord(const DrawnPaths& other) const {
  if (m_recorded != other.m_recorded) return false;
  if (!m_recorded) return true;
  if (m_repeats != other.m_repeats || m_entries.size() != other.m_entries.size() ||
      !SameFloat(m_lineReach.units, other.m_lineReach.units) || !SameFloat(m_lineReach.pixels, other.m_lineReach.pixels))
    return false;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& a = m_entries[i];
    const Entry& b = other.m_entries[i];
    if (a.path != b.path || a.repeat != b.repeat || a.look != b.look || a.paints != b.paints ||
        a.bounded != b.bounded || !SameFloat(a.pixels, b.pixels) || (a.paints && !SameBox(a.box, b.box)))
      return false;
  }
  return true;
}

namespace {

std::size_t SlotOf(const CNode* node, std::size_t mask) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(node) >> 4) * 0x9e3779b97f4a7c15ull >> 20) & mask;
}

}  // namespace

void DrawnPaths::MakeSlots() {
  m_slots.assign(std::bit_ceil(2 * m_topSeen.size() + 2 * kNear + 2), 0);
  m_slotsUsed = 0;
  for (std::size_t i = 0; i < m_topSeen.size(); ++i) AddSlot(i);
}

void DrawnPaths::AddSlot(std::size_t at) {
  // Kept at most half full, places replaced included.
  if (2 * (m_slotsUsed + 1) > m_slots.size()) {
    MakeSlots();
    return;
  }
  const std::size_t mask = m_slots.size() - 1;
  std::size_t slot = SlotOf(m_topSeen[at].node, mask);
  while (m_slots[slot] != 0) slot = (slot + 1) & mask;
  m_slots[slot] = static_cast<std::uint32_t>(at + 1);
  ++m_slotsUsed;
}

void DrawnPaths::IndexTops(const CNode& root) {
  m_slots.clear();
  m_topSeen.clear();
  m_topSeen.reserve(root.GetKids().size());
  // The child of the root a path lies below.
  const auto topOf = [&root](const CNode* node) -> const CNode* {
    for (const CNode* parent = node->GetParent(); parent != nullptr; node = parent, parent = node->GetParent())
      if (parent == &root) return node;
    return nullptr;
  };
  std::size_t j = 0;
  const std::size_t n = m_entries.size();
  for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
    if (!kid) continue;
    const std::size_t first = j;
    if (!m_repeats)
      while (j < n && topOf(m_entries[j].path) == kid.get()) ++j;
    m_topSeen.push_back({kid.get(), kid->GetGeneration(), first, j - first});
  }
  m_topIndexed = !m_repeats && j == n;
  m_mark = root.MarkChildren();
}

optional<DrawnPaths::Changes> DrawnPaths::UpdateWritten(CNode& root, const std::shared_ptr<const Multiply>& multiply) {
  if (!m_recorded || m_repeats || !m_topIndexed || m_lastRoot != &root || m_lastMultiply != multiply) return {};
  const CNode& top = root;
  if (!SameBits(top.GetMatrix(), m_rootMatrix)) return {};
  if (multiply && top.GetMultiply() && top.GetMultiply()->m_counter == multiply->m_counter) return {};
  const std::vector<const CNode*>* written = top.ChildrenWrittenSince(m_mark);
  if (written == nullptr) return {};
  // The record's lists serve the next reader: what is needed is copied.
  std::vector<const CNode*>& named = m_named;
  named.assign(written->begin(), written->end());
  const std::vector<const CNode*>& handedOut = top.ChildrenWithCurvesHandedOut();
  named.insert(named.end(), handedOut.begin(), handedOut.end());
  // Past a quarter of the children named the full update costs less.
  if (4 * named.size() > m_topSeen.size() + 4 * kNear) return {};
  // Where the list changed, the entries still serve while it holds as many children, all
  // but a few the same in the same places (a group of one made or dissolved).
  std::array<std::pair<std::size_t, CNode*>, kNear> replaced{};
  std::size_t replacedCount = 0;
  if (std::find(named.begin(), named.end(), nullptr) != named.end()) {
    std::size_t at = 0;
    for (const std::shared_ptr<CNode>& kid : top.GetKids()) {
      if (!kid) continue;
      if (at >= m_topSeen.size()) return {};
      if (m_topSeen[at].node != kid.get()) {
        if (replacedCount == kNear) return {};
        replaced[replacedCount++] = {at, kid.get()};
      }
      ++at;
    }
    if (at != m_topSeen.size()) return {};
  }
  // Each child named found among those held, past a few through a table of them by node;
  // one gone since is among none. Every child held in a place not replaced is the one there now.
  std::vector<std::size_t>& places = m_places;
  places.clear();
  for (std::size_t i = 0; i < replacedCount; ++i) places.push_back(replaced[i].first);
  // A node may be a child in several places: each is read.
  std::size_t looked = 0;
  for (const CNode* child : named) {
    if (child == nullptr) continue;
    // A few are looked for along the list: the table costs the time of dozens of looks.
    if (++looked < kNear && m_slots.empty()) {
      const auto isChild = [child](const TopSeen& seen) { return seen.node == child; };
      for (auto it = std::find_if(m_topSeen.begin(), m_topSeen.end(), isChild); it != m_topSeen.end();
           it = std::find_if(it + 1, m_topSeen.end(), isChild))
        places.push_back(static_cast<std::size_t>(it - m_topSeen.begin()));
      continue;
    }
    if (m_slots.empty()) MakeSlots();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = SlotOf(child, mask); m_slots[slot] != 0; slot = (slot + 1) & mask) {
      const std::size_t at = m_slots[slot] - 1;
      // A place replaced since keeps its old slot too.
      if (m_topSeen[at].node == child) places.push_back(at);
    }
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  const auto nodeAt = [&](std::size_t at) -> CNode* {
    for (std::size_t i = 0; i < replacedCount; ++i)
      if (replaced[i].first == at) return replaced[i].second;
    return const_cast<CNode*>(m_topSeen[at].node);
  };
  // The paths below each, as many drawn as its entries, or the full update.
  m_met.clear();
  m_checkPlaces.clear();
  for (const std::size_t at : places) {
    const std::size_t before = m_met.size();
    if (!MeetKid(*nodeAt(at), multiply.get(), false) || m_met.size() - before != m_topSeen[at].count) return {};
    for (std::size_t k = 0; k < m_topSeen[at].count; ++k) m_checkPlaces.push_back(m_topSeen[at].first + k);
  }
  static const std::vector<CMatrix3x3> kNoRepeats;
  optional<Changes> changes = UpdateEntries(
      m_checkPlaces.size(), [this](std::size_t k) { return m_checkPlaces[k]; },
      [this](std::size_t k) -> const Met& { return m_met[k]; }, kNoRepeats, false);
  if (!changes) return {};
  for (std::size_t i = 0; i < replacedCount; ++i) {
    m_topSeen[replaced[i].first].node = replaced[i].second;
    if (!m_slots.empty()) AddSlot(replaced[i].first);
  }
  if (!m_recorded) {
    m_topSeen.clear();
    m_slots.clear();
    m_topIndexed = false;
    m_lastRoot = nullptr;
    return changes;
  }
  for (const std::size_t at : places) m_topSeen[at].generation = m_topSeen[at].node->GetGeneration();
  m_lastRootGeneration = top.GetGeneration();
  m_mark = top.MarkChildren();
  return changes;
}

DrawnPaths::Changes DrawnPaths::UpdateReadingAll(CNode& root, const std::shared_ptr<const Multiply>& multiply) {
  // Nothing written since the last update but curves held from before, whose stamps tell.
  const CNode& top = root;
  const bool unwritten = m_recorded && !m_repeats && m_lastRoot == &root &&
                         m_lastRootGeneration == top.GetGeneration() && m_lastMultiply == multiply;
  bool stamps = unwritten;
  for (std::size_t i = 0; stamps && i < m_entries.size(); ++i) stamps = SameCurves(m_entries[i], *m_entries[i].path);
  if (stamps && !GenerationChecksOn()) return {};
  Changes changes = UpdateRecord(root, multiply);
  // The checking mode updates all the same: it must find nothing changed.
  if (stamps) {
    if (changes.whole || !changes.areas.empty() || changes.edge != Changes::Edge::kNone) {
      std::fprintf(stderr, "the drawn paths changed without a new generation of the root\n");
      std::abort();
    }
  }
  m_topSeen.clear();
  m_slots.clear();
  m_topIndexed = false;
  m_lastRoot = nullptr;
  if (!m_recorded) return changes;
  m_lastRoot = &root;
  m_lastRootGeneration = top.GetGeneration();
  m_lastMultiply = multiply;
  m_rootMatrix = top.GetMatrix();
  IndexTops(top);
  return changes;
}

void DrawnPaths::TakeOver(Entry& entry, Entry& before) {
  // The previous entries answer only their looks and boxes from here.
  entry.look = before.look;
  entry.kind = before.kind;
  entry.pointKind = before.pointKind;
  entry.changeID = before.changeID;
  entry.selected = before.selected;
  entry.own = before.own;
  entry.repeatMatrix = before.repeatMatrix;
  entry.fill = std::move(before.fill);
  entry.line = std::move(before.line);
  entry.curves = before.curves;
  entry.points = before.points;
  entry.stateBytes = before.stateBytes;
}

template <class Visits, class Previous>
void DrawnPaths::RecordOnCores(const Visits& visits, const std::vector<CMatrix3x3>& repeats, const Previous& previous,
                               std::vector<Entry>& entries, std::vector<const CPathBase*>& paths,
                               std::vector<PathPointKind>& kinds, std::vector<CMatrix3x3>& ctms,
                               std::vector<std::size_t>& curveSizes, std::vector<PointF>& points,
                               std::vector<std::uint8_t>& states, std::vector<CMatrix3x3>& chain) {
  std::vector<std::size_t> drawn;
  drawn.reserve(visits.size());
  for (std::size_t k = 0; k < visits.size(); ++k)
    if (visits[k].kind == Kind::kCorners || visits[k].kind == Kind::kTriples) drawn.push_back(k);
  const std::size_t n = drawn.size();
  const auto repeatOf = [&repeats](std::ptrdiff_t repeat) {
    return repeat >= 0 ? &repeats[static_cast<std::size_t>(repeat)] : nullptr;
  };
  struct Plan {
    CMatrix3x3 own;
    std::size_t before = kNoEntry;  // the entry taken over
    std::size_t curves = 0, points = 0, stateBytes = 0, depth = 0;
    // The entry of the same place is of this path and repeat, and whether it describes it.
    bool samePlace = false, describedThere = false;
  };
  std::vector<Plan> plans(n);
  ForEachStretchOnCores(n, kRecordStretch, [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      const auto& visit = visits[drawn[j]];
      Plan& plan = plans[j];
      WithKind(*visit.path, visit.kind, [&](const auto& path) {
        using States = std::remove_cvref_t<decltype(*path.GetCurves().front().m_states.data())>;
        for (const CNode* node = &path; node != nullptr; node = node->GetParent()) ++plan.depth;
        plan.curves = path.GetCurves().size();
        for (const auto& curve : path.GetCurves()) {
          plan.points += curve.m_points.size();
          plan.stateBytes += curve.m_states.size() * sizeof(States);
        }
        plan.samePlace = j < m_entries.size() && m_entries[j].path == &path && m_entries[j].repeat == visit.repeat;
        if (!plan.samePlace) return;
        const Entry& there = m_entries[j];
        plan.own = SameChain(path, m_chain.data() + there.chainAt, there.chainDepth) ? there.own : path.GetCTM();
        plan.describedThere = Describes(there, path, visit.repeat, plan.own, repeatOf(visit.repeat));
      });
    }
  });
  // In order, as the loop takes them: an entry taken over by an earlier path is of none.
  entries.clear();
  entries.resize(n);
  std::size_t curvesAt = 0, pointsAt = 0, statesAt = 0, chainAt = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const auto& visit = visits[drawn[j]];
    Plan& plan = plans[j];
    Entry* before = nullptr;
    bool describes = false;
    if (plan.samePlace && m_entries[j].path != nullptr) {
      before = &m_entries[j];
      describes = plan.describedThere;
    } else {
      before = previous(visit.path, visit.repeat, j);
      WithKind(*visit.path, visit.kind, [&](const auto& path) {
        plan.own = before != nullptr && SameChain(path, m_chain.data() + before->chainAt, before->chainDepth)
                       ? before->own
                       : path.GetCTM();
        describes = before != nullptr && Describes(*before, path, visit.repeat, plan.own, repeatOf(visit.repeat));
      });
    }
    if (describes) {
      plan.before = static_cast<std::size_t>(before - m_entries.data());
      before->path = nullptr;
    }
    Entry& entry = entries[j];
    entry.curvesAt = curvesAt;
    entry.pointsAt = pointsAt;
    entry.statesAt = statesAt;
    entry.chainAt = chainAt;
    entry.chainDepth = plan.depth;
    curvesAt += kPerCurve * plan.curves;
    pointsAt += plan.points;
    statesAt += plan.stateBytes;
    chainAt += plan.depth;
  }
  // Sized without clearing: only what grows is written twice.
  curveSizes.resize(curvesAt);
  points.resize(pointsAt);
  states.resize(statesAt);
  chain.resize(chainAt);
  paths.resize(n);
  kinds.resize(n);
  ctms.resize(n);
  ForEachStretchOnCores(n, kRecordStretch, [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      const auto& visit = visits[drawn[j]];
      const Plan& plan = plans[j];
      Entry& entry = entries[j];
      const CMatrix3x3* repeat = repeatOf(visit.repeat);
      WithKind(*visit.path, visit.kind, [&](const auto& path) {
        using States = std::remove_cvref_t<decltype(*path.GetCurves().front().m_states.data())>;
        entry.path = &path;
        entry.repeat = visit.repeat;
        CMatrix3x3* matrices = chain.data() + entry.chainAt;
        for (const CNode* node = &path; node != nullptr; node = node->GetParent()) *matrices++ = node->GetMatrix();
        if (plan.before != kNoEntry) {
          Entry& before = m_entries[plan.before];
          TakeOver(entry, before);
          std::copy_n(m_curveSizes.data() + before.curvesAt, kPerCurve * before.curves, curveSizes.data() + entry.curvesAt);
          std::copy_n(m_points.data() + before.pointsAt, before.points, points.data() + entry.pointsAt);
          std::copy_n(m_states.data() + before.statesAt, before.stateBytes, states.data() + entry.statesAt);
          return;
        }
        DescribeLook(entry, path, plan.own, repeat);
        entry.curves = plan.curves;
        entry.points = plan.points;
        entry.stateBytes = plan.stateBytes;
        std::size_t* sizes = curveSizes.data() + entry.curvesAt;
        PointF* at = points.data() + entry.pointsAt;
        std::uint8_t* bytesAt = states.data() + entry.statesAt;
        for (const auto& curve : path.GetCurves()) {
          *sizes++ = curve.m_points.size();
          *sizes++ = curve.m_states.size();
          *sizes++ = curve.Stamp();
          at = std::copy(curve.m_points.begin(), curve.m_points.end(), at);
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(curve.m_states.data());
          bytesAt = std::copy(bytes, bytes + curve.m_states.size() * sizeof(States), bytesAt);
        }
      });
      paths[j] = visit.path;
      kinds[j] = visit.kind;
      ctms[j] = repeat != nullptr ? *repeat * plan.own : plan.own;
    }
  });
}

DrawnPaths::Changes DrawnPaths::UpdateRecord(CNode& root, const std::shared_ptr<const Multiply>& multiply) {
  std::vector<CMatrix3x3> repeats;
  // Without repeats the paths are met without the full walk's lists.
  const bool met = m_recorded && MeetDrawn(root, multiply);
  if (met) {
    if (optional<Changes> changes = UpdateInPlace(m_met, repeats)) return std::move(*changes);
  }
  const std::vector<Visit> visits = Walk(root, multiply, repeats);
  if (m_recorded && !met) {
    if (optional<Changes> changes = UpdateInPlace(visits, repeats)) return std::move(*changes);
  }

  // The looks first: they are all a drawing that did not change needs.
  // The stores of the record before last are filled anew: the kernel's fresh pages for a
  // record of thousands of paths cost more than the update itself.
  std::vector<Entry> entries;
  entries.swap(m_spareEntries);
  entries.clear();
  std::vector<const CPathBase*> paths;
  std::vector<Kind> kinds;
  std::vector<CMatrix3x3> ctms;
  entries.reserve(visits.size());
  paths.reserve(visits.size());
  kinds.reserve(visits.size());
  ctms.reserve(visits.size());
  // The previous entry of the same path and repeat: mostly at the same place, else found
  // through an index made when first needed.
  struct Key {
    const CPathBase* path;
    std::ptrdiff_t repeat;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.path) ^ (static_cast<std::size_t>(k.repeat + 1) * 0x9e3779b97f4a7c15ull);
    }
  };
  std::unordered_map<Key, std::size_t, KeyHash> previousOf;
  bool indexed = false;
  const auto previous = [&](const CPathBase* path, std::ptrdiff_t repeat, std::size_t at) -> Entry* {
    if (at < m_entries.size() && m_entries[at].path == path && m_entries[at].repeat == repeat) return &m_entries[at];
    if (!indexed) {
      indexed = true;
      previousOf.reserve(m_entries.size());
      for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].path != nullptr) previousOf.try_emplace({m_entries[i].path, m_entries[i].repeat}, i);
    }
    const auto it = previousOf.find({path, repeat});
    return it != previousOf.end() ? &m_entries[it->second] : nullptr;
  };
  // Repeats that came for most of thousands of paths (Multiply's Apply, a new pattern) are
  // as many changed paths as the limit above counts: the whole view is answered before any
  // is described, and the record is made after that paint.
  if (m_recorded && (m_repeats || !repeats.empty()) && visits.size() > kMostChangedInPlace) {
    std::size_t fresh = 0;
    for (std::size_t k = 0; k < visits.size(); ++k)
      if (previous(visits[k].path, visits[k].repeat, k) == nullptr) ++fresh;
    if (fresh > kMostChangedInPlace && fresh > visits.size() / 2) {
      m_recorded = false;
      Changes whole;
      whole.whole = true;
      return whole;
    }
  }
  std::vector<std::size_t> curveSizes;
  std::vector<PointF> points;
  std::vector<std::uint8_t> states;
  curveSizes.swap(m_spareCurveSizes);
  points.swap(m_sparePoints);
  states.swap(m_spareStates);
  std::vector<CMatrix3x3> chain;
  chain.swap(m_spareChain);
  if (visits.size() >= kLeastRecordedOnCores && WorkPool::Shared().Threads() >= 2) {
    RecordOnCores(visits, repeats, previous, entries, paths, kinds, ctms, curveSizes, points, states, chain);
  } else {
    curveSizes.clear();
    points.clear();
    states.clear();
    curveSizes.reserve(m_curveSizes.size());
    points.reserve(m_points.size());
    states.reserve(m_states.size());
    chain.clear();
    chain.reserve(m_chain.size());
    for (const Visit& visit : visits) {
      CMatrix3x3 own;
      const CMatrix3x3* repeat = visit.repeat >= 0 ? &repeats[static_cast<std::size_t>(visit.repeat)] : nullptr;
      Entry entry;
      if (!WithKind(*visit.path, visit.kind, [&](const auto& path) {
            entry.path = &path;
            entry.repeat = visit.repeat;
            entry.curvesAt = curveSizes.size();
            entry.pointsAt = points.size();
            entry.statesAt = states.size();
            entry.chainAt = chain.size();
            for (const CNode* n = &path; n != nullptr; n = n->GetParent()) chain.push_back(n->GetMatrix());
            entry.chainDepth = chain.size() - entry.chainAt;
            Entry* before = previous(&path, visit.repeat, entries.size());
            // The full transform is made again only where a matrix on the way up changed.
            own = before != nullptr && SameChain(path, m_chain.data() + before->chainAt, before->chainDepth)
                      ? before->own
                      : path.GetCTM();
            if (before != nullptr && Describes(*before, path, visit.repeat, own, repeat)) {
              TakeOver(entry, *before);
              curveSizes.insert(curveSizes.end(), m_curveSizes.begin() + static_cast<std::ptrdiff_t>(before->curvesAt),
                                m_curveSizes.begin() + static_cast<std::ptrdiff_t>(before->curvesAt + kPerCurve * before->curves));
              points.insert(points.end(), m_points.begin() + static_cast<std::ptrdiff_t>(before->pointsAt),
                            m_points.begin() + static_cast<std::ptrdiff_t>(before->pointsAt + before->points));
              states.insert(states.end(), m_states.begin() + static_cast<std::ptrdiff_t>(before->statesAt),
                            m_states.begin() + static_cast<std::ptrdiff_t>(before->statesAt + before->stateBytes));
              // Its place in the previous record no longer matches it.
              before->path = nullptr;
              return;
            }
            DescribeLook(entry, path, own, repeat);
            entry.curves = path.GetCurves().size();
            AppendCurves(path, curveSizes, points, states);
            entry.points = points.size() - entry.pointsAt;
            entry.stateBytes = states.size() - entry.statesAt;
          }))
        continue;
      entries.push_back(std::move(entry));
      paths.push_back(visit.path);
      kinds.push_back(visit.kind);
      ctms.push_back(repeat != nullptr ? *repeat * own : own);
    }
  }

  // An edit mostly leaves the paths before and after it as they were: those answer their
  // places; in between, each path's k-th look answers the k-th of the same look before.
  std::vector<std::ptrdiff_t> candidates(entries.size(), -1);
  std::size_t head = 0, tail = 0;
  if (m_recorded) {
    const std::size_t nOld = m_entries.size(), nNew = entries.size();
    while (head < nOld && head < nNew && m_entries[head].look == entries[head].look) {
      candidates[head] = static_cast<std::ptrdiff_t>(head);
      ++head;
    }
    while (tail < nOld - head && tail < nNew - head && m_entries[nOld - 1 - tail].look == entries[nNew - 1 - tail].look) {
      candidates[nNew - 1 - tail] = static_cast<std::ptrdiff_t>(nOld - 1 - tail);
      ++tail;
    }
    if (nOld - tail > head && nNew - tail > head) {
      std::vector<std::uint64_t> olds(nOld - tail - head), news(nNew - tail - head);
      for (std::size_t i = head; i < nOld - tail; ++i) olds[i - head] = m_entries[i].look;
      for (std::size_t j = head; j < nNew - tail; ++j) news[j - head] = entries[j].look;
      const std::vector<std::ptrdiff_t> match = MatchLooks(olds, news);
      for (std::size_t k = 0; k < match.size(); ++k)
        if (match[k] >= 0) candidates[head + k] = static_cast<std::ptrdiff_t>(head) + match[k];
    }
  }
  // The places kept before and after the edit are in every longest run: the run need only
  // be looked for in between.
  std::vector<bool> kept(entries.size(), true);
  {
    const std::vector<std::ptrdiff_t> between(candidates.begin() + static_cast<std::ptrdiff_t>(head),
                                              candidates.end() - static_cast<std::ptrdiff_t>(tail));
    const std::vector<bool> keptBetween = KeptInOrder(between);
    std::copy(keptBetween.begin(), keptBetween.end(), kept.begin() + static_cast<std::ptrdiff_t>(head));
  }

  Changes changes;
  changes.whole = !m_recorded;
  std::vector<bool> oldKept(m_recorded ? m_entries.size() : 0, false);
  const auto add = [&changes](const Entry& entry) {
    if (!entry.paints) return;
    if (!entry.bounded) {
      changes.whole = true;
      return;
    }
    changes.areas.push_back(entry.box);
    changes.pixels = std::max(changes.pixels, entry.pixels);
  };
  for (std::size_t j = 0; j < entries.size(); ++j) {
    if (kept[j]) {
      const Entry& old = m_entries[static_cast<std::size_t>(candidates[j])];
      oldKept[static_cast<std::size_t>(candidates[j])] = true;
      entries[j].box = old.box;
      entries[j].paints = old.paints;
      entries[j].bounded = old.bounded;
      entries[j].pixels = old.pixels;
      continue;
    }
    WithKind(*paths[j], kinds[j], [&](const auto& path) {
      ReachedBox(path, ctms[j], entries[j].box, entries[j].paints, entries[j].bounded, entries[j].pixels);
    });
    add(entries[j]);
  }
  for (std::size_t i = 0; i < oldKept.size(); ++i)
    if (!oldKept[i]) add(m_entries[i]);
  if (m_recorded) {
    const std::size_t nOld = m_entries.size(), nNew = entries.size();
    const auto tail = [](const std::vector<Entry>& from, std::size_t first) {
      Digest digest;
      for (std::size_t i = first; i < from.size(); ++i) digest.Add(from[i].look);
      return digest.Value();
    };
    if (head == nOld && nNew > nOld) {
      changes.edge = Changes::Edge::kAdded;
      changes.kept = nOld;
      changes.tail = tail(entries, nOld);
    } else if (head == nNew && nOld > nNew) {
      changes.edge = Changes::Edge::kRemoved;
      changes.kept = nNew;
      changes.tail = tail(m_entries, nNew);
    }
  }

  m_spareEntries = std::move(m_entries);
  m_spareCurveSizes = std::move(m_curveSizes);
  m_sparePoints = std::move(m_points);
  m_spareStates = std::move(m_states);
  m_spareChain = std::move(m_chain);
  m_entries = std::move(entries);
  m_curveSizes = std::move(curveSizes);
  m_points = std::move(points);
  m_states = std::move(states);
  m_chain = std::move(chain);
  m_unused = 0;
  m_lineReach = {};
  for (const CPathBase* path : paths) Widen(m_lineReach, ReachOf(*path));
  m_recorded = true;
  m_repeats = !repeats.empty();
  m_gridMade = false;
  m_plainAnswers = 0;
  if (changes.whole) {
    changes.areas.clear();
    changes.pixels = 0;
    changes.edge = Changes::Edge::kNone;
  }
  return changes;
}

DrawnPaths::Reach DrawnPaths::LineReach(CNode& root, const std::shared_ptr<const Multiply>& multiply) {
  std::vector<CMatrix3x3> repeats;
  Reach reach;
  for (const Visit& visit : Walk(root, multiply, repeats)) Widen(reach, ReachOf(*visit.path));
  return reach;
}

optional<DrawnPaths::Reach> DrawnPaths::RecordedLineReach() const {
  if (!m_recorded) return {};
  return m_lineReach;
}

void DrawnPaths::Loosen(std::size_t entry) {
  if (!m_gridMade) return;
  if (m_inCells[entry] != 0) {
    m_inCells[entry] = 0;
    m_loose.push_back(static_cast<std::uint32_t>(entry));
  }
  // Past a few moved boxes a grid made anew answers faster than the list of them.
  if (m_loose.size() > 64 + m_entries.size() / 32) m_gridMade = false;
}

namespace {

// The cell of v along one axis of count cells from origin, each of 1 / inverse; the edge
// cells take what lies beyond. Never decreasing in v: boxes that meet share a cell.
std::size_t CellOf(float v, float origin, float inverse, std::size_t count) {
  const float cell = (v - origin) * inverse;
  if (!(cell > 0)) return 0;
  if (!(cell < static_cast<float>(count))) return count - 1;
  return std::min(count - 1, static_cast<std::size_t>(cell));
}

}  // namespace

void DrawnPaths::MakeGrid() {
  m_gridMade = true;
  m_plainAnswers = 0;
  const std::size_t n = m_entries.size();
  m_inCells.assign(n, 0);
  m_loose.clear();
  m_cellStarts.clear();
  m_cellEntries.clear();
  m_columns = m_rows = 0;
  float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
  for (const Entry& e : m_entries) {
    if (!e.paints || !e.bounded) continue;
    left = std::min(left, e.box.x);
    top = std::min(top, e.box.y);
    right = std::max(right, e.box.x + e.box.width);
    bottom = std::max(bottom, e.box.y + e.box.height);
  }
  const bool any = right >= left && bottom >= top && std::isfinite(right - left) && std::isfinite(bottom - top);
  if (!any) {
    for (std::size_t i = 0; i < n; ++i) m_loose.push_back(static_cast<std::uint32_t>(i));
    return;
  }
  // About one cell a path, of the drawing's shape.
  const double width = std::max(static_cast<double>(right) - left, 1e-6);
  const double height = std::max(static_cast<double>(bottom) - top, 1e-6);
  const double cells = static_cast<double>(std::max<std::size_t>(n, 1));
  m_columns = static_cast<std::size_t>(std::clamp(std::round(std::sqrt(cells * width / height)), 1.0, 1024.0));
  m_rows = static_cast<std::size_t>(std::clamp(std::round(cells / static_cast<double>(m_columns)), 1.0, 1024.0));
  m_gridLeft = left;
  m_gridTop = top;
  m_cellWidth = static_cast<float>(width / static_cast<double>(m_columns));
  m_cellHeight = static_cast<float>(height / static_cast<double>(m_rows));
  m_inverseWidth = static_cast<float>(static_cast<double>(m_columns) / width);
  m_inverseHeight = static_cast<float>(static_cast<double>(m_rows) / height);
  // Each entry's first and last column and row, as the counting pass found them.
  std::vector<std::array<std::uint16_t, 4>>& spans = m_spans;
  spans.resize(n);
  m_cellStarts.assign(m_columns * m_rows + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = m_entries[i];
    if (!e.paints || !e.bounded) {
      m_loose.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    const std::size_t c0 = CellOf(e.box.x, m_gridLeft, m_inverseWidth, m_columns);
    const std::size_t c1 = CellOf(e.box.x + e.box.width, m_gridLeft, m_inverseWidth, m_columns);
    const std::size_t r0 = CellOf(e.box.y, m_gridTop, m_inverseHeight, m_rows);
    const std::size_t r1 = CellOf(e.box.y + e.box.height, m_gridTop, m_inverseHeight, m_rows);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCellsABox) {
      m_loose.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    spans[i] = {static_cast<std::uint16_t>(c0), static_cast<std::uint16_t>(c1), static_cast<std::uint16_t>(r0),
                static_cast<std::uint16_t>(r1)};
    m_inCells[i] = 1;
    for (std::size_t r = r0; r <= r1; ++r)
      for (std::size_t c = c0; c <= c1; ++c) ++m_cellStarts[r * m_columns + c + 1];
  }
  for (std::size_t k = 1; k < m_cellStarts.size(); ++k) m_cellStarts[k] += m_cellStarts[k - 1];
  m_cellEntries.resize(m_cellStarts.back());
  // In entry order: each cell's list is in drawing order. Each start moves on as its cell
  // fills, to the next cell's start, and is then set back.
  for (std::size_t i = 0; i < n; ++i) {
    if (m_inCells[i] == 0) continue;
    const auto& s = spans[i];
    for (std::size_t r = s[2]; r <= s[3]; ++r)
      for (std::size_t c = s[0]; c <= s[1]; ++c) m_cellEntries[m_cellStarts[r * m_columns + c]++] = static_cast<std::uint32_t>(i);
  }
  for (std::size_t k = m_cellStarts.size() - 1; k > 0; --k) m_cellStarts[k] = m_cellStarts[k - 1];
  m_cellStarts[0] = 0;
}

bool DrawnPaths::PathsMeeting(const RectF& rect, float slack, std::vector<CNode*>& paths) {
  paths.clear();
  if (!m_recorded || m_repeats || !std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
      !std::isfinite(rect.height) || !std::isfinite(slack))
    return false;
  const float x0 = rect.x - slack, y0 = rect.y - slack;
  const float x1 = rect.x + rect.width + slack, y1 = rect.y + rect.height + slack;
  const auto meets = [&](const RectF& b) { return b.x <= x1 && x0 <= b.x + b.width && b.y <= y1 && y0 <= b.y + b.height; };
  // The first few questions of a record are answered from the boxes in order: the grid
  // costs the time of a few dozen such answers to make, and most records see one paint.
  if (!m_gridMade && m_plainAnswers < kPlainAnswers) {
    ++m_plainAnswers;
    for (const Entry& e : m_entries)
      if (!e.paints || !e.bounded || meets(e.box)) paths.push_back(const_cast<CPathBase*>(e.path));
    return true;
  }
  if (!m_gridMade) MakeGrid();
  std::vector<std::uint32_t>& found = m_found;
  found.clear();
  if (m_columns > 0 && x0 <= m_gridLeft + m_cellWidth * static_cast<float>(m_columns) &&
      y0 <= m_gridTop + m_cellHeight * static_cast<float>(m_rows) && m_gridLeft <= x1 && m_gridTop <= y1) {
    const std::size_t c0 = CellOf(x0, m_gridLeft, m_inverseWidth, m_columns);
    const std::size_t c1 = CellOf(x1, m_gridLeft, m_inverseWidth, m_columns);
    const std::size_t r0 = CellOf(y0, m_gridTop, m_inverseHeight, m_rows);
    const std::size_t r1 = CellOf(y1, m_gridTop, m_inverseHeight, m_rows);
    for (std::size_t r = r0; r <= r1; ++r)
      for (std::size_t c = c0; c <= c1; ++c) {
        const std::size_t cell = r * m_columns + c;
        for (std::uint32_t k = m_cellStarts[cell]; k < m_cellStarts[cell + 1]; ++k) {
          const std::uint32_t i = m_cellEntries[k];
          if (m_inCells[i] != 0 && meets(m_entries[i].box)) found.push_back(i);
        }
      }
  }
  for (const std::uint32_t i : m_loose) {
    const Entry& e = m_entries[i];
    if (!e.paints || !e.bounded || meets(e.box)) found.push_back(i);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  paths.reserve(found.size());
  for (const std::uint32_t i : found) paths.push_back(const_cast<CPathBase*>(m_entries[i].path));
  return true;
}

}  // namespace KyvSoftware::RorodIdev
