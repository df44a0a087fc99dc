#pragma once
// std::hypot of two differences, with the answers for whole differences below kWholeHypotReach
// in magnitude read from a table of std::hypot's own answers, made once: the same bits,
// without the library's careful computation for each of the millions of short stitches a
// design has. Any other pair (fractions, large values, NaN, infinities) goes to std::hypot.
#include <cmath>
#include <cstdint>

namespace KyvSoftware::Maths {

inline constexpr int kWholeHypotReach = 128;

namespace WholeHypotDetail {
// hypot(|x|, |y|) at [|x| * kWholeHypotReach + |y|].
const double* Table() noexcept;
}  // namespace WholeHypotDetail

inline double WholeHypot(double x, double y) noexcept {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ax < kWholeHypotReach && ay < kWholeHypotReach) {
    const auto ix = static_cast<std::int32_t>(ax), iy = static_cast<std::int32_t>(ay);
    if (static_cast<double>(ix) == ax && static_cast<double>(iy) == ay)
      return WholeHypotDetail::Table()[ix * kWholeHypotReach + iy];
  }
  return std::hypot(x, y);
}

}  // namespace KyvSoftware::Maths
