#pragma once
// The radial fill's canvas: rays from a centre out past the area's furthest point, sewn
// out and in by turns. Near the centre only every second, fourth, ... ray reaches in, so
// the rays keep about the spacing apart at every radius; the inner ends within one ring
// are staggered so that they do not line up.
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/specialityfills/TrimmedShape.h"

namespace KyvSoftware {

class CRadialFill : public CTrimmedShape {
 public:
  // One ring of rays: from `radius` outward the rays lie `angleStep` degrees apart.
  struct RadiusLayer {
    int level = 0;  // from 1, the ring nearest the centre
    double angleStep = 0.0;
    double radius = 0.0;
  };

  // Rays from the start point's direction round to the end point's and on round the full
  // turn, all reaching out to the area's largest radius. Nothing without area points, for
  // a spacing that is not positive or an area closer to the centre than half the spacing.
  void MakeCanvasStitchPoints(std::vector<PointI>& canvas) override;
  // A colour change at the first point, a stitch at the second, then stitches of at most
  // 80 units; legs longer than 50 are broken at random lengths, the same on every run.
  std::unique_ptr<Zr4::IEmbSubDesign> CreateDesignFromStitchPoints(
      std::vector<PointI>& canvas) override;

  // Appends ray `rayIndex` at `angle` degrees, from its inner end to `radius` when toggle
  // is set, the other way otherwise, and flips toggle. Needs the layers.
  void AddStitchPointAtAngle(double angle, double radius, bool& toggle, std::vector<PointI>& canvas,
                             int rayIndex, PointI rayCentre) const;
  // The rings for a spacing and largest radius: the first at half the spacing with rays
  // 90 degrees apart, each further one halving the angle, up to the first ring at or beyond
  // maxRadius. None when the spacing is not positive or maxRadius below half of it.
  void GetRadiusLayers(double layerSpacing, double maxRadius);

  double spacing = 4.0;  // between neighbouring rays, stitch units
  PointI centre{0, 0};
  std::vector<RadiusLayer> layers;
};

// Stitches the canvas into design from canvas[first - 1] on: every further point is
// reached in stitches of at most 80 units, directly when it lies 50 or less from the one
// before, otherwise through the random steps of fill (whose generator it advances).
void StitchCanvasInRandomSteps(CTrimmedShape& fill, const std::vector<CommonTypes::PointI>& canvas,
                               std::size_t first, Zr4::IEmbSubDesign& design);

}  // namespace KyvSoftware
