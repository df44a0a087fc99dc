// The cut route finder of the classic design model, against the Zr4 finder it shares its
// core with.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "stitchalgorithms/designcutter/CutRouteFinder.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/designcutter/CutRouteFinderZr4.h"
#include "zr4/designcutter/SplitterTestSupport.h"

namespace cut_route_finder_test {

using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::CAbsStitch;
using KyvSoftware::CSimpleDesign;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using Finder = KyvSoftware::StitchAlgorithmsZr4::CCutRouteFinderFast;
using ClassicFinder = KyvSoftware::StitchAlgorithms::CCutRouteFinderFast;
using Image = Finder::CIntensityImage;

namespace {

// The 64-bit start value makes the whole addition run in 64 bits, so the total cannot wrap in a
// narrower type.
std::uint64_t Sum(const Image& image) {
  return std::accumulate(image.pixels.begin(), image.pixels.end(), std::uint64_t{0});
}

}  // namespace

TEST(CutRouteFinderClassic, RunsOfJumpsDrawAsOneLineWhenTheirFirstJumpShows) {
  const RectI area{0, 0, 60, 60};
  DesignBuilder reference;
  // The run of jumps has to come out as this one stitch, drawn by the Zr4 finder.
  reference.Colour("A", {10, 10}).Stitch({30, 40});
  Image expected;
  Finder::MakeStitchIntensityImage(area, {0, 0}, reference.design, expected);

  for (const bool firstShows : {true, false}) {
    SCOPED_TRACE(firstShows ? "first jump shows" : "first jump hidden");
    CSimpleDesign design;
    design.AddColourStitch(KyvSoftware::ColourData{}, PointI{10, 10}, false);
    // The last argument is the visible flag, set on just one of the two jumps in each pass. Set on
    // the first, the pixels match the direct line, so the corners at (50, 50) and (5, 50) leave no
    // trace; set on the second, the image stays blank.
    design.AddStitch(CAbsStitch({50, 50}, 0, KyvSoftware::kAbsStitchJump, 0, firstShows ? 1 : 0));
    design.AddStitch(CAbsStitch({5, 50}, 0, KyvSoftware::kAbsStitchJump, 0, firstShows ? 0 : 1));
    design.AddStitch(CAbsStitch({30, 40}, 0, KyvSoftware::kAbsStitchNormal, 0, 0));
    Image image;
    ASSERT_TRUE(ClassicFinder::MakeStitchIntensityImage(area, {0, 0}, design, image));
    if (firstShows)
      EXPECT_EQ(image.pixels, expected.pixels);
    else
      EXPECT_EQ(Sum(image), 0u);
  }
}

TEST(CutRouteFinderClassic, FindsTheSameRouteAsTheZr4Finder) {
  DesignBuilder zr4;
  CSimpleDesign classic;
  zr4.Colour("A", {0, 10});
  classic.AddColourStitch(KyvSoftware::ColourData{}, PointI{0, 10}, false);
  // A stop leaves the pen; a stitch before any colour change would only place it.
  classic.AddStitch(CAbsStitch({0, 10}, 0, KyvSoftware::kAbsStitchStop));
  // Eleven rows, y = 10 to 40, give 22 stitches zigzagging between x = 70 and x = 5, inside the 80
  // by 60 area.
  for (int y = 10; y <= 40; y += 3) {
    for (const PointI p : {PointI{70, y}, PointI{5, y + 1}}) {
      zr4.Stitch(p);
      classic.AddStitch(CAbsStitch(p, 0, KyvSoftware::kAbsStitchNormal));
    }
  }
  for (const bool topToBottom : {true, false}) {
    // Fresh finders for each direction keep the first pass's bitmap out of the second.
    Finder finder;
    ClassicFinder classicFinder;
    finder.CreateStitchesBitmap({0, 0, 80, 60}, zr4.design, topToBottom);
    classicFinder.CreateStitchesBitmap({0, 0, 80, 60}, classic, topToBottom);
    std::vector<PointI> a, c;
    // Both calls must succeed first, since two failures with empty vectors would compare equal.
    ASSERT_TRUE(finder.GetOptimalRoute(a));
    ASSERT_TRUE(classicFinder.GetOptimalRoute(c));
    EXPECT_EQ(a, c);
    // After Reset, a finder that has just given a route reports failure.
    classicFinder.Reset();
    std::vector<PointI> none;
    EXPECT_FALSE(classicFinder.GetOptimalRoute(none));
  }
}

}  // namespace cut_route_finder_test
