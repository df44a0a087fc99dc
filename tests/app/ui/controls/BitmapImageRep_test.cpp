/*
 * Checks the wrapping of a 32-bit colour map as a QImage without copying its pixels. The image
 * holds a share in the map, so the map must live until the last copy of the image is gone. The
 * map's alpha state decides between the premultiplied and the straight format, and the colour
 * space is tagged only when asked for.
 */
#include "ui/controls/BitmapImageRep.h"

#include <gtest/gtest.h>

#include <memory>

#include <QColorSpace>

namespace bitmap_image_rep_test {

namespace {

using KyvSoftware::EBitmapImageRepColorspace;
using KyvSoftware::MakeBitmapImageRepOnCm32;
using KyvSoftware::Graphics::CColourMap32bit;

TEST(BitmapImageRepTest, TheImageSharesAndKeepsTheMapsPixels) {
  auto map = std::make_shared<CColourMap32bit>(3, 2, 0xFF0000FFu);  // red, alpha 255
  // Index 5 is column 2 of row 1, since 1 * 3 + 2 = 5. Premultiplying turns green 128 into about
  // 64, and reading it back gives 127 or 128, hence the tolerance further down.
  map->GetData()[5] = 0x80008000u;                                    // green at half alpha
  map->ConvertToPremultipliedAlpha();
  const std::uint32_t* pixels = map->GetData();
  // A weak pointer watches the map without keeping it alive, and has to be taken before the map is
  // moved away.
  std::weak_ptr<CColourMap32bit> alive = map;
  QImage image = MakeBitmapImageRepOnCm32(std::move(map), EBitmapImageRepColorspace::sRGB);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(pixels));
  EXPECT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
  EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
  const QColor half = image.pixelColor(2, 1);
  EXPECT_EQ(half.alpha(), 0x80);
  EXPECT_NEAR(half.green(), 0x80, 2);
  EXPECT_EQ(half.red(), 0);
  EXPECT_FALSE(alive.expired());
  QImage copy = image;
  image = QImage();
  EXPECT_FALSE(alive.expired());
  copy = QImage();
  EXPECT_TRUE(alive.expired());
}

TEST(BitmapImageRepTest, StraightMapsAreUntaggedOnRequestAndEmptyOnesGiveNoImage) {
  auto map = std::make_shared<CColourMap32bit>(1, 1, 0x80FF0000u);  // blue at half alpha, straight
  const QImage image = MakeBitmapImageRepOnCm32(map, EBitmapImageRepColorspace::Untagged);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
  EXPECT_FALSE(image.colorSpace().isValid());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 255, 0x80));
  EXPECT_TRUE(MakeBitmapImageRepOnCm32(std::make_shared<CColourMap32bit>(), EBitmapImageRepColorspace::sRGB).isNull());
  EXPECT_TRUE(MakeBitmapImageRepOnCm32(nullptr, EBitmapImageRepColorspace::sRGB).isNull());
}

}  // namespace

}  // namespace bitmap_image_rep_test
