// The preferences window as the user meets it: what a new user sees, each change stored
// whole and announced, the real-size field in either unit, and the window made once.
#include "ui/window/PreferencesSheet.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColorDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/Preferences.h"
#include "core/Scheduler.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/MeasurementEditHelper.h"
#include "ui/controls/NamedImages.h"
#include "ui/window/AppDelegate.h"

namespace preferences_sheet_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Runtime::DefaultsValue;

// One change in the window writes all of these keys, including the grid settings, which have to
// keep their stored values.
const char* const kElevenKeys[] = {"canvasColorRGB", "gridColorRGB", "surroundColorRGB", "gridSize",
                                   "gridIsVisible",  "realSize",     "gridDivisions",    "gridOrigin",
                                   "showRulers",     "exportThreadRangeId", "units"};

QColor Colour(int r, int g, int b) { return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f); }

// Reduces a colour to whole channels from 0 to 255, so comparisons are not upset by how QColor
// holds it internally.
RI::ColorTriple Triple(const QColor& colour) {
  return {colour.red(), colour.green(), colour.blue()};
}

// Collects each preferences record announced during a test, so the tests can check both how often
// a change was announced and what it carried.
class PreferencesSheetTest : public testing::Test {
 protected:
  PreferencesSheetTest() {
    bucket_.AddObserver([this](const RI::Preferences& record) { announced_.push_back(record); },
                        RI::g_prefsChangesNotify);
  }

  // An empty result means that nothing is stored under the key, which differs from a stored zero
  // or empty text.
  static std::optional<DefaultsValue> Stored(const char* key) { return Runtime::StandardUserDefaults().Get(key); }
  static void Store(const char* key, DefaultsValue value) { Runtime::StandardUserDefaults().Set(key, std::move(value)); }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  KyvSoftware::CNotifierBucket bucket_;
  std::vector<RI::Preferences> announced_;
};

TEST_F(PreferencesSheetTest, ANewUserSeesTheDefaults) {
  PreferencesSheet sheet;
  EXPECT_EQ(sheet.objectName(), "PreferencesSheet");
  EXPECT_EQ(Triple(sheet.canvasColorWell()->color()), (RI::ColorTriple{230, 245, 255}));
  EXPECT_EQ(Triple(sheet.gridColorWell()->color()), (RI::ColorTriple{85, 150, 185}));
  EXPECT_EQ(Triple(sheet.surroundColorWell()->color()), (RI::ColorTriple{210, 210, 210}));
  EXPECT_TRUE(sheet.showRulersBox()->isChecked());
  EXPECT_EQ(sheet.unitsPopup()->currentIndex(), 0);
  EXPECT_FLOAT_EQ(sheet.realSize(), 28.0f);
  ASSERT_NE(FormatterOf(sheet.realSizeTf()), nullptr);
  EXPECT_EQ(FormatterOf(sheet.realSizeTf())->type(), 1);
  // The expected text comes from the field's own formatter, so the test does not fix the number of
  // decimals or the unit's spelling; the next line still pins the number itself.
  EXPECT_EQ(sheet.realSizeTf()->text().toStdString(), FormatterOf(sheet.realSizeTf())->stringForObjectValue(28.0));
  EXPECT_EQ(sheet.realSizeTf()->text().left(2), "28");
  // The eight charts, the stored default chosen.
  QAbstractItemModel* charts = sheet.exportThreadRangesArrayController();
  ASSERT_NE(charts, nullptr);
  EXPECT_EQ(charts->rowCount(), 8);
  EXPECT_EQ(sheet.exportThreadRangesPopup()->currentText(), "Robison-Anton Rayon 40");
  EXPECT_EQ(sheet.getSelectedExportThreadRangeId(), "ra-rayon-40");
  // Reading stored nothing.
  EXPECT_TRUE(Runtime::StandardUserDefaults().Keys().empty());
  EXPECT_TRUE(announced_.empty());
}

TEST_F(PreferencesSheetTest, AStoredChartThatIsNoneSelectsTheDefaultChart) {
  Store("exportThreadRangeId", "no-such-chart");
  PreferencesSheet sheet;
  // An unknown identifier does not lead to the chart a new user sees: that is Robison-Anton, while
  // here it is Isacord.
  EXPECT_EQ(sheet.exportThreadRangesPopup()->currentText(), "Isacord Poly 40");
  EXPECT_EQ(sheet.getSelectedExportThreadRangeId(), "isacord-rayon-40");
  Store("exportThreadRangeId", "sulky-rayon-40");
  // A change in the store does not reach the open window by itself; this call reads the stored
  // identifier again and selects its chart.
  sheet.setupExportThreadRanges();
  EXPECT_EQ(sheet.exportThreadRangesPopup()->currentText(), "Sulky Rayon 40");
  // No selection stores the empty identifier.
  sheet.exportThreadRangesPopup()->setCurrentIndex(-1);
  EXPECT_EQ(sheet.getSelectedExportThreadRangeId(), "");
  sheet.valueDidChange(nullptr);
  EXPECT_EQ(Stored("exportThreadRangeId"), DefaultsValue(""));
}

TEST_F(PreferencesSheetTest, AColourChangeStoresAllElevenKeysWithTheGridAsStored) {
  // The four grid values are stored before the window is made, so the checks below can tell
  // whether a colour change passes them through untouched.
  Store("gridSize", 2.5);
  Store("gridIsVisible", false);
  Store("gridDivisions", 2);
  Store("gridOrigin", 1);
  PreferencesSheet sheet;
  // The user picks a colour in the canvas well's panel.
  sheet.canvasColorWell()->click();
  ASSERT_NE(sheet.canvasColorWell()->colorPanel(), nullptr);
  sheet.canvasColorWell()->colorPanel()->setCurrentColor(Colour(10, 128, 255));
  sheet.canvasColorWell()->colorPanel()->close();

  for (const char* key : kElevenKeys) EXPECT_TRUE(Stored(key).has_value()) << key;
  EXPECT_EQ(Stored("canvasColorRGB"), RI::Preferences::ColorValue({10, 128, 255}));
  EXPECT_EQ(Stored("gridColorRGB"), RI::Preferences::ColorValue({85, 150, 185}));
  EXPECT_EQ(Stored("showRulers"), DefaultsValue(1));
  EXPECT_EQ(Stored("units"), DefaultsValue(0));
  EXPECT_EQ(Stored("realSize"), DefaultsValue(28.0));
  EXPECT_EQ(Stored("exportThreadRangeId"), DefaultsValue("ra-rayon-40"));
  // Eleven keys are written but only one announcement is made, so observers see the complete
  // change at once.
  ASSERT_EQ(announced_.size(), 1u);
  const RI::Preferences& record = announced_.front();
  EXPECT_EQ(record.CanvasColor(), (RI::ColorTriple{10, 128, 255}));
  EXPECT_FLOAT_EQ(record.GridSize(), 2.5f);
  EXPECT_FALSE(record.GridIsVisible());
  EXPECT_EQ(record.GridDivisions(), 2);
  EXPECT_EQ(record.GridOrigin(), 1);
  EXPECT_EQ(Stored("gridSize"), DefaultsValue(2.5));
  // The flag keeps its stored type, a boolean, while the rulers setting is written as an integer.
  EXPECT_EQ(Stored("gridIsVisible"), DefaultsValue(false));

  // Rulers off: stored as the integer 0.
  sheet.showRulersBox()->click();
  EXPECT_EQ(Stored("showRulers"), DefaultsValue(0));
  EXPECT_EQ(announced_.size(), 2u);
  EXPECT_FALSE(announced_.back().ShowRulers());
}

TEST_F(PreferencesSheetTest, InchesAreStoredAndTheRealSizeFieldIsBoundAgainInInches) {
  PreferencesSheet sheet;
  Stepper* stepper = sheet.realSizeSt();
  EXPECT_DOUBLE_EQ(stepper->increment(), 0.1);
  sheet.unitsPopup()->setCurrentIndex(1);
  // Selecting the index alone does not count as a user's choice in Qt, so the signal is sent by
  // hand.
  emit sheet.unitsPopup()->activated(1);
  EXPECT_EQ(Stored("units"), DefaultsValue(1));
  ASSERT_EQ(announced_.size(), 1u);
  EXPECT_TRUE(announced_.back().UnitsAreInches());
  ASSERT_NE(FormatterOf(sheet.realSizeTf()), nullptr);
  EXPECT_EQ(FormatterOf(sheet.realSizeTf())->type(), 3);
  // The size itself has not changed: 28 mm is shown as 28 / 25.4, about 1.102 inches.
  EXPECT_EQ(sheet.realSizeTf()->text().toStdString(),
            FormatterOf(sheet.realSizeTf())->stringForObjectValue(28.0 / 25.4));
  // The step is converted as well, to about 0.0039 inches, so that one click still means 0.1 mm.
  EXPECT_NEAR(stepper->increment(), 0.1 / 25.4, 1e-9);

  // A step is 0.1 mm, stored in millimetres.
  stepper->stepUp();
  EXPECT_NEAR(sheet.realSize(), 28.1f, 1e-4);
  // Number() gives null for a value that is no number; 0.0 then takes its place and fails the
  // comparison instead of crashing.
  EXPECT_NEAR(Stored("realSize")->Number() != nullptr ? *Stored("realSize")->Number() : 0.0, 28.1, 1e-4);
  EXPECT_EQ(announced_.size(), 2u);

  // A units value of 2 is millimetres elsewhere, inches here.
  Store("units", 2);
  PreferencesSheet other;
  EXPECT_EQ(FormatterOf(other.realSizeTf())->type(), 3);
  // The popup has no entry for the value 2 and so shows no selection, although the formatter
  // already treats it as inches.
  EXPECT_EQ(other.unitsPopup()->currentIndex(), -1);
}

TEST_F(PreferencesSheetTest, ARealSizeTypedInIsStoredAndOneOutsideTheLimitsIsRefused) {
  PreferencesSheet sheet;
  QLineEdit* field = sheet.realSizeTf();
  // With the old text selected, the typed digits replace it instead of being added to it.
  field->selectAll();
  QTest::keyClicks(field, "30");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FLOAT_EQ(sheet.realSize(), 30.0f);
  EXPECT_EQ(Stored("realSize"), DefaultsValue(30.0));
  ASSERT_EQ(announced_.size(), 1u);
  EXPECT_FLOAT_EQ(announced_.back().RealSize(), 30.0f);

  // Within 0.05 mm of a limit the limit is taken; farther out the entry is refused.
  field->selectAll();
  QTest::keyClicks(field, "200.04");
  QTest::keyClick(field, Qt::Key_Return);
  // 200.04 lies 0.04 above the upper limit of 200, inside the tolerance, so 200 is taken without
  // an alert.
  EXPECT_FLOAT_EQ(sheet.realSize(), 200.0f);
  field->selectAll();
  QTest::keyClicks(field, "1");
  QTest::keyClick(field, Qt::Key_Return);
  // An entry of 1 is too far below the lower limit, so the previous 200 stays both in the window
  // and in the store.
  EXPECT_FLOAT_EQ(sheet.realSize(), 200.0f);
  EXPECT_EQ(Stored("realSize"), DefaultsValue(200.0));
  EXPECT_EQ(dialogs_.alerts.size(), 1u);
  // The two announcements belong to 30 and 200; the refused entry raises an alert but announces
  // nothing.
  EXPECT_EQ(announced_.size(), 2u);
}

TEST_F(PreferencesSheetTest, TheReferencePictureIsCentredOnWholePoints) {
  // The margins are (140 - 120) / 2 = 10 and (32 - 24) / 2 = 4.
  EXPECT_EQ(PreferencesSheet::RealsizeImageRect(QRectF(0, 0, 140, 32), QSizeF(120, 24)), QRectF(10, 4, 120, 24));
  // Margins of 10.5 and 4.5 are rounded down to 10 and 4, which keeps the picture on whole points.
  EXPECT_EQ(PreferencesSheet::RealsizeImageRect(QRectF(0, 0, 141, 33), QSizeF(120, 24)), QRectF(10, 4, 120, 24));
  // Rounding comes after the origin is added: 0.5 + 10.5 = 11. Rounding the margin first would
  // give 10.5, which is no whole point.
  EXPECT_EQ(PreferencesSheet::RealsizeImageRect(QRectF(0.5, 0, 140, 32), QSizeF(119, 24)), QRectF(11, 4, 119, 24));

  PreferencesSheet sheet;
  const std::optional<NamedImage> picture = ImageNamed(PreferencesSheet::kRealsizeImageName);
  ASSERT_TRUE(picture.has_value());
  // The bar is 100 points between its end marks, drawn at twice the size.
  const QImage& bar = picture->image;
  EXPECT_EQ(bar.deviceIndependentSize(), QSizeF(120, 24));
  const int middle = bar.height() / 2;
  // The image has two pixels to a point, so the bar from point 10 to point 110 covers pixels 20 to
  // 219. Points 5 and 115 lie outside it and have to be transparent.
  EXPECT_GT(qAlpha(bar.pixel(2 * 10, middle)), 0);
  EXPECT_GT(qAlpha(bar.pixel(2 * 110 - 1, middle)), 0);
  EXPECT_EQ(qAlpha(bar.pixel(2 * 5, middle)), 0);
  EXPECT_EQ(qAlpha(bar.pixel(2 * 115, middle)), 0);
  auto* view = qobject_cast<QLabel*>(sheet.realSizeView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->frameShape(), QFrame::NoFrame);
  EXPECT_FALSE(view->pixmap().isNull());
}

TEST_F(PreferencesSheetTest, TheDelegateMakesTheWindowOnceAndItDoesNotReadTheDefaultsAgain) {
  Runtime::ManualScheduler scheduler;
  // The scheduler is declared outside the inner block, so it outlives the delegate, and it is
  // unset only after the delegate is gone.
  Runtime::SetMainScheduler(&scheduler);
  {
    AppDelegate delegate;
    ASSERT_TRUE(delegate.actionTarget()->RespondsToAction("preferences:"));
    delegate.actionTarget()->PerformAction("preferences:", nullptr);
    auto* sheet = dynamic_cast<PreferencesSheet*>(delegate.preferencesSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->isModal());
    EXPECT_FALSE(sheet->testAttribute(Qt::WA_QuitOnClose));

    // These values are stored behind the window's back. Showing it again must bring up the same
    // object with the values it read when it was made.
    Store("canvasColorRGB", RI::Preferences::ColorValue({1, 2, 3}));
    Store("units", 1);
    sheet->hide();
    delegate.preferences();
    EXPECT_EQ(delegate.preferencesSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Triple(sheet->canvasColor()), (RI::ColorTriple{230, 245, 255}));
    EXPECT_EQ(sheet->units(), 0);
    // What it stores is what it shows.
    sheet->showRulersBox()->click();
    // A change writes everything the window shows, so it replaces the colour and units stored in
    // the meantime.
    EXPECT_EQ(Stored("canvasColorRGB"), RI::Preferences::ColorValue({230, 245, 255}));
    EXPECT_EQ(Stored("units"), DefaultsValue(0));

    // After the reset a new window reads the defaults.
    Store("canvasColorRGB", RI::Preferences::ColorValue({1, 2, 3}));
    // The QPointer shows that the reset destroys the window at once, since no events are run
    // before the check.
    QPointer<QWidget> first = sheet;
    delegate.resetPreferencesSheet();
    EXPECT_EQ(first, nullptr);
    Store("canvasColorRGB", RI::Preferences::ColorValue({1, 2, 3}));
    delegate.preferences();
    auto* second = dynamic_cast<PreferencesSheet*>(delegate.preferencesSheet());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Triple(second->canvasColor()), (RI::ColorTriple{1, 2, 3}));
    second->close();
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace preferences_sheet_test
