// The outline of one sub-area: a walk along its outline and split edges, or, where the walk
// cannot decide, the border of its triangles drawn into a 1-bit map.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>

#include "autoloom/outlinetosatin/MathsFns.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "graphics/BWMap.h"
#include "graphics/ImageIO.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

// Counts the start as well. A walk that circles without meeting the start again ends here and goes
// to CalculateRegionLoopSlow.
constexpr std::size_t kLongestWalk = 10000;
constexpr double kNudgePixels = 1.5;
// Keeps a nudged point short of its target when the two lie closer together than the nudge.
constexpr double kLargestNudge = 0.8;

}  // namespace

// Walks from corner to corner along the outlines, crossing split edges where they lead off, until
// it is back at the start. Fewer than four triangles return false with loop untouched. Where the
// walk finds no way on, grows too long or misses a corner, CalculateRegionLoopSlow decides the
// result.
bool CStitchableArea::CalculateRegionLoop(const std::vector<Edge>& allSplitEdges,
                                          const std::vector<const CTriangleEx*>& tris,
                                          std::vector<PointI>& loop) const {
  if (tris.size() < 4) return false;

  std::vector<int> corners;
  corners.reserve(3 * tris.size());
  for (const CTriangleEx* t : tris) corners.insert(corners.end(), t->vertices, t->vertices + 3);
  std::sort(corners.begin(), corners.end());
  std::vector<Edge> local;
  // A split edge is local when both its ends are corners of this piece. Its index in local becomes
  // the key in crossings.
  for (const Edge& e : allSplitEdges)
    if (std::binary_search(corners.begin(), corners.end(), e.first) &&
        std::binary_search(corners.begin(), corners.end(), e.second))
      local.push_back(e);

  auto onLocalEdge = [&](int p) {
    return std::any_of(local.begin(), local.end(), [p](const Edge& e) { return IsPointOnSplitEdge(e, p); });
  };
  // The start must lie on no local split edge, because the first step has no previous point from
  // which to measure a turn.
  int start = -1;
  for (const CTriangleEx* t : tris) {
    for (int c : t->vertices) {
      if (!onLocalEdge(c)) {
        start = c;
        break;
      }
    }
    if (start >= 0) break;
  }
  if (start < 0) return CalculateRegionLoopSlow(tris, local, loop);

  std::vector<Edge> outside;
  PrepareOutsideEdgeContainer(tris, outside);
  std::vector<char> positive(outlineSizes.size());
  for (std::size_t o = 0; o < outlineSizes.size(); ++o)
    positive[o] = Maths::AreaOfPolygon(&P(outlineStarts[o]), static_cast<unsigned>(outlineSizes[o]), false) > 0;

  // The outer outline is walked forward when its signed area is positive, each hole the
  // other way around, so that the piece stays on one side.
  std::vector<int> path{start};
  std::multimap<int, std::size_t> crossings;  // local split edge -> path position left from
  int outline = GetOutlineNumber(start);
  struct Candidate {
    int point;
    int edge;  // local split edge leading there, -1 along the outline
  };
  std::vector<Candidate> candidates;
  std::vector<const PointI*> candidatePoints;
  for (;;) {
    const int cur = path.back();
    const int prev = path.size() >= 2 ? path[path.size() - 2] : -1;
    // Outline 0 is the outer one. A positive outer outline gives true == true, forward; a positive
    // hole gives true == false, backward.
    const bool forward = static_cast<bool>(positive[static_cast<std::size_t>(outline)]) == (outline == 0);
    const int nb = forward ? GetNextPointInOutline(cur) : GetPrevPointInOutline(cur);
    candidates.clear();
    // An outline edge that is not on the border of these triangles is no way on. outside holds
    // both directions, so the order of the pair does not matter.
    if (std::binary_search(outside.begin(), outside.end(), Edge{nb, cur})) candidates.push_back({nb, -1});
    for (std::size_t k = 0; k < local.size(); ++k) {
      if (!IsPointOnSplitEdge(local[k], cur)) continue;
      const int other = local[k].first == cur ? local[k].second : local[k].first;
      // Going straight back would have angle 0 and win in BestLoopDirection, so the point just
      // left is ruled out.
      if (other != prev) candidates.push_back({other, static_cast<int>(k)});
    }
    // A choice at the first point cannot be ranked, since prev is -1 there and P(prev) must not be
    // read.
    if (candidates.empty() || (candidates.size() >= 2 && path.size() == 1))
      return CalculateRegionLoopSlow(tris, local, loop);

    std::size_t chosen = 0;
    if (candidates.size() > 1) {
      candidatePoints.clear();
      for (const Candidate& c : candidates) candidatePoints.push_back(&P(c.point));
      chosen = BestLoopDirection(P(cur), P(prev), candidatePoints);
      // path.size() - 1 is the index of cur, as next is not appended yet. points keeps these
      // indices, so the nudging must come before std::unique shortens it.
      if (candidates[chosen].edge >= 0) crossings.emplace(candidates[chosen].edge, path.size() - 1);
    }
    const int next = candidates[chosen].point;
    path.push_back(next);
    outline = GetOutlineNumber(next);
    if (next == start) break;
    if (path.size() == kLongestWalk) return CalculateRegionLoopSlow(tris, local, loop);
  }

  std::vector<PointI> points;
  points.reserve(path.size());
  for (int p : path) points.push_back(P(p));

  // A connecting edge walked both ways lies twice on the polygon: pull its two passes apart
  // into a narrow slit.
  if (MathsFns::IsPolygonSelfIntersecting(points.data(), static_cast<int>(points.size()))) {
    const std::size_t n = points.size();
    for (auto it = crossings.begin(); it != crossings.end();) {
      const auto range = crossings.equal_range(it->first);
      // Two entries mean that the edge was walked twice. For a pass that leaves from index 7,
      // point 7 moves towards point 6 and point 8 towards point 9. Edges with another number of
      // entries stay as they are.
      if (std::distance(range.first, range.second) == 2) {
        for (auto pass = range.first; pass != range.second; ++pass) {
          const std::size_t i = pass->second;
          MovePointTowardsPoint(points[i], points[(i + n - 1) % n]);
          MovePointTowardsPoint(points[i + 1], points[(i + 2) % n]);
        }
      }
      it = range.second;
    }
  }

  // The division follows the nudge, which is measured in undivided units. Neighbours that then
  // fall on the same point are merged.
  const int s = Divisor();
  for (PointI& p : points) p = p / s;
  points.erase(std::unique(points.begin(), points.end()), points.end());

  // A closed walk can still miss part of the piece, such as a hole that no local split edge ties
  // to the outline. loop has not been written at this point.
  std::vector<int> visited(path);
  std::sort(visited.begin(), visited.end());
  for (int c : corners)
    if (!std::binary_search(visited.begin(), visited.end(), c)) return CalculateRegionLoopSlow(tris, local, loop);

  loop = std::move(points);
  return true;
}

// An edge inside the piece comes from two triangles, a border edge from one, so counting equal
// entries separates them. Triangles 0 1 2 and 0 2 3 share 0-2, which drops out; 0-1, 1-2, 2-3 and
// 0-3 remain and are stored both ways, as eight sorted pairs.
void CStitchableArea::PrepareOutsideEdgeContainer(const std::vector<const CTriangleEx*>& tris,
                                                  std::vector<Edge>& edges) const {
  std::vector<Edge> all;
  all.reserve(3 * tris.size());
  for (const CTriangleEx* t : tris) {
    const int* c = t->vertices;
    all.push_back(MakeEdge(c[0], c[1]));
    all.push_back(MakeEdge(c[1], c[2]));
    all.push_back(MakeEdge(c[0], c[2]));
  }
  std::sort(all.begin(), all.end());
  std::vector<Edge> once;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i + 1;
    while (j < all.size() && all[j] == all[i]) ++j;
    if (j - i == 1) once.push_back(all[i]);
    i = j;
  }
  const std::size_t kept = once.size();
  for (std::size_t i = 0; i < kept; ++i) once.emplace_back(once[i].second, once[i].first);
  std::sort(once.begin(), once.end());
  edges = std::move(once);
}

// Turns from the way back in one sense and takes the candidate met first. With current (0,0) and
// previous (-10,0), candidate (0,10) gives x 0, y -10 and angle pi/2, while (0,-10) gives -pi/2,
// raised to 3 pi/2, so (0,10) wins. Equal angles keep the earlier candidate.
std::size_t CStitchableArea::BestLoopDirection(const PointI& current, const PointI& previous,
                                               const std::vector<const PointI*>& candidates) const {
  const double d0x = double(previous.x) - current.x, d0y = double(previous.y) - current.y;
  const double r = std::hypot(d0x, d0y);
  // Without a way back (previous on current) no angle is a number: the first candidate stays.
  std::size_t best = 0;
  double bestAngle = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const double vx = double(candidates[i]->x) - current.x, vy = double(candidates[i]->y) - current.y;
    const double x = (d0x * vx + d0y * vy) / r;
    const double y = (d0x * vy - d0y * vx) / r;
    double angle = std::atan2(-y, x);
    if (angle < 0) angle += 2 * std::numbers::pi;
    if (angle < bestAngle) {
      bestAngle = angle;
      best = i;
    }
  }
  return best;
}

const PointI* CStitchableArea::GetBestLoopDirection(const PointI* current, const PointI* previous,
                                                    std::vector<const PointI*> candidates) const {
  if (candidates.empty()) return nullptr;
  if (current == nullptr || previous == nullptr) return candidates.front();
  return candidates[BestLoopDirection(*current, *previous, candidates)];
}

// With Divisor() 4 and a distance of 60, t is 6 / 60 = 0.1; at a distance of 5 the quotient 1.2 is
// cut to 0.8. For coinciding points the quotient is infinite and cut as well, which leaves the
// point in place.
void CStitchableArea::MovePointTowardsPoint(PointI& point, const PointI& target) const {
  const double d = Maths::DistanceBetween2Points(point, target);
  const double t = std::min(kNudgePixels * Divisor() / d, kLargestNudge);
  point = PointI{Maths::RoundHalfAwayFromZero((1 - t) * point.x + t * target.x),
                 Maths::RoundHalfAwayFromZero((1 - t) * point.y + t * target.y)};
}

void CStitchableArea::GetBeefedUpLine(std::vector<PointI>& line, const PointI& from, const PointI& to) const {
  line.clear();
  std::vector<PointI> raw(static_cast<std::size_t>(Maths::GetPointsInLineCount(from, to)));
  Maths::GetPointsInLine(from, to, raw.data());
  // Also guarantees that raw[0] exists when the count is 0.
  raw.push_back(to);
  line.push_back(raw[0]);
  for (std::size_t i = 1; i < raw.size(); ++i) {
    const PointI& q = raw[i];
    // Has to be a copy, since push_back can move the storage of line. From (0,0) to (1,1) the line
    // becomes (0,0), (1,0), (1,1).
    const PointI last = line.back();
    // A diagonal step gets a corner pixel, so that no 8-connected border slips through.
    if (std::abs(q.x - last.x) == 1 && std::abs(q.y - last.y) == 1) line.push_back(PointI{q.x, last.y});
    line.push_back(q);
  }
}

// Appends to loop and drops trailing repeats of the first point: A B C D A gives four points, so
// this loop is left open.
void CStitchableArea::ExtractOutlinePoints(const PointI& offset, Maths::CBorderTracer::BorderInfo* border,
                                           std::vector<PointI>& loop) const {
  if (border == nullptr || border->points == nullptr) return;
  int count = border->count;
  while (count >= 3 && border->points[count - 1] == border->points[0]) --count;
  for (int i = 0; i < count; ++i) loop.push_back(border->points[i] + offset);
}

// Traces the border of the drawn triangles and accepts it if it has no hole, first uncut, then cut
// along the split edges. It returns false with an empty loop for no triangles, for a map above the
// pixel limit, or when neither pass succeeds.
bool CStitchableArea::CalculateRegionLoopSlow(const std::vector<const CTriangleEx*>& tris,
                                              const std::vector<Edge>& localSplitEdges,
                                              std::vector<PointI>& loop) const {
  loop.clear();
  int minX = INT_MAX, minY = INT_MAX, maxX = -INT_MAX, maxY = -INT_MAX;
  for (const CTriangleEx* t : tris) {
    for (int c : t->vertices) {
      minX = std::min(minX, P(c).x);
      minY = std::min(minY, P(c).y);
      maxX = std::max(maxX, P(c).x);
      maxY = std::max(maxY, P(c).y);
    }
  }
  if (tris.empty()) return false;
  const int s = Divisor();
  // One pixel more than the span, so that the corners on the far edges stay on the map.
  const std::int64_t width = (std::int64_t{maxX} - minX) / s + 1;
  const std::int64_t height = (std::int64_t{maxY} - minY) / s + 1;
  // Checked before a map is created. With x from 0 to 99 and s 10 the width is 99 / 10 + 1 = 10,
  // and pixel() puts 99 in column 9, the last one.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > Graphics::kMaxDecodedPixels)
    return false;
  auto pixel = [&](int index) {
    return PointI{static_cast<int>((std::int64_t{P(index).x} - minX) / s),
                  static_cast<int>((std::int64_t{P(index).y} - minY) / s)};
  };

  std::vector<PointI> line;
  std::vector<int> data;
  for (int pass = 0; pass < 2; ++pass) {
    loop.clear();
    Graphics::BWMap map;
    map.SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    for (const CTriangleEx* t : tris) {
      const PointI corners[3] = {pixel(t->vertices[0]), pixel(t->vertices[1]), pixel(t->vertices[2])};
      map.DrawFilledPolygon(corners, 3, Graphics::eDrawFilledPolygonGapTwo, true);
    }
    // The second pass cuts the map along the split edges, which opens a ring.
    if (pass == 1) {
      for (const Edge& e : localSplitEdges) {
        GetBeefedUpLine(line, pixel(e.first), pixel(e.second));
        for (const PointI& q : line) map.ResetPixel(q.x, q.y);
      }
    }
    std::uint32_t w = 0, h = 0;
    map.ExtractBitmapData(data, w, h);
    Maths::CBorderTracer tracer;
    tracer.size = CommonTypes::SizeI{static_cast<int>(w), static_cast<int>(h)};
    tracer.bitmap = data.data();
    tracer.createControlPoints = false;
    tracer.CreateBorderPoints();
    Maths::CBorderTracer::BorderInfo* border = tracer.GetBorderPoints();
    // A shape with a hole has more than one border and cannot be given as a single outline, so the
    // first pass hands over to the cut.
    if (border != nullptr && !tracer.GetFirstHole()) {
      ExtractOutlinePoints(PointI{minX / s, minY / s}, border, loop);
      return true;
    }
  }
  loop.clear();
  return false;
}

}  // namespace KyvSoftware
