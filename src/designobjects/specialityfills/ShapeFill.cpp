/*
 * Builds a stitch path that winds outward as ever larger copies of a stored outline, then turns it
 * into a design. GetShapePoints copies the outline out of the shared store; MakeShapeSpiral
 * converts it to angles and radii about its own centre and draws turn after turn until one no
 * longer touches the area. The area has to be set before a canvas is requested, because its
 * bounding rectangle decides where the spiral ends. CreateDesignFromStitchPoints then restarts the
 * random generator, so equal input gives equal stitches.
 */
#include "designobjects/specialityfills/ShapeFill.h"

#include <algorithm>
#include <cmath>

#include "designobjects/databases/BorderDatabase.h"
#include "designobjects/specialityfills/RadialFill.h"
#include "maths/Angles.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using Maths::RoundHalfAwayFromZero;

namespace {

using Maths::kTwoPi;
// The first turn's nearest point lies this far from the centre; no two points closer.
constexpr double kFirstRadius = 5.0;
constexpr double kShortest = 5.0;

}  // namespace

bool CShapeFill::GetShapePoints(std::vector<PointI>& outline, std::vector<int>& pointFlags,
                                double& spacingFactor, PointI& shapeCentre) const {
  if (shapeId < 0) return false;
  // The lock lives until the function returns, so points, flags, centre and factor are all copied
  // out while it is held.
  Databases::CBorderDatabase::Lock lock;
  const Databases::CBorderDatabase* store = lock.get();
  const Databases::CBorderDatabase::ShapePtr shape =
      store != nullptr ? store->GetItem(static_cast<unsigned>(shapeId)) : nullptr;
  if (!shape) return false;
  outline.insert(outline.end(), shape->points.begin(), shape->points.end());
  for (std::size_t i = 0; i < shape->points.size(); ++i) {
    // Where there are fewer corners than points the flag becomes 0, so both lists grow by the same
    // number; MakeShapeSpiral slices and rotates them in step.
    pointFlags.push_back(i < shape->corners.size() ? shape->corners[i] : 0);
  }
  // A shape with neither a centre nor points leaves shapeCentre at the caller's value.
  if (shape->centre) {
    shapeCentre = *shape->centre;
  } else if (!shape->points.empty()) {
    const RectI b = Maths::GetBoundingRectangle(shape->points.data(),
                                                static_cast<int>(shape->points.size()));
    shapeCentre = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  spacingFactor = shape->scale;
  return true;
}

bool CShapeFill::LineInRect(PointI a, PointI b, const RectI& rect) {
  const auto inside = [&rect](PointI p) {
    return rect.left <= p.x && p.x < rect.right && rect.top <= p.y && p.y < rect.bottom;
  };
  if (inside(a) || inside(b)) return true;
  // With both ends on or beyond the same side, the segment cannot enter the interior.
  if ((a.x <= rect.left && b.x <= rect.left) || (a.x >= rect.right && b.x >= rect.right) ||
      (a.y <= rect.top && b.y <= rect.top) || (a.y >= rect.bottom && b.y >= rect.bottom)) {
    return false;
  }
  // A segment that passes through with both ends outside has to cross at least one diagonal, so
  // two tests do the work of four against the sides.
  return Maths::LineIntersect(a, b, {rect.left, rect.top}, {rect.right, rect.bottom}) ||
         Maths::LineIntersect(a, b, {rect.left, rect.bottom}, {rect.right, rect.top});
}

void CShapeFill::GetPointsInPolarCoordinates(std::vector<PolarPoint>& polar,
                                             const PointI* points, int count, PointI c) {
  polar.clear();
  for (int i = 0; i < count; ++i) {
    // Converted to double before subtracting, so coordinates far apart do not overflow int.
    const double dx = static_cast<double>(points[i].x) - c.x;
    const double dy = static_cast<double>(points[i].y) - c.y;
    polar.push_back({std::atan2(dy, dx), std::sqrt(dx * dx + dy * dy)});
  }
}

void CShapeFill::MakeShapeSpiral(std::vector<PointI>& points, std::vector<int>& pointFlags,
                                 PointI spiralCentre, double spiralSpacing, bool clockwise) {
  points.clear();
  pointFlags.clear();
  points.reserve(50);
  pointFlags.reserve(50);
  std::vector<PointI> outline;
  std::vector<int> flags;
  double factor = 1.0;
  PointI shapeCentre{0, 0};
  if (!GetShapePoints(outline, flags, factor, shapeCentre)) return;
  const double s = spiralSpacing * factor;
  // Every turn must move outward, or the passes would never end (values from records).
  if (!(s > 0.0) || !std::isfinite(s)) return;

  const std::size_t k = outline.size();
  if (k < 3) return;
  // The angle correction further down depends on one winding, so an outline whose signed area is
  // not positive is turned round, its flags with it.
  if (!(Maths::AreaOfPolygon(outline.data(), static_cast<unsigned>(k), false) > 0.0f)) {
    std::reverse(outline.begin(), outline.end());
    std::reverse(flags.begin(), flags.end());
  }
  // The closing point repeats the first; a first point in the middle of a straight edge
  // is no vertex of its own.
  std::size_t first = 0;
  std::size_t m = k - 1;
  const PointI& a = outline[k - 2];
  const PointI& b = outline[1];
  const PointI& p0 = outline[0];
  using Wide = long long;
  // A zero cross product means p0 lies on the line through its neighbours. A triangle stored from
  // the middle of an edge has 5 entries, k = 5: first becomes 1 and m becomes 3, leaving the three
  // corners. The products are taken in long long because they can exceed int.
  if ((Wide{a.y} - b.y) * (Wide{p0.x} - b.x) == (Wide{a.x} - b.x) * (Wide{p0.y} - b.y)) {
    first = 1;
    m = k - 2;
  }
  std::vector<PolarPoint> polar;
  GetPointsInPolarCoordinates(polar, outline.data() + first, static_cast<int>(m), shapeCentre);
  std::vector<int> polarFlags(flags.begin() + static_cast<std::ptrdiff_t>(first),
                              flags.begin() + static_cast<std::ptrdiff_t>(first + m));

  const auto byAngle = std::min_element(polar.begin(), polar.end(),
                                        [](const PolarPoint& l, const PolarPoint& r) {
                                          return l.angle < r.angle;
                                        });
  // Taken before the rotation: afterwards byAngle still refers to the same position, which then
  // holds another point, and the flags would be rotated by the wrong amount.
  const auto shift = byAngle - polar.begin();
  std::rotate(polar.begin(), byAngle, polar.end());
  std::rotate(polarFlags.begin(), polarFlags.begin() + shift, polarFlags.end());
  const auto nearest = std::min_element(polar.begin(), polar.end(),
                                        [](const PolarPoint& l, const PolarPoint& r) {
                                          return l.radius < r.radius;
                                        });
  const std::size_t jmin = static_cast<std::size_t>(nearest - polar.begin());
  const double thetaMin = nearest->angle;
  const double rhoMin = nearest->radius;
  // Copies are scaled by their nearest point's radius: a shape through its own centre
  // cannot be scaled.
  if (!(rhoMin > 0.0)) return;
  // The walk below starts at the nearest point and wraps round the list once. Moving the wrapped
  // part by a full turn keeps the angles running one way: clockwise with jmin = 2, points 0 and 1
  // gain a turn and so continue after point m - 1.
  for (std::size_t i = 0; i < m; ++i) {
    if (clockwise && i < jmin) polar[i].angle += kTwoPi;
    if (!clockwise && i > jmin) polar[i].angle -= kTwoPi;
  }

  // Widened to the centre because the first turns are small and lie close to it; with a centre far
  // outside the area they would touch nothing and the loop would stop at once.
  RectI rect = GetShapeBoundingRect();
  rect.left = std::min(rect.left, spiralCentre.x);
  rect.top = std::min(rect.top, spiralCentre.y);
  rect.right = std::max(rect.right, spiralCentre.x);
  rect.bottom = std::max(rect.bottom, spiralCentre.y);

  const double sigma = clockwise ? 1.0 : -1.0;
  double scale = kFirstRadius;
  PointI last = spiralCentre;
  bool touched = true;
  // The turn that touches nothing is still added before the loop ends; what lies outside the area
  // is left for the later trimming.
  while (touched) {
    touched = false;
    for (std::size_t t = 0; t < m; ++t) {
      const std::size_t i = clockwise ? (jmin + t) % m : (jmin + m - t) % m;
      // The first term scales the copy, the second adds a share of the spacing for the angle
      // covered. With s = 4 and scale = 5, the nearest point gets radius 5, and a point twice as
      // far out half a turn later gets 10 + 2 = 12. After a whole turn the share is 4, which is
      // where the next copy starts with scale = 9.
      const double r = (polar[i].radius / rhoMin) * scale +
                       sigma * (polar[i].angle - thetaMin) * s / kTwoPi;
      const PointI p{spiralCentre.x + RoundHalfAwayFromZero(r * std::cos(polar[i].angle)),
                     spiralCentre.y + RoundHalfAwayFromZero(r * std::sin(polar[i].angle))};
      // Tested before the distance filter, so a point too close to be kept can still show that
      // this turn reaches the area.
      if (!touched) touched = LineInRect(last, p, rect);
      // Measured from the last point kept, at first the centre, so short moves add up until one is
      // long enough.
      if (Maths::DistanceBetween2Points(p, last) >= kShortest) {
        points.push_back(p);
        pointFlags.push_back(polarFlags[i]);
        last = p;
      }
    }
    scale += s;
  }
}

void CShapeFill::MakeCanvasStitchPoints(std::vector<PointI>& canvas) {
  std::vector<int> flags;
  MakeShapeSpiral(canvas, flags, centre, spacing, directionFlag);
}

void CShapeFill::MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) {
  std::vector<int> flags;
  MakeShapeSpiral(canvas, flags, centre, spacing, directionFlag);
  if (canvas.empty()) return;
  // The first point later carries the colour change, so it stays out of the motif line and returns
  // to the front afterwards.
  const PointI first = canvas.front();
  canvas.erase(canvas.begin());
  ApplyMotif(canvas, params);
  canvas.insert(canvas.begin(), first);
}

std::unique_ptr<Zr4::IEmbSubDesign> CShapeFill::CreateDesignFromStitchPoints(
    std::vector<PointI>& canvas) {
  if (canvas.empty()) return nullptr;
  auto design = std::make_unique<Zr4::CEmbSubDesign>();
  design->AddColourStitch(Zr4::CEmbThread(), canvas[0], true, true);
  // A fixed start value makes the random steps repeat exactly, whatever this object generated
  // before.
  m_randomState = 1000;
  StitchCanvasInRandomSteps(*this, canvas, 1, *design);
  return design;
}

}  // namespace KyvSoftware
