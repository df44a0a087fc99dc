/*
 * Tests the two polygon offsets: OffsetPolygon, which grows or shrinks an outline with holes and
 * appends the resulting shapes, and OffsetPolygon6D, which moves a single ring in place. Small
 * shapes have their results worked out by hand, while generated stars compare the function with
 * itself, on new and used threads and with pixel lines on and off. In a shape the first ring is
 * the outline and the rest are holes. Outlines come back with positive area and holes with
 * negative, and the checks rely on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "maths/FastPixelLookup.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PixelLineCheck.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"

namespace polygon_offset_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using namespace KyvSoftware::Maths;

namespace {

using Ring = std::vector<PointI>;
using Shape = std::vector<Ring>;

std::string Str(const Ring& ring) {
  std::string s;
  for (const PointI& p : ring) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// Wound to have a positive area, as outlines are returned; Reversed turns it into the winding of a
// hole.
Ring Rect(int l, int t, int r, int b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }
Ring Reversed(Ring ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}

float Area(const Ring& ring) {
  return AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), false);
}
RectI Bounds(const Ring& ring) {
  return GetBoundingRectangle(ring.data(), static_cast<int>(ring.size()));
}
// A lone point does not count as closed, though its front and back are equal.
bool Closed(const Ring& ring) { return ring.size() > 1 && ring.front() == ring.back(); }

// No point of the ring is nearer to reference than its first point.
bool StartsNearest(const Ring& ring, PointI reference) {
  // Ties are allowed, as several points may share the smallest distance. The ring must not be
  // empty.
  const int first = CFastPixelLookup::ApproxDistance(ring[0].x - reference.x, ring[0].y - reference.y);
  return std::all_of(ring.begin(), ring.end(), [&](const PointI& p) {
    return CFastPixelLookup::ApproxDistance(p.x - reference.x, p.y - reference.y) >= first;
  });
}

// A 250 x 100 dumbbell: two 100-unit blocks joined by a neck 4 units thick, which a
// shrink of 3 cuts; the hole sits in the right-hand block.
const Shape kDumbbellWithHole = {
    {{0, 0}, {100, 0}, {100, 48}, {150, 48}, {150, 0}, {250, 0}, {250, 100}, {150, 100},
     {150, 52}, {100, 52}, {100, 100}, {0, 100}},
    Reversed(Rect(170, 20, 230, 80))};

}  // namespace

TEST(PolygonOffset, MitredSquareGrowsToExactCorners) {
  // The second turns the other way round: it is reversed before offsetting.
  const Ring squares[] = {Rect(0, 0, 100, 100), {{0, 0}, {0, 100}, {100, 100}, {100, 0}}};
  for (const Ring& square : squares) {
    std::vector<Shape> result;
    OffsetPolygon({square}, 10.0, eJoinTypeMiter, result, false);
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0].size(), 1u);
    const Ring& ring = result[0][0];
    // The ring starts at (-10, -10), the corner nearest the origin, and has the same winding for
    // both inputs.
    EXPECT_EQ(ring, (Ring{{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}})) << Str(ring);
  }
}

TEST(PolygonOffset, RoundAndSquareJoinsKeepBoundsClosureAndStart) {
  // The value 7 matches none of the join types used here, and it must still give a usable ring
  // with cut corners.
  for (const EJoinType join : {eJoinTypeRound, eJoinTypeSquare, static_cast<EJoinType>(7)}) {
    std::vector<Shape> result;
    OffsetPolygon({Rect(0, 0, 100, 100)}, 10.0, join, result, false);
    ASSERT_EQ(result.size(), 1u) << join;
    ASSERT_EQ(result[0].size(), 1u) << join;
    const Ring& ring = result[0][0];
    EXPECT_EQ(Bounds(ring), (RectI{-10, -10, 110, 110})) << join << Str(ring);
    EXPECT_TRUE(Closed(ring)) << join;
    EXPECT_GT(Area(ring), 0.0f) << join;
    EXPECT_TRUE(StartsNearest(ring, {0, 0})) << join << Str(ring);
    // Corners are cut, not mitred: no point reaches the mitre corner.
    EXPECT_EQ(std::count(ring.begin(), ring.end(), PointI{-10, -10}), 0) << join;
    // A cut corner needs at least two points, so four corners and the repeated first point make 9.
    EXPECT_GE(ring.size(), 9u) << join;
    if (join == eJoinTypeRound) {
      for (const PointI& p : ring) {
        // Distance from the square along each axis, zero within its span. For (107, -7) both are
        // 7, and their hypotenuse of 9.9 is within 1 of the offset.
        const double dx = std::max({0 - p.x, p.x - 100, 0}), dy = std::max({0 - p.y, p.y - 100, 0});
        EXPECT_NEAR(std::hypot(dx, dy), 10.0, 1.0) << Str(ring);
      }
    }
  }
}

TEST(PolygonOffset, ShrunkAwayAppendsNothing) {
  // The shape already present shows that results are appended and that a call without a result
  // leaves the list alone. The square is only 20 wide, so shrinking it by 15 from each side leaves
  // nothing.
  std::vector<Shape> result{{Rect(0, 0, 5, 5)}};
  OffsetPolygon({Rect(0, 0, 20, 20)}, -15.0, eJoinTypeMiter, result, false);
  EXPECT_EQ(result.size(), 1u);
  OffsetPolygon({}, 5.0, eJoinTypeMiter, result, false);
  EXPECT_EQ(result.size(), 1u);
}

TEST(PolygonOffset, DeltaNotANumberOrTooLargeAppendsNothing) {
  // Clipper threw on an infinite delta and computed with undefined conversions on the others.
  const double deltas[] = {std::nan(""), INFINITY, -INFINITY, 1e30, -1e30, 1e12, -1e12};
  // The finite values are included because a delta can be a valid number and still lead to
  // coordinates that do not fit.
  for (const double delta : deltas) {
    for (const int join : {0, 1, 2}) {
      std::vector<Shape> result{{Rect(0, 0, 5, 5)}};
      OffsetPolygon({Rect(0, 0, 20, 20)}, delta, static_cast<EJoinType>(join), result, false);
      EXPECT_EQ(result.size(), 1u) << delta << " join " << join;
    }
  }
  // A large but representable delta still works.
  std::vector<Shape> result;
  // Each side moves by 100000000, so the far edges land on 20 + 100000000 = 100000020, still
  // within an int.
  OffsetPolygon({Rect(0, 0, 20, 20)}, 1e8, eJoinTypeMiter, result, false);
  ASSERT_EQ(result.size(), 1u);
  const RectI bounds = GetBoundingRectangle(result[0][0].data(), static_cast<int>(result[0][0].size()));
  EXPECT_EQ(bounds, (RectI{-100000000, -100000000, 100000020, 100000020}));
}

TEST(PolygonOffset, HoleShrinksWhileOutlineGrows) {
  // The hole comes in with the wrong orientation; it is turned before offsetting.
  for (const Ring& hole : {Rect(40, 40, 60, 60), Reversed(Rect(40, 40, 60, 60))}) {
    std::vector<Shape> result;
    OffsetPolygon({Rect(0, 0, 100, 100), hole}, 5.0, eJoinTypeMiter, result, false);
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0].size(), 2u);
    EXPECT_EQ(Bounds(result[0][0]), (RectI{-5, -5, 105, 105}));
    const Ring& h = result[0][1];
    // Growing the material by 5 eats into the hole from each side: 40 becomes 45 and 60 becomes
    // 55.
    EXPECT_EQ(Bounds(h), (RectI{45, 45, 55, 55})) << Str(h);
    EXPECT_LT(Area(h), 0.0f);
    EXPECT_TRUE(Closed(h));
    EXPECT_EQ(h.front(), (PointI{45, 45}));
  }
}

TEST(PolygonOffset, SplitShapesTakeTheirOwnHoles) {
  // Clipper hands the hole back after the other block's outline: it is placed afterwards.
  for (const bool pixelLines : {false, true}) {
    std::vector<Shape> result;
    // Shrinking by 3 moves the neck's edges from 48 and 52 to 51 and 49, past each other, so the
    // shape falls into two blocks. The hole grows from 170..230 to 167..233.
    OffsetPolygon(kDumbbellWithHole, -3.0, eJoinTypeMiter, result, pixelLines);
    ASSERT_EQ(result.size(), 2u) << pixelLines;
    // Looks the right-hand block up by position, so the test does not depend on the order in which
    // the two are returned.
    const auto right = std::find_if(result.begin(), result.end(),
                                    [](const Shape& s) { return Bounds(s[0]).left > 100; });
    ASSERT_NE(right, result.end());
    const Shape& left = right == result.begin() ? result[1] : result[0];
    EXPECT_EQ(Bounds((*right)[0]), (RectI{153, 3, 247, 97})) << pixelLines;
    EXPECT_EQ(Bounds(left[0]), (RectI{3, 3, 97, 97})) << pixelLines;
    EXPECT_EQ(left.size(), 1u) << pixelLines;
    ASSERT_EQ(right->size(), 2u) << pixelLines;
    EXPECT_EQ(Bounds((*right)[1]), (RectI{167, 17, 233, 83})) << pixelLines;
    for (const Shape& s : result) {
      for (const Ring& ring : s) {
        EXPECT_TRUE(Closed(ring)) << Str(ring);
        EXPECT_TRUE(StartsNearest(ring, {0, 0})) << Str(ring);
        if (pixelLines) {
          EXPECT_TRUE(MathsTest::IsPixelLine(ring)) << Str(ring);
        }
      }
    }
  }
}

TEST(PolygonOffset, StrayHoleGoesToThisCallsOutlineBeforeOlderShapes) {
  // An older shape covering everything must not take the hole.
  const Shape everything = {Rect(-1000, -1000, 1000, 1000)};
  std::vector<Shape> result{everything};
  OffsetPolygon(kDumbbellWithHole, -3.0, eJoinTypeMiter, result, false);
  ASSERT_EQ(result.size(), 3u);
  EXPECT_EQ(result[0], everything);
  std::size_t holes = 0;
  for (std::size_t i = 1; i < 3; ++i) {
    // Of the two new outlines, the right-hand one starts at x = 153 and the left-hand one at 3, so
    // this picks the block that must own the hole.
    if (Bounds(result[i][0]).left > 100) {
      ASSERT_EQ(result[i].size(), 2u);
      ++holes;
    }
  }
  // Guards against the loop finding no right-hand block and so checking nothing.
  EXPECT_EQ(holes, 1u);
}

TEST(PolygonOffset, PixelLinesAreConnectedRings) {
  std::vector<Shape> result;
  // The winding must survive the drawing as pixels, so that outline and hole can still be told
  // apart by the sign of their area.
  OffsetPolygon({Rect(0, 0, 100, 60), Reversed(Rect(30, 20, 70, 40))}, 4.0, eJoinTypeRound, result, true);
  ASSERT_EQ(result.size(), 1u);
  ASSERT_EQ(result[0].size(), 2u);
  EXPECT_GT(Area(result[0][0]), 0.0f);
  EXPECT_LT(Area(result[0][1]), 0.0f);
  for (const Ring& ring : result[0]) {
    EXPECT_TRUE(Closed(ring)) << Str(ring);
    EXPECT_TRUE(MathsTest::IsPixelLine(ring)) << Str(ring);
  }
}

// Star-like rings about a centre, a hole of the same kind inside; among them smooth rings
// of 12,000 points, past what the offsetter's kept memory may hold.
struct OffsetCase {
  Shape shape;
  double delta;
  EJoinType join;
  bool pixelLines;
};

// The random calls share one generator, so adding, removing or reordering a draw changes all the
// cases after it. The fixed seed gives the same list on each call.
std::vector<OffsetCase> StarCases() {
  std::mt19937 random(180);
  std::vector<OffsetCase> cases;
  for (int c = 0; c < 30; ++c) {
    // Cases 9, 19 and 29 are the large ones. They skip the draws for point count, radii and pixel
    // lines.
    const bool large = c % 10 == 9;
    const int n = large ? 12000 : 5 + static_cast<int>(random() % 60);
    const double cx = static_cast<double>(random() % 2000), cy = static_cast<double>(random() % 2000);
    Ring outline, hole;
    for (int i = 0; i < n; ++i) {
      const double a = 6.283185307179586 * i / n;
      // Outline radii run from 200 to 349 and hole radii from 40 to 79, which keeps the hole's
      // points well inside.
      const double r = large ? 5000 : 200 + static_cast<double>(random() % 150);
      outline.push_back({static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a))});
      const double h = large ? 1000 : 40 + static_cast<double>(random() % 40);
      // The negative angle walks the hole in the opposite direction to the outline.
      hole.push_back({static_cast<int>(cx + h * std::cos(-a)), static_cast<int>(cy + h * std::sin(-a))});
    }
    // Gives deltas from -30 to 30, zero included. The cast to int comes before the subtraction,
    // since unsigned values below 30 would wrap.
    const double delta = static_cast<double>(static_cast<int>(random() % 61) - 30);
    const EJoinType join = static_cast<EJoinType>(random() % 3);
    cases.push_back({{outline, hole}, delta, join, !large && random() % 2 == 0});
  }
  return cases;
}

std::vector<Shape> OffsetOf(const OffsetCase& c) {
  std::vector<Shape> result;
  OffsetPolygon(c.shape, c.delta, c.join, result, c.pixelLines);
  return result;
}

TEST(PolygonOffset, EachCallAnswersAsTheFirstCallOfAFreshThreadWhateverCameBefore) {
  const std::vector<OffsetCase> cases = StarCases();
  std::vector<std::vector<Shape>> fresh(cases.size());
  // Each thread is joined before the next one starts. No two calls overlap, capturing i by
  // reference is sound, and any state kept per thread starts out new.
  for (std::size_t i = 0; i < cases.size(); ++i) std::thread([&] { fresh[i] = OffsetOf(cases[i]); }).join();
  // Now the cases run one after another on this thread, so whatever a call leaves behind meets the
  // next one.
  for (std::size_t i = 0; i < cases.size(); ++i) ASSERT_EQ(OffsetOf(cases[i]), fresh[i]) << "case " << i;
  // The reverse order gives each case other predecessors, such as a small ring right after a large
  // one. The test i-- > 0 ends the unsigned count without wrapping.
  for (std::size_t i = cases.size(); i-- > 0;) ASSERT_EQ(OffsetOf(cases[i]), fresh[i]) << "case " << i;
}

TEST(PolygonOffset, PixelLinesAreThePlainRingsDrawnAsStraightLines) {
  std::vector<OffsetCase> cases = StarCases();
  cases.push_back({kDumbbellWithHole, -3.0, eJoinTypeMiter, true});
  cases.push_back({{Rect(0, 0, 100, 60), Reversed(Rect(30, 20, 70, 40))}, 4.0, eJoinTypeRound, true});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Both settings are overwritten below, so the large cases, listed without pixel lines, are
    // drawn here too.
    OffsetCase plain = cases[i];
    plain.pixelLines = false;
    std::vector<Shape> expected = OffsetOf(plain);
    for (Shape& shape : expected)
      for (Ring& ring : shape) {
        // Marks each point as a corner, so that the curve is drawn as straight pieces between
        // neighbouring points.
        const std::vector<int> corners(ring.size(), 1);
        ring = KyvCurveToPixels(ring.data(), corners.data(), static_cast<int>(ring.size()), nullptr);
      }
    OffsetCase drawn = cases[i];
    drawn.pixelLines = true;
    // Compares point for point, so the order of the shapes, their holes and the start of each ring
    // must agree as well.
    ASSERT_EQ(OffsetOf(drawn), expected) << "case " << i;
  }
}

TEST(PolygonOffset, ZeroDeltaCopiesClosedAndOriented) {
  // Outline and hole both come in with the wrong winding, so each has to be turned.
  const Shape shape = {Reversed(Rect(0, 0, 10, 10)), Rect(2, 2, 4, 4)};
  std::vector<Shape> result;
  OffsetPolygon(shape, 0.0, eJoinTypeRound, result, false);
  ASSERT_EQ(result.size(), 1u);
  ASSERT_EQ(result[0].size(), 2u);
  Ring outline = shape[0];
  // Closed first and reversed afterwards, so the ring still starts at its own first point, here
  // (0, 10). With a delta of zero the start is not moved to the point nearest the origin.
  outline.push_back(outline.front());
  EXPECT_EQ(result[0][0], Reversed(outline));
  Ring hole = shape[1];
  hole.push_back(hole.front());
  EXPECT_EQ(result[0][1], Reversed(hole));

  // The pixel line of an open ring still runs back to its start.
  result.clear();
  OffsetPolygon(shape, 0.0, eJoinTypeRound, result, true);
  ASSERT_EQ(result.size(), 1u);
  for (const Ring& ring : result[0]) {
    EXPECT_TRUE(Closed(ring)) << Str(ring);
    EXPECT_TRUE(MathsTest::IsPixelLine(ring)) << Str(ring);
  }
  EXPECT_GT(Area(result[0][0]), 0.0f);
  EXPECT_LT(Area(result[0][1]), 0.0f);
  // Four sides of 10 steps each, plus the repeated first point.
  EXPECT_EQ(result[0][0].size(), 41u);
}

TEST(PolygonOffset, FilterOutTinyOutlineOrHole) {
  // The limit of 100 is inclusive: the 10 by 10 square stays. Holes of area 81, 1 and 90 are
  // removed one by one, while an outline of 90 takes its whole shape with it, even the hole of
  // 2500. The shape without rings goes as well.
  std::vector<Shape> shapes = {
      {Rect(0, 0, 10, 10), Reversed(Rect(1, 1, 10, 10)), Reversed(Rect(2, 2, 3, 3)),
       Reversed(Rect(0, 0, 9, 10))},
      {Rect(0, 0, 9, 10), Rect(0, 0, 50, 50)},
      {Rect(0, 0, 10, 10)},
      {},
  };
  FilterOutTinyOutlineOrHole(shapes, 100.0f);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0], (Shape{Rect(0, 0, 10, 10)}));
  EXPECT_EQ(shapes[1], (Shape{Rect(0, 0, 10, 10)}));
}

TEST(PolygonOffset6D, SquareOutwardAndInward) {
  struct Case {
    Ring ring;
    bool inward;
    Ring expected;
  };
  // Outwards, each corner becomes three points: both shifted ends and the middle of the arc, where
  // 10 divided by the square root of 2 is 7.07 and rounds to 7.
  const Ring grown = {{-10, 0},  {-7, -7},  {0, -10},   {100, -10}, {107, -7}, {110, 0},  {110, 100},
                      {107, 107}, {100, 110}, {0, 110}, {-7, 107},  {-10, 100}, {-10, 0}};
  // Inwards, the shifted edges overlap, so one point per corner remains.
  const Ring shrunk = {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}};
  Ring closedWithDuplicates = {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const Case cases[] = {
      {Rect(0, 0, 100, 100), false, grown},
      {Reversed(Rect(0, 0, 100, 100)), false,
       {{-10, 100}, {-7, 107}, {0, 110}, {100, 110}, {107, 107}, {110, 100}, {110, 0}, {107, -7},
        {100, -10}, {0, -10}, {-7, -7}, {-10, 0}, {-10, 100}}},
      {closedWithDuplicates, false, grown},
      {Rect(0, 0, 100, 100), true, shrunk},
  };
  for (const Case& c : cases) {
    Ring ring = c.ring;
    OffsetPolygon6D(ring, 10, c.inward);
    EXPECT_EQ(ring, c.expected) << Str(c.ring) << " inward " << c.inward << " -> " << Str(ring);
  }
}

TEST(PolygonOffset6D, DegenerateRingsStayUnchanged) {
  // Fewer than three distinct points enclose nothing. The rings must come back exactly as given,
  // with their repeated points, so the call may not tidy them up before giving up.
  const Ring cases[] = {{}, {{1, 1}}, {{1, 1}, {5, 5}, {1, 1}}, {{0, 0}, {0, 0}, {3, 0}, {3, 0}}};
  for (const Ring& c : cases) {
    for (const bool inward : {false, true}) {
      Ring ring = c;
      OffsetPolygon6D(ring, 5, inward);
      EXPECT_EQ(ring, c) << Str(c);
    }
  }
  Ring square = Rect(0, 0, 10, 10);
  OffsetPolygon6D(square, 0, false);
  EXPECT_EQ(square, Rect(0, 0, 10, 10));
}

TEST(PolygonOffset6D, HugeDistanceStaysWithinTheIntRange) {
  // Offset points used to overflow 32-bit coordinates; the distance is now cut to the
  // largest that keeps them representable, and smaller distances are untouched.
  const Ring square = Rect(-1000, -1000, 1000, 1000);
  // The distance of 4294967295 is cut to 2147483645 - 1000, since the farthest coordinate is 1000
  // from zero. The second call passes that limit directly and must give the same ring.
  Ring cut = square;
  OffsetPolygon6D(cut, 0xFFFFFFFFu, false);
  Ring largest = square;
  OffsetPolygon6D(largest, 2147483645u - 1000u, false);
  EXPECT_EQ(cut, largest);
  ASSERT_GE(cut.size(), 4u);
  EXPECT_TRUE(Closed(cut));
  const RectI bounds = GetBoundingRectangle(cut.data(), static_cast<int>(cut.size()));
  EXPECT_EQ(bounds, (RectI{-2147483645, -2147483645, 2147483645, 2147483645}));

  Ring inward = square;
  OffsetPolygon6D(inward, 0xFFFFFFFFu, true);
  // Such a distance leaves no room inside the square, so just the closure is checked, not where
  // the points fall.
  EXPECT_TRUE(Closed(inward)) << Str(inward);
  // A ring at the very ends of the range has no room left: it stays as it is.
  const Ring edge = {{INT_MIN, 0}, {0, 0}, {0, 5}};
  Ring r = edge;
  OffsetPolygon6D(r, 7, false);
  EXPECT_EQ(r, edge);
}

// Each of these outlines has dents, so both directions meet corners where the shifted edges
// overlap, and there the offset may have to fall back to the original vertices.
TEST(PolygonOffset6D, OffsetStaysOnItsSideWithoutCrossing) {
  const Ring shapes[] = {
      {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}},               // L
      {{0, 0}, {30, 0}, {30, 60}, {60, 60}, {60, 0}, {90, 0}, {90, 90}, {0, 90}},  // U, opening down
      {{0, 0}, {50, 20}, {100, 0}, {80, 50}, {100, 100}, {50, 80}, {0, 100}, {20, 50}},  // star
  };
  for (const Ring& shape : shapes) {
    for (const bool inward : {false, true}) {
      for (const unsigned d : {3u, 8u}) {
        Ring ring = shape;
        OffsetPolygon6D(ring, d, inward);
        // A closed ring around an area needs three distinct points and the repeated first one.
        ASSERT_GE(ring.size(), 4u) << Str(shape);
        EXPECT_TRUE(Closed(ring)) << Str(ring);
        const int n = static_cast<int>(shape.size());
        for (std::size_t k = 0; k < ring.size(); ++k) {
          const PointI& p = ring[k];
          // Points pulled back onto the ring's own vertices are on neither side.
          if (std::find(shape.begin(), shape.end(), p) == shape.end()) {
            EXPECT_EQ(CheckPointInPolygon(shape.data(), n, p), inward)
                << Str(shape) << " d " << d << " inward " << inward << " at " << Str({p});
          }
          // The first point has no step leading to it; the step back to the start is covered by
          // the repeated point at the end.
          if (k > 0) {
            EXPECT_FALSE(LineIntersectWithPolyline(shape.data(), n, ring[k - 1], p))
                << Str(shape) << " d " << d << " inward " << inward << " " << Str(ring);
          }
        }
      }
    }
  }
}

}  // namespace polygon_offset_test
