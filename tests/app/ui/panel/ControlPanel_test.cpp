// The control panel of a document window: its tabs, the grid it copies, the update and
// text fan-outs, the Export tab's switches and the lettering field's Return.
#include "ui/panel/ControlPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/ExportTabState.h"
#include "core/InsertTabState.h"
#include "core/MultiplyTabState.h"
#include "core/Preferences.h"
#include "core/ViewTabState.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace control_panel_test {

namespace {

// Most tests take the panel of a real document window made through the controller; others use a
// panel standing alone, to look at what it stores or passes on by itself. The panel hands work to
// five tab pages, whose controls are made when a tab is first shown or when an accessor asks for
// them. Switching tabs, grid values, preference changes and window updates all reach the pages
// through the panel. The manual scheduler is set before a document is made and taken away only
// after the documents are closed and their events handled.
class ControlPanelTest : public testing::Test {
 protected:
  ControlPanelTest() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
  }
  ~ControlPanelTest() override {
    // A document with changes is marked unchanged first, so that closing is not held up by the
    // edits a test made.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  Document& NewDocument() {
    // The cast holds because the controller's factory makes nothing but Document objects. The
    // controller keeps the document, so the reference is good until the documents are closed.
    auto* document = static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    return *document;
  }

  // The controller is declared last and so is destroyed first, before the scheduler, dialogs and
  // defaults its documents use.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  DocumentController controller_;
};

TEST_F(ControlPanelTest, FiveTabsWithExportAtThree) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  QTabWidget* tabs = panel.tabView();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 5);
  const QStringList titles = {"Design", "View", "Insert", "Export", "Multiply"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
  // The constant must follow the order of the titles above, where Export is at index 3.
  EXPECT_EQ(tabs->tabText(ControlPanel::kExportTabIndex), "Export");
  EXPECT_EQ(tabs->currentIndex(), 0);
  // Every tab is reachable without scrolling the tab bar.
  EXPECT_FALSE(tabs->usesScrollButtons());
}

TEST_F(ControlPanelTest, AHiddenPageIsMadeWhenItsTabIsFirstShown) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  QTabWidget& tabs = *panel.tabView();
  // Taken while only the Design page has controls, to be compared at the end with the width after
  // every page is loaded.
  const int width = panel.view()->minimumWidth();
  // A new window shows its Design tab: the other pages hold their state only.
  EXPECT_TRUE(panel.pageIsLoaded(ControlPanel::kDesignTabIndex));
  EXPECT_NE(panel.view()->findChild<QWidget*>("dtSwapColor"), nullptr);
  for (const int index : {ControlPanel::kViewTabIndex, ControlPanel::kInsertTabIndex, ControlPanel::kExportTabIndex,
                          ControlPanel::kMultiplyTabIndex}) {
    EXPECT_FALSE(panel.pageIsLoaded(index)) << index;
    // The page widget is in its tab from the start, which keeps the indexes fixed; only its
    // children are missing.
    EXPECT_TRUE(tabs.widget(index)->children().isEmpty()) << index;
  }
  EXPECT_EQ(panel.view()->findChild<QWidget*>("toggleGrid:"), nullptr);
  // Asked on the page, the state is null until it is loaded. The same question put to the panel
  // would load the page.
  EXPECT_EQ(panel.insertTabPage()->insertTabState(), nullptr);
  // The drawing's size is there for the View tab all the same.
  EXPECT_FLOAT_EQ(panel.designWidth(), 100.0f);

  // Made before the page shows, its buttons validated at once: Show Grid shows the grid
  // shown.
  std::vector<bool> madeWhenShown;
  // QTabWidget switches this inner stack before it emits its own currentChanged. Listening to the
  // stack therefore shows whether the controls existed at the very moment of the switch.
  auto* pages = tabs.findChild<QStackedWidget*>();
  ASSERT_NE(pages, nullptr);
  QObject::connect(pages, &QStackedWidget::currentChanged, pages, [&](int index) {
    madeWhenShown.push_back(!tabs.widget(index)->children().isEmpty());
  });
  tabs.setCurrentIndex(ControlPanel::kViewTabIndex);
  // One entry means one switch, and true means the page already had children then.
  EXPECT_EQ(madeWhenShown, std::vector<bool>{true});
  EXPECT_TRUE(panel.pageIsLoaded(ControlPanel::kViewTabIndex));
  auto* showGrid = panel.view()->findChild<QPushButton*>("toggleGrid:");
  ASSERT_NE(showGrid, nullptr);
  EXPECT_TRUE(showGrid->isCheckable());
  EXPECT_TRUE(showGrid->isChecked());
  EXPECT_TRUE(showGrid->isVisible());
  EXPECT_EQ(panel.vtDesignWidthTf()->text(), "100 mm");
  // Once: showing it again makes nothing new.
  tabs.setCurrentIndex(0);
  tabs.setCurrentIndex(ControlPanel::kViewTabIndex);
  // The same pointer shows that the button was kept, not made again.
  EXPECT_EQ(panel.view()->findChild<QPushButton*>("toggleGrid:"), showGrid);

  // Asked for, a hidden page is made without showing.
  EXPECT_NE(panel.mtModeControl(), nullptr);
  EXPECT_TRUE(panel.pageIsLoaded(ControlPanel::kMultiplyTabIndex));
  EXPECT_EQ(tabs.currentIndex(), ControlPanel::kViewTabIndex);
  EXPECT_FALSE(panel.pageIsLoaded(ControlPanel::kInsertTabIndex));
  // The tab bar decides the panel's width, as when every page was made at once.
  for (int index = 0; index < tabs.count(); ++index) panel.loadPage(index);
  EXPECT_EQ(panel.view()->minimumWidth(), width);
}

TEST_F(ControlPanelTest, OnlyTheExportTabIsEnteredAndLeft) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  LXView& canvas = *document.mainView();
  QTabWidget& tabs = *panel.tabView();
  // The page switch itself: the Export tab is left before it and entered after it.
  auto* pages = tabs.findChild<QStackedWidget*>();
  ASSERT_NE(pages, nullptr);
  std::vector<bool> activeAtSwitch;
  // Notes the export flag as it stands at each page switch, which gives the order of entering and
  // leaving relative to it.
  QObject::connect(pages, &QStackedWidget::currentChanged, pages,
                   [&](int) { activeAtSwitch.push_back(document.docViewSharedState()->isExportTabActive); });

  tabs.setCurrentIndex(ControlPanel::kExportTabIndex);
  EXPECT_TRUE(document.docViewSharedState()->isExportTabActive);
  // False, although the tab is now active: the switch came first and the entering after it.
  EXPECT_EQ(activeAtSwitch, std::vector<bool>{false});
  EXPECT_FALSE(canvas.enabled());
  EXPECT_EQ(canvas.delegate(), &panel);
  EXPECT_TRUE(panel.ets().tabActive());

  activeAtSwitch.clear();
  tabs.setCurrentIndex(1);
  EXPECT_FALSE(document.docViewSharedState()->isExportTabActive);
  // False again, for the opposite reason: going from 3 to 1, the tab was left before the page
  // switched.
  EXPECT_EQ(activeAtSwitch, std::vector<bool>{false});
  EXPECT_TRUE(canvas.enabled());
  EXPECT_FALSE(panel.ets().tabActive());
  // The preview and the delegate stay for the next visit.
  EXPECT_EQ(canvas.delegate(), &panel);

  // Between other tabs neither is called: a disabled canvas stays disabled.
  canvas.SetEnabled(false);
  tabs.setCurrentIndex(2);
  tabs.setCurrentIndex(4);
  tabs.setCurrentIndex(0);
  EXPECT_FALSE(canvas.enabled());
  EXPECT_FALSE(document.docViewSharedState()->isExportTabActive);
  EXPECT_FALSE(panel.ets().tabActive());

  // Left by the tab bar too.
  tabs.setCurrentIndex(ControlPanel::kExportTabIndex);
  EXPECT_TRUE(document.docViewSharedState()->isExportTabActive);
  // The tab bar is driven directly here, a different way in than the tab widget's setter used
  // above.
  tabs.tabBar()->setCurrentIndex(4);
  EXPECT_FALSE(document.docViewSharedState()->isExportTabActive);
}

TEST_F(ControlPanelTest, TheViewAndMultiplyTabsAreSetUpByThePanelsStepsOfThoseNames) {
  // init_ViewTab and init_MultiplyTab run from the panel's init, bumpViewTabItems when its
  // view loads; each hands the step to its page.
  void (ControlPanel::*const steps[])() = {&ControlPanel::init_ViewTab, &ControlPanel::init_MultiplyTab,
                                           &ControlPanel::bumpViewTabItems};
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  // The two tabs' controls, as when they were shown.
  panel.loadPage(ControlPanel::kViewTabIndex);
  panel.loadPage(ControlPanel::kMultiplyTabIndex);
  // Once: another call changes nothing.
  for (const auto step : steps) (panel.*step)();

  // The View tab's observers: the window document's fade and the preferences' units.
  document.docViewSharedState()->backgroundFadePercent = 25;
  // Writing the shared value tells nobody; this call makes the View tab's state and slider take up
  // the 25.
  document.bumpBackgroundFadeAsPercentInt();
  EXPECT_EQ(panel.vts().backgroundFade(), 25);
  EXPECT_EQ(panel.viewTabPage()->backgroundFadeSlider()->value(), 25);
  // The Multiply tab's: the units, and its own mode shown. In init's order, the View tab
  // shows the new units before the Multiply tab.
  QLineEdit* const fields[] = {panel.view()->findChild<QLineEdit*>("gridSizeTf"),
                               panel.view()->findChild<QLineEdit*>("mtHorizontalSizeTf")};
  std::vector<int> shown;
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(fields[i], nullptr) << i;
    // Each field adds its index when its text changes, 0 for the View tab and 1 for the Multiply
    // tab, so the vector records the order of updates.
    QObject::connect(fields[i], &QLineEdit::textChanged, fields[i], [&shown, i] { shown.push_back(i); });
  }
  KyvSoftware::RorodIdev::Preferences::SetPrefSetting("units", Runtime::DefaultsValue(1));
  // The test sends the notice itself after storing the setting, and both tabs take up the new
  // units from it.
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(KyvSoftware::RorodIdev::Preferences());
  EXPECT_EQ(panel.vts().unitsOfBindings(), 1);
  EXPECT_EQ(panel.mts().unitsOfSizeBindings, 1);
  // Stops the test here if no field changed, since front() on an empty vector is undefined.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 0);
  // A field may change more than once, so the Multiply field only has to appear somewhere after
  // the first entry.
  EXPECT_NE(std::find(shown.begin(), shown.end(), 1), shown.end());
  panel.multiplyHorizontal();
  // The horizontal mode is segment 1, and choosing it also clears segment 0.
  EXPECT_TRUE(panel.mtModeControl()->isSelectedForSegment(1));
  EXPECT_FALSE(panel.mtModeControl()->isSelectedForSegment(0));
}

TEST_F(ControlPanelTest, EachTabIsAPageHoldingItsOwnState) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  QTabWidget& tabs = *panel.tabView();
  const QWidget* pages[] = {panel.designTabPage(), panel.viewTabPage(), panel.insertTabPage(), panel.exportTabPage(),
                            panel.multiplyTabPage()};
  // Compares pointers: the widget in each tab is the very page the panel's accessor returns, in
  // tab order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs.widget(i), pages[i]) << i;
  // Addresses are compared so that a copy of the state held by the panel would fail.
  EXPECT_EQ(&panel.dts(), &panel.designTabPage()->dts());
  EXPECT_EQ(&panel.vts(), &panel.viewTabPage()->vts());
  // Asking the panel makes the page's controls and state.
  InsertTabState* const insertState = panel.insertTabState();
  EXPECT_NE(insertState, nullptr);
  EXPECT_EQ(insertState, panel.insertTabPage()->insertTabState());
  EXPECT_EQ(&panel.ets(), &panel.exportTabPage()->ets());
  EXPECT_EQ(&panel.mts(), &panel.multiplyTabPage()->mts());
}

TEST_F(ControlPanelTest, APanelWhoseViewWentFirstDoesNothing) {
  ControlPanel panel;
  // The pages go with the view while the panel lives on, so every later call has to notice that
  // they are gone, and the panel's destructor must not delete the view again.
  delete panel.view();
  EXPECT_EQ(panel.designTabPage(), nullptr);
  EXPECT_EQ(panel.viewTabPage(), nullptr);
  EXPECT_EQ(panel.insertTabPage(), nullptr);
  EXPECT_EQ(panel.exportTabPage(), nullptr);
  EXPECT_EQ(panel.multiplyTabPage(), nullptr);

  panel.setGridSize(5.0f);
  // The value set just above is lost, because there is no page left to store it. A panel with a
  // view but no document does keep it.
  EXPECT_EQ(panel.gridSize(), 0.0f);
  EXPECT_EQ(panel.scopeDontFireGridNotifications(), nullptr);
  // These four return without reaching for a page; the test passes them by not crashing.
  panel.exitExportTab();
  panel.multiplyCircle();
  panel.applyShape();
  panel.designSizeApply();
  EXPECT_EQ(panel.itFontPicker(), nullptr);
  EXPECT_EQ(panel.insertTabState(), nullptr);
  EXPECT_EQ(panel.dtLineColorWell(), nullptr);
  EXPECT_EQ(panel.exportStatusText(), QString());
  Runtime::RecordingItem item("multiplyCircle:");
  // The action belongs to the Multiply tab, but with its page gone the panel falls back to
  // enabled.
  EXPECT_TRUE(panel.validateUserInterfaceItem(item));
}

TEST_F(ControlPanelTest, TheDrawingsGridIsCopiedWithoutWritingItBack) {
  Document& document = NewDocument();
  KyvSoftware::RorodIdev::IProperties& properties = *document.pdDoc()->Properties();
  // The drawing keeps its grid size in tenths of the panel's unit, so 25 here is read as 2.5
  // below.
  properties.SetGridSize(25);
  properties.SetGridDivisions(KyvSoftware::RorodIdev::IProperties::GridDivisions5);
  properties.SetGridOrigin(KyvSoftware::RorodIdev::IProperties::GridOriginCorner);
  properties.SetGridIsVisible(false);

  // A second panel on the same drawing, so the values checked come from its own setIDocument.
  ControlPanel panel;
  panel.setIDocument(document.pdDoc());
  EXPECT_EQ(panel.iDocument(), document.pdDoc());
  EXPECT_FLOAT_EQ(panel.gridSize(), 2.5f);
  EXPECT_EQ(panel.gridDivisions(), KyvSoftware::RorodIdev::IProperties::GridDivisions5);
  EXPECT_EQ(panel.gridOrigin(), KyvSoftware::RorodIdev::IProperties::GridOriginCorner);
  EXPECT_FALSE(panel.gridIsVisible());
  // No hold on the notifications is left over once the copy is done.
  EXPECT_FALSE(panel.gridNotificationsAreHeld());

  // Scopes nest.
  {
    // The hold lasts as long as the returned token lives. When the inner one goes, the outer still
    // holds, so a plain on and off flag would not do.
    const std::shared_ptr<void> outer = panel.scopeDontFireGridNotifications();
    {
      const std::shared_ptr<void> inner = panel.scopeDontFireGridNotifications();
      EXPECT_TRUE(panel.gridNotificationsAreHeld());
    }
    EXPECT_TRUE(panel.gridNotificationsAreHeld());
  }
  EXPECT_FALSE(panel.gridNotificationsAreHeld());

  // Without a document only the pointer is stored; the setters still store.
  ControlPanel empty;
  empty.setIDocument(nullptr);
  EXPECT_EQ(empty.iDocument(), nullptr);
  EXPECT_FLOAT_EQ(empty.gridSize(), 0.0f);
  // Nothing was copied from a document, yet the value is kept, since the page is there to hold it.
  empty.setGridSize(5.0f);
  empty.setGridIsVisible(true);
  EXPECT_FLOAT_EQ(empty.gridSize(), 5.0f);
  EXPECT_TRUE(empty.gridIsVisible());
}

TEST_F(ControlPanelTest, WindowUpdatesOfItsOwnWindowRunTheObserversOnce) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  std::vector<int> calls;
  panel.addWindowDidUpdateObservers([&] { calls.push_back(1); });
  panel.addWindowDidUpdateObservers([&] { calls.push_back(2); });
  // Appearing twice leaves one observation.
  panel.viewDidAppear();
  panel.viewDidAppear();
  WindowUpdateTicker::WindowDidUpdate().Notify(document.Window());
  // Two observations would have given 1, 2, 1, 2.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  calls.clear();
  QWidget other;
  WindowUpdateTicker::WindowDidUpdate().Notify(&other);
  // Updates of a foreign window and updates without a window are both passed over; only the
  // panel's own window counts.
  WindowUpdateTicker::WindowDidUpdate().Notify(nullptr);
  EXPECT_TRUE(calls.empty());

  panel.viewDidDisappear();
  WindowUpdateTicker::WindowDidUpdate().Notify(document.Window());
  // After disappearing, the panel no longer listens, even to its own window.
  EXPECT_TRUE(calls.empty());
  panel.viewDidAppear();
  // Called directly, the handler runs the same observers. The expected single pair also shows that
  // viewDidAppear on its own runs none.
  panel.windowDidUpdate(document.Window());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(ControlPanelTest, TextChangesReachEveryFunctionInOrder) {
  ControlPanel panel;
  std::vector<std::pair<int, QObject*>> calls;
  panel.addControlTextDidChange([&](QObject* control) { calls.emplace_back(1, control); });
  panel.addControlTextDidChange([&](QObject* control) { calls.emplace_back(2, control); });
  QObject field;
  // A plain QObject is enough, as the panel hands the pointer on unchanged to each function.
  panel.controlTextDidChange(&field);
  EXPECT_EQ(calls, (std::vector<std::pair<int, QObject*>>{{1, &field}, {2, &field}}));
}

TEST_F(ControlPanelTest, ItemsTheMultiplyTabDoesNotClaimAreEnabled) {
  // No tab knows this action name, and an unclaimed item counts as enabled.
  Runtime::RecordingItem item("anything:");
  const ControlPanel panel;
  EXPECT_TRUE(panel.validateUserInterfaceItem(item));
}

TEST_F(ControlPanelTest, ReturnInTheLetteringFieldStartsANewLine) {
  ControlPanel panel;
  QPlainTextEdit lettering;
  QPlainTextEdit other;
  panel.setItFontTextField(&lettering);
  EXPECT_EQ(panel.itFontTextField(), &lettering);
  lettering.setPlainText(QStringLiteral("ab"));
  // setPlainText leaves the cursor at the start, where Return and the letters would give a new
  // line followed by "cdab".
  lettering.moveCursor(QTextCursor::End);
  QTest::keyClick(&lettering, Qt::Key_Return);
  QTest::keyClicks(&lettering, QStringLiteral("cd"));
  // Exactly one new line: the key is not handled both by the panel and by the field.
  EXPECT_EQ(lettering.toPlainText(), QStringLiteral("ab\ncd"));

  // True means the command was dealt with, and the new line has already been put in at the cursor,
  // after "cd".
  EXPECT_TRUE(panel.controlTextViewDoCommandBySelector(&lettering, &lettering, "insertNewline:"));
  EXPECT_EQ(lettering.toPlainText(), QStringLiteral("ab\ncd\n"));
  // False leaves the command to the field's normal handling.
  EXPECT_FALSE(panel.controlTextViewDoCommandBySelector(&lettering, &lettering, "cancelOperation:"));
  // The same command from a field that was not set as the lettering field is refused, and its text
  // stays empty.
  EXPECT_FALSE(panel.controlTextViewDoCommandBySelector(&other, &other, "insertNewline:"));
  EXPECT_EQ(other.toPlainText(), QString());
}

}  // namespace

}  // namespace control_panel_test
