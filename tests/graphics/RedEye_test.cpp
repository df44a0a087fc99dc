#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "graphics/Region.h"
#include "graphics/ColourMapTesting.h"

namespace red_eye_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;

namespace {

constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}

}  // namespace

TEST(RedEye, UniformRedAreasTurnGreyOrBlack) {
  const struct {
    std::uint32_t colour, expected;
  } cases[] = {
      {Rgba(200, 50, 50, 123), Rgba(50, 50, 50, 123)},
      {Rgba(255, 0, 0, 77), Rgba(0, 0, 0, 77)},
  };
  for (const auto& c : cases) {
    // The rectangle is part of the map: the pixels around it are left alone.
    CColourMap32bit map(8, 7, c.colour);
    CImageEnhance::ApplyRedEyeCorrection(map, {1, 2, 7, 6}, nullptr);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inRect = x >= 1 && x < 7 && y >= 2 && y < 6;
        EXPECT_EQ(At(map, x, y), inRect ? c.expected : c.colour) << std::hex << c.colour << " at " << x << "," << y;
      }
  }
}

TEST(RedEye, SmoothedMaskAndUnsmoothedRim) {
  // The reddest pixel in the corner of a green rectangle: the corner keeps its own mask
  // (255, so it becomes its green-blue mean), its rim neighbours keep theirs (0), and the
  // diagonal interior neighbour gets (255 + 4 x 15) / 16 = 19 after two smoothings:
  // red 200 x 19 / 255 / 2 = 7, grey (7 + 200 + 0) / 3 = 69.
  const std::uint32_t green = Rgba(0, 200, 0);
  CColourMap32bit map(5, 5, green);
  At(map, 0, 0) = Rgba(200, 50, 50);
  CImageEnhance::ApplyRedEyeCorrection(map, {0, 0, 5, 5}, nullptr);
  EXPECT_EQ(At(map, 0, 0), Rgba(50, 50, 50));
  EXPECT_EQ(At(map, 1, 0), green);
  EXPECT_EQ(At(map, 0, 1), green);
  EXPECT_EQ(At(map, 1, 1), Rgba(69, 69, 69));
  EXPECT_EQ(At(map, 3, 3), green);
}

TEST(RedEye, NothingToCorrect) {
  CColourMap32bit red(6, 6, Rgba(255, 0, 0));
  const RectI outside[] = {{2, 0, 2, 6}, {0, 0, 7, 6}, {-1, 0, 4, 4}, {0, 0, 6, 7}, {3, 3, 1, 1}};
  for (const RectI& r : outside) {
    CImageEnhance::ApplyRedEyeCorrection(red, r, nullptr);
    CImageEnhance::RemoveRedEyeEllipseSelection(red, r);
    EXPECT_EQ(PixelsOf(red), std::vector<std::uint32_t>(36, Rgba(255, 0, 0))) << r.left << "," << r.right;
  }
  CImageEnhance::RemoveRedEyeEllipseSelection(red, {0, 0, 2147483647, 2147483647});

  // Grey and blue have no redness.
  CColourMap32bit cool(4, 4, 0);
  for (int i = 0; i < 16; ++i) cool.GetData()[i] = i % 2 ? Rgba(i * 15, i * 15, i * 15) : Rgba(10, 60, 250 - i);
  const auto before = PixelsOf(cool);
  CImageEnhance::ApplyRedEyeCorrection(cool, {0, 0, 4, 4}, nullptr);
  EXPECT_EQ(PixelsOf(cool), before);

  // A region without any of the rectangle's pixels, and a freehand outline of no points.
  CRgn elsewhere;
  ASSERT_TRUE(elsewhere.CreateEllipseRgnWinding(50, 50, 4, 4));
  CImageEnhance::ApplyRedEyeCorrection(red, {0, 0, 6, 6}, &elsewhere);
  CImageEnhance::RemoveRedEyeFreehandSelection(red, {0, 0, 6, 6}, nullptr, 0);
  EXPECT_EQ(PixelsOf(red), std::vector<std::uint32_t>(36, Rgba(255, 0, 0)));
}

TEST(RedEye, EllipseSelectionSparesTheCorners) {
  CColourMap32bit map(10, 10, Rgba(255, 0, 0));
  CImageEnhance::RemoveRedEyeEllipseSelection(map, {0, 0, 10, 10});
  EXPECT_EQ(At(map, 5, 5), Rgba(0, 0, 0));
  for (const PointI p : {PointI{0, 0}, PointI{9, 0}, PointI{0, 9}, PointI{9, 9}})
    EXPECT_EQ(At(map, p.x, p.y), Rgba(255, 0, 0)) << p.x << "," << p.y;
}

TEST(RedEye, FreehandSelectionLimitsTheCorrection) {
  // The polygon covers the left half of the rectangle; the rim column on the right keeps
  // its colour, the inside of the polygon turns black.
  CColourMap32bit map(12, 8, Rgba(255, 0, 0));
  const PointI polygon[] = {{0, 0}, {5, 0}, {5, 7}, {0, 7}};
  CImageEnhance::RemoveRedEyeFreehandSelection(map, {0, 0, 12, 8}, polygon, 4);
  EXPECT_EQ(At(map, 2, 3), Rgba(0, 0, 0));
  for (int y = 0; y < 8; ++y) EXPECT_EQ(At(map, 11, y), Rgba(255, 0, 0)) << y;
  EXPECT_EQ(At(map, 9, 4), Rgba(255, 0, 0));
}

}  // namespace red_eye_test
