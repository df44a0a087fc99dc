#include "ui/canvas/LXScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>

#include "ui/canvas/LXRulerView.h"
#include "ui/canvas/LXView.h"

namespace {

constexpr int kLineStep = 20;

// A scroll bar holds ints: extents beyond that, or not numbers, are held to its range.
int ToScrollBarValue(double value) {
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(value));
}

}  // namespace

LXScrollView::LXScrollView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("LXScrollView"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The canvas takes the focus, not the area around it.
  setFocusPolicy(Qt::NoFocus);
}

void LXScrollView::setDocumentView(LXView* canvas) {
  m_canvas = canvas;
  if (canvas == nullptr) return;
  setViewport(canvas);
  // The canvas paints every pixel of each pass.
  canvas->setAutoFillBackground(false);
  canvas->setAttribute(Qt::WA_OpaquePaintEvent);
  // The scroll area made itself the viewport's focus proxy: the canvas takes the focus
  // and its keys itself.
  canvas->setFocusProxy(nullptr);
  canvas->setFocusPolicy(Qt::StrongFocus);
  canvas->attachToClipView({static_cast<double>(canvas->width()), static_cast<double>(canvas->height())}, true);
  reflectScrolledClipView();

  // Made after the canvas, so that its observers of the drawing's grid run before the
  // rulers' read what it set.
  if (m_horizontalRuler == nullptr) {
    m_horizontalRuler = new LXRulerView(this, LXRulerView::Orientation::Horizontal);
    m_verticalRuler = new LXRulerView(this, LXRulerView::Orientation::Vertical);
    m_rulerCorner = new QWidget(this);
    m_rulerCorner->setObjectName(QStringLiteral("rulerCorner"));
    m_rulerCorner->setAutoFillBackground(true);
    QPalette palette = m_rulerCorner->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.96f, 0.96f, 0.96f));
    m_rulerCorner->setPalette(palette);
  }
  m_horizontalRuler->setClientView(canvas);
  m_verticalRuler->setClientView(canvas);
  setRulersVisible(canvas->showRulers());
}

void LXScrollView::setRulersVisible(bool visible) {
  m_rulersVisible = visible;
  if (m_horizontalRuler == nullptr) return;
  const int thickness = visible ? m_horizontalRuler->ruleThickness() : 0;
  setViewportMargins(thickness, thickness, 0, 0);
  m_horizontalRuler->setVisible(visible);
  m_verticalRuler->setVisible(visible);
  m_rulerCorner->setVisible(visible);
  layoutRulers();
}

void LXScrollView::layoutRulers() {
  if (m_horizontalRuler == nullptr || !m_rulersVisible) return;
  const QRect area = viewport()->geometry();
  const int thickness = m_horizontalRuler->ruleThickness();
  m_horizontalRuler->setGeometry(area.left(), area.top() - thickness, area.width(), thickness);
  m_verticalRuler->setGeometry(area.left() - thickness, area.top(), thickness, area.height());
  m_rulerCorner->setGeometry(area.left() - thickness, area.top() - thickness, thickness, thickness);
}

void LXScrollView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutRulers();
}

void LXScrollView::reflectScrolledClipView() {
  if (m_canvas == nullptr) return;
  ++m_reflecting;
  // Each call may show or hide a scroll bar and so resize the viewport, which the canvas
  // follows at once: read its state afresh every time.
  const auto range = [this](bool horizontal) {
    const ViewSize frame = m_canvas->viewFrameSize();
    const ViewSize clip = m_canvas->clipViewSize().value_or(ViewSize{});
    const double extent = horizontal ? frame.width - clip.width : frame.height - clip.height;
    return ToScrollBarValue(std::ceil(extent - 0.000001));
  };
  horizontalScrollBar()->setRange(0, range(true));
  verticalScrollBar()->setRange(0, range(false));
  horizontalScrollBar()->setPageStep(std::max(1, m_canvas->width()));
  verticalScrollBar()->setPageStep(std::max(1, m_canvas->height()));
  horizontalScrollBar()->setSingleStep(kLineStep);
  verticalScrollBar()->setSingleStep(kLineStep);
  horizontalScrollBar()->setValue(ToScrollBarValue(m_canvas->clipViewOrigin().x));
  verticalScrollBar()->setValue(ToScrollBarValue(m_canvas->clipViewOrigin().y));
  --m_reflecting;
}

bool LXScrollView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (m_canvas != nullptr) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        m_canvas->clipViewFrameDidChange({static_cast<double>(size.width()), static_cast<double>(size.height())});
        reflectScrolledClipView();
      }
      // A scroll bar came or went.
      layoutRulers();
      return false;
    case QEvent::Wheel:
    case QEvent::LayoutRequest:
    case QEvent::ScrollPrepare:
    case QEvent::Scroll:
      return QAbstractScrollArea::viewportEvent(event);
    default:
      // Painting, mouse, keys and gestures are the canvas's own.
      return false;
  }
}

void LXScrollView::scrollContentsBy(int dx, int dy) {
  if (m_reflecting != 0 || m_canvas == nullptr) return;
  // Only the axis the user moved: the other keeps its exact position.
  ViewPoint origin = m_canvas->clipViewOrigin();
  if (dx != 0) origin.x = horizontalScrollBar()->value();
  if (dy != 0) origin.y = verticalScrollBar()->value();
  m_canvas->clipViewDidScrollTo(origin);
}
