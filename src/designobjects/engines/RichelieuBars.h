#pragma once
// Richelieu bars: short bars across a column at even distances along its centre, joined
// by running stitches that travel along the rails (rail A to the first bar, across, rail
// B to the next, across, ...). The engine answers where the bars go and the travel
// points; the Richelieu-bars object stitches them. Stitch units throughout.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

using CommonTypes::PointI;

class CRichelieuBars {
 public:
  CRichelieuBars() = default;
  virtual ~CRichelieuBars() = default;

  // Bars by wanted spacing (the gap is the centre length over trunc(length / spacing) + 1
  // intervals) or by count (count + 1 intervals). bars receives each bar's ends in
  // stitching order, travel the points of every run and counts the points of each run;
  // there is one run more than inner bars. Without a centre (no column, fewer than four
  // points, an odd count) or with a spacing of 0 or less, a count below -1 or a gap under
  // half a unit, nothing is done and the outputs keep their contents.
  void GetRichelieuBars(double spacing, std::vector<PointI>& bars, std::vector<PointI>& travel,
                        std::vector<int>& counts);
  void GetRichelieuBars(int count, std::vector<PointI>& bars, std::vector<PointI>& travel,
                        std::vector<int>& counts);

  // Places bars every gap along the centre given by its sections (pixel counts and
  // lengths) over the rail pixel lines held by this engine.
  void CreateRichelieuBars(const std::vector<PointI>& centre, const std::vector<int>& centreCounts,
                           const std::vector<double>& sectionLengths, double gap,
                           std::vector<PointI>& bars, std::vector<PointI>& travel,
                           std::vector<int>& counts);

  // The run along one rail from (section, pixel index) to (section, pixel index), as
  // travel stitch points appended to run; a section past the last reaches the rail's
  // end. False, run unchanged, when the target lies before the start.
  bool CollectTravelingPixels(bool onRailA, int fromSection, int fromIndex, int toSection,
                              int toIndex, std::vector<PointI>& run) const;

  // Appends points along the pixels, each step pixels' distance from the one before
  // where the line allows it (one index at a time, taken as found after 30 tries); every
  // corner index is among them, and the line ends on its last pixel. Nothing for fewer
  // than two pixels; a step below 1 counts as 1.
  static void AddStitchPointAlongPixelLine(const std::vector<PointI>& pixels,
                                           const std::vector<int>& corners,
                                           std::vector<PointI>& out, int step, bool includeFirst);

  // The column's centre curve; also refills the rail pixel lines and their counts.
  void MakeCardinalCentreCurve(const std::vector<PointI>& points, std::vector<int>& kinds,
                               std::vector<PointI>& centre, std::vector<int>& counts);
  // Appends each section's pixel-step length to lengths and answers their sum.
  static double CalculateCentreLineLength(const std::vector<PointI>& centre,
                                          const std::vector<int>& counts,
                                          std::vector<double>& lengths);
  static void RemoveStairs(std::vector<PointI>& line);

  std::vector<PointI> columnPoints;  // rung i is points 2i (rail A) and 2i + 1 (rail B)
  std::vector<int> columnKinds;      // adjusted by the centre curve
  bool includeFirstLastBar = true;   // bars also at the very start and end
  std::vector<PointI> railAPixels;   // rail A's segment pixel lines, one after another
  std::vector<int> railACounts;
  std::vector<PointI> railBPixels;
  std::vector<int> railBCounts;
  std::int32_t startSide = 1;         // low byte non-zero: rail A is travelled first
  std::int32_t travelStitchLength = 20;

 private:
  void PlaceBars(const std::function<double(double)>& gapForLength, std::vector<PointI>& bars,
                 std::vector<PointI>& travel, std::vector<int>& counts);
};

}  // namespace KyvSoftware
