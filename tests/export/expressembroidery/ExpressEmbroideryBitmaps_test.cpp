#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "draw/render/GraphicsContextCairo.h"
#include "export/ExportAnswers.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"
#include "ExpressEmbroideryTestSupport.h"

namespace express_embroidery_bitmaps_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using ExpressTest::FilledRect;
using ExpressTest::Line;
using ExpressTest::PixelAt;
using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

namespace {

ExpressEmbroideryParams SmallParams(CommonTypes::RectI area = {0, 0, 40, 40}) {
  ExpressEmbroideryParams params;
  params.area = area;
  params.threadMapper = ExpressEmbroideryParams::MakeRGBThreadMapper();
  return params;
}

CommonTypes::SizeI SizeOf(const CommonTypes::RectI& r) { return {r.right - r.left, r.bottom - r.top}; }

std::uint32_t FirstColour(const ColourData& thread) { return thread.colours[0]; }

}  // namespace

TEST(ExpressEmbroideryBitmaps, WhiteLinePassPaintsOpaqueWhite) {
  CRoot root;
  root.ChildAdd(Line({{5, 20}, {35, 20}}, 0xFF123456u, 6));
  ExpressEmbroideryParams params = SmallParams();
  params.outlineCreationMethod = 1;
  std::vector<std::string> names;
  params.renderedBitmapSink = [&names](const Graphics::CColourMap32bit& map, const std::string& name) {
    EXPECT_EQ(map.GetSize(), (CommonTypes::SizeI{40, 40}));
    names.push_back(name);
  };

  const ExpressEmbroideryBitmaps_t result =
      MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, params, {Pass::line});
  ASSERT_EQ(result.layers.size(), 1u);
  const Layer& layer = result.layers[0];
  EXPECT_EQ(layer.colourIndices, (Pairs{{0, 1}, {0xFFFFFFFFu, 2}}));
  ASSERT_EQ(layer.threads.size(), 2u);
  EXPECT_EQ(FirstColour(layer.threads[0]), 0xFFFFFFu);  // the base thread is white's
  EXPECT_EQ(FirstColour(layer.threads[1]), 0xFFFFFFu);
  EXPECT_EQ(layer.kind, kExpressLineLayer);
  ASSERT_NE(layer.bitmap, nullptr);
  EXPECT_TRUE(layer.bitmap->IsPremultiplied());
  EXPECT_EQ(PixelAt(*layer.bitmap, 20, 20), 0xFFFFFFFFu);  // two pixels wide, not six
  EXPECT_EQ(PixelAt(*layer.bitmap, 20, 23), 0u);
  EXPECT_EQ(names, (std::vector<std::string>{"Rendered_01_line"}));

  // Without the fixed line the line keeps its colour and the base thread is black's.
  params.outlineCreationMethod = 0;
  const auto plain = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, params, {Pass::line});
  ASSERT_EQ(plain.layers.size(), 1u);
  EXPECT_EQ(plain.layers[0].colourIndices, (Pairs{{0, 1}, {0xFF563412u, 2}}));
  EXPECT_EQ(FirstColour(plain.layers[0].threads[0]), 0u);
  EXPECT_EQ(FirstColour(plain.layers[0].threads[1]), 0x563412u);
  EXPECT_EQ(PixelAt(*plain.layers[0].bitmap, 20, 22), 0xFF563412u);
}

TEST(ExpressEmbroideryBitmaps, ColourTablesByPass) {
  // Tree order: a filled rectangle with a visible line inside a group, then a line of the
  // same colour as that fill, then the fill's colour at another alpha.
  CRoot root;
  auto group = std::make_shared<CGroup>();
  auto rect = FilledRect(2, 2, 18, 18, 0xFF112233u);
  rect->GetLine().m_visible = true;
  rect->GetLine().m_colour = 0xFF00FF00u;
  group->ChildAdd(rect);
  root.ChildAdd(group);
  root.ChildAdd(Line({{2, 30}, {38, 30}}, 0xFF112233u, 3));
  root.ChildAdd(FilledRect(22, 2, 38, 18, 0x90112233u));

  struct Case {
    Pass pass;
    Pairs pairs;
    std::int32_t kind;
  };
  const Case cases[] = {
      {Pass::fill, {{0, 1}, {0xFF332211u, 2}, {0x90332211u, 3}}, kExpressAreaLayer},
      {Pass::line, {{0, 1}, {0xFF00FF00u, 2}, {0xFF332211u, 3}}, kExpressLineLayer},
      {Pass::fillAndLine, {{0, 1}, {0xFF00FF00u, 2}, {0xFF332211u, 3}, {0x90332211u, 4}}, kExpressAreaLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pass));
    const auto result = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, SmallParams(), {c.pass});
    ASSERT_EQ(result.layers.size(), 1u);
    const Layer& layer = result.layers[0];
    EXPECT_EQ(layer.colourIndices, c.pairs);
    ASSERT_EQ(layer.threads.size(), c.pairs.size());
    for (std::size_t i = 1; i < c.pairs.size(); ++i)  // the thread of a key is its RGB colour
      EXPECT_EQ(FirstColour(layer.threads[i]), c.pairs[i].first & 0xFFFFFFu);
    EXPECT_EQ(layer.kind, c.kind);
  }

  // The three passes of one call, in order, each with its own table.
  const auto all =
      MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, SmallParams(), {Pass::fill, Pass::line});
  ASSERT_EQ(all.layers.size(), 2u);
  EXPECT_EQ(all.layers[0].kind, kExpressAreaLayer);
  EXPECT_EQ(all.layers[1].colourIndices, cases[1].pairs);
}

TEST(ExpressEmbroideryBitmaps, PixelsLieAtTheirDocumentPlaceWithTheColourKey) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  CMatrix3x3 shift;  // moves the rectangle by (10, 5)
  shift.m[2] = 10;
  shift.m[5] = 5;
  group->SetMatrix(shift);
  group->ChildAdd(FilledRect(100, 200, 110, 210, 0xFF112233u));
  root.ChildAdd(group);
  const CommonTypes::RectI area{100, 200, 140, 240};
  const auto result = MakeExpressEmbroideryBitmapsWithPasses(SizeOf(area), root, SmallParams(area), {Pass::fill});
  ASSERT_EQ(result.layers.size(), 1u);
  const auto& map = *result.layers[0].bitmap;
  EXPECT_EQ(PixelAt(map, 15, 10), 0xFF332211u);  // document (115, 210)
  EXPECT_EQ(PixelAt(map, 5, 3), 0u);             // document (105, 203): left and above the moved fill
  EXPECT_EQ(PixelAt(map, 30, 30), 0u);
}

TEST(ExpressEmbroideryBitmaps, LinePassErasesOutlinesUnderLaterFills) {
  CRoot root;
  root.ChildAdd(Line({{2, 20}, {38, 20}}, 0xFF0000FFu, 4));
  // A later gradient-filled rectangle over the right half, with its own outline.
  auto cover = FilledRect(20, 10, 38, 30, 0xFF00FF00u);
  cover->GetFill().m_type = FillGradient;
  cover->GetFill().InitializeDefaultGradientColours();
  cover->GetLine().m_visible = true;
  cover->GetLine().m_colour = 0xFFFF0000u;
  cover->GetLine().m_width = 2;
  root.ChildAdd(cover);

  const auto result = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, SmallParams(), {Pass::line});
  ASSERT_EQ(result.layers.size(), 1u);
  const auto& map = *result.layers[0].bitmap;
  EXPECT_EQ(PixelAt(map, 10, 20), 0xFFFF0000u);  // the first line, left of the cover
  EXPECT_EQ(PixelAt(map, 29, 20), 0u);           // erased under the cover's fill
  EXPECT_EQ(PixelAt(map, 29, 10), 0xFF0000FFu);  // the cover's own outline, drawn after
}

TEST(ExpressEmbroideryBitmaps, PassesWithoutColoursOrPaint) {
  CRoot root;
  auto gradient = FilledRect(2, 2, 18, 18, 0xFF112233u);
  gradient->GetFill().m_type = FillGradient;
  gradient->GetFill().InitializeDefaultGradientColours();
  root.ChildAdd(gradient);
  auto hidden = Line({{2, 30}, {38, 30}}, 0xFF112233u, 3);
  hidden->GetLine().m_visible = false;
  root.ChildAdd(hidden);
  const ExpressEmbroideryParams params = SmallParams();

  // Nothing to record: no layers, but a background index and the size.
  for (const Pass pass : {Pass::fill, Pass::line, Pass::fillAndLine}) {
    const auto result = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, params, {pass});
    EXPECT_TRUE(result.layers.empty());
    ASSERT_TRUE(result.backgroundIndex.has_value());
    EXPECT_EQ(result.backgroundIndex.value(), 0u);
    EXPECT_EQ(result.size, (CommonTypes::SizeI{40, 40}));
  }
  EXPECT_FALSE(MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, params, {}).backgroundIndex.has_value());

  // A combined pass records the line but never the gradient's colour.
  root.ChildAdd(Line({{2, 35}, {38, 35}}, 0xFF0000FFu, 2));
  const auto combined = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, params, {Pass::fillAndLine});
  ASSERT_EQ(combined.layers.size(), 1u);
  EXPECT_EQ(combined.layers[0].colourIndices, (Pairs{{0, 1}, {0xFFFF0000u, 2}}));

  // An unknown pass value and an impossible size give no layer.
  EXPECT_TRUE(MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, params, {static_cast<Pass>(3)}).layers.empty());
  for (const CommonTypes::SizeI size : {CommonTypes::SizeI{0, 40}, CommonTypes::SizeI{40, -1}}) {
    const auto result = MakeExpressEmbroideryBitmapsWithPasses(size, root, params, {Pass::line});
    EXPECT_TRUE(result.layers.empty());
    EXPECT_EQ(result.backgroundIndex.value_or(7), 0u);
  }
}

TEST(ExpressEmbroideryBitmaps, OpenFilledPathIsRecordedButNeverFilled) {
  CRoot root;
  auto open = Line({{2, 2}, {38, 2}, {38, 38}}, 0xFF0000FFu, 2);
  open->GetFill().m_type = FillSolid;
  open->GetFill().m_colour = 0xFF00FF00u;
  open->GetLine().m_visible = false;
  root.ChildAdd(open);
  const auto fill = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, SmallParams(), {Pass::fill});
  ASSERT_EQ(fill.layers.size(), 1u);
  EXPECT_EQ(fill.layers[0].colourIndices, (Pairs{{0, 1}, {0xFF00FF00u, 2}}));
  EXPECT_TRUE(ExpressTest::AllClear(*fill.layers[0].bitmap));

  // Nor does the clearing of its fill area leave a mark in a line pass.
  root.ChildAdd(Line({{2, 20}, {30, 20}}, 0xFF0000FFu, 2));
  const auto line = MakeExpressEmbroideryBitmapsWithPasses({40, 40}, root, SmallParams(), {Pass::line});
  ASSERT_EQ(line.layers.size(), 1u);
  EXPECT_EQ(PixelAt(*line.layers[0].bitmap, 38, 30), 0u);
  EXPECT_EQ(PixelAt(*line.layers[0].bitmap, 10, 20), 0xFFFF0000u);
}

}  // namespace express_embroidery_bitmaps_test

namespace express_embroidery_bitmaps_test {

// The picture of every pass the same to the byte whatever the number of cores it is drawn
// on: bands of rows drawn at once give the picture drawn whole, also where shapes and
// lines cross the bands' edges and the area starts off the origin.
TEST(ExpressEmbroideryBitmaps, PicturesOnSeveralCoresAreTheOnesDrawnWhole) {
  const std::unique_ptr<IDocument> grid = ExportTesting::GridOfFilledShapes(100);
  ExportTesting::ShowLines(*grid);
  // Small fills and thin lines at every row near the band edges of 2,400 rows on two, three
  // and four cores (six and nine bands, three a thread of at least 256 rows), so that a band
  // that left out a path reaching into it would show.
  CRoot edges;
  int k = 0;
  for (const float edge : {267.0f, 400.0f, 533.0f, 800.0f, 1067.0f, 1200.0f, 1333.0f, 1600.0f, 1867.0f, 2000.0f,
                           2133.0f})
    for (int d = -12; d <= 12; ++d, ++k) {
      const float x = static_cast<float>(10 * (k % 50)), y = edge + static_cast<float>(d) * 0.75f;
      edges.ChildAdd(FilledRect(x, y, x + 7, y + 1.5f, 0xFF0000FFu + 0x100u * static_cast<Color>(k % 4)));
      edges.ChildAdd(Line({{x + 500, y}, {x + 507, y + 0.25f}}, 0xFF00FF00u, static_cast<float>(d % 3)));
    }
  struct Case {
    const CNode* root;
    std::vector<Pass> passes;
    int outlineCreationMethod;
    CommonTypes::RectI area;
  };
  const Case cases[] = {
      {grid->RootNode()->Get(), {Pass::fillAndLine}, 0, {0, 0, 2500, 2500}},
      {grid->RootNode()->Get(), {Pass::fill, Pass::line}, 0, {-37, -101, 2463, 2399}},
      {grid->RootNode()->Get(), {Pass::line}, 1, {13, 7, 2013, 2531}},
      {&edges, {Pass::fillAndLine, Pass::line}, 0, {0, 0, 1000, 2400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area.top);
    ExpressEmbroideryParams params = SmallParams(c.area);
    params.outlineCreationMethod = c.outlineCreationMethod;
    const auto drawn = [&](unsigned cores) {
      const SharedThreadsScope scope(cores);
      return MakeExpressEmbroideryBitmapsWithPasses(SizeOf(c.area), *c.root, params, c.passes);
    };
    const ExpressEmbroideryBitmaps_t whole = drawn(1);
    ASSERT_EQ(whole.layers.size(), c.passes.size());
    for (unsigned cores : {2u, 3u, 4u}) {
      SCOPED_TRACE(cores);
      const ExpressEmbroideryBitmaps_t banded = drawn(cores);
      ASSERT_EQ(banded.layers.size(), whole.layers.size());
      for (std::size_t i = 0; i < whole.layers.size(); ++i) {
        const Graphics::CColourMap32bit& a = *whole.layers[i].bitmap;
        const Graphics::CColourMap32bit& b = *banded.layers[i].bitmap;
        ASSERT_EQ(a.GetSize(), b.GetSize());
        const std::size_t count = static_cast<std::size_t>(a.GetSize().width) * a.GetSize().height;
        // Not an empty picture: every colour of the layer's table is in it.
        const std::set<std::uint32_t> colours(a.GetData(), a.GetData() + count);
        EXPECT_GE(colours.size(), whole.layers[i].colourIndices.size());
        EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), count * sizeof(std::uint32_t)), 0);
        EXPECT_EQ(whole.layers[i].colourIndices, banded.layers[i].colourIndices);
      }
    }
  }
}

// A layer's picture taken from a kept store that another picture left full of its own pixels
// is the one drawn in fresh memory, on one core and in bands on several, for every pass.
TEST(ExpressEmbroideryBitmaps, PicturesInAStoreOfOtherPixelsAreThoseInFreshMemory) {
  const std::unique_ptr<IDocument> grid = ExportTesting::GridOfFilledShapes(30);
  ExportTesting::ShowLines(*grid);
  const CNode& root = *grid->RootNode()->Get();
  const CommonTypes::RectI area{-20, -30, 1580, 1470};
  for (const std::vector<Pass>& passes : {std::vector<Pass>{Pass::fill, Pass::line}, std::vector<Pass>{Pass::fillAndLine}}) {
    SCOPED_TRACE(passes.size());
    const auto drawn = [&](unsigned cores) {
      const SharedThreadsScope scope(cores);
      return MakeExpressEmbroideryBitmapsWithPasses(SizeOf(area), root, SmallParams(area), passes, true);
    };
    KeptMemory::ReleaseAll();
    const ExpressEmbroideryBitmaps_t fresh = drawn(1);
    ASSERT_EQ(fresh.layers.size(), passes.size());
    const std::size_t count = static_cast<std::size_t>(SizeOf(area).width) * SizeOf(area).height;
    ASSERT_GE(count * sizeof(std::uint32_t), kLargePagesFrom);
    for (const unsigned cores : {1u, 2u, 4u}) {
      for (const std::uint32_t left : {0xFFFFFFFFu, 0x80FF00FFu, 0x00FFFFFFu}) {
        SCOPED_TRACE(::testing::Message() << cores << " cores over " << std::hex << left);
        KeptMemory::ReleaseAll();
        {
          // Every layer's store, as drawn, given back full of another picture's pixels.
          ExpressEmbroideryBitmaps_t earlier = drawn(cores);
          for (Layer& layer : earlier.layers) {
            auto& pixels = *layer.bitmap->ImplData().pixels;
            pixels.resize(pixels.capacity());
            std::fill(pixels.begin(), pixels.end(), left);
          }
        }
        ASSERT_GT(KeptMemory::BytesKept(), 0u);
        const ExpressEmbroideryBitmaps_t again = drawn(cores);
        EXPECT_EQ(KeptMemory::BytesKept(), 0u) << "the stores were not taken";
        ASSERT_EQ(again.layers.size(), fresh.layers.size());
        for (std::size_t i = 0; i < fresh.layers.size(); ++i) {
          ASSERT_EQ(again.layers[i].bitmap->GetSize(), SizeOf(area));
          EXPECT_EQ(again.layers[i].redBlueExchanged, fresh.layers[i].redBlueExchanged);
          EXPECT_EQ(std::memcmp(fresh.layers[i].bitmap->GetData(), again.layers[i].bitmap->GetData(),
                                count * sizeof(std::uint32_t)),
                    0);
        }
      }
    }
  }
  KeptMemory::ReleaseAll();
}

TEST(ExpressEmbroideryBitmaps, RowsAreOnlyMadeInsideABitmapOfItsOwn) {
  DrawRendererSettings settings;
  std::unique_ptr<IGraphicsContext> whole = MakeCairoGraphicsContextOnBitmap({20, 10}, settings);
  ASSERT_NE(whole, nullptr);
  EXPECT_NE(MakeCairoGraphicsContextOnRows(*whole, 0, 10, settings), nullptr);
  EXPECT_NE(MakeCairoGraphicsContextOnRows(*whole, 9, 1, settings), nullptr);
  EXPECT_EQ(MakeCairoGraphicsContextOnRows(*whole, 9, 2, settings), nullptr);
  EXPECT_EQ(MakeCairoGraphicsContextOnRows(*whole, -1, 2, settings), nullptr);
  EXPECT_EQ(MakeCairoGraphicsContextOnRows(*whole, 0, 0, settings), nullptr);
  std::unique_ptr<IGraphicsContext> onTarget = MakeCairoGraphicsContext(settings);
  EXPECT_EQ(MakeCairoGraphicsContextOnRows(*onTarget, 0, 1, settings), nullptr);
  CairoGraphicsContextSaveState();
  CairoGraphicsContextRestoreState();
}

}  // namespace express_embroidery_bitmaps_test
