/*
 * Checks the zoom, scroll and resize arithmetic of KYVZoomView2 without a window, against numbers
 * worked out by hand. Views are set up by commonInit, and ViewInScrollView then gives them a
 * visible area through attachToClipView. Many expectations rest on the default 2400 x 1500
 * document in a 1000 x 800 area. The last tests cover what passes between objects: buddy
 * notifications, state objects and the percentage helper.
 */
#include "core/ZoomView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace zoom_view_test {

namespace {

// Counts the bounds changes, each of which is one zoom step's end.
class CountingZoomView : public KYVZoomView2 {
 public:
  using KYVZoomView2::KYVZoomView2;
  int zoomChanges = 0;
  int scrolls = 0;

 protected:
  void zoomDidChange() override {
    ++zoomChanges;
    KYVZoomView2::zoomDidChange();
  }
  void viewDidScroll() override {
    ++scrolls;
    KYVZoomView2::viewDidScroll();
  }
};

// A view inside a scroll view whose visible area is the clip size.
std::unique_ptr<CountingZoomView> ViewInScrollView(ViewSize clip) {
  auto view = std::make_unique<CountingZoomView>(clip);
  view->commonInit();
  view->attachToClipView(clip, true);
  return view;
}

ViewPoint VisibleCentre(const KYVZoomView2& view) {
  const ViewRect visible = view.documentVisibleRect();
  return {visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2};
}

TEST(ZoomViewTest, AFreshViewFitsTheDefaultDocumentIntoItsArea) {
  // Without a clip view the view's own 1000 x 800 frame serves as the area, so both rounds must
  // agree.
  for (const bool attached : {false, true}) {
    CountingZoomView view({1000, 800});
    view.commonInit();
    if (attached) view.attachToClipView({1000, 800}, true);
    // The fit takes the smaller of (area - 1) / (document + 1) over the two axes: 999 / 2401 =
    // 0.416 for the width against 799 / 1501 = 0.532 for the height.
    const float z = static_cast<float>(999.0 / 2401.0);
    EXPECT_FLOAT_EQ(view.currentZoom(), z);
    EXPECT_NEAR(view.currentZoom(), 0.41608f, 0.00001f);
    EXPECT_EQ(view.viewFrameSize(), (ViewSize{1000, 800}));
    EXPECT_NEAR(view.bounds().size.width, 1000 / z, 0.001);
    EXPECT_NEAR(view.bounds().size.height, 800 / z, 0.001);
    EXPECT_EQ(view.zoomViewMode(), KYVZoomView2::kModeFit);
    EXPECT_EQ(view.documentSize(), (ViewSize{2400, 1500}));
    // Centred: the bounds are taller than the document.
    EXPECT_NEAR(view.correctDrawOffsetForZooming().width, (1000 / z - 2400) / 2, 0.001);
    EXPECT_GT(view.correctDrawOffsetForZooming().height, 0);
  }
}

TEST(ZoomViewTest, WithoutAVisibleAreaTheFitIsTheSmallestZoom) {
  KYVZoomView2 view;
  view.commonInit();
  EXPECT_FLOAT_EQ(view.zoomForZoomFit(), 0.0625f);
}

TEST(ZoomViewTest, ZoomStepsStayWithinTheLimits) {
  const auto view = ViewInScrollView({1000, 800});
  const float before = view->currentZoom();
  // With false one step is capped at a factor of 1.2, so even infinity gives a modest step. With
  // true just the limits 0.0625 and 16 hold: 10 x 2 = 20 ends at 16, and 16 x 0.0001 ends at
  // 0.0625.
  view->zoomBy(std::numeric_limits<float>::infinity(), false);
  EXPECT_FLOAT_EQ(view->currentZoom(), before * 1.2f);
  EXPECT_EQ(view->zoomViewMode(), KYVZoomView2::kModeFixed);

  view->zoomSet(10, false);
  EXPECT_NEAR(view->currentZoom(), 10, 0.001);
  view->zoomBy(2.0f, true);
  EXPECT_FLOAT_EQ(view->currentZoom(), 16);
  view->zoomBy(0.0001f, true);
  EXPECT_FLOAT_EQ(view->currentZoom(), 0.0625f);
}

TEST(ZoomViewTest, AZoomThatIsNotANumberKeepsTheZoom) {
  const auto view = ViewInScrollView({1000, 800});
  view->zoomSet(2, false);
  // NaN compares false with every number, so range checks alone need not stop it; both entry
  // points must leave the factor and the frame as they were.
  view->zoomBy(std::numeric_limits<float>::quiet_NaN(), true);
  EXPECT_NEAR(view->currentZoom(), 2, 0.0001);
  view->zoomSet(std::numeric_limits<float>::quiet_NaN(), false);
  EXPECT_NEAR(view->currentZoom(), 2, 0.0001);
  EXPECT_EQ(view->viewFrameSize(), (ViewSize{4800, 3000}));
}

TEST(ZoomViewTest, SettingAZoomBeyondTheLimitEndsThereAfterTwoAttempts) {
  const auto view = ViewInScrollView({1000, 800});
  // Setup may already have counted changes, so counting restarts here. The first attempt stops at
  // 16, short of 100, and the second ends at 16 again.
  view->zoomChanges = 0;
  view->zoomSet(100, false);
  EXPECT_FLOAT_EQ(view->currentZoom(), 16);
  EXPECT_EQ(view->zoomChanges, 2);
  EXPECT_EQ(view->zoomViewMode(), KYVZoomView2::kModeFixed);
  // A reachable target needs one.
  view->zoomChanges = 0;
  view->zoomSet(2, false);
  EXPECT_EQ(view->zoomChanges, 1);
}

TEST(ZoomViewTest, ASmallDragZoomsInOneStepAndCentresOnIt) {
  const auto view = ViewInScrollView({1000, 800});
  view->zoomSet(2, false);
  ASSERT_NEAR(view->currentZoom(), 2, 0.0001);
  // 2 x 2 units at zoom 2 are 16 square points, below the threshold of 25.
  view->zoomToDocumentRect({{1000, 600}, {2, 2}}, 25);
  // Below the threshold the drag gives one capped step, 2 x 1.2 = 2.4, instead of a fit to the
  // tiny rectangle. The centre is still the rectangle's middle, 1000 + 1 and 600 + 1.
  EXPECT_NEAR(view->currentZoom(), 2.4, 0.0001);
  EXPECT_EQ(view->zoomViewMode(), KYVZoomView2::kModeFixed);
  const ViewPoint centre = VisibleCentre(*view);
  EXPECT_NEAR(centre.x, 1001, 0.01);
  EXPECT_NEAR(centre.y, 601, 0.01);
  EXPECT_NEAR(view->centrePoint().x, 1001, 0.01);
}

TEST(ZoomViewTest, ADragWithoutThresholdZoomsToTheRectangle) {
  const auto view = ViewInScrollView({1000, 800});
  // No area is below a threshold of 0, so the rectangle is fitted. The height would allow 800 /
  // 100 = 8, but the smaller factor wins.
  view->zoomToDocumentRect({{200, 500}, {500, 100}}, 0);
  EXPECT_NEAR(view->currentZoom(), 2, 0.0001);  // the width decides: 1000 / 500
  const ViewPoint centre = VisibleCentre(*view);
  EXPECT_NEAR(centre.x, 450, 0.01);
  EXPECT_NEAR(centre.y, 550, 0.01);
}

TEST(ZoomViewTest, TheFrameGrowsOnlyOnTheAxisTheDocumentExceeds) {
  const auto view = ViewInScrollView({1000, 800});
  view->zoomSet(0.5, false);  // 1200 x 750 points
  EXPECT_EQ(view->viewFrameSize().width, 1200);
  EXPECT_EQ(view->viewFrameSize().height, 800);
  EXPECT_NEAR(view->bounds().size.width, 2400, 0.001);
  // 750 points are less than the area, so the frame keeps 800 and the bounds are 800 / 0.5 = 1600
  // units. Half the 100 units beyond the document is the offset of 50.
  EXPECT_NEAR(view->bounds().size.height, 1600, 0.001);
  EXPECT_NEAR(view->correctDrawOffsetForZooming().width, 0, 0.001);
  EXPECT_NEAR(view->correctDrawOffsetForZooming().height, 50, 0.001);
  // A document smaller on both axes is drawn centred in the visible area.
  view->zoomSet(0.25, false);
  EXPECT_EQ(view->viewFrameSize(), (ViewSize{1000, 800}));
  EXPECT_GT(view->correctDrawOffsetForZooming().width, 0);
}

TEST(ZoomViewTest, AResizeRefitsOrKeepsTheFactorByMode) {
  const auto view = ViewInScrollView({1000, 800});
  view->setDocumentSize({100, 100}, false);
  view->zoomFitOrRealScale();
  // Fitting 100 x 100 into this area would give 799 / 101 = 7.9, so the smaller real-size factor
  // of about 0.357 is taken, and a larger area does not change that.
  const float realSize = 100.0f / 280.0f;
  EXPECT_FLOAT_EQ(view->currentZoom(), realSize);
  EXPECT_EQ(view->zoomViewMode(), KYVZoomView2::kModeFitOrReal);
  view->clipViewFrameDidChange({2000, 1600});
  EXPECT_FLOAT_EQ(view->currentZoom(), realSize);
  EXPECT_EQ(view->viewFrameSize(), (ViewSize{2000, 1600}));

  view->zoomSet(3, false);
  view->clipViewFrameDidChange({500, 400});
  EXPECT_NEAR(view->currentZoom(), 3, 0.0001);
  EXPECT_EQ(view->viewFrameSize(), (ViewSize{500, 400}));

  view->zoomFit();
  view->clipViewFrameDidChange({1000, 800});
  EXPECT_FLOAT_EQ(view->currentZoom(), 799.0f / 101.0f);
}

TEST(ZoomViewTest, StoringTheDocumentSizeAloneDoesNotRezoom) {
  const auto view = ViewInScrollView({1000, 800});
  const float before = view->currentZoom();
  view->setDocumentSize({500, 500}, false);
  EXPECT_FLOAT_EQ(view->currentZoom(), before);
  view->setDocumentSize({500, 500});
  EXPECT_FLOAT_EQ(view->currentZoom(), 799.0f / 501.0f);
}

TEST(ZoomViewTest, APinchMultipliesTheZoom) {
  const auto view = ViewInScrollView({1000, 800});
  const float before = view->currentZoom();
  view->magnifyWithEvent(0.5);
  // The factor is 1 plus the magnification, not held to the 1.2 step. Opposite pinches do not
  // cancel: 1.5 x 0.5 leaves 0.75 of the starting zoom.
  EXPECT_FLOAT_EQ(view->currentZoom(), before * 1.5f);
  view->magnifyWithEvent(-0.5);
  EXPECT_FLOAT_EQ(view->currentZoom(), before * 1.5f * 0.5f);
}

TEST(ZoomViewTest, PanningMovesTheContentByTheDocumentDistance) {
  const auto view = ViewInScrollView({1000, 800});
  view->zoomSet(2, false);
  view->scrollCentreAsPoint({1200, 750});
  const ViewPoint before = view->clipViewOrigin();
  view->scrolls = 0;
  view->panDocumentPoint({10, 10}, {40, -20});
  // The drag covers 30 and -30 document units, 60 points each at zoom 2. The content follows the
  // drag, so the clip origin moves the opposite way.
  EXPECT_NEAR(view->clipViewOrigin().x, before.x - 60, 0.001);
  EXPECT_NEAR(view->clipViewOrigin().y, before.y + 60, 0.001);
  EXPECT_EQ(view->scrolls, 1);
  // Scrolling stops at the frame's edges.
  view->panDocumentPoint({0, 0}, {100000, 100000});
  EXPECT_EQ(view->clipViewOrigin(), (ViewPoint{0, 0}));
  view->clipViewDidScrollTo({1e9, 1e9});
  EXPECT_EQ(view->clipViewOrigin(), (ViewPoint{4800 - 1000, 3000 - 800}));
}

TEST(ZoomViewTest, ConversionsOffsetByHalfTheDocumentAndTheCentring) {
  CountingZoomView view;
  view.commonInit();
  view.setDocumentSize({2000, 1000}, false);
  // Bounds larger than the document by 1000 x 400 give a centring margin of (500, 200). Adding
  // half the document, (1000, 500), puts the origin at (1500, 700); correctPointToView takes off
  // the margin alone.
  view.setBounds({{0, 0}, {3000, 1400}});
  const ViewRect view00 = view.adjustRectFromZoom(view.adjustRectFrom00({{0, 0}, {0, 0}}));
  EXPECT_EQ(view00.origin, (ViewPoint{1500, 700}));
  const ViewRect back = view.adjustRectToZoom(view.adjustRectTo00(view00));
  EXPECT_EQ(back.origin, (ViewPoint{0, 0}));
  EXPECT_EQ(view.correctPointToView({500, 200}), (ViewPoint{0, 0}));
}

TEST(ZoomViewTest, BuddiesFollowEachOtherOneWay) {
  const auto a = ViewInScrollView({1000, 800});
  const auto b = ViewInScrollView({1000, 800});
  const auto loner = ViewInScrollView({1000, 800});
  a->setZoomBuddyIdentifier("canvas");
  b->setZoomBuddyIdentifier(std::string("canvas"));
  std::vector<KYVZoomView2*> senders;
  const std::uint32_t token = g_ntfyKYVZoomViewBuddyChange.AddObserver([&](KYVZoomView2* s) { senders.push_back(s); });

  const float lonerZoom = loner->currentZoom();
  a->zoomSet(3, true);
  EXPECT_NEAR(b->currentZoom(), 3, 0.001);
  EXPECT_EQ(b->zoomViewMode(), KYVZoomView2::kModeFixed);
  EXPECT_NEAR(b->centrePoint().x, a->centrePoint().x, 0.01);
  EXPECT_NEAR(b->centrePoint().y, a->centrePoint().y, 0.01);
  EXPECT_FLOAT_EQ(loner->currentZoom(), lonerZoom);
  ASSERT_FALSE(senders.empty());
  // The follower changes its zoom too but must not announce it, or the two views would keep
  // answering each other.
  for (KYVZoomView2* sender : senders) EXPECT_EQ(sender, a.get());

  senders.clear();
  loner->zoomSet(2, false);
  EXPECT_TRUE(senders.empty());
  // The observer holds senders by reference, so it has to go before that local does.
  g_ntfyKYVZoomViewBuddyChange.RemoveObserver(token);
}

TEST(ZoomViewTest, AViewStateWithOnlyADocumentSizeChangesNothingElse) {
  const auto view = ViewInScrollView({1000, 800});
  const float zoom = view->currentZoom();
  ZoomViewSyncObj state;
  state.docSize = ViewSize{10, 10};
  // Fields left unset mean no change, so a size on its own does not refit the view, and a null
  // state is ignored.
  view->applyViewSyncObj(&state);
  EXPECT_EQ(view->documentSize(), (ViewSize{10, 10}));
  EXPECT_FLOAT_EQ(view->currentZoom(), zoom);
  view->applyViewSyncObj(nullptr);
  EXPECT_EQ(view->documentSize(), (ViewSize{10, 10}));
}

TEST(ZoomViewTest, ThePercentageHelperZoomsItsViewWhileItLives) {
  KYVZoomViewPercentageHelper2 helper;
  EXPECT_FLOAT_EQ(helper.zoom(), 0);
  EXPECT_FLOAT_EQ(helper.maxZoom(), 100);
  {
    const auto view = ViewInScrollView({1000, 800});
    helper.setZoomView(view.get());
    helper.setZoom(1.5f);
    EXPECT_NEAR(view->currentZoom(), 1.5, 0.0001);
    helper.setMaxZoom(2);
    EXPECT_FLOAT_EQ(view->zoomMax(), 16);
  }
  // The view died with the inner scope. The helper must then read null instead of a dangling
  // pointer, and setZoom keeps the value in the helper itself.
  EXPECT_EQ(helper.zoomView(), nullptr);
  helper.setZoom(3);
  EXPECT_FLOAT_EQ(helper.zoom(), 3);
}

}  // namespace

}  // namespace zoom_view_test
