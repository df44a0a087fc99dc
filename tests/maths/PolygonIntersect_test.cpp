/*
 * Checks CPolygonIntersect and the free functions around it with hand-worked outlines, random ones
 * and a pair of large combs. Make loads two rings into one object, which stores them normalised; a
 * check then finds the contacts, and the builders turn these into intersection, union or
 * difference rings. AllRings puts the three builders behind a mode number so that the same closure
 * and area checks can run on each. Touching is reported apart from new points: two outlines can
 * meet while nothing has to be inserted.
 */
#include "maths/PolygonIntersect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace polygon_intersect_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

using Ring = std::vector<PointI>;

// Both stored as given: their signed areas are negative.
const Ring kSquareA = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
// Square A moved by (1, 1). They share the unit square from (1, 1) to (2, 2), so the intersection
// has area 1, the union 4 + 4 - 1 = 7 and the difference 4 - 1 = 3.
const Ring kSquareB = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};

std::string Show(const Ring& r) {
  std::string s;
  for (const PointI& p : r) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// The order of the arguments matters: the difference takes b out of a, and exitsPolygon1 is told
// relative to a.
CPolygonIntersect Make(const Ring& a, const Ring& b) {
  CPolygonIntersect pi;
  pi.SetPolygonData1(a.data(), static_cast<int>(a.size()));
  pi.SetPolygonData2(b.data(), static_cast<int>(b.size()));
  return pi;
}

// The last argument is true here, unlike the false used for signed areas: the expected sums are
// positive although outlines wound like kSquareA have negative area.
double TotalArea(const std::vector<Ring>& rings) {
  double sum = 0;
  for (const Ring& r : rings) sum += AreaOfPolygon(r.data(), static_cast<unsigned>(r.size()), true);
  return sum;
}

// Mode 0 is the intersection, 1 the union and 2 polygon 1 minus polygon 2, the same order as the
// areas and expected tables below. The builders' return value is dropped: without a crossing they
// leave the output empty, so callers look at the rings.
std::vector<Ring> AllRings(const CPolygonIntersect& pi, int mode) {
  std::vector<Ring> out;
  if (mode == 2) {
    pi.CutPolygon1WithPolygon2(out);
  } else {
    std::deque<Ring> rings;
    pi.CalculateIntersectionPolygon(rings, mode == 0);
    out.assign(rings.begin(), rings.end());
  }
  return out;
}

}  // namespace

TEST(PolygonIntersect, OverlappingSquaresKnownAnswers) {
  CPolygonIntersect pi = Make(kSquareA, kSquareB);
  EXPECT_EQ(pi.GetPolygon1(), kSquareA);
  EXPECT_EQ(pi.GetPolygon2(), kSquareB);

  std::vector<CPolygonIntersect::PolygonPoint> s1, s2;
  std::vector<CPolygonIntersect::IntersectionPoint> xs;
  ASSERT_TRUE(pi.CheckIntersection(s1, s2, true, xs));
  ASSERT_EQ(xs.size(), 2u);
  // Sorting along polygon 1 gives the checks below a fixed order, so they do not depend on the
  // order in which crossings are found.
  std::sort(xs.begin(), xs.end(), CPolygonIntersect::CompareIntersectionPointP);
  EXPECT_EQ(xs[0].point, (PointI{1, 2}));
  // It is b's outline that exits: its edge from (1, 1) to (1, 3) leaves square A at (1, 2), while
  // the edge from (3, 1) to (1, 1) enters it at (2, 1).
  EXPECT_TRUE(xs[0].exitsPolygon1);
  // A parameter is the edge index plus the fraction along that edge. (1, 2) lies halfway along A's
  // edge 1, from (0, 2) to (2, 2), giving 1.5, and halfway along B's edge 0, giving 0.5.
  EXPECT_DOUBLE_EQ(xs[0].paramP, 1.5);
  EXPECT_DOUBLE_EQ(xs[0].paramQ, 0.5);
  EXPECT_EQ(xs[1].point, (PointI{2, 1}));
  EXPECT_FALSE(xs[1].exitsPolygon1);
  EXPECT_DOUBLE_EQ(xs[1].paramP, 2.5);
  EXPECT_DOUBLE_EQ(xs[1].paramQ, 3.5);
  EXPECT_EQ(s1.size(), 4u);
  EXPECT_TRUE(std::is_sorted(s1.begin(), s1.end(), CPolygonIntersect::ComparePolygonPoint));

  std::deque<Ring> rings;
  ASSERT_TRUE(pi.CalculateIntersectionPolygon(rings, true));
  ASSERT_EQ(rings.size(), 1u);
  // The ring starts at the crossing (1, 2), follows A through (2, 2) to the other crossing,
  // returns along B through (1, 1) and repeats its first point.
  EXPECT_EQ(rings[0], (Ring{{1, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}})) << Show(rings[0]);

  // rings still holds the intersection from the call above, so a size of 1 also shows that the
  // builder replaces old contents instead of appending.
  ASSERT_TRUE(pi.CalculateIntersectionPolygon(rings, false));
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0],
            (Ring{{1, 2}, {1, 3}, {3, 3}, {3, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 2}}))
      << Show(rings[0]);

  // Here B's part is walked backwards, from (1, 2) over (1, 1) to (2, 1), since B's inner boundary
  // becomes an outer edge of what remains of A.
  const Ring cut = {{1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 2}};
  std::vector<Ring> pieces;
  ASSERT_TRUE(pi.CutPolygon1WithPolygon2(pieces));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], cut) << Show(pieces[0]);

  auto viaFree = CutPolygonWithPolygon(kSquareA, kSquareB);
  ASSERT_TRUE(viaFree.has_value());
  EXPECT_EQ(*viaFree, std::vector<Ring>{cut});
  EXPECT_TRUE(CheckPolygonIntersectsPolygon(kSquareA.data(), 4, kSquareB.data(), 4));
}

// Triangles spread over the whole int range: coordinate differences reach 2^32, and the
// exit test's products need more than 64 bits (in 64 bits this crossing read as an exit).
TEST(PolygonIntersect, ExitTestNearTheIntRange) {
  // The edge between a's last two points spans 3725819596 in x, and b's closing edge spans
  // 3624752258 in y. Both exceed a 32-bit int, and their product of about 1.35e19 exceeds a signed
  // 64-bit integer.
  const Ring a = {{-1092988930, -274054742}, {1765314181, 47441300}, {-1960505415, 2026022075}};
  const Ring b = {{1935971254, -2136492083}, {242265880, -1869001414}, {-531015954, 1488260175}};
  CPolygonIntersect pi = Make(a, b);
  std::vector<CPolygonIntersect::PolygonPoint> s1, s2;
  std::vector<CPolygonIntersect::IntersectionPoint> xs;
  ASSERT_TRUE(pi.CheckIntersection(s1, s2, true, xs));
  ASSERT_EQ(xs.size(), 1u);
  EXPECT_EQ(xs[0].point, (PointI{-1964057407, 2013673957}));
  EXPECT_FALSE(xs[0].exitsPolygon1);
}

TEST(PolygonIntersect, InsertsCrossingsIntoBothPolygons) {
  Ring a = kSquareA, b = kSquareB;
  ASSERT_TRUE(UpdateTwoPolygonWithIntersectPoints(a, b));
  // Each crossing goes between the ends of the edge it lies on, in walking order. For b, (2, 1) is
  // on the closing edge from (3, 1) to (1, 1), so it ends up after the last vertex.
  EXPECT_EQ(a, (Ring{{0, 0}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}})) << Show(a);
  EXPECT_EQ(b, (Ring{{1, 1}, {1, 2}, {1, 3}, {3, 3}, {3, 1}, {2, 1}})) << Show(b);

  // The three outputs start with one stale entry each; sizes of 2 rather than 3 show that they are
  // cleared first.
  std::vector<PointI> pts{{9, 9}};
  std::vector<double> pp{7}, pq{7};
  ASSERT_TRUE(Make(kSquareA, kSquareB).CollectNewIntersectPoints(pts, pp, pq));
  EXPECT_EQ(pts.size(), 2u);
  EXPECT_EQ(pp.size(), 2u);
  EXPECT_EQ(pq.size(), 2u);
}

TEST(PolygonIntersect, StoresNormalisedCopy) {
  // Normalising keeps the first point in place: reversing only what follows it turns (0, 0), (2,
  // 0), (2, 2), (0, 2) into (0, 0), (0, 2), (2, 2), (2, 0).
  struct Case {
    Ring input;
    Ring stored;
  } cases[] = {
      // Closing point and repeats dropped.
      {{{0, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 2}, {2, 0}, {0, 0}}, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
      // Positive area: everything after the first point reversed.
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
      {{{5, 5}, {5, 5}}, {{5, 5}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    CPolygonIntersect pi;
    // For the empty case data() may be null with a count of 0, which the setter has to accept.
    pi.SetPolygonData1(c.input.data(), static_cast<int>(c.input.size()));
    EXPECT_EQ(pi.GetPolygon1(), c.stored) << Show(c.input);
    const Ring& s = pi.GetPolygon1();
    // Not strictly below zero, because the single point and the empty ring have no area.
    EXPECT_LE(AreaOfPolygon(s.data(), static_cast<unsigned>(s.size()), false), 0.0f);
  }
}

// The squares meet at (2, 2), a vertex of both. That counts as contact, but both outlines already
// hold the point, so there is nothing to insert.
TEST(PolygonIntersect, SharedVertexCountsButAddsNothing) {
  const Ring a = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  const Ring b = {{2, 2}, {2, 4}, {4, 4}, {4, 2}};
  CPolygonIntersect pi = Make(a, b);
  EXPECT_TRUE(pi.CheckIntersectionOnly());
  std::vector<PointI> pts{{9, 9}};
  std::vector<double> pp{1}, pq{1};
  ASSERT_TRUE(pi.CollectNewIntersectPoints(pts, pp, pq));
  EXPECT_TRUE(pts.empty());
  EXPECT_TRUE(pp.empty());
  EXPECT_TRUE(pq.empty());
  Ring ca = a, cb = b;
  // True means that the outlines meet, not that either ring was changed.
  EXPECT_TRUE(UpdateTwoPolygonWithIntersectPoints(ca, cb));
  EXPECT_EQ(ca, a);
  EXPECT_EQ(cb, b);
}

// One outline wholly inside the other gives the same answer as two outlines apart, so a caller
// that needs to tell them apart must test containment itself. Each pair runs in both orders to
// catch a dependence on which polygon is first.
TEST(PolygonIntersect, NoCrossingCases) {
  const Ring big = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const Ring inner = {{2, 2}, {2, 4}, {4, 4}, {4, 2}};
  const Ring below = {{0, 20}, {0, 30}, {10, 30}, {10, 20}};
  const Ring empty;
  struct Case {
    const Ring* a;
    const Ring* b;
  } cases[] = {{&big, &inner}, {&inner, &big}, {&big, &below}, {&below, &big}, {&big, &empty},
               {&empty, &big}};
  for (const Case& c : cases) {
    CPolygonIntersect pi = Make(*c.a, *c.b);
    const std::string what = Show(*c.a) + " / " + Show(*c.b);
    EXPECT_FALSE(pi.CheckIntersectionOnly()) << what;
    EXPECT_FALSE(CheckPolygonIntersectsPolygon(c.a->data(), static_cast<int>(c.a->size()),
                                               c.b->data(), static_cast<int>(c.b->size())))
        << what;
    // Filled beforehand so that the check after the failed call proves the output is emptied, not
    // merely left alone.
    std::deque<Ring> rings{Ring{{1, 1}}};
    EXPECT_FALSE(pi.CalculateIntersectionPolygon(rings, true)) << what;
    EXPECT_TRUE(rings.empty()) << what;
    std::vector<Ring> pieces{Ring{{1, 1}}};
    EXPECT_FALSE(pi.CutPolygon1WithPolygon2(pieces)) << what;
    EXPECT_TRUE(pieces.empty()) << what;
    EXPECT_FALSE(CutPolygonWithPolygon(*c.a, *c.b).has_value()) << what;
    Ring ca = *c.a, cb = *c.b;
    EXPECT_FALSE(UpdateTwoPolygonWithIntersectPoints(ca, cb)) << what;
    EXPECT_EQ(ca, *c.a);
  }
}

TEST(PolygonIntersect, CollinearOverlapAloneIsNoCrossing) {
  // Side by side, sharing the edge x = 2 from y 1 to 2 only through collinear edges...
  const Ring a = {{0, 0}, {0, 3}, {2, 3}, {2, 0}};
  const Ring b = {{2, 1}, {2, 2}, {4, 2}, {4, 1}};
  // ...yet the horizontal edges of b touch a's edge at the shared part's ends.
  EXPECT_TRUE(Make(a, b).CheckIntersectionOnly());
  // Two collinear edges and nothing else: a degenerate sliver lying on a's edge.
  const Ring sliverOnly = {{2, 1}, {2, 2}};
  std::vector<CPolygonIntersect::PolygonPoint> s1, s2;
  std::vector<CPolygonIntersect::IntersectionPoint> xs;
  // The two-point ring has the edges (2, 1) to (2, 2) and back, both on the line x = 2 of a's
  // edge, so no edge meets a at an angle.
  EXPECT_FALSE(Make(a, sliverOnly).CheckIntersection(s1, s2, true, xs));
  EXPECT_TRUE(xs.empty());
}

// Rectangles sharing part of an edge touch rather than cross, so entering and leaving
// do not alternate along the outlines; every builder must still end, with closed rings.
// Where the contacts still pair up the areas come out right (-1: not checked).
TEST(PolygonIntersect, TouchingPolygonsGiveClosedRings) {
  struct Case {
    Ring a, b;
    // Worked for the first pair: areas 8 and 2 overlap in 1, so the union is 8 + 2 - 1 = 9 and the
    // difference 8 - 1 = 7.
    double areas[3];  // intersection, union, difference
  } cases[] = {
      {{{0, 0}, {0, 4}, {2, 4}, {2, 0}}, {{1, 0}, {1, 1}, {3, 1}, {3, 0}}, {1, 9, 7}},
      {{{2, 3}, {2, 6}, {6, 6}, {6, 3}}, {{1, 3}, {1, 4}, {3, 4}, {3, 3}}, {1, 13, -1}},
      {{{3, 0}, {3, 4}, {4, 4}, {4, 0}},
       {{0, 2}, {0, 5}, {4, 5}, {4, 3}, {3, 3}, {3, 2}},
       {-1, -1, -1}},
      {{{1, 3}, {1, 5}, {2, 5}, {2, 3}}, {{1, 3}, {1, 7}, {2, 7}, {2, 3}}, {2, 4, -1}},
  };
  for (const Case& c : cases) {
    const std::string what = Show(c.a) + " / " + Show(c.b);
    CPolygonIntersect pi = Make(c.a, c.b);
    for (int mode = 0; mode < 3; ++mode) {
      const std::vector<Ring> rings = AllRings(pi, mode);
      // Without this check the loop below would pass on an empty result without testing anything.
      ASSERT_FALSE(rings.empty()) << what << " mode " << mode;
      for (const Ring& r : rings) EXPECT_EQ(r.front(), r.back()) << what << " " << Show(r);
      if (c.areas[mode] >= 0) {
        EXPECT_NEAR(TotalArea(rings), c.areas[mode], 1e-6) << what << " mode " << mode;
      }
    }
  }
}

TEST(PolygonIntersect, RandomPolygonsAlwaysGiveClosedRings) {
  std::mt19937 rng(7);
  for (int it = 0; it < 3000; ++it) {
    // Three to six points on a 6 by 6 grid make repeated points, shared vertices, collinear edges
    // and self-crossings frequent. The fixed seed repeats the same polygons on each run.
    Ring a(3 + rng() % 4), b(3 + rng() % 4);
    for (PointI& p : a) p = {static_cast<int>(rng() % 6), static_cast<int>(rng() % 6)};
    for (PointI& p : b) p = {static_cast<int>(rng() % 6), static_cast<int>(rng() % 6)};
    CPolygonIntersect pi = Make(a, b);
    for (int mode = 0; mode < 3; ++mode)
      for (const Ring& r : AllRings(pi, mode))
        ASSERT_EQ(r.front(), r.back()) << Show(a) << " / " << Show(b) << " mode " << mode;
  }
}

TEST(PolygonIntersect, CrossedCombsWithThousandsOfCrossings) {
  // Every tooth of one comb crosses every tooth of the other: the ring walk has to find its
  // next start among thousands of crossings, which once took time quadratic in their number.
  Ring a;
  // Tooth i rises from (2i, 0) to (2i + 1, 1000). With 60 teeth of two sides each, there are 120
  // by 120 = 14400 pairs of slanted sides.
  for (int i = 0; i < 60; ++i) {
    a.push_back({2 * i, 0});
    a.push_back({2 * i + 1, 1000});
  }
  // The base runs below the teeth at y = -10, so that it does not pass through their feet at y =
  // 0.
  a.push_back({120, -10});
  a.push_back({0, -10});
  Ring b = a;
  // Swapping the coordinates mirrors the comb, which also turns its winding round; the setter's
  // normalising evens that out.
  for (PointI& p : b) std::swap(p.x, p.y);
  CPolygonIntersect pi = Make(a, b);
  const std::size_t expected[3] = {3602, 7083, 7202};
  for (int mode = 0; mode < 3; ++mode) {
    const std::vector<Ring> rings = AllRings(pi, mode);
    EXPECT_EQ(rings.size(), expected[mode]) << "mode " << mode;
    for (const Ring& r : rings) ASSERT_EQ(r.front(), r.back()) << "mode " << mode << " " << Show(r);
  }
}

// The edges may meet only where neighbours share a vertex. A single point counts as simple and an
// empty list does not, so callers need no separate test for emptiness.
TEST(PolygonIntersect, SimplePolygonRecognition) {
  struct Case {
    Ring points;
    bool simple;
  } cases[] = {
      {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true},
      {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false},  // bow-tie
      {{{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}}, true},
      {{{0, 0}, {0, 10}, {10, 4}, {10, 10}, {4, 0}}, false},
      {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, false},  // vertex on a non-adjacent edge
      {{{0, 0}, {5, 5}, {3, 1}}, true},
      {{{1, 1}}, true},
      {{}, false},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.points.size());
    EXPECT_EQ(CPolygonIntersect::IsPolygonSimple(c.points.data(), n), c.simple) << Show(c.points);
  }
}

}  // namespace polygon_intersect_test
