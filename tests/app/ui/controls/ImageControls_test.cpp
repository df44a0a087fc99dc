// The colour well, the colour segmented cell and the image tab item, drawn offscreen and
// looked at pixel by pixel where their drawing is what they are for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QLabel>
#include <QTabBar>

#include "app/ui/TestSupport.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/KyvTabViewItemWithImage.h"
#include "ui/controls/NamedImages.h"
#include "ui/controls/SegmentedControl.h"

namespace image_controls_test {

namespace {

// A new QImage has undefined contents until it is filled.
QImage Filled(int width, int height, const QColor& colour) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// The widget's picture at one pixel per point.
QImage Picture(QWidget& widget) {
  // The attribute must be set before show(): the widget is then laid out as a visible one without
  // appearing on the screen.
  widget.setAttribute(Qt::WA_DontShowOnScreen);
  widget.show();
  QImage image = widget.grab().toImage();
  // On a screen with a higher pixel ratio the grab has more pixels than the widget has points.
  // Scaling it back lets the tests use widget coordinates as pixel positions.
  return image.scaled(widget.size());
}

TEST(ColorWell, TheOverlayCentresOnTheTruncatedCentre) {
  // Width 41: the centre x + 20.5 is taken as x + 20.
  EXPECT_EQ(KyvColorWell::OverlayRect(QRectF(3, 2, 41, 20)), QRect(15, 4, 16, 16));
  // A height of 21 has its centre at 10.5, taken as 10, so the 16-point overlay starts at 10 - 8 =
  // 2. In the case below, -41 + 20.5 = -20.5 becomes -20 and the left edge -28; rounding down
  // would give -29.
  EXPECT_EQ(KyvColorWell::OverlayRect(QRectF(0, 0, 41, 21)), QRect(12, 2, 16, 16));
  // Toward zero, not down.
  EXPECT_EQ(KyvColorWell::OverlayRect(QRectF(-41, -21, 41, 21)), QRect(-28, -18, 16, 16));
}

TEST(ColorWell, AnIndeterminateWellShowsItsColourUnderTheOverlayAndThePlainColourOnceCleared) {
  // An overlay of one colour makes its place plain to see.
  const std::optional<NamedImage> own = ImageNamed(KyvColorWell::kOverlayImageName);
  // Images are registered by name for all users, so the one found above is kept and registered
  // again at the end.
  RegisterImage(KyvColorWell::kOverlayImageName, {Filled(16, 16, Qt::green), false});
  KyvColorWell well;
  well.resize(49, 28);  // inside rectangle 41 x 20 at (4, 4)
  well.setColor(QColor(128, 128, 128));
  well.setIsIndeterminate(std::uint8_t('?'));
  QImage image = Picture(well);
  const QRect overlay = KyvColorWell::OverlayRect(well.wellInsideRect());
  // The inside rectangle has its centre at 4 + 20.5 = 24.5, taken as 24, and at 4 + 10 = 14; less
  // 8 each way this gives (16, 6).
  EXPECT_EQ(overlay, QRect(16, 6, 16, 16));
  EXPECT_EQ(image.pixelColor(overlay.topLeft()), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(overlay.bottomRight()), QColor(Qt::green));
  // QRect's right() and bottom() are the last pixels inside, so one step beyond them, or one
  // before left(), must already show the well's own colour.
  EXPECT_EQ(image.pixelColor(overlay.left() - 1, overlay.top()), QColor(128, 128, 128));
  EXPECT_EQ(image.pixelColor(overlay.right() + 1, overlay.bottom()), QColor(128, 128, 128));

  well.setColor(QColor(200, 0, 0));
  well.setIsIndeterminate(std::nullopt);
  image = Picture(well);
  EXPECT_EQ(image.pixelColor(overlay.center()), QColor(200, 0, 0));
  EXPECT_FALSE(well.isIndeterminate().has_value());
  if (own) RegisterImage(KyvColorWell::kOverlayImageName, *own);
}

TEST(ColorWell, AClickOpensThePanelOnTheColourAndEachChoiceIsSentOnce) {
  QWidget window;
  auto* well = new KyvColorWell(&window);
  well->setColor(QColor(10, 20, 30));
  std::vector<QColor> sent;
  well->setAction([&sent](KyvColorWell& sender) { sent.push_back(sender.color()); });
  well->click();
  ASSERT_NE(well->colorPanel(), nullptr);
  EXPECT_TRUE(well->colorPanel()->isVisible());
  EXPECT_EQ(well->colorPanel()->currentColor(), QColor(10, 20, 30));
  EXPECT_TRUE(sent.empty());  // opening chose nothing
  // Setting the panel's colour stands for a choice by the user: the well takes the colour over
  // before its action runs, since the action reads it from the sender.
  well->colorPanel()->setCurrentColor(QColor(40, 50, 60));
  EXPECT_EQ(sent, std::vector<QColor>{QColor(40, 50, 60)});
  EXPECT_EQ(well->color(), QColor(40, 50, 60));
  // Shown in the code, not chosen: nothing sent.
  well->setColor(Qt::white);
  EXPECT_EQ(sent.size(), 1u);
  well->colorPanel()->close();
}

TEST(ColorSegmentedCell, AnUnselectedImageSegmentIsItsImageAloneCentredOnWholePoints) {
  EXPECT_EQ(KyvColorSegmentedCell::ImageRect(QRectF(10, 0, 45, 24), QSizeF(16, 16)), QRectF(24, 4, 16, 16));
  // The offset inside the segment is rounded down, not the final position: (20 - 15) / 2 = 2.5
  // becomes 2, and added to 0.5 it gives 2.5. In the case above, 14.5 becomes 14 and the left edge
  // 24.
  EXPECT_EQ(KyvColorSegmentedCell::ImageRect(QRectF(0.5, 0, 20, 21), QSizeF(15, 16)), QRectF(2.5, 2, 15, 16));

  SegmentedControl control;
  QPalette colours = control.palette();
  // White background and blue buttons make it possible to tell by colour whether the style has
  // drawn a button in a segment.
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::Button, QColor(0, 0, 160));
  control.setPalette(colours);
  control.setAutoFillBackground(true);
  control.setSegmentCount(3);
  for (int i = 0; i < 3; ++i) {
    control.setImage(Filled(12, 12, Qt::red), i);
    control.setWidth(40, i);
  }
  // With segment 2 disabled and segment 1 selected below, the three segments cover the three cases
  // that the cell tells apart.
  control.setEnabled(false, 2);
  control.setSelectedSegment(1);
  control.setFixedSize(120, 24);
  control.setCell(std::make_unique<KyvColorSegmentedCell>());

  const QImage image = Picture(control);
  // Segment 0: the swatch at (14, 6) and nothing but background around it.
  EXPECT_EQ(image.pixelColor(14, 6), QColor(Qt::red));
  // A 12-point swatch in a segment of 40 x 24 starts at (14, 6), so its last pixel is (25, 17).
  EXPECT_EQ(image.pixelColor(25, 17), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(2, 12), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(13, 12), QColor(Qt::white));
  // The selected and the disabled segment are the style's buttons.
  EXPECT_NE(image.pixelColor(40 + 4, 12), QColor(Qt::white));
  EXPECT_NE(image.pixelColor(80 + 4, 12), QColor(Qt::white));

  // The same point in segment 0 that was plain background under the cell must now be covered by
  // the style's button.
  control.setCell(nullptr);  // the style's look for all
  EXPECT_NE(Picture(control).pixelColor(4, 12), QColor(Qt::white));
}

TEST(SegmentedControl, AClickSelectsAnEnabledSegmentAndSendsTheAction) {
  SegmentedControl control;
  control.setSegmentCount(2);
  control.setLabel("A", 0);
  control.setLabel("B", 1);
  control.setWidth(30, 0);
  control.setWidth(30, 1);
  control.resize(60, 20);
  int sent = 0;
  control.setAction([&sent](SegmentedControl&) { ++sent; });
  control.setEnabled(false, 1);
  // x = 45 falls in the disabled second segment, which covers 30 to 60. The click must leave the
  // selection at -1, that is none, and the final count of 1 shows that it sent no action either.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(45, 10), QPointF(45, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&control, &press);
  EXPECT_EQ(control.selectedSegment(), -1);
  QMouseEvent first(QEvent::MouseButtonPress, QPointF(5, 10), QPointF(5, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&control, &first);
  EXPECT_EQ(control.selectedSegment(), 0);
  EXPECT_EQ(sent, 1);
}

TEST(TabViewItemWithImage, ImageTabsArePushButtonsOfTwentyPointsAndNilBringsBackTheText) {
  using Item = KyvTabViewItemWithImage;
  // The two descriptions agree except in the fourth and sixth values: true and 13 for the selected
  // tab, false and 12 for one in the background.
  EXPECT_EQ(Item::MakeImageButtonCell(Item::SelectedTab), (Item::ImageButtonCell{6, true, 3, true, 14, 13, 0}));
  EXPECT_EQ(Item::MakeImageButtonCell(Item::BackgroundTab), (Item::ImageButtonCell{6, true, 3, false, 14, 12, 0}));
  // Halves away from zero.
  EXPECT_EQ(Item::LabelFrame(QRectF(0, 0, 20, 20), QSizeF(15, 15)), QRect(3, 3, 15, 15));
  // The position is rounded, not the margin: -20 + 2.5 = -17.5 goes to -18. In the case above, 2.5
  // goes to 3.
  EXPECT_EQ(Item::LabelFrame(QRectF(-20, -20, 20, 20), QSizeF(15, 15)), QRect(-18, -18, 15, 15));

  KyvTabView tabs;
  auto design = std::make_shared<Item>("Design");
  auto view = std::make_shared<Item>("View");
  tabs.addTabItem(new QLabel("one"), design);
  tabs.addTabItem(new QLabel("two"), view);
  // Added as a plain Qt tab, without an item, which is why tabItem(2) is null further down.
  tabs.addTab(new QLabel("three"), "Plain");
  EXPECT_EQ(design->sizeOfLabel(false), QSize(20, 20));
  EXPECT_EQ(tabs.shownTabText(0), "Design");

  // With an image the tab's text disappears from the bar and moves to the tool tip, so the name
  // can still be found. The second tab must keep its text.
  design->setImage(Filled(20, 20, Qt::blue));
  EXPECT_FALSE(design->flippedImage().isNull());
  EXPECT_EQ(tabs.shownTabText(0), QString());
  EXPECT_EQ(tabs.tabBar()->tabToolTip(0), "Design");
  EXPECT_EQ(tabs.shownTabText(1), "View");
  EXPECT_EQ(tabs.tabItem(2), nullptr);

  // The selected image tab shows its picture; the bar is drawn offscreen.
  tabs.resize(300, 120);
  const QImage image = Picture(tabs);
  // tabRect is in the bar's coordinates while the picture is of the whole tab view, so the centre
  // has to be mapped before the pixel is read.
  const QPoint centre = tabs.tabBar()->mapTo(&tabs, tabs.tabBar()->tabRect(0).center());
  EXPECT_EQ(image.pixelColor(centre), QColor(Qt::blue));

  // A null image means no image: the text returns to the tab, and the tool tip that stood in for
  // it is emptied.
  design->setImage(QImage());
  EXPECT_TRUE(design->flippedImage().isNull());
  EXPECT_EQ(tabs.shownTabText(0), "Design");
  EXPECT_EQ(tabs.tabBar()->tabToolTip(0), QString());
}

}  // namespace

}  // namespace image_controls_test
