/*
 * Exercises RegisterTools and the tools it installs through a real manager, with a scripted
 * delegate standing in for the canvas. A Canvas builds document, delegate and manager, records
 * tool-change notifications, and turns clicks and drags into queued events followed by a press on
 * the top tool. The tests check which tools are registered and how they stack, then the state
 * tools share: one selection tracker, and draw parameters that tell the document painting what to
 * leave out. Tests that count tools fix the frame-time environment variable before building a
 * Canvas, since registration depends on it.
 */
#include "tools/ToolRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ToolTestFixture.h"
#include "document/DrawObjectCreateSettings.h"
#include "document/IUndoRedo.h"
#include "document/canvas/SelectionTool.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "edit/PointToolScene.h"
#include "tools/CanvasDrawContext.h"
#include "tools/PassiveDrawTools.h"
#include "tools/create/CreateTools.h"

namespace tool_registry_test {

namespace Tools = KyvSoftware::Tools;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;
using ToolTest::BitmapTarget;
using ToolTest::FakeToolDelegate;

namespace {

constexpr const char* kFrameRateVariable = "KYV_PD_SVG_SHOW_FRAMERATE";

// Sets the frame-time switch (null: unset) for the life of the object, then restores it.
class FrameRateSwitch {
 public:
  explicit FrameRateSwitch(const char* value) {
    // The old value is copied at once, because changing the environment can invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(kFrameRateVariable)) m_saved = std::string(old);
    if (value != nullptr)
      setenv(kFrameRateVariable, value, 1);
    else
      unsetenv(kFrameRateVariable);
  }
  // A copy would restore the variable a second time, possibly undoing a later setting.
  FrameRateSwitch(const FrameRateSwitch&) = delete;
  FrameRateSwitch& operator=(const FrameRateSwitch&) = delete;
  ~FrameRateSwitch() {
    if (m_saved)
      setenv(kFrameRateVariable, m_saved->c_str(), 1);
    else
      unsetenv(kFrameRateVariable);
  }

 private:
  // Empty means the variable was unset, which is kept apart from a variable set to an empty
  // string.
  optional<std::string> m_saved;
};

// A canvas: a document, a scripted delegate and a manager set up by the registry, with
// the tool-change notifications it sent.
struct Canvas {
  // The observer is added before RegisterTools so that the selection made during set-up is
  // recorded as well. It captures this, so a Canvas has to stay where it was built. Passing false
  // leaves the manager empty.
  explicit Canvas(bool setUp = true) : document(MakeDocument()), delegate(document.get()), tools(Tools::MakeTools()) {
    delegate.tools = tools.get();
    bucket.AddObserver([this](Tools::ITools* manager) { changes.push_back(manager); }, Tools::g_actnToolDidChange);
    if (setUp) RegisterTools(*tools, delegate);
  }

  // The cast is to a reference, so a root that is not a group throws instead of yielding null.
  CGroupBase& Root() { return dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()); }
  // Needs a selected tool, since the pointer is dereferenced unchecked; tests with an empty
  // manager read GetActionTool directly. Mouse additionally needs the tool to have a mouse facet.
  Tools::ITool& Top() { return *tools->GetActionTool().second; }
  Tools::IMouseTool& Mouse() { return *Top().GetMouseTool(); }
  // Lists the stack from the bottom up, so a temporary tool comes after the one it covers.
  std::vector<Tools::ITool*> Stack() {
    std::vector<Tools::ITool*> stack;
    tools->EnumerateToolsInStack([&](Tools::ITool* tool) { stack.push_back(tool); });
    return stack;
  }
  std::string Current() { return tools->CurrentActionToolName(true).value_or("<none>"); }

  // A press at p, the script already queued, delivered to the top tool as the canvas does.
  void Press(PointF p) {
    delegate.Press(p);
    Mouse().OnLButtonDown({}, p);
    // Clears leftover events so that they cannot run into the next gesture.
    delegate.script.clear();
  }
  void Click(PointF p) {
    // The release is queued before the press because the tool may run its tracking loop inside
    // OnLButtonDown, when it is too late to add events.
    delegate.Release(p);
    Press(p);
  }
  void DragFromTo(PointF from, PointF to) {
    delegate.Drag(to);
    delegate.Release(to);
    Press(from);
  }

  // A passive draw tool on one layer that runs a probe; added after the registry's.
  void AddProbe(Tools::EDrawLayer layer, std::function<void()> probe) {
    // The probe ignores the draw arguments and only marks a moment in the painting order. One
    // probe on layer 39 and one on 41 thus bracket whatever layer 40 paints.
    std::shared_ptr<Tools::ITool> tool =
        MakeDrawTool([probe = std::move(probe)](Tools::EDrawLayer, IGraphicsContext&, IToolDelegatePD&, Tools::ITool&,
                                                Tools::IDrawTool&, const Tools::DrawParams&) { probe(); },
                     layer, "probe");
    tool->SetDelegate(delegate);
    tools->AddDrawTool(tool);
  }

  // Members are destroyed in reverse order: the bucket goes before the changes vector its observer
  // writes to, the tools before the delegate they point to, and the document last.
  std::unique_ptr<IDocument> document;
  FakeToolDelegate delegate;
  std::unique_ptr<Tools::ITools> tools;
  std::vector<Tools::ITools*> changes;
  KyvSoftware::CNotifierBucket bucket;
};

// In the counts expected here, total is the sum of the passive draw tools and the stacked action
// tools, such as 3 + 1 = 4.
void ExpectCount(const Tools::ToolCount& count, std::size_t total, std::size_t drawTools, std::size_t stacked) {
  EXPECT_EQ(count.total, total);
  EXPECT_EQ(count.drawTools, drawTools);
  EXPECT_EQ(count.stacked, stacked);
}

// Only the canvas services, without the drawing-document side.
class ViewOnlyDelegate : public Tools::IToolDelegate {
 public:
  optional<ModifierFlags> GetModifierFlags() override { return {}; }
  optional<ModifierFlags> GetModifierFlagsFromNSEvent(void*) override { return {}; }
  optional<Tools::KeysState> GetKeysState() override { return {}; }
  // Document and view units coincide, matching the fixed zoom of 1.
  PointF ConvertDocToView(PointF p) override { return p; }
  PointF ConvertViewToDoc(PointF p) override { return p; }
  float GetZoomScale() override { return 1; }
  float GetDpiScale() override { return 1; }
  void InvalidateView(optional<RectF>) override {}
  optional<RestoreCursorFn> SetCursorTemporary(const std::string&) override { return {}; }
  void SetCursorPermanent(const std::string&) override {}
  void* GetNSView() override { return nullptr; }
  optional<float> GestureRotationValue() override { return {}; }
  bool GetKeyDown(Tools::KeyFlag) override { return false; }
  void PopActionTool() override {}
  void PopActionToolIfEqualTo(std::string) override {}
};

struct NamedTool {
  const char* name;
  // True for a tool that is put on top of the current one, false for a tool that replaces it.
  bool temporary;
};

// The names registration has to provide. Adding a tool here also changes the count of distinct
// tools expected at the end of the test that selects every name.
const NamedTool kActionTools[] = {
    {"selectDefault", false},        {"selectBox", false},           {"selectFreehand", false},
    {"selectPoint", false},          {"createFreehand", false},      {"createBezier", false},
    {"createPoint", false},          {"knife", false},               {"insertPoint", false},
    {"editPoint", false},            {"join", false},                {"deletePoint", false},
    {"convertPointToCorner", false}, {"convertPointToCurve", false}, {"zoomToRect", true},
    {"traceArea", false},            {"traceAreaWithHole", false},   {"traceLine", false},
    {"getLength", true},             {"pickColorLine", false},       {"pickColorFill", false},
    {"panToPoint", true},            {"rectTempTool", true},
};

}  // namespace

TEST(ToolRegistry, SetUpMakesTheDefaultSelectionToolActive) {
  FrameRateSwitch off(nullptr);
  Canvas canvas;
  EXPECT_EQ(canvas.tools->CurrentActionToolName(true), optional<std::string>("selectDefault"));
  // With false the default tool is not reported by name, although it is the current one.
  EXPECT_FALSE(canvas.tools->CurrentActionToolName(false).has_value());
  EXPECT_EQ(canvas.tools->GetDefaultActionToolName(), optional<std::string>("selectDefault"));
  ExpectCount(canvas.tools->GetToolCount(), 4, 3, 1);
  // Set-up as a whole sends one notification, not one per registered tool.
  EXPECT_EQ(canvas.changes, (std::vector<Tools::ITools*>{canvas.tools.get()}));
  EXPECT_EQ(canvas.Top().delegate, &canvas.delegate);
}

TEST(ToolRegistry, FrameTimeToolOnlyWhenTheSwitchBeginsWithOne) {
  struct Case {
    const char* value;
    std::size_t total, drawTools;
  };
  // Only the first character matters: "10" switches the tool on just like "1", while "yes" and the
  // empty string leave it off. The extra tool is a draw tool, so both counts rise by one.
  const Case cases[] = {{"1", 5, 4}, {"10", 5, 4}, {"0", 4, 3}, {"yes", 4, 3}, {"", 4, 3}, {nullptr, 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "<unset>");
    // Has to precede the Canvas, whose constructor registers the tools and so depends on the
    // variable.
    FrameRateSwitch setting(c.value);
    Canvas canvas;
    ExpectCount(canvas.tools->GetToolCount(), c.total, c.drawTools, 1);
  }
}

TEST(ToolRegistry, ADelegateWithoutTheDocumentSideRegistersNothing) {
  // With the switch on, the zero counts show that the frame-time tool is held back too.
  FrameRateSwitch on("1");
  Canvas canvas(false);
  ViewOnlyDelegate viewOnly;
  RegisterTools(*canvas.tools, viewOnly);
  ExpectCount(canvas.tools->GetToolCount(), 0, 0, 0);
  EXPECT_FALSE(canvas.tools->CurrentActionToolName(true).has_value());
  EXPECT_FALSE(canvas.tools->GetDefaultActionToolName().has_value());
  EXPECT_TRUE(canvas.changes.empty());
  // No tool is there to select either.
  canvas.tools->SelectActionTool("selectBox");
  EXPECT_EQ(canvas.tools->GetActionTool().second, nullptr);
}

TEST(ToolRegistry, EveryNameSelectsItsToolTemporaryOnesOverTheCurrent) {
  FrameRateSwitch off(nullptr);
  for (const NamedTool& named : kActionTools) {
    SCOPED_TRACE(named.name);
    Canvas canvas;
    // Starts from a known tool that is not the default, so selecting "selectDefault" counts as a
    // change as well.
    canvas.tools->SelectActionTool("selectBox");
    Tools::ITool* below = canvas.Stack().at(0);
    canvas.changes.clear();
    canvas.tools->SelectActionTool(named.name);
    EXPECT_EQ(canvas.Current(), named.name);
    // Selecting the tool that is already current sends no notification and keeps the same object.
    const bool same = std::string(named.name) == "selectBox";
    EXPECT_EQ(canvas.changes.size(), same ? 0u : 1u);
    ASSERT_NE(canvas.tools->GetActionTool().first, nullptr);
    EXPECT_EQ(canvas.tools->GetActionTool().first->IsTemporaryTool(), named.temporary);
    EXPECT_EQ(canvas.Top().delegate, &canvas.delegate);
    const std::vector<Tools::ITool*> stack = canvas.Stack();
    if (named.temporary) {
      ASSERT_EQ(stack.size(), 2u);
      // A temporary tool leaves the previous one in place beneath it.
      EXPECT_EQ(stack[0], below);
    } else {
      ASSERT_EQ(stack.size(), 1u);
      // A lasting tool takes the only slot, so the bottom entry changes unless the same tool was
      // picked again.
      EXPECT_EQ(stack[0] == below, same);
    }
  }
  // Twenty-three distinct tools.
  Canvas canvas;
  // One canvas is used for all names, so the tools stay alive together and equal addresses really
  // mean a shared tool.
  std::vector<Tools::ITool*> seen;
  for (const NamedTool& named : kActionTools) {
    canvas.tools->SelectActionTool(named.name);
    seen.push_back(&canvas.Top());
  }
  std::sort(seen.begin(), seen.end());
  // Sorting brings equal pointers together, so the length left by unique is the number of
  // different tools.
  EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 23);
}

TEST(ToolRegistry, SelectDefaultUnlessASelectionToolIsCurrent) {
  FrameRateSwitch off(nullptr);
  struct Case {
    // Names selected one after the other, the last being current when the function under test
    // runs.
    std::vector<const char*> selected;
    const char* expected;
  };
  // "selectFreehand" does not count as a selection tool here; a temporary tool over a
  // selection tool ends with it.
  const Case cases[] = {
      {{"selectFreehand"}, "selectDefault"},
      {{"selectPoint"}, "selectPoint"},
      {{"selectBox"}, "selectBox"},
      {{"selectDefault"}, "selectDefault"},
      {{"createBezier"}, "selectDefault"},
      {{"selectBox", "getLength"}, "selectDefault"},
      {{"selectPoint", "zoomToRect"}, "selectDefault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected.back());
    Canvas canvas;
    for (const char* name : c.selected) canvas.tools->SelectActionTool(name);
    canvas.changes.clear();
    SelectDefaultActionToolIfNotSelectionTool(*canvas.tools);
    EXPECT_EQ(canvas.Current(), c.expected);
    // Even the cases with a temporary tool over a selection tool end with a single entry, so the
    // stack is replaced and not just popped.
    EXPECT_EQ(canvas.tools->GetToolCount().stacked, 1u);
    // A change is expected only if the last selected name differs from the outcome: "selectBox"
    // then "getLength" ends at "selectDefault" with one notification, while "selectPoint" alone
    // gives none.
    const bool changed = std::string(c.selected.back()) != c.expected;
    EXPECT_EQ(canvas.changes.size(), changed ? 1u : 0u);
  }
}

TEST(ToolRegistry, SelectDefaultWithoutADefaultChangesNothing) {
  Canvas canvas(false);
  std::shared_ptr<Tools::ITool> bezier = MakeCreateBezierTool();
  // Registration is done by hand here, so the delegate has to be attached by hand too.
  bezier->SetDelegate(canvas.delegate);
  canvas.tools->RegisterActionTool("createBezier", bezier);
  canvas.tools->SelectActionTool("createBezier");
  canvas.changes.clear();
  SelectDefaultActionToolIfNotSelectionTool(*canvas.tools);
  // With no default to fall back on, the current tool stays although it is not a selection tool.
  EXPECT_EQ(canvas.Current(), "createBezier");
  EXPECT_TRUE(canvas.changes.empty());
  // An empty manager neither.
  Canvas empty(false);
  SelectDefaultActionToolIfNotSelectionTool(*empty.tools);
  EXPECT_FALSE(empty.tools->GetActionTool().second);
  EXPECT_TRUE(empty.changes.empty());
}

TEST(ToolRegistry, TheSelectionToolsShareOneTracker) {
  FrameRateSwitch off(nullptr);
  Canvas canvas;
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  // The first point is repeated at the end to bring the 200 by 100 outline back to its start.
  const PointF points[] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}};
  const int corners[] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  canvas.Root().ChildAdd(path);

  // Every shape the top tool paints on its frame layers, by its bounds.
  const auto frame = [&] {
    PointToolTest::Recorder recorder;
    for (const Tools::EDrawLayer layer : {50, 60, 90}) {
      Tools::DrawParams params;
      // OnDraw is called directly on the tool, without the manager, so the layer has to be filled
      // in here.
      params.layer = layer;
      canvas.Top().GetDrawTool()->OnDraw(recorder, params);
    }
    std::vector<optional<RectF>> bounds;
    // Reducing shapes to their bounds gives values that can be compared between tools with ==.
    for (const auto& [shape, properties] : recorder.shapes) bounds.push_back(Tools::GetBounds(shape, 1.0f));
    return bounds;
  };

  canvas.tools->SelectActionTool("selectBox");
  canvas.DragFromTo({-10, -10}, {210, 110});  // a band round the path selects it
  const std::vector<optional<RectF>> before = frame();
  ASSERT_FALSE(before.empty());
  // Move the selection, then the rotation origin off the centre.
  canvas.DragFromTo({30, 20}, {70, 50});
  // The drag from (30, 20) to (70, 50) shifts the path by (40, 30) and keeps its size.
  EXPECT_EQ(GetBBoxRecurse(*path, false, CMatrix3x3()), (RectF{40, 30, 200, 100}));
  // The moved box has its centre at (40 + 100, 30 + 50) = (140, 80), so this press grabs the
  // rotation origin there.
  canvas.DragFromTo({140, 80}, {170, 100});
  const std::vector<optional<RectF>> moved = frame();
  // Guards the loop below: had the drags left the frame unchanged, equal frames would prove
  // little.
  EXPECT_NE(moved, before);

  for (const char* name : {"selectPoint", "selectDefault", "selectFreehand"}) {
    SCOPED_TRACE(name);
    // Nothing is selected or dragged again, so an identical frame can only come from state the
    // tools hold in common.
    canvas.tools->SelectActionTool(name);
    EXPECT_EQ(frame(), moved);
  }
}

TEST(ToolRegistry, ThePointToolsAndTheDocumentShareTheDrawParameters) {
  FrameRateSwitch off(nullptr);
  Canvas canvas;
  canvas.Root().ChildAdd(
      PointToolTest::BezierPath({{PointToolTest::Corner({0, 0}), PointToolTest::Corner({100, 0}),
                                  PointToolTest::Corner({100, 100})}}));
  PointToolTest::Recorder recorder;
  int atLayer40 = 0;
  int before = 0;
  // Stores the running total just before layer 40; the probe on 41 subtracts it, leaving what
  // layer 40 alone painted.
  canvas.AddProbe(39, [&] { before = recorder.fills + recorder.strokes; });
  canvas.AddProbe(41, [&] { atLayer40 = recorder.fills + recorder.strokes - before; });
  const auto paint = [&] {
    recorder.shapes.clear();
    // The counters accumulate across paints and must start from zero, or earlier paints would leak
    // into the later checks.
    recorder.fills = recorder.strokes = 0;
    canvas.tools->OnDraw(recorder, {});
  };

  paint();
  // With the default tool the document paints its path on layer 40, the baseline for the point
  // tools.
  EXPECT_GT(atLayer40, 0);
  for (const char* name : {"insertPoint", "deletePoint", "convertPointToCorner", "convertPointToCurve"}) {
    SCOPED_TRACE(name);
    canvas.tools->SelectActionTool(name);
    paint();
    // While one of these tools is active the document leaves the path out, so it is not painted
    // twice.
    EXPECT_EQ(atLayer40, 0);
    // The tool paints the edit path itself, above the drawing.
    EXPECT_GT(recorder.fills + recorder.strokes, 0);
  }
  // Going back to a selection tool must bring the path back, so the suppression ends with the
  // point tool.
  canvas.tools->SelectActionTool("selectDefault");
  paint();
  EXPECT_GT(atLayer40, 0);
}

TEST(ToolRegistry, ABezierDrawnThroughTheManagerIsPaintedWithTheDocument) {
  FrameRateSwitch off(nullptr);
  Canvas canvas;
  auto fill = std::make_shared<FillProperties>();
  auto line = std::make_shared<LineProperties>();
  line->m_colour = 0xFF000000;
  // Set before drawing starts, so that the new path gets a line that can be seen in the bitmap.
  SetDrawObjectCreateSettingsForDocument(canvas.document.get(), {fill, line, 0});
  std::vector<Localization::LocalizableString> undo;
  canvas.document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
      [&](IDocument*, const Localization::LocalizableString& name) { undo.push_back(name); });

  canvas.tools->SelectActionTool("createBezier");
  canvas.Click({10, 20});
  // A press with a drag places the second anchor and pulls its handles; the clicks before and
  // after place anchors without a drag.
  canvas.DragFromTo({50, 20}, {60, 20});
  // A double click: its first press is a click, the second finishes the line.
  canvas.Click({90, 20});
  // The second press of the double click arrives separately and ends the line without adding a
  // fourth anchor.
  EXPECT_TRUE(canvas.Mouse().OnLButtonDblClick({}, {90, 20}));

  std::vector<CKyvBezierPath*> paths;
  for (CNode& node : NodeRange(canvas.Root()))
    if (auto* path = dynamic_cast<CKyvBezierPath*>(&node)) paths.push_back(path);
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0]->GetCurves().size(), 1u);
  // Each of the three anchors is stored with two handles, so 3 × 3 = 9 points.
  EXPECT_EQ(paths[0]->GetCurves()[0].m_points.size(), 9u);  // three anchors with their handles
  // The whole line is one undo step, not one for each click.
  ASSERT_EQ(undo.size(), 1u);
  EXPECT_EQ(undo[0], (Localization::LocalizableString{"undo.add_bezier_line", "Bézier Draw"}));

  BitmapTarget bitmap(100, 40);
  ASSERT_TRUE(bitmap.ok());
  int alphaBefore = -1;
  int alphaAfter = -1;
  // All anchors and the dragged handle lie on y = 20, so (30, 20) is on the stroke between the
  // first two anchors. Sampling it on both sides of layer 40 shows that the document painted it,
  // not a tool on some other layer.
  canvas.AddProbe(39, [&] { alphaBefore = bitmap.Alpha(30, 20); });
  canvas.AddProbe(41, [&] { alphaAfter = bitmap.Alpha(30, 20); });
  std::unique_ptr<Tools::IDrawContext> context = Tools::MakeDrawContext(canvas.delegate);
  canvas.tools->OnDraw(*context, {});
  EXPECT_EQ(alphaBefore, 0);
  EXPECT_GT(alphaAfter, 0);
  // A pixel 15 units below the line stays clear, which rules out a fill over the whole bitmap.
  EXPECT_EQ(bitmap.Alpha(30, 35), 0);
}

}  // namespace tool_registry_test
