#pragma once
// The generator behind ISatinAreaDLG. It triangulates the ring of outline pixels, joins
// triangles that share an edge, prunes small side branches, takes the longest route of
// triangles through the strip and draws lines across it where the direction matters.
// When that fails it grows the filled outline by one pixel, traces its border and
// triangulates the traced ring. The operations on triangles work on the caller's list.
#include <cstdint>
#include <utility>
#include <vector>

#include "designobjects/satinarea/ISatinAreaDLG.h"

namespace ShapeListObjects {

class CSatinAreaDLG : public ISatinAreaDLG {
 public:
  struct CLine {
    PointI first{};
    PointI second{};
    friend bool operator==(const CLine&, const CLine&) = default;
  };

  struct CTriangleEx {
    std::int32_t points[3] = {0, 0, 0};     // indices into the point ring
    std::int32_t neighbours[3] = {0, 0, 0};  // triangle indices; the first count are valid
    std::int32_t count = 0;
  };

  // One edge of one triangle, ordered by its two point indices only.
  struct ConnectionSortData {
    std::int32_t smaller = 0;
    std::int32_t larger = 0;
    std::int32_t triangle = 0;
    bool operator<(const ConnectionSortData& other) const {
      return smaller != other.smaller ? smaller < other.smaller : larger < other.larger;
    }
  };

  using Route = std::vector<const CTriangleEx*>;

  bool GenerateDirectionLines(ISatinArea& area) override;
  void GenerateArbitraryDirectionLine(ISatinArea& area) override;

  bool ExtractDirectionLinesByTriangulation(const PointI* points, int count, std::vector<CLine>& lines);
  // Replaces points by the ring traced round the grown filled outline.
  bool ExtractDirectionLinesByTracing(std::vector<PointI>& points, std::vector<CLine>& lines);

  // Triangle stages.
  static void GetTriangleConnectivity(CTriangleEx* triangles, int count);
  // The size of the second-largest group of triangles joined over edges; 0 for one group.
  static int GetLargestUnconnectedChunk(const CTriangleEx* triangles, int count);
  static void RemoveInsignificantBranches(const PointI* points, CTriangleEx* triangles, int count);
  static bool IsBranchInsignificant(const PointI* points, const CTriangleEx* triangles, int index,
                                    int count, int slot, double maximumArea);
  // Leaves route alone when no route is found.
  static void GetLongestRoute(const CTriangleEx* triangles, int count, Route& route);

  // Lines along a route.
  bool AnalyseTriangulationRoute(const Route& route, const std::vector<PointI>& points,
                                 std::vector<CLine>& lines);
  void GetAnglesAndLinesFromTriangulateRoute(const Route& route, const std::vector<PointI>& points);
  static double HandleSwapSide(const std::vector<std::pair<int, int>>& edges,
                               const std::vector<PointI>& points, int& start, int& end, int& pivot,
                               double previousAngle, PointI& first, PointI& second);
  void SmoothPossibleAngles(const std::vector<double>& angles, int halfWindow, double scale);
  void GetSignificantDirectionLines(std::vector<int>& indices);
  void ExtractLinesForSharpCorners(std::vector<int>& indices);
  void ExtractLinesForTurningPoints(std::vector<int>& indices);
  void RemoveInsignificantTurningPoints(std::vector<int>& turningPoints);
  void InterpolateBetweenTurningPoints(std::vector<int>& indices);
  void MergeCloseIndices(std::vector<int>& indices);
  static double GetClosestDistance(const CLine& a, const CLine& b);

  std::vector<CLine> lines;
  std::vector<std::int32_t> angles;  // per line, in units of 1/15 radian
  const std::int32_t angleStep = 15;
  const std::int32_t indexStep = 120;
  const std::int32_t mergeDistance = 4;
};

}  // namespace ShapeListObjects
