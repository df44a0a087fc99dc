/*
 * Checks the renderer's cycle of calls: saveState, makeContextOnBitmap, drawing, extractBitmap,
 * restoreState. The first test pushes a cairo target of its own and follows which target is
 * current through a cycle that succeeds and one whose creation fails. The second compares the
 * bitmap taken out with a copy made beforehand, then draws again through the emptied context.
 */
#include "draw/render/PlatformBitmapRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "draw/render/Brush.h"
#include "draw/render/RenderTestSupport.h"

namespace platform_bitmap_renderer_test {

using namespace KyvSoftware::RorodIdev;

TEST(PlatformBitmapRenderer, RendersAndLeavesTheTargetAsFound) {
  struct View {
    // Members initialise in declaration order, so surface must stay declared before cr, which is
    // created from it.
    View() : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2)), cr(cairo_create(surface.get())) {}
    ~View() { cairo_destroy(cr); }
    KyvSoftware::Graphics::CairoSurfacePtr surface;
    cairo_t* cr;
  } view;
  CairoGraphicsContextPushTarget(view.cr);

  const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
  renderer.saveState();
  std::unique_ptr<IGraphicsContext> ctx = renderer.makeContextOnBitmap({3, 3}, {});
  ASSERT_NE(ctx, nullptr);
  EXPECT_NE(CairoGraphicsContextCurrentTarget(), view.cr);
  SolidBrush green(0xff00ff00);
  GraphicsPath all = RenderTest::Rect(0, 0, 3, 3);
  ctx->FillPath(&green, &all);
  const auto map = renderer.extractBitmap(*ctx);
  // The context is destroyed before the state is restored, while map lives on and is read
  // afterwards.
  ctx.reset();
  renderer.restoreState();
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), view.cr);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->IsPremultiplied());
  EXPECT_EQ(RenderTest::PixelAt(*map, 2, 2), 0xff00ff00u);

  // A failed creation still pairs with the restore and leaves the view current.
  renderer.saveState();
  EXPECT_EQ(renderer.makeContextOnBitmap({0, 0}, {}), nullptr);
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), view.cr);
  renderer.restoreState();
  EXPECT_EQ(CairoGraphicsContextCurrentTarget(), view.cr);

  CairoGraphicsContextPopTarget();
  // A cairo context keeps its first error, so one check at the end covers the whole test.
  EXPECT_EQ(cairo_status(view.cr), CAIRO_STATUS_SUCCESS);
}

TEST(PlatformBitmapRenderer, TakesTheBitmapOutOfTheContext) {
  const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
  renderer.saveState();
  std::unique_ptr<IGraphicsContext> ctx = renderer.makeContextOnBitmap({4, 2}, {});
  ASSERT_NE(ctx, nullptr);
  SolidBrush colour(0x80112233);  // half opaque: premultiplied in the map, red first
  GraphicsPath left = RenderTest::Rect(0, 0, 2, 2);
  ctx->FillPath(&colour, &left);
  // Has to precede extractBitmap, which leaves the context without a bitmap to copy.
  const auto copy = ExtractBitmapFromCairoGraphicsContext(*ctx);
  const auto map = renderer.extractBitmap(*ctx);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetSize(), (KyvSoftware::CommonTypes::SizeI{4, 2}));
  EXPECT_TRUE(map->IsPremultiplied());
  EXPECT_EQ(RenderTest::PixelAt(*map, 1, 1), RenderTest::PixelAt(*copy, 1, 1));
  // Column 3 lies outside the 2 pixel wide fill, so it stays fully transparent.
  EXPECT_EQ(RenderTest::PixelAt(*map, 3, 0), 0u);
  // Holds the 4 x 2 = 8 pixels by value, so a later write into map would show.
  const std::vector<std::uint32_t> taken(map->GetData(), map->GetData() + 8);
  EXPECT_EQ(taken, std::vector<std::uint32_t>(copy->GetData(), copy->GetData() + 8));
  // The context keeps nothing, and what it would still draw reaches no taken pixel.
  EXPECT_EQ(renderer.extractBitmap(*ctx), nullptr);
  GraphicsPath all = RenderTest::Rect(0, 0, 4, 2);
  ctx->FillPath(&colour, &all);
  ctx.reset();
  renderer.restoreState();
  EXPECT_EQ(std::vector<std::uint32_t>(map->GetData(), map->GetData() + 8), taken);
}

}  // namespace platform_bitmap_renderer_test
