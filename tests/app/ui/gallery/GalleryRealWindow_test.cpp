// The design gallery the program ships, the preferences window and the flat object list on
// the screen, with the real event loop's timers: under Xvfb captured from the X server
// (build/screenshots/xvfb/), under the offscreen platform from Qt's own backing store.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "app/ui/TestSupport.h"
#include "core/Preferences.h"
#include "core/Scheduler.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/gallery/Browser.h"
#include "ui/gallery/DesignGallery.h"
#include "ui/objecttree/QuickFilmstrip.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/PreferencesSheet.h"

namespace gallery_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// Polls the event loop for up to five seconds until the platform says the native window is
// exposed; windowHandle() is null until the widget has one, so it is asked first. The longer run
// afterwards lets the first paint get through before a capture, and the state is read again for
// the result.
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

// As the screen shows it, on top of any other window.
QImage CaptureWindow(QWidget& window) {
  // The screen is read, not the widget, so a window lying above this one would be in the picture.
  window.raise();
  ProcessEvents(50);
  QScreen* screen = window.screen();
  QPixmap shot = screen != nullptr ? screen->grabWindow(window.winId()) : QPixmap();
  // A grab that failed, or whose size is not the window's in device pixels, is replaced by the
  // widget's own rendering: a window of 900 x 560 at a ratio of 2 has to come as 1800 x 1120.
  if (shot.isNull() || shot.size() != window.size() * window.devicePixelRatio()) shot = window.grab();
  return shot.toImage();
}

QString ScreenshotPath(const QString& name) {
  QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  // Captures from the X server get a folder of their own, so that a run on one platform leaves the
  // pictures of the other.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) folder += QStringLiteral("/xvfb");
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// Waits for the staged insert to put the objects in.
bool WaitForObjects(Document& document, std::size_t count) {
  // The wait ends at count objects or more, after three seconds at the latest, but the result asks
  // for exactly count: an insert that puts in too many fails as well.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 3000 && document.pdDoc()->RootNode()->Get()->GetKids().size() < count) ProcessEvents(20);
  return document.pdDoc()->RootNode()->Get()->GetKids().size() == count;
}

TEST(GalleryRealWindow, TheShippedGalleryShowsThumbnailsAndADoubleClickInsertsIntoTheWindow) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  QtScheduler scheduler;
  // The scheduler outlives the inner block, in which everything that may have timers on it is made
  // and closed; the global pointer to it is cleared at the end, before the object goes.
  Runtime::SetMainScheduler(&scheduler);
  SetProgramDataFolder(QStringLiteral(FYX_BUILD_DIR "/app"));
  {
    DocumentController controller([] { return std::make_unique<Document>(); });
    // The factory above makes nothing but Document, which is what allows the static cast.
    auto* document = static_cast<Document*>(controller.NewDocument());
    controller.DocumentWindowBecameMain(*document);
    document->Window()->resize(900, 560);
    ASSERT_TRUE(ShowAndWait(*document->Window()));
    // The chain asks for the current document at each action and holds the controller by
    // reference, so it must be emptied before the controller goes at the end of the block.
    SetApplicationChain([&controller] {
      DocumentBase* current = controller.CurrentDocument();
      return current != nullptr ? current->ResponderTargets() : std::vector<Runtime::IActionTarget*>();
    });
    ASSERT_TRUE(ApplicationRouter().SendAction("insertDesignGallery:"));
    Browser* gallery = Document::getSharedBrowser();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(ShowAndWait(*gallery->window()));
    BrowserCollectionView& view = *gallery->collectionView();
    ASSERT_EQ(view.numberOfSections(), 5);
    // The root's "Sampler" first, under an empty header.
    const QRectF sampler = view.frameForItemAtIndexPath({0, 0});
    const QImage small = CaptureWindow(*gallery->window());
    ASSERT_TRUE(small.save(ScreenshotPath("design-gallery.png"), "PNG"));
    // Something of the drawing shows in the cell, not only the background.
    const QPoint inCell = view.mapTo(gallery->window(), sampler.center().toPoint());
    // The image is in device pixels and the point in logical ones, hence the factor: (50, 40) is
    // read at (100, 80) when the ratio is 2.
    EXPECT_NE(small.pixelColor(inCell * small.devicePixelRatio()), view.palette().color(QPalette::Base));

    // Setting the index from code does not emit activated, which Qt keeps for the user's choice,
    // so the test emits it itself.
    gallery->iconSizePopup()->setCurrentIndex(0);
    emit gallery->iconSizePopup()->activated(0);
    ProcessEvents(100);
    ASSERT_TRUE(CaptureWindow(*gallery->window()).save(ScreenshotPath("design-gallery-largest.png"), "PNG"));

    // The frame is asked for anew, since the other icon size may have moved the cell.
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, view.frameForItemAtIndexPath({0, 0}).center().toPoint());
    // The sampler's three shapes, as one group.
    ASSERT_TRUE(WaitForObjects(*document, 1)) << document->pdDoc()->RootNode()->Get()->GetKids().size();
    EXPECT_EQ(document->pdDoc()->RootNode()->Get()->GetChild(0)->GetKids().size(), 3u);
    EXPECT_TRUE(dialogs.alerts.empty());

    SetApplicationChain({});
    Document::releaseSharedBrowser();
    // The insert counts as a change; the count is cleared first so that closing finds nothing
    // unsaved.
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    ProcessEvents();
  }
  SetProgramDataFolder(std::nullopt);
  Runtime::SetMainScheduler(nullptr);
}

TEST(PreferencesRealWindow, TheWindowShowsTheDefaultsAndAChosenColourIsAnnounced) {
  ScopedMemoryDefaults defaults;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  {
    std::vector<RI::ColorTriple> grids;
    KyvSoftware::CNotifierBucket bucket;
    // The bucket is declared after the vector its observer writes to, and so is destroyed before
    // it.
    bucket.AddObserver([&grids](const RI::Preferences& record) { grids.push_back(record.GridColor()); },
                       RI::g_prefsChangesNotify);
    AppDelegate delegate;
    delegate.preferences();
    auto* sheet = dynamic_cast<PreferencesSheet*>(delegate.preferencesSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ShowAndWait(*sheet));
    const QImage shot = CaptureWindow(*sheet);
    ASSERT_TRUE(shot.save(ScreenshotPath("preferences-window.png"), "PNG"));
    // The canvas well shows the canvas colour.
    KyvColorWell* well = sheet->canvasColorWell();
    const QPoint centre = well->mapTo(sheet, well->rect().center());
    const QColor seen = shot.pixelColor(centre * shot.devicePixelRatio());
    EXPECT_EQ(seen, QColor(230, 245, 255)) << seen.name().toStdString();

    QTest::mouseClick(sheet->gridColorWell(), Qt::LeftButton);
    ASSERT_NE(sheet->gridColorWell()->colorPanel(), nullptr);
    EXPECT_TRUE(ShowAndWait(*sheet->gridColorWell()->colorPanel()));
    // Setting the panel's colour stands for the user's choice; the comparison after it fails on a
    // second announcement as well as on none.
    sheet->gridColorWell()->colorPanel()->setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(grids, std::vector<RI::ColorTriple>{(RI::ColorTriple{255, 0, 0})});
    sheet->gridColorWell()->colorPanel()->close();
    delegate.resetPreferencesSheet();
    ProcessEvents();
  }
  Runtime::SetMainScheduler(nullptr);
}

TEST(QuickFilmstripRealWindow, AClickOnAGroupRowSelectsTheGroupWithItsInside) {
  const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  RI::CRoot& root = *document->RootNode()->Get();
  auto group = std::make_shared<RI::CGroup>();
  group->ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 100, 100), true,
                                                  RI::ExportTesting::kRed));
  group->ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(150, 0, 250, 100), true,
                                                  RI::ExportTesting::kBlue));
  root.ChildAdd(group);
  root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 200, 80, 280), true,
                                                RI::ExportTesting::kBlue));
  QuickFilmstrip list;
  list.setIDocument(document.get());
  QWidget* view = list.view();
  view->resize(260, 200);
  ASSERT_TRUE(ShowAndWait(*view));
  QTableView* table = list.tableView();
  // Row 0 is the group, rows 1 and 2 the paths inside it and row 3 the path beside it, so a click
  // on the group alone must select the first three.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                    table->visualRect(table->model()->index(0, 3)).center());
  ProcessEvents(100);
  EXPECT_EQ(list.selectedRowIndexes(), (std::set<int>{0, 1, 2}));
  const QImage shot = CaptureWindow(*view);
  ASSERT_TRUE(shot.save(ScreenshotPath("flat-object-list.png"), "PNG"));
  // The inner red square's thumbnail in the second column.
  const QRect thumbnail = table->visualRect(table->model()->index(1, 1));
  const QColor seen = shot.pixelColor(table->viewport()->mapTo(view, thumbnail.center()) * shot.devicePixelRatio());
  // Bounds rather than one exact value, so that scaling or blending in the thumbnail does not
  // decide the test.
  EXPECT_GT(seen.red(), 150) << seen.name().toStdString();
  EXPECT_LT(seen.blue(), 100) << seen.name().toStdString();
}

}  // namespace

}  // namespace gallery_real_window_test
