/*
 * Builds the tools and hands them to the canvas's manager. A table pairs the name of each action
 * tool with a factory; one loop creates the tool, gives it the delegate and registers it. Only
 * then is the default tool selected, since that goes by name, and the passive draw tools follow.
 * Tools that have to work on common state are given the same tracker or parameters object.
 */
#include "tools/ToolRegistry.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "tools/PassiveDrawTools.h"
#include "tools/ToolDelegatePD.h"
#include "tools/create/CreateTools.h"
#include "tools/debug/DebugTools.h"
#include "tools/edit/EditTools.h"
#include "tools/selection/SelectionTools.h"
#include "tools/view/TraceTools.h"
#include "tools/view/ViewTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr const char* kDefaultToolName = "selectDefault";

bool ShowFrameRate() {
  const char* value = std::getenv("KYV_PD_SVG_SHOW_FRAMERATE");
  // Only the first character counts: "1" and "10" switch it on, while unset, empty or "true"
  // leaves it off.
  return value != nullptr && value[0] == '1';
}

}  // namespace

void RegisterTools(Tools::ITools& tools, Tools::IToolDelegate& delegate) {
  if (dynamic_cast<IToolDelegatePD*>(&delegate) == nullptr) return;

  // One tracker serves the four selection tools. The parameters object is likewise common to the
  // point-editing tools and the draw-graphics tool below.
  const std::shared_ptr<SelectTracker> tracker = MakeSelectTracker();
  const auto parameters = std::make_shared<DrawGraphicsParameters>();

  using Factory = std::function<std::unique_ptr<Tools::ITool>()>;
  // The factories borrow the locals by reference, which holds because they run only in the loop
  // below, before this function returns.
  const std::pair<const char*, Factory> actionTools[] = {
      {"selectDefault", [&] { return MakeSelectDefaultTool(tracker); }},
      {"selectBox", [&] { return MakeSelectBoxTool(tracker); }},
      {"selectFreehand", [&] { return MakeSelectFreehandTool(tracker); }},
      {"selectPoint", [&] { return MakeSelectPointTool(tracker); }},
      {"createFreehand", [] { return MakeCreateFreehandTool(); }},
      {"createBezier", [] { return MakeCreateBezierTool(); }},
      {"createPoint", [] { return MakeCreatePointTool(); }},
      {"knife", [] { return MakeKnifeTool(); }},
      {"insertPoint", [&] { return MakeInsertPointTool(parameters); }},
      {"editPoint", [&] { return MakeEditPointTool(parameters); }},
      {"join", [&] { return MakeJoinTool(parameters); }},
      {"deletePoint", [&] { return MakeDeletePointTool(parameters); }},
      {"convertPointToCorner", [&] { return MakeConvertPointToCornerTool(parameters); }},
      {"convertPointToCurve", [&] { return MakeConvertPointToCurveTool(parameters); }},
      {"zoomToRect", [] { return MakeZoomToRectTool(); }},
      {"traceArea", [] { return MakeTraceAreaTool(); }},
      {"traceAreaWithHole", [] { return MakeTraceAreaWithHoleTool(); }},
      {"traceLine", [] { return MakeTraceLineTool(); }},
      {"getLength", [] { return MakeGetLengthTool(); }},
      {"pickColorLine", [] { return MakePickColorTool(true); }},
      {"pickColorFill", [] { return MakePickColorTool(false); }},
      {"panToPoint", [] { return MakePanToPointTool(); }},
      {"rectTempTool", [] { return MakeRectTempTool(); }},
  };
  for (const auto& [name, make] : actionTools) {
    std::unique_ptr<Tools::ITool> tool = make();
    if (!tool) continue;
    // Set before registration, so the tool already has its services when SelectActionTool makes
    // one active.
    tool->SetDelegate(delegate);
    tools.RegisterActionTool(name, std::shared_ptr<Tools::ITool>(std::move(tool)));
  }

  tools.SetDefaultActionToolName(kDefaultToolName);
  tools.SelectActionTool(kDefaultToolName);

  // The frame-rate entry is null when switched off, and the loop passes over it.
  std::unique_ptr<Tools::ITool> drawTools[] = {
      MakeDrawGraphicsTool(parameters, 40),
      MakeDrawGridTool(),
      MakeDrawMultiplyTool(),
      ShowFrameRate() ? MakeDrawFrameRateTool() : nullptr,
  };
  for (std::unique_ptr<Tools::ITool>& tool : drawTools) {
    if (!tool) continue;
    tool->SetDelegate(delegate);
    tools.AddDrawTool(std::shared_ptr<Tools::ITool>(std::move(tool)));
  }
}

}  // namespace KyvSoftware::RorodIdev
