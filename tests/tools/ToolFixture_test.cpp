// A rubber-band tool driven the way the canvas drives tools: a press runs the tracking
// loop over a scripted drag, the release leaves the rectangle in the document's units,
// and the manager paints the tool's feedback through the Cairo draw context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ToolTestFixture.h"
#include "tools/CanvasDrawContext.h"

namespace tool_fixture_test {

namespace Tools = KyvSoftware::Tools;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;
using ToolTest::BitmapTarget;
using ToolTest::FakeToolDelegate;

namespace {

// One object serves as the action, draw and mouse tool, so the band set while tracking is the same
// one OnDraw paints.
class RubberBandTool : public Tools::ITool,
                       public Tools::IActionTool,
                       public Tools::IDrawTool,
                       public Tools::IMouseTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }

  bool OnLButtonDown(const ModifierFlags&, PointF point) override {
    // The document side is reached by a cast across interfaces; without it, or without a document,
    // the press is refused before any state changes.
    auto* pd = dynamic_cast<KyvSoftware::RorodIdev::IToolDelegatePD*>(delegate);
    if (pd == nullptr || pd->GetDocument() == nullptr) return false;
    m_start = point;
    auto setCursor = Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate);
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    // The callbacks capture setCursor and this by reference, which works because tracking finishes
    // before OnLButtonDown returns.
    info.onDrag = [&](const ModifierFlags& flags, PointF p) {
      setCursor(flags.IsSet("select_scale_proportional") ? "select_box_add_to" : "select_box");
      Move(p);
    };
    info.onUp = [&](const ModifierFlags&, PointF p) {
      // The release point counts too, so the result ends there and not at the last drag point.
      Move(p);
      // The band is copied out before it is cleared; afterwards OnDraw has nothing to paint.
      result = band;
      band.reset();
    };
    Tools::MakeMouseTracking(info)->ButtonDown(true);
    return true;
  }
  void OnCaptureChanged() override {}
  bool OnSetCursor(const ModifierFlags&, PointF) override { return false; }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams&) override {
    if (!band) return;
    Tools::Shape shape;
    shape.rectTL = Tools::DCRectTL{{band->x, band->y}, {band->width, band->height}, {}};
    Tools::RenderProperties fill;
    // The leading 1 is alpha, making the fill opaque.
    fill.fill = Tools::Color{1, 0, 0, 0};
    context.RenderShape(shape, fill);
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    // Static storage keeps the returned pointer valid after the call.
    static const Tools::EDrawLayer layers[] = {50};
    return {layers, 1};
  }

  KyvSoftware::optional<RectF> band;
  KyvSoftware::optional<RectF> result;

 private:
  void Move(PointF p) {
    // The old outline is taken before band changes, so both the area to erase and the area to
    // paint are invalidated.
    const Tools::Shape before = Shape();
    band = RectF{m_start.x, m_start.y, p.x - m_start.x, p.y - m_start.y};
    delegate->InvalidateView(Tools::GetBounds(before, 1.0f));
    delegate->InvalidateView(Tools::GetBounds(Shape(), 1.0f));
  }
  // Without a band the shape stays empty and its bounds are absent. The method hides the type of
  // the same name, hence the qualified Tools::Shape.
  Tools::Shape Shape() const {
    Tools::Shape shape;
    if (band) shape.rectTL = Tools::DCRectTL{{band->x, band->y}, {band->width, band->height}, {}};
    return shape;
  }

  PointF m_start{};
};

}  // namespace

TEST(ToolFixture, ScriptedPressDragReleaseThroughATool) {
  auto document = KyvSoftware::RorodIdev::MakeDocument();
  FakeToolDelegate delegate(document.get());
  delegate.zoom = 2;
  auto tools = Tools::MakeTools();
  delegate.tools = tools.get();
  auto tool = std::make_shared<RubberBandTool>();
  tool->SetDelegate(delegate);
  tools->RegisterActionTool("rubberBand", tool);
  tools->SelectActionTool("rubberBand");
  // Drops whatever registration and selection invalidated, so the count below covers the drag
  // alone.
  delegate.invalidations.clear();

  ModifierFlags shift;
  Tools::SetModifierFlagsForMac(shift, true, false, false, false);
  // The whole gesture is queued in view units first, because the tool's press consumes it in one
  // go.
  delegate.Press({4, 4});
  delegate.Drag({10, 10});
  delegate.Drag({20, 16}, shift);
  delegate.Release({24, 20});
  // The canvas delivers the press to the top tool's mouse facet.
  Tools::ITool* top = tools->GetActionTool().second;
  ASSERT_NE(top->GetMouseTool(), nullptr);
  top->GetMouseTool()->OnLButtonDown({}, delegate.ConvertViewToDoc({4, 4}));

  ASSERT_TRUE(tool->result.has_value());
  // At zoom 2 the view points (4, 4) and (24, 20) become (2, 2) and (12, 10), a size of 10 by 8.
  EXPECT_EQ(*tool->result, (RectF{2, 2, 10, 8}));
  EXPECT_EQ(delegate.cursorLog,
            (std::vector<std::string>{"push select_box", "pop select_box", "push select_box_add_to",
                                      "pop select_box_add_to"}));
  // Two drags and the release make three moves, each invalidating the old and the new outline.
  ASSERT_EQ(delegate.invalidations.size(), 6u);
  EXPECT_FALSE(delegate.invalidations[0].has_value());  // nothing drawn before the first drag
  // The final band grown by half of the stroke width 1 on each side.
  EXPECT_EQ(*delegate.invalidations[5], (RectF{1.5f, 1.5f, 11, 9}));

  // Feedback drawn through the Cairo draw context while the band is showing.
  tool->band = RectF{2, 2, 10, 8};
  BitmapTarget bitmap(20, 20);
  ASSERT_TRUE(bitmap.ok());
  auto context = Tools::MakeDrawContext(delegate);
  tools->OnDraw(*context, {});
  // The band covers x from 2 to 12 and y from 2 to 10, so the first pixel lies inside it and the
  // second outside.
  EXPECT_EQ(bitmap.Alpha(5, 5), 255);
  EXPECT_EQ(bitmap.Alpha(15, 15), 0);
}

}  // namespace tool_fixture_test
