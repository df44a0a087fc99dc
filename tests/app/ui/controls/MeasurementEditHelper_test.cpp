/*
 * Binds a line edit and a stepper to one key of a record, then checks what reaches the record,
 * what the field shows afterwards and what is refused. The fixture holds the window, a model whose
 * keys read and write plain millimetre floats, and the unbinder that keeps track of the bindings
 * setFormatterByType makes. A test binds first, then types or steps, and compares the model, the
 * field's text and the recorded alerts. The fixture takes the bindings off before its members are
 * destroyed.
 */
#include "ui/controls/MeasurementEditHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "app/ui/TestSupport.h"
#include "core/MeasurementStrings.h"
#include "core/UserDecimalPoint.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/Stepper.h"

namespace measurement_edit_helper_test {

namespace {

// A panel's record: a length and its limits in millimetres, each set announced.
struct LengthModel {
  // The accessors capture this, so a model has to be used where it was constructed: the keys of a
  // copy would still read and write the first one.
  LengthModel() {
    keys.AddFloatKey("width", [this] { return width; }, [this](float mm) {
      width = mm;
      // Counts a set even when the number stays the same, which lets a test tell a refused entry
      // from one that stored an equal value. The setters of the two limits do not count.
      ++sets;
    });
    keys.AddFloatKey("widthMin", [this] { return minimum; }, [this](float mm) { minimum = mm; });
    keys.AddFloatKey("widthMax", [this] { return maximum; }, [this](float mm) { maximum = mm; });
  }
  float width = 28.0f;
  float minimum = 2.0f;
  float maximum = 200.0f;
  int sets = 0;
  Runtime::KeyedAccessors keys;
};

// The text as this locale's field shows it.
QString Shown(const char* text) {
  // Replaces every dot, so it suits texts whose only dot is the decimal point. Expectations
  // without a fraction, such as "28 mm", are compared without it.
  return QString::fromStdString(text).replace('.', QString::fromStdString(Runtime::DecimalPointText(
                                                         Runtime::UserDecimalPoint())));
}

class MeasurementEditHelperTest : public testing::Test {
 protected:
  MeasurementEditHelperTest() {
    auto* layout = new QHBoxLayout(&window_);
    field_ = new QLineEdit(&window_);
    stepper_ = new Stepper(&window_);
    other_ = new QLineEdit(&window_);
    layout->addWidget(field_);
    layout->addWidget(stepper_);
    layout->addWidget(other_);
    window_.show();
    window_.activateWindow();
    // Focus and key events depend on an active window, so the wait comes before the first
    // setFocus().
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    field_->setFocus();
    ProcessEvents();
  }
  // The widgets and the model are still alive here, because members are destroyed only after this
  // body has run.
  ~MeasurementEditHelperTest() override { unbinder_.unbindAll(); }

  // As the user: select what is there, delete it, type, press Return.
  void Type(const QString& text) {
    field_->setFocus();
    field_->selectAll();
    // Backspace makes the deletion an edit of its own. With an empty text no further key is typed,
    // and Return then commits an emptied field rather than an untouched one.
    QTest::keyClick(field_, Qt::Key_Backspace);
    QTest::keyClicks(field_, text);
    QTest::keyClick(field_, Qt::Key_Return);
    ProcessEvents();
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  LengthModel model_;
  KyvMeasurementEditUnbinder unbinder_;
  QWidget window_;
  QLineEdit* field_ = nullptr;
  Stepper* stepper_ = nullptr;
  QLineEdit* other_ = nullptr;
};

TEST_F(MeasurementEditHelperTest, TenthsFieldSnapsToALimitAndRefusesWhatIsFurtherOut) {
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  EXPECT_EQ(field_->text(), "28 mm");

  // 1.97 is below the minimum of 2, but in tenths it is 2.0, so it is taken as the limit. 1.9
  // further down stays 1.9 in tenths and is refused.
  Type("1.97");
  EXPECT_EQ(model_.width, 2.0f);
  EXPECT_EQ(field_->text(), "2 mm");

  // Moves the width away from the limit, so that a refused entry can be seen to bring back 50 and
  // not 2.
  model_.keys.SetValueForKey("width", Runtime::Value(50.0));
  const int sets = model_.sets;
  Type("1.9");
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  // The message quotes the entry as typed, together with the type and the limits the field was
  // bound with.
  EXPECT_EQ(dialogs_.alerts[0].message.toStdString(), KyvGetMeasurementStringError("1.9", 1, 2.0f, 200.0f));
  EXPECT_EQ(model_.sets, sets);
  EXPECT_EQ(model_.width, 50.0f);
  EXPECT_EQ(field_->text(), "50 mm");

  // A unit in the entry overrides the field's own: 0.5 * 25.4 = 12.7 mm.
  Type("0.5\"");
  EXPECT_FLOAT_EQ(model_.width, 12.7f);
  EXPECT_EQ(field_->text(), Shown("12.7 mm"));
  // Typed with the user's decimal point.
  Type(Shown("12.34"));
  EXPECT_FLOAT_EQ(model_.width, 12.3f);
}

TEST_F(MeasurementEditHelperTest, InchFieldShowsInchesAndStoresTenthsOfAMillimetre) {
  KyvMeasurementEditHelper::setFormatterByType(3, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  EXPECT_EQ(field_->text(), Shown("1.102 \""));
  // Written past the keys, so nothing is announced and the field still shows 1.102. The entry
  // below must then really store 28 for the check to hold.
  model_.width = 0;
  Type("28mm");
  EXPECT_EQ(model_.width, 28.0f);
  EXPECT_EQ(field_->text(), Shown("1.102 \""));
  // A bare number counts in the field's unit: 1.2 * 25.4 = 30.48 mm, stored in tenths as 30.5.
  Type("1.2");
  EXPECT_FLOAT_EQ(model_.width, 30.5f);
  EXPECT_EQ(dialogs_.alerts.size(), 0u);
}

TEST_F(MeasurementEditHelperTest, EmptyEntryWithinLimitsAroundZeroIsZero) {
  // The limits have to span zero here, since an empty entry stands for 0 and is held to them like
  // a typed number. No stepper is passed, which the helper accepts.
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, field_, nullptr, "width", -1000.0f, 1000.0f,
                                               unbinder_);
  Type("");
  EXPECT_EQ(model_.width, 0.0f);
  EXPECT_EQ(field_->text(), "0 mm");
  Type("-12.5");
  EXPECT_EQ(model_.width, -12.5f);
  EXPECT_EQ(field_->text(), Shown("-12.5 mm"));
}

TEST_F(MeasurementEditHelperTest, TooltipRepeatsTheValueInInchesAndFollowsLimitsByKey) {
  // 25.4 mm is exactly one inch, so the tooltip's first line has no fraction and needs no decimal
  // point of the locale.
  model_.width = 25.4f;
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, field_, stepper_, "width", "widthMin", "widthMax",
                                               unbinder_);
  EXPECT_EQ(field_->toolTip(), "1\"\nMinimum: 2 mm\nMaximum: 200 mm");
  // Set through the keys, because a bound limit is followed by its announcement; assigning
  // model_.maximum directly would leave the tooltip at 200.
  model_.keys.SetValueForKey("widthMax", Runtime::Value(100.0));
  EXPECT_EQ(field_->toolTip(), "1\"\nMinimum: 2 mm\nMaximum: 100 mm");
  // The new maximum holds for entries and steps too.
  Type("150");
  EXPECT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(model_.width, 25.4f);
  EXPECT_EQ(stepper_->maximum(), 100.0);
}

TEST_F(MeasurementEditHelperTest, StepperStepsOneUnitOfTheShownPrecisionWithinTheLimits) {
  // The maximum lies two steps of 0.1 above 28. The click gives 28.1, the next step 28.2, and the
  // third has no room left.
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, field_, stepper_, "width", 2.0f, 28.2f, unbinder_);
  QTest::mouseClick(stepper_->upButton(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(model_.width, 28.1f);
  EXPECT_EQ(field_->text(), Shown("28.1 mm"));
  stepper_->stepUp();
  stepper_->stepUp();
  EXPECT_FLOAT_EQ(model_.width, 28.2f);

  KyvMeasurementEditHelper::setFormatterByType(3, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  // One step is still a tenth of a millimetre, expressed in inches: 0.1 / 25.4 is about 0.003937.
  // The click below therefore takes 28.2 mm to 28.1.
  EXPECT_DOUBLE_EQ(stepper_->increment(), 0.003937007859349251);
  QTest::mouseClick(stepper_->downButton(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(model_.width, 28.1f);
  KyvMeasurementEditHelper::setFormatterByType(2, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  stepper_->stepUp();
  // A step of one from 28.1 ends on the whole number 29, not on 29.1.
  EXPECT_EQ(model_.width, 29.0f);
  KyvMeasurementEditHelper::setFormatterByType(0, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  stepper_->stepUp();
  EXPECT_EQ(model_.width, 30.0f);
}

TEST_F(MeasurementEditHelperTest, BindingAgainRemovesTheOldBindingsFirst) {
  LengthModel old;
  // Both calls use the same field, stepper and unbinder, so the second has to take off what the
  // first bound. The old record is a local that ends before the fixture does.
  KyvMeasurementEditHelper::setFormatterByType(1, old.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  KyvMeasurementEditHelper::setFormatterByType(3, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  const std::vector<std::string>* names = unbinder_.objectForKey(BindableOf(field_).get());
  ASSERT_NE(names, nullptr);
  // The order of binding is part of the expectation. The stepper has the same names except the
  // tooltip.
  EXPECT_EQ(*names, (std::vector<std::string>{"value", "minValue", "maxValue", "toolTip"}));
  const std::vector<std::string>* stepperNames = unbinder_.objectForKey(BindableOf(stepper_).get());
  ASSERT_NE(stepperNames, nullptr);
  EXPECT_EQ(*stepperNames, (std::vector<std::string>{"value", "minValue", "maxValue"}));

  old.keys.SetValueForKey("width", Runtime::Value(99.0));
  EXPECT_EQ(field_->text(), Shown("1.102 \""));
  Type("1");
  // One commit stores once, although field and stepper are both bound to the key.
  EXPECT_EQ(model_.sets, 1);
  EXPECT_EQ(model_.width, 25.4f);
  EXPECT_EQ(old.sets, 1);  // only the set above

  unbinder_.unbindAll();
  EXPECT_TRUE(BindableOf(field_)->BindingNames().empty());
  EXPECT_TRUE(BindableOf(stepper_)->BindingNames().empty());
  // With the bindings gone the field keeps its last text, 1 inch, although the record now holds
  // 50.
  model_.keys.SetValueForKey("width", Runtime::Value(50.0));
  EXPECT_EQ(field_->text(), Shown("1 \""));
}

TEST_F(MeasurementEditHelperTest, ContinuousFieldUpdatesWhileTypingWithoutRewritingTheText) {
  // The last argument switches on storing with each keystroke.
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_,
                                               true);
  field_->setFocus();
  field_->selectAll();
  // Passes through "1", which is below the minimum of 2, then "12" and "123". The text stays bare
  // until Return adds the unit.
  QTest::keyClicks(field_, "123");
  EXPECT_EQ(model_.width, 123.0f);
  EXPECT_EQ(field_->text(), "123");
  // "1" on the way is refused quietly; the end of the edit takes the whole entry.
  EXPECT_EQ(dialogs_.alerts.size(), 0u);
  QTest::keyClick(field_, Qt::Key_Return);
  EXPECT_EQ(field_->text(), "123 mm");
}

TEST_F(MeasurementEditHelperTest, LeavingTheFieldCommitsAndAnUneditedFieldTakesNothing) {
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  field_->setFocus();
  field_->selectAll();
  QTest::keyClicks(field_, "40");
  other_->setFocus();
  ProcessEvents();
  EXPECT_EQ(model_.width, 40.0f);
  const int sets = model_.sets;
  // Focus, Return and leaving without a changed character must not store again, so the count stays
  // where the first commit left it.
  field_->setFocus();
  QTest::keyClick(field_, Qt::Key_Return);
  other_->setFocus();
  ProcessEvents();
  EXPECT_EQ(model_.sets, sets);
}

TEST_F(MeasurementEditHelperTest, FieldGoneBeforeItsUnbinderIsPassedOver) {
  auto* transient = new QLineEdit(&window_);
  KyvMeasurementEditHelper::setFormatterByType(1, model_.keys, transient, nullptr, "width", 2.0f, 200.0f, unbinder_);
  EXPECT_EQ(transient->text(), "28 mm");
  // The unbinder still has an entry for this field. Neither the announcement nor unbindAll() may
  // reach the deleted widget, and the entry has to be gone afterwards.
  delete transient;
  model_.keys.SetValueForKey("width", Runtime::Value(30.0));
  unbinder_.unbindAll();
  EXPECT_TRUE(unbinder_.empty());
}

TEST_F(MeasurementEditHelperTest, FieldAndStepperScreenshotShowsTheLengthAndBothArrows) {
  KyvMeasurementEditHelper::setFormatterByType(3, model_.keys, field_, stepper_, "width", 2.0f, 200.0f, unbinder_);
  window_.resize(320, 40);
  ProcessEvents();
  const QImage shot = window_.grab().toImage();
  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  ASSERT_TRUE(shot.save(folder + "/length-field.png", "PNG"));
  // Each arrow draws something darker than its button face.
  for (QWidget* arrow : {static_cast<QWidget*>(stepper_->upButton()), static_cast<QWidget*>(stepper_->downButton())}) {
    const QImage image = arrow->grab().toImage();
    // Starts at the opposite ends of the grey range, so the first pixel sets both. A face without
    // an arrow would have next to no spread.
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(image.pixel(x, y));
        darkest = std::min(darkest, grey);
        lightest = std::max(lightest, grey);
      }
    }
    EXPECT_GT(lightest - darkest, 60) << arrow->objectName().toStdString();
  }
}

}  // namespace

}  // namespace measurement_edit_helper_test
