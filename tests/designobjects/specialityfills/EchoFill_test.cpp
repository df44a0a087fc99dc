#include "designobjects/specialityfills/EchoFill.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace echo_fill_test {

using KyvSoftware::CEchoFill;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using ShapeListObjects::ECurvePointType;
using Ring = std::vector<PointI>;

namespace {

constexpr ECurvePointType C = ShapeListObjects::eCornerPoint;
constexpr ECurvePointType K = ShapeListObjects::eCurvePoint;
constexpr ECurvePointType BC = ShapeListObjects::eBezierControl;
constexpr ECurvePointType BA = ShapeListObjects::eBezierCorner;

// Contours given one after the other, as the echo object hands them over.
struct Shape {
  std::vector<PointI> points;
  std::vector<ECurvePointType> kinds;
  std::vector<std::int32_t> sizes;

  Shape& Add(const std::vector<PointI>& contour, ECurvePointType kind = C) {
    points.insert(points.end(), contour.begin(), contour.end());
    kinds.insert(kinds.end(), contour.size(), kind);
    sizes.push_back(static_cast<std::int32_t>(contour.size()));
    return *this;
  }
};

// An open square of corners, clockwise on screen (y down) from its top left corner.
std::vector<PointI> Square(int half, int cx = 0, int cy = 0) {
  return {{cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy + half}};
}

std::vector<PointI> Rectangle(int halfWidth, int halfHeight) {
  return {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
}

// A regular polygon of 72 corners through (radius, 0), (0, radius), ...
std::vector<PointI> Circle(int radius) {
  std::vector<PointI> out;
  for (int i = 0; i < 72; ++i) {
    const double a = i * 5 * 3.141592653589793 / 180;
    out.push_back({static_cast<int>(std::lround(radius * std::cos(a))),
                   static_cast<int>(std::lround(radius * std::sin(a)))});
  }
  return out;
}

CEchoFill Engine(const Shape& shape, std::int32_t direction, std::int32_t count = 5,
                 std::int32_t gap = 50, std::int32_t style = 0) {
  CEchoFill echo;
  EXPECT_TRUE(echo.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
  echo.direction = direction;
  echo.count = count;
  echo.gap = gap;
  echo.style = style;
  return echo;
}

std::vector<Ring> Rings(const CEchoFill& echo) {
  std::vector<Ring> rings;
  EXPECT_TRUE(echo.MakeEchoFillPixelLines(rings));
  return rings;
}

RectI Bounds(const Ring& ring) {
  return KyvSoftware::Maths::GetBoundingRectangle(ring.data(), static_cast<int>(ring.size()));
}

float Area(const Ring& ring) {
  return KyvSoftware::Maths::AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), true);
}

float SignedArea(const Ring& ring) {
  return KyvSoftware::Maths::AreaOfPolygon(ring.data(), static_cast<unsigned>(ring.size()), false);
}

// The ring is a closed pixel line whose box is the square of the given half side.
void ExpectSquareBox(const Ring& ring, int half, int tolerance = 1) {
  ASSERT_FALSE(ring.empty());
  EXPECT_EQ(ring.front(), ring.back());
  const RectI r = Bounds(ring);
  EXPECT_NEAR(r.left, -half, tolerance);
  EXPECT_NEAR(r.top, -half, tolerance);
  EXPECT_NEAR(r.right, half, tolerance);
  EXPECT_NEAR(r.bottom, half, tolerance);
}

}  // namespace

// ---- Taking the shape

TEST(CEchoFillSetShapeInfo, RefusesMismatchedOrEmptyInputAndKeepsWhatItHad) {
  CEchoFill echo;
  Shape good;
  good.Add(Square(10));
  ASSERT_TRUE(echo.SetShapeInfo(good.points, good.kinds, good.sizes, 0, 0));
  const std::vector<PointI> before = echo.Points();

  const std::vector<PointI> two{{0, 0}, {1, 1}};
  const struct {
    const char* name;
    std::vector<PointI> points;
    std::vector<ECurvePointType> kinds;
    std::vector<std::int32_t> sizes;
  } cases[] = {
      {"more kinds than points", two, {C, C, C}, {2}},
      {"no kinds", {}, {}, {0}},
      {"no sizes", two, {C, C}, {}},
      {"negative size", two, {C, C}, {3, -1}},
      {"sizes beyond the points", two, {C, C}, {2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(echo.SetShapeInfo(c.points, c.kinds, c.sizes, 0, 0));
    EXPECT_EQ(echo.Points(), before);
  }
}

TEST(CEchoFillSetShapeInfo, ClosesOpenCornerCurveContoursOnly) {
  Shape shape;
  shape.Add(Square(100));
  std::vector<PointI> closedHole = Square(10);
  closedHole.push_back(closedHole.front());
  shape.Add(closedHole, K);
  CEchoFill echo;
  ASSERT_TRUE(echo.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
  EXPECT_EQ(echo.ContourSizes(), (std::vector<std::int32_t>{5, 5}));
  ASSERT_EQ(echo.Points().size(), 10u);
  EXPECT_EQ(echo.Points()[4], (PointI{-100, -100}));
  EXPECT_EQ(echo.Kinds()[4], C);
  EXPECT_EQ(echo.Points()[5], (PointI{-10, -10}));
  EXPECT_EQ(echo.Kinds()[9], K);
}

TEST(CEchoFillSetShapeInfo, TurnsTheFirstCornerCurveContourToItsStartIndex) {
  const std::vector<PointI> p = Square(100);  // closed to five points: index 4 closes it
  const struct {
    std::int32_t start, end;
    std::vector<PointI> points;
    std::int32_t newEnd;
  } cases[] = {
      {2, 3, {p[2], p[3], p[0], p[1], p[2]}, 1},
      {3, 1, {p[3], p[0], p[1], p[2], p[3]}, 2},  // end - start < 0 wraps round
      {1, 4, {p[1], p[2], p[3], p[0], p[1]}, 3},  // an end at the closing point is 0
      {4, 2, {p[0], p[1], p[2], p[3], p[0]}, 2},  // the closing point is the start
      {0, 3, {p[0], p[1], p[2], p[3], p[0]}, 3},
      // From records: indices outside the contour count as its start.
      {7, 2, {p[0], p[1], p[2], p[3], p[0]}, 2},
      {-3, 9, {p[0], p[1], p[2], p[3], p[0]}, 0},
      {INT_MAX, INT_MIN, {p[0], p[1], p[2], p[3], p[0]}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.end);
    Shape shape;
    shape.Add(p, K).Add(Square(10));
    CEchoFill echo;
    ASSERT_TRUE(echo.SetShapeInfo(shape.points, shape.kinds, shape.sizes, c.start, c.end));
    const std::vector<PointI> first(echo.Points().begin(), echo.Points().begin() + 5);
    EXPECT_EQ(first, c.points);
    EXPECT_EQ(echo.StartIndex(), 0);
    EXPECT_EQ(echo.EndIndex(), c.newEnd);
    const bool turned = c.points[0] != p[0];
    EXPECT_EQ(echo.Kinds()[0], turned ? C : K);
    EXPECT_EQ(echo.Kinds()[4], turned ? C : K);
    EXPECT_EQ(echo.Kinds()[1], K);
    EXPECT_EQ(echo.Points()[5], (PointI{-10, -10}));  // the hole stays as it was
  }
}

TEST(CEchoFillSetShapeInfo, TurnsTheFirstBezierContourToPutTheStartOnTheFirstAnchor) {
  // Four (control, anchor, control) triples: points 0 to 11, told apart by their x.
  std::vector<PointI> points;
  std::vector<ECurvePointType> kinds;
  for (int i = 0; i < 12; ++i) {
    points.push_back({i, 0});
    kinds.push_back(i % 3 == 1 ? BA : BC);
  }
  const auto xs = [](const std::vector<PointI>& pts) {
    std::vector<int> out;
    for (const PointI& q : pts) out.push_back(q.x);
    return out;
  };
  const struct {
    std::int32_t start, end;
    std::vector<int> xs;
    std::int32_t newStart, newEnd;
  } cases[] = {
      {4, 7, {3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 11}, 1, 4},
      {4, 1, {3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 11}, 1, 9},  // end - start <= -2
      {7, 6, {6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 5, 11}, 1, 0},  // end - start = -1
      {1, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 7},
      // Index 0 and indices outside the contour: the first anchor, nothing turned.
      {0, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 7},
      {12, 40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 0},
      {-5, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.end);
    CEchoFill echo;
    ASSERT_TRUE(echo.SetShapeInfo(points, kinds, {12}, c.start, c.end));
    EXPECT_EQ(xs(echo.Points()), c.xs);
    EXPECT_EQ(echo.StartIndex(), c.newStart);
    EXPECT_EQ(echo.EndIndex(), c.newEnd);
    EXPECT_EQ(echo.ContourSizes(), std::vector<std::int32_t>{12});  // never closed
  }

  // With the last anchor repeating the first, a start on the repeat is the first anchor.
  std::vector<PointI> repeated = points;
  std::vector<ECurvePointType> repeatedKinds = kinds;
  repeated.insert(repeated.end(), {{12, 0}, points[1], {14, 0}});
  repeatedKinds.insert(repeatedKinds.end(), {BC, BA, BC});
  CEchoFill echo;
  ASSERT_TRUE(echo.SetShapeInfo(repeated, repeatedKinds, {15}, 13, 13));
  EXPECT_EQ(echo.Points(), repeated);
  EXPECT_EQ(echo.StartIndex(), 1);
  EXPECT_EQ(echo.EndIndex(), 1);
}

// ---- Making the rings

TEST(CEchoFill, OutwardRingsOnlyForDirection2AndBothWaysForDirection3) {
  Shape shape;
  shape.Add(Square(200));
  const std::vector<Ring> outward = Rings(Engine(shape, CEchoFill::eOutward, 5, 50, 1));
  ASSERT_EQ(outward.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    ExpectSquareBox(outward[k], 200 + 50 * static_cast<int>(k + 1));
  }

  // Inward: 150, 100 and 50 are left; at 200 the square is used up.
  const std::vector<Ring> both = Rings(Engine(shape, CEchoFill::eOutwardAndInward, 5, 50, 1));
  ASSERT_EQ(both.size(), 8u);
  for (std::size_t k = 0; k < 5; ++k) ExpectSquareBox(both[k], 200 + 50 * static_cast<int>(k + 1));
  for (std::size_t k = 0; k < 3; ++k) ExpectSquareBox(both[5 + k], 150 - 50 * static_cast<int>(k));
}

TEST(CEchoFill, InwardUntilUsedUpPlansItsCountFromTheShape) {
  // ceil(1000 * 0.5 / 50) = 10 steps planned; the tenth leaves nothing of the circle.
  Shape shape;
  shape.Add(Circle(500));
  CEchoFill echo = Engine(shape, CEchoFill::eInwardUntilUsedUp, 0);
  const std::vector<Ring> rings = Rings(echo);
  ASSERT_EQ(rings.size(), 9u);
  for (std::size_t k = 0; k < rings.size(); ++k) {
    SCOPED_TRACE(k);
    const RectI r = Bounds(rings[k]);
    const int radius = 500 - 50 * static_cast<int>(k + 1);
    EXPECT_NEAR(r.right, radius, 2);
    EXPECT_NEAR(r.left, -radius, 2);
        // Pixel steps cost up to half a pixel all round.
    const double area = 3.14159 * radius * radius;
    EXPECT_NEAR(Area(rings[k]), area, 0.01 * area + 3.2 * radius);
  }

  // A coarser gap plans fewer steps and still ends where the shape is used up.
  EXPECT_EQ(Rings(Engine(shape, CEchoFill::eInwardUntilUsedUp, 0, 150)).size(), 3u);
  // Without a gap no step is planned.
  EXPECT_TRUE(Rings(Engine(shape, CEchoFill::eInwardUntilUsedUp, 5, 0)).empty());
  EXPECT_TRUE(Rings(Engine(shape, CEchoFill::eInwardUntilUsedUp, 5, -50)).empty());
}

TEST(CEchoFill, InwardRingsStopWhereTheShapeIsTooThin) {
  Shape shape;
  shape.Add(Rectangle(500, 60));
  const std::vector<Ring> rings = Rings(Engine(shape, CEchoFill::eInward, 3));
  ASSERT_EQ(rings.size(), 1u);
  const RectI r = Bounds(rings[0]);
  EXPECT_NEAR(r.right - r.left, 900, 2);
  EXPECT_NEAR(r.bottom - r.top, 20, 2);
}

TEST(CEchoFill, CornerStyleShapesTheOutwardCorners) {
  // A square of side 400 grown by 50: mitred 500 x 500; rounded 400^2 + 4 * 400 * 50 +
  // pi * 50^2; squared off by a chord at 50 from each corner, 4 * (50 (sqrt 2 - 1))^2 less
  // than mitred.
  Shape shape;
  shape.Add(Square(200));
  const struct {
    std::int32_t style;
    double area;
  } cases[] = {
      {1, 250000.0},
      {0, 160000.0 + 80000.0 + 3.14159265 * 2500.0},
      {2, 250000.0 - 4 * std::pow(50 * (std::sqrt(2.0) - 1), 2)},
      {7, 160000.0 + 80000.0 + 3.14159265 * 2500.0},  // other styles round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    const std::vector<Ring> rings = Rings(Engine(shape, CEchoFill::eOutward, 1, 50, c.style));
    ASSERT_EQ(rings.size(), 1u);
    ExpectSquareBox(rings[0], 250);
    EXPECT_NEAR(Area(rings[0]), c.area, 250);
    bool sharpCorner = false;
    for (const PointI& p : rings[0]) sharpCorner |= p == PointI{250, 250};
    EXPECT_EQ(sharpCorner, c.style == 1);
  }
}

TEST(CEchoFill, HolesGetRingsOfTheirOwnUntilTheyMeetTheOutline) {
  Shape shape;
  shape.Add(Square(500)).Add(Square(100));
  // Each step leaves the outline and the hole: shrunk to 450, 400, 350 and grown to 150,
  // 200, 250; at the fourth they meet at 300 and nothing is left.
  const std::vector<Ring> rings = Rings(Engine(shape, CEchoFill::eInward, 8, 50, 1));
  ASSERT_EQ(rings.size(), 6u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ExpectSquareBox(rings[2 * k], 450 - 50 * static_cast<int>(k));
    ExpectSquareBox(rings[2 * k + 1], 150 + 50 * static_cast<int>(k));
  }

  // Outward the hole shrinks: 550 and 50, then the hole is gone at 150.
  const std::vector<Ring> outward = Rings(Engine(shape, CEchoFill::eOutward, 3, 50, 1));
  ASSERT_EQ(outward.size(), 4u);
  ExpectSquareBox(outward[0], 550);
  ExpectSquareBox(outward[1], 50);
  ExpectSquareBox(outward[2], 600);
  ExpectSquareBox(outward[3], 650);
}

TEST(CEchoFill, OutlineOptionPutsTheFourConnectedOrientedContoursFirst) {
  // The outline drawn one way, the hole the other; both get turned.
  Shape shape;
  std::vector<PointI> outline = Square(200);
  std::reverse(outline.begin(), outline.end());
  shape.Add(outline).Add({{-50, 0}, {0, -50}, {50, 0}, {0, 50}});  // a diamond: diagonal steps
  for (const bool sections : {false, true}) {
    SCOPED_TRACE(sections);
    CEchoFill echo = Engine(shape, CEchoFill::eOutward, 1, 20, 1);
    echo.includeOutline = true;
    echo.useCurveSections = sections;
    const std::vector<Ring> rings = Rings(echo);
    ASSERT_EQ(rings.size(), 4u);  // two contours, the grown outline and the shrunk hole
    ExpectSquareBox(rings[0], 200, 0);
    EXPECT_LE(SignedArea(rings[0]), 0.0f);
    EXPECT_GT(SignedArea(rings[1]), 0.0f);
    for (const Ring* ring : {&rings[0], &rings[1]}) {
      EXPECT_EQ(ring->front(), ring->back());
      for (std::size_t i = 1; i < ring->size(); ++i) {
        const int step = std::abs((*ring)[i].x - (*ring)[i - 1].x) + std::abs((*ring)[i].y - (*ring)[i - 1].y);
        ASSERT_LE(step, 1) << "at " << i;
      }
    }
    ExpectSquareBox(rings[2], 220);
  }
}

TEST(CEchoFill, BezierContoursAreOffsetAlongTheirCurve) {
  // A square as corner anchors with their controls on them.
  Shape shape;
  for (const PointI& p : Square(100)) {
    shape.points.insert(shape.points.end(), {p, p, p});
    shape.kinds.insert(shape.kinds.end(), {BC, BA, BC});
  }
  shape.sizes = {12};
  CEchoFill echo = Engine(shape, CEchoFill::eOutwardAndInward, 1, 50, 1);
  echo.includeOutline = true;
  const std::vector<Ring> rings = Rings(echo);
  ASSERT_EQ(rings.size(), 3u);
  ExpectSquareBox(rings[0], 100);
  ExpectSquareBox(rings[1], 150);
  ExpectSquareBox(rings[2], 50);
}

TEST(CEchoFill, ShapesWithoutRingsAndOtherDirectionsGiveNothing) {
  CEchoFill fresh;
  std::vector<Ring> rings;
  EXPECT_TRUE(fresh.MakeEchoFillPixelLines(rings));
  EXPECT_TRUE(rings.empty());

  Shape shape;
  shape.Add(Square(200));
  for (const std::int32_t direction : {4, -1}) EXPECT_TRUE(Rings(Engine(shape, direction)).empty());

  // Kinds of neither form trace nothing.
  Shape unknown;
  unknown.Add(Square(200), static_cast<ECurvePointType>(9));
  EXPECT_TRUE(Rings(Engine(unknown, CEchoFill::eOutwardAndInward)).empty());
}

TEST(CEchoFill, ZeroGapRepeatsTheShapeCountTimes) {
  Shape shape;
  shape.Add(Square(200));
  const std::vector<Ring> rings = Rings(Engine(shape, CEchoFill::eOutward, 3, 0, 1));
  ASSERT_EQ(rings.size(), 3u);
  for (const Ring& ring : rings) ExpectSquareBox(ring, 200);
}

TEST(CEchoFill, HostileSizesAndSettingsStopAtTheLimits) {
  // A shape longer than can be traced: refused.
  Shape huge;
  huge.Add(Square(1 << 21));
  CEchoFill refused = Engine(huge, CEchoFill::eOutward, 1);
  std::vector<Ring> rings{{{1, 1}}};
  EXPECT_FALSE(refused.MakeEchoFillPixelLines(rings));
  EXPECT_EQ(rings.size(), 1u);  // what was there stays, nothing is added

  Shape shape;
  shape.Add(Square(200));
  // The default bounds: no ring grown beyond a hundred metres.
  rings.clear();
  EXPECT_FALSE(Engine(shape, CEchoFill::eOutward, 3, 1 << 28, 1).MakeEchoFillPixelLines(rings));
  EXPECT_TRUE(rings.empty());

  // Lowered bounds, so that hitting them costs little.
  const struct {
    const char* name;
    std::int32_t direction, count, gap;
    double maxDistance;
    std::size_t maxPoints;
    std::size_t rings;
    bool complete;
  } cases[] = {
      {"grown too far", CEchoFill::eOutward, INT_MAX, 100, 450, 1u << 24, 4, false},
      {"grown inward too far", CEchoFill::eInward, INT_MAX, -100, 450, 1u << 24, 4, false},
      // A ring of the square is 1600 pixels and a few.
      {"repeated without end", CEchoFill::eOutward, INT_MAX, 0, 450, 16000, 10, false},
      {"grown without end", CEchoFill::eOutwardAndInward, INT_MAX, 1, 1e6, 16000, 10, false},
      // Steps that leave nothing end the rings where every later step would too.
      {"shrunk away", CEchoFill::eOutward, INT_MAX, -100, 450, 16000, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEchoFill echo = Engine(shape, c.direction, c.count, c.gap, 1);
    echo.maxRingDistance = c.maxDistance;
    echo.maxRingPoints = c.maxPoints;
    rings.clear();
    EXPECT_EQ(echo.MakeEchoFillPixelLines(rings), c.complete);
    EXPECT_EQ(rings.size(), c.rings);
  }
  // A zero gap on a shape below the minimum area leaves nothing at once.
  Shape tiny;
  tiny.Add(Square(2));
  rings.clear();
  EXPECT_TRUE(Engine(tiny, CEchoFill::eOutward, INT_MAX, 0, 1).MakeEchoFillPixelLines(rings));
  EXPECT_TRUE(rings.empty());
}

}  // namespace echo_fill_test
