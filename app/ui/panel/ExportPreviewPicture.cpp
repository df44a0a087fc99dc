#include "ui/panel/ExportPreviewPicture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#include <QColorSpace>
#include <QPoint>
#include <QRect>
#include <QtConcurrent/QtConcurrentRun>

#include "fundamentals/FreeMemory.h"
#include "ui/controls/BitmapImageRep.h"

namespace {

// Above this many filter taps for the preview's pixels on the canvas (a tap is a few
// nanoseconds) a repaint shows a kept picture rather than paint at once.
constexpr double kTapsAtOnce = 2.0e6;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Over the image's pixels, which stay the image's.
Surface SurfaceOver(const QImage& image) {
  return Surface(cairo_image_surface_create_for_data(const_cast<uchar*>(image.constBits()), CAIRO_FORMAT_ARGB32,
                                                     image.width(), image.height(),
                                                     static_cast<int>(image.bytesPerLine())));
}

// The good filter's taps along one axis at so many source pixels per pixel shown:
// bilinear below 4:3, else a box as wide as the scale, at most 16.
double TapsAlong(double scale) {
  if (scale < 1.0 / 0.75) return 2.0;
  return std::ceil(std::min(scale, 16.0)) + 1.0;
}

// The pixels fitted onto rect (document units) in the context's transform and clip.
void Paint(cairo_t* cr, const QImage& pixels, const KyvSoftware::CommonTypes::RectF& rect, cairo_filter_t filter) {
  const Surface surface = SurfaceOver(pixels);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
  cairo_translate(cr, rect.x, rect.y);
  cairo_scale(cr, rect.width / pixels.width(), rect.height / pixels.height());
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
}

void PaintAt(cairo_t* cr, const QImage& image, int x, int y) {
  const Surface surface = SurfaceOver(image);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_set_source_surface(cr, surface.get(), x, y);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
}

bool Equal(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// What a pass over the whole canvas paints of the preview, on a clear picture of the
// canvas. Cairo keeps the inverse of its transform as the calls made it, and rounds the
// outline to its fixed point: so the outline and the transform to the preview's pixels
// are given in pixels as the pass had them, and the pixels come out the same.
ExportPreviewPicture::Settled MakeSettled(const QImage& pixels, const ExportPreviewPicture::Placement& placement,
                                          std::uint64_t generation) {
  ExportPreviewPicture::Settled settled{placement, QImage(placement.width, placement.height,
                                                          QImage::Format_ARGB32_Premultiplied),
                                        generation};
  if (settled.image.isNull()) return settled;
  settled.image.fill(Qt::transparent);
  const Surface surface = SurfaceOver(settled.image);
  const Surface source = SurfaceOver(pixels);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) {
    settled.image = QImage();
    return settled;
  }
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_antialias(cr, placement.antialias);
  cairo_set_fill_rule(cr, placement.fillRule);
  cairo_set_tolerance(cr, placement.tolerance);
  cairo_rectangle(cr, 0, 0, placement.width, placement.height);
  cairo_clip(cr);
  const double* outline = placement.outline;
  cairo_new_path(cr);
  cairo_move_to(cr, outline[0], outline[1]);
  cairo_rel_line_to(cr, outline[2], outline[3]);
  cairo_rel_line_to(cr, outline[4], outline[5]);
  cairo_rel_line_to(cr, outline[6], outline[7]);
  cairo_close_path(cr);
  cairo_clip(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.get());
  cairo_pattern_set_matrix(pattern, &placement.source);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return settled;
}

}  // namespace

bool ExportPreviewPicture::Placement::operator==(const Placement& other) const {
  return Equal(matrix, other.matrix) && rect.x == other.rect.x && rect.y == other.rect.y &&
         rect.width == other.rect.width && rect.height == other.rect.height && width == other.width &&
         height == other.height && std::equal(std::begin(outline), std::end(outline), std::begin(other.outline)) &&
         Equal(source, other.source) && antialias == other.antialias && fillRule == other.fillRule &&
         tolerance == other.tolerance;
}

ExportPreviewPicture::ExportPreviewPicture(std::function<void()> redraw) : m_redraw(std::move(redraw)) {
  m_thread.setMaxThreadCount(1);
  QObject::connect(&m_making, &QFutureWatcherBase::finished, &m_making, [this] { made(); });
}

ExportPreviewPicture::~ExportPreviewPicture() {
  m_making.disconnect();
  m_making.waitForFinished();
}

QImage ExportPreviewPicture::ConvertedPixels(const SharedMap& map) {
  if (!map) return {};
  const QImage picture = KyvSoftware::MakeBitmapImageRepOnCm32(map, KyvSoftware::EBitmapImageRepColorspace::sRGB);
  if (picture.isNull()) return {};
  // Cairo's pixels are premultiplied native-endian ARGB. Qt splits the conversion of a large
  // picture over its global thread pool, where the window's own painting then waits behind
  // it; strips of under 2^17 pixels each are converted on the calling thread, by the same code.
  constexpr int kStripPixels = 1 << 16;
  const int width = picture.width(), height = picture.height();
  const int rows = std::max(1, kStripPixels / width);
  if (rows >= height) return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage converted(width, height, QImage::Format_ARGB32_Premultiplied);
  if (converted.isNull()) return {};
  converted.setColorSpace(picture.colorSpace());
  for (int y = 0; y < height; y += rows) {
    const int count = std::min(rows, height - y);
    const QImage strip(picture.constScanLine(y), width, count, picture.bytesPerLine(), picture.format());
    const QImage part = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (part.isNull()) return {};
    for (int row = 0; row < count; ++row)
      std::memcpy(converted.scanLine(y + row), part.constScanLine(row), static_cast<std::size_t>(width) * 4);
  }
  return converted;
}

void ExportPreviewPicture::LetGo(QImage& pixels) {
  if (pixels.isDetached())
    KyvSoftware::ReturnPagesInSlices(const_cast<uchar*>(pixels.constBits()), static_cast<std::size_t>(pixels.sizeInBytes()));
  pixels = QImage();
}

const QImage* ExportPreviewPicture::pixelsFor(const SharedMap& map, const QImage* converted) {
  if (!map) return nullptr;
  // The same map, still alive, with the same buffer and shape.
  const bool same = !m_map.owner_before(map) && !map.owner_before(m_map) && !m_map.expired() &&
                    m_data == map->GetData() && m_size == map->GetSize() && m_premultiplied == map->IsPremultiplied();
  if (!same) {
    release();
    m_pixels = converted != nullptr && !converted->isNull() ? *converted : ConvertedPixels(map);
    if (m_pixels.isNull()) return nullptr;
    m_map = map;
    m_data = map->GetData();
    m_size = map->GetSize();
    m_premultiplied = map->IsPremultiplied();
  }
  return m_pixels.isNull() ? nullptr : &m_pixels;
}

void ExportPreviewPicture::releaseIfGone() {
  if (m_map.expired()) release();
}

void ExportPreviewPicture::release() {
  ++m_generation;
  m_wanted.reset();
  // A preview's pixels and its kept picture can run to hundreds of megabytes, which take
  // long to give back to the system (longer while the run's thread gives back the export
  // object's): they go on the preview's own thread, as export objects go on the run's.
  if (!m_pixels.isNull() || m_settled) {
    m_thread.start([pixels = std::exchange(m_pixels, QImage()), settled = std::exchange(m_settled, std::nullopt)]() mutable {
      LetGo(pixels);
      if (settled) LetGo(settled->image);
    });
  }
  m_map.reset();
  m_data = nullptr;
  m_size = {0, 0};
  m_premultiplied = false;
}

void ExportPreviewPicture::draw(cairo_t* cr, const SharedMap& map, const RectF& rect, const QImage* converted) {
  if (pixelsFor(map, converted) == nullptr) return;
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  cairo_surface_t* target = cairo_get_target(cr);
  const bool image = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
  Placement placement{};
  cairo_get_matrix(cr, &placement.matrix);
  placement.rect = rect;
  placement.width = image ? cairo_image_surface_get_width(target) : 0;
  placement.height = image ? cairo_image_surface_get_height(target) : 0;
  // As Paint's rectangle and transform have them.
  double* outline = placement.outline;
  outline[0] = rect.x, outline[1] = rect.y;
  cairo_user_to_device(cr, &outline[0], &outline[1]);
  outline[2] = rect.width, outline[3] = 0;
  outline[4] = 0, outline[5] = rect.height;
  outline[6] = -static_cast<double>(rect.width), outline[7] = 0;
  for (int i = 2; i < 8; i += 2) cairo_user_to_device_distance(cr, &outline[i], &outline[i + 1]);
  cairo_save(cr);
  cairo_translate(cr, rect.x, rect.y);
  cairo_scale(cr, rect.width / m_pixels.width(), rect.height / m_pixels.height());
  cairo_matrix_t& source = placement.source;
  source.x0 = 0, source.y0 = 0;
  cairo_device_to_user(cr, &source.x0, &source.y0);
  source.xx = 1, source.yx = 0;
  cairo_device_to_user_distance(cr, &source.xx, &source.yx);
  source.xy = 0, source.yy = 1;
  cairo_device_to_user_distance(cr, &source.xy, &source.yy);
  cairo_restore(cr);
  placement.antialias = cairo_get_antialias(cr);
  placement.fillRule = cairo_get_fill_rule(cr);
  placement.tolerance = cairo_get_tolerance(cr);

  if (m_settled && m_settled->placement == placement) {
    m_wanted.reset();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    PaintAt(cr, m_settled->image, 0, 0);
    cairo_restore(cr);
    return;
  }
  // The canvas neither rotates nor shears; anything else is painted at once.
  const cairo_matrix_t& m = placement.matrix;
  if (!image || m.xy != 0 || m.yx != 0 || placement.width <= 0 || placement.height <= 0) {
    Paint(cr, m_pixels, rect, CAIRO_FILTER_GOOD);
    return;
  }
  // The preview's pixels on the canvas and the filter's taps for them.
  const double x0 = m.xx * rect.x + m.x0, x1 = m.xx * (rect.x + rect.width) + m.x0;
  const double y0 = m.yy * rect.y + m.y0, y1 = m.yy * (rect.y + rect.height) + m.y0;
  const double shownWidth = std::min<double>(placement.width, std::max(x0, x1)) - std::max(0.0, std::min(x0, x1));
  const double shownHeight = std::min<double>(placement.height, std::max(y0, y1)) - std::max(0.0, std::min(y0, y1));
  if (!(shownWidth > 0) || !(shownHeight > 0)) return;
  const double taps = TapsAlong(m_pixels.width() / std::abs(x1 - x0)) * TapsAlong(m_pixels.height() / std::abs(y1 - y0));
  if (shownWidth * shownHeight * taps <= kTapsAtOnce) {
    Paint(cr, m_pixels, rect, CAIRO_FILTER_GOOD);
    return;
  }
  paintMoving(cr, placement);
  want(placement);
}

void ExportPreviewPicture::paintMoving(cairo_t* cr, const Placement& placement) const {
  std::optional<QPoint> shift;
  if (m_settled) {
    const Placement& was = m_settled->placement;
    const double dx = placement.matrix.x0 - was.matrix.x0, dy = placement.matrix.y0 - was.matrix.y0;
    // Only moved, by whole pixels: the kept picture stands where the preview is to be.
    const cairo_matrix_t& m = placement.matrix;
    const bool moved = m.xx == was.matrix.xx && m.yx == was.matrix.yx && m.xy == was.matrix.xy &&
                       m.yy == was.matrix.yy && placement.rect.x == was.rect.x && placement.rect.y == was.rect.y &&
                       placement.rect.width == was.rect.width && placement.rect.height == was.rect.height &&
                       placement.width == was.width && placement.height == was.height;
    if (moved && std::abs(dx - std::round(dx)) < 1e-6 && std::abs(dy - std::round(dy)) < 1e-6) {
      shift = QPoint(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)));
    }
  }
  if (!shift) {
    Paint(cr, m_pixels, placement.rect, CAIRO_FILTER_FAST);
    return;
  }
  const QRect canvas(0, 0, placement.width, placement.height);
  const QRect kept = QRect(*shift, canvas.size()) & canvas;
  // The fast filter where the kept picture does not reach, the kept picture where it does.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, canvas.x(), canvas.y(), canvas.width(), canvas.height());
  if (!kept.isEmpty()) cairo_rectangle(cr, kept.x(), kept.y(), kept.width(), kept.height());
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_set_matrix(cr, &placement.matrix);
  Paint(cr, m_pixels, placement.rect, CAIRO_FILTER_FAST);
  cairo_restore(cr);
  if (kept.isEmpty()) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, kept.x(), kept.y(), kept.width(), kept.height());
  cairo_clip(cr);
  PaintAt(cr, m_settled->image, shift->x(), shift->y());
  cairo_restore(cr);
}

void ExportPreviewPicture::want(const Placement& placement) {
  m_wanted = placement;
  if (!m_making.isRunning()) make(placement);
}

void ExportPreviewPicture::make(const Placement& placement) {
  // The worker holds its own references to the pixels, which nothing changes.
  m_making.setFuture(QtConcurrent::run(
      &m_thread, [pixels = m_pixels, placement, generation = m_generation] { return MakeSettled(pixels, placement, generation); }));
}

void ExportPreviewPicture::made() {
  Settled settled = m_making.result();
  const Placement placement = settled.placement;
  const bool failed = settled.image.isNull();
  if (settled.generation == m_generation && !failed) {
    m_settled = std::move(settled);
    ++m_settledMade;
  }
  if (!m_wanted) return;
  if (failed && placement == *m_wanted) {
    // No memory for it: the repaints go on as they are.
    m_wanted.reset();
    return;
  }
  if (m_settled && m_settled->placement == *m_wanted) {
    // The next repaint shows it.
    if (m_redraw) m_redraw();
    return;
  }
  // The canvas moved on meanwhile.
  make(*m_wanted);
}
