/*
 * Checks the way from pixel outlines to filled spans and on to bitmaps, mostly against results
 * written out by hand. Outlines travel as one flat pixel list plus a list of counts that cuts it
 * into rings, and a span holds its first x, its last x and its row, both ends included. The tests
 * take the steps separately: sorting outline pixels with their directions, turning outlines into
 * spans, shifting spans and painting them into ints or bytes. Larger pseudo-random rings are
 * compared with a direct computation of the same points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "maths/ScanLineFill.h"

namespace scan_line_fill_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using namespace KyvSoftware::Maths;

namespace {

// Serves the failure messages, where it prints a span list as (x1,x2,y) groups.
std::string Str(const std::vector<Sline>& spans) {
  std::string s;
  for (const Sline& l : spans)
    s += "(" + std::to_string(l.x1) + "," + std::to_string(l.x2) + "," + std::to_string(l.y) + ")";
  return s;
}

// The 8-connected ring around the square from (left, top), side + 1 pixels wide.
std::vector<PointI> SquareRing(int left, int top, int side) {
  // The four loops add side + 1, side, side and side - 1 pixels, so no corner is repeated and the
  // ring has 4 * side pixels. The counts in the tests rely on this: 16 for side 4, 8 for side 2.
  std::vector<PointI> ring;
  for (int x = 0; x <= side; ++x) ring.push_back({left + x, top});
  for (int y = 1; y <= side; ++y) ring.push_back({left + side, top + y});
  for (int x = side - 1; x >= 0; --x) ring.push_back({left + x, top + side});
  for (int y = side - 1; y >= 1; --y) ring.push_back({left, top + y});
  return ring;
}

// Both row bounds are included, so Rows(0, 4, 0, 4) gives five spans.
std::vector<Sline> Rows(int x1, int x2, int y1, int y2) {
  std::vector<Sline> spans;
  for (int y = y1; y <= y2; ++y) spans.push_back({x1, x2, y});
  return spans;
}

}  // namespace

TEST(ScanLineFill, KnownSpans) {
  struct Case {
    const char* name;
    std::vector<PointI> pixels;
    std::vector<int> counts;
    EGetScanLineGapHandling gap;
    std::vector<Sline> expected;
  };
  std::vector<PointI> squareAndSinglePixels = SquareRing(1, 3, 4);
  squareAndSinglePixels.push_back({0, 5});
  squareAndSinglePixels.push_back({6, 5});
  // In the diamond the top tip (2, 0) yields no span while the bottom tip yields {2, 2, 4}. With
  // gap 1 two lone pixels 2 apart yield nothing, which also makes the call return false.
  const Case cases[] = {
      {"one pixel", {{7, -3}}, {1}, eScanLineGapOne, {{7, 7, -3}}},
      {"square ring", SquareRing(0, 0, 4), {16}, eScanLineGapTwo, Rows(0, 4, 0, 4)},
      {"square ring, gap 1", SquareRing(0, 0, 4), {16}, eScanLineGapOne, Rows(0, 4, 0, 4)},
      {"diamond",
       {{2, 0}, {3, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 3}, {0, 2}, {1, 1}},
       {8},
       eScanLineGapTwo,
       {{1, 3, 1}, {0, 4, 2}, {1, 3, 3}, {2, 2, 4}}},
      {"two pixels 2 apart, gap 2", {{0, 0}, {2, 0}}, {2}, eScanLineGapTwo, {{0, 2, 0}}},
      {"two pixels 2 apart, gap 3 is gap 2", {{0, 0}, {2, 0}}, {2},
       static_cast<EGetScanLineGapHandling>(3), {{0, 2, 0}}},
      {"two pixels 2 apart, gap 1", {{0, 0}, {2, 0}}, {2}, eScanLineGapOne, {}},
      {"two rings", [] {
         std::vector<PointI> p = SquareRing(0, 0, 2);
         const std::vector<PointI> q = SquareRing(10, 1, 2);
         p.insert(p.end(), q.begin(), q.end());
         return p;
       }(),
       {8, 8}, eScanLineGapTwo,
       {{0, 2, 0}, {0, 2, 1}, {10, 12, 1}, {0, 2, 2}, {10, 12, 2}, {10, 12, 3}}},
      // Single pixels touching a filled row join it into one span.
      {"runs merged", squareAndSinglePixels, {16, 1, 1}, eScanLineGapTwo,
       {{1, 5, 3}, {1, 5, 4}, {0, 6, 5}, {1, 5, 6}, {1, 5, 7}}},
      {"empty", {}, {}, eScanLineGapTwo, {}},
  };
  for (const Case& c : cases) {
    // The stale span must be gone afterwards, even where the expected list is empty, so the call
    // has to replace the contents and not append to them.
    std::vector<Sline> spans{{9, 9, 9}};
    const bool any = GetScanLinesToFillPolygon(c.pixels, c.counts, spans, c.gap);
    EXPECT_EQ(spans, c.expected) << c.name << ": " << Str(spans);
    EXPECT_EQ(any, !c.expected.empty()) << c.name;
    // With a single ring the overload without counts must give the same spans.
    if (c.counts.size() == 1) {
      spans.clear();
      GetScanLinesToFillPolygon(c.pixels, spans, c.gap);
      EXPECT_EQ(spans, c.expected) << c.name << " as one ring";
    }
  }
}

TEST(ScanLineFill, OddSumJoinsFarPixelsWithGapOne) {
  // Rows 1 to 7 of a tall square have their two outline pixels 8 apart.
  std::vector<Sline> spans;
  ASSERT_TRUE(GetScanLinesToFillPolygon(SquareRing(0, 0, 8), spans, eScanLineGapOne));
  EXPECT_EQ(spans, Rows(0, 8, 0, 8)) << Str(spans);
  // The result list is expected to come back with room for at least 1000 spans, although nine are
  // in it.
  EXPECT_GE(spans.capacity(), 1000u);
}

TEST(ScanLineFill, CountsPastThePixelsAreCutShort) {
  std::vector<Sline> spans;
  // The ring has 16 pixels: the first count takes 10, the second asks for 40 with 6 left, and the
  // third is negative. The exact spans are left open; they must be well formed and stay within the
  // square's columns.
  EXPECT_TRUE(GetScanLinesToFillPolygon(SquareRing(0, 0, 4), {10, 40, -3}, spans, eScanLineGapTwo));
  for (const Sline& s : spans) {
    EXPECT_LE(s.x1, s.x2);
    EXPECT_GE(s.x1, 0);
    EXPECT_LE(s.x2, 4);
  }
}

TEST(ScanLineFill, WindingPointsSortedWithDirections) {
  const std::vector<PointI> diamond = {{2, 0}, {3, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 3}, {0, 2}, {1, 1}};
  std::vector<WindingPoint> points;
  GetSortedWindingPoints(diamond, {8}, points);
  ASSERT_EQ(points.size(), 8u);
  const PointI order[] = {{2, 0}, {1, 1}, {3, 1}, {0, 2}, {4, 2}, {1, 3}, {3, 3}, {2, 4}};
  // A direction is 1 if the next pixel lies in a lower row, minus 1 if the previous one does. At
  // (3, 1) next is (4, 2) and previous (2, 0), giving 1; at the tip (2, 0) both neighbours are
  // lower, giving 0.
  const int directions[] = {0, -1, 1, -1, 1, -1, 1, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(points[i].point, order[i]) << i;
    EXPECT_EQ(points[i].direction, directions[i]) << i;
  }
  GetSortedWindingPoints({}, {}, points);
  EXPECT_EQ(points.size(), 8u);  // an empty pixel list leaves them alone
}

// Rings crowded into few rows, with repeated pixels, and points scattered far apart: every
// winding point comes out once, by row and then by x.
TEST(ScanLineFill, WindingPointsOfLargeAndScatteredRings) {
  std::uint32_t seed = 99;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (const int spread : {40, 2000000000}) {
    std::vector<PointI> pixels;
    // The 3000 pixels match the sum of the counts below. Neighbours in a ring are unrelated places
    // here, so directions follow from row comparisons and not from steps of one pixel.
    for (int i = 0; i < 3000; ++i) pixels.push_back({next(300), spread == 40 ? next(40) : next(spread) - spread / 2});
    const std::vector<int> counts{1000, 1500, 500};
    std::vector<WindingPoint> points;
    GetSortedWindingPoints(pixels, counts, points);
    ASSERT_EQ(points.size(), pixels.size());
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), CompareWindingPoint)) << spread;
    const auto key = [](const WindingPoint& w) { return std::tuple{w.point.y, w.point.x, w.direction}; };
    std::vector<std::tuple<int, int, int>> got, expected;
    for (const WindingPoint& w : points) got.push_back(key(w));
    std::size_t offset = 0;
    for (const int n : counts) {
      // Neighbours wrap inside their own ring: the pixel before the first is the ring's last, at
      // offset + n - 1, and not the last pixel of the ring before it.
      for (int m = 0; m < n; ++m) {
        const PointI& p = pixels[offset + m];
        const PointI& before = pixels[offset + (m == 0 ? n - 1 : m - 1)];
        const PointI& after = pixels[offset + (m + 1 == n ? 0 : m + 1)];
        expected.emplace_back(p.y, p.x, int{p.y < after.y} - int{p.y < before.y});
      }
      offset += n;
    }
    // Points at the same place may come out in either order, so both lists are sorted by the full
    // key, direction included, before they are compared.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << spread;
  }
}

TEST(ScanLineFill, ClosedCornerOutlineToSpans) {
  // The form bitmap code passes: one closed curve with every point a corner.
  const auto [pixels, counts] = GetShapePixelPointsOnKyvCurves(
      {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {10, 10}, {12, 10}, {12, 12}}, {1, 1, 1, 1, 1, 1, 1, 1},
      {5, 3});
  ASSERT_EQ(counts.size(), 2u);
  // The square has 16 distinct outline pixels; the count is one higher, with {0, 0} given as both
  // its first and its fifth point.
  EXPECT_EQ(counts[0], 17);
  EXPECT_EQ(counts[0] + counts[1], static_cast<int>(pixels.size()));
  EXPECT_EQ(pixels[counts[0]], (PointI{10, 10}));
  std::vector<Sline> spans;
  // Passing just the first count leaves the pixels of the second curve out, so no span near (10,
  // 10) may appear.
  ASSERT_TRUE(GetScanLinesToFillPolygon(pixels, {counts[0]}, spans, eScanLineGapOne));
  EXPECT_EQ(spans, Rows(0, 4, 0, 4)) << Str(spans);
}

TEST(ScanLineFill, OffsetScanLines) {
  std::vector<Sline> spans = {{0, 3, 0}, {-2, 5, 7}};
  OffsetScanLines(spans, -10, 5);
  EXPECT_EQ(spans, (std::vector<Sline>{{-10, -7, 5}, {-12, -5, 12}}));
}

TEST(ScanLineFill, BitmapFromScanlinesIsClippedAndCleared) {
  const SizeI size{4, 3};
  // The spans cover the clipping cases: {-5, 1, 1} keeps columns 0 and 1, {3, 9, 2} keeps column
  // 3, rows -1 and 3 fall outside, and {2, 1, 1} runs backwards and paints nothing.
  const std::vector<Sline> spans = {{1, 2, 0}, {-5, 1, 1}, {3, 9, 2}, {0, 3, -1}, {0, 3, 3}, {2, 1, 1}};
  const std::vector<int> expected = {0, 1, 1, 0,  //
                                     1, 1, 0, 0,  //
                                     0, 0, 0, 1};
  // One buffer starts too long and the other too short, both filled with 7, so the call must set
  // the size to 4 * 3 = 12 and clear what was there.
  std::vector<int> ints(50, 7);
  CreateBitmapFromScanlines(spans, size, ints);
  EXPECT_EQ(ints, expected);
  std::vector<unsigned char> bytes(5, 7);
  CreateBitmapFromScanlines(spans, size, bytes);
  EXPECT_EQ(bytes, std::vector<unsigned char>(expected.begin(), expected.end()));

  // No spans: the old entries do not survive the resize.
  std::vector<int> old(6, 7);
  CreateBitmapFromScanlines({}, size, old);
  EXPECT_EQ(old, std::vector<int>(12, 0));
  // A negative width gives an empty bitmap.
  CreateBitmapFromScanlines(spans, {-4, 3}, old);
  EXPECT_TRUE(old.empty());
}

TEST(ScanLineFill, BitmapFromPixellines) {
  const std::vector<PointI> ring = SquareRing(100, 200, 5);  // (100, 200) .. (105, 205)
  std::vector<PointI> pixels = ring;
  for (PointI& p : pixels) p.x = 100 + (p.x - 100) * 2;  // (100, 200) .. (110, 205), not 8-connected
  for (const bool asBytes : {false, true}) {
    SizeI size{0, 0};
    PointI origin{0, 0};
    std::vector<int> ints(3, 5);
    std::vector<unsigned char> bytes(3, 5);
    std::vector<int> set;
    if (asBytes) {
      CreateBitmapFromPixellines(pixels, {static_cast<int>(pixels.size())}, bytes, size, origin);
      set.assign(bytes.begin(), bytes.end());
    } else {
      CreateBitmapFromPixellines(pixels, {static_cast<int>(pixels.size())}, ints, size, origin);
      set = ints;
    }
    // The bitmap has a margin of 10 pixels on every side: the origin is (100 - 10, 200 - 10), and
    // the size is 11 + 20 by 6 + 20. The filled shape therefore starts at (10, 10) in bitmap
    // coordinates.
    EXPECT_EQ(origin, (PointI{90, 190}));
    EXPECT_EQ(size, (SizeI{31, 26}));
    ASSERT_EQ(set.size(), 31u * 26u);
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 31; ++x) {
        const bool inside = x >= 10 && x <= 20 && y >= 10 && y <= 15;
        EXPECT_EQ(set[y * 31 + x], inside ? 1 : 0) << x << "," << y << " bytes " << asBytes;
      }
  }

  SizeI size{1, 2};
  PointI origin{3, 4};
  std::vector<int> untouched(2, 9);
  // Without pixels the bitmap, its size and its origin must keep the values they had.
  CreateBitmapFromPixellines({}, {}, untouched, size, origin);
  EXPECT_EQ(untouched, std::vector<int>(2, 9));
  EXPECT_EQ(size, (SizeI{1, 2}));
  EXPECT_EQ(origin, (PointI{3, 4}));
}

}  // namespace scan_line_fill_test
