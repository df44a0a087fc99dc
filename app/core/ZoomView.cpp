/*
 * Zooms and scrolls a document view by the ratio of its frame, in points, to its bounds, in
 * document units. Every zoom path ends in setViewFrameSize and setBounds, with the frame grown
 * beyond the clip view where the scaled document needs it. The zoom mode decides what a resize of
 * the clip view does: keep the zoom, fit, or fit up to real size. Zoom changes and scrolls are
 * announced to the other views, and those with the same buddy identifier copy the sender's state;
 * two counters keep them from answering back.
 */
#include "core/ZoomView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "draw/render/GraphicsContextCairo.h"

KyvSoftware::CNotificationCentre<void(KYVZoomView2*)> g_ntfyKYVZoomViewBuddyChange;

namespace {

// Raises a counter for the life of the scope, also when an exception leaves it.
class Depth {
 public:
  explicit Depth(std::int32_t& counter) : m_counter(counter) { ++m_counter; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
  ~Depth() { --m_counter; }

 private:
  std::int32_t& m_counter;
};

constexpr ViewSize kFitPadding{1, 1};
constexpr ViewSize kFitViewPadding{-1, -1};

bool Near(double a, double b) { return std::fabs(a - b) < 0.000001; }

}  // namespace

// m_self holds a pointer to this view without owning it; weak references to it tell observers and
// helpers whether the view still exists.
KYVZoomView2::KYVZoomView2(ViewSize frame)
    : m_frame(frame), m_bounds{{0, 0}, frame}, m_self(std::make_shared<KYVZoomView2*>(this)) {}

KYVZoomView2::~KYVZoomView2() {
  // Reset first, so from here on a weak reference held elsewhere no longer locks.
  m_self.reset();
  if (m_buddyObserver) g_ntfyKYVZoomViewBuddyChange.RemoveObserver(*m_buddyObserver);
}

void KYVZoomView2::commonInit() {
  m_buddyObserver = g_ntfyKYVZoomViewBuddyChange.AddObserver(
      [weak = std::weak_ptr<KYVZoomView2*>(m_self)](KYVZoomView2* sender) {
        if (const std::shared_ptr<KYVZoomView2*> self = weak.lock()) (*self)->buddyZoomChanged(sender);
      });
  setRealSizeF(28.0f);
  superviewFrameDidChangeCount = 0;
  _documentSize = {2400, 1500};
  // Frame size, document size and zoom limits must be set before the first fit, which computes
  // from all of them.
  m_validSuperFrameSize = m_frame;
  setZoomMin(0.0625f);
  setZoomMax(16.0f);
  setDefaultZoomClickIn(1.2f);
  setDefaultZoomClickOut(0.8333333f);
  setZoomViewMode(kModeFit);
  scaleForZoomFit();
  if (zoomViewMode() == kModeFit) zoomFit(nullptr);
}

void KYVZoomView2::setDocumentSize(ViewSize size, bool zoomFitAfterSet) {
  _documentSize = size;
  if (zoomFitAfterSet) zoomFit(nullptr);
}

void KYVZoomView2::setViewFrameSize(ViewSize size) {
  m_frame = size;
  geometryDidChange();
  // A smaller frame may leave the clip view scrolled past its end.
  scrollClipViewTo(m_clipOrigin);
}

void KYVZoomView2::setBounds(ViewRect bounds) {
  m_bounds = bounds;
  geometryDidChange();
  zoomDidChange();
}

double KYVZoomView2::boundsPerPointX() const {
  // A side of zero length counts as scale 1, so the conversions below never divide by zero.
  return m_frame.width != 0 && m_bounds.size.width != 0 ? m_bounds.size.width / m_frame.width : 1.0;
}

double KYVZoomView2::boundsPerPointY() const {
  return m_frame.height != 0 && m_bounds.size.height != 0 ? m_bounds.size.height / m_frame.height : 1.0;
}

float KYVZoomView2::currentZoom() const {
  if (m_bounds.size.width == 0) return 1.0f;
  return static_cast<float>(m_frame.width / m_bounds.size.width);
}

// With realSizeF at 28, zoom 1 is 280 percent and 100 percent is a zoom of about 0.357.
float KYVZoomView2::currentPercentOfRealSize() const { return realSizeF() * currentZoom() * 10.0f; }

float KYVZoomView2::zoomForZoomFit() const { return zoomForZoomFitWithPadding(kFitPadding, kFitViewPadding, {}); }

// The smaller ratio wins so that both sides fit, then the limits apply. A 2400 x 1500 document in
// a 1201 x 801 frame with the fit paddings gives 1200/2401 = 0.4998 and 800/1501 = 0.533, hence
// 0.4998. The given document size replaces the view's own for this calculation alone.
float KYVZoomView2::zoomForZoomFitWithPadding(ViewSize padding, ViewSize viewPadding,
                                              std::optional<ViewSize> documentSize) const {
  const ViewSize size = documentSize.value_or(_documentSize);
  const ViewSize frame = m_validSuperFrameSize;
  const float zx = static_cast<float>((frame.width + viewPadding.width) / (padding.width + size.width));
  const float zy = static_cast<float>((frame.height + viewPadding.height) / (padding.height + size.height));
  const float z = std::min(zx, zy);
  if (zoomMin() > z) return zoomMin();
  return std::min(zoomMax(), z);
}

void KYVZoomView2::scaleForZoomFit() { scaleForZoomFitWithPadding(kFitPadding, kFitViewPadding); }

void KYVZoomView2::scaleForZoomFitWithPadding(ViewSize viewPadding) {
  scaleForZoomFitWithPadding(kFitPadding, viewPadding);
}

void KYVZoomView2::scaleForZoomFitWithPadding(ViewSize padding, ViewSize viewPadding) {
  const double z = zoomForZoomFitWithPadding(padding, viewPadding, {});
  const ViewSize frame = m_validSuperFrameSize;
  const ViewSize bounds{frame.width / z, frame.height / z};
  // Layout fits again and again: leave a view that already matches alone.
  if (Near(m_bounds.size.width, bounds.width) && Near(m_bounds.size.height, bounds.height) &&
      Near(m_frame.width, frame.width) && Near(m_frame.height, frame.height)) {
    return;
  }
  // The frame goes before the bounds: setBounds announces the zoom, and a buddy then reads frame
  // width over bounds width.
  setViewFrameSize(frame);
  setBounds({{0, 0}, bounds});
}

void KYVZoomView2::zoomBy(float factor, bool withDocumentCentring) {
  // Taken before anything changes, because the conversion to document coordinates uses the old
  // bounds.
  std::optional<ViewPoint> centre;
  if (withDocumentCentring && isInScrollView()) {
    const ViewRect visible = documentVisibleRect();
    centre = correctPointToView(
        {visible.origin.x + visible.size.width * 0.5, visible.origin.y + visible.size.height * 0.5});
  }
  setZoomViewMode(kModeFixed);
  // A division by a zero zoom arrives here as infinity and becomes one default zoom-in step.
  if (std::isinf(factor)) factor = defaultZoomClickIn();
  const float z0 = currentZoom();
  float z = factor * z0;
  // Not a number would leave frame and bounds without size for good: the zoom stays.
  if (std::isnan(z)) z = z0;
  if (z > zoomMax()) z = zoomMax();
  if (zoomMin() > z) z = zoomMin();

  const ViewSize frame = m_validSuperFrameSize;
  const ViewSize scaled{_documentSize.width * z, _documentSize.height * z};
  // Each axis grows on its own. At zoom 1 a 2400 x 1500 document in a 3000 x 1000 clip view gets a
  // 3000 x 1500 frame: it scrolls vertically and stays centred horizontally.
  ViewSize frameSize = frame;
  ViewSize boundsSize{frame.width / z, frame.height / z};
  if (scaled.width > frame.width || scaled.height > frame.height) {
    const float gw = static_cast<float>(std::max(frame.width, scaled.width));
    const float gh = static_cast<float>(std::max(frame.height, scaled.height));
    frameSize = {gw, gh};
    boundsSize = {gw / z, gh / z};
  }
  setViewFrameSize(frameSize);
  setBounds({{0, 0}, boundsSize});
  if (centre) {
    // The centre is in document coordinates, yet it can be used as a bounds point: on an axis that
    // overflows, the bounds equal the document size and the drawing offset is zero, and on one
    // that fits the clip view there is nothing to scroll.
    scrollCentreAsPoint(*centre);
    setNeedsDisplay();
  }
}

void KYVZoomView2::zoomSet(float zoom, bool withDocumentCentring) {
  setZoomViewMode(kModeFixed);
  // The factor is a rounded quotient, and the view may be laid out again during the change, so a
  // second pass corrects a result more than 0.01 percent off. A target outside the limits, such as
  // 32 with a maximum of 16, uses both passes and stays at the limit.
  for (int attempt = 0; attempt < 2; ++attempt) {
    zoomBy(zoom / currentZoom(), withDocumentCentring);
    const float current = currentZoom();
    if (std::fabs(current - zoom) <= 0.0001f * std::max(std::fabs(zoom), std::fabs(current))) break;
  }
}

void KYVZoomView2::zoomPercentOfRealSize(float percent, bool withDocumentCentring) {
  zoomSet(percent / (realSizeF() * 10.0f), withDocumentCentring);
}

void KYVZoomView2::zoomInWithDefault() { zoomBy(defaultZoomClickIn(), true); }

void KYVZoomView2::zoomOutWithDefault() { zoomBy(defaultZoomClickOut(), true); }

void KYVZoomView2::zoomFit(void*) {
  setZoomViewMode(kModeFit);
  scaleForZoomFit();
  setNeedsDisplay();
}

void KYVZoomView2::zoomFitOrRealScale() {
  zoomFit(this);
  const float real = 100.0f / (realSizeF() * 10.0f);
  if (currentZoom() > real) zoomSet(real, true);
  // Set last, since zoomFit and zoomSet each put their own mode in place. A fit of 0.5 is reduced
  // to the real size of 0.357, while a fit of 0.2 stays.
  setZoomViewMode(kModeFitOrReal);
}

void KYVZoomView2::zoomFitOrRealSizeWithAlternativeDocument(ViewSize documentSize) {
  const float fit = zoomForZoomFitWithPadding(kFitPadding, kFitViewPadding, documentSize);
  const float real = 100.0f / (realSizeF() * 10.0f);
  // Fixed mode keeps this zoom when the clip view is resized later; the view's own document size
  // is not replaced.
  setZoomViewMode(kModeFixed);
  zoomSet(std::min(real, fit), false);
}

void KYVZoomView2::zoomToDocumentRect(ViewRect rect, float dragAreaThreshold) {
  setZoomViewMode(kModeFixed);
  const float area = static_cast<float>(std::fabs(rect.size.width * rect.size.height));
  const float z = currentZoom();
  // The area is compared in screen points: a 3 x 4 rectangle at zoom 2 covers 48, so a threshold
  // of 50 treats it as a click and zooms in one step. Absolute values allow for a rectangle
  // dragged backwards.
  if (dragAreaThreshold > z * z * area) {
    zoomBy(defaultZoomClickIn(), false);
  } else {
    const ViewSize frame = m_clipSize.value_or(ViewSize{});
    const float zx = static_cast<float>(std::fabs(frame.width / rect.size.width));
    const float zy = static_cast<float>(std::fabs(frame.height / rect.size.height));
    zoomSet(std::min(zx, zy), false);
  }
  // Scrolling comes after the zoom, because the reachable origins depend on the new frame.
  scrollCentreAsPoint({rect.origin.x + rect.size.width * 0.5, rect.origin.y + rect.size.height * 0.5});
}

void KYVZoomView2::magnifyWithEvent(double magnification) {
  // A magnification of 0.25 multiplies the zoom by 1.25.
  if (automaticPinchZoom()) zoomBy(static_cast<float>(1.0 + magnification), true);
}

ViewRect KYVZoomView2::documentVisibleRect() const {
  const ViewSize clip = m_clipSize.value_or(ViewSize{});
  // The clip view's rectangle within the frame, in bounds units.
  const double left = std::max(0.0, m_clipOrigin.x);
  const double top = std::max(0.0, m_clipOrigin.y);
  const double right = std::min(m_frame.width, m_clipOrigin.x + clip.width);
  const double bottom = std::min(m_frame.height, m_clipOrigin.y + clip.height);
  const ViewPoint origin = convertPointFromClipView({left - m_clipOrigin.x, top - m_clipOrigin.y});
  // At zoom 2, a clip view 1000 points wide scrolled to 400 shows 500 units starting at 200.
  // Without overlap the size is zero, never negative.
  return {origin, {std::max(0.0, right - left) * boundsPerPointX(), std::max(0.0, bottom - top) * boundsPerPointY()}};
}

// Goes from bounds units to frame points, then takes off the scroll position;
// convertPointFromClipView is the exact reverse.
ViewPoint KYVZoomView2::convertPointToClipView(ViewPoint point) const {
  return {(point.x - m_bounds.origin.x) / boundsPerPointX() - m_clipOrigin.x,
          (point.y - m_bounds.origin.y) / boundsPerPointY() - m_clipOrigin.y};
}

ViewPoint KYVZoomView2::convertPointFromClipView(ViewPoint point) const {
  return {(point.x + m_clipOrigin.x) * boundsPerPointX() + m_bounds.origin.x,
          (point.y + m_clipOrigin.y) * boundsPerPointY() + m_bounds.origin.y};
}

ViewPoint KYVZoomView2::centrePoint() const {
  if (!isInScrollView()) return {0, 0};
  const ViewRect visible = documentVisibleRect();
  return correctPointToView({visible.origin.x + visible.size.width * 0.5, visible.origin.y + visible.size.height * 0.5});
}

ViewPoint KYVZoomView2::constrainedClipOrigin(ViewPoint origin) const {
  const ViewSize clip = m_clipSize.value_or(ViewSize{});
  const auto limit = [](double value, double extent) {
    // A value that is not a number stays at the start.
    if (!(value > 0)) return 0.0;
    // A frame of 2400 in a clip view of 1000 allows 0 to 1400; a frame smaller than the clip view
    // allows just 0.
    return std::min(value, std::max(0.0, extent));
  };
  return {limit(origin.x, m_frame.width - clip.width), limit(origin.y, m_frame.height - clip.height)};
}

void KYVZoomView2::scrollClipViewTo(ViewPoint origin) {
  const ViewPoint constrained = constrainedClipOrigin(origin);
  // An unchanged origin ends here, so a scroll reported back to the view is not announced a second
  // time.
  if (constrained == m_clipOrigin) return;
  m_clipOrigin = constrained;
  geometryDidChange();
  boundsDidChange();
}

void KYVZoomView2::scrollCentreAsPoint(ViewPoint point) {
  if (!m_clipSize) return;
  // The clip view's size in bounds units, and the origin that centres the point.
  const ViewSize size{m_clipSize->width * boundsPerPointX(), m_clipSize->height * boundsPerPointY()};
  const ViewPoint origin{point.x - size.width * 0.5, point.y - size.height * 0.5};
  // At zoom 2, a clip view of 1000 points spans 500 units; centring 1200 puts the origin at 950
  // units, which is 1900 points.
  scrollClipViewTo({(origin.x - m_bounds.origin.x) / boundsPerPointX(), (origin.y - m_bounds.origin.y) / boundsPerPointY()});
}

void KYVZoomView2::panDocumentPoint(ViewPoint from, ViewPoint to) {
  if (!isInScrollView()) return;
  const float zoom = currentZoom();
  const float dx = static_cast<float>(to.x - from.x) * zoom;
  const float dy = static_cast<float>(to.y - from.y) * zoom;
  // The origin moves against the drag so the content follows the pointer: 10 units to the right at
  // zoom 2 lowers it by 20 points.
  scrollClipViewTo({m_clipOrigin.x - dx, m_clipOrigin.y - dy});
}

ZoomViewSyncObj KYVZoomView2::getViewSyncObj() const {
  ZoomViewSyncObj object;
  object.zoomViewMode = zoomViewMode();
  object.zoom = currentZoom();
  object.docSize = documentSize();
  object.ptCentre = centrePoint();
  return object;
}

void KYVZoomView2::applyViewSyncObj(const ZoomViewSyncObj* object) {
  // Raised while the state is applied, so the zooms and scrolls below are not sent to the buddies
  // again.
  const Depth applying(_inApplySync);
  if (object == nullptr) return;
  // The order matters: the zoom sizes the frame from the document size, and the centre can be
  // reached only once that frame is in place.
  if (object->docSize) _documentSize = *object->docSize;
  if (object->zoomViewMode && object->zoom) {
    switch (*object->zoomViewMode) {
      // In fixed mode the sender's zoom is taken over; in the two fit modes its value is ignored
      // and this view fits its own clip view.
      case kModeFixed: zoomSet(*object->zoom, false); break;
      case kModeFit: zoomFit(); break;
      case kModeFitOrReal: zoomFitOrRealScale(); break;
      default: break;
    }
  }
  if (object->ptCentre) scrollCentreAsPoint(*object->ptCentre);
}

void KYVZoomView2::buddyZoomChanged(KYVZoomView2* sender) {
  // The notification also reaches its sender, and a view without an identifier takes no part.
  if (sender == nullptr || sender == this || !zoomBuddyIdentifier()) return;
  if (sender->zoomBuddyIdentifier() != zoomBuddyIdentifier()) return;
  const Depth guard(_buddyZoomChangeGuard);
  const ZoomViewSyncObj state = sender->getViewSyncObj();
  applyViewSyncObj(&state);
}

void KYVZoomView2::sendBuddyNotificationIfNecessary() {
  if (_inApplySync != 0 || _buddyZoomChangeGuard != 0 || !zoomBuddyIdentifier()) return;
  g_ntfyKYVZoomViewBuddyChange.Notify(this);
}

void KYVZoomView2::zoomDidChange() { sendBuddyNotificationIfNecessary(); }

void KYVZoomView2::viewDidScroll() { sendBuddyNotificationIfNecessary(); }

ViewSize KYVZoomView2::correctDrawOffsetForZooming() const {
  // Half the space left around the document: bounds 3000 wide around a document of 2400 give 300,
  // so view x 300 is document x 0.
  return {(m_bounds.size.width - _documentSize.width) * 0.5, (m_bounds.size.height - _documentSize.height) * 0.5};
}

ViewPoint KYVZoomView2::correctPointToView(ViewPoint point) const {
  const ViewSize offset = correctDrawOffsetForZooming();
  return {point.x - offset.width, point.y - offset.height};
}

// Moves a rectangle measured from the document's centre to one measured from its corner: x 0
// becomes 1200 in a 2400 wide document. adjustRectTo00 undoes it.
ViewRect KYVZoomView2::adjustRectFrom00(ViewRect rect) const {
  rect.origin.x += _documentSize.width * 0.5;
  rect.origin.y += _documentSize.height * 0.5;
  return rect;
}

ViewRect KYVZoomView2::adjustRectTo00(ViewRect rect) const {
  rect.origin.x -= _documentSize.width * 0.5;
  rect.origin.y -= _documentSize.height * 0.5;
  return rect;
}

ViewRect KYVZoomView2::adjustRectFromZoom(ViewRect rect) const {
  const ViewSize offset = correctDrawOffsetForZooming();
  rect.origin.x += offset.width;
  rect.origin.y += offset.height;
  return rect;
}

ViewRect KYVZoomView2::adjustRectToZoom(ViewRect rect) const {
  const ViewSize offset = correctDrawOffsetForZooming();
  rect.origin.x -= offset.width;
  rect.origin.y -= offset.height;
  return rect;
}

void KYVZoomView2::correctDrawForZooming() const {
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (cr == nullptr) return;
  const ViewSize offset = correctDrawOffsetForZooming();
  // Shifts the current context so that drawing in document coordinates lands centred in the
  // bounds. Cairo translations add up, so call this once per saved state.
  cairo_translate(cr, offset.width, offset.height);
}

void KYVZoomView2::contextToHoop00() const {
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (cr == nullptr) return;
  // Puts the context's origin at the document's centre, the same shift as adjustRectFrom00; it
  // assumes document coordinates are already in effect.
  cairo_translate(cr, _documentSize.width * 0.5, _documentSize.height * 0.5);
}

void KYVZoomView2::attachToClipView(ViewSize clipSize, bool inScrollView) {
  m_clipSize = clipSize;
  m_inScrollView = inScrollView;
  // Runs last because it reads the clip size, and it zooms to that size at once according to the
  // mode.
  setupSuperviewStuff();
}

void KYVZoomView2::detachFromClipView() {
  if (hasSetupSuperviewStuff()) {
    cleanupSuperviewObservers();
    _hasSetupSuperviewStuff = false;
  }
  m_clipSize.reset();
  m_inScrollView = false;
}

void KYVZoomView2::awakeFromNib() {
  // Covers a clip view that is known but not yet set up; a view already set up is not zoomed
  // again.
  if (!hasSetupSuperviewStuff() && m_clipSize) setupSuperviewStuff();
}

void KYVZoomView2::setupSuperviewStuff() {
  if (!m_clipSize) return;
  _hasSetupSuperviewStuff = true;
  superviewFrameDidChangeImpl();
}

void KYVZoomView2::cleanupSuperviewObservers() {
  // The platform reports to a view only while it observes.
  if (_hasSetupSuperviewStuff) _hasSetupSuperviewStuff = false;
}

void KYVZoomView2::clipViewFrameDidChange(ViewSize clipSize) {
  if (!m_clipSize) return;
  m_clipSize = clipSize;
  // The scroll position is first held within the new limits, then the zoom mode is applied to the
  // new size.
  scrollClipViewTo(m_clipOrigin);
  if (hasSetupSuperviewStuff()) superviewFrameDidChangeImpl();
}

void KYVZoomView2::clipViewDidScrollTo(ViewPoint origin) { scrollClipViewTo(origin); }

void KYVZoomView2::boundsDidChange() {
  if (hasSetupSuperviewStuff()) viewDidScroll();
}

void KYVZoomView2::superviewFrameDidChangeImpl() {
  // Each zoom change below can resize the clip view again: two levels at most.
  if (superviewFrameDidChangeCount == 2) return;
  ++superviewFrameDidChangeCount;
  m_validSuperFrameSize = m_clipSize.value_or(ViewSize{});
  switch (zoomViewMode()) {
    // A factor of 1 keeps the zoom but rebuilds frame and bounds: at zoom 1, a 2400 wide document
    // whose clip view grows from 1000 to 3000 gets a frame of 3000 instead of 2400.
    case kModeFixed: zoomBy(1.0f, false); break;
    case kModeFit: zoomFit(); break;
    case kModeFitOrReal: zoomFitOrRealScale(); break;
    default: break;
  }
  --superviewFrameDidChangeCount;
}

KYVZoomView2* KYVZoomViewPercentageHelper2::zoomView() const {
  const std::shared_ptr<KYVZoomView2*> view = m_zoomView.lock();
  // Null once the view is destroyed, since its destructor drops the shared pointer behind this
  // weak one.
  return view ? *view : nullptr;
}

void KYVZoomViewPercentageHelper2::setZoomView(KYVZoomView2* view) {
  // Zoom views take no controller, so there is none to detach or attach.
  m_zoomView = view != nullptr ? view->weakView() : std::weak_ptr<KYVZoomView2*>();
}

void KYVZoomViewPercentageHelper2::setZoom(float zoom) {
  // Keeps the requested value, also without a view; the view itself stays within its zoom limits.
  m_zoom = zoom;
  if (KYVZoomView2* view = zoomView()) {
    view->zoomSet(zoom, true);
    view->setNeedsDisplay();
  }
}
