// What shows of the drawing: lines found by rendering it, fills by the applique outlines of
// an express embroidery.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "draw/DrawingBounds.h"
#include "draw/GroupBase.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/PictureExport.h"
#include "draw/render/RecordingContext.h"
#include "export/cutter/ExportCutter.h"
#include "export/cutter/ShapesFromImage.h"
#include "export/threadmapper/ExportThreadRange.h"
#include "fundamentals/FreeMemory.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware::RorodIdev {

using Graphics::VectorShape;

namespace {

constexpr Color kOpaqueWhite = 0xFFFFFFFF;
constexpr Color kOpaqueBlack = 0xFF000000;
// Lines are painted wider than they are cut, so that the trace sees a solid stroke.
constexpr float kRenderedLineWidth = 4.0f;

// Fills white over lines black: a fill drawn later covers the part of a line beneath it.
void RestyleForRendering(CNode& copy, std::int64_t objectType) {
  for (CNode& node : NodeRange(copy)) {
    auto* path = node.IsPathNode() ? dynamic_cast<CPathBase*>(&node) : nullptr;
    if (path == nullptr) continue;
    LineProperties& line = path->GetLine();
    if (path->GetFill().m_type != FillNone) {
      path->GetFill().m_colour = kOpaqueWhite;
      if (objectType == LinesAndFills) {
        line.m_visible = false;
      } else if (line.m_visible) {
        line.m_colour = kOpaqueBlack;
        line.m_width = kRenderedLineWidth;
      }
    } else if (line.m_visible) {
      line.m_colour = kOpaqueBlack;
      line.m_width = kRenderedLineWidth;
    }
  }
}

ThreadMapper RARayon40Mapper() {
  for (const ExportThreadRange& range : GetExportedThreadRanges()) {
    if (range.id != "ra-rayon-40") continue;
    if (range.makeThreadMapper)
      if (ThreadMapper mapper = range.makeThreadMapper()) return mapper;
    break;
  }
  return ExpressEmbroideryParams::MakeRARayon40ThreadMapper();
}

// Callers check FitsInt32 first: other floats have no integer.
std::int32_t Truncated(float value) { return static_cast<std::int32_t>(std::trunc(value)); }

bool FitsInt32(double value) { return std::isfinite(value) && std::fabs(value) < 2.0e9; }

// The pictures of the drawing keep to the budget the automatic design engine accepts; a
// larger drawing is not rendered at all.
bool WithinPictureBudget(double width, double height) {
  const auto budget = static_cast<double>(Graphics::kMaxDecodedPixels);
  return width >= 0 && height >= 0 && width <= budget && height <= budget && width * height <= budget;
}

// The ground, then the drawing, drawn into row bands of the whole picture on the cores: the
// calls recorded once, on the cores, then each band lays those that reach its rows into its
// rows of the same surface, with the whole picture's transform and the rest clipped away,
// so that every pixel is the one the whole picture would get. A few bands a core, cut to
// share the work: with one band a core the cores that drew the lighter rows wait for the
// others. False, nothing drawn, where one band would do (one core, a small picture) or
// bands cannot be made.
bool DrawGroundAndDrawingInBands(IGraphicsContext& whole, const PlatformBitmapRenderer& renderer, std::int32_t height,
                                 const DrawRendererSettings& settings, CNode& ground, CNode& drawing) {
  constexpr std::int32_t kBandsAThread = 3;
  constexpr std::int32_t kLeastRows = 256;
  const std::int32_t bands = BandsOnCores(height, kBandsAThread);
  if (bands < 2 || !(settings.scaleY > 0) || !std::isfinite(settings.scaleY) || !std::isfinite(settings.offsetY))
    return false;
  const MakeBandRows makeRows = [&](std::int32_t first, std::int32_t count) {
    return MakeCairoGraphicsContextClippedToRows(whole, first, count, settings);
  };
  {
    renderer.saveState();
    ScopeGuard restore(renderer.restoreState);
    if (!makeRows(0, height)) return false;
  }
  std::vector<CNode*> nodes{&ground};
  for (CNode* node : TopMostByNodesMeetingCriteria(drawing, [](CNode* n) { return n->IsPathNode(); }))
    nodes.push_back(node);
  const double deviceRow = 1.0 / static_cast<double>(settings.scaleY);
  const auto offset = static_cast<double>(settings.offsetY);
  bool leaveOut = true;
  const std::vector<RecordingContext> records = RecordOnCores(
      nodes, static_cast<int>(WorkPool::Shared().Threads()), deviceRow,
      [](RecordingContext& record, CNode& node) { DrawFromRoot(record, node, nullptr, EDrawStyle::Normal, {}, nullptr); },
      leaveOut);
  const std::vector<std::int32_t> firstRows = BandRowsBetweenShapes(records, height, bands, offset, deviceRow, kLeastRows);
  ReplayInBands(records, firstRows, offset, deviceRow, leaveOut, renderer, makeRows);
  return true;
}

}  // namespace

optional<std::vector<VectorShape>> ExportCutter::GetSVGExportData_ExcludeHiddenLines() const {
  if (!m_root || !m_objectType) return {};
  std::vector<VectorShape> shapes;
  switch (*m_objectType) {
    case FillsOnly:
      shapes = ObtainShapesFromImageForFillsOnly(*m_root);
      break;
    case LinesOnly:
      if (auto lines = TraceRenderPass(LinesOnly)) shapes = std::move(*lines);
      break;
    case LinesAndFills:
      if (auto lines = TraceRenderPass(LinesAndFills)) {
        ThrowIfStopRequested();
        shapes = ObtainShapesFromImageForFillsOnly(*m_root);
        shapes.insert(shapes.end(), std::make_move_iterator(lines->begin()), std::make_move_iterator(lines->end()));
      }
      break;
    default:
      return {};
  }
  if (shapes.empty()) return {};
  return shapes;
}

optional<std::vector<VectorShape>> ExportCutter::TraceRenderPass(std::int64_t objectType) const {
  const std::unique_ptr<CNode> copy = m_root->Clone();
  RestyleForRendering(*copy, objectType);
  const CommonTypes::RectF box = DrawingBoundsOnCores(*copy, true);
  // One pixel per document unit. A drawing without paths has a negative box, and one too
  // large for a picture the engine takes is not rendered at all.
  if (!FitsInt32(box.x) || !FitsInt32(box.y) || !WithinPictureBudget(std::trunc(box.width), std::trunc(box.height)) ||
      !m_engines.makeRenderer)
    return {};
  const CommonTypes::SizeI size{Truncated(box.width), Truncated(box.height)};

  PlatformBitmapRenderer renderer = m_engines.makeRenderer();
  if (!renderer.saveState || !renderer.makeContextOnBitmap || !renderer.extractBitmap || !renderer.restoreState)
    return {};
  optional<std::vector<VectorShape>> lines;
  renderer.saveState();
  // Also when a stop request ends the pass part-way.
  const ScopeGuard restore(renderer.restoreState);
  DrawRendererSettings settings;
  settings.scaleX = 1.0f;
  settings.scaleY = 1.0f;
  settings.offsetX = -box.x;
  settings.offsetY = -box.y;
  if (std::unique_ptr<IGraphicsContext> context = renderer.makeContextOnBitmap(size, settings)) {
    const std::unique_ptr<CKyvCurvePath> ground = MakeWhiteGround(box);
    if (!DrawGroundAndDrawingInBands(*context, renderer, size.height, settings, *ground, *copy)) {
      Draw(*context, *ground, EDrawStyle::Normal, {});
      DrawFromRoot(*context, *copy, nullptr, EDrawStyle::Normal, {}, nullptr);
    }
    std::unique_ptr<Graphics::CColourMap32bit> bitmap = renderer.extractBitmap(*context);
    context.reset();
    if (bitmap) {
      ThrowIfStopRequested();
      // A pixel (px, py) is the document point (px + x, py + y).
      const CMatrix3x3 pixelToDocument = CMatrix3x3::MakeTranslation(box.x, box.y);
      // The trace's later steps take back what its earlier ones free, and its peak is the
      // picture's with the areas: on one thread nothing is handed back between them.
      const KeepFreeMemoryOnOneThread keep;
      lines = m_engines.traceLines ? m_engines.traceLines(*bitmap, pixelToDocument) : std::vector<VectorShape>{};
    }
  }
  return lines;
}

std::vector<VectorShape> ExportCutter::ObtainShapesFromImageForFillsOnly(const CNode& drawing) const {
  std::unique_ptr<CNode> copy = drawing.Clone();
  std::vector<CNode*> removals;
  for (CNode& node : NodeRange(*copy)) {
    auto* path = node.IsPathNode() ? dynamic_cast<CPathBase*>(&node) : nullptr;
    if (path == nullptr) continue;
    if (path->GetFill().m_type != FillNone)
      path->GetLine().m_visible = false;
    else if (path->GetLine().m_visible)
      removals.push_back(&node);
  }
  for (CNode* node : removals)
    if (auto* parent = dynamic_cast<CGroupBase*>(node->GetParent())) parent->ChildRemove(node);

  const CommonTypes::RectF box = DrawingBoundsOnCores(m_root ? *m_root : drawing, true);
  if (!(box.width >= 0.01f) || !(box.height >= 0.01f)) return {};
  // The express embroidery renders the box and 2 mm around it, one pixel per unit.
  if (!FitsInt32(box.x) || !FitsInt32(box.y) ||
      !WithinPictureBudget(static_cast<double>(box.width) + 40.0, static_cast<double>(box.height) + 40.0) ||
      !m_engines.expressEmbroidery)
    return {};

  ExpressEmbroideryParams params;
  params.area = CommonTypes::RectI{Truncated(box.x - 20.0f), Truncated(box.y - 20.0f),
                                   Truncated((box.width + 40.0f) + (box.x - 20.0f)),
                                   Truncated((box.height + 40.0f) + (box.y - 20.0f))};
  params.backgroundColour = kOpaqueWhite;
  params.threadMapper = RARayon40Mapper();
  params.method = 1;
  params.outlineCreationMethod = 0;
  params.outlineLineType = 2;
  params.outlineLineValue = 40;
  params.outlineLineColour = 0xFF0000FF;
  params.applique = true;
  params.appliqueUseOption2 = true;
  params.appliquePieceMargin = 0;
  params.appliqueMatchPlacementLine = false;
  params.fabricType = 1;
  params.designUnderlay = {0, 0};
  params.fillSatinBias = {0, 8};

  const ExpressEmbroideryResult result = m_engines.expressEmbroidery(*copy, params);
  if (result.failed || !result.embroidery) return {};
  return AppliqueFillShapes(result.embroidery->GetEmbroidery());
}

}  // namespace KyvSoftware::RorodIdev
