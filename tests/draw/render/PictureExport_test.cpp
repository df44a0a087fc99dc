#include "draw/render/PictureExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/render/Brush.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/RecordingContext.h"
#include "draw/render/RenderTestSupport.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

namespace picture_export_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;
using RenderTest::FilledRect;
using RenderTest::PixelAt;

namespace {

constexpr std::uint32_t kBluePixel = 0xffff0000;  // the fill 0xff0000ff as a map pixel

// Fully transparent rows and columns at each edge.
struct Edges {
  int left = 0, top = 0, right = 0, bottom = 0;
};

Edges ClearEdges(const CColourMap32bit& map) {
  const SizeI size = map.GetSize();
  const auto rowClear = [&](int y) {
    for (int x = 0; x < size.width; ++x)
      if (RenderTest::Painted(map, x, y)) return false;
    return true;
  };
  const auto columnClear = [&](int x) {
    for (int y = 0; y < size.height; ++y)
      if (RenderTest::Painted(map, x, y)) return false;
    return true;
  };
  Edges e;
  while (e.top < size.height && rowClear(e.top)) ++e.top;
  while (e.bottom < size.height && rowClear(size.height - 1 - e.bottom)) ++e.bottom;
  while (e.left < size.width && columnClear(e.left)) ++e.left;
  while (e.right < size.width && columnClear(size.width - 1 - e.right)) ++e.right;
  return e;
}

PointF Mapped(const PixelToDrawing& f, float x, float y) {
  f(x, y);
  return {x, y};
}

std::unique_ptr<CColourMap32bit> Decoded(const std::vector<unsigned char>& bytes, float* dpi = nullptr) {
  KyvSoftware::Graphics::DIB_ARGB dib;
  if (!KyvSoftware::Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(),
                                                                          static_cast<unsigned>(bytes.size()), dib))
    return nullptr;
  if (dpi != nullptr) *dpi = dib.xDpi;
  return KyvSoftware::Graphics::Cm32FromDIB(std::move(dib));
}

// A drawing of one filled rectangle 100 x 40 at (0, 0).
struct OneRect {
  OneRect() { root.ChildAdd(FilledRect(0, 0, 100, 40)); }
  CRoot root;
};

}  // namespace

TEST(PictureExport, WithoutMarginTrimsToTheContent) {
  OneRect d;
  ExportAsPNGOptions options;
  options.dpi = 254.0f;  // one pixel per drawing unit
  for (const auto& margin : {KyvSoftware::optional<SizeI>(), KyvSoftware::optional<SizeI>(SizeI{0, 0}),
                             KyvSoftware::optional<SizeI>(SizeI{-1, 3})}) {
    options.margin = margin;
    const auto r = ExportAsPNG(&d.root, options);
    ASSERT_TRUE(r.has_value());
    ASSERT_NE(r->bitmap, nullptr);
    // The rectangle lies on whole pixels, so the trim is exact.
    EXPECT_EQ(r->bitmap->GetSize(), (SizeI{100, 40}));
    EXPECT_EQ(PixelAt(*r->bitmap, 0, 0), kBluePixel);
    EXPECT_EQ(PixelAt(*r->bitmap, 99, 39), kBluePixel);
    EXPECT_TRUE(r->fileBytes.empty());
    // The trimmed picture's corners are the drawing's corners.
    const PointF topLeft = Mapped(r->pixelToDrawing, 0, 0);
    const PointF bottomRight = Mapped(r->pixelToDrawing, 100, 40);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    EXPECT_FLOAT_EQ(bottomRight.x, 100);
    EXPECT_FLOAT_EQ(bottomRight.y, 40);
  }
}

TEST(PictureExport, FirstAttemptIsFiftyPixelsLargerAndCentred) {
  // A fill nobody sees leaves the bitmap clear, so nothing is trimmed.
  CRoot root;
  root.ChildAdd(FilledRect(10, 20, 100, 40, 0x00ff0000));
  ExportAsPNGOptions options;
  options.dpi = 254.0f;
  const auto r = ExportAsPNG(&root, options);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->bitmap->GetSize(), (SizeI{150, 90}));
  EXPECT_TRUE(RenderTest::AllClear(*r->bitmap));
  const PointF topLeft = Mapped(r->pixelToDrawing, 0, 0);
  EXPECT_FLOAT_EQ(topLeft.x, 10 - 25);
  EXPECT_FLOAT_EQ(topLeft.y, 20 - 25);
}

TEST(PictureExport, MarginLeavesThatManyClearPixelsAroundTheContent) {
  OneRect d;
  ExportAsPNGOptions options;
  options.dpi = 150.0f;
  options.margin = SizeI{1, 1};
  const auto r = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(r.has_value());
  const Edges e = ClearEdges(*r->bitmap);
  EXPECT_EQ(e.left, 1);
  EXPECT_EQ(e.top, 1);
  EXPECT_EQ(e.right, 1);
  EXPECT_EQ(e.bottom, 1);
  // 100 x 40 units at 150 dpi: 59.06 x 23.62 pixels, edges antialiased.
  const SizeI size = r->bitmap->GetSize();
  EXPECT_NEAR(size.width, 59.06 + 2, 1.5);
  EXPECT_NEAR(size.height, 23.62 + 2, 1.5);
  // The mapping covers what the picture shows: the content lies within a pixel of it.
  const float s = 150.0f / 254.0f;
  const PointF topLeft = Mapped(r->pixelToDrawing, 0, 0);
  const PointF bottomRight = Mapped(r->pixelToDrawing, static_cast<float>(size.width), static_cast<float>(size.height));
  EXPECT_NEAR(topLeft.x, -1 / s, 1 / s);
  EXPECT_NEAR(topLeft.y, -1 / s, 1 / s);
  EXPECT_NEAR(bottomRight.x, 100 + 1 / s, 1 / s);
  EXPECT_NEAR(bottomRight.y, 40 + 1 / s, 1 / s);
}

TEST(PictureExport, LargerMarginsNeedMoreAttempts) {
  OneRect d;
  ExportAsPNGOptions options;
  options.dpi = 254.0f;
  for (int m : {3, 10, 20}) {
    options.margin = SizeI{m, m};
    const auto r = ExportAsPNG(&d.root, options);
    ASSERT_TRUE(r.has_value()) << m;
    EXPECT_EQ(r->bitmap->GetSize(), (SizeI{100 + 2 * m, 40 + 2 * m})) << m;
    const Edges e = ClearEdges(*r->bitmap);
    EXPECT_EQ(e.left, m);
    EXPECT_EQ(e.bottom, m);
    EXPECT_FLOAT_EQ(Mapped(r->pixelToDrawing, static_cast<float>(m), static_cast<float>(m)).x, 0);
  }
}

TEST(PictureExport, TrimThatShrinksOneAxisOnlyIsNotMade) {
  // At 254 dpi a margin of (5, 1) gives 10 and 6 extra pixels: the content already sits
  // exactly 5 pixels from the left and right, so only the height could shrink.
  OneRect d;
  ExportAsPNGOptions options;
  options.dpi = 254.0f;
  options.margin = SizeI{5, 1};
  const auto r = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->bitmap->GetSize(), (SizeI{110, 46}));
  const Edges e = ClearEdges(*r->bitmap);
  EXPECT_EQ(e.left, 5);
  EXPECT_EQ(e.right, 5);
  EXPECT_EQ(e.top, 3);
  EXPECT_EQ(e.bottom, 3);
  const PointF topLeft = Mapped(r->pixelToDrawing, 0, 0);
  EXPECT_FLOAT_EQ(topLeft.x, -5);
  EXPECT_FLOAT_EQ(topLeft.y, -3);
}

TEST(PictureExport, ContentStillOnTheEdgeAfterThreeAttemptsFails) {
  // The miter of a sharp corner reaches far beyond the box, which only counts half the
  // line width.
  CRoot root;
  auto spike = MakeKyvCurvePath();
  const PointF points[3] = {{0, 0}, {100, 0}, {0, 25}};
  const int corners[3] = {1, 1, 1};
  spike->AddCurve(points, corners, 3);
  spike->GetLine().m_width = 10;
  spike->GetLine().m_join = 3;
  root.ChildAdd(std::shared_ptr<CNode>(std::move(spike)));
  ExportAsPNGOptions options;
  options.dpi = 254.0f;
  options.margin = SizeI{1, 1};
  EXPECT_FALSE(ExportAsPNG(&root, options).has_value());
  // Without a margin nothing is required of the edges.
  options.margin.reset();
  EXPECT_TRUE(ExportAsPNG(&root, options).has_value());
}

TEST(PictureExport, NodeInsideATreeIsPicturedWhereItSits) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(200, 300));
  auto rect = FilledRect(0, 0, 100, 40);
  group->ChildAdd(rect);
  root.ChildAdd(group);
  ExportAsPNGOptions options;
  options.dpi = 254.0f;
  const auto r = ExportAsPNG(rect.get(), options);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->bitmap->GetSize(), (SizeI{100, 40}));
  const PointF topLeft = Mapped(r->pixelToDrawing, 0, 0);
  EXPECT_FLOAT_EQ(topLeft.x, 200);
  EXPECT_FLOAT_EQ(topLeft.y, 300);
}

// Twice the top of a shape this far up passes the float range, where the top does not:
// the picture's corners still map to points of the drawing.
TEST(PictureExport, AShapeNearTheFloatRangeMapsToFiniteCorners) {
  for (const float top : {-2e38f, 2e38f}) {
    CRoot root;
    root.ChildAdd(FilledRect(0, top, 100, 40));
    ExportAsPNGOptions options;
    options.margin = SizeI{2, 2};
    const auto r = ExportAsPNG(&root, options);
    ASSERT_TRUE(r.has_value()) << top;
    const SizeI size = r->bitmap->GetSize();
    for (const PointF corner : {Mapped(r->pixelToDrawing, 0, 0),
                                Mapped(r->pixelToDrawing, static_cast<float>(size.width),
                                       static_cast<float>(size.height))}) {
      EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y)) << top << ": " << corner.x << ", " << corner.y;
    }
  }
}

TEST(PictureExport, BackgroundColoursEveryTransparentPixel) {
  OneRect d;
  ExportAsPNGOptions options;
  options.dpi = 254.0f;
  options.margin = SizeI{3, 3};
  options.background = 0x1200ff00u;  // green; the top byte is not used
  options.makeFileBytes = true;
  const auto r = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(r.has_value());
  const SizeI size = r->bitmap->GetSize();
  ASSERT_EQ(size, (SizeI{106, 46}));
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      const bool inside = x >= 3 && x < 103 && y >= 3 && y < 43;
      ASSERT_EQ(PixelAt(*r->bitmap, x, y), inside ? kBluePixel : 0xff00ff00u) << x << "," << y;
    }
  // The file holds the same picture and the resolution.
  float dpi = 0;
  const auto decoded = Decoded(r->fileBytes, &dpi);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(RenderTest::PixelAt(*decoded, 0, 0), 0xff00ff00u);
  EXPECT_EQ(RenderTest::PixelAt(*decoded, 50, 20), kBluePixel);
  EXPECT_NEAR(dpi, 254.0f, 0.1f);
}

TEST(PictureExport, JpegQualityTable) {
  using Q = KyvSoftware::optional<std::int64_t>;
  using P = KyvSoftware::optional<std::uint8_t>;
  const struct {
    Q option;
    P percent;
  } cases[] = {{Q(0), P(60)}, {Q(1), P(80)}, {Q(2), P(100)}, {Q(7), P()}, {Q(-1), P()}, {Q(), P()}};
  for (const auto& c : cases) EXPECT_EQ(JpegQualityPercent(c.option), c.percent) << c.option.value_or(99);
}

TEST(PictureExport, JpegIsLaidOverWhiteOrTheBackground) {
  OneRect d;
  ExportAsJPGOptions options;
  options.dpi = 254.0f;
  options.margin = SizeI{8, 8};
  options.jpegQuality = std::int64_t{2};
  const auto white = ExportAsJPG(&d.root, options);
  ASSERT_TRUE(white.has_value());
  const auto decoded = Decoded(white->fileBytes);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->GetSize(), (SizeI{116, 56}));
  const auto near = [](std::uint32_t pixel, std::uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((pixel >> shift) & 0xff) - int((expected >> shift) & 0xff)) > 8) return false;
    return true;
  };
  EXPECT_PRED2(near, PixelAt(*decoded, 1, 1), 0xffffffffu);
  EXPECT_PRED2(near, PixelAt(*decoded, 58, 28), kBluePixel);
  EXPECT_FLOAT_EQ(Mapped(white->pixelToDrawing, 8, 8).x, 0);

  options.background = 0x0000ff00u;
  const auto green = ExportAsJPG(&d.root, options);
  ASSERT_TRUE(green.has_value());
  const auto decodedGreen = Decoded(green->fileBytes);
  ASSERT_NE(decodedGreen, nullptr);
  EXPECT_PRED2(near, PixelAt(*decodedGreen, 1, 1), 0xff00ff00u);

  // Lower quality, smaller file.
  options.jpegQuality = std::int64_t{0};
  const auto low = ExportAsJPG(&d.root, options);
  ASSERT_TRUE(low.has_value());
  EXPECT_LT(low->fileBytes.size(), green->fileBytes.size());
}

TEST(PictureExport, NothingToPictureFails) {
  CRoot empty;
  auto group = std::make_shared<CGroup>();
  empty.ChildAdd(group);
  ExportAsPNGOptions png;
  png.makeFileBytes = true;
  EXPECT_FALSE(ExportAsPNG(&empty, png).has_value());
  EXPECT_FALSE(ExportAsPNG(group.get(), png).has_value());
  EXPECT_FALSE(ExportAsPNG(nullptr, png).has_value());
  EXPECT_FALSE(ExportAsJPG(&empty, {}).has_value());

  OneRect d;
  for (float dpi : {0.0f, -72.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
    png.dpi = dpi;
    EXPECT_FALSE(ExportAsPNG(&d.root, png).has_value()) << dpi;
  }
  // A margin too large for a bitmap side.
  png.dpi = 72.0f;
  png.margin = SizeI{std::numeric_limits<std::int32_t>::max(), 1};
  EXPECT_FALSE(ExportAsPNG(&d.root, png).has_value());
}

TEST(PictureExport, DefaultResolutionIs72Dpi) {
  OneRect d;
  ExportAsPNGOptions options;
  options.makeFileBytes = true;
  const auto r = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(r.has_value());
  // 10 mm at 72 dpi: 28.35 pixels, edges antialiased.
  EXPECT_NEAR(r->bitmap->GetSize().width, 28.35, 1.5);
  float dpi = 0;
  ASSERT_NE(Decoded(r->fileBytes, &dpi), nullptr);
  EXPECT_NEAR(dpi, 72.0f, 0.1f);
}

// Beyond the pixel budget the picture is made at the highest resolution within it, the
// mapping following; within the budget it is the picture made without one.
TEST(PictureExport, APixelBudgetLowersTheResolutionOfLargePicturesOnly) {
  OneRect d;
  ExportAsPNGOptions options;
  options.dpi = 254.0f;  // a pixel a unit: 100 x 40 and the margin
  options.margin = SizeI{1, 1};
  const auto plain = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(plain.has_value());
  options.pixelBudget = 1000000;
  const auto roomy = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(roomy.has_value());
  ASSERT_EQ(roomy->bitmap->GetSize(), plain->bitmap->GetSize());
  EXPECT_EQ(Mapped(roomy->pixelToDrawing, 0, 0), Mapped(plain->pixelToDrawing, 0, 0));
  const SizeI size = plain->bitmap->GetSize();
  for (int i = 0; i < size.width * size.height; ++i)
    ASSERT_EQ(roomy->bitmap->GetData()[i], plain->bitmap->GetData()[i]) << i;

  // The tries render with up to 24 pixels of room around the content: (w + 24) x (h + 24)
  // keeps within 5000.
  options.pixelBudget = 5000;
  const auto coarse = ExportAsPNG(&d.root, options);
  ASSERT_TRUE(coarse.has_value());
  const SizeI small = coarse->bitmap->GetSize();
  EXPECT_LE(std::int64_t{small.width + 22} * (small.height + 22), 5000);
  EXPECT_GT(small.width, 60);
  EXPECT_NEAR(static_cast<float>(small.width - 2) / static_cast<float>(small.height - 2), 2.5f, 0.2f);
  // Corner to corner, the picture still spans the rectangle and a pixel around it.
  const float pixel = 100.0f / static_cast<float>(small.width - 2);
  const PointF topLeft = Mapped(coarse->pixelToDrawing, 0, 0);
  const PointF bottomRight = Mapped(coarse->pixelToDrawing, static_cast<float>(small.width), static_cast<float>(small.height));
  EXPECT_NEAR(topLeft.x, -pixel, pixel);
  EXPECT_NEAR(topLeft.y, -pixel, pixel);
  EXPECT_NEAR(bottomRight.x, 100 + pixel, pixel);
  EXPECT_NEAR(bottomRight.y, 40 + pixel, pixel);
  EXPECT_EQ(PixelAt(*coarse->bitmap, small.width / 2, small.height / 2), kBluePixel);

  // Not even the room fits.
  options.pixelBudget = 500;
  EXPECT_FALSE(ExportAsPNG(&d.root, options).has_value());
}

TEST(PictureExport, PictureSizeInPixelsCountsTheMargin) {
  OneRect d;
  EXPECT_EQ(PictureSizeInPixels(&d.root, 254.0f, SizeI{1, 1}), (KyvSoftware::optional<SizeI>(SizeI{102, 42})));
  EXPECT_EQ(PictureSizeInPixels(&d.root, 2540.0f, SizeI{0, 0}), (KyvSoftware::optional<SizeI>(SizeI{1000, 400})));
  CRoot empty;
  EXPECT_FALSE(PictureSizeInPixels(&empty, 254.0f, SizeI{1, 1}).has_value());
  EXPECT_FALSE(PictureSizeInPixels(&d.root, 1e30f, SizeI{1, 1}).has_value());
}

}  // namespace picture_export_test

namespace picture_export_test {

// Antialiased fills, curves and lines of every kind of width spread over many rows,
// groups holding some: a picture tall enough to be drawn in bands on several cores.
std::unique_ptr<CRoot> TallDrawing() {
  auto root = std::make_unique<CRoot>();
  auto group = std::make_shared<CGroup>();
  for (int k = 0; k < 240; ++k) {
    const float x = static_cast<float>(37 * (k % 23)) * 1.13f;
    const float y = static_cast<float>(k) * 8.37f + 0.031f * static_cast<float>(k % 7);
    const Color colour = 0x80000000u + 0x7F000000u * static_cast<Color>(k % 2) + 0x010305u * static_cast<Color>(k);
    auto rect = FilledRect(x, y, 9.05f + static_cast<float>(k % 5) * 1.31f, 4.125f, colour);
    if (k % 3 == 0) {
      rect->GetLine().m_visible = true;
      rect->GetLine().m_width = static_cast<float>(k % 4) * 1.3f;  // none, thin and wide
      rect->GetLine().m_colour = 0xFF102030u + static_cast<Color>(k);
    }
    if (k % 4 == 1)
      group->ChildAdd(rect);
    else
      root->ChildAdd(rect);
    // A smooth closed curve and an open one crossing the rows between the rectangles.
    auto curve = MakeKyvCurvePath();
    const PointF points[5] = {{x + 12, y}, {x + 26, y + 7}, {x + 19, y + 19}, {x + 10, y + 9.5f}, {x + 12, y}};
    const int smooth[5] = {1, 0, 0, 0, 1};
    curve->AddCurve(points, smooth, k % 2 == 0 ? 5 : 4);
    curve->GetFill().m_colour = 0xFF00A000u + static_cast<Color>(k % 200);
    curve->GetLine().m_visible = k % 2 == 1;
    curve->GetLine().m_width = 0.4f + static_cast<float>(k % 3) * 0.8f;
    root->ChildAdd(std::shared_ptr<CKyvCurvePath>(std::move(curve)));
  }
  root->ChildAdd(group);
  return root;
}

// Drawn in bands, one a core, the picture is the one drawn whole, pixel for pixel, at
// resolutions whose pixels fall anywhere on the drawing's units, with and without margin.
TEST(PictureExport, BandsOnTheCoresDrawThePictureDrawnWhole) {
  const std::unique_ptr<CRoot> root = TallDrawing();
  for (const float dpi : {150.0f, 97.3f}) {
    for (const bool margin : {false, true}) {
      SCOPED_TRACE(::testing::Message() << dpi << (margin ? " with margin" : ""));
      ExportAsPNGOptions options;
      options.dpi = dpi;
      if (margin) options.margin = SizeI{1, 1};
      const auto drawn = [&](unsigned cores) {
        const KyvSoftware::SharedThreadsScope pool(cores);
        return ExportAsPNG(root.get(), options);
      };
      const auto whole = drawn(1);
      ASSERT_TRUE(whole.has_value());
      const SizeI size = whole->bitmap->GetSize();
      ASSERT_GE(size.height, 2 * 256);
      const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
      // Not an empty picture, and antialiased: more colours than the drawing has.
      std::vector<std::uint32_t> colours(whole->bitmap->GetData(), whole->bitmap->GetData() + count);
      std::sort(colours.begin(), colours.end());
      EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 1000) << size.width << " x " << size.height;
      for (const unsigned cores : {2u, 3u, 4u}) {
        SCOPED_TRACE(cores);
        const auto banded = drawn(cores);
        ASSERT_TRUE(banded.has_value());
        ASSERT_EQ(banded->bitmap->GetSize(), size);
        EXPECT_EQ(std::memcmp(whole->bitmap->GetData(), banded->bitmap->GetData(), count * sizeof(std::uint32_t)), 0);
        float x0 = 3, y0 = 5, x1 = 3, y1 = 5;
        whole->pixelToDrawing(x0, y0);
        banded->pixelToDrawing(x1, y1);
        EXPECT_EQ(x0, x1);
        EXPECT_EQ(y0, y1);
      }
    }
  }
}

// A large picture's memory may come from a kept store that still holds the pixels its last
// user left: the picture is still the one drawn whole on one core into fresh memory.
TEST(PictureExport, PicturesInAStoreOfOtherPixelsAreThoseInFreshMemory) {
  const std::unique_ptr<CRoot> root = TallDrawing();
  for (const bool margin : {false, true}) {
    SCOPED_TRACE(margin ? "with margin" : "");
    ExportAsPNGOptions options;
    options.dpi = 300.0f;
    if (margin) options.margin = SizeI{1, 1};
    const auto drawn = [&](unsigned cores) {
      const KyvSoftware::SharedThreadsScope pool(cores);
      return ExportAsPNG(root.get(), options);
    };
    KyvSoftware::KeptMemory::ReleaseAll();
    const auto fresh = drawn(1);
    ASSERT_TRUE(fresh.has_value());
    const SizeI size = fresh->bitmap->GetSize();
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    ASSERT_GE(count * sizeof(std::uint32_t), KyvSoftware::kLargePagesFrom);
    for (const unsigned cores : {1u, 2u, 4u}) {
      for (const std::uint32_t left : {0xFFFFFFFFu, 0x80FF00FFu, 0x00FFFFFFu}) {
        SCOPED_TRACE(::testing::Message() << cores << " cores over " << std::hex << left);
        {
          // The picture's whole store, as drawn, given back full of another picture's pixels.
          auto earlier = drawn(cores);
          ASSERT_TRUE(earlier.has_value());
          auto& pixels = *earlier->bitmap->ImplData().pixels;
          pixels.resize(pixels.capacity());
          std::fill(pixels.begin(), pixels.end(), left);
        }
        ASSERT_GT(KyvSoftware::KeptMemory::BytesKept(), 0u);
        const auto again = drawn(cores);
        EXPECT_EQ(KyvSoftware::KeptMemory::BytesKept(), 0u) << "the store was not taken";
        ASSERT_TRUE(again.has_value());
        ASSERT_EQ(again->bitmap->GetSize(), size);
        EXPECT_EQ(std::memcmp(fresh->bitmap->GetData(), again->bitmap->GetData(), count * sizeof(std::uint32_t)), 0);
      }
    }
  }
}

// Work given to run beside the picture runs once whatever way the picture is made: in
// bands on the cores, drawn whole, or with no picture at all;
// and the picture is the one made without it.
TEST(PictureExport, WorkBesideThePictureRunsOnceAndLeavesThePictureAsItIs) {
  const std::unique_ptr<CRoot> tall = TallDrawing();
  auto small = std::make_unique<CRoot>();
  small->ChildAdd(FilledRect(0, 0, 20, 10, 0xFF00FF00u));
  const CRoot empty;
  for (const CNode* node : {static_cast<const CNode*>(tall.get()), static_cast<const CNode*>(small.get()),
                            static_cast<const CNode*>(&empty)}) {
    for (const bool margin : {false, true}) {
      for (const unsigned cores : {1u, 4u}) {
        SCOPED_TRACE(::testing::Message() << (node == tall.get() ? "tall" : node == small.get() ? "small" : "empty")
                                          << (margin ? " with margin" : "") << " on " << cores);
        const KyvSoftware::SharedThreadsScope pool(cores);
        ExportAsPNGOptions options;
        options.dpi = 150.0f;
        if (margin) options.margin = SizeI{4, 3};
        const auto plain = ExportAsPNG(const_cast<CNode*>(node), options);
        std::atomic<int> runs = 0;
        options.alongside = [&runs] { ++runs; };
        const auto beside = ExportAsPNG(const_cast<CNode*>(node), options);
        EXPECT_EQ(runs.load(), 1);
        ASSERT_EQ(plain.has_value(), beside.has_value());
        if (!plain) continue;
        const SizeI size = plain->bitmap->GetSize();
        ASSERT_EQ(beside->bitmap->GetSize(), size);
        EXPECT_EQ(std::memcmp(plain->bitmap->GetData(), beside->bitmap->GetData(),
                              static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4),
                  0);
      }
    }
  }
}

// The crop in bands moves the rows the plain crop moves: every pixel, the size and the
// answer, for crops near every edge, of one column or row kept, of rects reaching outside
// the map, and on one core to many.
TEST(PictureExport, ACropOnTheCoresKeepsThePixelsOfThePlainCrop) {
  std::mt19937 random(180);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  struct Case {
    int width, height;
    KyvSoftware::CommonTypes::RectI rect;
  };
  std::vector<Case> cases = {
      {1400, 1200, {1, 1, 1399, 1199}},  {1400, 1200, {0, 0, 1400, 1200}}, {1400, 1200, {3, 0, 1400, 1199}},
      {1400, 1200, {0, 200, 1, 1200}},   {2000, 900, {0, 899, 2000, 900}},  {1500, 1500, {-5, -5, 1600, 1400}},
      {1500, 1500, {700, 700, 700, 900}}, {1500, 1500, {1600, 0, 1700, 10}}, {3, 400000, {1, 1, 2, 399999}},
      {1200, 1200, {600, 600, 1200, 1200}}};
  for (int i = 0; i < 10; ++i) {
    const int w = pick(1100, 1600), h = pick(1200, 1600);
    const int left = pick(0, 60), top = pick(0, 60);
    cases.push_back({w, h, {left, top, w - pick(0, 60), h - pick(0, 60)}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " to " << c.rect.left << ", " << c.rect.top
                                      << ", " << c.rect.right << ", " << c.rect.bottom);
    CColourMap32bit source(static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height), 0u);
    std::uint32_t* p = source.GetData();
    const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    for (std::size_t k = 0; k < count; ++k) p[k] = static_cast<std::uint32_t>(k * 2654435761u);
    CColourMap32bit plain(source);
    const bool plainAnswer = plain.CropInPlace(c.rect);
    for (const unsigned cores : {1u, 2u, 4u, 7u}) {
      SCOPED_TRACE(cores);
      const KyvSoftware::SharedThreadsScope pool(cores);
      CColourMap32bit banded(source);
      ASSERT_EQ(CropInPlaceOnCores(banded, c.rect), plainAnswer);
      ASSERT_EQ(banded.GetSize(), plain.GetSize());
      const SizeI size = plain.GetSize();
      const std::size_t kept = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
      if (kept != 0) {
        EXPECT_EQ(std::memcmp(banded.GetData(), plain.GetData(), kept * sizeof(std::uint32_t)), 0);
      }
    }
  }
}

// Cuts moved off the rows of shapes: between rows of tall squares every cut falls in a gap that
// no square reaches, the bands keep their least rows and cover the picture; where one path
// crosses every row the cuts stay valid; with nothing recorded they are the even cuts.
TEST(PictureExport, BandCutsFallBetweenRowsOfShapes) {
  std::mt19937 random(7);
  const auto square = [](float left, float top) {
    GraphicsPath path;
    path.curves.push_back(GraphicsPath::Curve{
        {{{{left, top}, {left + 5, top}, {left + 5, top + 60}, {left, top + 60}, {left, top}}, PathCurveType::Line}},
        true});
    return path;
  };
  SolidBrush blue(0xff0000ffu);
  std::vector<RecordingContext> records(3);
  std::vector<float> tops;
  for (int row = 0; row < 12; ++row)
    for (int i = 0; i < 7; ++i) {
      const float top = 80.0f * static_cast<float>(row) + static_cast<float>(random() % 4);
      GraphicsPath path = square(10.0f * static_cast<float>(i), top);
      records[static_cast<std::size_t>(i) % 3].FillPath(&blue, &path);
      tops.push_back(top);
    }
  const auto check = [](const std::vector<std::int32_t>& rows, std::int32_t height, std::int32_t least) {
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), height);
    for (std::size_t b = 0; b + 1 < rows.size(); ++b) EXPECT_GE(rows[b + 1] - rows[b], least) << b;
  };
  for (const std::int32_t bands : {2, 5, 8}) {
    SCOPED_TRACE(bands);
    const std::vector<std::int32_t> rows = BandRowsBetweenShapes(records, 1000, bands, 0, 1, 16);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(bands) + 1);
    check(rows, 1000, 16);
    for (std::size_t b = 1; b + 1 < rows.size(); ++b)
      for (const float top : tops) {
        // A square and the row of antialiasing around it, on both sides of the cut.
        EXPECT_FALSE(static_cast<float>(rows[b]) > top - 1 && static_cast<float>(rows[b]) < top + 62)
            << "cut " << rows[b] << " through the square at " << top;
      }
  }
  GraphicsPath tall;
  tall.curves.push_back(GraphicsPath::Curve{{{{{0, -50}, {1, 1500}}, PathCurveType::Line}}, false});
  records[1].FillPath(&blue, &tall);
  check(BandRowsBetweenShapes(records, 1000, 8, 0, 1, 16), 1000, 16);
  check(BandRowsBetweenShapes(records, 40, 8, 0, 1, 16), 40, 16);
  EXPECT_EQ(BandRowsBetweenShapes({}, 100, 4, 0, 1, 1), (std::vector<std::int32_t>{0, 25, 50, 75, 100}));
}

}  // namespace picture_export_test
