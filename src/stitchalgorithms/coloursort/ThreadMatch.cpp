/*
 * Compares two thread records field by field, numbers before texts, and leaves at the first
 * difference.
 */
#include "stitchalgorithms/coloursort/ThreadMatch.h"

#include <algorithm>
#include <cstring>

namespace KyvSoftware {

bool IsThreadMatch(const ColourData& a, const ColourData& b, bool compareIdentity) {
  // Equal counts let one clamped count bound the loops over both records.
  if (a.material != b.material || a.weight != b.weight || a.count != b.count) return false;
  // A record read from outside may claim more runs than it holds.
  const std::uint32_t count = std::min(a.count, ColourData::kMaxColours);
  for (std::uint32_t i = 0; i < count; ++i)
    if (a.colours[i] != b.colours[i]) return false;
  if (count >= 2) {
    if (a.blended != b.blended) return false;
    for (std::uint32_t i = 0; i < count; ++i)
      if (a.lengths[i] != b.lengths[i]) return false;
  }
  if (compareIdentity) {
    // The field size bounds the comparison, so a text without a terminating null is not read past
    // its array.
    if (std::strncmp(a.code, b.code, sizeof a.code) != 0) return false;
    if (std::strncmp(a.manufacturer, b.manufacturer, sizeof a.manufacturer) != 0) return false;
  }
  return true;
}

}  // namespace KyvSoftware
