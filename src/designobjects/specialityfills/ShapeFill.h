#pragma once
// The shape fill's canvas: a spiral of ever larger copies of a border shape from the
// process-wide border-shape store, drawn about a centre. Each turn is one copy whose
// nearest point lies one spacing further out than the turn before, stretched along the
// way so that the turns join; motifs may be laid along the spiral.
#include <memory>
#include <vector>

#include "designobjects/specialityfills/TrimmedShape.h"

namespace KyvSoftware {

class CShapeFill : public CTrimmedShape {
 public:
  struct PolarPoint {
    double angle = 0.0;  // radians, atan2 of the offset
    double radius = 0.0;
  };

  // The spiral (MakeShapeSpiral with this fill's settings).
  void MakeCanvasStitchPoints(std::vector<PointI>& canvas) override;
  // The spiral with motifs laid along all of it but its first point.
  void MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) override;
  // A colour change at the first point, then stitches of at most 80 units; legs longer
  // than 50 are broken at random lengths, the same on every run.
  std::unique_ptr<Zr4::IEmbSubDesign> CreateDesignFromStitchPoints(
      std::vector<PointI>& canvas) override;

  // Replaces both lists by the spiral's points and the shape's flag of each: copies from
  // a nearest point 5 from the centre, one (spacing x the shape's factor) further out each
  // turn, until a turn no longer touches the area's bounding rectangle widened to the
  // centre; no two points closer than 5. Counterclockwise on screen with the flag cleared.
  // Nothing for a shape not in the store or of fewer than 3 points, a spacing that is not
  // positive, or a shape point on the shape's centre.
  void MakeShapeSpiral(std::vector<PointI>& points, std::vector<int>& pointFlags,
                       PointI spiralCentre, double spiralSpacing, bool clockwise);
  // Appends the outline (closed) and flags of shape shapeId from the store, under its
  // lock, and gives its factor and centre (the middle of its bounds when it has none).
  // False, changing nothing, when the store has no such shape.
  bool GetShapePoints(std::vector<PointI>& outline, std::vector<int>& pointFlags,
                      double& spacingFactor, PointI& shapeCentre) const;
  // Whether the segment ab touches the rectangle, taken as half open (right and bottom
  // edges outside).
  static bool LineInRect(PointI a, PointI b, const RectI& rect);
  // Replaces polar by the polar form of count points about c.
  static void GetPointsInPolarCoordinates(std::vector<PolarPoint>& polar, const PointI* points,
                                          int count, PointI c);

  int shapeId = 3;  // index in the border-shape store
  bool useMotif = false;  // for the caller
  double spacing = 4.0;  // growth per turn before the shape's factor, stitch units
  PointI centre{0, 0};
  bool directionFlag = true;  // clockwise on screen; the speciality fill clears it
};

}  // namespace KyvSoftware
