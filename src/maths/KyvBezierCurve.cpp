/*
 * Holds a curve as a list of anchors, each with an incoming and an outgoing control point, and
 * converts it from and to point lists with a flag per point. MakeFromKyvCurve cuts a cubic Bezier
 * chain into triples; GetPolyCubicBezierPointsF lays them out as a chain again, and rounding,
 * measuring and ConvertToKyvCurve build on that layout. The editing methods change the triples in
 * place. Smooth and Symmetric anchors have their handles realigned, mostly through
 * UpdateControlPoint, while Corner anchors leave theirs independent.
 */
#include "maths/KyvBezierCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "fundamentals/Optional.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PolyBezierFlattening.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

constexpr float kTension = 0.6f;
constexpr float kSingleAnchorSpread = 10.0f;
constexpr float kInsertedHandleLength = 5.0f;

PointF operator*(PointF p, float k) { return {p.x * k, p.y * k}; }
PointF Twice(PointF p) { return {2.0f * p.x, 2.0f * p.y}; }
PointF Midpoint(PointF a, PointF b) { return (a + b) * 0.5f; }
float Length(PointF v) { return std::hypot(v.x, v.y); }

bool IsCouplingType(EPointTripleType type) {
  return type == EPointTripleType::Smooth || type == EPointTripleType::Symmetric;
}

// Recomputes the target control point from the other one by the coupling type.
void UpdateControlPoint(PointTriple& triple, EPointTripleIndex target, optional<EPointTripleType> given) {
  // A type passed in takes precedence over the one stored in the triple.
  const EPointTripleType type = given.has_value() ? *given : triple.type;
  if (target == EPointTripleIndex::Anchor || type == EPointTripleType::Corner) return;
  PointF& moved = target == EPointTripleIndex::ControlOut ? triple.controlOut : triple.controlIn;
  const PointF& source = target == EPointTripleIndex::ControlOut ? triple.controlIn : triple.controlOut;
  const PointF& point = triple.point;
  if (type == EPointTripleType::Symmetric) {
    // Mirrors the source through the anchor: anchor (10, 10) and source (13, 14) give (7, 6).
    moved = Twice(point) - source;
  } else if (type == EPointTripleType::Smooth) {
    // A source lying on the anchor has no direction and would bring a division by zero, so the
    // target stays put.
    if (source == point) return;
    const PointF toTarget = point - moved, toSource = point - source;
    const float targetLength = static_cast<float>(std::hypot(double(toTarget.x), double(toTarget.y)));
    const float sourceLength = static_cast<float>(std::hypot(double(toSource.x), double(toSource.y)));
    // Opposite to the source, but at the target's own distance: anchor (10, 10), source (13, 14)
    // at distance 5 and a target at distance 10 give a factor of 2 and the result (4, 2).
    moved = point + toSource * (targetLength / sourceLength);
  }
}

}  // namespace

// Gives an empty curve for null arrays, fewer than two points or a count that does not fit in
// unsigned. Of types, only zero or nonzero matters; nonzero marks a corner.
CKyvBezierCurve CKyvBezierCurve::MakeFromKyvCurve(const PointF* points, const int* types, std::size_t count) {
  CKyvBezierCurve curve;
  if (points == nullptr || types == nullptr || count < 2 || count > std::numeric_limits<unsigned>::max())
    return curve;
  const std::vector<PointF> b = KyvCurveToPolyCubicBezier(
      [points](unsigned i) { return points[i]; }, [types](unsigned i) { return types[i] != 0; },
      static_cast<unsigned>(count), kTension);
  const std::size_t size = b.size();
  // A chain of m cubics has 3m + 1 points: the start, then two controls and an end for each. Other
  // sizes cannot be cut into triples.
  if (size < 4 || size % 3 != 1) return curve;

  std::vector<PointTriple>& triples = curve.pointTriples;
  triples.reserve(size / 3 + 1);
  // The first anchor has one handle in the chain. A corner puts the other on the anchor itself;
  // otherwise it is the mirror image, so b[0] = (0, 0) and b[1] = (3, 1) give (-3, -1). The last
  // anchor is treated likewise.
  if (types[0] != 0)
    triples.push_back({EPointTripleType::Corner, b[0], b[0], b[1]});
  else
    triples.push_back({EPointTripleType::Smooth, b[0] - (b[1] - b[0]), b[0], b[1]});

  for (std::size_t i = 2; i < size - 2; i += 3) {
    const PointF &in = b[i], &point = b[i + 1], &out = b[i + 2];
    // Number of the anchor at b[i + 1]: i = 2 gives 1, i = 5 gives 2. The test k < count below
    // keeps the read of types in range if the chain holds more anchors than the input has points.
    const std::size_t k = (i + 1) / 3;
    // A handle lying on its anchor has no direction to keep in line, so it makes a corner even
    // without a flag. Symmetric needs the anchor to be the midpoint of its handles by exact float
    // comparison.
    EPointTripleType type = EPointTripleType::Smooth;
    if ((k < count && types[k] != 0) || in == point || out == point)
      type = EPointTripleType::Corner;
    else if (2.0f * point.y == in.y + out.y && 2.0f * point.x == in.x + out.x)
      type = EPointTripleType::Symmetric;
    triples.push_back({type, in, point, out});
  }

  const PointF &in = b[size - 2], &point = b[size - 1];
  if (types[count - 1] != 0)
    triples.push_back({EPointTripleType::Corner, in, point, point});
  else
    triples.push_back({EPointTripleType::Smooth, in, point, point + (point - in)});
  return curve;
}

CKyvBezierCurve CKyvBezierCurve::MakeFromKyvCurve(const PointI* points, const int* types, std::size_t count) {
  // Checked here because the loop below reads the points; null types and a short count are left to
  // the float overload.
  if (points == nullptr) return {};
  std::vector<PointF> converted;
  converted.reserve(count);
  for (std::size_t i = 0; i < count; ++i) converted.push_back(ToPointF(points[i]));
  return MakeFromKyvCurve(converted.data(), types, count);
}

// Three triples give 7 points when open: anchor, out, in, anchor, out, in, anchor. Closing adds 3
// for the cubic from the last anchor back to the first. The first incoming and last outgoing
// handles appear only when closed.
std::vector<PointF> CKyvBezierCurve::GetPolyCubicBezierPointsF(bool closed,
                                                               std::vector<std::size_t>* cornerIndices) const {
  std::vector<PointF> result;
  const std::size_t n = pointTriples.size();
  if (n < 2) return result;
  if (cornerIndices != nullptr) cornerIndices->clear();
  result.reserve(3 * n + 4);
  for (std::size_t k = 0; k < n; ++k) {
    const PointTriple& t = pointTriples[k];
    if (k > 0) result.push_back(t.controlIn);
    // Read before the push, so it is the index the anchor is about to get.
    if (t.type == EPointTripleType::Corner && cornerIndices != nullptr) cornerIndices->push_back(result.size());
    result.push_back(t.point);
    if (k + 1 < n) result.push_back(t.controlOut);
  }
  if (closed) {
    result.push_back(pointTriples.back().controlOut);
    result.push_back(pointTriples.front().controlIn);
    // The first anchor ends the closing cubic as well, but is not listed as a corner a second
    // time.
    result.push_back(pointTriples.front().point);
  }
  return result;
}

std::vector<PointI> CKyvBezierCurve::GetPolyCubicBezierPointsI(bool closed,
                                                               std::vector<std::size_t>* cornerIndices) const {
  const std::vector<PointF> points = GetPolyCubicBezierPointsF(closed, cornerIndices);
  std::vector<PointI> result;
  result.reserve(points.size());
  // One output per input in the same order, so the corner indices hold for the rounded points too.
  for (const PointF& p : points) result.push_back({RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)});
  return result;
}

namespace {

int ScaledBack(int v, int step) {
  // Multiplied in 64 bits, then clamped: 1500000000 with step 2 gives 3000000000, which becomes
  // the largest int instead of wrapping.
  const std::int64_t scaled = std::int64_t{v} * step;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Returns the smallest power of two that brings the root of the summed squares within
// kFittingPixelBudget. A root of three times the budget gives 4: the ratio of squares goes from 9
// to 2.25 to 0.5625. The result is 0 when the sum is not finite or a step above 2^29 would be
// needed.
int FittingStep(const std::vector<double>& curvePixels) {
  double squares = 0;
  for (double pixels : curvePixels) squares += pixels * pixels;
  if (!std::isfinite(squares)) return 0;
  const double budget = kFittingPixelBudget * kFittingPixelBudget;
  int step = 1;
  // Halving the coordinates quarters the squares.
  while (squares > budget) {
    if (step >= (1 << 29)) return 0;
    step *= 2;
    squares /= 4;
  }
  return step;
}

// Measures the same rounded points that ConvertToKyvCurve measures before it scales them.
double CKyvBezierCurve::PixelBound(bool closed) const {
  return PolyBezierPixelBound(GetPolyCubicBezierPointsI(closed, nullptr));
}

std::pair<std::vector<PointI>, std::vector<int>> CKyvBezierCurve::ConvertToKyvCurve(bool closed,
                                                                                     int leastStep) const {
  std::vector<std::size_t> cornersIn, cornersOut;
  std::vector<PointI> bezier = GetPolyCubicBezierPointsI(closed, &cornersIn);
  // Past the pixel budget the curve is fitted on a coarser lattice and scaled back, so that
  // its size alone cannot make the fitting take minutes and gigabytes.
  const int budgetStep = PixelLineStep(PolyBezierPixelBound(bezier));
  // Either condition returns an empty pair without fitting.
  if (budgetStep == 0 || leastStep < 1) return {};
  const int step = std::max(budgetStep, leastStep);
  // The points are changed in place and none is dropped, so cornersIn still matches them. With
  // step 4 a coordinate of 1001 becomes 250 and returns as 1000, so the result lies on multiples
  // of the step unless clamped.
  if (step > 1)
    for (PointI& p : bezier)
      p = {RoundHalfAwayFromZero(static_cast<double>(p.x) / step), RoundHalfAwayFromZero(static_cast<double>(p.y) / step)};
  const std::vector<PointI> pixels =
      PolyBezierToPolyline(bezier, true, closed, {}, InputOutputCornerIndices{&cornersIn, &cornersOut});
  std::pair<std::vector<PointI>, std::vector<int>> result;
  GetControlPointsFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), result.first, result.second,
                                ReduceControlPointsPrecision::Medium, &cornersOut);
  if (step > 1)
    for (PointI& p : result.first) p = {ScaledBack(p.x, step), ScaledBack(p.y, step)};
  return result;
}

// On an empty curve this does nothing, whereas a bad index into a non-empty one throws.
void CKyvBezierCurve::MovePoint(std::size_t index, EPointTripleIndex which, const PointF& position) {
  if (pointTriples.empty()) return;
  if (index >= pointTriples.size())
    throw std::out_of_range("attempt to update a not-exist bezier curve node");
  PointTriple& t = pointTriples[index];
  MovePointWithGivenType(index, which, position, t.type);
}

// The given type steers the coupling for this move alone; the type stored in the triple is not
// changed.
void CKyvBezierCurve::MovePointWithGivenType(std::size_t index, EPointTripleIndex which, const PointF& position,
                                             EPointTripleType type) {
  if (pointTriples.empty()) return;
  if (index >= pointTriples.size())
    throw std::out_of_range("attempt to update a not-exist bezier curve node");
  PointTriple& t = pointTriples[index];
  switch (which) {
    case EPointTripleIndex::ControlOut:
      t.controlOut = position;
      UpdateControlPoint(t, EPointTripleIndex::ControlIn, type);
      break;
    case EPointTripleIndex::ControlIn:
      t.controlIn = position;
      UpdateControlPoint(t, EPointTripleIndex::ControlOut, type);
      break;
    case EPointTripleIndex::Anchor: {
      if (position == t.point) break;
      // All three points shift by one offset, so the handles keep their direction and length from
      // the anchor and need no coupling.
      const PointF offset = position - t.point;
      t.controlIn = t.controlIn + offset;
      t.point = t.point + offset;
      t.controlOut = t.controlOut + offset;
      break;
    }
  }
}

// Returns false, changing nothing, when an anchor already lies exactly at position. Otherwise the
// new anchor goes into the segment whose flattened curve passes nearest. It sits at position
// itself, not at the nearest point of the curve, and the neighbours' handles are left as they are.
bool CKyvBezierCurve::InsertPoint(const PointF& position, EPointTripleType type) {
  for (const PointTriple& t : pointTriples)
    if (t.point == position) return false;
  const PointTriple inserted{type, position, position, position};
  // Below two anchors there is no segment to search, so the point is appended with both handles on
  // it.
  if (pointTriples.size() < 2) {
    pointTriples.push_back(inserted);
    return true;
  }

  double best = std::numeric_limits<double>::max();
  PointF direction{0.0f, 0.0f};
  bool chosen = false;
  std::size_t segment = 0;
  // Covers the segments between consecutive anchors and stops at distance 0, since nothing can be
  // nearer. The strict comparisons below let the earlier segment win a tie.
  for (std::size_t k = 0; k + 1 < pointTriples.size() && best != 0.0; ++k) {
    const PointTriple &from = pointTriples[k], &to = pointTriples[k + 1];
    auto [points, vectors] = PolyBezierToPolylineAndVectors({from.point, from.controlOut, to.controlIn, to.point});
    for (PointF& v : vectors) {
      const float length = Length(v);
      // Unit vectors make kInsertedHandleLength the actual handle length. A zero vector stays
      // zero, which would put both handles on position.
      if (length != 0.0f) v = {v.x / length, v.y / length};
    }
    if (points.empty()) continue;
    if (points.size() == 1) {
      const PointF d = position - points[0];
      const float distance = static_cast<float>(std::hypot(double(d.x), double(d.y)));
      if (distance < best) {
        best = distance;
        direction = vectors[0];
        segment = k;
        chosen = true;
      }
      continue;
    }
    for (std::size_t u = 0; u + 1 < points.size() && best != 0.0; ++u) {
      const double ax = points[u].x, ay = points[u].y, bx = points[u + 1].x, by = points[u + 1].y;
      const double ex = bx - ax, ey = by - ay;
      double nx = ax, ny = ay;
      // Projects position onto this piece and limits the result to its ends: from (0, 0) to (10,
      // 0), position (4, 3) gives t = 0.4, nearest point (4, 0) and distance 3. Coinciding ends
      // would divide by zero, so the start point stands in.
      if (!(points[u] == points[u + 1])) {
        const double t = ((position.x - ax) * ex + (position.y - ay) * ey) / (ex * ex + ey * ey);
        if (t >= 1.0) {
          nx = bx;
          ny = by;
        } else if (t > 0.0) {
          nx = ax + t * ex;
          ny = ay + t * ey;
        }
      }
      const double distance = std::hypot(position.x - nx, position.y - ny);
      if (distance < best) {
        best = distance;
        direction = vectors[u];
        segment = k;
        chosen = true;
      }
    }
  }

  // Without a usable distance from any segment, the anchor goes to the end of the list.
  if (!chosen) {
    pointTriples.push_back(inserted);
    return true;
  }
  PointTriple anchor = inserted;
  if (type != EPointTripleType::Corner) {
    anchor.controlIn = position - direction * kInsertedHandleLength;
    anchor.controlOut = position + direction * kInsertedHandleLength;
  }
  // Segment k runs from anchor k to anchor k + 1, so the new anchor takes index k + 1.
  pointTriples.insert(pointTriples.begin() + static_cast<std::ptrdiff_t>(segment + 1), anchor);
  return true;
}

void CKyvBezierCurve::ChangeType(std::size_t index, EPointTripleType type) {
  if (index >= pointTriples.size())
    throw std::out_of_range("attempt to change type of a not-exist bezier curve node");
  PointTriple& t = pointTriples[index];
  if (t.type == type) return;
  t.type = type;
  // A Corner accepts handles in any position, so storing the type was enough.
  if (!IsCouplingType(type)) return;

  const PointF p = t.point;
  if (pointTriples.size() == 1) {
    // With no handle to take a direction from, they are spread horizontally: an anchor at (50, 50)
    // gets (40, 50) and (60, 50).
    if (t.controlIn == p && t.controlOut == p) {
      t.controlIn.x -= kSingleAnchorSpread;
      t.controlOut.x += kSingleAnchorSpread;
    } else if (t.controlIn == p) {
      UpdateControlPoint(t, EPointTripleIndex::ControlIn, type);
    } else {
      UpdateControlPoint(t, EPointTripleIndex::ControlOut, type);
    }
    return;
  }

  // in runs from its control point to the anchor, out from the anchor to its own, so handles on
  // opposite sides have a positive dot product. With the anchor at (0, 0), controlOut (10, 0) and
  // controlIn (4, 0) give -40: the same side.
  const PointF out = t.controlOut - p, in = p - t.controlIn;
  const float cross = out.x * in.y - out.y * in.x;
  if (!(t.controlIn == p) && !(t.controlOut == p) && std::fabs(double(cross)) < 1e-5) {
    // Handles on one line. Symmetric mirrors; Smooth turns a handle that lies on the
    // same side as the other one across the anchor, keeping its length.
    const bool sameSide = out.x * in.x + out.y * in.y < 0.0f;
    if (type == EPointTripleType::Symmetric || sameSide) UpdateControlPoint(t, EPointTripleIndex::ControlOut, type);
    return;
  }

  // A handle on the anchor, or a bend: rebuild both handles from the neighbours.
  if (index == 0) {
    // An end anchor has a single neighbour to aim at, and Smooth and Symmetric get the same
    // mirrored pair. Anchor (0, 0) and neighbouring handle (20, 10) give (10, 5) and (-10, -5).
    t.controlOut = Midpoint(p, pointTriples[1].controlIn);
    t.controlIn = Twice(p) - t.controlOut;
    return;
  }
  if (index + 1 == pointTriples.size()) {
    t.controlIn = Midpoint(pointTriples[index - 1].controlOut, p);
    t.controlOut = Twice(p) - t.controlIn;
    return;
  }
  const PointTriple &previous = pointTriples[index - 1], &next = pointTriples[index + 1];
  // The new handles run parallel to the line from a to b. Where the two neighbouring handles
  // coincide, the neighbouring anchors replace them one at a time; if that gives no line either,
  // the outgoing handle is derived from the incoming one, which avoids dividing by a zero chord.
  PointF a = previous.controlOut, b = next.controlIn;
  if (a == b) a = previous.point;
  if (a == b) b = next.point;
  if (a == b) {
    UpdateControlPoint(t, EPointTripleIndex::ControlOut, type);
    return;
  }
  const float chord = Length(b - a);
  const PointF u = {(b - a).x / chord, (b - a).y / chord};
  // Example with a = (0, 0), b = (50, 0) and the anchor at (18, 24), which is 30 from a and 40
  // from b. Smooth takes half of each distance: out (38, 24), in (3, 24). Symmetric takes a
  // quarter of the chord, 12.5, both ways: out (30.5, 24), in (5.5, 24).
  if (type == EPointTripleType::Smooth) {
    t.controlOut = p + u * Length(b - p) * 0.5f;
    t.controlIn = p - u * Length(a - p) * 0.5f;
  } else {
    t.controlOut = p + u * chord * 0.25f;
    t.controlIn = p - u * chord * 0.25f;
  }
}

// Types must match exactly, coordinates to within 1e-5. From 128 up, neighbouring floats lie
// further apart than that, so there only equal values pass. Being tolerant, the relation is not
// transitive and does not suit hashing.
bool CKyvBezierCurve::operator==(const CKyvBezierCurve& other) const {
  if (pointTriples.size() != other.pointTriples.size()) return false;
  auto near = [](PointF a, PointF b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f; };
  for (std::size_t i = 0; i < pointTriples.size(); ++i) {
    const PointTriple &a = pointTriples[i], &b = other.pointTriples[i];
    if (a.type != b.type || !near(a.controlIn, b.controlIn) || !near(a.point, b.point) ||
        !near(a.controlOut, b.controlOut))
      return false;
  }
  return true;
}

// Returns the incoming handle first, then the outgoing one. Both lie on a line through position
// parallel to the one joining the two neighbours; for a type without coupling both equal position.
std::pair<PointF, PointF> DetermineKyvBezierCurveInsertPositions(const PointF& position, const PointTriple& previous,
                                                                 const PointTriple& next, EPointTripleType type) {
  if (!IsCouplingType(type)) return {position, position};
  const float toPrevious = Length(previous.point - position);
  const float toNext = Length(next.point - position);
  auto orTiny = [](PointF v, PointF fallback) {
    // Neighbours that nearly coincide give no dependable direction, and along would divide by a
    // length near zero, so the handles then point left and right.
    return std::fabs(v.x) < 0.001f && std::fabs(v.y) < 0.001f ? fallback : v;
  };
  const PointF backward = orTiny(previous.point - next.point, PointF{-1.0f, 0.0f});
  const PointF forward = orTiny(next.point - previous.point, PointF{1.0f, 0.0f});
  // A third of the distance to the neighbour, but at least 10: neighbours at distances 60 and 15
  // give lengths 20 and 10. Symmetric then uses the shorter, 10, on both sides.
  float inLength = std::max(30.0f, toPrevious) / 3.0f;
  float outLength = std::max(30.0f, toNext) / 3.0f;
  if (type == EPointTripleType::Symmetric) inLength = outLength = std::min(outLength, inLength);
  auto along = [](PointF v, float length) {
    const float unit = Length(v);
    return PointF{v.x * length / unit, v.y * length / unit};
  };
  return {position + along(backward, inLength), position + along(forward, outLength)};
}

}  // namespace KyvSoftware::Maths
