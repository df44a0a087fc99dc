// The canvas's side of its rulers: where their zero lies, and the mouse lines.
#include <QMouseEvent>

#include "core/DocumentCore.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "ui/canvas/LXRulerView.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"

// The zero is found as a document point first and converted to view coordinates last, through the
// same conversion the tools use.
std::pair<double, double> LXView::boundsOriginsInLXView() const {
  KyvSoftware::Tools::PointF corner{0, 0};
  // Document point (0, 0) is the centre of the page. A grid origin other than 0 moves the zero to
  // the top-left corner: for a 200 by 100 document that is (-100, -50).
  if (_gridOrigin != 0) {
    if (_document == nullptr || _document->pdDoc() == nullptr) return {0, 0};
    const KyvSoftware::CommonTypes::SizeI size = _document->pdDoc()->Properties()->GetDocumentSize();
    corner = {static_cast<float>(size.width) * -0.5f, static_cast<float>(size.height) * -0.5f};
  }
  const KyvSoftware::Tools::PointF view = m_toolDelegate->ConvertDocToView(corner);
  return {view.x, view.y};
}

void LXView::moveRulerLineOnMouseMoved(const QMouseEvent& event) {
  LXScrollView* scrollView = enclosingScrollView();
  LXRulerView* horizontal = scrollView != nullptr ? scrollView->horizontalRulerView() : nullptr;
  LXRulerView* vertical = scrollView != nullptr ? scrollView->verticalRulerView() : nullptr;
  // Leaving here also leaves m_lastRulerMarkerPt as it was, so it keeps the last point that
  // reached both rulers.
  if (horizontal == nullptr || vertical == nullptr) return;
  const ViewPoint point = widgetToView(event.position());
  // Nothing to erase before the first move.
  double oldX = -1;
  double oldY = -1;
  // The old point is converted again on each move, in the rulers' present coordinates.
  if (m_lastRulerMarkerPt) {
    oldX = horizontal->convertPointFromCanvas(*m_lastRulerMarkerPt).x();
    oldY = vertical->convertPointFromCanvas(*m_lastRulerMarkerPt).y();
  }
  horizontal->moveRulerlineFromLocation(oldX, horizontal->convertPointFromCanvas(point).x());
  vertical->moveRulerlineFromLocation(oldY, vertical->convertPointFromCanvas(point).y());
  // Stored last, because the old positions above are read from it.
  m_lastRulerMarkerPt = point;
}
