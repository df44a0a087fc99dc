// The join and knife tools driven as the canvas drives them, on documents of open paths.
#include "tools/edit/EditTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "tools/CanvasDrawContext.h"
#include "tools/ToolTestFixture.h"

namespace edit_tools_test {

namespace Tools = KyvSoftware::Tools;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;

namespace {

// Records the shapes a tool paints and passes on the renderer's calls.
class Recorder : public Tools::IDrawContext, public IGraphicsContext {
 public:
  explicit Recorder(Tools::IToolDelegate& delegate) : m_inner(Tools::MakeDrawContext(delegate)) {}
  void RenderShape(const Tools::Shape& shape, const Tools::RenderProperties& properties) override {
    shapes.emplace_back(shape, properties);
  }
  void FillPath(Brush* brush, GraphicsPath* path) override {
    ++fills;
    Inner().FillPath(brush, path);
  }
  void DrawPath(Pen* pen, GraphicsPath* path) override {
    ++strokes;
    Inner().DrawPath(pen, path);
  }
  GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
  void SetCompositingMode(GraphicsContextCompositingMode) override {}

  // Centres of the large filled marker discs, with whether each is orange.
  std::vector<std::pair<PointF, bool>> Markers() const {
    std::vector<std::pair<PointF, bool>> out;
    for (const auto& [shape, properties] : shapes)
      if (shape.ellipse && properties.fill && shape.ellipse->size.width > 5)
        out.emplace_back(shape.ellipse->centre, properties.fill->blue == 0);
    return out;
  }

  std::vector<std::pair<Tools::Shape, Tools::RenderProperties>> shapes;
  int fills = 0;
  int strokes = 0;

 private:
  IGraphicsContext& Inner() { return dynamic_cast<IGraphicsContext&>(*m_inner); }
  std::unique_ptr<Tools::IDrawContext> m_inner;
};

std::shared_ptr<CKyvCurvePath> Line(std::vector<PointF> points) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  return path;
}

// Paints when asked to redraw, as the canvas would between the steps of a drag.
struct HookedDelegate : ToolTest::FakeToolDelegate {
  using FakeToolDelegate::FakeToolDelegate;
  void InvalidateView(optional<RectF> rect) override {
    FakeToolDelegate::InvalidateView(rect);
    if (hook) hook();
  }
  std::function<void()> hook;
};

struct Scene {
  explicit Scene(bool knife = false)
      : document(MakeDocument()),
        delegate(document.get()),
        parameters(std::make_shared<DrawGraphicsParameters>()),
        tool(knife ? MakeKnifeTool() : MakeJoinTool(parameters)) {
    tool->SetDelegate(delegate);
    document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
        [this](IDocument*, const Localization::LocalizableString& name) { undoNames.push_back(name.defaultText); });
  }
  std::shared_ptr<CKyvCurvePath> Add(std::shared_ptr<CKyvCurvePath> path) {
    Root().ChildAdd(path);
    return path;
  }
  CGroupBase& Root() { return dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()); }
  std::vector<CKyvCurvePath*> Paths() {
    std::vector<CKyvCurvePath*> out;
    for (CNode& node : NodeRange(*document->RootNode()->GetAsNode()))
      if (auto* path = dynamic_cast<CKyvCurvePath*>(&node)) out.push_back(path);
    return out;
  }
  bool Press(PointF p) {
    delegate.Press(p);
    const bool answer = tool->GetMouseTool()->OnLButtonDown({}, p);
    delegate.script.clear();
    return answer;
  }
  void Click(PointF p) {
    delegate.Release(p);
    Press(p);
  }
  void Drag(PointF from, PointF to, int steps = 1) {
    for (int i = 1; i <= steps; ++i)
      delegate.Drag({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    delegate.Release(to);
    Press(from);
  }
  // One pass over the tool's layers, as the manager paints them.
  Recorder Draw(optional<RectF> dirty = {}) {
    Recorder recorder(delegate);
    for (Tools::EDrawLayer layer : {-10, 40, 50, 60, 1000000}) {
      Tools::DrawParams params;
      params.layer = layer;
      params.dirtyRect = dirty;
      tool->GetDrawTool()->OnDraw(recorder, params);
    }
    return recorder;
  }
  std::string Cursor(PointF p) {
    delegate.permanentCursor.reset();
    tool->GetMouseTool()->OnSetCursor({}, p);
    return delegate.permanentCursor.value_or("");
  }

  ToolTest::BitmapTarget target{64, 64};
  std::unique_ptr<IDocument> document;
  HookedDelegate delegate;
  std::shared_ptr<DrawGraphicsParameters> parameters;
  std::unique_ptr<Tools::ITool> tool;
  std::vector<std::string> undoNames;
};

}  // namespace

TEST(JoinTool, OnlySingleCurveOpenPathsShowEnds) {
  Scene scene;
  auto two = MakeKyvCurvePath();
  const PointF a[] = {{0, 100}, {50, 100}}, b[] = {{0, 120}, {50, 120}};
  const int corners[] = {1, 1};
  two->AddCurve(a, corners, 2);
  two->AddCurve(b, corners, 2);
  scene.Root().ChildAdd(std::shared_ptr<CNode>(std::move(two)));
  auto bezier = MakeKyvBezierPath();
  const PointF triple[] = {{0, 200}, {0, 200}, {0, 200}};
  const StatesBezierPoint states[] = {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle};
  bezier->AddCurveWithPointTriples(triple, states, 3);
  scene.Root().ChildAdd(std::shared_ptr<CNode>(std::move(bezier)));
  scene.Add(Line({{0, 300}, {50, 300}, {0.05f, 300}}));  // ends 0.05 apart
  scene.Add(Line({{0, 0}, {100, 0}}));
  const auto markers = scene.Draw().Markers();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].first, (PointF{0, 0}));
  EXPECT_EQ(markers[1].first, (PointF{100, 0}));
  scene.Click({50, 100});  // not eligible: nothing remembered
  EXPECT_EQ(scene.Draw().Markers()[0].second, false);
}

TEST(JoinTool, TwoClicksJoinKeepingBothEnds) {
  Scene scene;
  auto first = scene.Add(Line({{0, 0}, {100, 0}}));
  auto second = scene.Add(Line({{105, 0}, {200, 0}}));
  // Both ends within 9 view pixels: the later object's wins, its end before its start.
  scene.Click({102, 0});
  auto markers = scene.Draw().Markers();
  ASSERT_EQ(markers.size(), 4u);
  EXPECT_TRUE(markers[2].second);  // the second path's start, orange
  EXPECT_EQ(markers[2].first, (PointF{105, 0}));
  EXPECT_EQ(scene.Cursor({0, 0}), "close");
  EXPECT_EQ(scene.Cursor({50, 50}), "default_one");
  scene.Click({0, 0});
  ASSERT_EQ(scene.Paths().size(), 1u);
  EXPECT_EQ(scene.undoNames, std::vector<std::string>{"Join"});
  EXPECT_EQ(scene.Paths()[0]->GetCurves()[0].m_points.size(), 4u);
  EXPECT_FALSE(scene.Draw().Markers()[0].second);  // forgotten after the join
}

TEST(JoinTool, ClicksThatForget) {
  Scene scene;
  scene.Add(Line({{0, 0}, {100, 0}}));
  scene.Add(Line({{0, 50}, {100, 50}}));
  for (PointF second : {PointF{100, 0}, PointF{300, 300}}) {
    scene.Click({100, 0});
    EXPECT_EQ(scene.Draw().Markers()[1].second, true);
    scene.Click(second);
    for (const auto& marker : scene.Draw().Markers()) EXPECT_FALSE(marker.second);
    EXPECT_EQ(scene.Paths().size(), 2u);
  }
  // A change of the document forgets the end; a change of another document does not.
  scene.Click({100, 0});
  auto other = MakeDocument();
  g_ntfyDocumentDidChange.Notify(other.get(), DocumentChangeFlags{EDocumentChangeFlag::Objects}, nullptr);
  EXPECT_TRUE(scene.Draw().Markers()[1].second);
  g_ntfyDocumentDidChange.Notify(scene.document.get(), DocumentChangeFlags{EDocumentChangeFlag::Selection}, nullptr);
  EXPECT_FALSE(scene.Draw().Markers()[1].second);
}

TEST(JoinTool, DragsOntoAnotherEndMerge) {
  Scene scene;
  scene.Add(Line({{0, 0}, {100, 0}}));
  scene.Add(Line({{200, 0}, {300, 0}}));
  // A release within 4 view pixels of the press remembers the end.
  scene.Drag({100, 0}, {103, 0});
  EXPECT_TRUE(scene.Draw().Markers()[1].second);
  scene.Click({500, 500});
  // Farther, over nothing: nothing.
  scene.Drag({100, 0}, {150, 40});
  for (const auto& marker : scene.Draw().Markers()) EXPECT_FALSE(marker.second);
  EXPECT_EQ(scene.Paths().size(), 2u);
  EXPECT_TRUE(scene.undoNames.empty());
  // Onto the other path's start: the dragged end merges into it.
  scene.Drag({100, 0}, {198, 3}, 4);
  ASSERT_EQ(scene.Paths().size(), 1u);
  EXPECT_EQ(scene.Paths()[0]->GetCurves()[0].m_points.size(), 3u);
  EXPECT_EQ(scene.undoNames, std::vector<std::string>{"Join"});
  EXPECT_EQ(scene.delegate.cursorLog.back(), "pop close");
}

TEST(JoinTool, ThePreviewDuringADrag) {
  Scene scene;
  auto a = scene.Add(Line({{0, 0}, {100, 0}, {100, 100}}));
  scene.Add(Line({{300, 0}, {400, 0}}));
  scene.Add(Line({{0, 300}, {100, 300}}));
  scene.Draw();
  EXPECT_FALSE(scene.parameters->mode.has_value());  // given back after each pass

  // Dragging a's start onto a's own end: the preview joins a with itself and stays marked.
  std::vector<std::size_t> markers;
  std::vector<int> modes;
  bool painting = false;
  scene.delegate.hook = [&] {
    if (painting) return;
    painting = true;
    Recorder recorder(scene.delegate);
    Tools::DrawParams params;
    params.layer = -10;
    scene.tool->GetDrawTool()->OnDraw(recorder, params);
    modes.push_back(scene.parameters->mode.value_or(0));
    for (Tools::EDrawLayer layer : {40, 50, 1000000}) {
      params.layer = layer;
      scene.tool->GetDrawTool()->OnDraw(recorder, params);
    }
    markers.push_back(recorder.Markers().size());
    painting = false;
  };
  scene.delegate.Drag({50, 50});
  scene.delegate.Drag({100, 97});
  scene.delegate.Release({100, 97});
  scene.Press({0, 0});
  scene.delegate.hook = nullptr;
  ASSERT_GE(markers.size(), 2u);
  EXPECT_EQ(markers[0], 6u);  // the moving copy of a and the other two paths
  EXPECT_EQ(markers[1], 6u);  // the joined a, ends together, still marked
  for (int mode : modes) EXPECT_EQ(mode, 2);
  ASSERT_EQ(scene.Paths().size(), 3u);
  const auto& points = a->GetCurves()[0].m_points;
  EXPECT_EQ(points.front(), points.back());
  EXPECT_EQ(scene.Draw().Markers().size(), 4u);  // a is closed now: no markers
}

TEST(KnifeTool, ClicksCutAtAPointAndDragsAlongALine) {
  Scene scene(true);
  scene.Add(Line({{0, 0}, {100, 0}}));
  EXPECT_EQ(scene.Cursor({1, 1}), "knife");
  // Exactly 5 view pixels: a click at the press point, 2.5 from the path: no cut.
  scene.Drag({50, -2.5f}, {50, 2.5f});
  EXPECT_EQ(scene.Paths().size(), 1u);
  EXPECT_TRUE(scene.undoNames.empty());
  // Longer: along the line.
  scene.Drag({50, -3}, {50, 3});
  EXPECT_EQ(scene.Paths().size(), 2u);
  EXPECT_EQ(scene.undoNames, std::vector<std::string>{"Knife Tool"});
  // A click on a path cuts it there.
  scene.Click({25, 1});
  EXPECT_EQ(scene.Paths().size(), 3u);
  // Nothing is left drawn once the press is over.
  EXPECT_TRUE(scene.Draw().shapes.empty());
}

TEST(KnifeTool, GridSnappedEndsAndRedrawnAreas) {
  Scene scene(true);
  IProperties& properties = *scene.document->Properties();
  properties.SetSnapToGrid(true);
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions4);
  scene.Add(Line({{0, 0}, {100, 0}}));
  scene.delegate.invalidations.clear();
  scene.Drag({48, -27}, {52, 27});
  EXPECT_EQ(scene.Paths().size(), 2u);
  // The last line redrawn: from (50, -25) to (50, 25) with 3 view pixels to spare.
  const auto& areas = scene.delegate.invalidations;
  EXPECT_NE(std::find(areas.begin(), areas.end(), optional<RectF>(RectF{47, -28, 6, 56})), areas.end());
  EXPECT_FALSE(areas.back().has_value());  // the whole view after the press
}

}  // namespace edit_tools_test
