#pragma once
// The float distance between two pixels as the curve fit measures it, with the offsets a
// fitted curve mostly lies at looked up rather than worked out each time.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

inline float PixelDistance(const CommonTypes::PointI& a, const CommonTypes::PointI& b) {
  return std::hypot(static_cast<float>(double(a.x) - b.x), static_cast<float>(double(a.y) - b.y));
}

class CPixelDistanceTable {
 public:
  static constexpr int kReach = 15;

  // One for every thread to read.
  static const CPixelDistanceTable& Shared() {
    static const CPixelDistanceTable table;
    return table;
  }

  CPixelDistanceTable() {
    for (int dx = -kReach; dx <= kReach; ++dx)
      for (int dy = -kReach; dy <= kReach; ++dy) m_table[Slot(dx, dy)] = PixelDistance({dx, dy}, {0, 0});
  }

  // PixelDistance(a, b), bit for bit.
  float operator()(const CommonTypes::PointI& a, const CommonTypes::PointI& b) const {
    const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y;
    if (dx < -kReach || dx > kReach || dy < -kReach || dy > kReach) return PixelDistance(a, b);
    return m_table[Slot(static_cast<int>(dx), static_cast<int>(dy))];
  }

 private:
  static std::size_t Slot(int dx, int dy) {
    return static_cast<std::size_t>((dx + kReach) * (2 * kReach + 1) + dy + kReach);
  }
  float m_table[(2 * kReach + 1) * (2 * kReach + 1)] = {};
};

}  // namespace KyvSoftware::Maths
