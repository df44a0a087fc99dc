#pragma once
// Paint for the inside of a path. Only solid brushes are ever made from a path's fill; the
// gradient classes complete the hierarchy that contexts may meet.
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/Color.h"
#include "draw/FillProperties.h"
#include "draw/Matrix3x3.h"
#include "draw/render/GraphicsPath.h"

namespace KyvSoftware::RorodIdev {

class Brush {
 public:
  // Values of GetType().
  static constexpr std::int32_t kSolid = 0;
  static constexpr std::int32_t kInterpolation = 1;
  static constexpr std::int32_t kPathGradient = 3;

  virtual ~Brush() = default;
  virtual std::unique_ptr<Brush> Clone() const = 0;
  virtual std::int32_t GetType() const = 0;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(Color c) : color(c) {}
  std::unique_ptr<Brush> Clone() const override { return std::make_unique<SolidBrush>(color); }
  std::int32_t GetType() const override { return kSolid; }

  Color color;
};

// One colour stop of a gradient.
struct InterpolationStop {
  Color color = 0;
  float position = 0;  // 0..1 along the gradient
};
static_assert(sizeof(InterpolationStop) == 8);

class InterpolationBrush : public Brush {
 public:
  std::int32_t GetType() const override { return kInterpolation; }

  std::vector<InterpolationStop> stops;
};

class PathGradientBrush : public InterpolationBrush {
 public:
  // Keeps its own copy of the path.
  explicit PathGradientBrush(const GraphicsPath& p) : path(std::make_shared<GraphicsPath>(p)) {}
  // Copies share the path.
  PathGradientBrush(const PathGradientBrush&) = default;
  std::unique_ptr<Brush> Clone() const override { return std::make_unique<PathGradientBrush>(*this); }
  std::int32_t GetType() const override { return kPathGradient; }

  std::shared_ptr<GraphicsPath> path;
};

// A solid fill, and a gradient whose two points the matrix (path to drawing coordinates)
// maps onto one point, give a solid brush of the fill colour; any other fill gives null
// and is not painted. Fill types 0 and 3 are for the caller to leave out.
std::unique_ptr<Brush> CreateBrush(const FillProperties& fill, const CMatrix3x3& matrix);

}  // namespace KyvSoftware::RorodIdev
