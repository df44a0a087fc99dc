#include <gtest/gtest.h>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/lineobjects/ColourStitch.h"

using namespace DesignObjectTests;

namespace {
class TestColour : public FinishedLeaf<SColourStitch> {};
}  // namespace

TEST(SColourStitch, StartsWithSoldierBlueAtTheOrigin) {
  const TestColour colour;
  EXPECT_EQ(colour.ObjectName(), eColourStitch);
  EXPECT_EQ(colour.ObjectSchema(), 3u);
  EXPECT_EQ(colour.point, (PointI{0, 0}));
  CEmbThread thread;
  colour.GetEmbThread(thread);
  EXPECT_EQ(thread.nickName, "Soldier Blue");
  EXPECT_EQ(thread.serialNumber, "2527");
  ASSERT_EQ(thread.colours.size(), 1u);
  EXPECT_EQ(thread.colours[0].colour, 0xB14300u);
}

TEST(SColourStitch, SetEmbThreadCopiesWithoutMarkingDirty) {
  TestColour colour;
  colour.SetDirty(false);
  CEmbThread given = NamedThread("1801");
  colour.SetEmbThread(given);
  given.serialNumber = "changed";
  EXPECT_FALSE(colour.IsDirty());
  CEmbThread out;
  colour.GetEmbThread(out);
  EXPECT_EQ(out.serialNumber, "1801");
}
