/*
 * Fills a 16384-entry table of std::hypot results on first use and lends its storage.
 */
#include "maths/WholeHypot.h"

#include <vector>

namespace KyvSoftware::Maths::WholeHypotDetail {

const double* Table() noexcept {
  // The initialiser runs once even when several threads call first; later calls only read.
  static const std::vector<double> table = [] {
    std::vector<double> t(static_cast<std::size_t>(kWholeHypotReach) * kWholeHypotReach);
    for (int x = 0; x < kWholeHypotReach; ++x)
      for (int y = 0; y < kWholeHypotReach; ++y)
        t[static_cast<std::size_t>(x) * kWholeHypotReach + y] = std::hypot(static_cast<double>(x), static_cast<double>(y));
    return t;
  }();
  return table.data();
}

}  // namespace KyvSoftware::Maths::WholeHypotDetail
