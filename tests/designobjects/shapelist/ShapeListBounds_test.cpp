/*
 * Checks the extent of a shape list, both as a rectangle and as separate width and height.
 * FlaggedObject stands in for real objects: it hands its point groups, with chosen flags, to the
 * callback that the bounds code supplies. The tests settle which groups count, how legacy circles
 * are measured, and that measuring leaves the objects unchanged.
 */
#include "designobjects/shapelist/ShapeListBounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"

namespace shape_list_bounds_test {

using namespace DesignObjectTests;
using KyvSoftware::CommonTypes::RectI;

namespace {

struct FlaggedGroup {
  std::string name;
  std::vector<PointI> points;
  std::uint32_t flags;
};

// An object of any type whose groups carry the given flags.
class FlaggedObject : public FinishedLeaf<MyObject> {
 public:
  FlaggedObject(ObjectTypes type, std::vector<FlaggedGroup> groups) : groups(std::move(groups)), m_type(type) {}
  ObjectTypes ObjectName() const override { return m_type; }
  unsigned ObjectSchema() const override { return 0; }
  using MyObject::EnumPointData;
  // The callback receives a pointer to the group's own points, so it can edit them in place. It
  // returns true to report a change, which marks the object dirty.
  void EnumPointData(EnumPointCallback callback, const char*, const EnumPointParameters&) override {
    for (FlaggedGroup& g : groups) {
      EnumData data;
      data.points = g.points.data();
      data.count = static_cast<std::uint32_t>(g.points.size());
      data.type = EnumData::eOpenLine;
      data.flags = g.flags;
      if (callback(g.name.c_str(), data, this)) SetDirty(true);
    }
  }
  std::vector<FlaggedGroup> groups;

 private:
  ObjectTypes m_type;
};

}  // namespace

TEST(ShapeListBounds, EmptyListHasNoExtent) {
  CShapeList list;
  list.push_back(std::shared_ptr<MyObject>());  // an entry without an object is skipped
  EXPECT_FALSE(Helpers::GetBoundingRect(list).has_value());
  int minimum = 0;
  int maximum = 0;
  // An empty list leaves the limits at their starting values, so the width is -1073741823 -
  // 1073741823 = -2147483646. A negative result therefore means no extent, whereas a single point
  // would give 0.
  EXPECT_EQ(Helpers::GetShapeListWidth(list, &minimum, &maximum), -2147483646);
  EXPECT_EQ(minimum, 1073741823);
  EXPECT_EQ(maximum, -1073741823);
  // Either output pointer may be null when the caller wants just the size.
  EXPECT_EQ(Helpers::GetShapeListHeight(list, nullptr, nullptr), -2147483646);
}

TEST(ShapeListBounds, OnlyShapeGroupsCount) {
  CShapeList list;
  // The outline covers x 10 to 30 and y 5 to 20. The other three groups lie far outside, so
  // counting any of them would visibly widen the result.
  auto line = std::make_shared<FlaggedObject>(
      eRunningStitch,
      std::vector<FlaggedGroup>{{"outline", {{10, 20}, {30, 5}}, EnumData::kShapePoints},
                                {"directionLine", {{-500, -500}, {500, 500}}, EnumData::kDirectionLines},
                                {"startEndIndex", {{-900, 900}}, EnumData::kStartEndIndex},
                                {"tilePoint", {{800, 800}}, 0}});
  auto colour = std::make_shared<FlaggedObject>(
      eColourStitch, std::vector<FlaggedGroup>{{"single", {{40, 50}}, EnumData::kShapePoints}});
  list.push_back(line);
  list.push_back(colour);
  // Clears the flags so that a dirty object at the end can be blamed on the measuring calls.
  line->SetDirty(false);
  colour->SetDirty(false);

  // The colour change at (40, 50) extends the outline to x 10 to 40 and y 5 to 50, hence the width
  // of 30 and height of 45 below.
  EXPECT_EQ(Helpers::GetBoundingRect(list), (RectI{10, 5, 40, 50}));
  int minimum = 0;
  int maximum = 0;
  EXPECT_EQ(Helpers::GetShapeListWidth(list, &minimum, &maximum), 30);
  EXPECT_EQ(minimum, 10);
  EXPECT_EQ(maximum, 40);
  EXPECT_EQ(Helpers::GetShapeListHeight(list, &minimum, nullptr), 45);
  EXPECT_EQ(minimum, 5);
  EXPECT_FALSE(line->IsDirty());
  EXPECT_FALSE(colour->IsDirty());
}

TEST(ShapeListBounds, LegacyCirclesCountWithTheirWholeCircle) {
  struct Case {
    ObjectTypes type;
    std::vector<PointI> points;
    int width;
    int height;
  };
  // In the first case (103, 54) lies 3 and 4 away from the centre, so the radius is 5 and x runs
  // from 95 to 105. The second skips its middle point and gets radius 3. The third has one point
  // too many for its type, so the plain points count, from 0 to 103 and 0 to 54.
  const std::vector<Case> cases = {
      {eLegacyCircleStitch, {{100, 50}, {103, 54}}, 10, 10},            // r 5
      {eLegacyCircleColumn, {{100, 50}, {0, 0}, {100, 53}}, 6, 6},       // r from the third point
      {eLegacyCircleStitch, {{100, 50}, {103, 54}, {0, 0}}, 103, 54},  // not a circle: the points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CShapeList list;
    list.push_back(std::make_shared<FlaggedObject>(
        c.type, std::vector<FlaggedGroup>{{"circle", c.points, EnumData::kShapePoints}}));
    int minimum = 0;
    EXPECT_EQ(Helpers::GetShapeListWidth(list, &minimum, nullptr), c.width);
    EXPECT_EQ(Helpers::GetShapeListHeight(list, nullptr, nullptr), c.height);
    if (c.width == 10) {
      EXPECT_EQ(minimum, 95);
    }
  }
}

}  // namespace shape_list_bounds_test
