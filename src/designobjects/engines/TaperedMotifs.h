#pragma once
// Tapered motifs: copies of a small open motif (drawn on a horizontal base line from its
// first point to its last) laid along a column and scaled to its changing width, so that
// the row of copies tapers with the column. The engine answers the running-stitch points
// of all copies; the tapered-motifs object sews them as one line. Stitch units.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectI;

class CTaperedMotifs {
 public:
  CTaperedMotifs() = default;
  virtual ~CTaperedMotifs() = default;

  // The column: rung i is points 2i (rail A) and 2i + 1 (rail B), one kind per point.
  void SetShapeData(const PointI* points, const int* kinds, int count);
  // The motif, reversed end to end (x mirrored within its bounds, order and kinds
  // reversed) and mirrored top to bottom as asked; its box is taken afterwards.
  void SetMotif(const std::vector<PointI>& points, const std::vector<int>& kinds, bool reverse,
                bool mirror);

  // out is cleared and receives the stitch points of every copy, copy after copy: copies
  // a gap apart, or count copies. Without a column, with a motif of fewer than two points,
  // closed on itself or with a box of no width or height, nothing happens; with a
  // column that has no centre out is only cleared.
  void GetTaperedMotifs(double gap, std::vector<PointI>& out);
  void GetTaperedMotifs(int count, std::vector<PointI>& out);

  // False for fewer than two motif points or a first point equal to the last; turns the
  // motif about the origin so that its base line (first to last point) is horizontal.
  bool VerifyMotifPoints();
  // The centre index reached from start after a pixel-step distance, forward or (for a
  // negative distance) backward, stopping at the centre's ends; -1 for a start outside
  // the centre or a distance that is not a number.
  static int LocateIndexOnCentreLine(const std::vector<PointI>& centre, int start, double distance);
  // The number of centre pixels from start that a proportional copy needs when scaled to
  // the average width under it (factor scales the motif's height); length receives their
  // pixel-step length. -1 when the centre ends first.
  int GetNewFitMotifWidth(double factor, const std::vector<PointI>& centre,
                          const std::vector<PointI>& railA, const std::vector<PointI>& railB,
                          int start, double& length) const;
  // Proportional copies from the centre's start, gap apart: 0 when placed, 1 when a copy
  // would not start after the one before or (with maxCount) more than maxCount fit, -1
  // when fewer than maxCount fit. total receives the gap plus the unused length at the end.
  int FitMotifsToShapeOnGivenGap(double gap, double factor, std::vector<int>& starts,
                                 std::vector<double>& lengths, double& total,
                                 optional<int> maxCount = optional<int>());
  // Moves the last copy to end on the centre's end and spreads the move over the copies
  // between.
  void MakeMotifGapEven(double total, double factor, std::vector<int>& starts,
                        std::vector<double>& lengths);
  // Appends the stitch points of one copy at centre index start, length long.
  void MakeStretchedMotifOfFixedWidth(int start, double length, std::vector<PointI>& out);

  void MakeCardinalCentreCurve(const std::vector<PointI>& points, std::vector<int>& kinds,
                               std::vector<PointI>& centreLine, std::vector<PointI>& railAPoints,
                               std::vector<PointI>& railBPoints);
  static double CalculateCentreLineLength(const std::vector<PointI>& centreLine);

  // (cos x - sin y, cos y + sin x), rounded half away from zero.
  static PointI RotatePoint(const PointI& p, double sin, double cos);
  static bool UseFlipMotif(const PointI& a, const PointI& b, const PointI& c, const PointI& d);

  std::vector<PointI> columnPoints;
  std::vector<int> columnKinds;
  std::int32_t stitchLength = 60;
  bool tripleStitch = false;
  std::vector<PointI> motifPoints;
  std::vector<int> motifKinds;
  RectI motifBox{0, 0, 0, 0};
  bool proportional = true;
  std::int32_t fixedWidth = 150;
  bool fitToLine = false;
  std::vector<PointI> centre;
  std::vector<PointI> railA;  // the rail A point of each centre pixel
  std::vector<PointI> railB;

 private:
  // Common start of both forms: false when nothing may happen at all.
  bool Prepare(std::vector<PointI>& out);
  double Width(int i) const;
  void PlaceProportional(std::vector<int>& starts, std::vector<double>& lengths, double total,
                         std::vector<PointI>& out);
  void CopyPoints(const std::vector<PointI>& stitchPoints, std::vector<PointI>& out) const;
};

}  // namespace KyvSoftware
