// The canvas's mouse and keys reaching the current action tool: click counts, mouse moves
// while enabled and active, modifier changes, the seven keys, space for panning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasInputSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_input_test {

namespace {

using namespace CanvasInput;
using KyvSoftware::Tools::KeysState;
using Names = std::vector<std::string>;

// A new window, shown and active, its canvas with a recording tool as the current one.
class CanvasInputTest : public testing::Test {
 protected:
  CanvasInputTest() : controller_([] { return std::make_unique<Document>(); }) {
    // The cast holds because the factory given to the controller makes nothing but Document
    // objects.
    document_ = static_cast<Document*>(controller_.NewDocument());
    document_->Window()->activateWindow();
    // Activation arrives through the event loop. Mouse moves reach a tool only in an active
    // window, so the tests need it settled first.
    ProcessEvents(50);
    canvas_ = document_->mainView();
    tool_ = EngageRecordingTool(*canvas_, "recorder", std::make_shared<RecordingTool>());
  }
  ~CanvasInputTest() override {
    // Clearing the change count first leaves the closing no unsaved changes to ask about.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  // Plain pointers to what the controller holds, not to be used once CloseAllDocuments has run.
  Document* document_ = nullptr;
  LXView* canvas_ = nullptr;
  std::shared_ptr<RecordingTool> tool_;
};

// Sets the one field that the member pointer names and leaves the others at their defaults, so
// that a comparison with the result also catches a second key set by mistake.
KeysState Only(bool KeysState::*key) {
  KeysState keys;
  keys.*key = true;
  return keys;
}

TEST_F(CanvasInputTest, EachKeyFillsItsOwnPlace) {
  const std::pair<int, KeysState> cases[] = {
      {Qt::Key_Space, Only(&KeysState::space)},    {Qt::Key_Return, Only(&KeysState::enter)},
      {Qt::Key_Enter, Only(&KeysState::enter)},    {Qt::Key_Backspace, Only(&KeysState::erase)},
      {Qt::Key_Delete, Only(&KeysState::erase)},   {Qt::Key_Left, Only(&KeysState::left)},
      {Qt::Key_Right, Only(&KeysState::right)},    {Qt::Key_Up, Only(&KeysState::up)},
      {Qt::Key_Down, Only(&KeysState::down)},      {Qt::Key_A, KeysState{}},
      {Qt::Key_Tab, KeysState{}},
  };
  for (const auto& [key, expected] : cases) {
    // Space brings the pan tool; the recorder comes back for the next key.
    canvas_->tools()->SelectActionTool("recorder");
    // Cleared after the selection, so that only this key's calls are compared below.
    tool_->calls.clear();
    // Qt::Key_Enter is the Enter of the keypad and comes with the keypad modifier; Qt::Key_Return
    // is the main one.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    // Built here and not through SendKey, because the accepted flag has to be read after delivery.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(canvas_, &press);
    // Not passed on, whether a tool used it or not.
    EXPECT_TRUE(press.isAccepted()) << key;
    // The press has gone to the pan tool, so the recorder has nothing to compare.
    if (key == Qt::Key_Space) continue;
    SendKey(*canvas_, QEvent::KeyRelease, key, modifiers);
    // A and Tab reach the tool as well, with no field set.
    ASSERT_EQ(tool_->Names(), (Names{"keydown", "keyup"})) << key;
    EXPECT_EQ(tool_->calls[0].keys, expected) << key;
    EXPECT_EQ(tool_->calls[0].repeat, 1u) << key;
    EXPECT_EQ(tool_->calls[1].keys, expected) << key;
  }
  // Tab stays with the canvas and its tools.
  EXPECT_EQ(QApplication::focusWidget(), canvas_);
}

TEST_F(CanvasInputTest, SpaceSelectsThePanToolOnEveryPressAndItGetsTheRepeats) {
  auto pan = std::make_shared<RecordingTool>(true, true, true);
  // Takes the name that the space key selects, so the calls meant for the pan tool are recorded.
  canvas_->tools()->RegisterActionTool("panToPoint", pan);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Space);
  ASSERT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "panToPoint");
  EXPECT_EQ(pan->activations, 1);
  // X11 sends a release before each repetition: it is no release.
  SendKey(*canvas_, QEvent::KeyRelease, Qt::Key_Space, {}, true);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Space, {}, true);
  // Gone from the stack, it comes back with the next repetition.
  canvas_->tools()->PopActionTool();
  ASSERT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "recorder");
  SendKey(*canvas_, QEvent::KeyRelease, Qt::Key_Space, {}, true);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Space, {}, true);
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "panToPoint");
  // Three presses but two activations: the first repetition found the tool already current, and
  // only the one after the pop had to select it again.
  EXPECT_EQ(pan->activations, 2);
  // No "keyup" appears, as both releases were marked as auto-repeat.
  ASSERT_EQ(pan->Names(), (Names{"keydown", "keydown", "keydown"}));
  EXPECT_EQ(pan->calls[0].repeat, 1u);
  EXPECT_EQ(pan->calls[1].repeat, 2u);
  // Still 2 on the third press: a repeated press reports 2, not a running count.
  EXPECT_EQ(pan->calls[2].repeat, 2u);
  EXPECT_EQ(pan->calls[2].keys, Only(&KeysState::space));
  // The pan tool is selected before the key is delivered, so even the first press passes the
  // recorder by.
  EXPECT_TRUE(tool_->calls.empty());
}

TEST_F(CanvasInputTest, ThePanToolLeavesWhenSpaceGoesUp) {
  // No recorder takes the pan tool's name here, so the tool that leaves on release is the canvas's
  // own.
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Space);
  ASSERT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "panToPoint");
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Space, {}, true);
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "panToPoint");
  SendKey(*canvas_, QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "recorder");
}

TEST_F(CanvasInputTest, ADoubleClickCallsOnceForEachPressAndATripleClickNoMore) {
  MouseScript mouse(*canvas_);
  const QPointF at = WidgetPointOf(*canvas_, {100, -50});
  mouse.Press(at);
  mouse.Press(at, {}, true);
  mouse.Press(at, {}, true);
  // The presses come at 0, 100 and 200 ms in one place. The first is "down", the second "double",
  // and the third makes no call.
  ASSERT_EQ(tool_->Names(), (Names{"down", "double"}));
  EXPECT_NEAR(tool_->calls[0].point.x, 100, 0.01);
  EXPECT_NEAR(tool_->calls[0].point.y, -50, 0.01);
  // A press later, or elsewhere, starts again; the right button makes no call.
  mouse.Press(at);
  // Soon enough for a double click, but 40 pixels away, so it counts as a first press.
  mouse.Press(at + QPointF(40, 0), {}, true);
  // The recorder would note "right" if its OnRButtonDown were called.
  mouse.Press(at, {}, false, Qt::RightButton);
  EXPECT_EQ(tool_->Names(), (Names{"down", "double", "down", "down"}));
}

TEST_F(CanvasInputTest, MouseMovesReachTheToolOnlyWhileEnabled) {
  // An inactive window would also keep the moves from the tool, so this is settled before the
  // enabled state is tested.
  ASSERT_TRUE(canvas_->isActiveWindow());
  const QPointF at = WidgetPointOf(*canvas_, {-20, 30});
  const auto move = [&] {
    QMouseEvent event(QEvent::MouseMove, at, canvas_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(canvas_, &event);
  };
  move();
  // One event makes two calls, the move first and then the request for a cursor.
  ASSERT_EQ(tool_->Names(), (Names{"move", "cursor"}));
  EXPECT_TRUE(tool_->calls[0].flags.IsSet("shift"));
  EXPECT_NEAR(tool_->calls[1].point.x, -20, 0.01);
  EXPECT_NEAR(tool_->calls[1].point.y, 30, 0.01);
  EXPECT_TRUE(canvas_->hasMouseTracking());

  tool_->calls.clear();
  canvas_->SetEnabled(false);
  EXPECT_FALSE(canvas_->hasMouseTracking());
  move();
  MouseScript(*canvas_).Press(at);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Left);
  // A modifier key normally asks the tool for its cursor; a disabled canvas leaves out that call
  // too.
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Shift);
  EXPECT_TRUE(tool_->calls.empty());

  canvas_->SetEnabled(true);
  EXPECT_TRUE(canvas_->hasMouseTracking());
  ASSERT_TRUE(canvas_->isActiveWindow());
  ASSERT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "recorder");
  move();
  EXPECT_EQ(tool_->Names(), (Names{"move", "cursor"}));
}

TEST_F(CanvasInputTest, AMoveWithAButtonDownIsNoMouseMove) {
  const QPointF at = WidgetPointOf(*canvas_, {0, 0});
  // A move event never names a button as its cause. The held left button in the second argument is
  // what makes it a drag.
  QMouseEvent drag(QEvent::MouseMove, at, canvas_->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas_, &drag);
  EXPECT_TRUE(tool_->calls.empty());
}

TEST_F(CanvasInputTest, AModifierKeyAsksTheToolForItsCursorWithTheNewFlags) {
  // Key events carry no position, so the point given to the tool comes from the pointer, which is
  // placed over (50, 60) first.
  QCursor::setPos(canvas_->mapToGlobal(WidgetPointOf(*canvas_, {50, 60}).toPoint()));
  // X11 reports the modifiers from before the key.
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier);
  // The event still lists Shift, the key going up. The flags must drop it and keep Alt, which the
  // tools call "option".
  SendKey(*canvas_, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier);
  ASSERT_EQ(tool_->Names(), (Names{"cursor", "cursor", "cursor"}));
  EXPECT_TRUE(tool_->calls[0].flags.IsSet("shift"));
  EXPECT_FALSE(tool_->calls[0].flags.IsSet("option"));
  EXPECT_TRUE(tool_->calls[1].flags.IsSet("option"));
  EXPECT_FALSE(tool_->calls[2].flags.IsSet("shift"));
  EXPECT_TRUE(tool_->calls[2].flags.IsSet("option"));
  // The pointer sits on whole pixels, and one pixel is 1 / zoom document units: at a zoom of 2 the
  // tolerance is 0.51.
  EXPECT_NEAR(tool_->calls[0].point.x, 50, 1 / canvas_->currentZoom() + 0.01);
  EXPECT_NEAR(tool_->calls[0].point.y, 60, 1 / canvas_->currentZoom() + 0.01);
}

TEST_F(CanvasInputTest, ToolsWithoutTheFacetGetNothing) {
  // With both arguments false the tool returns null for its mouse and keyboard facets, which the
  // canvas has to check before each call.
  auto none = EngageRecordingTool(*canvas_, "bare", std::make_shared<RecordingTool>(false, false));
  MouseScript(*canvas_).Press(WidgetPointOf(*canvas_, {0, 0}));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas_, &press);
  EXPECT_TRUE(press.isAccepted());
  EXPECT_TRUE(none->calls.empty());
}

TEST_F(CanvasInputTest, HeldKeysAreReportedDuringMouseEventsUntilTheFocusLeaves) {
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Left);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Up);
  SendKey(*canvas_, QEvent::KeyRelease, Qt::Key_Up);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_A);
  KeysState held;
  // Read inside the press, where a tool's drag loop would ask for the keys. Up has been released
  // and A has no field, so only Left remains.
  tool_->onDown = [&](const ModifierFlags&, PointF) { held = canvas_->toolDelegate()->GetKeysState().value(); };
  MouseScript(*canvas_).Press(WidgetPointOf(*canvas_, {0, 0}));
  EXPECT_EQ(held, Only(&KeysState::left));
  // During a key event, only its key.
  const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  {
    // Makes the Down press the current event for this block. Left is still held but is not
    // reported until the scope ends.
    const LXView::CurrentEventScope current(*canvas_, &down);
    EXPECT_EQ(canvas_->makeKeysState().value(), Only(&KeysState::down));
  }
  // Once the focus is gone, the release of Left would go elsewhere, so the held keys are forgotten
  // here or Left would seem held from then on.
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(canvas_, &out);
  EXPECT_EQ(canvas_->makeKeysState().value(), KeysState{});
}

}  // namespace

}  // namespace canvas_input_test
