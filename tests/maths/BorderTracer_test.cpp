/*
 * Tests a tracer that turns a pixel map into closed point chains, one outline per connected region
 * and one chain per hole, and the corner finder that works on such chains. Small drawn maps have
 * answers written out by hand, while random maps are compared with a flood fill that labels
 * regions and holes on its own. Later tests feed the same map as pixels and as horizontal spans
 * and expect identical results. A trace follows one order: set size, input and options, create the
 * points, then read each label through the selection.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <algorithm>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "maths/BorderTracer.h"
#include "maths/PixelLineCheck.h"

namespace border_tracer_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::CBorderTracer;

namespace {

// Pixel line from a start point through a list of (step, repeat) runs.
std::vector<PointI> Walk(PointI start, std::initializer_list<std::pair<PointI, int>> runs) {
  // The start point counts too, so runs of 10 and 10 steps give 21 points and the bend has index
  // 10.
  std::vector<PointI> points{start};
  for (const auto& [step, count] : runs)
    for (int i = 0; i < count; ++i)
      points.push_back({points.back().x + step.x, points.back().y + step.y});
  return points;
}

std::vector<int> Corners(const std::vector<PointI>& points) {
  // The -1 would show up in the result if the finder added to the list instead of replacing it.
  std::vector<int> corners{-1};
  CBorderTracer::FindCorners(points.data(), static_cast<int>(points.size()), corners);
  return corners;
}

}  // namespace

TEST(CornerFinding, InsideAngle) {
  const std::vector<PointI> bend = Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}});
  // The angle lies between the summed offsets to the points behind and ahead. At index 5 with a
  // window of 4 these are (-10, 0) and (10, 0), which is straight; at index 10 they are (-10, 0)
  // and (0, 10), a right angle.
  EXPECT_DOUBLE_EQ(CBorderTracer::GetInsideAngleOnContour(5, bend.data(), 21, 4), 180.0);
  EXPECT_DOUBLE_EQ(CBorderTracer::GetInsideAngleOnContour(10, bend.data(), 21, 4), 90.0);
  const std::vector<PointI> diagonal = Walk({0, 0}, {{{1, 0}, 10}, {{1, 1}, 10}});
  EXPECT_NEAR(CBorderTracer::GetInsideAngleOnContour(10, diagonal.data(), 21, 4), 135.0, 1e-9);
  const std::vector<PointI> back = Walk({0, 0}, {{{1, 0}, 10}, {{-1, 1}, 10}});
  EXPECT_NEAR(CBorderTracer::GetInsideAngleOnContour(10, back.data(), 21, 4), 45.0, 1e-9);

  // Backward vectors that cancel, and a window of nothing.
  const PointI cancel[] = {{1, 0}, {-1, 0}, {0, 0}, {5, 5}, {6, 6}};
  EXPECT_EQ(CBorderTracer::GetInsideAngleOnContour(2, cancel, 5, 2), 180.0);
  // An empty window gives no direction at all, and the answer is then a straight line, so no
  // corner arises from it.
  EXPECT_EQ(CBorderTracer::GetInsideAngleOnContour(10, bend.data(), 21, 0), 180.0);
  // Indices wrap around the line's ends: at the closed square's first point the window
  // behind reaches (0, 1) .. (0, 3), and a window of the whole line sees every point.
  const std::vector<PointI> square =
      Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}, {{-1, 0}, 10}, {{0, -1}, 10}});
  EXPECT_DOUBLE_EQ(CBorderTracer::GetInsideAngleOnContour(0, square.data(), 41, 4), 90.0);
  // Both windows cover the whole line, their sums are equal, and the angle between equal vectors
  // is 0.
  EXPECT_EQ(CBorderTracer::GetInsideAngleOnContour(0, square.data(), 41, 41), 0.0);
  // One whole round (sum (200, 200)) plus the four-point sums (0, 6) and (10, 0).
  const double c =
      (200.0 * 210.0 + 206.0 * 200.0) / (std::sqrt(200.0 * 200.0 + 206.0 * 206.0) * 290.0);
  // The sums are (200, 206) behind and (210, 200) ahead; 290 is the length of the second, the root
  // of 210^2 + 200^2.
  EXPECT_NEAR(CBorderTracer::GetInsideAngleOnContour(0, square.data(), 41, 45),
              std::acos(c) * 180.0 / std::numbers::pi, 1e-9);
  EXPECT_THROW(CBorderTracer::GetInsideAngleOnContour(21, bend.data(), 21, 4), std::out_of_range);
}

TEST(CornerFinding, KnownCorners) {
  struct Case {
    const char* name;
    std::vector<PointI> points;
    std::vector<int> corners;
  };
  // An open line has to be longer than two windows. With a window of 4, nine points span 8 steps
  // and give nothing, while ten points span 9 and give both ends. A closed line has no such ends:
  // its first point is listed only when it is itself a corner, and then again at the last index.
  const Case cases[] = {
      {"open 9 points", Walk({0, 0}, {{{1, 0}, 8}}), {}},
      {"open straight 10", Walk({0, 0}, {{{1, 0}, 9}}), {0, 9}},
      {"open straight 30", Walk({3, 3}, {{{1, 1}, 29}}), {0, 29}},
      {"L bend", Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}}), {0, 10, 20}},
      {"closed square",
       Walk({0, 0}, {{{1, 0}, 10}, {{0, 1}, 10}, {{-1, 0}, 10}, {{0, -1}, 10}}),
       {0, 10, 20, 30, 40}},
      // The windows of the corners near the start reach round the line's end.
      {"closed square from the middle of a side",
       Walk({5, 0}, {{{1, 0}, 5}, {{0, 1}, 10}, {{-1, 0}, 10}, {{0, -1}, 10}, {{1, 0}, 5}}),
       {5, 15, 25, 35}},
      {"closed square from just past a corner",
       Walk({1, 0}, {{{1, 0}, 9}, {{0, 1}, 10}, {{-1, 0}, 10}, {{0, -1}, 10}, {{1, 0}, 1}}),
       {9, 19, 29, 39}},
      {"45 degree bend", Walk({0, 0}, {{{1, 0}, 10}, {{1, 1}, 10}}), {0, 20}},
      // Points 9 and 10 are both at or below 60 degrees; the earlier stays.
      {"hairpin", Walk({0, 0}, {{{1, 0}, 10}, {{-1, 1}, 1}, {{-1, 0}, 9}}), {0, 9, 20}},
      {"one point", {{4, 4}}, {}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Corners(c.points), c.corners) << c.name;
}

TEST(CornerFinding, ParametersPassThrough) {
  const std::vector<PointI> diagonal = Walk({0, 0}, {{{1, 0}, 10}, {{1, 1}, 10}});
  std::vector<int> corners;
  CBorderTracer::FindCorners(diagonal.data(), 21, corners, 4, 60.0, 140.0);
  // The bend measures 135 degrees: too flat to be found in the table above, but under the limit of
  // 140 given here.
  EXPECT_EQ(corners, (std::vector<int>{0, 10, 20}));
  // A window too wide for an open line leaves no corners at all.
  CBorderTracer::FindCorners(diagonal.data(), 21, corners, 10, 60.0, 140.0);
  // The line spans 20 steps, which is not more than two windows of 10, so not even its ends are
  // listed.
  EXPECT_TRUE(corners.empty());
  EXPECT_THROW(CBorderTracer::FindCorners(diagonal.data(), 21, corners, -1, 60.0, 115.0),
               std::invalid_argument);
}

TEST(CornerFinding, CornersAreThoseOfTheAngleWorkedOutAtEveryPoint) {
  // The plain form: every angle from GetInsideAngleOnContour, bends followed as the
  // finder follows them. Random walks of pixels and of longer steps, open and closed,
  // short and long, over windows and angle limits of every kind.
  auto plain = [](const std::vector<PointI>& points, int window, double low, double high) {
    std::vector<int> corners;
    const int n = static_cast<int>(points.size());
    if (n < 2) return corners;
    auto angle = [&](int k) { return CBorderTracer::GetInsideAngleOnContour(static_cast<unsigned>(k), points.data(), n, window); };
    const bool closed = points[n - 1] == points[0];
    int i = 0, last = n - 1;
    if (!closed) {
      // Points nearer to an end than the window would have no full window on one side, so the scan
      // of an open line starts and stops one window inside.
      if (n - 1 <= 2 * window) return corners;
      corners.push_back(0);
      i = window;
      last = n - 1 - window;
    }
    while (i <= last) {
      const double a = angle(i);
      // A point this flat belongs to no bend. The first point below the limit opens one, which the
      // inner loop then follows.
      if (a >= high) {
        ++i;
        continue;
      }
      double best = a, current = a;
      int bestIndex = i, j = i;
      std::vector<int> ties;
      for (;;) {
        // Sharp points become corners as they are met, without waiting for the sharpest one of the
        // bend.
        if (current <= low) corners.push_back(j);
        ++j;
        // The bend ends one window after its sharpest point so far, so each new minimum prolongs
        // it. On an open line this can run past the last scanned index, where the windows wrap
        // around.
        if (j == n || j >= bestIndex + window) break;
        current = angle(j);
        // Angles within the tolerance count as equal to the minimum, which keeps rounding noise
        // from choosing between points; a real new minimum discards the ties collected before it.
        if (std::fabs(current - best) <= 1e-5) {
          ties.push_back(j);
        } else if (current < best) {
          best = current;
          bestIndex = j;
          ties.clear();
        }
      }
      // When the minimum is at or below the low limit, the loop has already stored that point, and
      // adding it here would list it twice.
      if (best > low) {
        corners.push_back(bestIndex);
        corners.insert(corners.end(), ties.begin(), ties.end());
      }
      // The scan resumes after the bend, so a point of it can't open a second one.
      i = j;
    }
    // The list can't be empty here, because an open line that gets this far has stored index 0.
    if (!closed && corners.back() != n - 1) corners.push_back(n - 1);
    CBorderTracer::RemoveAdjacentCorners(corners);
    return corners;
  };
  std::mt19937 random(1812);
  for (int round = 0; round < 1500; ++round) {
    const int length = 2 + static_cast<int>(random() % (round % 5 == 0 ? 12 : 300));
    // A reach of 1 makes true pixel lines; the others step up to 40 pixels, so the finder can't
    // rely on neighbouring points touching.
    const int reach = round % 3 == 0 ? 1 : 1 + static_cast<int>(random() % 40);
    std::vector<PointI> points{{static_cast<int>(random() % 100), static_cast<int>(random() % 100)}};
    PointI step{1, 0};
    for (int k = 1; k < length; ++k) {
      // The step changes about once in five points, which leaves straight stretches between bends.
      // It may also be (0, 0), which repeats a point.
      if (random() % 5 == 0)
        step = {static_cast<int>(random() % (2 * reach + 1)) - reach, static_cast<int>(random() % (2 * reach + 1)) - reach};
      points.push_back({points.back().x + step.x, points.back().y + step.y});
    }
    // Repeating the first point is what makes a line closed for the finder, so half the rounds
    // take each path.
    if (round % 2 == 0) points.push_back(points.front());
    const int window = static_cast<int>(random() % 7);
    const double low = round % 4 == 0 ? 30.0 : 60.0;
    const double high = round % 4 == 1 ? 150.0 : round % 4 == 2 ? 80.0 : 115.0;
    std::vector<int> corners{-7};
    CBorderTracer::FindCorners(points.data(), static_cast<int>(points.size()), corners, window, low, high);
    ASSERT_EQ(corners, plain(points, window, low, high)) << "round " << round;
  }
}

TEST(CornerFinding, RemoveAdjacentCorners) {
  struct Case {
    std::vector<int> in, out;
  };
  // Corners count as adjacent when their indices differ by at most 1: 5 and 5 merge, 2 and 4 both
  // stay.
  const Case cases[] = {
      {{3, 4}, {4}},               // the last pair keeps the later
      {{3, 4, 9}, {3, 9}},         // elsewhere the earlier stays
      {{0, 1, 2}, {0, 2}},         {{0, 1, 2, 3}, {0, 3}},
      {{5, 5, 9}, {5, 9}},         {{2, 4, 6}, {2, 4, 6}},
      {{7}, {7}},                  {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> v = c.in;
    CBorderTracer::RemoveAdjacentCorners(v);
    EXPECT_EQ(v, c.out) << ::testing::PrintToString(c.in);
  }
}

namespace {

// A bitmap drawn as text rows: '.' is background, a digit or letter its own label.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<int> pixels;

  // The rows must have equal lengths: the width is taken from the last one, and a shorter or
  // longer row would shift the pixels after it.
  explicit Bitmap(std::initializer_list<const char*> rows) {
    for (const char* row : rows) {
      const std::string text(row);
      width = static_cast<int>(text.size());
      for (char c : text) pixels.push_back(c == '.' ? 0 : c);
      ++height;
    }
  }
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
  int& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct Shape {
  std::vector<PointI> points;
  std::vector<int> marks;
};

// Both vectors are indexed by label, so entry 0 stays unused.
struct Traced {
  int shapeCount = 0;
  int selectedLabel = 0;
  // Per label 1 .. shapeCount: the outline (absent when not stored) and the holes.
  std::vector<std::unique_ptr<Shape>> outlines;
  std::vector<std::vector<Shape>> holes;
};

// The points and marks are copied so that they outlive the tracer, which is a local in the callers
// that return them. The info must not be null; callers check it or rely on the shape being there.
Shape Copy(const CBorderTracer::BorderInfo* info) {
  return Shape{std::vector<PointI>(info->points, info->points + info->count),
               std::vector<int>(info->cornerMarks, info->cornerMarks + info->count)};
}

void Configure(CBorderTracer& tracer, const Bitmap& bitmap) {
  tracer.size = {bitmap.width, bitmap.height};
  // The tracer gets a bare pointer, so the bitmap must outlive the trace and its pixel vector must
  // not be reallocated meanwhile.
  tracer.bitmap = bitmap.pixels.data();
}

Traced ReadAll(CBorderTracer& tracer) {
  Traced t;
  t.shapeCount = tracer.shapeCount;
  t.selectedLabel = tracer.selectedLabel;
  t.outlines.resize(static_cast<std::size_t>(tracer.shapeCount) + 1);
  t.holes.resize(static_cast<std::size_t>(tracer.shapeCount) + 1);
  for (int label = 1; label <= tracer.shapeCount; ++label) {
    // The getters answer for the selected label, so reading all shapes means moving the selection
    // through every label and putting it back afterwards.
    tracer.selectedLabel = label;
    if (const auto* outline = tracer.GetBorderPoints()) t.outlines[label] = std::make_unique<Shape>(Copy(outline));
    // GetFirstHole starts the walk and GetNextHole delivers each hole, including the first, until
    // it returns null.
    if (tracer.GetFirstHole())
      while (const auto* hole = tracer.GetNextHole()) t.holes[label].push_back(Copy(hole));
  }
  tracer.selectedLabel = t.selectedLabel;
  return t;
}

Traced TraceRaw(const Bitmap& bitmap, int minHoleLength = 30) {
  CBorderTracer tracer;
  Configure(tracer, bitmap);
  // Without control points each chain keeps its single pixels, which the tests can compare one by
  // one.
  tracer.createControlPoints = false;
  tracer.minHoleLength = minHoleLength;
  tracer.CreateBorderPoints();
  return ReadAll(tracer);
}

// Twice the signed area of a closed chain. With y growing downwards a positive sum means clockwise
// on the screen: the outline of a 3 by 3 block gives 8, twice its area of 4. A chain of one point
// gives 0. The products are taken in 64 bits so that large coordinates can't overflow.
std::int64_t Shoelace(const std::vector<PointI>& ring) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    sum += std::int64_t{ring[i].x} * ring[i + 1].y - std::int64_t{ring[i + 1].x} * ring[i].y;
  return sum;
}

}  // namespace

TEST(BorderTracer, Block) {
  const Bitmap block({"xxx", "xxx", "xxx"});
  const Traced t = TraceRaw(block);
  EXPECT_EQ(t.shapeCount, 1);
  ASSERT_TRUE(t.outlines[1]);
  EXPECT_EQ(t.outlines[1]->points,
            (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));
  EXPECT_TRUE(t.holes[1].empty());

  CBorderTracer tracer;
  Configure(tracer, block);
  tracer.createControlPoints = false;
  tracer.CreateBorderPoints();
  EXPECT_EQ(tracer.GetNextHole(), nullptr);  // no walk started
  EXPECT_FALSE(tracer.GetFirstHole());
  EXPECT_EQ(tracer.holeCursor, 0);
  EXPECT_TRUE(tracer.borderPoints.empty());
  EXPECT_TRUE(tracer.borderPointCounts.empty());
  tracer.selectedLabel = 2;
  // The block has one region, so label 2 names nothing and the answer is null.
  EXPECT_EQ(tracer.GetBorderPoints(), nullptr);
}

TEST(BorderTracer, SinglePixel) {
  Bitmap bitmap(5, 4);
  bitmap.at(4, 3) = -7;  // any non-zero value is foreground
  const Traced t = TraceRaw(bitmap);
  EXPECT_EQ(t.shapeCount, 1);
  ASSERT_TRUE(t.outlines[1]);
  // A lone pixel yields one point, not a closed pair, so code that expects the first point
  // repeated has to allow for this.
  EXPECT_EQ(t.outlines[1]->points, (std::vector<PointI>{{4, 3}}));
}

TEST(BorderTracer, RingHoleAndMinHoleLength) {
  const Bitmap ring({"xxx", "x.x", "xxx"});
  const Traced kept = TraceRaw(ring, 5);
  ASSERT_EQ(kept.holes[1].size(), 1u);
  // A hole's chain runs over the region's own pixels around it, not over the background, and may
  // step diagonally past the ring's corner pixels.
  EXPECT_EQ(kept.holes[1][0].points, (std::vector<PointI>{{0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}}));
  // The repeated first point counts towards the length: this chain has five, so a minimum of 5
  // keeps it and 6 drops it.
  EXPECT_EQ(TraceRaw(ring, 6).holes[1].size(), 0u);
  const Traced dropped = TraceRaw(ring);  // default 30
  // Dropping the hole leaves the region and its outline as they were.
  EXPECT_EQ(dropped.shapeCount, 1);
  ASSERT_TRUE(dropped.outlines[1]);
  EXPECT_EQ(dropped.outlines[1]->points.size(), 9u);
  EXPECT_TRUE(dropped.holes[1].empty());
}

TEST(BorderTracer, SeedSelectsARegion) {
  const Bitmap bitmap({
      "xxxx....",
      "xxxx.xxx",
      "xxxx.x.x",
      ".....xxx",
  });
  // The first seed, (6, 2), is the background pixel inside the second region's hole, so a seed in
  // a hole selects the region around it; (1, 1) lies on the first region itself.
  for (const auto& [seed, label] : {std::pair{PointI{6, 2}, 2}, std::pair{PointI{1, 1}, 1}}) {
    CBorderTracer tracer;
    Configure(tracer, bitmap);
    tracer.createControlPoints = false;
    tracer.minHoleLength = 0;
    tracer.seedPoint = std::make_unique<PointI>(seed);
    tracer.CreateBorderPoints();
    // Both regions are still counted; the seed limits which shapes are stored, not which are
    // numbered.
    EXPECT_EQ(tracer.shapeCount, 2);
    EXPECT_EQ(tracer.selectedLabel, label);
    EXPECT_EQ(tracer.shapeLabels.size(), label == 2 ? 2u : 1u);  // region 2 has its hole
    for (int l : tracer.shapeLabels) EXPECT_EQ(l, label);
    ASSERT_NE(tracer.GetBorderPoints(), nullptr);
    EXPECT_EQ(tracer.GetFirstHole(), label == 2);
  }
  // A seed in no region stores nothing and leaves the selection alone.
  CBorderTracer tracer;
  Configure(tracer, bitmap);
  tracer.seedPoint = std::make_unique<PointI>(PointI{-100, 5});
  tracer.CreateBorderPoints();
  EXPECT_EQ(tracer.shapeCount, 2);
  EXPECT_EQ(tracer.selectedLabel, 1);
  EXPECT_TRUE(tracer.controlPoints.empty());
  EXPECT_EQ(tracer.GetBorderPoints(), nullptr);
}

TEST(BorderTracer, RegionsAndHolesKnownLayout) {
  // Region 1 with two holes and an island (region 3) in one of them, region 2 beside it.
  const Bitmap bitmap({
      "xxxxxxxxx..yy",
      "x...x...x..yy",
      "x...x.z.x....",
      "x...x...x....",
      "xxxxxxxxx....",
  });
  const Traced t = TraceRaw(bitmap, 0);
  ASSERT_EQ(t.shapeCount, 3);
  for (int label = 1; label <= 3; ++label) ASSERT_TRUE(t.outlines[label]) << label;
  EXPECT_EQ(t.outlines[1]->points.front(), (PointI{0, 0}));
  // Labels follow the raster order of the regions' first pixels, so the block starting at (11, 0)
  // comes before the island in row 2.
  EXPECT_EQ(t.outlines[2]->points.front(), (PointI{11, 0}));
  EXPECT_EQ(t.outlines[3]->points, (std::vector<PointI>{{6, 2}}));
  EXPECT_GT(Shoelace(t.outlines[1]->points), 0);
  EXPECT_GT(Shoelace(t.outlines[2]->points), 0);
  ASSERT_EQ(t.holes[1].size(), 2u);
  // A hole's chain starts on the region pixel just left of the hole's first background pixel, here
  // (1, 1), and holes are listed in raster order as well.
  EXPECT_EQ(t.holes[1][0].points.front(), (PointI{0, 1}));
  EXPECT_EQ(t.holes[1][1].points.front(), (PointI{4, 1}));
  for (const Shape& hole : t.holes[1]) {
    // Holes run the opposite way round to outlines, which lets the sign of the area tell them
    // apart.
    EXPECT_LT(Shoelace(hole.points), 0);
    EXPECT_EQ(hole.points.front(), hole.points.back());
  }
  EXPECT_TRUE(t.holes[2].empty());
  EXPECT_TRUE(t.holes[3].empty());
}

namespace {

// Reference labelling by flood fill: 8-connected regions, 4-connected background.
struct Reference {
  std::vector<int> region;      // per pixel, 1-based in raster order of first pixels, 0 background
  int regions = 0;
  std::vector<int> holesOf;     // per region, enclosed background components it surrounds
};

// Labels the map by two flood fills. Regions spread over eight neighbours and background over
// four, so a diagonal line of pixels both holds together and separates the background on its two
// sides; using eight for both would let the background leak through it.
Reference Label(const Bitmap& b) {
  Reference r;
  const int w = b.width, h = b.height;
  r.region.assign(b.pixels.size(), 0);
  std::vector<int> background(b.pixels.size(), 0);
  int backgrounds = 0;
  std::vector<PointI> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * w + x);
      const bool fg = b.at(x, y) != 0;
      if (fg && r.region[i] == 0) {
        r.region[i] = ++r.regions;
        stack = {{x, y}};
        while (!stack.empty()) {
          const PointI p = stack.back();
          stack.pop_back();
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = p.x + dx, ny = p.y + dy;
              if (nx < 0 || ny < 0 || nx >= w || ny >= h || b.at(nx, ny) == 0) continue;
              int& l = r.region[static_cast<std::size_t>(ny * w + nx)];
              if (l == 0) {
                // Marking a pixel when it is pushed, rather than when it is popped, keeps it from
                // being pushed again by another neighbour.
                l = r.regions;
                stack.push_back({nx, ny});
              }
            }
        }
      }
    }
  }
  r.holesOf.assign(static_cast<std::size_t>(r.regions) + 1, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * w + x);
      if (b.at(x, y) != 0 || background[i] != 0) continue;
      background[i] = ++backgrounds;
      // Background that reaches the map's edge is open and not a hole. This also guarantees that a
      // counted hole has a pixel to the left of its first one, so the index i - 1 used below stays
      // in the same row.
      bool touchesEdge = false;
      stack = {{x, y}};
      while (!stack.empty()) {
        const PointI p = stack.back();
        stack.pop_back();
        if (p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1) touchesEdge = true;
        for (const PointI d : {PointI{1, 0}, PointI{-1, 0}, PointI{0, 1}, PointI{0, -1}}) {
          const int nx = p.x + d.x, ny = p.y + d.y;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || b.at(nx, ny) != 0) continue;
          int& l = background[static_cast<std::size_t>(ny * w + nx)];
          if (l == 0) {
            l = backgrounds;
            stack.push_back({nx, ny});
          }
        }
      }
      // The first pixel of an enclosed component has its surrounding region to its left.
      if (!touchesEdge) ++r.holesOf[static_cast<std::size_t>(r.region[i - 1])];
    }
  }
  return r;
}

// Accepts the shapes a chain can take: one point, or a line that returns to its start. The
// shortest such line is out and back over two pixels, three points.
bool IsClosedPixelLine(const std::vector<PointI>& chain) {
  if (chain.size() == 1) return true;
  if (chain.size() < 3 || !(chain.front() == chain.back())) return false;
  return MathsTest::IsPixelLine(chain);
}

}  // namespace

TEST(BorderTracer, RandomBitmapsAgreeWithFloodFill) {
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 30);
    const unsigned density = 30 + random() % 50;
    Bitmap bitmap(w, h);
    // Foreground pixels take five different values at random, while the reference asks only
    // whether a pixel is non-zero, so regions must join across differing values.
    for (int& p : bitmap.pixels) p = random() % 100 < density ? static_cast<int>(random() % 5) + 1 : 0;
    const Reference ref = Label(bitmap);
    const Traced t = TraceRaw(bitmap, 0);
    const std::string where = "round " + std::to_string(round);
    ASSERT_EQ(t.shapeCount, ref.regions) << where;

    for (int label = 1; label <= t.shapeCount; ++label) {
      ASSERT_TRUE(t.outlines[label]) << where << " label " << label;
      // A minimum length of 0 was passed, so no hole is dropped and the counts must match exactly.
      EXPECT_EQ(static_cast<int>(t.holes[label].size()), ref.holesOf[static_cast<std::size_t>(label)])
          << where << " label " << label;
      std::vector<const Shape*> shapes{t.outlines[label].get()};
      const std::vector<PointI>& outline = t.outlines[label]->points;
      EXPECT_TRUE(IsClosedPixelLine(outline)) << where;
      // An outline one pixel thin runs back over itself and encloses no area, so zero is allowed
      // here. A hole's chain always goes round at least one background pixel, so its sum is
      // strictly negative.
      EXPECT_GE(Shoelace(outline), 0) << where;
      for (const Shape& hole : t.holes[label]) {
        shapes.push_back(&hole);
        EXPECT_TRUE(IsClosedPixelLine(hole.points)) << where;
        EXPECT_LT(Shoelace(hole.points), 0) << where;
      }
      for (const Shape* shape : shapes)
        for (const PointI& p : shape->points)
          ASSERT_EQ(ref.region[static_cast<std::size_t>(p.y * w + p.x)], label) << where;
    }

    // Every region pixel beside background lies on one of its region's chains.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (bitmap.at(x, y) == 0) continue;
        // Only background inside the map counts, through the four direct neighbours. A pixel that
        // merely lies on the map's edge, or touches background at a corner, is not demanded.
        bool edge = false;
        for (const PointI d : {PointI{1, 0}, PointI{-1, 0}, PointI{0, 1}, PointI{0, -1}}) {
          const int nx = x + d.x, ny = y + d.y;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h && bitmap.at(nx, ny) == 0) edge = true;
        }
        if (!edge) continue;
        const int label = ref.region[static_cast<std::size_t>(y * w + x)];
        bool found = false;
        auto has = [&](const std::vector<PointI>& chain) {
          for (const PointI& p : chain) found = found || (p.x == x && p.y == y);
        };
        has(t.outlines[label]->points);
        for (const Shape& hole : t.holes[label]) has(hole.points);
        EXPECT_TRUE(found) << where << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(BorderTracer, RawCornerMarks) {
  Bitmap square(24, 24);
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 22; ++x) square.at(x, y) = 1;
  const Traced t = TraceRaw(square);
  ASSERT_TRUE(t.outlines[1]);
  const Shape& outline = *t.outlines[1];
  // The square is 20 pixels wide, so each side takes 19 steps: 4 * 19 = 76, and the repeated first
  // point makes 77. The corners therefore fall on multiples of 19.
  ASSERT_EQ(outline.points.size(), 77u);
  std::vector<int> corners;
  for (std::size_t i = 0; i < outline.marks.size(); ++i)
    if (outline.marks[i] == 1) corners.push_back(static_cast<int>(i));
  EXPECT_EQ(corners, (std::vector<int>{0, 19, 38, 57, 76}));

  CBorderTracer tracer;
  Configure(tracer, square);
  tracer.createControlPoints = false;
  tracer.allCorners = true;
  tracer.CreateBorderPoints();
  EXPECT_EQ(tracer.cornerMarks, std::vector<int>(77, 1));
}

TEST(BorderTracer, FittedControlPoints) {
  Bitmap bitmap(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      // The block ends at column 19 and the ring begins at column 20, but only around row 38, so
      // the two stay separate regions.
      if (x < 20 && y < 20) bitmap.at(x, y) = 1;  // a square block at the corner
      const int dx = x - 38, dy = y - 38;
      if (dx * dx + dy * dy <= 18 * 18 && dx * dx + dy * dy > 8 * 8) bitmap.at(x, y) = 2;  // a thick ring
    }
  CBorderTracer tracer;
  Configure(tracer, bitmap);
  tracer.CreateBorderPoints();  // control points at precision 3 by default
  ASSERT_EQ(tracer.shapeCount, 2);
  tracer.selectedLabel = 1;
  const Shape square = Copy(tracer.GetBorderPoints());
  // Fitting reduces the 77 pixels of the outline to its four corners and the repeated start.
  EXPECT_EQ(square.points, (std::vector<PointI>{{0, 0}, {19, 0}, {19, 19}, {0, 19}, {0, 0}}));
  EXPECT_EQ(square.marks, (std::vector<int>{1, 1, 1, 1, 1}));

  tracer.selectedLabel = 2;
  const Shape ring = Copy(tracer.GetBorderPoints());
  ASSERT_TRUE(tracer.GetFirstHole());
  const Shape hole = Copy(tracer.GetNextHole());
  EXPECT_EQ(tracer.GetNextHole(), nullptr);
  for (const Shape* shape : {&ring, &hole}) {
    // The wide bounds show that the curves were reduced from their raw pixels without tying the
    // test to an exact number of fitted points.
    EXPECT_GT(shape->points.size(), 4u);
    EXPECT_LT(shape->points.size(), 30u);
    EXPECT_EQ(shape->points.front(), shape->points.back());
    EXPECT_EQ(shape->marks.front(), 1);
    for (int m : shape->marks) EXPECT_TRUE(m == 0 || m == 1);
  }
  EXPECT_GT(Shoelace(ring.points), 0);
  EXPECT_LT(Shoelace(hole.points), 0);
  EXPECT_EQ(tracer.controlPointCounts.size(), 3u);
  EXPECT_EQ(tracer.cornerMarks.size(), tracer.controlPoints.size());
  EXPECT_EQ(tracer.shapeLabels, (std::vector<int>{1, 2, 2}));
  int offset = -1;
  // The second argument counts a label's shapes from 0: the outline is 0 and its first hole 1. The
  // result is the position among all stored shapes, and the offset is where its points start,
  // after the square's 5 and the ring's own.
  EXPECT_EQ(tracer.LocateShape(2, 1, offset), 2);
  EXPECT_EQ(offset, 5 + static_cast<int>(ring.points.size()));
  // Asking beyond the last shape of a label, or for an unknown label, returns -1.
  EXPECT_EQ(tracer.LocateShape(2, 2, offset), -1);
  EXPECT_EQ(tracer.LocateShape(7, 0, offset), -1);
}

TEST(BorderTracer, HostileInputs) {
  const int one = 1;
  // A product of both sides would mislead here: two negative sides multiply to a positive number,
  // and INT_MIN times INT_MIN doesn't fit into an int. The valid pointer in most cases makes the
  // size alone the reason for an empty result.
  const struct {
    KyvSoftware::CommonTypes::SizeI size;
    const int* bitmap;
  } cases[] = {
      {{0, 0}, &one}, {{-3, 5}, &one}, {{5, -3}, &one}, {{INT_MIN, INT_MIN}, &one},
      {{4, 4}, nullptr}, {{0, 7}, &one},
  };
  for (const auto& c : cases) {
    CBorderTracer tracer;
    tracer.size = c.size;
    tracer.bitmap = c.bitmap;
    tracer.CreateBorderPoints();
    EXPECT_EQ(tracer.shapeCount, 0);
    EXPECT_EQ(tracer.GetBorderPoints(), nullptr);
    EXPECT_FALSE(tracer.GetFirstHole());
  }
  // Extreme label values are plain foreground; a one-row and a one-column bitmap.
  Bitmap row(7, 1);
  row.pixels = {INT_MIN, INT_MAX, 0, -1, 0, 0, 5};
  const Traced r = TraceRaw(row);
  ASSERT_EQ(r.shapeCount, 3);
  // A region one pixel high is traced out and back, so its inner pixels can appear twice; here (1,
  // 0) is the turning point and the start closes the chain.
  EXPECT_EQ(r.outlines[1]->points, (std::vector<PointI>{{0, 0}, {1, 0}, {0, 0}}));
  Bitmap column(1, 5);
  column.pixels = {3, 3, 3, 0, 3};
  const Traced c = TraceRaw(column);
  ASSERT_EQ(c.shapeCount, 2);
  EXPECT_EQ(c.outlines[1]->points, (std::vector<PointI>{{0, 0}, {0, 1}, {0, 2}, {0, 1}, {0, 0}}));

  // Tracing again rebuilds every result.
  CBorderTracer tracer;
  Configure(tracer, row);
  tracer.CreateBorderPoints();
  EXPECT_EQ(tracer.shapeCount, 3);
  // The same tracer now gets an empty map, and the three shapes of the trace before must be gone.
  tracer.size = {0, 0};
  tracer.CreateBorderPoints();
  EXPECT_EQ(tracer.shapeCount, 0);
  EXPECT_TRUE(tracer.controlPoints.empty());
  EXPECT_TRUE(tracer.shapeLabels.empty());
}

TEST(BorderTracer, FindNextPixel) {
  const Bitmap bitmap({"x.x", ".x.", "..x"});
  CBorderTracer tracer;
  Configure(tracer, bitmap);
  std::vector<int> labels(9, 0);
  PointI next{};
  // From the centre starting east: east is background (marked), south-east is found.
  ASSERT_TRUE(tracer.FindNextPixel({1, 1}, 0, {0, 0}, labels.data(), next));
  EXPECT_EQ(next, (PointI{2, 2}));
  // Index 5 is the pixel (2, 1) in a map 3 wide: 1 * 3 + 2. The search leaves -1 on background it
  // has looked at.
  EXPECT_EQ(labels[5], -1);
  // Coming from the north-west pixel the search starts two past it: north-east first.
  ASSERT_TRUE(tracer.FindNextPixel({1, 1}, -1, {0, 0}, labels.data(), next));
  // Counting clockwise from east as 0, north-west is 5 and two past it is 7, north-east.
  EXPECT_EQ(next, (PointI{2, 0}));
  // Corner pixel whose only neighbour lies inside the bitmap.
  ASSERT_TRUE(tracer.FindNextPixel({2, 2}, 1, {2, 2}, labels.data(), next));
  // From direction 1 the search first meets three neighbours outside the map and the background
  // pixel to the west, and has to pass them before it reaches the north-west.
  EXPECT_EQ(next, (PointI{1, 1}));
  const Bitmap lone({"...", ".x.", "..."});
  Configure(tracer, lone);
  // All eight neighbours are background, so the search ends with false after one full turn.
  EXPECT_FALSE(tracer.FindNextPixel({1, 1}, 0, {1, 1}, labels.data(), next));
}

namespace {

// Everything the tracer answers, in order.
struct Everything {
  std::vector<PointI> points;
  std::vector<int> counts, marks, labels;
  int shapeCount = 0;
  // The defaulted comparison covers each member, so two traces are equal only when points, counts,
  // marks, labels and their order all agree.
  friend bool operator==(const Everything&, const Everything&) = default;
};

Everything All(const CBorderTracer& tracer) {
  return {tracer.controlPoints, tracer.controlPointCounts, tracer.cornerMarks, tracer.shapeLabels,
          tracer.shapeCount};
}

// The bitmap's shapes traced from its pixels, and from spans of the same map.
Everything TracedFromBitmap(const Bitmap& bitmap, bool fitted, int minHoleLength) {
  CBorderTracer tracer;
  Configure(tracer, bitmap);
  tracer.createControlPoints = fitted;
  tracer.minHoleLength = minHoleLength;
  tracer.CreateBorderPoints();
  return All(tracer);
}

// The bitmap gives only the size here. Its pixels aren't handed to the tracer, so the shapes can
// come from nothing but the spans.
Everything TracedFromSpans(const Bitmap& bitmap, const std::vector<KyvSoftware::Maths::Sline>& spans, bool fitted,
                           int minHoleLength) {
  CBorderTracer tracer;
  tracer.size = {bitmap.width, bitmap.height};
  tracer.createControlPoints = fitted;
  tracer.minHoleLength = minHoleLength;
  tracer.CreateBorderPointsFromSpans(spans);
  return All(tracer);
}

}  // namespace

TEST(BorderTracer, SpansGiveTheSameShapesAsTheirBitmap) {
  using KyvSoftware::Maths::Sline;
  // Blobs with holes, thin and diagonal strokes, specks and spans reaching past the
  // edges, overlapping and touching; raw and fitted, with and without a minimum hole.
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(random() % 60), h = 1 + static_cast<int>(random() % 50);
    std::vector<Sline> spans;
    const int blobs = static_cast<int>(random() % 6);
    for (int k = 0; k < blobs; ++k) {
      const int cx = static_cast<int>(random() % w), cy = static_cast<int>(random() % h);
      // The hole's radius is shifted by half the disc's, so it is often zero or negative, which
      // leaves a solid disc.
      const int r = 1 + static_cast<int>(random() % 20), hole = static_cast<int>(random() % (r + 1)) - r / 2;
      for (int y = cy - r; y <= cy + r; ++y) {
        // Half the width of the disc in this row, by Pythagoras; the row loop keeps dy within r,
        // so the root is never taken of a negative number.
        const int dy = y - cy, half = static_cast<int>(std::sqrt(double(r * r - dy * dy)));
        const int inner = hole > 0 && hole * hole > dy * dy ? static_cast<int>(std::sqrt(double(hole * hole - dy * dy))) : -1;
        if (inner < 0) {
          spans.push_back({cx - half, cx + half, y});
        } else {
          // With cx = 10, half = 5 and inner = 2 the row becomes 5..7 and 13..15, leaving the
          // pixels 8..12 open.
          spans.push_back({cx - half, cx - inner - 1, y});
          spans.push_back({cx + inner + 1, cx + half, y});
        }
      }
    }
    for (int k = static_cast<int>(random() % 40); k > 0; --k) {
      const int x = static_cast<int>(random() % (w + 6)) - 3, y = static_cast<int>(random() % (h + 6)) - 3;
      spans.push_back({x, x + static_cast<int>(random() % 4) - 1, y});  // also empty spans
    }
    // Spans are given in no order, so the result may not depend on rows arriving from top to
    // bottom.
    std::shuffle(spans.begin(), spans.end(), random);

    Bitmap bitmap(w, h);
    // The bitmap is clipped to the map here, which sets what is expected of spans that reach
    // outside it: the part outside is ignored.
    for (const Sline& s : spans)
      for (int x = std::max(s.x1, 0); x <= std::min(s.x2, w - 1); ++x)
        if (s.y >= 0 && s.y < h) bitmap.at(x, s.y) = 1;
    const int minHole = round % 3 == 0 ? 0 : 30;
    for (const bool fitted : {false, true})
      ASSERT_EQ(TracedFromSpans(bitmap, spans, fitted, minHole), TracedFromBitmap(bitmap, fitted, minHole))
          << "round " << round << (fitted ? " fitted" : " raw");
  }
  CBorderTracer empty;
  // This tracer never had a size set, so even a proper span yields no shape.
  empty.CreateBorderPointsFromSpans({{0, 5, 0}});
  EXPECT_EQ(empty.shapeCount, 0);
}

TEST(BorderTracer, HundredsOfOutlinesAcrossOneRowGiveTheSameShapesAsTheirBitmap) {
  using KyvSoftware::Maths::Sline;
  // Combs, rings and specks side by side: a scan row meets many outlines at once, more
  // than the few a row mostly holds.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const int w = 200 + static_cast<int>(random() % 800), h = 3 + static_cast<int>(random() % 12);
    std::vector<Sline> spans;
    for (int y = 0; y < h; ++y) {
      for (int x = static_cast<int>(random() % 3); x < w;) {
        const int length = static_cast<int>(random() % 3);
        // The first and last row keep all their spans; rows between drop about a quarter, which
        // opens gaps that become holes or split the regions.
        if (random() % 4 != 0 || y == 0 || y == h - 1) spans.push_back({x, x + length, y});
        // The next span starts 2 to 4 pixels after this one's last pixel, so at least one
        // background pixel lies between them and they never merge within a row.
        x += length + 2 + static_cast<int>(random() % 3);
      }
    }
    Bitmap bitmap(w, h);
    for (const Sline& s : spans)
      for (int x = std::max(s.x1, 0); x <= std::min(s.x2, w - 1); ++x) bitmap.at(x, s.y) = 1;
    const Everything fromSpans = TracedFromSpans(bitmap, spans, false, round % 2 == 0 ? 0 : 6);
    // Makes sure that the random map really is crowded; otherwise the comparison could pass
    // without reaching many outlines in a row.
    ASSERT_GT(fromSpans.shapeCount, 16) << "round " << round;
    ASSERT_EQ(fromSpans, TracedFromBitmap(bitmap, false, round % 2 == 0 ? 0 : 6)) << "round " << round;
  }
}

TEST(BorderTracer, NoiseOfEveryDensityGivesTheSameShapesAsItsBitmap) {
  using KyvSoftware::Maths::Sline;
  // Random pixels, sparse to dense: lone pixels, regions meeting only at a corner, holes
  // of one pixel and runs against every edge of the map, each row's runs given in turn.
  std::mt19937 random(2027);
  for (int round = 0; round < 400; ++round) {
    const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 30);
    const unsigned density = 1 + random() % 9;
    Bitmap bitmap(w, h);
    std::vector<Sline> spans;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (random() % 10 >= density) continue;
        bitmap.at(x, y) = 1;
        // Extends the last span while pixels follow each other in the same row: 3, 4 and 5 become
        // one span 3..5. The check of y keeps a run at the end of one row from swallowing the
        // start of the next.
        if (!spans.empty() && spans.back().y == y && spans.back().x2 == x - 1)
          ++spans.back().x2;
        else
          spans.push_back({x, x, y});
      }
    const int minHole = round % 2 == 0 ? 0 : 4;
    for (const bool fitted : {false, true})
      ASSERT_EQ(TracedFromSpans(bitmap, spans, fitted, minHole), TracedFromBitmap(bitmap, fitted, minHole))
          << "round " << round << (fitted ? " fitted" : " raw");
  }
}

TEST(BorderTracer, BoxesStairsAndCombsOfLongRunsGiveTheSameShapesAsTheirBitmap) {
  using KyvSoftware::Maths::Sline;
  // Long runs and rows of many runs: boxes with boxed holes, staircases whose steps meet
  // only at a corner, combs with gaps of one pixel, single pixels, all against the edges.
  std::mt19937 random(4242);
  for (int round = 0; round < 250; ++round) {
    const int w = 1 + static_cast<int>(random() % 160), h = 1 + static_cast<int>(random() % 60);
    Bitmap bitmap(w, h);
    // Shapes are placed partly outside the map on purpose, so writes are clipped here instead of
    // at each shape.
    auto put = [&](int x, int y, int value) {
      if (x >= 0 && x < w && y >= 0 && y < h) bitmap.at(x, y) = value;
    };
    for (int k = static_cast<int>(random() % 8); k > 0; --k) {
      const int x0 = static_cast<int>(random() % (w + 4)) - 2, y0 = static_cast<int>(random() % (h + 4)) - 2;
      const int bw = 1 + static_cast<int>(random() % 50), bh = 1 + static_cast<int>(random() % 25);
      switch (random() % 4) {
        case 0:  // a box, perhaps with a box cut out of it
          for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) put(x, y, 1);
          // A box needs three pixels each way to have an inside. The cut starts one pixel in and
          // stops one pixel short of the far side, so the rim stays whole.
          if (bw > 2 && bh > 2) {
            const int hx = x0 + 1 + static_cast<int>(random() % (bw - 2)), hy = y0 + 1 + static_cast<int>(random() % (bh - 2));
            for (int y = hy; y < std::min(y0 + bh - 1, hy + 1 + static_cast<int>(random() % 6)); ++y)
              for (int x = hx; x < std::min(x0 + bw - 1, hx + 1 + static_cast<int>(random() % 12)); ++x) put(x, y, 0);
          }
          break;
        case 1: {  // a staircase of runs meeting only at their corners
          // Each run starts one column after the last one ends and one row up or down: with a run
          // of 3, columns 0..2 are followed by 3..5. The steps touch diagonally, which still makes
          // them one region.
          const int run = 1 + static_cast<int>(random() % 6), down = random() % 2 == 0 ? 1 : -1;
          for (int s = 0; s < bh; ++s)
            for (int x = 0; x < run; ++x) put(x0 + s * run + x, y0 + down * s, 1);
          break;
        }
        case 2:  // a comb: teeth one or two pixels apart under a spine
          for (int x = x0; x < x0 + bw; ++x) put(x, y0, 1);
          for (int x = x0; x < x0 + bw; x += 2 + static_cast<int>(random() % 2))
            for (int y = y0; y < y0 + bh; ++y) put(x, y, 1);
          break;
        default:  // specks
          for (int n = 0; n < bw; ++n) put(x0 + static_cast<int>(random() % 20), y0 + static_cast<int>(random() % 20), 1);
      }
    }
    // The spans are read back from the finished map because later shapes overlap earlier ones and
    // cut holes into them.
    std::vector<Sline> spans;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (bitmap.at(x, y) == 0) continue;
        if (!spans.empty() && spans.back().y == y && spans.back().x2 == x - 1)
          ++spans.back().x2;
        else
          spans.push_back({x, x, y});
      }
    std::shuffle(spans.begin(), spans.end(), random);
    const int minHole = round % 2 == 0 ? 0 : 8;
    ASSERT_EQ(TracedFromSpans(bitmap, spans, false, minHole), TracedFromBitmap(bitmap, false, minHole))
        << "round " << round;
  }
}

}  // namespace border_tracer_test

namespace border_tracer_test {

TEST(BorderTracer, OneTracerTracedAgainAndAgainGivesWhatAFreshTracerGives) {
  using KyvSoftware::Maths::Sline;
  // The results take over the working store: a tracer traced again must hold nothing of
  // the last trace. Maps large and small after each other, some empty, with raw chains,
  // every pixel a corner and fitted points, from pixels and from spans.
  std::mt19937 random(2027);
  // Declared outside the loop, so it carries its buffers and settings from round to round, while
  // the fresh tracer below starts from nothing.
  CBorderTracer reused;
  for (int round = 0; round < 400; ++round) {
    const int w = 1 + static_cast<int>(random() % (round % 5 == 0 ? 90 : 20));
    const int h = 1 + static_cast<int>(random() % (round % 7 == 0 ? 70 : 15));
    Bitmap bitmap(w, h);
    const int density = static_cast<int>(random() % 100);
    std::vector<Sline> spans;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (static_cast<int>(random() % 100) < density) {
          bitmap.at(x, y) = 1;
          // One span per pixel, so runs reach the tracer in touching pieces that have to be
          // joined.
          spans.push_back({x, x, y});
        }
    const bool fromSpans = round % 2 == 0;
    const bool fitted = round % 3 == 0;
    const bool allCorners = !fitted && round % 4 == 1;
    const int minHole = round % 5 == 3 ? 0 : 30;
    // Sets every option that a round varies, because the reused tracer still holds those of the
    // last round. The selection is reset too, since a seeded trace can move it.
    auto trace = [&](CBorderTracer& tracer) {
      tracer.size = {w, h};
      tracer.bitmap = bitmap.pixels.data();
      tracer.createControlPoints = fitted;
      tracer.allCorners = allCorners;
      tracer.minHoleLength = minHole;
      tracer.selectedLabel = 1;
      if (fromSpans)
        tracer.CreateBorderPointsFromSpans(spans);
      else
        tracer.CreateBorderPoints();
    };
    CBorderTracer fresh;
    trace(fresh);
    trace(reused);
    // Shape count, labels, points and marks must all agree, so anything left from a larger earlier
    // map shows up as a difference.
    ASSERT_EQ(All(reused), All(fresh)) << "round " << round;
    EXPECT_TRUE(reused.borderPoints.empty());
    EXPECT_TRUE(reused.borderPointCounts.empty());
  }
}

}  // namespace border_tracer_test
