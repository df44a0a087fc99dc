/*
 * Checks distance marking, dilation of black and white bitmaps and the offsetting of pixel
 * outlines. Random bitmaps from fixed seeds, in which only the value 1 is a source, go both to the
 * code under test and to a brute-force search, and the results must be equal. Outlines are
 * compared as sets of filled pixels, so the order and starting point of the returned points don't
 * matter. The two limits differ: dilating by n includes pixels at distance n, while growing an
 * outline by n takes only those nearer than n.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/ScanLineFill.h"

namespace distance_marking_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::Sline;
using Bitmap = std::vector<std::int32_t>;
using Diff = CImageEnhance::DilateDiff;

namespace {

// The circular neighbourhood as documented: one quadrant, weights 100 x length, rounded.
const std::vector<Diff> kCircular{{0, 1, 100}, {1, 0, 100}, {1, 1, 141}, {1, 2, 224}, {1, 3, 316}, {1, 4, 412},
                                  {1, 5, 510}, {2, 1, 224}, {2, 3, 361}, {2, 4, 447}, {2, 5, 539}, {3, 1, 316},
                                  {3, 2, 361}, {3, 4, 500}, {3, 5, 583}, {4, 1, 412}, {4, 2, 447}, {4, 3, 500},
                                  {4, 5, 640}, {5, 1, 510}, {5, 2, 539}, {5, 3, 583}, {5, 4, 640}};
// Straight and diagonal steps both cost 1, which makes the marked distance the larger of dx and
// dy.
const std::vector<Diff> kSquare{{1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

// About one pixel in oneIn becomes a source. The nonzero background values 2 and 4 catch code that
// tests for "not 0" instead of "equal to 1".
Bitmap RandomSources(std::mt19937& random, int width, int height, unsigned oneIn) {
  Bitmap bitmap(width * height);
  for (auto& v : bitmap) v = random() % oneIn == 0 ? 1 : int(random() % 3) * 2;  // 0, 2, 4 are background
  return bitmap;
}

// Brute force: the nearest source pixel by the given metric, width + height (scaled) when none.
Bitmap BruteDistances(const Bitmap& sources, int width, int height, bool chessboard) {
  // The starting value exceeds any distance inside the map, which is at most width + height - 2,
  // so the first source found always replaces it.
  Bitmap out(sources.size(), width + height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int sy = 0; sy < height; ++sy)
        for (int sx = 0; sx < width; ++sx) {
          if (sources[sy * width + sx] != 1) continue;
          const int dx = std::abs(x - sx), dy = std::abs(y - sy);
          out[y * width + x] = std::min(out[y * width + x], chessboard ? std::max(dx, dy) : dx + dy);
        }
  return out;
}

Bitmap SinglePixel(int width, int height, int x, int y) {
  Bitmap bitmap(width * height, 0);
  bitmap[y * width + x] = 1;
  return bitmap;
}

// Clockwise perimeter pixels of a rectangle, start not repeated.
std::vector<PointI> RectRing(int x0, int y0, int x1, int y1) {
  // Each side leaves out its last corner, which the next side supplies, so every corner appears
  // once. This needs x0 < x1 and y0 < y1; the ring then has 2 * ((x1 - x0) + (y1 - y0)) points.
  std::vector<PointI> ring;
  for (int x = x0; x < x1; ++x) ring.push_back({x, y0});
  for (int y = y0; y < y1; ++y) ring.push_back({x1, y});
  for (int x = x1; x > x0; --x) ring.push_back({x, y1});
  for (int y = y1; y > y0; --y) ring.push_back({x0, y});
  return ring;
}

// Counts splits points into consecutive rings, one entry per ring. An empty outline or a failed
// scan gives an empty set. Span ends are inclusive, and the set absorbs pixels covered twice.
std::set<std::pair<int, int>> Filled(const std::vector<PointI>& points, const std::vector<int>& counts) {
  std::vector<Sline> spans;
  std::set<std::pair<int, int>> out;
  if (points.empty() || !KyvSoftware::Maths::GetScanLinesToFillPolygon(points, counts, spans,
                                                                       KyvSoftware::Maths::eScanLineGapTwo))
    return out;
  for (const Sline& s : spans)
    for (int x = s.x1; x <= s.x2; ++x) out.insert({x, s.y});
  return out;
}

// What an offset by n should keep, worked out pixel by pixel from the filled shape and
// the outline pixels (styles 1 and 2, unit 1).
std::set<std::pair<int, int>> ExpectedOffset(const std::vector<PointI>& points, const std::vector<int>& counts,
                                             int n, bool chessboard) {
  // Distances are measured to the outline pixels, which themselves have distance 0, and not to the
  // filled area. An inner pixel therefore has a distance too, and shrinking relies on that.
  const auto inside = Filled(points, counts);
  auto distance = [&](int x, int y) {
    int best = 1 << 30;
    for (const PointI& p : points) {
      const int dx = std::abs(x - p.x), dy = std::abs(y - p.y);
      best = std::min(best, chessboard ? std::max(dx, dy) : dx + dy);
    }
    return best;
  };
  std::set<std::pair<int, int>> out;
  // Growing by 3 adds pixels at distance 1 and 2, so a side at x = 24 moves to 26; growing by 1
  // adds nothing new. Shrinking by 3 keeps distance 3 and more, so the same side moves to 21.
  if (n > 0) {
    out = inside;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -x0, y1 = -y0;
    for (const PointI& p : points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    // Widening the bounding box by n is enough, since a pixel farther out is at least n away from
    // every outline point.
    for (int y = y0 - n; y <= y1 + n; ++y)
      for (int x = x0 - n; x <= x1 + n; ++x)
        if (distance(x, y) < n) out.insert({x, y});
  } else {
    for (const auto& p : inside)
      if (distance(p.first, p.second) >= -n) out.insert(p);
  }
  return out;
}

}  // namespace

TEST(DistanceMarking, TwoPassIsCityBlockDistance) {
  Bitmap row{1, 0, 0, 0, 0};
  CImageEnhance::TwoPassDilateDistanceMarking(row, 5, 1);
  EXPECT_EQ(row, (Bitmap{0, 1, 2, 3, 4}));

  // With no source at all, every pixel gets width + height, here 3 + 2 = 5.
  Bitmap none(6, 0);
  CImageEnhance::TwoPassDilateDistanceMarking(none, 3, 2);
  EXPECT_EQ(none, Bitmap(6, 5));

  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    const int width = 1 + int(random() % 15), height = 1 + int(random() % 12);
    Bitmap bitmap = RandomSources(random, width, height, 9);
    // Worked out first, because the marking overwrites the sources with distances.
    const Bitmap expected = BruteDistances(bitmap, width, height, false);
    CImageEnhance::TwoPassDilateDistanceMarking(bitmap, width, height);
    ASSERT_EQ(bitmap, expected) << width << " x " << height << " round " << round;
  }
}

TEST(DistanceMarking, FourPassWithSquareStepsIsChessboardDistance) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    const int width = 1 + int(random() % 15), height = 1 + int(random() % 12);
    Bitmap bitmap = RandomSources(random, width, height, 11);
    const Bitmap expected = BruteDistances(bitmap, width, height, true);
    CImageEnhance::FourPassDilateDistanceMarking(bitmap, width, height, kSquare, 1);
    ASSERT_EQ(bitmap, expected) << width << " x " << height << " round " << round;
  }
  // The value for "no source" is scaled by the unit: (3 + 2) * 7 = 35.
  Bitmap none(6, 0);
  CImageEnhance::FourPassDilateDistanceMarking(none, 3, 2, kSquare, 7);
  EXPECT_EQ(none, Bitmap(6, 35));
}

TEST(DistanceMarking, FourPassCircularReachesEveryQuadrant) {
  // Offsets missing from the step list are reached by adding steps. (2, 2) is two diagonals, 2 *
  // 141 = 282, and not the rounded true length 283; (5, 5) is 5 * 141 = 705.
  const struct {
    int dx, dy, distance;
  } cases[] = {{1, 0, 100}, {1, 1, 141}, {2, 2, 282}, {3, 4, 500}, {0, 5, 500}, {4, 1, 412}, {5, 5, 705}, {6, 0, 600}};
  Bitmap bitmap = SinglePixel(15, 15, 7, 7);
  CImageEnhance::FourPassDilateDistanceMarking(bitmap, 15, 15, kCircular, 100);
  // The list holds non-negative steps only, so the sign loops check that they are mirrored into
  // all four quadrants.
  for (const auto& c : cases)
    for (const int sx : {-1, 1})
      for (const int sy : {-1, 1})
        EXPECT_EQ(bitmap[(7 + sy * c.dy) * 15 + 7 + sx * c.dx], c.distance) << sx * c.dx << "," << sy * c.dy;
}

TEST(DistanceMarking, SizesThatDoNotFitDoNothing) {
  const Bitmap row{1, 0, 0, 0, 0};
  // One bitmap goes through all the calls, so the single comparison at the end covers them
  // together. It has 5 entries: 6 x 1 and 3 x 2 need more, and the dilation also refuses 2 x 2,
  // which needs fewer.
  Bitmap bitmap = row;
  CImageEnhance::TwoPassDilateDistanceMarking(bitmap, 0, 5);
  CImageEnhance::TwoPassDilateDistanceMarking(bitmap, 6, 1);  // vector too short
  CImageEnhance::FourPassDilateDistanceMarking(bitmap, 5, 1, {}, 1);
  CImageEnhance::FourPassDilateDistanceMarking(bitmap, 3, 2, kSquare, 1);
  CImageEnhance::DilateBWBitmapByN(bitmap, 5, 1, 0, CImageEnhance::eDilateDiamond);
  CImageEnhance::DilateBWBitmapByN(bitmap, 2, 2, 1, CImageEnhance::eDilateDiamond);  // 4 != 5 entries
  CImageEnhance::DilateBWBitmapByN(bitmap, 0, 1, 1, CImageEnhance::eDilateDiamond);
  EXPECT_EQ(bitmap, row);
}

TEST(DistanceMarking, DilatingOnePixel) {
  const Bitmap plus{0, 0, 0, 0, 0,  //
                    0, 0, 1, 0, 0,  //
                    0, 1, 1, 1, 0,  //
                    0, 0, 1, 0, 0,  //
                    0, 0, 0, 0, 0};
  const Bitmap square{0, 0, 0, 0, 0,  //
                      0, 1, 1, 1, 0,  //
                      0, 1, 1, 1, 0,  //
                      0, 1, 1, 1, 0,  //
                      0, 0, 0, 0, 0};
  // Circular by 1 gives the plus shape because its limit is 1 * 100 and a diagonal neighbour is
  // 141 away.
  const struct {
    CImageEnhance::DilateStyle style;
    const Bitmap& expected;
  } cases[] = {{CImageEnhance::eDilateDiamond, plus},
               {CImageEnhance::eDilateSquare, square},
               {CImageEnhance::eDilateCircular, plus}};
  for (const auto& c : cases) {
    Bitmap bitmap = SinglePixel(5, 5, 2, 2);
    CImageEnhance::DilateBWBitmapByN(bitmap, 5, 5, 1, c.style);
    EXPECT_EQ(bitmap, c.expected) << "style " << c.style;
  }

  // Circular by 2: the diagonal neighbour is 141 away, the next one 282.
  Bitmap disc = SinglePixel(7, 7, 3, 3);
  CImageEnhance::DilateBWBitmapByN(disc, 7, 7, 2, CImageEnhance::eDilateCircular);
  EXPECT_EQ(disc[4 * 7 + 4], 1);
  EXPECT_EQ(disc[5 * 7 + 5], 0);
  // Two pixels along the axis is exactly 200, the limit for n = 2, and is still included; three
  // pixels is 300.
  EXPECT_EQ(disc[3 * 7 + 5], 1);
  EXPECT_EQ(disc[3 * 7 + 6], 0);
}

TEST(DistanceMarking, CircularDilationUsesTheDocumentedSteps) {
  std::mt19937 random(11);
  const Bitmap sources = RandomSources(random, 31, 23, 40);
  // Marked once from the same sources; each n then only moves the limit, so a mismatch points to
  // the steps, the unit or the comparison used by the dilation.
  Bitmap distances = sources;
  CImageEnhance::FourPassDilateDistanceMarking(distances, 31, 23, kCircular, 100);
  for (unsigned n = 1; n <= 6; ++n) {
    Bitmap bitmap = sources;
    CImageEnhance::DilateBWBitmapByN(bitmap, 31, 23, n, CImageEnhance::eDilateCircular);
    for (std::size_t i = 0; i < bitmap.size(); ++i)
      ASSERT_EQ(bitmap[i], distances[i] <= int(n) * 100 ? 1 : 0) << "n " << n << " pixel " << i;
  }
}

TEST(DistanceMarking, UnknownStyleThresholdsTheInput) {
  // No distances are marked for an unknown style, so the raw values are compared with n = 2: 1, 0
  // and -4 are within it and become 1, while 3 becomes 0.
  Bitmap bitmap{1, 0, 3, -4};
  CImageEnhance::DilateBWBitmapByN(bitmap, 2, 2, 2, CImageEnhance::DilateStyle(7));
  EXPECT_EQ(bitmap, (Bitmap{1, 1, 0, 1}));
}

TEST(OutlineOffset, ZeroOrNothingLeavesTheInput) {
  std::vector<PointI> points = RectRing(3, 4, 12, 10);
  std::vector<int> counts{int(points.size())};
  // Saved because the offset works in place on both vectors; with n = 0 neither the points nor
  // their order may change.
  const auto before = points;
  CImageEnhance::OffsetShapePixelLines6D(points, counts, 0, CImageEnhance::eDilateDiamond);
  EXPECT_EQ(points, before);
  EXPECT_EQ(counts, std::vector<int>{int(before.size())});

  std::vector<PointI> none;
  std::vector<int> noCounts;
  CImageEnhance::OffsetShapePixelLines6D(none, noCounts, 3, CImageEnhance::eDilateDiamond);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noCounts.empty());
}

TEST(OutlineOffset, GrowsAndShrinksByTheStyleDistance) {
  // An L shape away from the origin, so that moving into the work bitmap and back shows.
  const std::vector<PointI> corners{{-40, 30}, {-20, 30}, {-20, 42}, {-8, 42}, {-8, 55}, {-40, 55}};
  const std::vector<int> kinds(corners.size() + 1, 1);
  std::vector<PointI> closed = corners;
  // Repeating the first corner makes the curve draw the closing edge. The pixel list then ends
  // where it began, and that duplicate is removed below to match the form RectRing gives.
  closed.push_back(corners.front());
  std::vector<PointI> lShape = KyvSoftware::Maths::KyvCurveToPixels(closed.data(), kinds.data(), int(closed.size()), nullptr);
  if (lShape.size() > 1 && lShape.back() == lShape.front()) lShape.pop_back();

  const struct {
    const char* name;
    std::vector<PointI> ring;
    int n;
    CImageEnhance::DilateStyle style;
  } cases[] = {
      {"square grown, diamond", RectRing(5, 7, 24, 20), 3, CImageEnhance::eDilateDiamond},
      {"square grown, square", RectRing(5, 7, 24, 20), 3, CImageEnhance::eDilateSquare},
      {"square grown by 1", RectRing(5, 7, 24, 20), 1, CImageEnhance::eDilateDiamond},
      {"square shrunk, diamond", RectRing(5, 7, 24, 20), -3, CImageEnhance::eDilateDiamond},
      {"square shrunk, square", RectRing(5, 7, 24, 20), -4, CImageEnhance::eDilateSquare},
      {"L grown", lShape, 2, CImageEnhance::eDilateDiamond},
      {"L shrunk", lShape, -3, CImageEnhance::eDilateSquare},
  };
  for (const auto& c : cases) {
    std::vector<PointI> points = c.ring;
    std::vector<int> counts{int(points.size())};
    // Must come before the call, which replaces points and counts. ExpectedOffset knows only the
    // diamond and square distances, so circular growth has a test of its own.
    const auto expected = ExpectedOffset(points, counts, c.n, c.style == CImageEnhance::eDilateSquare);
    CImageEnhance::OffsetShapePixelLines6D(points, counts, c.n, c.style);
    // One ring in must give one ring out; a stray extra outline would fail here even if the filled
    // pixels agreed.
    ASSERT_EQ(counts.size(), 1u) << c.name;
    EXPECT_EQ(Filled(points, counts), expected) << c.name;
  }
}

TEST(OutlineOffset, CircularGrowthReachesAlongTheAxes) {
  std::vector<PointI> points = RectRing(0, 0, 10, 10);
  std::vector<int> counts{int(points.size())};
  CImageEnhance::OffsetShapePixelLines6D(points, counts, 2, CImageEnhance::eDilateCircular);
  const auto filled = Filled(points, counts);
  // One pixel out along an axis (100 < 200) is added, two (200) are not; the diagonal
  // corner pixel (141) is added.
  EXPECT_TRUE(filled.count({-1, 5}));
  // Compare with dilation, where a pixel at exactly 200 would be set for n = 2.
  EXPECT_FALSE(filled.count({-2, 5}));
  EXPECT_TRUE(filled.count({11, 11}));
  EXPECT_FALSE(filled.count({12, 12}));
}

TEST(OutlineOffset, HolesAndSeparateShapes) {
  // A frame: outer square with a square hole, and a second shape far away.
  std::vector<PointI> points = RectRing(0, 0, 29, 29);
  // Both rings run clockwise, so the direction of the points doesn't tell the hole from the outer
  // edge.
  const auto hole = RectRing(6, 6, 23, 23);
  const auto other = RectRing(60, 0, 70, 8);
  points.insert(points.end(), hole.begin(), hole.end());
  points.insert(points.end(), other.begin(), other.end());
  // The outer ring has 4 * 29 = 116 points. The entries must follow the order in which the rings
  // were joined.
  std::vector<int> counts{116, int(hole.size()), int(other.size())};
  const auto expected = ExpectedOffset(points, counts, 2, true);
  CImageEnhance::OffsetShapePixelLines6D(points, counts, 2, CImageEnhance::eDilateSquare);
  // Growing by 2 moves each edge by one pixel, which neither closes the hole nor bridges the gap
  // between x = 29 and x = 60, so three outlines remain.
  EXPECT_EQ(counts.size(), 3u);  // outer, its hole, the other shape
  EXPECT_EQ(Filled(points, counts), expected);
}

TEST(OutlineOffset, ShrinkingPastHalfTheWidthLeavesNothing) {
  std::vector<PointI> points = RectRing(0, 0, 9, 30);
  std::vector<int> counts{int(points.size())};
  // The shape is 10 pixels wide, and its middle columns, x = 4 and x = 5, are only 4 away from a
  // side. Shrinking by 5 keeps distance 5 and more, so no pixel is left and both vectors must end
  // up empty.
  CImageEnhance::OffsetShapePixelLines6D(points, counts, -5, CImageEnhance::eDilateDiamond);
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(counts.empty());
}

}  // namespace distance_marking_test
