#pragma once
// Small value types passed everywhere: points, sizes and rectangles. Plain aggregates
// with their fields in a fixed order, so an array of points is also a run of x, y, x, y.
#include <cstdint>

namespace KyvSoftware::CommonTypes {

struct PointI {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const PointI&, const PointI&) = default;
};

struct PointF {
  float x;  // tenths of a millimetre in drawings
  float y;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct SizeI {
  std::int32_t width;
  std::int32_t height;
  friend bool operator==(const SizeI&, const SizeI&) = default;
};

struct SizeF {
  float width;
  float height;
  friend bool operator==(const SizeF&, const SizeF&) = default;
};

// Edges, not origin and extent. Non-empty when left < right and top < bottom.
struct RectI {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  friend bool operator==(const RectI&, const RectI&) = default;

  bool IsEmpty() const { return !(left < right && top < bottom); }
  // Accumulating bounds: an empty accumulator is replaced by the next rectangle.
  void Union(const RectI& other) {
    if (IsEmpty()) {
      *this = other;
      return;
    }
    if (other.left < left) left = other.left;
    if (other.top < top) top = other.top;
    if (other.right > right) right = other.right;
    if (other.bottom > bottom) bottom = other.bottom;
  }
};

// Origin and extent; width or height may be negative.
struct RectF {
  float x;
  float y;
  float width;
  float height;
  friend bool operator==(const RectF&, const RectF&) = default;
};

static_assert(sizeof(PointI) == 8 && sizeof(PointF) == 8 && sizeof(RectI) == 16 &&
              sizeof(RectF) == 16 && sizeof(SizeI) == 8 && sizeof(SizeF) == 8);

inline PointI operator+(PointI a, PointI b) { return {a.x + b.x, a.y + b.y}; }
inline PointI operator-(PointI a, PointI b) { return {a.x - b.x, a.y - b.y}; }
inline PointF operator+(PointF a, PointF b) { return {a.x + b.x, a.y + b.y}; }
inline PointF operator-(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }

// Scaling wraps around on overflow as 32-bit machine arithmetic does.
inline PointI operator*(PointI p, std::int32_t k) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) * static_cast<std::uint32_t>(k)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) * static_cast<std::uint32_t>(k))};
}
// Rounds toward zero.
inline PointI operator/(PointI p, std::int32_t k) { return {p.x / k, p.y / k}; }

inline bool LessXY(const PointI& a, const PointI& b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}
inline bool LessYX(const PointI& a, const PointI& b) {
  return a.y < b.y || (a.y == b.y && a.x < b.x);
}

struct SLessXY {
  bool operator()(const PointI& a, const PointI& b) const { return LessXY(a, b); }
};

}  // namespace KyvSoftware::CommonTypes
