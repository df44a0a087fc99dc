#pragma once
// A continuous satin column described by its rungs: for each side the rung points and
// kinds, where each rung lies on the side's pixel polyline, and the polylines. The
// number of rungs is the length of side1RungIndices. Also the spacing map the column's
// walk reads its spacing from. Coordinates are stitch units.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace ShapeListObjects {

namespace Properties {
class FillDensityData2;
}

using KyvSoftware::CommonTypes::PointI;

struct ContinuousColumnDesc {
  std::vector<PointI> side1RungPoints;
  std::vector<PointI> side2RungPoints;
  std::vector<int> side1RungKinds;
  std::vector<int> side2RungKinds;
  std::vector<int> side1RungIndices;
  std::vector<int> side2RungIndices;
  std::vector<PointI> side1Polyline;
  std::vector<PointI> side2Polyline;

  // Exchanges everything of side 1 with side 2.
  void SwapSides();
};

// The two sides of column points, in storage shared with the holders.
struct ColumnSidePoints {
  using Holder = std::pair<std::vector<PointI>, std::vector<int>>;

  const PointI* side1Points = nullptr;
  const PointI* side2Points = nullptr;
  const int* side1Kinds = nullptr;
  const int* side2Kinds = nullptr;
  std::uint64_t reserved = 0;
  std::shared_ptr<Holder> side1;
  std::shared_ptr<Holder> side2;
};

// Relative position along the column (0 to 1) -> spacing in stitch units.
using ColumnSpacingMap = std::map<double, double>;

// The spacing map of a column walk and the largest per-side advance whose needles count as
// in range. markerIndex -1 is the whole column; 0 and above is one colour of multi-colour
// data, whose walk keeps only the needles of that marker's stretch.
struct ColumnSpacing {
  ColumnSpacingMap map;
  double limit = 2000;
};
ColumnSpacing MakeColumnSpacing(int density, const Properties::FillDensityData2* data,
                                int markerIndex);

// Harmonic interpolation between the keys around pos; 20 for an empty map, the end values
// beyond the ends.
double SpacingAt(const ColumnSpacingMap& map, double pos);

}  // namespace ShapeListObjects
