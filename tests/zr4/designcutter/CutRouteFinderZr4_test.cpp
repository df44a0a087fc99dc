// The cut route finder: the stamped image, its bands, the corridor search, the greedy
// walks, smoothing and simplification.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <vector>

#include "maths/LinePoints.h"
#include "zr4/designcutter/CutRouteFinderZr4.h"
#include "zr4/designcutter/SplitterTestSupport.h"

namespace cut_route_finder_zr4_test {

using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using Finder = KyvSoftware::StitchAlgorithmsZr4::CCutRouteFinderFast;
using Image = Finder::CIntensityImage;

namespace {

class FinderProbe : public Finder {
 public:
  const std::vector<std::shared_ptr<CStitchSection>>& Sections() const { return m_sections; }
};

Image MakeImage(const RectI& area, const KyvSoftware::Zr4::IEmbSubDesign& design) {
  Image image;
  Finder::MakeStitchIntensityImage(area, {0, 0}, design, image);
  return image;
}

// An image of the given rows, each a string of pixel values '0' to '9'.
Image ImageOf(const std::vector<std::string>& rows) {
  Image image;
  image.height = static_cast<std::int32_t>(rows.size());
  image.width = static_cast<std::int32_t>(rows.front().size());
  for (const std::string& row : rows)
    for (const char c : row) image.pixels.push_back(static_cast<std::uint32_t>(c - '0'));
  return image;
}

std::uint64_t Sum(const Image& image) {
  return std::accumulate(image.pixels.begin(), image.pixels.end(), std::uint64_t{0});
}

}  // namespace

TEST(CutRouteFinder, WeightTableFollowsItsRule) {
  const std::uint32_t expected[7][7] = {
      {2, 5, 10, 17, 10, 5, 2},     {5, 8, 13, 20, 13, 8, 5},     {10, 13, 18, 25, 18, 13, 10},
      {17, 20, 25, 32, 25, 20, 17}, {10, 13, 18, 25, 18, 13, 10}, {5, 8, 13, 20, 13, 8, 5},
      {2, 5, 10, 17, 10, 5, 2}};
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(Finder::AddBuf[r][c], expected[r][c]) << r << ',' << c;
}

TEST(CutRouteFinder, AColourChangeAndOneStitchStampOnce) {
  const RectI area{100, 200, 120, 220};
  DesignBuilder b;
  b.Colour("A", {110, 210}).Stitch({110, 210});
  const Image image = MakeImage(area, b.design);
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 20);
  EXPECT_EQ(image.At(10, 10), 32u);
  EXPECT_EQ(image.At(7, 7), 2u);
  EXPECT_EQ(image.At(13, 13), 2u);
  EXPECT_EQ(image.At(13, 10), 17u);
  EXPECT_EQ(image.At(14, 10), 0u);
  EXPECT_EQ(Sum(image), 616u);  // the whole table

  // Clipped at the border: only the 5 x 5 lower right of the stamp falls inside.
  DesignBuilder corner;
  corner.Colour("A", {101, 201}).Stitch({101, 201});
  const Image clipped = MakeImage(area, corner.design);
  EXPECT_EQ(clipped.At(0, 0), 18u);
  EXPECT_EQ(clipped.At(1, 1), 32u);
  EXPECT_EQ(std::count_if(clipped.pixels.begin(), clipped.pixels.end(), [](auto v) { return v != 0; }), 25);
}

TEST(CutRouteFinder, AStitchBeforeAnyColourChangeOnlyPlacesThePen) {
  const RectI area{0, 0, 40, 40};
  DesignBuilder withoutChange;
  withoutChange.Stitches({{10, 10}, {10, 30}});
  DesignBuilder withChange;
  withChange.Colour("A", {10, 10}).Stitch({10, 30});
  EXPECT_EQ(MakeImage(area, withoutChange.design).pixels, MakeImage(area, withChange.design).pixels);
}

TEST(CutRouteFinder, LinesStampEveryPixelOfTheirDigitalLineNearTheImage) {
  // Far ends are not walked pixel by pixel, yet every pixel near the image is stamped
  // as the whole digital line would stamp it.
  const RectI area{0, 0, 20, 14};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-70, 90);
  for (int i = 0; i < 300; ++i) {
    const PointI a{coordinate(random), coordinate(random)}, c{coordinate(random), coordinate(random)};
    DesignBuilder b;
    b.Colour("A", a).Stitch(c);
    Image expected;
    expected.width = 20;
    expected.height = 14;
    expected.pixels.assign(20 * 14, 0);
    std::vector<PointI> line(static_cast<std::size_t>(KyvSoftware::Maths::GetPointsInLineCount(a, c)));
    KyvSoftware::Maths::GetPointsInLine(a, c, line.data());
    for (const PointI& p : line) Finder::AddPointToMap(p.x, p.y, expected);
    ASSERT_EQ(MakeImage(area, b.design).pixels, expected.pixels)
        << a.x << ',' << a.y << " -> " << c.x << ',' << c.y;
  }

  const auto start = std::chrono::steady_clock::now();
  DesignBuilder far;
  far.Colour("A", {-2000000000, 7}).Stitch({2000000000, 7}).Stitch({-2000000000, -2000000000});
  const Image image = MakeImage(area, far.design);
  EXPECT_EQ(image.At(0, 7), 156u);  // the middle row of the table, from a full line
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(CutRouteFinder, NothingVisibleInTheAreaGivesNoRoute) {
  const RectI area{0, 0, 50, 50};
  const std::vector<PointI> sentinel{{-1, -1}};
  DesignBuilder hiddenAndSpecial;
  hiddenAndSpecial.Colour("A", {10, 10}).Stitch({20, 20}, false).Stitch({30, 30}, false);
  hiddenAndSpecial.Of(EmbStitchType::Stop, {30, 30}).Of(EmbStitchType::Trim, {30, 30});
  hiddenAndSpecial.Of(EmbStitchType::Applique, {40, 40}).Colour("B", {45, 45});
  DesignBuilder visibleOutside;
  visibleOutside.Colour("A", {100, 100}).Stitches({{200, 100}, {200, 200}});
  DesignBuilder visible;
  visible.Colour("A", {10, 10}).Stitch({30, 30});
  const struct {
    const char* label;
    RectI area;
    const KyvSoftware::Zr4::IEmbSubDesign* design;
  } cases[] = {
      {"stops, trims, appliques, colour changes and hidden stitches", area, &hiddenAndSpecial.design},
      {"visible stitches outside", area, &visibleOutside.design},
      {"zero width", {10, 0, 10, 50}, &visible.design},
      {"zero height", {0, 10, 50, 10}, &visible.design},
      {"negative width", {30, 0, 10, 50}, &visible.design},
      {"more pixels than an image may hold", {0, 0, 10000, 6401}, &visible.design},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const bool topToBottom : {true, false}) {
      Finder finder;
      finder.CreateStitchesBitmap(c.area, *c.design, topToBottom);
      std::vector<PointI> route = sentinel;
      EXPECT_FALSE(finder.GetOptimalRoute(route));
      EXPECT_EQ(route, sentinel);
    }
  }
}

TEST(CutRouteFinder, TwoBandsGiveTwoRoutesTheUpperFirst) {
  DesignBuilder b;
  b.Colour("A", {0, 10});
  for (int y = 10; y <= 20; y += 2) b.Stitches({{99, y}, {0, y + 1}});
  b.Stitch({0, 50});
  for (int y = 50; y <= 60; y += 2) b.Stitches({{99, y}, {0, y + 1}});
  // The move between the bands is hidden.
  b.design.SetStitchAt(CEmbStitch({0, 50}, EmbStitchType::Normal, true, false), 13);

  FinderProbe finder;
  finder.CreateStitchesBitmap({0, 0, 100, 100}, b.design, true);
  ASSERT_EQ(finder.Sections().size(), 2u);
  EXPECT_EQ(finder.Sections()[0]->firstRow, 6);
  EXPECT_EQ(finder.Sections()[0]->image->height, 20);
  EXPECT_EQ(finder.Sections()[1]->firstRow, 46);
  std::vector<PointI> route;
  ASSERT_TRUE(finder.GetOptimalRoute(route));
  ASSERT_GE(route.size(), 4u);
  // Each band route runs from its margin row above to its margin row below.
  EXPECT_EQ(route.front().y, 6);
  EXPECT_EQ(route.back().y, 65);
  const auto lastOfFirst = std::find_if(route.begin(), route.end(), [](const PointI& p) { return p.y == 25; });
  ASSERT_NE(lastOfFirst, route.end());
  ASSERT_NE(lastOfFirst + 1, route.end());
  EXPECT_EQ((lastOfFirst + 1)->y, 46);
  EXPECT_TRUE(std::is_sorted(route.begin(), route.end(),
                             [](const PointI& a, const PointI& c) { return a.y < c.y; }));

  // A second call finds the sections unchanged.
  std::vector<PointI> again;
  ASSERT_TRUE(finder.GetOptimalRoute(again));
  EXPECT_EQ(again, route);
}

TEST(CutRouteFinder, AWindingFreeStripIsFollowedThroughItsScanlines) {
  // Rows 0 to 27 leave columns 24 to 26 free, rows 28 to 36 columns 24 to 36, the rows
  // below columns 34 to 36: one free strip from top to bottom with a step to the right.
  DesignBuilder b;
  b.Colour("A", {0, 0});
  for (int y = 0; y < 60; ++y) {
    const int leftEnd = y <= 36 ? 20 : 30, rightStart = y < 28 ? 30 : 40;
    b.Stitch({0, y}, false).Stitch({leftEnd, y});
    b.Stitch({rightStart, y}, false).Stitch({59, y});
  }
  FinderProbe finder;
  finder.CreateStitchesBitmap({0, 0, 60, 60}, b.design, true);
  ASSERT_EQ(finder.Sections().size(), 1u);
  const auto& section = *finder.Sections()[0];
  Image marked = *section.image;
  Finder::FloodFill4(marked, {0, 0}, 0, 0xFF000000u);
  const auto lastRow = marked.pixels.end() - marked.width;
  ASSERT_NE(std::find(lastRow, marked.pixels.end(), 0xFF000000u), marked.pixels.end());

  std::vector<PointI> band;
  Finder::GetRouteWithoutCut(section, band);
  ASSERT_EQ(band.size(), static_cast<std::size_t>(section.image->height));
  for (std::size_t i = 0; i < band.size(); ++i) {
    EXPECT_EQ(band[i].y, static_cast<int>(i));
    EXPECT_EQ(section.image->At(band[i].x, band[i].y), 0u) << band[i].x << ',' << band[i].y;
  }
  std::vector<PointI> route;
  ASSERT_TRUE(finder.GetOptimalRoute(route));
  ASSERT_GE(route.size(), 3u);
  EXPECT_EQ(route.front().y, -1);
  EXPECT_EQ(route.back().y, 60);
  // It is the corridor route, simplified.
  Finder::SimplifyRoute(band, 1000, 10);
  ASSERT_EQ(band.size(), route.size());
  for (std::size_t i = 0; i < band.size(); ++i) EXPECT_EQ(route[i], (PointI{band[i].x, band[i].y + section.firstRow}));
  // The kept points lie in the strip and reach both of its reaches.
  int leftmost = 60, rightmost = 0;
  for (std::size_t i = 0; i < route.size(); ++i) {
    if (i > 0 && i + 1 < route.size()) {
      EXPECT_EQ(section.image->At(route[i].x, route[i].y - section.firstRow), 0u) << route[i].x << ',' << route[i].y;
    }
    leftmost = std::min(leftmost, route[i].x);
    rightmost = std::max(rightmost, route[i].x);
  }
  EXPECT_LE(leftmost, 26);
  EXPECT_GE(rightmost, 34);
}

TEST(CutRouteFinder, FloodFillCountsTheFourConnectedRegion) {
  Image image = ImageOf({"00100", "01100", "10001", "00010"});
  EXPECT_EQ(Finder::FloodFill4(image, {0, 0}, 0, 7), 3u);
  EXPECT_EQ(image.At(0, 0), 7u);
  EXPECT_EQ(image.At(0, 1), 7u);
  EXPECT_EQ(image.At(1, 2), 0u);  // only diagonally connected
  EXPECT_EQ(Finder::FloodFill4(image, {3, 0}, 0, 7), 10u);
  EXPECT_EQ(Finder::FloodFill4(image, {2, 0}, 0, 7), 0u);
  EXPECT_EQ(Finder::FloodFill4(image, {9, 9}, 0, 7), 0u);
}

TEST(CutRouteFinder, GreedyWalksPreferUpwardThenTheLeftmostStartThenTheFirstLean) {
  const Image open = ImageOf({"000", "000", "000"});
  std::vector<PointI> path;
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 2, open, path, true, Finder::Right), 2);
  EXPECT_EQ(path, (std::vector<PointI>{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 2, open, path, true, Finder::Down), 2);
  EXPECT_EQ(path, (std::vector<PointI>{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 2, open, path, false, Finder::Right), 2);
  EXPECT_EQ(path, (std::vector<PointI>{{0, 2}, {1, 1}, {2, 0}}));

  // All six walks cost the same: the upward one with lean 3 from the leftmost column.
  std::vector<PointI> route;
  Finder::GetRouteWithCut({std::make_unique<Image>(open), 0}, route);
  EXPECT_EQ(route, (std::vector<PointI>{{2, 0}, {1, 1}, {0, 2}}));

  // A band covered from edge to edge is left at an edge of the margin row. The cheapest
  // walk starts one column short of the edge: from the edge column itself the walk first
  // slides the other way (right is not there), and once it slides it cannot turn back.
  const Image covered = ImageOf({"00000", "55555", "55555", "00000"});
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 4, covered, path, true, Finder::Right), 1 + 2 * 16 + 1);
  EXPECT_EQ(path, (std::vector<PointI>{{3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}}));
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 4, covered, path, true, Finder::Left), 1 + 2 * 16 + 1);
  EXPECT_EQ(path, (std::vector<PointI>{{1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}));
  // All six walks cost the same: the upward one with lean 3 is kept, turned to run down.
  Finder::GetRouteWithCut({std::make_unique<Image>(covered), 0}, route);
  EXPECT_EQ(route, (std::vector<PointI>{{4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}}));

  // A lean the direction does not take, or no start column, makes no walk.
  path = {{9, 9}};
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 2, open, path, true, Finder::Up), Finder::kNoRoute);
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(2, 1, open, path, true, Finder::Right), Finder::kNoRoute);
  EXPECT_EQ(path, (std::vector<PointI>{{9, 9}}));
}

TEST(CutRouteFinder, GreedyWalksSlideAlongTheMarginToAWayThrough) {
  // Blocked everywhere but below column 3: the walk slides right along the free margin.
  // A free pixel diagonally below ends the slide; a blocked row is crossed at 3v + 1.
  const Image band = ImageOf({"00000", "99909", "99999", "00000"});
  std::vector<PointI> path;
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(0, 0, band, path, true, Finder::Right), 2 + 1 + 28 + 1);
  EXPECT_EQ(path, (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {4, 3}}));
  // With lean 4 the walk slides left first.
  const Image other = ImageOf({"00000", "09999", "99999", "00000"});
  EXPECT_EQ(Finder::GetRouteByNearestNeighbour(4, 4, other, path, true, Finder::Left), 3 + 1 + 28 + 1);
  EXPECT_EQ(path, (std::vector<PointI>{{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

TEST(CutRouteFinder, SmoothingSettlesOnAMultipleOfFourWithinTheClamp) {
  const struct {
    int a, b, expected;
  } cases[] = {
      {0, 30, 12},  {0, 8, 4},   {3, 9, 4},  {10, 40, 24}, {20, 26, 20},
      {21, 27, 24}, {1, 12, 5},  {5, 7, 5},  {30, 61, 44}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t n : {1u, 2u, 7u}) {
      SCOPED_TRACE(::testing::Message() << c.a << ".." << c.b << " x" << n);
      const int m = (c.a + c.b) / 2;
      std::vector<PointI> points;
      for (std::size_t i = 0; i < n; ++i) points.push_back({m, static_cast<int>(i)});
      const std::vector<RectI> ranges(n, RectI{c.a, 0, c.b, 0});
      Finder::SmoothOutPoints(points, ranges);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(points[i].x, c.expected);
        EXPECT_EQ(points[i].y, static_cast<int>(i));
      }
    }
  }
}

TEST(CutRouteFinder, SimplificationKeepsEndsAndSplitsRealBends) {
  const struct {
    const char* label;
    std::vector<PointI> route;
    int maxPoints;
    std::vector<PointI> expected;
  } cases[] = {
      {"straight", {{0, 0}, {10, 5}, {40, 20}}, 1000, {{0, 0}, {40, 20}}},
      {"a bend", {{0, 0}, {0, 40}, {40, 40}}, 1000, {{0, 0}, {0, 40}, {40, 40}}},
      {"a bend, two points at most", {{0, 0}, {0, 40}, {40, 40}}, 2, {{0, 0}, {40, 40}}},
      {"a bend too short to split", {{0, 0}, {0, 5}, {5, 5}}, 1000, {{0, 0}, {5, 5}}},
      {"ends that coincide", {{0, 0}, {30, 0}, {0, 0}}, 1000, {{0, 0}, {0, 0}}},
      {"one point", {{3, 3}}, 1000, {}},
      {"nothing", {}, 1000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<PointI> route = c.route;
    Finder::SimplifyRoute(route, c.maxPoints, 10);
    EXPECT_EQ(route, c.expected);
  }
}

TEST(CutRouteFinder, RotationsRoundHalfAwayFromZero) {
  EXPECT_EQ(Finder::Rotate({10, 0}, 0.0, 1.0), (PointI{0, 10}));
  EXPECT_EQ(Finder::Rotate({3, 4}, 0.6, -0.8), (PointI{5, 0}));
  EXPECT_EQ(Finder::Rotate({1, 0}, 0.5, 0.0), (PointI{1, 0}));
  EXPECT_EQ(Finder::Rotate({-1, 0}, 0.5, 0.0), (PointI{-1, 0}));
  EXPECT_EQ(Finder::Rotate90CW({12, 10}, {10, 10}), (PointI{10, 8}));
  EXPECT_EQ(Finder::Rotate90CW({10, 13}, {10, 10}), (PointI{13, 10}));
}

TEST(CutRouteFinder, LeftToRightRoutesComeBackToDesignCoordinates) {
  // A vertical run at x = 120 from the top to y = 215 leaves a free way below it.
  const RectI area{100, 200, 140, 230};
  DesignBuilder b;
  b.Colour("A", {120, 190}).Stitches({{120, 200}, {120, 215}});
  FinderProbe finder;
  finder.CreateStitchesBitmap(area, b.design, false);
  ASSERT_EQ(finder.Sections().size(), 1u);
  EXPECT_EQ(finder.Sections()[0]->firstRow, 16);
  EXPECT_EQ(finder.Sections()[0]->image->width, 30);
  std::vector<PointI> route;
  ASSERT_TRUE(finder.GetOptimalRoute(route));
  ASSERT_GE(route.size(), 2u);
  EXPECT_EQ(route.front().x, 116);
  EXPECT_EQ(route.back().x, 124);
  // Turned column x' lies at y = top + H - 1 - x'; the free way is below y = 218.
  for (const PointI& p : route) {
    SCOPED_TRACE(::testing::Message() << p.x << ',' << p.y);
    EXPECT_GE(p.y, 219);
    EXPECT_LE(p.y, 229);
  }
}

}  // namespace cut_route_finder_zr4_test
