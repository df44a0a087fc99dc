// The freehand selection tool: lassos that select what lies wholly inside them, handle
// drags in every select method, and the lasso's feedback and redrawn areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SelectionToolScene.h"
#include "tools/selection/SelectionTools.h"

namespace select_freehand_tool_test {

using namespace SelectionToolTest;

namespace {

// Runs the freehand selection tool against a scripted scene and checks which objects end up
// selected, which cursors show, what is redrawn and what is drawn. Drags and the release are
// queued on the delegate first, because the press runs the tool's loop, which then consumes them.
// Selections read as four flags in the order a, b, d, e. The delegate's selectMode carries over
// from one lasso to the next within a test: 0 replaces, 1 adds, 2 removes.
Scene FreehandScene() { return Scene(MakeSelectFreehandTool); }

// A lasso through the points (document units at zoom 1), released at the last.
void Lasso(Scene& scene, const std::vector<PointF>& points) {
  // The first point belongs to the press and the last to the release, so only those between are
  // drags: four points give two drags. An empty list is not allowed, as front and back are read
  // without a check.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) scene.delegate.Drag(points[i]);
  scene.delegate.Release(points.back());
  scene.Press(points.front());
}

}  // namespace

TEST(SelectFreehandTool, NameAndLayers) {
  Scene scene = FreehandScene();
  EXPECT_EQ(scene.tool->ToolName(), KyvSoftware::optional<std::string>("selectFreehand"));
  EXPECT_FALSE(scene.tool->GetActionTool()->IsTemporaryTool());
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_EQ(layers[1], 60);
}

TEST(SelectFreehandTool, LassoSelectsWhatLiesWhollyInside) {
  Scene scene = FreehandScene();
  // Dropped so that the log compared below holds this lasso's push and pop alone.
  scene.delegate.cursorLog.clear();
  // Around b alone: its group, the object below the root, is selected.
  Lasso(scene, {{290, -10}, {360, -10}, {360, 60}, {290, 60}});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(scene.delegate.cursorLog, (std::vector<std::string>{"push default_one", "pop default_one"}));
  // Across a: a is not taken, and replacing leaves nothing selected.
  Lasso(scene, {{-10, -10}, {100, -10}, {100, 110}, {-10, 110}});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
  // Around d, which holds e.
  Lasso(scene, {{-10, 290}, {110, 290}, {110, 410}, {-10, 410}});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, true, true}));
  // Remove e, add a.
  scene.delegate.selectMode = 2;
  // This lasso holds e but only part of d, so removal takes e and leaves d selected.
  Lasso(scene, {{-20, 310}, {70, 310}, {70, 370}, {-20, 370}});  // begins off the frame
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, true, false}));
  scene.delegate.selectMode = 1;
  // The earlier lasso ended at x = 100 and cut through a; this one reaches 210 and holds it whole.
  // Adding keeps d.
  Lasso(scene, {{-10, -10}, {210, -10}, {210, 110}, {-10, 110}});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, true, false}));
  // Five lassos changed the selection without storing a single undo step.
  EXPECT_TRUE(scene.undoNames.empty());
}

TEST(SelectFreehandTool, ClicksAreLassosOfTooFewPoints) {
  Scene scene = FreehandScene();
  scene.Select({scene.a.get()});
  scene.delegate.selectMode = 1;
  // Adding nothing keeps a; the same click in replace mode below empties the selection.
  scene.Click({600, 600});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, false, false}));
  scene.delegate.selectMode = 0;
  scene.Click({600, 600});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
}

TEST(SelectFreehandTool, HandlesAreDraggedInEverySelectMethod) {
  Scene scene = FreehandScene();
  EXPECT_EQ(scene.Cursor({30, 20}), "select_freehand");
  scene.Select({scene.a.get()});
  EXPECT_EQ(scene.Cursor({30, 20}), "select_box_move");
  EXPECT_EQ(scene.Cursor({600, 600}), "select_freehand");
  // The move cursor shows over a selected object in replace mode only; the other modes show their
  // own lasso cursor at the same point.
  scene.delegate.selectMode = 2;
  EXPECT_EQ(scene.Cursor({30, 20}), "select_freehand_remove_from");
  scene.delegate.selectMode = 1;
  EXPECT_EQ(scene.Cursor({30, 20}), "select_freehand_add_to");

  // Counts shapes drawn on layer 60 while the loop waits. It must stay 0, since a handle drag
  // starts no lasso.
  int drawnAtLassoLayer = 0;
  scene.delegate.duringLoop = [&] { drawnAtLassoLayer += static_cast<int>(scene.Draw(60).shapes.size()); };
  scene.delegate.cursorLog.clear();
  // Still in add mode: the press on a moves it by (20, 50) and does not begin a lasso.
  scene.DragFromTo({30, 20}, {50, 70}, 10);
  scene.delegate.duringLoop = nullptr;
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, false, false}));
  EXPECT_NEAR(scene.Bounds(*scene.a).x, 20, 1e-3);
  EXPECT_NEAR(scene.Bounds(*scene.a).y, 50, 1e-3);
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  EXPECT_EQ(drawnAtLassoLayer, 0);
  EXPECT_TRUE(scene.delegate.cursorLog.empty());  // the hover cursor stays
  // Without motion: nothing stored.
  scene.Click({60, 80});
  // The press lands on a where it now lies, so it reaches the move handle, yet the count stays at
  // the one step from the drag.
  EXPECT_EQ(scene.undoNames.size(), 1u);
}

TEST(SelectFreehandTool, FeedbackAndRedrawnAreas) {
  Scene scene = FreehandScene();
  scene.delegate.zoom = 2;
  std::vector<RecordingContext> frames;
  std::vector<std::size_t> invalidationsAtWait;
  scene.delegate.duringLoop = [&] {
    frames.push_back(scene.Draw(60));
    // The count at each wait lets the checks below find the last area invalidated before that
    // wait, at index count - 1.
    invalidationsAtWait.push_back(scene.delegate.invalidations.size());
  };
  // View points; the document points are half of them.
  const std::vector<PointF> view = {{1000, 1000}, {1200, 1010}, {1150, 1300}, {900, 1250}};
  for (std::size_t i = 1; i < view.size(); ++i) scene.delegate.Drag(view[i]);
  scene.delegate.Release({900, 1250});
  // The delegate is given view pixels and the tool document units: (1000, 1000) at zoom 2 is (500,
  // 500).
  scene.delegate.Press(view[0]);
  scene.Mouse().OnLButtonDown({}, {500, 500});

  // Each step redraws the lasso so far with 2 view pixels (1 unit) to spare.
  ASSERT_EQ(invalidationsAtWait.size(), 4u);
  const auto& areas = scene.delegate.invalidations;
  // After the first drag the lasso spans (500, 500) to (600, 505); one unit on each side gives 102
  // by 7.
  EXPECT_EQ(areas[invalidationsAtWait[1] - 1], optional<RectF>(RectF{499, 499, 102, 7}));
  // By the fourth wait the points reach x 450 to 600 and y 500 to 650, hence 152 by 152 from (449,
  // 499).
  EXPECT_EQ(areas[invalidationsAtWait[3] - 1], optional<RectF>(RectF{449, 499, 152, 152}));
  EXPECT_FALSE(areas.back().has_value());

  // The open lasso, white under black.
  ASSERT_EQ(frames[3].shapes.size(), 2u);
  const auto& [halo, haloProperties] = frames[3].shapes[0];
  const auto& [line, lineProperties] = frames[3].shapes[1];
  ASSERT_TRUE(halo.polyline.has_value());
  // The pressed point and the three drags; the release has not been read yet at this wait.
  EXPECT_EQ(halo.polyline->count, 4u);
  EXPECT_FALSE(halo.closed);
  EXPECT_EQ(haloProperties.stroke, optional<KyvSoftware::Tools::Color>(KyvSoftware::Tools::Color{1, 1, 1, 1}));
  // Widths are in document units: 1.0 and 0.5 are 2 and 1 view pixels at zoom 2, so a white rim
  // shows on both sides of the black line.
  EXPECT_EQ(haloProperties.strokeWidth, optional<float>(1.0f));
  EXPECT_EQ(lineProperties.stroke, optional<KyvSoftware::Tools::Color>(KyvSoftware::Tools::Color{1, 0, 0, 0}));
  EXPECT_EQ(lineProperties.strokeWidth, optional<float>(0.5f));
  EXPECT_FALSE(line.closed);
  EXPECT_TRUE(scene.Draw(60).shapes.empty());
}

TEST(SelectFreehandTool, WithoutADocumentNothingIsSelected) {
  Scene scene = FreehandScene();
  scene.Select({scene.a.get()});
  ToolTest::FakeToolDelegate bare;
  scene.tool->SetDelegate(bare);
  // The lasso encloses a and the others, so a selection made from it would differ from a alone.
  bare.Drag({600, 0});
  bare.Drag({600, 600});
  bare.Release({-10, 600});
  bare.Press({-10, -10});
  EXPECT_TRUE(scene.Mouse().OnLButtonDown({}, {-10, -10}));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, false, false}));
  ASSERT_FALSE(bare.invalidations.empty());
  // The lasso is still wiped from view at the end, by an invalidation without a rectangle.
  EXPECT_FALSE(bare.invalidations.back().has_value());
}

}  // namespace select_freehand_tool_test
