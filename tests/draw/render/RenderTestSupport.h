#pragma once
// Helpers of the rendering tests: paths of straight lines, pixel reads of colour maps, and
// a fixture that brackets each test with a save and restore of the thread's target.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/KyvCurvePath.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/GraphicsPath.h"
#include "graphics/ColourMap32bit.h"

namespace RenderTest {

// One sub-path of line sections through the points.
inline KyvSoftware::RorodIdev::BrokenUpCurve Lines(const std::vector<KyvSoftware::CommonTypes::PointF>& points) {
  KyvSoftware::RorodIdev::BrokenUpCurve sections;
  for (std::size_t i = 1; i < points.size(); ++i)
    sections.push_back({{points[i - 1], points[i]}, KyvSoftware::RorodIdev::PathCurveType::Line});
  return sections;
}

inline KyvSoftware::RorodIdev::GraphicsPath Rect(float left, float top, float right, float bottom) {
  KyvSoftware::RorodIdev::GraphicsPath path;
  path.AddCurveBits(Lines({{left, top}, {right, top}, {right, bottom}, {left, bottom}}), true);
  return path;
}

// path with its sub-paths from the kept-th on laid out flat.
inline KyvSoftware::RorodIdev::GraphicsPath FlatFrom(const KyvSoftware::RorodIdev::GraphicsPath& path,
                                                     std::size_t kept) {
  KyvSoftware::RorodIdev::GraphicsPath out;
  out.fillMode = path.fillMode;
  for (std::size_t c = 0; c < path.curves.size(); ++c) {
    const KyvSoftware::RorodIdev::GraphicsPath::Curve& curve = path.curves[c];
    if (c < kept) {
      out.curves.push_back(curve);
      continue;
    }
    out.subPaths.push_back({out.sections.size(), curve.sections.size(), curve.closed});
    for (const KyvSoftware::RorodIdev::PathSection& section : curve.sections) {
      out.sections.push_back({out.points.size(), static_cast<std::uint32_t>(section.first.size()), section.second});
      out.points.insert(out.points.end(), section.first.begin(), section.first.end());
    }
  }
  return out;
}

// The pixel as the map stores it: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
inline std::uint32_t PixelAt(const KyvSoftware::Graphics::CColourMap32bit& map, int x, int y) {
  return map.GetData()[static_cast<std::size_t>(y) * static_cast<std::size_t>(map.GetSize().width) +
                       static_cast<std::size_t>(x)];
}

inline bool Painted(const KyvSoftware::Graphics::CColourMap32bit& map, int x, int y) {
  return (PixelAt(map, x, y) >> 24) != 0;
}

inline bool AllClear(const KyvSoftware::Graphics::CColourMap32bit& map) {
  const auto size = map.GetSize();
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (PixelAt(map, x, y) != 0) return false;
  return true;
}

// A closed corner path along the rectangle's edges (drawing units), filled with fill
// (0xAARRGGBB), its line hidden: its box is the rectangle itself.
inline std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath> FilledRect(float x, float y, float width, float height,
                                                                       KyvSoftware::RorodIdev::Color fill = 0xff0000ff) {
  auto path = KyvSoftware::RorodIdev::MakeKyvCurvePath();
  const KyvSoftware::CommonTypes::PointF points[5] = {
      {x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
  const int corners[5] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  path->GetFill().m_colour = fill;
  path->GetLine().m_visible = false;
  return std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath>(std::move(path));
}

// Each test starts and ends with the thread's target as it found it.
class SavedTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { KyvSoftware::RorodIdev::CairoGraphicsContextSaveState(); }
  void TearDown() override { KyvSoftware::RorodIdev::CairoGraphicsContextRestoreState(); }
};

// A bitmap context of the given size at scale 1 and no offset, antialiasing off.
inline std::unique_ptr<KyvSoftware::RorodIdev::IGraphicsContext> HardBitmap(int width, int height) {
  KyvSoftware::RorodIdev::DrawRendererSettings settings;
  settings.options = {KyvSoftware::RorodIdev::DrawRendererSettings::Option::NoAntialiasing};
  return KyvSoftware::RorodIdev::MakeCairoGraphicsContextOnBitmap({width, height}, settings);
}

}  // namespace RenderTest
