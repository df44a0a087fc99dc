// The rulers around the canvas as a window shows them: units, zero, ticks and labels,
// the mouse lines, showing and hiding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasInputSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/Preferences.h"
#include "core/RulerUnits.h"
#include "core/Scheduler.h"
#include "document/IProperties.h"
#include "ui/canvas/LXRulerView.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace rulers_test {

namespace {

using KyvSoftware::RorodIdev::IProperties;
using KyvSoftware::RorodIdev::Preferences;
using KyvSoftware::Tools::PointF;

// A tick whose position falls between two pixel rows is shared between them, each at half
// its grey.
bool IsMarker(const QColor& colour) { return colour.lightness() < 200; }
bool IsBlack(const QColor& colour) { return colour.red() < 20 && colour.green() < 20 && colour.blue() < 20; }

class RulersTest : public testing::Test {
 protected:
  RulersTest() : controller_([] { return std::make_unique<Document>(); }) { Runtime::SetMainScheduler(&scheduler_); }
  ~RulersTest() override {
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  // A 100 mm square drawing in a shown window, fitted.
  Document* Open() {
    auto* document = static_cast<Document*>(controller_.NewDocument());
    document->pdDoc()->Properties()->SetDocumentSize({1000, 1000});
    DocumentWindow& window = *document->Window();
    window.resize(1100, 760);
    window.show();
    ProcessEvents(20);
    g_ntfyLXViewDocSizeDidChange.Notify(document);
    ProcessEvents();
    return document;
  }

  static LXScrollView& ScrollView(Document& document) { return *document.mainView()->enclosingScrollView(); }
  static LXRulerView& Horizontal(Document& document) { return *ScrollView(document).horizontalRulerView(); }
  static LXRulerView& Vertical(Document& document) { return *ScrollView(document).verticalRulerView(); }

  // Where a document point lies along a ruler, in the ruler's pixels.
  static double Along(LXRulerView& ruler, LXView& canvas, PointF point) {
    const QPointF widget = CanvasInput::WidgetPointOf(canvas, point);
    const QPointF inRuler = ruler.mapFrom(canvas.window(), canvas.mapTo(canvas.window(), widget));
    return ruler.orientation() == LXRulerView::Orientation::Horizontal ? inRuler.x() : inRuler.y();
  }

  // The ruler's pixel at a position along it and across it.
  static QColor Pixel(const QImage& image, const LXRulerView& ruler, int along, int across) {
    return ruler.orientation() == LXRulerView::Orientation::Horizontal ? image.pixelColor(along, across)
                                                                      : image.pixelColor(across, along);
  }

  // The length of the tick drawn next to a position along the ruler: how far it reaches
  // across; 0 without one.
  static int TickLengthNear(LXRulerView& ruler, double along) {
    const QImage image = ruler.grab().toImage();
    const int centre = static_cast<int>(std::floor(SnapRulerTickPosition(static_cast<float>(along))));
    int longest = 0;
    for (int at = centre - 1; at <= centre + 1; ++at) {
      int length = 0;
      while (length < 12 && IsMarker(Pixel(image, ruler, at, length))) ++length;
      longest = std::max(longest, length);
    }
    return longest;
  }

  // The extent of the marker pixels in a box of the ruler: (along, across).
  static std::pair<int, int> InkExtent(LXRulerView& ruler, int alongFrom, int alongTo, int acrossFrom, int acrossTo) {
    const QImage image = ruler.grab().toImage();
    int minAlong = alongTo, maxAlong = alongFrom - 1, minAcross = acrossTo, maxAcross = acrossFrom - 1;
    for (int along = alongFrom; along < alongTo; ++along) {
      for (int across = acrossFrom; across < acrossTo; ++across) {
        if (!IsMarker(Pixel(image, ruler, along, across))) continue;
        minAlong = std::min(minAlong, along);
        maxAlong = std::max(maxAlong, along);
        minAcross = std::min(minAcross, across);
        maxAcross = std::max(maxAcross, across);
      }
    }
    return {std::max(0, maxAlong - minAlong + 1), std::max(0, maxAcross - minAcross + 1)};
  }

  static void SetUnits(int units) {
    KyvSoftware::RorodIdev::PreferencesHolder::updatePreferences([units](Preferences preferences) {
      preferences.units = units;
      return preferences;
    });
    KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(Preferences());
  }

  Runtime::ManualScheduler scheduler_;
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
};

TEST_F(RulersTest, TheRulersLieAboveAndLeftOfTheCanvas) {
  Document& document = *Open();
  LXView& canvas = *document.mainView();
  LXRulerView& horizontal = Horizontal(document);
  LXRulerView& vertical = Vertical(document);
  ASSERT_TRUE(ScrollView(document).rulersVisible());
  EXPECT_TRUE(horizontal.isVisible());
  EXPECT_TRUE(vertical.isVisible());
  EXPECT_EQ(horizontal.lxView(), &canvas);
  EXPECT_EQ(horizontal.geometry().left(), canvas.geometry().left());
  EXPECT_EQ(horizontal.geometry().width(), canvas.geometry().width());
  EXPECT_EQ(horizontal.geometry().bottom() + 1, canvas.geometry().top());
  EXPECT_EQ(vertical.geometry().top(), canvas.geometry().top());
  EXPECT_EQ(vertical.geometry().height(), canvas.geometry().height());
  EXPECT_EQ(vertical.geometry().right() + 1, canvas.geometry().left());
  EXPECT_EQ(canvas.geometry().top(), horizontal.ruleThickness());
}

TEST_F(RulersTest, TheZeroIsAtTheCentreOrTheTopLeftCornerAndFollowsZoomAndScroll) {
  Document& document = *Open();
  LXView& canvas = *document.mainView();
  LXRulerView& horizontal = Horizontal(document);
  LXRulerView& vertical = Vertical(document);
  // Grid origin 0: the long zero tick at the centre; 10 mm steps, so nothing long 1 mm off.
  ASSERT_EQ(canvas.gridOrigin(), 0);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {0, 0})), 10);
  EXPECT_EQ(TickLengthNear(vertical, Along(vertical, canvas, {0, 0})), 10);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {50, 0})), 5);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {10, 0})), 3);
  EXPECT_EQ(TickLengthNear(vertical, Along(vertical, canvas, {0, -30})), 3);

  canvas.zaZoomPercent(200);
  canvas.clipViewDidScrollTo({canvas.clipViewOrigin().x + 137, canvas.clipViewOrigin().y + 59});
  ProcessEvents();
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {0, 0})), 10);
  EXPECT_EQ(TickLengthNear(vertical, Along(vertical, canvas, {0, 0})), 10);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {50, 0})), 5);

  // A non-zero grid origin of the drawing: the zero at its top-left corner, 5 mm on a half tick.
  canvas.zaZoomToFit(nullptr);
  document.pdDoc()->Properties()->SetGridOrigin(IProperties::GridOriginCorner);
  KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument.Notify(document.pdDoc(), nullptr);
  EXPECT_EQ(canvas.gridOrigin(), 1);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {-500, -500})), 10);
  EXPECT_EQ(TickLengthNear(vertical, Along(vertical, canvas, {-500, -500})), 10);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {-450, 0})), 5);
  EXPECT_EQ(TickLengthNear(vertical, Along(vertical, canvas, {0, -490})), 3);
  EXPECT_EQ(TickLengthNear(horizontal, Along(horizontal, canvas, {0, 0})), 10);
}

TEST_F(RulersTest, LabelsStandBesideTheirTicksAndTheVerticalOnesAreTurned) {
  Document& document = *Open();
  LXView& canvas = *document.mainView();
  LXRulerView& horizontal = Horizontal(document);
  LXRulerView& vertical = Vertical(document);
  const int thickness = horizontal.ruleThickness();
  // "10", at 10 mm: right of its tick on the horizontal ruler, wider than high; below its
  // tick on the vertical one, higher than wide. Past the short ticks across the ruler.
  const int x = static_cast<int>(Along(horizontal, canvas, {100, 0}));
  const auto [wide, high] = InkExtent(horizontal, x + 2, x + 40, 6, thickness - 1);
  EXPECT_GT(wide, high);
  EXPECT_GT(high, 3);
  const int y = static_cast<int>(Along(vertical, canvas, {0, 100}));
  const auto [tall, across] = InkExtent(vertical, y + 2, y + 40, 6, thickness - 1);
  EXPECT_GT(tall, across);
  EXPECT_GT(across, 3);
  // Nothing above the tick on the vertical ruler, that far out.
  EXPECT_EQ(InkExtent(vertical, y - 20, y - 1, 6, thickness - 1).first, 0);
}

TEST_F(RulersTest, UnitsFollowThePreferenceInEveryOpenRuler) {
  Document& first = *Open();
  Document& second = *Open();
  EXPECT_EQ(Horizontal(first).measurementUnits(), "Millimeters");
  SetUnits(1);
  for (Document* document : {&first, &second}) {
    EXPECT_EQ(Horizontal(*document).measurementUnits(), "Inches");
    EXPECT_EQ(Vertical(*document).measurementUnits(), "Inches");
  }
  // An inch ruler's long ticks fall on inches from the centre, not on centimetres.
  LXView& canvas = *first.mainView();
  EXPECT_EQ(TickLengthNear(Horizontal(first), Along(Horizontal(first), canvas, {254, 0})), 10);
  EXPECT_LT(TickLengthNear(Horizontal(first), Along(Horizontal(first), canvas, {100, 0})), 10);
  SetUnits(2);
  EXPECT_EQ(Vertical(second).measurementUnits(), "Inches");
  SetUnits(0);
  EXPECT_EQ(Vertical(second).measurementUnits(), "Millimeters");
  // A new window's rulers start in the stored units.
  SetUnits(3);
  EXPECT_EQ(Horizontal(*Open()).measurementUnits(), "Inches");
}

TEST_F(RulersTest, TheMouseLinesFollowTheMouseAndErase) {
  Document& document = *Open();
  LXView& canvas = *document.mainView();
  LXRulerView& horizontal = Horizontal(document);
  LXRulerView& vertical = Vertical(document);
  QApplication::setActiveWindow(document.Window());
  ASSERT_TRUE(canvas.isActiveWindow());
  const int across = horizontal.ruleThickness() - 3;
  EXPECT_FALSE(horizontal.rulerlineLocation().has_value());

  const auto move = [&](QPointF at) {
    QMouseEvent event(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &event);
    ProcessEvents();
  };
  move({200.0, 150.0});
  ASSERT_TRUE(horizontal.rulerlineLocation().has_value());
  EXPECT_DOUBLE_EQ(*horizontal.rulerlineLocation(), 200.0);
  EXPECT_DOUBLE_EQ(*vertical.rulerlineLocation(), 150.0);
  EXPECT_TRUE(IsBlack(horizontal.grab().toImage().pixelColor(200, across)));
  EXPECT_TRUE(IsBlack(vertical.grab().toImage().pixelColor(across, 150)));

  move({260.0, 181.0});
  const QImage h = horizontal.grab().toImage();
  const QImage v = vertical.grab().toImage();
  EXPECT_FALSE(IsBlack(h.pixelColor(200, across)));
  EXPECT_TRUE(IsBlack(h.pixelColor(260, across)));
  EXPECT_FALSE(IsBlack(v.pixelColor(across, 150)));
  EXPECT_TRUE(IsBlack(v.pixelColor(across, 181)));

  // A disabled canvas leaves them where they are.
  canvas.SetEnabled(false);
  move({300.0, 200.0});
  EXPECT_DOUBLE_EQ(*horizontal.rulerlineLocation(), 260.0);
}

TEST_F(RulersTest, ShowRulersHidesThemAtOpeningAndTheToggleShowsThem) {
  KyvSoftware::RorodIdev::PreferencesHolder::updatePreferences([](Preferences preferences) {
    preferences.showRulers = false;
    return preferences;
  });
  Document& document = *Open();
  LXView& canvas = *document.mainView();
  EXPECT_FALSE(ScrollView(document).rulersVisible());
  EXPECT_FALSE(Horizontal(document).isVisible());
  EXPECT_EQ(canvas.geometry().topLeft(), QPoint(0, 0));
  canvas.PerformAction("toggleRuler:", nullptr);
  EXPECT_TRUE(Vertical(document).isVisible());
  EXPECT_EQ(canvas.geometry().topLeft(), QPoint(Vertical(document).width(), Horizontal(document).height()));
}

TEST_F(RulersTest, StyleOneDrawsAPlainScaleAndAnUnknownStyleNothing) {
  Document& document = *Open();
  LXView& canvas = *document.mainView();
  LXRulerView& horizontal = Horizontal(document);
  const double zero = Along(horizontal, canvas, {0, 0});
  horizontal.setStyle(1);
  // Its labelled ticks stand on whole units from the zero, 10 pixels long.
  EXPECT_EQ(TickLengthNear(horizontal, zero), 10);
  horizontal.setStyle(7);
  const QImage image = horizontal.grab().toImage();
  int marks = 0;
  for (int x = 0; x < image.width(); ++x) marks += IsMarker(image.pixelColor(x, 1)) ? 1 : 0;
  EXPECT_EQ(marks, 0);
}

}  // namespace

}  // namespace rulers_test
