/*
 * Answers the tools' requests by passing them to the canvas that owns the delegate. Modifiers,
 * keys and gesture rotation are read from the canvas's current event, so these answers hold just
 * while that event is being handled. Points are converted through the canvas's rectangle
 * adjustments, and invalidation builds on that conversion. Cursor names go through one resolver
 * shared by the whole application; a temporary cursor sits on Qt's override stack, while a
 * permanent one is remembered as a name for the canvas. Announced preferences update the flag that
 * picks the tool-tip text.
 */
#include "ui/canvas/ToolDelegate.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPixmap>

#include "core/DocumentCore.h"
#include "core/Preferences.h"
#include "document/canvas/Tools.h"
#include "draw/FontLayer.h"
#include "draw/OutlinePath.h"
#include "draw/render/GraphicsContextCairo.h"
#include "maths/Angles.h"
#include "maths/PlanarGeometry.h"
#include "ui/canvas/CanvasCursors.h"
#include "ui/canvas/CanvasKeys.h"
#include "ui/canvas/CanvasTracking.h"
#include "ui/canvas/LXView.h"

namespace {

using KyvSoftware::RorodIdev::Preferences;

// Made at first use, so a resolver can be installed whatever the order in which static objects are
// set up. It starts empty, which CursorFromName takes as a request for the canvas's own table.
CursorResolver& Resolver() {
  static CursorResolver resolver;
  return resolver;
}

// Units 0 means metric. A record without an integer value answers false, and so selects the
// imperial text.
bool MetricTextOf(const Preferences& preferences) {
  const std::optional<int> units = preferences.units.IntegerValue();
  return units.has_value() && *units == 0;
}

// A colour component 0..1 as a byte: below 0 is 0, 1 or more is 255.
std::uint32_t ComponentByte(double component) {
  // Written as a negation so that a component that is not a number also ends up as 0 and does not
  // reach the cast below.
  if (!(component > 0)) return 0;
  if (component >= 1) return 255;
  // The factor just under 256 gives the 256 byte values nearly equal shares and cannot reach 256:
  // 0.5 gives 127.995 and so 127, 0.999 gives 255.
  return static_cast<std::uint32_t>(component * 255.99);
}

// The system font at the small size: the application's font family, else the sans-serif
// face the project installs. Made once.
std::shared_ptr<const KyvSoftware::RorodIdev::CFont> ToolTipFont() {
  static const std::shared_ptr<const KyvSoftware::RorodIdev::CFont> font = [] {
    std::shared_ptr<const KyvSoftware::RorodIdev::CFont> found;
    if (const KyvSoftware::RorodIdev::CFontManager* manager = KyvSoftware::RorodIdev::CFontManager::Shared()) {
      // The first family the manager can supply wins. The result is kept even when it is null, so
      // a later change of the application font has no effect here.
      for (const std::string& family : {QGuiApplication::font().family().toStdString(), std::string("DejaVu Sans")}) {
        if (!family.empty() && (found = manager->FontWithName(family, ToolDelegate::kSmallSystemFontSize))) break;
      }
    }
    return found;
  }();
  return font;
}

// Adds to the target's current path without starting or filling one; both are left to the caller.
// A cubic's three points are its two control points and then its end.
void AddOutline(cairo_t* cr, const KyvSoftware::RorodIdev::COutlinePath& outline) {
  using KyvSoftware::RorodIdev::EOutlineElement;
  for (std::size_t i = 0; i < outline.ElementCount(); ++i) {
    const KyvSoftware::RorodIdev::OutlineElement& element = outline.Element(i);
    const auto& p = element.points;
    switch (element.type) {
      case EOutlineElement::Move: cairo_move_to(cr, p[0].x, p[0].y); break;
      case EOutlineElement::Line: cairo_line_to(cr, p[0].x, p[0].y); break;
      case EOutlineElement::Cubic: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
      case EOutlineElement::Close: cairo_close_path(cr); break;
    }
  }
}

}  // namespace

// An empty resolver brings the canvas's own table back.
void SetCursorResolver(CursorResolver resolver) { Resolver() = std::move(resolver); }

std::optional<QCursor> CursorFromName(const std::string& name, ToolDelegate& delegate) {
  // Called through a copy, so that a resolver which installs another one does not destroy itself
  // while it runs.
  const CursorResolver resolver = Resolver();
  if (!resolver) return CanvasCursorFromName(name, delegate);
  return resolver(name, delegate);
}

ToolDelegate::ToolDelegate(LXView& canvas) : m_canvas(canvas) {}

// Defined here because the header only declares CanvasTrackingSession, and the unique_ptr to it
// needs the complete type to delete it.
ToolDelegate::~ToolDelegate() = default;

std::unique_ptr<ToolDelegate> LXView::makeToolDelegateWithView(LXView& view) {
  auto delegate = std::make_unique<ToolDelegate>(view);
  // The present setting is read before subscribing, as the observer runs only when a later change
  // is announced.
  delegate->m_metricText = MetricTextOf(Preferences());
  // The delegate lives exactly as long as its bucket, which removes the observer first.
  ToolDelegate* self = delegate.get();
  delegate->m_ntfyBucket.AddObserver(
      [self](const Preferences& preferences) { self->m_metricText = MetricTextOf(preferences); },
      KyvSoftware::RorodIdev::g_prefsChangesNotify);
  return delegate;
}

// The cast removes const just to fit the interface's untyped parameter; the event is only read.
ToolDelegate::optional<ToolDelegate::ModifierFlags> ToolDelegate::GetModifierFlags() {
  return GetModifierFlagsFromNSEvent(const_cast<QEvent*>(m_canvas.currentEvent()));
}

ToolDelegate::optional<ToolDelegate::ModifierFlags> ToolDelegate::GetModifierFlagsFromNSEvent(void* event) {
  Qt::KeyboardModifiers modifiers;
  const auto* qevent = static_cast<const QEvent*>(event);
  // The check comes before the cast, since events such as paint or timer events are not
  // QInputEvents. For those, and for null, the modifiers stay empty.
  if (qevent != nullptr && qevent->isInputEvent()) modifiers = ModifiersAfter(*static_cast<const QInputEvent*>(qevent));
  ModifierFlags flags;
  KyvSoftware::Tools::SetModifierFlagsForMac(flags, modifiers.testFlag(Qt::ShiftModifier),
                                             modifiers.testFlag(Qt::AltModifier),
                                             modifiers.testFlag(Qt::ControlModifier),
                                             modifiers.testFlag(Qt::MetaModifier));
  return flags;
}

ToolDelegate::optional<ToolDelegate::KeysState> ToolDelegate::GetKeysState() {
  const std::optional<KeysState> keys = m_canvas.makeKeysState();
  if (!keys) return {};
  return *keys;
}

// The canvas converts rectangles, so the point travels as one of zero size and its origin is read
// back. Results are narrowed to float.
ToolDelegate::PointF ToolDelegate::ConvertDocToView(PointF point) {
  const ViewRect view = m_canvas.adjustRectFromZoom(m_canvas.adjustRectFrom00({{point.x, point.y}, {0, 0}}));
  return {static_cast<float>(view.origin.x), static_cast<float>(view.origin.y)};
}

ToolDelegate::PointF ToolDelegate::ConvertViewToDoc(PointF point) {
  const ViewRect document = m_canvas.adjustRectToZoom(m_canvas.adjustRectTo00({{point.x, point.y}, {0, 0}}));
  return {static_cast<float>(document.origin.x), static_cast<float>(document.origin.y)};
}

float ToolDelegate::GetZoomScale() { return m_canvas.currentZoom(); }

// No rectangle means the whole canvas. Otherwise the rectangle is in document coordinates and is
// converted by its two corners, so that its size follows the zoom as well as its position.
void ToolDelegate::InvalidateView(optional<RectF> rect) {
  if (!rect) {
    m_canvas.setNeedsDisplay();
    return;
  }
  const RectF r = KyvSoftware::Maths::WithPositiveExtent(*rect);
  const PointF topLeft = ConvertDocToView({r.x, r.y});
  const PointF bottomRight = ConvertDocToView({r.x + r.width, r.y + r.height});
  // One side is widened to double first, so the subtraction is not rounded to float.
  m_canvas.setNeedsDisplayInRect(
      {{topLeft.x, topLeft.y}, {static_cast<double>(bottomRight.x) - topLeft.x, static_cast<double>(bottomRight.y) - topLeft.y}});
}

ToolDelegate::optional<ToolDelegate::RestoreCursorFn> ToolDelegate::SetCursorTemporary(const std::string& name) {
  const std::optional<QCursor> cursor = CursorFromName(name, *this);
  // An unknown name still yields a function, one that does nothing, so the caller can call the
  // result without testing which case it got.
  if (!cursor) return RestoreCursorFn([] {});
  // The override cursor belongs to the whole application and is pushed on a stack. It stays until
  // the returned function is called; merely dropping that function does not restore it.
  QGuiApplication::setOverrideCursor(*cursor);
  // Pops once, however often it is called and copied.
  auto popped = std::make_shared<bool>(false);
  return RestoreCursorFn([popped] {
    if (*popped) return;
    *popped = true;
    QGuiApplication::restoreOverrideCursor();
  });
}

void ToolDelegate::SetCursorPermanent(const std::string& name) {
  // Setting the same name again costs nothing, so tools may do it on each mouse move.
  if (m_permanentCursorName && *m_permanentCursorName == name) return;
  // The name is stored before the canvas is told, so a reset that reads permanentCursorName()
  // finds the new one.
  m_permanentCursorName = name;
  m_canvas.resetCursorRects();
}

// The pointer is converted to QWidget before its type is dropped, so it has to be cast back to
// QWidget and not to LXView: the two addresses can differ when a class has several bases.
void* ToolDelegate::GetNSView() { return static_cast<QWidget*>(&m_canvas); }

// No event gives none, while an event other than a rotation gives 0. Qt reports the turn in
// degrees and the tools get radians: 90 becomes about 1.571.
ToolDelegate::optional<float> ToolDelegate::GestureRotationValue() {
  const QEvent* event = m_canvas.currentEvent();
  if (event == nullptr) return {};
  if (event->type() == QEvent::NativeGesture) {
    const auto* gesture = static_cast<const QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::RotateNativeGesture) {
      return static_cast<float>(gesture->value()) * KyvSoftware::Maths::kPiF / 180.0f;
    }
  }
  return 0.0f;
}

// Looks at the key event being handled and not at the keyboard's state, so a key held down during
// a mouse event answers false. The release of the key answers true, as its press does.
bool ToolDelegate::GetKeyDown(KyvSoftware::Tools::KeyFlag key) {
  const QEvent* event = m_canvas.currentEvent();
  if (event == nullptr || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) return false;
  const int code = static_cast<const QKeyEvent*>(event)->key();
  return (key == KyvSoftware::Tools::KeyFlag::Escape && code == Qt::Key_Escape) ||
         (key == KyvSoftware::Tools::KeyFlag::T && code == Qt::Key_T);
}

void ToolDelegate::PopActionTool() {
  if (KyvSoftware::Tools::ITools* tools = m_canvas.tools()) tools->PopActionTool();
}

void ToolDelegate::PopActionToolIfEqualTo(std::string name) {
  KyvSoftware::Tools::ITools* tools = m_canvas.tools();
  if (tools == nullptr) return;
  // Tool names are compared so that a tool asking to leave cannot pop another one that has since
  // taken its place.
  const optional<std::string> current = tools->CurrentActionToolName(true);
  if (current && *current == name) tools->PopActionTool();
}

KyvSoftware::RorodIdev::IDocument* ToolDelegate::GetDocument() {
  DocumentCore* document = m_canvas.document();
  return document != nullptr ? document->pdDoc() : nullptr;
}

int ToolDelegate::GetSelectMethod() const {
  const std::shared_ptr<DocViewSharedState> state = m_canvas.docViewSharedState();
  // Without shared state the select mode is 0.
  return state ? state->selectMode : 0;
}

// Without a rectangle this is one default zoom step in. Both branches end in the canvas's zoom
// bump.
void ToolDelegate::ZoomToRect(optional<RectF> rect) {
  if (rect)
    m_canvas.zoomToRect(rect.value());
  else
    m_canvas.zaZoomIn();
}

void ToolDelegate::PanToPoint(PointF from, PointF to) { m_canvas.panDocumentPoint({from.x, from.y}, {to.x, to.y}); }

ToolDelegate::optional<std::uint32_t> ToolDelegate::GetColourUnderMousePoint(float x, float y) {
  // Renders the canvas widget into an image, so what is read is the canvas as painted, without
  // other windows lying over it.
  const QPixmap shot = m_canvas.grab();
  if (shot.isNull()) return {};
  const QImage image = shot.toImage();
  QPointF point = m_canvas.viewToWidget({x, y});
  const qreal ratio = shot.devicePixelRatio();
  // The image is in device pixels and the point in widget units: at ratio 2, (10, 5) reads pixel
  // (20, 10).
  if (ratio >= 1.001) point *= ratio;
  // A point off the image (or not a number) has no pixel.
  if (!(point.x() >= 0 && point.y() >= 0 && point.x() < image.width() && point.y() < image.height())) return {};
  const QColor colour = image.pixelColor(static_cast<int>(point.x()), static_cast<int>(point.y())).toRgb();
  // Red is the lowest byte and alpha the highest, so opaque red is 0xFF0000FF.
  return ComponentByte(colour.redF()) | ComponentByte(colour.greenF()) << 8 | ComponentByte(colour.blueF()) << 16 |
         ComponentByte(colour.alphaF()) << 24;
}

void ToolDelegate::DrawToolTipBox(KyvSoftware::Tools::IDrawContext&, std::string metricText, std::string imperialText,
                                  PointF at) {
  // Both texts arrive and the units flag chooses. With no current Cairo target nothing is drawn.
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (cr == nullptr) return;
  const std::string& text = m_metricText ? metricText : imperialText;
  // The length of one screen unit in document units: at zoom 2 it is 0.5, so a margin of 4 * g is
  // 2 in the document and 4 on screen.
  const double g = static_cast<double>(GetDpiScale()) / GetZoomScale();
  // A zoom without size would put the target into an error state for good.
  if (!(g > 0) || !std::isfinite(g)) return;

  // The text's outline at the small size, with its width and height in points.
  KyvSoftware::RorodIdev::COutlinePath outline;
  double width = 0;
  double height = 0;
  double ascent = 0;
  if (const std::shared_ptr<const KyvSoftware::RorodIdev::CFont> font = ToolTipFont()) {
    // Going through UCS-4 gives one code point for each character, including those that take two
    // units in a QString.
    for (const char32_t codePoint : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4()) {
      font->AppendGlyph(font->GlyphForCodePoint(codePoint), outline);
    }
    // Each glyph is appended where the one before ended, so the current point's x is the width of
    // the whole text. Without a font all sizes stay 0 and a small empty box is drawn.
    width = outline.CurrentPoint().x;
    height = font->GetDefaultLineHeight();
    ascent = font->GetAscent();
  }
  // The text stands above and to the right of the point. With the point at (100, 100), zoom 2 and
  // a line height of 14, left is 102 and top is 100 - 7 - 2 = 91.
  const double left = at.x + 4 * g;
  const double top = at.y - height * g - 4 * g;

  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Cairo does not keep the path in what cairo_save stores, so a path left by the caller would be
  // filled along with the shadow.
  cairo_new_path(cr);
  // The shadow is the box moved by (2g, 2g).
  cairo_rectangle(cr, left, top, width * g + 4 * g, height * g + 4 * g);
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.3);
  cairo_fill(cr);
  // Leaves a border of 2 * g round the text on all four sides. The fill before has cleared the
  // path, so the shadow is not painted again.
  cairo_rectangle(cr, left - 2 * g, top - 2 * g, width * g + 4 * g, height * g + 4 * g);
  cairo_set_source_rgba(cr, 0.9607843, 1.0, 0.8, 1.0);
  cairo_fill(cr);
  // Font outlines point up: mirrored onto the baseline.
  outline.Transform(g, 0, 0, -g, left, top + ascent * g);
  AddOutline(cr, outline);
  // With the winding rule, parts of a glyph that overlap in the same direction stay filled. The
  // restore below gives the caller its own rule back.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Searches the whole stack and not just its top, so a selection tool covered by a temporary one
// still counts. Null tools and tools without a name are passed over.
bool ToolDelegate::SelectionToolIsInStack() {
  KyvSoftware::Tools::ITools* tools = m_canvas.tools();
  if (tools == nullptr) return false;
  bool found = false;
  tools->EnumerateToolsInStack([&found](KyvSoftware::Tools::ITool* tool) {
    const KyvSoftware::optional<std::string> name = tool != nullptr ? tool->ToolName() : KyvSoftware::optional<std::string>();
    if (name && (*name == "selectBox" || *name == "selectPoint" || *name == "selectFreehand" || *name == "selectDefault"))
      found = true;
  });
  return found;
}
