#include "maths/EvenOddEquivalent.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace KyvSoftware::Maths {

namespace {

using CommonTypes::PointF;
using Kind = EvenOddEquivalent::Kind;

// The grid the rings are snapped to: cross products of coordinate differences stay far
// inside 64 bits, and Clipper keeps to its fast range.
constexpr double kGrid = 268435456.0;  // 2^28
constexpr std::size_t kMaxEdges = std::size_t{1} << 18;
// Edges put into bands and pairs of edges compared by the crossing search.
constexpr std::size_t kMaxComparisons = std::size_t{1} << 24;
// Clipper's time grows with the crossings; more are not given to it.
constexpr std::size_t kMaxCrossings = std::size_t{1} << 16;
// Cells of ring boxes filled and edges walked to find which rings lie inside which.
constexpr std::size_t kMaxContainmentWork = std::size_t{1} << 26;
// A difference of area below this share of the grid's is rounding.
constexpr double kAreaShare = 1e-6;

struct P {
  std::int64_t x, y;
  friend bool operator==(const P&, const P&) = default;
};
using Ring = std::vector<P>;

struct Box {
  std::int64_t x0, y0, x1, y1;  // inclusive
  bool Holds(P p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }
};

std::int64_t Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

// p is on the line through a and b: whether it lies on the segment.
bool Within(P a, P b, P p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// The segments cross, touch or overlap.
bool Meet(P a, P b, P c, P d) {
  const int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
  const int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && Within(c, d, a)) || (d2 == 0 && Within(c, d, b)) || (d3 == 0 && Within(a, b, c)) ||
         (d4 == 0 && Within(a, b, d));
}

// Edges a-b and b-d of one ring: they meet beyond b when d turns back along a-b.
bool TurnsBack(P a, P b, P d) { return Cross(a, b, d) == 0 && (a.x - b.x) * (d.x - b.x) + (a.y - b.y) * (d.y - b.y) > 0; }

// The edges of the rings that cross, touch or overlap (neighbours in a ring only when one
// turns back along the other), by a sweep from left to right: an edge is compared with
// the edges whose x range it meets, kept in bands of y, each pair in the band where its
// y ranges begin to overlap.
class CrossingSearch {
 public:
  explicit CrossingSearch(const std::vector<Ring>& rings) : m_rings(rings) {
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
      for (std::uint32_t i = 0; i < rings[r].size(); ++i) {
        Edge e{r, i, {}};
        const P a = From(e), b = To(e);
        e.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        m_edges.push_back(e);
      }
    }
  }

  // False when the bounds were passed.
  bool Run() {
    std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) { return a.box.x0 < b.box.x0; });
    const auto count = static_cast<std::int64_t>(std::clamp(std::ceil(std::sqrt(double(m_edges.size()))), 1.0, 4096.0));
    const std::int64_t height = static_cast<std::int64_t>(kGrid) / count + 1;
    std::vector<std::vector<std::uint32_t>> bands(static_cast<std::size_t>(count));
    std::size_t work = 0;
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
      const Edge& edge = m_edges[e];
      for (std::int64_t b = edge.box.y0 / height; b <= edge.box.y1 / height; ++b) {
        std::vector<std::uint32_t>& band = bands[static_cast<std::size_t>(b)];
        std::size_t kept = 0;
        for (const std::uint32_t other : band) {
          const Edge& o = m_edges[other];
          if (o.box.x1 < edge.box.x0) continue;
          band[kept++] = other;
          if (++work > kMaxComparisons) return false;
          if (o.box.y1 < edge.box.y0 || o.box.y0 > edge.box.y1) continue;
          if (std::max(o.box.y0, edge.box.y0) / height != b) continue;
          if (Pair(o, edge) && ++m_crossings > kMaxCrossings) return false;
        }
        band.resize(kept);
        band.push_back(e);
        if (++work > kMaxComparisons) return false;
      }
    }
    return true;
  }
  std::size_t Crossings() const { return m_crossings; }

 private:
  struct Edge {
    std::uint32_t ring, index;  // from point index to the next, the last back to the first
    Box box;
  };
  P From(const Edge& e) const { return m_rings[e.ring][e.index]; }
  P To(const Edge& e) const {
    const Ring& ring = m_rings[e.ring];
    return ring[e.index + 1 == ring.size() ? 0 : e.index + 1];
  }

  bool Pair(const Edge& e, const Edge& f) const {
    if (e.ring == f.ring) {
      const std::size_t n = m_rings[e.ring].size();
      if ((e.index + 1) % n == f.index) return TurnsBack(From(e), To(e), To(f));
      if ((f.index + 1) % n == e.index) return TurnsBack(From(f), To(f), To(e));
    }
    return Meet(From(e), To(e), From(f), To(f));
  }

  const std::vector<Ring>& m_rings;
  std::vector<Edge> m_edges;
  std::size_t m_crossings = 0;
};

int Orientation(const Ring& ring) {
  __int128 twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P a = ring[i], b = ring[(i + 1) % ring.size()];
    twice += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
  }
  return (twice > 0) - (twice < 0);
}

// Winding of the ring around p, which lies on none of its edges.
int Winding(const Ring& ring, P p) {
  int winding = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P a = ring[i], b = ring[(i + 1) % ring.size()];
    if (a.y <= p.y) {
      if (b.y > p.y && Cross(a, b, p) > 0) ++winding;
    } else if (b.y <= p.y && Cross(a, b, p) < 0) {
      --winding;
    }
  }
  return winding;
}

// Rings that neither cross nor touch lie inside one another or apart. Each bounds the
// area inside it, whose winding is its own turn plus those of the rings around it, from
// the area just outside it; it is an edge of the non-zero fill exactly when one of the two
// is filled and the other not, and those rings filled even-odd cover the same area.
bool KeepNested(const std::vector<Ring>& rings, const std::vector<std::size_t>& original, std::vector<bool>& keep) {
  const std::size_t n = rings.size();
  std::vector<Box> boxes(n);
  std::vector<int> turns(n);
  for (std::size_t i = 0; i < n; ++i) {
    Box b{rings[i][0].x, rings[i][0].y, rings[i][0].x, rings[i][0].y};
    for (const P p : rings[i]) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    boxes[i] = b;
    turns[i] = Orientation(rings[i]);
  }
  // The rings' boxes in a grid of cells, so that a point meets only the rings near it.
  const auto side = static_cast<std::int64_t>(std::clamp(std::ceil(std::sqrt(double(n))), 1.0, 1024.0));
  const std::int64_t cell = static_cast<std::int64_t>(kGrid) / side + 1;
  std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(side * side));
  std::size_t work = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const Box& b = boxes[j];
    for (std::int64_t cy = b.y0 / cell; cy <= b.y1 / cell; ++cy) {
      for (std::int64_t cx = b.x0 / cell; cx <= b.x1 / cell; ++cx) {
        if (++work > kMaxContainmentWork) return false;
        cells[static_cast<std::size_t>(cy * side + cx)].push_back(static_cast<std::uint32_t>(j));
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const P p = rings[i][0];
    int outside = 0;
    for (const std::uint32_t j : cells[static_cast<std::size_t>(p.y / cell * side + p.x / cell)]) {
      if (j == i || !boxes[j].Holds(p)) continue;
      work += 1 + rings[j].size();
      if (work > kMaxContainmentWork) return false;
      if (Winding(rings[j], p) != 0) outside += turns[j];
    }
    const int inside = outside + turns[i];
    keep[original[i]] = (inside != 0) != (outside != 0);
  }
  return true;
}

ClipperLib::Paths ClipperRings(const std::vector<Ring>& rings) {
  ClipperLib::Paths paths;
  for (const Ring& ring : rings) {
    ClipperLib::Path& path = paths.emplace_back();
    for (const P p : ring) path.emplace_back(p.x, p.y);
  }
  return paths;
}

}  // namespace

EvenOddEquivalent EvenOddEquivalentOfNonZero(const std::vector<std::vector<PointF>>& input) {
  EvenOddEquivalent result;
  result.keep.assign(input.size(), true);
  double left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  for (const auto& ring : input) {
    for (const PointF& p : ring) {
      if (!any) left = right = p.x, top = bottom = p.y;
      any = true;
      left = std::min(left, double(p.x)), right = std::max(right, double(p.x));
      top = std::min(top, double(p.y)), bottom = std::max(bottom, double(p.y));
    }
  }
  const double extent = std::max(right - left, bottom - top);
  if (!any || !(extent > 0) || !std::isfinite(extent)) return result;
  const double scale = kGrid / extent;

  // Snapped rings of three or more points, without repeats, and where each came from.
  std::vector<Ring> rings;
  std::vector<std::size_t> original;
  std::size_t edges = 0;
  for (std::size_t r = 0; r < input.size(); ++r) {
    Ring ring;
    for (const PointF& p : input[r]) {
      const P q{std::llround((p.x - left) * scale), std::llround((p.y - top) * scale)};
      if (ring.empty() || !(ring.back() == q)) ring.push_back(q);
    }
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    if (ring.size() < 3) continue;
    edges += ring.size();
    if (edges > kMaxEdges) {
      result.kind = Kind::TooComplex;
      return result;
    }
    rings.push_back(std::move(ring));
    original.push_back(r);
  }
  if (rings.empty()) return result;

  CrossingSearch search(rings);
  if (!search.Run()) {
    result.kind = Kind::TooComplex;
    return result;
  }
  if (search.Crossings() == 0) {
    if (!KeepNested(rings, original, result.keep)) {
      result.keep.assign(input.size(), true);
      result.kind = Kind::TooComplex;
      return result;
    }
    if (std::find(result.keep.begin(), result.keep.end(), false) != result.keep.end()) result.kind = Kind::Subset;
    return result;
  }

  // Crossing rings: when the two rules cover the same area they stay, else the outline of
  // the non-zero area takes their place.
  try {
    const ClipperLib::Paths paths = ClipperRings(rings);
    ClipperLib::Clipper difference;
    difference.AddPaths(paths, ClipperLib::ptSubject, true);
    difference.AddPaths(paths, ClipperLib::ptClip, true);
    ClipperLib::Paths differing;
    difference.Execute(ClipperLib::ctXor, differing, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path& path : differing) area += ClipperLib::Area(path);
    if (std::fabs(area) <= kAreaShare * kGrid * kGrid) return result;
    ClipperLib::Clipper uniting;
    uniting.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    uniting.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    result.kind = Kind::Outlines;
    for (const ClipperLib::Path& path : united) {
      std::vector<PointF>& outline = result.outlines.emplace_back();
      for (const ClipperLib::IntPoint& q : path)
        outline.push_back({static_cast<float>(left + q.X / scale), static_cast<float>(top + q.Y / scale)});
    }
  } catch (const ClipperLib::clipperException&) {
    result = {};
    result.keep.assign(input.size(), true);
    result.kind = Kind::TooComplex;
  }
  return result;
}

}  // namespace KyvSoftware::Maths
