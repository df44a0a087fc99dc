#pragma once
// The canvas of a document window: the zoomable view in which the drawing is shown and
// edited. It owns the tool manager and the tool delegate that serves the tools, draws the
// drawing area, the background picture at its fade and the tools' layers, and answers the
// canvas's actions. It is the viewport of its scroll area (LXScrollView). View
// coordinates are its bounds: document units, y downward, the document drawn centred.
// Action senders are QObjects or null. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "core/ActionRouter.h"
#include "core/ClickCounter.h"
#include "core/DocViewSharedState.h"
#include "core/DocumentCanvas.h"
#include "core/Preferences.h"
#include "core/ZoomView.h"
#include "document/canvas/Tool.h"
#include "fundamentals/NotificationCentre.h"
#include "tools/DrawnPaths.h"

class DocumentCore;
class LXScrollView;
class QAction;
class QContextMenuEvent;
class QFocusEvent;
class QInputEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class LXView;
class ToolDelegate;

namespace KyvSoftware::Tools {
class ITools;
}
namespace KyvSoftware::RorodIdev {
class IDocument;
}

// Draws the export preview in place of the drawing while the Export tab is shown.
class LXViewDelegate {
 public:
  virtual ~LXViewDelegate() = default;
  // Called inside the canvas's drawing pass: the current Cairo target is set up in
  // document coordinates. The dirty rectangle is in view coordinates.
  virtual void drawForExportTab(ViewRect dirtyRect) = 0;
};

// Fired by a canvas after it got its document, scrolled, zoomed, or moved its grid origin.
extern KyvSoftware::CNotificationCentre<void(LXView*)> g_ntfyLXViewDidChangePos;
// Fired when the user applied a new design size to a window's drawing.
extern KyvSoftware::CNotificationCentre<void(DocumentCore*)> g_ntfyLXViewDocSizeDidChange;

class LXView : public QWidget, public KYVZoomView2, public IDocumentCanvas, public Runtime::IActionTarget {
 public:
  // The set-up: observers, tool manager and delegate with every tool registered, zoom
  // range, colours and real size from the preferences.
  explicit LXView(QWidget* parent = nullptr);
  // Clears the shared state's tool manager, which dies with the canvas.
  ~LXView() override;

  KyvSoftware::Tools::ITools* tools() const { return m_tools.get(); }
  ToolDelegate* toolDelegate() const { return m_toolDelegate.get(); }
  static std::unique_ptr<ToolDelegate> makeToolDelegateWithView(LXView& view);

  // Not owned: the window document outlives its canvas. Setting one takes its shared
  // state and announces the position; null is stored and nothing else happens.
  DocumentCore* document() const { return _document; }
  void setDocument(DocumentCore* document);
  std::shared_ptr<DocViewSharedState> docViewSharedState() const { return _docViewSharedState; }
  // With the tool manager present, writes it into the state.
  void setDocViewSharedState(std::shared_ptr<DocViewSharedState> state);
  int gridOrigin() const { return _gridOrigin; }
  void setGridOrigin(int origin) { _gridOrigin = origin; }
  // Not owned; its owner clears it before it goes.
  LXViewDelegate* delegate() const { return _delegate; }
  void setDelegate(LXViewDelegate* delegate) { _delegate = delegate; }
  // A disabled canvas takes no tool input (the Export tab is shown).
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled) override;

  const KyvSoftware::RorodIdev::ViewColor& backgroundColor() const { return m_backgroundColor; }
  const KyvSoftware::RorodIdev::ViewColor& surroundColor() const { return m_surroundColor; }
  bool showRulers() const { return m_showRulers; }
  LXScrollView* enclosingScrollView() const;

  // The window document's outlet is set by now: the document size, fitted.
  void awakeFromNib() override;
  // The drawing area in document coordinates: centred on the origin, half units for odd
  // sizes. Empty without a window document.
  ViewRect getDrawDocumentRectangle() const;
  void refresh() { setNeedsDisplay(); }
  void preferencesDidChanges(const KyvSoftware::RorodIdev::Preferences& preferences);
  void registerTools();
  // 8 % to 800 % of the real size at the time of the call.
  void setZoomRanges();
  // Mouse moves reach the canvas only while it is enabled.
  void updateTrackingAreas();

  // The bridge from mouse and keys to the current action tool (LXViewEvents.cpp). Each
  // handler does nothing while the canvas is disabled; keys are never passed on.
  // Flags of the event, and its position in document coordinates.
  std::optional<std::pair<KyvSoftware::Tools::ModifierFlags, KyvSoftware::Tools::PointF>> getFlagsAndDocPointWithEvent(
      const QInputEvent& event);
  // For a key event only its own key; for any other event the keys held down.
  KyvSoftware::Tools::KeysState makeKeysStateFromKeyEvent(const QEvent& event) const;
  // The keys of the key event being handled, else the keys held down; always present.
  std::optional<KyvSoftware::Tools::KeysState> makeKeysState() const;
  // Press of the left button: the first of a run of clicks goes down, the second is a
  // double click, any further one makes no call.
  void mouseDown(const QMouseEvent& event);
  void mouseMoved(const QMouseEvent& event);
  // A modifier key went down or up.
  void flagsChanged(const QKeyEvent& event);
  void keyDown(const QKeyEvent& event);
  void keyUp(const QKeyEvent& event);
  // Rulers (LXViewRulers.cpp). The rulers' zero in view coordinates: the drawing's
  // centre with grid origin 0, else its top-left corner ((0, 0) without a document).
  std::pair<double, double> boundsOriginsInLXView() const;
  // The rulers mark the mouse position, erasing the last mark.
  void moveRulerLineOnMouseMoved(const QMouseEvent& event);
  // Keeps the held keys up to date from a key event that reached the canvas or its drag.
  void noteHeldKey(const QKeyEvent& event);

  // Zoom actions (LXViewZoom.cpp), each ending in bumpZoom. Senders are not looked at.
  void zaZoomIn();
  void zaZoomOut();
  void zaZoomToFit(void* sender);
  void zaZoomToCanvas(void* sender) { zaZoomToFit(sender); }
  // To the designs' rectangle; nothing on an empty drawing.
  void zaZoomToDesigns();
  // zaZoom25: to zaZoom800:, centred.
  void zaZoomPercent(float percent);
  using KYVZoomView2::zoomFit;
  void zoomFit(void* sender) override;
  void zoomByPercentage(float percentage);
  // Document coordinates; a negative extent is made positive first.
  void zoomToRect(KyvSoftware::CommonTypes::RectF rect);
  // The canvas's zoom into the window's zoom model, without firing.
  void bumpZoom();
  // The zoom items of the View menu.
  static void AddZoomItemsToMenu(QMenu* menu);

  // Drawing, inside a pass whose current Cairo target is in view coordinates.
  void drawRect(ViewRect dirtyRect);
  void onDrawToolsWithDirtyRect(ViewRect dirtyRect);

  // Background picture: the fade, percent.
  void backgroundFadeImpl(int percent);
  // The sender's integer value: a slider's or spin box's value, an action's data.
  void backgroundFadeSet(void* sender);
  void backgroundOff() { backgroundFadeImpl(0); }
  void backgroundFade25() { backgroundFadeImpl(25); }
  void backgroundFade50() { backgroundFadeImpl(50); }
  void backgroundFade75() { backgroundFadeImpl(75); }
  void backgroundOn() { backgroundFadeImpl(100); }
  // (handled, answer): the five fixed fade actions are available only while the drawing
  // has a background picture.
  std::pair<bool, bool> respondsToBackgroundSelector(const std::string& selector) const;
  // Shows or hides the scroll area's rulers; the preference stays.
  void toggleRuler();

  // The context menu (LXViewContextMenu.cpp), owned by the caller; none while disabled.
  // Its fixed entries send the main menu's actions, the tools' own entries (and the one
  // that finishes the current tool) actionForContextMenuItem. With the test menu allowed
  // and Shift and Control held, the test-function menu of the window document instead.
  QMenu* menuForEvent(Qt::KeyboardModifiers modifiers);
  // Runs the function of the entry that an item of the menu built last shows; an item of
  // an earlier menu, or another action, does nothing.
  void actionForContextMenuItem(QAction* item);
  // Clips the current target to the scroll area's visible part; no without one.
  bool _clipToNSScrollView();

  // Sets the permanent cursor of the tool delegate over the whole canvas.
  virtual void resetCursorRects();

  // The input event being handled, for the tool delegate; null between events.
  const QEvent* currentEvent() const { return m_currentEvent; }
  // Makes an event the current one for the scope's life.
  class CurrentEventScope {
   public:
    CurrentEventScope(LXView& view, const QEvent* event) : m_view(view), m_previous(view.m_currentEvent) {
      view.m_currentEvent = event;
    }
    CurrentEventScope(const CurrentEventScope&) = delete;
    CurrentEventScope& operator=(const CurrentEventScope&) = delete;
    ~CurrentEventScope() { m_view.m_currentEvent = m_previous; }

   private:
    LXView& m_view;
    const QEvent* m_previous;
  };

  // View coordinates to widget pixels and back.
  QPointF viewToWidget(ViewPoint point) const;
  ViewPoint widgetToView(QPointF point) const;

  // The whole view.
  void setNeedsDisplay() override;
  // The rectangle in view coordinates.
  virtual void setNeedsDisplayInRect(ViewRect rect);
  // What the drawing's last change made different: the boxes of the paths it changed,
  // or the whole view where the canvas cannot tell (the first time, another tool in use,
  // the grid, the picture, the repeat settings or the Export tab changed since).
  void setNeedsDisplayForDrawingChange();

  // The window document's view of the canvas: after an edit, undo or redo, or a change of
  // what the canvas shows around the drawing.
  void SetNeedsDisplay() override { setNeedsDisplayForDrawingChange(); }
  float CurrentPercentOfRealSize() const override { return currentPercentOfRealSize(); }
  void SetRealSizeF(float realSize) override { setRealSizeF(realSize); }
  void ZoomByPercentage(float percentage) override;

  bool RespondsToAction(const std::string& action) const override;
  void PerformAction(const std::string& action, void* sender) override;
  Runtime::ActionTable& Actions() { return m_actions; }

 protected:
  void commonInit() override;
  void zoomDidChange() override;
  void viewDidScroll() override;
  void geometryDidChange() override;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void addActions();
  void addZoomActions();
  void drawBackgroundPicture();
  // Draws the widget pixels dirty into the pass image; with fromLayer the layers up to
  // the drawing's own come from the layer image and only those above are drawn.
  // True when the layer image now holds the pixels of those layers drawn.
  bool drawPass(const QRect& dirty, qreal ratio, bool fromLayer);
  // Draws over the layer image's widget pixels dirty the drawing's paths from firstPath
  // on; true when it drew them all.
  bool drawAddedPaths(const QRect& dirty, qreal ratio, std::size_t firstPath);
  // The pass over target, an image of the view's device pixels.
  bool drawPassInto(QImage& target, const QRect& dirty, qreal ratio, int layers, std::size_t firstPath);
  // The drawing's layer of the pass drawn in row bands on the cores; false, nothing drawn,
  // where one band would do or the layer cannot be drawn apart.
  bool drawDrawingLayerInBands(const KyvSoftware::Tools::DrawParams& params);

  // Mouse moves are tracked.
  bool m_trackingArea = false;
  // The items of the context menu built last and the entries they show.
  struct ContextMenuInfo;
  std::shared_ptr<const ContextMenuInfo> m_contextMenuInfo;
  KyvSoftware::RorodIdev::ViewColor m_backgroundColor;
  KyvSoftware::RorodIdev::ViewColor m_surroundColor;
  bool m_showRulers = false;
  // View coordinates.
  std::optional<ViewPoint> m_lastRulerMarkerPt;
  std::unique_ptr<KyvSoftware::Tools::ITools> m_tools;
  std::unique_ptr<ToolDelegate> m_toolDelegate;
  KyvSoftware::CNotifierBucket m_ntfyBucket;

  DocumentCore* _document = nullptr;
  std::shared_ptr<DocViewSharedState> _docViewSharedState;
  int _gridOrigin = 0;
  LXViewDelegate* _delegate = nullptr;
  bool _enabled = false;

  Runtime::ActionTable m_actions;
  const QEvent* m_currentEvent = nullptr;
  // The keys of the seven that went down on the canvas and are not up yet.
  std::set<int> m_heldKeys;
  ClickCounter m_clicks;
  // The pass being drawn: its pixels and their device ratio; null between passes.
  QImage m_passImage;
  struct Pass;
  Pass* m_pass = nullptr;
  // What the canvas shows around the paths, to tell whether a change reached it.
  struct Surroundings;
  std::shared_ptr<const Surroundings> surroundings(KyvSoftware::RorodIdev::IDocument& document) const;
  std::shared_ptr<const Surroundings> m_surroundings;
  // The paths as the canvas was last told of them, or as a paint of the whole view drew
  // them after a request to redraw it all.
  KyvSoftware::RorodIdev::DrawnPaths m_drawnPaths;
  bool m_recordAtNextPaint = false;
  // The record after a paint of the whole view is made once that paint is on the screen;
  // a request to redraw it all meanwhile drops it.
  bool m_recordPending = false;
  void recordAfterPaint();
  void recordDrawnPaths();
  // How far beyond its geometry a path's line can paint, in drawing units: lines of no
  // width reach device pixels, counted at the current zoom.
  float lineReach();
  // The pixels of the layers up to the drawing's own (the surround, the drawing area, the
  // picture and the drawing), kept where they are as they were when drawn: a repaint
  // where only what lies above changed (the selection's marks, above all) draws that
  // over them. Everything the drawing's pixels depend on is in the key or announced as a
  // change of the drawing, which takes the places it changed out of layerValid.
  struct LayerKey;
  std::shared_ptr<const LayerKey> layerKey(KyvSoftware::RorodIdev::IDocument& document, const QSize& pixels,
                                           qreal ratio) const;
  static bool sameLayerKey(const LayerKey& a, const LayerKey& b);
  QImage m_layerImage;
  QRegion m_layerValid;
  // The records the drawing's layer is laid into bands from, kept from paint to paint so
  // that their stores are not faulted in afresh each time.
  struct BandRecords;
  std::shared_ptr<BandRecords> m_bandRecords;
  std::shared_ptr<const LayerKey> m_layerKey;
  // While a change of the drawing asks for its places to be redrawn.
  bool m_drawingChanged = false;
  // While set, the places asked for are gathered rather than taken out of layerValid:
  // the widget pixels, and whether one could not be told.
  bool m_gathering = false;
  QRegion m_gathered;
  bool m_gatheredWhole = false;
  // Paths a change added after all the others, drawn over the layer image where it holds
  // the drawing as it was before the next pass: their widget pixels and how many paths
  // come before them.
  struct Added {
    QRect pixels;
    std::size_t kept = 0;
    std::uint64_t tail = 0;
  };
  std::optional<Added> m_added;
  // The layer image's pixels where paths were last added after all the others, as they
  // were before them, or where the last paths were taken away, as they were with them;
  // under the key they were drawn with. The change that undoes that one (the same number
  // of paths before, the same looks of those that come or go) puts them back; any other
  // change of the drawing drops them.
  QImage m_undone;
  QRect m_undonePixels;  // widget pixels
  std::size_t m_undoneKept = 0;
  std::uint64_t m_undoneTail = 0;
  bool m_undoneByAdding = false;
  std::shared_ptr<const LayerKey> m_undoneKey;
  // Nothing of the layer image, of the paths added over it or of the pixels an undo
  // could put back is taken as holding any more.
  void dropKeptPixels();
  // Device pixels of widget pixels, within the pass image.
  QRect devicePixelsOf(const QRect& widget, qreal ratio) const;
  // Drawing units of that many device pixels at the current zoom.
  float devicePixels(float pixels);
  // Observers hold this weakly.
  std::shared_ptr<LXView*> m_self;
};
