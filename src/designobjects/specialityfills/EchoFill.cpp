/*
 * Turns a shape's contours into echo rings by offsetting its polygons at growing distances.
 * SetShapeInfo checks and stores the contours and turns the first one to its start index;
 * MakeEchoFillPixelLines then reads that state without changing it. Each contour with points is
 * traced twice there: as a pixel line, for the outline output and the bounds, and as a polygon,
 * which the offsetting works on. Every step offsets those same polygons by a larger multiple of
 * the gap instead of the ring before, so rounding in one ring does not carry over to the next.
 */
#include "designobjects/specialityfills/EchoFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "designobjects/engines/CurveRep.h"
#include "maths/KyvCurve2.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;
using CommonTypes::RectI;
using ShapeListObjects::CurveTypeOf;
using ShapeListObjects::ECurvePointType;
using ShapeListObjects::ECurveType;
using Ring = std::vector<PointI>;

// Offsets leaving less than this are dropped, shapes and holes alike.
constexpr float kMinimumArea = 30.0f;

// Inserts, before every diagonal step, the corner pixel with the x before and the y after.
Ring FourConnected(const Ring& line) {
  Ring out;
  out.reserve(line.size() * 2);
  for (const PointI& p : line) {
    // A step from (0,0) to (1,1) gets (0,1) in between. One point is added however long the step
    // is, so the result is 4-connected only for a line that moves at most one pixel at a time.
    if (!out.empty() && out.back().x != p.x && out.back().y != p.y) out.push_back({out.back().x, p.y});
    out.push_back(p);
  }
  return out;
}

float SignedArea(const Ring& ring) {
  return Maths::AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), false);
}

// One contour as the engine traces it: corner/curve contours closed, kinds as ints.
struct Contour {
  // Needs n of at least 1, because the first kind alone decides the form of the whole contour.
  Contour(const PointI* first, const ECurvePointType* kind, std::size_t n)
      : form(CurveTypeOf(kind[0])), points(first, first + n), kinds(kind, kind + n) {
    // Corner/curve contours are closed by SetShapeInfo only when the first contour is of that
    // form, so one that follows a Bezier outline is closed here.
    if (form == ShapeListObjects::eKyvCurve && !(points.back() == points.front())) {
      points.push_back(points.front());
      kinds.push_back(kinds.front());
    }
    // Filled after the closing point is added, so that it has as many entries as points.
    intKinds.assign(kinds.begin(), kinds.end());
  }

  Maths::CKyvCurve2 Curve() const {
    return {points.data(), {}, intKinds.data(), static_cast<std::uint32_t>(points.size()), 0};
  }

  Ring PixelLine(bool sections) const {
    switch (form) {
      case ShapeListObjects::eKyvCurve:
        if (sections) return Maths::ToPixelline(Curve().ToCurveSections());
        return Maths::KyvCurveToPixels(points.data(), intKinds.data(),
                                       static_cast<int>(points.size()), nullptr);
      case ShapeListObjects::eBezierCurve:
        return Bezier().Polyline(true).first;
      default:
        return {};
    }
  }

  Ring Polygon() const {
    switch (form) {
      case ShapeListObjects::eKyvCurve:
        return Maths::ToPolygon(Curve().ToCurveSections(), {false, 1, true, 0.25f});
      case ShapeListObjects::eBezierCurve: {
        Ring polygon = Bezier().Polyline(false).first;
        // Only neighbouring repeats are dropped; a last point equal to the first stays.
        polygon.erase(std::unique(polygon.begin(), polygon.end()), polygon.end());
        return polygon;
      }
      default:
        return {};
    }
  }

  ShapeListObjects::CCurveRep Bezier() const {
    return ShapeListObjects::CCurveRep(points.data(), {nullptr, kinds.data()}, points.size(), true);
  }

  ECurveType form;
  Ring points;
  std::vector<ECurvePointType> kinds;
  std::vector<int> intKinds;
};

Maths::EJoinType JoinOfStyle(std::int32_t style) {
  switch (style) {
    case CEchoFill::eMitred:
      return Maths::eJoinTypeMiter;
    case CEchoFill::eSquare:
      return Maths::eJoinTypeSquare;
    default:
      return Maths::eJoinTypeRound;
  }
}

}  // namespace

bool CEchoFill::SetShapeInfo(const std::vector<PointI>& points, const std::vector<ECurvePointType>& kinds,
                             const std::vector<std::int32_t>& sizes, std::int32_t startIndex,
                             std::int32_t endIndex) {
  // All checks come before the first assignment, so a refused call leaves the earlier shape in
  // place. The sum is 64 bits wide and compared after each size, so large sizes cannot wrap round
  // into an acceptable total.
  if (points.size() != kinds.size() || kinds.empty() || sizes.empty()) return false;
  std::int64_t total = 0;
  for (const std::int32_t size : sizes) {
    total += size;
    if (size < 0 || total > static_cast<std::int64_t>(points.size())) return false;
  }
  m_points = points;
  m_kinds = kinds;
  m_sizes = sizes;
  m_startIndex = startIndex;
  m_endIndex = endIndex;
  switch (CurveTypeOf(m_kinds[0])) {
    case ShapeListObjects::eKyvCurve:
      CloseAndTurnCornerCurveShape();
      break;
    case ShapeListObjects::eBezierCurve:
      TurnBezierShape();
      break;
    default:
      break;
  }
  return true;
}

void CEchoFill::CloseAndTurnCornerCurveShape() {
  std::size_t offset = 0;
  for (std::int32_t& size : m_sizes) {
    const auto n = static_cast<std::size_t>(size);
    if (n > 0 && CurveTypeOf(m_kinds[offset]) == ShapeListObjects::eKyvCurve &&
        !(m_points[offset + n - 1] == m_points[offset])) {
      const PointI first = m_points[offset];
      const ECurvePointType firstKind = m_kinds[offset];
      // The insertion moves all later contours up by one. Raising size through the reference keeps
      // the offset in step: a contour of 4 points at offset 0 becomes 5 long and the next begins
      // at 5.
      m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(offset + n), first);
      m_kinds.insert(m_kinds.begin() + static_cast<std::ptrdiff_t>(offset + n), firstKind);
      ++size;
    }
    offset += static_cast<std::size_t>(size);
  }

  // The closing point is the first again; the indices come from object records, so one
  // outside the contour counts as its start rather than turning the list past its end.
  const std::int32_t f = m_sizes[0];
  // With f = 5 the indices 0 to 3 are accepted. An empty first contour accepts none, so the start
  // becomes 0 and the method returns before f - 1 is used as a position.
  const auto onContour = [f](std::int32_t i) { return i >= 0 && i < f - 1; };
  if (!onContour(m_startIndex)) m_startIndex = 0;
  if (!onContour(m_endIndex)) m_endIndex = 0;
  const std::int32_t s = m_startIndex;
  if (s == 0) return;
  // Only the f - 1 distinct points turn; the closing point is then written anew. A B C D A with
  // start 2 becomes C D A B C, and an end index of 1 goes to -1 and then to 3, where B now stands.
  std::rotate(m_points.begin(), m_points.begin() + s, m_points.begin() + (f - 1));
  std::rotate(m_kinds.begin(), m_kinds.begin() + s, m_kinds.begin() + (f - 1));
  m_points[static_cast<std::size_t>(f - 1)] = m_points[0];
  // The start may have been a curve point. Both copies of it become corners, so the contour begins
  // and ends at a corner.
  m_kinds[0] = ShapeListObjects::eCornerPoint;
  m_kinds[static_cast<std::size_t>(f - 1)] = ShapeListObjects::eCornerPoint;
  m_endIndex -= s;
  if (m_endIndex < 0) m_endIndex += f - 1;
  m_startIndex = 0;
}

void CEchoFill::TurnBezierShape() {
  const std::int32_t f = m_sizes[0];
  // The last anchor repeating the first is the first.
  if (f >= 3 && m_points[static_cast<std::size_t>(f - 2)] == m_points[1]) {
    if (m_startIndex == f - 2) m_startIndex = 1;
    if (m_endIndex == f - 2) m_endIndex = 1;
  }
  // Index 0 (the first in-control) would turn the list backwards past its start; it and
  // an index outside the contour count as the first anchor.
  if (m_startIndex < 1 || m_startIndex > f - 1) m_startIndex = 1;
  if (m_endIndex < 0 || m_endIndex > f - 1) m_endIndex = 0;
  const std::int32_t s = m_startIndex;
  // A first contour of up to two points has been given start 1 by the tests above, so the turn
  // below works on at least two elements.
  if (s == 1) return;
  std::rotate(m_points.begin(), m_points.begin() + (s - 1), m_points.begin() + (f - 1));
  std::rotate(m_kinds.begin(), m_kinds.begin() + (s - 1), m_kinds.begin() + (f - 1));
  m_endIndex = m_endIndex - s <= -2 ? m_endIndex - s + f : m_endIndex - s + 1;
  m_startIndex = 1;
}

// Adds up the larger of the x and y distances between neighbouring points, about the pixels of a
// traced line: (0,0) to (30,40) counts 40. Jumps between contours are not counted, and for Bezier
// contours the control points are measured. Coordinates are tested before the distances are added.
bool CEchoFill::WithinLimits() const {
  std::int64_t length = 0;
  std::size_t offset = 0;
  for (const std::int32_t size : m_sizes) {
    for (std::size_t i = offset; i < offset + static_cast<std::size_t>(size); ++i) {
      const std::int64_t x = m_points[i].x, y = m_points[i].y;
      if (std::llabs(x) > kMaxCoordinate || std::llabs(y) > kMaxCoordinate) return false;
      if (i > offset) {
        length += std::max(std::llabs(x - m_points[i - 1].x), std::llabs(y - m_points[i - 1].y));
        if (length > kMaxOutlineLength) return false;
      }
    }
    offset += static_cast<std::size_t>(size);
  }
  return true;
}

bool CEchoFill::MakeEchoFillPixelLines(std::vector<Ring>& rings) const {
  if (!WithinLimits()) return false;

  std::vector<Ring> contours;
  std::vector<Ring> polygons;
  RectI bounds{0, 0, 0, 0};
  std::size_t offset = 0;
  for (std::size_t c = 0; c < m_sizes.size(); ++c) {
    const auto n = static_cast<std::size_t>(m_sizes[c]);
    if (n == 0) continue;
    const Contour contour(m_points.data() + offset, m_kinds.data() + offset, n);
    offset += n;

    Ring line = FourConnected(contour.PixelLine(useCurveSections));
    if (!line.empty()) {
      const RectI r = Maths::GetBoundingRectangle(line.data(), static_cast<int>(line.size()));
      // A rectangle without width or height counts as not set yet. That covers the initial zeros,
      // and a flat contour's rectangle is replaced by the next one instead of being joined with
      // it.
      if (bounds.right == bounds.left || bounds.bottom == bounds.top) {
        bounds = r;
      } else {
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
      }
    }
    if (!line.empty()) {
      const float area = SignedArea(line);
      // Only the traced line is turned; the polygon below goes to the offsetting in the direction
      // it was traced.
      if (c == 0 ? area > 0.0f : area <= 0.0f) std::reverse(line.begin(), line.end());
      contours.push_back(std::move(line));
    }

    Ring polygon = contour.Polygon();
    if (!polygon.empty()) polygons.push_back(std::move(polygon));
  }
  if (includeOutline) rings.insert(rings.end(), contours.begin(), contours.end());
  // Nothing to offset is no limit reached, so the answer is still true.
  if (polygons.empty()) return true;

  const Maths::EJoinType join = JoinOfStyle(style);
  std::size_t pointsAppended = 0;
  bool complete = true;
  // Rings of steps 1 .. steps at sign * k * gap; false when a limit cut them short.
  const auto makeRings = [&](std::int64_t steps, int sign) {
    std::vector<std::vector<Ring>> shapes;
    for (std::int64_t k = 1; k <= steps; ++k) {
      const double delta = sign * static_cast<double>(k) * gap;
      // Shrinking needs no bound: the traced length keeps any shape thinner than that.
      if (delta > maxRingDistance || pointsAppended >= maxRingPoints) {
        complete = false;
        return;
      }
      shapes.clear();
      Maths::OffsetPolygon(polygons, delta, join, shapes, true);
      Maths::FilterOutTinyOutlineOrHole(shapes, kMinimumArea);
      std::size_t appended = 0;
      for (auto& shape : shapes) {
        for (auto& ring : shape) {
          pointsAppended += ring.size();
          ++appended;
          rings.push_back(std::move(ring));
        }
      }
      // Inward the shape is used up. A shrinking or zero offset that leaves nothing leaves
      // nothing at every later step too; a growing one may yet pass the minimum area.
      if (appended == 0 && (sign < 0 || delta <= 0)) return;
    }
  };

  // Outward runs first and may use up the points, in which case the inward rings are cut short
  // too.
  if (direction == eOutward || direction == eOutwardAndInward) makeRings(count, +1);
  if (direction == eInwardUntilUsedUp || direction == eInward || direction == eOutwardAndInward) {
    std::int64_t steps = count;
    if (direction == eInwardUntilUsedUp) {
      const double smaller = static_cast<double>(std::min(
          static_cast<std::int64_t>(bounds.right) - bounds.left,
          static_cast<std::int64_t>(bounds.bottom) - bounds.top));
      // No point inside lies further from the edge than half the smaller side. Bounds of 400 by
      // 1000 with a gap of 50 give 4 steps; makeRings usually stops earlier, at the first step
      // that leaves nothing.
      steps = gap > 0 ? static_cast<std::int64_t>(std::ceil(smaller * 0.5 / gap)) : 0;
    }
    makeRings(steps, -1);
  }
  return complete;
}

}  // namespace KyvSoftware
