/*
 * Shows one drawing as a zoomable widget and works out how little of it must be painted again when
 * something changes. Observers set up in commonInit bring in preference and document changes: a
 * new background repaints the whole view, while changed objects or selection go through
 * setNeedsDisplayForDrawingChange. That method compares the drawing with the recorded paths, has
 * the tool delegate invalidate the boxes that differ, and meanwhile setNeedsDisplayInRect gathers
 * the pixels hit. Layer pixels outside m_layerValid have to be drawn again; LayerKey and
 * Surroundings tell whether kept pixels still belong to the present zoom, scroll and settings.
 * Zoom, scroll and frame changes are passed on to the scroll bars or to observers such as the
 * rulers.
 */
#include "ui/canvas/LXView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QAbstractSlider>
#include <QAction>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QSpinBox>

#include "core/DocumentCore.h"
#include "document/DocumentNotifications.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "document/IProperties.h"
#include "document/canvas/Tools.h"
#include "fundamentals/ScopeGuard.h"
#include "tools/ToolRegistry.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/ToolDelegate.h"

// Carries the view whose document, zoom, scroll, frame or preferred grid origin changed; observers
// read the new state from the view itself.
KyvSoftware::CNotificationCentre<void(LXView*)> g_ntfyLXViewDidChangePos;
KyvSoftware::CNotificationCentre<void(DocumentCore*)> g_ntfyLXViewDocSizeDidChange;

namespace {

using KyvSoftware::RorodIdev::IDocument;
using KyvSoftware::RorodIdev::Preferences;

// The integer value of an action's sender: a slider's or spin box's value, an action's
// data; 0 for anything else.
int SenderIntegerValue(void* sender) {
  // The pointer must have been made from a QObject*: the cast back from void* adjusts nothing, so
  // a pointer to another base class of the same object would give a wrong address.
  auto* object = static_cast<QObject*>(sender);
  if (object == nullptr) return 0;
  if (const auto* slider = qobject_cast<QAbstractSlider*>(object)) return slider->value();
  if (const auto* spinBox = qobject_cast<QSpinBox*>(object)) return spinBox->value();
  if (const auto* action = qobject_cast<QAction*>(object)) return action->data().toInt();
  return 0;
}

}  // namespace

LXView::LXView(QWidget* parent)
    : QWidget(parent),
      KYVZoomView2({static_cast<double>(width()), static_cast<double>(height())}),
      m_self(std::make_shared<LXView*>(this)) {
  setObjectName(QStringLiteral("LXView"));
  // It takes the focus, and the first click into an inactive window acts on it.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // m_self has to exist by now: the observers made in commonInit hold a weak pointer to it, and
  // one taken from an empty pointer could not be locked, so each notification would be dropped.
  commonInit();
}

LXView::~LXView() {
  if (m_toolDelegate) m_toolDelegate->endMouseTracking();
  // From here on the observers' weak pointers no longer lock, so a notification sent during the
  // rest of the destruction does not reach a half-destroyed view.
  m_self.reset();
  // The state is shared and may outlive this view, while its tools pointer is a plain one into
  // m_tools, which goes with the view.
  if (_docViewSharedState) _docViewSharedState->tools = nullptr;
  if (LXScrollView* scrollView = enclosingScrollView()) scrollView->documentViewWillGo();
}

// The order matters: the tools and their delegate must exist before registerTools dereferences
// both, and the zoom range is computed before the real size from the preferences is set.
void LXView::commonInit() {
  KYVZoomView2::commonInit();
  _enabled = true;
  updateTrackingAreas();
  addActions();

  const std::weak_ptr<LXView*> weak = m_self;
  m_ntfyBucket.AddObserver(
      [weak](const Preferences& preferences) {
        if (const std::shared_ptr<LXView*> self = weak.lock()) (*self)->preferencesDidChanges(preferences);
      },
      KyvSoftware::RorodIdev::g_prefsChangesNotify);
  m_ntfyBucket.AddObserver(
      [weak](const IDocument* document, const void*) {
        const std::shared_ptr<LXView*> self = weak.lock();
        if (!self || document == nullptr) return;
        LXView& view = **self;
        // The notification is not addressed to a view: each view compares the document with its
        // own and ignores the others.
        if (view._document == nullptr || document != view._document->pdDoc()) return;
        view.setGridOrigin(document->Properties()->GetGridOrigin());
        view.setNeedsDisplay();
      },
      KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument);
  m_ntfyBucket.AddObserver(
      [weak](IDocument* document, const KyvSoftware::RorodIdev::DocumentChangeFlags& flags, void*) {
        using KyvSoftware::RorodIdev::EDocumentChangeFlag;
        const std::shared_ptr<LXView*> self = weak.lock();
        if (!self) return;
        LXView& view = **self;
        if (view._document == nullptr || document != view._document->pdDoc()) return;
        // Background is tested first because its full repaint also covers objects or a selection
        // changed in the same notification.
        if (flags.Contains(EDocumentChangeFlag::Background)) {
          view.setNeedsDisplay();
        } else if (flags.Contains(EDocumentChangeFlag::Objects) || flags.Contains(EDocumentChangeFlag::Selection)) {
          // The tools that show objects or the selection redraw their own marks.
          view.setNeedsDisplayForDrawingChange();
        }
      },
      KyvSoftware::RorodIdev::g_ntfyDocumentDidChange);

  m_tools = KyvSoftware::Tools::MakeTools();
  m_toolDelegate = makeToolDelegateWithView(*this);
  registerTools();
  // Before the preferences' real size: the range stays 8 % to 800 % of the initial one.
  setZoomRanges();

  const Preferences preferences;
  m_backgroundColor = Preferences::ToColor(preferences.CanvasColor());
  m_surroundColor = Preferences::ToColor(preferences.SurroundColor());
  m_showRulers = preferences.ShowRulers();
  setRealSizeF(preferences.RealSize());
  setGridOrigin(preferences.GridOrigin());

  m_ntfyBucket.AddObserver(
      [weak](DocumentCore* document) {
        const std::shared_ptr<LXView*> self = weak.lock();
        // The sender passes just the document; the size is read again from its properties, so the
        // notification can come at any time after they were set.
        if (!self || document == nullptr || document != (*self)->_document) return;
        (*self)->setDocumentSize((*self)->getDrawDocumentRectangle().size, true);
      },
      g_ntfyLXViewDocSizeDidChange);
}

void LXView::addActions() {
  m_actions.Add("refresh:", [this](void*) { refresh(); });
  m_actions.Add("backgroundOff:", [this](void*) { backgroundOff(); });
  m_actions.Add("backgroundFade25:", [this](void*) { backgroundFade25(); });
  m_actions.Add("backgroundFade50:", [this](void*) { backgroundFade50(); });
  m_actions.Add("backgroundFade75:", [this](void*) { backgroundFade75(); });
  m_actions.Add("backgroundOn:", [this](void*) { backgroundOn(); });
  m_actions.Add("backgroundFadeSet:", [this](void* sender) { backgroundFadeSet(sender); });
  m_actions.Add("toggleRuler:", [this](void*) { toggleRuler(); });
  // A null sender, or one that is not a QAction, reaches the handler as null.
  m_actions.Add("actionForContextMenuItem:",
                [this](void* sender) { actionForContextMenuItem(qobject_cast<QAction*>(static_cast<QObject*>(sender))); });
  addZoomActions();
}

// The document is not owned. Null leaves the earlier shared state in place and notifies nobody.
// The drawing's size is not taken here: awakeFromNib and the size notification do that.
void LXView::setDocument(DocumentCore* document) {
  _document = document;
  if (document == nullptr) return;
  setDocViewSharedState(document->docViewSharedState());
  g_ntfyLXViewDidChangePos.Notify(this);
}

void LXView::setDocViewSharedState(std::shared_ptr<DocViewSharedState> state) {
  _docViewSharedState = std::move(state);
  // The shared state and the tools may come in either order: this links them if the tools are
  // there already, and registerTools does it if the state came first.
  if (_docViewSharedState && m_tools) _docViewSharedState->tools = m_tools.get();
}

void LXView::SetEnabled(bool enabled) {
  _enabled = enabled;
  updateTrackingAreas();
}

void LXView::updateTrackingAreas() {
  m_trackingArea = _enabled;
  // With tracking on, mouse moves arrive without a button held; a disabled view gets them only
  // during a drag.
  setMouseTracking(_enabled);
}

LXScrollView* LXView::enclosingScrollView() const {
  auto* scrollView = dynamic_cast<LXScrollView*>(parentWidget());
  // The parent counts only while it names this view as its canvas. setDocumentView sets that
  // before it makes the view its viewport, so the answer is already right for events during that
  // call; after documentViewWillGo it is null.
  return scrollView != nullptr && scrollView->documentView() == this ? scrollView : nullptr;
}

void LXView::awakeFromNib() {
  KYVZoomView2::awakeFromNib();
  setDocumentSize(getDrawDocumentRectangle().size, true);
}

ViewRect LXView::getDrawDocumentRectangle() const {
  if (_document == nullptr || _document->pdDoc() == nullptr) return {};
  const KyvSoftware::CommonTypes::SizeI size = _document->pdDoc()->Properties()->GetDocumentSize();
  const double width = size.width;
  const double height = size.height;
  // The drawing's centre is the coordinate zero: a document of 200 by 101 gives the origin (-100,
  // -50.5). The sizes are turned into doubles first, so that halving an odd one keeps its half.
  // Without a document the rectangle is empty.
  return {{-width / 2, -height / 2}, {width, height}};
}

void LXView::preferencesDidChanges(const Preferences& preferences) {
  m_backgroundColor = Preferences::ToColor(preferences.CanvasColor());
  m_surroundColor = Preferences::ToColor(preferences.SurroundColor());
  // Compared with the last preference, not with what is on screen: toggleRuler leaves m_showRulers
  // alone, so a user's toggle survives changes to other preferences and gives way only when this
  // one changes.
  if (preferences.ShowRulers() != m_showRulers) {
    m_showRulers = preferences.ShowRulers();
    if (LXScrollView* scrollView = enclosingScrollView()) scrollView->setRulersVisible(m_showRulers);
  }
  if (_document != nullptr) {
    KyvSoftware::RorodIdev::PreferencesHolder::applyPreferencesToDocument(_document->pdDoc(), true, preferences);
  }
  if (preferences.GridOrigin() != _gridOrigin) {
    setGridOrigin(preferences.GridOrigin());
    g_ntfyLXViewDidChangePos.Notify(this);
  }
  setNeedsDisplay();
}

void LXView::registerTools() {
  KyvSoftware::RorodIdev::RegisterTools(*m_tools, *m_toolDelegate);
  if (_docViewSharedState) _docViewSharedState->tools = m_tools.get();
}

// Both limits fall as the real size grows and stay a factor of 100 apart: a real size of 2 gives
// 0.4 to 40. It must not be zero. The limits are not recomputed by a later setRealSizeF here in
// commonInit.
void LXView::setZoomRanges() {
  setZoomMin(8.0f / (10.0f * realSizeF()));
  setZoomMax(800.0f / (10.0f * realSizeF()));
}

void LXView::zoomDidChange() {
  // The base class goes first, so that observers of the position find its part of the change done.
  KYVZoomView2::zoomDidChange();
  g_ntfyLXViewDidChangePos.Notify(this);
}

void LXView::viewDidScroll() {
  KYVZoomView2::viewDidScroll();
  g_ntfyLXViewDidChangePos.Notify(this);
}

void LXView::geometryDidChange() {
  // The scroll bars come before the notification: setting their ranges can show or hide one and so
  // resize this widget, and the observers should measure the resulting size.
  if (LXScrollView* scrollView = enclosingScrollView()) scrollView->reflectScrolledClipView();
  // A new frame moves the drawing in the view even where zoom and scroll stay: the rulers
  // follow.
  g_ntfyLXViewDidChangePos.Notify(this);
  update();
}

void LXView::ZoomByPercentage(float percentage) { zoomByPercentage(percentage); }

void LXView::resetCursorRects() {
  if (m_toolDelegate && m_toolDelegate->permanentCursorName()) {
    if (const std::optional<QCursor> cursor = CursorFromName(*m_toolDelegate->permanentCursorName(), *m_toolDelegate)) {
      setCursor(*cursor);
      return;
    }
  }
  // Reached when the tool names no cursor or its name gives none; the widget then shows its
  // parent's cursor.
  unsetCursor();
}

// The widget is itself the clip view of the scroll area, so clip view coordinates are its own
// pixels, and widgetToView is the way back.
QPointF LXView::viewToWidget(ViewPoint point) const {
  const ViewPoint clip = convertPointToClipView(point);
  return {clip.x, clip.y};
}

ViewPoint LXView::widgetToView(QPointF point) const { return convertPointFromClipView({point.x(), point.y()}); }

// The images stay allocated; what makes them usable is dropped. An empty m_layerValid has the
// whole layer drawn again, and without m_undoneKey the pixels in m_undone are not put back.
void LXView::dropKeptPixels() {
  m_layerValid = QRegion();
  m_added.reset();
  m_undoneKey.reset();
}

void LXView::setNeedsDisplay() {
  // Whatever changed meanwhile is drawn now: the record is made again when it has been.
  m_drawnPaths.Forget();
  dropKeptPixels();
  m_recordAtNextPaint = true;
  m_recordPending = false;
  update();
}

namespace {

// The pixels of rect from one image into the other, both of the same size and format.
void CopyPixelsOf(const QImage& from, QImage& to, const QRect& rect) {
  // Clipping to both images keeps the row copies inside their memory. A pixel takes four bytes: a
  // rectangle starting at x 10 and 5 wide copies bytes 40 to 59 of each row. QRect's bottom() is
  // the last row itself, hence the <= below.
  const QRect r = rect.intersected(from.rect()).intersected(to.rect());
  if (r.isEmpty()) return;
  const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memcpy(to.scanLine(y) + static_cast<std::size_t>(r.left()) * 4,
                from.constScanLine(y) + static_cast<std::size_t>(r.left()) * 4, bytes);
}

}  // namespace

// What decides the look of the pixels besides the paths and the view's geometry. The defaulted
// comparison takes in a new field by itself. Pointers are compared as addresses and own nothing,
// so multiplyCounter stands beside multiply to tell changes within the same object.
struct LXView::Surroundings {
  bool exportTab = false;
  bool otherTool = false;
  const void* picture = nullptr;
  std::int32_t fade = 0;
  bool gridVisible = false;
  float gridSize = 0;
  int gridDivisions = 0;
  int gridOrigin = 0;
  KyvSoftware::RorodIdev::IProperties::RGB gridColour{};
  KyvSoftware::CommonTypes::SizeI documentSize{};
  const void* multiply = nullptr;
  std::uint32_t multiplyCounter = 0;
  int viewGridOrigin = 0;
  KyvSoftware::RorodIdev::ViewColor background;
  KyvSoftware::RorodIdev::ViewColor surround;
  friend bool operator==(const Surroundings&, const Surroundings&) = default;
};

// Needs m_tools. The result is a snapshot: it is not updated later, so two of them taken at
// different times can be compared.
std::shared_ptr<const LXView::Surroundings> LXView::surroundings(IDocument& document) const {
  auto now = std::make_shared<Surroundings>();
  now->exportTab = _docViewSharedState && _docViewSharedState->isExportTabActive;
  // Another tool may draw the document its own way, or marks that follow it.
  now->otherTool = m_tools->CurrentActionToolName(false).has_value();
  now->picture = document.Bitmap()->GetBitmap().bitmap.get();
  now->fade = _docViewSharedState ? _docViewSharedState->backgroundFadePercent : 0;
  const KyvSoftware::RorodIdev::IProperties& properties = *document.Properties();
  now->gridVisible = properties.GetGridIsVisible();
  now->gridSize = properties.GetGridSize();
  now->gridDivisions = properties.GetGridDivisions();
  now->gridOrigin = properties.GetGridOrigin();
  now->gridColour = properties.GetGridColor();
  now->documentSize = properties.GetDocumentSize();
  const std::shared_ptr<const KyvSoftware::RorodIdev::Multiply> multiply = document.Multiply()->GetMultiplyMode();
  now->multiply = multiply.get();
  now->multiplyCounter = multiply ? multiply->m_counter : 0;
  now->viewGridOrigin = _gridOrigin;
  now->background = m_backgroundColor;
  now->surround = m_surroundColor;
  return now;
}

// Two equal keys mean that a layer image can be used again. The comparison is written out by hand,
// so a new field must be added to it as well. Coordinates are compared exactly: the smallest
// scroll makes a different key. The surroundings are compared by value, so neither pointer may be
// null.
struct LXView::LayerKey {
  QSize pixels;
  qreal ratio = 1;
  ViewPoint clipOrigin{};
  ViewRect viewBounds{};
  ViewSize frame{};
  ViewSize drawOffset{};
  ViewSize documentSize{};
  std::shared_ptr<const Surroundings> surroundings;
  friend bool operator==(const LayerKey& a, const LayerKey& b) {
    return a.pixels == b.pixels && a.ratio == b.ratio && a.clipOrigin.x == b.clipOrigin.x &&
           a.clipOrigin.y == b.clipOrigin.y && a.viewBounds.origin.x == b.viewBounds.origin.x &&
           a.viewBounds.origin.y == b.viewBounds.origin.y && a.viewBounds.size.width == b.viewBounds.size.width &&
           a.viewBounds.size.height == b.viewBounds.size.height && a.frame.width == b.frame.width &&
           a.frame.height == b.frame.height && a.drawOffset.width == b.drawOffset.width &&
           a.drawOffset.height == b.drawOffset.height && a.documentSize.width == b.documentSize.width &&
           a.documentSize.height == b.documentSize.height && *a.surroundings == *b.surroundings;
  }
};

std::shared_ptr<const LXView::LayerKey> LXView::layerKey(IDocument& document, const QSize& pixels, qreal ratio) const {
  // The Export tab draws its preview, another tool may draw below the drawing's layer.
  std::shared_ptr<const Surroundings> now = surroundings(document);
  // Null means that no layer pixels may be kept for this state; it must not be passed to
  // sameLayerKey, which takes references.
  if (now->exportTab || now->otherTool) return nullptr;
  auto key = std::make_shared<LayerKey>();
  key->pixels = pixels;
  key->ratio = ratio;
  key->clipOrigin = clipViewOrigin();
  key->viewBounds = bounds();
  key->frame = viewFrameSize();
  key->drawOffset = correctDrawOffsetForZooming();
  key->documentSize = documentSize();
  key->surroundings = std::move(now);
  return key;
}

bool LXView::sameLayerKey(const LayerKey& a, const LayerKey& b) { return a == b; }

// How far lines reach beyond their paths, in view units. One part scales with the drawing, the
// other is a fixed number of device pixels and so depends on the zoom. The record's answer is used
// if there is one, which spares a walk through the tree; without a document the reach is 0.
float LXView::lineReach() {
  KyvSoftware::RorodIdev::DrawnPaths::Reach reach;
  if (const auto recorded = m_drawnPaths.RecordedLineReach()) {
    reach = *recorded;
  } else {
    IDocument* document = _document != nullptr ? _document->pdDoc() : nullptr;
    KyvSoftware::RorodIdev::CNode* root = document != nullptr ? document->RootNode()->GetAsNode() : nullptr;
    if (root == nullptr) return 0;
    reach = KyvSoftware::RorodIdev::DrawnPaths::LineReach(*root, document->Multiply()->GetMultiplyMode());
  }
  return reach.units + devicePixels(reach.pixels);
}

float LXView::devicePixels(float pixels) {
  if (pixels <= 0 || !m_toolDelegate) return 0;
  // The argument is in device pixels, the result in view units: at a pixel ratio of 2, 3 device
  // pixels are 1.5 widget pixels, which the delegate's zoom then converts.
  return KyvSoftware::Tools::ToolViewPixels(*m_toolDelegate, pixels / static_cast<float>(devicePixelRatioF()));
}

void LXView::recordDrawnPaths() {
  IDocument* document = _document != nullptr ? _document->pdDoc() : nullptr;
  KyvSoftware::RorodIdev::CNode* root = document != nullptr ? document->RootNode()->GetAsNode() : nullptr;
  if (root == nullptr || !m_tools) return;
  // Taken together with the record, so that the next change is compared with surroundings and
  // paths of the same moment.
  m_surroundings = surroundings(*document);
  m_drawnPaths.Update(*root, document->Multiply()->GetMultiplyMode());
}

// Falls back step by step: the whole view without a record, all kept pixels dropped if the
// surroundings changed, and otherwise just the changed boxes. For those it may also keep the
// layer's pixels, or put back earlier ones, instead of drawing them again.
void LXView::setNeedsDisplayForDrawingChange() {
  IDocument* document = _document != nullptr ? _document->pdDoc() : nullptr;
  KyvSoftware::RorodIdev::CNode* root = document != nullptr ? document->RootNode()->GetAsNode() : nullptr;
  if (root == nullptr || !m_toolDelegate || !m_tools) {
    setNeedsDisplay();
    return;
  }
  // With nothing recorded the whole view is drawn anyway: the record is made after that
  // paint, so that a drawing just opened shows first.
  if (!m_drawnPaths.Recorded()) {
    LXView::setNeedsDisplay();
    return;
  }
  std::shared_ptr<const Surroundings> now = surroundings(*document);
  // The Export tab's preview takes the whole view: the record waits until the drawing
  // shows again, and is made after the first paint of all of it.
  if (now->exportTab) {
    m_surroundings = std::move(now);
    LXView::setNeedsDisplay();
    return;
  }
  // Must be worked out before m_surroundings is replaced on the next line. With none stored yet it
  // is false, and the whole view is repainted.
  const bool sameSurroundings = m_surroundings && *m_surroundings == *now && !now->exportTab && !now->otherTool;
  m_surroundings = std::move(now);

  // Update both finds the differences and renews the record, so it runs even when the surroundings
  // differ; otherwise the next change would be measured against an old drawing.
  const KyvSoftware::RorodIdev::DrawnPaths::Changes changes =
      m_drawnPaths.Update(*root, document->Multiply()->GetMultiplyMode());
  // Most of thousands of paths changed: recorded again after the paint.
  if (!m_drawnPaths.Recorded()) {
    LXView::setNeedsDisplay();
    return;
  }
  if (!sameSurroundings || changes.whole) {
    dropKeptPixels();
    update();
    return;
  }
  if (changes.areas.empty()) return;
  // Paths added before and not yet drawn over the layer image are drawn with the rest.
  if (m_added) {
    m_layerValid -= m_added->pixels;
    m_added.reset();
  }
  // Paths added after all the others, the rest as it was, are drawn over the layer's
  // pixels; the last paths taken away keep the pixels with them. The change that undoes
  // either puts back the pixels from before it. Repeats are drawn after their owners: no
  // such edge.
  const bool edge = changes.edge != KyvSoftware::RorodIdev::DrawnPaths::Changes::Edge::kNone && m_layerKey &&
                    m_surroundings->multiply == nullptr;
  // Past a few boxes one around them all costs less to find than the region's pieces.
  constexpr std::size_t kMostAreas = 16;
  std::vector<KyvSoftware::CommonTypes::RectF> areas = changes.areas;
  // The areas are not empty here, so the first can start the union. Boxes at (0, 0) and (20, 5),
  // each 10 by 10, would give one at (0, 0) of 30 by 15.
  if (areas.size() > kMostAreas) {
    float left = areas.front().x, top = areas.front().y;
    float right = left + areas.front().width, bottom = top + areas.front().height;
    for (const auto& a : areas) {
      left = std::min(left, a.x);
      top = std::min(top, a.y);
      right = std::max(right, a.x + a.width);
      bottom = std::max(bottom, a.y + a.height);
    }
    areas = {{left, top, right - left, bottom - top}};
  }
  // Antialiased edges, and what lines of no width reach at this zoom.
  const float pixels = KyvSoftware::Tools::ToolViewPixels(*m_toolDelegate, 2) + devicePixels(changes.pixels);
  {
    m_drawingChanged = true;
    // While this is set, setNeedsDisplayInRect collects the pixels and leaves m_layerValid alone,
    // since the layer may yet be kept. Otherwise it takes them out of m_layerValid at once. The
    // guard clears both flags however the block is left, so later invalidations by tools do not
    // touch the layer.
    m_gathering = edge;
    m_gathered = QRegion();
    m_gatheredWhole = false;
    const KyvSoftware::ScopeGuard changed([this] {
      m_drawingChanged = false;
      m_gathering = false;
    });
    for (const auto& a : areas)
      m_toolDelegate->InvalidateView(
          KyvSoftware::Tools::RectF{a.x - pixels, a.y - pixels, a.width + 2 * pixels, a.height + 2 * pixels});
  }
  // Taken out at each change that gets this far, so the saved pixels serve only the change
  // directly after the one that saved them.
  const std::shared_ptr<const LayerKey> undone = std::move(m_undoneKey);
  m_undoneKey.reset();
  if (!edge) return;
  if (m_gatheredWhole) {
    m_layerValid = QRegion();
    return;
  }
  const QRect box = m_gathered.boundingRect();
  const bool adding = changes.edge == KyvSoftware::RorodIdev::DrawnPaths::Changes::Edge::kAdded;
  // All the tests must hold: the direction, the kept and tail values and the key show that this
  // change reverses the earlier one, and the saved box must cover every pixel now touched. If one
  // fails, the saved pixels may show another state.
  if (undone && m_undoneByAdding == adding && m_undoneKept == changes.kept && m_undoneTail == changes.tail &&
      sameLayerKey(*undone, *m_layerKey) && m_undonePixels.contains(box) && m_undone.size() == m_layerImage.size()) {
    CopyPixelsOf(m_undone, m_layerImage, devicePixelsOf(m_undonePixels, m_layerKey->ratio));
    // The restored pixels count as drawn, so the layer needs no new drawing there.
    m_layerValid += m_undonePixels;
    return;
  }
  // True if no pixel of the box lies outside the valid region; a partly valid box would have stale
  // pixels kept with the good ones.
  const bool layerHolds = (QRegion(box) - m_layerValid).isEmpty();
  if (adding && layerHolds) {
    m_added = Added{box, changes.kept, changes.tail};
    return;
  }
  // The layer still shows the paths just taken away, so its pixels are copied before the last line
  // of the method gives them up for redrawing.
  if (!adding && layerHolds) {
    // The pixels with those paths, for the change that brings them back.
    if (m_undone.size() != m_layerImage.size()) m_undone = QImage(m_layerImage.size(), QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated is null: nothing is saved then, and bringing the paths
    // back simply draws them again.
    if (!m_undone.isNull()) {
      CopyPixelsOf(m_layerImage, m_undone, devicePixelsOf(box, m_layerKey->ratio));
      m_undonePixels = box;
      m_undoneKept = changes.kept;
      m_undoneTail = changes.tail;
      // These paths were taken away, so the change that undoes it is an adding one.
      m_undoneByAdding = true;
      m_undoneKey = m_layerKey;
    }
  }
  m_layerValid -= m_gathered;
}

void LXView::setNeedsDisplayInRect(ViewRect rect) {
  const QPointF a = viewToWidget(rect.origin);
  const QPointF b = viewToWidget({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
  // The corners are mapped one by one and put in order afterwards, as an axis may run the other
  // way in the widget. Rounding goes outward: an area from 10.2 to 20.7 covers pixels 10 to 20,
  // and 9 to 21 with the extra pixel on each side.
  const QRectF area = QRectF(a, b).normalized();
  if (!std::isfinite(area.left()) || !std::isfinite(area.top()) || !std::isfinite(area.right()) ||
      !std::isfinite(area.bottom())) {
    // m_gathering is tested first because m_drawingChanged is set along with it. An area without
    // finite bounds has no box to gather, so it counts as the whole view.
    if (m_gathering)
      m_gatheredWhole = true;
    else if (m_drawingChanged)
      m_layerValid = QRegion();
    update();
    return;
  }
  // Antialiased edges reach into the next pixel.
  const QRect pixels = area.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(this->rect());
  if (m_gathering)
    m_gathered += pixels;
  else if (m_drawingChanged)
    m_layerValid -= pixels;
  update(pixels);
}

bool LXView::RespondsToAction(const std::string& action) const {
  // The first value tells whether the action is one of the five fixed background steps, the second
  // whether it is available, which takes a document with a picture. Other actions,
  // backgroundFadeSet: among them, are answered by the action table.
  const auto [handled, answer] = respondsToBackgroundSelector(action);
  if (handled) return answer;
  return m_actions.RespondsToAction(action);
}

void LXView::PerformAction(const std::string& action, void* sender) { m_actions.PerformAction(action, sender); }

void LXView::backgroundFadeImpl(int percent) {
  // The percentage lives in the shared state, so without one there is nothing to set and nothing
  // is repainted.
  if (!_docViewSharedState) return;
  _docViewSharedState->backgroundFadePercent = percent;
  if (_document != nullptr) _document->bumpBackgroundFadeAsPercentInt();
  setNeedsDisplay();
}

void LXView::backgroundFadeSet(void* sender) { backgroundFadeImpl(SenderIntegerValue(sender)); }

std::pair<bool, bool> LXView::respondsToBackgroundSelector(const std::string& selector) const {
  if (selector != "backgroundOff:" && selector != "backgroundFade25:" && selector != "backgroundFade50:" &&
      selector != "backgroundFade75:" && selector != "backgroundOn:") {
    return {false, false};
  }
  if (_document == nullptr || _document->pdDoc() == nullptr) return {true, false};
  return {true, _document->pdDoc()->Bitmap()->GetBitmap().bitmap != nullptr};
}

void LXView::toggleRuler() {
  if (LXScrollView* scrollView = enclosingScrollView()) scrollView->setRulersVisible(!scrollView->rulersVisible());
}

bool LXView::event(QEvent* event) {
  if (!event->isInputEvent()) return QWidget::event(event);
  // Lives until the method returns, so the event counts as the current one for all the handling
  // below, QWidget's own included.
  const CurrentEventScope current(*this, event);
  // Every key goes to the tools, Tab included, and none is passed on.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress)
      keyDown(*key);
    else
      keyUp(*key);
    // Keys are taken before QWidget::event, which would use Tab to move the focus; accepting them
    // keeps them from the parent widget.
    event->accept();
    return true;
  }
  if (event->type() == QEvent::NativeGesture) {
    const auto* gesture = static_cast<const QNativeGestureEvent*>(event);
    // Other native gestures fall through to QWidget.
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      magnifyWithEvent(gesture->value());
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}
