#include "designobjects/satintrace/QuickSatinPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fundamentals/ThreadScratch.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;

// The 8 neighbours in raster order: NW, N, NE, W, E, SW, S, SE.
constexpr int xOff3x3[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int yOff3x3[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Paths shorter than this with a free end are spurs.
constexpr std::size_t kSpurPoints = 5;
// Ends closer than this to a spur's junction are pulled along.
constexpr double kDespikeReach = 3.0;
// Both halves of a split path keep at least this many points.
constexpr std::size_t kSplitMinPoints = 9;

int RoundHalfAway(double v) {
  return v > 0.0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

// The column and row of index i of a map w wide, by 32-bit division where both fit.
PointI PlaceOf(std::size_t i, int w) {
  const auto width = static_cast<std::size_t>(w);
  if (i <= 0xFFFFFFFFu && width <= 0xFFFFFFFFu) {
    const auto at = static_cast<std::uint32_t>(i), w32 = static_cast<std::uint32_t>(width);
    const std::uint32_t y = at / w32;
    return {static_cast<int>(at - y * w32), static_cast<int>(y)};
  }
  return {static_cast<int>(i % width), static_cast<int>(i / width)};
}

PointI Midpoint(const PointI& a, const PointI& b) {
  return {static_cast<int>((std::int64_t{a.x} + b.x) / 2), static_cast<int>((std::int64_t{a.y} + b.y) / 2)};
}

}  // namespace

CQuickSatin_Impl::CQuickSatin_Impl() = default;
CQuickSatin_Impl::~CQuickSatin_Impl() = default;

void CQuickSatin_Impl::ClearTrace() {
  m_known.clear();
  m_paths.clear();
  m_spurs.clear();
  m_nodeMap.clear();
  m_graph.reset();
  m_connections.clear();
  m_visits.clear();
  m_controlPoints.clear();
  m_controlKinds.clear();
  m_pending.clear();
  m_aheadPieces.clear();
}

namespace {

// The path tracing's maps and lists, kept on the thread from one area to the next.
struct PathsScratch {
  std::vector<unsigned char> lineMap, counts;
  std::vector<std::size_t> starts, junctions;
  std::vector<PointI> ahead, behind, line;
  static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
  std::size_t HeldBytes() const {
    return lineMap.capacity() + counts.capacity() + (starts.capacity() + junctions.capacity()) * sizeof(std::size_t) +
           (ahead.capacity() + behind.capacity() + line.capacity()) * sizeof(PointI);
  }
};

}  // namespace

bool CQuickSatin_Impl::GetPaths(const unsigned char* map, const RectI& rect, const SizeI& size,
                                int limit, const PointI& origin, const std::vector<std::size_t>* skeleton) {
  m_spurs.clear();
  if (map == nullptr || size.width <= 0 || size.height <= 0) return false;
  const int w = size.width;
  const int h = size.height;
  const int ox = origin.x, oy = origin.y;
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Points are placed at the origin, so that the junction centres and the despiking below
  // work on the numbers the whole map would give.
  const auto at = [w, ox, oy](int x, int y) {
    return static_cast<std::size_t>(y - oy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x - ox);
  };
  const auto inside = [w, h, ox, oy](int x, int y) { return x >= ox && y >= oy && x - ox < w && y - oy < h; };

  const ThreadScratch<PathsScratch> room;
  // Every byte is written below, so none is cleared first.
  room->lineMap.resize(pixels);
  unsigned char* const lineMap = room->lineMap.data();
  {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen pixels a step: 1 where the map is not 0.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    for (; i + 16 <= pixels; i += 16) {
      const __m128i clear = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + i)), zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lineMap + i), _mm_andnot_si128(clear, one));
    }
#endif
    for (; i < pixels; ++i) lineMap[i] = map[i] != 0 ? 1 : 0;
  }

  const int left = std::max(rect.left, 0) + ox;
  const int top = std::max(rect.top, 0) + oy;
  const int right = std::min(rect.right, w - 1) + ox;
  const int bottom = std::min(rect.bottom, h - 1) + oy;

  std::vector<unsigned char>& counts = room->counts;
  counts.assign(pixels, 0);
  std::vector<std::size_t>& starts = room->starts;
  starts.clear();
  starts.reserve(5000);
  int branchPixels = 0;
  std::vector<std::size_t>& junctions = room->junctions;
  junctions.clear();
  // The count of a skeleton pixel, in raster order.
  const auto countPixel = [&](int x, int y) {
    const unsigned char* row = lineMap + static_cast<std::size_t>(y - oy) * static_cast<std::size_t>(w);
    unsigned char n = 0;
    if (x > ox && y > oy && x + 1 - ox < w && y + 1 - oy < h) {
      // Inside the map the neighbours are read straight.
      const unsigned char* c = row + (x - ox);
      const unsigned char* up = c - w;
      const unsigned char* down = c + w;
      n = static_cast<unsigned char>((up[-1] != 0) + (up[0] != 0) + (up[1] != 0) + (c[-1] != 0) + (c[1] != 0) +
                                     (down[-1] != 0) + (down[0] != 0) + (down[1] != 0));
    } else {
      for (int k = 0; k < 8; ++k) {
        const int nx = x + xOff3x3[k], ny = y + yOff3x3[k];
        if (inside(nx, ny) && lineMap[at(nx, ny)] != 0) ++n;
      }
    }
    counts[at(x, y)] = n;
    if (n == 2) starts.push_back(at(x, y));
    if (n == 3) ++branchPixels;
    if (n >= 3) junctions.push_back(at(x, y));
  };
  if (skeleton != nullptr) {
    for (const std::size_t i : *skeleton) {
      const PointI place = PlaceOf(i, w);
      countPixel(place.x + ox, place.y + oy);
    }
  } else {
    for (int y = top; y <= bottom; ++y) {
      const unsigned char* row = lineMap + static_cast<std::size_t>(y - oy) * static_cast<std::size_t>(w);
      for (int x = left; x <= right; ++x) {
        // A clear stretch of the map, eight pixels at a time.
        if (x + 8 <= right + 1) {
          std::uint64_t eight;
          std::memcpy(&eight, row + (x - ox), sizeof eight);
          if (eight == 0) {
            x += 7;
            continue;
          }
        }
        if (lineMap[at(x, y)] == 1) countPixel(x, y);
      }
    }
  }
  if (branchPixels > limit) return false;

  // Counts are written only inside the rectangle, so its junction pixels are all there are.
  DetermineInterconnectedNodes(counts.data(), size, origin, &junctions);

  const std::size_t before = m_paths.size();
  std::vector<PointI>& ahead = room->ahead;
  std::vector<PointI>& behind = room->behind;
  std::vector<PointI>& line = room->line;
  std::ptrdiff_t neighbourStep[8];
  for (int k = 0; k < 8; ++k) neighbourStep[k] = static_cast<std::ptrdiff_t>(yOff3x3[k]) * w + xOff3x3[k];
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    if (lineMap[*it] != 1) continue;
    const PointI place = PlaceOf(*it, w);
    const PointI first{place.x + ox, place.y + oy};
    // The path grown at both ends: its front part from the front inwards, then the rest.
    ahead.clear();
    behind.assign(1, first);
    const auto size = [&] { return ahead.size() + behind.size(); };
    const auto atFront = [&](std::size_t k) -> const PointI& {
      return k < ahead.size() ? ahead[ahead.size() - 1 - k] : behind[k - ahead.size()];
    };
    const auto atBack = [&](std::size_t k) -> const PointI& {
      return k < behind.size() ? behind[behind.size() - 1 - k] : ahead[k - behind.size()];
    };
    bool done[2] = {false, false};  // front, back
    bool isFree[2] = {false, false};
    const auto step = [&](int end) {
      const bool front = end == 0;
      const PointI p = front ? atFront(0) : atBack(0);
      const bool hasQ = size() >= 2;
      const PointI q = hasQ ? (front ? atFront(1) : atBack(1)) : p;
      std::vector<PointI>& grown = front ? ahead : behind;
      // A line pixel counts as passed from the moment it joins, so that the two ends of
      // a ring meet as neighbours instead of taking the same pixel twice.
      const auto addLinePixel = [&](const PointI& n) {
        if (counts[at(n.x, n.y)] == 2) lineMap[at(n.x, n.y)] = 2;
        grown.push_back(n);
      };
      const std::size_t pAt = at(p.x, p.y);
      const int count = counts[pAt];
      if (count == 2) {
        lineMap[pAt] = 2;
        if (p.x > ox && p.y > oy && p.x + 1 - ox < w && p.y + 1 - oy < h) {
          // Inside the map every neighbour is one step of the index away.
          const std::size_t qAt = hasQ ? at(q.x, q.y) : pAt;
          for (int k = 0; k < 8; ++k) {
            const std::size_t nAt = pAt + static_cast<std::size_t>(neighbourStep[k]);
            if (nAt == qAt || lineMap[nAt] != 1) continue;
            addLinePixel({p.x + xOff3x3[k], p.y + yOff3x3[k]});
            return;
          }
          done[end] = true;
          return;
        }
        for (int k = 0; k < 8; ++k) {
          const PointI n{p.x + xOff3x3[k], p.y + yOff3x3[k]};
          if (!inside(n.x, n.y) || (hasQ && n == q) || lineMap[at(n.x, n.y)] != 1) continue;
          addLinePixel(n);
          return;
        }
        done[end] = true;
      } else if (count < 2) {
        done[end] = true;
        isFree[end] = true;
      } else {
        done[end] = true;
        const auto node = m_nodeMap.find(p);
        if (node == m_nodeMap.end() || node->second == p) return;
        const PointI c = node->second;
        line.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(p, c)));
        Maths::GetPointsInLine(p, c, line.data());
        for (std::size_t i = 1; i < line.size(); ++i) grown.push_back(line[i]);
        // The centre stands twice at the end.
        grown.push_back(c);
      }
    };
    while (!done[0] || !done[1]) {
      if (!done[0]) step(0);
      if (!done[1]) step(1);
    }
    if (size() < kSpurPoints && (isFree[0] || isFree[1])) {
      if (isFree[1])
        m_spurs.emplace_back(atBack(0), atFront(0));
      else
        m_spurs.emplace_back(atFront(0), atBack(0));
      continue;
    }
    Path& path = m_paths.emplace_back();
    path.reserve(size());
    path.assign(ahead.rbegin(), ahead.rend());
    path.insert(path.end(), behind.begin(), behind.end());
  }
  if (m_paths.size() == before) return false;
  DespikeNodes();
  return true;
}

void CQuickSatin_Impl::DetermineInterconnectedNodes(const unsigned char* counts, const SizeI& size,
                                                    const PointI& origin, const std::vector<std::size_t>* junctions) {
  m_nodeMap.clear();
  if (counts == nullptr || size.width <= 0 || size.height <= 0) return;
  const int w = size.width;
  const int h = size.height;
  const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x; };
  // Junction pixels are few beside the map's, so those taken are kept as a set
  // rather than a map as large as the picture.
  std::unordered_set<std::size_t> taken;
  std::vector<PointI> cluster;
  const auto grow = [&](int x, int y) {
    if (counts[at(x, y)] < 3 || !taken.insert(at(x, y)).second) return;
    cluster.assign(1, PointI{x, y});
    for (std::size_t i = 0; i < cluster.size(); ++i) {
      const PointI p = cluster[i];
      for (int k = 0; k < 8; ++k) {
        const int nx = p.x + xOff3x3[k], ny = p.y + yOff3x3[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        if (counts[at(nx, ny)] < 3 || !taken.insert(at(nx, ny)).second) continue;
        cluster.push_back({nx, ny});
      }
    }
    std::int64_t sx = 0, sy = 0;
    for (const PointI& p : cluster) {
      sx += std::int64_t{p.x} + origin.x;
      sy += std::int64_t{p.y} + origin.y;
    }
    const auto n = static_cast<std::int64_t>(cluster.size());
    const PointI centre{static_cast<int>(sx / n), static_cast<int>(sy / n)};
    for (const PointI& p : cluster) m_nodeMap[{p.x + origin.x, p.y + origin.y}] = centre;
  };
  if (junctions != nullptr) {
    for (const std::size_t i : *junctions) {
      const PointI place = PlaceOf(i, w);
      grow(place.x, place.y);
    }
    return;
  }
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = counts + at(0, y);
    for (int x = 0; x < w; ++x) {
      // Eight pixels off the line at once.
      if (x + 8 <= w) {
        std::uint64_t eight;
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight == 0) {
          x += 7;
          continue;
        }
      }
      grow(x, y);
    }
  }
}

void CQuickSatin_Impl::DespikeNodes() {
  static constexpr double weights[5] = {1.0, 0.8, 0.6, 0.4, 0.2};
  for (const auto& [freeEnd, junction] : m_spurs) {
    const double dx = static_cast<double>(junction.x) - freeEnd.x;
    const double dy = static_cast<double>(junction.y) - freeEnd.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Pulled by 0.75 of a short spur's length, at most 3 pixels; the division by a zero
    // length gives infinity, which the minimum discards.
    const double u = std::min(0.75, 3.0 / length);
    const double shiftX = dx * u, shiftY = dy * u;
    for (Path& path : m_paths) {
      if (path.empty()) continue;
      const std::size_t n = std::min<std::size_t>(5, path.size());
      bool moved = false;
      const auto move = [&](PointI& p, double w) {
        const PointI q{p.x + RoundHalfAway(shiftX * w), p.y + RoundHalfAway(shiftY * w)};
        if (q != p) moved = true;
        p = q;
      };
      if (Maths::DistanceBetween2Points(path.back(), junction) < kDespikeReach) {
        for (std::size_t i = 0; i < n; ++i) move(path[path.size() - 1 - i], weights[i]);
      } else if (Maths::DistanceBetween2Points(path.front(), junction) < kDespikeReach) {
        for (std::size_t i = 0; i < n; ++i) move(path[i], weights[i]);
      }
      if (!moved) continue;
      const std::vector<int> corners(path.size(), 1);
      path = Maths::KyvCurveToPixels(path.data(), corners.data(), static_cast<int>(path.size()), nullptr);
    }
  }
}

void CQuickSatin_Impl::OffsetPaths(const SizeI& delta) {
  for (Path& path : m_paths)
    for (PointI& p : path) p = {p.x + delta.width, p.y + delta.height};
}

namespace {

// In doubles: a start or end far off the bitmap squares past 64-bit integers, and near it
// the squares stay exact, so ties keep their order.
double SquaredDistance(const CommonTypes::PointI& q, const CommonTypes::PointI& p) {
  const double dx = static_cast<double>(q.x) - p.x;
  const double dy = static_cast<double>(q.y) - p.y;
  return dx * dx + dy * dy;
}

}  // namespace

int CQuickSatin_Impl::NearestPath(const PointI& p, PointI* nearest) const {
  for (KnownNearest& known : m_known) {
    if (known.p != p) continue;
    if (!known.placed) {
      // The least distance is known: the search ends at the first point that far.
      for (std::size_t i = 0; i < m_paths.size() && !known.placed; ++i)
        for (std::size_t k = 0; k < m_paths[i].size(); ++k)
          if (SquaredDistance(m_paths[i][k], p) == known.distance) {
            known.path = i;
            known.point = k;
            known.placed = true;
            break;
          }
    }
    if (known.placed && known.path < m_paths.size() && known.point < m_paths[known.path].size()) {
      if (nearest != nullptr) *nearest = m_paths[known.path][known.point];
      return static_cast<int>(known.path);
    }
    break;
  }
  int best = 0;
  double bestDistance = -1.0;
  std::size_t bestPoint = 0;
  for (std::size_t i = 0; i < m_paths.size(); ++i) {
    for (std::size_t k = 0; k < m_paths[i].size(); ++k) {
      const double d = SquaredDistance(m_paths[i][k], p);
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
        bestPoint = k;
      }
    }
  }
  if (nearest != nullptr) *nearest = bestDistance < 0.0 ? p : m_paths[static_cast<std::size_t>(best)][bestPoint];
  return best;
}

void CQuickSatin_Impl::FindNearest(const PointI& a, const PointI& b) {
  m_known.clear();
  KnownNearest first{a, -1.0, 0, 0, true}, second{b, -1.0, 0, 0, true};
  // Both searches at once, a in the low lane and b in the high one, each square made as
  // SquaredDistance makes it. A square is finite, so the first point beats the infinite
  // start as it beats no distance at all.
  const __m128d qx = _mm_set_pd(static_cast<double>(b.x), static_cast<double>(a.x));
  const __m128d qy = _mm_set_pd(static_cast<double>(b.y), static_cast<double>(a.y));
  __m128d least = _mm_set1_pd(HUGE_VAL);
  for (std::size_t i = 0; i < m_paths.size(); ++i) {
    const Path& path = m_paths[i];
    const PointI* points = path.data();
    for (std::size_t k = 0; k < path.size(); ++k) {
      const __m128d dx = _mm_sub_pd(_mm_set1_pd(static_cast<double>(points[k].x)), qx);
      const __m128d dy = _mm_sub_pd(_mm_set1_pd(static_cast<double>(points[k].y)), qy);
      const __m128d d = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
      const int closer = _mm_movemask_pd(_mm_cmplt_pd(d, least));
      if (closer == 0) continue;
      if ((closer & 1) != 0) first = {a, _mm_cvtsd_f64(d), i, k, true};
      if ((closer & 2) != 0) second = {b, _mm_cvtsd_f64(_mm_unpackhi_pd(d, d)), i, k, true};
      least = _mm_min_pd(d, least);
    }
  }
  // Without any point every search answers as before.
  if (first.distance < 0) return;
  m_known.push_back(first);
  m_known.push_back(second);
}

void CQuickSatin_Impl::SplitClosestPath(const PointI& p) {
  if (m_paths.empty()) return;
  PointI nearest{};
  const int index = NearestPath(p, &nearest);
  Path& path = m_paths[static_cast<std::size_t>(index)];
  const auto at = static_cast<std::size_t>(std::find(path.begin(), path.end(), nearest) - path.begin());
  // The nearest point belongs to both parts.
  if (at + 1 < kSplitMinPoints || path.size() - at < kSplitMinPoints) return;
  Path second(path.begin() + static_cast<std::ptrdiff_t>(at), path.end());
  path.resize(at + 1);
  m_paths.push_back(std::move(second));
  // What lay before a kept point in the search's order is still there, less points that
  // were further; the new path comes after every other.
  for (KnownNearest& known : m_known)
    if (known.placed && known.path == static_cast<std::size_t>(index) && known.point > at) known.placed = false;
}

void CQuickSatin_Impl::FindPathConnectivity() {
  m_graph = std::make_unique<CGraphAlgorithms>();
  const std::size_t n = m_paths.size();
  m_graph->SetNumberOfNodes(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (m_paths[i].empty()) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (m_paths[j].empty()) continue;
      const PointI ends[4][2] = {{m_paths[i].front(), m_paths[j].front()},
                                 {m_paths[i].back(), m_paths[j].front()},
                                 {m_paths[i].front(), m_paths[j].back()},
                                 {m_paths[i].back(), m_paths[j].back()}};
      for (const auto& pair : ends) {
        if (Maths::DistanceBetween2Points(pair[0], pair[1]) < 1.0) {
          m_graph->AddEdge(i, j, 1, false);
          const PointI mid = Midpoint(pair[0], pair[1]);
          m_connections[{static_cast<int>(i), static_cast<int>(j)}] = mid;
          m_connections[{static_cast<int>(j), static_cast<int>(i)}] = mid;
          break;
        }
      }
    }
  }
  m_graph->PrepareEdgesForOptimization();
  TryToFixConnectivity();
}

void CQuickSatin_Impl::TryToFixConnectivity() {
  if (!m_graph) return;
  const std::size_t n = m_paths.size();
  std::vector<int> labels(n, -1);
  int groups = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (labels[i] >= 0) continue;
    m_graph->BreadthFirstSearch(i, CGraphAlgorithms::CostUndef());
    labels[i] = groups;
    for (std::size_t j = i + 1; j < n; ++j)
      if (labels[j] < 0 && m_graph->GetCost(j) != CGraphAlgorithms::CostUndef()) labels[j] = groups;
    ++groups;
  }
  if (groups <= 1) return;

  for (;;) {
    double best = -1.0;
    std::size_t bi = 0, bj = 0;
    PointI a{}, b{};
    for (std::size_t i = 0; i < n; ++i) {
      if (m_paths[i].empty()) continue;
      for (std::size_t j = i + 1; j < n; ++j) {
        if (labels[i] == labels[j] || m_paths[j].empty()) continue;
        // Of equally close pairings the first in this order gives the joint.
        const PointI ends[4][2] = {{m_paths[i].front(), m_paths[j].front()},
                                   {m_paths[i].front(), m_paths[j].back()},
                                   {m_paths[i].back(), m_paths[j].front()},
                                   {m_paths[i].back(), m_paths[j].back()}};
        for (const auto& pair : ends) {
          const double d = Maths::DistanceBetween2Points(pair[0], pair[1]);
          if (best < 0.0 || d < best) {
            best = d;
            bi = i;
            bj = j;
            a = pair[0];
            b = pair[1];
          }
        }
      }
    }
    if (best < 0.0) break;
    m_graph->AddEdge(bi, bj, 1, false);
    const PointI mid = Midpoint(a, b);
    m_connections[{static_cast<int>(bi), static_cast<int>(bj)}] = mid;
    m_connections[{static_cast<int>(bj), static_cast<int>(bi)}] = mid;
    const int from = labels[bi];
    for (int& label : labels)
      if (label == from) label = labels[bj];
  }
  m_graph->PrepareEdgesForOptimization();
}

}  // namespace KyvSoftware
