#include "maths/Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "maths/PlanarGeometry.h"
#include "maths/TriangulationShapes.h"

namespace triangulate_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

using Outline = std::vector<PointI>;
using Triangle = CTriangulate::CTriangle;
using Loaded = triangulation_shapes::Outlines;
using triangulation_shapes::Chain;
using triangulation_shapes::Cloud;
using triangulation_shapes::OutlineWithHole;
using triangulation_shapes::WavyOutline;

Loaded Load(const std::vector<Outline>& outlines) { return triangulation_shapes::Gather(outlines); }

std::vector<Triangle> Read(CTriangulate& t) {
  const int n = t.GetNumberOfTriangles();
  const Triangle* tri = t.GetTriangles();
  if (n == 0) {
    EXPECT_EQ(tri, nullptr);
    return {};
  }
  return std::vector<Triangle>(tri, tri + n);
}

// The sequence the callers use; filter false stops after the Delaunay pass.
std::vector<Triangle> Triangulated(const Loaded& l, bool filter, int* check = nullptr) {
  CTriangulate t;
  EXPECT_TRUE(t.InitializePoints(static_cast<int>(l.counts.size()), l.counts.data(),
                                 l.points.data(), false));
  EXPECT_TRUE(t.Triangulate());
  if (filter) {
    t.FilterTriangulation();
    const int c = t.CheckAndFixTriangulation(2);
    if (check) *check = c;
  }
  return Read(t);
}

double Area(const Loaded& l, const Triangle& t) {
  const PointI tri[3] = {l.points[static_cast<std::size_t>(t.p1)],
                         l.points[static_cast<std::size_t>(t.p2)],
                         l.points[static_cast<std::size_t>(t.p3)]};
  return AreaOfPolygon(tri, 3, true);
}

double TotalArea(const Loaded& l, const std::vector<Triangle>& tris) {
  double sum = 0;
  for (const Triangle& t : tris) sum += Area(l, t);
  return sum;
}

// Twice the signed area of a triangle of the loaded points, exact for int coordinates.
__int128 TwiceArea(const Loaded& l, int p, int q, int r) {
  const PointI& a = l.points[static_cast<std::size_t>(p)];
  const PointI& b = l.points[static_cast<std::size_t>(q)];
  const PointI& c = l.points[static_cast<std::size_t>(r)];
  return static_cast<__int128>(std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - a.y) -
         static_cast<__int128>(std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - a.x);
}

// A valid mesh of the shape: no edge in more than two triangles, none of zero area, and
// together they cover the outer outline's area less the holes'.
::testing::AssertionResult IsValidMesh(const Loaded& l, const std::vector<Triangle>& tris) {
  std::vector<std::pair<int, int>> edges;
  __int128 covered = 0;
  for (const Triangle& t : tris) {
    for (const auto& [a, b] : {std::pair{t.p1, t.p2}, std::pair{t.p2, t.p3}, std::pair{t.p3, t.p1}})
      edges.emplace_back(std::min(a, b), std::max(a, b));
    const __int128 twice = TwiceArea(l, t.p1, t.p2, t.p3);
    if (twice == 0) return ::testing::AssertionFailure() << "a triangle of no area";
    covered += twice < 0 ? -twice : twice;
  }
  std::sort(edges.begin(), edges.end());
  for (std::size_t i = 2; i < edges.size(); ++i)
    if (edges[i] == edges[i - 2])
      return ::testing::AssertionFailure() << "edge " << edges[i].first << "-" << edges[i].second << " in three triangles";
  __int128 shape = 0;
  std::size_t first = 0;
  for (std::size_t j = 0; j < l.counts.size(); ++j) {
    __int128 twice = 0;
    const auto n = static_cast<std::size_t>(l.counts[j]);
    for (std::size_t k = 0; k < n; ++k) {
      const PointI& a = l.points[first + k];
      const PointI& b = l.points[first + (k + 1) % n];
      twice += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
    }
    if (twice < 0) twice = -twice;
    shape += j == 0 ? twice : -twice;
    first += n;
  }
  if (covered != shape)
    return ::testing::AssertionFailure() << "triangles cover " << static_cast<double>(covered) / 2 << " of "
                                         << static_cast<double>(shape) / 2;
  return ::testing::AssertionSuccess();
}

// Corner indices of the triangles in their order.
std::uint64_t IndexHash(const std::vector<Triangle>& tris) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const Triangle& t : tris)
    for (const int v : {t.p1, t.p2, t.p3})
      for (std::size_t i = 0; i < sizeof v; ++i)
        hash = (hash ^ reinterpret_cast<const unsigned char*>(&v)[i]) * 1099511628211ull;
  return hash;
}

// Outer outlines clockwise on screen (y down), holes the other way.
const Outline kSquare30 = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
const Outline kHole = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
const Outline kL = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};

}  // namespace

TEST(Triangulate, OutlinesKeepTheirInsideTriangles) {
  struct Case {
    const char* name;
    std::vector<Outline> outlines;
    int before;
    int after;
    double area;
  } cases[] = {
      {"square corners", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 2, 2, 100},
      {"square with hole", {kSquare30, kHole}, 10, 8, 800},
      {"L shape", {kL}, 5, 4, 300},
  };
  for (const Case& c : cases) {
    const Loaded l = Load(c.outlines);
    EXPECT_EQ(Triangulated(l, false).size(), static_cast<std::size_t>(c.before)) << c.name;
    int check = -1;
    const std::vector<Triangle> kept = Triangulated(l, true, &check);
    EXPECT_EQ(check, 1) << c.name;
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(c.after)) << c.name;
    // Input indices: with sorted-order indices neither the area nor the centroids hold.
    EXPECT_NEAR(TotalArea(l, kept), c.area, 1e-6) << c.name;
    for (const Triangle& t : kept) {
      for (int v : {t.p1, t.p2, t.p3}) ASSERT_TRUE(v >= 0 && v < static_cast<int>(l.points.size()));
      const PointI& a = l.points[static_cast<std::size_t>(t.p1)];
      const PointI& b = l.points[static_cast<std::size_t>(t.p2)];
      const PointI& d = l.points[static_cast<std::size_t>(t.p3)];
      const PointI centroid{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
      EXPECT_TRUE(CheckPointInPolygon(c.outlines[0].data(), static_cast<int>(c.outlines[0].size()),
                                      centroid))
          << c.name;
      if (c.outlines.size() > 1) {
        EXPECT_FALSE(CheckPointInPolygon(c.outlines[1].data(),
                                         static_cast<int>(c.outlines[1].size()), centroid))
            << c.name;
      }
    }
  }
}

// The orientation the filter works with, near the int range, where the shoelace terms
// need more than 64 bits.
TEST(Triangulate, OrientationNearTheIntRange) {
  const int m = 2000000000, M = 2147483647;
  struct Case {
    const char* name;
    Outline outline;
    bool clockwise;
  } cases[] = {
      {"square", {{-m, -m}, {m, -m}, {m, m}, {-m, m}}, true},
      {"square reversed", {{-m, m}, {m, m}, {m, -m}, {-m, -m}}, false},
      {"triangle", {{-m, -m}, {m, -m}, {0, m}}, true},
      {"triangle reversed", {{0, m}, {m, -m}, {-m, -m}}, false},
      {"extremes", {{-M - 1, -M - 1}, {M, -M - 1}, {M, M}, {-M - 1, M}}, true},
      {"small", {{0, 0}, {10, 0}, {10, 10}}, true},
      {"flat", {{0, 0}, {10, 0}, {20, 0}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOutlineClockwise(c.outline.data(), static_cast<int>(c.outline.size())), c.clockwise) << c.name;
}

// An outline across the whole int range: the zero-area test of the Delaunay pass multiplies
// differences of up to 2^32 (beyond 64 bits), and every triangle kept is a real one.
TEST(Triangulate, ZeroAreaTestAcrossTheIntRange) {
  const Loaded l = Load({{{1816133651, 63488}, {-1392473910, -1811904310}, {1811969844, -2088533117},
                          {-2088533117, -2088533117}, {35018, 1999896576}, {-2000000000, 8192}}});
  CTriangulate t;
  ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
  ASSERT_TRUE(t.Triangulate());
  for (const Triangle& tri : Read(t)) {
    for (int v : {tri.p1, tri.p2, tri.p3}) ASSERT_TRUE(v >= 0 && v < 6);
    EXPECT_NE(Area(l, tri), 0.0);
  }
}

// With the input indices mapped back, every triangle's circumcircle holds no other
// input point: the Delaunay property, which a sorted-order index would break.
TEST(Triangulate, ResultIsDelaunayInInputIndices) {
  std::mt19937 rng(5);
  for (int it = 0; it < 20; ++it) {
    Outline pts;
    while (pts.size() < 40) {
      const PointI p{static_cast<int>(rng() % 1000), static_cast<int>(rng() % 1000)};
      bool seen = false;
      for (const PointI& q : pts) seen = seen || q == p;
      if (!seen) pts.push_back(p);
    }
    const Loaded l = Load({pts});
    const std::vector<Triangle> tris = Triangulated(l, false);
    ASSERT_GE(tris.size(), 38u) << "case " << it;  // at least N - 2 for points in general position
    for (const Triangle& t : tris) {
      const PointI& a = pts[static_cast<std::size_t>(t.p1)];
      const PointI& b = pts[static_cast<std::size_t>(t.p2)];
      const PointI& c = pts[static_cast<std::size_t>(t.p3)];
      const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
      ASSERT_NE(d, 0.0);
      const double a2 = double(a.x) * a.x + double(a.y) * a.y;
      const double b2 = double(b.x) * b.x + double(b.y) * b.y;
      const double c2 = double(c.x) * c.x + double(c.y) * c.y;
      const double ux = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
      const double uy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
      const double r = std::hypot(a.x - ux, a.y - uy);
      for (const PointI& p : pts)
        EXPECT_GE(std::hypot(p.x - ux, p.y - uy), r * (1 - 1e-6)) << "case " << it;
    }
  }
}

TEST(Triangulate, DegenerateAndEmptyInput) {
  CTriangulate t;
  EXPECT_TRUE(t.InitializePoints(0, nullptr, nullptr, true));
  EXPECT_TRUE(t.Triangulate());
  t.FilterTriangulation();
  EXPECT_EQ(t.CheckAndFixTriangulation(2), 1);
  EXPECT_EQ(t.GetTriangles(), nullptr);
  EXPECT_EQ(t.GetNumberOfTriangles(), 0);

  // Collinear points: no circle, and the zero-area triangles go.
  EXPECT_TRUE(Triangulated(Load({{{0, 0}, {5, 5}, {10, 10}}}), false).empty());
  EXPECT_TRUE(Triangulated(Load({{{0, 0}, {5, 0}, {10, 0}, {20, 0}}}), true).empty());
}

TEST(Triangulate, DuplicatesAndBadArguments) {
  const Loaded dup = Load({{{0, 0}, {10, 0}, {10, 10}, {0, 0}}});
  CTriangulate t;
  EXPECT_FALSE(t.InitializePoints(1, dup.counts.data(), dup.points.data(), true));
  // A failed load leaves an empty object that still runs safely.
  EXPECT_TRUE(t.Triangulate());
  EXPECT_EQ(t.GetNumberOfTriangles(), 0);
  EXPECT_TRUE(t.InitializePoints(1, dup.counts.data(), dup.points.data(), false));
  EXPECT_TRUE(t.Triangulate());
  EXPECT_EQ(t.GetNumberOfTriangles(), 1);

  const int negative[] = {3, -1};
  const int three[] = {3};
  CTriangulate u;
  EXPECT_FALSE(u.InitializePoints(2, negative, dup.points.data(), false));
  EXPECT_FALSE(u.InitializePoints(1, three, nullptr, false));
  EXPECT_FALSE(u.InitializePoints(1, nullptr, dup.points.data(), false));
  EXPECT_FALSE(u.InitializePoints(-1, three, dup.points.data(), false));
}

TEST(Triangulate, ResultIsFixedByFirstRead) {
  const Loaded l = Load({kL});
  CTriangulate t;
  ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
  ASSERT_TRUE(t.Triangulate());
  EXPECT_EQ(t.GetNumberOfTriangles(), 5);
  t.FilterTriangulation();
  EXPECT_EQ(t.GetNumberOfTriangles(), 5);
  // Loading again starts over.
  ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
  ASSERT_TRUE(t.Triangulate());
  t.FilterTriangulation();
  EXPECT_EQ(t.GetNumberOfTriangles(), 4);
  // A second pass on the same load has the whole buffer again.
  ASSERT_TRUE(t.Triangulate());
}

// A tall zig-zag of nearly collinear points: triangles whose circle cannot be computed
// stay untested and overlap others, so an edge ends up in more than two triangles.
TEST(Triangulate, RetriangulationRunsInFullBufferAndIsFiltered) {
  const Outline zigzag = {{1, 2},      {44, 5002},  {1, 10000},  {44, 15002}, {3, 20000},
                          {42, 25002}, {3, 30001},  {16, 35001}, {3, 40000},  {26, 45000},
                          {1, 50000},  {42, 55002}, {2, 60002},  {21, 65001}, {1, 70001},
                          {32, 75000}, {2, 80000}};
  const Loaded l = Load({zigzag});
  int check = -1;
  const std::vector<Triangle> fixed = Triangulated(l, true, &check);
  ASSERT_EQ(check, 2);

  // The retry moves every point by -10: the same points moved beforehand give, in one
  // clean pass, the triangles the retry must hand back.
  Loaded moved = l;
  for (PointI& p : moved.points) p = {p.x - 10, p.y - 10};
  int movedCheck = -1;
  const std::vector<Triangle> expected = Triangulated(moved, true, &movedCheck);
  EXPECT_EQ(movedCheck, 1);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(fixed.size(), expected.size());
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    EXPECT_EQ(fixed[i].p1, expected[i].p1) << i;
    EXPECT_EQ(fixed[i].p2, expected[i].p2) << i;
    EXPECT_EQ(fixed[i].p3, expected[i].p3) << i;
  }

  // Without tries the fault is only reported.
  CTriangulate t;
  ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
  ASSERT_TRUE(t.Triangulate());
  t.FilterTriangulation();
  EXPECT_EQ(t.CheckAndFixTriangulation(0), 0);
}

TEST(Triangulate, UnfixableTriangulationReportsZero) {
  const Outline zigzag = {{1, 2},      {35, 5000},  {0, 10000},  {13, 15002}, {1, 20002},
                          {21, 25001}, {3, 30001},  {16, 35001}, {3, 40002},  {39, 45002},
                          {2, 50001},  {16, 55002}, {1, 60001},  {24, 65000}, {2, 70002},
                          {15, 75000}, {3, 80001},  {20, 85001}, {3, 90000},  {29, 95000},
                          {4, 100001}};
  int check = -1;
  Triangulated(Load({zigzag}), true, &check);
  EXPECT_EQ(check, 0);
}

// Nearly collinear points leave circles uncomputed and their triangles overlapping, so
// the buffer overflows mid-pass: what is left then must not be handed out, as it still
// holds triangles of the super triangle, which has no input index.
TEST(Triangulate, OverflowLeavesNoTriangles) {
  const Outline flat = {{57509, 2}, {26260, 2}, {54174, 1}, {48316, 2}, {41843, 2},
                        {47087, 1}, {1428, 2},  {22927, 2}, {37349, 2}, {75966, 1},
                        {52009, 2}, {30225, 1}, {57731, 1}};
  const Loaded l = Load({flat});
  CTriangulate t;
  ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
  EXPECT_FALSE(t.Triangulate());
  t.FilterTriangulation();
  t.CheckAndFixTriangulation(2);
  EXPECT_EQ(t.GetNumberOfTriangles(), 0);
  EXPECT_EQ(t.GetTriangles(), nullptr);
}

// Outlines of thousands of points, a ripple every 40 (the triangulation's benchmark), and a
// point cloud: the triangles, their circles and their order as the pass that tested every
// open triangle at every vertex gave them. 7000 points go past what the circle test can
// tell apart: two retries, still invalid.
TEST(Triangulate, KnownAnswersOfLargeInputs) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coordinate(0, 2000);
  Outline cloud;
  for (int i = 0; i < 4000; ++i) cloud.push_back({coordinate(random), coordinate(random)});
  struct Case {
    const char* name;
    Loaded loaded;
    int check;
    std::size_t triangles;
    std::uint64_t checksum;
  };
  const Case cases[] = {
      {"outline of 3000", OutlineWithHole(3000), 1, 3000, 0xd978202785109747},
      {"outline of 7000", OutlineWithHole(7000), 0, 7046, 0x78f1c00bf3ab7bd7},
      {"cloud of 4000", Load({cloud}), 1, 1001, 0xcf6dc537447715df},
  };
  for (const Case& c : cases) {
    int check = -1;
    const std::vector<Triangle> tris = Triangulated(c.loaded, true, &check);
    std::uint64_t checksum = 1469598103934665603ull;
    auto add = [&](const void* data, std::size_t size) {
      for (std::size_t i = 0; i < size; ++i)
        checksum = (checksum ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    for (const Triangle& t : tris) {
      for (const int v : {t.p1, t.p2, t.p3, t.circleState}) add(&v, sizeof v);
      for (const double v : {t.xc, t.yc, t.r, t.rsqr}) add(&v, sizeof v);
    }
    EXPECT_EQ(check, c.check) << c.name;
    EXPECT_EQ(tris.size(), c.triangles) << c.name;
    EXPECT_EQ(checksum, c.checksum) << c.name << " 0x" << std::hex << checksum;
  }
}

// Small shapes in full: the triangles of the callers' sequence, corners and order.
TEST(Triangulate, ExactTrianglesOfSmallShapes) {
  struct Case {
    const char* name;
    std::vector<Outline> outlines;
    std::vector<std::array<int, 3>> triangles;
  } cases[] = {
      {"square with hole",
       {kSquare30, kHole},
       {{7, 1, 2}, {7, 6, 2}, {5, 6, 2}, {0, 4, 5}, {0, 3, 5}, {0, 4, 1}, {4, 7, 1}, {3, 5, 2}}},
      {"L shape", {kL}, {{3, 1, 2}, {0, 3, 1}, {0, 5, 3}, {5, 3, 4}}},
      {"wave-fill band",
       {{{200, 0}, {100, 0}, {0, 0}, {0, 50}, {30, 60}, {60, 50}, {90, 60}, {120, 50}, {150, 60}, {200, 50}}},
       {{8, 0, 9}, {2, 3, 4}, {7, 8, 0}, {2, 4, 5}, {1, 7, 0}, {6, 1, 7}, {5, 6, 1}, {2, 5, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<std::array<int, 3>> actual;
    for (const Triangle& t : Triangulated(Load(c.outlines), true)) actual.push_back({t.p1, t.p2, t.p3});
    EXPECT_EQ(actual, c.triangles) << c.name;
  }
}

// The triangles of shapes whose mesh is valid, as a hash of their corners in order, before
// filtering (the Delaunay pass) and after (the callers' whole sequence): the benchmark's
// outlines with a hole, point clouds, flowers with and without holes, lattice points and
// shapes of the satin, wave-fill and automatic-design callers, the last three traced from
// pictures.
TEST(Triangulate, KnownAnswersOfValidMeshes) {
  auto flower = [](int n, double radius, double wobble, int cx, int cy, bool reversed) {
    Outline points;
    for (int i = 0; i < n; ++i) {
      const double t = 2.0 * 3.141592653589793 * (reversed ? n - i : i) / n;
      const double r = radius * (1.0 + wobble * std::sin(7.0 * t) + wobble / 4 * std::sin(23.0 * t));
      points.push_back(PointI{cx + static_cast<int>(std::lround(r * std::cos(t))),
                              cy + static_cast<int>(std::lround(r * std::sin(t)))});
    }
    return points;
  };
  Outline lattice;  // the points of a circle of radius 325, every four on one circle
  for (int x = -325; x <= 325; ++x)
    for (int y = -325; y <= 325; ++y)
      if (x * x + y * y == 325 * 325) lattice.push_back({x, y});
  std::sort(lattice.begin(), lattice.end(),
            [](PointI a, PointI b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });
  Outline grid;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 33; ++x) grid.push_back({x * 4, y * 4});
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coordinate(-20, 20);
  Outline crowded;  // with many points repeated
  for (int i = 0; i < 700; ++i) crowded.push_back({coordinate(random), coordinate(random)});
  struct Case {
    const char* name;
    Loaded loaded;
    std::size_t delaunay;
    std::uint64_t delaunayHash;
    std::size_t kept;
    std::uint64_t keptHash;
  };
  const Case cases[] = {
      {"outline of 1000", OutlineWithHole(1000), 1825, 0xe5f4bdaef6937957, 1000, 0xe5160374eed4e085},
      {"outline of 2000", OutlineWithHole(2000), 3822, 0x28c2ea86a4097958, 2000, 0x08de7edf58b7ffd6},
      {"outline of 3000", OutlineWithHole(3000), 5803, 0x1206eeaa21552d2d, 3000, 0x668bb3ece1ad94ff},
      {"outline of 4000", OutlineWithHole(4000), 7791, 0xb9458515491accef, 4000, 0xa0f9e68da7c4798e},
      {"outline of 5000", OutlineWithHole(5000), 9801, 0xda33c68d8a0060f7, 5000, 0xfe3a19b0b3a5beef},
      {"outline of 6500", OutlineWithHole(6500), 12772, 0xd17b1bca1f132bc7, 6500, 0x52415a34e955a1f2},
      {"outline of 10000", OutlineWithHole(10000), 19748, 0xd0ff55899fa5bee1, 10000, 0xc55f7468df23c77f},
      {"cloud of 1000", Load({Cloud(1000)}), 1965, 0xbad903bb786603c6, 233, 0xd3b3d0646e62ee7c},
      {"cloud of 10000", Load({Cloud(10000)}), 19926, 0x187fe90a08cf286b, 2535, 0xdd6344271e21eb20},
      {"flower of 400", Load({flower(400, 645, 0.15, 0, 0, false)}), 744, 0x6e147c8ee0dd3f8f, 398, 0xab5d815af7f83546},
      {"flower of 2500", Load({flower(2500, 4005, 0.15, 0, 0, false)}), 4751, 0xa6f0cdca2e26ff2c, 2498, 0x263d155f35293c03},
      {"coarse flower of 1500", Load({flower(1500, 500, 0.3, 7, -3, false)}), 2889, 0x8206ef759a7c1483, 1498, 0x70df3a37fa6be058},
      {"flower with holes", Load({flower(300, 600, 0.1, 0, 0, false), flower(75, 120, 0.2, -150, 0, true),
                                  flower(60, 90, 0.2, 150, 100, true)}), 809, 0x3136cb86c95db592, 437, 0x26973fe82b33ae5e},
      {"lattice circle", Load({lattice}), 58, 0xbae735599e9091c1, 58, 0xbae735599e9091c1},
      {"grid", Load({grid}), 1856, 0x9d5630ddbc71ddfa, 29, 0xd18c5fda36cb77b0},
      {"crowded cloud", Load({crowded}), 1117, 0xcab4f5e83b32290b, 126, 0xaf68c11682342416},
      {"wave-fill band", Load({{{200, 0}, {100, 0}, {0, 0}, {0, 50}, {30, 60}, {60, 50}, {90, 60}, {120, 50},
                                {150, 60}, {200, 50}}}), 10, 0x7e0e72e1b2e9b397, 8, 0x4687397e09875669},
      {"wave-fill band of two waves", Load({{{-300, 260}, {-150, 250}, {0, 260}, {150, 270}, {300, 260}, {450, 250},
                                             {600, 260}, {600, 150}, {450, 140}, {300, 150}, {150, 160}, {0, 150},
                                             {-150, 140}, {-300, 150}}}), 13, 0x5a1f1719795c3d06, 12, 0x057d659bb56dd5d1},
      {"satin frame", Load({{{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}, {200, 50}, {200, 100}, {200, 150},
                              {200, 200}, {150, 200}, {100, 200}, {50, 200}, {0, 200}, {0, 150}, {0, 100}, {0, 50}},
                             {{50, 50}, {100, 50}, {150, 50}, {150, 100}, {150, 150}, {100, 150}, {50, 150}, {50, 100}}}),
       30, 0x587010116c0a78bb, 24, 0x0ba05fb75634ce5f},
      {"satin comb", Load({{{286, 136}, {270, 136}, {250, 136}, {230, 136}, {210, 136}, {190, 136}, {170, 136},
                             {150, 136}, {129, 136}, {129, 115}, {129, 95},  {129, 75},  {121, 85},  {121, 105},
                             {121, 125}, {110, 136}, {90, 136},  {70, 136},  {55, 136},  {35, 136},  {15, 136},
                             {9, 120},   {9, 100},   {9, 80},    {9, 60},    {9, 40},    {9, 20},    {20, 9},
                             {40, 9},    {60, 9},    {80, 9},    {100, 9},   {121, 9},   {121, 30},  {121, 50},
                             {121, 65},  {129, 55},  {129, 35},  {129, 15},  {145, 9},   {165, 9},   {185, 9},
                             {205, 9},   {225, 9},   {245, 9},   {265, 9},   {286, 9},   {286, 30},  {286, 50},
                             {286, 70},  {286, 90},  {286, 110}, {286, 130}}}),
       63, 0x41596c868f6892a8, 51, 0x76c428112629e088},
      {"traced region", Load({
          Chain({123, 520},
              "rwwwwwwwwwwwwwwwwwwwwwwwwytytytytytytytytytytytytytytytytytytytytytytytytytytytytyt"
              "ytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytyty"
              "tytytytytytytytytytytytytytytytytytytytytytytytytytytytytyncccccccccccccccccccccccc"
              "afafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafa"
              "fafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafaf"
              "afafafafafafafafafafafafafafafafa")}), 647, 0xc7d384805fed4452, 447, 0x5ea87cc39b06b3a9},
      {"traced region with holes", Load({
          Chain({10, 10},
              "rwwwwwwwwwwwwwwooooooooooooootwwwwwwwwwwwwwwwwwwwvkkkkkkkkkkkkkkqwwwwwwwwwwwwwwoooo"
              "oooooooooooooooooooooooooooooooooooicccccccccccccckkkkkkkkkkkkkkfcccccccccccccccccc"
              "cdooooooooooooooicccccccccccccckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"),
          Chain({18, 17},
              "wwwwwwxoooooojccccccbkkkkkkl"),
          Chain({88, 67},
              "wwwwwwxoooooojccccccbkkkkkkl")}), 449, 0x783b17dd70a8d0c0, 297, 0x8cc46ba8269245a3},
      {"traced region with holes, larger", Load({
          Chain({253, 480},
              "syyyyxxxtjooojoooojooooojooooooojoooooooooooootooooootoootoootooootoootoootooootooo"
              "tooootoootoootooootoootoootoootoototupupuuuuuuuuvuuvuvvuvuvvvvuvvvvvvvvvvvvvvwvvvvw"
              "vvvwvvwvvwvvwvwvwvvwvwvwwvwvwvwwvwvwwwvwwvwwwvwwwwwvwwwwwwwwwwwwxwwxwxwxxxyotojjjje"
              "eeeeededededdedddedddddddeddddddcddddddddcddddcdddcddcddcddcdcdcdcdcdcdcdccdcdcccdc"
              "ccdccccccdcccccbccccccbccbccbcbcbbcjtoootootoototootoototototoototottototottotoojed"
              "dccbafffkfkffkfkfkfkfkfkfkfkkfkfkkfkfkkfkkfkkfkkkfkkfkkfkkkfkkkfkkkfkkkfkkkkfkkkfkk"
              "kfkkkkfkkkfkkkkfkbcdccdcccccdcccccbccccccbccbccbccbcbcbcbcbcbbcbbcbbbcbbbbcbbbbbbbb"
              "bbbbbbbbbbbbabbbabbbababbababababaaabaaaaaaaafafaffffkfkkpppvvvwvwwvwwwwwwwwwwxwwwx"
              "wwwxwwxwxwwxwxwxwxwxxwxwxxwxxwxxwxxxwxxxxxwxxxxxxxxxxxxxxxyxxxxyxxyxxyxyxyxyyxyyyyy"
              "yyytyytwkkkfkkkkkkfkkkkkkkkkkkkkpkkkkkkkkpkkkkkpkkkkpkkkpkkkpkk"),
          Chain({38, 502},
              "wwwwwwwwwwxwwwwxwwxwwxwwxwxwxwxwxwxwxxwxwxxxwxxwxxxwxxxxxwxxxxxxxxxxxxxxyxxxxyxxyxx"
              "yxyxyxyyxyyyyyyyytyytyttytttyttodcdcdcchdcccccdccccbccccccbccbccbccbcbcbcbcbcbbcbbc"
              "bbbcbbbcbbbbbbbbbbbbbbbbbbbabbbbabbbababbabababaabaabaaaaaaafaafaffffkkppvvwvwr"),
          Chain({477, 631},
              "wwwwwwwwwwwwxwwwxwxxxttjjjeeeeeededededdedddedddddddddeddcdddddddddcddddcdddcddcddc"
              "ddcdcddcdcdccdcdcdccdccdcccdcccccccdhccccbccccccbccbccbcbbckpupuuuuuuuuvuuvuvvuvuvv"
              "vvuvvvvvvvvvvvvvwvvvvwvvvwvvwvvwvvwvwvvwvwvwvwvwwvwvwvwwvwwvwwwvwwwvwwwwr")}), 2465, 0xe69cd4857cb836ab, 1299, 0x93695d5867a01efd},
  };
  for (const Case& c : cases) {
    const std::vector<Triangle> delaunay = Triangulated(c.loaded, false);
    int check = -1;
    const std::vector<Triangle> kept = Triangulated(c.loaded, true, &check);
    EXPECT_EQ(check, 1) << c.name;
    EXPECT_EQ(delaunay.size(), c.delaunay) << c.name;
    EXPECT_EQ(IndexHash(delaunay), c.delaunayHash) << c.name << " 0x" << std::hex << IndexHash(delaunay);
    EXPECT_EQ(kept.size(), c.kept) << c.name;
    EXPECT_EQ(IndexHash(kept), c.keptHash) << c.name << " 0x" << std::hex << IndexHash(kept);
    // Point sets read as one outline cross themselves: no area to compare.
    if (c.loaded.counts.size() > 1 || c.kept == c.loaded.points.size() - 2) {
      EXPECT_TRUE(IsValidMesh(c.loaded, kept)) << c.name;
    }
  }
}

}  // namespace triangulate_test
