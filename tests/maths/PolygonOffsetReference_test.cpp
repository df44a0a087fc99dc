// The ring offset against the plain algorithm it replaced (every candidate point tested
// against all edges of the ring), kept here as the reference: on generated rings the
// offset rings must be the same point for point.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"
#include "maths/Rounding.h"

namespace polygon_offset_reference_test {

namespace {

using namespace KyvSoftware::Maths;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::CommonTypes::operator+;
using Ring = std::vector<PointI>;

// The sign is what matters here: together with the direction of the offset it decides to which
// side the edges are moved.
float SignedArea(const Ring& ring) {
  return AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), false);
}

// A corner before rounding, kept in double so that moving it onto the circle does not add to a
// rounding error.
struct PointD {
  double x;
  double y;
};

// The sums are taken in 64 bits because two large coordinates of equal sign would overflow 32. As
// an example of the shift, -3 and 0 give -2, where division would give -1.
PointI Halve(const PointI& a, const PointI& b) {
  // Arithmetic shift: halves round down, negative values included.
  return {static_cast<std::int32_t>((std::int64_t{a.x} + b.x) >> 1),
          static_cast<std::int32_t>((std::int64_t{a.y} + b.y) >> 1)};
}

PointI RoundPoint(const PointD& p) { return {RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)}; }

// Offset of the edge p->q, length d, perpendicular to it.
PointI EdgeOffset(const PointI& p, const PointI& q, double d, bool side) {
  // Converting before subtracting keeps the difference of two far apart coordinates from
  // overflowing.
  const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
  // p and q must differ, or this divides by zero. The caller ensures it by dropping repeated
  // points first.
  const double scale = d / std::sqrt(dx * dx + dy * dy);
  // For the edge (0, 0) to (100, 0) with d = 10 the scale is 0.1: side true gives (0, -10), side
  // false (0, 10).
  const double vx = side ? dy : -dy, vy = side ? -dx : dx;
  return {RoundHalfAwayFromZero(vx * scale), RoundHalfAwayFromZero(vy * scale)};
}

// m moved onto the circle of radius d about y; unchanged when it is the centre itself.
PointD OntoCircle(const PointI& y, const PointD& m, double d) {
  // The vector from the centre to m is rescaled to length d: with the centre at (0, 0), m = (3, 4)
  // and d = 10 the result is (6, 8).
  const double ux = m.x - y.x, uy = m.y - y.y;
  const double length = std::sqrt(ux * ux + uy * uy);
  if (length == 0.0) return m;
  return {y.x + d * ux / length, y.y + d * uy / length};
}

// a and b are opposite corners in either order. A point on the border counts as inside.
bool OutsideBox(const PointD& m, const PointI& a, const PointI& b) {
  return m.x < std::min(a.x, b.x) || m.x > std::max(a.x, b.x) || m.y < std::min(a.y, b.y) ||
         m.y > std::max(a.y, b.y);
}

// Walks the ring once, and each vertex adds one or three points to the output. The visits are not
// independent: a vertex can rewrite points made by earlier ones, and corners and flags carry over
// from one visit to the next, so the vertices must be taken in order. The ring is held by
// reference and has to outlive the object.
class CRingOffsetter {
 public:
  // m_side is the side EdgeOffset expects. A ring of positive area moved outwards gives true,
  // which shifts its edge (0, 0) to (100, 0) towards negative y, out of the ring.
  CRingOffsetter(const Ring& closedRing, double distance, bool inward)
      : m_s(closedRing),
        m_n(static_cast<int>(closedRing.size()) - 1),
        m_d(distance),
        m_inward(inward),
        m_side((SignedArea(closedRing) > 0.0f) != inward) {}

  // Usable once per object, since the output is moved out. Closing with front() needs at least one
  // vertex; each visit emits something, so then it exists.
  Ring Run() {
    for (int i = 0; i < m_n; ++i) Visit(i);
    m_out.push_back(m_out.front());
    return std::move(m_out);
  }

 private:
  bool Crosses(const PointI& a, const PointI& b) const {
    return LineIntersectWithPolyline(m_s.data(), static_cast<int>(m_s.size()), a, b);
  }
  // Inward points have to lie inside the ring, outward points outside it.
  bool OnRequiredSide(const PointI& p) const {
    return CheckPointInPolygon(m_s.data(), static_cast<int>(m_s.size()), p) == m_inward;
  }
  // Before the first output, the first vertex stands in as the start of the step to be tested.
  PointI LastOutput() const { return m_out.empty() ? m_s[0] : m_out.back(); }

  // Both lists grow together, because Repair looks up the source of an output point by the same
  // index.
  void Emit(const PointI& p, const PointI& source) {
    m_out.push_back(p);
    m_source.push_back(source);
  }

  // Pulls the output back onto the ring after a step that would cross it.
  void Repair(const PointI& previousVertex) {
    if (m_out.empty()) return;
    std::size_t k = m_out.size() - 1;
    m_out[k] = previousVertex;
    // A convex corner leaves three points. Its last two are put on the vertex here, and the loop
    // below decides whether the first can stay.
    if (m_producedByPrevious == 3 && k >= 1) m_out[--k] = previousVertex;
    // Goes back as long as the step between two outputs crosses the ring, putting the earlier
    // point on the vertex that the later one was made for. The next round tests the replaced point
    // against its own predecessor.
    for (; k >= 1 && Crosses(m_out[k], m_out[k - 1]); --k) m_out[k - 1] = m_source[k];
  }

  void Visit(int i) {
    const PointI& y = m_s[i];
    // Adding m_n - 1 instead of subtracting 1 keeps the index from going negative: for i = 0 it
    // selects the last distinct vertex.
    const PointI& v = m_s[(i + m_n - 1) % m_n];
    const PointI& n = m_s[(i + 1) % m_n];
    const PointI nIn = EdgeOffset(v, y, m_d, m_side);
    const PointI nOut = EdgeOffset(y, n, m_d, m_side);
    Corner c{y + nIn, y + nOut, v + nIn, n + nOut};

    // Positive when the next edge turns towards the offset side, so that the shifted edges
    // overlap. At (100, 0) of a 100-unit square with d = 10, the outward offset (0, -10) against
    // the edge (0, 100) gives -1000, and the inward offset (0, 10) gives 1000.
    const double dot = static_cast<double>(nIn.x) * (static_cast<double>(n.x) - y.x) +
                       static_cast<double>(nIn.y) * (static_cast<double>(n.y) - y.y);
    // Never reset: from the first such vertex on, the later ones go through Reflex too, whatever
    // their own turn. The result therefore depends on where the ring starts.
    if (dot > 0.0) m_reflexFromHere = true;
    const std::size_t before = m_out.size();
    if (m_reflexFromHere || c.aIn == c.aOut)
      Reflex(c, v, y);
    else
      Convex(c, v, y);
    // Set after the corner is handled, so that Repair, called from within it, still sees the count
    // of the vertex before.
    m_producedByPrevious = static_cast<int>(m_out.size() - before);
  }

  struct Corner {
    PointI aIn, aOut;     // the vertex moved along the incoming and the outgoing offset
    PointI inStart, outEnd;  // the far ends of the two offset edges
  };

  void Convex(Corner c, const PointI& v, const PointI& y) {
    PointI p;
    if (std::abs(std::int64_t{c.aIn.x} - c.aOut.x) <= 1 &&
        std::abs(std::int64_t{c.aIn.y} - c.aOut.y) <= 1) {
      // So close together, the two offset edges are nearly parallel and their intersection could
      // lie far away; the midpoint serves instead.
      p = Halve(c.aIn, c.aOut);
    } else {
      PointD m;
      // If no intersection is found, the corner of an earlier vertex stays in use, and m, which
      // may be unset, is not read.
      if (LineIntersectExt(c.inStart, c.aIn, c.aOut, c.outEnd, &m.x, &m.y) != 0) m_convexCorner = m;
      // Rounds the mitre off: for the vertex (100, 0) and d = 10 the corner (110, -10) moves to
      // about (107.07, -7.07), which becomes (107, -7).
      m_convexCorner = OntoCircle(y, m_convexCorner, m_d);
      p = RoundPoint(m_convexCorner);
    }

    const PointI last = LastOutput();
    // The incoming point is settled before the outgoing one, because the tests below start from
    // its final value. On failure it falls back to the vertex, and if even the step to the vertex
    // crosses the ring, the earlier output is repaired.
    if (!OnRequiredSide(c.aIn) || Crosses(last, c.aIn)) {
      c.aIn = y;
      p = Halve(y, c.aOut);
      if (Crosses(last, y)) Repair(v);
    }
    if (!OnRequiredSide(c.aOut) || Crosses(c.aIn, p) || Crosses(p, c.aOut)) {
      c.aOut = y;
      p = Halve(y, c.aIn);
      // If the way between the vertex and the incoming point is blocked as well, the whole corner
      // collapses onto the vertex.
      if (Crosses(y, c.aIn)) c.aIn = p = y;
    }

    // Equal here when both ends fell back to the vertex; one point is then enough.
    if (c.aIn == c.aOut) {
      Emit(c.aIn, y);
    } else {
      Emit(c.aIn, y);
      Emit(p, y);
      Emit(c.aOut, y);
    }
  }

  // Emits a single point, the meeting point of the two shifted edges, or the shifted vertex itself
  // where the ring runs straight on. Inward by 10 at (100, 0) of the square, the lines y = 10 and
  // x = 90 meet at (90, 10).
  void Reflex(const Corner& c, const PointI& v, const PointI& y) {
    PointI p = c.aIn;
    if (c.aIn != c.aOut) {
      PointD m;
      const int found = LineIntersectExt(c.inStart, c.aIn, c.aOut, c.outEnd, &m.x, &m.y);
      if (found != 0) m_reflexCorner = m;
      // The corner is pulled in to distance d just when it lies beyond both shifted edges and the
      // intersection did not report 1.
      if (found != 1 && OutsideBox(m_reflexCorner, c.inStart, c.aIn) &&
          OutsideBox(m_reflexCorner, c.aOut, c.outEnd))
        m_reflexCorner = OntoCircle(y, m_reflexCorner, m_d);
      p = RoundPoint(m_reflexCorner);
    }

    const PointI last = LastOutput();
    if (!OnRequiredSide(p) || Crosses(last, p) || (c.aIn != c.aOut && Crosses(y, p))) {
      p = y;
      if (Crosses(last, y)) Repair(v);
    }
    Emit(p, y);
  }

  const Ring& m_s;  // closed: its first point repeated at the end
  const int m_n;    // distinct vertices
  const double m_d;
  const bool m_inward;
  const bool m_side;
  Ring m_out;
  Ring m_source;  // the vertex each output point was made for
  PointD m_convexCorner{0.0, 0.0};
  PointD m_reflexCorner{0.0, 0.0};
  bool m_reflexFromHere = false;
  int m_producedByPrevious = 0;
};

void ReferenceOffsetPolygon6D(std::vector<PointI>& ring, unsigned distance, bool inward) {
  if (distance == 0 || ring.empty()) return;
  // Taken before the ring is overwritten, since the final filter measures against the original
  // extent.
  const RectI bounds = GetBoundingRectangle(ring.data(), static_cast<int>(ring.size()));
  // Every offset point lies within distance + 1 of the ring: a larger distance is cut to
  // the largest whose points still fit 32-bit coordinates.
  std::int64_t reach = 0;
  for (const PointI& p : ring)
    reach = std::max<std::int64_t>({reach, std::llabs(p.x), std::llabs(p.y)});
  // With coordinates up to 1000 the room is 2147483647 - 2 - 1000 = 2147482645. A coordinate of
  // INT_MIN makes it negative, and the ring is returned as it came.
  const std::int64_t room = std::int64_t{INT_MAX} - 2 - reach;
  if (room <= 0) return;
  distance = static_cast<unsigned>(std::min<std::int64_t>(distance, room));

  Ring s;
  s.reserve(ring.size() + 1);
  // Repeated points would make edges of length zero, which have no direction to offset along.
  for (const PointI& p : ring)
    if (s.empty() || p != s.back()) s.push_back(p);
  while (s.size() > 1 && s.back() == s.front()) s.pop_back();
  // The ring has not been touched yet, so a degenerate input keeps its repeated points too.
  if (s.size() < 3) return;
  s.push_back(s.front());

  const Ring out = CRingOffsetter(s, static_cast<double>(distance), inward).Run();

  // Points the repairs left far outside the ring's reach are dropped.
  const std::int64_t margin = std::int64_t{distance} + 1;
  const std::int64_t left = bounds.left - margin, top = bounds.top - margin;
  const std::int64_t right = bounds.right + margin, bottom = bounds.bottom + margin;
  ring.clear();
  ring.push_back(out.front());
  for (std::size_t k = 1; k < out.size(); ++k) {
    const PointI& p = out[k];
    // The upper limits are exclusive but include the extra 1: with a right bound of 100 and
    // distance 10 the limit is 111, so 110 is kept. Comparing with the last kept point also
    // removes repeats.
    if (p != ring.back() && p.x >= left && p.y >= top && p.x < right && p.y < bottom)
      ring.push_back(p);
  }
}


}  // namespace

namespace {

Ring WavyRing(int n, double radius, double wobble, std::uint32_t seed, double noise) {
  std::mt19937 random(seed);
  // A noise of 0 gives an empty spread, so the ring stays smooth. Standard libraries may draw
  // different values, but both algorithms receive the same ring.
  std::uniform_real_distribution<double> jitter(-noise, noise);
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * i / n;
    const double r = radius * (1.0 + wobble * std::sin(5.0 * t) + wobble / 3 * std::sin(17.0 * t)) + jitter(random);
    ring.push_back({static_cast<int>(std::lround(r * std::cos(t))), static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return ring;
}

// A random walk of unit-ish steps closed on itself: self-touching, spiky, collinear runs.
Ring Scribble(int n, std::uint32_t seed) {
  std::mt19937 random(seed);
  Ring ring{{0, 0}};
  for (int i = 1; i < n; ++i) {
    PointI p = ring.back();
    // The remainder is cast to int before 3 is subtracted; in unsigned arithmetic the steps from
    // -3 to -1 would wrap. A step of (0, 0) repeats a point.
    p.x += static_cast<int>(random() % 7) - 3;
    p.y += static_cast<int>(random() % 7) - 3;
    ring.push_back(p);
  }
  return ring;
}

// Even points lie on the outer radius and odd ones on the inner, so the ring has two points per
// spike and a sharp turn at each.
Ring Star(int spikes, int inner, int outer) {
  Ring ring;
  for (int i = 0; i < 2 * spikes; ++i) {
    const double t = 3.141592653589793 * i / spikes;
    const double r = i % 2 == 0 ? outer : inner;
    ring.push_back({static_cast<int>(std::lround(r * std::cos(t))), static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return ring;
}

}  // namespace

TEST(PolygonOffsetReference, SameRingsAsTheReference) {
  std::vector<std::pair<std::string, Ring>> rings;
  for (const int n : {3, 5, 12, 50, 300, 1500})
    for (const double noise : {0.0, 2.0})
      rings.push_back({"wavy " + std::to_string(n) + " noise " + std::to_string(noise),
                       WavyRing(n, n * 1.5 + 10, 0.2, static_cast<std::uint32_t>(n), noise)});
  // The walks have 60 to 500 points, growing by 40 per seed.
  for (std::uint32_t seed = 1; seed <= 12; ++seed) rings.push_back({"scribble " + std::to_string(seed), Scribble(20 + 40 * static_cast<int>(seed), seed)});
  rings.push_back({"star", Star(40, 100, 400)});
  rings.push_back({"thin star", Star(25, 10, 300)});
  Ring closed = WavyRing(200, 400, 0.3, 3, 1.0);
  closed.push_back(closed.front());
  rings.push_back({"closed", closed});
  Ring reversed = WavyRing(200, 400, 0.3, 4, 1.0);
  // Turning the order gives a negative area, which covers the opposite choice of side.
  std::reverse(reversed.begin(), reversed.end());
  rings.push_back({"reversed", reversed});
  for (const auto& [name, ring] : rings) {
    for (const bool inward : {false, true}) {
      // 40 exceeds the size of the smallest wavy ring, whose radius is about 14.5, so inward
      // offsets that have no room are compared as well.
      for (const unsigned d : {1u, 3u, 8u, 40u}) {
        Ring expected = ring;
        ReferenceOffsetPolygon6D(expected, d, inward);
        Ring actual = ring;
        OffsetPolygon6D(actual, d, inward);
        ASSERT_EQ(actual, expected) << name << " d " << d << " inward " << inward;
      }
    }
  }
}

}  // namespace polygon_offset_reference_test
