// The box selection tool: rubber bands in every direction and select mode, handle drags
// with their undo steps, and the feedback on its two layers.
#include <gtest/gtest.h>

#include <algorithm>

#include "SelectionToolScene.h"
#include "tools/selection/SelectionTools.h"

namespace select_box_tool_test {

using namespace SelectionToolTest;

namespace {

Scene BoxScene() { return Scene(MakeSelectBoxTool); }

}  // namespace

TEST(SelectBoxTool, NameAndLayers) {
  Scene scene = BoxScene();
  EXPECT_EQ(scene.tool->ToolName(), KyvSoftware::optional<std::string>("selectBox"));
  EXPECT_FALSE(scene.tool->GetActionTool()->IsTemporaryTool());
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_EQ(layers[1], 60);
  EXPECT_EQ(scene.tool->GetContextMenuTool(), nullptr);
}

TEST(SelectBoxTool, BandsSelectTheSameInEveryDirection) {
  struct Case {
    PointF from, to;
  };
  const Case cases[] = {{{-10, -10}, {500, 120}}, {{500, 120}, {-10, -10}}, {{500, -10}, {-10, 120}},
                        {{-10, 120}, {500, -10}}};
  for (const Case& c : cases) {
    Scene scene = BoxScene();
    scene.delegate.cursorLog.clear();
    scene.DragFromTo(c.from, c.to, 3);
    EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, true, false, false})) << c.from.x << " " << c.from.y;
    EXPECT_TRUE(scene.IsSelected(*scene.b) && scene.IsSelected(*scene.c));
    // The band's areas are redrawn normalised, one view pixel to spare.
    const auto& areas = scene.delegate.invalidations;
    EXPECT_NE(std::find(areas.begin(), areas.end(), KyvSoftware::optional<RectF>(RectF{-11, -11, 512, 132})),
              areas.end());
    for (const auto& area : areas) {
      if (area) {
        EXPECT_TRUE(area->width >= 0 && area->height >= 0);
      }
    }
    EXPECT_FALSE(areas.back().has_value());
    EXPECT_EQ(scene.delegate.cursorLog, (std::vector<std::string>{"push point_drag", "pop point_drag"}));
    EXPECT_TRUE(scene.undoNames.empty());
  }
}

TEST(SelectBoxTool, SelectModesOfTheBand) {
  Scene scene = BoxScene();
  scene.Select({scene.a.get()});
  // A click on empty canvas is a zero rectangle: nothing inside, the selection emptied.
  scene.Click({600, 600});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));

  // Add and remove: a press on a handle starts a band too.
  scene.Select({scene.group.get()});
  scene.delegate.selectMode = 1;
  EXPECT_EQ(scene.Cursor({320, 20}), "select_box_add_to");
  EXPECT_EQ(scene.Cursor({600, 600}), "select_box_add_to");
  scene.DragFromTo({300, 50}, {-10, 410}, 2);  // from a size corner of the group
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, true, true}));
  ExpectRect(scene.Bounds(*scene.group), {300, 0, 150, 50});
  scene.delegate.selectMode = 2;
  EXPECT_EQ(scene.Cursor({320, 20}), "select_box_remove_from");
  scene.DragFromTo({-10, 290}, {110, 410}, 2);
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
  // Toggle.
  scene.delegate.selectMode = 3;
  scene.DragFromTo({-10, -10}, {210, 120});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, true, false, false}));
  scene.DragFromTo({-10, -10}, {210, 120});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
  scene.delegate.selectMode = 1;
  scene.Click({600, 600});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(scene.undoNames.empty());
}

TEST(SelectBoxTool, HandleDragsAndCursors) {
  Scene scene = BoxScene();
  EXPECT_EQ(scene.Cursor({30, 20}), "select_box");
  scene.Select({scene.a.get()});
  EXPECT_EQ(scene.Cursor({30, 20}), "select_box_move");
  EXPECT_EQ(scene.Cursor({600, 600}), "select_box");
  EXPECT_EQ(scene.Cursor({100, 50}), "select_box_origin");  // over the area, the later part wins

  // Twenty steps, one step of undo; the band layer stays empty during the drag.
  int drawnAtBandLayer = 0;
  scene.delegate.duringLoop = [&] { drawnAtBandLayer += static_cast<int>(scene.Draw(60).shapes.size()); };
  scene.delegate.cursorLog.clear();
  scene.DragFromTo({30, 20}, {70, 50}, 20);
  ExpectRect(scene.Bounds(*scene.a), {40, 30, 200, 100});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  EXPECT_EQ(drawnAtBandLayer, 0);
  EXPECT_EQ(scene.delegate.cursorLog, (std::vector<std::string>{"push select_box_move", "pop select_box_move"}));
  scene.delegate.duringLoop = nullptr;

  // A press and release on a handle stores nothing.
  scene.Click({40, 30});
  scene.Click({240, 130});
  EXPECT_EQ(scene.undoNames.size(), 1u);

  // A flip mirrors at the press, once; dragging on does nothing more.
  scene.Select({scene.a.get()});
  scene.undoNames.clear();
  scene.DragFromTo({140, 25}, {140, -60}, 5);
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Mirror Up Down"}));
  ExpectRect(scene.Bounds(*scene.a), {40, 30, 200, 100});
}

TEST(SelectBoxTool, DrawsTheBandWhileDragging) {
  Scene scene = BoxScene();
  scene.delegate.zoom = 2;
  std::vector<RecordingContext> frames;
  scene.delegate.duringLoop = [&] { frames.push_back(scene.Draw(60)); };
  // View points: the band runs from document (50, 40) leftwards and up to (20, 10).
  scene.delegate.Drag({40, 20});
  scene.delegate.Release({40, 20});
  scene.delegate.Press({100, 80});
  scene.Mouse().OnLButtonDown({}, {50, 40});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(frames[0].shapes.empty());  // no motion yet
  ASSERT_EQ(frames[1].shapes.size(), 1u);
  const auto& [shape, properties] = frames[1].shapes[0];
  ASSERT_TRUE(shape.rectTL.has_value());
  EXPECT_EQ(shape.rectTL->topLeft, (PointF{50, 40}));
  EXPECT_EQ(shape.rectTL->size, (KyvSoftware::Tools::SizeF{-30, -30}));
  EXPECT_TRUE(shape.closed);
  EXPECT_EQ(properties.stroke, optional<KyvSoftware::Tools::Color>(KyvSoftware::Tools::Color{1, 0, 0, 0}));
  EXPECT_EQ(properties.strokeWidth, optional<float>(0.5f));
  EXPECT_FALSE(properties.fill.has_value());
  // After the band nothing is left to draw.
  EXPECT_TRUE(scene.Draw(60).shapes.empty());
}

TEST(SelectBoxTool, NudgeAndActivation) {
  Scene scene = BoxScene();
  scene.Select({scene.d.get()});
  EXPECT_TRUE(scene.Keys().OnKeyDown(Arrows(false, false, true, false), 1, {}));
  EXPECT_TRUE(scene.Keys().OnKeyUp(Arrows(false, false, true, false), 1, {}));
  ExpectRect(scene.Bounds(*scene.d), {10, 300, 100, 100});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  KeysState space;
  space.space = true;
  EXPECT_FALSE(scene.Keys().OnKeyDown(space, 1, {}));

  scene.reports.clear();
  scene.tool->GetActionTool()->OnKillActive();
  ASSERT_EQ(scene.reports.size(), 1u);
  EXPECT_EQ(scene.reports[0].changed, (std::set<ESelectionTransformType>{SelectionTransformAvailability}));
  EXPECT_EQ(dynamic_cast<ISelectionTool*>(scene.tool.get())->Rotate45(EDryRun::DryRun), 1);

  // Without a document the band selects nothing but still runs and redraws.
  ToolTest::FakeToolDelegate bare;
  scene.tool->SetDelegate(bare);
  bare.Release({600, 600});
  bare.Press({0, 0});
  EXPECT_TRUE(scene.Mouse().OnLButtonDown({}, {0, 0}));
  ASSERT_FALSE(bare.invalidations.empty());
  EXPECT_FALSE(bare.invalidations.back().has_value());
  EXPECT_TRUE(scene.IsSelected(*scene.d));
}

}  // namespace select_box_tool_test
