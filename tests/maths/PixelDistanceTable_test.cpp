#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "maths/PixelDistanceTable.h"

namespace pixel_distance_table_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::CPixelDistanceTable;
using KyvSoftware::Maths::PixelDistance;

std::uint32_t Bits(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Every offset within the table and just beyond it, from points near the origin and near
// the ends of the int range, gives the worked-out float bit for bit.
TEST(PixelDistanceTable, AnswersAsTheWorkedOutDistance) {
  std::uint32_t seed = 31337;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 1) - (1 << 30);
  };
  const CPixelDistanceTable& table = CPixelDistanceTable::Shared();
  const int reach = CPixelDistanceTable::kReach + 3;
  for (const PointI base : {PointI{0, 0}, PointI{-7, 12}, PointI{next(), next()},
                            PointI{INT_MAX - reach, INT_MIN + reach}}) {
    for (int dx = -reach; dx <= reach; ++dx) {
      for (int dy = -reach; dy <= reach; ++dy) {
        const PointI other{base.x + dx, base.y + dy};
        ASSERT_EQ(Bits(table(base, other)), Bits(PixelDistance(base, other))) << dx << "," << dy;
        ASSERT_EQ(Bits(table(other, base)), Bits(PixelDistance(other, base))) << dx << "," << dy;
      }
    }
  }
  // Far apart, overflowing an int difference.
  const PointI far[] = {{INT_MIN, 0}, {INT_MAX, 3}, {5, INT_MIN}, {0, INT_MAX}};
  for (const PointI& a : far)
    for (const PointI& b : far) ASSERT_EQ(Bits(table(a, b)), Bits(PixelDistance(a, b)));
}

}  // namespace pixel_distance_table_test
