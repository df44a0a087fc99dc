#include "export/expressembroidery/NearestColourJoin.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace KyvSoftware::RorodIdev {
namespace nearest_colour_join_test {

TEST(JoinNearestColours, TheNearestJoinTheLighterTakingTheHeaviersColourUntilFewEnoughRemain) {
  // Grey levels: 0, 10, 12, 100, 200 (the same in every byte).
  const auto grey = [](std::uint32_t v) { return v | v << 8 | v << 16; };
  struct Case {
    const char* what;
    std::vector<WeightedColour> colours;
    std::size_t most;
    std::vector<std::size_t> sewnAs;
  };
  const Case cases[] = {
      {"within: none joins", {{grey(0), 1}, {grey(10), 1}}, 2, {0, 1}},
      {"the nearest two, the lighter in the heavier", {{grey(0), 5}, {grey(10), 1}, {grey(12), 3}, {grey(100), 1}},
       3, {0, 2, 2, 3}},
      {"equal weights: the earlier stays", {{grey(10), 2}, {grey(12), 2}, {grey(100), 1}}, 2, {0, 0, 2}},
      // 10 and 12 join (weight 4 at 12), then 0 is nearest to 12: the joined weights make
      // 12 the heavier, so 0 and 10 are both sewn in 12.
      {"weights add up, and joins chain", {{grey(0), 3}, {grey(10), 1}, {grey(12), 3}, {grey(200), 1}}, 2,
       {2, 2, 2, 3}},
      {"at least one stays", {{grey(0), 1}, {grey(100), 2}, {grey(200), 1}}, 0, {1, 1, 1}},
      {"nothing to join", {}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JoinNearestColours(c.colours, c.most), c.sewnAs);
  }
}

TEST(JoinNearestColours, TheDistanceIsThatOfTheThreeBytes) {
  // Red 30 away from the first, green and blue 20 each (800 < 900).
  const std::vector<WeightedColour> colours{{0x000000, 9}, {0x00001E, 1}, {0x141400, 1}};
  EXPECT_EQ(JoinNearestColours(colours, 2), (std::vector<std::size_t>{0, 1, 0}));
}

}  // namespace nearest_colour_join_test
}  // namespace KyvSoftware::RorodIdev
