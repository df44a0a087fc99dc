#include "stitchexport/calyx/TzkFDD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stitchexport/calyx/CalyxDesigns.h"

using namespace KyvSoftware;
using namespace KyvSoftware::CalyxTesting;
using CommonTypes::PointI;

namespace {

// n stitches of one colour: all on (0, 0) but the last, which lies at corner.
CSimpleDesign Dense(int n, PointI corner) {
  std::vector<PointI> points(static_cast<std::size_t>(n - 1), PointI{0, 0});
  points.push_back(corner);
  return Design({{Thread(9, 9, 9), points}});
}

}  // namespace

TEST(TzkFDD, ConstructedWithSixteenIndexedMenus) {
  CTzkFDD floppy;
  EXPECT_EQ(floppy.GetObjectType(), 23);
  EXPECT_EQ(floppy.GetStatus(), 0u);
  EXPECT_EQ(floppy.GetNumberOfObjects(), 16u);
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(floppy.Menu(i).GetMenuIndex(), static_cast<int>(i));
    EXPECT_EQ(floppy.GetTzkObject(i), &floppy.Menu(i));
    EXPECT_EQ(floppy.GetTzkObjectConst(i)->GetParent(), &floppy);
  }
  EXPECT_EQ(floppy.GetTzkObject(16), nullptr);
  EXPECT_EQ(floppy.GetDiskCode(), 0);
  EXPECT_EQ(floppy.GetDiskType(), 0);
  EXPECT_EQ(floppy.GetDiskFormatByte(), 0);
  EXPECT_FALSE(floppy.IsFontDisk());
}

TEST(TzkFDD, DeleteDataGivesTheBlankFloppy) {
  CTzkFDD floppy;
  floppy.SetStatus(CTzkObject::StateUsed);
  floppy.SetTitle(L"Disk");
  floppy.DeleteData();
  EXPECT_EQ(floppy.GetStatus(), static_cast<std::uint32_t>(CTzkObject::StateBlank));
  EXPECT_TRUE(floppy.GetTitle().empty());
  for (unsigned i = 0; i < 16; ++i) {
    EXPECT_EQ(floppy.Menu(i).GetTitle(), CTzkHelpers::FormatString(L"Menu%02d", i + 1));
    EXPECT_EQ(floppy.Menu(i).GetStatus(), CTzkObject::StateBlank | CTzkObject::StateChangeable);
  }
}

TEST(TzkFDD, CountsMenusAndSlotsWithAFlag) {
  CTzkFDD floppy;
  floppy.DeleteData();
  const CSimpleDesign design = Zigzag(100, 100);
  for (unsigned slot : {0u, 1u, 2u}) ASSERT_EQ(floppy.Menu(0).ReadObjFromDesignToIndex(design, slot, L"a"), 1);
  ASSERT_EQ(floppy.Menu(5).ReadObjFromDesignToIndex(design, 9, L"b"), 1);
  const struct {
    std::uint32_t how;
    unsigned count;
  } cases[] = {{CTzkFolder::CountChildren, 2}, {CTzkFolder::CountDescendants, 4}, {255, 6}, {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed,
                                                static_cast<CTzkFolder::RecursionForFlagOpp>(c.how)),
              c.count)
        << c.how;
}

TEST(TzkFDD, FreeSpaceKeepsAReserve) {
  CTzkFDD floppy;
  floppy.DeleteData();
  EXPECT_EQ(floppy.GetFreeFDDSpace(), 1319936u);

  // 2 x 657,185 stitches + 14 + 550, plus the box: 1 x 1 for 1 byte, 2 x 1 for 2.
  const struct {
    PointI corner;
    std::uint32_t free;
  } cases[] = {{{5, 5}, 5001u}, {{15, 5}, CTzkFDD::kFull}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    floppy.DeleteData();
    // Straight into the slot: the menu would refuse what leaves no room.
    ASSERT_EQ(floppy.Menu(7).Slot(0).LoadFromDesign(Dense(657185, c.corner), L"big"), 1);
    EXPECT_EQ(floppy.Menu(7).GetMenuFileSize(), 1319936u - 5001u + (c.free == 5001u ? 0u : 1u));
    EXPECT_EQ(floppy.GetFreeFDDSpace(), c.free);
    EXPECT_EQ(floppy.Menu(0).CheckFreeSpace(), c.free != CTzkFDD::kFull);
  }
}
