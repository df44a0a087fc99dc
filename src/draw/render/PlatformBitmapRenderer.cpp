/*
 * Fills the four steps of offscreen rendering with the Cairo functions, so that callers can draw
 * to a bitmap without naming Cairo themselves.
 */
#include "draw/render/PlatformBitmapRenderer.h"

#include "draw/render/GraphicsContextCairo.h"

namespace KyvSoftware::RorodIdev {

PlatformBitmapRenderer MakePlatformBitmapRenderer() {
  return {CairoGraphicsContextSaveState,
          [](CommonTypes::SizeI size, DrawRendererSettings settings) {
            return MakeCairoGraphicsContextOnBitmap(size, settings);
          },
          TakeBitmapFromCairoGraphicsContext, CairoGraphicsContextRestoreState};
}

}  // namespace KyvSoftware::RorodIdev
