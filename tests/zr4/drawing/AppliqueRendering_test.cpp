/*
 * Draws small square appliques and checks the resulting pixels, answers and hit tests. Two drawing
 * routes are exercised: MakeImageOfAppliqueDrawing fills a pixel vector of its own and reports in
 * a rect where it lies, while RenderTex composes into a buffer the caller owns. Most tests start
 * from Square(), change a few fields and probe pixels well inside or just outside the expected
 * area. PNG input has red in bits 16-23, whereas drawn pixels have red in the lowest byte, so
 * source constants and drawn pixels cannot be compared directly.
 */
#include "zr4/drawing/AppliqueRendering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FabricTextures.h"
#include "graphics/ImageIO.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/EmbSubDesign.h"

namespace applique_rendering_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using KyvSoftware::CommonTypes::PointF;

namespace {

// Straight ARGB words (alpha in bits 24-31, red in 16-23) as PNG bytes, rows from the top.
std::shared_ptr<const std::vector<std::uint8_t>> Png(unsigned w, unsigned h,
                                                     const std::vector<std::uint32_t>& pixels) {
  // The words are handed over as raw bytes, so on a little-endian machine each pixel is read as
  // blue, green, red, alpha. w * 4 is the length of one row in bytes.
  const std::vector<unsigned char> png = KyvSoftware::Graphics::MakeImageIO()->EncodedPngBytesFromARGB(
      w, h, reinterpret_cast<const unsigned char*>(pixels.data()), w * 4, false, {});
  return std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
}

// These describe the PNG source. In drawn pixels red and blue change places, which is why IsRed
// and IsBlue test channels instead of comparing with these constants.
constexpr std::uint32_t kRedARGB = 0xFFFF0000, kBlueARGB = 0xFF0000FF;

// An 8 x 8 picture: red left half, blue right half (or top and bottom).
std::shared_ptr<const std::vector<std::uint8_t>> Halves(bool leftRight) {
  std::vector<std::uint32_t> pixels(64);
  // Columns (or rows) 0 to 3 are red and 4 to 7 blue, so a picture that is mirrored or turned
  // upside down shows the wrong colour at a probed pixel.
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x) pixels[y * 8 + x] = (leftRight ? x : y) < 4 ? kRedARGB : kBlueARGB;
  return Png(8, 8, pixels);
}

// Four corners, with the first not repeated at the end. The picture is red on the left and laid at
// 40 x 40 design units, so with no scaling one of its 8 columns covers 5 pixels and the colour
// changes 20 pixels into the tile.
AppliqueData Square(AppliqueType type, float x0, float y0, float x1, float y1) {
  AppliqueData a;
  a.appliqueType = type;
  a.shapes = {{{{x0, y0}, true}, {{x1, y0}, true}, {{x1, y1}, true}, {{x0, y1}, true}}};
  a.imageType = AppliqueData::ImageType::PNG;
  a.imageData = Halves(true);
  a.renderingSize = {40, 40};
  return a;
}

// A zeroed pixel buffer with a renderer that writes into it, where design and pixel coordinates
// coincide. pixels must stay declared before renderer, because members are initialised in
// declaration order and the renderer is given the address of its storage. For the same reason the
// vector must not be resized afterwards.
struct Bitmap {
  Bitmap(int width, int height)
      : pixels(static_cast<std::size_t>(width * height), 0),
        renderer(reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, PointF{0, 0},
                 PointF{0, 0}, PointF{1, 1}) {}
  // There is no range check: x and y must lie inside the buffer.
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * renderer.width + x)];
  }
  std::vector<std::uint32_t> pixels;
  Drawing::DibPmaRenderer renderer;
};

// Channel 0 is red, 1 green, 2 blue and 3 alpha in a drawn pixel. The shift binds tighter than the
// mask: Channel(0xFF336699, 2) is 0x33.
unsigned Channel(std::uint32_t p, int k) { return p >> (8 * k) & 0xFF; }
// The margins of 55 leave room for blending between source pixels, but alpha must be exactly 255,
// so a partly covered edge pixel counts as neither red nor blue.
bool IsRed(std::uint32_t p) { return Channel(p, 0) > 200 && Channel(p, 2) < 55 && Channel(p, 3) == 255; }
bool IsBlue(std::uint32_t p) { return Channel(p, 2) > 200 && Channel(p, 0) < 55 && Channel(p, 3) == 255; }

// The pixel at (x, y) of a drawing covering rect.
std::uint32_t At(const std::vector<std::uint32_t>& pixels, const LTRB& rect, int x, int y) {
  // x and y are bitmap coordinates and may be negative when rect starts there. For rect {-1, -1,
  // 101, 101}, 102 wide, the pixel (50, 27) is at 28 * 102 + 51 = 2907. at() throws for an index
  // outside the vector, but an x past the right edge lands silently in the next row.
  return pixels.at(static_cast<std::size_t>((y - rect.top) * rect.Width() + x - rect.left));
}

// With this fabric value a cut-out draws nothing, as CutOutsShowTheFillsFabric checks. The tests
// of other applique types pass it where a fill is required but should have no effect.
const Drawing::CutOutFill kNoFabric{0x0000FF00, 0xFFFFFFFF};

}  // namespace

TEST(AppliqueRendering, OutlineCurvesPerShape) {
  AppliqueData a = Square(AppliqueType::Quick, 0, 0, 30, 30);
  // A shape without points must still get its own, empty, curve, so that curve indices keep
  // matching shape indices.
  a.shapes.push_back({});
  const auto curves = BeziersFromCardinal(a);
  ASSERT_EQ(curves.size(), 2u);
  // Three straight sides: first point and three per side.
  ASSERT_EQ(curves[0].size(), 10u);
  EXPECT_EQ(curves[0][0].x, 0.0f);
  EXPECT_EQ(curves[0][3].x, 30.0f);
  // Index 9 ends the third side at the corner (0, 30). The side back to (0, 0) is not part of the
  // curve.
  EXPECT_EQ(curves[0][9].y, 30.0f);
  EXPECT_TRUE(curves[1].empty());
}

TEST(AppliqueRendering, CutOutsShowTheFillsFabric) {
  AppliqueData a = Square(AppliqueType::CutOut, 0, 0, 300, 300);
  a.imageData.reset();  // cut-outs need no picture of their own
  std::vector<std::uint32_t> pixels;
  LTRB rect;
  // Neither value yields a fabric: the picture function answers false and RenderTex leaves the
  // buffer at zero.
  for (std::uint32_t fabric : {8u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(MakeImageOfAppliqueDrawing(a, {}, pixels, rect, {0x0000FF00, fabric}, {}));
    Bitmap b(10, 10);
    RenderTex(b.renderer, a, {}, {0x0000FF00, fabric}, {});
    EXPECT_EQ(b.pixels, std::vector<std::uint32_t>(100, 0));
  }

  // Fabric 0: the Aida texture tinted to the colour, a tile of 128 design units.
  const std::uint32_t colour = 0x00305090;
  KyvSoftware::Graphics::CColourMap32bit aida;
  // The expected tile is generated separately here, so the drawing is compared with the texture
  // itself and not with stored numbers.
  KyvSoftware::Graphics::MakeTexture(aida, colour, KyvSoftware::Graphics::FabricTypes::Aida);
  ASSERT_TRUE(MakeImageOfAppliqueDrawing(a, {}, pixels, rect, {colour, 0}, {}));
  EXPECT_EQ(rect, (LTRB{-1, -1, 301, 301}));
  // Apart from the first, the points lie in other tiles, to prove the repeat: (133, 7) must match
  // tile pixel (5, 7), and (130, 260) must match (2, 4).
  for (const auto& [x, y] : {std::pair{5, 5}, {133, 7}, {130, 260}, {250, 140}}) {
    const std::uint32_t expected = aida.GetData()[(y % 128) * 128 + x % 128];
    const std::uint32_t got = At(pixels, rect, x, y);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(Channel(got, k), Channel(expected, k), 1) << x << "," << y << " channel " << k;
  }
  // Scaled: the tiles repeat every 64 pixels.
  BitmapFromDesignTransform half;
  // 300 design units become 150 pixels and a tile of 128 becomes 64. The rect keeps its margin of
  // one pixel on each side, giving -1 to 151.
  half.sx = half.sy = 0.5f;
  ASSERT_TRUE(MakeImageOfAppliqueDrawing(a, half, pixels, rect, {colour, 0}, {}));
  EXPECT_EQ(rect, (LTRB{-1, -1, 151, 151}));
  for (const auto& [x, y] : {std::pair{3, 4}, {20, 50}, {60, 10}})
    EXPECT_EQ(At(pixels, rect, x, y), At(pixels, rect, x + 64, y + 64)) << x << "," << y;
  // Only the outline is covered.
  EXPECT_EQ(At(pixels, rect, -1, 20), 0u);
  EXPECT_EQ(Channel(At(pixels, rect, 1, 20), 3), 255u);
}

TEST(AppliqueRendering, PrintedPictureFitsCentredWithItsProportions) {
  AppliqueData a = Square(AppliqueType::Picture, 0, 0, 100, 100);
  a.imageData = Halves(false);  // red top, blue bottom
  // Twice as wide as high in a square outline, so the width decides the scale: 100 / 200 = 0.5.
  // The picture becomes 100 x 50, and the remaining 50 rows are split into 25 above and 25 below.
  a.renderingSize = {200, 100};
  std::vector<std::uint32_t> pixels;
  LTRB rect;
  ASSERT_TRUE(MakeImageOfAppliqueDrawing(a, {}, pixels, rect, kNoFabric, {}));
  EXPECT_EQ(rect, (LTRB{-1, -1, 101, 101}));
  // 100 x 50 pixels, rows 25 to 75, upright.
  EXPECT_EQ(At(pixels, rect, 50, 24), 0u);
  EXPECT_TRUE(IsRed(At(pixels, rect, 50, 27)));
  EXPECT_TRUE(IsRed(At(pixels, rect, 2, 40)));
  EXPECT_TRUE(IsBlue(At(pixels, rect, 97, 60)));
  EXPECT_TRUE(IsBlue(At(pixels, rect, 50, 73)));
  EXPECT_EQ(At(pixels, rect, 50, 76), 0u);
  EXPECT_EQ(At(pixels, rect, -1, 50), 0u);

  // Into the renderer's buffer.
  Bitmap b(120, 120);
  RenderTex(b.renderer, a, {}, kNoFabric, {});
  EXPECT_TRUE(IsRed(b.At(50, 27)));
  EXPECT_EQ(b.At(50, 80), 0u);
}

TEST(AppliqueRendering, TilesTurnClockwiseAboutThePosition) {
  AppliqueData a = Square(AppliqueType::Fabric, 0, 0, 300, 300);
  // The tile grid starts here and not at the outline's corner. Pixel x = 110 is 10 into a tile
  // (red), 130 is 30 in (blue), and 92 is at -8, which wraps to 32 (blue).
  a.position = {100, 100};
  std::vector<std::uint32_t> pixels;
  LTRB rect;
  // 8 x 8 picture in tiles of 40 pixels: red for the first 20 pixels along the tile's x.
  ASSERT_TRUE(MakeImageOfAppliqueDrawing(a, {}, pixels, rect, kNoFabric, {}));
  EXPECT_TRUE(IsRed(At(pixels, rect, 110, 120)));
  EXPECT_TRUE(IsBlue(At(pixels, rect, 130, 120)));
  EXPECT_TRUE(IsRed(At(pixels, rect, 150, 120)));  // the next tile
  EXPECT_TRUE(IsBlue(At(pixels, rect, 92, 121)));
  // 45 degrees: tile point (u, v) lies at position + (u - v, u + v) / sqrt 2.
  a.rotation = 450;
  ASSERT_TRUE(MakeImageOfAppliqueDrawing(a, {}, pixels, rect, kNoFabric, {}));
  EXPECT_TRUE(IsRed(At(pixels, rect, 92, 121)));    // (10, 20)
  EXPECT_TRUE(IsBlue(At(pixels, rect, 107, 135)));  // (30, 20)
  EXPECT_TRUE(IsRed(At(pixels, rect, 135, 135)));   // (50, 0): the next tile
}

TEST(AppliqueRendering, AColourFillsTheOutlineOpaquely) {
  AppliqueData a = Square(AppliqueType::Quick, 10, 10, 40, 40);
  Bitmap b(50, 50);
  RenderTex(b.renderer, a, {}, kNoFabric, 0x00336699u);
  // The colour argument has red in its lowest byte like the drawn pixels, so it arrives unchanged
  // apart from the alpha of 255.
  EXPECT_EQ(b.At(25, 25), 0xFF336699u);
  EXPECT_EQ(b.At(11, 39), 0xFF336699u);
  EXPECT_EQ(b.At(5, 25), 0u);
  EXPECT_EQ(b.At(45, 45), 0u);
  // Opacity scales all four channels, truncated.
  a.opacity = 0.5f;
  // A fresh buffer, because a half transparent fill would otherwise blend with the opaque one
  // drawn before.
  Bitmap c(50, 50);
  RenderTex(c.renderer, a, {}, kNoFabric, 0x00336699u);
  // 255 * 0.5 = 127.5 gives 0x7F, 0x33 gives 25 (0x19), 0x66 gives 51 (0x33) and 0x99 gives 76
  // (0x4C).
  EXPECT_EQ(c.At(25, 25), 0x7F19334Cu);
  // Still needs a picture to be drawn at all.
  a.imageData.reset();
  Bitmap d(50, 50);
  RenderTex(d.renderer, a, {}, kNoFabric, 0x00336699u);
  EXPECT_EQ(d.At(25, 25), 0u);
}

TEST(AppliqueRendering, NothingToDraw) {
  // answer is the expected return value. True does not mean that something was drawn: it can come
  // with an entirely transparent picture.
  struct Case {
    const char* what;
    AppliqueData applique;
    bool answer;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, AppliqueType type, bool answer, auto change) {
    AppliqueData a = Square(type, 0, 0, 30, 30);
    change(a);
    cases.push_back({what, a, answer});
  };
  add("printed, no rendering size", AppliqueType::Picture, true,
      [](AppliqueData& a) { a.renderingSize = {0, 0}; });
  add("printed, endless rendering size", AppliqueType::Picture, true,
      [](AppliqueData& a) { a.renderingSize = {1.0f / 0.0f, 10}; });
  add("tiles without extent", AppliqueType::Fabric, true,
      [](AppliqueData& a) { a.renderingSize = {0, 40}; });
  add("no picture type", AppliqueType::Quick, true,
      [](AppliqueData& a) { a.imageType = AppliqueData::ImageType::None; });
  add("bytes that do not decode", AppliqueType::Quick, true, [](AppliqueData& a) {
    // Parentheses matter here: ten bytes of value 7, where braces would make a vector of the two
    // bytes 10 and 7.
    a.imageData = std::make_shared<const std::vector<std::uint8_t>>(10, 7);
  });
  add("outline without points", AppliqueType::Quick, true,
      [](AppliqueData& a) { a.shapes = {{}}; });
  add("printed outline without points", AppliqueType::Picture, true,
      [](AppliqueData& a) { a.shapes = {{}}; });
  // Missing bytes are answered false, unlike bytes that are present but do not decode, which are
  // answered true.
  add("no picture bytes", AppliqueType::Fabric, false, [](AppliqueData& a) { a.imageData.reset(); });
  // Relies on 4 naming no applique type. An enumerator added with that value would need another
  // number here.
  add("unknown type", AppliqueType::Quick, false,
      [](AppliqueData& a) { a.appliqueType = static_cast<AppliqueType>(4); });
  for (const Case& c : cases) {
    // Declared inside the loop so that no pixels from an earlier case can be mistaken for this
    // one's. An empty vector passes the check below as well as an all-zero one.
    std::vector<std::uint32_t> pixels;
    LTRB rect;
    EXPECT_EQ(MakeImageOfAppliqueDrawing(c.applique, {}, pixels, rect, kNoFabric, {}), c.answer)
        << c.what;
    bool drawn = false;
    for (std::uint32_t p : pixels) drawn = drawn || p != 0;
    EXPECT_FALSE(drawn) << c.what;
    Bitmap b(40, 40);
    RenderTex(b.renderer, c.applique, {}, kNoFabric, {});
    EXPECT_EQ(b.pixels, std::vector<std::uint32_t>(1600, 0)) << c.what;
  }
}

TEST(AppliqueRendering, OnlyWhatTheBufferShowsIsDrawn) {
  // Far larger than any picture could be: the part in the buffer is drawn all the same.
  AppliqueData a = Square(AppliqueType::Quick, -1e6f, -1e6f, 1e6f, 1e6f);
  // The outline is two million units on a side, so a bitmap of the whole would need 4e12 pixels.
  // Just the 30 x 20 in the buffer may be worked on.
  Bitmap b(30, 20);
  RenderTex(b.renderer, a, {}, kNoFabric, 0x00112233u);
  EXPECT_EQ(b.pixels, std::vector<std::uint32_t>(600, 0xFF112233u));
  // The printed picture likewise, cut at the buffer's top left: the pixels of the whole.
  AppliqueData printed = Square(AppliqueType::Picture, -50, -50, 50, 50);
  printed.imageData = Halves(false);
  printed.renderingSize = {100, 100};
  std::vector<std::uint32_t> whole;
  LTRB rect;
  ASSERT_TRUE(MakeImageOfAppliqueDrawing(printed, {}, whole, rect, kNoFabric, {}));
  Bitmap c(30, 30);
  RenderTex(c.renderer, printed, {}, kNoFabric, {});
  // Exact equality: cutting the picture at the buffer's edge must not shift the positions at which
  // it is sampled.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(c.At(x, y), At(whole, rect, x, y)) << x << "," << y;
  // Keeps the comparison from passing on two blank pictures. The halves meet at y = 0, so the
  // visible quarter is blue.
  EXPECT_TRUE(IsBlue(c.At(20, 20)));
}

TEST(AppliqueRendering, HitTestWithTolerance) {
  const AppliqueData a = Square(AppliqueType::Quick, 0, 0, 100, 100);
  const float tolerance = 10;
  struct Case {
    float x, y;
    bool hit;
  };
  // The tolerance of 10 widens the outline on all sides: 104 is 4 outside and hits, 115 is 15
  // outside and misses. The corner point (104, 104) is about 5.7 away and hits.
  const Case cases[] = {{50, 50, true},   {104, 50, true},  {115, 50, false},
                        {50, -4, true},   {50, -15, false}, {104, 104, true},
                        {-15, -15, false}};
  for (const Case& c : cases) EXPECT_EQ(HitTestApplique(a, c.x, c.y, tolerance), c.hit) << c.x << "," << c.y;
  AppliqueData line = a;
  line.shapes = {{{{0, 0}, true}, {{100, 0}, true}}};
  // Two points enclose no area, so even a point exactly on the line misses, whatever the
  // tolerance.
  EXPECT_FALSE(HitTestApplique(line, 50, 0, tolerance));
}

TEST(AppliqueRendering, PreparedPicturesAreDecodedOnceAndReused) {
  CEmbSubDesign design;
  design.AddColourStitch(MakeEmbThread(1, 2, 3, 40, kMaterialRayon, "M", "1", "N"), {0, 0});
  auto good = std::make_unique<AppliqueData>(Square(AppliqueType::Quick, 0, 0, 30, 30));
  auto bad = std::make_unique<AppliqueData>(Square(AppliqueType::Quick, 0, 0, 30, 30));
  bad->imageData = std::make_shared<const std::vector<std::uint8_t>>(4, 1);
  // Kept just to compare addresses later. It must not be dereferenced after the setup call, which
  // replaces the payload it points to.
  const AppliqueData* before = good.get();
  design.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Applique, true, true, std::move(good)));
  design.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Applique, true, true, std::move(bad)));
  Zr4::Graphics::SetupImageSurfacesInAppliqueDatas(design);

  std::vector<const AppliqueData*> appliques;
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    // The cast gives null for stitches that carry no applique, such as the colour stitch. The
    // collected pointers belong to the design's stitches and hold as long as the design is left
    // unchanged.
    if (const auto* a = dynamic_cast<const AppliqueData*>(s.payload.get())) appliques.push_back(a);
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  ASSERT_EQ(appliques.size(), 2u);
  EXPECT_NE(appliques[0], before);  // replaced by a prepared clone
  {
    // imageSurfaces is read under its lock, and the braces release it before the drawing below.
    std::lock_guard guard(appliques[0]->imageSurfacesLock);
    ASSERT_EQ(appliques[0]->imageSurfaces.count(kCachedAppliqueImage), 1u);
    EXPECT_TRUE(appliques[0]->imageSurfaces.at(kCachedAppliqueImage));
  }
  {
    std::lock_guard guard(appliques[1]->imageSurfacesLock);
    // A failed decode leaves an entry holding null. That tells "tried and failed" apart from "not
    // prepared", where the entry is missing.
    ASSERT_EQ(appliques[1]->imageSurfaces.count(kCachedAppliqueImage), 1u);
    EXPECT_FALSE(appliques[1]->imageSurfaces.at(kCachedAppliqueImage));
  }
  // The decoded picture wins over a colour; without one the colour shows.
  Bitmap b(40, 40);
  // An applique that was not prepared shows the colour instead, as in
  // AColourFillsTheOutlineOpaquely.
  RenderTex(b.renderer, *appliques[0], {}, kNoFabric, 0x00336699u);
  EXPECT_TRUE(IsRed(b.At(5, 15)));
  Bitmap c(40, 40);
  RenderTex(c.renderer, *appliques[1], {}, kNoFabric, 0x00336699u);
  EXPECT_EQ(c.At(5, 15), 0xFF336699u);
}

TEST(AppliqueRendering, RealisticPicturesShowAppliquesUnderTheStitches) {
  CEmbSubDesign design;
  design.AddColourStitch(MakeEmbThread(0, 255, 0, 40, kMaterialRayon, "M", "1", "N"), {0, 0});
  design.AddStitch(CEmbStitch({0, 0}, EmbStitchType::Applique, true, true,
                              std::make_unique<AppliqueData>(Square(AppliqueType::Quick, 0, 0, 40, 40))));
  design.AddStitch(CEmbStitch({40, 0}, EmbStitchType::Normal));
  std::vector<std::uint32_t> pixels;
  BitmapFromDesignTransform t;
  const auto params = Drawing::EmbStitchDrawingParams::Make3D({}, -1.0f, 0, nullptr);
  // The function chooses the scale and offset itself and reports them in t, which the probes below
  // need to find design points in the picture.
  KyvSoftware::Make3dBitmapFromDesigns(design, params, 100, 100, pixels, 0, &t);
  const auto at = [&](float x, float y) {
    return pixels[static_cast<std::size_t>(static_cast<int>(y * t.sy + t.oy) * 100 +
                                           static_cast<int>(x * t.sx + t.ox))];
  };
  EXPECT_TRUE(IsRed(at(8, 30)));
  EXPECT_TRUE(IsBlue(at(30, 30)));
  EXPECT_EQ(at(-1.5f, 30), 0u);  // beside the outline
  // The stitch along the top edge lies over the fabric.
  EXPECT_FALSE(IsRed(at(8, 0)));
  EXPECT_NE(at(8, 0), 0u);
}

// The applique's picture laid as Cairo drew it paints the renderer's rows as the picture in
// the map's order does: tiled, printed, cut-out and coloured appliques, turned, half
// transparent, over a partly painted buffer and partly outside it.
TEST(AppliqueRendering, PicturesLaidInCairosOrderPaintAsInTheMapsOrder) {
  struct Case {
    AppliqueType type;
    float x0, y0, x1, y1;
    std::int16_t rotation;
    float opacity;
    bool colour;
  };
  const Case cases[] = {
      {AppliqueType::Fabric, 2, 3, 40, 30, 0, 1.0f, false},   {AppliqueType::Fabric, -10, -5, 30, 70, 450, 0.6f, false},
      {AppliqueType::Quick, 5, 5, 60, 45, 1200, 1.0f, false}, {AppliqueType::Picture, 3, 1, 50, 36, 0, 1.0f, false},
      {AppliqueType::Picture, 20, 10, 90, 80, 0, 0.3f, false}, {AppliqueType::CutOut, 0, 0, 44, 44, 300, 1.0f, false},
      {AppliqueType::Fabric, 4, 4, 33, 21, 0, 0.8f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    AppliqueData a = Square(c.type, c.x0, c.y0, c.x1, c.y1);
    a.rotation = c.rotation;
    a.opacity = c.opacity;
    const Drawing::CutOutFill fill{0x00336699u, 2};
    const optional<unsigned> colour = c.colour ? optional<unsigned>(0x00A0C0E0u) : optional<unsigned>();
    // Each case runs unscaled and then at half size shifted by 3 pixels.
    for (const BitmapFromDesignTransform& t : {BitmapFromDesignTransform{}, [] {
           BitmapFromDesignTransform half;
           half.sx = half.sy = 0.5f;
           half.ox = 3.0f;
           return half;
         }()}) {
      Bitmap plain(64, 48), laid(64, 48);
      // Both buffers start with the same mix of transparent, half transparent and opaque pixels,
      // since blending depends on what lies below. The half transparent value is premultiplied,
      // with no channel above its alpha of 0x80. The largest i, 3071, is too small to carry into
      // the alpha byte.
      for (std::size_t i = 0; i < plain.pixels.size(); ++i)
        plain.pixels[i] = laid.pixels[i] = i % 5 == 0 ? 0u : i % 5 == 1 ? 0x80402010u : 0xFF102030u + static_cast<std::uint32_t>(i);
      std::vector<std::uint32_t> pixels;
      LTRB rect{};
      if (MakeImageOfAppliqueDrawing(a, t, pixels, rect, fill, colour)) {
        // Rows are passed even where they lie outside the 64 x 48 buffer, as with the outline
        // starting at (-10, -5), so the renderer's clipping is part of the comparison.
        for (int y = rect.top; y < rect.bottom; ++y)
          plain.renderer.SetPixelRow255_PMA(rect.left, rect.Width(),
                                            pixels.data() + static_cast<std::size_t>((y - rect.top) * rect.Width()), y);
      }
      const AppliqueImage image = MakeAppliqueImage(64, 48, a, t, fill, colour);
      LayAppliqueImage(laid.renderer, image);
      // Without this check, a case in which neither route drew anything would pass unnoticed.
      EXPECT_TRUE(image.made);
      ASSERT_EQ(laid.pixels, plain.pixels);
    }
  }
}

}  // namespace applique_rendering_test
