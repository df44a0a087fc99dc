#include "graphics/ValueCounts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace value_counts_test {

using namespace KyvSoftware::Graphics;

// The plain form: a map from value to its place, and the entries in order of first coming.
TEST(ValueCounts, CountsAndOrderOfTheMapForm) {
  std::mt19937 random(180);
  for (int round = 0; round < 400; ++round) {
    // Few values or many, close together or spread, so the table grows and collides.
    const std::uint32_t kinds = round % 4 == 0 ? 3 : round % 4 == 1 ? 70 : round % 4 == 2 ? 1000 : 20000;
    const std::uint32_t spread = round % 2 == 0 ? 1u : 0x10001u;
    const int adds = 1 + static_cast<int>(random() % 30000);
    std::map<std::uint32_t, std::size_t> place;
    std::vector<ValueCounts::Entry> expected;
    ValueCounts counts;
    std::uint32_t value = 0;
    for (int k = 0; k < adds; ++k) {
      if (k == 0 || random() % 3 != 0) value = (random() % kinds) * spread;
      const std::uint64_t times = random() % 5 == 0 ? (std::uint64_t{random()} << 20) : 1 + random() % 40;
      const auto [it, fresh] = place.try_emplace(value, expected.size());
      if (fresh) expected.emplace_back(value, 0);
      expected[it->second].second += times;
      counts.Add(value, times);
    }
    ASSERT_EQ(counts.Entries(), expected) << "round " << round;
  }
  EXPECT_TRUE(ValueCounts().Entries().empty());
}

}  // namespace value_counts_test
