#pragma once
// How colours beyond what can be sewn are joined: the two nearest join, the one that is
// sewn less taking the other's colour, until few enough remain. The layer fit and the
// fit of a design to a machine format both join this way.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace KyvSoftware::RorodIdev {

struct WeightedColour {
  std::uint32_t colour = 0;  // red in the low byte, then green, then blue
  std::uint64_t weight = 0;  // how much is sewn in it: pixels, stitches
};

// For each colour, the index of the colour it is sewn in (its own when it stays), after
// joining the nearest two (squared distance of the three bytes; the first pair of equally
// near ones) until at most most remain (at least one). Of the two, the one of less weight
// is sewn in the other's colour, the earlier on equal weight; the joined weights add up.
std::vector<std::size_t> JoinNearestColours(std::span<const WeightedColour> colours, std::size_t most);

}  // namespace KyvSoftware::RorodIdev
