/*
 * Drives the application delegate through its life: launch, the preferences window, the about
 * panel, image tinting and change announcements. Time moves only when a test advances the manual
 * scheduler, so delayed launch work is checked to the fraction of a second without waiting. The
 * delegate is a local of each test that needs one, and goes before the fixture takes the scheduler
 * away. The named images are reached through free functions and shared by the whole program, so
 * the test that registers one also removes it.
 */
#include "ui/window/AppDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPalette>

#include "app/ui/TestSupport.h"
#include "core/ProductFolder.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/NamedImages.h"

namespace app_delegate_test {

namespace {

// The scheduler is a member, so it exists before the constructor body hands out its address, and
// the destructor body withdraws that address before the member is destroyed. A test must not keep
// a delegate beyond its own body.
class AppDelegateTest : public testing::Test {
 protected:
  AppDelegateTest() { Runtime::SetMainScheduler(&scheduler_); }
  ~AppDelegateTest() override { Runtime::SetMainScheduler(nullptr); }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
};

TEST_F(AppDelegateTest, SharedDelegateLivesWithTheDelegate) {
  EXPECT_EQ(AppDelegate::sharedAppDelegate(), nullptr);
  {
    // The inner scope ends the delegate's life inside the test, so the last check sees the shared
    // pointer back at null.
    AppDelegate delegate;
    EXPECT_EQ(AppDelegate::sharedAppDelegate(), &delegate);
    EXPECT_EQ(DocumentController::SharedDocumentController(), &delegate.documentController());
    EXPECT_EQ(delegate.currentDocument(), nullptr);
  }
  EXPECT_EQ(AppDelegate::sharedAppDelegate(), nullptr);
}

TEST_F(AppDelegateTest, ProductFolderIsMadeHalfASecondAfterLaunching) {
  const QString folder = QDir::home().filePath(Runtime::kProductFolderName);
  // A folder left by an earlier run would fail the check that nothing exists yet at 0.45 s.
  QDir(folder).removeRecursively();
  AppDelegate delegate;
  delegate.applicationDidFinishLaunching();
  // The two steps bracket the delay: at 0.45 s there is neither folder nor stored flag, and at
  // 0.45 + 0.05 = 0.5 s both are there.
  scheduler_.Advance(0.45);
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_FALSE(Runtime::StandardUserDefaults().Get(Runtime::kHasMadeHomeFyxFolderKey).has_value());
  scheduler_.Advance(0.05);
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(*Runtime::StandardUserDefaults().Get(Runtime::kHasMadeHomeFyxFolderKey), Runtime::DefaultsValue(1));
  EXPECT_EQ(scheduler_.Pending(), 1u);  // the update check, at 5 s
}

TEST_F(AppDelegateTest, PreferencesWindowIsMadeOnceThenBroughtToTheFront) {
  AppDelegate delegate;
  // The preferences window of its own is there from the start; another may stand in.
  EXPECT_TRUE(delegate.actionTarget()->RespondsToAction("preferences:"));
  int made = 0;
  // The factory counts its calls, which is how a second window would be noticed.
  delegate.setPreferencesSheetFactory([&made] {
    ++made;
    return std::make_unique<QWidget>();
  });
  ASSERT_TRUE(delegate.actionTarget()->RespondsToAction("preferences:"));
  delegate.actionTarget()->PerformAction("preferences:", nullptr);
  QWidget* sheet = delegate.preferencesSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  // Hidden, not destroyed: the next request has to show this same widget again, with the count
  // still at 1.
  sheet->hide();
  delegate.preferences();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(delegate.preferencesSheet(), sheet);
  EXPECT_TRUE(sheet->isVisible());
}

TEST_F(AppDelegateTest, AboutPanelNamesTheProductWithVersionAndBuild) {
  AppDelegate delegate;
  QMessageBox* box = delegate.showAboutPanel();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("CORVIAN+ FYX\u2122"));
  EXPECT_TRUE(box->text().startsWith(QString::fromUtf8("CORVIAN+ FYX\u2122\nVersion ")));
  EXPECT_TRUE(box->text().contains(QStringLiteral("(%1)").arg(FYX_BUILD_NUMBER_FOR_TESTS)));
  // A second request while the panel is open gives back the same box, not another one.
  EXPECT_EQ(delegate.showAboutPanel(), box);
  box->close();
  ProcessEvents();
}

TEST_F(AppDelegateTest, TemplatizeTintsTheSnapImagesOnce) {
  QImage red(4, 4, QImage::Format_ARGB32);
  // Half transparent on purpose: the tint has to replace the red with the palette's text colour
  // and keep the alpha of 128.
  red.fill(QColor(255, 0, 0, 128));
  RegisterImage("ToolbarSnapToGrid", NamedImage{red, false});
  RemoveImage("ToolbarSnapToLine");
  AppDelegate::templatizeImages();

  const QColor text = QApplication::palette().color(QPalette::Text);
  std::optional<NamedImage> grid = ImageNamed("ToolbarSnapToGrid");
  ASSERT_TRUE(grid.has_value());
  EXPECT_TRUE(grid->isTemplate);
  const QColor pixel = grid->image.pixelColor(1, 1);
  // The tolerances leave room for rounding: at alpha 128, one step of a premultiplied channel is
  // worth about two steps of the plain colour.
  EXPECT_NEAR(pixel.alpha(), 128, 1);
  EXPECT_NEAR(pixel.red(), text.red(), 2);
  EXPECT_NEAR(pixel.green(), text.green(), 2);
  EXPECT_FALSE(ImageNamed("ToolbarSnapToLine").has_value());  // missing: skipped

  // A template is left as it is.
  RegisterImage("ToolbarSnapToGrid", NamedImage{red, true});
  AppDelegate::templatizeImages();
  // Compares the whole image, so a single tinted pixel would show.
  EXPECT_EQ(ImageNamed("ToolbarSnapToGrid")->image, red);
  RemoveImage("ToolbarSnapToGrid");
}

TEST_F(AppDelegateTest, ObservablePropertiesAnnounceTheirKeys) {
  AppDelegate delegate;
  std::vector<std::string> keys;
  // Declared after the list and the delegate, so it is destroyed first, while both still exist.
  KyvSoftware::CNotifierBucket bucket;
  bucket.AddObserver([&keys](const std::string& key) { keys.push_back(key); }, delegate.DidChange());
  // Each property announces its own name, and the list must hold the names in the order of the two
  // calls.
  delegate.isInCheckUpdate.Set(1);
  delegate.mireloMenuIsVisible.Set(1);
  EXPECT_EQ(keys, (std::vector<std::string>{"isInCheckUpdate", "mireloMenuIsVisible"}));
}

TEST_F(AppDelegateTest, FocusChainIsAbsentWithoutAnActiveWindow) {
  if (QApplication::activeWindow() != nullptr) GTEST_SKIP() << "a window is active";
  EXPECT_FALSE(FocusChainDescriptions().has_value());
}

}  // namespace

}  // namespace app_delegate_test
