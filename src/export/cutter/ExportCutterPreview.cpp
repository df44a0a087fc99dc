// The picture of what the cutter cuts, shown on the canvas while its export is selected.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/Root.h"
#include "draw/render/PictureExport.h"
#include "export/cutter/ExportCutter.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware::RorodIdev {

using Graphics::VectorShape;

namespace {

ExportAsPNGOptions PreviewOptions() {
  ExportAsPNGOptions options;
  options.dpi = 150.0f;
  options.margin = CommonTypes::SizeI{1, 1};
  options.makeFileBytes = false;
  // A coarser preview of a huge drawing rather than gigabytes on the window's thread.
  options.pixelBudget = Graphics::kMaxDecodedPixels;
  return options;
}

Color ToColor(const Graphics::ARGB& c) {
  return static_cast<Color>(c.a) << 24 | static_cast<Color>(c.r) << 16 | static_cast<Color>(c.g) << 8 |
         static_cast<Color>(c.b);
}

// Every fill beneath every line, each layer in drawing order: the fills (of paths with a
// line, without it), then the lines (of filled paths, without their fill), of the paths the
// object type's filter keeps, restyled as it restyles them. Each clone hangs under the new
// root where its original showed. Taken from the drawing itself rather than from a filtered
// copy of it: for every object type but LinesOnly, whose picture is the filtered copy
// itself, the filter changes neither a path's fill nor whether its line shows.
std::unique_ptr<CRoot> MakeLayeredTree(const CNode& drawing, const optional<std::int64_t>& objectType) {
  std::vector<const CPathBase*> fills, lines;
  for (const CNode& node : NodeRangeC(drawing)) {
    const auto* path = node.IsPathNode() ? dynamic_cast<const CPathBase*>(&node) : nullptr;
    if (path == nullptr || (objectType && !FilterKeeps(*path, *objectType))) continue;
    if (path->GetFill().m_type != FillNone) fills.push_back(path);
    if (path->GetLine().m_visible) lines.push_back(path);
  }

  auto layered = std::make_unique<CRoot>();
  // A root transform without inverse flattens everything anyway: then the clones carry
  // their full transforms under an identity root, which draws them the same.
  const optional<CMatrix3x3> inverse = InverseOf(drawing.GetMatrix());
  if (inverse) layered->SetMatrix(drawing.GetMatrix());
  const auto add = [&](const CPathBase& original, const auto& restyle) {
    std::unique_ptr<CNode> clone = original.Clone();
    auto& path = dynamic_cast<CPathBase&>(*clone);
    if (objectType) FilterRestyle(path, *objectType);
    restyle(path);
    const CMatrix3x3 full = original.GetCTM();
    clone->SetMatrix(inverse ? *inverse * full : full);
    layered->ChildAdd(std::move(clone));
  };
  for (const CPathBase* path : fills) add(*path, [](CPathBase& p) { p.GetLine().m_visible = false; });
  for (const CPathBase* path : lines) add(*path, [](CPathBase& p) { p.GetFill().m_type = FillNone; });
  return layered;
}

// A cut shape as a corner/curve path styled as the shape says.
std::unique_ptr<CKyvCurvePath> MakeShapePath(const VectorShape& shape) {
  std::unique_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  if (shape.curveData) {
    for (const auto& [points, kinds] : *shape.curveData) {
      const std::size_t count = std::min(points.size(), kinds.size());
      const std::vector<int> intKinds(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(count));
      path->AddCurve(points.data(), intKinds.data(), count);
    }
  } else {
    for (const auto& outline : shape.outlines) {
      const std::vector<int> corners(outline.size(), 1);
      path->AddCurve(outline.data(), corners.data(), outline.size());
    }
  }
  if (const auto& style = shape.renderParameters) {
    FillProperties& fill = path->GetFill();
    if (style->hasFill) {
      fill.m_type = FillSolid;
      fill.m_colour = ToColor(style->fillColour);
    } else {
      fill.m_type = FillNone;
    }
    LineProperties& line = path->GetLine();
    line.m_visible = style->hasStroke;
    if (style->hasStroke) {
      line.m_colour = ToColor(style->strokeColour);
      line.m_width = static_cast<float>(style->strokeWidth);
    }
  }
  return path;
}

// The cut shapes as paths, in order: each path made on the cores, thousands of them.
std::unique_ptr<CRoot> MakeShapesTree(const std::vector<VectorShape>& shapes) {
  std::vector<std::unique_ptr<CKyvCurvePath>> paths(shapes.size());
  ForEachStretchOnCores(shapes.size(), 64, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) paths[i] = MakeShapePath(shapes[i]);
  });
  auto root = std::make_unique<CRoot>();
  for (std::unique_ptr<CKyvCurvePath>& path : paths) root->ChildAdd(std::unique_ptr<CNode>(std::move(path)));
  return root;
}

}  // namespace

void ExportCutter::SetPlaceholderPreview() {
  m_preview.Set(std::make_shared<Graphics::CColourMap32bit>(1, 1, 0u), CommonTypes::RectF{-1, -1, 2, 2});
}

void ExportCutter::CreateImgFromNode(CNode* node, std::function<void()> alongside) {
  SetPlaceholderPreview();
  ExportAsPNGOptions options = PreviewOptions();
  options.alongside = std::move(alongside);
  const optional<ExportAsPNGResult> result = ExportAsPNG(node, options);
  if (!result || !result->bitmap || !result->pixelToDrawing) return;
  const CommonTypes::SizeI size = result->bitmap->GetSize();
  float x0 = 0, y0 = 0;
  float x1 = static_cast<float>(size.width), y1 = static_cast<float>(size.height);
  result->pixelToDrawing(x0, y0);
  result->pixelToDrawing(x1, y1);
  m_preview.Set(result->bitmap, CommonTypes::RectF{x0, y0, x1 - x0, y1 - y0});
}

optional<IExport::PreviewImage> ExportCutter::GetPreviewImage(bool redBlueSwapped) {
  try {
    if (!m_preview.Image()) BuildPreview();
    return m_preview.Answer(redBlueSwapped);
  } catch (const std::exception&) {
    // Kept like any preview: a build that threw once would throw on every redraw.
    SetPlaceholderPreview();
    return m_preview.Answer(redBlueSwapped);
  }
}

void ExportCutter::BuildPreview() {
  if (!m_root) {
    // Nothing to filter or render: the placeholder, as for an empty drawing.
    SetPlaceholderPreview();
  } else if (m_includeHiddenLines.value_or(false)) {
    if (m_objectType && *m_objectType == LinesOnly) {
      const std::unique_ptr<CNode> filtered = MakeFilteredRootNode(*m_root, *m_objectType);
      CreateImgFromNode(filtered.get());
    } else {
      const std::unique_ptr<CRoot> layered = MakeLayeredTree(*m_root, m_objectType);
      // Every save takes the shapes with open paths but of filled shapes in FCM: made beside
      // the picture's bands on the cores, where the calling thread would make them alone
      // after. Made as a save makes them; any failure leaves them to the save.
      const bool open = m_objectType && (*m_objectType != FillsOnly ||
                                         (m_exportFormat && *m_exportFormat != kExportFormatFCM));
      if (!open || m_pathShapes || WorkPool::Shared().Threads() < 2) {
        CreateImgFromNode(layered.get());
      } else {
        optional<PathShapes> ahead;
        CreateImgFromNode(layered.get(), [&] {
          try {
            ahead = MakePathShapes(*m_objectType, true);
          } catch (...) {
            ahead.reset();
          }
        });
        if (ahead) m_pathShapes = std::move(ahead);
      }
    }
  } else {
    SetPlaceholderPreview();
    // Shared with the file bytes, which then need no second trace.
    if (!m_shapeCache) m_shapeCache = GetSVGExportData_ExcludeHiddenLines();
    ThrowIfStopRequested();
    if (m_shapeCache) {
      const std::unique_ptr<CRoot> tree = MakeShapesTree(*m_shapeCache);
      // What every save checks of the shapes, found beside the picture's bands.
      CreateImgFromNode(tree.get(), [this] { ShapeCacheFinite(); });
    }
  }
}

}  // namespace KyvSoftware::RorodIdev
