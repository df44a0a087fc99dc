/*
 * Finds the cursor for a name by turning the name into an identifier and then a source, which is
 * either a standard shape or an image with its hot spot. Image cursors come from one shared cache,
 * which takes the image from the registry that RegisterCursorImages fills. A failed lookup is not
 * stored, so an image registered later is still found. A stored cursor, however, keeps its old
 * picture after its image is registered anew, until the cache is cleared.
 */
#include "ui/canvas/CanvasCursors.h"

#include <algorithm>
#include <vector>

#include <QPixmap>

#include "core/CanvasCursorTable.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"

namespace {

Qt::CursorShape ShapeOf(EStandardCursor cursor) {
  switch (cursor) {
    case EStandardCursor::Arrow: return Qt::ArrowCursor;
    case EStandardCursor::Crosshair: return Qt::CrossCursor;
    case EStandardCursor::ResizeUpDown: return Qt::SizeVerCursor;
    case EStandardCursor::ResizeLeftRight: return Qt::SizeHorCursor;
    case EStandardCursor::OpenHand: return Qt::OpenHandCursor;
    case EStandardCursor::ClosedHand: return Qt::ClosedHandCursor;
  }
  // Reached only by a value that none of the cases names.
  return Qt::ArrowCursor;
}

// The image's own bitmap first, then the others; null ones left out.
std::vector<QImage*> Bitmaps(NamedImage& image) {
  // The pointers lead into the caller's image, so they hold only while it lives and its list of
  // representations is not changed.
  std::vector<QImage*> bitmaps;
  if (!image.image.isNull()) bitmaps.push_back(&image.image);
  for (QImage& bitmap : image.representations) {
    if (!bitmap.isNull()) bitmaps.push_back(&bitmap);
  }
  return bitmaps;
}

// The most pixels across; the first of equal ones.
QImage* Widest(const std::vector<QImage*>& bitmaps) {
  QImage* widest = nullptr;
  for (QImage* bitmap : bitmaps) {
    if (widest == nullptr || bitmap->width() > widest->width()) widest = bitmap;
  }
  return widest;
}

// The point size of an image: its own bitmap's pixels over their device ratio.
QSizeF PointSize(const NamedImage& image) {
  // A bitmap 64 pixels wide with a device ratio of 2 measures 32 points.
  if (!image.image.isNull()) return image.image.deviceIndependentSize();
  for (const QImage& bitmap : image.representations) {
    if (!bitmap.isNull()) return bitmap.deviceIndependentSize();
  }
  return {};
}

// Linear from a at t = 0 to b at t = 1, so Mix(0.5, 1.0, 0.5) is 0.75; t is not clamped.
double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

void RegisterCursorImages() {
  for (const std::string_view name : CanvasCursorImageNames()) {
    // The size is passed along because a string_view need not end in a null character.
    const QString base = QStringLiteral(":/cursors/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    NamedImage image;
    image.image = QImage(base + QStringLiteral(".png"));
    if (image.image.isNull()) continue;
    QImage twice(base + QStringLiteral("@2x.png"));
    if (!twice.isNull()) {
      // With this ratio a bitmap of twice the pixels measures the same in points as the 1x one.
      twice.setDevicePixelRatio(2.0);
      image.representations.push_back(twice);
    }
    RegisterImage(std::string(name), image);
  }
}

std::optional<QCursor> CanvasCursorFromName(const std::string& name, ToolDelegate& delegate) {
  // A ratio of exactly 1.5 still counts as low resolution.
  const bool highResolution =
      EnvironmentValues::Test(kFake2xCursorsVariable) || delegate.canvas().devicePixelRatioF() > 1.5;
  return CanvasCursorFromName(name, highResolution);
}

std::optional<QCursor> CanvasCursorFromName(const std::string& name, bool highResolution) {
  const std::optional<ECanvasCursor> id = FromString(name);
  if (!id) return std::nullopt;
  const CanvasCursorSource source = SourceOfCanvasCursor(*id);
  switch (source.kind) {
    case CanvasCursorSource::Kind::None: return std::nullopt;
    case CanvasCursorSource::Kind::Standard: return QCursor(ShapeOf(source.standard));
    case CanvasCursorSource::Kind::Image: break;
  }
  const CursorHotSpot hotSpot = HotSpotOfImageName(source.imageName);
  const std::shared_ptr<const QCursor> cursor =
      CachedCursor::Shared().ImageCursor(std::string(source.imageName), hotSpot.x, hotSpot.y, highResolution);
  if (!cursor) return std::nullopt;
  return *cursor;
}

CachedCursor& CachedCursor::Shared() {
  static CachedCursor cache;
  return cache;
}

std::shared_ptr<const QCursor> CachedCursor::ImageCursor(const std::string& imageName, int x, int y,
                                                         bool highResolution) {
  // The hot spot and resolution are part of the key because both are fixed in a finished cursor.
  const Key key{x, y, highResolution, imageName};
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_cursors.find(key);
    if (it != m_cursors.end()) return it->second;
  }
  // Made without the lock held: two callers may make one cursor, the later store wins.
  std::optional<NamedImage> image = ImageNamed(imageName);
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Counts a lookup that finds no image too; a request met from the cache has returned before
    // this.
    ++m_imagesLoaded;
  }
  if (!image) return nullptr;
  QImage chosen = image->image;
  if (highResolution) {
    if (EnvironmentValues::Test(kColourize2xCursorsVariable) && !Bitmaps(*image).empty()) {
      ColourizeBestBitmapRep(*image);
      // The shared image stays tinted.
      RegisterImage(imageName, *image);
    }
    // The list is a temporary, but the bitmap it points to belongs to the local image and outlives
    // it.
    if (const QImage* widest = Widest(Bitmaps(*image))) {
      const QSizeF points = PointSize(*image);
      chosen = *widest;
      // Keeps the cursor at the image's point size whatever ratio the bitmap carries: 64 pixels
      // for 32 points gives 2. An image without a width would give a division by zero, hence the
      // test.
      if (points.width() > 0) chosen.setDevicePixelRatio(widest->width() / points.width());
    }
  }
  if (chosen.isNull()) return nullptr;
  auto cursor = std::make_shared<const QCursor>(QPixmap::fromImage(chosen), x, y);
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_cursors[key] = cursor;
  return cursor;
}

std::size_t CachedCursor::imagesLoaded() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_imagesLoaded;
}

// Cursors already handed out live on through their shared pointers.
void CachedCursor::clear() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_cursors.clear();
  m_imagesLoaded = 0;
}

void ColourizeBestBitmapRep(NamedImage& image) {
  QImage* widest = Widest(Bitmaps(image));
  if (widest == nullptr) return;
  const qreal ratio = widest->devicePixelRatio();
  // In this format a pixel can be read as a QRgb whose colours are not multiplied by alpha, so the
  // tint can leave alpha alone.
  QImage tinted = widest->convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < tinted.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
    for (int x = 0; x < tinted.width(); ++x) {
      const QRgb pixel = line[x];
      const double grey = qGray(pixel) / 255.0;
      // Half red at black, red at middle grey, red half mixed with white at white.
      double red = 1.0, green = 0.0, blue = 0.0;
      if (grey < 0.5) {
        red = Mix(0.5, 1.0, grey / 0.5);
      } else {
        green = blue = Mix(0.0, 0.5, (grey - 0.5) / 0.5);
      }
      // Adding 0.5 before the cast rounds to the nearest value: black becomes (128, 0, 0) and
      // white (255, 128, 128).
      line[x] = qRgba(static_cast<int>(red * 255 + 0.5), static_cast<int>(green * 255 + 0.5),
                      static_cast<int>(blue * 255 + 0.5), qAlpha(pixel));
    }
  }
  tinted.setDevicePixelRatio(ratio);
  *widest = tinted;
}
