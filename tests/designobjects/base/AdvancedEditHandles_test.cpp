/*
 * Exercises the handler that shows an object's angles as draggable points around a centre. It
 * reads and writes the angles through two callbacks, so the tests feed it from a small record and
 * look there for what it set. Angles become points in GetPoints and EnumPointData, and a moved
 * point becomes an angle again in SetPoint.
 */
#include "designobjects/base/AdvancedEditHandles.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"

namespace advanced_edit_handles_test {

using namespace DesignObjectTests;
using EWhichAngle = IAdvancedEditHandlesBase::EWhichAngle;

namespace {

class AngledArea : public FinishedArea<MyObjectWithHolesT<eFillStitch, 6>> {};

// Plays the object's angle storage. The setter callback only logs to set and does not update
// byWhich, so a moved handle does not change later positions.
struct Angles {
  std::map<int, int> byWhich{{0, 90}, {1, 0}};
  std::vector<std::pair<int, int>> set;  // (angle, which)
};

// The callbacks hold a reference to angles, which therefore has to outlive the handler. The radii
// are 100 for the first handle and 50 for the second.
std::unique_ptr<IAdvancedEditHandlesBase> Handler(AngledArea& area, Angles& angles, unsigned count,
                                                  PointI centre = {0, 0}) {
  return MakeRotationNodeHandler(
      area, "rotationHandles", {100.0f, 50.0f}, [&angles](EWhichAngle w) { return angles.byWhich[w]; },
      [&angles](int a, EWhichAngle w) { angles.set.emplace_back(a, static_cast<int>(w)); }, count, centre);
}

}  // namespace

TEST(RotationNodeHandler, HandlesStandAtTheirAngles) {
  AngledArea area;
  Angles angles;
  angles.byWhich = {{0, 90}, {1, 45}};
  auto one = Handler(area, angles, 1);
  // Point 0 is the centre and the handles follow: 90 degrees at radius 100 gives (0, 100).
  EXPECT_EQ(dynamic_cast<RotationNodeHandler&>(*one).GetPoints(), (std::vector<PointI>{{0, 0}, {0, 100}}));
  // 50 * cos 45 = 35.36; the centre is added after rounding.
  auto two = Handler(area, angles, 2, {10, -10});
  EXPECT_EQ(dynamic_cast<RotationNodeHandler&>(*two).GetPoints(),
            (std::vector<PointI>{{10, -10}, {10, 90}, {45, 25}}));
  // The existing handler must pick up the new angles: 180 degrees gives (-100, 0), and adding the
  // centre makes (-90, -10).
  angles.byWhich = {{0, 180}, {1, -135}};
  EXPECT_EQ(dynamic_cast<RotationNodeHandler&>(*two).GetPoints(),
            (std::vector<PointI>{{10, -10}, {-90, -10}, {-25, -45}}));
}

TEST(RotationNodeHandler, EnumeratesOnlyUnderItsOwnName) {
  AngledArea area;
  Angles angles;
  auto handler = Handler(area, angles, 1);
  int calls = 0;
  auto callback = [&](const char* name, const EnumData& data, MyObject* owner) {
    ++calls;
    EXPECT_STREQ(name, "rotationHandles");
    EXPECT_EQ(data.count, 2u);
    EXPECT_EQ(data.type, EnumData::eSeparatePoints);
    EXPECT_EQ(data.flags, 2u);
    EXPECT_FALSE(data.HasKinds());
    EXPECT_EQ(data.points[1], (PointI{0, 100}));
    EXPECT_EQ(owner, &area);
    return true;
  };
  // A foreign group name answers false without running the callback.
  EXPECT_FALSE(handler->EnumPointData(callback, "outline"));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(handler->EnumPointData(callback, "rotationHandles"));
  EXPECT_EQ(calls, 1);
}

TEST(RotationNodeHandler, MovingAHandleSetsItsAngle) {
  struct Case {
    const char* name;
    PointI point;
    bool answer;
    std::vector<std::pair<int, int>> set;
  };
  // The number after the dot is the point's index: 0 is the centre, accepted without setting
  // anything, and 1 and 2 set angles 0 and 1. Only the direction counts, so (10, 10) gives 45
  // although that handle stands at radius 50.
  const std::vector<Case> cases = {
      {"rotationHandles.1", {-50, 0}, true, {{180, 0}}},
      {"rotationHandles.1", {0, -50}, true, {{-90, 0}}},
      {"rotationHandles.2", {10, 10}, true, {{45, 1}}},
      {"rotationHandles.0", {70, 70}, true, {}},
      {"rotationHandles.3", {70, 70}, false, {}},
      {"rotationHandles1", {70, 70}, false, {}},
      {"other.1", {70, 70}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AngledArea area;
    area.SetDirty(false);
    Angles angles;
    auto handler = Handler(area, angles, 2);
    EXPECT_EQ(handler->SetPoint(c.name, &c.point), c.answer);
    EXPECT_EQ(angles.set, c.set);
    // The area becomes dirty exactly when an angle was set, so accepting the centre leaves it
    // clean.
    EXPECT_EQ(area.IsDirty(), !c.set.empty());
  }
  AngledArea area;
  Angles angles;
  auto one = Handler(area, angles, 1);
  const PointI p{1, 1};
  // With one handle, index 2 is already out of range.
  EXPECT_FALSE(one->SetPoint("rotationHandles.2", &p));
  EXPECT_FALSE(one->SetPoint(nullptr, &p));
  EXPECT_FALSE(one->SetPoint("rotationHandles.1", nullptr));
  EXPECT_TRUE(angles.set.empty());
}

}  // namespace advanced_edit_handles_test
