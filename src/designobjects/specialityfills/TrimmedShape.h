#pragma once
// The base of the canvas fills: a fill lays a canvas, one stitch path over the shape's
// whole bounding area (rays, a spiral, waves, ...), and this base trims it to the shape
// (the outline kept, the holes cut away) and sews what is left with travel and length
// limits. Coordinates are stitch units; the shape is kept as closed polygons resampled
// from the object's lines.
//
// A concrete fill lives for one stitch generation: SetShapePoints, its own settings, then
// MakeStitches or MakeMotifStitches. Fills are used as whole objects, never deleted
// through this base.
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/motifs/MotifParameters.h"
#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware {

class CTrimmedShape {
 public:
  using PointI = CommonTypes::PointI;
  using RectI = CommonTypes::RectI;
  using MotifLineParams = ShapeListObjects::MotifParameters::MotifLineParams;
  using ICreateStitchesContext = ShapeListObjects::ICreateStitchesContext;

  CTrimmedShape() = default;

  // points and kinds hold the outline and then each hole, lineSizes[i] points each.
  // Every line is resampled to a closed polygon with points about 15 pixels apart,
  // corners kept. The start and end point are points[startIndex] and points[endIndex]
  // (swapped when reversed); an index outside the points stands for point 0. Throws
  // std::invalid_argument, changing nothing, when a line size is negative or the lines
  // need more points or kinds than given.
  void SetShapePoints(const std::vector<PointI>& points, const std::vector<int>& kinds,
                      const std::vector<int>& lineSizes, int startIndex, int endIndex,
                      bool reversed, bool unused = false);

  // Canvas, trim and output into ctx, whose current object receives the stitches.
  void MakeStitches(ICreateStitchesContext& ctx);
  // The same with motifs laid along the canvas.
  void MakeMotifStitches(ICreateStitchesContext& ctx, MotifLineParams& params);

  // Trims design to the shape (line 0 the outline, every other line a hole) and, when
  // something survives, writes it into ctx. Answers the trimmed design or null.
  std::unique_ptr<Zr4::IEmbSubDesign> GetStitchesInShape(ICreateStitchesContext& ctx,
                                                         const Zr4::IEmbSubDesign* design);
  // The trim alone: the lines listed in outlineIndices (ascending) keep what lies inside
  // them, every other line cuts away what lies inside it; lines whose bounds miss the
  // design's are passed over. Null for no design, no lines, a cut that fails or nothing
  // left. Throws std::invalid_argument when the lines need more points than given.
  std::unique_ptr<Zr4::IEmbSubDesign> GetStitchesInShape(const std::vector<PointI>& points,
                                                         const std::vector<int>& lineSizes,
                                                         const std::vector<int>& outlineIndices,
                                                         const Zr4::IEmbSubDesign* design) const;
  // Sews the normal stitches of trimmed: from the entry point (points[startIndex]) in
  // stitches of at most 20 units to the first, then at most 80 units between them.
  void CreateStitches(ICreateStitchesContext& ctx, const Zr4::IEmbSubDesign& trimmed) const;

  // All zero without shape points.
  RectI GetShapeBoundingRect() const;
  // The largest distance from centre to a shape point; 0 without shape points.
  double GetMaxRadius(PointI centre) const;
  // Replaces out by points from `from` to `to` (to last) at random steps of 20 to 48.125
  // units, length being the segment's length; a final piece is never 12 units or shorter.
  // Length 50 or less (or not finite) gives `to` alone. The generator's state starts at
  // 0 with the object and carries on from call to call.
  void GetRandomizedSteps(PointI from, PointI to, double length, std::vector<PointI>* out);

  // Replaces the canvas by the needle points of motifs laid along it, each motif segment
  // sewn three times for a triple run; empty when no motif is laid.
  static void ApplyMotif(std::vector<PointI>& canvas, MotifLineParams& params);
  // p1, p2 and p3 at the whole, a quarter and three quarters of length from a towards b.
  // False, leaving them alone, when a and b are less than 0.5 apart.
  static bool CalculateTiePoints(PointI a, PointI b, PointI& p1, PointI& p2, PointI& p3,
                                 double length);

  void SetOptimisedOrder(bool optimised) { m_optimisedOrder = optimised; }
  bool OptimisedOrder() const { return m_optimisedOrder; }
  const std::vector<int>& LineSizes() const { return m_lineSizes; }
  const std::vector<PointI>& ShapePoints() const { return m_shapePoints; }
  PointI StartPoint() const { return m_startPoint; }
  PointI EndPoint() const { return m_endPoint; }
  bool Reversed() const { return m_reversed; }
  std::uint32_t RandomState() const { return m_randomState; }

  // The canvas path; its first point is where sewing starts.
  virtual void MakeCanvasStitchPoints(std::vector<PointI>& canvas) = 0;
  // The canvas with motifs laid along all of it but its first point.
  virtual void MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params);
  // The canvas as a sub-design: a colour change at its first point, then normal stitches
  // of at most 80 units through the others. Null below 3 points.
  virtual std::unique_ptr<Zr4::IEmbSubDesign> CreateDesignFromStitchPoints(
      std::vector<PointI>& canvas);

 protected:
  ~CTrimmedShape() = default;
  CTrimmedShape(const CTrimmedShape&) = default;
  CTrimmedShape& operator=(const CTrimmedShape&) = default;

  std::vector<int> m_lineSizes;      // the outline first, then each hole
  std::vector<PointI> m_shapePoints;  // the lines one after the other
  bool m_optimisedOrder = true;       // handed to the cut-out
  PointI m_startPoint{0, 0};          // where the cut-out's order starts
  PointI m_endPoint{0, 0};            // and where it ends
  bool m_reversed = false;            // the canvas is sewn backwards
  std::uint32_t m_randomState = 0;
};

}  // namespace KyvSoftware
