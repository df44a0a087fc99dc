#pragma once
// Small drawings for the express embroidery tests: rectangles and open lines of corner
// points, and pixel reads of the rendered layers.
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/Color.h"
#include "draw/KyvCurvePath.h"
#include "export/ExportTestDrawings.h"
#include "graphics/ColourMap32bit.h"

namespace ExpressTest {

namespace Drawings = KyvSoftware::RorodIdev::ExportTesting;
using Drawings::PixelAt;

// A closed rectangle (document units) with a solid fill, its line hidden.
inline std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath> FilledRect(float left, float top, float right,
                                                                       float bottom,
                                                                       KyvSoftware::RorodIdev::Color fill) {
  auto path = Drawings::CornerPath({Drawings::Square(left, top, right, bottom)});
  path->GetFill().m_type = KyvSoftware::RorodIdev::FillSolid;
  path->GetFill().m_colour = fill;
  path->GetLine().m_visible = false;
  return path;
}

// An open polyline without fill, its line visible.
inline std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath> Line(
    const std::vector<KyvSoftware::CommonTypes::PointF>& points, KyvSoftware::RorodIdev::Color colour,
    float width) {
  auto path = Drawings::CornerPath({points});
  path->GetFill().m_type = KyvSoftware::RorodIdev::FillNone;
  path->GetLine().m_visible = true;
  path->GetLine().m_colour = colour;
  path->GetLine().m_width = width;
  return path;
}

inline bool AllClear(const KyvSoftware::Graphics::CColourMap32bit& map) {
  const auto size = map.GetSize();
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (PixelAt(map, x, y) != 0) return false;
  return true;
}

}  // namespace ExpressTest
