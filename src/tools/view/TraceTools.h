#pragma once
// Tools that turn the document's background picture into paths: the region of similar
// colour under the mouse is found in a scaled copy of the picture and shown as a dashed
// outline; the arrow keys change the colour tolerance; a click adds the outline, the
// outline with its holes, or the region's centre lines as one undo step.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/IDocument.h"
#include "document/canvas/Tool.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::RorodIdev {

// "traceArea": the outer outline of the region.
std::unique_ptr<Tools::ITool> MakeTraceAreaTool();
// "traceAreaWithHole": the outline and the holes of the region, as sub-paths of one path.
std::unique_ptr<Tools::ITool> MakeTraceAreaWithHoleTool();
// "traceLine": the centre lines of the region.
std::unique_ptr<Tools::ITool> MakeTraceLineTool();

// The most pixels the tools trace in: every mouse move masks and traces the whole scaled
// picture, and a document may be almost 2^31 units a side.
inline constexpr std::int64_t kTracePictureBudget = 4096 * 4096;

// Document units per pixel of the scaled picture the tools ask for: 1 while the picture
// fitted to the document at one pixel per unit stays within kTracePictureBudget, else the
// smallest divisor that keeps it within.
std::int32_t TracePictureDivisor(CommonTypes::SizeI pictureSize, CommonTypes::SizeI documentSize);

// One entry per pixel, row by row: 1 where the pixel is not fully transparent and its red,
// green and blue lie within tolerance percent of the largest RGB distance of the seed
// pixel's (0 accepts the seed's colour only, 100 every colour), else 0. All 0 when the seed
// lies outside the picture.
std::vector<std::int32_t> TraceColourMask(const Graphics::CColourMap32bit& picture, CommonTypes::PointI seed,
                                          int tolerance);

using PixelToDocumentFn = std::function<CommonTypes::PointF(CommonTypes::PointF)>;
// The centre lines of a black-on-white picture, in its pixel positions.
using LineTraceFn = std::function<std::vector<Graphics::VectorShape>(const Graphics::CColourMap32bit&)>;

// Adds the centre lines of the region of mask (size.width x size.height entries, non-zero
// set) that contains seed, without the region's traced holes, as new corner/curve paths in
// the new-object fill and line, in one undo step "Trace Line" after which they are the
// selection. Nothing is added, and no step stored, when no line is found.
void TraceLine(IDocument& document, const std::vector<std::int32_t>& mask, const CommonTypes::SizeI& size,
               const CommonTypes::PointI& seed, const PixelToDocumentFn& pixelToDocument);
// The same with the lines found by traceLines instead of the automatic design engine.
void TraceLine(IDocument& document, const std::vector<std::int32_t>& mask, const CommonTypes::SizeI& size,
               const CommonTypes::PointI& seed, const PixelToDocumentFn& pixelToDocument,
               const LineTraceFn& traceLines);

}  // namespace KyvSoftware::RorodIdev
