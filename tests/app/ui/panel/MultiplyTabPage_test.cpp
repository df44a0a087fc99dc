// The Multiply tab as the user meets it: the mode segments and their images, the parts
// shown for each mode, Apply, Cancel and Finish of the preview on the drawing, and the
// size fields in the units of the preferences.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/MultiplyTabState.h"
#include "core/Preferences.h"
#include "core/UserDecimalPoint.h"
#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "draw/Root.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/NamedImages.h"
#include "ui/panel/ControlPanel.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"

namespace multiply_tab_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// The text as this locale's field shows it.
QString Shown(const char* text) {
  // Lets one test text serve different locales. Where the decimal point is a comma, "12.34"
  // becomes "12,34", and a text without a point, such as "25 mm", is unchanged.
  return QString::fromUtf8(text).replace('.', QString::fromStdString(Runtime::DecimalPointText(
                                                    Runtime::UserDecimalPoint())));
}

// Tests start from a drawing with one shape, change settings through the panel, and read the
// running preview from the document. Closing comes before the scheduler is unset, so work started
// by closing still finds it.
class MultiplyTabTest : public testing::Test {
 protected:
  MultiplyTabTest() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
  }
  ~MultiplyTabTest() override {
    // Clears the edited state left by the inserted shape, so closing has nothing unsaved to ask
    // about.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  // A window whose drawing holds one selected shape.
  Document& DocumentWithShape() {
    auto* document = static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    // On a new panel this inserts the first shape, which is then selected. Multiply works on the
    // selection, so the tests depend on it.
    document->controlPanel()->applyShape();
    // EXPECT and not ASSERT, because a fatal check needs a function that returns void and this one
    // returns the document.
    EXPECT_EQ(Children(*document), 1);
    return *document;
  }
  static int Children(Document& document) {
    return static_cast<int>(document.pdDoc()->RootNode()->Get()->GetKids().size());
  }
  template <class T>
  static T* Find(ControlPanel& panel, const char* name) {
    // The tab's controls, made as when it is first shown.
    panel.loadPage(ControlPanel::kMultiplyTabIndex);
    return panel.view()->findChild<T*>(QString::fromLatin1(name));
  }
  static std::shared_ptr<const RI::Multiply> Preview(Document& document) {
    // Null means that no preview is running. The result is a shared pointer to const, so a test
    // can read the preview but not change it.
    return document.pdDoc()->Multiply()->GetMultiplyMode();
  }
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    // Removes the selected old text. Without it the new digits would join what the field showed,
    // such as "25 mm".
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // Return ends the editing, which is when the field hands its value on.
    QTest::keyClick(field, Qt::Key_Return);
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  // Declared last and so destroyed first, while the scheduler, the dialogs and the defaults are
  // still there.
  DocumentController controller_;
};

TEST_F(MultiplyTabTest, TheFourModeImagesAre24By24Points) {
  const ControlPanel panel;
  for (const char* name : {"TabMultiplyCircle", "TabMultiplyHorizontal", "TabMultiplyVertical", "TabMultiplyTile"}) {
    const std::optional<NamedImage> image = ImageNamed(name);
    ASSERT_TRUE(image.has_value()) << name;
    // The size is in points, not pixels: an image of 48 by 48 pixels with a device pixel ratio of
    // 2 also counts as 24 by 24.
    EXPECT_EQ(image->image.deviceIndependentSize(), QSizeF(24, 24)) << name;
  }
}

TEST_F(MultiplyTabTest, ANewUserSeesCircleModeWithFourCopiesAndThePreviewOff) {
  Document& document = DocumentWithShape();
  ControlPanel& panel = *document.controlPanel();
  SegmentedControl* modes = panel.mtModeControl();
  ASSERT_NE(modes, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(modes->isSelectedForSegment(i), i == 0) << i;
  // isHidden tells whether the group itself was hidden, whatever the state of the window around
  // it.
  EXPECT_FALSE(Find<QGroupBox>(panel, "circleOptions")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(panel, "horizontalOptions")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(panel, "verticalOptions")->isHidden());
  auto* copies = Find<QSlider>(panel, "circleRepeats");
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(copies->value(), 4);
  EXPECT_EQ(copies->minimum(), 2);
  EXPECT_EQ(copies->maximum(), 40);
  EXPECT_EQ(Find<QLabel>(panel, "circleRepeatsValue")->text(), "4");
  // The method is read from the item data, which holds its number, and not from the title.
  EXPECT_EQ(Find<QComboBox>(panel, "circleMethod")->currentData().toLongLong(), 0);
  EXPECT_EQ(panel.mtHorizontalSizeTf()->text(), Shown("25 mm"));
  EXPECT_EQ(panel.mtVerticalSizeTf()->text(), Shown("25 mm"));
  EXPECT_FALSE(Find<QCheckBox>(panel, "horizontalMirror")->isChecked());
  EXPECT_TRUE(Find<QPushButton>(panel, "multiplyModeApply")->isEnabled());
  // Cancel and Finish need a running preview, so they start disabled while Apply is enabled.
  EXPECT_FALSE(Find<QPushButton>(panel, "multiplyModeCancel")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(panel, "multiplyModeFinish")->isEnabled());

  // A change with the preview off is only stored.
  copies->setValue(9);
  // The slider writes 9 to the state and to the defaults, but moving it does not start a preview.
  EXPECT_EQ(panel.mts().circleRepeats, 9);
  EXPECT_EQ(Preview(document), nullptr);
  EXPECT_DOUBLE_EQ(*Runtime::StandardUserDefaults().Get("mt_circleRepeats")->Number(), 9.0);
}

TEST_F(MultiplyTabTest, TheSegmentsChooseTheModeAndItsParts) {
  Document& document = DocumentWithShape();
  ControlPanel& panel = *document.controlPanel();
  SegmentedControl& modes = *panel.mtModeControl();
  // Segment 3 is the tile mode, which uses rows and columns, so the horizontal and vertical parts
  // both show and the circle part goes.
  modes.performClick(3);
  EXPECT_EQ(panel.mts().mode, RI::MultiplyTile);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(modes.isSelectedForSegment(i), i == 3) << i;
  EXPECT_TRUE(Find<QGroupBox>(panel, "circleOptions")->isHidden());
  EXPECT_FALSE(Find<QGroupBox>(panel, "horizontalOptions")->isHidden());
  EXPECT_FALSE(Find<QGroupBox>(panel, "verticalOptions")->isHidden());
  modes.performClick(1);
  EXPECT_EQ(panel.mts().mode, RI::MultiplyHorizontal);
  EXPECT_TRUE(Find<QGroupBox>(panel, "verticalOptions")->isHidden());
  // The defaults keep the mode's own number, 9 for horizontal, and not the index 1 of its segment.
  EXPECT_DOUBLE_EQ(*Runtime::StandardUserDefaults().Get("mt_multiplyMode")->Number(), 9.0);

  // The panel's items of the four modes show the mode.
  for (const auto& [action, mode] : MultiplyTabState::kModeActions) {
    // The item records the state that validation gives it. The four stay enabled, and the one
    // whose mode is current is On.
    Runtime::RecordingItem item(action);
    EXPECT_TRUE(panel.validateUserInterfaceItem(item)) << action;
    EXPECT_EQ(item.state, mode == RI::MultiplyHorizontal ? Runtime::ActionState::On : Runtime::ActionState::Off);
  }
}

TEST_F(MultiplyTabTest, ApplyPreviewsEveryChangeCancelDropsAndFinishMakesTheCopies) {
  Document& document = DocumentWithShape();
  ControlPanel& panel = *document.controlPanel();
  // The three buttons are used again after later calls of Find, which load the page again, so
  // loading must leave existing controls in place.
  auto* apply = Find<QPushButton>(panel, "multiplyModeApply");
  auto* cancel = Find<QPushButton>(panel, "multiplyModeCancel");
  auto* finish = Find<QPushButton>(panel, "multiplyModeFinish");
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_NE(Preview(document), nullptr);
  // The preview starts with the default count of 4 from the tab's state.
  EXPECT_EQ(Preview(document)->m_circleCount.value(), 4);
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_TRUE(cancel->isEnabled());
  EXPECT_TRUE(finish->isEnabled());

  // While a preview runs, a changed setting goes into it at once, with no second Apply.
  Find<QSlider>(panel, "circleRepeats")->setValue(6);
  EXPECT_EQ(Preview(document)->m_circleCount.value(), 6);
  auto* method = Find<QComboBox>(panel, "circleMethod");
  method->setCurrentIndex(2);
  emit method->activated(2);
  EXPECT_EQ(Preview(document)->m_circleMethod.value(), 2);

  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(Preview(document), nullptr);
  // The preview is not part of the drawing's nodes, so dropping it leaves the one original shape.
  EXPECT_EQ(Children(document), 1);
  EXPECT_TRUE(apply->isEnabled());

  // Finish with no preview changes nothing.
  panel.multiplyModeFinish();
  EXPECT_EQ(Children(document), 1);

  QTest::mouseClick(apply, Qt::LeftButton);
  QTest::mouseClick(finish, Qt::LeftButton);
  EXPECT_EQ(Preview(document), nullptr);
  // The count of 6 set before Cancel was kept, so the second Apply uses it. One shape becomes 6
  // nodes in total, not 1 + 6.
  EXPECT_EQ(Children(document), 6);
}

TEST_F(MultiplyTabTest, TileSizesAreTypedInTheUnitsOfThePreferences) {
  Document& document = DocumentWithShape();
  ControlPanel& panel = *document.controlPanel();
  panel.mtModeControl()->performClick(1);
  // The preview is started first, so that the typed sizes below can be read from it.
  panel.multiplyModeApply();
  // The field takes tenths of a millimetre.
  Type(panel.mtHorizontalSizeTf(), Shown("12.34"));
  // 12.34 is cut to one decimal, 12.3. The comparison allows a small difference because the value
  // is a float.
  EXPECT_NEAR(panel.mts().horizontalSize, 12.3f, 1e-5);
  ASSERT_NE(Preview(document), nullptr);
  // The preview holds whole tenths of a millimetre, so 12.3 mm is 123.
  EXPECT_EQ(Preview(document)->m_horizontal.value().size, 123u);
  panel.mtHorizontalSizeSt()->stepUp();
  // One step is a tenth of a millimetre: 123 becomes 124.
  EXPECT_EQ(Preview(document)->m_horizontal.value().size, 124u);
  auto* mirror = Find<QCheckBox>(panel, "horizontalMirror");
  mirror->click();
  EXPECT_TRUE(Preview(document)->m_horizontal.value().mirror);

  // Inches: both fields bound again in the inch form.
  const std::shared_ptr<Runtime::Binding> before = BindableOf(panel.mtVerticalSizeTf())->BindingFor("value");
  // The stored preferences are changed before the notice goes out. The notice carries a default
  // Preferences, so the inch form that follows comes from the stored ones.
  RI::PreferencesHolder::updatePreferences([](RI::Preferences preferences) {
    preferences.units = Runtime::DefaultsValue(1);
    return preferences;
  });
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  // The length stays the same and its form changes: 25 mm / 25.4 = 0.98425, shown with three
  // decimals as 0.984.
  EXPECT_EQ(panel.mtVerticalSizeTf()->text(), Shown("0.984 \""));
  const std::shared_ptr<Runtime::Binding> inches = BindableOf(panel.mtVerticalSizeTf())->BindingFor("value");
  EXPECT_NE(inches, before);
  // The same units again: left as they are.
  RI::g_prefsChangesNotify.Notify(RI::Preferences());
  // The same pointer shows that a notice without a change of units does not bind the field anew.
  EXPECT_EQ(BindableOf(panel.mtVerticalSizeTf())->BindingFor("value"), inches);
  // Ends the preview before the fixture closes the document.
  panel.multiplyModeCancel();
}

}  // namespace

}  // namespace multiply_tab_test
