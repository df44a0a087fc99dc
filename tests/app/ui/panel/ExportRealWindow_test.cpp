// The application's main road in a window on the screen: a drawing file opened with File >
// Open becomes machine files from the Export tab, which our own readers decode again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportTabState.h"
#include "document/DocumentFile.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "ui/controls/ActionBridge.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

namespace export_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
namespace SF = KyvSoftware::StitchFormats;
using namespace RealWindow;

// Result of reading one machine file back. While read is false the file could not be opened or
// loaded and the other fields keep their zeros; with read true and stitches at 0, the box is still
// all zeros and says nothing about position.
struct Decoded {
  bool read = false;
  std::size_t stitches = 0;
  std::size_t colourChanges = 0;
  std::size_t colours = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // of the normal stitches
};

// A machine file read back with our reader of its format.
Decoded Decode(const QString& path, SF::Format format) {
  Decoded decoded;
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (file == nullptr) return decoded;
  KyvSoftware::Archivers::FileStreamRW<> stream(file, true);
  KyvSoftware::CSimpleDesign design;
  SF::DesignInfo info;
  // Leaving here keeps read false, so a caller can tell a file that failed to load from one that
  // loaded with no stitches.
  if (SF::Load(design, stream, 1, format, {}, info) != SF::kStatusOk) return decoded;
  decoded.read = true;
  decoded.colours = design.GetColourCount();
  // The first normal stitch seeds the box. Starting from the zeros instead would pull the origin
  // in: stitches from x 40 to 160 would measure 160 wide, not 120.
  bool first = true;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const KyvSoftware::CAbsStitch stitch = reader->GetCurrentItem();
    // Counted before the filter below, which drops every type but normal stitches, so colour
    // changes are tallied yet neither add to the stitch count nor stretch the box.
    if (stitch.type == KyvSoftware::kAbsStitchColourChange) ++decoded.colourChanges;
    if (stitch.type != KyvSoftware::kAbsStitchNormal) continue;
    ++decoded.stitches;
    const int x = stitch.position.x, y = stitch.position.y;
    if (first) {
      decoded.left = decoded.right = x;
      decoded.top = decoded.bottom = y;
      first = false;
    }
    decoded.left = std::min(decoded.left, x);
    decoded.right = std::max(decoded.right, x);
    decoded.top = std::min(decoded.top, y);
    decoded.bottom = std::max(decoded.bottom, y);
  }
  return decoded;
}

// Finds an item by the action name routed through it, not by its visible text. Only the menu's own
// items are searched, not those of submenus; null when none matches.
QAction* FileMenuItem(DocumentWindow& window, const std::string& action) {
  for (QAction* item : window.FileMenu()->actions()) {
    if (RoutedActionName(item) == action) return item;
  }
  return nullptr;
}

TEST(ExportRealWindow, AnOpenedDrawingIsSavedAsDSTAndPESFromTheExportTab) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  QtScheduler scheduler;
  // The scheduler is a local of this test, so the pointer is taken back at the end, after the
  // documents are closed.
  Runtime::SetMainScheduler(&scheduler);
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());

  // The red filled square and the blue line, written as a drawing file.
  const QString path = folder.filePath(QStringLiteral("square.fyx"));
  {
    // This root lives only in this block: what is exported later can come only from the bytes
    // written to the file.
    RI::CRoot root;
    RI::ExportTesting::AddRedSquareAndBlueLine(root);
    RI::SaveLXFFSource source;
    source.documentSize = KyvSoftware::CommonTypes::SizeI{1000, 1000};
    source.root = &root;
    KyvSoftware::Archivers::MemoryStreamRW<> out;
    ASSERT_FALSE(RI::SaveLXFFV1(out, source));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const auto& bytes = out.Bytes();
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }

  {
    AppDelegate delegate;
    // The chain is built anew at each call, so it follows whichever document is current. The
    // document's targets come ahead of the delegate's, and with no document the delegate's stands
    // alone.
    SetApplicationChain([&delegate] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = delegate.currentDocument()) chain = document->ResponderTargets();
      chain.push_back(delegate.actionTarget());
      return chain;
    });
    DocumentController& controller = delegate.documentController();
    // The window the application starts with, then File > Open.
    controller.NewDocument();
    // The scripted answer has to be in place before the menu item is triggered, since the open
    // dialog takes its files from it.
    dialogs.filesToOpen = {path};
    QAction* open = FileMenuItem(*static_cast<DocumentWindow*>(delegate.currentDocument()->Window()), "openDocument:");
    ASSERT_NE(open, nullptr);
    open->trigger();
    // Asked for again after opening, because the current document need not be the one NewDocument
    // made.
    auto* document = dynamic_cast<Document*>(delegate.currentDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->FilePath(), path);
    EXPECT_TRUE(dialogs.alerts.empty());
    DocumentWindow& window = *document->Window();
    document->Window()->resize(1100, 760);
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("export-opened-drawing.png"), "PNG"));

    // The Export tab, filled embroidery.
    ControlPanel& panel = *document->controlPanel();
    QTabWidget& tabs = *panel.tabView();
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(ControlPanel::kExportTabIndex).center());
    ASSERT_EQ(tabs.currentIndex(), ControlPanel::kExportTabIndex);
    auto* filled = panel.view()->findChild<QRadioButton*>("exportEmbroideryFilledIsEnabled");
    ASSERT_NE(filled, nullptr);
    // Clicked near the left edge, on the button's indicator: a radio button ignores clicks beyond
    // its indicator and label, and the middle of a wide one may lie there.
    QTest::mouseClick(filled, Qt::LeftButton, {}, QPoint(8, filled->height() / 2));
    ASSERT_EQ(panel.ets().mode(), RI::EExportMode::EmbroideryFilled);
    ASSERT_TRUE(WaitForExportRun(panel.ets()));
    ASSERT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();
    auto* exportButton = panel.view()->findChild<QPushButton*>("exportButton");
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(exportButton->isEnabled());
    ProcessEvents(200);
    const QImage shot = CaptureWindow(window);
    ASSERT_TRUE(shot.save(ScreenshotPath("export-tab-preview.png"), "PNG"));
    // The preview of the stitches stands where the square is drawn: red thread.
    LXView& canvas = *document->mainView();
    // The drawing point (60, 60) goes to view, then widget, then window coordinates, and last to
    // image pixels: at a device pixel ratio of 2, window point (300, 200) is read at pixel (600,
    // 400).
    const KyvSoftware::Tools::PointF view = canvas.toolDelegate()->ConvertDocToView({60, 60});
    const QPoint inWindow = canvas.mapTo(&window, canvas.viewToWidget({view.x, view.y}).toPoint());
    const QColor thread = shot.pixelColor(inWindow * shot.devicePixelRatio());
    // Red must lead both other channels by more than 60, so white, grey or black, whose channels
    // are equal, cannot pass as thread.
    EXPECT_TRUE(thread.red() > thread.green() + 60 && thread.red() > thread.blue() + 60) << thread.name().toStdString();

    // Saved as DST, then as PES.
    const QTemporaryDir output;
    dialogs.saveIntoFolder = output.path();
    struct Save {
      const char* title;
      const char* name;
      SF::Format format;
    };
    // The order matters below: the final status text names the second save, and the folder checks
    // tell the first from the next.
    const Save saves[] = {{"Tajima (.dst)", "square.dst", SF::kFormatDST},
                          {"Brother / Baby Lock / Bernina (.pes)", "square.pes", SF::kFormatPES}};
    for (const Save& save : saves) {
      SCOPED_TRACE(save.name);
      // Runs while the save panel is up and picks the format by its title. A failed assertion
      // inside leaves only this lambda, not the test.
      dialogs.whileSaving = [&save](ISavePanel&, QWidget* accessory) {
        auto* popup = accessory->findChild<QComboBox*>("extensions");
        ASSERT_NE(popup, nullptr);
        const int index = popup->findText(save.title);
        ASSERT_GE(index, 0);
        popup->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit popup->activated(index);
      };
      QTest::mouseClick(exportButton, Qt::LeftButton);
      EXPECT_TRUE(dialogs.alerts.empty());
      const QString written = output.filePath(save.name);
      ASSERT_TRUE(QFile::exists(written));
      const Decoded decoded = Decode(written, save.format);
      ASSERT_TRUE(decoded.read);
      EXPECT_GT(decoded.stitches, 100u);
      // Red, then blue.
      EXPECT_GE(decoded.colourChanges, 1u);
      // Checked for PES alone, as DST carries no thread colours.
      if (save.format == SF::kFormatPES) {
        EXPECT_EQ(decoded.colours, 2u);
      }
      // Within the drawing: 120 wide and 170 high with half the line's width beyond.
      const int width = decoded.right - decoded.left, height = decoded.bottom - decoded.top;
      // Measured between the outermost normal stitches, so jumps do not count towards the size.
      EXPECT_GE(width, 100);
      EXPECT_LE(width, 130);
      EXPECT_GE(height, 150);
      EXPECT_LE(height, 180);
    }
    EXPECT_EQ(panel.exportStatusText(), "Saved square.pes.");
    // The first export went beside the drawing, the next where the first went.
    ASSERT_EQ(dialogs.saveChooserFolders.size(), 2u);
    EXPECT_EQ(dialogs.saveChooserFolders[0], folder.path());
    EXPECT_EQ(dialogs.saveChooserFolders[1], output.path());
    EXPECT_EQ(dialogs.saveChooserNames[0], "square.fyx");

    controller.CloseAllDocuments();
    ProcessEvents();
    // The chain's lambda refers to the delegate, which ends with this block, so it is dropped
    // first.
    SetApplicationChain({});
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace export_real_window_test
