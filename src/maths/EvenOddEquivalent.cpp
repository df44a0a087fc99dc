#include "maths/EvenOddEquivalent.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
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
// Clipper's sweep passes its edges alive at once at every end of an edge and every
// crossing: its time is about the product, which past this is more than an import waits.
constexpr double kMaxClipperWork = 1 << 26;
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

Box BoxOf(const Ring& ring) {
  Box b{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
  for (const P p : ring) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  return b;
}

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

// Rings joined into groups of those that meet, each group named by its first ring.
class Groups {
 public:
  explicit Groups(std::size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), std::uint32_t{0}); }
  std::uint32_t Find(std::uint32_t i) {
    while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
    return i;
  }
  void Join(std::uint32_t a, std::uint32_t b) {
    a = Find(a), b = Find(b);
    if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::uint32_t> m_parent;
};

// The edges of the rings that cross, touch or overlap (neighbours in a ring only when one
// turns back along the other), by a sweep from left to right: an edge is compared with
// the edges whose x range it meets, kept in bands of y, each pair in the band where its
// y ranges begin to overlap. The rings of each pair that meets join one group.
class CrossingSearch {
 public:
  CrossingSearch(const std::vector<Ring>& rings, Groups& groups)
      : m_rings(rings), m_groups(groups), m_meets(rings.size(), false), m_crossingsOf(rings.size(), 0) {
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
      for (std::uint32_t i = 0; i < rings[r].size(); ++i) {
        Edge e{r, i, {}};
        const P a = From(e), b = To(e);
        e.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        m_edges.push_back(e);
      }
    }
  }

  // False when the crossings or more steps than limit were passed.
  bool Run(double limit) {
    std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) { return a.box.x0 < b.box.x0; });
    const auto count = static_cast<std::int64_t>(std::clamp(std::ceil(std::sqrt(double(m_edges.size()))), 1.0, 4096.0));
    const std::int64_t height = static_cast<std::int64_t>(kGrid) / count + 1;
    std::vector<std::vector<std::uint32_t>> bands(static_cast<std::size_t>(count));
    std::size_t& work = m_work;
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
      const Edge& edge = m_edges[e];
      for (std::int64_t b = edge.box.y0 / height; b <= edge.box.y1 / height; ++b) {
        std::vector<std::uint32_t>& band = bands[static_cast<std::size_t>(b)];
        std::size_t kept = 0;
        for (const std::uint32_t other : band) {
          const Edge& o = m_edges[other];
          if (o.box.x1 < edge.box.x0) continue;
          band[kept++] = other;
          if (double(++work) > limit) return false;
          if (o.box.y1 < edge.box.y0 || o.box.y0 > edge.box.y1) continue;
          if (std::max(o.box.y0, edge.box.y0) / height != b) continue;
          if (!Pair(o, edge)) continue;
          if (++m_crossings > kMaxCrossings) return false;
          m_meets[o.ring] = m_meets[edge.ring] = true;
          ++m_crossingsOf[o.ring];
          m_groups.Join(o.ring, edge.ring);
        }
        band.resize(kept);
        band.push_back(e);
        if (double(++work) > limit) return false;
      }
    }
    return true;
  }
  std::size_t Crossings() const { return m_crossings; }
  // Edges put into bands and pairs compared.
  std::size_t Work() const { return m_work; }
  // Whether the ring meets itself or another.
  const std::vector<bool>& Meets() const { return m_meets; }
  // The crossings counted on each ring, each once.
  const std::vector<std::size_t>& CrossingsOf() const { return m_crossingsOf; }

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
  Groups& m_groups;
  std::vector<Edge> m_edges;
  std::vector<bool> m_meets;
  std::vector<std::size_t> m_crossingsOf;
  std::size_t m_crossings = 0;
  std::size_t m_work = 0;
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

// For each ring asked, the winding of the rings of the other groups around its first
// point, on none of them as they do not meet its group: cells filled and edges walked
// counted in work. False past limit.
bool WindingsAround(const std::vector<Ring>& rings, const std::vector<std::uint32_t>& group,
                    const std::vector<bool>& asked, std::vector<int>& around, double limit, std::size_t& work) {
  const std::size_t n = rings.size();
  std::vector<Box> boxes(n);
  for (std::size_t i = 0; i < n; ++i) boxes[i] = BoxOf(rings[i]);
  // The rings' boxes in a grid of cells, so that a point meets only the rings near it.
  const auto side = static_cast<std::int64_t>(std::clamp(std::ceil(std::sqrt(double(n))), 1.0, 1024.0));
  const std::int64_t cell = static_cast<std::int64_t>(kGrid) / side + 1;
  std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(side * side));
  work = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const Box& b = boxes[j];
    for (std::int64_t cy = b.y0 / cell; cy <= b.y1 / cell; ++cy) {
      for (std::int64_t cx = b.x0 / cell; cx <= b.x1 / cell; ++cx) {
        if (double(++work) > limit) return false;
        cells[static_cast<std::size_t>(cy * side + cx)].push_back(static_cast<std::uint32_t>(j));
      }
    }
  }
  around.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!asked[i]) continue;
    const P p = rings[i][0];
    for (const std::uint32_t j : cells[static_cast<std::size_t>(p.y / cell * side + p.x / cell)]) {
      if (group[j] == group[i] || !boxes[j].Holds(p)) continue;
      work += 1 + rings[j].size();
      if (double(work) > limit) return false;
      around[i] += Winding(rings[j], p);
    }
  }
  return true;
}

// The most edges whose y ranges hold one y: the length of Clipper's list of edges alive.
std::size_t AliveAtOnce(const ClipperLib::Paths& paths) {
  std::vector<std::pair<ClipperLib::cInt, int>> ends;
  for (const ClipperLib::Path& path : paths) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      const ClipperLib::IntPoint a = path[i], b = path[(i + 1) % path.size()];
      ends.emplace_back(std::min(a.Y, b.Y), 0);  // starts before ends at one y
      ends.emplace_back(std::max(a.Y, b.Y), 1);
    }
  }
  std::sort(ends.begin(), ends.end());
  std::size_t alive = 0, most = 0;
  for (const auto& end : ends) {
    if (end.second == 0) most = std::max(most, ++alive);
    else --alive;
  }
  return most;
}

double AreaOf(const ClipperLib::Paths& paths) {
  double area = 0;
  for (const ClipperLib::Path& path : paths) area += ClipperLib::Area(path);
  return area;
}

void Add(ClipperLib::Paths& paths, const Ring& ring) {
  ClipperLib::Path& path = paths.emplace_back();
  for (const P p : ring) path.emplace_back(p.x, p.y);
}

// A box around the rings, one step out from them and by one more for each index, turning
// as winding says.
Ring BoxAround(const std::vector<Ring>& rings, std::int64_t index, int winding) {
  Box b = BoxOf(rings[0]);
  for (const Ring& ring : rings) {
    const Box r = BoxOf(ring);
    b = {std::min(b.x0, r.x0), std::min(b.y0, r.y0), std::max(b.x1, r.x1), std::max(b.y1, r.y1)};
  }
  const std::int64_t out = index + 1;
  Ring box{{b.x0 - out, b.y0 - out}, {b.x1 + out, b.y0 - out}, {b.x1 + out, b.y1 + out}, {b.x0 - out, b.y1 + out}};
  if (winding < 0) std::reverse(box.begin(), box.end());
  return box;
}

ClipperLib::Paths Fill(const ClipperLib::Paths& paths, ClipperLib::PolyFillType rule) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  ClipperLib::Paths filled;
  clipper.Execute(ClipperLib::ctUnion, filled, rule, rule);
  return filled;
}

// The rings of one group that meets, inside others that wind around it by around: what
// even-odd has to fill on top of the fill around it, or nothing when their even-odd fill
// already does (same). The steps of Clipper's sweeps are counted in work; false past
// limit, before any sweep.
bool GroupOutlines(const std::vector<Ring>& rings, int around, std::size_t crossings, double& work, double limit,
                   bool& same, ClipperLib::Paths& outlines) {
  same = false;
  outlines.clear();
  std::size_t edges = 0;
  ClipperLib::Paths paths;
  for (const Ring& ring : rings) {
    edges += ring.size();
    Add(paths, ring);
  }
  // A ring of n edges winds at most n / 2 times: around so large leaves nothing unfilled
  // inside, as around it.
  const std::size_t boxes = static_cast<std::size_t>(std::abs(around));
  if (boxes > edges / 2) return true;
  // At most three sweeps, each with up to that many boxes around the rings.
  const double most = double(std::max<std::size_t>(boxes, 2));
  work += 3 * (double(edges + crossings) + 4 * most) * (double(AliveAtOnce(paths)) + 2 * most);
  if (work > limit) return false;
  const double rounding = kAreaShare * kGrid * kGrid;
  // Their even-odd fill on top of the fill around is their non-zero one where the odd
  // windings w of theirs are those that undo it (w + around = 0) and no others. Windings
  // of neighbouring areas differ by one but where edges run together, so theirs make a
  // range holding 0, and the fills agree when it lies within -1 to 1 with nothing around,
  // -2 to 0 inside a winding of 1, 0 to 2 inside -1, and is 0 inside more. Each end is
  // tested by one sweep, boxes around the rings moving the windings past it to the fill
  // rule's side of zero. Edges running together can pass a range where the fills still
  // agree: the outlines are then made all the same.
  const int lowest = around == 1 ? -2 : around == 0 ? -1 : 0;
  const int highest = around == -1 ? 2 : around == 0 ? 1 : 0;
  const auto past = [&](int bound, ClipperLib::PolyFillType rule) {
    ClipperLib::Paths moved = paths;
    for (int k = 0; k < std::abs(bound); ++k) Add(moved, BoxAround(rings, k, -bound));
    return AreaOf(Fill(moved, rule)) > rounding;
  };
  same = !past(highest, ClipperLib::pftPositive) && !past(lowest, ClipperLib::pftNegative);
  if (same) return true;
  // Where the non-zero fill differs from the fill around: outside a fill, what the rings
  // fill; inside one, what they make unfilled.
  if (around == 0) {
    outlines = Fill(paths, ClipperLib::pftNonZero);
    return true;
  }
  ClipperLib::Paths winding = paths;
  for (std::size_t k = 0; k < boxes; ++k) Add(winding, BoxAround(rings, static_cast<std::int64_t>(k), around));
  ClipperLib::Paths inner;
  Add(inner, BoxAround(rings, 0, 1));
  ClipperLib::Clipper clipper;
  clipper.AddPaths(inner, ClipperLib::ptSubject, true);
  clipper.AddPaths(winding, ClipperLib::ptClip, true);
  clipper.Execute(ClipperLib::ctDifference, outlines, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return true;
}

}  // namespace

EvenOddEquivalent EvenOddEquivalentOfNonZero(const std::vector<std::vector<PointF>>& input, const FinerRing& finer,
                                             double* workLeft) {
  // Each search and sweep has a bound of its own, and all of them what the caller leaves.
  double spent = 0;
  const double available = workLeft != nullptr ? *workLeft : std::numeric_limits<double>::infinity();
  const auto limit = [&](double bound) { return std::min(bound, available - spent); };
  struct Charge {
    double* left;
    const double& spent;
    ~Charge() {
      if (left != nullptr) *left -= spent;
    }
  } charge{workLeft, spent};
  EvenOddEquivalent result;
  result.keep.assign(input.size(), true);
  const auto tooComplex = [&] {
    result.kind = Kind::TooComplex;
    result.keep.assign(input.size(), true);
    result.outlines.clear();
    result.placeOf.clear();
    return result;
  };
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
  // Snapped, without repeats.
  const auto snap = [&](const std::vector<PointF>& points) {
    Ring ring;
    for (const PointF& p : points) {
      const P q{std::llround((p.x - left) * scale), std::llround((p.y - top) * scale)};
      if (ring.empty() || !(ring.back() == q)) ring.push_back(q);
    }
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    return ring;
  };

  // Rings of three or more points, and where each came from.
  std::vector<Ring> rings;
  std::vector<std::size_t> original;
  std::size_t edges = 0;
  for (std::size_t r = 0; r < input.size(); ++r) {
    Ring ring = snap(input[r]);
    if (ring.size() < 3) continue;
    edges += ring.size();
    if (edges > kMaxEdges) return tooComplex();
    rings.push_back(std::move(ring));
    original.push_back(r);
  }
  if (rings.empty()) return result;

  Groups groups(rings.size());
  CrossingSearch search(rings, groups);
  const bool searched = search.Run(limit(double(kMaxComparisons)));
  spent += double(search.Work());
  if (!searched) return tooComplex();
  const std::vector<bool>& meets = search.Meets();
  std::vector<std::uint32_t> group(rings.size());
  for (std::uint32_t i = 0; i < rings.size(); ++i) group[i] = groups.Find(i);

  // A ring that meets none bounds the area inside it, whose winding is its own turn plus
  // that of the rings around it, from the area just outside it: it is an edge of the
  // non-zero fill exactly when one of the two is filled and the other not. A group that
  // meets is asked once, at its first ring.
  std::vector<bool> asked(rings.size());
  for (std::size_t i = 0; i < rings.size(); ++i) asked[i] = !meets[i] || group[i] == i;
  std::vector<int> around;
  std::size_t nesting = 0;
  const bool nested = WindingsAround(rings, group, asked, around, limit(double(kMaxContainmentWork)), nesting);
  spent += double(nesting);
  if (!nested) return tooComplex();
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (meets[i]) continue;
    const int inside = around[i] + Orientation(rings[i]);
    result.keep[original[i]] = (inside != 0) != (around[i] != 0);
  }

  // Each group that meets stays when its even-odd fill is its non-zero one, else its
  // outlines take its place.
  if (search.Crossings() != 0) {
    std::vector<std::vector<std::uint32_t>> members(rings.size());
    std::vector<std::size_t> crossings(rings.size(), 0);
    for (std::uint32_t i = 0; i < rings.size(); ++i) {
      if (!meets[i]) continue;
      members[group[i]].push_back(i);
      crossings[group[i]] += search.CrossingsOf()[i];
    }
    double swept = 0;
    std::size_t finerEdges = 0;
    try {
      for (std::uint32_t g = 0; g < rings.size(); ++g) {
        if (members[g].empty()) continue;
        std::vector<Ring> made;
        for (const std::uint32_t i : members[g]) {
          if (!finer) {
            made.push_back(rings[i]);
            continue;
          }
          std::vector<PointF> points;
          if (!finer(original[i], points)) return tooComplex();
          Ring ring = snap(points);
          finerEdges += ring.size();
          if (finerEdges > kMaxEdges) return tooComplex();
          if (ring.size() >= 3) made.push_back(std::move(ring));
        }
        if (made.empty()) continue;
        bool same = false;
        ClipperLib::Paths outlines;
        double work = 0;
        const bool done = GroupOutlines(made, around[g], crossings[g], work, limit(kMaxClipperWork - swept), same, outlines);
        swept += work;
        spent += work;
        if (!done) return tooComplex();
        if (same) continue;
        for (const std::uint32_t i : members[g]) result.keep[original[i]] = false;
        for (const ClipperLib::Path& path : outlines) {
          result.placeOf.push_back(original[g]);
          std::vector<PointF>& outline = result.outlines.emplace_back();
          for (const ClipperLib::IntPoint& q : path)
            outline.push_back({static_cast<float>(left + q.X / scale), static_cast<float>(top + q.Y / scale)});
        }
      }
    } catch (const ClipperLib::clipperException&) {
      return tooComplex();
    }
  }
  if (!result.outlines.empty())
    result.kind = Kind::Outlines;
  else if (std::find(result.keep.begin(), result.keep.end(), false) != result.keep.end())
    result.kind = Kind::Subset;
  return result;
}

}  // namespace KyvSoftware::Maths
