#pragma once
// How tools paint their feedback: simple shapes with render properties, drawn layer by
// layer through the draw context the view lends them, and the bounds those shapes cover.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {
class CNode;
}

namespace KyvSoftware::Tools {

using CommonTypes::PointF;
using CommonTypes::RectF;
using CommonTypes::SizeF;

// Layers are drawn in ascending order: -10 preparation, 40 the drawing, 42 frame time,
// 50 and 60 tool feedback, 80 grid, 81 repeat preview, 90 zoom rectangle, measuring
// arrow and trace outlines, 1000000 clean-up.
using EDrawLayer = std::int32_t;
inline constexpr EDrawLayer kDrawingLayer = 40;

struct DrawParams {
  EDrawLayer layer = 0;
  optional<RectF> dirtyRect;  // the area being redrawn, document units, non-negative extent
  // The drawing's paths before this place in its drawing order are in the pixels already:
  // only those from here on are drawn over them.
  std::size_t firstPath = 0;
  // Where given, to the drawing's own layer: every path whose paint can reach dirtyRect,
  // in drawing order, known to the view from its record of the drawing; only these need
  // be drawn.
  const std::vector<RorodIdev::CNode*>* drawingPaths = nullptr;
};

// Channels 0..1, alpha first.
struct Color {
  float alpha = 0;
  float red = 0;
  float green = 0;
  float blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// 0: 8 on, 8 off view pixels; 1: the same shifted by 8; 2: 3 on, 3 off; 3: shifted by 3;
// any other value: solid.
using EDashPattern = std::int32_t;

struct RenderProperties {
  optional<Color> fill;
  optional<Color> stroke;
  optional<float> strokeWidth;  // document units; none keeps the current width
  optional<EDashPattern> dash;

  static RenderProperties Stroke(Color c, float w) {
    RenderProperties p;
    p.stroke = c;
    p.strokeWidth = w;
    return p;
  }
};

// Rotations are degrees about the centre; drawing ignores them, bounds honour them.
struct DCEllipse {
  PointF centre{};
  SizeF size{};
  optional<float> rotation;
  RectF GetBounds() const;
};

struct DCRectTL {
  PointF topLeft{};
  SizeF size{};
  optional<float> rotation;
  RectF GetBounds() const;
};

struct DCRectCtr {
  PointF centre{};
  SizeF size{};
  optional<float> rotation;
  RectF GetBounds() const;
};

// A read-only run of points.
struct PointSpan {
  const PointF* points = nullptr;
  std::size_t count = 0;
};

// A point of a corner/curve line and its state byte (non-zero: corner).
using KyvCurveEntry = std::pair<PointF, unsigned char>;

// One primitive; normally exactly one alternative is set.
struct Shape {
  optional<DCEllipse> ellipse;
  optional<DCRectTL> rectTL;
  optional<DCRectCtr> rectCtr;
  optional<PointSpan> polyBezier;  // a start point, then three points per segment
  optional<PointSpan> polyline;
  optional<std::vector<KyvCurveEntry>> kyvCurve;  // smoothed by the curve kernel
  std::vector<PointF> storage;  // points the spans may refer to
  bool closed = false;

  Shape() = default;
  // The spans keep pointing into this shape's own storage after a copy.
  Shape(const Shape& other) { *this = other; }
  Shape& operator=(const Shape& other) {
    if (this == &other) return *this;
    ellipse = other.ellipse;
    rectTL = other.rectTL;
    rectCtr = other.rectCtr;
    kyvCurve = other.kyvCurve;
    storage = other.storage;
    closed = other.closed;
    polyBezier = Rebase(other.polyBezier, other);
    polyline = Rebase(other.polyline, other);
    return *this;
  }

  static Shape FromKyvCurve(std::vector<KyvCurveEntry> entries, bool closed) {
    Shape shape;
    shape.kyvCurve = std::move(entries);
    shape.closed = closed;
    return shape;
  }
  // A polyline through points held by the shape itself.
  static Shape FromPolyline(std::vector<PointF> points, bool closed) {
    Shape shape;
    shape.storage = std::move(points);
    shape.polyline = PointSpan{shape.storage.data(), shape.storage.size()};
    shape.closed = closed;
    return shape;
  }
  // A poly cubic Bezier through points held by the shape itself.
  static Shape FromPolyBezier(std::vector<PointF> points, bool closed) {
    Shape shape;
    shape.storage = std::move(points);
    shape.polyBezier = PointSpan{shape.storage.data(), shape.storage.size()};
    shape.closed = closed;
    return shape;
  }

 private:
  optional<PointSpan> Rebase(const optional<PointSpan>& span, const Shape& other) const {
    if (!span) return span;
    const PointF* first = other.storage.data();
    if (span->points != nullptr && span->points >= first && span->points < first + other.storage.size())
      return PointSpan{storage.data() + (span->points - first), span->count};
    return span;
  }
};

class IDrawContext {
 public:
  virtual ~IDrawContext() = default;
  virtual void RenderShape(const Shape& shape, const RenderProperties& properties) = 0;
};

// The first alternative in the order ellipse, rectTL, rectCtr, polyBezier, polyline,
// kyvCurve decides; a stroke width grows the result by half of it on every side. None
// without an alternative.
optional<RectF> GetBounds(const Shape& shape, optional<float> strokeWidth);

// A debugging aid: lines from the centre of the dirty rectangle to its corners.
void ShowDirtyRect(IDrawContext& context, const DrawParams& params);

}  // namespace KyvSoftware::Tools
