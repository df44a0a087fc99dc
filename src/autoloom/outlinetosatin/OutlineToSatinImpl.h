#pragma once
// The working half of COutlineToSatin: one stitchable area bound to the facade's parameters.
#include <utility>
#include <vector>

#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "autoloom/outlinetosatin/StitchableArea.h"

namespace KyvSoftware {

class COutlineToSatin_Impl {
 public:
  const COutlineToSatin::CParameters* parameters;  // the facade's record, not owned
  CStitchableArea area;
  int coordDivide = 1;
  bool simplified = false;

  explicit COutlineToSatin_Impl(const COutlineToSatin::CParameters* parameters);

  bool Initialize(const IOutlineDataSource* source);
  // The triangulation, its adjacency, and whether it hangs together.
  bool Triangulate();
  // Once per Initialize.
  void Simplify();
  void StitchEverythingTogether(ShapeListObjects::CShapeList& list, const CommonTypes::PointI& start,
                                const CommonTypes::PointI& end, bool connectObjects);
  void GetTriangulationWidthEdges(std::vector<std::pair<CommonTypes::PointI, CommonTypes::PointI>>& edges,
                                  double width) const;
  bool EvaluateSatinQuality() const { return true; }
};

}  // namespace KyvSoftware
