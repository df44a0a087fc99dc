// The zoom, pan, measuring and colour-picking tools driven as the canvas drives them, with
// a canvas that records what they ask of it.
#include "tools/view/ViewTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "ViewToolScene.h"
#include "document/DocumentNotifications.h"
#include "document/DrawObjectCreateSettings.h"
#include "document/IEditing.h"
#include "document/IFillLineProperties.h"
#include "document/IUndoRedo.h"
#include "draw/KyvCurvePath.h"
#include "draw/Node.h"
#include "fundamentals/NotificationCentre.h"

namespace view_tools_test {

using namespace ViewToolTest;
using namespace KyvSoftware::RorodIdev;

namespace {

// The arrow's ends stay 0.0001 apart where they meet.
bool Near(PointF a, PointF b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// Serves both as the held keys the delegate reports and as the state passed with a key event, the
// two routes by which the pan tool learns about the space bar.
KeysState Space() {
  KeysState keys;
  keys.space = true;
  return keys;
}

}  // namespace

// The rectangle spans the press and release points, with the smaller x and the smaller y picked
// separately. From (100, 10) to (20, 80) the corner is (20, 10) and the size 80 by 70, although
// neither end of the gesture is that corner. Points in between are drags and leave no trace in the
// result.
TEST(ZoomToRectTool, ZoomsToTheNormalisedRectangleThenGivesWay) {
  struct Case {
    std::vector<PointF> gesture;
    RectF expected;
  };
  const Case cases[] = {
      {{{20, 10}, {50, 40}, {100, 80}}, {20, 10, 80, 70}},
      {{{100, 80}, {50, 40}, {20, 10}}, {20, 10, 80, 70}},  // bottom right to top left
      {{{100, 10}, {20, 80}}, {20, 10, 80, 70}},
      {{{30, 40}}, {30, 40, 0, 0}},       // a click: the canvas zooms one step in there
      {{{10, 40}, {90, 40}}, {10, 40, 80, 0}},  // purely horizontal
  };
  for (const Case& c : cases) {
    // The tool hands over to "base" after one gesture, so every case needs its own scene, which
    // also starts with an empty list of zooms.
    Scene scene(MakeZoomToRectTool(), "zoomToRect");
    EXPECT_TRUE(scene.tool->GetActionTool()->IsTemporaryTool());
    EXPECT_EQ(scene.Cursor(), "zoom_in");
    EXPECT_TRUE(scene.Gesture(c.gesture));
    // One zoom for the whole gesture: a drag moves the band but does not zoom.
    ASSERT_EQ(scene.delegate.zooms.size(), 1u);
    EXPECT_EQ(scene.delegate.zooms[0], optional<RectF>(c.expected));
    EXPECT_EQ(scene.Current(), optional<std::string>("base"));
    EXPECT_TRUE(scene.Draw(90).shapes.empty());
  }
}

// Gesture doubles the points for the view at zoom 2, while the band and the final zoom are
// expected back in document points. The loop waits twice, before the drag and before the release,
// which gives two frames.
TEST(ZoomToRectTool, ShowsTheBandWhileDraggingOnly) {
  Scene scene(MakeZoomToRectTool(), "zoomToRect");
  scene.delegate.zoom = 2;
  std::vector<RecordingContext> frames;
  scene.delegate.duringLoop = [&] { frames.push_back(scene.Draw(90)); };
  scene.Gesture({{20, 10}, {100, 50}, {60, 30}});
  ASSERT_EQ(frames.size(), 2u);
  // The first wait comes before the drag, so the band already exists with both corners on the
  // press point.
  EXPECT_EQ(frames[0].shapes.at(0).first.rectTL->size, (Tools::SizeF{0, 0}));
  // After the drag: the band from the press, two view pixels wide, on layer 90 only.
  ASSERT_EQ(frames[1].shapes.size(), 1u);
  const auto& [band, properties] = frames[1].shapes[0];
  ASSERT_TRUE(band.rectTL.has_value());
  EXPECT_EQ(band.rectTL->topLeft, (PointF{20, 10}));
  EXPECT_EQ(band.rectTL->size, (Tools::SizeF{80, 40}));
  EXPECT_TRUE(band.closed);
  EXPECT_FALSE(properties.fill.has_value());
  EXPECT_EQ(properties.stroke, optional<Tools::Color>(Tools::Color{192.0f / 255, 0, 0, 0}));
  // Two view pixels divided by zoom 2 are one document unit.
  EXPECT_EQ(properties.strokeWidth, optional<float>(1.0f));
  EXPECT_FALSE(properties.dash.has_value());
  // The release at (60, 30) decides the size, 60 - 20 by 30 - 10, not the last band shown, which
  // was 80 by 40.
  EXPECT_EQ(scene.delegate.zooms.back(), optional<RectF>(RectF{20, 10, 40, 20}));
  EXPECT_TRUE(scene.Draw(90).shapes.empty());
  EXPECT_TRUE(scene.Draw(50).shapes.empty());
}

// Deactivates the tool from inside its own tracking loop, while the band is visible. The band must
// vanish at once and the view must be invalidated, or the old band would stay on screen.
TEST(ZoomToRectTool, DeactivationClearsTheBand) {
  Scene scene(MakeZoomToRectTool(), "zoomToRect");
  // The starting values are the opposite of what is expected below, so the test fails if the
  // callback never gets past its guard.
  std::size_t shownBefore = 0, shownAfter = 1, invalidated = 0;
  scene.delegate.duringLoop = [&] {
    // The script holds a drag and a release. One entry left means that the drag has been handled
    // and the band has a size.
    if (scene.delegate.script.size() != 1) return;
    shownBefore = scene.Draw(90).shapes.size();
    // The press and the drag may have invalidated the view already, so the difference is what
    // counts.
    const std::size_t before = scene.delegate.invalidations.size();
    scene.tool->GetActionTool()->OnKillActive();
    invalidated = scene.delegate.invalidations.size() - before;
    shownAfter = scene.Draw(90).shapes.size();
  };
  scene.Gesture({{0, 0}, {10, 10}, {20, 20}});
  EXPECT_EQ(shownBefore, 1u);
  EXPECT_EQ(shownAfter, 0u);
  EXPECT_EQ(invalidated, 1u);
}

// The release is a step like any other, even where the pointer has not moved: it pans from (30,
// 40) to (30, 40).
TEST(PanToPointTool, APressWithoutMotionPansOnceInPlace) {
  Scene scene(MakePanToPointTool(), "panToPoint");
  EXPECT_TRUE(scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_EQ(scene.Cursor(), "pan_hand");
  EXPECT_TRUE(scene.Gesture({{30, 40}}));
  ASSERT_EQ(scene.delegate.pans.size(), 1u);
  EXPECT_EQ(scene.delegate.pans[0].first, (PointF{30, 40}));
  EXPECT_EQ(scene.delegate.pans[0].second, (PointF{30, 40}));
  // The space bar is not held: the hand gives way.
  EXPECT_EQ(scene.Current(), optional<std::string>("base"));
  EXPECT_EQ(scene.delegate.cursorLog, (std::vector<std::string>{"push pan_hand_drag", "pop pan_hand_drag"}));
}

// Both pans start at the press point, so the second is (10, 10) to (30, 5) and not (15, 20) to
// (30, 5). A canvas that added them up as increments would move too far. One drag and one release
// make the two entries.
TEST(PanToPointTool, EveryStepPansFromThePressPointAndTheHandStaysWhileSpaceIsHeld) {
  Scene scene(MakePanToPointTool(), "panToPoint");
  // Must be set before the gesture, which runs through to its release within one call.
  scene.delegate.keys = Space();
  scene.Gesture({{10, 10}, {15, 20}, {30, 5}});
  ASSERT_EQ(scene.delegate.pans.size(), 2u);
  EXPECT_EQ(scene.delegate.pans[0], (std::pair<PointF, PointF>{{10, 10}, {15, 20}}));
  EXPECT_EQ(scene.delegate.pans[1], (std::pair<PointF, PointF>{{10, 10}, {30, 5}}));
  // The drag cursor is pushed once for the whole press.
  EXPECT_EQ(scene.delegate.cursorLog, (std::vector<std::string>{"push pan_hand_drag", "pop pan_hand_drag"}));
  EXPECT_EQ(scene.Current(), optional<std::string>("panToPoint"));

  auto& keys = *scene.tool->GetKeyboardTool();
  // Key down with space is taken by the tool but changes nothing: the hand is already the current
  // tool.
  EXPECT_TRUE(keys.OnKeyDown(Space(), 1, {}));
  // A key up whose state lacks space is also answered with true, yet the hand stays. The state
  // acts here as the key being released, so the tool gives way at the next call, which carries
  // space.
  EXPECT_TRUE(keys.OnKeyUp(KeysState{}, 1, {}));
  EXPECT_EQ(scene.Current(), optional<std::string>("panToPoint"));
  EXPECT_TRUE(keys.OnKeyUp(Space(), 1, {}));
  EXPECT_EQ(scene.Current(), optional<std::string>("base"));
}

// An empty key state means unknown, which is not the same as a known state without space: with the
// latter the hand gives way after the press, here it stays.
TEST(PanToPointTool, WithoutAKeyStateTheHandStays) {
  Scene scene(MakePanToPointTool(), "panToPoint");
  scene.delegate.keys.reset();
  scene.Gesture({{0, 0}, {5, 5}});
  EXPECT_EQ(scene.Current(), optional<std::string>("panToPoint"));
  EXPECT_TRUE(scene.Draw(50).shapes.empty());
}

// Ten document units make a millimetre, so 254 units are 25.4 mm or one inch. The inches come from
// the length already reduced to whole tenths: 12.34 units become 1.2 mm, and 1.2 / 25.4 gives
// 0.047, where 1.234 / 25.4 would give 0.049. The sides 762 and 1016 make a diagonal of 1270
// units.
TEST(GetLengthTool, TextsInWholeTenthsOfAMillimetre) {
  struct Case {
    PointF start, end;
    std::string metric, imperial;
  };
  const Case cases[] = {
      {{0, 0}, {254, 0}, "25.4 mm (1.000 \")", "1.000 \" (25.4 mm)"},
      {{10, 10}, {10, 22.34f}, "1.2 mm (0.047 \")", "0.047 \" (1.2 mm)"},
      {{0, 0}, {762, 1016}, "127.0 mm (5.000 \")", "5.000 \" (127.0 mm)"},
      {{7, 8}, {7, 8}, "0.0 mm (0.000 \")", "0.000 \" (0.0 mm)"},
  };
  // The decimal point is a point whatever the user's locale.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The new locale owns the facet and deletes it with its last user, so there is no delete here.
  // Streams created from now on take the comma unless the tool picks its own locale.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  for (const Case& c : cases) {
    Scene scene(MakeGetLengthTool(), "getLength");
    // The zoom must not alter the measured length; it only scales the distance of the box from the
    // end, 2 / 4 = 0.5.
    scene.delegate.zoom = 4;
    scene.Gesture({c.start, c.end});
    EXPECT_TRUE(scene.Draw(50).shapes.empty());
    // Two strokes for the shaft, two halos and two fills for the heads.
    EXPECT_EQ(scene.Draw(90).shapes.size(), 6u);
    // A single box also shows that drawing layer 50 above added none.
    ASSERT_EQ(scene.delegate.tips.size(), 1u);
    EXPECT_EQ(scene.delegate.tips[0].metric, c.metric);
    EXPECT_EQ(scene.delegate.tips[0].imperial, c.imperial);
    // Two view pixels right of and above the end.
    EXPECT_TRUE(Near(scene.delegate.tips[0].at, {c.end.x + 0.5f, c.end.y - 0.5f}));
  }
  std::locale::global(previous);
}

TEST(GetLengthTool, AClickDrawsTheArrowReversedAroundThePoint) {
  Scene scene(MakeGetLengthTool(), "getLength");
  scene.delegate.zoom = 2;  // one view pixel is half a unit
  scene.Gesture({{100, 50}});
  const RecordingContext drawn = scene.Draw(90);
  ASSERT_EQ(drawn.shapes.size(), 6u);
  // Copies the vertices of shape i out of its pointer and count. The shape must be a polyline,
  // since the optional is read unchecked.
  const auto points = [&](std::size_t i) {
    const Tools::Shape& shape = drawn.shapes[i].first;
    return std::vector<PointF>(shape.polyline->points, shape.polyline->points + shape.polyline->count);
  };
  // The shaft from 10 pixels right of the point to 10 pixels left of it, light then dark.
  const std::vector<PointF> shaft = points(0);
  ASSERT_EQ(shaft.size(), 2u);
  EXPECT_TRUE(Near(shaft[0], {105, 50}));
  EXPECT_TRUE(Near(shaft[1], {95, 50}));
  // Three view pixels for the light stroke and one for the dark stroke over it, halved by the
  // zoom.
  EXPECT_EQ(drawn.shapes[0].second.strokeWidth, optional<float>(1.5f));
  EXPECT_EQ(drawn.shapes[1].second.strokeWidth, optional<float>(0.5f));
  EXPECT_EQ(drawn.shapes[1].second.stroke, optional<Tools::Color>(Tools::Color{204.0f / 255, 25.0f / 255, 25.0f / 255, 25.0f / 255}));
  // Both heads point at the click from opposite sides: halos first, then the fills.
  const std::vector<PointF> start = points(2), end = points(3);
  // The tip is the first vertex. Ten view pixels back and seven sideways are 5 and 3.5 units at
  // zoom 2, hence (105, 53.5) and (95, 53.5).
  ASSERT_EQ(start.size(), 3u);
  EXPECT_TRUE(Near(start[0], {100, 50}));
  EXPECT_TRUE(Near(start[1], {105, 53.5f}));
  EXPECT_TRUE(Near(end[0], {100, 50}));
  EXPECT_TRUE(Near(end[1], {95, 53.5f}));
  EXPECT_TRUE(drawn.shapes[2].first.closed);
  EXPECT_EQ(drawn.shapes[2].second.stroke, optional<Tools::Color>(Tools::Color{178.0f / 255, 192.0f / 255, 192.0f / 255, 192.0f / 255}));
  for (std::size_t i : {4u, 5u}) {
    EXPECT_FALSE(drawn.shapes[i].second.stroke.has_value());
    EXPECT_TRUE(drawn.shapes[i].second.fill.has_value());
  }
}

// Though marked temporary, this tool stays selected after its gesture, so that the result can be
// read. Each draw of layer 90 adds one box, which makes the number of tips a count of draws.
TEST(GetLengthTool, TheMeasurementStaysUntilTheNextPressOrDeactivation) {
  Scene scene(MakeGetLengthTool(), "getLength");
  EXPECT_TRUE(scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_EQ(scene.Cursor(), "get_length");
  scene.Gesture({{0, 0}, {100, 0}});
  scene.Draw(90);
  scene.Draw(90);
  ASSERT_EQ(scene.delegate.tips.size(), 2u);
  EXPECT_EQ(scene.delegate.tips[1].metric, "10.0 mm (0.394 \")");
  // The next press starts again at its own point.
  bool hiddenAtPress = false;
  scene.delegate.duringLoop = [&] {
    // Two tips exist before the second gesture, so this draws at the first wait and then no more.
    // The press has by then replaced the old 10.0 mm with a length of zero.
    if (scene.delegate.tips.size() == 2) {
      scene.Draw(90);
      hiddenAtPress = scene.delegate.tips.back().metric == "0.0 mm (0.000 \")";
    }
  };
  scene.Gesture({{500, 500}, {500, 530}});
  EXPECT_TRUE(hiddenAtPress);
  scene.delegate.duringLoop = nullptr;
  scene.Draw(90);
  EXPECT_EQ(scene.delegate.tips.back().metric, "3.0 mm (0.118 \")");
  EXPECT_EQ(scene.Current(), optional<std::string>("getLength"));

  const std::size_t invalidations = scene.delegate.invalidations.size();
  scene.tool->GetActionTool()->OnKillActive();
  // Deactivation asks for exactly one repaint, needed to remove the measurement from the screen.
  EXPECT_EQ(scene.delegate.invalidations.size(), invalidations + 1);
  EXPECT_TRUE(scene.Draw(90).shapes.empty());
}

namespace {

// A document with one selected path, the canvas answering colours by view x.
struct PickScene {
  // The members are built in the order of their declaration, so the document exists before the
  // scene that receives its pointer, and it is destroyed after it.
  explicit PickScene(bool line) : document(MakeDocument()), scene(MakePickColorTool(line), line ? "pickColorLine" : "pickColorFill", document.get()) {
    std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
    const PointF points[] = {{0, 0}, {10, 0}};
    const int corners[] = {1, 1};
    path->AddCurve(points, corners, 2);
    document->Editing()->AddNewPathNodes({path}, {"undo.add", "Add"});
    // Added after the path, so nothing announced by that insertion is counted. The sender check
    // limits the count to changes made through the fill and line properties of this document.
    token = g_ntfyDocumentDidChange.AddObserver([this](IDocument* d, const DocumentChangeFlags&, void* sender) {
      if (d == document.get() && sender == static_cast<void*>(document->FillLineProperties())) ++colourCalls;
    });
    // Columns 0-99 colour A, 100-199 colour B, beyond none.
    scene.delegate.colourAt = [](float x, float) -> optional<std::uint32_t> {
      if (x < 100) return kA;
      if (x < 200) return kB;
      return {};
    };
  }
  // The observer holds this, so it has to go before the members it reads are destroyed.
  ~PickScene() { g_ntfyDocumentDidChange.RemoveObserver(token); }

  static constexpr std::uint32_t kA = 0x80332211;  // red 0x11, green 0x22, blue 0x33, alpha 0x80
  static constexpr std::uint32_t kB = 0xFF0000FF;  // opaque red
  std::unique_ptr<IDocument> document;
  Scene scene;
  std::uint32_t token = 0;
  int colourCalls = 0;
};

}  // namespace

// The canvas gives the colour with red in the lowest byte, the document stores blue there. Red and
// blue change places while alpha and green stay: 0x80332211 becomes 0x80112233.
TEST(PickColorTool, TheColourUnderThePointerReachesTheDocumentAsARGB) {
  PickScene pick(true);
  EXPECT_FALSE(pick.scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_EQ(pick.scene.Cursor(), "pick_color_line");
  pick.scene.Gesture({{50, 5}});
  EXPECT_EQ(pick.colourCalls, 1);
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(pick.document.get()).line->m_colour, 0x80112233u);
  EXPECT_EQ(pick.document->UndoRedo()->CanUndo(), optional<std::string>("undo.properties_set_line_color"));

  PickScene fill(false);
  EXPECT_EQ(fill.scene.Cursor(), "pick_color_fill");
  fill.scene.delegate.zoom = 2;  // the canvas is read at view points
  // The document point (60, 5) is the view point (120, 10), in the columns of colour B. Reading at
  // the unscaled 60 would give colour A and fail the check below.
  fill.scene.Gesture({{60, 5}});
  EXPECT_EQ(fill.colourCalls, 1);
  EXPECT_EQ(DrawObjectCreateSettingsForDocument(fill.document.get()).fill->m_colour, 0xFFFF0000u);
  EXPECT_EQ(fill.document->UndoRedo()->CanUndo(), optional<std::string>("undo.properties_set_fill_color"));
}

// A colour is applied when it differs from the last one applied in the same gesture. A spot
// without a colour neither applies anything nor resets that memory, so A, none, A counts once,
// while A, B, B, A counts three times.
TEST(PickColorTool, EachChangeOfColourDuringADragIsApplied) {
  struct Case {
    std::vector<PointF> gesture;
    int calls;
  };
  const Case cases[] = {
      {{{10, 0}}, 1},                                        // a press without motion
      {{{10, 0}, {20, 0}, {30, 0}, {40, 0}}, 1},             // within one colour
      {{{10, 0}, {150, 0}, {160, 0}, {20, 0}}, 3},           // A, B, A
      {{{10, 0}, {250, 0}, {20, 0}}, 1},                     // no colour there: nothing, and A stays the last
      {{{250, 0}, {20, 0}}, 1},
  };
  for (const Case& c : cases) {
    PickScene pick(true);
    pick.scene.Gesture(c.gesture);
    EXPECT_EQ(pick.colourCalls, c.calls);
  }
  // A new press applies again even the same colour.
  PickScene pick(false);
  pick.scene.Gesture({{10, 0}});
  pick.scene.Gesture({{10, 0}});
  EXPECT_EQ(pick.colourCalls, 2);
  EXPECT_EQ(pick.scene.Current(), optional<std::string>("pickColorFill"));
}

TEST(PickColorTool, WithoutTheCanvasSideNothingHappens) {
  // Leaves the colour reading of the interface at its default, unlike ViewDelegate. It is declared
  // before the tool and so outlives it.
  struct Bare : Tools::IToolDelegate {
    optional<ModifierFlags> GetModifierFlags() override { return {}; }
    optional<ModifierFlags> GetModifierFlagsFromNSEvent(void*) override { return {}; }
    optional<KeysState> GetKeysState() override { return {}; }
    PointF ConvertDocToView(PointF p) override { return p; }
    PointF ConvertViewToDoc(PointF p) override { return p; }
    float GetZoomScale() override { return 1; }
    float GetDpiScale() override { return 1; }
    void InvalidateView(optional<RectF>) override {}
    optional<RestoreCursorFn> SetCursorTemporary(const std::string&) override { return RestoreCursorFn([] {}); }
    void SetCursorPermanent(const std::string&) override {}
    void* GetNSView() override { return nullptr; }
    optional<float> GestureRotationValue() override { return {}; }
    bool GetKeyDown(Tools::KeyFlag) override { return false; }
    void PopActionTool() override {}
    void PopActionToolIfEqualTo(std::string) override {}
  } bare;
  std::unique_ptr<Tools::ITool> tool = MakePickColorTool(true);
  tool->SetDelegate(bare);
  // The press is reported as not handled, so no tracking starts.
  EXPECT_FALSE(tool->GetMouseTool()->OnLButtonDown({}, {0, 0}));
  EXPECT_EQ(tool->GetDrawTool()->GetDrawLayers().second, 0u);
}

}  // namespace view_tools_test
