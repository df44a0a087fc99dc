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
#include <QMouseEvent>
#include <QCursor>
#include <QPixmap>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/Preferences.h"
#include "document/IBitmap.h"
#include "document/IProperties.h"
#include "graphics/PictureCodecs.h"
#include "ui/canvas/LXRulerView.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/controls/ViewColors.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_real_window_test {

namespace {

using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

using namespace CanvasTesting;
using KyvSoftware::RorodIdev::Preferences;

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

namespace {

TEST(CanvasRealWindow, TheRulersMeasureTheDrawingAndFollowTheMouse) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  auto* document = static_cast<Document*>(controller.NewDocument());
  ASSERT_NE(document, nullptr);
  document->pdDoc()->Properties()->SetDocumentSize({1000, 1000});
  DocumentWindow& window = *document->Window();
  window.resize(1000, 700);
  ASSERT_TRUE(ShowAndWait(window));
  g_ntfyLXViewDocSizeDidChange.Notify(document);
  window.activateWindow();
  document->WindowDidBecomeMain();
  ProcessEvents(200);
  LXView& canvas = *document->mainView();
  LXScrollView& scrollView = *canvas.enclosingScrollView();
  ASSERT_TRUE(scrollView.rulersVisible());
  LXRulerView& horizontal = *scrollView.horizontalRulerView();
  LXRulerView& vertical = *scrollView.verticalRulerView();

  // The mouse over the drawing's centre, as a user moves it there.
  const KyvSoftware::Tools::PointF centre = canvas.toolDelegate()->ConvertDocToView({0, 0});
  const QPoint atCentre = canvas.viewToWidget({centre.x, centre.y}).toPoint() + QPoint(7, 5);
  QCursor::setPos(canvas.mapToGlobal(atCentre));
  QMouseEvent move(QEvent::MouseMove, QPointF(atCentre), QPointF(canvas.mapToGlobal(atCentre)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&canvas, &move);
  ProcessEvents(200);

  const QImage shot = CaptureWindow(window);
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(ScreenshotPath("canvas-rulers.png"), "PNG"));
  const auto pixel = [&](QWidget& widget, QPoint at) {
    return shot.pixelColor(widget.mapTo(&window, at) * shot.devicePixelRatio());
  };
  // The long zero ticks at the drawing's centre, in the ruler's grey.
  const QPoint zero = canvas.mapTo(&window, canvas.viewToWidget({centre.x, centre.y}).toPoint());
  // A tick between two pixel rows is shared between them at half its grey.
  const auto isTick = [](const QColor& colour) { return colour.lightness() < 200; };
  const int zeroX = horizontal.mapFrom(&window, zero).x();
  const int zeroY = vertical.mapFrom(&window, zero).y();
  EXPECT_TRUE(isTick(pixel(horizontal, {zeroX, 7})) || isTick(pixel(horizontal, {zeroX - 1, 7})) ||
              isTick(pixel(horizontal, {zeroX + 1, 7})));
  EXPECT_TRUE(isTick(pixel(vertical, {7, zeroY})) || isTick(pixel(vertical, {7, zeroY - 1})) ||
              isTick(pixel(vertical, {7, zeroY + 1})));
  // The mouse lines, black, where the mouse is.
  ASSERT_TRUE(horizontal.rulerlineLocation().has_value());
  const int lineX = static_cast<int>(*horizontal.rulerlineLocation());
  const int lineY = static_cast<int>(*vertical.rulerlineLocation());
  EXPECT_EQ(lineX, horizontal.mapFrom(&window, canvas.mapTo(&window, atCentre)).x());
  EXPECT_LT(pixel(horizontal, {lineX, horizontal.height() - 3}).lightness(), 30);
  EXPECT_LT(pixel(vertical, {vertical.width() - 3, lineY}).lightness(), 30);

  controller.CloseAllDocuments();
  ProcessEvents();
}

}  // namespace

}  // namespace canvas_real_window_test
