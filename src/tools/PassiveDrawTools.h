#pragma once
// The canvas's standing content, painted on fixed layers whatever tool is active: the
// drawing document (40), the frame time (42), the grid with the document's edges (80)
// and the preview of the repeat being set up (81).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/canvas/Tool.h"
#include "draw/Node.h"
#include "draw/render/GraphicsContext.h"
#include "fundamentals/Optional.h"
#include "tools/ToolDelegatePD.h"

namespace KyvSoftware::RorodIdev {

// How the document is drawn on layer 40 while a tool edits or previews a path; one per
// canvas, shared by the tools that change it.
struct DrawGraphicsParameters {
  // 1: leave the document's edit path out; 2: draw no document; otherwise normal.
  optional<std::int32_t> mode;
  optional<CNode*> excludedNode;
};

using DrawToolFunction = std::function<void(Tools::EDrawLayer, IGraphicsContext&, IToolDelegatePD&, Tools::ITool&,
                                            Tools::IDrawTool&, const Tools::DrawParams&)>;

// A tool with only a draw facet on one layer. It draws nothing unless the context is a
// graphics context and the delegate the drawing-document one.
std::unique_ptr<Tools::ITool> MakeDrawTool(DrawToolFunction function, Tools::EDrawLayer layer, std::string name);

// "DrawGraphics": the document, drawn only when asked for layer 40.
std::unique_ptr<Tools::ITool> MakeDrawGraphicsTool(std::shared_ptr<DrawGraphicsParameters> parameters,
                                                   Tools::EDrawLayer layer);
// "DrawGrid", layer 80. Where one direction would take more than kMaxGridLinesPerPass lines
// in the area being drawn (far closer than a view pixel apart), none of its lines are
// drawn; the edges always are.
std::unique_ptr<Tools::ITool> MakeDrawGridTool();
// "DrawMultiply", layer 81.
std::unique_ptr<Tools::ITool> MakeDrawMultiplyTool();
// "DrawFrameRateTool", layer 42: the average time of the last frames, from the second on.
// The clock answers nanoseconds; none is the steady clock.
std::unique_ptr<Tools::ITool> MakeDrawFrameRateTool(std::function<std::int64_t()> clock = {});

inline constexpr std::int64_t kMaxGridLinesPerPass = 20000;

}  // namespace KyvSoftware::RorodIdev
