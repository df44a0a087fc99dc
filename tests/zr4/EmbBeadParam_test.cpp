#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "zr4/emb/EmbBeadParam.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::RecreationParams;

namespace {

Maths::AffineTransform Rotation(double degrees) {
  const double r = degrees * 3.141592654 / 180.0;
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  return {c, s, -s, c, 0, 0};
}

}  // namespace

TEST(CEmbBeadParam, NewHoldsSoldierBlueAndNoElements) {
  const CEmbBeadParam params;
  EXPECT_TRUE(Equal_Simple(params.thread, MakeSoldierBlue(), true));
  EXPECT_TRUE(params.elements.empty());

  const BeadsElement e;
  EXPECT_EQ(e.type, 0);
  EXPECT_TRUE(e.points.empty());
  EXPECT_EQ(e.point, (CommonTypes::PointF{0, 0}));
  EXPECT_EQ(e.size, 100);
  EXPECT_EQ(e.spacing, 105);
  EXPECT_EQ(e.colour, (libZr4::Zr4Rgb{0, 0, 0}));
  EXPECT_EQ(e.angle, 0);
  EXPECT_TRUE(e.followPath);
}

TEST(CEmbBeadParam, CloneIsADeepCopyOfTheSameKind) {
  CEmbBeadParam params;
  params.elements.resize(2);
  params.elements[1].beadUuid = "u";
  const std::unique_ptr<libZr4::RecreationParameters> clone = params.Clone();
  const auto* copy = dynamic_cast<const CEmbBeadParam*>(clone.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->elements.size(), 2u);
  EXPECT_EQ(copy->elements[1].beadUuid, "u");
  params.elements.clear();
  EXPECT_EQ(copy->elements.size(), 2u);
}

TEST(CEmbBeadParam, TransformTurnsAnglesExceptOfRowsFollowingTheirPath) {
  struct Case {
    const char* label;
    std::uint8_t type;
    bool followPath;
    std::uint16_t angle;
    Maths::AffineTransform t;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"single bead turned past 360", 0, true, 3590, Rotation(20), 3790},
      {"single bead turned back", 0, false, 0, Rotation(-30), 3300},
      {"row following its path", 1, true, 450, Rotation(90), 450},
      {"row not following its path", 1, false, 450, Rotation(90), 1350},
      {"other type following its path", 2, true, 10, Rotation(90), 10},
      {"mirror adds atan2(b, a) only", 0, true, 300, {-1, 0, 0, 1, 0, 0}, 2100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbBeadParam params;
    BeadsElement e;
    e.type = c.type;
    e.followPath = c.followPath;
    e.angle = c.angle;
    params.elements.push_back(e);
    params.Transform(c.t);
    EXPECT_EQ(params.elements[0].angle, c.expected);
  }
}

TEST(CEmbBeadParam, TransformMapsPointsAndKeepsCornerFlags) {
  CEmbBeadParam params;
  BeadsElement e;
  e.type = 1;
  e.point = {1, 2};
  e.points = {{{3, 4}, 1}, {{5, 6}, 0}};
  params.elements.push_back(e);
  params.Transform({2, 0, 0, 2, 10, 0});
  EXPECT_EQ(params.elements[0].point, (CommonTypes::PointF{12, 4}));
  EXPECT_EQ(params.elements[0].points[0].first, (libZr4::Zr4PointF{16, 8}));
  EXPECT_EQ(params.elements[0].points[0].second, 1);
  EXPECT_EQ(params.elements[0].points[1].second, 0);
}
