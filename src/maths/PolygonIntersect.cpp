/*
 * Stores two integer polygons in a common direction, sweeps over their vertices by rising y to
 * find where their edges cross, and walks from crossing to crossing to build outlines. Both
 * polygons have to be set before a query; the queries read them and keep their sorted vertices,
 * edge lists and crossings in locals. Crossings carry a position on each polygon, so they can be
 * sorted along either outline, walked by the ring builder or inserted as new vertices. The
 * simplicity test runs the same sweep step on a single raw outline, with its memory kept per
 * thread.
 */
#include "maths/PolygonIntersect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "fundamentals/ThreadScratch.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

using Ring = std::vector<PointI>;

// Working memory of IsPolygonSimple. The size is taken from capacities, because a cleared vector
// has size 0 and still holds its memory.
struct SweepScratch {
  std::vector<CPolygonIntersect::PolygonPoint> sorted;
  std::vector<int> active, started;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const {
    return sorted.capacity() * sizeof(CPolygonIntersect::PolygonPoint) +
           (active.capacity() + started.capacity()) * sizeof(int);
  }
};

// Both polygons must run in the same direction, because the side test in CheckIntersection reads
// inside and outside from it.
void Normalise(const PointI* points, int count, Ring& out) {
  out.clear();
  if (points == nullptr || count <= 0) return;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (out.empty() || !(out.back() == points[i])) out.push_back(points[i]);
  // One removal is enough: neighbours already differ, so the point before a closing point cannot
  // equal the first one too.
  if (out.size() > 1 && out.back() == out.front()) out.pop_back();
  // Repeated points add nothing to the area, so the raw input gives the same sign. The reversal
  // leaves vertex 0 in place: (0,0) (4,0) (4,4) (0,4) becomes (0,0) (0,4) (4,4) (4,0).
  if (AreaOfPolygon(points, static_cast<unsigned>(count), false) > 0 && out.size() >= 2)
    std::reverse(out.begin() + 1, out.end());
}

// Edge index plus the fraction along edge a->b of the crossing, in [0, n).
double PositionOnEdge(int edge, const PointI& a, const PointI& b, double x, double y, int n) {
  // Measured along x unless the edge is vertical. Neighbours differ in a normalised ring of two or
  // more points, so the divisor is not zero there, and the subtraction in double cannot overflow
  // an int.
  const double f = a.x != b.x ? (x - a.x) / (static_cast<double>(b.x) - a.x)
                              : (y - a.y) / (static_cast<double>(b.y) - a.y);
  double pos = edge + f;
  // The end of the last edge is vertex 0: with n = 4, edge 3 and fraction 1 give 4, which becomes
  // 0. One corner thus has one position whichever edge it was found on.
  if (pos >= n) pos -= n;
  // The crossing is computed on the other edge, so a start point may land a hair before 0.
  if (pos < 0) pos = 0;
  return pos;
}

// A whole position is a vertex, a fractional one lies inside an edge.
bool IsWhole(double v) { return v == std::floor(v); }

// Whether the pair is worth a crossing test: the active edge's ends are not both on one
// side of the started edge's x range.
bool XRangesMeet(const PointI& s0, const PointI& s1, const PointI& a0, const PointI& a1) {
  const int lo = std::min(s0.x, s1.x), hi = std::max(s0.x, s1.x);
  // Strict comparisons let ranges that merely touch through: a started edge over x 0..5 is still
  // tested against an active one over 5..9.
  return !((a0.x < lo && a1.x < lo) || (a0.x > hi && a1.x > hi));
}

bool StoredRingRepeatsFirst(const Ring& poly) {
  return poly.size() > 1 && poly.back() == poly.front();
}

// Vertices passed going forward from position a to position b, wrapping past the end.
void AppendForward(const Ring& poly, double a, double b, Ring& out) {
  const long long n = static_cast<long long>(poly.size());
  auto run = [&](long long from, long long to) {
    for (long long i = std::max(from, 0LL); i <= std::min(to, n - 1); ++i)
      out.push_back(poly[static_cast<std::size_t>(i)]);
  };
  // Rounding inwards picks the vertices between the positions: 1.25 to 3.5 gives vertices 2 and 3.
  // A whole position includes its own vertex.
  const long long ca = static_cast<long long>(std::ceil(a));
  const long long fb = static_cast<long long>(std::floor(b));
  if (b > a) {
    run(ca, fb);
  } else {
    // Also taken when a equals b, which gives one full round, as needed when the only crossing is
    // its own successor. With n = 4, going from 3.5 to 1.25 adds nothing here, then vertices 0 and
    // 1.
    run(ca, n - 1);
    run(StoredRingRepeatsFirst(poly) ? 1 : 0, fb);
  }
}

// Vertices passed going backward from position a to position b, wrapping past the start.
void AppendBackward(const Ring& poly, double a, double b, Ring& out) {
  const long long n = static_cast<long long>(poly.size());
  auto run = [&](long long from, long long to) {
    for (long long i = std::min(from, n - 1); i >= std::max(to, 0LL); --i)
      out.push_back(poly[static_cast<std::size_t>(i)]);
  };
  // The mirror of AppendForward: from 3.25 back to 1.5 gives vertices 3 and 2. With n = 4, from
  // 0.5 back to 2.5 gives 0, then 3.
  const long long fa = static_cast<long long>(std::floor(a));
  const long long cb = static_cast<long long>(std::ceil(b));
  if (a > b) {
    run(fa, cb);
  } else {
    run(fa, 0);
    run(StoredRingRepeatsFirst(poly) ? n - 2 : n - 1, cb);
  }
}

bool CompareIntersectionPoint(const std::pair<double, PointI>& a,
                              const std::pair<double, PointI>& b) {
  return a.first < b.first;
}

}  // namespace

bool CPolygonIntersect::ComparePolygonPoint(const PolygonPoint& a, const PolygonPoint& b) {
  return a.point.y < b.point.y || (a.point.y == b.point.y && a.point.x < b.point.x);
}

bool CPolygonIntersect::CompareIntersectionPointP(const IntersectionPoint& a,
                                                  const IntersectionPoint& b) {
  return a.paramP < b.paramP;
}

bool CPolygonIntersect::CompareIntersectionPointQ(const IntersectionPoint& a,
                                                  const IntersectionPoint& b) {
  return a.paramQ < b.paramQ;
}

void CPolygonIntersect::SetPolygonData1(const PointI* points, const int& count) {
  Normalise(points, count, m_polygon1);
}

void CPolygonIntersect::SetPolygonData2(const PointI* points, const int& count) {
  Normalise(points, count, m_polygon2);
}

// Handles both edges that meet at the vertex: the one arriving from prev, named prev, and the one
// leaving, named vertex. Vertices must come in order of rising y, so that an edge is added at its
// low-y end before it is removed at its high-y end.
void CPolygonIntersect::UpdateActiveSegmentArray(std::vector<int>& active, std::vector<int>& started,
                                                 const PointI* points, const int& n,
                                                 const int& vertex) {
  const int prev = (vertex + n - 1) % n;
  const int next = (vertex + n + 1) % n;
  const int y = points[vertex].y;
  if (points[prev].y > y) {
    active.push_back(prev);
    started.push_back(prev);
  } else if (points[prev].y == y) {
    // A horizontal edge never becomes active. It is listed as started from both of its ends, so it
    // appears twice at that height.
    started.push_back(prev);
  } else {
    active.erase(std::remove(active.begin(), active.end(), prev), active.end());
  }
  if (points[next].y > y) {
    active.push_back(vertex);
    started.push_back(vertex);
  } else if (points[next].y == y) {
    started.push_back(vertex);
  } else {
    active.erase(std::remove(active.begin(), active.end(), vertex), active.end());
  }
}

bool CPolygonIntersect::CheckIntersection(std::vector<PolygonPoint>& sorted1,
                                          std::vector<PolygonPoint>& sorted2, bool collect,
                                          std::vector<IntersectionPoint>& crossings) const {
  crossings.clear();
  if (m_polygon1.empty() || m_polygon2.empty()) return false;
  const int n1 = static_cast<int>(m_polygon1.size());
  const int n2 = static_cast<int>(m_polygon2.size());
  auto fill = [](const Ring& poly, std::vector<PolygonPoint>& sorted) {
    sorted.clear();
    sorted.reserve(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i)
      sorted.push_back(PolygonPoint{static_cast<int>(i), poly[i]});
    std::sort(sorted.begin(), sorted.end(), ComparePolygonPoint);
  };
  fill(m_polygon1, sorted1);
  fill(m_polygon2, sorted2);
  if (sorted1.front().point.y > sorted2.back().point.y ||
      sorted2.front().point.y > sorted1.back().point.y)
    return false;
  // Past the smaller of the two last heights one polygon has no edges left to meet.
  const int endY = std::min(sorted1.back().point.y, sorted2.back().point.y);

  const PointI* p1 = m_polygon1.data();
  const PointI* p2 = m_polygon2.data();
  // e1 and e2 are edges of polygon1 and polygon2; true when a pair counts.
  auto test = [&](int e1, int e2, bool firstStarted) {
    const PointI& a = p1[e1];
    const PointI& b = p1[(e1 + 1) % n1];
    const PointI& c = p2[e2];
    const PointI& d = p2[(e2 + 1) % n2];
    // XRangesMeet expects the started edge first, so the order depends on which polygon's edge has
    // just begun.
    if (firstStarted ? !XRangesMeet(a, b, c, d) : !XRangesMeet(c, d, a, b)) return false;
    double x = 0, y = 0;
    if (LineIntersectExt(a, b, c, d, &x, &y) != 1) return false;
    // Nothing is recorded in this mode, so the sweep must return at once on true: the final check
    // of crossings would report false.
    if (!collect) return true;
    IntersectionPoint ip;
    // Only the stored point is rounded. The positions use the exact x and y, so crossings that
    // fall on the same pixel keep their order along the edge.
    ip.point = PointI{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)};
    ip.paramP = PositionOnEdge(e1, a, b, x, y, n1);
    ip.paramQ = PositionOnEdge(e2, c, d, x, y, n2);
    // Differences span up to 2^32, so their products need more than 64 bits.
    using W = __int128;
    // The sign tells on which side of edge a->b the end d lies, given the stored direction. For a
    // = (0,0), b = (0,4) of the square (0,0) (0,4) (4,4) (4,0), d = (-2,2) gives 0 > -8, so
    // polygon2 exits; d = (2,2) gives 0 > 8, so it enters. An end exactly on the line counts as
    // entering.
    ip.exitsPolygon1 =
        (W{b.x} - a.x) * (W{d.y} - a.y) > (W{b.y} - a.y) * (W{d.x} - a.x);
    ip.rankP = -1;
    ip.rankQ = -1;
    // A pair met from both sides of the sweep is recorded once.
    if (!crossings.empty() && crossings.back().point == ip.point &&
        crossings.back().exitsPolygon1 == ip.exitsPolygon1)
      return true;
    crossings.push_back(ip);
    return true;
  };

  std::vector<int> active1, started1, active2, started2;
  std::size_t c1 = 0, c2 = 0;
  for (;;) {
    // The next height is the lower of the two cursors' heights. Both cursors are valid here
    // because the loop ends as soon as either list runs out.
    const int h = std::min(sorted1[c1].point.y, sorted2[c2].point.y);
    started1.clear();
    started2.clear();
    // Both polygons take in all their vertices at this height before any pair is tested, so edges
    // beginning together are seen whatever their order in the lists.
    for (; c1 < sorted1.size() && sorted1[c1].point.y == h; ++c1)
      UpdateActiveSegmentArray(active1, started1, p1, n1, sorted1[c1].vertexIndex);
    for (; c2 < sorted2.size() && sorted2[c2].point.y == h; ++c2)
      UpdateActiveSegmentArray(active2, started2, p2, n2, sorted2[c2].vertexIndex);
    if ((!started1.empty() || !active1.empty()) && (!started2.empty() || !active2.empty())) {
      // A started edge that is not horizontal is active as well, so two such edges beginning at
      // the same height are met in both of these loops.
      for (int s : started1)
        for (int a : active2)
          if (test(s, a, true) && !collect) return true;
      for (int s : started2)
        for (int a : active1)
          if (test(a, s, false) && !collect) return true;
    }
    if (h >= endY || c1 >= sorted1.size() || c2 >= sorted2.size()) break;
  }
  return !crossings.empty();
}

bool CPolygonIntersect::CheckIntersectionOnly() const {
  std::vector<PolygonPoint> s1, s2;
  std::vector<IntersectionPoint> crossings;
  return CheckIntersection(s1, s2, false, crossings);
}

bool CPolygonIntersect::CollectNewIntersectPoints(std::vector<PointI>& points,
                                                  std::vector<double>& paramsP,
                                                  std::vector<double>& paramsQ) const {
  std::vector<PolygonPoint> s1, s2;
  std::vector<IntersectionPoint> crossings;
  // Returning before the outputs are cleared is what leaves them untouched when nothing crosses.
  if (!CheckIntersection(s1, s2, true, crossings)) return false;
  points.clear();
  paramsP.clear();
  paramsQ.clear();
  for (const IntersectionPoint& ip : crossings) {
    if (IsWhole(ip.paramP) && IsWhole(ip.paramQ)) continue;  // a vertex of both already
    points.push_back(ip.point);
    paramsP.push_back(ip.paramP);
    paramsQ.push_back(ip.paramQ);
  }
  // True even if the outputs are empty, which happens when the polygons meet at shared vertices
  // alone.
  return true;
}

// Each crossing gets a rank along both polygons, so the walk can switch outline at a crossing and
// find its neighbour there directly. Rings start at unvisited crossings until none is left. A
// polygon lying wholly inside the other yields false and no rings.
bool CPolygonIntersect::BuildRings(RingMode mode, std::vector<Ring>& rings) const {
  std::vector<PolygonPoint> s1, s2;
  std::vector<IntersectionPoint> xs;
  if (!CheckIntersection(s1, s2, true, xs)) return false;

  std::stable_sort(xs.begin(), xs.end(), CompareIntersectionPointQ);
  // Of a run of equal neighbours the first stays; one pass, as many crossings may share a point.
  xs.erase(std::unique(xs.begin(), xs.end(),
                       [](const IntersectionPoint& a, const IntersectionPoint& b) {
                         // Positions are not compared: neighbours on the same pixel with the same
                         // direction count as one crossing.
                         return a.point == b.point && a.exitsPolygon1 == b.exitsPolygon1;
                       }),
           xs.end());
  const std::size_t total = xs.size();
  // Ranks are set only after the duplicates are gone, so they run from 0 to total - 1 without gaps
  // and can serve as indices.
  for (std::size_t i = 0; i < total; ++i) xs[i].rankQ = static_cast<int>(i);
  std::stable_sort(xs.begin(), xs.end(), CompareIntersectionPointP);
  for (std::size_t i = 0; i < total; ++i) xs[i].rankP = static_cast<int>(i);
  const std::vector<IntersectionPoint>& listP = xs;
  std::vector<IntersectionPoint> listQ(total);
  // Copied after both ranks are set, so an entry taken from either list leads back to its place in
  // the other.
  for (const IntersectionPoint& ip : listP) listQ[static_cast<std::size_t>(ip.rankQ)] = ip;

  // Indexed by rankP, whichever list a crossing was reached through.
  std::vector<char> visited(total, 0);
  std::size_t visitedCount = 0;
  // Crossings are never unvisited again, so the search for the next start resumes where
  // the last one stopped.
  std::size_t k = 0;
  while (visitedCount < total) {
    while (visited[k]) ++k;
    IntersectionPoint cur = listP[k];
    Ring ring{cur.point};
    visited[k] = 1;
    ++visitedCount;
    for (;;) {
      // Where polygon2 exits, polygon1 runs on inside polygon2, so an intersection follows
      // polygon1 there and a union follows polygon2. A difference follows polygon1 where polygon2
      // enters, and otherwise goes back along polygon2, whose stretch before an exit lies inside
      // polygon1.
      const bool followPolygon1 = mode == RingMode::Difference
                                      ? !cur.exitsPolygon1
                                      : cur.exitsPolygon1 == (mode == RingMode::Intersection);
      const std::size_t rp = static_cast<std::size_t>(cur.rankP);
      const std::size_t rq = static_cast<std::size_t>(cur.rankQ);
      IntersectionPoint next;
      if (followPolygon1) {
        // The modulo joins the last crossing to the first; with a single crossing, next is the
        // crossing itself.
        next = listP[(rp + 1) % total];
        AppendForward(m_polygon1, cur.paramP, next.paramP, ring);
      } else if (mode != RingMode::Difference) {
        next = listQ[(rq + 1) % total];
        AppendForward(m_polygon2, cur.paramQ, next.paramQ, ring);
      } else {
        // Adding total first keeps the unsigned subtraction from wrapping at rank 0.
        next = listQ[(rq + total - 1) % total];
        AppendBackward(m_polygon2, cur.paramQ, next.paramQ, ring);
      }
      ring.push_back(next.point);
      cur = next;
      // Read before the mark is set, otherwise each crossing would look seen on its first visit
      // and end the ring.
      const bool seen = visited[static_cast<std::size_t>(cur.rankP)] != 0;
      if (!seen) {
        visited[static_cast<std::size_t>(cur.rankP)] = 1;
        ++visitedCount;
      }
      // Compares points, not ranks, so reaching another crossing on the starting pixel closes the
      // ring too.
      if (ring.back() == ring.front()) break;
      // Touching contacts need not alternate between entering and leaving, so the walk
      // may come back to another crossing than its start: close the ring there.
      if (seen) {
        ring.push_back(ring.front());
        break;
      }
    }
    rings.push_back(std::move(ring));
  }
  return true;
}

bool CPolygonIntersect::CalculateIntersectionPolygon(std::deque<std::vector<PointI>>& rings,
                                                     bool followPolygon1WhenExiting) const {
  // Cleared before the build, so a false result leaves rings empty.
  rings.clear();
  std::vector<Ring> built;
  const bool ok = BuildRings(
      followPolygon1WhenExiting ? RingMode::Intersection : RingMode::Union, built);
  for (Ring& r : built) rings.push_back(std::move(r));
  return ok;
}

bool CPolygonIntersect::CutPolygon1WithPolygon2(std::vector<std::vector<PointI>>& pieces) const {
  pieces.clear();
  return BuildRings(RingMode::Difference, pieces);
}

// Works on the points as given, without normalising them. With three points or fewer, all edges
// are neighbours and the result is true.
bool CPolygonIntersect::IsPolygonSimple(const PointI* points, int n) {
  if (points == nullptr || n < 1) return false;
  // Outlines are tested on every core at once: the sweep's memory stays on the thread.
  const ThreadScratch<SweepScratch> scratch;
  std::vector<PolygonPoint>& sorted = scratch->sorted;
  sorted.clear();
  sorted.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) sorted.push_back(PolygonPoint{i, points[i]});
  std::sort(sorted.begin(), sorted.end(), ComparePolygonPoint);
  std::vector<int>& active = scratch->active;
  std::vector<int>& started = scratch->started;
  active.clear();
  started.clear();
  std::size_t c = 0;
  while (c < sorted.size()) {
    const int h = sorted[c].point.y;
    started.clear();
    for (; c < sorted.size() && sorted[c].point.y == h; ++c)
      UpdateActiveSegmentArray(active, started, points, n, sorted[c].vertexIndex);
    // Edges of the one ring are tested against each other: two that share a height range meet in
    // this loop when the later one starts.
    for (int s : started) {
      const int s1 = (s + 1) % n;
      for (int t : active) {
        const int t1 = (t + 1) % n;
        if (t == s || t == s1 || t1 == s) continue;  // neighbours share a vertex
        if (!XRangesMeet(points[s], points[s1], points[t], points[t1])) continue;
        if (LineIntersect(points[s], points[s1], points[t], points[t1])) return false;
      }
    }
  }
  return true;
}

bool UpdateTwoPolygonWithIntersectPoints(std::vector<PointI>& polygon1,
                                         std::vector<PointI>& polygon2) {
  // Both position lists are computed before either vector changes, so the first insertion cannot
  // disturb the second.
  CPolygonIntersect pi;
  pi.SetPolygonData1(polygon1.data(), static_cast<int>(polygon1.size()));
  pi.SetPolygonData2(polygon2.data(), static_cast<int>(polygon2.size()));
  std::vector<PointI> points;
  std::vector<double> paramsP, paramsQ;
  if (!pi.CollectNewIntersectPoints(points, paramsP, paramsQ)) return false;
  auto insert = [&](std::vector<PointI>& poly, const std::vector<double>& params) {
    std::vector<std::pair<double, PointI>> pairs;
    // The points come in the order the sweep found them, so each is paired with its position
    // before sorting.
    for (std::size_t i = 0; i < points.size(); ++i) pairs.emplace_back(params[i], points[i]);
    std::sort(pairs.begin(), pairs.end(), CompareIntersectionPoint);
    // From the largest position down, so the earlier indices stay valid.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      // Position 2.25 lies between vertices 2 and 3 and goes in at index 3. A crossing on the last
      // edge is appended at the end.
      const std::size_t at =
          std::min(static_cast<std::size_t>(it->first) + 1, poly.size());
      poly.insert(poly.begin() + static_cast<std::ptrdiff_t>(at), it->second);
    }
  };
  insert(polygon1, paramsP);
  insert(polygon2, paramsQ);
  return true;
}

bool CheckPolygonIntersectsPolygon(const PointI* p, int n, const PointI* q, int m) {
  CPolygonIntersect pi;
  pi.SetPolygonData1(p, n);
  pi.SetPolygonData2(q, m);
  return pi.CheckIntersectionOnly();
}

optional<std::vector<std::vector<PointI>>> CutPolygonWithPolygon(
    const std::vector<PointI>& polygon, const std::vector<PointI>& cutter) {
  CPolygonIntersect pi;
  pi.SetPolygonData1(polygon.data(), static_cast<int>(polygon.size()));
  pi.SetPolygonData2(cutter.data(), static_cast<int>(cutter.size()));
  std::vector<std::vector<PointI>> pieces;
  // No value also covers a polygon wholly inside or wholly outside the cutter, so a caller that
  // treats these differently has to test for containment itself.
  if (!pi.CutPolygon1WithPolygon2(pieces)) return {};
  return pieces;
}

}  // namespace KyvSoftware::Maths
