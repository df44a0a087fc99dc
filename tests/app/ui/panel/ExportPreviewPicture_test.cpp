#include "ui/panel/ExportPreviewPicture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QColorSpace>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include "graphics/ColourMap32bit.h"
#include "ui/controls/BitmapImageRep.h"

namespace export_preview_picture_test {

namespace {

using KyvSoftware::CommonTypes::RectF;
using Map = KyvSoftware::Graphics::CColourMap32bit;

// width x height premultiplied pixels in many colours, opaque, half covered and clear, so
// that each of the filter's taps counts.
std::shared_ptr<Map> Stitches(int width, int height) {
  auto map = std::make_shared<Map>(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0u);
  *map->ImplData().premultiplied = true;
  std::uint32_t* pixels = map->GetData();
  std::uint32_t state = 12345;
  for (int i = 0; i < width * height; ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t alpha = (state >> 30) == 0 ? 0 : (state >> 30) == 1 ? 128 : 255;
    const auto channel = [&](int shift) { return ((state >> shift) & 0xFF) * alpha / 255; };
    pixels[i] = alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
  }
  return map;
}

// The canvas's pass as it sets itself up: device ratio, scroll position, bounds scale
// along each axis, bounds origin, then the drawing area's centre.
struct View {
  const char* name;
  double ratio;
  double scrollX, scrollY;
  double scaleX, scaleY;
  double originX, originY;
};

constexpr int kWidth = 480, kHeight = 609;
constexpr std::uint32_t kBackground = 0xFFE8EEF4u;

// How the canvas showed the preview before any was kept: converted and painted at once.
void PaintAtOnce(cairo_t* cr, const std::shared_ptr<Map>& map, const RectF& rect) {
  const QImage picture = KyvSoftware::MakeBitmapImageRepOnCm32(map, KyvSoftware::EBitmapImageRepColorspace::sRGB);
  QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.bits(), CAIRO_FORMAT_ARGB32, pixels.width(),
                                                                 pixels.height(), static_cast<int>(pixels.bytesPerLine()));
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
  cairo_translate(cr, rect.x, rect.y);
  cairo_scale(cr, rect.width / pixels.width(), rect.height / pixels.height());
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

// A pass over the whole canvas with the preview painted by the picture, or at once.
QImage Pass(const View& view, const std::shared_ptr<Map>& map, const RectF& rect, ExportPreviewPicture* picture) {
  const int width = static_cast<int>(kWidth * view.ratio), height = static_cast<int>(kHeight * view.ratio);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(kBackground);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, width, height,
                                                                 static_cast<int>(image.bytesPerLine()));
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  cairo_scale(cr, view.ratio, view.ratio);
  cairo_translate(cr, -view.scrollX, -view.scrollY);
  cairo_scale(cr, view.scaleX, view.scaleY);
  cairo_translate(cr, -view.originX, -view.originY);
  cairo_translate(cr, 4200, 12200);
  if (picture != nullptr) {
    picture->draw(cr, map, rect);
  } else {
    PaintAtOnce(cr, map, rect);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return image;
}

// Until the picture asks for a repaint.
bool WaitForRedraw(const int& redraws, int before) {
  QElapsedTimer timer;
  timer.start();
  while (redraws == before && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return redraws != before;
}

TEST(ExportPreviewPicture, APreviewShownLargeIsPaintedAtOnce) {
  int redraws = 0;
  ExportPreviewPicture picture([&redraws] { ++redraws; });
  const auto map = Stitches(240, 160);
  const RectF rect{-2000, -1300, 480, 320};
  const View view{"one pixel a unit", 1, 40.5, 30.25, 1, 1, 0, 0};
  EXPECT_EQ(Pass(view, map, rect, &picture), Pass(view, map, rect, nullptr));
  EXPECT_FALSE(picture.settling());
  EXPECT_EQ(picture.settledPicturesMade(), 0);
}

TEST(ExportPreviewPicture, APreviewShownSmallSettlesOnThePixelsOfPaintingItAtOnce) {
  int redraws = 0;
  ExportPreviewPicture picture([&redraws] { ++redraws; });
  const auto map = Stitches(2193, 6134);
  const RectF rect{-406.963684f, -307.000092f, 4384.92725f, 12265};
  // Shown small, moved by whole pixels and by fractions, at another zoom, at twice the
  // pixels.
  const View views[] = {
      {"fit", 1, 0, 605, 0.0508363, 0.0508363, 0, 0},
      {"moved by whole pixels", 1, 0, 617, 0.0508363, 0.0508363, 0, 0},
      {"zoomed in", 1, 715, 2777, 0.2142856997535342, 0.21428570856813525, 0, 0},
      {"zoomed in and moved", 1, 738, 2777, 0.2142856997535342, 0.21428570856813525, 0, 0},
      {"moved again", 1, 738, 2814, 0.2142856997535342, 0.21428570856813525, 0, 0},
      {"and again", 1, 761, 2851, 0.2142856997535342, 0.21428570856813525, 0, 0},
      {"another zoom, another origin", 1, 129, 1155, 0.0878451, 0.0878451, 0.25, -0.75},
      {"twice the pixels", 2, 738, 2777, 0.2142856997535342, 0.21428570856813525, 0, 0},
  };
  const View* last = nullptr;
  QImage lastShown;
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    const QImage atOnce = Pass(view, map, rect, nullptr);
    const int before = redraws;
    const QImage moving = Pass(view, map, rect, &picture);
    EXPECT_TRUE(picture.settling());
    // Moved by whole pixels at the same zoom: until it settles, what was shown is shown
    // moved along, pixel for pixel.
    if (last != nullptr && last->ratio == view.ratio && last->scaleX == view.scaleX && last->scaleY == view.scaleY &&
        last->originX == view.originX && last->originY == view.originY) {
      const int dx = static_cast<int>(view.scrollX - last->scrollX), dy = static_cast<int>(view.scrollY - last->scrollY);
      int different = 0;
      for (int y = std::max(0, -dy); y < moving.height() && y + dy < moving.height(); ++y) {
        for (int x = std::max(0, -dx); x < moving.width() && x + dx < moving.width(); ++x) {
          different += moving.pixel(x, y) != lastShown.pixel(x + dx, y + dy) ? 1 : 0;
        }
      }
      EXPECT_EQ(different, 0);
    }
    ASSERT_TRUE(WaitForRedraw(redraws, before));
    lastShown = Pass(view, map, rect, &picture);
    EXPECT_EQ(lastShown, atOnce);
    EXPECT_FALSE(picture.settling());
    last = &view;
  }
  EXPECT_EQ(picture.settledPicturesMade(), 8);
  // Shown again where it was settled: copied, nothing made.
  EXPECT_EQ(Pass(views[7], map, rect, &picture), Pass(views[7], map, rect, nullptr));
  EXPECT_EQ(picture.settledPicturesMade(), 8);
}

TEST(ExportPreviewPicture, ThePixelsAreConvertedOncePerPreviewAndGoWithIt) {
  ExportPreviewPicture picture({});
  auto map = Stitches(240, 160);
  const RectF rect{0, 0, 480, 320};
  const View view{"one pixel a unit", 1, 0, 0, 1, 1, 0, 0};
  Pass(view, map, rect, &picture);
  ASSERT_FALSE(picture.pixels().isNull());
  const qint64 converted = picture.pixels().cacheKey();
  Pass(view, map, rect, &picture);
  EXPECT_EQ(picture.pixels().cacheKey(), converted);
  // Pixels red in the lowest byte come out as Cairo's native ARGB.
  map->GetData()[0] = 0xFF0000FFu;
  auto other = std::make_shared<Map>(*map);
  Pass(view, other, rect, &picture);
  EXPECT_NE(picture.pixels().cacheKey(), converted);
  EXPECT_EQ(picture.pixels().pixel(0, 0), 0xFFFF0000u);
  picture.releaseIfGone();
  EXPECT_FALSE(picture.pixels().isNull()) << "the preview is still held";
  other.reset();
  picture.releaseIfGone();
  EXPECT_TRUE(picture.pixels().isNull());
}

// A preview's pixels run to hundreds of megabytes, which take a while to give back: once
// let go they are freed on the preview's own thread, not on the window's.
TEST(ExportPreviewPicture, PixelsLetGoAreFreedOnThePreviewsThread) {
  struct Freed {
    std::mutex lock;
    std::condition_variable done;
    std::optional<std::thread::id> on;
    std::vector<std::uint32_t> bytes = std::vector<std::uint32_t>(240 * 160, 0xFF336699u);
  };
  const auto freed = std::make_shared<Freed>();
  ExportPreviewPicture picture({});
  const auto map = Stitches(240, 160);
  {
    // The converted pixels over a buffer that tells where it was let go.
    const QImage converted(
        reinterpret_cast<const uchar*>(freed->bytes.data()), 240, 160, 240 * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
          auto* f = static_cast<Freed*>(info);
          {
            const std::lock_guard<std::mutex> guard(f->lock);
            f->on = std::this_thread::get_id();
          }
          f->done.notify_all();
        },
        freed.get());
    QImage image(480, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, 480, 320, static_cast<int>(image.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    picture.draw(cr, map, RectF{0, 0, 480, 320}, &converted);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    ASSERT_EQ(picture.pixels().cacheKey(), converted.cacheKey());
  }
  {
    const std::lock_guard<std::mutex> guard(freed->lock);
    EXPECT_FALSE(freed->on.has_value()) << "the preview still shows them";
  }
  picture.release();
  EXPECT_TRUE(picture.pixels().isNull());
  std::unique_lock<std::mutex> guard(freed->lock);
  ASSERT_TRUE(freed->done.wait_for(guard, std::chrono::seconds(10), [&] { return freed->on.has_value(); }));
  EXPECT_NE(*freed->on, std::this_thread::get_id());
}

TEST(ExportPreviewPicture, ConvertedPixelsAreQtsConversionOfTheWholePicture) {
  // Pictures of many rows go strip by strip; any height, width and kind of alpha.
  const struct {
    int width, height;
    bool premultiplied;
  } kCases[] = {{480, 609, true}, {480, 609, false}, {1000, 131, true}, {70000, 2, false}, {255, 1, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    auto map = Stitches(c.width, c.height);
    *map->ImplData().premultiplied = c.premultiplied;
    const QImage whole = KyvSoftware::MakeBitmapImageRepOnCm32(map, KyvSoftware::EBitmapImageRepColorspace::sRGB)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage converted = ExportPreviewPicture::ConvertedPixels(map);
    ASSERT_EQ(converted.size(), whole.size());
    EXPECT_EQ(converted.format(), whole.format());
    EXPECT_EQ(converted.colorSpace(), whole.colorSpace());
    bool same = true;
    for (int y = 0; y < whole.height() && same; ++y)
      same = std::equal(whole.constScanLine(y), whole.constScanLine(y) + 4 * whole.width(), converted.constScanLine(y));
    EXPECT_TRUE(same);
  }
}

}  // namespace

}  // namespace export_preview_picture_test
