#pragma once
// A pixel rectangle of a target bitmap, by its edges.
#include <cstdint>

namespace KyvSoftware::Zr4 {

struct LTRB {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  friend bool operator==(const LTRB&, const LTRB&) = default;
};

}  // namespace KyvSoftware::Zr4
