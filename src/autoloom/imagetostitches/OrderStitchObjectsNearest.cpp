// The nearest-object search, the start, end and link points, and the outline helpers of
// the sewing order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "maths/BorderTracer.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;

namespace {

// Chooses from a waiting list the area to sew next, then moves the points where the thread leaves
// the previous area and enters the chosen one. A pick looks only at the leading same-colour
// entries, takes an area under the point or touching the previous one first, and otherwise
// measures thinned outlines, with rectangles ruling out far candidates early. Start and end points
// are stored relative to their area's position, while searches and links work in design
// coordinates. While keepOutlines is set, traced outlines and their samples are shared between
// picks. DecideLinkStitchType needs the finished order, because it reads the start and end points
// the picks have set.
constexpr char kEmptyWaitingList[] =
    "Unrecoverable error in AutoloomLib > COrderStitchObjects::FindNearestObject(..).";

// Links up to this long (pixels) are always sewn.
constexpr double kShortLink = 20.0;
// A sewn area crossed by a link for more than this (pixels) makes the link a jump.
constexpr double kLongCrossing = 10.0;
// Outlines are compared on every fifth point.
constexpr int kOutlineSampleStep = 5;

// 64 bits: coordinates of a picture-sized range square without overflow.
std::int64_t SquaredDistance(const PointI& a, const PointI& b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// Index of the first point nearest to target; -1 for none.
int NearestIndex(const PointI* points, std::size_t count, const PointI& target) {
  // A strict comparison keeps the earliest of equally near points, so the result depends on where
  // the outline begins.
  int best = -1;
  std::int64_t bestDistance = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t d = SquaredDistance(points[i], target);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

// Along one axis, how far value lies outside [low, high]; 0 inside.
std::int64_t Outside(std::int64_t value, std::int64_t low, std::int64_t high) {
  if (value < low) return low - value;
  if (value > high) return value - high;
  return 0;
}

// No point within the bounds (right and bottom inclusive) lies nearer to p.
std::int64_t SquaredDistanceToBounds(const PointI& p, const RectI& bounds) {
  const std::int64_t dx = Outside(p.x, bounds.left, bounds.right);
  const std::int64_t dy = Outside(p.y, bounds.top, bounds.bottom);
  return dx * dx + dy * dy;
}

// Edges may coincide, so two equal rectangles contain each other.
bool Contains(const RectI& outer, const RectI& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Each axis contributes only the gap between the rectangles, and 0 where they overlap. With
// a.right 10 and b.left 13, and a.bottom 5 and b.top 9, the gaps are 3 and 4 and the result is 25.
// No pair of points inside the two bounds can be nearer, which lets the short-list search drop a
// candidate without comparing samples.
std::int64_t COrderStitchObjects::SquaredDistanceBetweenBounds(const RectI& a, const RectI& b) {
  const std::int64_t dx = std::max({std::int64_t{0}, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
  const std::int64_t dy = std::max({std::int64_t{0}, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
  return dx * dx + dy * dy;
}

// Counts only the unbroken run at the front: colours 3, 3, 5, 3 give 2. The later 3 is not seen,
// which is why both searches end by calling MoveShapeOfSameColourToFront.
int COrderStitchObjects::LeadingRunLength(const IndexList& waiting) const {
  const std::size_t size = waiting.size();
  if (size == 0) return 0;
  const unsigned int colour = ColourOf(waiting[0]);
  std::size_t m = 1;
  while (m < size && ColourOf(waiting[m]) == colour) ++m;
  return static_cast<int>(m);
}

// Used with a bare point instead of a previous area. The first pass takes the first stitchable
// area with a set mask pixel under the point; only if there is none does the second pass compare
// distances. The chosen index is removed from waiting, so the caller must keep the returned value.
int COrderStitchObjects::FindNearestObject(const PointI& point, IndexList& waiting, const std::uint8_t* matrix) {
  if (waiting.size() == 0) throw std::runtime_error(kEmptyWaitingList);
  const int count = static_cast<int>(waiting.size());
  const int m = LeadingRunLength(waiting);
  // Asked for the whole waiting list, not just the run, so that areas of later colours count as
  // still waiting too. The other overload passes only its run.
  const std::vector<char> stitchable = StitchableNow(waiting.data(), count, matrix);

  int chosen = -1;
  for (int k = 0; k < m && chosen < 0; ++k) {
    CImageArea& area = Area(waiting[static_cast<std::size_t>(k)]);
    const PointI local = point - area.position;
    const CommonTypes::SizeI size = area.mask ? area.mask->GetSize() : CommonTypes::SizeI{0, 0};
    // The mask has its own coordinates and is read unchecked below, so this range test must come
    // first. An area without a mask has size 0 by 0 and always leaves here.
    if (local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height) continue;
    if (area.mask->GetPixelUnchecked(local.x, local.y) == 0) continue;
    if (stitchable[static_cast<std::size_t>(k)] == 0) continue;
    chosen = k;
    // Only adjustable areas get a new start point; a fixed one keeps its own even when the point
    // lies inside it.
    if (IsAdjustable(area)) area.startPoint = GetClosestShapePoint(&area, point) - area.position;
  }

  if (chosen < 0) {
    double bestDistance = -1.0;
    PointI bestTarget{0, 0};
    auto targetOf = [&](const CImageArea& area) {
      return IsAdjustable(area) ? GetClosestShapePoint(&area, point) : area.position + area.startPoint;
    };
    for (int k = 0; k < m; ++k) {
      // The run's last area is taken even unstitchable when nothing else was.
      if (stitchable[static_cast<std::size_t>(k)] == 0 && !(chosen < 0 && k == m - 1)) continue;
      const CImageArea& area = Area(waiting[static_cast<std::size_t>(k)]);
      if (chosen < 0) {
        bestTarget = targetOf(area);
        bestDistance = Maths::DistanceBetween2Points(point, bestTarget);
        chosen = k;
        continue;
      }
      // Spares tracing the outline of an area whose rectangle is already further away than the
      // best target.
      if (bestDistance < DistancePointToRectangle(point, AreaRectangle(area))) continue;
      const PointI target = targetOf(area);
      const double d = Maths::DistanceBetween2Points(point, target);
      if (d < bestDistance) {
        chosen = k;
        bestDistance = d;
        bestTarget = target;
      }
    }
    // The start point is written once, after the loop, so areas that were only measured keep
    // theirs.
    CImageArea& best = Area(waiting[static_cast<std::size_t>(chosen)]);
    if (IsAdjustable(best)) best.startPoint = bestTarget - best.position;
  }

  const int result = waiting[static_cast<std::size_t>(chosen)];
  waiting.erase(static_cast<std::size_t>(chosen));
  MoveShapeOfSameColourToFront(waiting, Area(result).colourIndex, matrix);
  return result;
}

// Continues from a sewn area. The first stitchable area of the run that the matrix marks as
// touching the previous one wins at once, whatever its distance; otherwise the nearest stitchable
// area is taken. If nothing in the run is stitchable the whole run is measured, so a pick is made
// every time and the order cannot stall.
int COrderStitchObjects::FindNearestObject(const int& previous, IndexList& waiting, const IndexList& layers,
                                           const std::uint8_t* matrix) {
  if (waiting.size() == 0) throw std::runtime_error(kEmptyWaitingList);
  const std::size_t n = areas.size();
  CImageArea& before = Area(previous);

  int m = LeadingRunLength(waiting);
  // On a change of colour the run is also cut at the first area of another layer. With layers 0,
  // 0, 1 in a run of three, m drops from 3 to 2. While the colour stays the same the run may cross
  // layers.
  if (Area(waiting[0]).colourIndex != before.colourIndex) {
    const int layer = layers[static_cast<std::size_t>(waiting[0])];
    for (int k = 1; k < m; ++k) {
      if (layers[static_cast<std::size_t>(waiting[static_cast<std::size_t>(k)])] != layer) {
        m = k;
        break;
      }
    }
  }

  int touching = -1;
  std::vector<int> nearby;
  // Only the run counts as waiting here.
  const std::vector<char> stitchable = StitchableNow(waiting.data(), m, matrix);
  for (int k = 0; k < m; ++k) {
    if (stitchable[static_cast<std::size_t>(k)] == 0) continue;
    const int c = waiting[static_cast<std::size_t>(k)];
    // The matrix is n by n, with the previous area as the row and the candidate as the column,
    // both being indexes into areas. Reordering areas without rebuilding the matrix would make
    // this read the wrong pair.
    if (matrix != nullptr && matrix[static_cast<std::size_t>(previous) * n + static_cast<std::size_t>(c)] != 0) {
      touching = c;
      break;
    }
    nearby.push_back(c);
  }

  PointI end{0, 0}, start{0, 0};
  int result = waiting[0];
  if (touching >= 0) {
    PickTouching(previous, touching, end, result, start);
  } else if (!nearby.empty()) {
    FindNearestObjectInShortList(previous, nearby.data(), static_cast<int>(nearby.size()), end, result, start);
  } else {
    FindNearestObjectInShortList(previous, waiting.data(), m, end, result, start);
  }

  // The pick settles both ends of the link: where the previous area stops and where the next one
  // starts. Fixed areas keep their own points, though the search may have measured from others.
  if (IsAdjustable(before)) before.endPoint = end - before.position;
  CImageArea& next = Area(result);
  if (IsAdjustable(next)) next.startPoint = start - next.position;

  for (std::size_t k = 0; k < waiting.size(); ++k) {
    if (waiting[k] == result) {
      waiting.erase(k);
      break;
    }
  }
  MoveShapeOfSameColourToFront(waiting, next.colourIndex, matrix);
  return result;
}

// Never returns an empty list, so each area has at least one point to measure from. The points are
// still relative to the area's position; Sample adds it later.
void COrderStitchObjects::GetMatchingPoints(const CImageArea& area, std::vector<PointI>& out) const {
  out.clear();
  if (IsAdjustable(area)) OutlineOf(area, out);
  // An outline that cannot be traced is measured from the start point like a fixed area.
  if (out.empty()) out.push_back(area.startPoint);
  // Sample thins the list a second time, so an outline of 100 points is cut to 20 here and
  // compared at its original points 0, 25, 50 and 75.
  if (out.size() >= 6) ResampleOutline(out, kOutlineSampleStep);
}

// The first candidate measured is always accepted, and later ones must be strictly nearer, so ties
// go to the earlier one. With no candidates, end, result and start are left untouched, so callers
// must set them beforehand.
void COrderStitchObjects::FindNearestObjectInShortList(const int& previous, const int* candidates, const int& count,
                                                       PointI& end, int& result, PointI& start) {
  if (candidates == nullptr || count <= 0) return;
  const CImageArea& before = Area(previous);
  const RectI v = RectangleOf(previous);
  std::vector<PointI> a;
  GetMatchingPoints(before, a);
  Samples sa, scratch;
  bool sampled = false;

  int best = 0;
  double bestDistance = -1.0;
  for (int i = 0; i < count; ++i) {
    const RectI c = RectangleOf(candidates[i]);
    if (bestDistance != -1.0) {
      // The larger of the gaps along the two axes, a cheap lower limit for the distance. It is
      // negative when the rectangles overlap, and then never rules a candidate out.
      const double gap = static_cast<double>(std::max(
          std::max(std::int64_t{c.left} - v.right, std::int64_t{c.top} - v.bottom),
          std::max(std::int64_t{v.left} - c.right, std::int64_t{v.top} - c.bottom)));
      if (bestDistance < gap) continue;
    }
    // Every candidate measured drops a last point repeating the first once more.
    if (a.size() >= 2 && a.back() == a.front()) {
      a.pop_back();
      sampled = false;
    }
    // The previous area is sampled again only after its point list has changed; otherwise all
    // candidates share one set.
    if (!sampled) {
      Sample(a, before.position, sa);
      sampled = true;
    }
    const Samples& sb = SamplesOf(candidates[i], scratch);
    PointI pointA{0, 0}, pointB{0, 0};
    double d = std::numeric_limits<double>::infinity();
    if (!sa.points.empty() && !sb.points.empty()) {
      // Samples no nearer than the best so far cannot replace it.
      if (bestDistance != -1.0 &&
          std::sqrt(static_cast<double>(SquaredDistanceBetweenBounds(sa.bounds, sb.bounds))) >= bestDistance)
        continue;
      d = std::sqrt(static_cast<double>(ClosestSamples(sa, sb, pointA, pointB)));
    }
    if (bestDistance == -1.0 || d < bestDistance) {
      end = pointA;
      start = pointB;
      best = i;
      bestDistance = d;
    }
  }
  result = candidates[best];
}

// When one rectangle lies within the other, the touching area may surround the previous one or sit
// inside it, so the ends come from comparing outlines. Otherwise they come from the pixels beside
// the previous outline.
void COrderStitchObjects::PickTouching(int previous, int touching, PointI& end, int& result, PointI& start) {
  const RectI a = RectangleOf(previous);
  const RectI b = RectangleOf(touching);
  if (Contains(a, b) || Contains(b, a)) {
    FindNearestObjectInShortList(previous, &touching, 1, end, result, start);
  } else {
    result = touching;
    FindTouchingPosition(previous, touching, end, start);
  }
}

// Takes the start from the pixels along the left side of the previous outline, then sets the end
// to the outline point nearest to that start, so the link between them is short. Both results are
// in design coordinates.
void COrderStitchObjects::FindTouchingPosition(const int& previous, const int& next, PointI& end, PointI& start) {
  const CImageArea& before = Area(previous);
  std::vector<PointI> scratch;
  const std::vector<PointI>& outline = KeptOutlineOf(before, scratch);
  if (outline.empty()) {
    // Nothing to hand over from: both ends at the area's position.
    end = before.position;
    start = before.position;
    return;
  }
  // The first left-side pixel owned by next, else the last of them: the walk stops at the
  // first such pixel.
  bool any = false, found = false;
  PointI last{0, 0};
  WalkLeftSide(outline, [&](const PointI& p) {
    any = true;
    last = p + before.position;
    found = OwnerAt(last) == next;
    return !found;
  });
  // A walk that yields no pixel falls back to the first outline point, and the end then falls on
  // the same point.
  start = any ? last : outline.front() + before.position;
  const int nearest = NearestIndex(outline.data(), outline.size(), start - before.position);
  end = outline[static_cast<std::size_t>(nearest)] + before.position;
}

// Decides for each area but the last whether the link to its successor is sewn or jumped, and
// records the link's two ends. A link longer than kShortLink becomes a jump when a pixel on it
// belongs to no area, or when it crosses too much of an area sewn earlier. Crossing an area that
// is sewn later does not matter here.
void COrderStitchObjects::DecideLinkStitchType(const IndexList& order) {
  const std::size_t size = order.size();
  if (size < 2) return;
  // Position of each area in the order; areas outside it never count as sewn.
  std::vector<std::size_t> positionInOrder(areas.size(), std::numeric_limits<std::size_t>::max());
  for (std::size_t l = 0; l < size; ++l) {
    const auto index = static_cast<std::size_t>(order[l]);
    if (index < positionInOrder.size() && positionInOrder[index] == std::numeric_limits<std::size_t>::max())
      positionInOrder[index] = l;
  }

  std::vector<PointI> line;
  for (std::size_t l = 0; l + 1 < size; ++l) {
    ThrowIfStopRequested();
    CImageArea& a = Area(order[l]);
    const CImageArea& b = Area(order[l + 1]);
    a.linkPoints.clear();
    const PointI from = a.position + a.endPoint;
    const PointI to = b.position + b.startPoint;

    int type = CImageArea::LinkSewn;
    if (Maths::DistanceBetween2Points(from, to) > kShortLink) {
      line.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(from, to)));
      Maths::GetPointsInLine(from, to, line.data());
      std::vector<int> owners{order[l]};
      // Holds where each owner's stretch begins and ends: owner j runs from boundary[2 * j] to
      // boundary[2 * j + 1]. The last owner has no closing point, so the loop below stops before
      // it.
      std::vector<PointI> boundary{from};
      bool leftEveryArea = false;
      for (std::size_t i = 1; i < line.size(); ++i) {
        const int owner = OwnerAt(line[i]);
        if (owner < 0) {
          leftEveryArea = true;
          break;
        }
        if (owner != owners.back()) {
          boundary.push_back(line[i - 1]);
          boundary.push_back(line[i]);
          owners.push_back(owner);
        }
      }
      if (leftEveryArea) {
        type = CImageArea::LinkNotSewn;
      } else if (owners.size() >= 3) {
        for (std::size_t j = 1; j + 1 < owners.size(); ++j) {
          const bool sewn = positionInOrder[static_cast<std::size_t>(owners[j])] < l;
          // The first and last owners are not tested. An earlier area crossed from x 30 to x 40 on
          // a level line measures 10 and stays sewn; up to x 41 it measures 11 and the link
          // becomes a jump.
          if (sewn && Maths::DistanceBetween2Points(boundary[2 * j], boundary[2 * j + 1]) > kLongCrossing) {
            type = CImageArea::LinkNotSewn;
            break;
          }
        }
      }
    }
    a.linkType = type;
    a.linkPoints = {from, to};
  }
}

// Returns either the kept outline or scratch, so scratch must live as long as the reference is
// used. Outlines are kept by the area's address and are not traced again if its mask changes, so
// they must be cleared before areas are altered or released.
const std::vector<PointI>& COrderStitchObjects::KeptOutlineOf(const CImageArea& area, std::vector<PointI>& scratch) const {
  if (!keepOutlines) {
    GetOutlinePoints(&area, scratch);
    return scratch;
  }
  auto found = outlines.find(&area);
  if (found == outlines.end()) {
    std::vector<PointI> traced;
    GetOutlinePoints(&area, traced);
    found = outlines.emplace(&area, std::move(traced)).first;
  }
  return found->second;
}

void COrderStitchObjects::OutlineOf(const CImageArea& area, std::vector<PointI>& out) const {
  const std::vector<PointI>& outline = KeptOutlineOf(area, out);
  // Without keeping, the outline was traced straight into out and is already in place.
  if (&outline != &out) out.assign(outline.begin(), outline.end());
}

// Traces ahead of the picking, in parallel. The shared map is read before and filled after the
// parallel part, on the calling thread, and each task writes only its own element of traced, so no
// lock is needed.
void COrderStitchObjects::KeepOutlinesOf(const std::vector<IndexList*>& layers) {
  std::vector<const CImageArea*> wanted;
  for (const IndexList* layer : layers) {
    for (std::size_t k = 0; k < layer->size(); ++k) {
      const CImageArea& area = Area((*layer)[k]);
      if (IsAdjustable(area) && area.mask && outlines.find(&area) == outlines.end()) wanted.push_back(&area);
    }
  }
  std::vector<std::vector<PointI>> traced(wanted.size());
  ForEachOnCores(wanted.size(), [&](std::size_t i) { GetOutlinePoints(wanted[i], traced[i]); });
  for (std::size_t i = 0; i < wanted.size(); ++i) outlines.emplace(wanted[i], std::move(traced[i]));
}

// Traces the outline anew on each call and searches all its points, not the thinned samples. An
// area without an outline answers with its position.
PointI COrderStitchObjects::GetClosestShapePoint(const CImageArea* area, const PointI& point) {
  std::vector<PointI> outline;
  GetOutlinePoints(area, outline);
  if (outline.empty()) return area->position;
  const int nearest = NearestIndex(outline.data(), outline.size(), point - area->position);
  return outline[static_cast<std::size_t>(nearest)] + area->position;
}

// The point is moved into the outline's coordinates by subtracting offset, and the result stays in
// those coordinates; the caller adds offset back if needed.
PointI COrderStitchObjects::GetClosestPointOnOutline(const PointI* points, const int& count, const PointI& point,
                                                     const PointI& offset) {
  if (points == nullptr || count <= 0) return PointI{0, 0};
  return points[NearestIndex(points, static_cast<std::size_t>(count), point - offset)];
}

// Inside, the right and bottom edges are excluded. Beyond a corner the two axis distances combine:
// for a rectangle from 0 to 10 on both axes, the point (13, 14) has dx 3 and dy 4 and gives 5.
int COrderStitchObjects::DistancePointToRectangle(const PointI& point, const RectI& rect) {
  const std::int64_t x = point.x, y = point.y;
  if (rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom) return 0;
  const std::int64_t dy = std::min(std::llabs(y - rect.top), std::llabs(y - rect.bottom));
  const std::int64_t dx = std::min(std::llabs(x - rect.left), std::llabs(x - rect.right));
  double distance = 0.0;
  if (rect.left <= x && x <= rect.right)
    distance = static_cast<double>(dy);
  else if (rect.top <= y && y <= rect.bottom)
    distance = static_cast<double>(dx);
  else
    distance = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  // The fraction is cut off, so 2.83 becomes 2, and the cap keeps the conversion to int in range.
  return static_cast<int>(std::min(distance, static_cast<double>(std::numeric_limits<int>::max())));
}

void COrderStitchObjects::ResampleOutline(std::vector<PointI>& points, int step) {
  if (step <= 1) return;
  std::size_t kept = 0;
  // Works in place: kept never passes i, so no point is overwritten before it has been read.
  for (std::size_t i = 0; i < points.size(); i += static_cast<std::size_t>(step)) points[kept++] = points[i];
  points.resize(kept);
}

// Turns relative points into thinned design coordinates with their inclusive bounds. Twelve points
// give 0, 5 and 10; fewer than six give only the first. For an empty list the bounds are left as
// they were, so check points before using them.
void COrderStitchObjects::Sample(const std::vector<PointI>& points, const PointI& offset, Samples& out) {
  out.points.clear();
  if (points.empty()) return;
  const std::size_t step = points.size() < 6 ? points.size() : kOutlineSampleStep;
  out.points.reserve((points.size() + step - 1) / step);
  for (std::size_t i = 0; i < points.size(); i += step) out.points.push_back(points[i] + offset);
  RectI& r = out.bounds;
  r = RectI{out.points.front().x, out.points.front().y, out.points.front().x, out.points.front().y};
  for (const PointI& p : out.points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
}

// Returns a kept set or scratch, so the result is valid only until scratch is used again. The
// store is sized to areas on first use and indexed like it, which requires the indexes to stay put
// while outlines are kept.
const COrderStitchObjects::Samples& COrderStitchObjects::SamplesOf(int index, Samples& scratch) const {
  const CImageArea& area = Area(index);
  const bool kept = keepOutlines && IsAdjustable(area);
  const auto at = static_cast<std::size_t>(index);
  if (kept) {
    if (samplesKept.size() != areas.size()) {
      samplesKept.assign(areas.size(), 0);
      samples.assign(areas.size(), Samples{});
    }
    if (samplesKept[at] != 0) return samples[at];
  }
  std::vector<PointI> points;
  GetMatchingPoints(area, points);
  if (points.size() >= 2 && points.back() == points.front()) points.pop_back();
  Sample(points, area.position, scratch);
  // Only an outline stays as it is; a start point moves with the picking.
  if (kept) {
    const auto outline = outlines.find(&area);
    if (outline != outlines.end() && !outline->second.empty()) {
      samples[at] = scratch;
      samplesKept[at] = 1;
      return samples[at];
    }
  }
  return scratch;
}

// Both sets must hold at least one point. The search stops at the first pair within the threshold,
// so the returned squared distance can be larger than the true minimum.
std::int64_t COrderStitchObjects::ClosestSamples(const Samples& a, const Samples& b, PointI& pointA,
                                                 PointI& pointB) const {
  // Samples within 0.4 mm are near enough. A tiny or zero pixel size would make the
  // threshold endless; it is held to what 64-bit squares take.
  const double ratio = 0.4 / scaleX;
  std::int64_t threshold = 0;
  if (ratio >= 2147483647.0)
    threshold = 2147483647;
  else if (ratio >= 1.0)
    threshold = static_cast<std::int64_t>(ratio);
  // With a scaleX of 0.125 the ratio is 3.2, the threshold 3 pixels and near 9. A ratio below 1
  // leaves near at 0, so only coinciding points end the search early.
  const std::int64_t near = threshold * threshold;

  // The first pair within the threshold in this order, else the first nearest pair.
  pointA = a.points.front();
  pointB = b.points.front();
  std::int64_t best = SquaredDistance(pointA, pointB);
  if (best > near) {
    for (const PointI& p : a.points) {
      // Beyond the best, b has neither a nearer pair nor one within the threshold.
      if (SquaredDistanceToBounds(p, b.bounds) >= best) continue;
      for (const PointI& q : b.points) {
        const std::int64_t d = SquaredDistance(p, q);
        if (d < best) {
          pointA = p;
          pointB = q;
          best = d;
          if (d <= near) break;
        }
      }
      if (best <= near) break;
    }
  }
  return best;
}

// If either list is empty the result is infinity and pointA and pointB are not written.
double COrderStitchObjects::GetClosestDistanceBetweenTwoPologons(const std::vector<PointI>& a, const PointI& offsetA,
                                                                 const std::vector<PointI>& b, const PointI& offsetB,
                                                                 PointI& pointA, PointI& pointB) const {
  if (a.empty() || b.empty()) return std::numeric_limits<double>::infinity();
  Samples sa, sb;
  Sample(a, offsetA, sa);
  Sample(b, offsetB, sb);
  return std::sqrt(static_cast<double>(ClosestSamples(sa, sb, pointA, pointB)));
}

void COrderStitchObjects::GetLeftSidePoints(const std::vector<PointI>& outline, std::vector<PointI>& out) {
  out.clear();
  // Returning true keeps the walk going to its end; FindTouchingPosition returns false to stop it
  // early.
  WalkLeftSide(outline, [&out](const PointI& p) {
    out.push_back(p);
    return true;
  });
}

}  // namespace KyvSoftware
