/*
 * Checks the vermicelli fill engine by setting its fields and calling its steps one at a time,
 * then comparing grid, routes and stitch points with values worked out by hand. Most tests set the
 * spacing, prepare a rectangular shape into scan lines, bitmap and cells, and then call one route
 * or line step on the result. Grid size, neighbour tables and random state live in the engine
 * object, so each step depends on the ones run before it on that object. Later tests run whole
 * routes or whole fills and check coverage, connection and repeatability.
 */
#include "designobjects/specialityfills/VermicelliFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "ScanLineFillShape.h"
#include "maths/ScanLineFill.h"

namespace vermicelli_fill_test {

using KyvSoftware::CVermicelliFill;
using KyvSoftware::CommonTypes::PointI;
using ScanLineFillTests::Rect;
using ScanLineFillTests::Shape;

namespace {

// The settings the speciality fill derives from its spacing.
void SetSpacing(CVermicelliFill& f, int spacing) {
  f.cellWidth = spacing;
  // The cast cuts towards zero, so the added 0.5 rounds positive heights: spacing 50 gives 43.3 +
  // 0.5 = 43.8, cut to 43.
  f.rowHeight = static_cast<int>(spacing * 1.7320508075688772 * 0.5 + 0.5);
  f.halfCell = spacing / 2;
  // Halving before multiplying loses the odd unit: 43 / 2 = 21, so the area is 21 * 25 * 4 = 2100
  // and not 50 * 43 = 2150. The full and complete limits rest on this smaller box.
  f.cellArea = (f.rowHeight / 2) * (spacing / 2) * 4;
}

// Scan lines, bitmap and cells of the shape, as MakeStitches prepares them.
void Prepare(CVermicelliFill& f, const Shape& shape) {
  // Points, kinds and sizes go in together, and the bitmap needs the scan lines just as the cells
  // need the bitmap. A failed ASSERT returns from this helper alone; the calling test runs on with
  // an unprepared engine.
  ASSERT_TRUE(f.GetScanLines(shape.points, shape.kinds, shape.sizes));
  KyvSoftware::Maths::CreateBitmapFromScanlines(f.scanLines, f.bitmapSize, f.bitmap);
  f.SetCellValuesInGrid();
}

// Serves as the total against which the coverage test measures a route.
int FullCells(const CVermicelliFill& f) {
  int count = 0;
  for (std::size_t i = 0; i < f.cells.size(); ++i) count += f.IsFull(static_cast<int>(i)) ? 1 : 0;
  return count;
}

}  // namespace

// Pins the numbers that the later tests build their cells and coordinates on.
TEST(VermicelliFill, CellGeometryOfSpacing50) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  EXPECT_EQ(f.rowHeight, 43);
  EXPECT_EQ(f.halfCell, 25);
  EXPECT_EQ(f.cellArea, 2100);

  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  Prepare(f, shape);
  EXPECT_EQ(f.origin, (PointI{0, 0}));
  // Both edge pixels count, so a width of 400 units takes 401 pixels, from 0 to 400.
  EXPECT_EQ(f.bitmapSize.width, 401);
  EXPECT_EQ(f.bitmapSize.height, 301);
  EXPECT_EQ(f.columns, 10);  // ceil(401 / 50) + 1
  EXPECT_EQ(f.rows, 8);      // ceil(301 / 43) + 1
  const int C = f.columns;
  // Both tables list the directions in one order: upper left, left, lower left, lower right,
  // right, upper right. Odd rows sit half a cell to the right, so their upper left neighbour has
  // the same column (-C), while for even rows it is one column back (-C - 1).
  const std::int32_t odd[6] = {-C, -1, C, C + 1, 1, 1 - C};
  const std::int32_t even[6] = {-C - 1, -1, C - 1, C, 1, -C};
  EXPECT_TRUE(std::equal(odd, odd + 6, f.oddRowNeighbours));
  EXPECT_TRUE(std::equal(even, even + 6, f.evenRowNeighbours));

  // An inner cell's box lies wholly inside: 50 x 42 pixels, full and complete.
  const int inner = f.CellIndex(2, 3);
  // Row 2, column 3 of an unshifted even row: x = 3 * 50 and y = 2 * 43.
  EXPECT_EQ(f.GetCellCenterPoint(inner), (PointI{150, 86}));
  EXPECT_EQ(f.cells[static_cast<std::size_t>(inner)].pixelCount, 2100);
  EXPECT_TRUE(f.IsComplete(inner));
  // Odd rows are shifted by half a cell.
  EXPECT_EQ(f.GetCellCenterPoint(f.CellIndex(1, 0)), (PointI{25, 43}));
  // A corner cell holds a quarter of its box.
  EXPECT_EQ(f.cells[0].pixelCount, 25 * 21);
  // 525 of 2100 pixels is a quarter, far below the limit for full.
  EXPECT_FALSE(f.IsFull(0));

  // Full from nine tenths of the cell area on.
  f.cells[0].pixelCount = 1889;
  EXPECT_FALSE(f.IsFull(0));
  f.cells[0].pixelCount = 1890;
  EXPECT_TRUE(f.IsFull(0));
  // Full and complete are separate tests: 1890 of 2100 pixels is enough for the first but not for
  // the second.
  EXPECT_FALSE(f.IsComplete(0));

  int column = -1, row = -1;
  // The point is 10 right of and 14 below the centre (150, 86), so it still belongs to that cell.
  ASSERT_TRUE(f.GetCellColRowPosition({160, 100}, column, row));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 3);
}

// Plain index arithmetic would wrap round the row ends, so a neighbour off the grid has to come
// back as -1.
TEST(VermicelliFill, NeighboursStayInTheGrid) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  Prepare(f, shape);
  const int C = f.columns;
  // The top left cell (even row) has only its right and lower neighbours.
  const int expectedCorner[6] = {-1, -1, -1, C, 1, -1};
  // Direction 2 shows why the column matters: 0 + C - 1 = 9 is a valid index, but it is the far
  // end of the same row.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.NeighbourInGrid(0, k), expectedCorner[k]) << k;
  // The last cell of an odd row has no right neighbours.
  const int rowEnd = f.CellIndex(1, C - 1);
  // Here rowEnd is 19, and 19 + 1 = 20 would be the first cell of row 2. Directions 3 and 5 would
  // likewise land in column 0, at 30 and 10.
  EXPECT_EQ(f.NeighbourInGrid(rowEnd, 4), -1);
  EXPECT_EQ(f.NeighbourInGrid(rowEnd, 3), -1);
  EXPECT_EQ(f.NeighbourInGrid(rowEnd, 5), -1);
  EXPECT_EQ(f.NeighbourInGrid(rowEnd, 2), rowEnd + C);
  // Adjacency reads the first cell's table and the grid.
  EXPECT_TRUE(f.TwoCellCanBeConnected(f.CellIndex(2, 3), f.CellIndex(1, 2)));
  // Row 2 is even, so the upper neighbours of column 3 are columns 2 and 3 of row 1; column 4 is
  // one too far.
  EXPECT_FALSE(f.TwoCellCanBeConnected(f.CellIndex(2, 3), f.CellIndex(1, 4)));
  // Consecutive indices are not enough: 19 ends one row and 20 begins the next.
  EXPECT_FALSE(f.TwoCellCanBeConnected(rowEnd, rowEnd + 1));
}

TEST(VermicelliFill, EmptyScanLinesLeaveOutUntouched) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  std::fill(shape.kinds.begin(), shape.kinds.end(), 9);  // no usable point form
  // The marker point shows both that nothing is appended and that the vector is not cleared.
  std::vector<PointI> out{{7, 7}};
  f.MakeStitches(shape.points, shape.kinds, shape.sizes, out);
  EXPECT_EQ(out, (std::vector<PointI>{{7, 7}}));
  f.MakeStitches({}, {}, {}, out);
  EXPECT_EQ(out, (std::vector<PointI>{{7, 7}}));
}

// Negative spacing can't be told from the cell area: -50 gives a row height of -42 and (-21) *
// (-25) * 4 = 2100, the same as for 50. A spacing of 0 would leave cell sizes that the grid can't
// be divided by.
TEST(VermicelliFill, SpacingBelowOneGivesNoPoints) {
  for (const int spacing : {0, -50}) {
    SCOPED_TRACE(spacing);
    CVermicelliFill f;
    SetSpacing(f, spacing);
    Shape shape;
    shape.Add(Rect(0, 0, 400, 300));
    std::vector<PointI> out{{7, 7}};
    f.MakeStitches(shape.points, shape.kinds, shape.sizes, out);
    EXPECT_EQ(out, (std::vector<PointI>{{7, 7}}));
  }
}

TEST(VermicelliFill, StartEqualToEndGoesOnceRoundTheOutline) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  // Set before Prepare, which turns the indices into startPoint and endPoint.
  f.startIndex = f.endIndex = 1;
  Prepare(f, shape);
  EXPECT_EQ(f.startPoint, (PointI{400, 0}));
  std::vector<PointI> routeA, routeB;
  f.CreateOutlineRoute(routeA, routeB);
  EXPECT_EQ(routeA.front(), (PointI{400, 0}));
  EXPECT_EQ(routeA.back(), (PointI{400, 0}));
  EXPECT_EQ(routeA.size(), static_cast<std::size_t>(f.contourSizes[0]) + 1);  // the start pixel at both ends

  std::vector<int> mainRoute, secondRoute, holeRoutes, holeSizes, crossings;
  f.MakeMainPathUsingOutline(mainRoute, secondRoute);
  EXPECT_TRUE(secondRoute.empty());
  // Stops the test here if the route is too short, since front and back of an empty vector are
  // undefined.
  ASSERT_GE(mainRoute.size(), 3u);
  EXPECT_EQ(mainRoute.front(), mainRoute.back());
  // The minima start one past the last valid index and the maxima at 0, so the first cell replaces
  // them or agrees with them.
  int minColumn = f.columns, maxColumn = 0, minRow = f.rows, maxRow = 0;
  for (int cell : mainRoute) {
    minColumn = std::min(minColumn, cell % f.columns);
    maxColumn = std::max(maxColumn, cell % f.columns);
    minRow = std::min(minRow, cell / f.columns);
    maxRow = std::max(maxRow, cell / f.columns);
  }
  // The route must come near all four sides. The far limits are looser because the grid reaches
  // past the shape: column 9 of an even row is centred at x = 450, beyond the edge at 400.
  EXPECT_LE(minColumn, 1);
  EXPECT_GE(maxColumn, f.columns - 3);
  EXPECT_LE(minRow, 1);
  EXPECT_GE(maxRow, f.rows - 3);
  f.MakeRoundPathForHoles(holeRoutes, holeSizes);
  EXPECT_TRUE(holeRoutes.empty());
  f.ExamineRouteIntersection(mainRoute, secondRoute, holeRoutes, holeSizes, crossings);
  // With no second route and no holes the result is a single 0, not an empty list.
  EXPECT_EQ(crossings, std::vector<int>{0});
}

TEST(VermicelliFill, DifferentEndsGiveTheLongerWayAndTheShorter) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  f.startIndex = 0;
  f.endIndex = 1;
  Prepare(f, shape);
  std::vector<PointI> routeA, routeB;
  f.CreateOutlineRoute(routeA, routeB);
  EXPECT_EQ(routeA.front(), (PointI{0, 0}));
  EXPECT_EQ(routeA.back(), (PointI{400, 0}));
  EXPECT_EQ(routeB.front(), (PointI{0, 0}));
  EXPECT_EQ(routeB.back(), (PointI{400, 0}));
  // Route A takes the long way round three sides, about 300 + 400 + 300 steps, and route B the one
  // side between the two corners.
  EXPECT_GT(routeA.size(), routeB.size());
  // A side of 400 units with both end pixels counted.
  EXPECT_EQ(routeB.size(), 401u);
}

TEST(VermicelliFill, StartOffTheOutlineTakesTheNearestOutlinePixel) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  // An index past the caller's points acts as 0.
  f.startIndex = 99;
  f.endIndex = -3;
  Prepare(f, shape);
  EXPECT_EQ(f.startPoint, (PointI{0, 0}));
  EXPECT_EQ(f.endPoint, (PointI{0, 0}));

  Shape moved = shape;
  // The contour sizes stay as they were, so the extra point can be chosen by index without
  // changing the outline.
  moved.points.push_back({200, 120});  // a point of no contour
  CVermicelliFill g;
  SetSpacing(g, 50);
  g.startIndex = static_cast<int>(moved.points.size()) - 1;
  Prepare(g, moved);
  // The top edge is 120 away, against 180 to the bottom and 200 to either side.
  EXPECT_EQ(g.startPoint, (PointI{200, 0}));
}

TEST(VermicelliFill, ShortRoutesPassTheReducersUnchanged) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  Prepare(f, shape);
  // Routes of one or two cells have no inner cell to cut or go round. They stay as they are even
  // though these row 0 cells are not full and 5 and 0 do not touch.
  for (const std::vector<int>& route : {std::vector<int>{0}, std::vector<int>{0, 1}, std::vector<int>{5, 0}}) {
    std::vector<int> reduced = route;
    f.ReduceEdgeCellsFromPath(reduced);
    EXPECT_EQ(reduced, route);
    f.GetInShapeAlternativeRoute(reduced, false);
    EXPECT_EQ(reduced, route);
  }
}

TEST(VermicelliFill, EdgeCellsAreCutOrWalkedRound) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 400, 300));
  Prepare(f, shape);
  const int C = f.columns;
  // Row 0 cells are half outside; a step out and back along row 1 drops them.
  const int a = f.CellIndex(1, 2), b = f.CellIndex(0, 3), c = f.CellIndex(1, 3);
  // Guards the premise: the reducer has a reason to drop b only while b is not full.
  ASSERT_FALSE(f.IsFull(b));
  ASSERT_TRUE(f.IsFull(a));
  std::vector<int> route{a, b, c};
  // Cell b is the upper right neighbour of a, and c lies directly right of a, so the route stays
  // connected once b is gone.
  f.ReduceEdgeCellsFromPath(route);
  EXPECT_EQ(route, (std::vector<int>{a, c}));

  // Around an edge cell between two cells that do not touch, through full cells.
  const int item = f.CellIndex(2, 0), prev = f.CellIndex(1, 0), next = f.CellIndex(3, 0);
  ASSERT_FALSE(f.IsFull(item));
  std::vector<int> detour;
  // The detour holds just the cells between prev and next, without those two. Row 1 is odd, so
  // cell (2, 1) is the lower right neighbour of prev, and next is the lower left neighbour of that
  // cell.
  ASSERT_TRUE(f.GetExpandedPath(prev, item, next, detour));
  EXPECT_EQ(detour, (std::vector<int>{item + 1}));
  EXPECT_TRUE(f.TwoCellCanBeConnected(prev, item + 1));
  EXPECT_TRUE(f.TwoCellCanBeConnected(item + 1, next));
  (void)C;
}

TEST(VermicelliFill, StraightLineIsTheInnerCellCentresInRouteOrder) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  // A shape away from zero shows that the origin is added to the cell centres.
  shape.Add(Rect(1000, 2000, 1400, 2300));
  Prepare(f, shape);
  f.curveLine = false;
  const std::vector<int> route{f.CellIndex(1, 1), f.CellIndex(1, 2), f.CellIndex(2, 2), f.CellIndex(2, 3),
                               f.CellIndex(3, 3)};
  std::vector<PointI> out;
  f.MakeStitchPoints(route, false, out);
  // The first and last cells of the route give no point. Cell (1, 2) is in an odd row: x = 1000 +
  // 2 * 50 + 25 = 1125 and y = 2000 + 43 = 2043.
  EXPECT_EQ(out, (std::vector<PointI>{{1125, 2043}, {1100, 2086}, {1150, 2086}}));

  // Below three cells nothing is left between the ends, so the output keeps its old content.
  for (const std::vector<int>& shortRoute : {std::vector<int>{}, std::vector<int>{3}, std::vector<int>{3, 4}}) {
    std::vector<PointI> none{{1, 1}};
    f.MakeStitchPoints(shortRoute, false, none);
    EXPECT_EQ(none, (std::vector<PointI>{{1, 1}}));
  }
  // With one or two control points no curve can be drawn.
  f.curveLine = true;
  std::vector<PointI> none{{1, 1}};
  // Four cells leave two inner centres, one fewer than the three a curve needs at least.
  f.MakeStitchPoints({route[0], route[1], route[2], route[3]}, false, none);
  EXPECT_EQ(none, (std::vector<PointI>{{1, 1}}));
}

TEST(VermicelliFill, StraightRunsWiggleByAQuarterOfTheCentreDistance) {
  CVermicelliFill f;
  SetSpacing(f, 50);
  Shape shape;
  shape.Add(Rect(0, 0, 600, 300));
  Prepare(f, shape);
  f.randomState = 1000;
  std::vector<PointI> run;
  for (int i = 0; i < 9; ++i) run.push_back({50 + 50 * i, 150});
  std::vector<PointI> moved = run;
  f.RandomrizeStraightSections(moved);
  int wiggled = 0;
  for (std::size_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(moved[i].x, run[i].x) << i;
    // The points are 50 apart, and a quarter of that, 12.5, is cut to 12. The run is level, so the
    // shift shows in y alone.
    const int side = moved[i].y - run[i].y;
    EXPECT_TRUE(side == 0 || side == 12 || side == -12) << i << " " << side;
    wiggled += side != 0 ? 1 : 0;
  }
  EXPECT_EQ(moved.front(), run.front());
  EXPECT_EQ(moved.back(), run.back());
  // The ends stay put and the seven inner points pair up as 1-2, 3-4 and 5-6. Point 7 has no
  // partner, so six moved points are the least to expect.
  EXPECT_GE(wiggled, 6);
  // Moved in pairs: one up, the next down.
  for (std::size_t i = 1; i + 2 < run.size(); i += 2) EXPECT_EQ(moved[i].y - 150, 150 - moved[i + 1].y) << i;
}

TEST(VermicelliFill, TangentOfThreePixelsIsTheMeanOfTwoDirections) {
  const PointI pixels[3] = {{0, 0}, {1, 0}, {2, 1}};
  std::vector<double> angles;
  ASSERT_TRUE(CVermicelliFill::GetCurveTangentAngles(pixels, 3, angles));
  ASSERT_EQ(angles.size(), 3u);
  // Pixel 0 sees (1, 0) at 0 and (2, 1) at atan(0.5).
  EXPECT_NEAR(angles[0], std::atan(0.5) / 2, 1e-4);
  // Half of 45 degrees, the mean of the level direction between pixels 0 and 1 and the diagonal to
  // pixel 2.
  EXPECT_NEAR(angles[1], std::atan2(1.0, 1.0) / 2, 1e-4);
}

TEST(VermicelliFill, SmoothLinePassesThroughItsControlPoints) {
  const std::vector<PointI> points{{0, 0}, {100, 40}, {200, 0}, {300, 60}};
  std::vector<PointI> pixels;
  CVermicelliFill::CreatePHCubicPixelLine(points, std::vector<int>(points.size(), 0), 4, pixels);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels.front(), points.front());
  EXPECT_EQ(pixels.back(), points.back());
  // The curve must hit the control points as exact pixels, not merely pass close by.
  for (const PointI& p : points) EXPECT_NE(std::find(pixels.begin(), pixels.end(), p), pixels.end());
  for (std::size_t i = 1; i < pixels.size(); ++i) EXPECT_NE(pixels[i], pixels[i - 1]) << i;
  std::vector<PointI> none;
  // Two points are too few for a curve and leave the result empty.
  CVermicelliFill::CreatePHCubicPixelLine({{0, 0}, {5, 5}}, {0, 0}, 2, none);
  EXPECT_TRUE(none.empty());
}

TEST(VermicelliFill, PointsOnFixedStepKeepTheStitchLength) {
  CVermicelliFill f;
  std::vector<PointI> pixels;
  for (int x = 0; x <= 100; ++x) pixels.push_back({x, 0});
  std::vector<PointI> out;
  f.CollectPointsOnFixedStep(pixels, out, 15);
  // The stretch from 90 to 100 is shorter than a stitch but not under 5, so both points stay.
  EXPECT_EQ(out, (std::vector<PointI>{{0, 0}, {15, 0}, {30, 0}, {45, 0}, {60, 0}, {75, 0}, {90, 0}, {100, 0}}));
  // A last stretch under 5 replaces the point before it.
  pixels.resize(93);
  f.CollectPointsOnFixedStep(pixels, out, 15);
  // The pixels now end at 92, only 2 past 90, so 92 takes the place of 90 and the last stitch is
  // 17 long, from 75 to 92.
  EXPECT_EQ(out.back(), (PointI{92, 0}));
  EXPECT_EQ(out[out.size() - 2], (PointI{75, 0}));
}

TEST(VermicelliFill, SameShapeGivesTheSameLineAndCoversIt) {
  Shape shape;
  shape.Add(Rect(100, 100, 500, 400)).Add(Rect(220, 180, 380, 330));
  std::vector<PointI> lines[3];
  // A new engine for each run, so equal lines can't come from state carried over.
  for (std::vector<PointI>& out : lines) {
    CVermicelliFill f;
    SetSpacing(f, 50);
    f.curveLine = true;
    f.stitchLength = 15;
    f.MakeStitches(shape.points, shape.kinds, shape.sizes, out);
  }
  ASSERT_GT(lines[0].size(), 50u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[0], lines[2]);

  CVermicelliFill f;
  SetSpacing(f, 50);
  f.curveLine = false;
  Prepare(f, shape);
  std::vector<int> route;
  f.MakePath(route);
  // A route may pass a cell more than once; the set counts it once.
  std::set<int> covered(route.begin(), route.end());
  int fullCovered = 0;
  for (int cell : covered) fullCovered += f.IsFull(cell) ? 1 : 0;
  // Nine tenths of the full cells, compared by multiplying so that integer division rounds nothing
  // away.
  EXPECT_GE(fullCovered * 10, FullCells(f) * 9);
  // The line never runs through the hole's inner cells.
  const int hole = f.CellIndex(3, 3);
  // Cell (3, 3) is centred at (275, 229), and its box of about 50 by 43 lies well inside the hole
  // from (220, 180) to (380, 330).
  EXPECT_EQ(covered.count(hole), 0u);
  // Successive cells must be the same or touch. Adjacency is asked both ways because it reads the
  // table of the first cell given.
  for (std::size_t i = 1; i < route.size(); ++i)
    EXPECT_TRUE(route[i] == route[i - 1] || f.TwoCellCanBeConnected(route[i - 1], route[i]) ||
                f.TwoCellCanBeConnected(route[i], route[i - 1]))
        << i;
}

TEST(VermicelliFill, DrawsFromSeed1000WithPreviousDraw8) {
  CVermicelliFill f;
  f.randomState = 1000;
  // Passed by reference: each draw is compared with the one before and then takes its place. The
  // mask keeps a replaced value in 0 to 15, so a repeated 12 would become 17 & 15 = 1.
  int last = 8;
  std::vector<int> draws;
  for (int i = 0; i < 12; ++i) draws.push_back(f.Draw(last));
  // The raw twelfth draw is 8 again, the one before it: it becomes (8 + 5) & 15.
  EXPECT_EQ(draws, (std::vector<int>{9, 15, 8, 10, 13, 5, 6, 12, 3, 0, 8, 13}));
  // The replaced value is remembered, not the raw 8.
  EXPECT_EQ(last, 13);
}

TEST(VermicelliFill, OneEngineGivesTheSameRouteEachTime) {
  Shape shape;
  shape.Add(Rect(0, 0, 500, 400));
  CVermicelliFill f;
  SetSpacing(f, 50);
  std::vector<int> first, second;
  Prepare(f, shape);
  f.MakePath(first);
  // Stands in for the leftovers of an earlier fill. The second route has to match all the same, so
  // a new run must not depend on the random state or last draws it finds.
  f.randomState = 77;
  f.expandRandLast = f.straightRandLast = 3;
  Prepare(f, shape);
  f.MakePath(second);
  EXPECT_EQ(first, second);
}

}  // namespace vermicelli_fill_test
