#pragma once
// Offscreen rendering handed to code that must not call the window system: save the
// thread's graphics state, make a context on a new bitmap, take the bitmap out, restore.
// Restore also when no context could be made: making one switches the current target.
#include <functional>
#include <memory>

#include "draw/render/GraphicsContext.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

struct PlatformBitmapRenderer {
  std::function<void()> saveState;
  // Null when the bitmap cannot be made.
  std::function<std::unique_ptr<IGraphicsContext>(CommonTypes::SizeI, DrawRendererSettings)> makeContextOnBitmap;
  // The context's bitmap, taken out of it (it keeps none and draws nothing more); null for
  // a context without a bitmap.
  std::function<std::unique_ptr<Graphics::CColourMap32bit>(IGraphicsContext&)> extractBitmap;
  std::function<void()> restoreState;
};

// Holds nothing; one may be made per rendering.
PlatformBitmapRenderer MakePlatformBitmapRenderer();

}  // namespace KyvSoftware::RorodIdev
