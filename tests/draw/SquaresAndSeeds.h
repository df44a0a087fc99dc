#pragma once
// What the tests of a drawing's record of written children build their drawings from.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "draw/KyvCurvePath.h"

namespace squares_and_seeds {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

// A copy: no curve list of it was ever handed out to be written.
inline std::shared_ptr<CNode> Square(float x) {
  std::unique_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const PointF points[4] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
  const int corners[4] = {1, 1, 1, 1};
  path->AddCurve(points, corners, 4);
  return path->Clone();
}

struct Random {
  std::uint32_t seed;
  std::size_t Below(std::size_t n) {
    seed = seed * 1664525u + 1013904223u;
    return n == 0 ? 0 : static_cast<std::size_t>((seed >> 8) % n);
  }
};

}  // namespace squares_and_seeds
