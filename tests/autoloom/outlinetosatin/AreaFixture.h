#pragma once
// Shapes for the stitchable area: loaded through a source as the engine does, or set up
// by hand (outlines and triangles) where a test pins one step.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "autoloom/outlinetosatin/ImageDataSource.h"
#include "autoloom/outlinetosatin/OutlineToSatinImpl.h"
#include "autoloom/outlinetosatin/StitchableArea.h"

namespace AreaFixture {

using KyvSoftware::CImageDataSource;
using KyvSoftware::COutlineToSatin;
using KyvSoftware::COutlineToSatin_Impl;
using KyvSoftware::CStitchableArea;
using KyvSoftware::CommonTypes::PointI;
using Outline = std::vector<PointI>;

// Parameters and engine whose area reads every outline point.
struct Engine {
  COutlineToSatin::CParameters parameters;
  std::unique_ptr<COutlineToSatin_Impl> impl;
  explicit Engine(int step = 1) {
    parameters.outlineStep = step;
    parameters.holeStep = step;
    impl = std::make_unique<COutlineToSatin_Impl>(&parameters);
  }
  CStitchableArea& area() { return impl->area; }
};

inline std::unique_ptr<CImageDataSource::CImageIDS> Source(const std::vector<Outline>& outlines) {
  auto source = std::make_unique<CImageDataSource::CImageIDS>();
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    if (i == 0) source->AddParentOutline(outlines[i].data(), static_cast<int>(outlines[i].size()));
    else source->AddChildOutline(outlines[i].data(), static_cast<int>(outlines[i].size()));
  }
  return source;
}

// Initialize and triangulate as the engine does; false when either fails.
inline bool Prepare(Engine& engine, const std::vector<Outline>& outlines, int coordDivide = 1) {
  auto source = Source(outlines);
  engine.impl->coordDivide = coordDivide;
  return engine.impl->Initialize(source.get()) && engine.impl->Triangulate();
}

// Outlines stored as given, without the engine's reading.
inline void Load(CStitchableArea& area, const std::vector<Outline>& outlines) {
  area.outlinePoints.clear();
  area.outlineSizes.clear();
  area.outlineStarts.clear();
  for (const Outline& o : outlines) {
    area.outlineStarts.push_back(static_cast<int>(area.outlinePoints.size()));
    area.outlineSizes.push_back(static_cast<int>(o.size()));
    area.outlinePoints.insert(area.outlinePoints.end(), o.begin(), o.end());
  }
  area.numberOfHoles = outlines.size() - 1;
}

inline void SetTriangles(CStitchableArea& area, const std::vector<std::array<int, 3>>& corners) {
  area.triangles.clear();
  for (const auto& c : corners) {
    CStitchableArea::CTriangleEx t;
    t.vertices[0] = c[0];
    t.vertices[1] = c[1];
    t.vertices[2] = c[2];
    area.triangles.push_back(t);
  }
  area.ConnectTriangulation();
}

inline std::vector<const CStitchableArea::CTriangleEx*> All(const CStitchableArea& area) {
  std::vector<const CStitchableArea::CTriangleEx*> all;
  for (const auto& t : area.triangles) all.push_back(&t);
  return all;
}

// Clockwise on screen, corners only or every step-th point along the sides.
inline Outline Rectangle(int x0, int y0, int x1, int y1, int step = 0) {
  if (step <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  Outline o;
  for (int x = x0; x < x1; x += step) o.push_back({x, y0});
  for (int y = y0; y < y1; y += step) o.push_back({x1, y});
  for (int x = x1; x > x0; x -= step) o.push_back({x, y1});
  for (int y = y1; y > y0; y -= step) o.push_back({x0, y});
  return o;
}

inline double TriangleArea(const CStitchableArea& area, const CStitchableArea::CTriangleEx& t) {
  const PointI& a = area.outlinePoints[static_cast<std::size_t>(t.vertices[0])];
  const PointI& b = area.outlinePoints[static_cast<std::size_t>(t.vertices[1])];
  const PointI& c = area.outlinePoints[static_cast<std::size_t>(t.vertices[2])];
  return std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
}

}  // namespace AreaFixture
