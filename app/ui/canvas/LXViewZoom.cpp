// The canvas's zoom actions: steps, fits, fixed percentages of real size and rectangles,
// each ending in the bump that mirrors the canvas's zoom in the window's zoom model.
#include <QMenu>

#include "core/DocumentCore.h"
#include "document/IDocument.h"
#include "document/canvas/ZoomRect.h"
#include "maths/PlanarGeometry.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"

namespace {

// Both the action names and the percentage menu are built from this list, so a number added here
// gets its action and its item together: 25 gives "zaZoom25:" and "25%".
constexpr int kFixedPercentages[] = {25, 50, 75, 100, 200, 400, 800};

}  // namespace

void LXView::addZoomActions() {
  m_actions.Add("zaZoomIn:", [this](void*) { zaZoomIn(); });
  m_actions.Add("zaZoomOut:", [this](void*) { zaZoomOut(); });
  m_actions.Add("zaZoomToFit:", [this](void* sender) { zaZoomToFit(sender); });
  m_actions.Add("zaZoomToCanvas:", [this](void* sender) { zaZoomToCanvas(sender); });
  m_actions.Add("zaZoomToDesigns:", [this](void*) { zaZoomToDesigns(); });
  for (const int percent : kFixedPercentages) {
    // The percentage is captured by value, as the action outlives the loop.
    m_actions.Add("zaZoom" + std::to_string(percent) + ":",
                  [this, percent](void*) { zaZoomPercent(static_cast<float>(percent)); });
  }
}

void LXView::AddZoomItemsToMenu(QMenu* menu) {
  if (menu == nullptr) return;
  menu->addSeparator();
  menu->addAction(MakeRoutedAction(QObject::tr("Zoom In"), "zaZoomIn:", menu));
  menu->addAction(MakeRoutedAction(QObject::tr("Zoom Out"), "zaZoomOut:", menu));
  menu->addAction(MakeRoutedAction(QObject::tr("Zoom to Canvas"), "zaZoomToCanvas:", menu));
  menu->addAction(MakeRoutedAction(QObject::tr("Zoom to Designs"), "zaZoomToDesigns:", menu));
  QMenu* percentages = menu->addMenu(QObject::tr("Zoom"));
  for (const int percent : kFixedPercentages) {
    percentages->addAction(MakeRoutedAction(QStringLiteral("%1%").arg(percent),
                                            "zaZoom" + std::to_string(percent) + ":", percentages));
  }
  // This hooks the submenu alone; the items put straight into `menu` get no validation from this
  // method.
  ValidateMenuWhenShown(percentages);
}

void LXView::bumpZoom() {
  if (_document != nullptr) _document->bumpZoomObject();
}

void LXView::zaZoomIn() {
  zoomInWithDefault();
  bumpZoom();
}

void LXView::zaZoomOut() {
  zoomOutWithDefault();
  bumpZoom();
}

void LXView::zaZoomToFit(void* sender) {
  zoomFit(sender);
  bumpZoom();
}

// There is no bump here because zoomToRect ends in one. When no rectangle is found, the zoom and
// the zoom model both stay as they are.
void LXView::zaZoomToDesigns() {
  if (_document == nullptr || _document->pdDoc() == nullptr) return;
  const KyvSoftware::optional<KyvSoftware::CommonTypes::RectF> rect =
      KyvSoftware::RorodIdev::GetZoomRect(*_document->pdDoc(), KyvSoftware::RorodIdev::EZoomType::Designs);
  if (rect) zoomToRect(*rect);
}

void LXView::zaZoomPercent(float percent) {
  zoomPercentOfRealSize(percent, true);
  bumpZoom();
}

// Adds the bump to the base class's fit, so a fit called directly on the canvas reaches the zoom
// model too.
void LXView::zoomFit(void* sender) {
  KYVZoomView2::zoomFit(sender);
  bumpZoom();
}

void LXView::zoomByPercentage(float percentage) {
  zoomPercentOfRealSize(percentage, true);
  bumpZoom();
}

// Takes a rectangle measured from the document's centre, as the tools and GetZoomRect give it.
void LXView::zoomToRect(KyvSoftware::CommonTypes::RectF rect) {
  // A rectangle dragged up or to the left has a negative extent; it is turned round first, so that
  // x and y name its top-left corner before the shift below.
  rect = KyvSoftware::Maths::WithPositiveExtent(rect);
  // Corner coordinates: from the document's top-left corner.
  const ViewSize document = documentSize();
  // Half the document's size moves the origin from the centre to the corner: in a 200 by 100
  // document, x -100 and y -50 become 0 and 0, while the size is unchanged.
  const ViewRect corner{{rect.x + document.width * 0.5, rect.y + document.height * 0.5}, {rect.width, rect.height}};
  // Threshold 0: always zoomed to, never taken for a click.
  zoomToDocumentRect(corner, 0.0f);
  // Bumped after the zoom has been applied, so that the model is told of the new value.
  bumpZoom();
}
