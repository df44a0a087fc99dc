#include "draw/render/PlatformBitmapRenderer.h"

#include <gtest/gtest.h>

#include "draw/render/Brush.h"
#include "draw/render/RenderTestSupport.h"

namespace platform_bitmap_renderer_test {

using namespace KyvSoftware::RorodIdev;

TEST(PlatformBitmapRenderer, RendersAndLeavesTheTargetAsFound) {
  struct View {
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
  EXPECT_EQ(cairo_status(view.cr), CAIRO_STATUS_SUCCESS);
}

}  // namespace platform_bitmap_renderer_test
