// The canvas in a window on the screen, as a user meets it: under Xvfb the window is
// mapped on an X server and captured from it (screenshots in build/screenshots/xvfb/),
// under the offscreen platform from Qt's own backing store.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>

#include "CanvasTestSupport.h"
#include "TestSupport.h"
#include "core/Preferences.h"
#include "document/IBitmap.h"
#include "graphics/PictureCodecs.h"
#include "ui/Document.h"
#include "ui/DocumentController.h"
#include "ui/DocumentWindow.h"
#include "ui/LXScrollView.h"
#include "ui/ViewColors.h"

namespace canvas_real_window_test {

namespace {

using namespace CanvasTesting;
using KyvSoftware::RorodIdev::Preferences;

// Waits until the window is on the screen and has been painted.
bool ShowAndWait(QWidget& window) {
  window.show();
  window.raise();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 5000 && (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
    ProcessEvents(10);
  }
  ProcessEvents(200);
  return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

// The window as the screen shows it.
QImage CaptureWindow(QWidget& window) {
  QScreen* screen = window.screen();
  QPixmap shot = screen != nullptr ? screen->grabWindow(window.winId()) : QPixmap();
  if (shot.isNull() || shot.size() != window.size() * window.devicePixelRatio()) shot = window.grab();
  return shot.toImage();
}

QString ScreenshotPath(const QString& name) {
  QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  if (QGuiApplication::platformName() == QLatin1String("xcb")) folder += QStringLiteral("/xvfb");
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// The colour of a source over a destination at the opacity.
QColor Over(const QColor& source, const QColor& destination, double opacity) {
  const auto mix = [opacity](int s, int d) { return static_cast<int>(s * opacity + d * (1 - opacity) + 0.5); };
  return QColor(mix(source.red(), destination.red()), mix(source.green(), destination.green()),
                mix(source.blue(), destination.blue()));
}

TEST(CanvasRealWindow, AnOpenedDrawingShowsFittedWithItsPictureAtTheFade) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  // The drawing with its picture, written as a drawing file and opened as a user opens it.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("picture.fyx"));
  {
    Document scratch;
    PutTestDrawing(*scratch.pdDoc());
    // A saved drawing keeps its picture as the file it was loaded from.
    const auto picture = TwoBandPicture();
    const std::vector<std::uint8_t> png =
        KyvSoftware::Graphics::EncodePng(reinterpret_cast<const std::uint8_t*>(picture->GetData()), 400, 200, 0, 0);
    ASSERT_FALSE(scratch.pdDoc()->Bitmap()->SetBitmapFromBytes(png.data(), static_cast<std::uint32_t>(png.size())).error);
    QString reason;
    const std::optional<QByteArray> bytes = scratch.WriteToBytes(reason);
    ASSERT_TRUE(bytes.has_value()) << reason.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(*bytes), bytes->size());
  }
  DocumentController controller([] { return std::make_unique<Document>(); });
  auto* document = static_cast<Document*>(controller.OpenDocument(path));
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->IsDocumentEdited());
  DocumentWindow& window = *document->Window();
  LXView& canvas = *document->mainView();
  ASSERT_TRUE(ShowAndWait(window));
  // The canvas takes the focus (and so the keys) when its window becomes main.
  document->WindowDidBecomeMain();
  EXPECT_EQ(window.focusWidget(), &canvas);

  const QImage shot = CaptureWindow(window);
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(ScreenshotPath("canvas-opened-drawing.png"), "PNG"));

  EXPECT_EQ(canvas.zoomViewMode(), KYVZoomView2::kModeFit);
  EXPECT_FLOAT_EQ(canvas.currentZoom(), std::min((canvas.width() - 1) / 1001.0f, (canvas.height() - 1) / 1001.0f));
  const auto pixel = [&](float x, float y) {
    const KyvSoftware::Tools::PointF view = canvas.toolDelegate()->ConvertDocToView({x, y});
    const QPoint inWindow = canvas.mapTo(&window, canvas.viewToWidget({view.x, view.y}).toPoint());
    return shot.pixelColor(inWindow * shot.devicePixelRatio());
  };
  const QColor area = ToQColor(Preferences::kCanvasColorDefault);
  // The new window's fade, 50 %.
  EXPECT_TRUE(Near(pixel(-450, -150), Over(Rgb(kPictureTop), area, 0.5), 3)) << pixel(-450, -150).name().toStdString();
  EXPECT_TRUE(Near(pixel(450, 150), Over(Rgb(kPictureBottom), area, 0.5), 3)) << pixel(450, 150).name().toStdString();
  EXPECT_TRUE(Near(pixel(-450, -350), area)) << pixel(-450, -350).name().toStdString();
  EXPECT_TRUE(Near(pixel(-350, -450), Rgb(kPathFill))) << pixel(-350, -450).name().toStdString();

  // Zoomed in beyond the area, the scroll bars show and the centre stays in view.
  canvas.zoomPercentOfRealSize(200, true);
  ProcessEvents(200);
  const QImage zoomed = CaptureWindow(window);
  ASSERT_TRUE(zoomed.save(ScreenshotPath("canvas-zoomed.png"), "PNG"));
  ASSERT_NE(canvas.enclosingScrollView(), nullptr);
  EXPECT_TRUE(canvas.enclosingScrollView()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(canvas.enclosingScrollView()->verticalScrollBar()->isVisible());
  const KyvSoftware::Tools::PointF view = canvas.toolDelegate()->ConvertDocToView({-50, -50});
  const QPoint inWindow = canvas.mapTo(&window, canvas.viewToWidget({view.x, view.y}).toPoint());
  EXPECT_TRUE(Near(zoomed.pixelColor(inWindow * zoomed.devicePixelRatio()), Over(Rgb(kPictureTop), area, 0.5), 3));

  controller.CloseAllDocuments();
  ProcessEvents();
}

}  // namespace

}  // namespace canvas_real_window_test
