/*
 * Checks how outline points are sampled, repaired and shifted on their way from a ring or a
 * picture to an outline source. Hand-made rings go in through CreateFromOutlines and painted
 * pictures through CreateFromImage; both leave their result in the sources list, with the outer
 * outline at index 0 and holes after it. The shared state to watch is coordDivide: it is 1 while
 * outlines stay on the pixel grid and 5 once a repeated pixel has forced a repair, and the stored
 * coordinates are then five times as large.
 */
#include "autoloom/outlinetosatin/ImageDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "autoloom/outlinetosatin/MathsFns.h"
#include "graphics/ColourMap32bit.h"
#include "maths/PlanarGeometry.h"

namespace image_data_source_test {

using namespace KyvSoftware;
using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using Graphics::CColourMap32bit;
using Maths::CBorderTracer;

namespace {

std::vector<PointI> Line(int n) {
  std::vector<PointI> points;
  for (int i = 0; i < n; ++i) points.push_back({i * 10, i});
  return points;
}

std::vector<PointI> Sample(const std::vector<PointI>& outline, std::size_t step) {
  CImageDataSource::CImageIDS ids;
  ids.AddParentOutline(outline.data(), static_cast<int>(outline.size()));
  std::vector<PointI> out;
  EXPECT_TRUE(ids.GetOutlinePixels(0, step, out));
  return out;
}

std::vector<PointI> Pick(const std::vector<PointI>& points, std::initializer_list<int> indices) {
  std::vector<PointI> out;
  for (int i : indices) out.push_back(points[static_cast<std::size_t>(i)]);
  return out;
}

RectI Bounds(const std::vector<PointI>& points) {
  return Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
}

// The border is given the vector's own buffer, so the vector must outlive it and must not grow
// afterwards; callers finish their ring before they wrap it.
CBorderTracer::BorderInfo Border(const std::vector<PointI>& points) {
  return CBorderTracer::BorderInfo{points.data(), nullptr, static_cast<int>(points.size())};
}

// A square ring walked clockwise on screen, starting at its top-left corner.
std::vector<PointI> SquareRing(int x0, int y0, int side) {
  // The loops stop one short of their end corner, where the next loop begins. The ring therefore
  // has 4 * side distinct points and is not closed: side 10 gives 40 points, the last at (x0, y0 +
  // 1).
  std::vector<PointI> ring;
  for (int i = 0; i < side; ++i) ring.push_back({x0 + i, y0});
  for (int i = 0; i < side; ++i) ring.push_back({x0 + side, y0 + i});
  for (int i = 0; i < side; ++i) ring.push_back({x0 + side - i, y0 + side});
  for (int i = 0; i < side; ++i) ring.push_back({x0, y0 + side - i});
  return ring;
}

constexpr std::uint32_t kBackground = 0xFF000000;
constexpr std::uint32_t kInk = 0xFF2040C0;

// x1 and y1 are exclusive: filling 5 to 35 colours columns 5 to 34. Nothing is clipped, so the
// rectangle must lie inside the map.
void FillRect(CColourMap32bit& map, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  const int w = map.GetSize().width;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) map.GetData()[y * w + x] = colour;
}

}  // namespace

TEST(OutlineSampling, StepsTakeFirstLastAndEvenlySpreadPoints) {
  const std::vector<PointI> ten = Line(10);
  // Ten points at step 3 give 10 / 3 rounded up, plus one, so 5 samples. Sample k sits at index 9
  // * k / 4 in whole numbers: 0, 2, 4, 6, 9.
  EXPECT_EQ(Sample(ten, 3), Pick(ten, {0, 2, 4, 6, 9}));
  EXPECT_EQ(Sample(ten, 1), ten);
  EXPECT_EQ(Sample(ten, 20), Pick(ten, {0, 9}));

  std::vector<PointI> closed = Line(9);
  closed.push_back(closed.front());
  EXPECT_EQ(Sample(closed, 1), Line(9));
}

TEST(OutlineSampling, OnePointAndBadArguments) {
  // One point at step 1 would divide by zero: it is that point.
  EXPECT_EQ(Sample({{4, 5}}, 1), (std::vector<PointI>{{4, 5}}));
  // Here two samples are due and both fall on index 0; the second is dropped as a repeat.
  EXPECT_EQ(Sample({{4, 5}}, 3), (std::vector<PointI>{{4, 5}}));

  CImageDataSource::CImageIDS ids;
  const std::vector<PointI> ten = Line(10);
  ids.AddParentOutline(ten.data(), 10);
  // The marker point shows that a refused call leaves the output as it was.
  std::vector<PointI> out{{-1, -1}};
  EXPECT_FALSE(ids.GetOutlinePixels(0, 0, out));
  EXPECT_FALSE(ids.GetOutlinePixels(1, 1, out));
  EXPECT_EQ(out.size(), 1u);
  EXPECT_TRUE(ids.GetOutlinePixels(0, 10, out));
  EXPECT_EQ(out, (std::vector<PointI>{{-1, -1}, ten[0], ten[9]}));  // appended, not cleared
}

TEST(OutlineSource, OutlinesAndOffsets) {
  CImageDataSource::CImageIDS ids;
  // The count is the number of outlines less the outer one, in an unsigned type, so a source with
  // no outline gives the largest value and not 0.
  EXPECT_EQ(ids.GetNumberOfInnerOutlines(), static_cast<std::size_t>(-1));
  const std::vector<PointI> hole{{1, 1}, {2, 1}, {2, 2}};
  // A hole added first reserves an empty slot 0 for the outer outline, so holes start at index 1
  // and the later AddParentOutline does not move them.
  ids.AddChildOutline(hole.data(), 3);
  ASSERT_EQ(ids.outlines.size(), 2u);
  EXPECT_TRUE(ids.outlines[0].empty());
  EXPECT_EQ(ids.GetNumberOfInnerOutlines(), 1u);
  const std::vector<PointI> outer{{0, 0}, {5, 0}, {5, 5}};
  ids.AddParentOutline(outer.data(), 3);
  ids.OffsetCoordinates({10, -1});
  EXPECT_EQ(ids.outlines[0], (std::vector<PointI>{{10, -1}, {15, -1}, {15, 4}}));
  EXPECT_EQ(ids.outlines[1], (std::vector<PointI>{{11, 0}, {12, 0}, {12, 1}}));
}

TEST(OutlineRepair, SmallTests) {
  CImageDataSource ds;
  // Bad means a right-angle step: the ends (0, 0) and (1, 1) already touch diagonally, so the
  // middle pixel is a needless corner. A straight run, or a turn after a diagonal step, is
  // accepted.
  EXPECT_TRUE(ds.IsBadPixelArrangement({0, 0}, {1, 0}, {1, 1}));
  EXPECT_TRUE(ds.IsBadPixelArrangement({0, 0}, {0, -1}, {-1, -1}));
  EXPECT_FALSE(ds.IsBadPixelArrangement({0, 0}, {1, 0}, {2, 0}));
  EXPECT_FALSE(ds.IsBadPixelArrangement({0, 0}, {1, 1}, {1, 2}));
  EXPECT_EQ(CImageDataSource::ScalePoint({3, -4}, 5), (PointI{15, -20}));

  EXPECT_FALSE(ds.TestForDuplicatePoints({{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(ds.TestForDuplicatePoints({{0, 0}, {1, 0}, {1, 1}, {5, 5}, {1, 0}}));
  EXPECT_FALSE(ds.TestForDuplicatePoints({}));
}

TEST(OutlineRepair, BlindAlleysCollapse) {
  const PointI A{0, 0}, B{1, 0}, C{2, 0}, D{0, 1}, E{5, 5};
  CImageDataSource ds;
  // Collapsing C leaves A, B, A, D with B as the new tip, so the removal has to go on until no tip
  // is left.
  std::vector<PointI> points{A, B, C, B, A, D};
  ds.RemovePixelsInBlindAlley(points);
  EXPECT_EQ(points, (std::vector<PointI>{A, D}));

  // A dead end across the list's start: C, B, ... , B is caught after the rotation.
  points = {C, B, D, E, A, B};
  // Read as a ring, the last B, the first C and the next B form a dead end. Counts are checked and
  // not the order, as the rotation may change where the list starts.
  ds.RemovePixelsInBlindAlley(points);
  EXPECT_EQ(std::count(points.begin(), points.end(), B), 1);
  EXPECT_EQ(std::count(points.begin(), points.end(), C), 0);

  points.clear();
  ds.RemovePixelsInBlindAlley(points);
  EXPECT_TRUE(points.empty());
}

TEST(OutlineRepair, ExpansionMovesOneUnitAlongTheNormals) {
  CImageDataSource ds;
  // Clockwise on screen (positive area).
  std::vector<PointI> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<PointI> grown(square), shrunk(square);
  // The flag picks the direction: false moves corners outwards, true inwards. A corner moves one
  // unit along the normals of both its edges, so (0, 0) goes to (-1, -1).
  ds.FastExpandPolygon(grown, false);
  ds.FastExpandPolygon(shrunk, true);
  EXPECT_EQ(grown, (std::vector<PointI>{{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}));
  EXPECT_EQ(shrunk, (std::vector<PointI>{{1, 1}, {9, 1}, {9, 9}, {1, 9}}));

  // Walked the other way around, the ring still grows.
  std::vector<PointI> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  ds.FastExpandPolygon(reversed, false);
  EXPECT_EQ(reversed, (std::vector<PointI>{{-1, 11}, {11, 11}, {11, -1}, {-1, -1}}));

  // A point on a straight run moves straight across; repeats collapse.
  std::vector<PointI> run{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The edges on both sides of (5, 0) share one normal, which counts once: the point goes to y =
  // -1, not -2.
  ds.FastExpandPolygon(run, false);
  EXPECT_EQ(run[1], (PointI{5, -1}));
}

TEST(OutlineRepair, BordersWithoutRepeatsStayOnThePixelGrid) {
  CImageDataSource ds;
  std::vector<PointI> outer = SquareRing(0, 0, 10);
  outer.push_back(outer.front());
  outer.push_back(outer.front());  // both closing repeats go
  const std::vector<PointI> hole = SquareRing(3, 3, 3);
  CBorderTracer::BorderInfo b0 = Border(outer), b1 = Border(hole);
  CBorderTracer::BorderInfo* borders[] = {&b0, &b1};
  // With no repeat left once the closing points are dropped, the size is added as a plain shift:
  // (0, 0) goes to (7, 8), and the last ring point (0, 1) to (7, 9).
  ASSERT_TRUE(ds.CreateFromOutlines(borders, 2, SizeI{7, 8}));
  EXPECT_EQ(ds.coordDivide, 1);
  ASSERT_EQ(ds.sources.size(), 1u);
  const auto& outlines = ds.sources[0]->outlines;
  ASSERT_EQ(outlines.size(), 2u);
  ASSERT_EQ(outlines[0].size(), 40u);
  EXPECT_EQ(outlines[0].front(), (PointI{7, 8}));
  EXPECT_EQ(outlines[0].back(), (PointI{7, 9}));
  EXPECT_EQ(outlines[1].front(), (PointI{10, 11}));

  // The two null entries must vanish: the list is refilled, not appended to.
  std::vector<const IOutlineDataSource*> list{nullptr, nullptr};
  ds.GetOutlines(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetNumberOfInnerOutlines(), 1u);
}

TEST(OutlineRepair, OneRepeatedPixelRefinesEveryRing) {
  // A neck of one pixel: the outline passes (10, 5) twice.
  std::vector<PointI> neck;
  for (PointI p : SquareRing(0, 0, 10)) {
    neck.push_back(p);
    if (p == PointI{10, 5}) {
      neck.push_back({11, 5});
      neck.push_back({12, 5});
      neck.push_back({11, 5});
      neck.push_back({10, 5});
    }
  }
  const std::vector<PointI> clean = SquareRing(30, 30, 4);
  CImageDataSource ds;
  CBorderTracer::BorderInfo b0 = Border(neck), b1 = Border(clean);
  CBorderTracer::BorderInfo* borders[] = {&b0, &b1};
  ASSERT_TRUE(ds.CreateFromOutlines(borders, 2, SizeI{2, 3}));
  EXPECT_EQ(ds.coordDivide, 5);
  const auto& outlines = ds.sources[0]->outlines;
  ASSERT_EQ(outlines.size(), 2u);
  // The clean ring is only scaled and shifted.
  std::vector<PointI> expected;
  // The shift is given in picture pixels, so it is scaled as well: (2, 3) adds (10, 15).
  for (PointI p : clean) expected.push_back(PointI{p.x * 5 + 10, p.y * 5 + 15});
  EXPECT_EQ(outlines[1], expected);
  // The repaired ring has no repeated point and no crossing, and keeps its place.
  EXPECT_FALSE(ds.TestForDuplicatePoints(outlines[0]));
  EXPECT_FALSE(MathsFns::IsPolygonSelfIntersecting(outlines[0].data(), static_cast<int>(outlines[0].size())));
  const RectI box = Bounds(outlines[0]);
  EXPECT_NEAR(box.left, 10, 1);
  // The ring's own right side is at 10 * 5 + 10 = 60; had the spike to x = 12 stayed, it would be
  // 70.
  EXPECT_NEAR(box.right, 50 + 10, 1);
  EXPECT_NEAR(box.bottom, 50 + 15, 1);
}

TEST(OutlineRepair, SourcesOfOneObjectShareItsGrid) {
  const std::vector<PointI> first = SquareRing(0, 0, 6);
  std::vector<PointI> second = SquareRing(0, 0, 6);
  second.insert(second.begin() + 4, {{3, 1}, {3, 0}});  // a blind alley at (3, 0)
  CImageDataSource ds;
  CBorderTracer::BorderInfo b0 = Border(first);
  CBorderTracer::BorderInfo* one[] = {&b0};
  ds.CreateFromOutlines(one, 1, SizeI{1, 1});
  EXPECT_EQ(ds.sources[0]->outlines[0].front(), (PointI{1, 1}));
  CBorderTracer::BorderInfo b1 = Border(second);
  CBorderTracer::BorderInfo* two[] = {&b1};
  // This call adds a source to the one already there and needs the finer grid. coordDivide holds
  // for the whole object, so the earlier source has to be multiplied too, or dividing it later
  // would shrink it.
  ds.CreateFromOutlines(two, 1, SizeI{1, 1});
  ASSERT_EQ(ds.coordDivide, 5);
  // The first source moved onto the refined grid with the second.
  EXPECT_EQ(ds.sources[0]->outlines[0].front(), (PointI{5, 5}));
  // And a third without repeats joins it there.
  ds.CreateFromOutlines(one, 1, SizeI{1, 1});
  EXPECT_EQ(ds.sources[2]->outlines[0], ds.sources[0]->outlines[0]);
}

TEST(ImageSource, RegionOfTheSeedColour) {
  CColourMap32bit picture(40, 30, kBackground);
  FillRect(picture, 5, 4, 35, 26, kInk);
  FillRect(picture, 12, 10, 28, 20, kBackground);  // a hole
  const PointI seed{6, 5};
  CImageDataSource ds;
  ASSERT_TRUE(ds.CreateFromImage(&picture, SizeI{100, 200}, false, &seed));
  EXPECT_EQ(ds.coordDivide, 1);
  ASSERT_EQ(ds.sources.size(), 1u);
  const auto& outlines = ds.sources[0]->outlines;
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(Bounds(outlines[0]), (RectI{105, 204, 134, 225}));
  // A hole's outline runs on the ink pixels around it, one outside the hole: columns 12 to 27 are
  // empty, so it spans 11 to 28, plus the shift of 100.
  EXPECT_EQ(Bounds(outlines[1]), (RectI{111, 209, 128, 220}));

  // Thickened holes grow by the drawn lines.
  ASSERT_TRUE(ds.CreateFromImage(&picture, SizeI{100, 200}, true, &seed));
  // Unlike CreateFromOutlines, a new picture replaces the earlier sources.
  ASSERT_EQ(ds.sources.size(), 1u);
  const auto& thick = ds.sources[0]->outlines;
  ASSERT_EQ(thick.size(), 2u);
  EXPECT_EQ(Bounds(thick[0]), (RectI{105, 204, 134, 225}));
  const RectI hole = Bounds(thick[1]);
  EXPECT_LT(hole.left, 111);
  EXPECT_GT(hole.right, 128);
}

TEST(ImageSource, WithoutSeedWhiteIsSelected) {
  CColourMap32bit picture(20, 20, kBackground);
  FillRect(picture, 2, 3, 12, 15, 0xFFFFFFFF);
  CImageDataSource ds;
  ASSERT_TRUE(ds.CreateFromImage(&picture, SizeI{0, 0}, false, nullptr));
  EXPECT_EQ(Bounds(ds.sources[0]->outlines[0]), (RectI{2, 3, 11, 14}));
  // A seed off the picture also selects white, but nothing surrounds it.
  const PointI off{-5, 3};
  EXPECT_FALSE(ds.CreateFromImage(&picture, SizeI{0, 0}, false, &off));
  // The failed call has also dropped the source made by the call before it.
  EXPECT_TRUE(ds.sources.empty());
}

TEST(ImageSource, RefusedPictures) {
  CImageDataSource ds;
  EXPECT_FALSE(ds.CreateFromImage(nullptr, SizeI{0, 0}, false, nullptr));
  CColourMap32bit empty;
  EXPECT_FALSE(ds.CreateFromImage(&empty, SizeI{0, 0}, true, nullptr));
  // Only the size is read before the refusal: no pixels need to exist.
  CColourMap32bit huge;
  *huge.ImplData().width = 20000;
  *huge.ImplData().height = 5001;
  EXPECT_FALSE(ds.CreateFromImage(&huge, SizeI{0, 0}, false, nullptr));
  // No region of the colour at all.
  CColourMap32bit plain(10, 10, kBackground);
  EXPECT_FALSE(ds.CreateFromImage(&plain, SizeI{0, 0}, false, nullptr));
  EXPECT_TRUE(ds.sources.empty());
}

TEST(ImageSource, OnePixelNeckIsRepairedOnTheFineGrid) {
  // Two blocks joined by a single pixel: the traced outline passes it twice.
  CColourMap32bit picture(30, 12, kBackground);
  FillRect(picture, 2, 2, 12, 10, kInk);
  FillRect(picture, 12, 5, 13, 6, kInk);
  FillRect(picture, 13, 2, 25, 10, kInk);
  const PointI seed{3, 3};
  CImageDataSource ds;
  ASSERT_TRUE(ds.CreateFromImage(&picture, SizeI{0, 0}, false, &seed));
  EXPECT_EQ(ds.coordDivide, 5);
  const auto& outline = ds.sources[0]->outlines[0];
  EXPECT_FALSE(ds.TestForDuplicatePoints(outline));
  const RectI box = Bounds(outline);
  // On the fine grid the outermost ink columns, 2 and 24, become 10 and 120.
  EXPECT_NEAR(box.left, 10, 1);
  EXPECT_NEAR(box.right, 120, 1);
  // Thickening has no hole to widen and gives the same.
  const std::vector<PointI> plain = outline;
  ASSERT_TRUE(ds.CreateFromImage(&picture, SizeI{0, 0}, true, &seed));
  EXPECT_EQ(ds.sources[0]->outlines[0], plain);
}

TEST(OutlineSampling, EachPlaceIsTakenAtItsFirstSampleWhereverItComesBack) {
  // A fixed start makes the 300 cases the same on each run. The unsigned product wraps by
  // definition, and the lowest 8 bits are shifted out because they repeat quickly in such a
  // generator.
  std::uint32_t seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int c = 0; c < 300; ++c) {
    // Few places, so that samples meet again far apart and side by side.
    std::vector<PointI> outline;
    const int n = 1 + next(120);
    for (int i = 0; i < n; ++i) outline.push_back({next(4), next(4)});
    const std::size_t step = 1 + static_cast<std::size_t>(next(5));
    std::vector<PointI> expected;
    const std::size_t count = outline.size();
    // A plain model of the sampling rule: count / step rounded up, and one more above step 1.
    // Seven points at step 2 give 5 samples, at indices 0, 1, 3, 4 and 6.
    std::size_t m = (count + step - 1) / step;
    if (step > 1) ++m;
    for (std::size_t k = 0; k < m; ++k) {
      // m is 1 only for a single point at step 1, where m - 1 would be a zero divisor.
      const PointI& p = outline[m == 1 ? 0 : (count - 1) * k / (m - 1)];
      if (std::find(expected.begin(), expected.end(), p) == expected.end()) expected.push_back(p);
    }
    ASSERT_EQ(Sample(outline, step), expected) << "case " << c;
  }
}

}  // namespace image_data_source_test
