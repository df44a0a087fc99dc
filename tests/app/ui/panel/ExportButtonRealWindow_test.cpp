// Export… in view in every mode of the Export tab, in a window on the screen at its
// default size, without scrolling. Under Xvfb the screenshots go to
// build/screenshots/xvfb/.
#include <gtest/gtest.h>

#include <memory>

#include <QPushButton>
#include <QRegion>
#include <QTabWidget>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportTabState.h"
#include "document/IDocument.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_button_real_window_test {

namespace {

using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;
namespace RI = KyvSoftware::RorodIdev;

// Opens a real window at its default size, goes through the modes of the Export tab and checks
// that the export button is enabled and wholly in view in each. The drawing gets content first,
// and every mode's export run is awaited before the button is examined. The application's action
// chain and the main scheduler are set for the test and taken back at its end.
TEST(ExportButtonRealWindow, ExportShowsAtTheDefaultSizeInEveryMode) {
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  // The chain is worked out on each request, so it follows the current document and is empty when
  // there is none.
  SetApplicationChain([&controller] {
    std::vector<Runtime::IActionTarget*> chain;
    if (DocumentBase* document = controller.CurrentDocument()) chain = document->ResponderTargets();
    return chain;
  });
  auto* document = static_cast<Document*>(controller.NewDocument());
  RI::ExportTesting::AddRedSquareAndBlueLine(*document->pdDoc()->RootNode()->Get());
  DocumentWindow& window = *document->Window();
  ASSERT_TRUE(ShowAndWait(window));
  // The offscreen platform's screen is narrower than the default size.
  window.resize(DocumentWindow::kDefaultSize);
  ProcessEvents(100);
  ASSERT_EQ(window.size(), DocumentWindow::kDefaultSize);
  ControlPanel& panel = *document->controlPanel();
  RealWindow::ClickTab(*panel.tabView(), ControlPanel::kExportTabIndex);
  auto* exportButton = panel.view()->findChild<QPushButton*>("exportButton");
  ASSERT_NE(exportButton, nullptr);

  // Each mode key doubles as the object name of its radio button.
  for (const char* mode : ExportTabState::kModeKeys) {
    auto* radio = panel.view()->findChild<QWidget*>(mode);
    ASSERT_NE(radio, nullptr) << mode;
    // Clicks near the left edge, where the radio's indicator is, because the widget may be wider
    // than its label.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    ASSERT_TRUE(WaitForExportRun(panel.ets()));
    ProcessEvents(100);
    // Whole, inside the window, and not clipped by the panel's scrolling.
    EXPECT_TRUE(exportButton->isVisible()) << mode;
    // isVisible stays true for a button scrolled partly out of view, so the unclipped region is
    // compared with the full rectangle.
    EXPECT_EQ(exportButton->visibleRegion().boundingRect(), exportButton->rect()) << mode;
    const QRect inWindow(exportButton->mapTo(&window, QPoint(0, 0)), exportButton->size());
    EXPECT_TRUE(window.rect().contains(inWindow)) << mode;
    // On failure the status text tells why the export is not available.
    EXPECT_TRUE(exportButton->isEnabled()) << mode << ": " << panel.exportStatusText().toStdString();
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath(QStringLiteral("export-button-%1.png").arg(mode)), "PNG"));
  }

  controller.CloseAllDocuments();
  // The chain's function refers to the local controller, so it must not outlast this test.
  SetApplicationChain({});
  ProcessEvents();
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace export_button_real_window_test
