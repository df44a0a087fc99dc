#pragma once
// The curved cross-hatch's canvas: up to two families of rows over the shape's bounds,
// each family turned by its angle. Every row is a circular arc whose bulge (the height of
// its middle above its chord) goes linearly from the family's first row to its last; the
// rows run back and forth, and the second family is reached by a travel round the outside
// of the shape, where trimming drops it.
#include <memory>
#include <vector>

#include "designobjects/specialityfills/TrimmedShape.h"

namespace KyvSoftware {

class CCurvedCrossHatchFill : public CTrimmedShape {
 public:
  enum EStitchType : int {
    eDouble = 1,  // the canvas, then the same back
    eTriple = 3,  // every step forward, back and forward again
    eMotif = 4,
  };

  CCurvedCrossHatchFill() = default;

  // The rows of the first family, the join, the rows of the second; rowEnds receives the
  // canvas size after each row, with -1 before the join. Empty for a spacing or stitch
  // length that is not positive.
  void MakeCanvasStitchPoints(std::vector<PointI>& canvas) override;
  // Motifs laid along every row, the orientation flags inverted on every second row of a
  // family; the join is kept as it is. params is left with the last row's flags.
  void MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) override;

  // Appends the arc from `from` to `to` (a vertical or horizontal chord; nothing for any
  // other) at about stitchLength apart along it, starting at `from`; `to` only when a
  // step lands on it. A positive bulge bends towards larger x or y; one below 1 in size
  // gives an arc of height 1 whose middle lies on the chord.
  void AddCurvedLine(std::vector<PointI>& canvas, PointI from, PointI to, double bulge) const;
  // The bounding rectangle of the rectangle's corners turned by angle radians.
  static RectI RotatedRect(const RectI& rect, double angle);
  // The radius of the arc over chord with height bulge (size at least 1).
  static double CircleRadius(double chord, double bulge);
  // The length of the arc over chord on a circle of radius; its angle goes to angle.
  static double ArcLength(double chord, double radius, double& angle);
  // (radius cos angle, -radius sin angle), truncated.
  static PointI FromPolar(double angle, double radius);

  std::vector<int> rowEnds;
  double firstAngle = 0.0;   // radians; negative: no first family
  double secondAngle = 0.0;  // radians, of the second family's frame; negative: none
  int stitchLength = 40;     // along the arcs, and the margin round the bounds
  int stitchType = 0;        // EStitchType; other values plain
  int spacing = 50;          // between rows
  int secondStartBulge = 0;
  int secondEndBulge = 0;
  int firstStartBulge = 0;
  int firstEndBulge = 0;
};

}  // namespace KyvSoftware
