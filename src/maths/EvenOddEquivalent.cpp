#include "maths/EvenOddEquivalent.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

namespace KyvSoftware::Maths {

namespace {

using CommonTypes::PointF;
using Kind = EvenOddEquivalent::Kind;

// The grid the rings are snapped to: cross products of coordinate differences stay far
// inside 64 bits, and Clipper keeps to its fast range.
constexpr double kGrid = 268435456.0;  // 2^28
constexpr std::size_t kMaxEdges = std::size_t{1} << 18;
// The bounds below are of steps of work, about fifteen instructions each (a few
// nanoseconds), each of a search or sweep alone; a caller's bound may leave less.
// Pairs of edges compared by the crossing search, two steps each.
constexpr std::size_t kMaxComparisons = std::size_t{1} << 26;
constexpr double kComparisonWork = 2;
// Clipper's time grows with the crossings; more are not given to it.
constexpr std::size_t kMaxCrossings = std::size_t{1} << 20;
// Cells of ring boxes filled and edges walked to find which rings lie inside which.
constexpr std::size_t kMaxContainmentWork = std::size_t{1} << 27;
// Clipper's sweep takes each edge, walks its list of edges alive at each row of points,
// and sorts its crossings along that list: its time is about so much an edge, and the
// edges alive times the rows and a share of the crossings.
constexpr double kMaxClipperWork = double(std::size_t{1} << 27);
constexpr double kEdgeWork = 20, kRowWork = 4, kCrossingWork = 0.1;
// Clipper joins the pieces of an outline as it sweeps, walking the whole of a piece at
// each join: about its edges and crossings times its edges and twice its crossings, which
// past this is more than an import waits for. A larger group is cut into bands of y,
// each swept alone, and the outlines of the bands joined along the cuts.
constexpr double kMaxJoinWork = 1 << 26;
constexpr double kJoinWork = 0.1;
// How far rings of straight sides may lie from where they are meant, a share of their size:
// the rounding of their points in single precision, made from one another.
constexpr double kRounding = 1e-5;
// Points and crossings in a band, about.
constexpr std::size_t kBandEvents = 1024;
// Clipper's joins stay short in a group of so few edges, which is swept whole.
constexpr std::size_t kSweptWhole = 4096;
// Cuts lie this far from every point and crossing, and edges cross a cut this far apart,
// so that no rounding of Clipper's lands on one.
constexpr std::int64_t kCutMargin = 4;
constexpr std::int64_t kNoCut = std::numeric_limits<std::int64_t>::max();
// How far along its edges a crossing may lie from Clipper's.
constexpr std::int64_t kFarCrossing = 64;
// Places of the rings looked up at the outlines' points and pairs of them tried as sides.
constexpr double kMaxSidesWork = 1 << 26;
constexpr double kOutlinePointWork = 50, kSpotWork = 10;
// What an answer and each group outlined take beside, and each point given.
constexpr double kAnswerWork = 1000, kGroupWork = 1000, kGroupEdgeWork = 30, kPointWork = 2;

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

// Where two edges meet: their crossing, rounded, or an end of one on the other.
struct Meeting {
  std::uint32_t ring0, edge0, ring1, edge1;
  P at;
  // The edges lie along one line, or meet only at an end of each: where rings run along
  // one another, which costs Clipper's joins no more than one meeting a run.
  bool along;
  // Each crosses the other between its ends.
  bool crosses;
};

bool CrossBetweenEnds(P a, P b, P c, P d) {
  return Sign(Cross(c, d, a)) * Sign(Cross(c, d, b)) < 0 && Sign(Cross(a, b, c)) * Sign(Cross(a, b, d)) < 0;
}

// Whether the edges a-b and c-d, which meet, run along one another there.
bool Along(P a, P b, P c, P d) {
  if (Cross(a, b, c) == 0 && Cross(a, b, d) == 0) return true;
  return (a == c || a == d || b == c || b == d);
}

P MeetingPoint(P a, P b, P c, P d) {
  const std::int64_t d1 = Cross(c, d, a), d2 = Cross(c, d, b);
  const int s3 = Sign(Cross(a, b, c)), s4 = Sign(Cross(a, b, d));
  if (Sign(d1) * Sign(d2) < 0 && s3 * s4 < 0) {
    const double t = double(d1) / (double(d1) - double(d2));
    return {std::llround(double(a.x) + t * double(b.x - a.x)), std::llround(double(a.y) + t * double(b.y - a.y))};
  }
  if (d1 == 0 && Within(c, d, a)) return a;
  if (d2 == 0 && Within(c, d, b)) return b;
  if (s3 == 0 && Within(a, b, c)) return c;
  return d;
}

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
  // Each pair that meets is kept in meetings when given.
  CrossingSearch(const std::vector<Ring>& rings, Groups& groups, std::vector<Meeting>* meetings = nullptr)
      : m_rings(rings),
        m_groups(groups),
        m_meetings(meetings),
        m_meets(rings.size(), false),
        m_crossingsOf(rings.size(), 0) {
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
    // Finer rings may bulge out of the grid's box a little: the outer bands take them.
    const auto bandOf = [&](std::int64_t y) { return std::clamp<std::int64_t>(y / height, 0, count - 1); };
    std::vector<std::vector<std::uint32_t>> bands(static_cast<std::size_t>(count));
    std::size_t& work = m_work;
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
      const Edge& edge = m_edges[e];
      for (std::int64_t b = bandOf(edge.box.y0); b <= bandOf(edge.box.y1); ++b) {
        std::vector<std::uint32_t>& band = bands[static_cast<std::size_t>(b)];
        std::size_t kept = 0;
        for (const std::uint32_t other : band) {
          const Edge& o = m_edges[other];
          if (o.box.x1 < edge.box.x0) continue;
          band[kept++] = other;
          if (double(++work) > limit) return false;
          if (o.box.y1 < edge.box.y0 || o.box.y0 > edge.box.y1) continue;
          if (bandOf(std::max(o.box.y0, edge.box.y0)) != b) continue;
          if (!Pair(o, edge)) continue;
          if (++m_crossings > kMaxCrossings) return false;
          m_meets[o.ring] = m_meets[edge.ring] = true;
          const bool along = Along(From(o), To(o), From(edge), To(edge));
          if (!along) ++m_crossingsOf[o.ring];
          m_groups.Join(o.ring, edge.ring);
          if (m_meetings != nullptr)
            m_meetings->push_back({o.ring, o.index, edge.ring, edge.index, MeetingPoint(From(o), To(o), From(edge), To(edge)),
                                   along, CrossBetweenEnds(From(o), To(o), From(edge), To(edge))});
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
  // The crossings counted on each ring, each once, but where rings run along one another.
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
  std::vector<Meeting>* m_meetings;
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
int WindingAround(const Ring& ring, P p) {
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

// The edges of a ring in rows of y, so that the winding around a point walks the edges of
// its row alone: made when first asked, with work counting the entries; a ring whose
// edges would fill the rows many times over is walked whole.
class RowsOfEdges {
 public:
  int Winding(const Ring& ring, P p, std::size_t& work) {
    if (!m_made) Make(ring, work);
    if (m_whole) {
      work += ring.size();
      return WindingAround(ring, p);
    }
    if (p.y < m_y0 || p.y > m_y1) return 0;
    const auto row = static_cast<std::size_t>((p.y - m_y0) / m_height);
    int winding = 0;
    for (std::uint32_t k = m_start[row]; k < m_start[row + 1]; ++k) {
      const std::uint32_t i = m_edges[k];
      winding += Crossing(ring[i], ring[(i + 1) % ring.size()], p);
    }
    work += 1 + m_start[row + 1] - m_start[row];
    return winding;
  }

  // How the edge a-b counts in the winding around p, as Winding counts it.
  static int Crossing(P a, P b, P p) {
    if (a.y <= p.y) return b.y > p.y && Cross(a, b, p) > 0 ? 1 : 0;
    return b.y <= p.y && Cross(a, b, p) < 0 ? -1 : 0;
  }

 private:
  void Make(const Ring& ring, std::size_t& work) {
    m_made = true;
    const std::size_t n = ring.size();
    m_whole = n <= 16;
    if (m_whole) return;
    m_y0 = m_y1 = ring[0].y;
    for (const P q : ring) m_y0 = std::min(m_y0, q.y), m_y1 = std::max(m_y1, q.y);
    const std::size_t rows = n / 4;
    m_height = (m_y1 - m_y0) / std::int64_t(rows) + 1;
    const auto rowOf = [&](std::int64_t y) { return static_cast<std::size_t>((y - m_y0) / m_height); };
    m_start.assign(rows + 2, 0);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const P a = ring[i], b = ring[(i + 1) % n];
      const std::size_t lo = rowOf(std::min(a.y, b.y)), hi = rowOf(std::max(a.y, b.y));
      entries += hi - lo + 1;
      if (entries > 8 * n) {
        m_whole = true;
        work += n;
        return;
      }
      for (std::size_t r = lo; r <= hi; ++r) ++m_start[r + 1];
    }
    for (std::size_t r = 0; r + 1 < m_start.size(); ++r) m_start[r + 1] += m_start[r];
    m_edges.resize(entries);
    std::vector<std::uint32_t> at(m_start.begin(), m_start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
      const P a = ring[i], b = ring[(i + 1) % n];
      for (std::size_t r = rowOf(std::min(a.y, b.y)); r <= rowOf(std::max(a.y, b.y)); ++r)
        m_edges[at[r]++] = static_cast<std::uint32_t>(i);
    }
    work += n + entries;
  }

  bool m_made = false, m_whole = false;
  std::int64_t m_y0 = 0, m_y1 = 0, m_height = 1;
  std::vector<std::uint32_t> m_start, m_edges;
};

// Where a ring's points begin and which way they go when it is compared with others:
// from its least point towards the lesser of its two neighbours. False when that does not
// tell: the least point given twice, or its neighbours one point.
bool Canonical(const Ring& ring, std::size_t& begin, int& way) {
  const auto less = [](P a, P b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  const std::size_t n = ring.size();
  std::size_t k = 0;
  bool twice = false;
  for (std::size_t i = 1; i < n; ++i) {
    if (less(ring[i], ring[k])) k = i, twice = false;
    else if (ring[i] == ring[k]) twice = true;
  }
  const P after = ring[(k + 1) % n], before = ring[(k + n - 1) % n];
  if (twice || after == before) return false;
  begin = k;
  way = less(after, before) ? 1 : -1;
  return true;
}

// Rings that coincide throughout: the same points in turn, from any of them, either way
// round. Under the non-zero rule they fill as one ring wound as often as they wind
// together: copies the same way round as many times, copies the other way round cancel.
// For each ring, the ring of its kind it stands with (the first of them), and for each
// first how often the kind winds, counted the way round it goes; work counts the points
// compared.
void Coinciding(const std::vector<Ring>& rings, std::vector<std::uint32_t>& with, std::vector<int>& weight, double& work) {
  const std::size_t n = rings.size();
  with.resize(n);
  weight.assign(n, 1);
  std::iota(with.begin(), with.end(), std::uint32_t{0});
  std::vector<std::size_t> begin(n, 0);
  std::vector<int> way(n, 0);
  struct Key {
    std::uint64_t hash;
    std::size_t size;
    std::uint32_t ring;
    bool operator<(const Key& o) const { return hash != o.hash ? hash < o.hash : size != o.size ? size < o.size : ring < o.ring; }
  };
  std::vector<Key> keys;
  for (std::uint32_t r = 0; r < n; ++r) {
    const Ring& ring = rings[r];
    work += double(ring.size());
    if (!Canonical(ring, begin[r], way[r])) continue;
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t k = 0, i = begin[r]; k < ring.size(); ++k, i = (i + ring.size() + way[r]) % ring.size()) {
      hash = (hash ^ static_cast<std::uint64_t>(ring[i].x)) * 1099511628211ull;
      hash = (hash ^ static_cast<std::uint64_t>(ring[i].y)) * 1099511628211ull;
    }
    keys.push_back({hash, ring.size(), r});
  }
  std::sort(keys.begin(), keys.end());
  const auto same = [&](std::uint32_t a, std::uint32_t b) {
    const Ring &x = rings[a], &y = rings[b];
    const std::size_t m = x.size();
    work += double(m);
    for (std::size_t k = 0, i = begin[a], j = begin[b]; k < m; ++k) {
      if (!(x[i] == y[j])) return false;
      i = (i + m + way[a]) % m, j = (j + m + way[b]) % m;
    }
    return true;
  };
  std::vector<std::uint32_t> firsts;
  for (std::size_t k = 0; k < keys.size();) {
    std::size_t end = k;
    while (end < keys.size() && keys[end].hash == keys[k].hash && keys[end].size == keys[k].size) ++end;
    firsts.clear();
    for (std::size_t e = k; e < end; ++e) {
      const std::uint32_t r = keys[e].ring;
      const auto f = std::find_if(firsts.begin(), firsts.end(), [&](std::uint32_t o) { return same(o, r); });
      if (f == firsts.end()) {
        firsts.push_back(r);
        continue;
      }
      with[r] = *f;
      weight[r] = 0;
      weight[*f] += way[r] == way[*f] ? 1 : -1;
    }
    k = end;
  }
}

// The windings of rings around points on none of their edges: the rings' boxes in a grid
// of cells, so that a point meets only the rings near it, and their edges in rows. Cells
// filled and edges walked are counted in work; false past limit.
class Windings {
 public:
  Windings(const std::vector<Ring>& rings, const std::vector<int>& weight, double limit, std::size_t& work)
      : m_rings(rings), m_weight(weight), m_limit(limit), m_work(work), m_boxes(rings.size()), m_rows(rings.size()) {
    const std::size_t n = rings.size();
    for (std::size_t i = 0; i < n; ++i) m_boxes[i] = BoxOf(rings[i]);
    m_side = static_cast<std::int64_t>(std::clamp(std::ceil(std::sqrt(double(n))), 1.0, 1024.0));
    m_cell = static_cast<std::int64_t>(kGrid) / m_side + 1;
    m_cells.resize(static_cast<std::size_t>(m_side * m_side));
    for (std::size_t j = 0; j < n && m_good; ++j) {
      const Box& b = m_boxes[j];
      for (std::int64_t cy = CellOf(b.y0); cy <= CellOf(b.y1) && m_good; ++cy) {
        for (std::int64_t cx = CellOf(b.x0); cx <= CellOf(b.x1); ++cx) {
          m_good = double(++m_work) <= m_limit;
          if (!m_good) break;
          m_cells[static_cast<std::size_t>(cy * m_side + cx)].push_back(static_cast<std::uint32_t>(j));
        }
      }
    }
  }
  bool Good() const { return m_good; }
  // The winding of the rings for which counts is true around p.
  template <class Counts>
  int Around(P p, const Counts& counts) {
    int winding = 0;
    for (const std::uint32_t j : m_cells[static_cast<std::size_t>(CellOf(p.y) * m_side + CellOf(p.x))]) {
      ++m_work;
      if (!counts(j) || !m_boxes[j].Holds(p)) continue;
      winding += m_weight[j] * m_rows[j].Winding(m_rings[j], p, m_work);
    }
    m_good = m_good && double(m_work) <= m_limit;
    return winding;
  }

 private:
  // Finer rings may bulge out of the grid's box a little: the outer cells take them.
  std::int64_t CellOf(std::int64_t v) const { return std::clamp<std::int64_t>(v / m_cell, 0, m_side - 1); }

  const std::vector<Ring>& m_rings;
  const std::vector<int>& m_weight;
  double m_limit;
  std::size_t& m_work;
  bool m_good = true;
  std::vector<Box> m_boxes;
  std::vector<RowsOfEdges> m_rows;
  std::int64_t m_side = 1, m_cell = 1;
  std::vector<std::vector<std::uint32_t>> m_cells;
};

// For each ring asked, the winding of the rings of the other groups around its first
// point, on none of them as they do not meet its group: cells filled and edges walked
// counted in work. False past limit.
bool WindingsAround(const std::vector<Ring>& rings, const std::vector<int>& weight, const std::vector<std::uint32_t>& group,
                    const std::vector<bool>& asked, std::vector<int>& around, double limit, std::size_t& work) {
  work = 0;
  Windings windings(rings, weight, limit, work);
  around.assign(rings.size(), 0);
  for (std::size_t i = 0; i < rings.size() && windings.Good(); ++i)
    if (asked[i]) around[i] = windings.Around(rings[i][0], [&](std::uint32_t j) { return group[j] != group[i]; });
  return windings.Good();
}

// About how many of the edges of a group and of their crossings lie on the outline of its
// fill inside a winding of around: the winding beside each edge, found near its start, is
// walked past its crossings, and an edge with an unfilled side, and a crossing with an
// unfilled corner, is on the outline. Clipper joins what it makes of those alone.
void OnTheOutline(const std::vector<Ring>& rings, const std::vector<int>& weight, int around,
                  const std::vector<Meeting>& meetings, double& edges, double& crossings, std::size_t& work) {
  edges = crossings = 0;
  std::vector<std::size_t> first(rings.size() + 1, 0);
  for (std::size_t r = 0; r < rings.size(); ++r) first[r + 1] = first[r] + rings[r].size();
  const auto direction = [&](std::uint32_t r, std::uint32_t i) {
    const Ring& ring = rings[r];
    const P a = ring[i], b = ring[(i + 1) % ring.size()];
    return P{b.x - a.x, b.y - a.y};
  };
  // Each crossing on each of its edges: where along it, and which meeting.
  struct On {
    double t;
    std::size_t meeting;
    bool operator<(const On& o) const { return t < o.t; }
  };
  std::vector<std::size_t> count(first.back() + 1, 0);
  for (const Meeting& m : meetings)
    if (m.crosses) ++count[first[m.ring0] + m.edge0 + 1], ++count[first[m.ring1] + m.edge1 + 1];
  for (std::size_t e = 0; e + 1 < count.size(); ++e) count[e + 1] += count[e];
  std::vector<On> on(count.back());
  std::vector<std::size_t> at(count.begin(), count.end() - 1);
  const auto place = [&](std::uint32_t r, std::uint32_t i, P q) {
    const Ring& ring = rings[r];
    const P a = ring[i], v = direction(r, i);
    const double length = double(v.x) * double(v.x) + double(v.y) * double(v.y);
    return length > 0 ? (double(q.x - a.x) * double(v.x) + double(q.y - a.y) * double(v.y)) / length : 0;
  };
  for (std::size_t k = 0; k < meetings.size(); ++k) {
    const Meeting& m = meetings[k];
    if (!m.crosses) continue;
    on[at[first[m.ring0] + m.edge0]++] = {place(m.ring0, m.edge0, m.at), k};
    on[at[first[m.ring1] + m.edge1]++] = {place(m.ring1, m.edge1, m.at), k};
  }
  Windings windings(rings, weight, std::numeric_limits<double>::infinity(), work);
  std::vector<bool> counted(meetings.size(), false);
  for (std::uint32_t r = 0; r < rings.size(); ++r) {
    const Ring& ring = rings[r];
    for (std::uint32_t i = 0; i < ring.size(); ++i) {
      const std::size_t e = first[r] + i;
      std::sort(on.begin() + std::ptrdiff_t(count[e]), on.begin() + std::ptrdiff_t(count[e + 1]));
      work += 1 + count[e + 1] - count[e];
      const P a = ring[i], v = direction(r, i);
      // A point just beside the edge on its left, before its first crossing.
      const double t = std::min(0.5, count[e] != count[e + 1] ? on[count[e]].t / 2 : 0.5);
      P q{std::llround(double(a.x) + t * double(v.x)), std::llround(double(a.y) + t * double(v.y))};
      if (std::llabs(v.y) >= std::llabs(v.x)) q.x += v.y > 0 ? -2 : 2;
      else q.y += v.x > 0 ? 2 : -2;
      int left = around + windings.Around(q, [](std::uint32_t) { return true; });
      const int w = weight[r];
      bool outline = left == 0 || left - w == 0;
      for (std::size_t k = count[e]; k < count[e + 1]; ++k) {
        const Meeting& m = meetings[on[k].meeting];
        const bool mine = m.ring0 == r && m.edge0 == i;
        const std::uint32_t other = mine ? m.ring1 : m.ring0, otherEdge = mine ? m.edge1 : m.edge0;
        const P u = direction(other, otherEdge);
        const __int128 turn = static_cast<__int128>(u.x) * v.y - static_cast<__int128>(u.y) * v.x;
        const int after = left + (turn > 0 ? weight[other] : turn < 0 ? -weight[other] : 0);
        if (after == 0 || after - w == 0) outline = true;
        if (!counted[on[k].meeting] && (left == 0 || left - w == 0 || after == 0 || after - w == 0)) {
          counted[on[k].meeting] = true;
          crossings += 1;
        }
        left = after;
      }
      if (outline) edges += 1;
    }
  }
}

// What Clipper's sweep of a band between the cuts lo and hi (kNoCut for none) walks: the
// most edges whose y ranges hold one y, the length of its list of edges alive; the edges
// but for those along the cuts, which it takes as it meets them; and the sides along
// each cut, which it joins one with another.
struct BandSize {
  std::size_t alive = 0, pieces = 0, alongLo = 0, alongHi = 0, rows = 0;
};

// The same of the parts of the rings between the cuts lo and hi, as AddBand lays them, each
// ring as often as it winds.
BandSize SizeInBand(const std::vector<Ring>& rings, const std::vector<int>& weight, const std::vector<Box>& boxes,
                    std::int64_t lo, std::int64_t hi) {
  BandSize size;
  // Where the edges begin and end in y, each sorted: at one y the edges that begin there
  // are counted alive before those that end there leave.
  std::vector<std::int64_t> begins, ends;
  std::size_t copies = 0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if ((lo != kNoCut && boxes[r].y1 < lo) || (hi != kNoCut && boxes[r].y0 > hi)) continue;
    const auto times = static_cast<std::size_t>(std::abs(weight[r]));
    const Ring& ring = rings[r];
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const P a = ring[i], b = ring[(i + 1) % ring.size()];
      std::int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
      if ((lo != kNoCut && y1 < lo) || (hi != kNoCut && y0 > hi)) continue;
      // Runs joined along a cut by a side of it where the ring crosses it.
      if (lo != kNoCut && y0 < lo) size.alongLo += times, y0 = lo;
      if (hi != kNoCut && y1 > hi) size.alongHi += times, y1 = hi;
      begins.insert(begins.end(), times, y0);
      ends.insert(ends.end(), times, y1);
      copies += times;
    }
  }
  std::sort(begins.begin(), begins.end());
  std::sort(ends.begin(), ends.end());
  std::size_t alive = 0;
  std::int64_t last = 0;
  for (std::size_t b = 0, e = 0; b < begins.size() || e < ends.size();) {
    const bool begin = e == ends.size() || (b < begins.size() && begins[b] <= ends[e]);
    const std::int64_t y = begin ? begins[b] : ends[e];
    if (b + e == 0 || y != last) ++size.rows;
    last = y;
    if (begin) size.alive = std::max(size.alive, ++alive), ++b;
    else --alive, ++e;
  }
  size.pieces = copies;
  return size;
}

// Whether the path is thinner than slack: its area less than half slack times its length,
// but for its sides along the cuts lo and hi (kNoCut for none), where a band cut it.
bool Thin(const ClipperLib::Path& path, double slack, std::int64_t lo = kNoCut, std::int64_t hi = kNoCut) {
  if (!(slack > 0)) return false;
  const auto counted = [&](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    return !(a.Y == b.Y && ((lo != kNoCut && a.Y == lo) || (hi != kNoCut && a.Y == hi)));
  };
  const double area = std::fabs(ClipperLib::Area(path));
  // The sides' steps across and down are no shorter than they are: an area past half the
  // slack times those is not thin, as most outlines are not.
  double steps = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const ClipperLib::IntPoint a = path[i], b = path[(i + 1) % path.size()];
    if (counted(a, b)) steps += std::fabs(double(b.X - a.X)) + std::fabs(double(b.Y - a.Y));
  }
  if (area > slack / 2 * steps * (1 + 1e-9)) return false;
  double length = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const ClipperLib::IntPoint a = path[i], b = path[(i + 1) % path.size()];
    if (counted(a, b)) length += std::hypot(double(b.X - a.X), double(b.Y - a.Y));
  }
  return area <= slack / 2 * length;
}

// The area of the paths, but for those thinner than slack.
double AreaOf(const ClipperLib::Paths& paths, double slack = 0, std::int64_t lo = kNoCut, std::int64_t hi = kNoCut) {
  double area = 0;
  for (const ClipperLib::Path& path : paths)
    if (!Thin(path, slack, lo, hi)) area += ClipperLib::Area(path);
  return area;
}

Box BoxOf(const std::vector<Box>& boxes) {
  Box b = boxes[0];
  for (const Box& r : boxes) b = {std::min(b.x0, r.x0), std::min(b.y0, r.y0), std::max(b.x1, r.x1), std::max(b.y1, r.y1)};
  return b;
}

// A box one step out from b and by one more for each index, turning as winding says.
Ring BoxAround(const Box& b, std::int64_t index, int winding) {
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

// x of the edge a-b where it crosses y = c, rounded, the same whichever way it runs.
std::int64_t CutX(P a, P b, std::int64_t c) {
  if (a.y > b.y) std::swap(a, b);
  const __int128 num = static_cast<__int128>(c - a.y) * (b.x - a.x) * 2 + (b.y - a.y);
  const __int128 den = static_cast<__int128>(b.y - a.y) * 2;
  __int128 q = num / den;
  if (num % den != 0 && num < 0) --q;
  return a.x + static_cast<std::int64_t>(q);
}

// The part of the ring between the cuts lo and hi (kNoCut for none), which lie on none of
// its points: it winds around every point between them as the ring does.
void AddBetween(ClipperLib::Paths& paths, const Ring& ring, std::int64_t lo, std::int64_t hi) {
  ClipperLib::Path path;
  const auto cut = [&](P a, P b, std::int64_t c) {
    if (c != kNoCut && (a.y < c) != (b.y < c)) path.emplace_back(CutX(a, b, c), c);
  };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P a = ring[i], b = ring[(i + 1) % ring.size()];
    if ((lo == kNoCut || a.y > lo) && (hi == kNoCut || a.y < hi)) path.emplace_back(a.x, a.y);
    if (a.y < b.y) {
      cut(a, b, lo), cut(a, b, hi);
    } else {
      cut(a, b, hi), cut(a, b, lo);
    }
  }
  if (path.size() >= 3) paths.push_back(std::move(path));
}

// The parts of the rings between the cuts lo and hi (kNoCut for none), which lie on none
// of their points: the runs of each ring inside, joined along the cuts into closed paths
// of that ring, so that they wind around every point between the cuts as the ring does.
// Along a cut each run that arrives goes on to the nearest of its ring that begins there:
// runs of many rings joined into one path, nested along a cut the length of the band,
// cost Clipper's joins far more than the same sides ring by ring.
void AddBand(ClipperLib::Paths& paths, const std::vector<Ring>& rings, const std::vector<int>& weight,
             const std::vector<Box>& boxes, std::int64_t lo, std::int64_t hi) {
  // A ring that winds w times is given w times, the other way round for less than 0.
  const auto weighted = [&](std::size_t r) {
    if (weight[r] < 0) std::reverse(paths.back().begin(), paths.back().end());
    for (int k = 1; k < std::abs(weight[r]); ++k) paths.push_back(ClipperLib::Path(paths.back()));
  };
  const auto inside = [&](P p) { return (lo == kNoCut || p.y > lo) && (hi == kNoCut || p.y < hi); };
  std::vector<ClipperLib::Path> runs;
  struct End {
    std::size_t ring;
    ClipperLib::cInt x;
    bool arrives;  // the run ends here, else it begins
    std::size_t run;
    bool operator<(const End& o) const { return ring != o.ring ? ring < o.ring : x < o.x; }
  };
  std::vector<End> ends[2];  // on lo, on hi
  std::vector<std::size_t> ringOf;  // of each run
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if ((lo != kNoCut && boxes[r].y1 < lo) || (hi != kNoCut && boxes[r].y0 > hi)) continue;
    const Ring& ring = rings[r];
    std::size_t first = 0;
    while (first < ring.size() && inside(ring[first])) ++first;
    if (first == ring.size()) {
      ClipperLib::Path& path = paths.emplace_back();
      for (const P p : ring) path.emplace_back(p.x, p.y);
      weighted(r);
      continue;
    }
    bool in = false;
    const auto cut = [&](P a, P b, std::int64_t c, int line) {
      if (c == kNoCut || (a.y < c) == (b.y < c)) return;
      const ClipperLib::IntPoint q(CutX(a, b, c), c);
      if (in) {
        runs.back().push_back(q);
        ends[line].push_back({r, q.X, true, runs.size() - 1});
      } else {
        runs.emplace_back(1, q);
        ringOf.push_back(r);
        ends[line].push_back({r, q.X, false, runs.size() - 1});
      }
      in = !in;
    };
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const P a = ring[(first + k) % ring.size()], b = ring[(first + k + 1) % ring.size()];
      if (in) runs.back().emplace_back(a.x, a.y);
      if (a.y < b.y) {
        cut(a, b, lo, 0), cut(a, b, hi, 1);
      } else {
        cut(a, b, hi, 1), cut(a, b, lo, 0);
      }
    }
  }
  // A ring crosses a cut as often down as up, and any run of it that arrives may go on to
  // any that begins: the sides between them carry the winding across the cut either way.
  std::vector<std::size_t> next(runs.size(), 0);
  for (std::vector<End>& line : ends) {
    std::sort(line.begin(), line.end());
    std::vector<std::size_t> arrived, waiting;
    for (std::size_t e = 0; e < line.size(); ++e) {
      const End& end = line[e];
      if (e != 0 && line[e - 1].ring != end.ring) arrived.clear(), waiting.clear();
      std::vector<std::size_t>& other = end.arrives ? waiting : arrived;
      if (other.empty()) {
        (end.arrives ? arrived : waiting).push_back(end.run);
        continue;
      }
      if (end.arrives) next[end.run] = other.back();
      else next[other.back()] = end.run;
      other.pop_back();
    }
  }
  std::vector<bool> taken(runs.size(), false);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (taken[r]) continue;
    ClipperLib::Path& path = paths.emplace_back();
    for (std::size_t k = r; !taken[k]; k = next[k]) {
      taken[k] = true;
      path.insert(path.end(), runs[k].begin(), runs[k].end());
    }
    if (path.size() < 3) paths.pop_back();
    else weighted(ringOf[r]);
  }
}

// Cuts of y between bands of about kBandEvents points and crossings, far from all of them
// and where the edges cross the cut far apart; the points walked counted in work.
std::vector<std::int64_t> ChooseCuts(const std::vector<Ring>& rings, const std::vector<Meeting>& meetings,
                                     double& work) {
  std::vector<std::int64_t> ys;
  for (const Ring& ring : rings)
    for (const P p : ring) ys.push_back(p.y);
  for (const Meeting& m : meetings) ys.push_back(m.at.y);
  std::sort(ys.begin(), ys.end());
  std::vector<std::int64_t> cuts;
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    if (++count < kBandEvents || ys[i + 1] - ys[i] < 2 * kCutMargin) continue;
    cuts.push_back(ys[i] + (ys[i + 1] - ys[i]) / 2);
    count = 0;
  }
  work += double(ys.size());
  // Where each edge crosses each cut; edges of one line, where rings run along one another,
  // cross it at one point.
  struct Crossing {
    std::int64_t x;
    P a, b;
    bool operator<(const Crossing& o) const { return x < o.x; }
  };
  std::vector<std::vector<Crossing>> xs(cuts.size());
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const P a = ring[i], b = ring[(i + 1) % ring.size()];
      for (auto c = std::upper_bound(cuts.begin(), cuts.end(), std::min(a.y, b.y)); c != cuts.end() && *c < std::max(a.y, b.y);
           ++c) {
        xs[static_cast<std::size_t>(c - cuts.begin())].push_back({CutX(a, b, *c), a, b});
        ++work;
      }
    }
  }
  std::vector<std::int64_t> kept;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    std::vector<Crossing>& at = xs[k];
    std::sort(at.begin(), at.end());
    bool apart = true;
    for (std::size_t i = 1; i < at.size() && apart; ++i) {
      const Crossing &e = at[i - 1], &f = at[i];
      apart = f.x - e.x >= kCutMargin || (f.x == e.x && Cross(e.a, e.b, f.a) == 0 && Cross(e.a, e.b, f.b) == 0);
    }
    work += double(at.size());
    if (apart) kept.push_back(cuts[k]);
  }
  return kept;
}

std::uint64_t Key(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(x + (std::int64_t{1} << 31)) << 32) ^ static_cast<std::uint64_t>(y + (std::int64_t{1} << 31));
}

// The outlines of the bands as one: the sides along the cuts, which the bands on either
// side run opposite ways, go, and a side cut in two is whole again. False when the sides
// along a cut do not cancel, or leave a point otherwise than they reach it.
bool JoinBands(const std::vector<ClipperLib::Paths>& bands, const std::vector<std::int64_t>& cuts,
               ClipperLib::Paths& joined) {
  using ClipperLib::IntPoint;
  const auto onCut = [&](ClipperLib::cInt y) { return std::binary_search(cuts.begin(), cuts.end(), std::int64_t(y)); };
  std::vector<std::pair<IntPoint, IntPoint>> sides;
  std::vector<std::vector<std::pair<ClipperLib::cInt, int>>> along(cuts.size());
  for (const ClipperLib::Paths& band : bands) {
    for (const ClipperLib::Path& path : band) {
      for (std::size_t i = 0; i < path.size(); ++i) {
        const IntPoint a = path[i], b = path[(i + 1) % path.size()];
        if (a.Y == b.Y && onCut(a.Y)) {
          auto& ends = along[static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), a.Y) - cuts.begin())];
          const int way = a.X < b.X ? 1 : -1;
          ends.emplace_back(std::min(a.X, b.X), way);
          ends.emplace_back(std::max(a.X, b.X), -way);
        } else {
          sides.emplace_back(a, b);
        }
      }
    }
  }
  for (auto& ends : along) {
    std::sort(ends.begin(), ends.end());
    int covered = 0;
    for (std::size_t i = 0; i < ends.size();) {
      const ClipperLib::cInt x = ends[i].first;
      for (; i < ends.size() && ends[i].first == x; ++i) covered += ends[i].second;
      if (covered != 0) return false;
    }
  }
  std::vector<std::pair<std::uint64_t, std::uint32_t>> leaving;
  for (std::uint32_t i = 0; i < sides.size(); ++i) leaving.emplace_back(Key(sides[i].first.X, sides[i].first.Y), i);
  std::sort(leaving.begin(), leaving.end());
  std::vector<std::size_t> next(leaving.size());  // the first side of each point not yet taken
  for (std::size_t i = 0; i < leaving.size(); ++i) next[i] = i;
  std::vector<bool> used(sides.size(), false);
  const auto take = [&](IntPoint p, std::uint32_t& side) {
    const std::uint64_t key = Key(p.X, p.Y);
    const auto first = std::lower_bound(leaving.begin(), leaving.end(), std::make_pair(key, std::uint32_t{0}));
    if (first == leaving.end() || first->first != key) return false;
    std::size_t& at = next[static_cast<std::size_t>(first - leaving.begin())];
    while (at < leaving.size() && leaving[at].first == key && used[leaving[at].second]) ++at;
    if (at == leaving.size() || leaving[at].first != key) return false;
    side = leaving[at++].second;
    return true;
  };
  for (std::uint32_t start = 0; start < sides.size(); ++start) {
    if (used[start]) continue;
    ClipperLib::Path ring;
    std::uint32_t side = start;
    while (true) {
      used[side] = true;
      ring.push_back(sides[side].first);
      const IntPoint end = sides[side].second;
      if (end == sides[start].first) break;
      if (!take(end, side)) return false;
    }
    ClipperLib::Path whole;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const IntPoint p = ring[i], before = ring[(i + ring.size() - 1) % ring.size()], after = ring[(i + 1) % ring.size()];
      if (onCut(p.Y) && (before.Y < p.Y) != (after.Y < p.Y)) continue;
      whole.push_back(p);
    }
    if (whole.size() >= 3) joined.push_back(std::move(whole));
  }
  return true;
}

// A group's rings with x and y swapped, and where they meet.
std::vector<Ring> Turned(std::vector<Ring> rings) {
  for (Ring& ring : rings)
    for (P& p : ring) std::swap(p.x, p.y);
  return rings;
}
std::vector<Meeting> Turned(std::vector<Meeting> meetings) {
  for (Meeting& m : meetings) std::swap(m.at.x, m.at.y);
  return meetings;
}

// The parts of a group's rings swept one by one, between cuts of y of the rings as given
// or turned (x and y swapped), and the steps the sweeps take: the edges and crossings each
// passes times its edges alive at once, and at each cut each side along it times the
// others. A band whose joins are more than the bound does not fit.
struct Bands {
  bool turned = false;
  std::vector<Box> boxes;  // of the rings swept
  std::vector<std::int64_t> cuts;
  std::vector<ClipperLib::Paths> paths;
  double work = 0;
  bool fits = false;
};

// Each with up to most boxes around the rings, whose sides cross every cut; false past
// limit. The points walked to choose the cuts are counted in walked.
Bands SweptInBands(const std::vector<Ring>& rings, const std::vector<int>& weight, const std::vector<Meeting>& meetings, bool cut,
                   std::size_t crossings, double most, double joins, double sweeps, double limit, double& walked) {
  Bands bands;
  if (cut) bands.cuts = ChooseCuts(rings, meetings, walked);
  bands.boxes.resize(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) bands.boxes[r] = BoxOf(rings[r]);
  const std::vector<std::int64_t>& cuts = bands.cuts;
  std::vector<std::size_t> meetingsIn(cuts.size() + 1, 0);
  for (const Meeting& m : meetings)
    if (!m.along) ++meetingsIn[static_cast<std::size_t>(std::upper_bound(cuts.begin(), cuts.end(), m.at.y) - cuts.begin())];
  for (std::size_t b = 0; b <= cuts.size(); ++b) {
    const std::int64_t lo = b == 0 ? kNoCut : cuts[b - 1], hi = b == cuts.size() ? kNoCut : cuts[b];
    const BandSize size = SizeInBand(rings, weight, bands.boxes, lo, hi);
    walked += double(size.pieces);
    const double met = double(meetingsIn[b]), pieces = double(size.pieces);
    if (size.pieces > kSweptWhole && (cuts.empty() ? joins : (pieces + met) * (pieces + 2 * met)) > kMaxJoinWork) return bands;
    const double crossed = cuts.empty() ? double(crossings) : met;
    const double alongLo = lo == kNoCut ? 0 : double(size.alongLo) + most;
    const double alongHi = hi == kNoCut ? 0 : double(size.alongHi) + most;
    const double alive = double(size.alive) + 2 * most;
    bands.work += sweeps * (kEdgeWork * (pieces + 4 * most) + (kRowWork * (double(size.rows) + 4) + kCrossingWork * crossed) * alive +
                            alongLo * alongLo + alongHi * alongHi + (cuts.empty() ? kJoinWork * joins : 0));
    if (bands.work > limit) return bands;
  }
  bands.fits = true;
  return bands;
}

// The rings of one group that meets, inside others that wind around it by around, and
// where they meet: what even-odd has to fill on top of the fill around it, or nothing
// when their even-odd fill already does (same). The steps of Clipper's sweeps are counted
// in work; false past limit, before any sweep.
bool GroupOutlines(const std::vector<Ring>& given, const std::vector<int>& weight, int around, std::size_t crossings,
                   const std::vector<Meeting>& meetings, double slack, double& work, double limit, bool& same,
                   ClipperLib::Paths& outlines) {
  same = false;
  outlines.clear();
  work += kGroupWork;
  // Clipper is given each ring as often as it winds.
  std::size_t edges = 0;
  for (std::size_t r = 0; r < given.size(); ++r) edges += given[r].size() * static_cast<std::size_t>(std::abs(weight[r]));
  // A ring of n edges winds at most n / 2 times: around so large leaves nothing unfilled
  // inside, as around it.
  const std::size_t boxes = static_cast<std::size_t>(std::abs(around));
  if (boxes > edges / 2) return true;
  // Bands laid and sized, the rounding measured and the sides found again, edge by edge.
  work += kGroupEdgeWork * double(edges);
  // At most three sweeps of each band, each with up to that many boxes around the rings.
  const double most = double(std::max<std::size_t>(boxes, 2));
  // A few rings that cross none of themselves, all wound one way, with nothing around:
  // where two of them cross, the area inside both winds twice. (Many, as tiles that touch,
  // may cross by less than the slack, which the sweeps tell.)
  bool twice = false;
  if (around == 0 && given.size() <= 4) {
    std::vector<bool> crossesItself(given.size(), false);
    for (const Meeting& m : meetings) {
      if (m.ring0 == m.ring1) crossesItself[m.ring0] = true;
      twice = twice || (m.ring0 != m.ring1 && m.crosses);
    }
    const int way = Orientation(given[0]) * (weight[0] > 0 ? 1 : -1);
    for (std::size_t r = 0; r < given.size() && twice; ++r)
      twice = !crossesItself[r] && way != 0 && Orientation(given[r]) * (weight[r] > 0 ? 1 : -1) == way;
  }
  // Two sweeps test the range of windings, and one makes the outline.
  const double sweeps = twice ? 1 : 3;
  // A large group is cut into bands of y where that divides it; where every ring crosses
  // the cuts, as along a row of rings, bands of x may.
  const double met = double(std::count_if(meetings.begin(), meetings.end(), [](const Meeting& m) { return !m.along; }));
  double joins = (double(edges) + met) * (double(edges) + 2.0 * met);
  // Clipper joins only what it makes of the outline, which inside a star or a tangle is
  // far less than the group.
  if (joins > kMaxJoinWork) {
    double onEdges = 0, onCrossings = 0;
    std::size_t walked = 0;
    OnTheOutline(given, weight, around, meetings, onEdges, onCrossings, walked);
    work += double(walked);
    joins = (onEdges + onCrossings) * (onEdges + 2 * onCrossings);
  }
  // A large group is swept whole, or in bands of y, or of x where every ring crosses the
  // cuts of y, as along a row of rings: whichever takes least.
  const bool large = edges > kSweptWhole;
  if (!large) joins = 0;
  Bands bands = SweptInBands(given, weight, meetings, false, crossings, most, joins, sweeps, limit - work, work);
  std::vector<Ring> turnedRings;
  if (large) {
    // A layout is sized only as far as it could still take less than one that fits.
    const auto take = [&](Bands&& other) {
      if (!other.fits && !bands.fits) bands.work = std::min(bands.work, other.work);
      if (other.fits && (!bands.fits || other.work < bands.work)) bands = std::move(other);
    };
    const auto within = [&] { return bands.fits ? std::min(limit - work, bands.work) : limit - work; };
    take(SweptInBands(given, weight, meetings, true, crossings, most, 0, sweeps, within(), work));
    turnedRings = Turned(given);
    Bands across = SweptInBands(turnedRings, weight, Turned(meetings), true, crossings, most, 0, sweeps, within(), work);
    across.turned = true;
    take(std::move(across));
  }
  // What a group refused was thought to take is spent all the same, so that the fills
  // after it are not weighed again and again.
  work += bands.work;
  if (!bands.fits || work > limit) return false;
  // Turned over, the rings wind the other way round.
  const std::vector<Ring>& rings = bands.turned ? turnedRings : given;
  bands.paths.resize(bands.cuts.size() + 1);
  for (std::size_t b = 0; b < bands.paths.size(); ++b)
    AddBand(bands.paths[b], rings, weight, bands.boxes, b == 0 ? kNoCut : bands.cuts[b - 1],
            b == bands.cuts.size() ? kNoCut : bands.cuts[b]);
  if (bands.turned) around = -around;
  const Box box = BoxOf(bands.boxes);
  const std::vector<std::int64_t>& cuts = bands.cuts;
  const auto lo = [&](std::size_t b) { return b == 0 ? kNoCut : cuts[b - 1]; };
  const auto hi = [&](std::size_t b) { return b == cuts.size() ? kNoCut : cuts[b]; };
  // Snapping moves each point by less than a step of the grid, so the area of the rings,
  // and of what differs between the fills, by less than their length in steps and a step
  // for each edge: a larger difference is not rounding. Measured when a sweep tests the
  // fills.
  const auto roundingOf = [&] {
    double rounding = double(edges);
    for (const Ring& ring : rings)
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const P a = ring[i], b = ring[(i + 1) % ring.size()];
        rounding += std::hypot(double(b.x - a.x), double(b.y - a.y));
      }
    return rounding;
  };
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
  double rounding = -1;
  const auto past = [&](int bound, ClipperLib::PolyFillType rule) {
    if (rounding < 0) rounding = roundingOf();
    double area = 0;
    for (std::size_t b = 0; b < bands.paths.size(); ++b) {
      ClipperLib::Paths moved = bands.paths[b];
      for (int k = 0; k < std::abs(bound); ++k) AddBetween(moved, BoxAround(box, k, -bound), lo(b), hi(b));
      area += AreaOf(Fill(moved, rule), slack, lo(b), hi(b));
    }
    return area > rounding;
  };
  // The rings kept fill even-odd each once: a ring that stands for rings coinciding with
  // it and winds more than once is not kept as the sweeps count it.
  const bool once = std::all_of(weight.begin(), weight.end(), [](int w) { return std::abs(w) == 1; });
  same = once && !twice && !past(highest, ClipperLib::pftPositive) && !past(lowest, ClipperLib::pftNegative);
  if (same) return true;
  // Where the non-zero fill differs from the fill around: outside a fill, what the rings
  // fill; inside one, what they make unfilled.
  std::vector<ClipperLib::Paths> made(bands.paths.size());
  for (std::size_t b = 0; b < bands.paths.size(); ++b) {
    if (around == 0) {
      made[b] = Fill(bands.paths[b], ClipperLib::pftNonZero);
      continue;
    }
    ClipperLib::Paths winding = bands.paths[b];
    for (std::size_t k = 0; k < boxes; ++k)
      AddBetween(winding, BoxAround(box, static_cast<std::int64_t>(k), around), lo(b), hi(b));
    ClipperLib::Paths inner;
    AddBetween(inner, BoxAround(box, 0, 1), lo(b), hi(b));
    ClipperLib::Clipper clipper;
    clipper.AddPaths(inner, ClipperLib::ptSubject, true);
    clipper.AddPaths(winding, ClipperLib::ptClip, true);
    clipper.Execute(ClipperLib::ctDifference, made[b], ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  }
  if (cuts.empty()) {
    outlines = std::move(made[0]);
  } else if (!JoinBands(made, cuts, outlines)) {
    return false;
  }
  if (bands.turned)
    for (ClipperLib::Path& path : outlines)
      for (ClipperLib::IntPoint& q : path) std::swap(q.X, q.Y);
  // What is thinner than the rings were made to lies between rings that nearly coincide.
  outlines.erase(std::remove_if(outlines.begin(), outlines.end(), [&](const ClipperLib::Path& path) { return Thin(path, slack); }),
                 outlines.end());
  return true;
}

// x taken into [0, n), as fmod(fmod(x, n) + n, n) gives it, without a division where x
// lies within n of the range, as positions along a ring mostly do.
double Wrapped(double x, double n) {
  double s = (std::fabs(x) < n ? x : std::fmod(x, n)) + n;
  if (s >= n) s -= n;
  if (s >= n) s -= n;
  return s;
}

// For each side of each outline, the ring of the group it runs along, and where on the
// ring as given: rings are the group's snapped, from[j][k] the last point given that
// snapped to point k of ring j, sizes the points given.
bool SidesAlong(const ClipperLib::Paths& outlines, const std::vector<Ring>& rings,
                const std::vector<std::vector<std::size_t>>& from, const std::vector<std::size_t>& original,
                const std::vector<std::size_t>& sizes, const std::vector<Meeting>& meetings, double slack, double& work,
                double limit, std::vector<std::vector<EvenOddEquivalent::Along>>& result) {
  // Points of the rings, and of the edges where they meet, by place.
  struct Spot {
    std::uint64_t key;
    std::uint32_t ring, edge;
    bool vertex;
    bool operator<(const Spot& o) const { return key < o.key; }
  };
  std::vector<Spot> spots;
  for (std::uint32_t j = 0; j < rings.size(); ++j)
    for (std::uint32_t k = 0; k < rings[j].size(); ++k) spots.push_back({Key(rings[j][k].x, rings[j][k].y), j, k, true});
  for (const Meeting& m : meetings) {
    spots.push_back({Key(m.at.x, m.at.y), m.ring0, m.edge0, false});
    spots.push_back({Key(m.at.x, m.at.y), m.ring1, m.edge1, false});
  }
  std::sort(spots.begin(), spots.end());
  work += kSpotWork * double(spots.size());
  struct Place {
    std::uint32_t ring;
    double at;
    bool operator<(const Place& o) const { return ring != o.ring ? ring < o.ring : at < o.at; }
    bool operator==(const Place& o) const { return ring == o.ring && at == o.at; }
  };
  // Where q lies on the edge of a spot where it meets another, when within near steps of
  // its line.
  const auto onEdge = [&](const Spot& s, P q, double near, std::vector<Place>& found) {
    const Ring& ring = rings[s.ring];
    const P a = ring[s.edge], b = ring[(s.edge + 1) % ring.size()];
    const double ex = double(b.x - a.x), ey = double(b.y - a.y), length = ex * ex + ey * ey;
    if (length > 0 && std::fabs(ex * double(q.y - a.y) - ey * double(q.x - a.x)) > near * std::sqrt(length)) return;
    const double t = length > 0 ? std::clamp((double(q.x - a.x) * ex + double(q.y - a.y) * ey) / length, 0.0, 1.0) : 0;
    found.push_back({s.ring, double(from[s.ring][s.edge]) + t});
  };
  // Rounded crossings may lie a step from Clipper's; where edges cross at a small angle,
  // and a cut has moved one of them by its rounding, farther along them.
  const auto places = [&](P q, std::vector<Place>& found) {
    found.clear();
    // At q first, which most points of the outlines are; around it where nothing is there.
    static constexpr std::int64_t kAround[9][2] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                   {1, 0},  {-1, 1},  {0, 1},  {1, 1}};
    for (std::size_t k = 0; k < 9 && (k != 1 || found.empty()); ++k) {
      {
        const std::int64_t dx = kAround[k][0], dy = kAround[k][1];
        const Spot probe{Key(q.x + dx, q.y + dy), 0, 0, false};
        for (auto s = std::lower_bound(spots.begin(), spots.end(), probe); s != spots.end() && s->key == probe.key; ++s) {
          if (s->vertex) {
            // Points given again at one place: the first and the last of them, and at the
            // first point also those at the ring's end.
            const std::vector<std::size_t>& last = from[s->ring];
            if (dx != 0 || dy != 0) continue;
            found.push_back({s->ring, double(last[s->edge])});
            found.push_back({s->ring, s->edge == 0 ? 0.0 : double(last[s->edge - 1] + 1)});
            if (s->edge == 0 && last.back() + 1 < sizes[s->ring]) found.push_back({s->ring, double(last.back() + 1)});
            continue;
          }
          onEdge(*s, q, std::numeric_limits<double>::infinity(), found);
        }
      }
    }
    if (!found.empty()) return;
    // The spots of each x near q, from the lowest y near it.
    const std::uint64_t end = Key(q.x + kFarCrossing, q.y + kFarCrossing);
    auto s = std::lower_bound(spots.begin(), spots.end(), Spot{Key(q.x - kFarCrossing, q.y - kFarCrossing), 0, 0, false});
    while (s != spots.end() && s->key <= end) {
      const std::int64_t x = static_cast<std::int64_t>(s->key >> 32) - (std::int64_t{1} << 31);
      const std::int64_t y = static_cast<std::int64_t>(s->key & 0xffffffffu) - (std::int64_t{1} << 31);
      if (y > q.y + kFarCrossing) {
        s = std::lower_bound(s, spots.end(), Spot{Key(x + 1, q.y - kFarCrossing), 0, 0, false});
        continue;
      }
      if (!s->vertex && y >= q.y - kFarCrossing) onEdge(*s, q, 2, found);
      ++s;
    }
  };
  // Whether the ring j runs from position p to q, less than two points apart, along the
  // side from a to b: its points between lie on the side.
  const auto runsAlong = [&](std::uint32_t j, double p, double q, P a, P b) {
    const std::vector<std::size_t>& last = from[j];
    const double n = double(sizes[j]);
    const double ex = double(b.x - a.x), ey = double(b.y - a.y), length = std::sqrt(ex * ex + ey * ey);
    const double step = q > p ? 1 : -1;
    for (double g = q > p ? std::floor(p) + 1 : std::ceil(p) - 1; (g - q) * step < 0; g += step) {
      // Point g as given, and the point it snapped to.
      const auto given = static_cast<std::size_t>(Wrapped(g, n));
      const auto k = static_cast<std::size_t>(std::lower_bound(last.begin(), last.end(), given) - last.begin());
      const P v = rings[j][k == last.size() ? 0 : k];
      if (std::fabs(ex * double(v.y - a.y) - ey * double(v.x - a.x)) > 2 * length) return false;
    }
    return true;
  };
  // Each side may run along several rings where they coincide: a run of sides keeps to one
  // ring while it can, so that a run along one curve of the rings comes back as that curve.
  struct Candidate {
    std::uint32_t ring;
    double from, to;
    bool operator<(const Candidate& o) const {
      return ring != o.ring ? ring < o.ring : from != o.from ? from < o.from : to < o.to;
    }
    bool operator==(const Candidate& o) const { return ring == o.ring && from == o.from && to == o.to; }
  };
  // The point of ring j a position given is at, when it is one of the ring's points.
  const auto pointAt = [&](std::uint32_t j, double position) -> std::size_t {
    const double n = double(sizes[j]), g = Wrapped(position, n);
    if (g != std::floor(g)) return rings[j].size();
    const std::vector<std::size_t>& last = from[j];
    const auto k = static_cast<std::size_t>(std::lower_bound(last.begin(), last.end(), std::size_t(g)) - last.begin());
    return k == last.size() ? 0 : k;
  };
  // Whether the side of after goes on from where before ends, the same way along its ring:
  // at the same position, or at one point given again.
  const auto continues = [&](const Candidate& before, const Candidate& after) {
    if (before.ring != after.ring || (before.to - before.from) * (after.to - after.from) <= 0) return false;
    const double n = double(sizes[before.ring]);
    const double gap = Wrapped(after.from - before.to, n);
    if (gap < 1e-9 || n - gap < 1e-9) return true;
    const std::size_t point = pointAt(before.ring, before.to);
    return point < rings[before.ring].size() && point == pointAt(after.ring, after.from);
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  constexpr std::uint32_t kNoLocal = static_cast<std::uint32_t>(-1);
  // Whether the side from a to b keeps within slack of the ring of run, going on from where
  // run ends the way it goes, less than two points on: the side on it, when so.
  const auto KeepsNear = [&](const Candidate& run, P a, P b, Candidate& on) {
    const Ring& ring = rings[run.ring];
    const std::vector<std::size_t>& last = from[run.ring];
    const std::size_t n = ring.size();
    const double given = double(sizes[run.ring]);
    const int way = run.to > run.from ? 1 : -1;
    // The edge of the ring the run ends on, as snapped: from its point k to the next.
    const double at = Wrapped(run.to, given);
    auto k = static_cast<std::size_t>(std::upper_bound(last.begin(), last.end(), static_cast<std::size_t>(at)) - last.begin());
    k = (k + n - 1) % n;
    const auto distance = [](P p, P u, P v, double& t) {
      const double ex = double(v.x - u.x), ey = double(v.y - u.y), length = ex * ex + ey * ey;
      t = length > 0 ? std::clamp((double(p.x - u.x) * ex + double(p.y - u.y) * ey) / length, 0.0, 1.0) : 0;
      return std::hypot(double(p.x - u.x) - t * ex, double(p.y - u.y) - t * ey);
    };
    // b's place on the ring ahead, edge by edge, while the ring's points passed keep near
    // the side.
    for (std::size_t step = 0; step < 4; ++step) {
      const std::size_t e = way > 0 ? (k + step) % n : (k + n - step) % n;
      const P u = ring[e], v = ring[(e + 1) % n];
      if (step != 0) {
        double t = 0;
        if (distance(way > 0 ? u : v, a, b, t) > slack) return false;
      }
      double t = 0;
      if (distance(b, u, v, t) > slack) continue;
      double to = double(last[e]) + t;
      double d = to - run.to;
      d = Wrapped(d, given);
      if (way < 0) d = d == 0 ? 0 : d - given;
      if (d * way <= 0 || std::fabs(d) > 2) continue;
      on = {run.ring, run.to, run.to + d};
      return true;
    }
    return false;
  };
  std::vector<Candidate> chosen;
  std::vector<std::vector<EvenOddEquivalent::Along>>& sides = result;
  sides.clear();
  // Of each point of an outline its places on the rings, each once; of each side its
  // candidates, each (ring, from, to) once and sorted by ring, the one fewest points long,
  // and of each candidate the nearest on the next side that goes on from it and how many
  // sides on it and those after it run along its ring: each list in one, from start[i].
  std::vector<Place> at, found;
  std::vector<std::size_t> atStart, candidateStart, first, next, reach;
  std::vector<Candidate> candidates;
  for (const ClipperLib::Path& path : outlines) {
    std::vector<EvenOddEquivalent::Along>& along = sides.emplace_back(path.size());
    if (path.empty()) continue;
    const std::size_t m = path.size();
    at.clear();
    atStart.assign(1, 0);
    for (std::size_t i = 0; i < m; ++i) {
      places({path[i].X, path[i].Y}, found);
      work += double(found.size());
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
      at.insert(at.end(), found.begin(), found.end());
      atStart.push_back(at.size());
      work += double(found.size()) + kOutlinePointWork;
    }
    const auto placesOf = [&](std::size_t i) { return std::span<const Place>(at.data() + atStart[i], at.data() + atStart[i + 1]); };
    // The pairs of places of one ring at the ends of each side, counted before they are tried.
    for (std::size_t i = 0; i < m; ++i) {
      const std::span<const Place> a = placesOf(i), b = placesOf((i + 1) % m);
      for (std::size_t p = 0, q = 0; p < a.size() && q < b.size();) {
        if (a[p].ring != b[q].ring) {
          (a[p].ring < b[q].ring ? p : q)++;
          continue;
        }
        const std::uint32_t ring = a[p].ring;
        std::size_t p1 = p, q1 = q;
        while (p1 < a.size() && a[p1].ring == ring) ++p1;
        while (q1 < b.size() && b[q1].ring == ring) ++q1;
        work += double(p1 - p) * double(q1 - q);
        p = p1, q = q1;
      }
    }
    if (work > limit) return false;
    candidates.clear();
    candidateStart.assign(1, 0);
    first.assign(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
      const ClipperLib::IntPoint a = path[i], b = path[(i + 1) % m];
      const std::size_t begin = candidates.size();
      for (const Place& p : placesOf(i)) {
        for (const Place& q : placesOf((i + 1) % m)) {
          if (p.ring != q.ring) continue;
          const double n = double(sizes[p.ring]);
          double d = q.at - p.at;
          if (d > n / 2) d -= n;
          if (d < -n / 2) d += n;
          if (d == 0 || std::fabs(d) > 2 || !runsAlong(p.ring, p.at, p.at + d, {a.X, a.Y}, {b.X, b.Y})) continue;
          candidates.push_back({p.ring, p.at, p.at + d});
        }
      }
      std::sort(candidates.begin() + std::ptrdiff_t(begin), candidates.end());
      candidates.erase(std::unique(candidates.begin() + std::ptrdiff_t(begin), candidates.end()), candidates.end());
      candidateStart.push_back(candidates.size());
      first[i] = begin;
      for (std::size_t c = begin + 1; c < candidates.size(); ++c)
        if (std::fabs(candidates[c].to - candidates[c].from) < std::fabs(candidates[first[i]].to - candidates[first[i]].from))
          first[i] = c;
    }
    const std::size_t all = candidates.size();
    // The side each candidate is of.
    std::vector<std::size_t>& sideOf = reach;
    sideOf.resize(all);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t c = candidateStart[i]; c < candidateStart[i + 1]; ++c) sideOf[c] = i;
    next.assign(all, kNone);
    for (std::size_t c = 0; c < all; ++c) {
      const std::size_t j = (sideOf[c] + 1) % m;
      const auto same = std::equal_range(candidates.begin() + std::ptrdiff_t(candidateStart[j]),
                                         candidates.begin() + std::ptrdiff_t(candidateStart[j + 1]),
                                         Candidate{candidates[c].ring, 0, 0},
                                         [](const Candidate& x, const Candidate& y) { return x.ring < y.ring; });
      work += double(same.second - same.first) + 1;
      for (auto o = same.first; o != same.second; ++o)
        if (continues(candidates[c], *o) &&
            (next[c] == kNone || std::fabs(o->to - o->from) < std::fabs(candidates[next[c]].to - candidates[next[c]].from)))
          next[c] = static_cast<std::size_t>(o - candidates.begin());
    }
    if (work > limit) return false;
    // How many sides on from its own the candidate runs along its ring, at most all of
    // them: walked once along each chain of candidates that go on one from another; 0 not
    // yet known, kNone on the chain being walked.
    reach.assign(all, 0);
    std::vector<std::size_t> chain;
    for (std::size_t c0 = 0; c0 < all; ++c0) {
      if (reach[c0] != 0) continue;
      chain.clear();
      std::size_t c = c0, beyond = 0;
      while (true) {
        reach[c] = kNone;
        chain.push_back(c);
        const std::size_t o = next[c];
        if (o == kNone) break;
        if (reach[o] == kNone) {
          beyond = m;  // round to a side of this chain: a ring that runs all round
          break;
        }
        if (reach[o] != 0) {
          beyond = reach[o];
          break;
        }
        c = o;
      }
      for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        beyond = std::min(m, beyond + 1);
        reach[*k] = beyond;
      }
    }
    // From a side that no run passes into, or any when one ring runs all round.
    std::size_t start = 0;
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t before = (i + m - 1) % m;
      bool into = false;
      for (std::size_t c = candidateStart[before]; c < candidateStart[before + 1] && !into; ++c) into = next[c] != kNone;
      if (!into) {
        start = i;
        break;
      }
    }
    bool running = false;
    std::size_t current = 0;
    chosen.assign(m, Candidate{kNoLocal, 0, 0});
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t i = (start + k) % m;
      if (candidateStart[i] == candidateStart[i + 1]) {
        running = false;
        continue;
      }
      const std::size_t on = running ? next[current] : kNone;
      if (on != kNone) {
        current = on;
      } else {
        // The candidate that runs farthest; the shortest, when that is one of them.
        std::size_t best = first[i];
        for (std::size_t c = candidateStart[i]; c < candidateStart[i + 1]; ++c)
          if (reach[c] > reach[best]) best = c;
        current = best;
        running = true;
      }
      chosen[i] = candidates[current];
    }
    // Where rings nearly coincide, the outline crosses from one to another and back within
    // the tolerance they were made to: a run keeps to its ring over the sides that lie
    // that near it.
    if (slack > 0) {
      Candidate run{kNoLocal, 0, 0};
      for (std::size_t k = 0; k < m; ++k) {
        const std::size_t i = (start + k) % m;
        Candidate& c = chosen[i];
        if (run.ring != kNoLocal && !continues(run, c)) {
          Candidate on{};
          const ClipperLib::IntPoint a = path[i], b = path[(i + 1) % m];
          if (KeepsNear(run, {a.X, a.Y}, {b.X, b.Y}, on)) c = on;
        }
        run = c;
        work += 4;
      }
    }
    for (std::size_t i = 0; i < m; ++i)
      if (chosen[i].ring != kNoLocal) along[i] = {original[chosen[i].ring], chosen[i].from, chosen[i].to};
  }
  return true;
}

}  // namespace

EvenOddEquivalent EvenOddEquivalentOfNonZero(const std::vector<std::vector<PointF>>& input, const FinerRings* finer,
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
    result.along.clear();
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
  // Snapped, without repeats; from holds the last point given of each point kept.
  const auto snap = [&](const std::vector<PointF>& points, std::vector<std::size_t>& from) {
    Ring ring;
    from.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const P q{std::llround((points[i].x - left) * scale), std::llround((points[i].y - top) * scale)};
      if (ring.empty() || !(ring.back() == q)) {
        ring.push_back(q);
        from.push_back(i);
      } else {
        from.back() = i;
      }
    }
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back(), from.pop_back();
    return ring;
  };
  // The larger side of the box of the rings, as given.
  const auto sizeOf = [&](const std::vector<Ring>& some, const std::vector<std::uint32_t>& which) {
    Box b = BoxOf(some[which[0]]);
    for (const std::uint32_t i : which) {
      const Box r = BoxOf(some[i]);
      b = {std::min(b.x0, r.x0), std::min(b.y0, r.y0), std::max(b.x1, r.x1), std::max(b.y1, r.y1)};
    }
    return double(std::max(b.x1 - b.x0, b.y1 - b.y0)) / scale;
  };

  // Rings of three or more points, and where each came from.
  std::vector<Ring> rings;
  std::vector<std::vector<std::size_t>> from;
  std::vector<std::size_t> original;
  std::size_t edges = 0;
  spent += kAnswerWork;
  for (const auto& ring : input) spent += kPointWork * double(ring.size());
  for (std::size_t r = 0; r < input.size(); ++r) {
    std::vector<std::size_t> kept;
    Ring ring = snap(input[r], kept);
    if (ring.size() < 3) continue;
    edges += ring.size();
    if (edges > kMaxEdges) return tooComplex();
    rings.push_back(std::move(ring));
    from.push_back(std::move(kept));
    original.push_back(r);
  }
  if (rings.empty()) return result;

  // Rings that coincide throughout stand as one, wound as often as they wind together; of
  // rings made finer, those whose finer rings coincide too.
  std::vector<std::uint32_t> with;
  std::vector<int> weight;
  double compared = 0;
  Coinciding(rings, with, weight, compared);
  if (finer != nullptr) {
    std::vector<std::vector<std::uint32_t>> kinds(rings.size());
    for (std::uint32_t r = 0; r < rings.size(); ++r)
      if (with[r] != r) kinds[with[r]].push_back(r);
    for (std::uint32_t f = 0; f < rings.size(); ++f) {
      if (kinds[f].empty()) continue;
      std::vector<std::uint32_t> kind{f};
      kind.insert(kind.end(), kinds[f].begin(), kinds[f].end());
      const double tolerance = finer->tolerance(sizeOf(rings, {f}));
      std::vector<Ring> made;
      for (const std::uint32_t r : kind) {
        std::vector<PointF> points;
        if (!finer->ring(original[r], tolerance, points)) return tooComplex();
        std::vector<std::size_t> kept;
        made.push_back(points.empty() ? rings[r] : snap(points, kept));
        compared += double(points.size());
      }
      const bool ringsAll = std::all_of(made.begin(), made.end(), [](const Ring& ring) { return ring.size() >= 3; });
      std::vector<std::uint32_t> madeWith(kind.size());
      std::vector<int> madeWeight(kind.size(), 1);
      std::iota(madeWith.begin(), madeWith.end(), std::uint32_t{0});
      if (ringsAll) Coinciding(made, madeWith, madeWeight, compared);
      for (std::size_t k = 0; k < kind.size(); ++k) {
        with[kind[k]] = kind[madeWith[k]];
        weight[kind[k]] = madeWeight[k];
      }
    }
  }
  spent += compared;
  if (spent > available) return tooComplex();
  {
    std::size_t kept = 0;
    for (std::size_t r = 0; r < rings.size(); ++r) {
      if (with[r] != r || weight[r] == 0) {
        result.keep[original[r]] = false;
        continue;
      }
      if (kept != r) {
        rings[kept] = std::move(rings[r]);
        from[kept] = std::move(from[r]);
        original[kept] = original[r];
        weight[kept] = weight[r];
      }
      ++kept;
    }
    rings.resize(kept), from.resize(kept), original.resize(kept), weight.resize(kept);
  }
  const auto kindOf = [&] {
    return std::find(result.keep.begin(), result.keep.end(), false) != result.keep.end() ? Kind::Subset : Kind::Same;
  };
  if (rings.empty()) {
    result.kind = kindOf();
    return result;
  }

  Groups groups(rings.size());
  std::vector<Meeting> given;
  CrossingSearch search(rings, groups, finer != nullptr ? &given : nullptr);
  const bool searched = search.Run(limit(double(kMaxComparisons) * kComparisonWork) / kComparisonWork);
  spent += kComparisonWork * double(search.Work());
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
  const bool nested = WindingsAround(rings, weight, group, asked, around, limit(double(kMaxContainmentWork)), nesting);
  spent += double(nesting);
  if (!nested) return tooComplex();
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (meets[i]) continue;
    const int inside = around[i] + weight[i] * Orientation(rings[i]);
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
      crossings[group[i]] += search.CrossingsOf()[i] * static_cast<std::size_t>(std::abs(weight[i]));
    }
    // The meetings of each group, and where each ring stands in its group or part.
    std::vector<std::vector<std::size_t>> meetingsOf(rings.size());
    for (std::size_t m = 0; m < given.size(); ++m) meetingsOf[group[given[m].ring0]].push_back(m);
    std::vector<std::uint32_t> local(rings.size(), 0);
    double swept = 0;
    std::size_t finerEdges = 0;
    // Each outline in the place of the first ring of those it stands for, and in which order made.
    std::vector<std::pair<std::size_t, std::size_t>> placed;
    try {
      for (std::uint32_t g = 0; g < rings.size(); ++g) {
        if (members[g].empty()) continue;
        std::vector<Ring> made;
        std::vector<std::vector<std::size_t>> madeFrom;
        std::vector<std::size_t> madeOriginal, madeSizes;
        std::vector<int> madeWeight;
        // Rings within this of one another, in steps of the grid, may be taken as one.
        double slack = 0;
        // Whether the rings are those given, whose meetings are known.
        bool asGiven = true;
        if (finer != nullptr) {
          const double size = sizeOf(rings, members[g]), tolerance = finer->tolerance(size);
          const bool straight = finer->straight && std::all_of(members[g].begin(), members[g].end(), [&](std::uint32_t i) {
            return finer->straight(original[i]);
          });
          slack = (straight ? std::min(tolerance, kRounding * size) : tolerance) * scale;
          for (const std::uint32_t i : members[g]) {
            std::vector<PointF> points;
            if (!finer->ring(original[i], tolerance, points)) return tooComplex();
            if (points.empty()) {
              made.push_back(rings[i]);
              madeFrom.push_back(from[i]);
              madeSizes.push_back(input[original[i]].size());
            } else {
              std::vector<std::size_t> kept;
              Ring ring = snap(points, kept);
              finerEdges += ring.size();
              if (finerEdges > kMaxEdges) return tooComplex();
              asGiven = false;
              if (ring.size() < 3) continue;
              made.push_back(std::move(ring));
              madeFrom.push_back(std::move(kept));
              madeSizes.push_back(points.size());
            }
            madeOriginal.push_back(original[i]);
            madeWeight.push_back(weight[i]);
          }
        } else {
          for (const std::uint32_t i : members[g]) {
            made.push_back(rings[i]);
            madeFrom.push_back(from[i]);
            madeOriginal.push_back(original[i]);
            madeSizes.push_back(input[original[i]].size());
            madeWeight.push_back(weight[i]);
          }
        }
        if (made.empty()) continue;
        // Where these rings meet: where the outline's sides come from, and where no cut goes.
        // Rings made finer may meet fewer: those that meet none are kept or not as above,
        // and each group of those that meet is outlined alone, inside the windings of the
        // others.
        const std::size_t count = made.size();
        std::vector<Meeting> meetings;
        std::vector<std::uint32_t> part(count, 0);
        std::vector<bool> touches(count, true);
        if (asGiven && finer != nullptr) {
          for (std::uint32_t k = 0; k < count; ++k) local[members[g][k]] = k;
          for (const std::size_t m : meetingsOf[g]) {
            Meeting meeting = given[m];
            meeting.ring0 = local[meeting.ring0], meeting.ring1 = local[meeting.ring1];
            meetings.push_back(meeting);
          }
        } else {
          Groups one(count);
          CrossingSearch again(made, one, &meetings);
          const bool found = again.Run(limit(double(kMaxComparisons) * kComparisonWork) / kComparisonWork);
          spent += kComparisonWork * double(again.Work());
          if (!found) return tooComplex();
          for (std::uint32_t k = 0; k < count; ++k) part[k] = one.Find(k);
          touches = again.Meets();
        }
        const bool whole = std::all_of(touches.begin(), touches.end(), [](bool t) { return t; }) &&
                           std::all_of(part.begin(), part.end(), [](std::uint32_t q) { return q == 0; });
        std::vector<int> within(count, 0);
        if (!whole) {
          std::vector<bool> ask(count);
          for (std::size_t k = 0; k < count; ++k) ask[k] = !touches[k] || part[k] == k;
          std::size_t walked = 0;
          const bool windings =
              WindingsAround(made, madeWeight, part, ask, within, limit(double(kMaxContainmentWork)), walked);
          spent += double(walked);
          if (!windings) return tooComplex();
          for (std::size_t k = 0; k < count; ++k) {
            if (touches[k]) continue;
            const int outside = around[g] + within[k], inside = outside + madeWeight[k] * Orientation(made[k]);
            result.keep[madeOriginal[k]] = (inside != 0) != (outside != 0);
          }
        }
        std::vector<std::vector<std::uint32_t>> parts(count);
        for (std::uint32_t k = 0; k < count; ++k)
          if (touches[k]) parts[part[k]].push_back(k);
        for (std::uint32_t q = 0; q < count; ++q) {
          if (parts[q].empty()) continue;
          const std::vector<std::uint32_t>& in = parts[q];
          std::vector<Ring> ringsIn;
          std::vector<std::vector<std::size_t>> fromIn;
          std::vector<std::size_t> originalIn, sizesIn;
          std::vector<int> weightIn;
          for (std::uint32_t k = 0; k < in.size(); ++k) {
            local[in[k]] = k;
            ringsIn.push_back(whole ? std::move(made[in[k]]) : made[in[k]]);
            fromIn.push_back(std::move(madeFrom[in[k]]));
            originalIn.push_back(madeOriginal[in[k]]);
            sizesIn.push_back(madeSizes[in[k]]);
            weightIn.push_back(madeWeight[in[k]]);
          }
          std::vector<Meeting> meetingsIn;
          std::size_t crossingsIn = 0;
          for (const Meeting& m : meetings) {
            if (part[m.ring0] != q) continue;
            meetingsIn.push_back({local[m.ring0], m.edge0, local[m.ring1], m.edge1, m.at, m.along, m.crosses});
            if (!m.along)
              crossingsIn += static_cast<std::size_t>(std::abs(madeWeight[m.ring0]) * std::abs(madeWeight[m.ring1]));
          }
          bool same = false;
          ClipperLib::Paths outlines;
          double work = 0;
          const bool done = GroupOutlines(ringsIn, weightIn, around[g] + within[q], crossingsIn, meetingsIn, slack, work,
                                          limit(kMaxClipperWork - swept), same, outlines);
          swept += work;
          spent += work;
          if (!done) return tooComplex();
          if (same) continue;
          for (const std::size_t o : originalIn) result.keep[o] = false;
          std::vector<std::vector<EvenOddEquivalent::Along>> along;
          double sought = 0;
          const bool told = SidesAlong(outlines, ringsIn, fromIn, originalIn, sizesIn, meetingsIn, slack, sought,
                                       limit(kMaxSidesWork), along);
          spent += sought;
          if (!told) return tooComplex();
          for (std::size_t o = 0; o < outlines.size(); ++o) {
            placed.push_back({originalIn[0], placed.size()});
            result.along.push_back(std::move(along[o]));
            std::vector<PointF>& outline = result.outlines.emplace_back();
            for (const ClipperLib::IntPoint& v : outlines[o])
              outline.push_back({static_cast<float>(left + v.X / scale), static_cast<float>(top + v.Y / scale)});
          }
        }
      }
    } catch (const ClipperLib::clipperException&) {
      return tooComplex();
    }
    // In the order of the rings they take the place of.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::vector<PointF>> outlines;
    std::vector<std::vector<EvenOddEquivalent::Along>> along;
    for (const auto& [place, made] : placed) {
      result.placeOf.push_back(place);
      outlines.push_back(std::move(result.outlines[made]));
      along.push_back(std::move(result.along[made]));
    }
    result.outlines = std::move(outlines);
    result.along = std::move(along);
  }
  result.kind = !result.outlines.empty() ? Kind::Outlines : kindOf();
  return result;
}

}  // namespace KyvSoftware::Maths
