#pragma once
// The vermicelli (stipple) fill engine: one meandering line that wanders through a shape
// without crossing itself or leaving it. A honeycomb of cells is laid over the shape's
// bitmap, a route of cells is built along the outline and round the holes, grown with
// random bulges until it covers the shape's full cells, and turned into stitch points,
// straight between cell centres or as a smooth curve at the stitch length.
// One engine per stitch generation: set the parameters, call MakeStitches once.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware {

class CVermicelliFill {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;

  struct Cell {
    std::int32_t row;
    std::int32_t column;
    std::uint8_t used;  // set once the cell belongs to a route
    std::int32_t pixelCount;  // inside pixels of the cell's counting box
  };

  // Stitch points of the line in caller coordinates into out (left untouched when the
  // shape gives no line). points, pointTypes and contourSizes hold the outline and then
  // the holes, one after the other. A cell width or row height below 1 gives nothing.
  void MakeStitches(const std::vector<PointI>& points, const std::vector<std::int32_t>& pointTypes,
                    const std::vector<std::int32_t>& contourSizes, std::vector<PointI>& out);

  // Grid and outline routes.
  bool GetScanLines(const std::vector<PointI>& points, const std::vector<std::int32_t>& pointTypes,
                    const std::vector<std::int32_t>& contourSizes);
  void SetCellValuesInGrid();
  void FindCellPathAlongPixelRoute(const std::vector<PointI>& pixelRoute, std::vector<int>& cellRoute) const;
  void CreateOutlineRoute(std::vector<PointI>& routeA, std::vector<PointI>& routeB) const;
  void ReduceEdgeCellsFromPath(std::vector<int>& route) const;
  bool GetExpandedPath(int prev, int item, int next, std::vector<int>& alternative) const;
  void GetInShapeAlternativeRoute(std::vector<int>& route, bool temporary);
  void MakeMainPathUsingOutline(std::vector<int>& mainRoute, std::vector<int>& secondRoute);
  void MakeRoundPathForHoles(std::vector<int>& holeRoutes, std::vector<int>& holeSizes);
  void ExamineRouteIntersection(std::vector<int>& mainRoute, const std::vector<int>& secondRoute,
                                const std::vector<int>& holeRoutes, const std::vector<int>& holeSizes,
                                std::vector<int>& crossings) const;

  // Route growth.
  void MakePath(std::vector<int>& route);
  void ExpandPathToCoverShape(std::vector<int>& route);
  bool CheckAndLinkBackSkippedCell(std::vector<int>& route, bool& foundKey, int& keyCell);
  bool TakeInUnusedKeyCellToPath(std::vector<int>& route, const std::vector<int>& secondRoute,
                                 const std::vector<int>& holeRoutes, const std::vector<int>& holeSizes,
                                 const std::vector<int>& crossings, int keyCell);
  bool FoundTwoNearbyUnusedCells(int a, int b, int& c1, int& c2) const;
  bool FoundOneNearbyUnusedCell(int a, int b, int& c) const;
  int CountUnusedNonemptyCells() const;
  int GetIsolateLevelOfCell(int x) const;
  void LocateSurroundingCells(int x, const std::vector<int>& route, int neighbourCells[6],
                              int positions[6]) const;
  bool JoinCellIntoRouteMethod1(int x, std::vector<int>& route, const int positions[6]) const;
  bool JoinCellIntoRouteMethod2(int x, std::vector<int>& route, const int neighbourCells[6],
                                const int positions[6]) const;
  bool IsThreeCellsInOneLine(int x, int y, int z) const;

  // Stitch line.
  void MakeStitchPoints(const std::vector<int>& route, bool dropBacktracks, std::vector<PointI>& out);
  void ProcessCtrlPts(std::vector<PointI>& points);
  void RandomrizeStraightSections(std::vector<PointI>& points);
  bool CreateSmoothPixelLine(const std::vector<PointI>& points, std::vector<PointI>& pixels) const;
  void CollectPointsOnFixedStep(const std::vector<PointI>& pixels, std::vector<PointI>& out, int step) const;
  static void ApplyFilter(double* values, int n, int passes);
  static bool GetCurveTangentAngles(const PointI* pixels, int count, std::vector<double>& angles);
  static double GetTangentDirection(const PointI& a, const PointI& b, const PointI& c);
  static bool MakePHCurveSection(const PointI& a, double angleA, const PointI& b, double angleB,
                                 std::vector<PointI>& pixels);
  static void GetPHCubicControlPoints(double tax, double tay, double tbx, double tby, double controls[8]);
  static void CreatePHCubicSectionPixels(const double controls[8], const PointI& a, const PointI& b,
                                         std::vector<PointI>& pixels);
  // Kind 1 marks a corner: the sections either side of it are drawn straight.
  static void CreatePHCubicPixelLine(const std::vector<PointI>& points, const std::vector<int>& kinds,
                                     int count, std::vector<PointI>& pixels);

  // Cell geometry.
  int CellIndex(int row, int column) const { return row * columns + column; }
  PointI GetCellCenterPoint(int cell) const;
  // Column and row of the cell holding p (origin-relative); false outside the grid.
  bool GetCellColRowPosition(const PointI& p, int& column, int& row) const;
  // The neighbour of cell in direction k (0 to 5), or -1 when it lies outside the grid.
  int NeighbourInGrid(int cell, int k) const;
  // Direction (0 to 5) of other seen from cell, or -1 when it is no neighbour.
  int DirectionOf(int cell, int other) const;
  bool TwoCellCanBeConnected(int first, int second) const { return DirectionOf(first, second) >= 0; }
  bool IsFull(int cell) const;
  bool IsComplete(int cell) const;
  // p (caller coordinates) lies on an inside pixel of the bitmap.
  bool IsInside(const PointI& p) const;
  // The next draw, 0 to 15, never equal to the previous one kept in last.
  int Draw(int& last);

  // Parameters set by the caller.
  std::int32_t startIndex = 0;
  std::int32_t endIndex = 0;
  std::int32_t stitchLength = 40;
  bool curveLine = false;
  std::int32_t cellWidth = 30;
  std::int32_t rowHeight = 30;
  std::int32_t halfCell = 15;
  std::int32_t cellArea = 0;

  // Working state, origin-relative.
  std::vector<PointI> outlinePixels;
  std::vector<std::int32_t> contourSizes;
  PointI startPoint{0, 0};
  PointI endPoint{0, 0};
  std::int32_t oddRowNeighbours[6] = {0, 0, 0, 0, 0, 0};
  std::int32_t evenRowNeighbours[6] = {0, 0, 0, 0, 0, 0};
  SizeI bitmapSize{0, 0};
  std::vector<std::uint8_t> bitmap;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::vector<Cell> cells;
  std::vector<Maths::Sline> scanLines;
  PointI origin{0, 0};

  // The random draws: the state and the previous draw of each drawing step, set afresh
  // for every line so that one shape always gives the same line.
  std::uint32_t randomState = 0;
  int expandRandLast = 8;
  int straightRandLast = 8;

  // Shapes whose bitmap would exceed this many pixels are not filled.
  static constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;
  // Wider cells (over 1.6 km) would overflow the cell arithmetic.
  static constexpr std::int32_t kMaxCellSize = 1 << 24;

 private:
  const std::int32_t* TableOf(int cell) const;
};

}  // namespace KyvSoftware
