#pragma once
// The plain value records the vector file writers take: cut shapes with their outlines and
// optional corner/curve data, render styles, output units, drawing paths as line and cubic
// sections, and the point source of the FCM writer. They know nothing of the node tree.
// Coordinates are tenths of a millimetre, y growing downwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Graphics {

using CommonTypes::PointF;
using CommonTypes::PointI;

// a is the opacity, 255 opaque.
struct ARGB {
  std::uint8_t a = 0;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const ARGB&, const ARGB&) = default;
};

struct VectorRenderParameters {
  ARGB fillColour;
  ARGB strokeColour;
  bool hasFill = false;           // fillColour is ignored without it
  bool hasStroke = false;         // strokeColour and strokeWidth are ignored without it
  std::uint16_t strokeWidth = 0;  // tenths of a millimetre
  friend bool operator==(const VectorRenderParameters&, const VectorRenderParameters&) = default;
};

// Each writer has its own factor and unit name; a value outside the list reads as
// Millimetres, and the DXF writer writes Pixels as Millimetres too.
enum class EVectorUnit : std::int32_t {
  Inches = 0,
  Millimetres = 1,
  Points = 2,  // 1/72 inch
  Pixels = 3,
};

struct VectorWriteUnits {
  EVectorUnit unit = EVectorUnit::Millimetres;
  optional<float> pixelsPerInch;  // for Pixels only; absent means 72
};

// One cut shape. Outlines are open point runs (curves already flattened); the SVG and FCM
// writers take one as closed only where its first and last points are equal. When
// curveData is present, entry i holds the corner and curve points outline i was made from,
// with one type per point: 0 a curve point, any other value a corner.
struct VectorShape {
  using CurveEntry = std::pair<std::vector<PointF>, std::vector<std::int32_t>>;

  std::vector<std::vector<PointF>> outlines;
  optional<std::vector<CurveEntry>> curveData;
  optional<VectorRenderParameters> renderParameters;  // absent: the writer's default style

  // Appends the outline and its curve entry, creating the curve data when the shape has
  // none, so that both lists grow together.
  void push_back(std::vector<PointF> outline, CurveEntry curve) {
    if (!curveData) curveData = std::vector<CurveEntry>();
    curveData->push_back(std::move(curve));
    outlines.push_back(std::move(outline));
  }

  // Moves the outline of the largest enclosed area (the first of equals; orientation does
  // not count, fewer than three points enclose nothing) to the end, with its curve entry;
  // the others keep their order.
  void MakeBiggestAreaLast() {
    if (outlines.empty()) return;
    std::size_t biggest = 0;
    float biggestArea = Area(outlines[0]);
    for (std::size_t i = 1; i < outlines.size(); ++i) {
      const float area = Area(outlines[i]);
      if (area > biggestArea) {  // NaN never wins
        biggest = i;
        biggestArea = area;
      }
    }
    MoveToEnd(outlines, biggest);
    if (curveData) MoveToEnd(*curveData, biggest);
  }

  friend bool operator==(const VectorShape&, const VectorShape&) = default;

 private:
  static float Area(const std::vector<PointF>& outline) {
    return Maths::AreaOfPolygon(outline.data(), static_cast<unsigned>(outline.size()), true);
  }
  // Nothing happens to an index at or past the last one.
  template <class T>
  static void MoveToEnd(std::vector<T>& items, std::size_t index) {
    if (index + 1 >= items.size()) return;
    std::rotate(items.begin() + static_cast<std::ptrdiff_t>(index),
                items.begin() + static_cast<std::ptrdiff_t>(index) + 1, items.end());
  }
};

// One drawing path for the curve SVG writer.
struct PathNodeData {
  // A line (false) from points[0] to points[1], or a cubic (true): points[0] start,
  // points[1] and [2] controls, points[3] end. A section with fewer points than its kind
  // needs is invalid and passed over by the writer.
  using Section = std::pair<std::vector<PointF>, bool>;
  using SubPath = std::vector<Section>;  // consecutive sections normally share end and start

  std::vector<SubPath> subPaths;
  optional<VectorRenderParameters> renderParameters;  // absent: the writer's default style
};

// What the FCM writer reads; it does not own the lists, which must outlive the call.
// The integer sequences are used whenever they are given.
struct FCMPointSource {
  const std::vector<std::vector<PointF>>* floatSequences = nullptr;
  const std::vector<std::vector<PointI>>* integerSequences = nullptr;
};

// File format of the applique-piece writer.
enum class EWriteAplq_Format : std::int32_t {
  Dxf = 0,
  Svg = 1,
  Fcm = 2,
};

}  // namespace KyvSoftware::Graphics
