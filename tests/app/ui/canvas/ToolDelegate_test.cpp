// What the tools ask of the canvas, answered by its tool delegate.
#include "ui/canvas/ToolDelegate.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <optional>
#include <string>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/Preferences.h"
#include "document/canvas/Tools.h"
#include "draw/render/GraphicsContextCairo.h"
#include "tools/CanvasDrawContext.h"
#include "ui/controls/ViewColors.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"

namespace tool_delegate_test {

namespace {

using namespace CanvasTesting;
using KyvSoftware::RorodIdev::Preferences;
using KyvSoftware::Tools::KeyFlag;
using KyvSoftware::Tools::PointF;
using KyvSoftware::Tools::RectF;

// The fixture gives each test a bare document on a recording canvas. Members are destroyed in
// reverse order of declaration, so defaults_ stands first: it is in place before the document and
// the canvas are built and outlasts both. delegate_ is a borrowed pointer got from canvas_, so it
// must not be used once the canvas is gone.
class ToolDelegateTest : public testing::Test {
 protected:
  ToolDelegateTest() {
    canvas_.setDocument(&document_);
    delegate_ = canvas_.toolDelegate();
  }
  // The resolver is set through a free function and belongs to no fixture, so it would otherwise
  // carry over into the next test. An empty function takes it away again.
  ~ToolDelegateTest() override { SetCursorResolver({}); }

  ScopedMemoryDefaults defaults_;
  BareDocument document_;
  RecordingCanvas canvas_;
  ToolDelegate* delegate_ = nullptr;
};

// Only the modifiers vary; position and button are fixed. The event is returned straight from its
// constructor expression, so it is built in the caller's variable and needs no copy, which QEvent
// types do not offer publicly.
QMouseEvent MouseEvent(Qt::KeyboardModifiers modifiers) {
  return QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, modifiers);
}

// Document coordinates have their origin in the middle of the view bounds, and y keeps its
// direction. With bounds of 3000 x 1400 the shift is (1500, 700), so the document's corner (-1000,
// -500) lands on (500, 200). That is also the margin left around a 2000 x 1000 document: (3000 -
// 2000) / 2 and (1400 - 1000) / 2.
TEST_F(ToolDelegateTest, DocumentAndViewPointsDifferByHalfTheBounds) {
  canvas_.setDocumentSize({2000, 1000}, false);
  canvas_.setBounds({{0, 0}, {3000, 1400}});
  EXPECT_EQ(delegate_->ConvertDocToView({0, 0}), (PointF{1500, 700}));
  EXPECT_EQ(delegate_->ConvertViewToDoc({1500, 700}), (PointF{0, 0}));
  EXPECT_EQ(delegate_->ConvertDocToView({-1000, -500}), (PointF{500, 200}));
  EXPECT_FLOAT_EQ(delegate_->GetDpiScale(), 1.0f);
}

TEST_F(ToolDelegateTest, AnInvalidatedRectangleIsNormalisedFirst) {
  canvas_.setDocumentSize({2000, 1000}, false);
  canvas_.setBounds({{0, 0}, {3000, 1400}});
  // Drops whatever the sizing above may have recorded, so that the single rectangle expected below
  // can only be the one asked for here.
  canvas_.rects.clear();
  // The negative size means the rectangle runs back from (10, 10) to (6, 4). Normalised it has its
  // origin at (6, 4) and a size of 4 x 6; with the shift of (1500, 700) the canvas should be asked
  // for (1506, 704) with that same size.
  delegate_->InvalidateView(RectF{10, 10, -4, -6});
  ASSERT_EQ(canvas_.rects.size(), 1u);
  const PointF from = delegate_->ConvertDocToView({6, 4});
  const PointF to = delegate_->ConvertDocToView({10, 10});
  EXPECT_EQ(canvas_.rects[0], (ViewRect{{from.x, from.y}, {to.x - from.x, to.y - from.y}}));
  EXPECT_EQ(canvas_.rects[0].size, (ViewSize{4, 6}));
  canvas_.displays = 0;
  // An empty argument names no rectangle and must reach the canvas as one display request instead.
  delegate_->InvalidateView({});
  EXPECT_EQ(canvas_.displays, 1);
}

TEST_F(ToolDelegateTest, APermanentCursorIsInstalledOncePerName) {
  SetCursorResolver([](const std::string& name, ToolDelegate&) -> std::optional<QCursor> {
    if (name == "cross") return QCursor(Qt::CrossCursor);
    return std::nullopt;
  });
  // Counting starts after the set-up. The first "cross" gives one reset and its repetition none,
  // so the later change of name brings the count to 2.
  canvas_.cursorResets = 0;
  delegate_->SetCursorPermanent("cross");
  delegate_->SetCursorPermanent("cross");
  EXPECT_EQ(canvas_.cursorResets, 1);
  EXPECT_EQ(canvas_.cursor().shape(), Qt::CrossCursor);
  // A name without a cursor shows the arrow.
  delegate_->SetCursorPermanent("point_drag");
  EXPECT_EQ(canvas_.cursorResets, 2);
  EXPECT_EQ(canvas_.cursor().shape(), Qt::ArrowCursor);
}

// A temporary cursor goes onto Qt's stack of override cursors, and the caller gets back a function
// that takes it off. An unknown name pushes nothing but still yields a function, so a tool can
// call the result without asking which case it got.
TEST_F(ToolDelegateTest, ATemporaryCursorIsPoppedOnceAndAnUnknownOneNotPushed) {
  SetCursorResolver([](const std::string& name, ToolDelegate&) -> std::optional<QCursor> {
    if (name == "hand") return QCursor(Qt::OpenHandCursor);
    return std::nullopt;
  });
  // The stack belongs to the whole application, so a cursor left there earlier would spoil the
  // null checks below. The test therefore stops here if it is not empty.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  const auto unknown = delegate_->SetCursorTemporary("no such cursor");
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  unknown.value()();

  const auto restore = delegate_->SetCursorTemporary("hand");
  ASSERT_TRUE(restore.has_value());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
  // Tools may hold the restoring function by value, so a copy is called after the original has
  // already done its work. The stack must be empty after both calls.
  const auto copy = restore.value();
  restore.value()();
  copy();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// GetKeyDown answers from the event that is current on the canvas, not from the state of the
// keyboard. Each CurrentEventScope therefore lives in its own block, which ends its event before
// the next one is installed. With no event, or with a mouse event, the answer is false.
TEST_F(ToolDelegateTest, KeysAreTestedOnlyDuringKeyEvents) {
  const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  const QKeyEvent t(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier);
  const QMouseEvent mouse = MouseEvent(Qt::NoModifier);
  EXPECT_FALSE(delegate_->GetKeyDown(KeyFlag::Escape));
  {
    const LXView::CurrentEventScope current(canvas_, &mouse);
    EXPECT_FALSE(delegate_->GetKeyDown(KeyFlag::Escape));
  }
  {
    const LXView::CurrentEventScope current(canvas_, &escape);
    EXPECT_TRUE(delegate_->GetKeyDown(KeyFlag::Escape));
    EXPECT_FALSE(delegate_->GetKeyDown(KeyFlag::T));
  }
  {
    // This event is a release of T, yet the key counts as down: the event's key is compared, and
    // press or release makes no difference.
    const LXView::CurrentEventScope current(canvas_, &t);
    EXPECT_TRUE(delegate_->GetKeyDown(KeyFlag::T));
  }
  // Held keys: none yet.
  ASSERT_TRUE(delegate_->GetKeysState().has_value());
  // The state is present but equal to a default-constructed one, which is different from having no
  // value.
  EXPECT_EQ(delegate_->GetKeysState().value(), KyvSoftware::Tools::KeysState{});
}

// The flags carry the Mac names of the keys: Qt's Alt is "option", Control is "command" and Meta
// is "control". A caller who expects Control to set "control" would test the wrong key.
TEST_F(ToolDelegateTest, ModifierKeysMapToTheirMeanings) {
  const auto none = delegate_->GetModifierFlags();
  ASSERT_TRUE(none.has_value());
  for (const char* key : {"shift", "option", "command", "control"}) EXPECT_FALSE(none.value().IsSet(key)) << key;
  // A key that is not pressed is still entered in the flags with a false value, so looking it up
  // finds an entry.
  EXPECT_EQ(none.value().count("shift"), 1u);

  const QMouseEvent mouse = MouseEvent(Qt::ShiftModifier | Qt::MetaModifier);
  const LXView::CurrentEventScope current(canvas_, &mouse);
  const auto flags = delegate_->GetModifierFlags();
  ASSERT_TRUE(flags.has_value());
  EXPECT_TRUE(flags.value().IsSet("shift"));
  EXPECT_TRUE(flags.value().IsSet("control"));
  EXPECT_FALSE(flags.value().IsSet("option"));
  EXPECT_FALSE(flags.value().IsSet("command"));
  const QMouseEvent altCtrl = MouseEvent(Qt::AltModifier | Qt::ControlModifier);
  // Here the flags come from the event passed in, not from the current one. The scope above still
  // holds Shift and Meta, and "shift" must nevertheless be false. The cast is needed because the
  // event is const and the parameter is not.
  const auto other = delegate_->GetModifierFlagsFromNSEvent(const_cast<QMouseEvent*>(&altCtrl));
  EXPECT_TRUE(other.value().IsSet("option"));
  EXPECT_TRUE(other.value().IsSet("command"));
  EXPECT_FALSE(other.value().IsSet("shift"));
}

// Qt reports the rotation in degrees and the tools get radians, so 90 becomes about 1.5708.
// Without a current gesture event there is no value at all, which a tool can tell from a rotation
// of zero.
TEST_F(ToolDelegateTest, TheRotationOfAGestureIsInRadians) {
  EXPECT_FALSE(delegate_->GestureRotationValue().has_value());
  const QNativeGestureEvent rotate(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(),
                                   QPointF(), QPointF(), 90.0, QPointF());
  const LXView::CurrentEventScope current(canvas_, &rotate);
  ASSERT_TRUE(delegate_->GestureRotationValue().has_value());
  EXPECT_NEAR(delegate_->GestureRotationValue().value(), 3.1415927f / 2, 1e-6);
}

TEST_F(ToolDelegateTest, TheToolTipTextFollowsTheUnitsAndKeepsItsScreenSize) {
  // The width of the box drawn at a zoom, in pixels of a bitmap at one pixel per unit.
  const auto boxWidth = [this](float zoom) {
    // A frame of 100 * zoom over bounds of 100 units gives the canvas its zoom: at zoom 2 it is
    // 200 pixels for 100 units.
    canvas_.setViewFrameSize({100 * zoom, 100 * zoom});
    canvas_.setBounds({{0, 0}, {100, 100}});
    // The saved state brackets the bitmap target, so that drawing goes to the bitmap until the
    // matching restore at the end. Every way out of the lambda has to pass that restore.
    KyvSoftware::RorodIdev::CairoGraphicsContextSaveState();
    const auto target = KyvSoftware::RorodIdev::MakeCairoGraphicsContextOnBitmap({400, 100}, {});
    cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
    auto context = KyvSoftware::Tools::MakeDrawContext(*delegate_);
    delegate_->DrawToolTipBox(*context, "mm", "a much longer imperial text", {0, 90});
    cairo_surface_t* surface = cairo_get_target(cr);
    // Cairo may hold back drawing, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    int right = -1;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Scans one row, 85, and remembers the last column with a nonzero alpha, which is the top byte
    // of the word. If the row was left blank the result stays -1, and the width checks below fail.
    for (int x = 0; x < 400; ++x) {
      const auto word = *reinterpret_cast<const std::uint32_t*>(data + 85 * stride + x * 4);
      if ((word >> 24) != 0) right = x;
    }
    KyvSoftware::RorodIdev::CairoGraphicsContextRestoreState();
    return right;
  };
  ASSERT_TRUE(delegate_->metricText());
  const int metric = boxWidth(1);
  // The stored preferences are changed first and the observers told second, so an observer that
  // reads the store on the notification finds the new units.
  KyvSoftware::RorodIdev::PreferencesHolder::updatePreferences([](Preferences preferences) {
    preferences.units = 1;
    return preferences;
  });
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(Preferences());
  EXPECT_FALSE(delegate_->metricText());
  const int imperial = boxWidth(1);
  EXPECT_GT(metric, 10);
  // The second text is much longer than "mm", so a box more than three times as wide shows that
  // the text was switched and not merely redrawn.
  EXPECT_GT(imperial, 3 * metric);
  // At zoom 2 the text is half as large in document units.
  const int zoomed = boxWidth(2);
  // The tolerance allows for text metrics that do not scale exactly: if imperial were 160, zoomed
  // would have to lie within 16 of 80.
  EXPECT_NEAR(zoomed, imperial / 2.0, 0.1 * imperial);
}

TEST_F(ToolDelegateTest, TheToolStackIsAnsweredFromTheCanvasesToolManager) {
  KyvSoftware::Tools::ITools& tools = *canvas_.tools();
  EXPECT_TRUE(delegate_->SelectionToolIsInStack());
  tools.SelectActionTool("createBezier");
  tools.SelectActionTool("panToPoint");
  EXPECT_FALSE(delegate_->SelectionToolIsInStack());
  // createBezier lies below panToPoint, so this conditional pop must leave the stack alone. Only
  // the name on top is compared, as the next pop shows.
  delegate_->PopActionToolIfEqualTo("createBezier");
  EXPECT_EQ(tools.CurrentActionToolName(true).value_or(""), "panToPoint");
  delegate_->PopActionToolIfEqualTo("panToPoint");
  EXPECT_EQ(tools.CurrentActionToolName(true).value_or(""), "createBezier");
  delegate_->PopActionTool();
  EXPECT_EQ(tools.CurrentActionToolName(true).value_or(""), "selectDefault");
  EXPECT_TRUE(delegate_->SelectionToolIsInStack());
}

TEST_F(ToolDelegateTest, TheDrawingDocumentAndSelectModeComeFromTheWindowDocument) {
  EXPECT_EQ(delegate_->GetDocument(), document_.pdDoc());
  EXPECT_EQ(delegate_->GetSelectMethod(), 0);
  // The mode is written straight into the shared state and nobody is notified, so the delegate has
  // to look it up on each call instead of keeping the 0 it returned before.
  document_.docViewSharedState()->selectMode = 2;
  EXPECT_EQ(delegate_->GetSelectMethod(), 2);
  EXPECT_EQ(delegate_->GetNSView(), static_cast<QWidget*>(&canvas_));
  // document_ itself still exists here; the null answer comes from the canvas having been detached
  // from it.
  canvas_.setDocument(nullptr);
  EXPECT_EQ(delegate_->GetDocument(), nullptr);
}

// This test needs a real window with a painted canvas, so it does without the fixture and opens a
// document through a controller. The factory makes Document objects, which is what permits the
// static_cast of the new document.
TEST(ToolDelegateWindowTest, TheColourUnderTheMouseIsReadFromTheCanvasImage) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  auto* document = static_cast<Document*>(controller.NewDocument());
  ProcessEvents();
  LXView& canvas = *document->mainView();
  ToolDelegate& delegate = *canvas.toolDelegate();
  const PointF inside = delegate.ConvertDocToView({-450, -450});
  const auto colour = delegate.GetColourUnderMousePoint(inside.x, inside.y);
  ASSERT_TRUE(colour.has_value());
  const QColor area = ToQColor(Preferences::kCanvasColorDefault);
  // The colour is packed with red in the lowest byte, then green, blue and a full alpha on top:
  // red 1, green 2 and blue 3 would give 0xFF030201.
  const std::uint32_t expected = static_cast<std::uint32_t>(area.red()) | static_cast<std::uint32_t>(area.green()) << 8 |
                                 static_cast<std::uint32_t>(area.blue()) << 16 | 0xFF000000u;
  EXPECT_EQ(colour.value(), expected);
  // Off the image there is no pixel to read.
  const ViewPoint far = canvas.widgetToView({canvas.width() + 50.0, 10});
  EXPECT_FALSE(delegate.GetColourUnderMousePoint(static_cast<float>(far.x), static_cast<float>(far.y)).has_value());
  // Converting a NaN or a float outside the integer's range to an integer is undefined in C++, so
  // such coordinates have to be turned away before any pixel index is made from them.
  EXPECT_FALSE(delegate.GetColourUnderMousePoint(-1e9f, -1e9f).has_value());
  EXPECT_FALSE(delegate.GetColourUnderMousePoint(NAN, 0).has_value());
  // Clearing the change count first leaves no unsaved change for the closing to ask about.
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  controller.CloseAllDocuments();
  ProcessEvents();
}

}  // namespace

}  // namespace tool_delegate_test
