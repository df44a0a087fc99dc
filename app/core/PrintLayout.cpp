/*
 * Rounds the printable area to whole page units, fits the drawing's rectangle into it and derives
 * the scale from the fitted size. The centre comes from the unrounded area, so it may lie a
 * fraction off the middle of the rounded one.
 */
#include "core/PrintLayout.h"

#include <algorithm>

#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace Runtime {

using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Maths::RoundHalfAwayFromZero;

std::optional<PrintPageLayout> LayOutPrintPage(KyvSoftware::CommonTypes::SizeI documentSize,
                                               const PageRect& printableArea) {
  const int w = documentSize.width, h = documentSize.height;
  // The fit divides by the drawing's sides.
  if (w <= 0 || h <= 0) return std::nullopt;
  PrintPageLayout layout;
  layout.page = RectI{RoundHalfAwayFromZero(printableArea.x), RoundHalfAwayFromZero(printableArea.y),
                      RoundHalfAwayFromZero(printableArea.x + printableArea.width),
                      RoundHalfAwayFromZero(printableArea.y + printableArea.height)};
  layout.fitted = KyvSoftware::Maths::FitRectInsideRect(RectI{0, 0, w, h}, layout.page);
  const int fittedWidth = layout.fitted.right - layout.fitted.left;
  const int fittedHeight = layout.fitted.bottom - layout.fitted.top;
  // Each side is taken one larger than its edge difference: 99 units fitted to 199 points give 200
  // / 100 = 2. The smaller ratio is kept, as rounding can make the two differ.
  layout.scale = std::min((static_cast<float>(fittedWidth) + 1.0f) / (static_cast<float>(w) + 1.0f),
                          (static_cast<float>(fittedHeight) + 1.0f) / (static_cast<float>(h) + 1.0f));
  layout.centreX = printableArea.x + printableArea.width * 0.5;
  layout.centreY = printableArea.y + printableArea.height * 0.5;
  return layout;
}

}  // namespace Runtime
