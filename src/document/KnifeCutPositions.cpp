/*
 * Finds where a line or a point cuts a curve of Bezier triples, working section by section. The
 * two collectAll functions walk the sections in rising order, get candidate positions from a root
 * search by bisection, snap them to the anchors and pass them to StoreSectionPositions, which
 * builds the map. That order matters, because a cut at a section's end is stored under the next
 * section's key before that section is examined. The bounds tests let a caller pass over curves
 * out of reach, and makeBezierCurveData brings corner/curve points into the triple form the rest
 * expects.
 */
#include "document/KnifeCutPositions.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "draw/KyvBezierPath.h"
#include "draw/PathBounds.h"
#include "maths/BisectionRootFinder.h"
#include "maths/KyvBezierCurve.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;
using Position = CutPositionOnCubicBezierSections;
using Section = std::array<PointF, 4>;

namespace {

// 2^-20: the width below which the near-place bisection stops.
constexpr float kRootWidth = 9.5367431640625e-07f;

float Dot(PointF a, PointF b) { return a.x * b.x + a.y * b.y; }
PointF Scaled(PointF p, float k) { return {k * p.x, k * p.y}; }

// Either kind of nearness is enough: nearly the same t, or nearly the same place at a different t.
bool IsSamePosition(const Position& a, const Position& b) {
  return std::fabs(a.t - b.t) < 1e-5 ||
         (std::fabs(a.position.x - b.position.x) < 1e-5 && std::fabs(a.position.y - b.position.y) < 1e-5);
}

// Of each run of equal positions only the first stays.
void RemoveRepeats(std::vector<Position>& list) {
  // std::unique compares neighbours only, so the list has to be in order along the section for
  // repeats to meet.
  list.erase(std::unique(list.begin(), list.end(), IsSamePosition), list.end());
}

// Reads up to index s + 4; the callers' loop condition s + 5 < n keeps that in range.
Section SectionAt(const std::vector<PointF>& points, std::size_t s) {
  return {points[s + 1], points[s + 2], points[s + 3], points[s + 4]};
}

// Snapping sets t to exactly 0 or 1, which StoreSectionPositions later tests with ==. The start is
// tried first, so it wins when both anchors are within reach. The comparison is strict: a snap of
// 0 moves nothing.
Position Snapped(const Position& p, const PointF& start, const PointF& end, float snap) {
  if (std::hypotf(p.position.x - start.x, p.position.y - start.y) < snap) return {start, 0.0f};
  if (std::hypotf(p.position.x - end.x, p.position.y - end.y) < snap) return {end, 1.0f};
  return p;
}

// Exactly on the segment, not merely near it.
bool LiesOnSegment(const PointF& p, const PointF& from, const PointF& to) {
  // A segment of zero length is settled here, since the division below would be by zero.
  if (from == to) return p == from;
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const double v =
      ((static_cast<double>(p.x) - from.x) * dx + (static_cast<double>(p.y) - from.y) * dy) / (dx * dx + dy * dy);
  // Written as a negation so that a v that is not a number is refused too.
  if (!(v >= 0 && v <= 1)) return false;
  // For a segment from (0, 0) to (10, 0), the point (5, 0) gives v = 0.5 and matches exactly; (5,
  // 0.001) gives the same v but fails on y.
  return static_cast<double>(p.x) == from.x + v * dx && static_cast<double>(p.y) == from.y + v * dy;
}

// Cleans up one section's list and stores it: repeats go, a cut at the section's end
// anchor is handed on to the section that starts there, and a cut at the curve's first
// anchor is dropped (a closed curve gets it back from its closing section).
void StoreSectionPositions(CutPositionMap& map, std::size_t s, std::vector<Position> list, std::size_t n, bool closed) {
  if (list.empty()) return;
  RemoveRepeats(list);
  // With n = 9 the sections are 0 and 3. A cut at the end of section 0 goes to key 3, because 0 +
  // 6 < 9; one at the end of section 3 has no next section and reaches key 0 only when the curve
  // is closed.
  if (list.back().t == 1.0f) {
    Position handed = list.back();
    list.pop_back();
    handed.t = 0.0f;
    if (s + 6 < n) {
      // Plain assignment loses nothing, as no earlier section writes to key s + 3.
      map[s + 3] = {handed};
    } else if (closed) {
      // The closing anchor is the first anchor: its cut leads section 0's list.
      auto first = map.find(0);
      if (first == map.end()) {
        map[0] = {handed};
      } else {
        // Its t is 0, so it goes in front to keep the list rising; a position next to it that
        // counts as equal then drops out.
        first->second.insert(first->second.begin(), handed);
        RemoveRepeats(first->second);
      }
    }
  }
  if (s == 0 && !list.empty() && list.front().t == 0.0f) list.erase(list.begin());
  if (list.empty()) return;
  auto entry = map.find(s);
  if (entry == map.end()) {
    map[s] = std::move(list);
  } else {
    // An entry already here can hold the cut handed on by the previous section. When this section
    // found the same anchor at t = 0 itself, the two collapse into one.
    entry->second.insert(entry->second.end(), list.begin(), list.end());
    RemoveRepeats(entry->second);
  }
}

}  // namespace

std::vector<PointF> TransformedPointArrayImpl(const std::vector<PointF>& points, const CMatrix3x3& m) {
  std::vector<PointF> result(points);
  for (PointF& p : result) p = m.Transform(p);
  return result;
}

optional<std::vector<Position>> LineIntersectCubicBezierSection(const PointF& from, const PointF& to,
                                                                const Section& section) {
  const PointF p0 = section[0], p1 = section[1], p2 = section[2], p3 = section[3];
  // Power form A t^3 + B t^2 + C t + P0.
  const PointF a = Scaled(p0, -1) + Scaled(p1, 3) - Scaled(p2, 3) + p3;
  const PointF b = Scaled(p0, 3) - Scaled(p1, 6) + Scaled(p2, 3);
  const PointF c = Scaled(p1, 3) - Scaled(p0, 3);
  const PointF w = to - from;
  // The signed distance from the line, as a cubic in t.
  const float o = w.y * a.x - w.x * a.y;
  const float l = w.y * b.x - w.x * b.y;
  const float d = w.y * c.x - w.x * c.y;
  // The value g is the distance multiplied by the length of w. The search uses only its sign and
  // its zeros, so the factor is never divided out.
  const float k = w.y * p0.x - w.x * p0.y + from.y * w.x - from.x * w.y;
  const auto g = [&](float t) { return o * t * t * t + l * t * t + d * t + k; };
  const auto at = [&](float t) {
    return PointF{a.x * t * t * t + b.x * t * t + c.x * t + p0.x, a.y * t * t * t + b.y * t * t + c.y * t + p0.y};
  };

  // These are the zeros of g's derivative, 3o t^2 + 2l t + d. Between two neighbouring breaks g
  // only rises or only falls, so a change of sign there means exactly one crossing.
  std::vector<float> breaks;
  const float qa = 3 * o, qb = 2 * l;
  const float disc = qb * qb - 4 * qa * d;
  // The negated test also lets a discriminant that is not a number through; the resulting breaks
  // are removed below.
  if (!(disc < 0)) {
    if (qa != 0 || std::isnan(qa)) {
      const float root = std::sqrt(disc);
      breaks.push_back((root - qb) / (6 * o));
      breaks.push_back((-qb - root) / (6 * o));
    } else if (qb != 0) {
      // Without a cubic term the derivative is linear and has a single zero.
      breaks.push_back(-d / qb);
    }
  }
  // A break point that is not a number lies in no interval of [0, 1].
  breaks.erase(std::remove_if(breaks.begin(), breaks.end(), [](float v) { return std::isnan(v); }), breaks.end());
  breaks.push_back(0.0f);
  breaks.push_back(1.0f);
  // The removal above has to come first: values that are not numbers would break the ordering
  // std::sort requires.
  std::sort(breaks.begin(), breaks.end());

  std::vector<Position> found;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    float u = breaks[i], x = breaks[i + 1];
    // As 0 and 1 are themselves breaks, no interval straddles them. Breaks -0.3, 0, 0.6, 1 leave
    // the intervals 0 to 0.6 and 0.6 to 1.
    if (!(u >= 0 && x <= 1)) continue;
    float gu = g(u), gx = g(x);
    if (!(gu * gx < 0)) continue;
    // Large enough that the first midpoint never passes for a converged one.
    float previous = 1e10f;
    float s = 0;
    for (;;) {
      s = (u + x) * 0.5f;
      // Stops once the midpoint moves by less than 1e-5. Starting from the whole of [0, 1], the
      // moves are 1/4, 1/8 and so on, which ends it at the 17th midpoint.
      if (std::fabs(static_cast<double>(s) - previous) < 1e-5) break;
      const float gs = g(s);
      if (gs == 0) break;
      if (gu * gs > 0) {
        u = s;
        gu = gs;
      } else if (gx * gs > 0) {
        x = s;
        gx = gs;
      } else {
        break;
      }
      previous = s;
    }
    const PointF p = at(s);
    float r = 0;
    bool haveR = false;
    // The larger component of w is the divisor, which keeps r accurate for steep and flat lines
    // alike.
    if (std::fabs(w.y) > std::fabs(w.x)) {
      if (std::fabs(static_cast<double>(w.y)) > 1e-10) {
        r = (p.y - from.y) / w.y;
        haveR = true;
      }
    } else if (std::fabs(static_cast<double>(w.x)) > 1e-10) {
      r = (p.x - from.x) / w.x;
      haveR = true;
    }
    // So far the line counted as endless; r between 0 and 1 keeps only crossings within the
    // segment. The stored place is computed from the segment, not from the curve, so it lies on
    // the line even though s is approximate.
    if (haveR && r >= 0 && r <= 1) found.push_back({{from.x + r * w.x, from.y + r * w.y}, s});
  }
  if (found.empty()) return {};
  return found;
}

std::vector<Position> CubicBezierLocationsWithinRange(const Section& section, const PointF& point,
                                                      const float& tolerance) {
  const PointF p0 = section[0], p1 = section[1], p2 = section[2], p3 = section[3];
  const PointF c3 = p3 - Scaled(p2, 3) + Scaled(p1, 3) - p0;
  const PointF c2 = Scaled(p2, 3) - Scaled(p1, 6) + Scaled(p0, 3);
  const PointF c1 = Scaled(p1, 3) - Scaled(p0, 3);
  const PointF c0 = p0;
  const PointF d = c0 - point;
  // (B(t) - P) . B'(t): zero where the distance to the point is smallest or largest.
  const float k5 = 3 * Dot(c3, c3);
  const float k4 = 5 * Dot(c3, c2);
  const float k3 = 4 * Dot(c3, c1) + 2 * Dot(c2, c2);
  const float k2 = 3 * Dot(c2, c1) + 3 * Dot(c3, d);
  const float k1 = Dot(c1, c1) + 2 * Dot(c2, d);
  const float k0 = Dot(c1, d);
  const std::function<float(float)> f = [=](float t) {
    return k5 * t * t * t * t * t + k4 * t * t * t * t + k3 * t * t * t + k2 * t * t + k1 * t + k0;
  };
  // The second argument is ignored, so the width alone decides.
  const std::function<bool(float, float)> narrow = [](float width, float) { return width < kRootWidth; };

  std::vector<Position> found;
  for (int j = 0; j < 64; ++j) {
    const float t0 = static_cast<float>(j) / 64.0f;
    const float t1 = static_cast<float>(j + 1) / 64.0f;
    // Zero is allowed, so a root exactly on a sample is accepted. One at t = 0.5 = 32/64 belongs
    // to intervals 31 and 32 and appears twice until StoreSectionPositions removes the repeat.
    if (!(f(t0) * f(t1) <= 0)) continue;
    const Maths::RootByBisection root = Maths::FindRootByBisectionMethod(f, t0, t1, 20, narrow, narrow);
    if (!root.found) continue;
    const float t = root.root;
    const float bx = c3.x * t * t * t + c2.x * t * t + c1.x * t + c0.x;
    const float by = c3.y * t * t * t + c2.y * t * t + c1.y * t + c0.y;
    const double dx = bx - point.x, dy = by - point.y;
    // Strictly closer, so a tolerance of 0 finds nothing. The squares are compared in double
    // precision, which spares a square root.
    if (!(dx * dx + dy * dy < static_cast<double>(tolerance) * tolerance)) continue;
    // The stored place is evaluated again with the Bernstein weights, which yield exactly p0 at t
    // = 0 and p3 at t = 1.
    const float u = 1 - t;
    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    found.push_back(
        {{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y}, t});
  }
  return found;
}

CutPositionMap collectAllLineCutPositions(const std::vector<PointF>& points, bool closed, const PointF& from,
                                          const PointF& to, float snap) {
  CutPositionMap map;
  const std::size_t n = points.size();
  // Adding to s instead of subtracting from the unsigned n keeps the test right for short lists:
  // below six points the loop does not run.
  for (std::size_t s = 0; s + 5 < n; s += 3) {
    const PointF start = points[s + 1], end = points[s + 4];
    std::vector<Position> list;
    // An inner anchor on the line: a crossing there sits on a break point of both its
    // sections and would not be found.
    if (s != 0 && LiesOnSegment(start, from, to)) list.push_back({start, 0.0f});
    if (const auto crossings = LineIntersectCubicBezierSection(from, to, SectionAt(points, s))) {
      // The start anchor was pushed before these, so the list stays in rising t.
      for (const Position& p : *crossings) list.push_back(Snapped(p, start, end, snap));
    }
    StoreSectionPositions(map, s, std::move(list), n, closed);
  }
  return map;
}

// The tolerance is a non-const reference but is only read here; a caller needs a variable to pass,
// and its value stays as it was.
CutPositionMap collectAllPointCutPositions(const std::vector<PointF>& points, bool closed, PointF point,
                                           float& tolerance, float snap) {
  CutPositionMap map;
  const std::size_t n = points.size();
  for (std::size_t s = 0; s + 5 < n; s += 3) {
    const PointF start = points[s + 1], end = points[s + 4];
    std::vector<Position> list = CubicBezierLocationsWithinRange(SectionAt(points, s), point, tolerance);
    for (Position& p : list) p = Snapped(p, start, end, snap);
    StoreSectionPositions(map, s, std::move(list), n, closed);
  }
  return map;
}

std::vector<Position> collectCutPositionsForSection(const CutPositionMap& map, std::size_t key) {
  const auto entry = map.find(key);
  return entry == map.end() ? std::vector<Position>() : entry->second;
}

optional<RectF> GetBoundsOfKyvBezierCurve(const std::vector<PointF>& points) {
  if (points.size() < 6) return {};
  static constexpr StatesBezierPoint kPattern[3] = {StatesBezierPoint::Handle, StatesBezierPoint::Smooth,
                                                    StatesBezierPoint::Handle};
  std::vector<StatesBezierPoint> states(points.size());
  for (std::size_t i = 0; i < states.size(); ++i) states[i] = kPattern[i % 3];
  CKyvBezierPath path;  // default line: visible, width 5
  // The 2.5 margin follows from the default line, half of its width 5 on each side; another
  // default width would shift both MayTouch tests.
  path.AddCurveWithPointTriples(points.data(), states.data(), points.size());
  return GetBoundBoxT(path, true, CMatrix3x3());
}

bool PointCutMayTouch(const std::vector<PointF>& points, const PointF& point, float tolerance) {
  const optional<RectF> bounds = GetBoundsOfKyvBezierCurve(points);
  if (!bounds) return false;
  // Bounds starting at x = 10 with width 20 and a tolerance of 2 accept 8 <= point.x < 32.
  const float x = bounds->x - tolerance, y = bounds->y - tolerance;
  const float width = bounds->width + 2 * tolerance, height = bounds->height + 2 * tolerance;
  return x <= point.x && point.x < x + width && y <= point.y && point.y < y + height;
}

bool LineCutMayTouch(const std::vector<PointF>& points, const PointF& from, const PointF& to) {
  const optional<RectF> bounds = GetBoundsOfKyvBezierCurve(points);
  return bounds && Maths::LineCrossRectangle(from, to, *bounds);
}

CCurve<StatesBezierPoint> makeBezierCurveData(const std::vector<PointF>& points,
                                              const std::vector<StatesCornerNonCorner>& states) {
  // The curve kernel's types: 1 a corner, 0 a curve point. A point without a state is a
  // corner, as the drawing code reads it.
  std::vector<int> types(points.size(), 1);
  // Stops at the shorter list, so surplus states are ignored and points without one keep the
  // preset 1.
  for (std::size_t i = 0; i < points.size() && i < states.size(); ++i)
    types[i] = states[i] == StatesCornerNonCorner::Corner ? 1 : 0;
  const Maths::CKyvBezierCurve bezier =
      Maths::CKyvBezierCurve::MakeFromKyvCurve(points.data(), types.data(), points.size());
  std::vector<PointF> tripled;
  std::vector<StatesBezierPoint> tripledStates;
  for (const Maths::PointTriple& triple : bezier.pointTriples) {
    tripled.insert(tripled.end(), {triple.controlIn, triple.point, triple.controlOut});
    tripledStates.push_back(StatesBezierPoint::Handle);
    const auto kind = static_cast<int>(triple.type);
    // A type outside 3 to 5 adds no state, which leaves the states one short. Two triples with one
    // such type give six points but five states, and the size check below then returns an empty
    // curve rather than a misaligned one.
    if (kind >= 3 && kind <= 5) tripledStates.push_back(static_cast<StatesBezierPoint>(kind));
    tripledStates.push_back(StatesBezierPoint::Handle);
  }
  CCurve<StatesBezierPoint> result;
  if (tripledStates.size() == tripled.size() && tripled.size() % 3 == 0) {
    result.m_points = tripled;
    result.m_states = tripledStates;
  }
  return result;
}

}  // namespace KyvSoftware::RorodIdev
