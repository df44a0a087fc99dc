#include "vectors/SVGViewportClip.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "maths/BezierBounds.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::RectF;

// Beyond its path a line reaches half its width past straight ends and right-angled
// corners, and up to the miter limit SVG joins with by default (4) at sharp ones: a shape
// counts as inside only when its line, cap and corner reach stay in, and as outside only
// when even its farthest miter stays out.
constexpr float kInsideReach = 1.41421356f;
constexpr float kOutsideReach = 4;
constexpr float kEdgeHair = 1e-4f;

struct Extent {
  RectF box;
  float halfLine = 0;  // in the viewport's space
};

template <class Record>
optional<Extent> ExtentOf(const Record& record, const CMatrix3x3& toViewport) {
  if (record.points.empty()) return {};
  std::vector<PointF> points(record.points.size());
  std::transform(record.points.begin(), record.points.end(), points.begin(),
                 [&](PointF p) { return toViewport.Transform(p); });
  Extent extent;
  if constexpr (std::is_same_v<Record, CKyvBezierPathData>) {
    // The curve through the anchors, from the first to the last.
    if (points.size() < 3) return {};
    extent.box = Maths::BoundsOfPolyCubicBezier(points.data() + 1, static_cast<unsigned>(points.size() - 2));
  } else {
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const PointF& p : points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    extent.box = {minX, minY, maxX - minX, maxY - minY};
  }
  if ((record.lineColour >> 24) != 0 && record.lineWidth > 0) {
    const double scale = std::sqrt(std::fabs(static_cast<double>(toViewport[0]) * toViewport[4] -
                                             static_cast<double>(toViewport[1]) * toViewport[3]));
    extent.halfLine = static_cast<float>(record.lineWidth * scale / 2);
  }
  return extent;
}

RectF Grown(const RectF& box, float by) { return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by}; }

bool Within(const RectF& inner, const RectF& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Apart(const RectF& a, const RectF& b) {
  return a.x > b.x + b.width || b.x > a.x + a.width || a.y > b.y + b.height || b.y > a.y + a.height;
}

template <class Record>
ViewportPlacement Place(std::span<const Record> shape, const CMatrix3x3& toDrawing,
                        const std::vector<SVGViewportClip>& clips) {
  ViewportPlacement placement;
  for (const SVGViewportClip& clip : clips) {
    const CMatrix3x3 toViewport = clip.toViewport * toDrawing;
    // Single precision puts a shape that meets an edge a hair to either side of it: one
    // that touches counts as inside, one that only touches from outside as outside.
    const float hair = kEdgeHair * std::max(clip.viewport.width, clip.viewport.height);
    const RectF roomy = Grown(clip.viewport, hair), narrow = Grown(clip.viewport, -hair);
    bool inside = true, outside = true;
    for (const Record& record : shape) {
      const optional<Extent> extent = ExtentOf(record, toViewport);
      if (!extent) continue;
      // A box that does not read (a point beyond what floats hold) is taken as crossing.
      const bool readable = std::isfinite(extent->box.x) && std::isfinite(extent->box.y) &&
                            std::isfinite(extent->box.width) && std::isfinite(extent->box.height);
      inside = inside && readable && Within(Grown(extent->box, extent->halfLine * kInsideReach), roomy);
      outside = outside && readable && Apart(Grown(extent->box, extent->halfLine * kOutsideReach), narrow);
    }
    if (outside)
      placement.outsideOf = std::max(placement.outsideOf.value_or(0), clip.depth);
    else if (!inside)
      placement.crossing = true;
  }
  return placement;
}

}  // namespace

ViewportPlacement PlaceInViewports(std::span<const CCardinalPathData> shape, const CMatrix3x3& toDrawing,
                                   const std::vector<SVGViewportClip>& clips) {
  return Place(shape, toDrawing, clips);
}

ViewportPlacement PlaceInViewports(std::span<const CKyvBezierPathData> shape, const CMatrix3x3& toDrawing,
                                   const std::vector<SVGViewportClip>& clips) {
  return Place(shape, toDrawing, clips);
}

}  // namespace KyvSoftware::RorodIdev
