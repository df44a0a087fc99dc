#pragma once
// The one drawing surface of the renderer: fill a path with a brush, stroke it with a pen,
// and choose how new paint combines with what is there. Callers above it never see the
// platform's 2D library.
#include <cstdint>
#include <set>

#include "draw/Color.h"

namespace KyvSoftware::RorodIdev {

class Brush;
struct Pen;
class GraphicsPath;

enum GraphicsContextCompositingMode : std::int32_t {
  SourceOver = 0,  // blended over what is there
  SourceCopy = 1,  // replaces the covered pixels, alpha included
};

// A drawing point (x, y) is painted at device point (scaleX * x + offsetX,
// scaleY * y + offsetY); on a bitmap, device rows count down from the top.
struct DrawRendererSettings {
  enum class Option : std::uint8_t {
    UseSRGB = 1,         // sRGB colours, and an sRGB bitmap; else device colours
    NoAntialiasing = 2,  // hard edges
  };  // other values have no effect

  float scaleX = 1;  // device units per drawing unit
  float scaleY = 1;
  float offsetX = 0;  // device units
  float offsetY = 0;
  std::set<Option> options;

  bool Has(Option option) const { return options.count(option) != 0; }
};

class IGraphicsContext {
 public:
  virtual ~IGraphicsContext() = default;
  // Null arguments and paths without drawable sections draw nothing.
  virtual void FillPath(Brush* brush, GraphicsPath* path) = 0;
  virtual void DrawPath(Pen* pen, GraphicsPath* path) = 0;
  virtual GraphicsContextCompositingMode GetCompositingMode() const = 0;
  // Values other than SourceOver and SourceCopy change nothing.
  virtual void SetCompositingMode(GraphicsContextCompositingMode mode) = 0;
};

}  // namespace KyvSoftware::RorodIdev
