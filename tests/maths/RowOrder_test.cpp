/*
 * Compares the row ordering with std::stable_sort on pseudo-random points from a fixed seed,
 * including the cases of one item and of none.
 */
#include "maths/RowOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace row_order_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::OrderByRows;

struct Item {
  PointI point;
  int id;
};

// Crowded rows with repeated places, long rows, and rows scattered far apart: the order
// is that of a stable sort by row, then column.
TEST(RowOrder, StableByRowThenColumn) {
  std::uint32_t seed = 31;
  const auto next = [&seed](int range) {
    // The unsigned arithmetic wraps modulo 2^32, and the shift drops the low bits, which repeat
    // with short periods in such a generator.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  struct Spread {
    int width, height, count;
  };
  for (const Spread spread : {Spread{8, 5, 300}, Spread{400, 3, 500}, Spread{60, 60, 1000}, Spread{20, 1 << 28, 200},
                              Spread{5, 5, 1}, Spread{5, 5, 0}}) {
    std::vector<Item> items;
    // Braces evaluate left to right, so x is drawn before y. The id records the input position;
    // 300 items on 8 by 5 places must share places, and there a swapped pair of ids reveals an
    // unstable sort.
    for (int i = 0; i < spread.count; ++i) items.push_back({{next(spread.width), next(spread.height)}, i});
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) {
      return a.point.y != b.point.y ? a.point.y < b.point.y : a.point.x < b.point.x;
    });
    OrderByRows(items.data(), items.data() + items.size(), [](const Item& item) -> const PointI& { return item.point; });
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].id, expected[i].id) << spread.width << " " << i;
  }
}

}  // namespace row_order_test
