#pragma once
// The drawing target of the bead pictures: a transparent Cairo surface on which each bead
// is laid, turned and scaled, with source-over compositing.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "graphics/BeadInformation.h"
#include "zr4/drawing/cairo/CairoSurfaces.h"

namespace KyvSoftware::Zr4::Graphics {

class DrawBeads {
 public:
  // No target for an empty size or one Cairo refuses; drawing then does nothing.
  DrawBeads(int width, int height);

  // The bead's picture as a surface; null for no bead or an empty picture.
  static std::unique_ptr<ICachedSurface> CreateBeadImage(
      const std::shared_ptr<const KyvResources::CBead2D>& bead);

  // The picture scaled into size pixels, centred on centre, turned by angleDegrees from +x
  // toward +y (clockwise on screen). Nothing without a surface or a target.
  void DrawBead(const ICachedSurface* surface, CommonTypes::PointF centre, int angleDegrees,
                CommonTypes::SizeF size);

  // The target as 0xAABBGGRR premultiplied pixels, top row first: (true, width, height);
  // (false, 0, 0) without a target.
  std::tuple<bool, int, int> FinishDrawImage(std::vector<std::uint32_t>& pixels);

 private:
  CairoSurfacePtr m_target;
};

}  // namespace KyvSoftware::Zr4::Graphics
