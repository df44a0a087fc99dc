/*
 * Follows point lists from CKyvCurve2 through curve sections to pixel lines and polygon vertices.
 * SectionsI and SectionsF build a curve over borrowed arrays and return its sections, which
 * ToPixelline, ToPixellineAndCornerIndices and ToPolygon then take as input. The tests on section
 * kinds and control points come first, so a failure there can explain later ones in the pixel and
 * polygon tests. Two tests write their sections by hand to reach fractional coordinates that
 * integer points can't give. The tests share only constants and can run in any order.
 */
#include "maths/KyvCurve2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace kyv_curve2_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

// The curve gets raw pointers into pts and types, so both vectors must live until ToCurveSections
// returns; the sections come back by value and stay usable afterwards. types needs at least one
// entry per point, because only pts.size() is passed as the count.
std::vector<CKyvCurve2Section> SectionsI(const std::vector<PointI>& pts,
                                         const std::vector<int>& types, int closeMode) {
  CKyvCurve2 curve{pts.data(), {}, types.data(), static_cast<std::uint32_t>(pts.size()), closeMode};
  return curve.ToCurveSections();
}

// Fills the float slot and leaves the integer slot null, so the sections come from pts alone.
std::vector<CKyvCurve2Section> SectionsF(const std::vector<PointF>& pts,
                                         const std::vector<int>& types, int closeMode) {
  CKyvCurve2 curve{{}, pts.data(), types.data(), static_cast<std::uint32_t>(pts.size()), closeMode};
  return curve.ToCurveSections();
}

std::vector<int> Kinds(const std::vector<CKyvCurve2Section>& sections) {
  std::vector<int> kinds;
  for (const auto& s : sections) kinds.push_back(s.kind);
  return kinds;
}

// Consecutive pixels are distinct 8-connected neighbours.
void ExpectConnected(const std::vector<PointI>& pixels) {
  // Starting at 1 lets an empty or one-pixel line pass, so a caller that needs pixels must check
  // for emptiness itself.
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int dx = std::abs(pixels[i].x - pixels[i - 1].x),
              dy = std::abs(pixels[i].y - pixels[i - 1].y);
    // The sum dx + dy > 0 rejects a repeated pixel, which the two upper bounds alone would let
    // through.
    EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << "at " << i;
  }
}

void ExpectNear(PointF a, PointF b, const char* what) {
  // EXPECT_FLOAT_EQ allows a few units in the last place, since products with factors such as 0.2f
  // are not exact.
  EXPECT_FLOAT_EQ(a.x, b.x) << what;
  EXPECT_FLOAT_EQ(a.y, b.y) << what;
}

// The shape maps onto itself when turned half a circle about (15, 5), so the control points at its
// end mirror those at its start.
const std::vector<PointI> kWave = {{0, 0}, {10, 0}, {20, 10}, {30, 10}};

}  // namespace

TEST(KyvCurve2, SectionKinds) {
  struct Case {
    const char* name;
    std::vector<int> types;
    int closeMode;
    // One entry per section: 1 opens a curve run, 0 has a curve neighbour on both sides, 2 ends
    // the run and 3 is straight. An open list of n points gives n - 1 sections and a closed one n.
    // In an open list a run needs four points, its bounding corners included, to be curved: {0, 0,
    // 0, 1, 0, 0, 0} splits at the corner into two runs of four, hence 1, 0, 2 twice, while three
    // points give 3, 3.
    std::vector<int> kinds;
  } cases[] = {
      {"open, 4 curve points", {0, 0, 0, 0}, 0, {1, 0, 2}},
      {"open, 3 curve points", {0, 0, 0}, 0, {3, 3}},
      {"open, 2 points", {0, 0}, 0, {3}},
      {"open, ends flagged as corners too", {1, 0, 0, 1}, 0, {1, 0, 2}},
      {"open, corner between runs", {0, 0, 0, 1, 0, 0, 0}, 0, {1, 0, 2, 1, 0, 2}},
      {"open, one curve point between corners", {0, 1, 0, 1, 0}, 0, {3, 3, 3, 3}},
      {"open, all corners", {1, 1, 1, 1}, 0, {3, 3, 3}},
      {"closed, curve points", {0, 0, 0, 0, 0}, 1, {0, 0, 0, 0, 0}},
      {"closed, ends as corners", {0, 0, 0, 0, 0}, 2, {1, 0, 0, 2, 1}},
      {"closed, 2 points", {0, 0}, 1, {0, 0}},
      {"closed, all corners", {1, 1, 1}, 1, {3, 3, 3}},
      {"unknown close mode", {0, 0, 0, 0}, 3, {}},
      {"negative close mode", {0, 0, 0, 0}, -1, {}},
      {"one point", {0}, 0, {}},
      {"one point closed", {0}, 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<PointI> pts;
    // x grows by 7 per point, so no two points coincide and the kinds depend on types and
    // closeMode alone.
    for (std::size_t i = 0; i < c.types.size(); ++i) pts.push_back({int(i * 7), int((i * i) % 5)});
    EXPECT_EQ(Kinds(SectionsI(pts, c.types, c.closeMode)), c.kinds) << c.name;
  }
}

TEST(KyvCurve2, ControlPointsOfAnOpenRun) {
  const auto s = SectionsI(kWave, {0, 0, 0, 0}, 0);
  ASSERT_EQ(s.size(), 3u);
  // First segment: the neighbour before the start is extrapolated from the run.
  ExpectNear(s[0].p0, {0, 0}, "s0 p0");
  // With the factor 0.2 used at inner points, this control fits a neighbour at (-5, 3.75): (10 +
  // 5) * 0.2 = 3 and (0 - 3.75) * 0.2 = -0.75.
  ExpectNear(s[0].p1, {3, -0.75f}, "s0 p1");
  // An inner tangent is a fifth of the way between the two neighbours: (20 - 0, 10 - 0) * 0.2 =
  // (4, 2), taken off (10, 0) here and added to it for p1 of the next section.
  ExpectNear(s[0].p2, {6, -2}, "s0 p2");
  ExpectNear(s[0].p3, {10, 0}, "s0 p3");
  ExpectNear(s[1].p1, {14, 2}, "s1 p1");
  ExpectNear(s[1].p2, {16, 8}, "s1 p2");
  ExpectNear(s[2].p1, {24, 12}, "s2 p1");
  // The end tangent is the start tangent (3, -0.75) again, now subtracted from (30, 10).
  ExpectNear(s[2].p2, {27, 10.75f}, "s2 p2");
  ExpectNear(s[2].p3, {30, 10}, "s2 p3");
}

// Direction must not change the shape: section i of the forward run is compared with section i
// from the end of the reversed run, with its four points read backwards.
TEST(KyvCurve2, ReversedRunMirrorsItsSections) {
  const std::vector<PointF> fwd = {{0, 0}, {13, 4}, {20, 17}, {35, 9}, {41, -3}};
  const std::vector<PointF> rev(fwd.rbegin(), fwd.rend());
  const std::vector<int> types(fwd.size(), 0);
  const auto a = SectionsF(fwd, types, 0), b = SectionsF(rev, types, 0);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& x = a[i];
    const auto& y = b[b.size() - 1 - i];
    // Opening and closing kinds trade places under reversal, while 0 and 3 stay as they are.
    EXPECT_EQ(x.kind == 1 ? 2 : x.kind == 2 ? 1 : x.kind, y.kind) << i;
    ExpectNear(x.p0, y.p3, "start/end");
    ExpectNear(x.p1, y.p2, "first/second control");
    ExpectNear(x.p2, y.p1, "second/first control");
  }
}

TEST(KyvCurve2, StraightSectionsAndClosingSection) {
  const std::vector<PointI> pts = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
  const auto open = SectionsI(pts, {1, 1, 1, 1}, 0);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[1].kind, 3);
  ExpectNear(open[1].p0, {30, 0}, "start");
  // A straight section holds its end in p1, not in p3 as a curve section does, so code reading the
  // end point must look at kind first.
  ExpectNear(open[1].p1, {30, 20}, "end");
  ExpectNear(open[1].p2, {0, 0}, "unused");
  ExpectNear(open[1].p3, {0, 0}, "unused");

  const auto closed = SectionsI(pts, {0, 0, 0, 0}, 1);
  ASSERT_EQ(closed.size(), 4u);
  ExpectNear(closed.back().p0, {0, 20}, "closing start");
  ExpectNear(closed.back().p3, {0, 0}, "closing end");
  // Tangents across the seam use the wrapped neighbours.
  ExpectNear(closed.front().p1, {0 + (30 - 0) * 0.2f, 0 + (0 - 20) * 0.2f}, "seam tangent");
}

TEST(KyvCurve2, FloatPointsComeBeforeIntegerPoints) {
  const std::vector<PointI> pi = {{0, 0}, {10, 0}, {10, 10}};
  const std::vector<PointF> pf = {{100, 0}, {110, 0}};
  const std::vector<int> types = {0, 0, 0};
  // The count of 2 applies to each array separately. Each pair makes one straight section, and no
  // section joins (110, 0) to (0, 0), so the result has two sections and not three.
  CKyvCurve2 both{pi.data(), pf.data(), types.data(), 2, 0};
  const auto s = both.ToCurveSections();
  ASSERT_EQ(s.size(), 2u);
  ExpectNear(s[0].p0, {100, 0}, "float first");
  ExpectNear(s[1].p0, {0, 0}, "integer second");

  // With both point arrays null, or with no types as below, the count of 3 must not lead to a
  // read; the result is simply empty.
  CKyvCurve2 none{{}, {}, types.data(), 3, 0};
  EXPECT_TRUE(none.ToCurveSections().empty());
  CKyvCurve2 noTypes{pi.data(), {}, nullptr, 3, 0};
  EXPECT_TRUE(noTypes.ToCurveSections().empty());
}

TEST(KyvCurve2, StraightLinePixelsFollowTheDecisionRule) {
  // The ideal heights at x = 1 to 4 are 0.4, 0.8, 1.2 and 1.6, which round to 0, 1, 1 and 2.
  const auto pixels = ToPixelline(SectionsI({{0, 0}, {5, 2}}, {1, 1}, 0));
  EXPECT_EQ(pixels, (std::vector<PointI>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  // Here y is the longer axis, so each step moves one pixel in y, and x follows with the same
  // rounding towards negative values.
  const auto steep = ToPixelline(SectionsI({{0, 0}, {-2, -5}}, {1, 1}, 0));
  EXPECT_EQ(steep, (std::vector<PointI>{{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}, {-2, -5}}));
}

TEST(KyvCurve2, PixelLineWithCornerIndices) {
  struct Case {
    const char* name;
    std::vector<PointI> pts;
    std::vector<int> types;
    int closeMode;
    // Indices count from 0 along the pixel line. In the polyline, three steps lead to (3, 0) and
    // three more to (3, 3), giving 3 and 6, and the start itself is listed as 0. A closed curve
    // without corners lists none.
    std::vector<int> corners;  // -1 stands for the last pixel
  } cases[] = {
      {"polyline", {{0, 0}, {3, 0}, {3, 3}}, {1, 1, 1}, 0, {0, 3, 6}},
      {"open curve", kWave, {0, 0, 0, 0}, 0, {0, -1}},
      {"closed curve", kWave, {0, 0, 0, 0}, 1, {}},
      {"closed, all corners", {{0, 0}, {4, 0}, {4, 4}}, {1, 1, 1}, 1, {0, 4, 8, 12}},
  };
  for (const Case& c : cases) {
    const auto sections = SectionsI(c.pts, c.types, c.closeMode);
    const auto [pixels, corners] = ToPixellineAndCornerIndices(sections);
    EXPECT_EQ(pixels, ToPixelline(sections)) << c.name;
    ExpectConnected(pixels);
    ASSERT_FALSE(pixels.empty()) << c.name;
    EXPECT_EQ(pixels.front(), c.pts.front()) << c.name;
    // A closed line comes back to its first point, and that pixel is stored a second time at the
    // end.
    EXPECT_EQ(pixels.back(), c.closeMode ? c.pts.front() : c.pts.back()) << c.name;
    std::vector<int> expect = c.corners;
    // The last index of a curve depends on how many pixels it takes, so it can only be filled in
    // once the line exists.
    for (int& e : expect)
      if (e < 0) e = static_cast<int>(pixels.size()) - 1;
    EXPECT_EQ(corners, expect) << c.name;
  }
  EXPECT_TRUE(ToPixelline({}).empty());
  EXPECT_TRUE(ToPixellineAndCornerIndices({}).second.empty());
}

TEST(KyvCurve2, CurvedPixelLinePassesThroughEveryPoint) {
  const std::vector<PointI> pts = {{0, 0}, {40, 10}, {80, 0}, {80, 60}, {40, 70}, {0, 50}};
  for (int closeMode : {0, 1, 2}) {
    const auto pixels = ToPixelline(SectionsI(pts, std::vector<int>(pts.size(), 0), closeMode));
    ExpectConnected(pixels);
    // The search position is kept from one point to the next, so the points must turn up in their
    // given order. After one miss it stands at the end, and the points after it are reported as
    // missing too.
    std::size_t at = 0;
    for (const PointI& p : pts) {
      while (at < pixels.size() && !(pixels[at] == p)) ++at;
      EXPECT_LT(at, pixels.size())
          << "mode " << closeMode << " misses (" << p.x << "," << p.y << ")";
    }
  }
}

TEST(KyvCurve2, PolygonByFlattening) {
  const auto sections = SectionsI(kWave, {0, 0, 0, 0}, 0);
  // The fields are: sample pixels, pixel step, flatten curves, flattening tolerance.
  const KyvCurveToPolygonParam flat{false, 0, true, 0.25f};
  const auto polygon = ToPolygon(sections, flat);
  // A negative tolerance selects the default of 0.25.
  EXPECT_EQ(ToPolygon(sections, {false, 0, true, -1.0f}), polygon);
  EXPECT_EQ(polygon.front(), (PointI{0, 0}));
  EXPECT_EQ(polygon.back(), (PointI{30, 10}));
  EXPECT_GT(polygon.size(), 4u);
  for (std::size_t i = 1; i < polygon.size(); ++i) EXPECT_FALSE(polygon[i] == polygon[i - 1]) << i;
  // A looser tolerance never needs more points.
  EXPECT_LE(ToPolygon(sections, {false, 0, true, 4.0f}).size(), polygon.size());

  // Straight sections contribute their end points once each.
  const auto square = SectionsI({{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {1, 1, 1, 1}, 1);
  // Four straight sections have eight ends, but a shared corner is written once. The start
  // reappears at the end because the shape is closed.
  EXPECT_EQ(ToPolygon(square, flat), (std::vector<PointI>{{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}}));
  // Straight sections ignore both conversion flags, so their end points come out even with both
  // off.
  EXPECT_EQ(ToPolygon(square, {false, 0, false, 0}), ToPolygon(square, flat));
  // Curve sections add nothing when neither conversion is asked for.
  EXPECT_TRUE(ToPolygon(sections, {false, 0, false, 0}).empty());
}

TEST(KyvCurve2, PolygonBySamplingPixels) {
  const auto sections = SectionsI(kWave, {0, 0, 0, 0}, 0);
  const auto pixels = ToPixelline(sections);
  // Every pixel: the whole pixel line.
  EXPECT_EQ(ToPolygon(sections, {true, 1, false, 0}), pixels);
  // A step of 0 must not divide by zero; it samples as finely as a step of 1.
  EXPECT_EQ(ToPolygon(sections, {true, 0, false, 0}), pixels);

  // A step longer than every section keeps only the section ends.
  EXPECT_EQ(ToPolygon(sections, {true, 1000, false, 0}),
            (std::vector<PointI>{{0, 0}, {10, 0}, {20, 10}, {30, 10}}));

  // With a step between the two extremes the exact vertices are left open: both ends must be kept,
  // the list must be shorter than the pixel line, and each vertex must be one of its pixels.
  const auto sampled = ToPolygon(sections, {true, 3, false, 0});
  EXPECT_EQ(sampled.front(), pixels.front());
  EXPECT_EQ(sampled.back(), pixels.back());
  EXPECT_LT(sampled.size(), pixels.size());
  for (const PointI& p : sampled) {
    bool onLine = false;
    for (const PointI& q : pixels) onLine = onLine || q == p;
    EXPECT_TRUE(onLine) << p.x << "," << p.y;
  }
}

TEST(KyvCurve2, PolygonSamplingOfATinySectionKeepsOnlyItsStart) {
  // A curve section two pixels long.
  const std::vector<CKyvCurve2Section> tiny = {{{0, 0}, {0.3f, 0}, {0.7f, 0}, {1, 0}, 0}};
  EXPECT_EQ(ToPolygon(tiny, {true, 1, false, 0}), (std::vector<PointI>{{0, 0}}));
  EXPECT_EQ(ToPolygon(tiny, {false, 1, true, 0.25f}), (std::vector<PointI>{{0, 0}, {1, 0}}));
}

TEST(KyvCurve2, RoundingIsHalfAwayFromZero) {
  // The ends hold ties of both signs: -2.5 goes to -3 and -1.5 to -2. Adding a half and rounding
  // down would give -2 and -1.
  const std::vector<CKyvCurve2Section> line = {{{-2.5f, 1.5f}, {2.5f, -1.5f}, {0, 0}, {0, 0}, 3}};
  EXPECT_EQ(ToPolygon(line, {false, 1, false, 0}), (std::vector<PointI>{{-3, 2}, {3, -2}}));
  const auto pixels = ToPixelline(line);
  EXPECT_EQ(pixels.front(), (PointI{-3, 2}));
  EXPECT_EQ(pixels.back(), (PointI{3, -2}));
  ExpectConnected(pixels);
}

}  // namespace kyv_curve2_test
