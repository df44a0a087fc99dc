// The canvas of a document window: set-up, its ties to the window document, drawing by
// pixels and the background-picture actions.
#include "ui/canvas/LXView.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QAction>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSlider>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/Preferences.h"
#include "document/canvas/Tools.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ViewColors.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_test {

namespace {

using namespace CanvasTesting;
using KyvSoftware::RorodIdev::DocumentChangeFlags;
using KyvSoftware::RorodIdev::EDocumentChangeFlag;
using KyvSoftware::RorodIdev::Preferences;

// Base for tests on canvases in real document windows. Each test opens the windows it needs, and
// the destructor closes whatever is still open, marking documents unchanged beforehand.
class CanvasTest : public testing::Test {
 protected:
  CanvasTest() : controller_([] { return std::make_unique<Document>(); }) {}
  ~CanvasTest() override {
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  // Runs the pending events before returning, so that queued window and layout work is done when a
  // test reads the canvas's size or zoom.
  Document& NewDocument() {
    auto* document = static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    return *document;
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  // Declared last and so destroyed first, while the defaults and dialogs that its documents may
  // use still exist.
  DocumentController controller_;
};

// Remembers the rectangles the tools were given, drawing nothing.
class RecordingDrawTool : public KyvSoftware::Tools::ITool, public KyvSoftware::Tools::IDrawTool {
 public:
  // Records into the caller's vector rather than its own, so a test can clear and read the calls
  // while the tool manager holds the tool.
  explicit RecordingDrawTool(std::vector<KyvSoftware::Tools::DrawParams>& calls) : m_calls(calls) {}
  IDrawTool* GetDrawTool() override { return this; }
  void OnDraw(KyvSoftware::Tools::IDrawContext&, const KyvSoftware::Tools::DrawParams& params) override {
    m_calls.push_back(params);
  }
  std::pair<const KyvSoftware::Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    // Static because the caller receives a bare pointer to it. With a single layer the tool is
    // called once per drawing pass, which the test counting the calls relies on.
    static const KyvSoftware::Tools::EDrawLayer layers[] = {60};
    return {layers, 1};
  }

 private:
  std::vector<KyvSoftware::Tools::DrawParams>& m_calls;
};

// Collects the dirty rectangles and paints nothing, so pixels rendered while it is in charge show
// only what the canvas draws itself.
class RecordingExportDelegate : public LXViewDelegate {
 public:
  void drawForExportTab(ViewRect dirtyRect) override { rects.push_back(dirtyRect); }
  std::vector<ViewRect> rects;
};

// The default, so it matches the canvas only in tests that leave the colour preference alone.
QColor CanvasColour() { return ToQColor(Preferences::kCanvasColorDefault); }

TEST_F(CanvasTest, ANewWindowShowsItsDrawingAreaFittedInTheSurround) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  EXPECT_EQ(canvas.document(), &document);
  EXPECT_EQ(canvas.docViewSharedState(), document.docViewSharedState());
  // The canvas's tool manager is published through the state it shares with the document: both
  // point to the same object.
  EXPECT_EQ(document.docViewSharedState()->tools, canvas.tools());
  EXPECT_EQ(canvas.tools()->CurrentActionToolName(true).value_or(""), "selectDefault");
  EXPECT_EQ(canvas.documentSize(), (ViewSize{1000, 1000}));
  EXPECT_EQ(canvas.zoomViewMode(), KYVZoomView2::kModeFit);
  EXPECT_EQ(canvas.viewFrameSize(), (ViewSize{static_cast<double>(canvas.width()), static_cast<double>(canvas.height())}));
  // The tighter side decides, with one unit of room on each axis. A view of 801 by 601 gives 800 /
  // 1001 = 0.799 and 600 / 1001 = 0.599, so the zoom is 0.599.
  EXPECT_FLOAT_EQ(canvas.currentZoom(), std::min((canvas.width() - 1) / 1001.0f, (canvas.height() - 1) / 1001.0f));

  const QImage image = Rendered(canvas);
  // Between the grid lines, which are 10 mm apart from the centre.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, -450), CanvasColour()));
  // Grid lines fall on multiples of 100 units, so 450 lies halfway between two of them and the
  // sample cannot hit a line.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, 450, 450), CanvasColour()));
  // Where the drawing area leaves room: left and right, or above and below.
  const KyvSoftware::Tools::PointF corner = canvas.toolDelegate()->ConvertDocToView({-500, -500});
  const QPointF widget = canvas.viewToWidget({corner.x, corner.y});
  // Fitting leaves a margin on one axis only, depending on the window's shape. More than 3 pixels
  // left of the corner means side margins; otherwise the sample is taken at the top edge.
  const QPoint outside = widget.x() > 3 ? QPoint(1, canvas.height() / 2) : QPoint(canvas.width() / 2, 1);
  const qreal ratio = image.devicePixelRatio();
  // The image is in device pixels while the point is in widget coordinates, so it is scaled by the
  // pixel ratio.
  EXPECT_TRUE(Near(image.pixelColor(outside * ratio), ToQColor(Preferences::kSurroundColorDefault)));
}

TEST_F(CanvasTest, ThePictureIsDrawnUprightIntoItsFittedTargetAtTheFade) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  PutTestDrawing(*document.pdDoc());
  // Full strength is set explicitly, so the samples below can be compared with the picture's own
  // colours.
  canvas.backgroundOn();
  QImage image = Rendered(canvas);
  // 400 x 200 in 1000 x 1000: the target spans -500..500 by -250..250, the first row on top.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, -150), Rgb(kPictureTop)));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, 450, -240), Rgb(kPictureTop)));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, 150), Rgb(kPictureBottom)));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, 450, 240), Rgb(kPictureBottom)));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, -350), CanvasColour()));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, 350), CanvasColour()));

  // Half faded: the picture over the drawing area's colour.
  canvas.backgroundFade50();
  EXPECT_EQ(document.backgroundFadeAsPercentInt(), 50);
  image = Rendered(canvas);
  const QColor area = CanvasColour();
  // Each channel is the mean of the red picture and the area. Over an area of (200, 200, 200) this
  // gives (227, 100, 100); the tolerance of 3 absorbs rounding.
  const QColor half((255 + area.red()) / 2, area.green() / 2, area.blue() / 2);
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, -150), half, 3));

  // Off: invisible, and the action stays available while there is a picture.
  canvas.backgroundOff();
  EXPECT_EQ(document.backgroundFadeAsPercentInt(), 0);
  image = Rendered(canvas);
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, -150), CanvasColour()));
  // Availability depends on there being a picture, not on its fade, so a picture faded to 0 can be
  // brought back.
  EXPECT_TRUE(canvas.RespondsToAction("backgroundOff:"));
}

TEST_F(CanvasTest, AFilledPathShowsItsInteriorOverThePicture) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  PutTestDrawing(*document.pdDoc());
  const QImage image = Rendered(canvas);
  // The path's square runs from (-390, -490) to (-310, -410), so this point is its centre and the
  // next one is to the right of it. The picture starts at y = -250 and touches neither.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -350, -450), Rgb(kPathFill)));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -250, -450), CanvasColour()));
}

TEST_F(CanvasTest, TheFixedFadeActionsNeedAPictureAndTheFadeSetterDoesNot) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  // These set a fade for an existing picture and are refused without one. The setter below only
  // stores a number and is accepted in either case.
  for (const char* action : {"backgroundOff:", "backgroundFade25:", "backgroundFade50:", "backgroundFade75:",
                             "backgroundOn:"}) {
    EXPECT_FALSE(canvas.RespondsToAction(action)) << action;
  }
  EXPECT_TRUE(canvas.RespondsToAction("backgroundFadeSet:"));
  EXPECT_TRUE(canvas.RespondsToAction("refresh:"));
  QSlider slider;
  slider.setRange(0, 100);
  slider.setValue(30);
  // The setter takes its value from the sender, so the slider's 30 becomes a fade of 30 %.
  canvas.PerformAction("backgroundFadeSet:", static_cast<QObject*>(&slider));
  EXPECT_EQ(document.backgroundFadeAsPercentInt(), 30);

  PutTestDrawing(*document.pdDoc());
  EXPECT_TRUE(canvas.RespondsToAction("backgroundFade50:"));
  // Through the window's routing, with the canvas heading the chain.
  int fadeNotices = 0;
  // Counts only fade notices from this document. The observer captures local variables by
  // reference, so it has to be removed before the test ends.
  const std::uint32_t token = g_ntfyFromDoc.AddObserver([&](EDocNotificationType type, DocumentCore* from) {
    if (type == EDocNotificationType::BackgroundFadeDidChange && from == &document) ++fadeNotices;
  });
  SetApplicationChain([&document] { return document.ResponderTargets(); });
  EXPECT_TRUE(ApplicationRouter().SendAction("backgroundFade75:"));
  SetApplicationChain({});
  g_ntfyFromDoc.RemoveObserver(token);
  EXPECT_EQ(document.backgroundFadeAsPercentInt(), 75);
  // Exactly one notice for a routed action: a second would mean that the fade was set or announced
  // twice.
  EXPECT_EQ(fadeNotices, 1);

  // The answer follows the drawing's present state: once the picture is cleared, the action that
  // was available a moment ago is refused.
  document.pdDoc()->Bitmap()->ClearBitmap();
  EXPECT_FALSE(canvas.RespondsToAction("backgroundOn:"));
}

TEST_F(CanvasTest, WhileTheExportTabShowsItsDelegateDrawsInsteadOfPictureAndTools) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  PutTestDrawing(*document.pdDoc());
  canvas.backgroundOn();
  std::vector<KyvSoftware::Tools::DrawParams> toolCalls;
  canvas.tools()->AddDrawTool(std::make_shared<RecordingDrawTool>(toolCalls));
  RecordingExportDelegate exportPreview;

  // Showing the tab is not enough to replace the drawing; a delegate must be set as well. The test
  // goes through the tab alone, the tab with a delegate, and the delegate without the tab.
  document.enterExportTab();
  EXPECT_FALSE(canvas.enabled());
  // Without a delegate the drawing goes on as usual.
  Rendered(canvas);
  EXPECT_FALSE(toolCalls.empty());

  // Forgets the calls of the previous rendering, so that an empty list speaks for the next one
  // alone.
  toolCalls.clear();
  canvas.setDelegate(&exportPreview);
  const QImage image = Rendered(canvas);
  EXPECT_TRUE(toolCalls.empty());
  ASSERT_FALSE(exportPreview.rects.empty());
  // This point would show the picture and the next one the filled path. Both have the plain area
  // colour, so neither was drawn.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -450, -150), CanvasColour()));
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -350, -450), CanvasColour()));

  // The delegate is still set here, yet the tools draw again: it takes over only while the tab
  // shows.
  document.exitExportTab();
  EXPECT_TRUE(canvas.enabled());
  Rendered(canvas);
  EXPECT_FALSE(toolCalls.empty());
  // The delegate is a local object and the window stays open until the test base closes it, so the
  // canvas must let go of the pointer first.
  canvas.setDelegate(nullptr);
}

TEST_F(CanvasTest, TheToolsGetTheDirtyRectangleInDocumentCoordinates) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  std::vector<KyvSoftware::Tools::DrawParams> calls;
  canvas.tools()->AddDrawTool(std::make_shared<RecordingDrawTool>(calls));
  const KyvSoftware::Tools::PointF origin = canvas.toolDelegate()->ConvertViewToDoc({100, 50});
  // A rectangle of zero width is passed on, not dropped as empty. Its height stays 30 whatever the
  // fitted zoom, since going from view to document coordinates moves the origin but does not scale
  // lengths.
  canvas.onDrawToolsWithDirtyRect({{100, 50}, {0, 30}});
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_TRUE(calls[0].dirtyRect.has_value());
  const KyvSoftware::Tools::RectF rect = calls[0].dirtyRect.value();
  EXPECT_FLOAT_EQ(rect.x, origin.x);
  EXPECT_FLOAT_EQ(rect.y, origin.y);
  EXPECT_FLOAT_EQ(rect.width, 0);
  EXPECT_NEAR(rect.height, 30, 0.001);
  EXPECT_EQ(calls[0].layer, 60);
}

TEST_F(CanvasTest, TheDrawingRectangleIsCentredWithHalfUnits) {
  Document& document = NewDocument();
  // An odd width shows whether halves survive: 1001 / 2 must give -500.5, not -500. The rectangle
  // has the new size before any notice is sent.
  document.pdDoc()->Properties()->SetDocumentSize({1001, 600});
  const ViewRect rect = document.mainView()->getDrawDocumentRectangle();
  EXPECT_EQ(rect.origin, (ViewPoint{-500.5, -300}));
  EXPECT_EQ(rect.size, (ViewSize{1001, 600}));
  // The View tab's size notice for this window fits the new size.
  g_ntfyLXViewDocSizeDidChange.Notify(&document);
  EXPECT_EQ(document.mainView()->documentSize(), (ViewSize{1001, 600}));
}

TEST_F(CanvasTest, TheZoomRangeIsThatOfTheInitialRealSize) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  EXPECT_FLOAT_EQ(canvas.zoomMin(), 8.0f / 280.0f);
  EXPECT_FLOAT_EQ(canvas.zoomMax(), 800.0f / 280.0f);
  // With a real size of 20 the limits would become 8 / 200 = 0.04 and 800 / 200 = 4. They are
  // expected to stay at 8 / 280 and 800 / 280, from the initial 28.
  KyvSoftware::RorodIdev::PreferencesHolder::updatePreferences([](Preferences preferences) {
    preferences.realSize = 20.0;
    return preferences;
  });
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(Preferences());
  EXPECT_FLOAT_EQ(canvas.realSizeF(), 20.0f);
  EXPECT_FLOAT_EQ(canvas.zoomMin(), 8.0f / 280.0f);
  EXPECT_FLOAT_EQ(canvas.zoomMax(), 800.0f / 280.0f);
  // The zoom model follows the canvas.
  EXPECT_FLOAT_EQ(document.zoom()->zoomPercentage(), canvas.currentPercentOfRealSize());
}

TEST_F(CanvasTest, ClosingTheWindowClearsTheSharedToolManager) {
  Document& document = NewDocument();
  // A shared pointer of its own keeps the state alive after the window is gone, so that its tool
  // pointer can still be read.
  const std::shared_ptr<DocViewSharedState> state = document.docViewSharedState();
  ASSERT_NE(state->tools, nullptr);
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
  controller_.CloseAllDocuments();
  ProcessEvents();
  EXPECT_EQ(state->tools, nullptr);
}

TEST_F(CanvasTest, APinchZoomsByOnePlusItsValue) {
  Document& document = NewDocument();
  LXView& canvas = *document.mainView();
  const float before = canvas.currentZoom();
  // The gesture's value is 0.25, so the zoom is multiplied by 1.25. An explicit zoom also ends the
  // fitted mode.
  QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(10, 10),
                            QPointF(10, 10), QPointF(10, 10), 0.25, QPointF());
  QCoreApplication::sendEvent(&canvas, &pinch);
  EXPECT_FLOAT_EQ(canvas.currentZoom(), before * 1.25f);
  EXPECT_EQ(canvas.zoomViewMode(), KYVZoomView2::kModeFixed);
  // Zooming in past the area brings the scroll bars; the content still fills the view.
  ProcessEvents();
  const QImage image = Rendered(canvas);
  // Halfway between the grid lines at 0 and -100 on both axes, and close to the centre, so it is
  // still in view after zooming in.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -50, -50), ToQColor(Preferences::kCanvasColorDefault)));
}

// Base for canvases that a test creates itself, without a controller. The second document is there
// to send notices that the canvas must ignore.
class BareCanvasTest : public testing::Test {
 protected:
  ScopedMemoryDefaults defaults_;
  BareDocument document_;
  BareDocument other_;
};

TEST_F(BareCanvasTest, OnlyBackgroundChangesOfItsOwnDrawingRedraw) {
  RecordingCanvas canvas;
  canvas.setDocument(&document_);
  KyvSoftware::RorodIdev::IDocument* drawing = document_.pdDoc();
  // The redraws one notice causes; the point tools redraw on changes of objects and
  // selection themselves.
  const auto redrawsOf = [&canvas](KyvSoftware::RorodIdev::IDocument* document, const DocumentChangeFlags& flags) {
    canvas.displays = 0;
    KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.Notify(document, flags, nullptr);
    return canvas.displays;
  };
  // The tools' own redraws are measured first as a baseline. The same flags with the background
  // added must then cost exactly one more, whatever that baseline is.
  const int byTools = redrawsOf(drawing, {EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection});
  EXPECT_EQ(redrawsOf(drawing, {EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection, EDocumentChangeFlag::Background}),
            byTools + 1);
  EXPECT_EQ(redrawsOf(drawing, {EDocumentChangeFlag::Background}), 1);
  EXPECT_EQ(redrawsOf(other_.pdDoc(), {EDocumentChangeFlag::Background}), 0);
  EXPECT_EQ(redrawsOf(drawing, {EDocumentChangeFlag::TraceTolerance}), 0);
}

TEST_F(BareCanvasTest, SettingNoDocumentFiresNothingAndKeepsTheSharedState) {
  RecordingCanvas canvas;
  std::vector<LXView*> positions;
  const std::uint32_t token = g_ntfyLXViewDidChangePos.AddObserver([&](LXView* view) { positions.push_back(view); });
  canvas.setDocument(&document_);
  // Attaching a document announces the position once, for this canvas.
  EXPECT_EQ(positions, std::vector<LXView*>{&canvas});
  EXPECT_EQ(canvas.docViewSharedState(), document_.docViewSharedState());
  EXPECT_EQ(document_.docViewSharedState()->tools, canvas.tools());
  positions.clear();
  // Detaching clears only the document pointer: the canvas keeps the shared state, and no observer
  // hears of a position for a canvas without a document.
  canvas.setDocument(nullptr);
  EXPECT_TRUE(positions.empty());
  EXPECT_EQ(canvas.document(), nullptr);
  EXPECT_EQ(canvas.docViewSharedState(), document_.docViewSharedState());
  g_ntfyLXViewDidChangePos.RemoveObserver(token);
}

TEST_F(BareCanvasTest, NoticesForAnotherWindowLeaveTheCanvasAlone) {
  RecordingCanvas canvas;
  canvas.setDocument(&document_);
  const ViewSize size = canvas.documentSize();
  // Both sizes change before either notice goes out. A canvas that reacted to the other window's
  // notice would take up 300 by 200 or 500 by 400, and either would differ from the old size.
  other_.pdDoc()->Properties()->SetDocumentSize({300, 200});
  document_.pdDoc()->Properties()->SetDocumentSize({500, 400});
  g_ntfyLXViewDocSizeDidChange.Notify(&other_);
  EXPECT_EQ(canvas.documentSize(), size);
  g_ntfyLXViewDocSizeDidChange.Notify(&document_);
  EXPECT_EQ(canvas.documentSize(), (ViewSize{500, 400}));

  canvas.displays = 0;
  other_.pdDoc()->Properties()->SetGridOrigin(KyvSoftware::RorodIdev::IProperties::GridOriginCorner);
  KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument.Notify(other_.pdDoc(), nullptr);
  // The canvas keeps its own copy of the grid origin and renews it only on a notice for its own
  // drawing, which also costs exactly one redraw.
  EXPECT_EQ(canvas.gridOrigin(), 0);
  EXPECT_EQ(canvas.displays, 0);
  document_.pdDoc()->Properties()->SetGridOrigin(KyvSoftware::RorodIdev::IProperties::GridOriginCorner);
  KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument.Notify(document_.pdDoc(), nullptr);
  EXPECT_EQ(canvas.gridOrigin(), 1);
  EXPECT_EQ(canvas.displays, 1);
}

TEST_F(BareCanvasTest, APreferencesChangeRedrawsAndMovesOnlyWhatChanged) {
  LXScrollView scrollView;
  auto* canvas = new RecordingCanvas();
  scrollView.setDocumentView(canvas);
  canvas->setDocument(&document_);
  const bool rulers = scrollView.rulersVisible();
  std::vector<LXView*> positions;
  const std::uint32_t token = g_ntfyLXViewDidChangePos.AddObserver([&](LXView* view) { positions.push_back(view); });
  canvas->displays = 0;
  // Nothing in the preferences has changed yet, so this notice may redraw the canvas once but must
  // not announce a position or touch the rulers.
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(Preferences());
  EXPECT_TRUE(positions.empty());
  EXPECT_EQ(scrollView.rulersVisible(), rulers);
  EXPECT_EQ(canvas->displays, 1);

  // Three settings change together, and the single notice that follows must apply them all while
  // announcing the position only once.
  KyvSoftware::RorodIdev::PreferencesHolder::updatePreferences([](Preferences preferences) {
    preferences.gridOrigin = 1;
    preferences.showRulers = false;
    preferences.canvasColorRGB = Preferences::ColorValue({10, 20, 30});
    return preferences;
  });
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(Preferences());
  EXPECT_EQ(positions, std::vector<LXView*>{canvas});
  EXPECT_EQ(canvas->gridOrigin(), 1);
  EXPECT_FALSE(scrollView.rulersVisible());
  EXPECT_EQ(canvas->backgroundColor(), Preferences::ToColor({10, 20, 30}));
  g_ntfyLXViewDidChangePos.RemoveObserver(token);

  // The ruler toggle leaves the preference alone; twice is where it started.
  canvas->toggleRuler();
  EXPECT_TRUE(scrollView.rulersVisible());
  canvas->toggleRuler();
  EXPECT_FALSE(scrollView.rulersVisible());
  // Showing the rulers by the toggle is a state of the scroll view, apart from the stored
  // preference, which is still false after two toggles.
  EXPECT_FALSE(Preferences().ShowRulers());
  EXPECT_FALSE(canvas->showRulers());
}

TEST_F(BareCanvasTest, TheScrollBarsFollowTheZoomAndScrollTheCanvas) {
  LXScrollView scrollView;
  scrollView.resize(400, 300);
  auto* canvas = new RecordingCanvas();
  scrollView.setDocumentView(canvas);
  canvas->setDocument(&document_);
  canvas->awakeFromNib();
  scrollView.show();
  ProcessEvents();
  // While fitted, the frame equals the widget, so there is nothing to scroll yet.
  EXPECT_EQ(canvas->viewFrameSize(), (ViewSize{static_cast<double>(canvas->width()), static_cast<double>(canvas->height())}));

  canvas->zoomSet(2, true);
  ProcessEvents();
  const ViewSize frame = canvas->viewFrameSize();
  // The document's 1000 units at zoom 2 make 2000 pixels on each side. The scroll range is what
  // does not fit: with a view 380 wide the maximum is 1620.
  EXPECT_EQ(frame, (ViewSize{2000, 2000}));
  EXPECT_EQ(scrollView.horizontalScrollBar()->maximum(), 2000 - canvas->width());
  EXPECT_EQ(scrollView.verticalScrollBar()->maximum(), 2000 - canvas->height());
  // Centred on the visible centre it had, less what the scroll bars took from the view.
  EXPECT_NEAR(canvas->centrePoint().x, 500, scrollView.verticalScrollBar()->width() / 2.0 + 1);
  // Scroll bars hold whole numbers and the origin a fraction, so the value is the rounded origin.
  EXPECT_EQ(scrollView.horizontalScrollBar()->value(), static_cast<int>(std::lround(canvas->clipViewOrigin().x)));

  // The other direction: moving the bar scrolls the canvas. It also puts the vertical origin at 0,
  // which the last check of the pan below builds on.
  scrollView.verticalScrollBar()->setValue(0);
  EXPECT_EQ(canvas->clipViewOrigin().y, 0);
  EXPECT_NEAR(canvas->documentVisibleRect().origin.y, 0, 0.001);

  // A pan by the tools scrolls the other way of the content's move.
  const ViewPoint before = canvas->clipViewOrigin();
  // The move of (10, -20) in document units is (20, -40) pixels at zoom 2, and the origin goes the
  // opposite way: 20 less across and 40 more down. Starting from 0, the vertical bar ends at 40.
  canvas->toolDelegate()->PanToPoint({0, 0}, {10, -20});
  EXPECT_NEAR(canvas->clipViewOrigin().x, before.x - 20, 0.001);
  EXPECT_NEAR(canvas->clipViewOrigin().y, before.y + 40, 0.001);
  EXPECT_EQ(scrollView.verticalScrollBar()->value(), 40);
}

}  // namespace

}  // namespace canvas_test
