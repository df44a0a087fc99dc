#pragma once
// Image areas for the ordering and the stitch-type tests: masks drawn from rectangles,
// with a creator of a fixed type and adjustability.
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "autoloom/imagetostitches/ImageToCanConverter.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/BWMap.h"
#include "maths/BorderTracer.h"

namespace AreaListFixture {

using KyvSoftware::CImageArea;
using KyvSoftware::CImageToCanConverter;
using KyvSoftware::ImageAreaList;
using KyvSoftware::CommonTypes::PointI;
using Type = CImageToCanConverter::ObjectType;

class TestCreator : public CImageToCanConverter {
 public:
  TestCreator(Type type, bool adjustable) : m_type(type), m_adjustable(adjustable) {}
  ObjectType GetType() const override { return m_type; }
  void ExtractCanObjects(ShapeListObjects::CShapeList&, bool, bool, bool, PointI, PointI,
                         std::bitset<64>&) override {}
  bool CanStartEndBeAdjusted() const override { return m_adjustable; }

 private:
  Type m_type;
  bool m_adjustable;
};

// x0, y0 inclusive; x1, y1 exclusive.
struct Box {
  int x0, y0, x1, y1;
};

// Rows of '#' (set) and '.' (clear), all of one length.
inline std::vector<int> GridFromRows(const std::vector<std::string>& rows) {
  std::vector<int> grid;
  for (const std::string& row : rows)
    for (char c : row) grid.push_back(c == '#' ? 1 : 0);
  return grid;
}

inline std::shared_ptr<CImageArea> AreaFromGrid(PointI position, int w, int h, const std::vector<int>& grid,
                                                Type type = CImageToCanConverter::Fill, bool adjustable = true,
                                                unsigned colour = 0) {
  auto area = std::make_shared<CImageArea>();
  area->mask = std::make_unique<KyvSoftware::Graphics::BWMap>();
  area->mask->SetSizeAndClear(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
  unsigned count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (grid[static_cast<std::size_t>(y * w + x)]) {
        area->mask->SetPixel(x, y);
        ++count;
      }
  area->position = position;
  area->pixelCount = count;
  area->colourIndex = colour;
  area->creator = std::make_unique<TestCreator>(type, adjustable);
  return area;
}

// A mask of w x h at position with the boxes set, then the holes cleared.
inline std::shared_ptr<CImageArea> MakeArea(PointI position, int w, int h, std::vector<Box> set,
                                            Type type = CImageToCanConverter::Fill, bool adjustable = true,
                                            unsigned colour = 0, std::vector<Box> clear = {}) {
  std::vector<int> grid(static_cast<std::size_t>(w * h), 0);
  for (const Box& b : set)
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) grid[static_cast<std::size_t>(y * w + x)] = 1;
  for (const Box& b : clear)
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) grid[static_cast<std::size_t>(y * w + x)] = 0;
  return AreaFromGrid(position, w, h, grid, type, adjustable, colour);
}

// A whole block of w x h.
inline std::shared_ptr<CImageArea> Block(PointI position, int w, int h, Type type = CImageToCanConverter::Fill,
                                         bool adjustable = true, unsigned colour = 0) {
  return MakeArea(position, w, h, {{0, 0, w, h}}, type, adjustable, colour);
}

// A raw-chain tracer of the grid as the stitch-type decision sets it up; the grid must
// outlive the call only.
inline std::unique_ptr<KyvSoftware::Maths::CBorderTracer> Trace(int w, int h, const std::vector<int>& grid,
                                                               int minHoleLength = 10) {
  auto tracer = std::make_unique<KyvSoftware::Maths::CBorderTracer>();
  tracer->size = {w, h};
  tracer->bitmap = grid.data();
  tracer->minHoleLength = minHoleLength;
  tracer->createControlPoints = false;
  tracer->CreateBorderPoints();
  tracer->bitmap = nullptr;
  return tracer;
}

// A tracer holding the given outlines as if traced: the first the outer one, the rest holes.
inline std::unique_ptr<KyvSoftware::Maths::CBorderTracer> FakeTrace(const std::vector<std::vector<PointI>>& outlines) {
  auto tracer = std::make_unique<KyvSoftware::Maths::CBorderTracer>();
  for (const auto& outline : outlines) {
    tracer->controlPoints.insert(tracer->controlPoints.end(), outline.begin(), outline.end());
    tracer->controlPointCounts.push_back(static_cast<int>(outline.size()));
    tracer->shapeLabels.push_back(1);
  }
  tracer->cornerMarks.assign(tracer->controlPoints.size(), 0);
  tracer->selectedLabel = 1;
  return tracer;
}

}  // namespace AreaListFixture
