#include "maths/Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace triangulate_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

using Outline = std::vector<PointI>;
using Triangle = CTriangulate::CTriangle;

struct Loaded {
  std::vector<int> counts;
  std::vector<PointI> points;
};

Loaded Load(const std::vector<Outline>& outlines) {
  Loaded l;
  for (const Outline& o : outlines) {
    l.counts.push_back(static_cast<int>(o.size()));
    l.points.insert(l.points.end(), o.begin(), o.end());
  }
  return l;
}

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
  auto wavy = [](int n, double scale, bool reversed) {
    Outline points;
    const double radius = 10.0 * n / (2.0 * 3.141592653589793) * scale;
    for (int i = 0; i < n; ++i) {
      const double t = 2.0 * 3.141592653589793 * (reversed ? n - i : i) / n;
      const double r = radius * (1.0 + 0.15 * std::sin(7.0 * t)) + 30.0 * std::sin(n / 40.0 * t);
      const PointI p{static_cast<int>(std::lround(r * std::cos(t))), static_cast<int>(std::lround(r * std::sin(t)))};
      if (points.empty() || !(p == points.back())) points.push_back(p);
    }
    return points;
  };
  auto ringOf = [&](int n) { return Load({wavy(n * 4 / 5, 1.0, false), wavy(n - n * 4 / 5, 0.8, true)}); };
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
      {"outline of 3000", ringOf(3000), 1, 3000, 0xd978202785109747},
      {"outline of 7000", ringOf(7000), 0, 7046, 0x78f1c00bf3ab7bd7},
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

}  // namespace triangulate_test
