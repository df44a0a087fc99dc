// The canvas's drawing pass: a Cairo surface over the pixels of a premultiplied image,
// made the current Cairo target in view coordinates, then shown by QPainter.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "core/DocumentCore.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/canvas/Tools.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/RecordingContext.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/Trace.h"
#include "fundamentals/WorkPool.h"
#include "maths/PlanarGeometry.h"
#include "tools/CanvasDrawContext.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"
#include "ui/controls/BitmapImageRep.h"

struct LXView::BandRecords {
  std::vector<KyvSoftware::RorodIdev::RecordingContext> records;
};

struct LXView::Pass {
  cairo_surface_t* surface;
  QRect deviceDirty;  // pixels of the pass image being drawn
  // kAbove: the layers up to the drawing's own are in the pass image already, taken from
  // the layer image; kKeepingLayer: they are drawn, then kept in the layer image; kAdded:
  // the target is the layer image, over which the drawing's paths from firstPath on are
  // drawn, and nothing else.
  enum Layers { kWhole, kKeepingLayer, kAbove, kAdded } layers;
  std::size_t firstPath = 0;
  bool layerKept = false;  // kKeepingLayer, kAdded: the layer image holds the pixels drawn
};

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

void FillWith(cairo_t* cr, const KyvSoftware::RorodIdev::ViewColor& colour) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
  cairo_fill(cr);
}

// Bounds units per point of the frame, 1 where there is no extent.
double Ratio(double bounds, double frame) { return frame != 0 && bounds != 0 ? bounds / frame : 1.0; }

// The pixels of rect from one image into the other, both of the same size and format.
void CopyPixels(const QImage& from, QImage& to, const QRect& rect) {
  const QRect r = rect.intersected(from.rect()).intersected(to.rect());
  if (r.isEmpty()) return;
  const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memcpy(to.scanLine(y) + static_cast<std::size_t>(r.left()) * 4, from.constScanLine(y) + static_cast<std::size_t>(r.left()) * 4,
                bytes);
}

// The pixels of rect's rows beside its columns, set aside while the drawing's layer is
// drawn over whole rows and put back after. Cairo cuts a shape's sloping edges at the
// clip's sides, and in a row where such a cut begins or ends its coverage of the row can
// come out a few levels different: clipped to whole rows of the view, as a redraw of the
// whole view is, the drawing's pixels inside rect are those the whole redraw gives.
class RowsBeside {
 public:
  RowsBeside(cairo_surface_t* surface, const QRect& rect) : m_surface(surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const QRect r = rect.intersected(QRect(0, 0, width, cairo_image_surface_get_height(surface)));
    if (data == nullptr || r.isEmpty() || r.width() == width) return;
    m_rows = r;
    m_stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    m_left = static_cast<std::size_t>(r.left()) * 4;
    m_right = static_cast<std::size_t>(width - r.right() - 1) * 4;
    m_kept.resize((m_left + m_right) * static_cast<std::size_t>(r.height()));
    unsigned char* to = m_kept.data();
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const unsigned char* row = data + m_stride * static_cast<std::size_t>(y);
      std::memcpy(to, row, m_left);
      std::memcpy(to + m_left, row + m_left + static_cast<std::size_t>(r.width()) * 4, m_right);
      to += m_left + m_right;
    }
  }
  RowsBeside(const RowsBeside&) = delete;
  RowsBeside& operator=(const RowsBeside&) = delete;
  ~RowsBeside() {
    if (m_rows.isEmpty()) return;
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const unsigned char* from = m_kept.data();
    for (int y = m_rows.top(); y <= m_rows.bottom(); ++y) {
      unsigned char* row = data + m_stride * static_cast<std::size_t>(y);
      std::memcpy(row, from, m_left);
      std::memcpy(row + m_left + static_cast<std::size_t>(m_rows.width()) * 4, from + m_left, m_right);
      from += m_left + m_right;
    }
    cairo_surface_mark_dirty(m_surface);
  }
  // Whole rows of the surface: where the layer is drawn.
  bool Widened() const { return !m_rows.isEmpty(); }

 private:
  cairo_surface_t* m_surface;
  QRect m_rows;
  std::size_t m_stride = 0, m_left = 0, m_right = 0;
  std::vector<unsigned char> m_kept;
};

// A pass of fewer rows than two bands of this many is drawn as ever: the bands' set-up
// would outweigh what they share out.
constexpr int kLeastBandRows = 64;
constexpr int kBandsAThread = 3;
// Bands cut by their share of the work: where the paths crowd, a band of fewer rows.
constexpr int kLeastSharedBandRows = 16;
// Points the records of the drawing's layer keep at the most (8 bytes each, about as much
// again for their sections).
constexpr std::size_t kMostRecordedPoints = std::size_t{1} << 22;

// Points the records of the drawing's layer keep room for between paints, about a drawing
// of tens of thousands of shapes: a larger one gives its memory back after each paint.
constexpr std::size_t kMostKeptPoints = std::size_t{1} << 20;

// The drawing layer's fills and strokes kept for replaying into row bands, into records
// made on the cores where the renderer can, else call by call. A shape the tools render
// otherwise, or a brush that paints with the target's last colour, cannot be replayed
// apart: the layer is then drawn as ever.
class RecordingDrawContext final : public KyvSoftware::Tools::IDrawContext,
                                   public KyvSoftware::RorodIdev::IGraphicsContext,
                                   public KyvSoftware::RorodIdev::IRecordsOnCores {
 public:
  RecordingDrawContext(std::vector<KyvSoftware::RorodIdev::RecordingContext>& records, double deviceRow)
      : m_records(records), m_deviceRow(deviceRow) {}

  void RenderShape(const KyvSoftware::Tools::Shape&, const KyvSoftware::Tools::RenderProperties&) override {
    m_refused = true;
  }
  void FillPath(KyvSoftware::RorodIdev::Brush* brush, KyvSoftware::RorodIdev::GraphicsPath* path) override {
    if (KyvSoftware::RorodIdev::RecordingContext* record = Serial()) record->FillPath(brush, path);
  }
  void DrawPath(KyvSoftware::RorodIdev::Pen* pen, KyvSoftware::RorodIdev::GraphicsPath* path) override {
    if (KyvSoftware::RorodIdev::RecordingContext* record = Serial()) record->DrawPath(pen, path);
  }
  // As the canvas's own draw context: the mode stays.
  void SetCompositingMode(KyvSoftware::RorodIdev::GraphicsContextCompositingMode) override {}
  KyvSoftware::RorodIdev::GraphicsContextCompositingMode GetCompositingMode() const override {
    return KyvSoftware::RorodIdev::SourceOver;
  }
  std::span<KyvSoftware::RorodIdev::RecordingContext> RecordsToFill(std::size_t count) override {
    if (m_refused) return {};
    const std::size_t first = m_used;
    for (std::size_t i = 0; i < count; ++i) Open();
    m_serial = false;
    return {m_records.data() + first, count};
  }

  bool Replayable() const {
    if (m_refused) return false;
    for (const KyvSoftware::RorodIdev::RecordingContext& record : Records())
      if (record.OverBudget() || record.EveryCallCounts()) return false;
    return true;
  }
  std::span<const KyvSoftware::RorodIdev::RecordingContext> Records() const { return {m_records.data(), m_used}; }

 private:
  KyvSoftware::RorodIdev::RecordingContext& Open() {
    if (m_used == m_records.size())
      m_records.emplace_back(m_deviceRow);
    else
      m_records[m_used].Clear(m_deviceRow);
    m_records[m_used].ShareBudget(&m_budget);
    return m_records[m_used++];
  }
  // The record calls made to this context go to, after any filled on the cores.
  KyvSoftware::RorodIdev::RecordingContext* Serial() {
    if (m_refused) return nullptr;
    if (!m_serial) {
      Open();
      m_serial = true;
    }
    KyvSoftware::RorodIdev::RecordingContext& record = m_records[m_used - 1];
    if (record.OverBudget()) m_refused = true;
    return m_refused ? nullptr : &record;
  }

  std::vector<KyvSoftware::RorodIdev::RecordingContext>& m_records;
  std::size_t m_used = 0;  // of m_records, in order
  double m_deviceRow;
  // A larger drawing is drawn as ever rather than held twice.
  std::atomic<std::int64_t> m_budget{static_cast<std::int64_t>(kMostRecordedPoints)};
  bool m_serial = false;
  bool m_refused = false;
};

}  // namespace

void LXView::paintEvent(QPaintEvent* event) {
  const QRegion region = event->region().intersected(rect());
  if (region.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
  if (m_passImage.size() != pixels) m_passImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  if (m_passImage.isNull()) return;
  std::shared_ptr<const LayerKey> key;
  if (_document != nullptr && _document->pdDoc() != nullptr) key = layerKey(*_document->pdDoc(), pixels, ratio);
  if (!key || !m_layerKey || !sameLayerKey(*key, *m_layerKey) || m_layerImage.size() != pixels)
    m_layerValid = QRegion();
  m_layerKey = key;
  if (key && m_layerImage.size() != pixels) m_layerImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  // A few boxes apart (an edit's old and new places, the selection's marks) are drawn one
  // by one: far less than the one around them. Each is clipped to its pixels, which come
  // out as a pass over the whole view draws them.
  constexpr int kMostPieces = 8;
  std::vector<QRect> pieces;
  if (region.rectCount() <= kMostPieces)
    pieces.assign(region.begin(), region.end());
  else
    pieces.push_back(region.boundingRect());
  if (m_added) {
    const Added added = *m_added;
    m_added.reset();
    // The layer image's pixels there are the drawing's before the paths came, drawn
    // under this key: the paths are drawn over them, what was there kept for an undo.
    if (key && (QRegion(added.pixels) - m_layerValid).isEmpty()) {
      if (m_undone.size() != pixels) m_undone = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
      if (!m_undone.isNull()) CopyPixels(m_layerImage, m_undone, devicePixelsOf(added.pixels, ratio));
      if (drawAddedPaths(added.pixels, ratio, added.kept)) {
        if (!m_undone.isNull()) {
          m_undonePixels = added.pixels;
          m_undoneKept = added.kept;
          m_undoneTail = added.tail;
          m_undoneByAdding = false;
          m_undoneKey = key;
        }
      } else {
        m_layerValid -= added.pixels;
      }
    } else {
      m_layerValid -= added.pixels;
    }
  }
  for (const QRect& dirty : pieces) {
    const bool fromLayer = key && (QRegion(dirty) - m_layerValid).isEmpty();
    if (drawPass(dirty, ratio, fromLayer)) m_layerValid += dirty;
  }
  // The whole view now shows the drawing as it is.
  if (m_recordAtNextPaint && region == QRegion(rect()) &&
      !(_docViewSharedState && _docViewSharedState->isExportTabActive)) {
    m_recordAtNextPaint = false;
    recordAfterPaint();
  }

  QPainter painter(this);
  for (const QRect& dirty : pieces) {
    painter.drawImage(QRectF(dirty), m_passImage,
                      QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio));
  }
}

void LXView::recordAfterPaint() {
  if (m_recordPending) return;
  m_recordPending = true;
  QTimer::singleShot(0, this, [this] {
    if (!m_recordPending) return;
    m_recordPending = false;
    recordDrawnPaths();
  });
}

QRect LXView::devicePixelsOf(const QRect& widget, qreal ratio) const {
  return QRectF(widget.x() * ratio, widget.y() * ratio, widget.width() * ratio, widget.height() * ratio)
      .toAlignedRect()
      .intersected(m_passImage.rect());
}

bool LXView::drawPass(const QRect& dirty, qreal ratio, bool fromLayer) {
  return drawPassInto(m_passImage, dirty, ratio,
                      fromLayer ? Pass::kAbove : (m_layerKey ? Pass::kKeepingLayer : Pass::kWhole), 0);
}

bool LXView::drawAddedPaths(const QRect& dirty, qreal ratio, std::size_t firstPath) {
  if (m_layerImage.size() != m_passImage.size()) return false;
  return drawPassInto(m_layerImage, dirty, ratio, Pass::kAdded, firstPath);
}

bool LXView::drawPassInto(QImage& target, const QRect& dirty, qreal ratio, int layers, std::size_t firstPath) {
  const QRect device = devicePixelsOf(dirty, ratio);
  const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create_for_data(
      target.bits(), CAIRO_FORMAT_ARGB32, target.width(), target.height(), static_cast<int>(target.bytesPerLine())));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  const std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
  cairo_rectangle(cr.get(), device.x(), device.y(), device.width(), device.height());
  cairo_clip(cr.get());
  // View coordinates: a bounds point p is at widget point (p - bounds origin) * zoom -
  // clip origin.
  const ViewRect viewBounds = bounds();
  const ViewSize frame = viewFrameSize();
  cairo_scale(cr.get(), ratio, ratio);
  cairo_translate(cr.get(), -clipViewOrigin().x, -clipViewOrigin().y);
  cairo_scale(cr.get(), 1.0 / Ratio(viewBounds.size.width, frame.width), 1.0 / Ratio(viewBounds.size.height, frame.height));
  cairo_translate(cr.get(), -viewBounds.origin.x, -viewBounds.origin.y);

  const ViewPoint topLeft = widgetToView(QPointF(dirty.topLeft()));
  const ViewPoint bottomRight = widgetToView(QPointF(dirty.x() + dirty.width(), dirty.y() + dirty.height()));
  const ViewRect dirtyRect{topLeft, {bottomRight.x - topLeft.x, bottomRight.y - topLeft.y}};

  if (layers == Pass::kAbove) {
    CopyPixels(m_layerImage, m_passImage, device);
    cairo_surface_mark_dirty(surface.get());
  }
  Pass pass{surface.get(), device, static_cast<Pass::Layers>(layers), firstPath};
  m_pass = &pass;
  KyvSoftware::RorodIdev::CairoGraphicsContextPushTarget(cr.get());
  {
    const KyvSoftware::ScopeGuard end([this] {
      KyvSoftware::RorodIdev::CairoGraphicsContextPopTarget();
      m_pass = nullptr;
    });
    // Qt's event loop cannot carry an exception: what a tool throws ends this pass only.
    try {
      drawRect(dirtyRect);
    } catch (const std::exception& error) {
      KyvSoftware::Debugging::TraceAlways("canvas: drawing failed: %s", error.what(), 0, 0, 0);
    } catch (...) {
      KyvSoftware::Debugging::TraceAlways0("canvas: drawing failed");
    }
  }
  cairo_surface_flush(surface.get());
  return pass.layerKept;
}

void LXView::drawRect(ViewRect dirtyRect) {
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (cr == nullptr) return;
  KyvSoftware::RorodIdev::CairoGraphicsContextSaveState();
  const KyvSoftware::ScopeGuard restore([] { KyvSoftware::RorodIdev::CairoGraphicsContextRestoreState(); });
  cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();

  const bool above = m_pass != nullptr && (m_pass->layers == Pass::kAbove || m_pass->layers == Pass::kAdded);
  if (!above) {
    // The surround over the whole view (what the clip leaves of it).
    const ViewRect viewBounds = bounds();
    cairo_new_path(cr);
    cairo_rectangle(cr, viewBounds.origin.x, viewBounds.origin.y, viewBounds.size.width, viewBounds.size.height);
    FillWith(cr, m_surroundColor);
  }

  // Document coordinates from here: origin at the drawing area's centre.
  correctDrawForZooming();
  contextToHoop00();
  if (!above) {
    const ViewRect area = getDrawDocumentRectangle();
    cairo_rectangle(cr, area.origin.x, area.origin.y, area.size.width, area.size.height);
    FillWith(cr, m_backgroundColor);
  }

  if (_docViewSharedState && _docViewSharedState->isExportTabActive && _delegate != nullptr) {
    _delegate->drawForExportTab(dirtyRect);
    return;
  }
  if (!above) drawBackgroundPicture();
  onDrawToolsWithDirtyRect(dirtyRect);
}

void LXView::drawBackgroundPicture() {
  if (m_pass == nullptr || _document == nullptr || _document->pdDoc() == nullptr || !_docViewSharedState) return;
  KyvSoftware::RorodIdev::IDocument& document = *_document->pdDoc();
  const KyvSoftware::RorodIdev::BitmapData record = document.Bitmap()->GetBitmap();
  if (!record.bitmap) return;
  const QImage picture = KyvSoftware::MakeBitmapImageRepOnCm32(record.bitmap, KyvSoftware::EBitmapImageRepColorspace::sRGB);
  if (picture.isNull()) return;
  const float fade = static_cast<float>(_docViewSharedState->backgroundFadePercent);
  const KyvSoftware::CommonTypes::SizeI size = document.Properties()->GetDocumentSize();
  const KyvSoftware::CommonTypes::SizeI pictureSize = record.size;
  // A picture without extent has no shape to fit.
  if (pictureSize.width <= 0 || pictureSize.height <= 0) return;
  const KyvSoftware::CommonTypes::RectI target = KyvSoftware::Maths::FitRectInsideRect(
      {0, 0, pictureSize.width, pictureSize.height},
      {-size.width / 2, -size.height / 2, size.width / 2, size.height / 2});

  // The pass's Cairo transform, in device pixels, carries over to QPainter. In its y-down
  // coordinates Qt draws a picture's first row at the top of the target: upright.
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_surface_flush(m_pass->surface);
  {
    QPainter painter(&m_passImage);
    painter.setClipRect(m_pass->deviceDirty);
    painter.setTransform(QTransform(matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(fade / 100.0f);
    painter.drawImage(QRectF(target.left, target.top, target.right - target.left, target.bottom - target.top), picture);
  }
  cairo_surface_mark_dirty(m_pass->surface);
}

void LXView::onDrawToolsWithDirtyRect(ViewRect dirtyRect) {
  if (!m_toolDelegate || !m_tools) return;
  const KyvSoftware::Tools::PointF origin = m_toolDelegate->ConvertViewToDoc(
      {static_cast<float>(dirtyRect.origin.x), static_cast<float>(dirtyRect.origin.y)});
  const KyvSoftware::Tools::PointF corner =
      m_toolDelegate->ConvertViewToDoc({static_cast<float>(dirtyRect.origin.x + dirtyRect.size.width),
                                        static_cast<float>(dirtyRect.origin.y + dirtyRect.size.height)});
  KyvSoftware::Tools::RectF rect = KyvSoftware::Maths::WithPositiveExtent(
      {origin.x, origin.y, corner.x - origin.x, corner.y - origin.y});
  // What is drawn is clipped to the dirty pixels; the rectangle only tells the tools what
  // to draw, and a path just outside whose line reaches in must be drawn too.
  if (const float reach = lineReach(); reach > 0) {
    rect.x -= reach;
    rect.y -= reach;
    rect.width += 2 * reach;
    rect.height += 2 * reach;
  }
  const std::unique_ptr<KyvSoftware::Tools::IDrawContext> context = KyvSoftware::Tools::MakeDrawContext(*m_toolDelegate);
  if (!context) return;
  KyvSoftware::Tools::DrawParams params;
  params.dirtyRect = rect;
  constexpr KyvSoftware::Tools::EDrawLayer kLowest = std::numeric_limits<KyvSoftware::Tools::EDrawLayer>::min();
  constexpr KyvSoftware::Tools::EDrawLayer kHighest = std::numeric_limits<KyvSoftware::Tools::EDrawLayer>::max();
  if (m_pass == nullptr) {
    m_tools->OnDraw(*context, params);
    return;
  }
  // Where the drawing's layer is drawn to be kept, the record of what it shows tells which
  // paths reach the area: the drawing's pixels change only with a change of the drawing,
  // which updates the record, so the layer's pixels and the record agree.
  std::vector<KyvSoftware::RorodIdev::CNode*> near;
  bool nearKnown = false;
  if (m_pass->layers == Pass::kKeepingLayer) {
    const auto recorded = m_drawnPaths.RecordedLineReach();
    // Beyond its box a line of no width reaches device pixels; antialiased edges one more.
    const float slack = KyvSoftware::Tools::ToolViewPixels(*m_toolDelegate, 2) +
                        (recorded ? devicePixels(recorded->pixels) : 0.0f);
    nearKnown = recorded && m_drawnPaths.PathsMeeting(rect, slack, near);
  }
  // Layers are drawn in their order, so the drawing's own may be drawn apart from the rest.
  const auto drawUpToDrawing = [&](KyvSoftware::Tools::EDrawLayer first) {
    KyvSoftware::Tools::DrawParams drawing = params;
    if (nearKnown) drawing.drawingPaths = &near;
    if (first < KyvSoftware::Tools::kDrawingLayer)
      m_tools->OnDrawLayers(*context, params, first, KyvSoftware::Tools::kDrawingLayer - 1);
    cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
    const RowsBeside beside(m_pass->surface, m_pass->deviceDirty);
    const bool widen = beside.Widened() && cr != nullptr && cairo_get_target(cr) == m_pass->surface;
    if (widen) cairo_save(cr);
    const KyvSoftware::ScopeGuard narrow([cr, widen] {
      if (widen) cairo_restore(cr);
    });
    if (widen) {
      cairo_matrix_t matrix;
      cairo_get_matrix(cr, &matrix);
      cairo_identity_matrix(cr);
      cairo_reset_clip(cr);
      cairo_rectangle(cr, 0, m_pass->deviceDirty.top(), cairo_image_surface_get_width(m_pass->surface),
                      m_pass->deviceDirty.height());
      cairo_clip(cr);
      cairo_set_matrix(cr, &matrix);
    }
    if (!drawDrawingLayerInBands(drawing))
      m_tools->OnDrawLayers(*context, drawing, KyvSoftware::Tools::kDrawingLayer, KyvSoftware::Tools::kDrawingLayer);
  };
  if (m_pass->layers == Pass::kWhole) {
    drawUpToDrawing(kLowest);
    m_tools->OnDrawLayers(*context, params, KyvSoftware::Tools::kDrawingLayer + 1, kHighest);
    return;
  }
  if (m_pass->layers == Pass::kAdded) {
    params.firstPath = m_pass->firstPath;
    drawUpToDrawing(KyvSoftware::Tools::kDrawingLayer);
    cairo_surface_flush(m_pass->surface);
    m_pass->layerKept = true;
    return;
  }
  if (m_pass->layers == Pass::kKeepingLayer) {
    drawUpToDrawing(kLowest);
    cairo_surface_flush(m_pass->surface);
    CopyPixels(m_passImage, m_layerImage, m_pass->deviceDirty);
    m_pass->layerKept = true;
  }
  m_tools->OnDrawLayers(*context, params, KyvSoftware::Tools::kDrawingLayer + 1, kHighest);
}

bool LXView::drawDrawingLayerInBands(const KyvSoftware::Tools::DrawParams& params) {
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (m_pass == nullptr || cr == nullptr || cairo_get_target(cr) != m_pass->surface) return false;
  // Paths added over the kept layer are a small part of the drawing: their recording and
  // the bands' set-up cost the window's thread more than the cores share out (an insert of
  // 2,000 squares on 8,000: 17-20 ms in bands on four cores, 15 ms drawn as ever).
  if (m_pass->layers == Pass::kAdded) return false;
  const QRect device = m_pass->deviceDirty;
  const int threads = static_cast<int>(KyvSoftware::WorkPool::Shared().Threads());
  // A few bands a thread: a thread held up elsewhere leaves its later bands to the others.
  const int bands = std::min(kBandsAThread * threads, device.height() / kLeastBandRows);
  if (threads < 2 || bands < 2) return false;
  // Scales and offsets only, rows downwards: a band's rows are then rows of drawing units.
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_matrix_t inverse = matrix;
  if (matrix.xy != 0 || matrix.yx != 0 || !(matrix.yy > 0) || !std::isfinite(matrix.xx) || !std::isfinite(matrix.yy) ||
      !std::isfinite(matrix.x0) || !std::isfinite(matrix.y0) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
    return false;
  if (!m_bandRecords) m_bandRecords = std::make_shared<BandRecords>();
  std::vector<KyvSoftware::RorodIdev::RecordingContext>& kept = m_bandRecords->records;
  const KyvSoftware::ScopeGuard bound([&kept] {
    std::size_t points = 0;
    for (const KyvSoftware::RorodIdev::RecordingContext& record : kept) points += record.KeptPoints();
    if (points > kMostKeptPoints) std::vector<KyvSoftware::RorodIdev::RecordingContext>().swap(kept);
  });
  RecordingDrawContext record(kept, 1.0 / matrix.yy);
  m_tools->OnDrawLayers(record, params, KyvSoftware::Tools::kDrawingLayer, KyvSoftware::Tools::kDrawingLayer);
  if (!record.Replayable()) return false;

  // Each band over the pass's pixels with its transform, clipped to the band's rows of
  // the dirty pixels, whole rows of the view as the pass's own clip is while the layer is
  // drawn: every pixel inside comes out as the pass draws it.
  KyvSoftware::RorodIdev::PlatformBitmapRenderer renderer;
  renderer.saveState = KyvSoftware::RorodIdev::CairoGraphicsContextSaveState;
  renderer.restoreState = KyvSoftware::RorodIdev::CairoGraphicsContextRestoreState;
  // Read here: this thread saves and restores the pass's state while the others draw.
  const KyvSoftware::optional<KyvSoftware::RorodIdev::CairoTargetState> like =
      KyvSoftware::RorodIdev::CairoTargetStateOf(cr);
  if (!like) return false;
  // A drawing seldom fills the view evenly: bands of even rows would leave most of it to a
  // few of them.
  const std::vector<std::int32_t> firstRows = KyvSoftware::RorodIdev::BandRowsSharingWork(
      record.Records(), device.height(), kBandsAThread * threads, matrix.y0 - device.top(), 1.0 / matrix.yy,
      kLeastSharedBandRows);
  KyvSoftware::RorodIdev::ReplayInBands(
      record.Records(), firstRows, matrix.y0 - device.top(), 1.0 / matrix.yy, true, renderer,
      [&](std::int32_t first, std::int32_t count) {
        return KyvSoftware::RorodIdev::MakeCairoGraphicsContextLikeOnRows(*like, 0, like->width, device.top() + first,
                                                                           count);
      });
  cairo_surface_mark_dirty(m_pass->surface);
  return true;
}

bool LXView::_clipToNSScrollView() {
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (enclosingScrollView() == nullptr || cr == nullptr) return false;
  const ViewRect visible = documentVisibleRect();
  cairo_rectangle(cr, visible.origin.x, visible.origin.y, visible.size.width, visible.size.height);
  cairo_clip(cr);
  return true;
}
