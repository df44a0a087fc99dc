#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "maths/FastPixelLookup.h"

namespace fast_pixel_lookup_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::CFastPixelLookup;

namespace {

// The nearest point by a look at every point, ties as the lookup breaks them: rows at or
// below the query in array order, rows above it in reverse.
std::size_t PlainNearest(const std::vector<PointI>& points, const PointI& p) {
  auto key = [&](std::size_t i) {
    const std::int64_t y = points[i].y;
    const bool below = y >= p.y;
    const std::int64_t row = below ? y - p.y : (std::int64_t{1} << 40) + (p.y - y);
    const std::int64_t order = below ? std::int64_t(i) : -std::int64_t(i);
    return std::tuple{CFastPixelLookup::ApproxDistance(points[i].x - p.x, points[i].y - p.y), row, order};
  };
  std::size_t expected = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    if (key(i) < key(expected)) expected = i;
  return expected;
}

}  // namespace

TEST(FastPixelLookup, ApproxDistance) {
  struct Case {
    int dx, dy, expected;
  };
  const Case cases[] = {{3, 4, 6},   {-5, 0, 5},  {7, 7, 11}, {0, 0, 0},
                        {-3, -4, 6}, {1, 1, 2},   {0, -9, 9}, {-7, 2, 8},
                        {INT_MIN, INT_MIN, INT_MAX}};  // saturates instead of overflowing
  for (const Case& c : cases)
    EXPECT_EQ(CFastPixelLookup::ApproxDistance(c.dx, c.dy), c.expected)
        << "(" << c.dx << ", " << c.dy << ")";
}

TEST(FastPixelLookup, KnownNearestPointsAndTies) {
  struct Case {
    std::vector<PointI> points;
    PointI query;
    int nearest, nearestSlow;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {0, 10}}, {4, 1}, 0, 0},
      {{{0, 0}, {10, 0}, {0, 10}}, {6, 0}, 1, 1},
      {{{1, 0}, {-1, 0}}, {0, 0}, 0, 0},    // same row: array order
      {{{0, 2}, {0, -2}}, {0, 0}, 0, 0},    // rows at or below the query first
      {{{0, -2}, {0, 2}}, {0, 0}, 1, 0},    // ... even when later in the array
      {{{5, 5}}, {-100, 300}, 0, 0},
      {{{0, 9}, {3, 1}, {3, 1}, {2, 8}}, {3, 1}, 1, 1},
  };
  for (const Case& c : cases) {
    CFastPixelLookup lookup;
    lookup.SetPoints(c.points.data(), static_cast<int>(c.points.size()));
    EXPECT_EQ(lookup.GetNearestPoint(c.query), c.nearest) << c.query.x << "," << c.query.y;
    auto slow = lookup.GetNearestPointSlow(c.query);
    ASSERT_TRUE(slow.has_value());
    EXPECT_EQ(*slow, c.nearestSlow) << c.query.x << "," << c.query.y;
  }
}

TEST(FastPixelLookup, EmptyAndReset) {
  CFastPixelLookup lookup;
  EXPECT_EQ(lookup.GetNearestPoint({3, 3}), 0);
  EXPECT_FALSE(lookup.GetNearestPointSlow({3, 3}).has_value());

  const PointI first[] = {{0, 0}, {50, 50}};
  const PointI second[] = {{40, 40}, {100, 0}, {49, 49}};
  lookup.SetPoints(first, 2);
  EXPECT_EQ(lookup.GetNearestPoint({48, 48}), 1);
  lookup.SetPoints(second, 3);  // replaces the first index
  EXPECT_EQ(lookup.GetNearestPoint({48, 48}), 2);
  lookup.ResetLookup();
  EXPECT_EQ(lookup.GetNearestPoint({48, 48}), 0);
  EXPECT_FALSE(lookup.GetNearestPointSlow({48, 48}).has_value());
  lookup.SetPoints(second, 0);
  EXPECT_FALSE(lookup.GetNearestPointSlow({48, 48}).has_value());
}

// The pruned scan must find an estimate as small as the exhaustive search does.
TEST(FastPixelLookup, FastSearchMatchesExhaustiveSearch) {
  std::uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  std::vector<PointI> points;
  for (int i = 0; i < 400; ++i) points.push_back({next(200), next(200)});
  CFastPixelLookup lookup;
  lookup.SetPoints(points.data(), static_cast<int>(points.size()));
  for (int q = 0; q < 2000; ++q) {
    const PointI p{next(300), next(300)};
    const PointI& fast = points[lookup.GetNearestPoint(p)];
    const PointI& slow = points[*lookup.GetNearestPointSlow(p)];
    ASSERT_EQ(CFastPixelLookup::ApproxDistance(fast.x - p.x, fast.y - p.y),
              CFastPixelLookup::ApproxDistance(slow.x - p.x, slow.y - p.y))
        << "query " << p.x << "," << p.y;
  }
}

// Crowded rows and repeated points: ties go to the first met, rows at or below the query
// walked in array order, rows above it in reverse.
TEST(FastPixelLookup, TiesFollowRowOrderThenArrayOrder) {
  std::uint32_t seed = 777;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  struct Spread {
    int width, height;
  };
  // Crowded with repeats, then long sparse rows where ties span different |dx|, then rows
  // scattered far apart.
  for (const Spread spread : {Spread{16, 6}, Spread{200, 3}, Spread{30, 1 << 20}}) {
    std::vector<PointI> points;
    for (int i = 0; i < 300; ++i) points.push_back({next(spread.width), next(spread.height)});
    CFastPixelLookup lookup;
    lookup.SetPoints(points.data(), static_cast<int>(points.size()));
    for (int q = 0; q < 3000; ++q) {
      const PointI p{next(spread.width * 2), next(spread.height * 4)};
      const std::size_t expected = PlainNearest(points, p);
      ASSERT_EQ(lookup.GetNearestPoint(p), static_cast<int>(expected))
          << spread.width << "x" << spread.height << " query " << p.x << "," << p.y;
      // Any hint, near or far, or none that names a point, gives the same answer.
      for (const int hint : {static_cast<int>(expected), q % 300, -1, 300})
        ASSERT_EQ(lookup.GetNearestPoint(p, hint), static_cast<int>(expected)) << "hint " << hint;
    }
  }
}

// A long straight run puts every point in one row; each query still costs a few searches.
TEST(FastPixelLookup, LongRowIsSearchedNotScanned) {
  std::vector<PointI> points;
  for (int x = 0; x < 400000; ++x) points.push_back({x, 7});
  CFastPixelLookup lookup;
  lookup.SetPoints(points.data(), static_cast<int>(points.size()));
  for (int q = 0; q < 100000; ++q) {
    const PointI p{(q * 37) % 400000, q % 2 == 0 ? 7 : 1000};
    ASSERT_EQ(lookup.GetNearestPoint(p), p.x);
  }
}

TEST(FastPixelLookup, ALookupSetAgainAnswersAsAFreshOne) {
  std::uint32_t seed = 99;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  CFastPixelLookup reused;
  for (int round = 0; round < 40; ++round) {
    // Larger and smaller sets in turn, so that kept memory holds more than the new set.
    const int count = round % 2 == 0 ? 300 : 1 + round;
    std::vector<PointI> points;
    for (int i = 0; i < count; ++i) points.push_back({next(60), next(60)});
    reused.SetPoints(points.data(), count);
    CFastPixelLookup fresh;
    fresh.SetPoints(points.data(), count);
    for (int q = 0; q < 200; ++q) {
      const PointI p{next(90), next(90)};
      ASSERT_EQ(reused.GetNearestPoint(p), fresh.GetNearestPoint(p)) << "round " << round;
      ASSERT_EQ(*reused.GetNearestPointSlow(p), *fresh.GetNearestPointSlow(p));
    }
  }
  reused.ResetLookup();
  EXPECT_EQ(reused.GetNearestPoint({0, 0}), 0);
  EXPECT_FALSE(reused.GetNearestPointSlow({0, 0}).has_value());
}


// As the curve fit asks: a pixel line, walked by a second line near it, each query hinted
// with the answer before. Stretches along a row give rows of many places; lines that turn
// back give repeated points and rows met twice.
TEST(FastPixelLookup, PixelLinesHintedByTheLastAnswerMatchThePlainSearch) {
  std::uint32_t seed = 4242;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  auto walk = [&](PointI at, int length, int straightness) {
    std::vector<PointI> line{at};
    int dx = 1, dy = 0;
    for (int i = 1; i < length; ++i) {
      if (next(straightness) == 0) {
        dx = next(3) - 1;
        dy = next(3) - 1;
        if (dx == 0 && dy == 0) dx = 1;
      }
      at = {at.x + dx, at.y + dy};
      line.push_back(at);
    }
    return line;
  };
  struct Shape {
    int length, straightness;
  };
  for (const Shape shape : {Shape{40, 2}, Shape{300, 4}, Shape{600, 40}, Shape{5, 1}}) {
    for (int round = 0; round < 60; ++round) {
      const std::vector<PointI> points = walk({next(20), next(20)}, shape.length, shape.straightness);
      CFastPixelLookup lookup;
      lookup.SetPoints(points.data(), static_cast<int>(points.size()));
      const std::vector<PointI> queries = walk({next(30) - 5, next(30) - 5}, 2 * shape.length, shape.straightness);
      int hint = -1;
      for (const PointI& p : queries) {
        const std::size_t expected = PlainNearest(points, p);
        hint = lookup.GetNearestPoint(p, hint);
        ASSERT_EQ(hint, static_cast<int>(expected)) << shape.length << " query " << p.x << "," << p.y;
        ASSERT_EQ(lookup.GetNearestPoint(p), hint);
      }
    }
  }
}

// One lookup set again and again, its sets counted out by rows or sorted by turns (a span
// of rows just within and just past four times the points and 64), with long rows,
// repeated places, a single point and rows near the ends of the int range: every answer
// is the plain search's, whatever the sets before it left in its memory.
TEST(FastPixelLookup, SetsCountedOrSortedByTurnsAnswerAsThePlainSearch) {
  std::uint32_t seed = 2027;
  auto next = [&seed](std::int64_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::int64_t>((seed >> 4) % static_cast<std::uint32_t>(range));
  };
  struct Case {
    int count;
    std::int64_t width, rows;  // rows the points are spread over
    std::int64_t top;
    std::int64_t every = 1;  // only every such row holds points
  };
  const Case cases[] = {
      {1, 10, 1, 0},
      {40, 8, 224, -50},          // span 223: within 4 * 40 + 64
      {40, 8, 226, -50},          // span 225: past it, sorted
      {300, 400, 3, 7},           // rows of a hundred places and more
      {300, 12, 5, -3},           // crowded: repeated places in long rows
      {120, 30, 1 << 22, 0},      // scattered far apart
      {60, 20, 200, INT_MAX - 199},
      {60, 20, 300, INT_MIN},
      {2, 1, 2, 0},
      {500, 3, 2100, 100},        // span 2099: within 4 * 500 + 64, rows mostly empty
      {300, 3, 401, -20, 5},      // repeated places in rows between empty ones
  };
  CFastPixelLookup reused;
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      std::vector<PointI> points;
      for (int i = 0; i < c.count; ++i) {
        // The first and the last point pin the span of rows.
        const std::int64_t row = i == 0 ? 0 : i == c.count - 1 ? c.rows - 1 : next(c.rows) / c.every * c.every;
        points.push_back({static_cast<std::int32_t>(next(c.width) - c.width / 2),
                          static_cast<std::int32_t>(c.top + row)});
      }
      reused.SetPoints(points.data(), c.count);
      CFastPixelLookup fresh;
      fresh.SetPoints(points.data(), c.count);
      for (int q = 0; q < 400; ++q) {
        const std::int64_t y = c.top + next(c.rows + 8) - 4;
        const PointI p{static_cast<std::int32_t>(next(2 * c.width + 4) - c.width - 2),
                       static_cast<std::int32_t>(std::clamp<std::int64_t>(y, INT_MIN, INT_MAX))};
        const int expected = static_cast<int>(PlainNearest(points, p));
        ASSERT_EQ(reused.GetNearestPoint(p), expected) << c.count << " points over " << c.rows << " rows";
        ASSERT_EQ(fresh.GetNearestPoint(p), expected);
        ASSERT_EQ(reused.GetNearestPoint(p, q % c.count), expected);
        std::size_t slow = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
          if (CFastPixelLookup::ApproxDistance(points[i].x - p.x, points[i].y - p.y) <
              CFastPixelLookup::ApproxDistance(points[slow].x - p.x, points[slow].y - p.y))
            slow = i;
        ASSERT_EQ(*reused.GetNearestPointSlow(p), static_cast<int>(slow));
      }
    }
  }
}

}  // namespace fast_pixel_lookup_test
