#include "maths/Triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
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
using triangulation_shapes::Flower;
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

// How much of the shape valid triangles cover: all of it, no more than it (where outline
// edges are no Delaunay edges), or anything (points read as one outline that crosses
// itself).
enum class Cover { kWhole, kWithin, kAny };

// A valid mesh of the shape: no edge in more than two triangles, none of zero area, and
// together they cover the outer outline's area less the holes'.
::testing::AssertionResult IsValidMesh(const Loaded& l, const std::vector<Triangle>& tris,
                                       Cover cover = Cover::kWhole) {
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
      return ::testing::AssertionFailure() << "edge " << edges[i].first << "-" << edges[i].second
                                           << " in three triangles";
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
  if ((cover == Cover::kWhole && covered != shape) || (cover == Cover::kWithin && covered > shape))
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

// The same hash whatever the order of the triangles and of their corners.
std::uint64_t SetHash(const std::vector<Triangle>& tris) {
  std::vector<Triangle> sorted;
  for (Triangle t : tris) {
    std::array<int, 3> corners{t.p1, t.p2, t.p3};
    std::sort(corners.begin(), corners.end());
    t.p1 = corners[0];
    t.p2 = corners[1];
    t.p3 = corners[2];
    sorted.push_back(t);
  }
  std::sort(sorted.begin(), sorted.end(), [](const Triangle& a, const Triangle& b) {
    return std::tie(a.p1, a.p2, a.p3) < std::tie(b.p1, b.p2, b.p3);
  });
  return IndexHash(sorted);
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

// Points whose super triangle does not fit an int cannot be triangulated: the pass and the
// check refuse them, where wrapped corners gave overlapping triangles or none, answered
// valid. At the edge of the range the mesh is still made.
TEST(Triangulate, SuperTriangleBeyondTheIntRangeIsRefused) {
  const int M = 2147483647, H = 1 << 30;
  const Outline hole = Flower(200, H, 0.1, 0, 0, true);
  struct Case {
    const char* name;
    Loaded loaded;
    bool fits;
  } cases[] = {
      {"six points across the int range",
       Load({{{1816133651, 63488}, {-1392473910, -1811904310}, {1811969844, -2088533117},
              {-2088533117, -2088533117}, {35018, 1999896576}, {-2000000000, 8192}}}),
       false},
      {"six points near the corners of the range",
       Load({{{-M + 9, -M + 9}, {0, -M + 5}, {M - 9, -M + 9}, {M - 9, M - 9}, {0, M - 5}, {-M + 9, M - 9}}}), false},
      {"an outline with a hole of radius 2^30", Load({Flower(200, 1.3 * H, 0.1, 0, 0, false), hole}), false},
      {"13 points across the int range, which the retries did not mend",
       Load({{{-286555708, -836410955}, {-1997527549, -683800852}, {1869647848, -1683986317},
              {-97401177, -133339246}, {807508075, 1520194922}, {218695117, 1888005515},
              {-834863853, 912617787}, {-809554251, -1833730899}, {-1536813066, 1857858264},
              {-1774418580, -83840676}, {-975358435, -1784340088}, {22630014, 32149150},
              {676725445, 803969764}}}),
       false},
      {"a square whose super triangle just fits",
       Load({{{-M + 1, 0}, {-2, 0}, {-2, M - 2}, {-M + 1, M - 2}}}), true},
      {"the same square one unit taller", Load({{{-M + 1, 0}, {-2, 0}, {-2, M - 1}, {-M + 1, M - 1}}}), false},
  };
  for (const Case& c : cases) {
    CTriangulate t;
    ASSERT_TRUE(t.InitializePoints(static_cast<int>(c.loaded.counts.size()), c.loaded.counts.data(),
                                   c.loaded.points.data(), false))
        << c.name;
    EXPECT_EQ(t.Triangulate(), c.fits) << c.name;
    t.FilterTriangulation();
    EXPECT_EQ(t.CheckAndFixTriangulation(2), c.fits ? 1 : 0) << c.name;
    const std::vector<Triangle> kept = Read(t);
    if (c.fits) {
      EXPECT_EQ(kept.size(), 2u) << c.name;
      EXPECT_TRUE(IsValidMesh(c.loaded, kept)) << c.name;
    } else {
      EXPECT_TRUE(kept.empty()) << c.name;
    }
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

TEST(Triangulate, AnEdgeOfThreeTrianglesIsFoundAsBySortingEveryEdge) {
  // Few corners among many triangles, so that edges meet two, three or more times, also
  // written either way round; some lists without any repeated edge.
  std::mt19937 random(180);
  int found = 0;
  for (int round = 0; round < 3000; ++round) {
    const int vertices = 3 + static_cast<int>(random() % 20);
    const int count = static_cast<int>(random() % 40);
    std::vector<Triangle> triangles;
    for (int k = 0; k < count; ++k) {
      Triangle t{};
      t.p1 = static_cast<int>(random() % static_cast<unsigned>(vertices));
      t.p2 = static_cast<int>(random() % static_cast<unsigned>(vertices));
      t.p3 = static_cast<int>(random() % static_cast<unsigned>(vertices));
      triangles.push_back(t);
    }
    std::vector<std::pair<int, int>> all;
    for (const Triangle& t : triangles)
      for (const auto& [a, b] : {std::pair{t.p1, t.p2}, std::pair{t.p2, t.p3}, std::pair{t.p3, t.p1}})
        all.emplace_back(std::min(a, b), std::max(a, b));
    std::sort(all.begin(), all.end());
    bool plain = false;
    for (std::size_t i = 2; i < all.size(); ++i) plain = plain || all[i] == all[i - 2];
    found += plain ? 1 : 0;
    ASSERT_EQ(HasEdgeOfThreeTriangles(triangles.data(), count, vertices), plain) << "round " << round;
  }
  EXPECT_GT(found, 300);
  EXPECT_LT(found, 2700);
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

// Tall zig-zags of nearly collinear points, whose circles a test in floating point takes
// for none: every triangle is tested, so none overlaps another and the mesh is valid at
// once, wherever the points lie.
TEST(Triangulate, NearlyCollinearPointsGiveAValidMeshAtOnce) {
  const Outline zigzags[] = {
      {{1, 2},      {44, 5002},  {1, 10000},  {44, 15002}, {3, 20000},  {42, 25002},
       {3, 30001},  {16, 35001}, {3, 40000},  {26, 45000}, {1, 50000},  {42, 55002},
       {2, 60002},  {21, 65001}, {1, 70001},  {32, 75000}, {2, 80000}},
      {{1, 2},      {35, 5000},  {0, 10000},  {13, 15002}, {1, 20002},  {21, 25001},
       {3, 30001},  {16, 35001}, {3, 40002},  {39, 45002}, {2, 50001},  {16, 55002},
       {1, 60001},  {24, 65000}, {2, 70002},  {15, 75000}, {3, 80001},  {20, 85001},
       {3, 90000},  {29, 95000}, {4, 100001}},
  };
  for (const Outline& zigzag : zigzags) {
    const Loaded l = Load({zigzag});
    CTriangulate t;
    ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
    ASSERT_TRUE(t.Triangulate());
    t.FilterTriangulation();
    EXPECT_EQ(t.CheckAndFixTriangulation(0), 1);
    const std::vector<Triangle> kept = Read(t);
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(IsValidMesh(l, kept, Cover::kWithin));

    // The same points moved give the same triangles.
    Loaded moved = l;
    for (PointI& p : moved.points) p = {p.x - 10, p.y - 10};
    const std::vector<Triangle> expected = Triangulated(moved, true);
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].p1, expected[i].p1) << i;
      EXPECT_EQ(kept[i].p2, expected[i].p2) << i;
      EXPECT_EQ(kept[i].p3, expected[i].p3) << i;
    }
  }
}

// Nearly collinear points, which a test in floating point left overlapping until the buffer
// of 4N + 5 triangles overflowed: every triangle is a real one, and the buffer holds them.
TEST(Triangulate, NearlyCollinearPointsFitTheBuffer) {
  const Outline flat = {{57509, 2}, {26260, 2}, {54174, 1}, {48316, 2}, {41843, 2},
                        {47087, 1}, {1428, 2},  {22927, 2}, {37349, 2}, {75966, 1},
                        {52009, 2}, {30225, 1}, {57731, 1}};
  const Loaded l = Load({flat});
  CTriangulate t;
  ASSERT_TRUE(t.InitializePoints(1, l.counts.data(), l.points.data(), false));
  EXPECT_TRUE(t.Triangulate());
  const std::vector<Triangle> tris = Read(t);
  EXPECT_EQ(tris.size(), 3u);
  EXPECT_TRUE(IsValidMesh(l, tris, Cover::kAny));
}

// Outlines of thousands of points, a ripple every 40 (the triangulation's benchmark), and a
// point cloud: the triangles, their circles and their order as the pass that tested every
// open triangle at every vertex gives them.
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
      {"outline of 3000", OutlineWithHole(3000), 1, 3000, 0xdadc837b541dade7},
      {"outline of 7000", OutlineWithHole(7000), 1, 7000, 0xd181b548b0d470f3},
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
// filtering (the Delaunay pass) and after (the callers' whole sequence), and the kept ones
// whatever their order: the benchmark's outlines with a hole, point clouds, flowers with and
// without holes, lattice points and shapes of the satin, wave-fill and automatic-design
// callers, the last three traced from pictures.
TEST(Triangulate, KnownAnswersOfValidMeshes) {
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
    std::uint64_t keptSet;
  };
  const Case cases[] = {
      {"outline of 1000", OutlineWithHole(1000),
       1825, 0xe5f4bdaef6937957, 1000, 0xe5160374eed4e085, 0x41c9f47d5b334da9},
      {"outline of 2000", OutlineWithHole(2000),
       3822, 0x28c2ea86a4097958, 2000, 0x08de7edf58b7ffd6, 0x54c5457e71f28416},
      {"outline of 3000", OutlineWithHole(3000),
       5804, 0x8ced55da7417e9fd, 3000, 0x759c1b77bdc807ab, 0xad49fa6ededbc81b},
      {"outline of 4000", OutlineWithHole(4000),
       7791, 0xb9458515491accef, 4000, 0xa0f9e68da7c4798e, 0x73ebb7ccc9be3786},
      {"outline of 5000", OutlineWithHole(5000),
       9801, 0xda33c68d8a0060f7, 5000, 0xfe3a19b0b3a5beef, 0xea5d6d68f6afd947},
      {"outline of 6500", OutlineWithHole(6500),
       12773, 0x2d5b0d7ca64f257f, 6500, 0x38c17e000f2bcebe, 0x19b1b1b5f0c6e0e6},
      {"outline of 10000", OutlineWithHole(10000),
       19762, 0xb6d5402d27d49d03, 10000, 0xbd20f6d6fe576543, 0x2b5c6fddf4bde657},
      {"cloud of 1000", Load({Cloud(1000)}),
       1965, 0xbad903bb786603c6, 233, 0xd3b3d0646e62ee7c, 0x7c949a220d6c4990},
      {"cloud of 10000", Load({Cloud(10000)}),
       19926, 0x187fe90a08cf286b, 2535, 0xdd6344271e21eb20, 0xf590d32d8291835c},
      {"flower of 400", Load({Flower(400, 645, 0.15, 0, 0, false)}),
       744, 0x6e147c8ee0dd3f8f, 398, 0xab5d815af7f83546, 0xe13a830fd3c40ee6},
      {"flower of 2500", Load({Flower(2500, 4005, 0.15, 0, 0, false)}),
       4751, 0xb2a139fd63b0c230, 2498, 0x5cbae1bdd91b6687, 0x4f7c6b643c3961bf},
      {"coarse flower of 1500", Load({Flower(1500, 500, 0.3, 7, -3, false)}),
       2889, 0x122f75b9e856c393, 1498, 0x60f9be47709e98a0, 0x80010ae741ad8248},
      {"flower with holes", Load({Flower(300, 600, 0.1, 0, 0, false), Flower(75, 120, 0.2, -150, 0, true),
                                  Flower(60, 90, 0.2, 150, 100, true)}),
       809, 0x3136cb86c95db592, 437, 0x26973fe82b33ae5e, 0x92c3c61d9248e65e},
      {"lattice circle", Load({lattice}), 58, 0xbae735599e9091c1, 58, 0xbae735599e9091c1, 0x7b0d994e1ac511d1},
      {"grid", Load({grid}), 1856, 0x9d5630ddbc71ddfa, 29, 0xd18c5fda36cb77b0, 0x5865a1997ed71a48},
      {"crowded cloud", Load({crowded}),
       1117, 0xcab4f5e83b32290b, 126, 0xaf68c11682342416, 0x8770eb997331dd5e},
      {"wave-fill band", Load({{{200, 0}, {100, 0}, {0, 0}, {0, 50}, {30, 60}, {60, 50}, {90, 60}, {120, 50},
                                {150, 60}, {200, 50}}}),
       10, 0x7e0e72e1b2e9b397, 8, 0x4687397e09875669, 0x8858a38a71857049},
      {"wave-fill band of two waves", Load({{{-300, 260}, {-150, 250}, {0, 260}, {150, 270}, {300, 260}, {450, 250},
                                             {600, 260}, {600, 150}, {450, 140}, {300, 150}, {150, 160}, {0, 150},
                                             {-150, 140}, {-300, 150}}}),
       13, 0x5a1f1719795c3d06, 12, 0x057d659bb56dd5d1, 0xfabb25a91e8b7511},
      {"satin frame", Load({{{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}, {200, 50}, {200, 100}, {200, 150},
                              {200, 200}, {150, 200}, {100, 200}, {50, 200}, {0, 200}, {0, 150}, {0, 100}, {0, 50}},
                             {{50, 50}, {100, 50}, {150, 50}, {150, 100}, {150, 150}, {100, 150}, {50, 150}, {50, 100}}}),
       30, 0x587010116c0a78bb, 24, 0x0ba05fb75634ce5f, 0x49777331d90506ff},
      {"satin comb", Load({{{286, 136}, {270, 136}, {250, 136}, {230, 136}, {210, 136}, {190, 136}, {170, 136},
                             {150, 136}, {129, 136}, {129, 115}, {129, 95},  {129, 75},  {121, 85},  {121, 105},
                             {121, 125}, {110, 136}, {90, 136},  {70, 136},  {55, 136},  {35, 136},  {15, 136},
                             {9, 120},   {9, 100},   {9, 80},    {9, 60},    {9, 40},    {9, 20},    {20, 9},
                             {40, 9},    {60, 9},    {80, 9},    {100, 9},   {121, 9},   {121, 30},  {121, 50},
                             {121, 65},  {129, 55},  {129, 35},  {129, 15},  {145, 9},   {165, 9},   {185, 9},
                             {205, 9},   {225, 9},   {245, 9},   {265, 9},   {286, 9},   {286, 30},  {286, 50},
                             {286, 70},  {286, 90},  {286, 110}, {286, 130}}}),
       63, 0x41596c868f6892a8, 51, 0x76c428112629e088, 0xa6a0d1981d96ff48},
      {"traced region", Load({
          Chain({123, 520},
              "rwwwwwwwwwwwwwwwwwwwwwwwwytytytytytytytytytytytytytytytytytytytytytytytytytytytytyt"
              "ytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytytyty"
              "tytytytytytytytytytytytytytytytytytytytytytytytytytytytytyncccccccccccccccccccccccc"
              "afafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafa"
              "fafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafafaf"
              "afafafafafafafafafafafafafafafafa")}),
       647, 0xa92ff1606170bc6e, 447, 0xbc85f2efa175d8b5, 0x27a54ef38acd8d81},
      {"traced region with holes", Load({
          Chain({10, 10},
              "rwwwwwwwwwwwwwwooooooooooooootwwwwwwwwwwwwwwwwwwwvkkkkkkkkkkkkkkqwwwwwwwwwwwwwwoooo"
              "oooooooooooooooooooooooooooooooooooicccccccccccccckkkkkkkkkkkkkkfcccccccccccccccccc"
              "cdooooooooooooooicccccccccccccckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"),
          Chain({18, 17},
              "wwwwwwxoooooojccccccbkkkkkkl"),
          Chain({88, 67},
              "wwwwwwxoooooojccccccbkkkkkkl")}),
       449, 0x783b17dd70a8d0c0, 297, 0x8cc46ba8269245a3, 0xadf57823e277e4c7},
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
              "vvuvvvvvvvvvvvvvwvvvvwvvvwvvwvvwvvwvwvvwvwvwvwvwwvwvwvwwvwwvwwwvwwwvwwwwr")}),
       2465, 0xe69cd4857cb836ab, 1299, 0x93695d5867a01efd, 0x79cf6b43ef145325},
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
    // The same triangles as the pass in floating point kept, wherever its mesh was valid.
    EXPECT_EQ(SetHash(kept), c.keptSet) << c.name << " 0x" << std::hex << SetHash(kept);
    // Point sets read as one outline cross themselves: no area to compare.
    const bool outline = c.loaded.counts.size() > 1 || c.kept == c.loaded.points.size() - 2;
    EXPECT_TRUE(IsValidMesh(c.loaded, kept, outline ? Cover::kWhole : Cover::kAny)) << c.name;
  }
}

// The benchmark's outlines with a hole where neighbouring points on the outline lie too
// close to a line for a circle test in floating point: every edge in at most two
// triangles, which cover the shape, one per point (n + 2 holes - 2).
TEST(Triangulate, LargeOutlinesWithAHoleGiveValidMeshes) {
  for (const int n : {11000, 20000, 40000}) {
    const Loaded l = OutlineWithHole(n);
    int check = -1;
    const std::vector<Triangle> kept = Triangulated(l, true, &check);
    EXPECT_EQ(check, 1) << n;
    EXPECT_EQ(kept.size(), l.points.size()) << n;
    EXPECT_TRUE(IsValidMesh(l, kept)) << n;
  }
}

// Flowers reaching past 2^29 from the origin, where products of coordinate differences
// pass what a double holds exactly: valid meshes, one triangle per point less two.
TEST(Triangulate, OutlinesOfHugeCoordinatesGiveValidMeshes) {
  for (const int n : {300, 3000}) {
    const Loaded l = Load({Flower(n, 5e8, 0.15, 0, 0, false)});
    int check = -1;
    const std::vector<Triangle> kept = Triangulated(l, true, &check);
    EXPECT_EQ(check, 1) << n;
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(n - 2)) << n;
    EXPECT_TRUE(IsValidMesh(l, kept)) << n;
  }
}

// Where floating point cannot tell: points on and next to circles of radius near the int
// range, corners on one line or nearly, and random corners and points against the
// determinant in 128 bits, at their own size and scaled up to the int range, which
// keeps every answer.
TEST(Triangulate, CircleTestsAreExact) {
  const int R = 2147483647, k = 400000000;
  struct Case {
    const char* name;
    PointI a, b, c, p;
    bool inside;
  } cases[] = {
      {"on a circle of radius 2^31 - 1", {R, 0}, {0, R}, {-R, 0}, {0, -R}, true},
      {"one off it, outside", {R, 0}, {0, R}, {-R, 0}, {1, -R}, false},
      {"one off it, inside", {R, 0}, {0, R}, {-R, 0}, {0, 1 - R}, true},
      {"on a circle of radius 5k", {5 * k, 0}, {3 * k, 4 * k}, {-4 * k, 3 * k}, {-3 * k, -4 * k}, true},
      {"one beyond it", {5 * k, 0}, {3 * k, 4 * k}, {-4 * k, 3 * k}, {-3 * k, -4 * k - 1}, false},
      {"one within it", {5 * k, 0}, {3 * k, 4 * k}, {-4 * k, 3 * k}, {-3 * k, 1 - 4 * k}, true},
      {"the fourth corner of a square", {0, 0}, {10, 0}, {10, 10}, {0, 10}, true},
      {"nearly on one line", {0, 0}, {1, 1000000}, {3, 2000000}, {2, 1500000}, true},
  };
  for (const Case& c : cases) {
    CCircumcircle circle;
    ASSERT_TRUE(circle.Set(c.a, c.b, c.c)) << c.name;
    EXPECT_EQ(circle.Contains(c.p), c.inside) << c.name;
  }
  CCircumcircle circle;
  EXPECT_FALSE(circle.Set({0, 0}, {5, 5}, {10, 10}));
  EXPECT_FALSE(circle.Set({-R - 1, -R - 1}, {0, 0}, {R, R}));
  EXPECT_TRUE(circle.Set({-R - 1, -R - 1}, {0, 1}, {R, R}));

  // The cached circle passes through the corners where the slopes of its bisectors are too
  // close to tell apart.
  ASSERT_TRUE(circle.Set({0, 0}, {1, 1000000}, {3, 2000000}));
  double xc = 0, yc = 0, rsqr = 0;
  circle.Cached(xc, yc, rsqr);
  for (const PointI& corner : {PointI{0, 0}, PointI{1, 1000000}, PointI{3, 2000000}})
    EXPECT_NEAR(std::hypot(corner.x - xc, corner.y - yc), std::sqrt(rsqr / 1.00000001), 1e-3);

  // Inside or on, as the determinant of the lifted differences says, turned by the corners'
  // orientation.
  auto expected = [](PointI a, PointI b, PointI c, PointI p) {
    using W = __int128;
    const W ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y, cx = c.x - p.x, cy = c.y - p.y;
    const W det = (ax * ax + ay * ay) * (bx * cy - cx * by) + (bx * bx + by * by) * (cx * ay - ax * cy) +
                  (cx * cx + cy * cy) * (ax * by - bx * ay);
    const W orientation = W{b.x - a.x} * (c.y - a.y) - W{b.y - a.y} * (c.x - a.x);
    return orientation > 0 ? det >= 0 : det <= 0;
  };
  std::mt19937 random(17);
  // Corners and points on a circle of many lattice points, and their neighbours.
  const int radius = 5 * 13 * 17;
  Outline onCircle;
  for (int x = -radius; x <= radius; ++x) {
    const int y = static_cast<int>(std::lround(std::sqrt(double(radius) * radius - double(x) * x)));
    if (x * x + y * y == radius * radius) {
      onCircle.push_back({x, y});
      onCircle.push_back({x, -y});
    }
  }
  std::uniform_int_distribution<std::size_t> pick(0, onCircle.size() - 1);
  std::uniform_int_distribution<int> offset(-1, 1), coordinate(-1000, 1000);
  int tested = 0, insides = 0;
  for (int it = 0; it < 2000; ++it) {
    PointI q[4];
    if (it % 2 == 0) {
      for (PointI& v : q) v = onCircle[pick(random)];
      q[3] = {q[3].x + offset(random), q[3].y + offset(random)};
    } else {
      for (PointI& v : q) v = {coordinate(random), coordinate(random)};
    }
    const bool collinear = std::int64_t{q[1].x - q[0].x} * (q[2].y - q[0].y) ==
                           std::int64_t{q[1].y - q[0].y} * (q[2].x - q[0].x);
    ASSERT_EQ(circle.Set(q[0], q[1], q[2]), !collinear);
    if (collinear) continue;
    const bool inside = expected(q[0], q[1], q[2], q[3]);
    ASSERT_EQ(circle.Contains(q[3]), inside) << it;
    // Scaled by 2^20 and moved, up to the ends of the int range.
    auto big = [](PointI v) { return PointI{v.x * (1 << 20) - 950000000, v.y * (1 << 20) + 950000000}; };
    ASSERT_TRUE(circle.Set(big(q[0]), big(q[1]), big(q[2])));
    ASSERT_EQ(circle.Contains(big(q[3])), inside) << it;
    ++tested;
    insides += inside;
  }
  EXPECT_GT(tested, 1500);
  EXPECT_GT(insides, 300);
  EXPECT_LT(insides, tested - 300);
}

}  // namespace triangulate_test
