/*
 * Checks the binding of widget properties to keyed values: a change of the key reaches the widget,
 * and a user's edit reaches the model. PanelModel supplies the keys, and an optional transformer
 * converts between the stored value and the shown one. Several widgets may be bound to one key, so
 * an edit in one can change another. A binding ends when it is unbound or when its widget is
 * destroyed.
 */
#include "ui/controls/ControlBindings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/ValueTransformers.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/controls/Stepper.h"

namespace control_bindings_test {

namespace {

using Runtime::Value;

// A panel's record as the later panels bind it.
struct PanelModel {
  // The accessors capture this, so a model must stay where it was built; a copy's keys would still
  // read and write the first one.
  PanelModel() {
    keys.AddFloatKey("zoomPercentage", [this] { return zoom; }, [this](float p) { zoom = p; });
    keys.AddFloatKey("mode", [this] { return mode; }, [this](float m) { mode = m; });
    keys.AddFloatKey("showRulers", [this] { return rulers; }, [this](float r) { rulers = r; });
    // Only a getter is given, which makes "caption" the one key here that can be read but not set.
    keys.AddKey("caption", [this] { return Value(caption); });
    keys.AddFloatKey("width", [this] { return width; }, [this](float mm) { width = mm; });
  }
  float zoom = 100.0f;
  float mode = 2.0f;
  float rulers = 1.0f;
  float width = 12.5f;
  std::string caption = "Grid size";
  Runtime::KeyedAccessors keys;
};

TEST(ControlBindingsTest, ZoomSliderMovesOnTheLogarithmicScaleBothWays) {
  PanelModel model;
  Runtime::ValueDictionary limits({{"min", Value(1000.0)}, {"max", Value(3000.0)}});
  QSlider slider(Qt::Horizontal);
  const auto transformer = std::make_shared<KYVZoomPercentageTransformer>();
  // The limits are bound before the value. A new QSlider runs from 0 to 99 and clamps what it is
  // given, so a value near 2000 would be cut down if it came first.
  BindControl(&slider, "minValue", limits, "min");
  BindControl(&slider, "maxValue", limits, "max");
  ASSERT_NE(BindControl(&slider, "value", model.keys, "zoomPercentage", {transformer, false}), nullptr);
  // The ends 8 and 800 percent lie at 1000 and 3000, so a factor of ten is 1000 steps. A plain
  // logarithm puts 100 percent at 1000 + 1000 * log10(12.5), about 2097, which the range allows.
  EXPECT_GE(slider.value(), 1900);
  EXPECT_LE(slider.value(), 2100);
  slider.triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(model.zoom, 8.0f);
  // The new value is set through the keys, not by assigning to model.zoom, because that is the way
  // by which the slider learns of it.
  model.keys.SetValueForKey("zoomPercentage", Value(800.0));
  EXPECT_EQ(slider.value(), 3000);
  EXPECT_EQ(model.zoom, 800.0f);  // writing the slider sent nothing back
}

TEST(ControlBindingsTest, AStepperStepsItsKeyUntilUnboundAndMayGoWhileBound) {
  PanelModel model;
  auto* stepper = new Stepper();
  stepper->setIncrement(0.5);
  ASSERT_NE(BindControl(stepper, "value", model.keys, "width"), nullptr);
  EXPECT_EQ(stepper->value(), 12.5);
  stepper->stepUp();
  EXPECT_EQ(model.width, 13.0f);
  UnbindControl(stepper, "value");
  // The stepper still works after unbinding, but its step no longer arrives in the model, which
  // keeps 13.
  stepper->stepUp();
  EXPECT_EQ(model.width, 13.0f);
  // Bound again, then gone with its binding.
  ASSERT_NE(BindControl(stepper, "value", model.keys, "width"), nullptr);
  // Deleted while bound: the binding has to go with the widget, since the model and its keys live
  // on.
  delete stepper;
  EXPECT_EQ(model.width, 13.0f);
}

TEST(ControlBindingsTest, ShowingAndEnablingFollowIntegerTests) {
  PanelModel model;
  QLabel label("Divisions");
  QCheckBox rulers("Show rulers");
  label.show();
  // Two opposite tests of one key: mode 2 makes "hidden" false and "enabled" true, and mode 3
  // turns both round.
  BindControl(&label, "hidden", model.keys, "mode", {std::make_shared<KYVTransformerIsNot2>(), false});
  BindControl(&rulers, "enabled", model.keys, "mode", {std::make_shared<KYVTransformerIs2>(), false});
  EXPECT_FALSE(label.isHidden());
  EXPECT_TRUE(rulers.isEnabled());
  model.keys.SetValueForKey("mode", Value(3.0));
  EXPECT_TRUE(label.isHidden());
  EXPECT_FALSE(rulers.isEnabled());
}

TEST(ControlBindingsTest, CheckBoxValueAndTextColourFollowATruthValue) {
  PanelModel model;
  QCheckBox rulers("Show rulers");
  QLabel caption;
  rulers.show();
  ProcessEvents();
  BindControl(&rulers, "value", model.keys, "showRulers");
  BindControl(&caption, "textColor", model.keys, "showRulers", {std::make_shared<KyvTextEnabledColorForBool>(), false});
  BindControl(&caption, "toolTip", model.keys, "caption");
  EXPECT_TRUE(rulers.isChecked());
  EXPECT_EQ(caption.toolTip(), "Grid size");
  const QColor enabled = QApplication::palette(&caption).color(QPalette::Active, QPalette::WindowText);
  const QColor disabled = QApplication::palette(&caption).color(QPalette::Disabled, QPalette::WindowText);
  // The label itself is never disabled; only its text colour is taken from the active or the
  // disabled group of the palette. The click below changes it by way of the shared key.
  EXPECT_EQ(caption.palette().color(QPalette::WindowText), enabled);
  QTest::mouseClick(&rulers, Qt::LeftButton);
  EXPECT_EQ(model.rulers, 0.0f);
  EXPECT_EQ(caption.palette().color(QPalette::WindowText), disabled);
}

TEST(ControlBindingsTest, NameAControlDoesNotTakeIsRefusedAndReadOnlyKeysTakeNoEdit) {
  PanelModel model;
  QSlider slider;
  QLineEdit field;
  // A refused name gives a null binding and leaves no trace among the widget's binding names.
  EXPECT_EQ(BindControl(&slider, "selectedIndex", model.keys, "mode"), nullptr);
  EXPECT_TRUE(BindableOf(&slider)->BindingNames().empty());
  ASSERT_NE(BindControl(&field, "value", model.keys, "caption"), nullptr);
  EXPECT_EQ(field.text(), "Grid size");
  field.selectAll();
  QTest::keyClicks(&field, "Spacing");
  // Return commits the typed text. As the key has no setter, the model keeps its caption and the
  // field goes back to it.
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(model.caption, "Grid size");
  EXPECT_EQ(field.text(), "Grid size");
}

TEST(ControlBindingsTest, LengthFieldsShowAndReadTheDecimalPointOfTheUsersLocale) {
  ScriptedDialogs dialogs;
  const QLocale previous;
  // The default locale holds for the whole process, so the earlier one is kept and put back at the
  // end. It must be changed before the field is set up, because the first text is already written
  // with a comma.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  PanelModel model;
  QLineEdit field;
  KyvMeasurementEditUnbinder unbinder;
  KyvMeasurementEditHelper::setFormatterByType(1, model.keys, &field, nullptr, "width", 2.0f, 200.0f, unbinder);
  EXPECT_EQ(field.text(), "12,5 mm");
  field.selectAll();
  QTest::keyClicks(&field, "12,34");
  QTest::keyClick(&field, Qt::Key_Return);
  // The entry is kept to one decimal place: 12,34 is stored as 12.3 and shown again as 12,3 mm.
  EXPECT_FLOAT_EQ(model.width, 12.3f);
  EXPECT_EQ(field.text(), "12,3 mm");
  unbinder.unbindAll();
  QLocale::setDefault(previous);
  EXPECT_TRUE(dialogs.alerts.empty());
}

}  // namespace

}  // namespace control_bindings_test
