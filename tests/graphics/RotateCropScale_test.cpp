/*
 * Checks how CImageEnhance turns, crops and scales 32-bit pictures, and how the shears in
 * ImageRotator beneath it move single pixels. Most tests build a tiny picture whose pixels can be
 * told apart, run one operation and compare size and pixels with a result worked out by hand.
 * ScaleRotateAndCropImage chains the steps, and its tests rely on the order turn, crop, scale. The
 * progress test works through two globals that the callback reads and writes, so it sets them
 * before each run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/ImageRotate.h"
#include "graphics/ImageEnhance.h"
#include "graphics/ColourMapTesting.h"

namespace rotate_crop_scale_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::CommonTypes::SizeF;
using KyvSoftware::CommonTypes::SizeI;

namespace {

// The pixel that the background argument 0x000000FF becomes: the low bytes stay as they are and
// the alpha byte is set to 0xFF.
constexpr std::uint32_t kRed = 0xFF0000FFu;

// 3 x 2, every pixel different and opaque.
CColourMap32bit Numbered() { return MapOf(3, 2, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u}); }

std::vector<double> g_progress;
bool g_keepGoing = true;
// Returning false asks the rotation to stop. The value is recorded first, so an aborted run still
// leaves one entry.
bool RecordProgress(double percent) {
  g_progress.push_back(percent);
  return g_keepGoing;
}

}  // namespace

TEST(RotateBitmap, QuarterTurnsMovePixelsExactly) {
  // The rows are 1 2 3 and 4 5 6. A turn by 90 makes them 3 6, 2 5 and 1 4; a turn by 180 reverses
  // the whole sequence.
  const CColourMap32bit map = Numbered();
  // Counter-clockwise on screen: the top-left pixel ends at the bottom-left.
  const std::vector<std::uint32_t> turned90 = {0xFF000003u, 0xFF000006u, 0xFF000002u,
                                               0xFF000005u, 0xFF000001u, 0xFF000004u};
  const std::vector<std::uint32_t> turned180 = {0xFF000006u, 0xFF000005u, 0xFF000004u,
                                                0xFF000003u, 0xFF000002u, 0xFF000001u};
  const std::vector<std::uint32_t> turned270 = {0xFF000004u, 0xFF000001u, 0xFF000005u,
                                                0xFF000002u, 0xFF000006u, 0xFF000003u};
  // Angles are reduced to one turn before the quarter turn is chosen: 450 - 360 = 90, -90 + 360 =
  // 270 and -270 + 360 = 90. The pixels member is a reference, so the three vectors have to
  // outlive the table.
  const struct {
    float angle;
    SizeI size;
    const std::vector<std::uint32_t>& pixels;
  } cases[] = {{90, {2, 3}, turned90},   {450, {2, 3}, turned90},   {180, {3, 2}, turned180},
               {270, {2, 3}, turned270}, {-90, {2, 3}, turned270}, {-270, {2, 3}, turned90}};
  for (const auto& c : cases) {
    const auto out = CImageEnhance::RotateBitmap(&map, 0, c.angle);
    ASSERT_TRUE(out) << c.angle;
    EXPECT_EQ(out->GetSize(), c.size) << c.angle;
    EXPECT_EQ(PixelsOf(*out), c.pixels) << c.angle;
    EXPECT_FALSE(out->IsPremultiplied());
  }
}

TEST(RotateBitmap, WholeTurnsCopyAndFillTransparentPixels) {
  // One pixel is half transparent and one fully transparent. Both are replaced outright by the
  // background, without blending, so the first does not keep a trace of 0x112233.
  CColourMap32bit map = MapOf(2, 2, {0xFF112233u, 0x80112233u, 0x00000000u, 0xFF445566u});
  const std::vector<std::uint32_t> expected = {0xFF112233u, kRed, kRed, 0xFF445566u};
  for (float angle : {0.0f, 0.005f, 360.0f, 720.0f, -360.0f}) {
    const auto out = CImageEnhance::RotateBitmap(&map, 0x000000FFu, angle);
    ASSERT_TRUE(out) << angle;
    EXPECT_EQ(PixelsOf(*out), expected) << angle;
  }
  // Changes the map in place, so the calls from here on see premultiplied pixels. The expected
  // values still hold: opaque pixels do not change, and the others are replaced anyway.
  map.ConvertToPremultipliedAlpha();
  EXPECT_TRUE(CImageEnhance::RotateBitmap(&map, 0, 0)->IsPremultiplied());
  // -0.005 becomes 359.995, not within 0.01 of 0: it goes through the shears, whose
  // result is never premultiplied, though its pixels come out as the copy's.
  EXPECT_TRUE(CImageEnhance::RotateBitmap(&map, 0x000000FFu, 0.005f)->IsPremultiplied());
  const auto sheared = CImageEnhance::RotateBitmap(&map, 0x000000FFu, -0.005f);
  EXPECT_FALSE(sheared->IsPremultiplied());
  EXPECT_EQ(PixelsOf(*sheared), expected);
  EXPECT_EQ(CImageEnhance::RotateBitmap(nullptr, 0, 10), nullptr);
}

TEST(RotateBitmap, BackgroundFormsAgreeAndFillTheCorners) {
  const CColourMap32bit map(8, 8, 0xFF00FF00u);
  const auto plain = CImageEnhance::RotateBitmap(&map, 0x000000FFu, 45);
  // RotateBitmap takes the background without alpha, RotateBitmap2 takes a finished pixel; both
  // have to lead to the same picture.
  const auto direct = CImageEnhance::RotateBitmap2(map, RotateBitmapBackgroundColour(kRed), 45);
  ASSERT_TRUE(plain && direct);
  // The diagonal of an 8 x 8 square is 8 * 1.4142 = 11.31, which becomes 11.
  EXPECT_EQ(plain->GetSize(), (SizeI{11, 11}));
  EXPECT_EQ(PixelsOf(*plain), PixelsOf(*direct));
  const std::vector<std::uint32_t> pixels = PixelsOf(*plain);
  // In an 11 x 11 picture the last row starts at 110, so these four indexes are the corners, which
  // the turned square does not reach.
  for (std::size_t corner : {0u, 10u, 110u, 120u}) EXPECT_EQ(pixels[corner], kRed) << corner;
  EXPECT_EQ(pixels[5 * 11 + 5], 0xFF00FF00u);  // uniform inside stays exact

  // Flattening composites half-transparent pixels instead of replacing them.
  const CColourMap32bit half(4, 4, 0x80FFFFFFu);
  const auto flattened = CImageEnhance::RotateBitmapWithPreFlatten(half, 0xFF000000u, 0x000000FFu, 0);
  // White at alpha 0x80 over black gives 0x80 in each colour. No transparent pixel is left after
  // that, so the second background, 0x000000FF, does not show.
  EXPECT_EQ(PixelsOf(*flattened)[0], 0xFF808080u);
  EXPECT_EQ(PixelsOf(*CImageEnhance::RotateBitmapWithPreFlatten(map, 0xFF000000u, 0, 0))[0], 0xFF00FF00u);
}

TEST(RotateBitmap, OddAnglesNeitherHangNorCrash) {
  const CColourMap32bit map = Numbered();
  EXPECT_EQ(CImageEnhance::RotateBitmap(&map, 0, std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(CImageEnhance::RotateBitmap(&map, 0, std::numeric_limits<float>::infinity()), nullptr);
  // Huge but finite, so a picture is due. Near 1e30 neighbouring floats lie far more than 360
  // apart, so taking off single turns would leave the value unchanged and never end.
  EXPECT_TRUE(CImageEnhance::RotateBitmap(&map, 0, 1e30f));
  const CColourMap32bit empty;
  // An empty picture is a valid source and gives an empty picture, unlike a null pointer, which
  // gives null.
  const auto turned = CImageEnhance::RotateBitmap(&empty, 0, 30);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->GetSize(), (SizeI{0, 0}));
}

TEST(ImageRotate, ShearsShiftByAFractionOfAPixel) {
  // The values fill only the lowest channel, which keeps the sums readable. The strides are in
  // bytes: 3 * 4 = 12 and 6 * 4 = 24.
  std::uint32_t src[3] = {200, 100, 50};
  std::uint32_t dst[6];
  const ImageRotator::Img from{src, 3, 1, 12};
  ImageRotator::Img to{dst, 6, 1, 24};
  const std::uint32_t bg = 0x11223344u;
  const struct {
    std::int32_t offset;
    unsigned char weight;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      // Weight 1: every left value is the background, so the pixels come through unchanged.
      {1, 1, {bg, 200, 100, 50, bg, bg}},
      {-1, 1, {100, 50, bg, bg, bg, bg}},
      {4, 1, {bg, bg, bg, bg, 200, 100}},
  };
  for (const auto& c : cases) {
    // The target is reused without clearing, so a call has to write all six pixels, including the
    // background on both sides. Pixels shifted past an edge are dropped: offset -1 loses the 200,
    // offset 4 the 50.
    ImageRotator::HorizSkew(from, to, 0, c.offset, c.weight, bg);
    EXPECT_EQ(std::vector<std::uint32_t>(dst, dst + 6), c.expected) << c.offset;
  }
  // Half a pixel over a black background: left = p / 2, out = p - left + previous left.
  ImageRotator::HorizSkew(from, to, 0, 0, 128, 0);
  EXPECT_EQ(std::vector<std::uint32_t>(dst, dst + 6), (std::vector<std::uint32_t>{100, 150, 75, 25, 0, 0}));
  // The same down a column.
  ImageRotator::Img column{src, 1, 3, 4}, target{dst, 1, 6, 4};
  ImageRotator::VertSkew(column, target, 0, 0, 128, 0);
  EXPECT_EQ(std::vector<std::uint32_t>(dst, dst + 6), (std::vector<std::uint32_t>{100, 150, 75, 25, 0, 0}));
}

TEST(ImageRotate, ProgressReachesTheCallbackAndCanAbort) {
  std::vector<std::uint32_t> pixels(16 * 8, 0xFF808080u);
  const ImageRotator::Img image{pixels.data(), 16, 8, 64};
  const ProgressFunction callback = RecordProgress;
  g_progress.clear();
  g_keepGoing = true;
  // 100 degrees takes a quarter turn and then shears for the remaining 10, so the percentages of
  // both stages have to join without stepping back.
  ImageRotator::Img out = ImageRotator::AllocAndRotate(image, 0, 100, &callback);
  ASSERT_NE(out.data, nullptr);
  EXPECT_EQ(out.stride, out.width * 4);
  // The picture belongs to the caller and goes back through the policy that allocated it.
  AllocatePolicyStdNew::Free(out.data);
  ASSERT_FALSE(g_progress.empty());
  EXPECT_EQ(g_progress.front(), 0.0);  // first row of the quarter turn
  for (std::size_t i = 1; i < g_progress.size(); ++i) ASSERT_LE(g_progress[i - 1], g_progress[i]) << i;
  EXPECT_LT(g_progress.back(), 100.0);

  g_progress.clear();
  g_keepGoing = false;
  out = ImageRotator::AllocAndRotate(image, 0, 30, &callback);
  EXPECT_EQ(out.data, nullptr);
  // The refusal is honoured at once: one call, no second one, and no half-finished picture.
  EXPECT_EQ(g_progress.size(), 1u);
  // The shears called directly with angles outside +-45: near the pole of tan(angle / 2)
  // the sizes have no value and nothing is made; elsewhere a picture comes out.
  for (double angle : {180.0, -180.0, 179.99999, 170.0, 90.0, 1e300}) {
    out = ImageRotator::Rotate45(image, 0, angle, false, nullptr);
    // Free has to accept null, since 180 degrees makes no picture.
    AllocatePolicyStdNew::Free(out.data);
  }
  out = ImageRotator::Rotate45(image, 0, 180.0, false, nullptr);
  EXPECT_EQ(out.data, nullptr);
  out = ImageRotator::AllocAndRotate({nullptr, 5, 4, 20}, 0, 30, nullptr);
  EXPECT_EQ(out.data, nullptr);
  // Without pixels the result has no data either, but the width of the source is still reported.
  EXPECT_EQ(out.width, 5u);
}

TEST(GetRotateSize, BoundingBoxOfTheTurnedRectangle) {
  const struct {
    float angle, width, height;
  } cases[] = {{0, 100, 50}, {90, 50, 100}, {45, 106.066f, 106.066f}, {-30, 111.603f, 93.301f}};
  for (const auto& c : cases) {
    const SizeF s = CImageEnhance::GetRotateSize({100, 50}, c.angle);
    EXPECT_NEAR(s.width, c.width, 1e-3) << c.angle;
    EXPECT_NEAR(s.height, c.height, 1e-3) << c.angle;
  }
}

TEST(CropBitmap, RatiosRoundHalfAwayAndClamp) {
  std::vector<std::uint32_t> pixels(100);
  // The low byte is y * 10 + x, so a pixel tells where it came from.
  for (std::uint32_t i = 0; i < 100; ++i) pixels[i] = 0xFF000000u | i;
  const CColourMap32bit map = MapOf(10, 10, pixels);
  // 2.5 rounds to 3 and 7.5 to 8, with the right and bottom edges exclusive. The crop therefore
  // starts at pixel 33 and ends at 77.
  const auto quarter = CImageEnhance::CropBitmap(&map, {0.25f, 0.25f, 0.75f, 0.75f});  // (3, 3, 8, 8)
  ASSERT_TRUE(quarter);
  EXPECT_EQ(quarter->GetSize(), (SizeI{5, 5}));
  EXPECT_EQ(PixelsOf(*quarter)[0], 0xFF000000u | 33);
  EXPECT_EQ(PixelsOf(*quarter)[24], 0xFF000000u | 77);

  // -1 clamps to 0, 3 clamps to 1, and a bottom that is not a number counts as 0. The height of 0
  // still gives a picture, whereas a left edge beyond the right one gives null.
  const auto clamped = CImageEnhance::CropBitmap(&map, {-1.0f, 0.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()});
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->GetSize(), (SizeI{10, 0}));
  EXPECT_EQ(CImageEnhance::CropBitmap(&map, {0.8f, 0.0f, 0.2f, 1.0f}), nullptr);
  EXPECT_EQ(CImageEnhance::CropBitmap(nullptr, {0, 0, 1, 1}), nullptr);
  const CColourMap32bit empty;
  EXPECT_EQ(CImageEnhance::CropBitmap(&empty, {0, 0, 1, 1}), nullptr);
}

TEST(ScaleRotateAndCropImage, SizeFormChoosesTheScale) {
  const RectF whole{0, 0, 1, 1};
  // The scale brings the longer side down to the maximum or the shorter side up to the minimum. 50
  // x 2 would need 100 / 2 = 50, making it 2500 wide, so 800 / 50 = 16 is taken and the height
  // stays at 32, below the minimum.
  const struct {
    SizeI from;
    int minimum, maximum;
    SizeI to;
  } cases[] = {
      {{1000, 500}, 100, 800, {800, 400}},  // scale 0.8
      {{50, 20}, 100, 800, {250, 100}},     // scale 5
      {{50, 2}, 100, 800, {800, 32}},       // scale 16: the maximum wins over the minimum
      {{300, 200}, 100, 800, {300, 200}},   // within both: scale 1
  };
  for (const auto& c : cases) {
    const CColourMap32bit map(std::uint32_t(c.from.width), std::uint32_t(c.from.height), 0xFF204060u);
    const auto out = CImageEnhance::ScaleRotateAndCropImage(&map, 0, 0, whole, c.minimum, c.maximum);
    ASSERT_TRUE(out) << c.from.width << " x " << c.from.height;
    EXPECT_EQ(out->GetSize(), c.to) << c.from.width << " x " << c.from.height;
    EXPECT_EQ(PixelsOf(*out).back(), 0xFF204060u);
  }
  // The crop counts in the size: half the width of 1000 x 500 is 500 x 500, which fits.
  const CColourMap32bit wide(1000, 500, 0xFF204060u);
  EXPECT_EQ(CImageEnhance::ScaleRotateAndCropImage(&wide, 0, 0, {0, 0, 0.5f, 1}, 100, 800)->GetSize(),
            (SizeI{500, 500}));
}

TEST(ScaleRotateAndCropImage, StepsRunInOrderAndFallBackToTheSource) {
  const CColourMap32bit map = Numbered();
  // The crop ratios refer to the turned picture: a third of its 3 rows is 1 row, hence 2 x 1. When
  // the crop yields nothing, the result is the untouched 3 x 2 source, not the turned 2 x 3
  // picture.
  const struct {
    const char* name;
    float angle;
    RectF crop;
    float scale;
    SizeI size;
  } cases[] = {
      {"rotate", 90, {0, 0, 1, 1}, 1, {2, 3}},
      {"rotate then crop", 90, {0, 0, 1, 1.0f / 3}, 1, {2, 1}},
      {"rotate, crop, scale", 90, {0, 0, 1, 1.0f / 3}, 2, {4, 2}},
      {"crop outside", 90, {0.8f, 0, -0.6f, 1}, 1, {3, 2}},  // nothing made: the source
      {"refused scale", 0, {0, 0, 1, 1}, 0, {3, 2}},
      {"not-a-number angle", std::numeric_limits<float>::quiet_NaN(), {0, 0, 1, 1}, 1, {3, 2}},
  };
  for (const auto& c : cases) {
    const auto out = CImageEnhance::ScaleRotateAndCropImage(&map, c.angle, 0, c.crop, c.scale);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out->GetSize(), c.size) << c.name;
  }
  const auto row = CImageEnhance::ScaleRotateAndCropImage(&map, 90, 0, {0, 0, 1, 1.0f / 3}, 1);
  // This is the top row of the turned picture. Cropping before turning would have taken other
  // pixels.
  EXPECT_EQ(PixelsOf(*row), (std::vector<std::uint32_t>{0xFF000003u, 0xFF000006u}));
  EXPECT_EQ(PixelsOf(*CImageEnhance::ScaleRotateAndCropImage(&map, 0, 0, {0, 0, 1, 1}, 1)), PixelsOf(map));
  EXPECT_EQ(CImageEnhance::ScaleRotateAndCropImage(nullptr, 0, 0, {0, 0, 1, 1}, 1), nullptr);
}

}  // namespace rotate_crop_scale_test
