/*
 * Checks how a FillShape turns linked groups of scan-line spans into needle points, from single
 * rows up to a route through a whole area. Many tests fill in fields and groups by hand, run one
 * step and compare needlePoints or route exactly; a pattern without needle points on the rows used
 * leaves row ends, tuck-ins and travel to compare. Tests of whole areas call Prepare,
 * RemoveUnusedLineFromGroupsNormal, SetUpPattern and StitchGroups in that order. The last test
 * compares AdjustRouteForStartEndPosition with a slower model on random routes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "designobjects/FillShapeTestSupport.h"
#include "designobjects/engines/FillShape.h"
#include "maths/PlanarGeometry.h"

namespace FillShapeTests {
namespace fill_shape_routing_test {
namespace {

using KyvSoftware::PathNode;

std::vector<int> Xs(const std::vector<PointI>& points) {
  std::vector<int> xs;
  for (const PointI& p : points) xs.push_back(p.x);
  return xs;
}

// An engine whose pattern has needle points every 60 from x = 0 (none on the rows used)
// over an empty bitmap, so that every point counts as inside.
void QuietPattern(FillShape& fill) {
  fill.shapeRect = {0, 0, 200, 100};
  fill.SetUpPattern(16, 1);
}

TEST(FillShapeRoutingTest, PatternRowsPutNeedlePointsOnThePattern) {
  FillShape fill;
  fill.shapeRect = {0, 0, 200, 20};
  fill.SetUpPattern(13, 1);  // needle points every 30 from x = 0
  // The row runs right to left, so after its own start, 95, the pattern points come out falling.
  // The last two arguments are where the next row starts; -1, -1 adds no point after the row end.
  fill.RotateStitchPattern(95, 4, 0, 4, -1, -1);
  EXPECT_EQ(Xs(fill.needlePoints), (std::vector<int>{95, 90, 60, 30, 0}));
  for (const PointI& p : fill.needlePoints) EXPECT_EQ(p.y, 4);
  EXPECT_EQ(fill.needleMaxLengths, std::vector<double>(5, 120.0));
}

TEST(FillShapeRoutingTest, ARowEndsShortWhereTheNextRowStartsCloseBy) {
  FillShape close;
  QuietPattern(close);
  // The row end (100, 10) and the next start (94, 16) are about 8.5 apart, which counts as close,
  // so the last stitch of 25 is divided at 86. A next start 10 away, as below, no longer does.
  close.RotateStitchPattern(75, 10, 100, 10, 94, 16);
  EXPECT_EQ(close.needlePoints, (std::vector<PointI>{{75, 10}, {86, 10}, {100, 10}, {94, 16}}));

  FillShape far;
  QuietPattern(far);
  far.RotateStitchPattern(75, 10, 100, 10, 100, 20);
  EXPECT_EQ(far.needlePoints, (std::vector<PointI>{{75, 10}, {100, 10}, {100, 20}}));

  // The last needle point is already near the row end: straight on to the next row.
  FillShape near;
  QuietPattern(near);
  near.RotateStitchPattern(95, 10, 100, 10, 96, 16);
  EXPECT_EQ(near.needlePoints, (std::vector<PointI>{{95, 10}, {96, 16}}));

  FillShape off;
  QuietPattern(off);
  // With the flag off the same close start drops the row end itself, and 75 leads straight to (94,
  // 16).
  off.shortRowEndStitch = false;
  off.RotateStitchPattern(75, 10, 100, 10, 94, 16);
  EXPECT_EQ(off.needlePoints, (std::vector<PointI>{{75, 10}, {94, 16}}));
}

TEST(FillShapeRoutingTest, StitchesAreTurnedBackByTheStitchAngle) {
  FillShape fill;
  fill.rotationCentre = {10, 10};
  fill.RotateStitch(20, 10, 30, 10, 40);
  fill.RotateStitch(30, 10, 30, 20, 40);
  EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{20, 10}, {30, 10}, {30, 20}})) << "angle 0 keeps the frame";

  FillShape turned;
  turned.rotationCentre = {10, 10};
  turned.stitchAngle = 90;
  turned.startPoint = {20, 10};
  // A quarter turn about (10, 10) takes an offset (dx, dy) to (-dy, dx): (20, 10) has offset (10,
  // 0) and lands on (10, 20), while (10, 0) lands on (20, 10).
  turned.RotateStitch(20, 10, 10, 0, 40);
  EXPECT_EQ(turned.needlePoints, (std::vector<PointI>{{10, 20}, {20, 10}}));
  EXPECT_EQ(turned.RotateStartPoint(), (PointI{10, 20}));
  turned.stitchAngle = 0;
  EXPECT_EQ(turned.RotateStartPoint(), (PointI{20, 10}));
}

// Splits the needle points between the tuck-in and the final travel into rows: the
// indices where y changes.
struct Sewn {
  std::vector<PointI> tuckIn;
  std::vector<std::vector<PointI>> rows;
};

// The last tuck-in point is also the first point of the first row, so rows begin at index
// tuckInCount - 1, and tuckInCount must be at least 1. Neighbouring rows must differ in y or they
// run together.
Sewn SplitRows(const std::vector<PointI>& needles, std::size_t tuckInCount, std::size_t travelCount) {
  Sewn sewn;
  sewn.tuckIn.assign(needles.begin(), needles.begin() + static_cast<std::ptrdiff_t>(tuckInCount));
  for (std::size_t i = tuckInCount - 1; i + travelCount < needles.size(); ++i) {
    if (sewn.rows.empty() || sewn.rows.back().back().y != needles[i].y) sewn.rows.emplace_back();
    sewn.rows.back().push_back(needles[i]);
  }
  return sewn;
}

TEST(FillShapeRoutingTest, AGroupOfThreeEnteredFromTheTopTowardsTheLeft) {
  FillShape fill;
  QuietPattern(fill);
  // Spans are {x1, x2, y}. Three rows sewn back and forth end opposite to where they start, so
  // leaving at the left, towards (0, 40), means starting at the right.
  const ScanLineGroup group = GroupOf({{10, 50, 20}, {12, 52, 24}, {14, 54, 28}});
  const PointI next{0, 40};
  EXPECT_EQ(fill.StitchOneGroup(group, next, 1), next);
  // TopTuckInRight: from the first span's centre to a point of span 1, then its right end.
  const Sewn sewn = SplitRows(fill.needlePoints, 3, 1);
  EXPECT_EQ(sewn.tuckIn, (std::vector<PointI>{{30, 20}, {42, 24}, {50, 20}}));
  ASSERT_EQ(sewn.rows.size(), 3u);
  EXPECT_EQ(sewn.rows[0].front(), (PointI{50, 20}));
  EXPECT_EQ(sewn.rows[0].back(), (PointI{10, 20}));
  EXPECT_EQ(sewn.rows[1].front(), (PointI{12, 24}));
  EXPECT_EQ(sewn.rows[1].back(), (PointI{52, 24}));
  EXPECT_EQ(sewn.rows[2].front(), (PointI{54, 28}));
  EXPECT_EQ(sewn.rows[2].back(), (PointI{14, 28})) << "exit at the left end of span 2";
  EXPECT_EQ(fill.needlePoints.back(), next);
}

TEST(FillShapeRoutingTest, AGroupOfFourEnteredFromTheBottomTowardsTheRight) {
  FillShape fill;
  QuietPattern(fill);
  // An even number of rows ends on the side it started from, so leaving at the top right means
  // starting at the bottom right: 56 to 16, 14 to 54, 52 to 12, 10 to 50.
  const ScanLineGroup group = GroupOf({{10, 50, 20}, {12, 52, 24}, {14, 54, 28}, {16, 56, 32}});
  const PointI next{90, 0};
  fill.StitchOneGroup(group, next, 0);
  // BottomTuckInRight from the last span's centre; StartBottomRightEndTopRight.
  const Sewn sewn = SplitRows(fill.needlePoints, 3, 1);
  EXPECT_EQ(sewn.tuckIn.front(), (PointI{36, 32}));
  EXPECT_EQ(sewn.tuckIn[1], (PointI{42, 24})) << "span n - 1 - k first";
  EXPECT_EQ(sewn.tuckIn.back(), (PointI{56, 32}));
  ASSERT_EQ(sewn.rows.size(), 4u);
  EXPECT_EQ(sewn.rows[0].back(), (PointI{16, 32}));
  EXPECT_EQ(sewn.rows[1].back(), (PointI{54, 28}));
  EXPECT_EQ(sewn.rows[2].back(), (PointI{12, 24}));
  EXPECT_EQ(sewn.rows[3].back(), (PointI{50, 20}));
  EXPECT_EQ(fill.needlePoints.back(), next);

  // The named row operations sew the same rows.
  FillShape named;
  QuietPattern(named);
  EXPECT_EQ(named.StartBottomRightEndTopRight(group), group.GetScanLine(0));
  EXPECT_EQ(named.needlePoints.front(), (PointI{56, 32}));
  EXPECT_EQ(named.needlePoints.back(), (PointI{50, 20}));
  FillShape odd;
  QuietPattern(odd);
  const ScanLineGroup three = GroupOf({{10, 50, 20}, {12, 52, 24}, {14, 54, 28}});
  EXPECT_EQ(odd.StartBottomLeftEndTopRight(three), three.GetScanLine(0));
  EXPECT_EQ(odd.needlePoints.front(), (PointI{14, 28}));
  EXPECT_EQ(odd.needlePoints.back(), (PointI{50, 20}));
}

TEST(FillShapeRoutingTest, TuckInsTakeTheFarthestSpanFromWhichTheCornerIsInside) {
  // Eight spans: the tuck-in tries spans 3, 2 and 1 for a point halfway between centre
  // and right end, (45, j), and goes there when the line to the corner (60, 0) is inside.
  std::vector<Sline> spans;
  for (int y = 0; y < 8; ++y) spans.push_back({0, 60, y});
  const ScanLineGroup group = GroupOf(spans);
  struct Case {
    std::vector<PointI> blocked;
    PointI target;
  };
  // Each blocked pixel lies on one line to the corner. From (45, 3) the line is at y 2.6 when x is
  // 47, which rounds to pixel (47, 3); from (45, 2) it passes (47, 2) and from (45, 1) it passes
  // (48, 1).
  const Case cases[] = {
      {{}, {45, 3}},
      {{{47, 3}}, {45, 2}},
      {{{47, 3}, {47, 2}, {48, 1}}, {45, 1}},  // none clear: the last tried
  };
  for (const Case& c : cases) {
    FillShape fill;
    SetSpans(fill, spans, 70, 10);
    for (const PointI& p : c.blocked) fill.shapeBitmap->ResetPixel(p.x, p.y);
    fill.TopTuckInRight(group);
    EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{30, 0}, c.target, {60, 0}})) << c.blocked.size();
  }
}

TEST(FillShapeRoutingTest, TheLastGroupIsSplitSoThatItEndsAtTheEndPoint) {
  std::vector<Sline> spans;
  for (int i = 0; i < 6; ++i) spans.push_back({10, 50, 10 + 4 * i});
  struct Case {
    int fromTop;
    int endLine;
    int exitRow;  // y of the row sewn last
  };
  // Unsplit, a group entered from the top ends on span 5 at y 30, and one entered from the bottom
  // ends on span 0 at y 10, which also serves an end point on span 1. In the last case the upper
  // part runs from span 0 to span 2, at y 18.
  const Case cases[] = {
      {1, 4, 26},  // split at span 4: the lower part ends there
      {1, 5, 30},  // no split
      {0, 1, 10},  // no split
      {0, 3, 18},  // split: the upper part, sewn from its top, ends next to span 3
  };
  for (const Case& c : cases) {
    FillShape fill;
    QuietPattern(fill);
    PutGroup(fill, 0, GroupOf(spans));
    fill.groupCount = 1;
    fill.endPoint = {30, c.endLine * 4 + 10};
    fill.StitchLastGroup(0, c.fromTop, c.endLine);
    const std::vector<PointI>& needles = fill.needlePoints;
    ASSERT_GE(needles.size(), 2u);
    EXPECT_EQ(needles.back(), fill.endPoint);
    EXPECT_EQ(needles[needles.size() - 2].y, c.exitRow) << c.fromTop << " " << c.endLine;
  }
}

TEST(FillShapeRoutingTest, NearestSpanAndItsHalf) {
  FillShape fill;
  PutGroup(fill, 0, GroupOf({{10, 20, 0}, {10, 20, 1}, {10, 20, 2}, {10, 20, 3}}));
  PutGroup(fill, 1, GroupOf({{40, 50, 0}}));
  fill.groupCount = 2;
  int group = -1, line = -1, half = -1;
  EXPECT_DOUBLE_EQ(fill.FindClosestGroupLine({15, 1}, group, line, half), 0.0);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(half, 1);
  EXPECT_DOUBLE_EQ(fill.FindClosestGroupLine({23, 7}, group, line, half), 5.0);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(half, 0);
  EXPECT_DOUBLE_EQ(fill.FindClosestGroupLine({45, -2}, group, line, half), 2.0);
  EXPECT_EQ(group, 1);
  // The true distance to (50, 0) is 4950. Distances are cut off at 1000, and with no span nearer
  // than that the result falls back to the first span of group 0.
  EXPECT_DOUBLE_EQ(fill.FindClosestGroupLine({5000, 0}, group, line, half), 1000.0);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(half, 1);
}

// Groups of a bar with a hole: 0 above, 1 left, 2 right, 3 below.
void HoleGraph(FillShape& fill) {
  for (int g = 0; g < 4; ++g) PutGroup(fill, g, GroupOf({{0, 9, g}}));
  fill.groupCount = 4;
  Link(fill, 0, 1);
  Link(fill, 0, 2);
  Link(fill, 1, 3);
  Link(fill, 2, 3);
}

TEST(FillShapeRoutingTest, TheRouteIsADepthFirstSearchFromTheEndGroup) {
  FillShape fill;
  HoleGraph(fill);
  fill.GetInitialRoute(3, 0);
  // An entry is {group, end, stitch}, with end 1 for the top and 0 for the bottom. The search goes
  // up through 1 to 0 and down into 2, whose bottom leads to group 3, visited already. Stitch 1
  // marks each group once, in the order 2, 0, 1, 3; entries with 0 are travel.
  const std::vector<PathNode> expected{{3, 0, 0}, {3, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 1, 0},
                                       {2, 0, 1}, {2, 1, 0}, {0, 0, 0}, {0, 1, 1}, {0, 0, 0}, {1, 1, 1},
                                       {1, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 0}};
  EXPECT_EQ(fill.route, expected);

  // The new lead starts from the top of 0, at index 9. Copied entries lose their stitch mark, so 0
  // is not sewn twice, and the loop from the bottom of 0 through 1 and 3 and back is cut. What
  // remains runs into the first sewn entry, {2, 0, 1}.
  fill.AdjustRouteForStartEndPosition(0, 1);
  const std::vector<PathNode> adjusted{{0, 1, 0}, {0, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 0},
                                       {0, 0, 0}, {0, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0},
                                       {3, 1, 0}, {3, 1, 1}, {3, 0, 0}};
  EXPECT_EQ(fill.route, adjusted);

  FillShape single;
  PutGroup(single, 0, GroupOf({{0, 9, 0}}));
  single.groupCount = 1;
  single.GetInitialRoute(0, 1);
  EXPECT_EQ(single.route, (std::vector<PathNode>{{0, 1, 0}, {0, 0, 1}, {0, 1, 0}}));
  single.GetInitialRoute(5, 1);
  EXPECT_TRUE(single.route.empty());
}

// Whether any stitch between consecutive needle points passes through the disc.
bool CrossesDisc(const std::vector<PointI>& needles, double cx, double cy, double r) {
  for (std::size_t i = 1; i < needles.size(); ++i) {
    // A stitch 100 long is tested every 5 units, so the disc has to be large beside that spacing
    // or a stitch could slip past.
    for (int t = 0; t <= 20; ++t) {
      const double x = needles[i - 1].x + (needles[i].x - needles[i - 1].x) * t / 20.0;
      const double y = needles[i - 1].y + (needles[i].y - needles[i - 1].y) * t / 20.0;
      if (std::hypot(x - cx, y - cy) < r) return true;
    }
  }
  return false;
}

TEST(FillShapeRoutingTest, ABarWithAHoleIsSewnWholeFromStartToEndAroundTheHole) {
  for (int angle : {0, 30, 90}) {
    FillShape fill;
    Outline outline = Outline().Rect(0, 0, 200, 60).Circle(100, 30, 15);
    const std::vector<PointI> original = outline.points;
    ASSERT_TRUE(Prepare(fill, outline, angle, 0, 0, 2));
    fill.RemoveUnusedLineFromGroupsNormal(4);
    fill.SetUpPattern(3, 4);
    // The area was turned by angle before it was cut into rows, and stitches turn in the same
    // sense, so 360 - angle brings them back: 30 and 330 make a full turn.
    fill.StitchGroups(360 - angle, 4, false);
    ASSERT_FALSE(fill.needlePoints.empty()) << angle;
    EXPECT_EQ(fill.needlePoints.size(), fill.needleMaxLengths.size());
    EXPECT_TRUE(fill.route.empty());
    EXPECT_FALSE(fill.endDistanceChecked);

    // Back in the design's frame through the start point's offset.
    const PointI offset = original[0] - fill.RotateStartPoint();
    std::vector<PointI> needles;
    for (const PointI& p : fill.needlePoints) needles.push_back(p + offset);
    for (const PointI& p : needles) {
      EXPECT_GE(p.x, -3) << angle;
      EXPECT_LE(p.x, 203) << angle;
      EXPECT_GE(p.y, -3) << angle;
      EXPECT_LE(p.y, 63) << angle;
    }
    EXPECT_LE(std::hypot(needles.front().x - 0.0, needles.front().y - 0.0), 3.0) << angle;
    EXPECT_LE(std::hypot(needles.back().x - 200.0, needles.back().y - 60.0), 3.0) << angle;
    EXPECT_FALSE(CrossesDisc(needles, 100, 30, 12)) << angle;
    // Both sides of the hole are sewn.
    bool left = false, right = false;
    for (const PointI& p : needles) {
      left = left || (p.y > 25 && p.y < 35 && p.x < 80);
      right = right || (p.y > 25 && p.y < 35 && p.x > 120);
    }
    EXPECT_TRUE(left && right) << angle;
  }
}

TEST(FillShapeRoutingTest, NothingIsSewnWhenTheEndPointIsFarFromEveryRow) {
  FillShape fill;
  ASSERT_TRUE(Prepare(fill, Outline().Rect(0, 0, 100, 40)));
  fill.RemoveUnusedLineFromGroupsNormal(4);
  fill.SetUpPattern(3, 4);
  // Prepare sets endPoint from the outline, so the far point has to be written after it. It lies
  // about 160 below the area.
  fill.endPoint = {50, 200};
  fill.StitchGroups(0, 4, true);
  EXPECT_TRUE(fill.needlePoints.empty());

  FillShape unchecked;
  ASSERT_TRUE(Prepare(unchecked, Outline().Rect(0, 0, 100, 40)));
  unchecked.RemoveUnusedLineFromGroupsNormal(4);
  unchecked.SetUpPattern(3, 4);
  unchecked.StitchGroups(0, 4, true);
  EXPECT_FALSE(unchecked.needlePoints.empty()) << "the end point is on the area";
  FillShape none;
  none.StitchGroups(0, 4, false);
  EXPECT_TRUE(none.needlePoints.empty());
}

TEST(FillShapeRoutingTest, TravelFollowsTheGroupCentres) {
  FillShape fill;
  std::vector<Sline> spans;
  for (int i = 0; i < 10; ++i) spans.push_back({10, 30, i});
  fill.travelRowStep = 3;
  const ScanLineGroup group = GroupOf(spans);
  fill.StitchDown(group);
  EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{20, 0}, {20, 3}, {20, 6}, {20, 9}}));
  fill.needlePoints.clear();
  fill.StitchUp(group);
  EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{20, 9}, {20, 6}, {20, 3}, {20, 0}}));

  fill.needlePoints.clear();
  PutGroup(fill, 0, group);
  fill.groupCount = 1;
  fill.startPoint = {12, 8};
  // The path begins at startPoint itself, then steps by 3 from the given row 8 to 5 and 2. Row 0
  // is added though it is just 2 further, so travel reaches the group's end.
  fill.StitchPointToGroupEnd(0, 8, 1);
  EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{12, 8}, {20, 5}, {20, 2}, {20, 0}}));
  fill.needlePoints.clear();
  fill.StitchPointToGroupEnd(0, 1, 0);
  EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{12, 8}, {20, 4}, {20, 7}, {20, 9}}));
}

// The turn of a route to its start as first written: each group end's positions in
// ordered sets, cut loop by loop.
std::vector<PathNode> TurnedBySets(std::vector<PathNode> route, int group, int end) {
  const std::size_t n = route.size();
  if (n == 0) return route;
  auto matches = [&](const PathNode& e) { return e.group == group && e.end == end; };
  std::size_t first = n < 2 ? 0 : n - 1;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (matches(route[i])) {
      first = i;
      break;
    }
  std::size_t after = n;
  for (std::size_t i = n; i-- > 0;)
    if (matches(route[i])) {
      after = n - 1 - i;
      break;
    }
  std::vector<PathNode> lead;
  auto copy = [&](const PathNode& e) { lead.push_back({e.group, e.end, 0}); };
  // The shorter way to the start is copied. In the second branch after <= first <= n - 1, so n - 1
  // - after cannot wrap. Without a match the route is walked back from its end.
  if (first < after) {
    for (std::size_t i = first; i >= 1; --i) copy(route[i]);
  } else {
    for (std::size_t i = n - 1 - after; i < n; ++i) copy(route[i]);
  }
  std::size_t stop = 1;
  while (stop < n && route[stop].stitch != 1) ++stop;
  lead.insert(lead.end(), route.begin() + 1, route.begin() + static_cast<std::ptrdiff_t>(stop));
  if (stop < n) route.erase(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(stop));
  // The first sewn entry closes the lead with its stitch mark. Cutting keeps the last position of
  // a repeated end, so this entry and its mark survive.
  lead.push_back(route.front());
  route.erase(route.begin());

  // Top ends map to 1000 and up, bottom ends to -1000 and down, so group 0 has two distinct keys
  // as well. Loops overlap and the lowest key is cut first: the bottom of group 1 (-1001) before
  // the bottom of group 0 (-1000).
  auto key = [](const PathNode& e) {
    return e.end == 1 ? std::int64_t{e.group} + 1000 : -std::int64_t{e.group} - 1000;
  };
  std::map<std::int64_t, std::set<std::size_t>> positions;
  std::set<std::int64_t> repeated;
  std::set<std::size_t> present;
  for (std::size_t i = 0; i < lead.size(); ++i) {
    std::set<std::size_t>& at = positions[key(lead[i])];
    at.insert(i);
    if (at.size() == 2) repeated.insert(key(lead[i]));
    present.insert(i);
  }
  while (!repeated.empty()) {
    const std::set<std::size_t>& at = positions[*repeated.begin()];
    // Both positions are copied because the loop erases from the very set that at refers to. It
    // stops short of to, so one position of this key is left, the key drops out of repeated, and
    // the outer loop comes to an end.
    const std::size_t from = *at.begin(), to = *at.rbegin();
    for (auto it = present.find(from); it != present.end() && *it != to;) {
      std::set<std::size_t>& of = positions[key(lead[*it])];
      of.erase(*it);
      if (of.size() < 2) repeated.erase(key(lead[*it]));
      it = present.erase(it);
    }
  }
  std::vector<PathNode> kept;
  for (std::size_t i : present) kept.push_back(lead[i]);
  route.insert(route.begin(), kept.begin(), kept.end());
  return route;
}

TEST(FillShapeRoutingTest, TurningARouteToItsStartCutsTheLoopsTheOrderedSetsCut) {
  std::mt19937 random(180);
  for (int trial = 0; trial < 4000; ++trial) {
    const int groups = 1 + static_cast<int>(random() % 8);
    // Up to 60 entries over at most 16 group ends make repeats and overlapping loops frequent.
    const std::size_t length = 1 + random() % 60;
    std::vector<PathNode> route;
    for (std::size_t i = 0; i < length; ++i)
      route.push_back({static_cast<std::int32_t>(random() % groups), static_cast<std::int32_t>(random() % 2),
                       static_cast<std::int32_t>(random() % 3 == 0 ? 1 : 0)});
    const int group = static_cast<int>(random() % groups), end = static_cast<int>(random() % 2);
    FillShape fill;
    fill.route = route;
    fill.AdjustRouteForStartEndPosition(group, end);
    ASSERT_EQ(fill.route, TurnedBySets(route, group, end)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace fill_shape_routing_test
}  // namespace FillShapeTests
