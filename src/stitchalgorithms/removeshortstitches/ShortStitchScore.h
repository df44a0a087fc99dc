#pragma once
// What both design models share of short-stitch removal: the score of a stitch from its
// two segment lengths and the angle the path makes at it, and the walk that deletes the
// best-scoring stitch of each run of candidates until none is left.
#include <algorithm>
#include <iterator>

namespace KyvSoftware::StitchAlgorithms {

// Segments longer than maxShortLength never count; one of exactly that length counts only
// when the path turns by less than 180 - (angleFactor - 1) degrees. -1 when either segment
// has no length: such a stitch goes at once. maxShortLength must be above 2.
inline double ShortStitchScore(double d1, double d2, double angle, int maxShortLength,
                               double angleFactor) {
  if (d1 == 0 || d2 == 0) return -1;
  const auto contribution = [&](double d) {
    if (d > maxShortLength) return 0.0;
    return std::max(0.0, (angle - (d - 2) * angleFactor / (maxShortLength - 2) + 1) / d);
  };
  return contribution(d1) + contribution(d2);
}

// Deletes stitches from block, never its first or last. score(position) answers for a
// position with a neighbour on each side. A position stays valid while later ones are
// erased, as in a vector or a list.
template <class Block, class ScoreAt>
void DeleteShortStitches(Block& block, ScoreAt&& score) {
  if (block.size() < 3) return;
  const auto interior = [&block](auto at) {
    return at != block.end() && std::next(at) != block.end();
  };
  // Deleting at goes on at the stitch before it, but never at the first.
  const auto eraseAndStepBack = [&block](auto at) {
    auto after = block.erase(at);
    auto before = std::prev(after);
    return before == block.begin() ? after : before;
  };
  auto i = std::next(block.begin());
  while (interior(i)) {
    const double s = score(i);
    if (s == 0) {
      ++i;
    } else if (s < 0) {
      i = eraseAndStepBack(i);
    } else {
      auto best = i;
      double bestScore = s;
      for (auto c = std::next(i); interior(c); ++c) {
        const double sc = score(c);
        if (sc == 0) break;
        if (sc < 0 || sc > bestScore) {
          best = c;
          bestScore = sc;
        }
        if (bestScore <= 0) break;
      }
      if (best == i)
        i = eraseAndStepBack(i);
      else
        block.erase(best);
    }
  }
}

}  // namespace KyvSoftware::StitchAlgorithms
