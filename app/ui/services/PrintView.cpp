/*
 * Prints a drawing as a single page through one cairo routine that serves two outputs. The
 * operation optionally shows the print panel, has the view take its paper and printable rectangles
 * from the printer's layout, and then either writes a PDF or paints the device. The PDF is built
 * in memory and saved whole; the device gets the page as image tiles, each made by running the
 * same routine again. The rectangles must be set before drawing, because the routine clips to them
 * and lays the drawing out in them.
 */
#include "ui/services/PrintView.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include "core/PrintLayout.h"
#include "core/PrintToolDelegate.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "tools/CanvasDrawContext.h"
#include "ui/services/DialogService.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// Cairo refuses image sides above 32767.
constexpr int kMaxTileSide = 16384;

// Undoes what drawing did to the target, also when the renderer throws.
class CairoStateScope {
 public:
  explicit CairoStateScope(cairo_t* cr) : m_cr(cr) { cairo_save(cr); }
  ~CairoStateScope() { cairo_restore(m_cr); }
  CairoStateScope(const CairoStateScope&) = delete;
  CairoStateScope& operator=(const CairoStateScope&) = delete;

 private:
  cairo_t* m_cr;
};

// Pairs the push of a cairo target with its pop, so that leaving the scope by a return or an
// exception keeps the two balanced.
class CairoTargetScope {
 public:
  explicit CairoTargetScope(cairo_t* cr) { RI::CairoGraphicsContextPushTarget(cr); }
  ~CairoTargetScope() { RI::CairoGraphicsContextPopTarget(); }
  CairoTargetScope(const CairoTargetScope&) = delete;
  CairoTargetScope& operator=(const CairoTargetScope&) = delete;
};

// Called by cairo for each piece of the PDF; the closure is the QByteArray that collects them, so
// it must outlive the surface.
cairo_status_t AppendToBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  return CAIRO_STATUS_SUCCESS;
}

QString CairoReason(cairo_status_t status) { return QString::fromUtf8(cairo_status_to_string(status)); }

}  // namespace

PrintView::PrintView(RI::IDocument* document) : m_frame(0, 0, 700, 700), m_doc(document) {}

bool PrintView::knowsPageRange(const QPrinter* printInfo, int& firstPage, int& pageCount) {
  if (printInfo != nullptr) {
    const QPageLayout layout = printInfo->pageLayout();
    // Both rectangles are in points. The printable one is measured from the paper's corner, so it
    // lies inside the frame, whose origin is that corner.
    m_pageRect = layout.paintRect(QPageLayout::Point);
    m_frame = QRectF(QPointF(0, 0), layout.fullRect(QPageLayout::Point).size());
  } else {
    m_pageRect = QRectF();
    m_frame = QRectF();
  }
  firstPage = 1;
  pageCount = 1;
  return true;
}

void PrintView::drawRect(cairo_t* cr, const QRectF&) {
  if (cr == nullptr || m_doc == nullptr) return;
  CairoStateScope state(cr);
  cairo_rectangle(cr, m_pageRect.x(), m_pageRect.y(), m_pageRect.width(), m_pageRect.height());
  cairo_clip(cr);

  const std::optional<Runtime::PrintPageLayout> layout = Runtime::LayOutPrintPage(
      m_doc->Properties()->GetDocumentSize(),
      Runtime::PageRect{m_pageRect.x(), m_pageRect.y(), m_pageRect.width(), m_pageRect.height()});
  RI::CNode* root = m_doc->RootNode()->GetAsNode();
  // Without a layout or a root node the page is left blank.
  if (!layout || root == nullptr) return;
  // Drawing coordinates have their origin at the drawing's centre.
  cairo_matrix_t transform;
  // With scale 0.5 and centre (300, 400), the drawing's point (100, -40) lands at (350, 380) on
  // the page.
  cairo_matrix_init(&transform, layout->scale, 0, 0, layout->scale, layout->centreX, layout->centreY);
  cairo_transform(cr, &transform);

  PrintToolDelegate delegate(layout->scale);
  CairoTargetScope target(cr);
  // Declared after the target scope, so the context is destroyed before the target is popped.
  std::unique_ptr<KyvSoftware::Tools::IDrawContext> context = KyvSoftware::Tools::MakeDrawContext(delegate);
  if (auto* graphics = dynamic_cast<RI::IGraphicsContext*>(context.get())) {
    RI::DrawFromRoot(*graphics, *root, nullptr, RI::EDrawStyle::Normal, {}, nullptr);
  }
}

void PaintPrintPage(PrintView& view, QPainter& painter, double dotsPerPoint, QPointF deviceOrigin,
                    long long tilePixels) {
  const QRectF area = view.rectForPage(1);
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (area.isEmpty() || !(dotsPerPoint > 0) || !std::isfinite(dotsPerPoint)) return;
  // Rounded outwards so that partly covered pixels at the edges are kept: at 300 dots per inch,
  // 10.5 to 20.5 points is 43.75 to 85.42 pixels, which becomes 43 to 86.
  const double left = std::floor(area.left() * dotsPerPoint), top = std::floor(area.top() * dotsPerPoint);
  const double right = std::ceil(area.right() * dotsPerPoint), bottom = std::ceil(area.bottom() * dotsPerPoint);
  // A page beyond any printer's reach is a fault of the settings, not a reason to hang.
  if (right - left > 1e6 || bottom - top > 1e6) return;
  const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
  if (width <= 0 || height <= 0) return;
  // The pixel budget goes to width first and the rest to height: 4,000,000 pixels over a page 2480
  // wide gives tiles of 2480 by 1612. A budget of 1000 gives 1000 by 1. The lower bound of 1 keeps
  // both loops advancing and the division below valid.
  const int tileWidth = static_cast<int>(std::clamp<long long>(tilePixels, 1, std::min(width, kMaxTileSide)));
  const int tileHeight = static_cast<int>(std::clamp<long long>(tilePixels / tileWidth, 1, kMaxTileSide));
  for (int y = 0; y < height; y += tileHeight) {
    for (int x = 0; x < width; x += tileWidth) {
      const int tx = static_cast<int>(left) + x, ty = static_cast<int>(top) + y;
      // The last column and row are cut to what remains of the page.
      const int tw = std::min(tileWidth, width - x), th = std::min(tileHeight, height - y);
      QImage tile(tw, th, QImage::Format_ARGB32_Premultiplied);
      if (tile.isNull()) return;
      // A new QImage has undefined contents, and the renderer may leave parts untouched;
      // transparent pixels let the painter's page show through there.
      tile.fill(Qt::transparent);
      // Cairo's ARGB32 and this format are the same premultiplied native-endian words.
      cairo_surface_t* surface =
          cairo_image_surface_create_for_data(tile.bits(), CAIRO_FORMAT_ARGB32, tw, th, tile.bytesPerLine());
      cairo_t* cr = cairo_create(surface);
      // Translation comes before scaling, so it counts in pixels: a page point p lands at p times
      // dotsPerPoint, less the tile's corner.
      cairo_translate(cr, -tx, -ty);
      cairo_scale(cr, dotsPerPoint, dotsPerPoint);
      view.drawRect(cr, QRectF(tx / dotsPerPoint, ty / dotsPerPoint, tw / dotsPerPoint, th / dotsPerPoint));
      cairo_destroy(cr);
      // The surface draws into the tile's own memory, so it is flushed before the tile is read and
      // destroyed while the tile still exists.
      cairo_surface_flush(surface);
      cairo_surface_destroy(surface);
      painter.drawImage(QPointF(tx, ty) + deviceOrigin, tile);
    }
  }
}

PrintOperation::PrintOperation(std::unique_ptr<PrintView> view, QPrinter& printInfo)
    : m_view(std::move(view)), m_printInfo(printInfo) {}

PrintOperation::~PrintOperation() = default;

bool PrintOperation::runOperationModalForWindow(QWidget* window, QString& reason) {
  reason.clear();
  // Cancelling returns false with the reason still empty, which sets it apart from the failures
  // below that fill it in.
  if (m_showsPrintPanel && !Dialogs().RunPrintPanel(window, m_printInfo)) return false;
  int firstPage = 0, pageCount = 0;
  // Sets the view's rectangles, so it comes after the panel, where the user may have changed the
  // paper.
  m_view->knowsPageRange(&m_printInfo, firstPage, pageCount);
  if (m_printInfo.outputFormat() == QPrinter::PdfFormat) return printToPdfFile(reason);
  return printToDevice(reason);
}

bool PrintOperation::printToPdfFile(QString& reason) {
  const QString path = m_printInfo.outputFileName();
  if (path.isEmpty()) {
    reason = QObject::tr("No file was chosen to print to.");
    return false;
  }
  // A cairo PDF surface is measured in points, as the frame is, so the page is drawn without
  // scaling.
  const QSizeF paper = m_view->frame().size();
  QByteArray bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToBytes, &bytes, paper.width(), paper.height());
  const QByteArray title = m_printInfo.docName().toUtf8();
  if (!title.isEmpty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.constData());
  cairo_t* cr = cairo_create(surface);
  m_view->drawRect(cr, m_view->frame());
  cairo_show_page(cr);
  // Cairo keeps the first error in the context, so one check after all the drawing is enough, but
  // it has to come before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing sends the rest of the PDF to the byte array; the bytes are complete only after this,
  // and the surface status then covers that last output too.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    reason = CairoReason(status);
    return false;
  }
  QSaveFile file(path);
  // Nothing at the path is replaced until commit succeeds, so a failed open or a short write
  // leaves an earlier file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    reason = file.errorString();
    return false;
  }
  return true;
}

bool PrintOperation::printToDevice(QString& reason) {
  QPainter painter;
  if (!painter.begin(&m_printInfo)) {
    reason = QObject::tr("The printer could not be started.");
    return false;
  }
  const int resolution = m_printInfo.resolution();
  const QPageLayout layout = m_printInfo.pageLayout();
  // Outside full-page mode the painter's origin is the printable area's corner.
  QPointF origin;
  // With the printable corner at pixel (100, 100) the origin is (-100, -100), so a tile at page
  // pixel 100 is painted at the painter's 0.
  if (layout.mode() != QPageLayout::FullPageMode) origin = -QPointF(layout.paintRectPixels(resolution).topLeft());
  // Page coordinates are points, 72 to the inch, so 600 dots per inch gives about 8.33 dots per
  // point.
  PaintPrintPage(*m_view, painter, resolution / 72.0, origin);
  // Ending the painter finishes the job, so the printer's state is asked only afterwards.
  if (!painter.end() || m_printInfo.printerState() == QPrinter::Error) {
    reason = QObject::tr("The printer reported an error.");
    return false;
  }
  return true;
}
