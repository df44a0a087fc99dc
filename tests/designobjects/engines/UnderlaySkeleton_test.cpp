/*
 * Checks how a filled area is shrunk for underlay, first through its building blocks and then
 * through whole shapes. Contours become runs of pixels, the pixels a grid of distances to the
 * outline, and the cells of that grid are tested for lying on a ridge; the shrink keeps cells far
 * enough inside together with the promoted ridge, so parts too narrow for the distance still leave
 * a line. The later tests compare complete shrinks with recorded checksums, with the other ways of
 * finding the kept pixels, and with the entry point that takes pixel lines. The random inputs
 * start from fixed seeds, so a failing case can be repeated.
 */
#include "designobjects/engines/UnderlaySkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include <unistd.h>

#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {
namespace underlay_skeleton_test {
namespace {

// One contour of five points, closed by repeating the first. Holes in these tests are written in
// the opposite direction, as in AHoleStaysAHole.
ShapeContours Rectangle(int left, int top, int right, int bottom) {
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
}

KyvSoftware::CommonTypes::RectI Bounds(const std::vector<PointI>& contour) {
  return KyvSoftware::Maths::GetBoundingRectangle(contour.data(), static_cast<int>(contour.size()));
}

TEST(UnderlaySkeletonTest, PolylineToPixels) {
  // The line takes one pixel per step of x with y rounded: a third at x = 1 stays on row 0, two
  // thirds at x = 2 moves to row 1.
  EXPECT_EQ(Helpers::PolylineToPixels({{0, 0}, {3, 1}}), (std::vector<PointI>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  // A repeated point adds no pixel, and the corner shared by two segments is given once.
  EXPECT_EQ(Helpers::PolylineToPixels({{0, 0}, {0, 0}, {0, 2}, {1, 2}}),
            (std::vector<PointI>{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));
  EXPECT_EQ(Helpers::PolylineToPixels({{4, 4}}), (std::vector<PointI>{{4, 4}}));
  EXPECT_TRUE(Helpers::PolylineToPixels({}).empty());
}

TEST(UnderlaySkeletonTest, NoShrinkNoShapes) {
  // A shrink of zero or less gives no shapes at all rather than the area unchanged, so a caller
  // can't use 0 to get its input back.
  EXPECT_TRUE(ShrinkShapeForUnderlay(Rectangle(0, 0, 100, 40), 0).empty());
  EXPECT_TRUE(ShrinkShapeForUnderlay(Rectangle(0, 0, 100, 40), -5).empty());
  EXPECT_TRUE(ShrinkShapeForUnderlay({}, 15).empty());
  EXPECT_TRUE(ShrinkShapeForUnderlay(Rectangle(0, 0, 3000000, 40), 15).empty()) << "too large to rasterise";
}

TEST(UnderlaySkeletonTest, MaskingSelectsInsideOrOutsideDistances) {
  // A diamond: its bounding box has outside corners.
  const std::vector<PointI> diamond = Helpers::PolylineToPixels({{10, 0}, {20, 10}, {10, 20}, {0, 10}, {10, 0}});
  // The pixels of all contours lie in one array; counts holds the length of each contour's run,
  // here a single one.
  const std::vector<std::int32_t> counts{static_cast<std::int32_t>(diamond.size())};
  const ShapeBitmapData plain = GetShapeBitmapData(diamond, counts, ePixelMaskingNone);
  const ShapeBitmapData outside = GetShapeBitmapData(diamond, counts, ePixelMaskingClearInside);
  const ShapeBitmapData inside = GetShapeBitmapData(diamond, counts, ePixelMaskingInsideOnly);
  EXPECT_EQ(plain.origin, (PointI{0, 0}));
  // The far corner is exclusive: the diamond reaches 20, so the grid is 21 by 21, which makes the
  // 441 cells.
  EXPECT_EQ(plain.farCorner, (PointI{21, 21}));
  ASSERT_EQ(plain.cells.size(), 441u);
  // Cells are stored row by row. The width 21 is written in, so this reader fits only the
  // diamond's grid.
  auto at = [](const ShapeBitmapData& d, int x, int y) { return d.cells[static_cast<std::size_t>(y * 21 + x)]; };
  // The centre is 10 from the outline, the corner (0, 0) 10 outside it.
  EXPECT_EQ(at(plain, 10, 10), 10);
  // Steps are counted along rows and columns: (0, 0) is 10 from (5, 5) on the edge. Counting
  // diagonal steps as one would give 5.
  EXPECT_EQ(at(plain, 0, 0), 10);
  EXPECT_EQ(at(plain, 10, 0), 0);
  // Clearing the inside zeroes the centre and leaves the outside distances as they were; the
  // inside-only mask does the reverse. A zero can therefore mean either the outline or a masked
  // cell.
  EXPECT_EQ(at(outside, 10, 10), 0);
  EXPECT_EQ(at(outside, 0, 0), 10);
  EXPECT_EQ(at(outside, 1, 0), 9);
  EXPECT_EQ(at(inside, 10, 10), 10);
  EXPECT_EQ(at(inside, 0, 0), 0);
  EXPECT_EQ(at(inside, 10, 5), 5);
  EXPECT_TRUE(GetShapeBitmapData({}, {}, ePixelMaskingNone).cells.empty());
}

TEST(UnderlaySkeletonTest, SkeletonCellsEqualTheirLargestNeighbour) {
  const SizeI row{3, 1};
  // The test is equality with the largest neighbour, not being a maximum: 2 between two 1s fails,
  // while each of two adjoining 2s passes.
  EXPECT_FALSE(IsSkeletonPoint({1, 2, 1}, row, 1, true)) << "a strict peak";
  EXPECT_TRUE(IsSkeletonPoint({1, 2, 2}, row, 1, false));
  EXPECT_TRUE(IsSkeletonPoint({1, 2, 2}, row, 2, false));
  // Zero cells equal their neighbours here but are refused, otherwise the outline and masked cells
  // would count as ridge.
  EXPECT_FALSE(IsSkeletonPoint({0, 0, 0}, row, 1, true));
  // A cell without neighbours gets -1, a value no distance can equal, so a lone cell isn't taken
  // for a ridge.
  EXPECT_EQ(GetMaxOfNearestPoints({5}, {1, 1}, 0), -1);
  EXPECT_EQ(GetMaxOfNearestPoints({1, 7, 3}, row, 0), 7);

  // The centre equals only a diagonal neighbour; so does the corner.
  const std::vector<std::int32_t> grid{3, 1, 0,  //
                                       2, 3, 0,  //
                                       0, 0, 0};
  const SizeI square{3, 3};
  // Cell 4 holds 3. Its side neighbours are 1, 2, 0 and 0, so their largest is 2; only the
  // diagonal cell 0 also holds 3.
  EXPECT_EQ(GetMaxOfNearestPoints(grid, square, 4), 2);
  EXPECT_EQ(GetMaxOfNearestDiagonaalPoints(grid, square, 4), 3);
  EXPECT_EQ(GetMaxOfNearestDiagonaalPoints(grid, square, 0), 3);
  EXPECT_FALSE(IsSkeletonPoint(grid, square, 4, false));
  EXPECT_TRUE(IsSkeletonPoint(grid, square, 4, true));
  // Without diagonals no cell qualifies: both 3s have smaller side neighbours, and the 1 and the 2
  // each touch a 3.
  EXPECT_TRUE(ExtractSkeletonPtIndexes(grid, square, false).empty());
  EXPECT_EQ(ExtractSkeletonPtIndexes(grid, square, true), (std::vector<std::int32_t>{0, 4}));
  // An index turns into a point by the row width: 4 in rows of 3 is column 1, row 1.
  EXPECT_EQ(ExtractSkeletonPoints(grid, square, true), (std::vector<PointI>{{0, 0}, {1, 1}}));
  EXPECT_TRUE(ExtractSkeletonPtIndexes(grid, {2, 3}, true).empty()) << "size and cells differ";

  std::vector<std::int32_t> cells = grid;
  // The point and its side neighbours 1 and 3 rise to 9. Neighbours 5 and 7 stay 0, so promotion
  // can't spill onto cleared cells, and the diagonal cell 0 keeps its 3.
  PromoteSkeletonPoint(cells, square, 4, 9);
  EXPECT_EQ(cells, (std::vector<std::int32_t>{3, 9, 0, 9, 9, 0, 0, 0, 0}));
}

bool Inside(const std::vector<PointI>& contour, PointI p) {
  return KyvSoftware::Maths::CheckPointInPolygon(contour.data(), static_cast<int>(contour.size()), p);
}

// The rows of column x that lie inside the contour: first and last, or {1, 0} for none.
std::pair<int, int> RowsInside(const std::vector<PointI>& contour, int x, int top, int bottom) {
  // First above last marks "nothing found yet". After the first hit the two are in order, so the
  // test in the loop sets the first row once and later hits move only the last. Rows between them
  // may still lie outside.
  std::pair<int, int> rows{1, 0};
  for (int y = top; y <= bottom; ++y) {
    if (!Inside(contour, {x, y})) continue;
    if (rows.first > rows.second) rows.first = y;
    rows.second = y;
  }
  return rows;
}

TEST(UnderlaySkeletonTest, AWideBarKeepsItsCore) {
  const std::vector<ShapeContours> shapes = ShrinkShapeForUnderlay(Rectangle(0, 0, 200, 40), 15);
  // These two stop the test on failure because the next line indexes both levels.
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].size(), 1u);
  const std::vector<PointI>& outline = shapes[0][0];
  // Away from the ends the cells at least 15 from the outline are kept: rows 15 to 25.
  for (int x : {40, 100, 160}) {
    const std::pair<int, int> rows = RowsInside(outline, x, 0, 40);
    EXPECT_NEAR(rows.first, 15, 1) << x;
    EXPECT_NEAR(rows.second, 25, 1) << x;
  }
  EXPECT_FALSE(Inside(outline, {100, 8}));
  EXPECT_FALSE(Inside(outline, {8, 20})) << "the core ends 15 from the bar's ends";
  // The ridge of the distances runs into every corner along its bisector, and the
  // promoted ridge keeps that line too.
  EXPECT_TRUE(Inside(outline, {6, 6}));
  EXPECT_TRUE(Inside(outline, {194, 34}));
  // The promoted ridge may run towards the corners but must never reach the bar's own outline.
  for (const PointI& p : outline) {
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 200);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 40);
  }
}

TEST(UnderlaySkeletonTest, ANarrowBarKeepsALineAlongItsMiddle) {
  const std::vector<ShapeContours> shapes = ShrinkShapeForUnderlay(Rectangle(0, 0, 200, 20), 15);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].size(), 1u);
  const std::vector<PointI>& line = shapes[0][0];
  // No cell is 15 inside; the ridge on row 10 and its side neighbours are kept.
  for (int x : {30, 100, 170}) {
    const std::pair<int, int> rows = RowsInside(line, x, 0, 20);
    // A column with no row inside comes back as {1, 0} and fails this check, so a gap in the line
    // is noticed.
    EXPECT_GE(rows.first, 9) << x;
    EXPECT_LE(rows.second, 11) << x;
    EXPECT_TRUE(Inside(line, {x, 10})) << x;
  }
  const KyvSoftware::CommonTypes::RectI box = Bounds(line);
  // The full-height ridge runs from about x = 10 to 190, so a width above 150 shows that the line
  // wasn't cut short.
  EXPECT_GT(box.right - box.left, 150);
}

TEST(UnderlaySkeletonTest, ATinyRidgeGivesAnEntryWithoutContours) {
  // The ridge of a bar 4 high is three rows of 11 cells: an outline enclosing 20.
  const std::vector<ShapeContours> shapes = ShrinkShapeForUnderlay(Rectangle(0, 0, 12, 4), 15);
  // The outline runs through cell centres, so 11 by 3 cells enclose 10 by 2 = 20, and such a
  // contour is dropped. Its shape still has an entry, so users of the result must accept an empty
  // one.
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_TRUE(shapes[0].empty());
}

TEST(UnderlaySkeletonTest, AHoleStaysAHole) {
  ShapeContours contours = Rectangle(0, 0, 160, 160);
  contours.push_back({{60, 60}, {60, 100}, {100, 100}, {100, 60}, {60, 60}});
  const std::vector<ShapeContours> shapes = ShrinkShapeForUnderlay(contours, 15);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].size(), 2u);
  const std::vector<PointI>& outer = shapes[0][0];
  const std::vector<PointI>& hole = shapes[0][1];
  // Only the outer contour is asked, so the hole in the middle of column 80 doesn't split the
  // range: 15 from the top to 160 - 15 = 145.
  const std::pair<int, int> rows = RowsInside(outer, 80, 0, 160);
  EXPECT_NEAR(rows.first, 15, 1);
  EXPECT_NEAR(rows.second, 145, 1);
  // The hole grows by the shrink distance.
  const KyvSoftware::CommonTypes::RectI box = Bounds(hole);
  // The hole spans 60 to 100, and 15 more on each side gives 45 to 115.
  EXPECT_NEAR(box.left, 45, 2);
  EXPECT_NEAR(box.right, 115, 2);
  EXPECT_NEAR(box.top, 45, 2);
  EXPECT_NEAR(box.bottom, 115, 2);
  EXPECT_TRUE(Inside(hole, {80, 80}));
  EXPECT_FALSE(Inside(hole, {30, 80}));
}

// Areas of every size against the shrink, worked out on a grid of capped distances or,
// the largest, along the outline: the shapes, their contours and a checksum of every
// point as the whole-grid way gave them.
TEST(UnderlaySkeletonTest, KnownShrinksOfLargeAreas) {
  // Gives a closed ring of n + 1 points. The radius is asked for by step and not by angle, so
  // reversing a ring only turns its direction when the radius is constant, as it is for the holes
  // here.
  auto polar = [](int n, double cx, double cy, auto radius, bool reversed) {
    std::vector<PointI> points;
    for (int i = 0; i <= n; ++i) {
      const double t = 2 * 3.141592653589793 * (reversed ? n - i : i) / n;
      // The last step uses the radius of step 0, so the ring ends on its first point.
      const double r = radius(i % n);
      points.push_back({static_cast<int>(std::lround(cx + r * std::cos(t))),
                        static_cast<int>(std::lround(cy + r * std::sin(t)))});
    }
    return points;
  };
  // Two squares with a bar of 24 between them, a hole in the left one.
  const ShapeContours dumbbell{{{0, 0}, {150, 0}, {150, 63}, {270, 63}, {270, 0}, {420, 0},
                                {420, 150}, {270, 150}, {270, 87}, {150, 87}, {150, 150}, {0, 150}, {0, 0}},
                               {{40, 40}, {40, 90}, {90, 90}, {90, 40}, {40, 40}}};
  // Spikes narrower than twice the shrink, and a round hole.
  const ShapeContours star{polar(24, 400, 400, [](int i) { return i % 2 == 0 ? 400.0 : 170.0; }, false),
                           polar(40, 400, 400, [](int) { return 60.0; }, true)};
  // Seven ripples round a ring.
  const ShapeContours wavy{
      polar(600, 300, 300, [](int i) { return 300 * (0.85 + 0.15 * std::sin(7 * 2 * 3.141592653589793 * i / 600)); }, false),
      polar(90, 330, 280, [](int) { return 80.0; }, true)};
  // A square large enough against its outline to be worked out along it.
  ShapeContours frame = Rectangle(0, 0, 1500, 1500);
  frame.push_back(polar(90, 700, 800, [](int) { return 300.0; }, true));
  // What a shrink by f must give: one number of contours for each shape returned, the points of
  // all contours together and their checksum. The contours are held by reference, so the lists
  // above must outlive the table.
  struct Case {
    const char* name;
    const ShapeContours& contours;
    std::int32_t f;
    std::vector<std::size_t> contoursPerShape;
    std::size_t points;
    std::uint64_t checksum;
  };
  // The dumbbell's bar of 24 is narrower than twice 15, yet the result is one shape: the ridge
  // holds the squares together. Under the star the 2 is an outline with its hole, and the eight
  // zeros are shapes left without contours.
  const Case cases[] = {
      {"dumbbell", dumbbell, 15, {2}, 1698, 0xd2a733b0945739a4},
      {"star", star, 15, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 5778, 0xe999e2d30735b62f},
      {"star by 4", star, 4, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 5514, 0x63d4163a0c9f4366},
      {"star by 30", star, 30, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 6138, 0x301de27d3143298c},
      {"star by 140", star, 140, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 7202, 0x17b6794014ebbed8},
      {"frame", frame, 15, {2}, 7750, 0xd13b8ed756652165},
      {"wavy", wavy, 15, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2360, 0x6eb23b2eea94d6cd},
  };
  for (const Case& c : cases) {
    const std::vector<ShapeContours> shapes = ShrinkShapeForUnderlay(c.contours, c.f);
    std::vector<std::size_t> contoursPerShape;
    std::size_t points = 0;
    std::uint64_t checksum = 1469598103934665603ull;
    for (const ShapeContours& shape : shapes) {
      contoursPerShape.push_back(shape.size());
      for (const std::vector<PointI>& contour : shape)
        for (const PointI& p : contour) {
          ++points;
          // Mixes x and then y into a sum that depends on order, so a contour that starts at
          // another point or a swapped pair of contours changes it too. The cast takes a negative
          // coordinate as its 32-bit pattern instead of extending its sign to 64 bits.
          for (const std::int32_t v : {p.x, p.y}) checksum = (checksum ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
        }
    }
    EXPECT_EQ(contoursPerShape, c.contoursPerShape) << c.name;
    EXPECT_EQ(points, c.points) << c.name;
    EXPECT_EQ(checksum, c.checksum) << c.name << " 0x" << std::hex << checksum;
  }
}

// Every way of finding the pixels a shrink keeps keeps the same ones: the byte grid's
// rows of every width (its last bytes worked out in a block that overlaps the one before
// them) and shrinks up to its cap, against the grid of whole numbers and the spans' way.
TEST(UnderlaySkeletonTest, EveryWayKeepsTheSamePixels) {
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  auto next = [&](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a generator repeat in short cycles, so the top 31 are used. n must be
    // above zero; the result is 0 to n - 1.
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  int compared = 0;
  for (int c = 0; c < 400; ++c) {
    // Every fourth case may be up to 202 wide and every third up to 152 high, the others at most
    // 62 by 52.
    const int width = 3 + next(c % 4 == 0 ? 200 : 60), height = 3 + next(c % 3 == 0 ? 150 : 50);
    const int corners = 3 + next(14);
    const double cx = width / 2.0, cy = height / 2.0;
    std::vector<PointI> outline;
    for (int i = 0; i <= corners; ++i) {
      const double t = 2 * 3.141592653589793 * (i % corners) / corners;
      const double r = 0.2 + 0.8 * next(1000) / 1000.0;
      outline.push_back({static_cast<int>(std::lround(cx + r * cx * std::cos(t))),
                         static_cast<int>(std::lround(cy + r * cy * std::sin(t)))});
    }
    // The last step drew a radius of its own, so its point is replaced by the first to close the
    // ring.
    outline.back() = outline.front();
    std::vector<PointI> pixels = Helpers::PolylineToPixels(outline);
    std::vector<std::int32_t> counts{static_cast<std::int32_t>(pixels.size())};
    // Odd cases of enough size get a small hole near the centre, with its own run in pixels and
    // counts. It may cross the outline where the radius is small; the ways must agree then as
    // well.
    if (c % 2 == 1 && width > 20 && height > 20) {
      const int hx = width / 2 - 3 - next(4), hy = height / 2 - 3 - next(4);
      const ShapeContours hole = Rectangle(hx, hy, hx + 3 + next(5), hy + 3 + next(5));
      const std::vector<PointI> line = Helpers::PolylineToPixels(hole[0]);
      pixels.insert(pixels.end(), line.begin(), line.end());
      counts.push_back(static_cast<std::int32_t>(line.size()));
    }
    // Every tenth case takes the largest shrink tried, 126; the other multiples of five go up to
    // 120 and the rest up to 20.
    const std::int32_t f = c % 10 == 0 ? 126 : 1 + next(c % 5 == 0 ? 120 : 20);
    const auto grid = ShrinkKeptRuns(pixels, counts, f, EShrinkWay::CappedGrid);
    EXPECT_EQ(ShrinkKeptRuns(pixels, counts, f, EShrinkWay::ByteGrid), grid) << "case " << c << " f " << f;
    EXPECT_EQ(ShrinkKeptRuns(pixels, counts, f, EShrinkWay::Spans), grid) << "case " << c << " f " << f;
    EXPECT_EQ(ShrinkKeptRuns(pixels, counts, f, EShrinkWay::Chosen), grid) << "case " << c << " f " << f;
    if (!grid.empty()) ++compared;
  }
  // Equal results prove little when they are empty, so more than half of the 400 cases must have
  // kept some pixels.
  EXPECT_GT(compared, 200);
}

TEST(UnderlaySkeletonTest, DebuggingDumps) {
  const std::vector<std::int32_t> cells{0, 1, 36, -1, 10, 35};
  // Each cell prints as one character: 0 as a dot, 1 as a digit, 10 and 35 as a and z, 36 as # and
  // -1 as a minus sign.
  EXPECT_EQ(Helpers::GetRepresentingString(cells, {3, 2}), ".1#\n-az\n");
  std::ostringstream traced;
  Helpers::TraceRepresentingStringLineByLine(cells, {3, 2}, traced);
  EXPECT_EQ(traced.str(), "0: .1#\n1: -az\n");
  EXPECT_EQ(Helpers::GetRepresentingString(cells, {4, 2}), "");

  // The process id in the name keeps test runs that go on at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fyx_underlay_" + std::to_string(::getpid()) + ".tga");
  ASSERT_TRUE(Helpers::SaveBWMapAsTga(cells, {3, 2}, path.string().c_str()));
  // A TGA header takes 18 bytes, so a larger file holds more than the header.
  EXPECT_GT(std::filesystem::file_size(path), 18u);
  std::filesystem::remove(path);
  EXPECT_FALSE(Helpers::SaveBWMapAsTga(cells, {5, 2}, path.string().c_str()));
}

TEST(UnderlaySkeletonTest, ShrinkOfContoursIsThatOfTheirPixelLinesWhateverCameBefore) {
  std::srand(180);
  std::vector<ShapeContours> areas;
  for (int k = 0; k < 30; ++k) {
    ShapeContours area;
    const int contours = 1 + std::rand() % 3;
    for (int c = 0; c < contours; ++c) {
      // The first contour is larger, radius 60 to 119 against 15 to 74, but centres are free:
      // contours may overlap, lie apart or reach negative coordinates.
      const int cx = std::rand() % 400, cy = std::rand() % 400, r = (c == 0 ? 60 : 15) + std::rand() % 60;
      const int n = 3 + std::rand() % 12;
      std::vector<PointI> ring;
      for (int i = 0; i < n; ++i) {
        const double a = i * 6.283185307179586 / n;
        const double d = r * (0.5 + (std::rand() % 50) / 100.0);
        ring.push_back({static_cast<int>(std::lround(cx + d * std::cos(a))),
                        static_cast<int>(std::lround(cy + d * std::sin(a)))});
      }
      ring.push_back(ring.front());
      area.push_back(std::move(ring));
    }
    areas.push_back(std::move(area));
  }
  areas.push_back(Rectangle(0, 0, 600, 500));
  // The second pass runs backwards, so areas follow other predecessors and anything kept from an
  // earlier call would show. The shrink goes with the position and not the area: area 0 is shrunk
  // by 1 first and by 7 later.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const ShapeContours& area = areas[pass == 0 ? i : areas.size() - 1 - i];
      const int f = 1 + static_cast<int>(i % 12);
      std::vector<PointI> pixels;
      std::vector<std::int32_t> counts;
      for (const std::vector<PointI>& contour : area) {
        const std::vector<PointI> line = Helpers::PolylineToPixels(contour);
        pixels.insert(pixels.end(), line.begin(), line.end());
        counts.push_back(static_cast<std::int32_t>(line.size()));
      }
      // Shrinking contours must equal drawing each one as pixels first and passing the joined runs
      // with their lengths.
      EXPECT_EQ(ShrinkShapeForUnderlay(area, f), ShrinkShapePixelLines(pixels, counts, f)) << "area " << i;
    }
  }
}

}  // namespace
}  // namespace underlay_skeleton_test
}  // namespace ShapeListObjects
