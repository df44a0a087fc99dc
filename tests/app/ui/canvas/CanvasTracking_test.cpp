// Drags followed inside the tools: the canvas hands the tracking loop its drags, release
// and keys, holds the rest back until the drag is over, and ends the drag when the grab
// goes. The main road: drawing freehand and with Bezier clicks, panning with space.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QUndoStack>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasInputSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "draw/Root.h"
#include "tools/MouseTracking.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_tracking_test {

namespace {

using namespace CanvasInput;
using KyvSoftware::Tools::MouseTrackingInfo;
using Names = std::vector<std::string>;

// Gives each test its own document with an activated window, and its canvas to send events to. The
// tests compare object, undo and alert counts with values read beforehand, so they don't depend on
// what a new document starts with.
class CanvasTrackingTest : public testing::Test {
 protected:
  // The cast holds because the factory handed to controller_ makes nothing but Document objects.
  // The window is activated and events run before canvas_ is taken, so a test starts with the
  // window's pending events handled.
  CanvasTrackingTest() : controller_([] { return std::make_unique<Document>(); }) {
    document_ = static_cast<Document*>(controller_.NewDocument());
    document_->Window()->activateWindow();
    ProcessEvents(50);
    canvas_ = document_->mainView();
  }
  // The change counts are cleared before closing because tests leave edited drawings behind. The
  // last pass of events runs while the members still exist.
  ~CanvasTrackingTest() override {
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  // Counts the direct children of the root only; objects nested inside a child would not show.
  std::size_t Objects() const { return document_->pdDoc()->RootNode()->Get()->GetKids().size(); }
  QPointF At(float x, float y) const { return WidgetPointOf(*canvas_, {x, y}); }

  // Members are destroyed in reverse order, so the defaults and the scripted dialogs outlive the
  // controller and its documents. Keep them declared before controller_.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  Document* document_ = nullptr;
  LXView* canvas_ = nullptr;
};

// What one or more drags left behind. events and shift grow together, but points grows only with
// "drag" and "up", and keys only with "keydown". After "keydown", "keyup", "up" there are three
// flags, one point and one key state, so an index into events fits points only when no key was
// handled.
struct LoopRecord {
  std::vector<std::string> events;  // "drag", "up", "keydown", "keyup"
  std::vector<PointF> points;
  std::vector<bool> shift;          // the delegate's flags while each was handled
  std::vector<KeysState> keys;      // the delegate's keys while each key was handled
};

// A tool that follows every press with the canvas's tracking loop.
std::shared_ptr<RecordingTool> DragRecorder(LXView& canvas, LoopRecord& record, bool handleKeys,
                                            const std::string& name = "dragRecorder") {
  auto tool = std::make_shared<RecordingTool>();
  KyvSoftware::Tools::IToolDelegate* delegate = canvas.toolDelegate();
  // The record is captured by reference and must outlive every press the tool receives.
  tool->onDown = [&record, delegate, handleKeys](const ModifierFlags&, PointF) {
    // Reads shift from the delegate, not from the flags passed to the callback, so the tests see
    // whether the delegate's state is current inside the loop.
    const auto note = [&record, delegate](const char* what) {
      record.events.push_back(what);
      record.shift.push_back(delegate->GetModifierFlags().value().IsSet("shift"));
    };
    MouseTrackingInfo info;
    info.delegate = delegate;
    info.handleKeys = handleKeys;
    info.onDrag = [&record, note](const ModifierFlags&, PointF p) {
      note("drag");
      record.points.push_back(p);
    };
    info.onUp = [&record, note](const ModifierFlags&, PointF p) {
      note("up");
      record.points.push_back(p);
    };
    info.onKeyDown = [&record, note, delegate] {
      note("keydown");
      record.keys.push_back(delegate->GetKeysState().value());
    };
    info.onKeyUp = [note] { note("keyup"); };
    // The loop runs inside this call, which is why the tests can read the record as soon as the
    // press returns.
    KyvSoftware::Tools::MakeMouseTracking(info)->ButtonDown(true);
  };
  return EngageRecordingTool(canvas, name, tool);
}

TEST_F(CanvasTrackingTest, TheLoopGetsTheDragAndReleaseWithTheirPointsAndFlags) {
  LoopRecord record;
  DragRecorder(*canvas_, record, false);
  MouseScript mouse(*canvas_);
  // Moves and release are queued before the press, since Press comes back only when the drag has
  // ended. The loop then takes them from the queue in this order.
  mouse.PostMove(At(10, 10));
  mouse.PostMove(At(20, 15), Qt::LeftButton, Qt::ShiftModifier);
  mouse.PostRelease(At(30, 20));
  mouse.Press(At(0, 0));
  ASSERT_EQ(record.events, (Names{"drag", "drag", "up"}));
  EXPECT_EQ(record.shift, (std::vector<bool>{false, true, false}));
  // The points went from document to widget and back, hence a tolerance instead of equality.
  EXPECT_NEAR(record.points[1].x, 20, 0.01);
  EXPECT_NEAR(record.points[1].y, 15, 0.01);
  EXPECT_NEAR(record.points[2].x, 30, 0.01);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(canvas_->toolDelegate()->isTrackingMouse());
}

TEST_F(CanvasTrackingTest, KeysGoToTheLoopOnlyWhenItTakesThemAndTheRestWaitsForTheEnd) {
  LoopRecord record;
  auto tool = DragRecorder(*canvas_, record, false);
  MouseScript mouse(*canvas_);
  mouse.PostMove(At(10, 10));
  // A key press sounds the alert, its repetitions do not; its release waits.
  QCoreApplication::postEvent(canvas_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
  // The final true marks an event as auto-repeat. The four events are thus a real press, a
  // repeated release and press, and the real release.
  QCoreApplication::postEvent(canvas_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true));
  QCoreApplication::postEvent(canvas_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true));
  QCoreApplication::postEvent(canvas_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
  mouse.PostMove(At(20, 10));
  mouse.PostRelease(At(20, 10));
  // Read before the press, because the queued keys are handled during it.
  const int alerts = canvas_->toolDelegate()->alertsSounded();
  mouse.Press(At(0, 0));
  EXPECT_EQ(record.events, (Names{"drag", "drag", "up"}));
  EXPECT_EQ(canvas_->toolDelegate()->alertsSounded(), alerts + 1);
  EXPECT_EQ(tool->Names(), (Names{"down"}));
  ProcessEvents();
  // The release reached the canvas once the drag was over.
  EXPECT_EQ(tool->Names(), (Names{"down", "keyup"}));
  // calls[0] is the press, so calls[1] is the late key release; the left key is still recorded as
  // set there.
  EXPECT_EQ(tool->calls[1].keys.left, true);

  // Emptied in place, because the tools' callbacks hold a reference to this very object.
  record = {};
  tool->calls.clear();
  auto keyed = DragRecorder(*canvas_, record, true, "keyRecorder");
  QCoreApplication::postEvent(canvas_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  QCoreApplication::postEvent(canvas_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
  mouse.PostRelease(At(0, 0));
  mouse.Press(At(0, 0));
  EXPECT_EQ(record.events, (Names{"keydown", "keyup", "up"}));
  ASSERT_EQ(record.keys.size(), 1u);
  EXPECT_TRUE(record.keys[0].right);
  ProcessEvents();
  // This time the loop consumed the key release, so nothing was held back for the tool.
  EXPECT_EQ(keyed->Names(), (Names{"down"}));
}

TEST_F(CanvasTrackingTest, ALostGrabEndsTheDragAtItsLastPoint) {
  LoopRecord record;
  DragRecorder(*canvas_, record, false);
  MouseScript mouse(*canvas_);
  mouse.PostMove(At(10, 10));
  QWidget other;
  other.show();
  // After the move: another widget takes the mouse, and no release ever comes.
  QTimer::singleShot(20, &other, [&other] { other.grabMouse(); });
  // The timer can fire only while the loop inside this press handles events. The move is already
  // queued by then, so the drag is recorded first and the closing "up" repeats its point, x = 10.
  mouse.Press(At(0, 0));
  ASSERT_EQ(record.events, (Names{"drag", "up"}));
  EXPECT_NEAR(record.points[1].x, 10, 0.01);
  // Frees the mouse for the second half, which presses on the canvas again.
  other.releaseMouse();

  // The focus going elsewhere ends it too.
  record = {};
  QTimer::singleShot(20, canvas_, [this] {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(canvas_, &out);
  });
  // No move was queued this time, so "up" comes without a "drag" before it.
  mouse.Press(At(0, 0));
  EXPECT_EQ(record.events, (Names{"up"}));
}

TEST_F(CanvasTrackingTest, AFreehandDragAddsOnePathAndOneUndoEntry) {
  canvas_->tools()->SelectActionTool("createFreehand");
  const std::size_t objects = Objects();
  const int entries = document_->undoStack()->count();
  MouseScript mouse(*canvas_);
  std::vector<QPointF> path;
  // Makes 21 points with x from -300 to 300 in steps of 30. The sine's argument ends at 20 / 3.0,
  // about 6.67, a little over one full wave.
  for (int i = 0; i <= 20; ++i) path.push_back(At(-300 + 30 * i, 200 * std::sin(i / 3.0)));
  mouse.Drag(path);
  EXPECT_EQ(Objects(), objects + 1);
  EXPECT_EQ(document_->undoStack()->count(), entries + 1);
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "createFreehand");
}

TEST_F(CanvasTrackingTest, BezierClicksAddOnePathWhenTheLastIsDoubled) {
  canvas_->tools()->SelectActionTool("createBezier");
  const std::size_t objects = Objects();
  const int entries = document_->undoStack()->count();
  MouseScript mouse(*canvas_);
  mouse.Click(At(-300, -200));
  mouse.Click(At(0, 250));
  mouse.Click(At(300, -100));
  // Three clicks have not yet changed the drawing; the path is added only when the line is
  // finished.
  EXPECT_EQ(Objects(), objects);
  // The second press of a double click on the last point finishes the line.
  mouse.Click(At(300, -100), {}, true);
  EXPECT_EQ(Objects(), objects + 1);
  // The count was taken before the first click, so the whole line makes a single undo entry.
  EXPECT_EQ(document_->undoStack()->count(), entries + 1);
}

TEST_F(CanvasTrackingTest, SpaceAndADragPanTheViewByTheDrag) {
  canvas_->zaZoomPercent(400);
  ProcessEvents();
  const ViewPoint before = canvas_->clipViewOrigin();
  // The drag moves the origin by 60 and 30, so more than 100 on both axes keeps the view from
  // reaching its edge at zero.
  ASSERT_GT(before.x, 100);
  ASSERT_GT(before.y, 100);
  SendKey(*canvas_, QEvent::KeyPress, Qt::Key_Space);
  ASSERT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "panToPoint");
  MouseScript mouse(*canvas_);
  const QPointF start(200, 200);
  // These are widget points, not document points through At, so the zoom doesn't scale them. Each
  // offset is from the start, not from the previous point: the total is (-60, 30), and the origin
  // moves the opposite way, by +60 and -30.
  mouse.Drag({start, start + QPointF(-10, 5), start + QPointF(-40, 25), start + QPointF(-60, 30)});
  EXPECT_NEAR(canvas_->clipViewOrigin().x, before.x + 60, 0.5);
  EXPECT_NEAR(canvas_->clipViewOrigin().y, before.y - 30, 0.5);
  // Space still held: the pan tool stays until it goes up.
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "panToPoint");
  SendKey(*canvas_, QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(true).value(), "selectDefault");
}

}  // namespace

}  // namespace canvas_tracking_test
