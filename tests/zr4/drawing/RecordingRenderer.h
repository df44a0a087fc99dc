#pragma once
// A renderer that keeps every box it is asked to paint, in design coordinates.
#include <vector>

#include "zr4/drawing/DD3DRenderer.h"

namespace DrawingTests {

struct Box {
  float x, y, w, h;
  unsigned alpha;  // 256 for opaque boxes
  unsigned c0, c1, c2;
};

class RecordingRenderer final : public KyvSoftware::Zr4::Drawing::IDD3DRenderer {
 public:
  void operator()(float x, float y, float w, float h, unsigned c0, unsigned c1,
                  unsigned c2) override {
    boxes.push_back({x, y, w, h, 256, c0, c1, c2});
  }
  void operator()(float x, float y, float w, float h, unsigned alpha, unsigned c0, unsigned c1,
                  unsigned c2) override {
    boxes.push_back({x, y, w, h, alpha, c0, c1, c2});
  }
  void Flush() override {}
  void DocToBmp(float&, float&) const override {}
  void BmpToDoc(float&, float&) const override {}

  std::vector<Box> boxes;
};

}  // namespace DrawingTests
