#include "maths/PolygonOffset.h"

#include <clipper.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "fundamentals/ThreadScratch.h"
#include "maths/FastPixelLookup.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/RingEdgeIndex.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

using CommonTypes::RectI;

namespace {

using Ring = std::vector<PointI>;
using Shape = std::vector<Ring>;

constexpr double kLargestOffsetDelta = 536870912.0;  // 2^29

float SignedArea(const Ring& ring) {
  return AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), false);
}

void CloseRing(Ring& ring) {
  if (!ring.empty() && ring.back() != ring.front()) ring.push_back(ring.front());
}

bool Contains(const Ring& ring, const PointI& p) {
  return CheckPointInPolygon(ring.data(), static_cast<int>(ring.size()), p);
}

// All-corner kinds for the pixel lines, kept on the thread.
struct CornerKinds {
  std::vector<int> corners;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return corners.capacity() * sizeof(int); }
};

Ring ToPixelLine(const Ring& ring) {
  const ThreadScratch<CornerKinds> scratch;
  std::vector<int>& corners = scratch->corners;
  corners.assign(ring.size(), 1);
  // Each edge gives its longer side's steps, the last point one more: room taken once.
  std::uint64_t pixels = 1;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const std::int64_t dx = std::int64_t{ring[i].x} - ring[i - 1].x;
    const std::int64_t dy = std::int64_t{ring[i].y} - ring[i - 1].y;
    pixels += static_cast<std::uint64_t>(std::max(std::llabs(dx), std::llabs(dy)));
  }
  Ring line;
  if (pixels <= (std::uint64_t{1} << 24)) line.reserve(static_cast<std::size_t>(pixels));
  KyvCurveToPixels2(line, ring.data(), corners.data(), static_cast<int>(ring.size()), nullptr);
  return line;
}

// Collinear points, and spikes that double back along the same line, are merged into the
// last point. 128-bit products keep the test exact for any pair of int32 coordinates.
void ToClipperPath(const Ring& ring, ClipperLib::Path& path) {
  path.clear();
  path.reserve(ring.size());
  for (const PointI& q : ring) {
    const ClipperLib::IntPoint p(q.x, q.y);
    if (path.size() >= 2) {
      const ClipperLib::IntPoint& a = path[path.size() - 2];
      ClipperLib::IntPoint& b = path.back();
      const __int128 lhs = static_cast<__int128>(b.X - a.X) * (b.Y - p.Y);
      const __int128 rhs = static_cast<__int128>(b.Y - a.Y) * (b.X - p.X);
      if (lhs == rhs) {
        b = p;
        continue;
      }
    }
    path.push_back(p);
  }
}

// Clipper's offsetter and its paths, kept on the thread for the next call: the offsetter
// holds its working rings from call to call, where a fresh one grows them again every time.
struct OffsetScratch {
  ClipperLib::ClipperOffset offset{2.0, 0.25};
  ClipperLib::Paths paths, solution;
  Ring ring;  // a solution ring on its way to its pixel line
  CFastPixelLookup lookup;
  std::size_t offsetterBytes = 0;  // what the offsetter's own rings may hold, from the sizes met
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const {
    std::size_t bytes = offsetterBytes + lookup.HeldBytes() + ring.capacity() * sizeof(PointI);
    for (const ClipperLib::Paths* list : {&paths, &solution})
      for (const ClipperLib::Path& path : *list) bytes += path.capacity() * sizeof(ClipperLib::IntPoint);
    return bytes + (paths.capacity() + solution.capacity()) * sizeof(ClipperLib::Path);
  }
};

// With room for the closing point.
void FromClipperPath(const ClipperLib::Path& path, Ring& ring) {
  ring.clear();
  ring.reserve(path.size() + 1);
  for (const ClipperLib::IntPoint& p : path)
    ring.push_back({static_cast<std::int32_t>(p.X), static_cast<std::int32_t>(p.Y)});
}

ClipperLib::JoinType ToClipperJoin(EJoinType join) {
  switch (static_cast<int>(join)) {
    case eJoinTypeMiter:
      return ClipperLib::jtMiter;
    case eJoinTypeRound:
      return ClipperLib::jtRound;
    default:
      return ClipperLib::jtSquare;
  }
}

void StartNearest(Ring& ring, const PointI& reference, CFastPixelLookup& lookup) {
  if (ring.empty()) return;
  lookup.SetPoints(ring.data(), static_cast<int>(ring.size()));
  const int start = lookup.GetNearestPoint(reference);
  std::rotate(ring.begin(), ring.begin() + start, ring.end());
  CloseRing(ring);
}

// Ring 0 with positive area, every other ring with zero or negative area.
void Orient(Shape& shape) {
  for (std::size_t i = 0; i < shape.size(); ++i) {
    Ring& ring = shape[i];
    CloseRing(ring);
    const float area = SignedArea(ring);
    if (i == 0 ? area <= 0.0f : area > 0.0f) std::reverse(ring.begin(), ring.end());
  }
}

void AppendUnchanged(const Shape& shape, std::vector<Shape>& result, bool pixelLines) {
  Shape copy;
  copy.reserve(shape.size());
  for (const Ring& ring : shape) {
    Ring r = ring;
    if (pixelLines) {
      // Closed first, so that the pixel line runs back to its start.
      CloseRing(r);
      r = ToPixelLine(r);
    }
    copy.push_back(std::move(r));
  }
  Orient(copy);
  result.push_back(std::move(copy));
}

}  // namespace

void OffsetPolygon(const std::vector<std::vector<PointI>>& shape, double delta, EJoinType join,
                   std::vector<std::vector<std::vector<PointI>>>& result, bool pixelLines) {
  if (shape.empty()) return;
  if (delta == 0.0) {
    AppendUnchanged(shape, result, pixelLines);
    return;
  }
  // Clipper's own arithmetic breaks down on a delta that is not a number or infinite, and
  // beyond this size a grown ring (mitres reach twice the delta) no longer fits 32-bit
  // coordinates, while a shrink that deep leaves nothing of any ring anyway.
  if (!(std::fabs(delta) <= kLargestOffsetDelta)) return;

  const ThreadScratch<OffsetScratch> scratch;
  ClipperLib::Paths& paths = scratch->paths;
  paths.resize(shape.size());
  std::size_t points = 0;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    ClipperLib::Path& path = paths[i];
    ToClipperPath(shape[i], path);
    const float area = SignedArea(shape[i]);
    if (i == 0 ? area <= 0.0f : area > 0.0f) std::reverse(path.begin(), path.end());
    points += path.size();
  }

  ClipperLib::ClipperOffset& offset = scratch->offset;
  offset.Clear();
  offset.AddPaths(paths, ToClipperJoin(join), ClipperLib::etClosedPolygon);
  ClipperLib::Paths& solution = scratch->solution;
  offset.Execute(solution, delta);
  offset.Clear();
  // It keeps a source ring, its normals and the grown rings of 16-byte points: a round
  // corner takes a few points where the source had one.
  scratch->offsetterBytes = std::max(scratch->offsetterBytes, points * 16 * 6);

  const std::size_t shapesBefore = result.size();
  const PointI reference = shape[0].empty() ? PointI{0, 0} : shape[0][0];
  Shape shapeSoFar;
  std::vector<Ring> strayHoles;
  for (const ClipperLib::Path& path : solution) {
    // A ring drawn into its pixel line is not kept itself.
    Ring owned;
    Ring& ring = pixelLines ? scratch->ring : owned;
    FromClipperPath(path, ring);
    if (ring.empty()) continue;
    const bool isOutline = SignedArea(ring) > 0.0f;
    if (isOutline && !shapeSoFar.empty()) {
      result.push_back(std::move(shapeSoFar));
      shapeSoFar.clear();
    }
    StartNearest(ring, reference, scratch->lookup);
    Ring stored = pixelLines ? ToPixelLine(ring) : std::move(ring);
    if (isOutline || (!shapeSoFar.empty() && Contains(shapeSoFar[0], stored[0])))
      shapeSoFar.push_back(std::move(stored));
    else
      strayHoles.push_back(std::move(stored));
  }
  if (!shapeSoFar.empty()) result.push_back(std::move(shapeSoFar));

  // Clipper gives no order: a hole may come before its outline. The outlines of this call
  // are searched before shapes result held already, which may well contain the hole too.
  auto attach = [&](Ring& hole, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      Shape& s = result[i];
      if (!s.empty() && Contains(s[0], hole.front())) {
        s.push_back(std::move(hole));
        return true;
      }
    }
    return false;
  };
  for (auto hole = strayHoles.rbegin(); hole != strayHoles.rend(); ++hole)
    if (!attach(*hole, shapesBefore, result.size())) attach(*hole, 0, shapesBefore);
}

void FilterOutTinyOutlineOrHole(std::vector<std::vector<std::vector<PointI>>>& shapes,
                                float minimumArea) {
  auto area = [](const Ring& ring) {
    return AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), true);
  };
  for (std::size_t i = shapes.size(); i-- > 0;) {
    Shape& shape = shapes[i];
    if (shape.empty() || area(shape[0]) < minimumArea) {
      shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    for (std::size_t h = shape.size() - 1; h >= 1; --h)
      if (area(shape[h]) < minimumArea) shape.erase(shape.begin() + static_cast<std::ptrdiff_t>(h));
  }
}

namespace {

struct PointD {
  double x;
  double y;
};

PointI Halve(const PointI& a, const PointI& b) {
  // Arithmetic shift: halves round down, negative values included.
  return {static_cast<std::int32_t>((std::int64_t{a.x} + b.x) >> 1),
          static_cast<std::int32_t>((std::int64_t{a.y} + b.y) >> 1)};
}

PointI RoundPoint(const PointD& p) { return {RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)}; }

// Offset of the edge p->q, length d, perpendicular to it.
PointI EdgeOffset(const PointI& p, const PointI& q, double d, bool side) {
  const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
  const double scale = d / std::sqrt(dx * dx + dy * dy);
  const double vx = side ? dy : -dy, vy = side ? -dx : dx;
  return {RoundHalfAwayFromZero(vx * scale), RoundHalfAwayFromZero(vy * scale)};
}

// m moved onto the circle of radius d about y; unchanged when it is the centre itself.
PointD OntoCircle(const PointI& y, const PointD& m, double d) {
  const double ux = m.x - y.x, uy = m.y - y.y;
  const double length = std::sqrt(ux * ux + uy * uy);
  if (length == 0.0) return m;
  return {y.x + d * ux / length, y.y + d * uy / length};
}

bool OutsideBox(const PointD& m, const PointI& a, const PointI& b) {
  return m.x < std::min(a.x, b.x) || m.x > std::max(a.x, b.x) || m.y < std::min(a.y, b.y) ||
         m.y > std::max(a.y, b.y);
}

class CRingOffsetter {
 public:
  CRingOffsetter(const Ring& closedRing, double distance, bool inward)
      : m_s(closedRing),
        m_n(static_cast<int>(closedRing.size()) - 1),
        m_d(distance),
        m_inward(inward),
        m_side((SignedArea(closedRing) > 0.0f) != inward),
        m_edges(closedRing.data(), static_cast<int>(closedRing.size())) {}

  Ring Run() {
    for (int i = 0; i < m_n; ++i) Visit(i);
    m_out.push_back(m_out.front());
    return std::move(m_out);
  }

 private:
  // Every candidate is tested against the whole ring; the index keeps that near the
  // logarithm of the ring size.
  bool Crosses(const PointI& a, const PointI& b) const { return m_edges.Crosses(a, b); }
  bool OnRequiredSide(const PointI& p) const { return m_edges.Contains(p) == m_inward; }
  PointI LastOutput() const { return m_out.empty() ? m_s[0] : m_out.back(); }

  void Emit(const PointI& p, const PointI& source) {
    m_out.push_back(p);
    m_source.push_back(source);
  }

  // Pulls the output back onto the ring after a step that would cross it.
  void Repair(const PointI& previousVertex) {
    if (m_out.empty()) return;
    std::size_t k = m_out.size() - 1;
    m_out[k] = previousVertex;
    if (m_producedByPrevious == 3 && k >= 1) m_out[--k] = previousVertex;
    for (; k >= 1 && Crosses(m_out[k], m_out[k - 1]); --k) m_out[k - 1] = m_source[k];
  }

  void Visit(int i) {
    const PointI& y = m_s[i];
    const PointI& v = m_s[(i + m_n - 1) % m_n];
    const PointI& n = m_s[(i + 1) % m_n];
    const PointI nIn = EdgeOffset(v, y, m_d, m_side);
    const PointI nOut = EdgeOffset(y, n, m_d, m_side);
    Corner c{y + nIn, y + nOut, v + nIn, n + nOut};

    const double dot = static_cast<double>(nIn.x) * (static_cast<double>(n.x) - y.x) +
                       static_cast<double>(nIn.y) * (static_cast<double>(n.y) - y.y);
    if (dot > 0.0) m_reflexFromHere = true;
    const std::size_t before = m_out.size();
    if (m_reflexFromHere || c.aIn == c.aOut)
      Reflex(c, v, y);
    else
      Convex(c, v, y);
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
      p = Halve(c.aIn, c.aOut);
    } else {
      PointD m;
      if (LineIntersectExt(c.inStart, c.aIn, c.aOut, c.outEnd, &m.x, &m.y) != 0) m_convexCorner = m;
      m_convexCorner = OntoCircle(y, m_convexCorner, m_d);
      p = RoundPoint(m_convexCorner);
    }

    const PointI last = LastOutput();
    if (!OnRequiredSide(c.aIn) || Crosses(last, c.aIn)) {
      c.aIn = y;
      p = Halve(y, c.aOut);
      if (Crosses(last, y)) Repair(v);
    }
    if (!OnRequiredSide(c.aOut) || Crosses(c.aIn, p) || Crosses(p, c.aOut)) {
      c.aOut = y;
      p = Halve(y, c.aIn);
      if (Crosses(y, c.aIn)) c.aIn = p = y;
    }

    if (c.aIn == c.aOut) {
      Emit(c.aIn, y);
    } else {
      Emit(c.aIn, y);
      Emit(p, y);
      Emit(c.aOut, y);
    }
  }

  void Reflex(const Corner& c, const PointI& v, const PointI& y) {
    PointI p = c.aIn;
    if (c.aIn != c.aOut) {
      PointD m;
      const int found = LineIntersectExt(c.inStart, c.aIn, c.aOut, c.outEnd, &m.x, &m.y);
      if (found != 0) m_reflexCorner = m;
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
  const CRingEdgeIndex m_edges;
  Ring m_out;
  Ring m_source;  // the vertex each output point was made for
  PointD m_convexCorner{0.0, 0.0};
  PointD m_reflexCorner{0.0, 0.0};
  bool m_reflexFromHere = false;
  int m_producedByPrevious = 0;
};

}  // namespace

void OffsetPolygon6D(std::vector<PointI>& ring, unsigned distance, bool inward) {
  if (distance == 0 || ring.empty()) return;
  const RectI bounds = GetBoundingRectangle(ring.data(), static_cast<int>(ring.size()));
  // Every offset point lies within distance + 1 of the ring: a larger distance is cut to
  // the largest whose points still fit 32-bit coordinates.
  std::int64_t reach = 0;
  for (const PointI& p : ring)
    reach = std::max<std::int64_t>({reach, std::llabs(p.x), std::llabs(p.y)});
  const std::int64_t room = std::int64_t{INT_MAX} - 2 - reach;
  if (room <= 0) return;
  distance = static_cast<unsigned>(std::min<std::int64_t>(distance, room));

  Ring s;
  s.reserve(ring.size() + 1);
  for (const PointI& p : ring)
    if (s.empty() || p != s.back()) s.push_back(p);
  while (s.size() > 1 && s.back() == s.front()) s.pop_back();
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
    if (p != ring.back() && p.x >= left && p.y >= top && p.x < right && p.y < bottom)
      ring.push_back(p);
  }
}

}  // namespace KyvSoftware::Maths
