// The freehand creation tool and the stroke-to-path function it shares with the trace
// tools: smoothing, closing, fitting by the document's setting, and the test modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CreateToolScene.h"
#include "document/IProperties.h"
#include "draw/KyvCurvePath.h"
#include "tools/create/CreateTools.h"
#include "tools/create/FreehandCurve.h"

namespace create_freehand_tool_test {

using namespace CreateToolTest;

namespace {

// The Scene is returned as a temporary, so it is built directly in the caller's variable. Its
// constructor stores a lambda that captures this, and moving a named local out of here could leave
// that lambda pointing at a dead object.
Scene FreehandScene(bool withDocument = true) { return Scene(MakeCreateFreehandTool, withDocument); }

// Sets the process-wide test mode for the life of the object, and back to 0 after.
class TestModeScope {
 public:
  // The mode is stepped, not set, so this toggles until it matches. It must be a value of the
  // cycle, 0, 1 or 2; with another the loop would not end.
  explicit TestModeScope(std::int32_t mode) {
    while (CreateFreehandTestMode() != mode) ToggleCreateFreehandTestMode();
  }
  TestModeScope(const TestModeScope&) = delete;
  TestModeScope& operator=(const TestModeScope&) = delete;
  ~TestModeScope() {
    while (CreateFreehandTestMode() != 0) ToggleCreateFreehandTestMode();
  }
};

// A stroke of positions given to the press, the drags and the release, in that order.
void Stroke(Scene& scene, const std::vector<PointF>& points) {
  // The drags and the release are only queued in the scripted delegate; Press comes last because
  // it starts the loop that plays them back. For {a, b, c, d} the press gets a, the drags b and c,
  // and the release d. The list must not be empty.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) scene.delegate.Drag(points[i]);
  scene.delegate.Release(points.back());
  scene.Press(points.front());
}

// The EXPECT checks do not stop a test, so at(0) guards the empty case: it throws instead of
// reading past the end. The reference points into a path held by the scene's document and must not
// outlive it.
const CCurve<StatesCornerNonCorner>& OnlyCurveOf(Scene& scene) {
  const std::vector<CKyvCurvePath*> paths = scene.Paths<CKyvCurvePath>();
  EXPECT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths.at(0)->GetCurves().size(), 1u);
  return paths.at(0)->GetCurves().at(0);
}

std::vector<PointF> Wave() {
  std::vector<PointF> points;
  for (int i = 0; i <= 40; ++i) points.push_back({i * 5.0f, 30 * std::sin(i * 0.3f)});
  return points;
}

// 61 points that stop at 99 percent of a full turn, so the ends do not meet. With radius 100 the
// last one is about (99.8, -6.3), more than 4 units from (100, 0).
std::vector<PointF> Circle(float radius) {
  std::vector<PointF> points;
  for (int i = 0; i <= 60; ++i) {
    const float a = i * 6.2831853f / 60 * 0.99f;
    points.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return points;
}

}  // namespace

// Each output point moves from the previous output toward the next input by the factor: with 0.5,
// 0 + 0.5 * 10 = 5, then 5 + 0.5 * (20 - 5) = 12.5. A factor of 1 gives the stroke back unchanged.
TEST(SmoothedPolyline, MovingAverageTiedToTheStrokeEnd) {
  struct Case {
    std::vector<PointF> points;
    float factor;
    std::vector<PointF> expected;
  };
  const std::vector<PointF> wave = Wave();
  const Case cases[] = {
      {{}, 0.5f, {}},
      {{{3, 4}}, 0.2f, {{3, 4}}},
      {wave, 1.0f, wave},
      // 5, then 12.5: more than 2 short of the end, which is appended.
      {{{0, 0}, {10, 0}, {20, 0}}, 0.5f, {{0, 0}, {5, 0}, {12.5f, 0}, {20, 0}}},
      // 0.5 short of the end: replaced by it.
      {{{0, 0}, {1, 0}}, 0.5f, {{0, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    EXPECT_EQ(SmoothedPolyline(c.points, c.factor), c.expected);
  }
}

// The settings are plain ints so that the table can hold 9, a value outside 0 to 3. It gets factor
// 1 and a tight fit like 3, but fits a curve instead of making a corner polyline, and its name is
// empty.
TEST(FreehandSmoothing, SettingsTable) {
  struct Case {
    int setting;
    float factor;
    EKyvCurveFit fit;
    EMakeKyvCurveStraightMethod straight;
    std::string name;
  };
  using Fit = EKyvCurveFit;
  using Straight = EMakeKyvCurveStraightMethod;
  const Case cases[] = {
      {0, 0.2f, Fit::Loosest, Straight::FitCurve, "v-smooth"},
      {1, 0.6f, Fit::Loose, Straight::FitCurve, "smooth"},
      {2, 0.9f, Fit::Tight, Straight::FitCurve, "min-smooth"},
      {3, 1.0f, Fit::Tight, Straight::CornerPolyline, "no-smooth"},
      {9, 1.0f, Fit::Tight, Straight::FitCurve, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const FreehandSmoothing s = FreehandSmoothingFor(static_cast<ESmoothing>(c.setting));
    EXPECT_EQ(s.factor, c.factor);
    EXPECT_EQ(s.fit, c.fit);
    EXPECT_EQ(s.straight, c.straight);
    EXPECT_EQ(s.testModeName, c.name);
  }
}

TEST(CreateFreehandTool, AStrokeBecomesOneFittedPath) {
  Scene scene = FreehandScene();
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_EQ(layers[1], 60);
  EXPECT_EQ(scene.Cursor({0, 0}), "create_freehand");
  EXPECT_EQ(scene.tool->GetKeyboardTool(), nullptr);

  // The preview is drawn on layer 60 while the stroke runs, and only then.
  std::size_t previewShapes = 0;
  scene.delegate.duringLoop = [&] { previewShapes = std::max(previewShapes, scene.Draw(60).shapes.size()); };
  Stroke(scene, Wave());
  EXPECT_EQ(previewShapes, 2u);
  EXPECT_TRUE(scene.Draw(60).shapes.empty());
  EXPECT_TRUE(scene.Draw(50).shapes.empty());

  const std::vector<CKyvCurvePath*> paths = scene.Paths<CKyvCurvePath>();
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0]->GetCurves().size(), 1u);
  const auto& curve = paths[0]->GetCurves()[0];
  // Fitted: far fewer points than the stroke, from its start to its end.
  EXPECT_GE(curve.m_points.size(), 2u);
  EXPECT_LT(curve.m_points.size(), 41u);
  EXPECT_NEAR(curve.m_points.front().x, 0, 1);
  EXPECT_NEAR(curve.m_points.back().x, 200, 1);
  ASSERT_EQ(scene.undo.size(), 1u);
  EXPECT_EQ(scene.undo[0], (Localization::LocalizableString{"undo.add_freehand_line", "Freehand Draw"}));
  scene.ExpectNewObject(*paths[0]);
  // Undo comes last because it takes the path out of the document; paths and curve are not to be
  // used after it.
  EXPECT_TRUE(scene.document->UndoRedo()->ApplyUndo());
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreateFreehandTool, AClickWithoutMotionAddsNothing) {
  Scene scene = FreehandScene();
  scene.Click({10, 10});
  EXPECT_EQ(scene.PathCount(), 0u);
  EXPECT_TRUE(scene.undo.empty());
}

TEST(CreateFreehandTool, AStrokeEndingNearItsStartIsClosed) {
  Scene scene = FreehandScene();
  // With this setting the factor is 1 and the stroke becomes a corner polyline, so the ends can be
  // compared exactly.
  scene.document->Properties()->SetSmoothing(SmoothingNone);
  std::vector<PointF> stroke = Circle(100);
  stroke.push_back({102, 3});  // within 4 view pixels of the start
  Stroke(scene, stroke);
  const auto& cursors = scene.delegate.cursorLog;
  EXPECT_NE(std::find(cursors.begin(), cursors.end(), "push close"), cursors.end());
  const auto& curve = OnlyCurveOf(scene);
  EXPECT_EQ(curve.m_points.front(), curve.m_points.back());
  // The release at (102, 3) is about 3.6 from the start. It does not stay as the end point: the
  // curve returns to exactly (100, 0).
  EXPECT_EQ(curve.m_points.front(), (PointF{100, 0}));
}

TEST(CreateFreehandTool, PreviewAndInvalidationFollowTheSetting) {
  Scene scene = FreehandScene();
  scene.document->Properties()->SetSmoothing(SmoothingVerySmooth);
  std::vector<PointF> preview;
  scene.delegate.duringLoop = [&] {
    const auto shapes = scene.Draw(60).shapes;
    if (!shapes.empty()) {
      // The span is a pointer and a count that own nothing, so the points are copied out while the
      // stroke is still running.
      const Tools::PointSpan span = *shapes[0].first.polyline;
      preview.assign(span.points, span.points + span.count);
    }
  };
  // The last preview caught by the hook ends at the drag to (20, 0); the release at (30, 0) is not
  // in it. Smoothed x runs 0, then 0.2 * 10 = 2, then 2 + 0.2 * (20 - 2) = 5.6, and the mouse
  // position 20 is appended.
  Stroke(scene, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  // Factor 0.2: lagging behind, yet ending at the mouse.
  ASSERT_EQ(preview.size(), 4u);
  EXPECT_FLOAT_EQ(preview[1].x, 2);
  EXPECT_FLOAT_EQ(preview[2].x, 5.6f);
  EXPECT_EQ(preview[3], (PointF{20, 0}));
  // The last area redrawn during the stroke: the smoothed points and 1 view pixel.
  bool found = false;
  // The rectangle is x, y, width and height: x from 0 to 20 grown by 1 on both sides gives -1 and
  // 22, and the flat y gives -1 and 2.
  for (const auto& rect : scene.delegate.invalidations)
    if (rect && *rect == (Tools::RectF{-1, -1, 22.0f, 2})) found = true;
  EXPECT_TRUE(found);
}

TEST(CreateFreehandTool, ToggleTestModeCycles) {
  ASSERT_EQ(CreateFreehandTestMode(), 0);
  // The toggle returns the mode it leaves, not the one it enters. Three calls complete the cycle,
  // so the process-wide mode is 0 again for the tests that follow.
  EXPECT_EQ(ToggleCreateFreehandTestMode(), 0);
  EXPECT_EQ(ToggleCreateFreehandTestMode(), 1);
  EXPECT_EQ(ToggleCreateFreehandTestMode(), 2);
  EXPECT_EQ(CreateFreehandTestMode(), 0);
}

TEST(CreateFreehandTool, TestModeOneKeepsTheMousePositions) {
  TestModeScope mode(1);
  Scene scene = FreehandScene();
  const std::vector<PointF> stroke = {{0, 0}, {10, 3}, {20, -4}, {30, 8}};
  Stroke(scene, stroke);
  const auto& curve = OnlyCurveOf(scene);
  EXPECT_EQ(std::vector<PointF>(curve.m_points.begin(), curve.m_points.end()), stroke);
  for (StatesCornerNonCorner state : curve.m_states) EXPECT_EQ(state, StatesCornerNonCorner::Corner);
  CKyvCurvePath& path = *scene.Paths<CKyvCurvePath>()[0];
  // A normal stroke takes the scene's repeat; a path made in mode 1 has none, though it still gets
  // the new-object fill and one undo step.
  EXPECT_EQ(path.GetMultiply(), nullptr);
  EXPECT_EQ(path.GetFill().m_colour, kNewFill);
  EXPECT_EQ(scene.undo.size(), 1u);
}

TEST(CreateFreehandTool, TestModeTwoRefitsTheDrawingsPath) {
  TestModeScope mode(2);
  Scene scene = FreehandScene();
  scene.document->Properties()->SetSmoothing(SmoothingNone);
  // A single-curve path moved by its transform: its document points are re-fitted.
  std::shared_ptr<CKyvCurvePath> model = MakeKyvCurvePath();
  const std::vector<PointF> corners = {{0, 0}, {100, 0}, {100, 100}};
  const std::vector<int> kinds(3, 1);
  model->AddCurve(corners.data(), kinds.data(), corners.size());
  model->SetMatrix(CMatrix3x3::MakeTranslation(50, 0));
  scene.Root().ChildAdd(model);

  Stroke(scene, Wave());
  const std::vector<CKyvCurvePath*> paths = scene.Paths<CKyvCurvePath>();
  // The two paths are the model and the re-fitted one; the wave only sets the mode off and adds no
  // path of its own. The new ends are the model's corners moved by 50: (0, 0) becomes (50, 0) and
  // (100, 100) becomes (150, 100).
  ASSERT_EQ(paths.size(), 2u);
  CKyvCurvePath& made = *paths[1];
  EXPECT_EQ(made.GetName(), L"no-smooth");
  const auto& points = made.GetCurves().at(0).m_points;
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), (PointF{50, 0}));
  EXPECT_EQ(points.back(), (PointF{150, 100}));
}

TEST(MakeKyvCurveFromMousePoints, OneSubPathPerFittedStroke) {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The ends of the wave are 200 apart, so its closing can only come from closeMe, not from
  // nearness.
  const std::vector<std::vector<PointF>> strokes = {Wave(), {{5, 5}, {5, 5}}, Circle(50)};
  EXPECT_TRUE(MakeKyvCurveFromMousePoints(*document, strokes, 0.6f, EKyvCurveFit::Loose,
                                          EMakeKyvCurveStraightMethod::FitCurve, EMakeKyvCurveCloseMe::Yes,
                                          {"undo.trace", "Trace"}));
  CNode& root = *document->RootNode()->GetAsNode();
  std::vector<CKyvCurvePath*> paths;
  for (CNode& node : NodeRange(root))
    if (auto* path = dynamic_cast<CKyvCurvePath*>(&node)) paths.push_back(path);
  ASSERT_EQ(paths.size(), 1u);
  // The two equal points fit to nothing; the others are closed by closeMe.
  ASSERT_EQ(paths[0]->GetCurves().size(), 2u);
  for (const auto& curve : paths[0]->GetCurves()) EXPECT_EQ(curve.m_points.front(), curve.m_points.back());
  // Nothing to fit: nothing reaches the document.
  EXPECT_FALSE(MakeKyvCurveFromMousePoints(*document, std::vector<PointF>{{1, 1}}, {}, EKyvCurveFit::Tight,
                                           EMakeKyvCurveStraightMethod::FitCurve, EMakeKyvCurveCloseMe::No,
                                           {"undo.trace", "Trace"}));
  EXPECT_EQ(document->UndoRedo()->CanUndo(), KyvSoftware::optional<std::string>("undo.trace"));
}

TEST(CreateFreehandTool, WithoutADocumentTheStrokeIsDropped) {
  // Paths() dereferences the document through Root(), so without one this test can look only at
  // what is drawn.
  Scene scene = FreehandScene(false);
  scene.tool->GetActionTool()->OnSetActive();
  std::size_t previewShapes = 0;
  scene.delegate.duringLoop = [&] { previewShapes = std::max(previewShapes, scene.Draw(60).shapes.size()); };
  Stroke(scene, Wave());
  EXPECT_EQ(previewShapes, 2u);
  EXPECT_TRUE(scene.Draw(60).shapes.empty());
}

TEST(CreateFreehandTool, ActivationDeselects) {
  Scene scene = FreehandScene();
  Stroke(scene, Wave());
  CKyvCurvePath& path = *scene.Paths<CKyvCurvePath>()[0];
  // Asserted before the activation, since the check after it would prove nothing if the new path
  // were not selected to begin with.
  ASSERT_NE(path.GetFlags() & kNodeSelected, 0u);
  scene.tool->GetActionTool()->OnSetActive();
  EXPECT_EQ(path.GetFlags() & kNodeSelected, 0u);
}

}  // namespace create_freehand_tool_test
