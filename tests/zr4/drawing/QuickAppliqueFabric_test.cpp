#include "zr4/drawing/QuickAppliqueFabric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/FabricTextures.h"
#include "zr4/drawing/AppliqueRendering.h"
#include "zr4/drawing/cairo/CairoSurfaces.h"

namespace quick_applique_fabric_test {

using namespace KyvSoftware::Zr4;
namespace Archivers = KyvSoftware::Archivers;
namespace Pictures = KyvSoftware::Graphics;

namespace {

std::vector<std::uint8_t> TextureAsPng(std::uint32_t colour, std::uint16_t fabric) {
  Pictures::CColourMap32bit map;
  Pictures::MakeTexture(map, colour, static_cast<Pictures::FabricTypes>(fabric));
  Archivers::MemoryStreamRW<> png;
  EXPECT_TRUE(Pictures::SaveAsPng(map, png, {}));
  return png.Bytes();
}

std::vector<std::uint32_t> Words(const Graphics::ICachedSurface* surface) {
  cairo_surface_t* s = Graphics::CairoSurfaceOf(surface);
  if (s == nullptr) return {};
  std::vector<std::uint32_t> out;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const std::uint32_t* row = Graphics::data(s, static_cast<unsigned>(y));
    out.insert(out.end(), row, row + cairo_image_surface_get_width(s));
  }
  return out;
}

// Every fabric kind, beside kinds out of range, in several colours.
TEST(QuickAppliqueFabric, BytesAreTheTexturesPngAndItsPictureWhatTheyDecodeTo) {
  for (const std::uint16_t fabric : {0, 1, 2, 3, 4, 5, 6, 7, 9, 600}) {
    for (const std::uint32_t colour : {0x0080FFAAu, 0x000000FFu, 0x00FFFFFFu, 0x00000000u, 0x00336699u}) {
      SCOPED_TRACE(testing::Message() << fabric << " " << std::hex << colour);
      const AppliqueImageBytes picture = QuickAppliqueFabricPicture(colour, fabric);
      ASSERT_NE(picture.Decoded(), nullptr);
      const std::vector<std::uint8_t> png = TextureAsPng(colour, fabric);
      const auto decoded = Graphics::MakeCachedCairoSurface(png.data(), png.size());
      ASSERT_NE(decoded, nullptr);
      EXPECT_EQ(Words(picture.Decoded().get()), Words(decoded.get()));
      EXPECT_EQ(*picture, png);
    }
  }
}

TEST(QuickAppliqueFabric, OneColourAndKindShareOnePictureEncodedWhenRead) {
  const AppliqueImageBytes a = QuickAppliqueFabricPicture(0x00123456u, 4);
  const AppliqueImageBytes b = QuickAppliqueFabricPicture(0x00123456u, 4);
  EXPECT_EQ(a.Decoded(), b.Decoded());
  EXPECT_FALSE(a.IsMade());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(b.IsMade());
  EXPECT_NE(QuickAppliqueFabricPicture(0x00123457u, 4).Decoded(), a.Decoded());
  EXPECT_NE(QuickAppliqueFabricPicture(0x00123456u, 5).Decoded(), a.Decoded());
}

// The realistic picture of a quick applique is the same from promised bytes, which stay
// unmade, as from the bytes themselves.
TEST(QuickAppliqueFabric, DrawingNeedsNoBytes) {
  AppliqueData promised;
  promised.appliqueType = AppliqueType::Quick;
  promised.shapes = {{{{3, 2}, true}, {{150, 10}, false}, {{140, 170}, true}, {{5, 160}, false}}};
  promised.imageType = AppliqueData::ImageType::PNG;
  promised.renderingSize = {512, 512};
  promised.position = {7, 11};
  promised.imageData = QuickAppliqueFabricPicture(0x00A0B0C0u, 2);
  AppliqueData held = promised;
  held.imageData = std::make_shared<const std::vector<std::uint8_t>>(TextureAsPng(0x00A0B0C0u, 2));
  ASSERT_FALSE(promised.imageData.IsMade());

  for (const float scale : {1.0f, 0.5f}) {
    BitmapFromDesignTransform t;
    t.sx = t.sy = scale;
    std::vector<std::uint32_t> fromPromise, fromBytes;
    LTRB promiseRect, bytesRect;
    ASSERT_TRUE(MakeImageOfAppliqueDrawing(promised, t, fromPromise, promiseRect, {}, {}));
    ASSERT_TRUE(MakeImageOfAppliqueDrawing(held, t, fromBytes, bytesRect, {}, {}));
    EXPECT_FALSE(fromPromise.empty());
    EXPECT_EQ(fromPromise, fromBytes);
    EXPECT_EQ(promiseRect.left, bytesRect.left);
    EXPECT_EQ(promiseRect.bottom, bytesRect.bottom);
  }
  EXPECT_FALSE(promised.imageData.IsMade());
}

}  // namespace
}  // namespace quick_applique_fabric_test
