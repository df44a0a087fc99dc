#pragma once
// The small value records of the Zr4 file, with the widths they have in the file.
#include <cstdint>

namespace KyvSoftware::libZr4 {

struct Zr4Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Zr4Point&, const Zr4Point&) = default;
};

struct Zr4PointF {
  float x = 0;
  float y = 0;
  friend bool operator==(const Zr4PointF&, const Zr4PointF&) = default;
};

struct Zr4SizeF {
  float cx = 0;
  float cy = 0;
  friend bool operator==(const Zr4SizeF&, const Zr4SizeF&) = default;
};

struct Zr4Rect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  friend bool operator==(const Zr4Rect&, const Zr4Rect&) = default;
};

struct Zr4Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Zr4Rgb&, const Zr4Rgb&) = default;
};

}  // namespace KyvSoftware::libZr4
