/*
 * Turns one region of a pixel mask into centre-line paths in the document. The region around the
 * seed is isolated first, then painted black on a white picture and cropped, and a line finder
 * runs on the crop. The lines found are in crop pixels, so each point is shifted back by the
 * crop's corner before the caller's function maps it to document units. All paths are handed to
 * the document in a single call at the end, so an early return leaves it unchanged.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "document/DrawObjectCreateSettings.h"
#include "document/IEditing.h"
#include "draw/KyvCurvePath.h"
#include "export/cutter/ShapesFromImage.h"
#include "maths/BorderTracer.h"
#include "maths/ScanLineFill.h"
#include "tools/view/TraceTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

// The mask's entries set inside the outline of the seed's region and outside its traced
// holes, as 1, all others 0; the mask itself when no outline is found.
std::vector<std::int32_t> RegionMask(const std::vector<std::int32_t>& mask, const SizeI& size, const PointI& seed) {
  Maths::CBorderTracer tracer;
  tracer.size = size;
  // The tracer gets a bare pointer, so mask must stay alive and unresized while it is in use.
  tracer.bitmap = mask.data();
  tracer.seedPoint = std::make_unique<PointI>(seed);
  tracer.createControlPoints = false;
  tracer.allCorners = true;
  tracer.CreateBorderPoints();

  std::vector<PointI> pixels;
  std::vector<int> counts;
  // Rings are laid end to end with their lengths kept apart: an outline of 40 points and a hole of
  // 12 give 52 points and counts 40, 12.
  const auto add = [&](const Maths::CBorderTracer::BorderInfo* ring) {
    pixels.insert(pixels.end(), ring->points, ring->points + ring->count);
    counts.push_back(ring->count);
  };
  if (const Maths::CBorderTracer::BorderInfo* outline = tracer.GetBorderPoints()) {
    add(outline);
    if (tracer.GetFirstHole())
      while (const Maths::CBorderTracer::BorderInfo* hole = tracer.GetNextHole()) add(hole);
  }
  std::vector<std::int32_t> region = mask;
  std::vector<Maths::Sline> spans;
  if (counts.empty() || !Maths::GetScanLinesToFillPolygon(pixels, counts, spans, Maths::eScanLineGapTwo))
    return region;

  // Entries under a span are negated, then the negative ones (set and covered) become 1.
  // Spans are clipped to the mask, so no span reaches past it.
  for (const Maths::Sline& span : spans) {
    if (span.y < 0 || span.y >= size.height) continue;
    // x2 is the last entry covered, not one past it.
    const std::int32_t first = std::max(span.x1, 0), last = std::min(span.x2, size.width - 1);
    if (last < first) continue;
    std::int32_t* row = region.data() + static_cast<std::size_t>(span.y) * static_cast<std::size_t>(size.width);
    // Example: the row 1 1 0 1 with a span over 0 to 2 becomes -1 -1 0 1, and after the last loop
    // 1 1 0 0. This relies on an entry being covered once; a second span would flip it back and
    // drop it.
    for (std::int32_t x = first; x <= last; ++x) row[x] = -row[x];
  }
  for (std::int32_t& v : region) v = v <= 0 ? -v : 0;
  return region;
}

}  // namespace

void TraceLine(IDocument& document, const std::vector<std::int32_t>& mask, const SizeI& size, const PointI& seed,
               const PixelToDocumentFn& pixelToDocument) {
  TraceLine(document, mask, size, seed, pixelToDocument,
            [](const Graphics::CColourMap32bit& picture) { return ObtainLinesFromImage(picture, {}); });
}

void TraceLine(IDocument& document, const std::vector<std::int32_t>& mask, const SizeI& size, const PointI& seed,
               const PixelToDocumentFn& pixelToDocument, const LineTraceFn& traceLines) {
  if (size.width <= 0 || size.height <= 0 || !pixelToDocument || !traceLines) return;
  const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  // The picture takes its pixel count as 32 bits, and the loops below read count entries of the
  // mask.
  if (mask.size() < count || count > std::numeric_limits<std::uint32_t>::max()) return;

  const std::vector<std::int32_t> region = RegionMask(mask, size, seed);

  // The region black on white, cut down to what it covers.
  Graphics::CColourMap32bit picture;
  // ResizeAndFill receives only the total count, so width and height are set separately through
  // these references.
  const Graphics::CColourMap32bit::ImplDataRefs refs = picture.ImplData();
  *refs.width = static_cast<std::uint32_t>(size.width);
  *refs.height = static_cast<std::uint32_t>(size.height);
  picture.ResizeAndFill(static_cast<std::uint32_t>(count), 0xFFFFFFFF);
  std::uint32_t* pixels = picture.GetData();
  // Starts inside out, so the first black pixel sets all four sides; right stays -1 if there is
  // none.
  RectI painted{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), -1, -1};
  for (std::int32_t y = 0; y < size.height; ++y) {
    for (std::int32_t x = 0; x < size.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + x;
      if (region[i] != 1) continue;
      pixels[i] = 0xFF000000;
      painted.left = std::min(painted.left, x);
      painted.top = std::min(painted.top, y);
      painted.right = std::max(painted.right, x);
      painted.bottom = std::max(painted.bottom, y);
    }
  }
  if (painted.right < 0) return;
  // The far sides are exclusive here. Black pixels at (3,5) and (7,6) give the box 3, 5, 8, 7, a
  // crop of 5 by 2.
  const std::unique_ptr<Graphics::CColourMap32bit> crop =
      picture.CropBitmap({painted.left, painted.top, painted.right + 1, painted.bottom + 1});
  if (!crop) return;

  const std::vector<Graphics::VectorShape> lines = traceLines(*crop);
  if (lines.empty()) return;

  const DrawObjectCreateSettings settings = DrawObjectCreateSettingsForDocument(&document);
  std::vector<std::shared_ptr<CNode>> paths;
  for (const Graphics::VectorShape& line : lines) {
    std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
    if (line.curveData) {
      for (const Graphics::VectorShape::CurveEntry& curve : *line.curveData) {
        // Points and their types are separate lists, so only the length they share is used.
        const std::size_t n = std::min(curve.first.size(), curve.second.size());
        path->AddCurve(curve.first.data(), curve.second.data(), n);
      }
    } else {
      for (const std::vector<PointF>& outline : line.outlines) {
        // Plain outlines carry no point types, so each point is given type 1.
        const std::vector<int> corners(outline.size(), 1);
        path->AddCurve(outline.data(), corners.data(), outline.size());
      }
    }
    if (settings.fill) path->SetFill(*settings.fill);
    if (settings.line) path->SetLine(*settings.line);
    for (auto& curve : path->GetCurves()) {
      for (std::size_t i = 0; i < curve.m_points.size(); ++i) {
        // With a crop corner at (3,5), the crop point (2,1) is picture pixel (5,6), which is what
        // pixelToDocument expects.
        const PointF p = std::as_const(curve.m_points)[i];
        curve.m_points[i] = pixelToDocument({p.x + static_cast<float>(painted.left), p.y + static_cast<float>(painted.top)});
      }
    }
    paths.push_back(std::move(path));
  }
  document.Editing()->AddNewPathNodes(std::move(paths), {"undo.trace.line", "Trace Line"});
}

}  // namespace KyvSoftware::RorodIdev
