#pragma once
// Number helpers shared by the quilting writers: the extent of a quilting path and the
// 32-bit machine arithmetic the file values are defined by.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "draw/io/quilting/QuiltingWriters.h"

namespace KyvSoftware::RorodIdev::Quilting {

struct PolylineBounds {
  std::int32_t minX, minY, maxX, maxY;
};

// Absent when no polyline holds a point.
inline std::optional<PolylineBounds> FindPolylineBounds(const QuiltingPolylines& polylines) {
  std::optional<PolylineBounds> bounds;
  for (const auto& polyline : polylines)
    for (const CommonTypes::PointI& p : polyline) {
      if (!bounds) {
        bounds = PolylineBounds{p.x, p.y, p.x, p.y};
        continue;
      }
      if (p.x < bounds->minX) bounds->minX = p.x;
      if (p.x > bounds->maxX) bounds->maxX = p.x;
      if (p.y < bounds->minY) bounds->minY = p.y;
      if (p.y > bounds->maxY) bounds->maxY = p.y;
    }
  return bounds;
}

// Sums and differences of coordinates wrap around as 32-bit machine integers do.
inline std::int32_t WrappingSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrappingDifference(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Truncates toward zero. Values beyond the 32-bit range (no real path comes near) stop at
// its ends, kept symmetric so that the writers may negate the result; NaN gives 0.
inline std::int32_t TruncateToInt32(float v) {
  constexpr float kTwoTo31 = 2147483648.0f;
  if (std::isnan(v)) return 0;
  if (v >= kTwoTo31) return std::numeric_limits<std::int32_t>::max();
  if (v <= -kTwoTo31) return -std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace KyvSoftware::RorodIdev::Quilting
