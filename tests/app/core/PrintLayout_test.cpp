/*
 * Checks how LayOutPrintPage fits a drawing into the printable part of a page, and what
 * PrintToolDelegate answers when tools draw for print. The layout takes the drawing's size and the
 * printable rectangle, given as origin and extent, and returns rounded page edges, the centred
 * rectangle of the drawing, a scale and the unrounded centre. A drawing without extent yields no
 * layout at all.
 */
#include "core/PrintLayout.h"

#include <gtest/gtest.h>

#include "core/PrintToolDelegate.h"

namespace Runtime {
namespace print_layout_test {
namespace {

using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::CommonTypes::SizeI;

// A letter page with a quarter-inch border of what the printer cannot reach.
const PageRect kLetterPrintable{18, 18, 576, 756};

TEST(PrintLayoutTest, AWideDrawingSpansThePrintableWidth) {
  const std::optional<PrintPageLayout> layout = LayOutPrintPage(SizeI{2400, 1500}, kLetterPrintable);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->page, (RectI{18, 18, 594, 774}));
  // 576 x 360: the drawing's 8 : 5 across the full width, centred in the height.
  EXPECT_EQ(layout->fitted, (RectI{18, 216, 594, 576}));
  // The scale is taken from extents enlarged by one, (576 + 1) / (2400 + 1), so it differs
  // slightly from the plain ratio 576 / 2400.
  EXPECT_EQ(layout->scale, 577.0f / 2401.0f);
  EXPECT_EQ(layout->centreX, 306.0);
  EXPECT_EQ(layout->centreY, 396.0);
}

TEST(PrintLayoutTest, ATallDrawingIsLimitedByThePrintableHeight) {
  const std::optional<PrintPageLayout> layout = LayOutPrintPage(SizeI{1500, 2400}, kLetterPrintable);
  ASSERT_TRUE(layout.has_value());
  // 756 high; the width 472.5 rounds away from zero.
  EXPECT_EQ(layout->fitted, (RectI{70, 18, 543, 774}));
  // Here the height sets the scale. The fitted width is rounded before the right edge is placed:
  // 70 + 473 = 543, whereas rounding the exact edge 542.25 would give 542.
  EXPECT_EQ(layout->scale, 757.0f / 2401.0f);
  EXPECT_EQ(layout->centreX, 306.0);
  EXPECT_EQ(layout->centreY, 396.0);
}

// A drawing of any stored size lands on the page, upright and in its proportions.
TEST(PrintLayoutTest, ADrawingOfAnyStoredSizeIsPrintedUprightOnThePage) {
  struct Case {
    SizeI size;
    RectI fitted;
  } cases[] = {
      {{3000000, 3000000}, {18, 108, 594, 684}},
      {{3000000, 1000000}, {18, 300, 594, 492}},
      {{1000000, 3000000}, {180, 18, 432, 774}},
      {{INT32_MAX, INT32_MAX}, {18, 108, 594, 684}},
  };
  // These sizes leave the 32-bit range on the way: 3000000 x 756 is 2268000000, and INT32_MAX plus
  // one overflows. Wrapped values could give a mirrored rectangle or a negative scale, hence the
  // check on its sign.
  for (const Case& c : cases) {
    const std::optional<PrintPageLayout> layout = LayOutPrintPage(c.size, kLetterPrintable);
    ASSERT_TRUE(layout.has_value()) << c.size.width << " x " << c.size.height;
    EXPECT_EQ(layout->fitted, c.fitted) << c.size.width << " x " << c.size.height;
    EXPECT_GT(layout->scale, 0.0f);
    EXPECT_EQ(layout->centreX, 306.0);
    EXPECT_EQ(layout->centreY, 396.0);
  }
}

TEST(PrintLayoutTest, PageEdgesRoundHalvesAwayFromZero) {
  const std::optional<PrintPageLayout> layout = LayOutPrintPage(SizeI{100, 100}, PageRect{17.5, -0.5, 576.2, 755.6});
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->page, (RectI{18, -1, 594, 755}));
  // The centre comes from the unrounded rectangle, 305.6 here, and not from the rounded page
  // edges, which would give 306.
  EXPECT_EQ(layout->centreX, 17.5 + 288.1);
  EXPECT_EQ(layout->centreY, -0.5 + 377.8);
}

TEST(PrintLayoutTest, ADrawingWithoutExtentIsNotLaidOut) {
  for (const SizeI size : {SizeI{0, 0}, SizeI{0, 100}, SizeI{100, 0}, SizeI{-5, 100}}) {
    EXPECT_FALSE(LayOutPrintPage(size, kLetterPrintable).has_value()) << size.width << " x " << size.height;
  }
}

TEST(PrintLayoutTest, WithoutAPrintableAreaTheDrawingShrinksToNothing) {
  const std::optional<PrintPageLayout> layout = LayOutPrintPage(SizeI{2400, 1500}, PageRect{});
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->page, (RectI{0, 0, 0, 0}));
  EXPECT_EQ(layout->fitted.right - layout->fitted.left, 0);
  // The added one keeps the scale above zero even on an empty page: (0 + 1) / (2400 + 1).
  EXPECT_EQ(layout->scale, 1.0f / 2401.0f);
}

TEST(PrintLayoutTest, ThePrintDelegateGivesTheScaleAndNothingOfAView) {
  PrintToolDelegate delegate(0.25f);
  EXPECT_EQ(delegate.GetZoomScale(), 0.25f);
  EXPECT_EQ(delegate.GetDpiScale(), 1.0f);
  // Feedback sizes in view pixels become page points at the print scale.
  EXPECT_EQ(KyvSoftware::Tools::ToolViewPixels(delegate, 2.0f), 8.0f);
  const KyvSoftware::CommonTypes::PointF point{3.5f, -2.0f};
  // Both conversions return the point unchanged, so drawing code works in document coordinates and
  // the delegate contributes the scale alone.
  EXPECT_EQ(delegate.ConvertDocToView(point), point);
  EXPECT_EQ(delegate.ConvertViewToDoc(point), point);
  EXPECT_FALSE(delegate.GetModifierFlags().has_value());
  EXPECT_FALSE(delegate.GetKeysState().has_value());
  EXPECT_EQ(delegate.GetNSView(), nullptr);
  const auto restore = delegate.SetCursorTemporary("crosshair");
  ASSERT_TRUE(restore.has_value());
  ASSERT_TRUE(static_cast<bool>(*restore));
  (*restore)();
}

}  // namespace
}  // namespace print_layout_test
}  // namespace Runtime
