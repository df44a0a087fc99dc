#pragma once
// What the widths of an area's triangulation say about it: a narrow line of nearly constant
// width (a running line or a border of that width), a region narrow enough for satin, or
// one that must be filled. Widths are counted in bins of 0.1 mm.
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

class CImageArea;

class CImageAreaClassification {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;
  using WidthEdges = std::vector<std::pair<PointI, PointI>>;

  enum EAnswer : int {
    NotClassified = 0,
    RunningLine = 1,
    BorderBand = 2,  // a band of nearly constant width
    FillRegion = 3,
    SatinRegion = 4,
  };

  // Bins of the widest band a running line may have, the window of the dominant width and
  // how far the widest edge may lie above it (all in 0.1 mm).
  static constexpr int kRunningLineBins = 13;
  static constexpr int kWindowBins = 12;
  static constexpr int kMaxBandBins = 61;

  CImageAreaClassification();

  // The answer for one area whose outline list kept holeCount holes; sets the area's
  // ThinBand flag by the band test, or clears it. An area without mask or pixels is
  // NotClassified and left as it is.
  int ClassifyImageArea(CImageArea& area, WidthEdges& widthEdges, int holeCount);
  // Rebuilds histogram from the edges' lengths (pixels times the scales).
  void CountDistributionOnLength(WidthEdges& widthEdges);
  // The answer on the histogram; sizeTenths is the mask's size in 0.1 mm.
  int DecideObjectType(int holeCount, const SizeI& sizeTenths, bool& thinBand);

  double scaleX = 1.0;  // millimetres per pixel
  double scaleY = 1.0;
  std::vector<int> histogram;  // bin i: edges of length (mm x 10, truncated) i
  bool preferFill = true;      // what is neither line nor band is filled, never satin
  int windowEndBin = 0;        // upper bin of the dominant-width window, else the last bin
  int maxSatinBin = 120;       // the longest width edge that still allows satin
};

}  // namespace KyvSoftware
