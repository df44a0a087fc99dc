// The sample drawings of examples/ opened in a window as a user opens them: each shows
// unedited and without a complaint, its drawing fitted on the canvas (screenshots
// example-<name>.png in build/screenshots/xvfb/ under Xvfb, in build/screenshots/
// offscreen).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/Preferences.h"
#include "ui/controls/ViewColors.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace examples_real_window_test {

namespace {

using namespace CanvasTesting;
using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;
using KyvSoftware::RorodIdev::Preferences;

TEST(ExamplesRealWindow, EachSampleDrawingOpensAndShowsItsDrawing) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  const QColor area = ToQColor(Preferences::kCanvasColorDefault);
  // A document point of each drawing, off the grid lines, and the colour it shows there.
  const struct {
    const char* name;
    float x, y;
    QColor shown;
  } cases[] = {
      {"flower", 20, -150, Rgb(0xFFF6C431)},     // the flower's centre
      {"lettering", -440, 50, Rgb(0xFFD84315)},  // the frame's left side
      {"picture", -150, -350, QColor()},          // the sky of the picture, at the fade
      {"picture", 250, -250, Rgb(0xFFF9A825)},    // the traced sun over it, between grid lines
  };
  DocumentController controller([] { return std::make_unique<Document>(); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QStringLiteral(FYX_EXAMPLES_DIR "/%1.fyx").arg(QLatin1String(c.name));
    auto* document = static_cast<Document*>(controller.OpenDocument(path));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsDocumentEdited());
    DocumentWindow& window = *document->Window();
    LXView& canvas = *document->mainView();
    ASSERT_TRUE(ShowAndWait(window));
    const QImage shot = CaptureWindow(window);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(ScreenshotPath(QStringLiteral("example-%1.png").arg(QLatin1String(c.name))), "PNG"));

    const KyvSoftware::Tools::PointF view = canvas.toolDelegate()->ConvertDocToView({c.x, c.y});
    const QPoint inWindow = canvas.mapTo(&window, canvas.viewToWidget({view.x, view.y}).toPoint());
    const QColor pixel = shot.pixelColor(inWindow * shot.devicePixelRatio());
    // The sky, 0xBFE3F5, at the new window's fade of 50 %.
    const QColor expected = c.shown.isValid()
                                ? c.shown
                                : QColor((0xBF + area.red() + 1) / 2, (0xE3 + area.green() + 1) / 2,
                                         (0xF5 + area.blue() + 1) / 2);
    EXPECT_TRUE(Near(pixel, expected, 3)) << pixel.name().toStdString() << " for " << expected.name().toStdString();
    controller.CloseAllDocuments();
    ProcessEvents();
  }
  EXPECT_TRUE(dialogs.alerts.empty());
}

}  // namespace

}  // namespace examples_real_window_test
