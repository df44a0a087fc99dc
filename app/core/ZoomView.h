#pragma once
// The zoomable document view without its platform: a document of a given size in document
// units shown at a zoom inside a scroll area. The view's frame is what the scroll area
// scrolls over (points); its bounds are the frame divided by the zoom, so that one bounds
// unit is one document unit. The clip view is the scroll area's visible part: its size
// and its bounds origin (the scroll position, in frame points) are kept here, the platform
// reports resizes and user scrolls and mirrors the result in its scroll bars. A point p
// of the bounds shows at clip pixel (p - bounds origin) * zoom - clip origin. Main thread
// only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fundamentals/NotificationCentre.h"

struct ViewPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

struct ViewSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const ViewSize&, const ViewSize&) = default;
};

struct ViewRect {
  ViewPoint origin;
  ViewSize size;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// What one buddy hands another; a missing entry skips its step.
struct ZoomViewSyncObj {
  std::optional<std::uint64_t> zoomViewMode;
  std::optional<float> zoom;
  std::optional<ViewSize> docSize;
  std::optional<ViewPoint> ptCentre;  // corner coordinates
};

class KYVZoomView2;

// "KYVZoomViewBuddyChange": posted with the sending view.
extern KyvSoftware::CNotificationCentre<void(KYVZoomView2*)> g_ntfyKYVZoomViewBuddyChange;

class KYVZoomView2 {
 public:
  static constexpr const char* kBuddyChangeNotification = "KYVZoomViewBuddyChange";

  // Zoom modes: what a resize of the clip view does.
  static constexpr std::uint64_t kModeFixed = 0;      // keeps the factor
  static constexpr std::uint64_t kModeFit = 1;        // re-fits
  static constexpr std::uint64_t kModeFitOrReal = 2;  // re-fits, at most 100 % of real size

  // The frame the view starts with; its bounds equal it until commonInit.
  explicit KYVZoomView2(ViewSize frame = {});
  KYVZoomView2(const KYVZoomView2&) = delete;
  KYVZoomView2& operator=(const KYVZoomView2&) = delete;
  // Stops following buddies.
  virtual ~KYVZoomView2();

  // Once, right after construction (a subclass's constructor calls its own override,
  // which calls this first): buddy observer, defaults, the first fit.
  virtual void commonInit();

  // Plain storage, except setDocumentSize.
  float realSizeF() const { return _realSizeF; }
  void setRealSizeF(float realSize) { _realSizeF = realSize; }
  float zoomMin() const { return _zoomMin; }
  void setZoomMin(float zoom) { _zoomMin = zoom; }
  float zoomMax() const { return _zoomMax; }
  void setZoomMax(float zoom) { _zoomMax = zoom; }
  float defaultZoomClickIn() const { return _defaultZoomClickIn; }
  void setDefaultZoomClickIn(float factor) { _defaultZoomClickIn = factor; }
  float defaultZoomClickOut() const { return _defaultZoomClickOut; }
  void setDefaultZoomClickOut(float factor) { _defaultZoomClickOut = factor; }
  const std::optional<std::string>& zoomBuddyIdentifier() const { return _zoomBuddyIdentifier; }
  void setZoomBuddyIdentifier(std::optional<std::string> identifier) { _zoomBuddyIdentifier = std::move(identifier); }
  // Storing the mode does not re-zoom.
  std::uint64_t zoomViewMode() const { return _zoomViewMode; }
  void setZoomViewMode(std::uint64_t mode) { _zoomViewMode = mode; }
  ViewSize documentSize() const { return _documentSize; }
  void setDocumentSize(ViewSize size) { setDocumentSize(size, true); }
  // With the flag, fits afterwards; storing alone does not re-zoom.
  void setDocumentSize(ViewSize size, bool zoomFitAfterSet);

  // Frame origin is always (0, 0).
  ViewSize viewFrameSize() const { return m_frame; }
  void setViewFrameSize(ViewSize size);
  ViewRect bounds() const { return m_bounds; }
  // Every bounds change, whatever made it, reaches zoomDidChange.
  void setBounds(ViewRect bounds);
  // The clip view's size as last recorded by the superview handler.
  ViewSize validSuperFrameSize() const { return m_validSuperFrameSize; }

  // Frame width / bounds width; 1 while the view has no width yet.
  float currentZoom() const;
  // realSizeF x currentZoom x 10.
  float currentPercentOfRealSize() const;
  float zoomForZoomFit() const;
  // The fit factor of the document (or the given size) plus padding into the clip view
  // plus view padding, within the limits.
  float zoomForZoomFitWithPadding(ViewSize padding, ViewSize viewPadding, std::optional<ViewSize> documentSize) const;

  void zoomBy(float factor, bool withDocumentCentring);
  // Two attempts at most: a target beyond the limits ends at the limit.
  void zoomSet(float zoom, bool withDocumentCentring);
  void zoomPercentOfRealSize(float percent, bool withDocumentCentring);
  void zoomInWithDefault();
  void zoomOutWithDefault();
  // Fit mode, fitted, redrawn. The sender is not looked at.
  virtual void zoomFit(void* sender);
  // zoomFit(nullptr), so that an override runs.
  void zoomFit() { zoomFit(nullptr); }
  void zoomFitOrRealScale();
  void zoomFitOrRealSizeWithAlternativeDocument(ViewSize documentSize);
  // A rectangle in corner coordinates; an area below the threshold (square view points)
  // counts as a click: one step in. Centred on the rectangle either way.
  void zoomToDocumentRect(ViewRect rect, float dragAreaThreshold);
  void scaleForZoomFit();
  void scaleForZoomFitWithPadding(ViewSize viewPadding);
  void scaleForZoomFitWithPadding(ViewSize padding, ViewSize viewPadding);
  virtual bool automaticPinchZoom() const { return true; }
  // A pinch step of the given magnification: the zoom times (1 + magnification).
  void magnifyWithEvent(double magnification);

  // Corner coordinates of the visible centre; (0, 0) outside a scroll view.
  ViewPoint centrePoint() const;
  void scrollCentreAsPoint(ViewPoint point);
  // Scrolls so that the content moves by (to - from), document units.
  void panDocumentPoint(ViewPoint from, ViewPoint to);

  ZoomViewSyncObj getViewSyncObj() const;
  // Null (not a view state) is ignored.
  void applyViewSyncObj(const ZoomViewSyncObj* object);
  void buddyZoomChanged(KYVZoomView2* sender);
  void sendBuddyNotificationIfNecessary();

  // Conversions, double precision.
  ViewSize correctDrawOffsetForZooming() const;
  ViewPoint correctPointToView(ViewPoint point) const;
  ViewRect adjustRectFrom00(ViewRect rect) const;
  ViewRect adjustRectTo00(ViewRect rect) const;
  ViewRect adjustRectFromZoom(ViewRect rect) const;
  ViewRect adjustRectToZoom(ViewRect rect) const;
  // Translations appended to the current Cairo target's transform; nothing without one.
  void correctDrawForZooming() const;
  void contextToHoop00() const;

  // The clip view, as the platform reports it.
  // The view became the document view of a clip view of that size (in a scroll view or
  // not); the superview observers are installed.
  void attachToClipView(ViewSize clipSize, bool inScrollView);
  // The observers go, and with them the clip view.
  void detachFromClipView();
  // The observers of a clip view the view already has, unless installed.
  virtual void awakeFromNib();
  bool hasSetupSuperviewStuff() const { return _hasSetupSuperviewStuff; }
  void setupSuperviewStuff();
  void cleanupSuperviewObservers();
  // The clip view was resized.
  void clipViewFrameDidChange(ViewSize clipSize);
  // The user scrolled the clip view to the origin (frame points); it is constrained.
  void clipViewDidScrollTo(ViewPoint origin);
  std::optional<ViewSize> clipViewSize() const { return m_clipSize; }
  bool isInScrollView() const { return m_clipSize.has_value() && m_inScrollView; }
  ViewPoint clipViewOrigin() const { return m_clipOrigin; }
  // The visible part of the bounds.
  ViewRect documentVisibleRect() const;
  // Bounds coordinates to clip view points and back.
  ViewPoint convertPointToClipView(ViewPoint point) const;
  ViewPoint convertPointFromClipView(ViewPoint point) const;

  // Marks the whole view for redrawing.
  virtual void setNeedsDisplay() {}

  // Stays valid while the view lives; expires with it.
  std::weak_ptr<KYVZoomView2*> weakView() const { return m_self; }

 protected:
  // Hooks of every bounds change and every scroll; both tell the buddies.
  virtual void zoomDidChange();
  virtual void viewDidScroll();
  // Frame, bounds or scroll changed: the platform mirrors them (scroll bars, redraw).
  virtual void geometryDidChange() {}

 private:
  void superviewFrameDidChangeImpl();
  void boundsDidChange();
  // Constrains the origin to the frame, stores it and tells of a change.
  void scrollClipViewTo(ViewPoint origin);
  ViewPoint constrainedClipOrigin(ViewPoint origin) const;
  // Bounds units per frame point on each axis; 1 where the view has no extent.
  double boundsPerPointX() const;
  double boundsPerPointY() const;

  std::int32_t _buddyZoomChangeGuard = 0;
  bool _hasSetupSuperviewStuff = false;
  std::int32_t _inApplySync = 0;
  ViewSize m_validSuperFrameSize;
  std::uint32_t superviewFrameDidChangeCount = 0;
  float _realSizeF = 28.0f;
  float _zoomMin = 0.0625f;
  float _zoomMax = 16.0f;
  float _defaultZoomClickIn = 1.2f;
  float _defaultZoomClickOut = 0.8333333f;
  std::optional<std::string> _zoomBuddyIdentifier;
  std::uint64_t _zoomViewMode = kModeFit;
  ViewSize _documentSize{2400, 1500};

  ViewSize m_frame;
  ViewRect m_bounds;
  std::optional<ViewSize> m_clipSize;  // none without a superview
  bool m_inScrollView = false;
  ViewPoint m_clipOrigin;
  std::optional<std::uint32_t> m_buddyObserver;
  std::shared_ptr<KYVZoomView2*> m_self;
};

// Shows a zoom view's zoom to bindings. Main thread only.
class KYVZoomViewPercentageHelper2 {
 public:
  KYVZoomView2* zoomView() const;
  void setZoomView(KYVZoomView2* view);
  float zoom() const { return m_zoom; }
  // Applied to the attached view, centred, and redrawn.
  void setZoom(float zoom);
  // Plain storage, not applied to the view.
  float minZoom() const { return m_minZoom; }
  void setMinZoom(float zoom) { m_minZoom = zoom; }
  float maxZoom() const { return m_maxZoom; }
  void setMaxZoom(float zoom) { m_maxZoom = zoom; }

 private:
  std::weak_ptr<KYVZoomView2*> m_zoomView;
  float m_zoom = 0.0f;
  float m_minZoom = 0.0f;
  float m_maxZoom = 100.0f;
};
