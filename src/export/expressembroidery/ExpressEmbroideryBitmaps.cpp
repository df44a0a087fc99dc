#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "draw/render/RecordingContext.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ImageIO.h"
#include "zr4/emb/ClassicConversions.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr CommonTypes::RectI kDefaultArea{-1000, -1000, 1000, 1000};

const char* PassName(Pass pass) {
  switch (pass) {
    case Pass::fill:
      return "fill";
    case Pass::line:
      return "line";
    case Pass::fillAndLine:
      return "fillAndLine";
  }
  return "";
}

std::uint32_t SwapRedBlue(Color colour) {
  return (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
}

// Whether a fill-only drawing paints the path: some curve closed within 0.05 (the path has
// an area) and some curve closed exactly, each curve broken up once for both.
bool FillIsPainted(const CPathBase& path) {
  bool area = false, exact = false;
  for (std::size_t i = 0; i < path.GetCurveCount() && !(area && exact); ++i) {
    const BrokenUpCurve sections = path.BreakupCurveAtIndex(i);
    if (sections.empty()) continue;
    const auto& head = sections.front().first;
    const auto& tail = sections.back().first;
    if (head.empty() || tail.empty()) continue;
    if (head.front().x == tail.back().x && head.front().y == tail.back().y) exact = true;
    if (sections.size() >= 2) {
      const float dx = tail.back().x - head.front().x;
      const float dy = tail.back().y - head.front().y;
      if (std::sqrt(dx * dx + dy * dy) < 0.05f) area = true;
    }
  }
  return area && exact;
}

void DrawAlone(IGraphicsContext& context, CNode& clone) {
  DrawFromRoot(context, clone, nullptr, EDrawStyle::Normal, {}, nullptr);
}

// Clears the pixels under the path's fill area so that outlines painted before it vanish
// where the fill would hide them. The path is only read: its area is laid out in the
// thread's kept stores, not in a copy's.
void EraseUnderFill(IGraphicsContext& context, const CPathBase& path) {
  if (path.GetFill().m_type == FillNone) return;
  // A gradient or robot fill would paint its own colours (or nothing) instead of the
  // transparent one, so the clearing paint is always solid.
  FillAreaInMode(context, path, 0x00000000u, SourceCopy);
}

struct ColourTable {
  const ThreadMapper& mapper;
  Layer& layer;
  std::set<std::uint32_t> keys;

  void Record(Color colour) {
    const std::uint32_t key = SwapRedBlue(colour);
    if (!keys.insert(key).second) return;
    layer.colourIndices.emplace_back(key, static_cast<std::uint32_t>(layer.colourIndices.size() + 1));
    layer.threads.push_back(Zr4::ConvertEmbThreadToColourData(
        mapper(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
               static_cast<std::uint8_t>(colour))));
  }
};

// Draws every path node of root with draw into row bands of the whole picture, a few on each
// core: the calls are recorded once, on the cores, then each band lays those that reach its
// rows into its own rows, the transform shifted by whole rows, so that every pixel is the
// one the whole picture would get. With rowsUnset each band first clears its own rows.
// False, nothing drawn or cleared, where one band would do (one core, a small picture) or
// bands cannot be made.
template <class Draw>
bool DrawInBands(IGraphicsContext& whole, const PlatformBitmapRenderer& renderer, CommonTypes::SizeI size,
                 const DrawRendererSettings& settings, const CNode& root, const Draw& draw, bool rowsUnset,
                 const ExpressEmbroideryParams::BandRowsSink& drawnRows) {
  const std::int32_t bands = BandsOnCores(size.height, 3);
  if (bands < 2) return false;
  // Shifts by whole rows stay exact only for whole offsets at scale 1.
  if (settings.scaleX != 1.0f || settings.scaleY != 1.0f || settings.offsetY != std::floor(settings.offsetY))
    return false;
  const MakeBandRows makeRows = [&](std::int32_t first, std::int32_t count) {
    return MakeCairoGraphicsContextOnRows(whole, first, count, settings);
  };
  // Every band made first, so that a refusal leaves nothing drawn.
  {
    renderer.saveState();
    ScopeGuard restore(renderer.restoreState);
    for (std::int32_t band = 0; band < bands; ++band) {
      renderer.saveState();
      ScopeGuard restoreBand(renderer.restoreState);
      const std::int32_t first = BandFirstRow(size.height, band, bands);
      if (!makeRows(first, BandFirstRow(size.height, band + 1, bands) - first)) return false;
    }
  }
  std::vector<const CNode*> nodes;
  for (const CNode& node : NodeRangeC(root))
    if (node.IsPathNode()) nodes.push_back(&node);
  bool leaveOut = true;
  const std::vector<RecordingContext> records =
      RecordOnCores(nodes, static_cast<int>(WorkPool::Shared().Threads()), 1.0, draw, leaveOut);
  // Cleared beside the other bands' drawing, while its rows are near in the cache, rather
  // than in a pass over the whole picture before.
  const MakeBandRows clearAndMakeRows = [&](std::int32_t first, std::int32_t count) {
    if (rowsUnset) {
      const std::span<std::uint32_t> rows = CairoBitmapRows(whole, first, count);
      std::fill(rows.begin(), rows.end(), 0u);
    }
    return makeRows(first, count);
  };
  std::vector<std::int32_t> firstRows;
  for (std::int32_t band = 0; band <= bands; ++band) firstRows.push_back(BandFirstRow(size.height, band, bands));
  AfterBandRows afterBand;
  if (drawnRows)
    afterBand = [&](std::int32_t first, std::int32_t count) {
      drawnRows(first, count, CairoBitmapRows(whole, first, count));
    };
  ReplayInBands(records, firstRows, static_cast<double>(settings.offsetY), 1.0, leaveOut, renderer, clearAndMakeRows,
                afterBand);
  return true;
}

}  // namespace

void RenderLineOnly(IGraphicsContext& context, const CNode& node, bool whiteLines) {
  const auto* path = dynamic_cast<const CPathBase*>(&node);
  if (path == nullptr || !path->GetLine().m_visible) return;
  const CMatrix3x3 ctm = node.GetCTM();
  const std::unique_ptr<CNode> clone = node.Clone();
  auto* copy = dynamic_cast<CPathBase*>(clone.get());
  if (copy == nullptr) return;
  copy->GetFill().m_type = FillNone;
  copy->SetMatrix(ctm);
  if (whiteLines) {
    copy->GetLine().m_colour = 0xFFFFFFFFu;
    copy->GetLine().m_width = 2.0f;
  }
  DrawAlone(context, *copy);
}

void RenderFillOnly(IGraphicsContext& context, const CNode& node) {
  const auto* path = dynamic_cast<const CPathBase*>(&node);
  if (path == nullptr || path->GetFill().m_type == FillNone || !FillIsPainted(*path)) return;
  const CMatrix3x3 ctm = node.GetCTM();
  const std::unique_ptr<CNode> clone = node.Clone();
  auto* copy = dynamic_cast<CPathBase*>(clone.get());
  if (copy == nullptr) return;
  copy->GetLine().m_visible = false;
  copy->SetMatrix(ctm);
  DrawAlone(context, *copy);
}

ExpressEmbroideryBitmaps_t MakeExpressEmbroideryBitmapsWithPasses(CommonTypes::SizeI size, const CNode& root,
                                                                  const ExpressEmbroideryParams& params,
                                                                  std::vector<Pass> passes, bool keysOnly) {
  ExpressEmbroideryBitmaps_t result;
  result.size = size;
  const CommonTypes::RectI area = params.area.value_or(kDefaultArea);

  for (const Pass pass : passes) {
    const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
    DrawRendererSettings settings;
    settings.scaleX = 1.0f;
    settings.scaleY = 1.0f;
    settings.offsetX = -static_cast<float>(area.left);
    settings.offsetY = -static_cast<float>(area.top);
    settings.options = {DrawRendererSettings::Option::NoAntialiasing};

    const bool records_lines = pass == Pass::line || pass == Pass::fillAndLine;
    const bool records_fills = pass == Pass::fill || pass == Pass::fillAndLine;
    const bool white_lines = pass == Pass::line && params.outlineCreationMethod == 1;

    Layer layer;
    layer.colourIndices.emplace_back(0u, 1u);
    const std::uint8_t base = white_lines ? 255 : 0;
    layer.threads.push_back(Zr4::ConvertEmbThreadToColourData(params.threadMapper(base, base, base)));
    result.backgroundIndex = 0u;

    ColourTable table{params.threadMapper, layer, {}};
    for (const CNode& node : NodeRangeC(root)) {
      if (!node.IsPathNode()) continue;
      const auto* path = dynamic_cast<const CPathBase*>(&node);
      if (path == nullptr) continue;
      if (records_lines && path->GetLine().m_visible)
        table.Record(white_lines ? 0xFFFFFFFFu : path->GetLine().m_colour);
      if (records_fills && path->GetFill().m_type == FillSolid) table.Record(path->GetFill().m_colour);
    }
    if (layer.colourIndices.size() < 2) continue;
    if (pass != Pass::fill && pass != Pass::line && pass != Pass::fillAndLine) continue;

    renderer.saveState();
    // Also when a stop request ends the pass part-way.
    ScopeGuard restore(renderer.restoreState);
    std::unique_ptr<IGraphicsContext> context;
    // Where bands may draw it and a kept store may serve it, left unset: the bands clear
    // their own rows. New memory comes cleared, and its pages no band draws are never
    // touched, so it is taken cleared.
    const std::size_t bytes = static_cast<std::size_t>(std::max(size.width, 0)) *
                              static_cast<std::size_t>(std::max(size.height, 0)) * sizeof(std::uint32_t);
    const bool rowsUnset = WorkPool::Shared().Threads() > 1 && bytes >= kLargePagesFrom &&
                           KeptMemory::BytesKept() >= bytes;
    if (size.width > 0 && size.height > 0 &&
        std::uint64_t(size.width) * std::uint64_t(size.height) <= Graphics::kMaxDecodedPixels)
      context = rowsUnset ? MakeCairoGraphicsContextOnUnclearedBitmap(size, settings)
                          : renderer.makeContextOnBitmap(size, settings);
    std::unique_ptr<Graphics::CColourMap32bit> bitmap;
    if (context) {
      const auto draw = [pass, white_lines](IGraphicsContext& target, const CNode& node) {
        ThrowIfStopRequested();
        switch (pass) {
          case Pass::line:
            if (const auto* path = dynamic_cast<const CPathBase*>(&node)) EraseUnderFill(target, *path);
            RenderLineOnly(target, node, white_lines);
            break;
          case Pass::fillAndLine:
            RenderFillOnly(target, node);
            RenderLineOnly(target, node, false);
            break;
          case Pass::fill:
            RenderFillOnly(target, node);
            break;
        }
      };
      const ExpressEmbroideryParams::BandRowsSink noSink;
      if (!DrawInBands(*context, renderer, size, settings, root, draw, rowsUnset,
                       pass == Pass::line ? params.lineBandRows : noSink)) {
        if (rowsUnset) {
          const std::span<std::uint32_t> pixels = CairoBitmapRows(*context, 0, size.height);
          ForEachStretchOnCores(pixels.size(), std::size_t{1} << 18, [&pixels](std::size_t from, std::size_t to) {
            std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(from),
                      pixels.begin() + static_cast<std::ptrdiff_t>(to), 0u);
          });
        }
        for (const CNode& node : NodeRangeC(root))
          if (node.IsPathNode()) draw(*context, node);
      }
      // Words nobody reads in the map's order are left as drawn: no pass over the picture.
      if ((params.redBlueUnread || keysOnly) && !params.renderedBitmapSink) {
        bitmap = TakeBitmapAsDrawnFromCairoGraphicsContext(*context);
        // Only the context's own store is handed over as drawn; a copy is in the map's order.
        layer.redBlueExchanged = dynamic_cast<const Graphics::CKeptColourMap32bit*>(bitmap.get()) != nullptr;
      }
      if (!bitmap) bitmap = renderer.extractBitmap(*context);
    }
    context.reset();
    restore.Dismiss();
    renderer.restoreState();
    if (!bitmap) continue;

    layer.bitmap = std::shared_ptr<Graphics::CColourMap32bit>(std::move(bitmap));
    layer.kind = pass == Pass::line ? kExpressLineLayer : kExpressAreaLayer;
    result.layers.push_back(std::move(layer));
    if (params.renderedBitmapSink) {
      char name[64];
      std::snprintf(name, sizeof name, "Rendered_%02d_%s", static_cast<int>(pass), PassName(pass));
      params.renderedBitmapSink(*result.layers.back().bitmap, name);
    }
  }
  return result;
}

}  // namespace KyvSoftware::RorodIdev
