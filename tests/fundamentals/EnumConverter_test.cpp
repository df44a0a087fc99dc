/*
 * Tests a table of value pairs that is looked up in both directions, Forward from first to second
 * and Backward from second to first. The first matching pair decides; without a match the default
 * for that direction is returned, or an empty optional if none was given.
 */
#include "fundamentals/EnumConverter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace enum_converter_test {

using namespace KyvSoftware;

namespace {
// The fixed underlying type int makes casts of unlisted values such as 7, -1 and 9 well defined.
enum class ObjectType : int { Fill = 0, Line = 1, Outline = 2 };
enum class CuttingUse : int { None = 0, Cut = 1, Draw = 2 };
}  // namespace

TEST(EnumConverter, FirstMatchingPairElseTheDefault) {
  // Object type against cutting use, with fallbacks for unknown values both ways.
  const EnumConverter<ObjectType, CuttingUse> table(
      {{ObjectType::Line, CuttingUse::Draw},
       {ObjectType::Outline, CuttingUse::Cut},
       {ObjectType::Fill, CuttingUse::None}},
      ObjectType::Line, CuttingUse::Draw);
  struct Case {
    int cutUse;
    ObjectType type;
  } cases[] = {{0, ObjectType::Fill}, {1, ObjectType::Outline}, {2, ObjectType::Line},
               {7, ObjectType::Line}, {-1, ObjectType::Line}};
  for (const Case& c : cases) {
    EXPECT_EQ(table.Backward(static_cast<CuttingUse>(c.cutUse)), c.type) << c.cutUse;
  }
  EXPECT_EQ(table.Forward(ObjectType::Outline), CuttingUse::Cut);
  EXPECT_EQ(table.Forward(static_cast<ObjectType>(9)), CuttingUse::Draw);
}

TEST(EnumConverter, EarlierPairsWinAndMissingDefaultsStayEmpty) {
  // 5 and Fill each occur in two pairs: Backward(5) must give Fill, not Line, and Forward(Fill)
  // must give 5, not 6.
  const EnumConverter<ObjectType, std::uint32_t> table(
      {{ObjectType::Fill, 5u}, {ObjectType::Line, 5u}, {ObjectType::Fill, 6u}});
  EXPECT_EQ(table.Backward(5u), ObjectType::Fill);
  EXPECT_EQ(table.Forward(ObjectType::Fill), 5u);
  EXPECT_FALSE(table.Backward(4u).has_value());
  EXPECT_FALSE(table.Forward(ObjectType::Outline).has_value());
}

}  // namespace enum_converter_test
