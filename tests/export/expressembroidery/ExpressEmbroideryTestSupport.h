#pragma once
// Small drawings for the express embroidery tests: rectangles and open lines of corner
// points, and pixel reads of the rendered layers.
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/Color.h"
#include "draw/KyvCurvePath.h"
#include "graphics/ColourMap32bit.h"

namespace ExpressTest {

// A closed rectangle (document units) with a solid fill, its line hidden.
inline std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath> FilledRect(float left, float top, float right,
                                                                       float bottom,
                                                                       KyvSoftware::RorodIdev::Color fill) {
  auto path = std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath>(KyvSoftware::RorodIdev::MakeKyvCurvePath());
  const KyvSoftware::CommonTypes::PointF points[5] = {
      {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  const int corners[5] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  path->GetFill().m_type = KyvSoftware::RorodIdev::FillSolid;
  path->GetFill().m_colour = fill;
  path->GetLine().m_visible = false;
  return path;
}

// An open polyline without fill, its line visible.
inline std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath> Line(
    const std::vector<KyvSoftware::CommonTypes::PointF>& points, KyvSoftware::RorodIdev::Color colour,
    float width) {
  auto path = std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath>(KyvSoftware::RorodIdev::MakeKyvCurvePath());
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  path->GetFill().m_type = KyvSoftware::RorodIdev::FillNone;
  path->GetLine().m_visible = true;
  path->GetLine().m_colour = colour;
  path->GetLine().m_width = width;
  return path;
}

inline std::uint32_t PixelAt(const KyvSoftware::Graphics::CColourMap32bit& map, int x, int y) {
  return map.GetData()[static_cast<std::size_t>(y) * static_cast<std::size_t>(map.GetSize().width) +
                       static_cast<std::size_t>(x)];
}

inline bool AllClear(const KyvSoftware::Graphics::CColourMap32bit& map) {
  const auto size = map.GetSize();
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (PixelAt(map, x, y) != 0) return false;
  return true;
}

}  // namespace ExpressTest
