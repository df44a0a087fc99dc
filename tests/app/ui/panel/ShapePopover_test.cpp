// The shape picker: its items numbered from 1, their pictures, picks by a single
// selection, and showing that pre-selects and reveals a cell.
#include "ui/panel/ShapePopover.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "document/canvas/DrawShapes.h"

namespace shape_popover_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// The predefined shapes as the Insert tab hands them over.
const InsertTabState& Shapes() {
  // Built on the first call and kept until the program ends, so the preview pixels that the
  // popovers' images point at outlive the popovers.
  static const InsertTabState state(RI::GetDrawShapes(RI::DrawShapesParams{true, 32, 32}));
  return state;
}

TEST(ShapePopoverTest, OneEntryPerItemNumberedFromOne) {
  KyvShapePopover popover(Shapes().popoverItems());
  const QStandardItemModel& entries = popover.arrangedObjects();
  ASSERT_EQ(entries.rowCount(), 120);
  for (int row = 0; row < entries.rowCount(); ++row) {
    const QStandardItem* entry = entries.item(row);
    EXPECT_EQ(entry->data(KyvShapePopover::kDisplayIndexRole).toInt(), row + 1);
    // Both roles count from 1 while rows count from 0: row 0 carries 1 and row 119 carries 120.
    EXPECT_EQ(entry->data(KyvShapePopover::kShapeIndexRole).toInt(), row + 1);
    const QImage image = entry->data(KyvShapePopover::kImageRole).value<QImage>();
    EXPECT_EQ(image.size(), QSize(32, 32)) << row;
    EXPECT_EQ(entry->data(KyvShapePopover::kImageSelectedRole).value<QImage>(), image) << row;
  }
  EXPECT_TRUE(popover.selectionIndexes().empty());
  EXPECT_EQ(popover.selectedShape(), 0);

  // Without items the content is empty.
  const KyvShapePopover empty(nullptr);
  EXPECT_EQ(empty.arrangedObjects().rowCount(), 0);
  // Number 1 is valid when there are items, so the null image here comes from the missing items
  // and not from the number.
  EXPECT_TRUE(empty.shapeImageWithIndex(1).isNull());
}

TEST(ShapePopoverTest, ImagesOfItemsOneToTheCountOverTheirPixels) {
  const KyvShapePopover popover(Shapes().popoverItems());
  // Two numbers below the first item and one just past the last of the 120.
  for (const std::int64_t n : {0, -1, 121}) EXPECT_TRUE(popover.shapeImageWithIndex(n).isNull()) << n;
  for (const std::int64_t n : {1, 120}) {
    const QImage image = popover.shapeImageWithIndex(n);
    ASSERT_FALSE(image.isNull()) << n;
    EXPECT_EQ(image.size(), QSize(32, 32));
    // Over the preview's own pixels.
    const auto& preview = *Shapes().drawShapes()[static_cast<std::size_t>(n - 1)].preview;
    // Equal addresses prove that no pixels were copied. constBits() is used because bits() could
    // detach the image into a copy of its own.
    EXPECT_EQ(static_cast<const void*>(image.constBits()), static_cast<const void*>(preview.GetData()));
  }
}

TEST(ShapePopoverTest, OnlyASingleSelectionPicks) {
  KyvShapePopover popover(Shapes().popoverItems());
  int announced = 0;
  KyvSoftware::CNotifierBucket observers;
  observers.AddObserver(
      [&](const std::string& key) {
        // Counts this key alone, so announcements of other values would not disturb the totals
        // below.
        if (key == "selectedShape") ++announced;
      },
      popover.DidChange());
  // A row becomes a shape number by adding 1, so row 4 picks shape 5. Two rows or none change the
  // selection but leave the pick at 5.
  popover.setSelectionIndexes({4});
  EXPECT_EQ(popover.selectedShape(), 5);
  popover.setSelectionIndexes({2, 7});
  EXPECT_EQ(popover.selectedShape(), 5);
  EXPECT_EQ(popover.selectionIndexes(), (std::vector<int>{2, 7}));
  popover.setSelectionIndexes({});
  EXPECT_EQ(popover.selectedShape(), 5);
  EXPECT_EQ(announced, 1);
  // Every set is announced, changed or not.
  popover.setSelectedShape(5);
  EXPECT_EQ(announced, 2);
}

TEST(ShapePopoverTest, ShowingSelectsAndRevealsTheCellAndAClickPicks) {
  QWidget anchor;
  anchor.resize(40, 40);
  anchor.show();
  KyvShapePopover popover(Shapes().popoverItems());
  QListView* view = popover.collectionView();
  ASSERT_NE(view, nullptr);
  // The first, the last and a middle cell. The number set before showing is a cell counted from 0
  // and reads back as cell + 1 afterwards, so 119 becomes 120.
  for (const int cell : {0, 119, 60}) {
    popover.setSelectedShape(cell);
    popover.showPopoverByView(&anchor);
    ProcessEvents();
    ASSERT_TRUE(popover.popover()->isVisible());
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), cell);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(selected.front()))) << cell;
    // From then on in the popover's own numbering.
    EXPECT_EQ(popover.selectedShape(), cell + 1);
    popover.close();
  }

  popover.setSelectedShape(0);
  popover.showPopoverByView(&anchor);
  ProcessEvents();
  // Below the anchor.
  EXPECT_GE(popover.popover()->y(), anchor.mapToGlobal(QPoint(0, anchor.height())).y() - 1);
  const QModelIndex third = popover.arrangedObjects().index(2, 0);
  // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
  // view. Row 2 is shape 3 and the cell pre-selected above is 0, so the 3 comes from the click.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());
  ProcessEvents();
  EXPECT_EQ(popover.selectedShape(), 3);
  EXPECT_FALSE(popover.popover()->isVisible());
}

}  // namespace

}  // namespace shape_popover_test
