// The Design tab of a document window as the user meets it: the width popup, the line and
// fill controls of the selection, smoothing and tolerance by the current tool, and the
// sections' help buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QWheelEvent>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include "app/ui/TestSupport.h"
#include "core/DesignTabState.h"
#include "core/Preferences.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/NamedImages.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace control_panel_design_tab_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
namespace ET = RI::ExportTesting;

// Drives the Design tab through a real document's control panel and checks both ways the state
// travels: selection and drawing changes reaching the controls, and control input reaching the
// drawing. The fixture makes one new document per test, and paths are put straight into its
// drawing, flagged as selected and then announced by notification. Controls that depend on the
// tool or on the drawing's properties are read only after a simulated window update. Popup choices
// are made by emitting the activated signal. Line widths in the drawing are tenths of a
// millimetre, so 15 is 1.5 mm.
class ControlPanelDesignTabTest : public testing::Test {
 protected:
  ControlPanelDesignTabTest() : controller_([] { return std::make_unique<Document>(); }) {
    // The scheduler has to be in place before the first document is made, since the document's own
    // set-up may already use it.
    Runtime::SetMainScheduler(&scheduler_);
    // The cast holds because the factory given to the controller makes nothing but Document
    // objects.
    document_ = static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
  }
  ~ControlPanelDesignTabTest() override {
    // Clearing the change count first lets documents that the tests edited close as unedited ones.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    // The runtime holds a plain pointer to a member of this fixture, so it is taken back before
    // the members are destroyed.
    Runtime::SetMainScheduler(nullptr);
  }

  ControlPanel& Panel() { return *document_->controlPanel(); }
  RI::IDocument& Drawing() { return *document_->pdDoc(); }
  template <class T>
  T* Control(const char* name) {
    // The controls are found by Qt object name, and the result is null when the name or the type
    // does not match.
    return Panel().view()->findChild<T*>(QString::fromLatin1(name));
  }
  QStringList WidthTitles() {
    QStringList titles;
    QComboBox& popup = *Panel().dtLineWidthButton();
    for (int i = 0; i < popup.count(); ++i) titles << popup.itemText(i);
    return titles;
  }
  // The mixed entry stays in the popup's model and only its row in the list is hidden, so the
  // indexes of the widths never shift.
  bool MixedIsShown() {
    auto* list = qobject_cast<QListView*>(Panel().dtLineWidthButton()->view());
    return list != nullptr && !list->isRowHidden(0);
  }
  // A selected path as the user's selection tool leaves it, announced.
  std::shared_ptr<RI::CKyvCurvePath> AddSelected(float x, float lineWidth, bool lineShown = true) {
    // A square 100 units wide starting at x, filled red. Tests that add two use x = 0 and x = 200,
    // so the squares do not overlap.
    auto path = ET::ColouredPath(ET::Square(x, 0, x + 100, 100), true, ET::kRed);
    path->GetLine().m_width = lineWidth;
    path->GetLine().m_visible = lineShown;
    path->AddFlags(RI::kNodeSelected);
    Drawing().RootNode()->Get()->ChildAdd(path);
    // The flag was set directly on the node, so without this announcement the panel would not
    // learn of the new selection.
    RI::g_ntfySelectionDidChange(&Drawing(), nullptr);
    return path;
  }
  // Sends the window update by hand, so a test decides when the tool and property controls
  // refresh.
  void Tick() { WindowUpdateTicker::WindowDidUpdate().Notify(document_->Window()); }

  // Members are destroyed in reverse order, so the controller goes before the defaults, dialogs
  // and scheduler that its documents may use.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  DocumentController controller_;
  Document* document_ = nullptr;
};

TEST_F(ControlPanelDesignTabTest, WidthPopupHasTheMixedEntryAndSixteenWidthsInTheUnits) {
  QComboBox& popup = *Panel().dtLineWidthButton();
  ASSERT_EQ(popup.count(), 17);
  EXPECT_EQ(popup.itemData(0).toInt(), -1);
  const QStringList millimetres = WidthTitles().mid(1);
  EXPECT_EQ(millimetres.mid(0, 5), (QStringList{"0.1 mm", "0.25 mm", "0.5 mm", "1 mm", "1.5 mm"}));
  EXPECT_EQ(millimetres.last(), "10 mm");
  for (int i = 1; i < popup.count(); ++i) {
    // The item data is the width index, one less than the popup index because of the mixed entry:
    // popup index 5 carries 4, which is 1.5 mm. The mixed entry carries -1.
    EXPECT_EQ(popup.itemData(i).toInt(), i - 1);
    EXPECT_FALSE(popup.itemIcon(i).isNull()) << i;
  }
  EXPECT_TRUE(ImageNamed("TabDesignLineValue1").has_value());
  EXPECT_TRUE(ImageNamed("TabDesignLineValue16").has_value());

  // Inches relabel the entries; the drawing is not touched.
  const std::shared_ptr<RI::CKyvCurvePath> path = AddSelected(0, 20);
  // Taken after the path is added, so the comparison at the end covers just the change of units.
  const auto undo = Drawing().UndoRedo()->CanUndo();
  RI::PreferencesHolder::updatePreferences([](RI::Preferences preferences) {
    preferences.units = Runtime::DefaultsValue(1);
    return preferences;
  });
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  ASSERT_EQ(popup.count(), 17);
  // The same widths divided by 25.4 and rounded: 0.1 mm is 0.0039 and shows as 0.004, 0.25 mm is
  // 0.0098 and shows as 0.01.
  EXPECT_EQ(WidthTitles().mid(1, 4), (QStringList{"0.004\"", "0.01\"", "0.02\"", "0.04\""}));
  // Width 20 is 2 mm, the sixth width, and the mixed entry at 0 makes that popup index 6.
  EXPECT_EQ(popup.currentIndex(), 6) << "2 mm stays chosen";
  EXPECT_EQ(path->GetLine().m_width, 20.0f);
  EXPECT_EQ(Drawing().UndoRedo()->CanUndo(), undo);
}

TEST_F(ControlPanelDesignTabTest, TwoWidthsShowTheMixedEntryAndAChosenWidthAppliesToBoth) {
  // 1 mm here and 5 mm below, so no single width entry fits the selection.
  const std::shared_ptr<RI::CKyvCurvePath> thin = AddSelected(0, 10);
  const std::shared_ptr<RI::CKyvCurvePath> thick = AddSelected(200, 50);
  QComboBox& popup = *Panel().dtLineWidthButton();
  EXPECT_EQ(popup.currentIndex(), 0);
  EXPECT_TRUE(MixedIsShown());
  EXPECT_TRUE(popup.isEnabled());

  // Choosing the mixed entry changes nothing.
  const auto undo = Drawing().UndoRedo()->CanUndo();
  // The signal alone stands for the user's choice; it does not move the popup's current index.
  emit popup.activated(0);
  EXPECT_EQ(thin->GetLine().m_width, 10.0f);
  EXPECT_EQ(thick->GetLine().m_width, 50.0f);
  EXPECT_EQ(Drawing().UndoRedo()->CanUndo(), undo);

  // 1.5 mm, width index 4 after the mixed entry.
  popup.setCurrentIndex(5);
  // In Qt setCurrentIndex does not emit activated, so the signal is sent separately to apply the
  // width.
  emit popup.activated(5);
  EXPECT_EQ(thin->GetLine().m_width, 15.0f);
  EXPECT_EQ(thick->GetLine().m_width, 15.0f);
  EXPECT_EQ(popup.currentIndex(), 5);
  EXPECT_FALSE(MixedIsShown());
  EXPECT_TRUE(document_->undoStack()->canUndo());
}

TEST_F(ControlPanelDesignTabTest, TheHiddenMixedEntryCannotBeReachedByKeysOrTheWheel) {
  const std::shared_ptr<RI::CKyvCurvePath> path = AddSelected(0, 10);  // 1 mm, one width
  QComboBox& popup = *Panel().dtLineWidthButton();
  ASSERT_FALSE(MixedIsShown());
  popup.setFocus();
  // Up to the first width and beyond, by keys and by the wheel on the closed popup.
  for (int i = 0; i < 8; ++i) QTest::keyClick(&popup, Qt::Key_Up);
  QTest::keyClick(&popup, Qt::Key_Home);
  for (int i = 0; i < 8; ++i) {
    // An angle delta of 120 is one notch of the wheel away from the user, which steps towards
    // lower indexes.
    QWheelEvent wheel(QPointF(5, 5), popup.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&popup, &wheel);
  }
  EXPECT_EQ(popup.currentIndex(), 1);
  EXPECT_EQ(popup.currentText(), "0.1 mm");
  // The steps also reached the drawing: 0.1 mm is a width of 1.
  EXPECT_EQ(path->GetLine().m_width, 1.0f);
  // Even an activation from elsewhere does not choose it while hidden.
  emit popup.activated(0);
  EXPECT_EQ(popup.currentIndex(), 1);
  // The panel's state object has to agree with the popup, or the next refresh could bring the
  // hidden entry back.
  EXPECT_EQ(Panel().dts().dtLineWidthSelectedIndex(), 1);

  // Shown again for two widths, it is reached as before.
  AddSelected(200, 50);
  // The first path is now 0.1 mm and the new one 5 mm, so the widths differ again.
  ASSERT_TRUE(MixedIsShown());
  EXPECT_EQ(popup.currentIndex(), 0);
}

TEST_F(ControlPanelDesignTabTest, RemovedLineTicksItsBoxAndTheBoxesRemoveLineAndFill) {
  auto* noLine = Control<QCheckBox>("dtLineRemovedIsChecked");
  auto* noFill = Control<QCheckBox>("dtFillRemovedIsChecked");
  auto* swap = Control<QPushButton>("dtSwapColor");
  ASSERT_TRUE(noLine && noFill && swap);
  // The line is hidden but the red fill shows, so swapping still has something to work on.
  const std::shared_ptr<RI::CKyvCurvePath> path = AddSelected(0, 10, false);
  EXPECT_TRUE(noLine->isChecked());
  EXPECT_FALSE(noFill->isChecked());
  EXPECT_TRUE(swap->isEnabled());

  // A click on the ticked box unticks nothing: the drawing says what shows.
  noLine->click();
  EXPECT_TRUE(noLine->isChecked());
  noFill->click();
  EXPECT_EQ(path->GetFill().m_type, RI::FillNone);
  // Without a fill the line shows again, so the path stays visible.
  EXPECT_TRUE(noFill->isChecked());
  EXPECT_FALSE(noLine->isChecked());

  // A shown and a hidden line: mixed, no swapping.
  AddSelected(200, 10, false);
  // The first path now has a line and no fill, the new one a fill and a hidden line.
  EXPECT_FALSE(swap->isEnabled());
}

TEST_F(ControlPanelDesignTabTest, WellsShowTheSelectionsColoursOrWhyThereIsNone) {
  KyvColorWell& line = *Panel().dtLineColorWell();
  KyvColorWell& fill = *Panel().dtFillColorWell();
  const std::shared_ptr<RI::CKyvCurvePath> path = AddSelected(0, 10);
  path->GetLine().m_colour = 0xFF203040u;
  // Colours written straight into the path are not noticed by themselves; this announcement makes
  // the wells read them again.
  RI::g_ntfyObjectAppearanceDidChange(&Drawing(), nullptr);
  // An empty optional means one definite colour; otherwise it holds the character that the well
  // shows.
  EXPECT_FALSE(line.isIndeterminate().has_value());
  EXPECT_EQ(line.color(), QColor(0x20, 0x30, 0x40));
  EXPECT_EQ(fill.color(), QColor(255, 0, 0));

  // A hidden line shows "x" over the control colour.
  path->GetLine().m_visible = false;
  RI::g_ntfyObjectAppearanceDidChange(&Drawing(), nullptr);
  EXPECT_EQ(line.isIndeterminate(), std::optional<std::uint8_t>('x'));
  EXPECT_EQ(line.color(), line.palette().color(QPalette::Button));
  EXPECT_FALSE(fill.isIndeterminate().has_value());

  // Two fill colours: "?".
  const std::shared_ptr<RI::CKyvCurvePath> other = AddSelected(200, 10);
  other->GetFill().m_colour = ET::kBlue;
  RI::g_ntfyObjectAppearanceDidChange(&Drawing(), nullptr);
  EXPECT_EQ(fill.isIndeterminate(), std::optional<std::uint8_t>('?'));
}

TEST_F(ControlPanelDesignTabTest, AColourChosenInAWellGoesToTheSelection) {
  const std::shared_ptr<RI::CKyvCurvePath> path = AddSelected(0, 10);
  KyvColorWell& line = *Panel().dtLineColorWell();
  line.activate();
  ASSERT_NE(line.colorPanel(), nullptr);
  // The colour applies as soon as it changes in the panel, with no confirming step.
  line.colorPanel()->setCurrentColor(QColor(255, 128, 0));
  // Each component times 255.99, truncated, opaque.
  EXPECT_EQ(path->GetLine().m_colour, 0xFFFF8000u);
  EXPECT_TRUE(path->GetLine().m_visible);
  EXPECT_EQ(line.color(), QColor(255, 128, 0));
  line.colorPanel()->close();

  KyvColorWell& fill = *Panel().dtFillColorWell();
  fill.activate();
  fill.colorPanel()->setCurrentColor(QColor::fromRgbF(0.2f, 0.6f, 0.999f));
  // 0.2 gives 51.2, 0.6 gives 153.6 and 0.999 gives 255.7, cut to 0x33, 0x99 and 0xFF. Rounding
  // would make the second 0x9A, and a factor of 255 would make the third 0xFE.
  EXPECT_EQ(path->GetFill().m_colour, 0xFF3399FFu);
  fill.colorPanel()->close();
}

TEST_F(ControlPanelDesignTabTest, SwapExchangesLineAndFillColours) {
  const std::shared_ptr<RI::CKyvCurvePath> path = AddSelected(0, 10);
  // The fill is already red from the helper, so two different colours make the exchange visible.
  path->GetLine().m_colour = ET::kBlue;
  RI::g_ntfyObjectAppearanceDidChange(&Drawing(), nullptr);
  QTest::mouseClick(Control<QPushButton>("dtSwapColor"), Qt::LeftButton);
  EXPECT_EQ(path->GetLine().m_colour, ET::kRed);
  EXPECT_EQ(path->GetFill().m_colour, ET::kBlue);
}

TEST_F(ControlPanelDesignTabTest, ToleranceOnlyForTraceToolsSmoothingAlsoForFreehand) {
  auto* tolerance = Control<QSlider>("toleranceValue");
  KyvValidatingNSPopupButton& smoothing = *Panel().dtSmoothingButton();
  ASSERT_NE(tolerance, nullptr);
  Tick();
  EXPECT_FALSE(tolerance->isEnabled());
  EXPECT_FALSE(smoothing.isEnabled());
  EXPECT_EQ(tolerance->toolTip(), "Tolerance 10%");

  struct Case {
    const char* tool;
    bool tolerance;
    bool smoothing;
  };
  // The selection tool comes last, so both controls are also seen to switch off again after having
  // been on.
  for (const Case& c : {Case{"traceArea", true, true}, Case{"traceLine", true, true},
                        Case{"traceAreaWithHole", true, true}, Case{"createFreehand", false, true},
                        Case{"createBezier", false, false}, Case{"selectDefault", false, false}}) {
    document_->engageToolByName(c.tool);
    Tick();
    EXPECT_EQ(tolerance->isEnabled(), c.tolerance) << c.tool;
    EXPECT_EQ(smoothing.isEnabled(), c.smoothing) << c.tool;
  }

  // The slider sets the drawing's tolerance; the drawing's value comes back on the tick.
  document_->engageToolByName("traceArea");
  // The loop left the selection tool engaged, so the slider is enabled again only after this tick.
  Tick();
  tolerance->setValue(42);
  EXPECT_EQ(Drawing().Properties()->GetTraceTolerance(), 42);
  EXPECT_EQ(tolerance->toolTip(), "Tolerance 42%");
  Drawing().Properties()->SetTraceTolerance(7, nullptr);
  Tick();
  EXPECT_EQ(tolerance->value(), 7);
  EXPECT_EQ(tolerance->toolTip(), "Tolerance 7%");
}

TEST_F(ControlPanelDesignTabTest, SmoothingPopupShowsAndSetsTheDrawingsSmoothing) {
  KyvValidatingNSPopupButton& smoothing = *Panel().dtSmoothingButton();
  Drawing().Properties()->SetSmoothing(static_cast<RI::ESmoothing>(2));
  Tick();
  // Compared by item data, which holds the smoothing value, and not by row.
  EXPECT_EQ(smoothing.currentData().toInt(), 2);
  document_->engageToolByName("createFreehand");
  Tick();
  // The row is looked up by its data, so the test does not depend on the order of the entries.
  const int none = smoothing.findData(3);
  smoothing.setCurrentIndex(none);
  emit smoothing.activated(none);
  EXPECT_EQ(Drawing().Properties()->GetSmoothing(), 3);
  // The choice is also remembered outside the drawing, in a static value of DocumentCore.
  EXPECT_EQ(DocumentCore::lastSmoothingValue(), 3);
}

TEST_F(ControlPanelDesignTabTest, EachSectionsHelpButtonAsksForItsPage) {
  // Stands in for the application's help handler and records the object name of each sender, which
  // is how a help page is identified.
  struct HelpTarget : Runtime::IActionTarget {
    bool RespondsToAction(const std::string& action) const override { return action == "launchMireloHelp:"; }
    void PerformAction(const std::string&, void* sender) override {
      senders.push_back(static_cast<QObject*>(sender)->objectName());
    }
    QStringList senders;
  } help;
  SetApplicationChain([&help] { return std::vector<Runtime::IActionTarget*>{&help}; });
  const QStringList identifiers = {"panel_designtab_draw_help", "panel_designtab_edit_help",
                                   "panel_designtab_points_help", "panel_designtab_line_help",
                                   "panel_designtab_fill_help"};
  for (const QString& identifier : identifiers) {
    auto* button = Panel().view()->findChild<QPushButton*>(identifier);
    ASSERT_NE(button, nullptr) << identifier.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The chain holds a pointer to a local object, so it is emptied before that object goes out of
  // scope.
  SetApplicationChain({});
  // Comparing whole lists checks the order too, and that each click asked exactly once.
  EXPECT_EQ(help.senders, identifiers);
}

TEST_F(ControlPanelDesignTabTest, ToolButtonsEngageTheirToolsAndShowTheCurrentOne) {
  auto* freehand = Control<KyvValidatingNSButton>("toolFreehandDraw:");
  ASSERT_NE(freehand, nullptr);
  QTest::mouseClick(freehand, Qt::LeftButton);
  EXPECT_TRUE(document_->isToolEngagedWithName("createFreehand"));
  // The button's checked state follows the engaged tool on the window update, not the click
  // itself.
  Tick();
  EXPECT_TRUE(freehand->isChecked());
  EXPECT_TRUE(Panel().dtSmoothingButton()->isEnabled());
}

}  // namespace

}  // namespace control_panel_design_tab_test
