// A drawing document file printed: its stored size laid out on a page whose printable
// area comes with the input, then the drawing rendered at that layout into a small
// picture of the page, as the print view draws it. The layout of any drawing with an
// extent lies upright on the page with its centre on the page's centre. Input: the
// printable area in quarter points, its origin as two signed and its size as two unsigned
// 16-bit values, then the file.
//
// The print layout is the application's (app/core, Qt-free, over maths alone), built
// here from its source: the fuzz build has no application libraries. The print view's
// draw context comes from the canvas tools, which the fuzz build leaves out; the renderer
// it hands the drawing to is the same, so the page is drawn through the renderer's own
// bitmap context at the layout's transform.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/PrintLayout.h"
#include "document/DocumentFile.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "fundamentals/ArchiverStreams.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

// The page picture's longest side, in pixels.
constexpr double kPicture = 128;

double Signed(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8) / 4.0; }
double Unsigned(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8) / 4.0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const Runtime::PageRect page{Signed(data), Signed(data + 2), Unsigned(data + 4), Unsigned(data + 6)};
  Archivers::MemStreamReadFromBuf<> stream(data + 8, size - 8);
  LoadLXFFResult loaded = LoadLXFF(stream, {true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error || !loaded.root) return 0;
  // A drawing without a stored size has the size of a new window's.
  const CommonTypes::SizeI documentSize = loaded.documentSize.value_or(CommonTypes::SizeI{1000, 1000});

  const std::optional<Runtime::PrintPageLayout> layout = Runtime::LayOutPrintPage(documentSize, page);
  if (documentSize.width <= 0 || documentSize.height <= 0) {
    if (layout) std::abort();
    return 0;
  }
  if (!layout) std::abort();
  const CommonTypes::RectI& p = layout->page;
  const CommonTypes::RectI& f = layout->fitted;
  // Upright, within the page (a unit of rounding aside), centred.
  if (f.right < f.left || f.bottom < f.top) std::abort();
  if ((f.left < p.left - 1 || f.right > p.right + 1 || f.top < p.top - 1 || f.bottom > p.bottom + 1))
    std::abort();
  if (!(layout->scale > 0) || !std::isfinite(layout->scale)) std::abort();
  if (layout->centreX != page.x + page.width * 0.5 || layout->centreY != page.y + page.height * 0.5) std::abort();

  // The page, scaled down to the picture, the drawing at the layout's transform.
  const double side = std::max(page.width, page.height);
  if (!(side >= 1)) return 0;
  const double k = kPicture / side;
  const int w = std::max(1, static_cast<int>(std::ceil(page.width * k)));
  const int h = std::max(1, static_cast<int>(std::ceil(page.height * k)));
  DrawRendererSettings settings;
  settings.scaleX = settings.scaleY = static_cast<float>(layout->scale * k);
  settings.offsetX = static_cast<float>((layout->centreX - page.x) * k);
  settings.offsetY = static_cast<float>((layout->centreY - page.y) * k);
  CairoGraphicsContextSaveState();
  {
    std::unique_ptr<IGraphicsContext> context = MakeCairoGraphicsContextOnBitmap({w, h}, settings);
    if (!context) std::abort();
    DrawFromRoot(*context, *loaded.root, nullptr, EDrawStyle::Normal, {}, nullptr);
    if (!ExtractBitmapFromCairoGraphicsContext(*context)) std::abort();
  }
  CairoGraphicsContextRestoreState();
  return 0;
}
