#pragma once
// A canvas delegate that records what the view tools ask of the canvas (zooms, pans,
// tooltip boxes) and answers colours and key states from the test, with a tool manager in
// which the tool under test sits over a permanent tool.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/canvas/Tools.h"
#include "tools/ToolTestFixture.h"

namespace ViewToolTest {

namespace Tools = KyvSoftware::Tools;
using KyvSoftware::optional;
using Tools::DrawParams;
using Tools::KeysState;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;
using ToolTest::RecordingContext;

// duringLoop (ToolTest::SceneDelegate) runs each time the tracking loop waits, as the
// canvas repaints then.
struct ViewDelegate : ToolTest::SceneDelegate {
  using SceneDelegate::SceneDelegate;

  optional<KeysState> GetKeysState() override { return keys; }
  void ZoomToRect(optional<RectF> rect) override { zooms.push_back(rect); }
  void PanToPoint(PointF from, PointF to) override { pans.emplace_back(from, to); }
  optional<std::uint32_t> GetColourUnderMousePoint(float x, float y) override {
    ++colourReads;
    return colourAt ? colourAt(x, y) : optional<std::uint32_t>();
  }
  void DrawToolTipBox(Tools::IDrawContext&, std::string metric, std::string imperial, PointF at) override {
    tips.push_back({std::move(metric), std::move(imperial), at});
  }

  struct Tip {
    std::string metric;
    std::string imperial;
    PointF at;
  };
  optional<KeysState> keys = KeysState{};
  std::vector<optional<RectF>> zooms;
  std::vector<std::pair<PointF, PointF>> pans;
  std::function<optional<std::uint32_t>(float, float)> colourAt;  // view point to colour
  int colourReads = 0;
  std::vector<Tip> tips;
};

// Stands for the tool the view tools are selected over.
struct BaseTool : Tools::ITool, Tools::IActionTool, Tools::IDrawTool {
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  void OnDraw(Tools::IDrawContext&, const DrawParams&) override {}
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override { return {nullptr, 0}; }
};

// The tool under test registered as name and selected over "base".
struct Scene {
  Scene(std::unique_ptr<Tools::ITool> made, const std::string& name,
        KyvSoftware::RorodIdev::IDocument* document = nullptr)
      : delegate(document), tools(Tools::MakeTools()), tool(std::move(made)), name(name) {
    delegate.tools = tools.get();
    auto base = std::make_shared<BaseTool>();
    base->SetDelegate(delegate);
    tool->SetDelegate(delegate);
    tools->RegisterActionTool("base", base);
    tools->RegisterActionTool(name, tool);
    tools->SelectActionTool("base");
    tools->SelectActionTool(name);
  }

  optional<std::string> Current() const { return tools->CurrentActionToolName(true); }

  // A press at p with drags through the points between and a release at the last (at p
  // when there are none); view and document points coincide at zoom 1.
  bool Gesture(std::vector<PointF> points) {
    const float zoom = delegate.zoom;
    const auto view = [zoom](PointF p) { return PointF{p.x * zoom, p.y * zoom}; };
    for (std::size_t i = 1; i + 1 < points.size(); ++i) delegate.Drag(view(points[i]));
    delegate.Release(view(points.back()));
    delegate.Press(view(points.front()));
    const bool answer = tool->GetMouseTool()->OnLButtonDown({}, points.front());
    delegate.script.clear();
    return answer;
  }

  RecordingContext Draw(Tools::EDrawLayer layer) {
    RecordingContext context;
    DrawParams params;
    params.layer = layer;
    tool->GetDrawTool()->OnDraw(context, params);
    return context;
  }

  std::string Cursor() {
    delegate.permanentCursor.reset();
    tool->GetMouseTool()->OnSetCursor({}, {0, 0});
    return delegate.permanentCursor.value_or("");
  }

  ViewDelegate delegate;
  std::unique_ptr<Tools::ITools> tools;
  std::shared_ptr<Tools::ITool> tool;
  std::string name;
};

}  // namespace ViewToolTest
