/*
 * Checks the points of the document grid and the adjustors that move a position onto the grid or
 * onto a drawn line. The grid tests call MakeGridPoints directly or go through the document's
 * IProperties, where snapping must be switched on before an adjustor can be made. An adjustor is a
 * function from a position to an optional pair of new position and snap type, and an empty result
 * means the position stays as it is. Coordinates have their zero in the middle of the document, so
 * a width of 1000 runs from -500 to 500.
 */
#include "document/GridSnapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IProperties.h"
#include "draw/Group.h"

namespace grid_snapping_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Root;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;

namespace {

using Snap = optional<std::pair<PointF, ESnapType>>;

// Builds the full optional, so one comparison checks that a snap happened, where it went and which
// type it has.
Snap Snapped(PointF p, ESnapType type) { return std::pair{p, type}; }

std::shared_ptr<CKyvCurvePath> Line(PointF a, PointF b) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const PointF points[2] = {a, b};
  const int corners[2] = {1, 1};
  path->AddCurve(points, corners, 2);
  return path;
}

// Drops order and repeats, so a test that cares about either must check the vector itself as well.
std::set<std::pair<float, float>> Positions(const std::vector<PointF>& points) {
  std::set<std::pair<float, float>> s;
  for (const PointF& p : points) s.insert({p.x, p.y});
  return s;
}

// Includes both ends when the step fits: -500 to 500 by 25 gives 41 values. Repeated adding is
// exact for the whole numbers used here; a fractional step could miss the last value through
// rounding.
std::vector<float> Multiples(float from, float to, float step) {
  std::vector<float> v;
  for (float x = from; x <= to; x += step) v.push_back(x);
  return v;
}

std::set<std::pair<float, float>> Lattice(const std::vector<float>& xs, const std::vector<float>& ys) {
  std::set<std::pair<float, float>> s;
  for (float x : xs)
    for (float y : ys) s.insert({x, y});
  return s;
}

}  // namespace

// Both kinds of snapping start switched off, so no adjustor is made although the grid is visible.
TEST(GridAndSnapping, DefaultsOfANewDocument) {
  const auto document = MakeDocument();
  IProperties& p = *document->Properties();
  EXPECT_TRUE(p.GetGridIsVisible());
  EXPECT_EQ(p.GetGridSize(), 100.0f);
  EXPECT_EQ(p.GetGridDivisions(), IProperties::GridDivisions4);
  EXPECT_EQ(p.GetGridOrigin(), IProperties::GridOriginCentre);
  EXPECT_FALSE(p.GetSnapToGrid());
  EXPECT_FALSE(p.GetSnapToLine());
  EXPECT_FALSE(p.MakeSnapToGridAdjustor().has_value());
  EXPECT_FALSE(p.MakeSnapToLineAdjustor(5, {}).has_value());
  EXPECT_FALSE(p.MakeSnapToGridAlongLineAdjustor(0, 0, 10, 10).has_value());
  p.SetSnapToGrid(true);
  EXPECT_TRUE(p.MakeSnapToGridAdjustor().has_value());
}

// A cell of 100 with four divisions gives a step of 25.
TEST(GridAndSnapping, GridPointsEveryQuarterCell) {
  const std::vector<PointF> points =
      MakeGridPoints({1000, 1000}, 100, IProperties::GridOriginCentre, IProperties::GridDivisions4);
  const std::vector<float> steps = Multiples(-500, 500, 25);
  EXPECT_EQ(Positions(points), Lattice(steps, steps));
  // Sorted by x, and no position twice.
  EXPECT_EQ(points.size(), 41u * 41u);
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), [](PointF a, PointF b) { return a.x < b.x; }));
}

// Half of 1010 is 505. From the centre the points run over multiples of 25 up to 500, while from
// the corner they start at -505 and stop at 495, since 520 would lie outside. With 1000 the corner
// at -500 is itself a multiple of 100, so both origins agree.
TEST(GridAndSnapping, OriginAtTheCornerShiftsAnUnevenGrid) {
  const SizeI size{1010, 1010};
  const auto centre = MakeGridPoints(size, 100, IProperties::GridOriginCentre, IProperties::GridDivisions4);
  const auto corner = MakeGridPoints(size, 100, IProperties::GridOriginCorner, IProperties::GridDivisions4);
  EXPECT_EQ(Positions(centre), Lattice(Multiples(-500, 500, 25), Multiples(-500, 500, 25)));
  EXPECT_EQ(Positions(corner), Lattice(Multiples(-505, 495, 25), Multiples(-505, 495, 25)));
  // Even grids are the same from either origin.
  EXPECT_EQ(Positions(MakeGridPoints({1000, 1000}, 100, IProperties::GridOriginCorner, IProperties::GridDivisions4)),
            Positions(MakeGridPoints({1000, 1000}, 100, IProperties::GridOriginCentre, IProperties::GridDivisions4)));
}

// A file can hold any size and grid: what cannot be a usable grid has no points.
TEST(GridAndSnapping, GridsWithoutPoints) {
  // Infinity and NaN need rows of their own: NaN fails every comparison, so a plain test for a
  // size of zero or less lets it through.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    SizeI size;
    float gridSize;
    int divisions;
  } cases[] = {
      {"unknown division", {1000, 1000}, 100, 9},
      {"negative division", {1000, 1000}, 100, -1},
      {"grid size 0", {1000, 1000}, 0, 3},
      {"negative grid size", {1000, 1000}, -100, 3},
      {"infinite grid size", {1000, 1000}, inf, 3},
      {"NaN grid size", {1000, 1000}, nan, 3},
      {"10^12 points", {1000000, 1000000}, 1, 0},
      {"largest document", {INT32_MAX, INT32_MAX}, 0.001f, 0},
      {"negative document", {-1000, -1000}, 100, 3},
  };
  for (const auto& c : cases) {
    // The number of points has to be judged before any are made, or the largest rows would run out
    // of memory instead of returning.
    EXPECT_TRUE(MakeGridPoints(c.size, c.gridSize, IProperties::GridOriginCentre,
                               static_cast<IProperties::GridDivisions>(c.divisions))
                    .empty())
        << c.what;
  }
}

TEST(GridAndSnapping, GridAdjustorTakesTheNearestPoint) {
  const auto document = MakeDocument();
  IProperties& p = *document->Properties();
  p.SetSnapToGrid(true);
  const SnapAdjustor adjust = *p.MakeSnapToGridAdjustor();
  // (0, 25) at 16.97 beats (0, 0) and (25, 25) at 17.69 and (25, 0) at 18.38.
  EXPECT_EQ(adjust({12, 13}), Snapped({0, 25}, SnapTypeGrid));
  // However far away.
  EXPECT_EQ(adjust({-9000, 7000}), Snapped({-500, 500}, SnapTypeGrid));
  // Just outside the document, the position still goes to the corner point at its edge.
  EXPECT_EQ(adjust({499, -501}), Snapped({500, -500}, SnapTypeGrid));
}

// Distances are compared and not points, because two points may be equally near and either is a
// right answer. Both sides use the same subtraction and hypot, so exact equality is fair. The scan
// reaches past the 300 by 200 document to cover positions outside the grid.
TEST(GridAndSnapping, NearestPointSearchAgreesWithAFullScan) {
  const std::vector<PointF> points =
      MakeGridPoints({300, 200}, 70, IProperties::GridOriginCorner, IProperties::GridDivisions3);
  const SnapAdjustor adjust = MakeNearestPointAdjustor(points);
  for (float x = -200; x <= 200; x += 7.3f) {
    for (float y = -150; y <= 150; y += 9.1f) {
      float best = std::numeric_limits<float>::max();
      for (const PointF& g : points) best = std::min(best, std::hypot(g.x - x, g.y - y));
      const Snap s = adjust({x, y});
      ASSERT_TRUE(s.has_value());
      EXPECT_EQ(std::hypot(s->first.x - x, s->first.y - y), best) << x << ", " << y;
    }
  }
  // Without points there is nothing to snap to, so the adjustor answers with an empty result.
  EXPECT_FALSE(MakeNearestPointAdjustor({})({1, 1}).has_value());
}

// Snapping is on and the grid visible, so an adjustor is made; it just has no points. A caller
// must handle both a missing adjustor and one that returns nothing.
TEST(GridAndSnapping, UnusableGridGivesAnAdjustorThatNeverAdjusts) {
  const auto document = MakeDocument();
  IProperties& p = *document->Properties();
  p.SetSnapToGrid(true);
  p.SetGridDivisions(static_cast<IProperties::GridDivisions>(9));
  const optional<SnapAdjustor> adjust = p.MakeSnapToGridAdjustor();
  ASSERT_TRUE(adjust.has_value());
  EXPECT_FALSE((*adjust)({12, 13}).has_value());
}

TEST(GridAndSnapping, HiddenGridMakesNoGridAdjustors) {
  const auto document = MakeDocument();
  IProperties& p = *document->Properties();
  p.SetSnapToGrid(true);
  p.SetGridIsVisible(false);
  EXPECT_FALSE(p.MakeSnapToGridAdjustor().has_value());
  EXPECT_FALSE(p.MakeSnapToGridAlongLineAdjustor(0, 0, 100, 0).has_value());
}

// Each grid setter discards the points; adjustors already made keep their own.
TEST(GridAndSnapping, SettersRenewTheGridButNotOldAdjustors) {
  // The changes add up, since the document is not reset between rows. Size 200 gives a step of 50,
  // one division a step of 200, and (0, 0) stays nearest. In the last row the points start at
  // -505, so the nearest coordinates are -105 and 95, and 95 is closer to both 12 and 13.
  const auto document = MakeDocument();
  IProperties& p = *document->Properties();
  p.SetSnapToGrid(true);
  const SnapAdjustor before = *p.MakeSnapToGridAdjustor();
  const struct {
    const char* what;
    std::function<void()> change;
    PointF expected;
  } cases[] = {
      {"size", [&] { p.SetGridSize(200); }, {0, 0}},
      {"divisions", [&] { p.SetGridDivisions(IProperties::GridDivisions1); }, {0, 0}},
      {"document size", [&] { p.SetDocumentSize({1010, 1010}); }, {0, 0}},
      {"origin", [&] { p.SetGridOrigin(IProperties::GridOriginCorner); }, {95, 95}},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ((*p.MakeSnapToGridAdjustor())({12, 13}), Snapped(c.expected, SnapTypeGrid)) << c.what;
  }
  // Made while the step was 25, this adjustor still finds (0, 25), which is no longer a point of
  // the current grid.
  EXPECT_EQ(before({12, 13}), Snapped({0, 25}, SnapTypeGrid));
}

// At height 3 a tolerance of 5 reaches 4 to either side, so pixels 46 to 54 qualify and the first
// in drawing order is taken.
TEST(GridAndSnapping, LineSnapTakesTheFirstPixelWithinTolerance) {
  const auto document = MakeDocument();
  Root(*document).ChildAdd(Line({0, 0}, {100, 0}));
  IProperties& p = *document->Properties();
  p.SetSnapToLine(true);
  const SnapAdjustor adjust = *p.MakeSnapToLineAdjustor(5, {});
  // (46, 0) comes before the nearest pixel (50, 0).
  EXPECT_EQ(adjust({50, 3}), Snapped({46, 0}, SnapTypeLine));
  EXPECT_FALSE(adjust({50, 6}).has_value());
  // Tolerance 0: only points on a pixel.
  const SnapAdjustor exact = *p.MakeSnapToLineAdjustor(0, {});
  EXPECT_EQ(exact({30, 0}), Snapped({30, 0}, SnapTypeLine));
  EXPECT_FALSE(exact({30.5f, 0}).has_value());
}

TEST(GridAndSnapping, LinePixelsAreInDocumentCoordinatesWithoutExcludedPaths) {
  const auto document = MakeDocument();
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(0, 200));
  group->ChildAdd(Line({0, 0}, {10, 0}));
  Root(*document).ChildAdd(group);
  const std::shared_ptr<CKyvCurvePath> excluded = Line({0, 0}, {10, 0});
  Root(*document).ChildAdd(excluded);
  IProperties& p = *document->Properties();
  p.SetSnapToLine(true);
  // The excluded path is named by its address; the shared pointer above keeps it alive.
  const SnapAdjustor adjust = *p.MakeSnapToLineAdjustor(1, {excluded.get()});
  EXPECT_EQ(adjust({5, 200.5f}), Snapped({5, 200}, SnapTypeLine));
  // The group's path has the same local coordinates as the excluded one, so this also fails if the
  // group's matrix is ignored.
  EXPECT_FALSE(adjust({5, 0}).has_value());
}

// A path spanning most of the int range is left out of the pixels rather than rasterised.
TEST(GridAndSnapping, HugePathsAreLeftOutOfTheLinePixels) {
  const auto document = MakeDocument();
  Root(*document).ChildAdd(Line({-1e9f, 50}, {1e9f, 50}));
  Root(*document).ChildAdd(Line({0, 0}, {10, 0}));
  const std::vector<PointF> pixels = LinePixels(*document->RootNode()->GetAsNode(), {});
  // Only the short line counts, with x from 0 to 10 and both ends included.
  EXPECT_EQ(pixels.size(), 11u);
}

TEST(GridAndSnapping, LineOrGridAdjustorTriesTheLineFirst) {
  const auto document = MakeDocument();
  Root(*document).ChildAdd(Line({0, 3}, {100, 3}));
  IProperties& p = *document->Properties();
  // Unlike the separate functions, this one returns an adjustor even with both kinds of snapping
  // off.
  const optional<SnapAdjustor> neither = p.MakeSnapToLineOrGridAdjustor(2, {});
  ASSERT_TRUE(neither.has_value());
  EXPECT_FALSE((*neither)({1, 2}).has_value());

  p.SetSnapToLine(true);
  p.SetSnapToGrid(true);
  const SnapAdjustor both = *p.MakeSnapToLineOrGridAdjustor(2, {});
  // The pixel (0, 3) is 1.41 away and within the tolerance of 2. In the next check the line is 17
  // away, so the grid takes over.
  EXPECT_EQ(both({1, 2}), Snapped({0, 3}, SnapTypeLine));
  EXPECT_EQ(both({1, 20}), Snapped({0, 25}, SnapTypeGrid));
}

// Bresenham from (0, 0) to (3, 1) visits (0, 0), (1, 0), (2, 1), (3, 1).
TEST(GridAndSnapping, PixelsAlongALineOnGridLines) {
  // A pixel is kept when its x or its y equals that of some grid point; it need not be a grid
  // point itself. So (1, 0) is kept for its x, (2, 1) and (3, 1) for their y, and (0, 0) is
  // dropped.
  const std::vector<PointF> grid{{1, 100}, {100, 1}};  // x 1 and 100, y 100 and 1
  EXPECT_EQ(Positions(GridPixelsAlongLine(grid, 0, 0, 3, 1)), (Positions({{1, 0}, {2, 1}, {3, 1}})));
  // Equal differences step along y; a line of no length visits its one pixel.
  EXPECT_EQ(Positions(GridPixelsAlongLine(grid, 3, 3, 0, 0)), (Positions({{1, 1}})));
  EXPECT_EQ(Positions(GridPixelsAlongLine(grid, 1, 7, 1, 7)), (Positions({{1, 7}})));
  // This line does cross x 1 and x 100, so the empty result comes from its length. The difference
  // of the ends does not fit in 32 signed bits.
  EXPECT_TRUE(GridPixelsAlongLine(grid, INT32_MIN, 0, INT32_MAX, 0).empty());
}

// The line runs at y 10, which is not a multiple of 25, so only its crossings with the vertical
// grid lines remain. (-75, 10) is 11.2 away from (-80, 0) and (-100, 10) is 22.4 away. Positions
// beyond the line go to its last crossing.
TEST(GridAndSnapping, GridAlongLineAdjustor) {
  const auto document = MakeDocument();
  IProperties& p = *document->Properties();
  p.SetSnapToGrid(true);
  const SnapAdjustor adjust = *p.MakeSnapToGridAlongLineAdjustor(-100, 10, 100, 10);
  EXPECT_EQ(adjust({-80, 0}), Snapped({-75, 10}, SnapTypeGrid));
  EXPECT_EQ(adjust({400, 400}), Snapped({100, 10}, SnapTypeGrid));
}

}  // namespace grid_snapping_test
