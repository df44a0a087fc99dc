// The mouse wheel over the controls of every panel, as the window system delivers it to a
// window on the screen: over a control without the keyboard focus it scrolls the panel
// and changes no value, and nothing reaches the stored defaults; a focused control keeps
// its wheel. Under Xvfb the screenshots go to build/screenshots/xvfb/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportOptions.h"
#include "core/ExportTabState.h"
#include "ui/controls/ActionBridge.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/FileUserDefaults.h"
#include "ui/services/QtScheduler.h"
#include "ui/canvas/LXView.h"
#include "ui/gallery/Browser.h"
#include "ui/window/ControlWheelGuard.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/PreferencesSheet.h"

namespace control_wheel_real_window_test {

namespace {

using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

// One notch of the wheel over the middle of `over`, handed to its window as the window
// system hands it: the window finds the widget under the pointer.
void WheelOver(QWidget& over, int notches) {
  QWidget& window = *over.window();
  // The point is mapped to the top-level window, because the event goes there and not to the
  // control. The control has to be scrolled into view first, or its middle lies under something
  // else.
  const QPoint inWindow = over.mapTo(&window, over.rect().center());
  // Qt counts 120 units of angle to a notch, so -1 gives -120, which turns the wheel down: a panel
  // scrolls towards its end and a combo box moves to its next entry. The pixel delta stays null,
  // as with a plain wheel mouse.
  QWheelEvent wheel(QPointF(inWindow), QPointF(window.mapToGlobal(inWindow)), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Marks the event as coming from the window system; Qt lets code tell such events from those a
  // program sends.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  // The window handle exists only once the window has been created natively, so the window must be
  // shown before this is called.
  QApplication::instance()->notify(window.windowHandle(), &wheel);
  ProcessEvents(20);
}

// What the wheel could change of the control.
QString ValueOf(const QWidget& control) {
  // The value is read as text so that one comparison serves all kinds. A spin box gives its
  // displayed text, since the abstract class has no common number; a widget of another kind gives
  // a null string.
  if (const auto* combo = qobject_cast<const QComboBox*>(&control)) return QString::number(combo->currentIndex());
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) return spin->text();
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(&control)) return QString::number(slider->value());
  if (const auto* bar = qobject_cast<const QTabBar*>(&control)) return QString::number(bar->currentIndex());
  return QString();
}

// The stored defaults as compact JSON.
std::string Stored(const QString& path) {
  QFile file(path);
  // A file not yet written reads like one holding an empty object. A first write that holds
  // nothing but the window frame also comes out as "{}", so it does not count as a change.
  if (!file.open(QIODevice::ReadOnly)) return "{}";
  QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
  // Where the window stands is not a setting the wheel could make.
  stored.remove(QStringLiteral("DocumentFrame"));
  return QJsonDocument(stored).toJson(QJsonDocument::Compact).toStdString();
}

QScrollArea* ScrollAreaHolding(QWidget& control) {
  // Starts at the parent and stops at the first match, so the innermost scroll area is found and a
  // control that is itself a scroll area does not find itself.
  for (QWidget* holder = control.parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(holder)) return scroll;
  }
  return nullptr;
}

// Runs real windows on the Qt scheduler with defaults kept in a JSON file inside a temporary
// folder, so a test can read back what was stored. The folder is declared before the members that
// follow because its path is needed to build the defaults, and it is removed only after the
// controller is gone.
class ControlWheelRealWindow : public testing::Test {
 protected:
  ControlWheelRealWindow()
      : previous_(Runtime::SetStandardUserDefaults(std::make_unique<FileUserDefaults>(DefaultsPath()))),
        controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
    // The chain is worked out at each call, so it follows whichever document is current and is
    // empty when there is none.
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~ControlWheelRealWindow() override {
    // Marking every document as unchanged first keeps the closing from asking whether to save. The
    // documents close while the file defaults and the scheduler are still in place; the earlier
    // defaults come back only after that.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    SetApplicationChain({});
    ProcessEvents();
    Runtime::SetStandardUserDefaults(std::move(previous_));
    Runtime::SetMainScheduler(nullptr);
  }

  QString DefaultsPath() const { return folder_.filePath(QStringLiteral("defaults.json")); }

  // Every control of the panel that the wheel could change, one notch each way: none
  // changes, none takes the focus, nothing is stored.
  void WheelOverEveryControlOf(QWidget& panel, const QString& where) {
    // A control that already had the focus would rightly take the wheel, so the focus is dropped
    // before the round starts.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    // Counts the controls really reached; without the check at the end, a panel where all were
    // skipped would pass.
    int tried = 0;
    for (QWidget* control : panel.findChildren<QWidget*>()) {
      // The guard's own rule picks the controls, so the test covers the kinds the guard claims.
      // Hidden and disabled ones are passed over, which is why the caller has to bring each option
      // group into view itself.
      if (!ControlWheelGuard::TakesTheWheelOnlyWithFocus(*control) || !control->isVisible() ||
          !control->isEnabled()) {
        continue;
      }
      if (QScrollArea* scroll = ScrollAreaHolding(*control)) scroll->ensureWidgetVisible(control);
      ProcessEvents(20);
      const QPoint middle = control->mapTo(control->window(), control->rect().center());
      // The pointer must land on the control or on a child of it, such as the line edit inside a
      // spin box. Otherwise the wheel would go to another widget and the result would say nothing
      // about this control.
      QWidget* hit = control->window()->childAt(middle);
      if (hit == nullptr || (hit != control && !control->isAncestorOf(hit))) continue;  // under the footer
      ++tried;
      // Both are read anew for each control, so a failure names the control that caused it and
      // does not carry over to the next.
      const QString before = ValueOf(*control);
      const std::string stored = Stored(DefaultsPath());
      // Both directions are needed because a control at one end of its range moves only one way. A
      // combo box on its last entry ignores -1 but would step back on 1, and one on its first
      // entry would step forward on -1. The value is checked after each notch, so a move that is
      // later undone still shows.
      for (const int notches : {-1, 1, 1}) {
        WheelOver(*control, notches);
        EXPECT_EQ(ValueOf(*control), before) << where.toStdString() << ": " << control->objectName().toStdString()
                                             << " (" << control->metaObject()->className() << ")";
        EXPECT_FALSE(control->hasFocus()) << control->objectName().toStdString();
      }
      // Gives a delayed write time to reach the file before it is compared.
      ProcessEvents(50);
      EXPECT_EQ(Stored(DefaultsPath()), stored) << where.toStdString() << ": " << control->objectName().toStdString();
    }
    EXPECT_GT(tried, 0) << where.toStdString();
  }

  QtScheduler scheduler_;
  QTemporaryDir folder_;
  // Owns the defaults that were in force before the test, until the destructor hands them back.
  std::unique_ptr<Runtime::IUserDefaults> previous_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  // No test calls this object; it only has to exist while the windows receive the wheel.
  ControlWheelGuard guard_;
};

TEST_F(ControlWheelRealWindow, TheWheelOverTheUnfocusedFabricBoxScrollsTheExportTab) {
  ASSERT_TRUE(folder_.isValid());
  auto* document = static_cast<Document*>(controller_.NewDocument());
  DocumentWindow& window = *document->Window();
  ASSERT_TRUE(ShowAndWait(window));
  ControlPanel& panel = *document->controlPanel();
  QTabWidget& tabs = *panel.tabView();
  RealWindow::ClickTab(tabs, ControlPanel::kExportTabIndex);
  auto* applique = panel.view()->findChild<QWidget*>("exportEmbroideryAppliqueIsEnabled");
  ASSERT_NE(applique, nullptr);
  // Clicks 8 pixels from the left edge, where the button's indicator is, since the widget can be
  // wider than its label.
  QTest::mouseClick(applique, Qt::LeftButton, {}, QPoint(8, applique->height() / 2));
  // The run started by the click has to end here, or the later checks that no run is under way
  // would see this one.
  ASSERT_TRUE(WaitForExportRun(panel.ets()));
  ProcessEvents(100);

  auto* fabric = panel.view()->findChild<QComboBox*>("embroideryFabric");
  ASSERT_NE(fabric, nullptr);
  QScrollArea* scroll = ScrollAreaHolding(*fabric);
  ASSERT_NE(scroll, nullptr);
  QScrollBar& bar = *scroll->verticalScrollBar();
  // From the very top, any scrolling shows as a value above 0.
  bar.setValue(0);
  ASSERT_GT(bar.maximum(), 0) << "the options do not fit: there is something to scroll";
  ASSERT_EQ(fabric->currentIndex(), 1) << "Woven";
  // Puts the focus on the canvas, so the box is surely without it when the wheel turns.
  document->mainView()->setFocus(Qt::OtherFocusReason);
  const std::string stored = Stored(DefaultsPath());

  WheelOver(*fabric, -1);
  EXPECT_EQ(fabric->currentIndex(), 1);
  // The option behind the box is checked as well as the box, since either could change without the
  // other.
  EXPECT_EQ(panel.ets().options().embroideryFabric(), 1);
  EXPECT_GT(bar.value(), 0) << "the panel scrolled";
  EXPECT_FALSE(fabric->hasFocus());
  EXPECT_FALSE(panel.ets().runIsUnderWay());
  ProcessEvents(1200);  // past the rebuild an option change would ask for
  EXPECT_FALSE(panel.ets().runIsUnderWay());
  EXPECT_EQ(Stored(DefaultsPath()), stored);
  ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("wheel-export-tab-scrolled.png"), "PNG"));

  // Given the focus, as the Tab key gives it, the box takes the wheel.
  fabric->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(fabric->hasFocus());
  // The same notch that only scrolled the panel before now moves the box from 1 to 2.
  WheelOver(*fabric, -1);
  EXPECT_EQ(fabric->currentIndex(), 2) << "Knit";
  ProcessEvents(100);
  // The search text has no blanks because the stored defaults are read back as compact JSON.
  EXPECT_NE(Stored(DefaultsPath()).find("\"eo_embroideryFabric\":2"), std::string::npos) << Stored(DefaultsPath());
  ProcessEvents(1200);
  // Lets the run caused by the new fabric finish before the fixture closes the document.
  ASSERT_TRUE(WaitForExportRun(panel.ets()));
}

TEST_F(ControlWheelRealWindow, NoControlOfAnyPanelChangesUnderTheWheelWithoutTheFocus) {
  ASSERT_TRUE(folder_.isValid());
  auto* document = static_cast<Document*>(controller_.NewDocument());
  DocumentWindow& window = *document->Window();
  ASSERT_TRUE(ShowAndWait(window));
  ControlPanel& panel = *document->controlPanel();
  QTabWidget& tabs = *panel.tabView();
  for (int tab = 0; tab < tabs.count(); ++tab) {
    RealWindow::ClickTab(tabs, tab);
    // Stops the test if the click did not switch tabs; otherwise the wrong page would be tried
    // under this tab's name.
    ASSERT_EQ(tabs.currentIndex(), tab);
    if (tab == ControlPanel::kExportTabIndex) {
      // Every option group shows in one mode or another.
      for (const char* mode : {"exportEmbroideryAppliqueIsEnabled", "exportQuiltingRobotIsEnabled",
                               "exportCuttingMachineIsEnabled"}) {
        auto* radio = panel.view()->findChild<QWidget*>(mode);
        ASSERT_NE(radio, nullptr);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        ASSERT_TRUE(WaitForExportRun(panel.ets()));
        // The page is tried again in each mode, because controls hidden in one mode are skipped
        // there.
        WheelOverEveryControlOf(*tabs.widget(tab), tabs.tabText(tab) + QStringLiteral(" ") + mode);
      }
    } else {
      WheelOverEveryControlOf(*tabs.widget(tab), tabs.tabText(tab));
    }
    CaptureWindow(window).save(ScreenshotPath(QStringLiteral("wheel-tab-%1.png").arg(tab)));
  }

  // Nor does the tab bar change the tab.
  const int shown = tabs.currentIndex();
  WheelOver(*tabs.tabBar(), 1);
  WheelOver(*tabs.tabBar(), -1);
  EXPECT_EQ(tabs.currentIndex(), shown);

  PreferencesSheet preferences;
  ASSERT_TRUE(ShowAndWait(preferences));
  WheelOverEveryControlOf(preferences, QStringLiteral("preferences"));

  document->insertDesignGallery(nullptr);
  Browser* gallery = Document::getSharedBrowser();
  ASSERT_NE(gallery, nullptr);
  // The gallery is shown through its top-level window, which is also the widget searched for
  // controls.
  ASSERT_TRUE(ShowAndWait(*gallery->window()));
  WheelOverEveryControlOf(*gallery->window(), QStringLiteral("gallery"));
  // The browser is shared through static functions and would outlive this test, so it is released
  // while the fixture is still whole.
  Document::releaseSharedBrowser();
}

}  // namespace

}  // namespace control_wheel_real_window_test
