#pragma once
// What the canvas fill tests share: shapes handed over as a fill object hands them, and a
// create-stitches context whose current object collects the stitches written.
#include <cmath>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/specialityfills/TrimmedShape.h"

namespace CanvasFillTests {

using DesignObjectTests::TestObject;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Zr4::CEmbStitch;
using ShapeListObjects::ICreateStitchesContext;

// An open square of corner points, clockwise on screen from its top left corner.
inline std::vector<PointI> Square(int left, int top, int size) {
  return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

// The outline and holes one after the other.
struct Shape {
  std::vector<PointI> points;
  std::vector<int> kinds;
  std::vector<int> sizes;

  Shape& Add(const std::vector<PointI>& line) {
    points.insert(points.end(), line.begin(), line.end());
    kinds.insert(kinds.end(), line.size(), ShapeListObjects::eCornerPoint);
    sizes.push_back(static_cast<int>(line.size()));
    return *this;
  }
  void GiveTo(KyvSoftware::CTrimmedShape& fill, int start = 0, int end = 0,
              bool swapped = false) const {
    fill.SetShapePoints(points, kinds, sizes, start, end, swapped);
  }
};

// A context whose current object collects what a fill writes.
struct Sink {
  Sink() { ctx->PushCurrentObject(&object); }
  ~Sink() { ctx->PopCurrentObject(); }
  std::vector<CEmbStitch> Written() const { return DesignObjectTests::CachedStitches(object); }

  TestObject object;
  std::unique_ptr<ICreateStitchesContext> ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
};

inline PointI P(int x, int y) { return {x, y}; }

inline double Distance(PointI a, PointI b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline std::vector<PointI> PositionsOf(const std::vector<CEmbStitch>& stitches) {
  std::vector<PointI> out;
  for (const auto& s : stitches) out.push_back(s.position);
  return out;
}

inline std::vector<PointI> PositionsOf(const KyvSoftware::Zr4::IEmbSubDesign& design) {
  std::vector<PointI> out;
  for (unsigned i = 0; i < design.GetStitchCount(); ++i) out.push_back(design.GetStitchAt(i).position);
  return out;
}

}  // namespace CanvasFillTests
