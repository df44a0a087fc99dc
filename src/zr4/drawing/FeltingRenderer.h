#pragma once
// The renderer of felting-needle stitches: every square of thread becomes a soft 5 x 5
// blob of translucent squares around it, drawn through the wrapped renderer.
#include "zr4/drawing/DD3DRenderer.h"

namespace KyvSoftware::Zr4::Drawing {

class FeltingRenderer final : public IDD3DRenderer {
 public:
  FeltingRenderer(IDD3DRenderer* inner, bool active) : inner(inner), active(active) {}

  // Active: 25 translucent boxes of the same size centred on this one.
  void operator()(float x, float y, float w, float h, unsigned c0, unsigned c1,
                  unsigned c2) override {
    if (!active) {
      (*inner)(x, y, w, h, c0, c1, c2);
      return;
    }
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
        (*inner)(x + static_cast<float>(j) * w, y + static_cast<float>(i) * h, w, h,
                 alphas[i + 2][j + 2], c0, c1, c2);
  }
  void operator()(float x, float y, float w, float h, unsigned alpha, unsigned c0, unsigned c1,
                  unsigned c2) override {
    (*inner)(x, y, w, h, alpha, c0, c1, c2);
  }
  void Flush() override { inner->Flush(); }
  // Active: a felting stitch is one blob at its end.
  bool CalculateNbOfSections(CommonTypes::PointI, CommonTypes::PointI, int& n) override {
    if (!active) return false;
    n = 1;
    return true;
  }
  void DocToBmp(float& x, float& y) const override { inner->DocToBmp(x, y); }
  void BmpToDoc(float& x, float& y) const override { inner->BmpToDoc(x, y); }

  static constexpr unsigned alphas[5][5] = {{5, 28, 38, 28, 5},
                                            {28, 56, 64, 56, 28},
                                            {38, 64, 76, 64, 38},
                                            {28, 56, 64, 56, 28},
                                            {5, 28, 38, 28, 5}};

  IDD3DRenderer* inner;  // not owned
  bool active;
};

}  // namespace KyvSoftware::Zr4::Drawing
