// The View tab of a document window as the user meets it: the grid written to the
// preferences and the drawing, the design size applied, the fade of the background picture
// and the sections' help buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/Preferences.h"
#include "core/ViewTabState.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "graphics/ColourMap32bit.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace control_panel_view_tab_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Props = RI::IProperties;

// Gives each test one new document with its second tab in front, and a record of the grid
// announcements made from then on.
class ControlPanelViewTabTest : public testing::Test {
 protected:
  ControlPanelViewTabTest() : controller_([] { return std::make_unique<Document>(); }) {
    // Installed before the document is made, so that anything the document schedules while opening
    // already goes to the manual scheduler.
    Runtime::SetMainScheduler(&scheduler_);
    document_ = static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    Panel().tabView()->setCurrentIndex(1);
    // Observed only once the document is open, so the exact counts in the tests do not include
    // announcements from its creation.
    bucket_.AddObserver(
        [this](const RI::IDocument* document, const void* sender) { announced_.emplace_back(document, sender); },
        RI::g_prefsChangesNotifyForDocument);
  }
  ~ControlPanelViewTabTest() override {
    // Marked as unchanged first, so that closing has no edits to ask about.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    // scheduler_ is a member and dies after this body, so the global pointer to it is taken back
    // while it is still valid.
    Runtime::SetMainScheduler(nullptr);
  }

  ControlPanel& Panel() { return *document_->controlPanel(); }
  RI::IDocument& Drawing() { return *document_->pdDoc(); }
  // Finds a control by its object name and type; findChild() gives null when no child has both, so
  // tests check the result where a missing control is likely to matter.
  template <class T>
  T* Control(const char* name) {
    // The tab's controls, made as when it is first shown.
    Panel().loadPage(ControlPanel::kViewTabIndex);
    return Panel().view()->findChild<T*>(QString::fromLatin1(name));
  }
  // Replaces the field's text as a user would: select all, delete, type. With pressReturn false
  // the new text stays an edit in progress that nothing has committed yet.
  static void Type(QLineEdit* field, const QString& text, bool pressReturn = true) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    if (pressReturn) QTest::keyClick(field, Qt::Key_Return);
  }
  // Announces a window update by hand. Tests call it before they look at states refreshed that
  // way, such as a button's check mark or the slider being enabled.
  void Tick() { WindowUpdateTicker::WindowDidUpdate().Notify(document_->Window()); }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  DocumentController controller_;
  Document* document_ = nullptr;
  std::vector<std::pair<const RI::IDocument*, const void*>> announced_;
  // Declared after announced_, which its observer writes to, so it is destroyed before that
  // vector.
  KyvSoftware::CNotifierBucket bucket_;
};

TEST_F(ControlPanelViewTabTest, TheGridSizeGoesToThePreferencesAndTheDrawingInTenths) {
  QLineEdit& field = *Panel().gridSizeTf();
  EXPECT_EQ(field.text(), "10 mm");
  // As a control bound to the size writes it (the millimetre field itself keeps tenths).
  ASSERT_TRUE(Panel().vts().SetValueForKey("gridSize", Runtime::Value(static_cast<double>(2.34f))));
  EXPECT_FLOAT_EQ(RI::Preferences().GridSize(), 2.34f);
  // The drawing holds whole tenths of a millimetre: 2.34 mm is 23.4 tenths and is stored as 23,
  // while the preferences keep 2.34.
  EXPECT_EQ(Drawing().Properties()->GetGridSize(), 23.0f);
  // Its own announcement is not read back: the panel keeps 2.34, not the drawing's 2.3.
  EXPECT_FLOAT_EQ(Panel().gridSize(), 2.34f);
  ASSERT_EQ(announced_.size(), 1u);
  // The sender is compared by address; this one marks the announcement as the panel's own.
  EXPECT_EQ(announced_[0], (std::pair<const RI::IDocument*, const void*>{&Drawing(), &g_controlPanelViewTab}));
  Panel().setGridSize(2.35f);
  // 2.35 mm is 23.5 tenths and goes up to 24, so the value is rounded and not cut off.
  EXPECT_EQ(Drawing().Properties()->GetGridSize(), 24.0f);
  Type(&field, "7.5");
  EXPECT_FLOAT_EQ(RI::Preferences().GridSize(), 7.5f);
  EXPECT_EQ(Drawing().Properties()->GetGridSize(), 75.0f);
  EXPECT_EQ(field.text(), "7.5 mm");

  // The popups write the same way.
  auto* divisions = Control<QComboBox>("gridDivisions");
  auto* origin = Control<QComboBox>("gridOrigin");
  ASSERT_TRUE(divisions && origin);
  const int fifths = divisions->findData(Props::GridDivisions5);
  divisions->setCurrentIndex(fifths);
  // Qt emits activated() for a choice by the user but not for setCurrentIndex(), so the test emits
  // it to run the code behind the popup.
  emit divisions->activated(fifths);
  EXPECT_EQ(Drawing().Properties()->GetGridDivisions(), Props::GridDivisions5);
  EXPECT_EQ(RI::Preferences().GridDivisions(), Props::GridDivisions5);
  const int corner = origin->findData(Props::GridOriginCorner);
  origin->setCurrentIndex(corner);
  emit origin->activated(corner);
  EXPECT_EQ(Drawing().Properties()->GetGridOrigin(), Props::GridOriginCorner);
  EXPECT_EQ(RI::Preferences().GridOrigin(), Props::GridOriginCorner);
}

TEST_F(ControlPanelViewTabTest, AnotherViewsGridChangeIsCopiedWithoutWritingItBack) {
  const float storedSize = RI::Preferences().GridSize();
  Drawing().Properties()->SetGridSize(55);
  Drawing().Properties()->SetGridDivisions(Props::GridDivisions8);
  // Only the address matters: a static of this test differs from the panel's own sender, so the
  // panel takes the change as another view's.
  static const char otherView = 0;
  RI::g_prefsChangesNotifyForDocument.Notify(static_cast<const RI::IDocument*>(&Drawing()),
                                             static_cast<const void*>(&otherView));
  // 55 tenths in the drawing read back as 5.5 mm in the panel.
  EXPECT_FLOAT_EQ(Panel().gridSize(), 5.5f);
  EXPECT_EQ(Panel().gridSizeTf()->text(), "5.5 mm");
  EXPECT_EQ(Control<QComboBox>("gridDivisions")->currentData().toInt(), Props::GridDivisions8);
  // The panel followed the drawing, but the stored preference is still the value read before the
  // change.
  EXPECT_FLOAT_EQ(RI::Preferences().GridSize(), storedSize);
  EXPECT_EQ(announced_.size(), 1u) << "only the other view's";
}

TEST_F(ControlPanelViewTabTest, TheGridDivisionMenuComesBackAndIsWrittenBack) {
  // The choice enters through the document, and the checks follow it to the panel, its popup, the
  // preferences and the announcement.
  document_->gridDiv(Props::GridDivisions10);
  EXPECT_EQ(Panel().gridDivisions(), Props::GridDivisions10);
  EXPECT_EQ(Control<QComboBox>("gridDivisions")->currentData().toInt(), Props::GridDivisions10);
  EXPECT_EQ(RI::Preferences().GridDivisions(), Props::GridDivisions10);
  ASSERT_FALSE(announced_.empty());
  EXPECT_EQ(announced_.back().second, &g_controlPanelViewTab);
}

TEST_F(ControlPanelViewTabTest, TheShowGridButtonTogglesTheDrawingsGrid) {
  auto* show = Control<KyvValidatingNSButton>("toggleGrid:");
  ASSERT_NE(show, nullptr);
  const bool visible = Drawing().Properties()->GetGridIsVisible();
  // The button shows the drawing's state only after a window update, so a tick comes before each
  // look at its check mark.
  Tick();
  EXPECT_EQ(show->isChecked(), visible);
  QTest::mouseClick(show, Qt::LeftButton);
  EXPECT_EQ(Drawing().Properties()->GetGridIsVisible(), !visible);
  Tick();
  EXPECT_EQ(show->isChecked(), !visible);
}

TEST_F(ControlPanelViewTabTest, AppliedDesignSizeReachesTheDrawingAndTheCanvas) {
  QLineEdit& width = *Panel().vtDesignWidthTf();
  QLineEdit& height = *Panel().vtDesignHeightTf();
  const KyvSoftware::CommonTypes::SizeI initial = Drawing().Properties()->GetDocumentSize();
  // The panel works in millimetres and the drawing in tenths, hence the division by 10.
  EXPECT_FLOAT_EQ(Panel().designWidth(), initial.width / 10.0f);
  Type(&width, "100.04");
  Type(&height, "50");
  // Typing alone changes nothing.
  EXPECT_EQ(Drawing().Properties()->GetDocumentSize(), initial);
  EXPECT_FALSE(document_->IsDocumentEdited());
  QTest::mouseClick(Control<QPushButton>("designSizeApply"), Qt::LeftButton);
  // 100.04 mm is 1000.4 tenths and becomes 1000; 50 mm becomes 500.
  EXPECT_EQ(Drawing().Properties()->GetDocumentSize(), (KyvSoftware::CommonTypes::SizeI{1000, 500}));
  EXPECT_TRUE(document_->IsDocumentEdited());
  EXPECT_EQ(document_->mainView()->documentSize().width, 1000);
  EXPECT_EQ(document_->mainView()->documentSize().height, 500);

  // The size it has: nothing, not edited.
  document_->UpdateChangeCount(DocumentBase::ChangeCleared);
  Panel().designSizeApply();
  EXPECT_FALSE(document_->IsDocumentEdited());

  // Beyond the fields' limits: 19.98 is ignored, 2000 applied.
  Panel().setDesignWidth(19.98f);
  Panel().designSizeApply();
  EXPECT_EQ(Drawing().Properties()->GetDocumentSize().width, 1000);
  Panel().setDesignWidth(2000.0f);
  Panel().designSizeApply();
  EXPECT_EQ(Drawing().Properties()->GetDocumentSize().width, 20000);
}

TEST_F(ControlPanelViewTabTest, ApplyTakesTheValueStillBeingTypedOrStopsAtARefusedOne) {
  QLineEdit& width = *Panel().vtDesignWidthTf();
  // No Return is pressed, so applying has to commit the field first; 120 mm then reaches the
  // drawing as 1200 tenths.
  Type(&width, "120", false);
  Panel().designSizeApply();
  EXPECT_EQ(Drawing().Properties()->GetDocumentSize().width, 1200);

  const KyvSoftware::CommonTypes::SizeI before = Drawing().Properties()->GetDocumentSize();
  Type(&width, "abc", false);
  Panel().designSizeApply();
  EXPECT_EQ(Drawing().Properties()->GetDocumentSize(), before);
  ASSERT_FALSE(dialogs_.PlainAlerts().empty()) << "the field says why";
}

TEST_F(ControlPanelViewTabTest, FieldsAreBoundAgainOnlyWhenTheUnitsChange) {
  QLineEdit& grid = *Panel().gridSizeTf();
  // Kept to compare the formatter object itself: a new binding brings a different object even if
  // it formats alike.
  const auto millimetres = FormatterOf(&grid);
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  EXPECT_EQ(FormatterOf(&grid), millimetres) << "same units, same binding";

  // The setting is stored before it is announced, so an observer that reads the preferences in
  // answer finds the new units.
  RI::Preferences::SetPrefSetting("units", Runtime::DefaultsValue(1));
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  ASSERT_NE(FormatterOf(&grid), millimetres);
  EXPECT_EQ(FormatterOf(&grid)->type(), 3);
  // The size itself has not changed: 10 mm / 25.4 = 0.3937 inches, shown with three decimals.
  EXPECT_EQ(grid.text(), "0.394 \"");
  EXPECT_EQ(FormatterOf(Panel().vtDesignWidthTf())->type(), 3);
}

TEST_F(ControlPanelViewTabTest, FadeFollowsTheCanvasAndThePictureEnablesIt) {
  QSlider& fade = *Panel().backgroundFadeSlider();
  EXPECT_EQ(fade.toolTip(), "Fade Background (50%)");
  EXPECT_EQ(fade.value(), 50);
  Tick();
  EXPECT_FALSE(fade.isEnabled());

  auto picture = std::make_shared<KyvSoftware::Graphics::CColourMap32bit>(4u, 4u, 0xFF808080u);
  (void)Drawing().Bitmap()->SetBitmap(picture, nullptr, {40, 40});
  int announced = 0;
  // The comparison adds 1 for this key and 0 for others. Two ticks follow but one announcement is
  // expected, since the second tick finds no change.
  Panel().vts().DidChange().AddObserver([&](const std::string& key) { announced += key == "documentHasBackground"; });
  Tick();
  Tick();
  EXPECT_TRUE(fade.isEnabled());
  EXPECT_EQ(announced, 1);

  // The slider sets the canvas's fade, whose announcement comes back.
  fade.setValue(30);
  EXPECT_EQ(document_->docViewSharedState()->backgroundFadePercent, 30);
  EXPECT_EQ(fade.toolTip(), "Fade Background (30%)");
  document_->mainView()->backgroundFade75();
  EXPECT_EQ(fade.value(), 75);
  EXPECT_EQ(Panel().vts().backgroundFade(), 75);

  // No picture: off at the next tick, announced once.
  (void)Drawing().Bitmap()->ClearBitmap();
  Tick();
  Tick();
  EXPECT_FALSE(fade.isEnabled());
  EXPECT_EQ(announced, 2);
}

TEST_F(ControlPanelViewTabTest, EachSectionsHelpButtonAsksForItsPage) {
  // Takes the place of the application in the action chain and notes which button sent the help
  // action, by object name.
  struct HelpTarget : Runtime::IActionTarget {
    bool RespondsToAction(const std::string& action) const override { return action == "launchMireloHelp:"; }
    void PerformAction(const std::string&, void* sender) override {
      // A void pointer carries no type, so this cast relies on the sender having been passed as a
      // QObject pointer.
      senders.push_back(static_cast<QObject*>(sender)->objectName());
    }
    QStringList senders;
  } help;
  // The chain refers to the local target, so it is emptied again below before that target goes out
  // of scope.
  SetApplicationChain([&help] { return std::vector<Runtime::IActionTarget*>{&help}; });
  const QStringList identifiers = {"panel_viewtab_canvas_help", "panel_viewtab_background_help",
                                   "panel_viewtab_grid_help", "panel_viewtab_getlength_help"};
  Panel().loadPage(ControlPanel::kViewTabIndex);
  for (const QString& identifier : identifiers) {
    auto* button = Panel().view()->findChild<QPushButton*>(identifier);
    ASSERT_NE(button, nullptr) << identifier.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  SetApplicationChain({});
  EXPECT_EQ(help.senders, identifiers);
}

}  // namespace

namespace {

TEST_F(ControlPanelViewTabTest, ScreenshotOfTheViewTab) {
  QWidget& view = *Panel().view();
  // Lets pending layout and paint events run before the picture is taken.
  ProcessEvents();
  const QPixmap shot = view.grab();
  ASSERT_FALSE(shot.isNull());
  // FYX_BUILD_DIR is joined to the text at compile time, so it has to be defined as a string
  // literal.
  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  ASSERT_TRUE(shot.save(folder + "/control-panel-view-tab.png", "PNG"));
}

}  // namespace

}  // namespace control_panel_view_tab_test
